/*
 * Drives the inventory windows the way a user does and checks the database rows they leave behind.
 * The windows covered are purchase, return, loss, supplier accounts and the supplier list. Each
 * test builds a Fixture first, then a Prompts, then the window. Destruction runs in reverse, so
 * the window goes first, then the hooks, then the database and the fixed clock. Prompts records
 * every message and question the windows raise. It answers questions from `yes` and answers modal
 * dialogs through `modal`, so no test blocks on a real dialog. Stock is read back through `row`
 * and compared as "quantity value unit".
 */
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/sqlquery.h"
#include "inventory/stockmovements.h"
#include "inventory/ui/TFgonghuoshang_xinxi.h"
#include "inventory/ui/TFwanglai_zhangwu.h"
#include "inventory/ui/goodsdocumentform.h"
#include "support/testhotel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every goods row is opened in this warehouse and it is the form's default. `row` does not filter
// by warehouse, so the checks rely on this being the only one in use.
const QString kWarehouse = u"总库房"_s;
const QString kSupplier = u"百润批发"_s;

// Replaces the UI prompts for as long as it lives. It must be built before any window that may
// prompt and destroyed after it.
struct Prompts {
    QStringList messages;
    bool yes = true;
    // When empty, any modal dialog is answered Rejected without being shown.
    std::function<int(QDialog*)> modal;
    Prompts() {
        // The three hooks handle, in order, a plain message, a yes/no question (its text is
        // recorded and `yes` is the answer) and a modal dialog.
        UiPrompt::setHooks({[this](const QString& text) { messages << text; },
                            [this](const QString&, const QString& text) {
                                messages << text;
                                return yes;
                            },
                            [this](QDialog* d) { return modal ? modal(d) : int(QDialog::Rejected); }});
    }
    // Removes the hooks so a later test does not call into a destroyed object.
    ~Prompts() { UiPrompt::clearHooks(); }
};

// Looks buttons up by object name and returns null if none matches.
QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Adds a stock-kept catalogue item and opens its empty row in kWarehouse at the catalogue cost.
// Windows then see the goods with a row already present.
void addGoods(const DbSession& db, const QString& name, const QString& category, const QString& cost) {
    SqlQuery(db,
             u"insert into 酒店服务项目 (项目名称,项目类别,参与库存计算,成本) values (:名,:类,'是',:成本)"_s)
        .bind(u"名"_s, name)
        .bind(u"类"_s, category)
        .bind(u"成本"_s, Money::parse(cost))
        .exec();
    // The stock row is written inside its own committed transaction, as StockMovements is used
    // elsewhere.
    Transaction tx(db);
    StockMovements(db, kWarehouse).openRow(name, Money::parse(cost));
    tx.commit();
}

// Returns "-" when the goods have no stock row.
QString row(const TestHotel& h, const QString& goods) {
    SqlQuery q(h.db(), u"select 当前库存,库存总额,单位成本 from 库存总表 where 项目名称=:名"_s);
    q.bind(u"名"_s, goods).exec();
    if (!q.next())
        return u"-"_s;
    return q.money(0).toString() + u' ' + q.money(1).toString() + u' ' + q.money(2).toString();
}

// Types into a cell as a person does: F2, the text, Enter.
void typeCell(QTableWidget* t, int r, int c, const QString& text) {
    t->setCurrentCell(r, c);
    QTest::keyClick(t, Qt::Key_F2);
    QLineEdit* editor = nullptr; // an editor closed before waits hidden for its deletion
    for (QLineEdit* e : t->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid posts the cell from its event loop
    // Proves the edit was committed into the item, not left in the editor.
    QCOMPARE(t->item(r, c)->text(), text);
}

// The category must be chosen first, because the goods box is checked for the item before it is
// selected and added as a new line.
void pick(GoodsDocumentForm& w, const QString& category, const QString& goods) {
    w.categoryBox()->setCurrentText(category);
    QVERIFY(w.goodsBox()->findText(goods) >= 0);
    w.goodsBox()->setCurrentText(goods);
    button(&w, "addButton")->click();
}

// A fresh hotel with one operator, one supplier numbered 001, and two goods: 矿泉水 at cost 0 and 可乐
// at cost 3.
struct Fixture {
    TestHotel h;
    Fixture() {
        // Fixing the clock makes document numbers predictable: prefix, 20260315, then a two-digit
        // sequence starting at 01.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        AppSettings::instance().defaultWarehouse = kWarehouse;
        AppSettings::instance().operatorName = u"admin"_s;
        // The login row is what puts admin into the employee box.
        SqlQuery(h.db(), u"insert into 登陆 (用户) values ('admin')"_s).exec();
        SqlQuery(h.db(), u"insert into 供货商信息 (编号,单位编号,单位全称) values ('001','GYS001',:名)"_s)
            .bind(u"名"_s, kSupplier)
            .exec();
        addGoods(h.db(), u"矿泉水"_s, u"酒水"_s, u"0"_s);
        addGoods(h.db(), u"可乐"_s, u"酒水"_s, u"3"_s);
    }
    // Releases the clock so later tests see real time again.
    ~Fixture() { Clock::instance().release(); }
};

} // namespace

class TestGoodsWindows : public QObject {
    Q_OBJECT
private slots:
    // A purchase filled in by keys and saved once; the form then starts the next document, so a
    // second 保存 cannot book the same delivery again.
    void purchaseByKeysSavedOnce() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        Prompts p;
        TFcaigou_jinhuo w(f.h.dm());
        w.show();
        QCOMPARE(w.windowTitle(), u"采购进货"_s);
        QCOMPARE(w.pages()->tabText(0), u"填写采购单"_s);
        QCOMPARE(w.pages()->tabText(1), u"采购单查询"_s);
        QCOMPARE(w.numberLabel()->text(), u"JH2026031501"_s);
        QCOMPARE(w.categoryBox()->itemText(0), u"配料"_s);
        QCOMPARE(w.employeeBox()->currentText(), u"admin"_s);
        pick(w, u"酒水"_s, u"矿泉水"_s);
        QCOMPARE(w.lines()->item(0, 1)->text(), u"0"_s); // a purchase starts at cost 0, quantity 1
        QCOMPARE(w.lines()->item(0, 2)->text(), u"1"_s);
        typeCell(w.lines(), 0, 1, u"2"_s);
        typeCell(w.lines(), 0, 2, u"10"_s);
        // The amount column is cost times quantity: 2 × 10 = 20.
        QCOMPARE(w.lines()->item(0, 3)->text(), u"20"_s);
        pick(w, u"酒水"_s, u"可乐"_s);
        typeCell(w.lines(), 1, 1, u"2.5"_s);
        typeCell(w.lines(), 1, 2, u"4"_s);
        // 20 for the water plus 2.5 × 4 = 10 for the cola.
        QCOMPARE(w.totalEdit()->text(), u"30"_s);
        // Paid starts equal to the total until it is changed.
        QCOMPARE(w.paidEdit()->text(), u"30"_s);
        w.paidEdit()->setText(u"25"_s);
        w.supplierBox()->setCurrentText(kSupplier);
        w.remarkEdit()->setText(u"早班送货"_s);
        button(&w, "saveButton")->click();
        QCOMPARE(p.messages, QStringList{u"入库完毕！！\n货单编号：JH2026031501"_s});
        QCOMPARE(f.h.scalar(u"select count(*) from 采购进货主表"_s), u"1"_s);
        QCOMPARE(f.h.scalar(u"select 采购备注 from 采购进货主表"_s), u"早班送货"_s);
        // The amount actually paid, 25, is booked as an outgoing expense, hence the minus sign.
        QCOMPARE(f.h.scalar(u"select 金额 from 费用登记表"_s), u"-25"_s);
        // The row was opened empty at cost 0, so the receipt's own unit cost 2 stands: 10 on hand
        // worth 20.
        QCOMPARE(row(f.h, u"矿泉水"_s), u"10 20 2"_s);
        // The cola row opened at 3 with nothing on hand, so the receipt sets it to 4 worth 10 at
        // 2.5.
        QCOMPARE(row(f.h, u"可乐"_s), u"4 10 2.5"_s);
        // the next document
        QCOMPARE(w.numberLabel()->text(), u"JH2026031502"_s);
        QCOMPARE(w.lines()->rowCount(), 0);
        QCOMPARE(w.totalEdit()->text(), u"0"_s);
        p.messages.clear();
        button(&w, "saveButton")->click();
        // An empty document is refused before anything is written, so the count and the stock stay
        // as they were.
        QCOMPARE(p.messages, QStringList{u"请先添加产品！！"_s});
        QCOMPARE(f.h.scalar(u"select count(*) from 采购进货主表"_s), u"1"_s);
        QCOMPARE(row(f.h, u"矿泉水"_s), u"10 20 2"_s);

        // the query tab: headers by default, lines on request
        w.pages()->setCurrentIndex(1);
        button(&w, "queryButton")->click();
        QCOMPARE(w.headerGrid()->model()->rowCount(), 1);
        // The header grid shows the paid 25, not the total of 30.
        QCOMPARE(w.headerGrid()->model()->text(0, u"实付货款"_s), u"25"_s);
        // Choosing lines hides the header grid; the next query fills the line grid instead.
        w.linesRadio()->setChecked(true);
        QVERIFY(w.headerGrid()->isHidden());
        button(&w, "queryButton")->click();
        QCOMPARE(w.lineGrid()->model()->rowCount(), 2);
        // Row 1 is the cola line, 2.5 × 4.
        QCOMPARE(w.lineGrid()->model()->text(1, u"金额"_s), u"10"_s);
        QCOMPARE(w.lineGrid()->model()->text(1, u"填表日期"_s), u"2026-03-15"_s);
    }

    // A typing error is refused with the service's text and the form keeps its lines.
    void refusedSaveKeepsTheForm() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        Prompts p;
        TFcaigou_jinhuo w(f.h.dm());
        w.show();
        pick(w, u"酒水"_s, u"矿泉水"_s);
        typeCell(w.lines(), 0, 2, u"-3"_s);
        w.supplierBox()->setCurrentText(kSupplier);
        button(&w, "saveButton")->click();
        // The refusal text names the goods and the typed value. The number is not advanced, so the
        // same document can be corrected and saved.
        QCOMPARE(p.messages, QStringList{u"矿泉水 的数量不能小于0：-3"_s});
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.numberLabel()->text(), u"JH2026031501"_s);
        QCOMPARE(f.h.scalar(u"select count(*) from 采购进货主表"_s), u"0"_s);
    }

    // A return starts its lines at the catalogue cost; a loss takes only quantities, an overage
    // negative.
    void returnAndLoss() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        Prompts p;
        {
            TFcaigou_tuihuo w(f.h.dm());
            w.show();
            QCOMPARE(w.windowTitle(), u"采购退货"_s);
            QCOMPARE(w.numberLabel()->text(), u"TH2026031501"_s);
            pick(w, u"酒水"_s, u"可乐"_s);
            // A return line starts at the catalogue cost, 3 for cola, not at 0 as a purchase does.
            QCOMPARE(w.lines()->item(0, 1)->text(), u"3"_s);
            typeCell(w.lines(), 0, 2, u"2"_s);
            QCOMPARE(w.totalEdit()->text(), u"6"_s);
            w.supplierBox()->setCurrentText(kSupplier);
            button(&w, "saveButton")->click();
            QCOMPARE(p.messages, QStringList{u"退货完毕！！\n货单编号：TH2026031501"_s});
            // The empty cola row goes to -2 worth -6, while the unit cost stays 3.
            QCOMPARE(row(f.h, u"可乐"_s), u"-2 -6 3"_s);
            // Money refunded on a return is booked as a positive expense amount, 2 × 3 = 6.
            QCOMPARE(f.h.scalar(u"select 金额 from 费用登记表"_s), u"6"_s);
        }
        p.messages.clear();
        {
            TFbaoshun w(f.h.dm());
            w.show();
            QCOMPARE(w.windowTitle(), u"库存报损"_s);
            QCOMPARE(w.pages()->tabText(0), u"报损报溢"_s);
            // A loss has no supplier, so the form has no supplier box at all.
            QVERIFY(!w.supplierBox());
            pick(w, u"酒水"_s, u"可乐"_s);
            // The cost column is read-only on a loss; only the quantity can be typed.
            QVERIFY(!(w.lines()->item(0, 1)->flags() & Qt::ItemIsEditable));
            typeCell(w.lines(), 0, 2, u"-5"_s);
            // A negative quantity records an overage: -5 × 3 = -15.
            QCOMPARE(w.totalEdit()->text(), u"-15"_s);
            button(&w, "saveButton")->click();
            QCOMPARE(p.messages, QStringList{u"报损完毕！！\n货单编号：BS2026031501"_s});
            // The overage adds stock: -2 - (-5) = 3 on hand, and -6 - (-15) = 9 in value.
            QCOMPARE(row(f.h, u"可乐"_s), u"3 9 3"_s);
            QCOMPARE(w.numberLabel()->text(), u"BS2026031502"_s);
        }
    }

    // 往来帐务: the documents listed, a payment through 单据付款, a deletion that undoes the stock.
    void accounts() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        Prompts p;
        {
            TFcaigou_jinhuo w(f.h.dm());
            w.show();
            pick(w, u"酒水"_s, u"矿泉水"_s);
            typeCell(w.lines(), 0, 1, u"2"_s);
            typeCell(w.lines(), 0, 2, u"50"_s);
            w.paidEdit()->setText(u"60"_s);
            w.supplierBox()->setCurrentText(kSupplier);
            button(&w, "saveButton")->click();
        }
        // 2 × 50 = 100 in value, with 60 paid of it.
        QCOMPARE(row(f.h, u"矿泉水"_s), u"50 100 2"_s);
        p.messages.clear();
        TFwanglai_zhangwu w(f.h.dm());
        w.show();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(w.grid()->model()->text(0, u"实付货款"_s), u"60"_s);
        w.supplierCheck()->setChecked(true);
        w.supplierBox()->setCurrentText(kSupplier);
        w.dateCheck()->setChecked(true);
        w.fromEdit()->setDate(QDate(2026, 3, 14));
        // A range of the 14th alone excludes the document dated the 15th, so the first query
        // returns nothing.
        w.toEdit()->setDate(QDate(2026, 3, 14));
        button(&w, "queryButton")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 0);
        w.toEdit()->setDate(QDate(2026, 3, 15));
        button(&w, "queryButton")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        // The pay and delete buttons below act on the selected document.
        w.grid()->view()->selectRow(0);

        QStringList shown;
        // Stands in for the user in the payment dialog. The first click is refused and the dialog
        // stays open; the second succeeds, and the dialog's own result is returned.
        p.modal = [&](QDialog* d) {
            auto* pay = qobject_cast<TFdanjv_fukuan*>(d);
            if (!pay)
                return int(QDialog::Rejected);
            shown << pay->outstandingLabel()->text() << pay->amountEdit()->text();
            pay->amountEdit()->setText(u"50"_s);
            button(pay, "payButton")->click(); // more than owed: refused, the dialog stays
            pay->amountEdit()->setText(u"15"_s);
            button(pay, "payButton")->click();
            return pay->result();
        };
        button(&w, "payButton")->click();
        // The outstanding amount and the pre-filled payment are both 100 - 60 = 40.
        QCOMPARE(shown, (QStringList{u"40"_s, u"40"_s}));
        QCOMPARE(p.messages, QStringList{u"本次付款不能超过未结金额40！！"_s});
        // The accepted 15 is added to the earlier 60.
        QCOMPARE(w.grid()->model()->text(0, u"实付货款"_s), u"75"_s);

        p.messages.clear();
        p.yes = false;
        // Declining the question must leave the document in place.
        button(&w, "deleteButton")->click();
        QCOMPARE(p.messages, QStringList{u"确实要删除该单据吗？"_s});
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        p.yes = true;
        button(&w, "deleteButton")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 0);
        // The deletion takes back the 50 received. The unit cost 2 stays on the now-empty row.
        QCOMPARE(row(f.h, u"矿泉水"_s), u"0 0 2"_s);
        // No expense rows remain, neither the 60 paid with the purchase nor the later 15.
        QCOMPARE(f.h.scalar(u"select count(*) from 费用登记表"_s), u"0"_s);
    }

    // The supplier list: add and change through the edit dialog, delete after the question.
    void supplierList() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        Prompts p;
        TFgonghuoshang_xinxi w(f.h.dm());
        w.show();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        // The same dialog type serves add and edit. An empty full name means add; any other name
        // means edit.
        p.modal = [&](QDialog* d) {
            auto* e = qobject_cast<TFgonghuoshang_add*>(d);
            if (!e)
                return int(QDialog::Rejected);
            // Two clicks on add: the existing name is refused with a message, then a new name is
            // accepted.
            if (e->field(u"单位全称"_s)->text().isEmpty()) {
                e->field(u"单位全称"_s)->setText(kSupplier); // already there: refused, the dialog stays
                button(e, "okButton")->click();
                e->field(u"单位全称"_s)->setText(u"洁雅用品"_s);
            } else {
                e->field(u"联系电话"_s)->setText(u"0571-1"_s);
            }
            button(e, "okButton")->click();
            return e->result();
        };
        button(&w, "addButton")->click();
        QCOMPARE(p.messages, QStringList{u"供货商 百润批发 已经存在！！"_s});
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        // The new supplier takes the next number after 001.
        QCOMPARE(f.h.scalar(u"select 编号 from 供货商信息 where 单位全称='洁雅用品'"_s), u"002"_s);
        button(&w, "editButton")->click(); // the new one is current
        QCOMPARE(f.h.scalar(u"select 联系电话 from 供货商信息 where 编号='002'"_s), u"0571-1"_s);
        w.searchEdit()->setText(u"洁雅"_s);
        button(&w, "queryButton")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        p.messages.clear();
        // `yes` is still true, so the question is answered yes and the filtered supplier is
        // deleted.
        button(&w, "deleteButton")->click();
        QCOMPARE(p.messages, QStringList{u"确实要删除该供货商吗？"_s});
        QCOMPARE(f.h.scalar(u"select count(*) from 供货商信息"_s), u"1"_s);
    }
};

QTEST_MAIN(TestGoodsWindows)
#include "tst_goodswindows.moc"
