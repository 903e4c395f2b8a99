/*
 * Tests the discount arithmetic, two small entry dialogs driven by keys, and a query window over
 * returned lines with its spreadsheet export. The calculator cases call DiscountCalc directly and
 * need no window. The dialog cases read prompts through the hooks that init installs, so any
 * message a dialog raises lands in m_messages instead of opening a box. The query cases build a
 * TestHotel, seed it with settledLine, and rely on the clock that init fixes to choose the "today"
 * window. cleanup removes the hooks and drops the hotel, so each test starts with no messages and
 * a new TestHotel.
 */
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "frontdesk/discountcalc.h"
#include "frontdesk/ui/TFdazhe.h"
#include "frontdesk/ui/TFshuliang.h"
#include "frontdesk/ui/TFtuicai_chaxun.h"
#include "reports/ui/gridexport.h"
#include "reports/xlsxexport.h"
#include "support/testhotel.h"
#include "support/windowdriver.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using WindowDriver::saveShot;

// The fixed instant that init sets on the clock; the query's default day and its date pickers both
// start from this value's date.
const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 0));

// Shorthand for Money from a literal such as "67.7419"; the text must already be in the form
// Money::parse accepts.
Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// Types the text and presses Enter, as the cashier does.
void typeEnter(QLineEdit* e, const QString& text) {
    // Focus comes first so that the Enter key goes to this edit's handler, and selectAll makes the
    // insert replace any old text instead of appending to it.
    e->setFocus();
    e->selectAll();
    e->insert(text); // keyClicks knows no Chinese
    QTest::keyClick(e, Qt::Key_Return);
}

// Reads one field from every row, top to bottom, so a test can compare both the order and the
// content of a query's result in one call.
QStringList column(const RowsModel* model, const QString& field) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->text(r, field);
    return out;
}

} // namespace

// The m_messages list collects every prompt text in the order it was raised, so a test can assert
// both that a message appeared and that no other one did.
class TstSmallDialogs : public QObject {
    Q_OBJECT
    QStringList m_messages;
    // Created only by the database tests and reset in cleanup, so the dialog tests never open a
    // database.
    std::unique_ptr<TestHotel> m_hotel;

    // Inserts one line straight into the table with named bindings, bypassing any sale logic. The
    // price, quantity and amount go through Money::parse, the technician column always gets the
    // same fixed value, and the last argument is the text that marks the line as a return or as a
    // normal sale.
    void settledLine(const QString& bill, qint64 total, const QString& room, const QString& item,
                     const QString& reason, const char* price, const char* qty, const char* amount,
                     const QDateTime& at, const QString& returned) {
        SqlQuery(m_hotel->db(),
                 u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,退菜原因,单价,消费数量,金额,"
                 "技师,消费日期,退菜) values (:流水号,:总流水号,:手牌号,:消费项目,:退菜原因,:单价,"
                 ":消费数量,:金额,:技师,:消费日期,:退菜)"_s)
            .bind(u"流水号"_s, bill)
            .bind(u"总流水号"_s, total)
            .bind(u"手牌号"_s, room)
            .bind(u"消费项目"_s, item)
            .bind(u"退菜原因"_s, reason)
            .bind(u"单价"_s, m(price))
            .bind(u"消费数量"_s, m(qty))
            .bind(u"金额"_s, m(amount))
            .bind(u"技师"_s, u"小王"_s)
            .bind(u"消费日期"_s, at)
            .bind(u"退菜"_s, returned)
            .exec();
    }

private slots:
    // Runs before every test function and every data row. Fixing the clock keeps "today" stable,
    // and the three hooks record plain messages, record a question's text and answer it with true,
    // and reject any dialog shown through UiPrompt.
    void init() {
        Clock::instance().fix(kNow);
        m_messages.clear();
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString&, const QString& t) {
                                m_messages << t;
                                return true;
                            },
                            [](QDialog*) { return int(QDialog::Rejected); }});
    }
    // Clears the hooks before destroying the hotel, so a later test never sees this test's message
    // list.
    void cleanup() {
        UiPrompt::clearHooks();
        m_hotel.reset();
    }

    // Enter in the rate: 应收金额 = rate × base ÷ 100 (what the line is charged), 折扣金额 the rest.
    void discountFromRate_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("due");
        // Worked row: the due amount is 5 × 80 ÷ 100 = 4, and the discount is the remaining 5 − 4
        // = 1.
        QTest::newRow("80% of 5") << "5"
                                  << "80"
                                  << "1"
                                  << "4";
        QTest::newRow("88% of 31") << "31"
                                   << "88"
                                   << "3.72"
                                   << "27.28";
        // The rate arrives padded with spaces, and the parse must trim them: the due amount is
        // 15.5 × 12.5 ÷ 100 = 1.9375, leaving 13.5625 as the discount.
        QTest::newRow("12.5% of 15.5, blanks") << "15.5"
                                               << " 12.5 "
                                               << "13.5625"
                                               << "1.9375";
        QTest::newRow("rate 0") << "31"
                                << "0"
                                << "31"
                                << "0";
        QTest::newRow("rate 100") << "31"
                                  << "100"
                                  << "0"
                                  << "31";
        // 10 × 33.3333 ÷ 100 = 3.33333, which is rounded only once to four places as 3.3333, so
        // the discount becomes 6.6667 rather than a separately rounded third.
        QTest::newRow("third, rounded once") << "10"
                                             << "33.3333"
                                             << "6.6667"
                                             << "3.3333";
        // 0.0003 × 50 ÷ 100 = 0.00015 falls exactly halfway between two steps, and rounding to
        // even gives 0.0002 and not 0.0001.
        QTest::newRow("tie to even") << "0.0003"
                                     << "50"
                                     << "0.0001"
                                     << "0.0002";
        QTest::newRow("base 0") << "0"
                                << "80"
                                << "0"
                                << "0";
    }
    void discountFromRate() {
        QFETCH(QString, base);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        QFETCH(QString, due);
        const DiscountCalc::Figures f = DiscountCalc::fromRate(Money::parse(base), rate);
        // Compares parsed values rather than text, because the " 12.5 " row keeps its spaces in
        // the text.
        QCOMPARE(f.rate, Money::parse(rate));
        QCOMPARE(f.discount.toString(), discount);
        QCOMPARE(f.due.toString(), due);
    }

    // Enter in the amount taken off: rate = (base − amount) ÷ base × 100, four places, ties to
    // even; 应收金额 follows from that rate as the line will be charged.
    void discountFromAmount_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("due");
        QTest::newRow("1 off 5") << "5"
                                 << "1"
                                 << "80"
                                 << "1"
                                 << "4";
        QTest::newRow("one third off") << "3"
                                       << "1"
                                       << "66.6667"
                                       << "1"
                                       << "2";
        QTest::newRow("two thirds off") << "3"
                                        << "2"
                                        << "33.3333"
                                        << "2"
                                        << "1";
        // The rate is (300 − 100) ÷ 300 × 100 = 66.66666…, which rounds to 66.6667. Charging 300
        // at that rate gives 200.0001, so the shown discount becomes 99.9999 and not the typed
        // 100.
        QTest::newRow("due as charged, not as typed") << "300"
                                                      << "100"
                                                      << "66.6667"
                                                      << "99.9999"
                                                      << "200.0001";
        QTest::newRow("half") << "31"
                              << "15.5"
                              << "50"
                              << "15.5"
                              << "15.5";
        QTest::newRow("all") << "31"
                             << "31"
                             << "0"
                             << "31"
                             << "0";
        QTest::newRow("nothing") << "31"
                                 << "0"
                                 << "100"
                                 << "0"
                                 << "31";
        // (1 − 0.0001) ÷ 1 × 100 = 99.99 exactly, so the smallest money step still yields an
        // unrounded rate.
        QTest::newRow("smallest step") << "1"
                                       << "0.0001"
                                       << "99.99"
                                       << "0.0001"
                                       << "0.9999";
    }
    void discountFromAmount() {
        QFETCH(QString, base);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, due);
        QFETCH(QString, discount);
        // The QFETCH order of due and discount does not matter, because each fetch is read by its
        // column name.
        const DiscountCalc::Figures f = DiscountCalc::fromDiscount(Money::parse(base), amount);
        QCOMPARE(f.rate.toString(), rate);
        QCOMPARE(f.discount.toString(), discount);
        QCOMPARE(f.due.toString(), due);
        // What the bar sale charges for the line at that rate.
        QCOMPARE(Money::parse(base).mulDiv(f.rate, 100), f.due);
    }

    void discountBadInput_data() {
        QTest::addColumn<bool>("fromRate");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("rate letters") << true << "31"
                                      << "八折"
                                      << "折扣率必须是数字：八折";
        QTest::newRow("rate two points") << true << "31"
                                         << "8.0.1"
                                         << "折扣率必须是数字：8.0.1";
        QTest::newRow("rate five places") << true << "31"
                                          << "0.00001"
                                          << "折扣率必须是数字：0.00001";
        QTest::newRow("rate negative") << true << "31"
                                       << "-10"
                                       << "折扣率不能为负数";
        QTest::newRow("amount letters") << false << "31"
                                        << "abc"
                                        << "折扣金额必须是数字：abc";
        QTest::newRow("amount negative") << false << "31"
                                         << "-1"
                                         << "折扣金额不能为负数";
        // The message includes the base as Money prints it, "31" with no trailing zeros.
        QTest::newRow("amount above the base") << false << "31"
                                               << "31.0001"
                                               << "折扣金额不能大于原金额31";
        // With a base of zero the rate would divide by zero, so the calculator refuses the input
        // with this message instead.
        QTest::newRow("amount of base 0") << false << "0"
                                          << "5"
                                          << "金额为0，无法计算折扣率";
    }
    void discountBadInput() {
        QFETCH(bool, fromRate);
        QFETCH(QString, base);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The QFAIL inside the try runs only if neither call throws, and every failing row must
        // throw HotelError with exactly the expected text.
        try {
            if (fromRate)
                DiscountCalc::fromRate(Money::parse(base), text);
            else
                DiscountCalc::fromDiscount(Money::parse(base), text);
            QFAIL("accepted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Rate, Enter, amount, Enter, Enter: the figures follow each other and the rate comes back.
    void dazheKeyFlow() {
        TFdazhe d;
        d.setBase(m("31"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), u"单品打折"_s);
        // The rate field must hold focus right after show, so that the cashier can type at once.
        QCOMPARE(d.focusWidget(), d.rateEdit());
        QVERIFY(d.rateEdit()->text().isEmpty() && d.discountEdit()->text().isEmpty() &&
                d.dueEdit()->text().isEmpty());

        typeEnter(d.rateEdit(), u"80"_s);
        // Base 31 at rate 80 gives 31 × 80 ÷ 100 = 24.8 due, and the rest, 6.2, is the discount.
        // Pressing Enter then moves focus on to the discount field.
        QCOMPARE(d.discountEdit()->text(), u"6.2"_s);
        QCOMPARE(d.dueEdit()->text(), u"24.8"_s);
        QCOMPARE(d.focusWidget(), d.discountEdit());
        saveShot(&d, u"TFdazhe"_s);

        typeEnter(d.discountEdit(), u"10"_s);
        // With 10 off, the rate is 21 ÷ 31 × 100 = 67.741935…, which rounds to 67.7419. Charging
        // 31 at that rate gives 20.999989, which rounds back to 21.
        QCOMPARE(d.rateEdit()->text(), u"67.7419"_s);
        QCOMPARE(d.discountEdit()->text(), u"10"_s);
        QCOMPARE(d.dueEdit()->text(), u"21"_s);
        QCOMPARE(d.focusWidget(), d.dueEdit());
        QVERIFY(d.isVisible());

        // Enter in the last field accepts the dialog. result() is the dialog's own accessor
        // returning the rate as Money, while QDialog::result() is the accept or reject code.
        QTest::keyClick(d.dueEdit(), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.QDialog::result(), int(QDialog::Accepted));
        QCOMPARE(d.result(), m("67.7419"));
        QVERIFY(m_messages.isEmpty());
    }

    // "取消" and Esc give 0, and each showing starts empty with no result.
    void dazheCancelGivesZero_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    void dazheCancelGivesZero() {
        QFETCH(bool, escape);
        TFdazhe d;
        d.setBase(m("100"));
        d.show();
        typeEnter(d.rateEdit(), u"90"_s);
        // A first accepted showing leaves a result of 90, so the next show must be seen to clear
        // it.
        d.Button1Click();
        QCOMPARE(d.result(), m("90"));

        d.show();
        // Showing the dialog again resets both the result and the fields, so a stale rate can
        // never leak into the next line.
        QCOMPARE(d.result(), Money());
        QVERIFY(d.rateEdit()->text().isEmpty() && d.discountEdit()->text().isEmpty());
        typeEnter(d.rateEdit(), u"70"_s);
        if (escape)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.findChild<QPushButton*>(u"Button2"_s)->click();
        QVERIFY(!d.isVisible());
        // Both the cancel button and Esc must reject the dialog and leave a zero result, not the
        // rate typed just before.
        QCOMPARE(d.QDialog::result(), int(QDialog::Rejected));
        QCOMPARE(d.result(), Money());
    }

    // A text that is no number is answered with a message; the dialog stays and returns nothing.
    void dazheRefusesBadInput() {
        TFdazhe d;
        d.setBase(m("50"));
        d.show();
        typeEnter(d.rateEdit(), u"九折"_s);
        // The refusal raises exactly one message, leaves the other fields empty and keeps focus in
        // the rate field for retyping.
        QCOMPARE(m_messages, QStringList{u"折扣率必须是数字：九折"_s});
        QVERIFY(d.discountEdit()->text().isEmpty());
        QCOMPARE(d.focusWidget(), d.rateEdit());

        d.findChild<QPushButton*>(u"Button1"_s)->click();
        // "确定" re-checks the same bad rate and raises a second message instead of accepting the
        // dialog.
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), Money());

        // An amount typed without Enter is turned into its rate by "确定".
        d.rateEdit()->clear();
        // With no rate typed, the amount field decides the rate: (50 − 10) ÷ 50 × 100 = 80.
        d.discountEdit()->setText(u"10"_s);
        d.Button1Click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), m("80"));
    }

    void dazheBaseZeroGivesNoRate() {
        TFdazhe d;
        d.setBase(Money());
        d.show();
        // An amount against a zero base cannot yield a rate, so the calculator's message is shown
        // and the dialog stays open.
        typeEnter(d.discountEdit(), u"5"_s);
        QCOMPARE(m_messages, QStringList{u"金额为0，无法计算折扣率"_s});
        QVERIFY(d.rateEdit()->text().isEmpty());
        QVERIFY(d.isVisible());
    }

    // Enter or "确定" returns the typed quantity; bad input gives a message and nothing.
    void shuliang_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        // In each row the start value must appear in the edit, and then the typed text replaces it
        // through the same key path a cashier uses.
        QTest::newRow("Enter") << "1"
                               << "3" << true << "3"
                               << "";
        QTest::newRow("确定, decimal") << "2"
                                       << "2.5" << false << "2.5"
                                       << "";
        QTest::newRow("four places") << "1"
                                     << "0.0001" << true << "0.0001"
                                     << "";
        QTest::newRow("zero") << "4"
                              << "0" << true << "0"
                              << "";
        QTest::newRow("letters") << "4"
                                 << "三" << true << ""
                                 << "数量必须是数字：三";
        // An empty entry still produces the number message, which ends right after the colon with
        // nothing shown.
        QTest::newRow("empty") << "4"
                               << "" << false << ""
                               << "数量必须是数字：";
        QTest::newRow("negative") << "4"
                                  << "-2" << true << ""
                                  << "数量不能为负数";
    }
    void shuliang() {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, result);
        QFETCH(QString, message);
        TFshuliang d;
        d.setQuantity(Money::parse(start));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), u"修改数量"_s);
        QCOMPARE(d.edit()->text(), start);
        QCOMPARE(d.focusWidget(), d.edit());
        // Only one row takes the screenshot, so the saved image does not depend on the row order.
        if (QTest::currentDataTag() == QByteArrayLiteral("Enter"))
            saveShot(&d, u"TFshuliang"_s);
        d.edit()->selectAll();
        d.edit()->insert(typed);
        if (enter)
            QTest::keyClick(d.edit(), Qt::Key_Return);
        else
            d.findChild<QPushButton*>(u"Button1"_s)->click();
        // An empty message column means the entry must be accepted. Otherwise exactly that one
        // message must appear, and the dialog must stay open with a zero result.
        if (message.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
            QVERIFY(!d.isVisible());
            QCOMPARE(d.QDialog::result(), int(QDialog::Accepted));
            QCOMPARE(d.result(), Money::parse(result));
        } else {
            QCOMPARE(m_messages, QStringList{message});
            QVERIFY(d.isVisible());
            QCOMPARE(d.result(), Money());
        }
    }

    void shuliangCancelGivesZero() {
        TFshuliang d;
        d.setQuantity(m("2"));
        d.show();
        // The test expects the typed 5 to replace the shown 2 when the dialog is first shown.
        QTest::keyClicks(d.edit(), u"5"_s);
        QTest::keyClick(d.edit(), Qt::Key_Return);
        QCOMPARE(d.result(), m("5"));
        d.setQuantity(m("5"));
        d.show();
        // Re-showing the dialog clears the earlier result but shows the new start quantity.
        // Cancelling after an edit then still gives zero.
        QCOMPARE(d.result(), Money());
        QCOMPARE(d.edit()->text(), u"5"_s);
        d.edit()->setText(u"9"_s);
        d.findChild<QPushButton*>(u"Button2"_s)->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), Money());
    }

    // Returns on settled bills: today by default, any range of days, never normal lines.
    void returnsQuery() {
        HOTEL_REQUIRE_ENGINE();
        m_hotel = std::make_unique<TestHotel>();
        const QString ret = u"退菜"_s;
        // The seed rows cover a return two days before the fixed day, one on the day before at one
        // second to midnight, and two returns on the fixed day. They also include a normal sale of
        // the same item on the same bill on that day, and a return two days after it.
        settledLine(u"20250308001"_s, 1, u"103"_s, u"啤酒"_s, u"拿错"_s, "8", "-2", "-16",
                    QDateTime(QDate(2025, 3, 8), QTime(12, 0)), ret);
        settledLine(u"20250309001"_s, 2, u"105"_s, u"花生"_s, u"客人不要"_s, "6", "-1", "-6",
                    QDateTime(QDate(2025, 3, 9), QTime(23, 59, 59)), ret);
        settledLine(u"20250310001"_s, 3, u"101"_s, u"可乐"_s, u"客人不要"_s, "5", "-1", "-5",
                    QDateTime(QDate(2025, 3, 10), QTime(9, 15)), ret);
        settledLine(u"20250310001"_s, 3, u"101"_s, u"可乐"_s, QString(), "5", "3", "15",
                    QDateTime(QDate(2025, 3, 10), QTime(9, 0)), u"否"_s);
        settledLine(u"20250310002"_s, 4, u"102"_s, u"房费[退]"_s, u"换房"_s, "168", "-1", "-168",
                    QDateTime(QDate(2025, 3, 10), QTime(23, 30)), ret);
        settledLine(u"20250312001"_s, 5, u"106"_s, u"茶水"_s, u"重复"_s, "20", "-1", "-20",
                    QDateTime(QDate(2025, 3, 12), QTime(8, 0)), ret);

        TFtuicai_chaxun w(m_hotel->dm());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), u"退菜查询"_s);
        QVERIFY(w.todayRadio()->isChecked());
        QVERIFY(w.fromDate()->isHidden() && w.toDate()->isHidden());
        // Even while hidden, both pickers start on the fixed clock's day.
        QCOMPARE(w.fromDate()->date(), kNow.date());
        QCOMPARE(w.toDate()->date(), kNow.date());

        const RowsModel* model = w.grid()->model();
        // Column 9's title differs from its field name, the sale-date field, while column 0 shows
        // its field name unchanged.
        QCOMPARE(model->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), u"退菜时间"_s);
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"流水号"_s);
        w.findChild<QPushButton*>(u"Button1"_s)->click();
        // Today's query keeps only the two returns on the fixed day, in time order, and leaves out
        // the normal sale of the same item on the same bill.
        QCOMPARE(column(model, u"消费项目"_s), (QStringList{u"可乐"_s, u"房费[退]"_s}));
        QCOMPARE(column(model, u"金额"_s), (QStringList{u"-5"_s, u"-168"_s}));
        QCOMPARE(column(model, u"消费日期"_s),
                 (QStringList{u"2025-03-10 09:15:00"_s, u"2025-03-10 23:30:00"_s}));
        QCOMPARE(model->text(0, u"退菜原因"_s), u"客人不要"_s);
        QCOMPARE(model->text(1, u"总流水号"_s), u"4"_s);
        QCOMPARE(model->text(1, u"技师"_s), u"小王"_s);

        // A range: the pickers show up, the last day counts whole.
        w.rangeRadio()->click();
        QVERIFY(!w.fromDate()->isHidden() && !w.toDate()->isHidden());
        w.fromDate()->setDate(QDate(2025, 3, 8));
        w.toDate()->setDate(QDate(2025, 3, 9));
        w.queryClick();
        // A range ending on the day before includes its 23:59:59 line, which shows that the end
        // date covers the whole day.
        QCOMPARE(column(model, u"手牌号"_s), (QStringList{u"103"_s, u"105"_s}));
        w.toDate()->setDate(QDate(2025, 3, 12));
        w.queryClick();
        // Widening the range to the later day brings in all five returns in date order, and still
        // excludes the normal sale.
        QCOMPARE(column(model, u"手牌号"_s), (QStringList{u"103"_s, u"105"_s, u"101"_s, u"102"_s, u"106"_s}));
        saveShot(&w, u"TFtuicai_chaxun"_s);
        w.fromDate()->setDate(QDate(2025, 3, 11));
        w.toDate()->setDate(QDate(2025, 3, 11));
        w.queryClick();
        // A day with no returns leaves the grid empty and raises no message.
        QCOMPARE(model->rowCount(), 0);

        // Back to today, with the clock on the next day.
        w.todayRadio()->click();
        QVERIFY(w.fromDate()->isHidden());
        // Changing the clock after the window was built must still move "today", so the today
        // filter reads the clock at query time.
        Clock::instance().fix(QDateTime(QDate(2025, 3, 12), QTime(9, 0)));
        w.queryClick();
        QCOMPARE(column(model, u"消费项目"_s), QStringList{u"茶水"_s});
        QVERIFY(m_messages.isEmpty());
    }

    // The export writes what the grid shows, titles included, into a workbook named after the window.
    void returnsExport() {
        // The grid is filled first, because the export writes whatever the view currently holds.
        HOTEL_REQUIRE_ENGINE();
        m_hotel = std::make_unique<TestHotel>();
        settledLine(u"20250310001"_s, 3, u"101"_s, u"可乐"_s, u"客人不要"_s, "5.5", "-2", "-11",
                    QDateTime(QDate(2025, 3, 10), QTime(9, 15)), u"退菜"_s);
        TFtuicai_chaxun w(m_hotel->dm());
        w.show();
        w.queryClick();
        QCOMPARE(w.grid()->model()->rowCount(), 1);

        QTemporaryDir dir;
        // The workbook's file name is the window title with the .xlsx ending.
        QCOMPARE(XlsxExport::fileName(w.windowTitle()), u"退菜查询.xlsx"_s);
        const QString path = QDir(dir.path()).filePath(XlsxExport::fileName(w.windowTitle()));
        GridExport::exportTo(w.grid()->view()->model(), w.windowTitle(), path);

        QProcess unzip;
        // unzip -p prints every entry of the archive one after another, so a single text search
        // covers the sheet, the shared strings and the workbook's sheet name.
        unzip.start(u"unzip"_s, {u"-p"_s, path});
        QVERIFY(unzip.waitForFinished(30000));
        QCOMPARE(unzip.exitCode(), 0);
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        // Each text may sit in the shared strings, but the price and the amount must be numeric
        // cells, which is what the <v> tags check.
        for (const char* text : {"退菜时间", "流水号", "总流水号", "退菜原因", "20250310001", "可乐",
                                 "客人不要", "<v>5.5</v>", "<v>-11</v>"})
            QVERIFY2(xml.contains(QString::fromUtf8(text)), text);
        // The date-time is a date cell: 2025-03-10 09:15 counted in days since 1899-12-30.
        QVERIFY(xml.contains(u"<v>45726.3854166666"_s));
        // The sheet is named after the window title.
        QVERIFY(xml.contains(u"name=\"退菜查询\""_s));
        // The grid's field name of the date is not what the sheet shows.
        QVERIFY(!xml.contains(u"消费日期"_s));
    }
};

// QTEST_MAIN supplies the application object that the dialog tests need to show windows.
QTEST_MAIN(TstSmallDialogs)
#include "tst_smalldialogs.moc"
