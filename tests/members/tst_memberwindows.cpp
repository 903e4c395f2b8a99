/*
 * Drives the member card windows as a clerk would, and checks what they write, say and print: the
 * top-up window, the card query window with its bills and issue records, and the bar counter's
 * card dialog. Each test gets a fresh TestHotel in init, with the clock fixed and the settings
 * reset, and cleanup removes it again. Hooks installed in init capture every UiPrompt message and
 * every bill preview, so no dialog blocks and the tests can compare texts and report variables.
 * Cards are issued through issue(), which moves the clock to the issue time first.
 */
#include "../billing/settlementdata.h"
#include "billing/checkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "members/membercards.h"
#include "members/ui/TFhuiyuan.h"
#include "members/ui/Thuiyuanka_banli.h"
#include "members/ui/Thuiyuanka_chaxun.h"
#include "reports/ui/billpreview.h"
#include "support/testhotel.h"
#include "support/windowdriver.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace SettlementData;

namespace {

using WindowDriver::saveShot;
using WindowDriver::type;

// The moment every test runs at; the query window's year and month boxes open on it (2026, 3), and
// issue() returns the clock here after each card.
const QDateTime kNow(QDate(2026, 3, 15), QTime(11, 30));

} // namespace

class TestMemberWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> h;
    // Texts passed to UiPrompt's first two hooks, in the order shown; init empties it for each
    // test.
    QStringList m_messages;
    // Template name and report data of each bill preview, captured instead of opening a preview.
    QList<QPair<QString, ReportData>> m_printed;

    const DbSession& db() const { return h->db(); }
    // Built anew on each call over the current session and the global settings and clock, so it
    // follows whatever init set.
    MemberCards cards() const { return MemberCards(db(), AppSettings::instance(), Clock::instance()); }
    // Reads the stored value straight from the card table, so checks see what was written rather
    // than what a window shows.
    Money balance(const QString& no) const {
        return moneyOf(db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, no);
    }
    // The clock is set to the issue time so the card records it, and issueRecordsByMonth filters
    // and sorts on that; every card is issued by 小李, which the issue records show as 办卡人.
    void issue(const QString& no, const QString& name, const QDateTime& at, const QString& balance) {
        Clock::instance().fix(at);
        MemberCards::Card c;
        c.number = no;
        c.name = name;
        c.sex = u"女"_s;
        c.phone = u"13800000000"_s;
        c.type = u"金卡"_s;
        c.rate = u"8"_s;
        c.balance = m(balance);
        cards().issue(c, u"小李"_s);
        Clock::instance().fix(kNow);
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        Clock::instance().fix(kNow);
        AppSettings& s = AppSettings::instance();
        // Resets the singleton so a setting changed by an earlier test cannot leak in; the
        // operator set next is what the receipt prints as 操作员.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        s.hotelName = u"悦来商务酒店"_s;
        m_messages.clear();
        m_printed.clear();
        // The first hook records a message; the second records its text argument and answers true,
        // so confirmations go ahead; the third rejects any dialog run through it.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString&, const QString& t) {
                                m_messages << t;
                                return true;
                            },
                            [](QDialog*) { return int(QDialog::Rejected); }});
        BillPreview::setHook([this](const QString& t, const ReportData& d) { m_printed << qMakePair(t, d); });
    }
    void cleanup() {
        // Removes the capturing hooks before the hotel created in init is destroyed.
        UiPrompt::clearHooks();
        BillPreview::setHook({});
        h.reset();
    }

    // A top-up of 200 on a card with 50 left: 250, and the receipt shows 200 as both amounts.
    void topUpWithReceipt() {
        issue(u"1001"_s, u"王芳"_s, kNow, u"50"_s);
        Thuiyuanka_banli w(h->dm());
        w.show();
        QVERIFY(w.cardEdit()->text().isEmpty());
        type(w.cardEdit(), u"1001"_s);
        // Return in the card box runs the search, which fills name and balance from the card
        // table.
        QTest::keyClick(w.cardEdit(), Qt::Key_Return);
        QCOMPARE(w.nameEdit()->text(), u"王芳"_s);
        QCOMPARE(w.balanceEdit()->text(), u"50"_s);
        QVERIFY(w.nameEdit()->isReadOnly());
        type(w.amountEdit(), u"200"_s);
        saveShot(&w, u"Thuiyuanka_banli"_s);
        // Return in the amount box confirms: 50 stored plus 200 gives the 250 checked below, and a
        // receipt is previewed because the print box starts ticked.
        QTest::keyClick(w.amountEdit(), Qt::Key_Return);
        QCOMPARE(m_messages, QStringList{u"储值完毕！！"_s});
        QCOMPARE(balance(u"1001"_s), m(u"250"_s));
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].first, u"会员卡办卡收据.html"_s);
        const ReportData& d = m_printed[0].second;
        QCOMPARE(d.variable(u"支付金额"_s), u"200"_s);
        QCOMPARE(d.variable(u"入卡金额"_s), u"200"_s);
        QCOMPARE(d.variable(u"客户姓名"_s), u"王芳"_s);
        QCOMPARE(d.variable(u"公司名称"_s), u"悦来商务酒店"_s);
        QCOMPARE(d.variable(u"操作员"_s), u"admin"_s);
        QVERIFY(w.balanceEdit()->text().isEmpty()); // cleared for the next card

        // Without the receipt tick nothing is previewed.
        w.printBox()->setChecked(false);
        // The card is searched again because the form was cleared after the first top-up.
        type(w.cardEdit(), u"1001"_s);
        QTest::keyClick(w.cardEdit(), Qt::Key_Return);
        type(w.amountEdit(), u"0.5"_s);
        // btnOk confirms like Return did; 250 plus 0.5 gives 250.5, and the printed list stays at
        // one entry.
        child(w, "btnOk")->click();
        QCOMPARE(balance(u"1001"_s), m(u"250.5"_s));
        QCOMPARE(m_printed.size(), 1);
    }

    // What the top-up refuses; nothing is written.
    void topUpRefusals_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("search");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // Columns: number typed, whether btnSearch is clicked, amount typed (empty skips
        // confirming), expected message; an empty message means the message must quote the bad
        // amount.
        QTest::newRow("empty number") << "" << true << ""
                                      << "请输入卡号";
        QTest::newRow("unknown card") << "9999" << true << ""
                                      << "没有该卡信息！！";
        // A typed but unsearched number counts as no number, so confirming gives the same message
        // as an empty box.
        QTest::newRow("not searched") << "1001" << false << "100"
                                      << "请输入卡号";
        QTest::newRow("not money") << "1001" << true << "abc"
                                   << "";
    }
    void topUpRefusals() {
        QFETCH(QString, number);
        QFETCH(bool, search);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        issue(u"1001"_s, u"王芳"_s, kNow, u"50"_s);
        Thuiyuanka_banli w(h->dm());
        w.show();
        type(w.cardEdit(), number);
        if (search)
            child(w, "btnSearch")->click();
        if (!amount.isEmpty()) {
            type(w.amountEdit(), amount);
            child(w, "btnOk")->click();
        }
        // Exactly one message whichever step refused; the balance stays at the issued 50 and
        // nothing is printed.
        QCOMPARE(m_messages.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(m_messages.first(), message);
        else
            QVERIFY(m_messages.first().contains(u"abc"_s));
        QCOMPARE(balance(u"1001"_s), m(u"50"_s));
        QVERIFY(m_printed.isEmpty());
    }

    // One card with its bills and a bill's lines.
    void cardQuery() {
        issue(u"1001"_s, u"王芳"_s, kNow, u"500"_s);
        // Room 101 is opened on card 1001 with the room fee 168 × 1 and three beers at 10, the
        // beer line with a further 否; the 应收 below is 168 × 0.8 = 134.4 plus 30, shown as 164.
        room(db(), u"101"_s, u"101"_s, u"0"_s, u"1001"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"168"_s, u"1"_s);
        line(db(), u"101"_s, u"101"_s, u"啤酒"_s, u"10"_s, u"3"_s, u"否"_s);
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.memberMode = true;
        o.cardNo = u"1001"_s;
        // Settling in member mode charges the card: 500 less 164 leaves the 336 the window shows.
        CheckoutService(db(), AppSettings::instance(), Clock::instance()).settle(o);

        Thuiyuanka_chaxun w(h->dm());
        w.show();
        QCOMPARE(w.pages()->currentIndex(), 0);
        QCOMPARE(w.yearSpin()->value(), 2026);
        QCOMPARE(w.monthSpin()->value(), 3);
        type(w.cardEdit(), u"4040"_s);
        QTest::keyClick(w.cardEdit(), Qt::Key_Return);
        QCOMPARE(m_messages, QStringList{u"没有该会员卡信息！！"_s});
        type(w.cardEdit(), u"1001"_s);
        QTest::keyClick(w.cardEdit(), Qt::Key_Return);
        QCOMPARE(w.nameEdit()->text(), u"王芳"_s);
        RowsModel* bills = w.billGrid()->model();
        QCOMPARE(bills->rowCount(), 1);
        QCOMPARE(bills->text(0, u"应收"_s), u"164"_s); // 168 × 0.8 + 30, rounded
        QCOMPARE(w.balanceEdit()->text(), u"336"_s);
        // Selecting the bill row loads that bill's lines; row 1 is the beer at 10 × 3 = 30.
        w.billGrid()->view()->setCurrentIndex(w.billGrid()->view()->model()->index(0, 0));
        RowsModel* lines = w.lineGrid()->model();
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->text(1, u"消费项目"_s), u"啤酒"_s);
        QCOMPARE(lines->text(1, u"金额"_s), u"30"_s);
        saveShot(&w, u"Thuiyuanka_chaxun"_s);
    }

    // Issue records: all of them on turning to the page, or of one month, newest first.
    void issueRecordsByMonth() {
        issue(u"1001"_s, u"甲"_s, QDateTime(QDate(2026, 2, 10), QTime(9, 0)), u"100"_s);
        issue(u"1002"_s, u"乙"_s, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), u"200"_s);
        issue(u"1003"_s, u"丙"_s, QDateTime(QDate(2026, 3, 12), QTime(9, 0)), u"300"_s);
        Thuiyuanka_chaxun w(h->dm());
        w.show();
        // Turning to the second page lists every issue record without a search, all three here.
        w.pages()->setCurrentIndex(1);
        RowsModel* issues = w.issueGrid()->model();
        QCOMPARE(issues->rowCount(), 3);
        // March 2026 keeps the cards of 1 and 12 March, drops February's, and puts 12 March first.
        w.byMonthRadio()->setChecked(true);
        w.yearSpin()->setValue(2026);
        w.monthSpin()->setValue(3);
        child(w, "btnIssueSearch")->click();
        QCOMPARE(issues->rowCount(), 2);
        QCOMPARE(issues->text(0, u"姓名"_s), u"丙"_s);
        QCOMPARE(issues->text(1, u"姓名"_s), u"乙"_s);
        QCOMPARE(issues->text(0, u"办卡人"_s), u"小李"_s);
        saveShot(&w, u"Thuiyuanka_chaxun_issues"_s);
    }

    // The bar counter's card dialog.
    void cardDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("outputs");
        // Columns: number typed, expected message (empty for none), and the five outputs joined by
        // spaces; four spaces means all five are empty.
        QTest::newRow("one card") << "1001"
                                  << ""
                                  << "1001 王芳 12.5 金卡 88";
        QTest::newRow("shared number") << "2002"
                                       << "该会员卡号对应多个客户资料"
                                       << "    ";
        QTest::newRow("unknown") << "3003"
                                 << "没有找到该会员"
                                 << "    ";
    }
    void cardDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, outputs);
        // 1001 gets a name so one match fills all five outputs; 2002 is inserted twice with
        // different rates so the number matches two rows.
        card(db(), u"1001"_s, u"8"_s, u"88"_s, u"12.5"_s);
        SqlQuery(db(), u"update 会员卡表 set 姓名='王芳' where 卡号='1001'"_s).exec();
        card(db(), u"2002"_s, u"8"_s, u"0"_s);
        card(db(), u"2002"_s, u"9"_s, u"0"_s);
        TFhuiyuan w(h->dm());
        w.show();
        type(w.numberEdit(), typed);
        saveShot(&w, u"TFhuiyuan"_s);
        QTest::keyClick(w.numberEdit(), Qt::Key_Return);
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // A found card closes the dialog; a refusal leaves it open.
        QCOMPARE(w.isVisible(), !message.isEmpty());
        QCOMPARE(QStringList({w.cardNo(), w.name(), w.points(), w.type(), w.balance()}).join(u' '), outputs);
        // Showing again, or 取消, leaves nothing chosen.
        w.show();
        child(w, "Button2")->click();
        QCOMPARE(QStringList({w.cardNo(), w.name(), w.points(), w.type(), w.balance()}).join(u' '),
                 u"    "_s);
    }

private:
    // Finds a push button by object name; a missing one aborts the whole run with qFatal instead
    // of failing one check.
    static QPushButton* child(QWidget& w, const char* name) {
        auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        if (!b)
            qFatal("no button %s", name);
        return b;
    }
};

QTEST_MAIN(TestMemberWindows)
#include "tst_memberwindows.moc"
