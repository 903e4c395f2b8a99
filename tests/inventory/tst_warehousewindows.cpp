/*
 * Exercises the warehouse windows and the commands behind them: the warehouse-name editor
 * Tkufang_guanli, the stored default warehouse in 本机默认库房, the stock list TFkucun_zongbiao with its
 * footer total, and the hotelctl listings run as a child process. Each test builds its own
 * TestHotel. Prompts replaces the UI message boxes, so a test can compare the exact texts the
 * window would show and choose the answer to each confirmation. addGoods saves stock-kept items
 * through BaseDataService. defaultWarehouseSet shows that such a save also creates a 库存总表 row
 * under the current default warehouse.
 */
#include "basedata/basedataservice.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/pinyin.h"
#include "db/sqlquery.h"
#include "inventory/stockmovements.h"
#include "inventory/ui/TFkucun_zongbiao.h"
#include "inventory/ui/Tkufang_guanli.h"
#include "inventory/warehouseservice.h"
#include "support/testhotel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/gridrows.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Installs UiPrompt hooks for as long as it lives. Info texts and confirm texts are both appended
// to messages, and every confirm returns yes. The destructor removes the hooks again.
struct Prompts {
    QStringList messages;
    // Read at each confirm, so a test can change it between two clicks, as the delete step does to
    // answer Cancel and then OK.
    bool yes = true;
    Prompts() {
        UiPrompt::setHooks({[this](const QString& text) { messages << text; },
                            [this](const QString&, const QString& text) {
                                messages << text;
                                return yes;
                            },
                            {}});
    }
    ~Prompts() { UiPrompt::clearHooks(); }
};

// Finds the button by objectName and returns null if none matches. The callers use the result
// directly.
QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Saves a stock-kept item with category 饮料, price 5 and cost 2. The pinyin comes from
// Pinyin::abbreviation, which hotelctlListings expects to give "kl" for 可乐.
void addGoods(const DbSession& db, const QString& name, const QString& code) {
    BaseDataService::Item item;
    item.name = name;
    item.code = code;
    item.category = u"饮料"_s;
    item.price = u"5"_s;
    item.cost = u"2"_s;
    item.pinyin = Pinyin::abbreviation(name);
    item.stockKept = true;
    BaseDataService(db, AppSettings::instance(), Clock::instance()).saveItem(QString(), item);
}

// Runs the built hotelctl on the test's hotel folder.
QString hotelctl(const TestHotel& h, const QString& command, int* exitCode) {
    QProcess p;
    // Test programs sit in build/tests (or a folder below it); hotelctl in build/src/cli.
    const QDir dir(QCoreApplication::applicationDirPath());
    // Tries one level up first, then two, so the test works from build/tests or from a folder
    // below it.
    QString program = dir.filePath(u"../src/cli/hotelctl"_s);
    if (!QFileInfo::exists(program))
        program = dir.filePath(u"../../src/cli/hotelctl"_s);
    p.setProgram(program);
    p.setArguments(
        {u"--home"_s, h.home(), u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s, command});
    p.start();
    // Waits at most 60 seconds. The exit code and stdout are read whether or not the process
    // finished.
    p.waitForFinished(60000);
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestWarehouseWindows : public QObject {
    Q_OBJECT
private slots:
    // Adding locks the window into edit mode: Add and Delete are disabled and Save is enabled.
    // Saving a new name adds one grid row and leaves edit mode. Saving a duplicate shows one
    // message and stays in edit mode until Cancel.
    void namesAreKeptAndRefusedWhenDuplicate() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        Tkufang_guanli w(h.dm());
        w.show();
        // Counts the rows a fresh hotel already has, so the checks don't depend on preset names.
        const int before = w.grid()->model()->rowCount();
        auto* add = button(&w, "addButton");
        auto* save = button(&w, "saveButton");
        add->click();
        QVERIFY(!add->isEnabled());
        QVERIFY(save->isEnabled());
        QVERIFY(!button(&w, "deleteButton")->isEnabled());
        w.nameEdit()->setText(u"吧台库房"_s);
        save->click();
        QVERIFY(add->isEnabled());
        QVERIFY(!save->isEnabled());
        QCOMPARE(w.grid()->model()->rowCount(), before + 1);

        add->click();
        w.nameEdit()->setText(u"吧台库房"_s);
        save->click();
        // An exact list, so the duplicate save shows this one message and nothing else.
        QCOMPARE(prompts.messages, QStringList{u"库房 吧台库房 已经存在！！"_s});
        QVERIFY(save->isEnabled());
        button(&w, "cancelButton")->click();
        QCOMPARE(w.grid()->model()->rowCount(), before + 1);

        // Delete asks OK/Cancel; cancel keeps the name.
        prompts.messages.clear();
        // The next confirm answers Cancel, so the first delete must leave the row in place.
        prompts.yes = false;
        // Selects the grid row whose 库房名称 column holds the name. It fails if there is no such row,
        // which would make the delete act on nothing.
        QVERIFY(GridRows::select(w.grid(), u"库房名称"_s, u"吧台库房"_s));
        button(&w, "deleteButton")->click();
        QCOMPARE(prompts.messages, QStringList{u"确实要删除吗？"_s});
        QCOMPARE(w.grid()->model()->rowCount(), before + 1);
        prompts.yes = true;
        button(&w, "deleteButton")->click();
        QCOMPARE(w.grid()->model()->rowCount(), before);
    }

    // The default tab lists the names preset to the stored default; "设置" stores one row.
    void defaultWarehouseSet() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        WarehouseService svc(h.db(), AppSettings::instance());
        svc.addName(u"总库房"_s);
        svc.addName(u"吧台库房"_s);
        svc.setDefaultWarehouse(u"总库房"_s);
        Tkufang_guanli w(h.dm());
        w.show();
        // Page index 1 is the tab with the default-warehouse box.
        w.pages()->setCurrentIndex(1);
        QCOMPARE(w.defaultBox()->currentText(), u"总库房"_s);
        // Both added names must be offered, along with any names the hotel presets.
        QVERIFY(w.defaultBox()->count() >= 2);
        w.defaultBox()->setCurrentText(u"吧台库房"_s);
        button(&w, "setDefaultButton")->click();
        QCOMPARE(prompts.messages, QStringList{u"本机库房设置完毕"_s});
        // The table holds exactly one row after a set, not one row per set.
        QCOMPARE(h.scalar(u"select count(*) from 本机默认库房"_s), u"1"_s);
        QCOMPARE(h.scalar(u"select 库房名称 from 本机默认库房"_s), u"吧台库房"_s);
        // Setting also updates the in-memory AppSettings, not just the table.
        QCOMPARE(AppSettings::instance().defaultWarehouse, u"吧台库房"_s);
        // Movements now go to the new default.
        addGoods(h.db(), u"可乐"_s, u"1"_s);
        QCOMPARE(h.scalar(u"select 库房名称 from 库存总表"_s), u"吧台库房"_s);
    }

    // With the table emptied, the default reads as empty and an empty name is refused with
    // HotelError. Two later sets still leave a single row holding the second name, so a set on an
    // empty table inserts and a set on a filled one replaces.
    void emptyTableGetsItsRow() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        h.db().exec(u"delete from 本机默认库房"_s);
        WarehouseService svc(h.db(), AppSettings::instance());
        QCOMPARE(svc.defaultWarehouse(), QString());
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.setDefaultWarehouse(QString()));
        svc.setDefaultWarehouse(u"一号库"_s);
        svc.setDefaultWarehouse(u"二号库"_s);
        QCOMPARE(h.scalar(u"select count(*) from 本机默认库房"_s), u"1"_s);
        QCOMPARE(svc.defaultWarehouse(), u"二号库"_s);
    }

    // The stock list shows every row and the exact sum of the stock value in its footer.
    void stockListFooter() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // Item saves below use this default, so their stock rows land in 总库房, the same warehouse
        // StockMovements writes to.
        AppSettings::instance().defaultWarehouse = u"总库房"_s;
        addGoods(h.db(), u"可乐"_s, u"1"_s);
        addGoods(h.db(), u"矿泉水"_s, u"2"_s);
        StockMovements mv(h.db(), u"总库房"_s);
        // The arguments are quantity, total value and unit cost, matching the 3 / 7.5 / 2.5 row
        // that hotelctlListings expects in the stock listing.
        mv.receive(u"可乐"_s, Money::fromInt(10), Money::fromInt(20), Money::fromInt(2));
        mv.receive(u"可乐"_s, Money::fromInt(10), Money::fromInt(30), Money::fromInt(3));
        mv.receive(u"矿泉水"_s, Money::fromInt(3), Money::parse(u"4.0001"_s), Money::parse(u"1.3334"_s));
        TFkucun_zongbiao w(h.dm());
        w.show();
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        auto* footer = w.grid()->findChild<QTableWidget*>(u"footer"_s);
        QVERIFY(footer && footer->isVisible());
        const int col = w.grid()->model()->fieldIndex(u"库存总额"_s);
        // 20 + 30 + 4.0001 = 54.0002. The footer keeps all four decimals instead of rounding to
        // cents.
        QCOMPARE(footer->item(0, col)->text(), u"54.0002"_s);
        // A movement elsewhere shows after a refresh.
        mv.issue(u"可乐"_s, Money::fromInt(4));
        button(&w, "refreshButton")->click();
        // 可乐 held 20 worth 50, so issuing 4 removes 10. That is 4 × 2.5, the average of 50 over
        // 20, which takes the total from 54.0002 to 44.0002.
        QCOMPARE(footer->item(0, col)->text(), u"44.0002"_s);
        // Title click sorts by value without touching the footer.
        w.grid()->sortByTitle(col);
        // Column 1 holds the item name. 矿泉水, worth 4.0001, sorts before 可乐, worth 40, so the first
        // title click sorts ascending.
        QCOMPARE(w.grid()->view()->model()->index(0, 1).data().toString(), u"矿泉水"_s);
        QCOMPARE(footer->item(0, col)->text(), u"44.0002"_s);
    }

    // hotelctl rooms, items and stock list the hotel's rows, tab-separated with a header.
    void hotelctlListings() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        HotelSetup::addAdministrator(h.db());
        AppSettings::instance().defaultWarehouse = u"总库房"_s;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        svc.saveRoomType(QString(), u"标准间"_s, Money::fromInt(188), Money::fromInt(40));
        // Creates B9 and B10. The expected listing puts B10 before B9, which is the order of the
        // room numbers compared as text.
        svc.createRoomBatch(u"9"_s, u"10"_s, u"B"_s, u"标准间"_s);
        addGoods(h.db(), u"可乐"_s, u"1002"_s);
        BaseDataService::Item tea;
        tea.name = u"茶位费"_s;
        tea.code = u"1001"_s;
        tea.price = u"12.5"_s;
        tea.commission = u"10"_s;
        tea.pinyin = Pinyin::abbreviation(tea.name);
        // Not stock-kept, with no category or cost, so its row shows 否, an empty category and cost
        // 0.
        svc.saveItem(QString(), tea);
        StockMovements(h.db(), u"总库房"_s)
            .receive(u"可乐"_s, Money::fromInt(3), Money::parse(u"7.5"_s), Money::parse(u"2.5"_s));

        int rc = -1;
        QCOMPARE(hotelctl(h, u"rooms"_s, &rc),
                 u"手牌号\t包房类型\t使用状态\nB10\t标准间\t空闲\nB9\t标准间\t空闲\n"_s);
        QCOMPARE(rc, 0);
        QCOMPARE(hotelctl(h, u"items"_s, &rc),
                 u"项目编号\t项目名称\t项目类别\t项目价格\t成本\t提成\t参与库存计算\t项目拼音\n"
                 "1001\t茶位费\t\t12.5\t0\t10\t否\tcwf\n"
                 "1002\t可乐\t饮料\t5\t2.5\t0\t是\tkl\n"_s);
        QCOMPARE(rc, 0);
        QCOMPARE(hotelctl(h, u"stock"_s, &rc),
                 u"库房名称\t项目名称\t单位成本\t当前库存\t库存总额\n总库房\t可乐\t2.5\t3\t7.5\n"_s);
        QCOMPARE(rc, 0);
    }
};

QTEST_MAIN(TestWarehouseWindows)
#include "tst_warehousewindows.moc"
