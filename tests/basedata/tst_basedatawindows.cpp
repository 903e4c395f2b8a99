/*
 * Drives the base-data windows through their widgets and checks the results in the database, in
 * sz.ini, in AppSettings and in HotelEvents signals. Covered are the Tjichu_ziliao pages, its room
 * batch, room and room type dialogs, the item dialog and the waiter list. Each test builds a fresh
 * TestHotel, and most install a Prompts object so message boxes are recorded and answered instead
 * of shown. Buttons and fields are found by object name. Modal dialogs are handled through
 * UiPrompt::setModalHook, which receives the dialog and returns its result code. Data-driven cases
 * pair a _data slot that fills QTest columns with a slot that QFETCHes them in the same order.
 */
#include "app/ui/Tmain.h"
#include "app/ui/roompagemodel.h"
#include "basedata/basedataservice.h"
#include "basedata/ui/TFshangpin_add2.h"
#include "basedata/ui/Tbaofang_add.h"
#include "basedata/ui/Tfuwuyuan_list.h"
#include "basedata/ui/Tjichu_ziliao.h"
#include "basedata/ui/Tshoupai_add.h"
#include "basedata/ui/Tshoupai_piliang.h"
#include "basedata/ui/edittoggle.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "reports/ui/reportdesignerwindow.h"
#include "support/testhotel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/gridrows.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers the message boxes: records every text, answers questions with `yes`.
struct Prompts {
    // Texts of every message and question in the order they appeared; tests compare the whole
    // list, so an extra or missing prompt fails them.
    QStringList messages;
    // Answer given to every question; a test sets it to false to take the No branch, as the
    // category delete check does.
    bool yes = true;
    // Installs the hooks for this object's lifetime: the first records a plain message, the second
    // records a question's text and answers it from yes, and the third is passed empty.
    Prompts() {
        UiPrompt::setHooks({[this](const QString& text) { messages << text; },
                            [this](const QString&, const QString& text) {
                                messages << text;
                                return yes;
                            },
                            {}});
    }
    // Removes the hooks, because both lambdas capture this and must not be reached after the
    // object is gone.
    ~Prompts() { UiPrompt::clearHooks(); }
};

// Looks up a descendant by object name; a miss logs the name and returns null, and callers use the
// result directly.
template <typename T> T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no child %s", qPrintable(name));
    return c;
}

QPushButton* button(QWidget* w, const QString& name) {
    return child<QPushButton>(w, name);
}

// Runs the query and collects the first column of each row as text, in the order the query
// returns; an empty result gives an empty list, which is how tests assert that nothing was
// written.
QStringList column(const DbSession& db, const QString& sql) {
    SqlQuery q(db, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

// Reads the 类型 key of a section in the hotel's sz.ini; the tests expect IniFile::Default back from
// any section that was not written.
QString szValue(const TestHotel& h, const QString& section) {
    return IniFile(h.home() + u"/sz.ini"_s).read(section, u"类型"_s);
}

// Saves a new room type through the service, with an empty first argument as in the other service
// saves here, at fixed amounts 188 and 40, so rooms can be created under it.
void addRoomType(const TestHotel& h, const QString& name) {
    BaseDataService(h.db(), AppSettings::instance(), Clock::instance())
        .saveRoomType(QString(), name, Money::fromInt(188), Money::fromInt(40));
}

} // namespace

// Each private slot is a separate QTest case; a slot ending in _data supplies the rows for the
// slot of the same name.
class TestBaseDataWindows : public QObject {
    Q_OBJECT
private slots:
    // The add/edit/delete toggle on the category page, with the waiter question checked on save.
    void categoryToggle() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        Tjichu_ziliao w(h.dm());
        // The window is shown because focus and key clicks used below need a visible widget.
        w.show();
        QPushButton* add = button(&w, u"categoryAdd"_s);
        QPushButton* edit = button(&w, u"categoryEdit"_s);
        QPushButton* del = button(&w, u"categoryDelete"_s);
        QCOMPARE(add->text(), u"添加"_s);
        QCOMPARE(edit->text(), u"编辑"_s);
        QVERIFY(del->isEnabled());

        // Entering add mode swaps the captions to save and cancel and disables delete until the
        // row is saved or cancelled.
        add->click();
        QCOMPARE(add->text(), u"保存"_s);
        QCOMPARE(edit->text(), u"取消"_s);
        QVERIFY(!del->isEnabled());
        child<QLineEdit>(&w, u"categoryNameEdit"_s)->setText(u"饮料"_s);
        // Saving without a waiter choice stops at the prompt: the button stays on save and no row
        // is inserted.
        add->click(); // no waiter answer yet
        QCOMPARE(prompts.messages, QStringList{u"请选择是否需要服务生！！"_s});
        QCOMPARE(add->text(), u"保存"_s);
        QVERIFY(column(h.db(), u"select 类别 from 酒店美容类别"_s).isEmpty());

        child<QComboBox>(&w, u"categoryWaiterBox"_s)->setCurrentText(u"不需要"_s);
        child<QComboBox>(&w, u"categoryDiscountBox"_s)->setCurrentText(u"否"_s);
        add->click();
        QCOMPARE(add->text(), u"添加"_s);
        QVERIFY(del->isEnabled());
        // Joining the three fields with '/' checks them in one comparison, here 饮料/不需要/否.
        QCOMPARE(column(h.db(), u"select 类别||'/'||是否需要服务生||'/'||是否参与打折 from 酒店美容类别"_s),
                 QStringList{u"饮料/不需要/否"_s});
        QCOMPARE(w.categoryGrid()->model()->rowCount(), 1);

        // Typing into the detail puts the row in edit; cancel restores it.
        auto* name = child<QLineEdit>(&w, u"categoryNameEdit"_s);
        name->setFocus();
        // The change comes from a key click on the focused editor, and that alone puts the toggle
        // into Editing without pressing edit.
        QTest::keyClicks(name, u"X"_s);
        QCOMPARE(w.categoryToggle()->state(), EditToggle::State::Editing);
        QCOMPARE(add->text(), u"保存"_s);
        QVERIFY(!del->isEnabled());
        // While editing, this button reads 取消, so the click cancels and the field goes back to the
        // stored 饮料.
        edit->click();
        QCOMPARE(edit->text(), u"编辑"_s);
        QCOMPARE(name->text(), u"饮料"_s);

        // Edit and save renames the row.
        edit->click();
        QCOMPARE(add->text(), u"保存"_s);
        name->setText(u"酒水"_s);
        add->click();
        QCOMPARE(column(h.db(), u"select 类别 from 酒店美容类别"_s), QStringList{u"酒水"_s});

        // Delete asks; No keeps the row, Yes deletes it.
        prompts.messages.clear();
        // With yes false the delete question is answered No and the count stays 1; the second
        // click answers Yes and removes the row from table and grid.
        prompts.yes = false;
        del->click();
        QCOMPARE(prompts.messages, QStringList{u"是否删除选中文档?"_s});
        QCOMPARE(column(h.db(), u"select count(*) from 酒店美容类别"_s), QStringList{u"1"_s});
        prompts.yes = true;
        del->click();
        QCOMPARE(column(h.db(), u"select count(*) from 酒店美容类别"_s), QStringList{u"0"_s});
        QCOMPARE(w.categoryGrid()->model()->rowCount(), 0);
    }

    // The card type page keeps its captions when the row moves; only reopening the table resets them.
    void cardTypeToggle() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        // Two card types are seeded through the service so the grid has a second row to move to.
        svc.saveCardType(QString(), u"金卡"_s, u"8"_s, u"20"_s, QString());
        svc.saveCardType(QString(), u"银卡"_s, u"9"_s, u"10"_s, QString());
        Tjichu_ziliao w(h.dm());
        w.show();
        w.pages()->setCurrentIndex(Tjichu_ziliao::CardTypes);
        QCOMPARE(w.cardTypeGrid()->model()->rowCount(), 2);
        QPushButton* edit = button(&w, u"cardTypeEditButton"_s);
        QPushButton* add = button(&w, u"cardTypeAdd"_s);
        edit->click();
        QCOMPARE(add->text(), u"保存"_s);
        // Moving to 银卡 while editing leaves the captions on save; only switching to another page
        // and back resets them to 添加.
        GridRows::select(w.cardTypeGrid(), u"会员卡类型"_s, u"银卡"_s);
        QCOMPARE(add->text(), u"保存"_s);
        w.pages()->setCurrentIndex(Tjichu_ziliao::Categories);
        w.pages()->setCurrentIndex(Tjichu_ziliao::CardTypes);
        QCOMPARE(add->text(), u"添加"_s);

        add->click();
        child<QLineEdit>(&w, u"cardTypeEdit"_s)->setText(u"钻石卡"_s);
        child<QLineEdit>(&w, u"cardRateEdit"_s)->setText(u"7.5"_s);
        // A rate of 7.5 is accepted without any prompt and stored exactly as typed.
        add->click();
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(u'|')));
        QCOMPARE(column(h.db(), u"select 折扣率 from 会员卡类型 where 会员卡类型='钻石卡'"_s),
                 QStringList{u"7.5"_s});
        // A rate above 10 is refused and the row stays in edit.
        edit->click();
        child<QLineEdit>(&w, u"cardRateEdit"_s)->setText(u"12"_s);
        add->click();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(add->text(), u"保存"_s);
    }

    // Each group's "设置" writes its own sections to sz.ini and AppSettings, nothing else.
    void ruleGroups_data() {
        QTest::addColumn<QStringList>("setup"); // "kind:objectName:value"
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("written"); // "section=value"
        QTest::addColumn<QString>("message");
        // Every row also changes a radio of another group, which must not be written.
        const QString other = u"check:precision2:"_s;
        // An empty message column means the button shows no prompt at all.
        QTest::newRow("房费计算设置")
            << QStringList{u"check:chargeAuto:"_s, u"check:startOneDay:"_s, other} << u"chargeSet"_s
            << QStringList{u"房费自动计算=自动计算"_s, u"起始天数=1"_s} << QString();
        QTest::newRow("房费自动计算设置")
            << QStringList{u"text:halfDayHourEdit:13"_s, u"text:fullDayHourEdit:19"_s, other}
            << u"surchargeSet"_s << QStringList{u"追加半天时间=13"_s, u"追加一天时间=19"_s} << u"保存完毕"_s;
        QTest::newRow("计算结果精度")
            << QStringList{u"check:precision3:"_s, u"check:processUnit:"_s, u"check:chargeAuto:"_s}
            << u"precisionSet"_s << QStringList{u"计算精度=取整加一"_s, u"计算过程=单价折扣处理"_s}
            << u"计算精度设置完毕"_s;
        QTest::newRow("钟点房设置") << QStringList{u"text:hourlyMinimumEdit:2"_s, u"text:hourlyToDayEdit:5"_s,
                                                   other}
                                    << u"hourlySet"_s
                                    << QStringList{u"钟点房最短时间=2"_s, u"钟点房几小时转全天房=5"_s}
                                    << u"保存完毕"_s;
        // The spin step sets dirtyMinutes to 25, which must appear as 脏台变空闲时间=25.
        QTest::newRow("脏台设置") << QStringList{u"check:dirtyAuto:"_s, u"spin:dirtyMinutes:25"_s, other}
                                  << u"dirtyOk"_s << QStringList{u"脏台变空闲=自动"_s, u"脏台变空闲时间=25"_s}
                                  << u"设置完毕"_s;
        QTest::newRow("结账单据样式") << QStringList{u"check:style3:"_s, other} << u"billStyleSave"_s
                                      << QStringList{u"默认自定义打印报表样式=样式三"_s} << QString();
    }
    void ruleGroups() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QStringList, setup);
        QFETCH(QString, button);
        QFETCH(QStringList, written);
        QFETCH(QString, message);
        TestHotel h;
        Prompts prompts;
        QSignalSpy chargeSpy(&HotelEvents::instance(), &HotelEvents::roomChargeModeChanged);
        QSignalSpy dirtySpy(&HotelEvents::instance(), &HotelEvents::dirtyRoomRuleChanged);
        Tjichu_ziliao w(h.dm());
        w.show();
        // Each step is split on ':'; check:precision2: gives check, precision2 and an empty value,
        // so only the radio is clicked, text sets a line edit and any other kind sets a spin box
        // from the integer value.
        for (const QString& step : setup) {
            const QStringList p = step.split(u':');
            if (p[0] == u"check"_s)
                child<QRadioButton>(&w, p[1])->click();
            else if (p[0] == u"text"_s)
                child<QLineEdit>(&w, p[1])->setText(p[2]);
            else
                child<QSpinBox>(&w, p[1])->setValue(p[2].toInt());
        }
        ::button(&w, button)->click();

        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QStringList sections;
        // Each expected pair is split at the first '=': 起始天数=1 gives section 起始天数 and value 1,
        // which must be read back from sz.ini.
        for (const QString& pair : written) {
            const QString section = pair.section(u'=', 0, 0);
            const QString value = pair.section(u'=', 1);
            sections << section;
            QCOMPARE(szValue(h, section), value);
        }
        // Every known setting is checked: a written section must equal its AppSettings field,
        // reached through the member pointer s.field, and any other section must still read
        // IniFile::Default.
        for (const SzSetting& s : kSzSettings) {
            const QString section = QString::fromUtf16(s.section);
            const QString stored = szValue(h, section);
            if (sections.contains(section))
                QCOMPARE(AppSettings::instance().*(s.field), stored);
            else
                QVERIFY2(stored == IniFile::Default, qPrintable(section + u'=' + stored));
        }
        // Only the charge group emits roomChargeModeChanged and only the dirty group emits
        // dirtyRoomRuleChanged, each exactly once.
        QCOMPARE(chargeSpy.count(), button == u"chargeSet"_s ? 1 : 0);
        QCOMPARE(dirtySpy.count(), button == u"dirtyOk"_s ? 1 : 0);
    }

    // Hours are checked before anything is written.
    void badHourWritesNothing() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        Tjichu_ziliao w(h.dm());
        w.show();
        // 25 lies outside 0 to 23, so the save gives one prompt naming that range and writes
        // neither sz.ini nor AppSettings, where halfDayHour stays 14.
        child<QLineEdit>(&w, u"halfDayHourEdit"_s)->setText(u"25"_s);
        button(&w, u"surchargeSet"_s)->click();
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.first().contains(u"0到23"_s));
        QCOMPARE(szValue(h, u"追加半天时间"_s), IniFile::Default);
        QCOMPARE(AppSettings::instance().halfDayHour, u"14"_s);
    }

    // A stored precision word that matches no radio leaves them all clear; "设置" writes only the process.
    void unknownPrecisionWritesOnlyProcess() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        // Set before the window is built, so the radios are initialised from a word none of them
        // matches.
        AppSettings::instance().roundingRule = u"四舍六入"_s;
        Tjichu_ziliao w(h.dm());
        w.show();
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!child<QRadioButton>(&w, u"precision%1"_s.arg(i))->isChecked());
        button(&w, u"precisionSet"_s)->click();
        QCOMPARE(szValue(h, u"计算精度"_s), IniFile::Default);
        // No process radio was clicked, yet 金额折扣处理 is written, while the precision key stays
        // unwritten.
        QCOMPARE(szValue(h, u"计算过程"_s), u"金额折扣处理"_s);
        QCOMPARE(prompts.messages, QStringList{u"计算精度设置完毕"_s});
    }

    // Hotel texts are saved only after typing; the points rule goes to the table and AppSettings.
    void hotelInfoAndPoints() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        Tjichu_ziliao w(h.dm());
        w.show();
        w.pages()->setCurrentIndex(Tjichu_ziliao::Other);
        auto* set = button(&w, u"hotelInfoSet"_s);
        // A save before any typing shows no prompt.
        set->click();
        QVERIFY(prompts.messages.isEmpty());
        auto* name = child<QLineEdit>(&w, u"hotelNameEdit"_s);
        name->setFocus();
        // Typed with key clicks on the focused field; the footnote set with setText is saved in
        // the same click and shows up as AppSettings.hotelPhone.
        QTest::keyClicks(name, u"Hotel A"_s);
        child<QLineEdit>(&w, u"footnote1Edit"_s)->setText(u"电话 12345"_s);
        set->click();
        QCOMPARE(prompts.messages, QStringList{u"信息保存完毕"_s});
        QCOMPARE(h.scalar(u"select 酒店名称 from 酒店设置"_s), u"Hotel A"_s);
        QCOMPARE(AppSettings::instance().hotelPhone, u"电话 12345"_s);

        child<QCheckBox>(&w, u"pointsRoomOnly"_s)->setChecked(true);
        button(&w, u"pointsSet"_s)->click();
        QCOMPARE(h.scalar(u"select 只有房费计入积分 from 酒店设置"_s), u"是"_s);
        QCOMPARE(AppSettings::instance().onlyRoomChargesEarnPoints, u"是"_s);
        // The points save adds no prompt, so the list still holds only the info message.
        QCOMPARE(prompts.messages.size(), 1);
    }

    void doorLockSaves() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        Tjichu_ziliao w(h.dm());
        w.show();
        w.pages()->setCurrentIndex(Tjichu_ziliao::DoorLock);
        auto* id = child<QLineEdit>(&w, u"lockIdEdit"_s);
        id->setFocus();
        // The ID is typed and the port chosen; one save writes both to 门锁设置 and shows 修改完毕.
        QTest::keyClicks(id, u"H01"_s);
        child<QComboBox>(&w, u"lockPortBox"_s)->setCurrentText(u"COM3"_s);
        button(&w, u"doorLockSave"_s)->click();
        QCOMPARE(prompts.messages, QStringList{u"修改完毕"_s});
        QCOMPARE(h.scalar(u"select 酒店标识||'/'||通讯端口 from 门锁设置"_s), u"H01/COM3"_s);
    }

    // Each printing button opens the designer on its template; the bill button on the chosen style's.
    void printingPageButtons_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("file");
        // Only the bill row picks a style radio first; the other rows leave style empty and open a
        // fixed template.
        QTest::newRow("bill style three") << u"billDesign"_s << u"style3"_s << u"结帐报表3.html"_s;
        QTest::newRow("check-in receipt") << u"checkInDesign"_s << QString() << u"客房开单小票.html"_s;
        QTest::newRow("shift record") << u"shiftDesign"_s << QString() << u"交接班记录.html"_s;
        QTest::newRow("shift items") << u"shiftItemsDesign"_s << QString() << u"交班未结账菜品.html"_s;
    }
    void printingPageButtons() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, buttonName);
        QFETCH(QString, style);
        QFETCH(QString, file);
        TestHotel h;
        Tjichu_ziliao w(h.dm());
        // The window is not shown here; the radio is set directly before the click.
        if (!style.isEmpty())
            child<QRadioButton>(&w, style)->setChecked(true);
        QString opened;
        // The hook receives each modal dialog instead of letting it run: it records the file name
        // of a ReportDesignerWindow and rejects every dialog, so nothing waits for input.
        UiPrompt::setModalHook([&](QDialog* d) {
            if (auto* designer = qobject_cast<ReportDesignerWindow*>(d))
                opened = QFileInfo(designer->filePath()).fileName();
            return int(QDialog::Rejected);
        });
        button(&w, buttonName)->click();
        // The hook is cleared right after the click because its lambda captures the local opened.
        UiPrompt::setModalHook({});
        QCOMPARE(opened, file);
    }

    void batchCreation_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QString>("message");
        // From 8 to 11 with prefix B creates B8 to B11; the expected list is in text order, so the
        // seeded 101 comes first and B10 and B11 sort before B8.
        QTest::newRow("B8 to B11") << u"8"_s << u"11"_s << u"B"_s << u"标准间"_s
                                   << QStringList{u"101"_s, u"B10"_s, u"B11"_s, u"B8"_s, u"B9"_s}
                                   << u"添加成功！！"_s;
        // A to value below from still reports success but adds no rooms.
        QTest::newRow("to below from")
            << u"5"_s << u"3"_s << QString() << u"标准间"_s << QStringList{u"101"_s} << u"添加成功！！"_s;
        QTest::newRow("empty range") << QString() << u"3"_s << QString() << u"标准间"_s
                                     << QStringList{u"101"_s} << u"手牌范围填写错误！！"_s;
        QTest::newRow("no type") << u"1"_s << u"3"_s << QString() << QString() << QStringList{u"101"_s}
                                 << u"包房类型填写错误！！"_s;
        // The range 100 to 102 contains the seeded 101, so none of the three is added and only 101
        // remains.
        QTest::newRow("existing room stops the whole batch")
            << u"100"_s << u"102"_s << QString() << u"标准间"_s << QStringList{u"101"_s}
            << u"房间 101 已经存在，没有增加任何房间！！"_s;
    }
    void batchCreation() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, prefix);
        QFETCH(QString, type);
        QFETCH(QStringList, rooms);
        QFETCH(QString, message);
        TestHotel h;
        Prompts prompts;
        addRoomType(h, u"标准间"_s);
        // Room 101 is seeded under 标准间 for the collision row and appears in every expected list.
        BaseDataService(h.db(), AppSettings::instance(), Clock::instance()).addRoom(u"101"_s, u"标准间"_s);
        QSignalSpy roomsSpy(&HotelEvents::instance(), &HotelEvents::roomsChanged);
        Tjichu_ziliao w(h.dm());
        w.show();
        w.pages()->setCurrentIndex(Tjichu_ziliao::Rooms);
        button(&w, u"roomBatch"_s)->click();
        Tshoupai_piliang* d = w.batchDialog();
        QVERIFY(d->isVisible());
        d->fromEdit()->setText(from);
        d->toEdit()->setText(to);
        d->prefixEdit()->setText(prefix);
        // findText of an empty type returns -1, and setCurrentIndex(-1) leaves the box with no
        // selection for the no-type row.
        d->typeBox()->setCurrentIndex(d->typeBox()->findText(type));
        button(d, u"okButton"_s)->click();
        QCOMPARE(prompts.messages, QStringList{message});
        QCOMPARE(column(h.db(), u"select 手牌号 from 酒店手牌表 order by 手牌号"_s), rooms);
        // Success closes the dialog and fires roomsChanged once; every error row keeps it open and
        // fires nothing.
        const bool ok = message == u"添加成功！！"_s;
        QCOMPARE(d->isVisible(), !ok);
        QCOMPARE(roomsSpy.count(), ok ? 1 : 0);
        QCOMPARE(w.roomGrid()->model()->rowCount(), rooms.size());
    }

    // Rooms added in the dialogs are idle tiles on the board at once, counted in the legend and the
    // status bar; a renamed room type keeps its rooms, occupied ones too, on its page.
    void boardFollowsNewRoomsAndRenamedTypes() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        addRoomType(h, u"标准间"_s);
        // The main board is built before any room exists, so the test checks that it follows later
        // changes.
        Tmain main(h.dm());
        main.show();
        Tjichu_ziliao w(h.dm());
        w.show();
        w.pages()->setCurrentIndex(Tjichu_ziliao::Rooms);
        button(&w, u"roomBatch"_s)->click();
        Tshoupai_piliang* d = w.batchDialog();
        d->fromEdit()->setText(u"101"_s);
        d->toEdit()->setText(u"103"_s);
        d->typeBox()->setCurrentIndex(d->typeBox()->findText(u"标准间"_s));
        button(d, u"okButton"_s)->click();
        // Page 0 holds 标准间; the batch 101 to 103 gives it three idle tiles.
        QCOMPARE(main.pageModel(0)->rowCount(), 3);
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"102"_s)), u"空闲"_s);
        QCOMPARE(main.findChild<QLabel*>(u"StatusPanel2"_s)->text(), u"总房间：3   占用：0"_s);
        button(&w, u"roomAdd"_s)->click();
        w.roomDialog()->roomEdit()->setText(u"104"_s);
        w.roomDialog()->typeBox()->setCurrentText(u"标准间"_s);
        button(w.roomDialog(), u"okButton"_s)->click();
        QCOMPARE(main.findChild<QLabel*>(u"StatusPanel2"_s)->text(), u"总房间：4   占用：0"_s);
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"104"_s)), u"空闲"_s);

        // Room 101 is marked occupied directly in the table, so the rename must also carry an
        // occupied room to the renamed page.
        h.db().exec(u"update 酒店手牌表 set 使用状态='占用', 主牌='101' where 手牌号='101'"_s);
        QVERIFY(GridRows::select(w.roomTypeGrid(), u"包房类型"_s, u"标准间"_s));
        button(&w, u"roomTypeEdit"_s)->click();
        w.roomTypeDialog()->findChild<QLineEdit*>(u"typeEdit"_s)->setText(u"商务标准间"_s);
        button(w.roomTypeDialog(), u"okButton"_s)->click();
        QVERIFY2(prompts.messages.size() == 1, qPrintable(prompts.messages.join(u'|'))); // 添加成功！！ only
        QCOMPARE(main.pages()->tabText(0), u"商务标准间"_s);
        QCOMPARE(main.pageModel(0)->rowCount(), 4);
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"101"_s)), u"占用"_s);
        // The type now in use cannot go.
        button(&w, u"roomTypeDelete"_s)->click();
        // The refusal names all four rooms of the type, joined with 、, and the type row remains.
        QCOMPARE(prompts.messages.last(),
                 u"包房类型 商务标准间 还有房间 101、102、103、104 在用，不能删除！！"_s);
        QCOMPARE(h.scalar(u"select count(*) from 酒店包房类型"_s), u"1"_s);
    }

    // A room with open bill lines can be neither changed nor deleted; one without can.
    void roomWithOpenLines() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        addRoomType(h, u"标准间"_s);
        addRoomType(h, u"大床房"_s);
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        // Creates A1 and A2 under 标准间; the insert below gives A1 an open line in 店内消费记录.
        svc.createRoomBatch(u"1"_s, u"2"_s, u"A"_s, u"标准间"_s);
        SqlQuery(h.db(), u"insert into 店内消费记录 (手牌号,主牌,消费项目) values ('A1','A1','房费')"_s)
            .exec();
        QSignalSpy roomsSpy(&HotelEvents::instance(), &HotelEvents::roomsChanged);
        Tjichu_ziliao w(h.dm());
        w.show();
        w.pages()->setCurrentIndex(Tjichu_ziliao::Rooms);

        QVERIFY(GridRows::select(w.roomGrid(), u"手牌号"_s, u"A1"_s));
        button(&w, u"roomEdit"_s)->click();
        QCOMPARE(prompts.messages, QStringList{u"此房间正在消费，不能修改"_s});
        QVERIFY(!w.roomDialog()->isVisible());
        // Delete asks first, is answered yes, then refuses, so the prompts are the edit refusal,
        // the question and the delete refusal.
        button(&w, u"roomDelete"_s)->click();
        QCOMPARE(prompts.messages.last(), u"此房间正在消费，不能删除"_s);
        QCOMPARE(prompts.messages.at(1), u"是否删除选中文档?"_s);
        QCOMPARE(column(h.db(), u"select 手牌号 from 酒店手牌表 order by 手牌号"_s),
                 (QStringList{u"A1"_s, u"A2"_s}));
        QCOMPARE(roomsSpy.count(), 0);

        // A2 has no lines: the dialog changes it, then it can be deleted.
        prompts.messages.clear();
        QVERIFY(GridRows::select(w.roomGrid(), u"手牌号"_s, u"A2"_s));
        button(&w, u"roomEdit"_s)->click();
        QVERIFY(w.roomDialog()->isVisible());
        QCOMPARE(w.roomDialog()->roomEdit()->text(), u"A2"_s);
        QCOMPARE(w.roomDialog()->typeBox()->currentText(), u"标准间"_s);
        w.roomDialog()->roomEdit()->setText(u"A3"_s);
        w.roomDialog()->typeBox()->setCurrentText(u"大床房"_s);
        button(w.roomDialog(), u"okButton"_s)->click();
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(h.scalar(u"select 包房类型 from 酒店手牌表 where 手牌号='A3'"_s), u"大床房"_s);
        QCOMPARE(roomsSpy.count(), 1);
        // After the rename the grid's current row is A3, so the delete below acts on it.
        QCOMPARE(GridRows::current(w.roomGrid(), u"手牌号"_s), u"A3"_s);
        button(&w, u"roomDelete"_s)->click();
        QCOMPARE(column(h.db(), u"select 手牌号 from 酒店手牌表"_s), QStringList{u"A1"_s});
        // Each successful change fires roomsChanged: once for the edit, once more for the delete.
        QCOMPARE(roomsSpy.count(), 2);
    }

    // A new stock-kept item gets its stock row in the default warehouse and its pinyin.
    void newStockKeptItem() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        // The warehouse is set first, because the new stock row takes its 库房名称 from it.
        AppSettings::instance().defaultWarehouse = u"吧台库房"_s;
        BaseDataService(h.db(), AppSettings::instance(), Clock::instance())
            .saveCategory(QString(), u"饮料"_s, u"不需要"_s, u"是"_s);
        Tjichu_ziliao w(h.dm());
        w.show();
        w.pages()->setCurrentIndex(Tjichu_ziliao::Items);
        QStringList pinyinSeen;
        // The hook fills the item dialog, reads the pinyin after the name and again after the
        // code, then saves and returns the dialog's own result; any other dialog is rejected.
        UiPrompt::setModalHook([&](QDialog* d) {
            auto* dlg = qobject_cast<TFshangpin_add2*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->categoryBox()->setCurrentText(u"饮料"_s);
            dlg->nameEdit()->setText(u"可乐 500ml"_s);
            pinyinSeen << dlg->pinyinEdit()->text();
            dlg->codeEdit()->setText(u"1001"_s);
            pinyinSeen << dlg->pinyinEdit()->text();
            dlg->priceEdit()->setText(u"5"_s);
            dlg->costEdit()->setText(u"2.5"_s);
            dlg->stockBox()->setChecked(true);
            dlg->saveClick();
            return dlg->result();
        });
        button(&w, u"itemAdd"_s)->click();
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(u'|')));
        // The pinyin comes from the name, 可乐 500ml giving kl500ml, and entering the code leaves it
        // unchanged.
        QCOMPARE(pinyinSeen, (QStringList{u"kl500ml"_s, u"kl500ml"_s}));
        QCOMPARE(h.scalar(u"select 项目拼音 from 酒店服务项目"_s), u"kl500ml"_s);
        QCOMPARE(h.scalar(u"select 参与库存计算 from 酒店服务项目"_s), u"是"_s);
        QCOMPARE(h.scalar(u"select 库房名称 from 库存总表 where 项目名称='可乐 500ml'"_s), u"吧台库房"_s);
        SqlQuery q(h.db(), u"select 单位成本,当前库存,库存总额 from 库存总表"_s);
        q.exec();
        QVERIFY(q.next());
        // The new stock row takes unit cost 2.5 from the item's cost, with zero quantity and zero
        // total.
        QCOMPARE(q.money(0).toString() + u' ' + q.money(1).toString() + u' ' + q.money(2).toString(),
                 u"2.5 0 0"_s);
        QCOMPARE(w.itemGrid()->model()->rowCount(), 1);

        // Editing the item never touches its stock row.
        h.db().exec(u"update 库存总表 set 当前库存=70000"_s);
        QStringList seen;
        // The second hook records that the dialog opened in edit mode with the stored pinyin and
        // stock flag, and that renaming to 标准间 recomputes the pinyin as bzj before the final name
        // 可乐 is saved.
        UiPrompt::setModalHook([&](QDialog* d) {
            auto* dlg = qobject_cast<TFshangpin_add2*>(d);
            seen << (dlg->isNew() ? u"new"_s : u"edit"_s) << dlg->pinyinEdit()->text()
                 << (dlg->stockBox()->isChecked() ? u"stock"_s : u"-"_s);
            dlg->nameEdit()->setText(u"标准间"_s);
            seen << dlg->pinyinEdit()->text();
            dlg->nameEdit()->setText(u"可乐"_s);
            dlg->costEdit()->setText(u"3"_s);
            dlg->saveClick();
            return dlg->result();
        });
        button(&w, u"itemEdit"_s)->click();
        QCOMPARE(seen, (QStringList{u"edit"_s, u"kl500ml"_s, u"stock"_s, u"bzj"_s}));
        // The saved pinyin follows the last name, kl, while the stock table keeps its single row
        // at 70000.
        QCOMPARE(h.scalar(u"select 项目拼音 from 酒店服务项目"_s), u"kl"_s);
        QCOMPARE(h.scalar(u"select count(*) from 库存总表"_s), u"1"_s);
        QCOMPARE(h.scalar(u"select 当前库存 from 库存总表"_s), u"70000"_s);
    }

    // The waiter list: search by part of the name, add with the toggle, delete with its own question.
    void waiterList() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Prompts prompts;
        // Three waiters are inserted, two of them containing 王, for the search below.
        for (const char16_t* n : {u"王芳", u"李四", u"小王"})
            SqlQuery(h.db(), u"insert into 服务员列表 (姓名,性别) values (:姓名,'女')"_s)
                .bind(u"姓名"_s, QString::fromUtf16(n))
                .exec();
        // A title row is added so titleBox can offer 高级技师.
        h.db().exec(u"insert into 技师提成设置 (技师称号) values ('高级技师')"_s);
        Tfuwuyuan_list w(h.dm());
        w.show();
        QCOMPARE(w.grid()->model()->rowCount(), 3);
        child<QLineEdit>(&w, u"searchEdit"_s)->setText(u"王"_s);
        button(&w, u"searchButton"_s)->click();
        QStringList found;
        for (int r = 0; r < w.grid()->model()->rowCount(); ++r)
            found << w.grid()->model()->text(r, u"姓名"_s);
        // The names are sorted before comparing so the grid's row order does not matter.
        found.sort();
        QCOMPARE(found, (QStringList{u"小王"_s, u"王芳"_s}));

        // Button1 and Button3 act as add and delete, as the captions checked below show.
        auto* add = button(&w, u"Button1"_s);
        auto* del = button(&w, u"Button3"_s);
        add->click();
        QCOMPARE(add->text(), u"保存"_s);
        QVERIFY(!del->isEnabled());
        child<QLineEdit>(&w, u"nameEdit"_s)->setText(u"王五"_s);
        child<QComboBox>(&w, u"titleBox"_s)->setCurrentText(u"高级技师"_s);
        add->click();
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join(u'|')));
        QCOMPARE(h.scalar(u"select 职称 from 服务员列表 where 姓名='王五'"_s), u"高级技师"_s);
        QCOMPARE(GridRows::current(w.grid(), u"姓名"_s), u"王五"_s);

        // Moving to another row restores the browse captions.
        auto* name = child<QLineEdit>(&w, u"nameEdit"_s);
        name->setFocus();
        // One typed key enters editing; selecting another row restores the browse captions and
        // loads 王芳 into the field, dropping the typed text.
        QTest::keyClicks(name, u"x"_s);
        QCOMPARE(add->text(), u"保存"_s);
        GridRows::select(w.grid(), u"姓名"_s, u"王芳"_s);
        QCOMPARE(add->text(), u"添加"_s);
        QCOMPARE(name->text(), u"王芳"_s);

        // The waiter page asks its own question, answered yes, so the selected 王芳 goes: four
        // waiters after the add, three after the delete.
        del->click();
        QCOMPARE(prompts.messages, QStringList{u"是否删除选中服务员?"_s});
        QCOMPARE(h.scalar(u"select count(*) from 服务员列表"_s), u"3"_s);
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestBaseDataWindows)
#include "tst_basedatawindows.moc"
