/*
 * Qt Test suite that drives the hotel's settlement windows against a real database and checks the
 * figures they show, the prompts they raise and the rows they write. Each test function gets a
 * fresh TestHotel in init, a clock fixed at kNow, and default AppSettings. Hooks on UiPrompt and
 * BillPreview capture messages, confirmations, nested modal dialogs and bill previews instead of
 * showing them. The SettlementData fixtures (room, line, card) seed rooms, lines and member cards;
 * the tests then open a window, type and press keys through WindowDriver, and compare the window's
 * fields and the database. When probe() has been called, a second connection reads each previewed
 * bill so a test can check that another station already sees it at preview time.
 */
#include "basedata/hotelsetup.h"
#include "billing/checkoutservice.h"
#include "billing/hangbillservice.h"
#include "billing/roomcharges.h"
#include "billing/ui/TFkuaisu_jiezhang.h"
#include "billing/ui/TFshoukuan_tishi.h"
#include "billing/ui/TFxianzou_bujiezhang.h"
#include "billing/ui/Tguadan_chaxun.h"
#include "billing/ui/Tguadan_guihuan.h"
#include "billing/ui/Tjiezhang.h"
#include "billing/ui/Tlianhe_jiezhang.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/consumptionservice.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "reports/ui/billpreview.h"
#include "settlementdata.h"
#include "support/testhotel.h"
#include "support/windowdriver.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

using namespace SettlementData;

namespace {

using WindowDriver::child;
using WindowDriver::saveShot;
using WindowDriver::type;

// The moment init fixes on Clock for every test, so dates, day counts and date-range searches
// repeat run to run; tests that need another time fix the clock again themselves.
const QDateTime kNow(QDate(2026, 3, 15), QTime(11, 30));

// Shorthand for the many lookups of a QLineEdit by object name through WindowDriver::child.
QLineEdit* field(QWidget* w, const char* name) {
    return child<QLineEdit>(w, name);
}

} // namespace

// One fresh hotel per test function: init builds it and resets all the capture state below, and
// cleanup drops the hooks before the hotel they point into.
class TestSettlementWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> h;
    // Every prompt in order: plain messages as their text, confirmation questions as caption, '|'
    // and text, so a test can tell a question from a notice.
    QStringList m_messages;
    // The answer every confirmation question gets; init resets it to true, so questions are
    // accepted unless a test sets it to false first.
    bool m_confirmAnswer = true;
    // Script for a nested modal dialog. When it is empty the modal hook answers Rejected without
    // showing anything, so a window that opens another dialog sees it cancelled.
    std::function<int(QDialog*)> m_modal;
    // One record per bill preview, kept so tests can check which template was used, the variables
    // and rows it got, and the bill as the probe read it.
    struct Printed {
        QString templateName;
        ReportData data;
        QString billSeenByOthers; // the bill as another station sees it at preview time
    };
    QList<Printed> m_printed;
    std::unique_ptr<TDM> m_probe; // a second station on the same database

    // Both readers go through the test hotel's own connection, so they also see rows it has not
    // committed.
    const DbSession& db() const { return h->db(); }
    QString scalar(const QString& sql) const { return h->scalar(sql); }
    // The table name is pasted into the SQL text, so it must be one of the fixed names the tests
    // pass.
    int count(const QString& table) const { return scalar(u"select count(*) from "_s + table).toInt(); }
    // Reads the room's usage state, e.g. 占用 while occupied and 脏台 once settled or walked out.
    QString state(const QString& room) const {
        return value(db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, room);
    }
    // Room 101 of the worked example: 房费 2 × 168 (discountable), a drink of 20, deposit 200.
    void example(const QString& cardNo = QString(), const QString& rate = u"8"_s,
                 const QString& balance = u"0"_s) {
        // Consumption 356 = 2 × 168 + 20, of which only the 336 of room charge takes a discount
        // because the drink is marked 否; with the deposit of 200 and no card the net is 156.
        room(db(), u"101"_s, u"101"_s, u"200"_s, cardNo);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"168"_s, u"2"_s);
        line(db(), u"101"_s, u"101"_s, u"啤酒"_s, u"20"_s, u"1"_s, u"否"_s);
        // The card row is made only when a number is given, with that rate and stored balance; the
        // room row carries the number either way, empty when there is none.
        if (!cardNo.isEmpty())
            card(db(), cardNo, rate, balance);
    }
    // The main room is read from the room's own row, so opening a secondary room opens it with its
    // group; the caption is set before showing, as the window's starting pay label.
    void open(Tjiezhang& w, const QString& roomNo = u"101"_s) {
        w.setRoom(roomNo, value(db(), u"select 主牌 from 酒店手牌表 where 手牌号=:k"_s, roomNo));
        w.setPayCaption(u"顾客支付"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // A second TDM on the same home directory, so reads through it show what another station would
    // see, not what the test's own connection sees.
    void probe() { m_probe = std::make_unique<TDM>(h->home(), u"probe"_s); }
    // Seven figures in a fixed order: consumption, discount, due, deposit, net, paid and change,
    // joined by spaces; an empty field leaves a double space, as in the unknown-card row.
    QString shown(QWidget* w) const {
        QStringList out;
        for (const char* n :
             {"edtConsumption", "edtDiscount", "edtDue", "edtDeposit", "edtNet", "edtPaid", "edtChange"})
            out << field(w, n)->text();
        return out.join(u' ');
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        // The clock is fixed before any fixture writes rows, so their times and the check-out's
        // day count and bill number derive from the same moment.
        Clock::instance().fix(kNow);
        AppSettings& s = AppSettings::instance();
        // Settings are a singleton, so a rule or mode changed by one test would otherwise carry
        // into the next.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        // With charges not calculated automatically, the room charge quantities written by the
        // fixtures stay as written when a window opens.
        s.roomChargeMode = u"不自动计算"_s;
        s.Right2 = QString(47, u'1');
        m_messages.clear();
        m_printed.clear();
        m_confirmAnswer = true;
        m_modal = nullptr;
        // Three hooks: a message is recorded; a question is recorded and answered with
        // m_confirmAnswer; a modal dialog goes to m_modal or is rejected.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString& caption, const QString& t) {
                                m_messages << caption + u'|' + t;
                                return m_confirmAnswer;
                            },
                            [this](QDialog* d) { return m_modal ? m_modal(d) : int(QDialog::Rejected); }});
        // A preview is recorded rather than shown; with a probe present, the hook reads the bill's
        // type through the other connection at that very moment, which is how tests prove the
        // settlement was committed before the preview opened.
        BillPreview::setHook([this](const QString& t, const ReportData& d) {
            Printed p{t, d, QString()};
            if (m_probe)
                p.billSeenByOthers = value(m_probe->main(), u"select 类型 from 消费主表 where 流水号=:k"_s,
                                           d.variable(u"账单号"_s));
            m_printed << p;
        });
    }
    // Hooks are cleared first because their lambdas capture this; the probe goes before the hotel
    // whose home it opened.
    void cleanup() {
        UiPrompt::clearHooks();
        BillPreview::setHook({});
        m_probe.reset();
        h.reset();
    }

    // The worked examples: both discount rules, a write-off, no card; the paid amount gives the change.
    void checkOutFigures_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("writeOff");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("figures");
        // Rate 8 on the discountable 336: discount 336 × 0.2 = 67.2, due 356 − 67.2 = 288.8 shown
        // as 289, net 289 − 200 = 89, and paying 100 leaves change 11.
        QTest::newRow("amount rule") << "金额折扣处理"
                                     << "8888"
                                     << "0"
                                     << "100"
                                     << "356 67.2 289 200 89 100 11";
        // Per unit price: 168 × 0.8 = 134.4, and the shown 288 due matches a unit price of 134, so
        // 2 × 134 + 20 = 288, discount 356 − 288 = 68, net 88, change 12.
        QTest::newRow("unit price rule") << "单价折扣处理"
                                         << "8888"
                                         << "0"
                                         << "100"
                                         << "356 68 288 200 88 100 12";
        // A write-off of 9 comes off the due: 289 − 9 = 280, net 80, and paying 100 leaves change
        // 20.
        QTest::newRow("write-off") << "金额折扣处理"
                                   << "8888"
                                   << "9"
                                   << "100"
                                   << "356 67.2 280 200 80 100 20";
        // Without a card nothing is discounted: due 356, net 156, and paying 200 leaves change 44.
        QTest::newRow("no card") << "金额折扣处理"
                                 << ""
                                 << "0"
                                 << "200"
                                 << "356 0 356 200 156 200 44";
    }
    void checkOutFigures() {
        QFETCH(QString, rule);
        QFETCH(QString, cardNo);
        QFETCH(QString, writeOff);
        QFETCH(QString, paid);
        QFETCH(QString, figures);
        // The rule is set before the window is built, so its first totalling already uses it.
        AppSettings::instance().discountRule = rule;
        example(cardNo);
        Tjiezhang w(h->dm());
        open(w);
        QCOMPARE(field(&w, "edtRoom")->text(), u"101"_s);
        QCOMPARE(field(&w, "edtIdNumber")->text(), u"1101011990101"_s);
        // Member mode is on exactly when the room has a card; the member box then replaces the
        // guest-name field.
        QCOMPARE(child<QCheckBox>(&w, "chkMember")->isChecked(), !cardNo.isEmpty());
        QCOMPARE(w.findChild<QWidget*>(u"memberBox"_s)->isVisible(), !cardNo.isEmpty());
        QCOMPARE(field(&w, "edtGuest")->isVisible(), cardNo.isEmpty());
        QCOMPARE(w.findChild<DataGrid*>(u"DBGrid1"_s)->model()->rowCount(), 2);
        // A write-off is typed only when the row has one, so the other rows also check the
        // untouched default.
        if (writeOff != u"0"_s)
            type(field(&w, "edtWriteOff"), writeOff);
        type(field(&w, "edtPaid"), paid);
        QCOMPARE(shown(&w), figures);
        // None of the worked examples may raise a prompt while typing.
        QVERIFY(m_messages.isEmpty());
        saveShot(&w, u"Tjiezhang_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    }

    // Showing the window brings the room charges up to date before totalling.
    void showRecalculatesRoomCharges() {
        AppSettings& s = AppSettings::instance();
        s.roomChargeMode = u"自动计算"_s;
        example();
        const QDateTime later(QDate(2026, 3, 18), QTime(15, 0));
        Clock::instance().fix(later);
        // The expected day count comes from RoomCharges::dayQuantity with the same settings, so
        // the test does not hard-code it; the next check makes sure it differs from the fixture's
        // 2, otherwise a window that kept the stored quantity would also pass.
        const Money days = RoomCharges::dayQuantity(QDateTime(QDate(2026, 3, 14), QTime(12, 0)), later, s);
        QVERIFY(days != Money::fromInt(2));
        Tjiezhang w(h->dm());
        open(w);
        // Both the shown consumption and the stored quantity must reflect the new count: 168 ×
        // days + 20.
        QCOMPARE(field(&w, "edtConsumption")->text(), (m(u"168"_s) * days + m(u"20"_s)).toString());
        QCOMPARE(moneyOf(db(), u"select 消费数量 from 店内消费记录 where 消费项目='房费'"_s), days);
    }

    // The three outcomes of a card lookup.
    void cardLookup_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("paidReadOnly");
        QTest::addColumn<bool>("cardLocked");
        QTest::addColumn<QString>("figures");
        // An unknown number leaves no discount and an empty paid field, so the change is the whole
        // net of 156 negated.
        QTest::newRow("unknown card") << "4444"
                                      << "没有找到这个卡号！！"
                                      << "顾客支付" << false << false << "356 0 356 200 156  -156";
        // Card 50 on a bill of 289 with deposit 200: not enough with the deposit either.
        QTest::newRow("stored value") << "5555"
                                      << ""
                                      << "储值支付" << true << true << "356 67.2 289 200 89 50 -39";
        // Balance 0: the rate still applies, so the figures are as with card 8888, but payment
        // stays in cash with nothing paid yet, change −89.
        QTest::newRow("discount only") << "6666"
                                       << ""
                                       << "顾客支付" << false << false << "356 67.2 289 200 89 0 -89";
    }
    void cardLookup() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(bool, paidReadOnly);
        QFETCH(bool, cardLocked);
        QFETCH(QString, figures);
        example();
        // The room itself has no card here, so F7 must switch member mode on before a number can
        // be looked up.
        card(db(), u"5555"_s, u"8"_s, u"50"_s);
        card(db(), u"6666"_s, u"8"_s, u"0"_s);
        Tjiezhang w(h->dm());
        open(w);
        QTest::keyClick(&w, Qt::Key_F7);
        QVERIFY(child<QCheckBox>(&w, "chkMember")->isChecked());
        type(field(&w, "edtCardNo"), typed);
        QTest::keyClick(field(&w, "edtCardNo"), Qt::Key_Return);
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(child<QLabel>(&w, "lblPay")->text(), caption);
        QCOMPARE(field(&w, "edtPaid")->isReadOnly(), paidReadOnly);
        QCOMPARE(field(&w, "edtCardNo")->isReadOnly(), cardLocked);
        QCOMPARE(shown(&w), figures);
        // Stored value 50 on a net of 89: F5 is refused for the balance and nothing is written.
        if (typed == u"5555"_s) {
            QCOMPARE(field(&w, "edtMemberName")->text(), u"会员5555"_s);
            QCOMPARE(field(&w, "edtBalance")->text(), u"50"_s);
            QTest::keyClick(&w, Qt::Key_F5);
            QCOMPARE(m_messages.last(), u"卡内余额不足！！"_s);
            QCOMPARE(count(u"消费主表"_s), 0);
        }
    }

    // F7 turns member mode on and off; off puts back cash, no discount and no write-off.
    void memberModeKey() {
        example();
        card(db(), u"6666"_s, u"8"_s, u"0"_s);
        Tjiezhang w(h->dm());
        open(w);
        QVERIFY(!child<QCheckBox>(&w, "chkMember")->isChecked());
        QVERIFY(field(&w, "edtGuest")->isVisible());
        QTest::keyClick(&w, Qt::Key_F7);
        QVERIFY(w.findChild<QWidget*>(u"memberBox"_s)->isVisible());
        QVERIFY(!field(&w, "edtGuest")->isVisible());
        type(field(&w, "edtCardNo"), u"6666"_s);
        QTest::keyClick(field(&w, "edtCardNo"), Qt::Key_Return);
        // With card 6666 at rate 8 the due is 289, and the write-off of 9 brings it to 280.
        type(field(&w, "edtWriteOff"), u"9"_s);
        QCOMPARE(field(&w, "edtDue")->text(), u"280"_s);
        QCOMPARE(field(&w, "edtLevel")->text(), u"金卡"_s);
        saveShot(&w, u"Tjiezhang_member"_s);
        // Turning member mode off resets the rate to 10 and the write-off to 0, so the figures
        // fall back to the no-card values with nothing paid: net 156, change −156.
        QTest::keyClick(&w, Qt::Key_F7);
        QVERIFY(!w.findChild<QWidget*>(u"memberBox"_s)->isVisible());
        QCOMPARE(child<QLabel>(&w, "lblPay")->text(), u"现金支付"_s);
        QCOMPARE(field(&w, "edtRate")->text(), u"10"_s);
        QCOMPARE(field(&w, "edtWriteOff")->text(), u"0"_s);
        QCOMPARE(shown(&w), u"356 0 356 200 156 0 -156"_s);
        // Only digits go into the card number.
        QTest::keyClick(&w, Qt::Key_F7);
        // Typed non-digits are dropped, so "12a3" arrives as "123".
        QTest::keyClicks(field(&w, "edtCardNo"), u"12a3"_s);
        QCOMPARE(field(&w, "edtCardNo")->text(), u"123"_s);
    }

    // The hang box is refused for a card with stored value, with the message that fits the balance.
    void hangRefusedWithStoredValue_data() {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        // A balance of 50 against a net of 89 is not enough, yet still refuses the hang, with the
        // message suggesting a top-up.
        QTest::newRow("balance below due") << "50"
                                           << "会员卡余额还有，不能挂单，您可以进行会员充值！！";
        QTest::newRow("balance covers") << "500"
                                        << "会员卡余额完全可以支付，不能挂单！！";
    }
    void hangRefusedWithStoredValue() {
        QFETCH(QString, balance);
        QFETCH(QString, message);
        // Card 8888 at rate 8 with the row's balance, so the net in both rows is 89.
        example(u"8888"_s, u"8"_s, balance);
        Tjiezhang w(h->dm());
        open(w);
        // The click is refused: the box stays unticked, the paid field stays enabled and the net
        // is left at 89.
        child<QCheckBox>(&w, "chkHang")->click();
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(!child<QCheckBox>(&w, "chkHang")->isChecked());
        QVERIFY(field(&w, "edtPaid")->isEnabled());
        QCOMPARE(field(&w, "edtNet")->text(), u"89"_s);
    }

    // A bill the deposit covers cannot be hung: refused when the box is ticked, before any question.
    void hangRefusedWhenDepositCovers_data() {
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("net");
        // Net = 356 − deposit: 500 gives −144, and 356 gives 0, which also counts as covered; only
        // the 200 deposit leaves 156 owing and lets the box tick.
        QTest::newRow("deposit above due") << "500" << true << "-144";
        QTest::newRow("deposit equals due") << "356" << true << "0";
        QTest::newRow("deposit short") << "200" << false << "156";
    }
    void hangRefusedWhenDepositCovers() {
        QFETCH(QString, deposit);
        QFETCH(bool, refused);
        QFETCH(QString, net);
        // The same room and lines as example(), but with the row's deposit and no card.
        room(db(), u"101"_s, u"101"_s, deposit);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"168"_s, u"2"_s);
        line(db(), u"101"_s, u"101"_s, u"啤酒"_s, u"20"_s, u"1"_s, u"否"_s);
        Tjiezhang w(h->dm());
        open(w);
        auto* hang = child<QCheckBox>(&w, "chkHang");
        hang->click();
        QCOMPARE(hang->isChecked(), !refused);
        QCOMPARE(m_messages, refused ? QStringList{u"押金足够支付，不能挂单！！"_s} : QStringList());
        QCOMPARE(field(&w, "edtNet")->text(), net);
        // A ticked hang box disables the paid field, so the field stays enabled exactly when the
        // hang was refused.
        QCOMPARE(field(&w, "edtPaid")->isEnabled(), refused);
        if (refused) {
            // Settling afterwards is an ordinary check-out: no hang question comes.
            child<QPushButton>(&w, "btnSettle")->click();
            QVERIFY(!m_messages.join(u'\n').contains(u"确实要挂帐吗？"_s));
            QCOMPARE(value(db(), u"select 类型 from 消费主表"_s), u"现金"_s);
        }
    }

    // Every money action of the check-out window has its key on its caption, and the key works.
    void moneyActionKeys_data() {
        QTest::addColumn<QString>("widget");
        // The key text each caption must end with; the boxes show it in parentheses.
        QTest::addColumn<QString>("shown"); // the key as the caption shows it
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("联合结帐 F6") << "btnMixed"
                                     << "F6" << int(Qt::Key_F6) << int(Qt::NoModifier);
        QTest::newRow("立即结帐 F5") << "btnSettle"
                                     << "F5" << int(Qt::Key_F5) << int(Qt::NoModifier);
        QTest::newRow("挂单 F8") << "chkHang"
                                 << "(F8)" << int(Qt::Key_F8) << int(Qt::NoModifier);
        QTest::newRow("免单 F9") << "chkWaive"
                                 << "(F9)" << int(Qt::Key_F9) << int(Qt::NoModifier);
    }
    void moneyActionKeys() {
        QFETCH(QString, widget);
        QFETCH(QString, shown);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        example();
        Tjiezhang w(h->dm());
        open(w);
        // The key is sent to whatever widget has focus, so the window must be active for focus to
        // be inside it.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* target = w.findChild<QAbstractButton*>(widget);
        QVERIFY(target);
        QVERIFY2(target->text().endsWith(shown), qPrintable(target->text()));
        bool mixedOpened = false;
        // Records whether the nested dialog was the mixed-tender window and cancels it, so the F6
        // row writes nothing.
        m_modal = [&](QDialog* d) {
            mixedOpened = qobject_cast<Tlianhe_jiezhang*>(d) != nullptr;
            return int(QDialog::Rejected);
        };
        // Paying exactly the net of 156 lets the F5 row complete and write one bill.
        type(field(&w, "edtPaid"), u"156"_s);
        // Pressing the key on the focused field, not the window, checks the shortcut works while
        // typing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (widget == u"btnMixed"_s)
            QVERIFY(mixedOpened);
        else if (widget == u"btnSettle"_s)
            QCOMPARE(count(u"消费主表"_s), 1);
        else
            QVERIFY(qobject_cast<QCheckBox*>(target)->isChecked());
    }

    // The member tender of 联合结帐 is off without a card, and the window says how to enter one.
    void mixedTenderMemberHint_data() {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no card") << "" << false;
        QTest::newRow("card 7777") << "7777" << true;
    }
    void mixedTenderMemberHint() {
        QFETCH(QString, cardNo);
        QFETCH(bool, enabled);
        room(db(), u"101"_s, u"101"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"300"_s, u"1"_s);
        card(db(), u"7777"_s, u"10"_s, u"200"_s);
        CheckoutService::Options o;
        o.room = u"101"_s;
        // Due 300, the row's card number and no member name; card 7777 exists with 200 stored, so
        // only the number passed in decides the member tender.
        Tlianhe_jiezhang w(h->dm(), o, m(u"300"_s), cardNo, QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.tick(PaymentSplit::StoredValue)->isEnabled(), enabled);
        // The hint is shown exactly when the tender is off, tells how to enter a card (F7), and
        // doubles as the tooltip of the disabled tick.
        QCOMPARE(w.memberHint()->isVisible(), !enabled);
        if (!enabled) {
            QVERIFY(w.memberHint()->text().contains(u"F7"_s));
            QCOMPARE(w.tick(PaymentSplit::StoredValue)->toolTip(), w.memberHint()->text());
        }
        saveShot(&w, u"Tlianhe_jiezhang_"_s + (enabled ? u"card"_s : u"nocard"_s));
    }

    // Enter settles 联合结帐 from a tender, as its button says; in a card number it only looks
    // the card up.
    void mixedTenderEnter_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("settles");
        QTest::newRow("in 用现金支付's amount") << "edtCash" << true;
        QTest::newRow("on the 用现金支付 tick") << "chkCash" << true;
        QTest::newRow("in the member card number") << "edtMemberNo" << false;
    }
    void mixedTenderEnter() {
        QFETCH(QString, focus);
        QFETCH(bool, settles);
        room(db(), u"101"_s, u"101"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"300"_s, u"1"_s);
        card(db(), u"7777"_s, u"10"_s, u"200"_s);
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.expectedDue = m(u"300"_s);
        Tlianhe_jiezhang w(h->dm(), o, m(u"300"_s), u"7777"_s, QString());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(child<QPushButton>(&w, "btnOk")->text(), u"确定Enter"_s);
        QCOMPARE(child<QPushButton>(&w, "btnCancel")->text(), u"取消Esc"_s);
        // Space on each tick selects cash and stored value, so Enter then has tenders to settle
        // with.
        w.tick(PaymentSplit::Cash)->setFocus();
        QTest::keyClick(w.tick(PaymentSplit::Cash), Qt::Key_Space);
        w.tick(PaymentSplit::StoredValue)->setFocus();
        QTest::keyClick(w.tick(PaymentSplit::StoredValue), Qt::Key_Space);
        QWidget* target = w.findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        // Enter from a tender's amount or tick settles and closes; Enter in the card number only
        // looks the card up, writing nothing and keeping the window open.
        QCOMPARE(w.settlement().has_value(), settles);
        QCOMPARE(count(u"消费主表"_s), settles ? 1 : 0);
        QCOMPARE(w.isVisible(), !settles);
        QCOMPARE(m_messages, settles ? QStringList{u"结帐完毕！！"_s} : QStringList());
    }

    // Hang and waive zero what is collected, exclude each other, and settle with their types.
    void hangAndWaive_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("paidColumn");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("change");
        // Deposit 200 on 356: a hung bill owes 156 (the deposit paid the rest), a waived one hands
        // the deposit back.
        QTest::newRow("hang") << "chkHang"
                              << "挂单"
                              << "200"
                              << "156"
                              << "0";
        // Waiving collects nothing and hands the whole deposit of 200 back as change.
        QTest::newRow("waive") << "chkWaive"
                               << "免单"
                               << "0"
                               << "0"
                               << "200";
    }
    void hangAndWaive() {
        QFETCH(QString, box);
        QFETCH(QString, type);
        QFETCH(QString, paidColumn);
        example();
        Tjiezhang w(h->dm());
        open(w);
        auto* hang = child<QCheckBox>(&w, "chkHang");
        auto* waive = child<QCheckBox>(&w, "chkWaive");
        // 打印 is unticked first so the later check proves hanging ticks it again.
        child<QCheckBox>(&w, "chkPrint")->setChecked(false);
        // Waive then hang: ticking hang unticks waive, as the next check shows.
        waive->click();
        hang->click();
        QVERIFY(hang->isChecked() && !waive->isChecked());
        QVERIFY(child<QCheckBox>(&w, "chkPrint")->isChecked()); // hanging ticks 打印
        // setChecked on the row's box leaves that box alone ticked, whichever it is, since the two
        // exclude each other.
        w.findChild<QCheckBox*>(box)->setChecked(true);
        QTEST(field(&w, "edtNet")->text(), "net");
        QCOMPARE(field(&w, "edtPaid")->text(), u"0"_s);
        QTEST(field(&w, "edtChange")->text(), "change");
        QVERIFY(!field(&w, "edtPaid")->isEnabled());
        saveShot(&w, u"Tjiezhang_"_s + box);
        // F5 settles with the hang or waive type; a hang asks its question first, which the
        // default answer accepts.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(value(db(), u"select 类型 from 消费主表"_s), type);
        QCOMPARE(moneyOf(db(), u"select 实收 from 消费主表"_s), m(paidColumn));
        if (type == u"挂单"_s)
            QCOMPARE(m_messages.first(), u"Qelvar餐饮管理系统|确实要挂帐吗？"_s);
        QVERIFY(m_messages.contains(u"结帐完毕！！"_s));
    }

    // What stops F5 before anything is written; the window stays open with its values.
    void refusals_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // Paying 100 against a net of 156 is short and no hang is ticked.
        QTest::newRow("too little paid") << "paid 100"
                                         << "请输入宾客支付金额或者挂单处理！！";
        // Without a card a hang needs a guest name, and the field was emptied first.
        QTest::newRow("hang without name") << "hang"
                                           << "请填写非会员顾客姓名！！";
        // The answer is false only for this row; the question is then the last message and nothing
        // is written.
        QTest::newRow("hang cancelled") << "hang cancel"
                                        << "Qelvar餐饮管理系统|确实要挂帐吗？";
        // A line written after the window opened changes the bill; paying 500 makes sure only that
        // change can stop F5.
        QTest::newRow("bill changed meanwhile") << "new line"
                                                << "账单已有变化，请重新打开结帐窗口！！";
    }
    void refusals() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        example();
        Tjiezhang w(h->dm());
        open(w);
        type(field(&w, "edtPaid"), u"100"_s);
        if (setup.startsWith(u"hang"_s)) {
            // The name is cleared before ticking so the hang rows reach the name check.
            type(field(&w, "edtGuest"), QString());
            child<QCheckBox>(&w, "chkHang")->click();
            // The answer is set after the click because the question comes only at F5.
            m_confirmAnswer = !setup.endsWith(u"cancel"_s);
        }
        if (setup == u"new line"_s) {
            type(field(&w, "edtPaid"), u"500"_s);
            line(db(), u"101"_s, u"101"_s, u"可乐"_s, u"5"_s, u"1"_s, u"否"_s);
        }
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(m_messages.last(), message);
        // A refusal leaves the window open, writes no bill, keeps the room occupied and previews
        // nothing.
        QVERIFY(w.isVisible());
        QCOMPARE(count(u"消费主表"_s), 0);
        QCOMPARE(state(u"101"_s), u"占用"_s);
        QVERIFY(m_printed.isEmpty());
    }

    // F5 in cash: the bill and its lines are written, the group's rooms turn dirty, the bill is
    // previewed once the settlement is committed (another station already sees it), and the window closes.
    void settleGroupInCash() {
        example();
        // Room 102 joins 101's group with its own deposit of 50 and a cola of 5 × 2.
        room(db(), u"102"_s, u"101"_s, u"50"_s);
        line(db(), u"102"_s, u"101"_s, u"可乐"_s, u"5"_s, u"2"_s, u"否"_s);
        probe();
        Tjiezhang w(h->dm());
        // Opening 102 gathers the group: consumption 356 + 10 = 366, deposit 200 + 50 = 250, net
        // 366 − 250 = 116.
        open(w, u"102"_s);
        QCOMPARE(field(&w, "edtDeposit")->text(), u"250"_s);
        QCOMPARE(field(&w, "edtNet")->text(), u"116"_s);
        // Change still owed by the guest reads red; covered, it takes its own colour again.
        type(field(&w, "edtPaid"), u"100"_s);
        // Paying 100 on a net of 116 leaves −16 owed; paying 120 gives 4 back.
        QCOMPARE(field(&w, "edtChange")->text(), u"-16"_s);
        QVERIFY(field(&w, "edtChange")->styleSheet().contains(u"#b3261e"_s));
        type(field(&w, "edtPaid"), u"120"_s);
        QCOMPARE(field(&w, "edtChange")->text(), u"4"_s);
        QVERIFY(field(&w, "edtChange")->styleSheet().contains(u"#1b7a3a"_s));
        type(field(&w, "edtRemark"), u"团队"_s);
        // F5 is pressed in the paid field, so settling works from where the cashier types.
        QTest::keyClick(field(&w, "edtPaid"), Qt::Key_F5);
        QCOMPARE(m_messages, QStringList{u"结帐完毕！！"_s});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        QVERIFY(w.settlement());
        const QString billNo = w.settlement() ? w.settlement()->billNo : QString();
        QCOMPARE(billNo, u"202603150001"_s);
        QCOMPARE(value(db(), u"select 类型 from 消费主表 where 流水号=:k"_s, billNo), u"现金"_s);
        QCOMPARE(moneyOf(db(), u"select 收现金 from 消费主表 where 流水号=:k"_s, billNo), m(u"120"_s));
        QCOMPARE(value(db(), u"select 结账备注 from 消费主表 where 流水号=:k"_s, billNo), u"团队"_s);
        // Three lines are copied to the bill: the room charge, the drink and the cola; the open
        // lines table is emptied.
        QCOMPARE(scalar(u"select count(*) from 消费详细 where 流水号='202603150001'"_s), u"3"_s);
        QCOMPARE(count(u"店内消费记录"_s), 0);
        QCOMPARE(state(u"101"_s), u"脏台"_s);
        QCOMPARE(state(u"102"_s), u"脏台"_s);
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].templateName, u"结帐报表1.html"_s);
        // The probe saw the bill as 现金 while the preview hook ran, so the settlement was committed
        // before the preview.
        QCOMPARE(m_printed[0].billSeenByOthers, u"现金"_s);
        QCOMPARE(m_printed[0].data.variable(u"账单号"_s), billNo);
        QCOMPARE(m_printed[0].data.variable(u"找零"_s), u"4"_s);
        QCOMPARE(m_printed[0].data.rows().size(), 3);
    }

    // "打印" unticked: no preview, the check-out still completes; Esc closes without settling.
    void noPrintAndEsc() {
        example();
        {
            Tjiezhang w(h->dm());
            open(w);
            QTest::keyClick(field(&w, "edtPaid"), Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(count(u"消费主表"_s), 0);
        }
        Tjiezhang w(h->dm());
        open(w);
        child<QCheckBox>(&w, "chkPrint")->setChecked(false);
        // Paying exactly the net of 156 settles with no change; with 打印 off nothing is previewed.
        type(field(&w, "edtPaid"), u"156"_s);
        child<QPushButton>(&w, "btnSettle")->click();
        QCOMPARE(count(u"消费主表"_s), 1);
        QVERIFY(m_printed.isEmpty());
    }

    // 联合结帐 from the check-out window: 150 voucher and 200 cash on 300, change 50.
    void mixedTenderFromCheckOut() {
        room(db(), u"101"_s, u"101"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"300"_s, u"1"_s);
        Tjiezhang w(h->dm());
        open(w);
        QStringList seen;
        // Scripts the nested 联合结帐 dialog: it ticks tenders, types amounts, records what the window
        // shows, presses OK and answers Accepted only if it settled.
        m_modal = [&](QDialog* d) {
            auto* mix = qobject_cast<Tlianhe_jiezhang*>(d);
            if (!mix)
                return int(QDialog::Rejected);
            mix->show();
            // No card on the room, so the member tender is disabled and records "0".
            seen << QString::number(mix->tick(PaymentSplit::StoredValue)->isEnabled());
            mix->tick(PaymentSplit::Voucher)->click();
            type(mix->amount(PaymentSplit::Voucher), u"150"_s);
            // Voucher 150 on a due of 300 leaves 150 open; ticking cash fills that open 150 as its
            // amount.
            seen << mix->openEdit()->text();
            mix->tick(PaymentSplit::Cash)->click();
            seen << mix->amount(PaymentSplit::Cash)->text();
            // Handing 200 in cash takes the open amount to −50, shown as change 50.
            type(mix->amount(PaymentSplit::Cash), u"200"_s);
            seen << mix->openEdit()->text() << mix->changeEdit()->text();
            saveShot(mix, u"Tlianhe_jiezhang"_s);
            mix->okClick();
            mix->hide();
            return mix->settlement() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        child<QPushButton>(&w, "btnMixed")->click();
        QCOMPARE(seen, (QStringList{u"0"_s, u"150"_s, u"150"_s, u"-50"_s, u"50"_s}));
        QCOMPARE(m_messages, QStringList{u"结帐完毕！！"_s});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(value(db(), u"select 类型 from 消费主表"_s), u"联合结帐"_s);
        // 现金收取 holds the 150 of cash kept against the bill, 收现金 the 200 handed over, and the
        // voucher column the 150.
        QCOMPARE(moneyOf(db(), u"select 现金收取 from 消费主表"_s), m(u"150"_s));
        QCOMPARE(moneyOf(db(), u"select 收现金 from 消费主表"_s), m(u"200"_s));
        QCOMPARE(moneyOf(db(), u"select 代金卷收取 from 消费主表"_s), m(u"150"_s));
        QCOMPARE(state(u"101"_s), u"脏台"_s);
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].data.variable(u"现金收入"_s), u"150"_s);
        // The preview's cash income is the 150 kept, and no refund is owed.
        QCOMPARE(m_printed[0].data.variable(u"退款"_s), u"0"_s);
    }

    // 联合结帐 with a deposit: the window asks the tenders for 应收 − 押金 only, and the bill counts
    // the deposit as cash.
    void mixedTenderWithDeposit() {
        room(db(), u"101"_s, u"101"_s, u"100"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"300"_s, u"1"_s);
        Tjiezhang w(h->dm());
        open(w);
        QStringList seen;
        m_modal = [&](QDialog* d) {
            auto* mix = qobject_cast<Tlianhe_jiezhang*>(d);
            if (!mix)
                return int(QDialog::Rejected);
            mix->show();
            // The mixed window is asked only for 300 − 100 = 200, and ticking cash fills 200 with
            // nothing left open.
            seen << field(mix, "edtTotal")->text();
            mix->tick(PaymentSplit::Cash)->click();
            seen << mix->amount(PaymentSplit::Cash)->text() << mix->openEdit()->text();
            mix->okClick();
            mix->hide();
            return mix->settlement() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        child<QPushButton>(&w, "btnMixed")->click();
        QCOMPARE(seen, (QStringList{u"200"_s, u"200"_s, u"0"_s}));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The bill counts the deposit as cash: 200 handed plus 100 deposit gives 300 kept, and the
        // room's deposit is cleared.
        QCOMPARE(moneyOf(db(), u"select 现金收取 from 消费主表"_s), m(u"300"_s));
        QCOMPARE(moneyOf(db(), u"select 收现金 from 消费主表"_s), m(u"200"_s));
        QCOMPARE(moneyOf(db(), u"select 押金 from 酒店手牌表 where 手牌号='101'"_s), Money());
    }

    // A repayment from a card that holds less than the debt: the card pays what it holds and the
    // cashier takes the rest in cash.
    void hangBillRepaidPartlyFromTheCard() {
        room(db(), u"101"_s, u"101"_s, u"0"_s, u"7777"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"300"_s, u"1"_s);
        card(db(), u"7777"_s, u"10"_s, u"0"_s);
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.memberMode = true;
        o.cardNo = u"7777"_s;
        o.hang = true;
        // Hangs the 300 bill on card 7777 through the service, without any window.
        CheckoutService(db(), AppSettings::instance(), Clock::instance()).settle(o);
        // The stored value is set in the database directly, after the hang, so the repayment
        // window reads the card's balance fresh.
        SqlQuery(db(), u"update 会员卡表 set 储值金额=1000000 where 卡号='7777'"_s).exec();
        const QList<HangBillService::Bill> bills = HangBillService(db(), Clock::instance()).byCard(u"7777"_s);
        QCOMPARE(bills.size(), 1);
        Tguadan_guihuan r(h->dm());
        r.setBills(true, u"7777"_s, bills);
        r.show();
        QCOMPARE(r.dueEdit()->text(), u"300"_s);
        QVERIFY(!r.paidEdit()->isReadOnly());
        // The card covers 100 of the 300 due, leaving 200 for cash; typing 250 gives change 50.
        type(r.paidEdit(), u"250"_s);
        QCOMPARE(r.changeEdit()->text(), u"50"_s);
        r.okClick();
        QCOMPARE(m_messages, QStringList{u"归还完毕！！"_s});
        // The card is emptied, the bill splits into 100 by card and 200 in cash, and it is typed
        // 会员卡.
        QCOMPARE(moneyOf(db(), u"select 储值金额 from 会员卡表 where 卡号='7777'"_s), Money());
        QCOMPARE(moneyOf(db(), u"select 会员卡收取 from 消费主表"_s), m(u"100"_s));
        QCOMPARE(moneyOf(db(), u"select 现金收取 from 消费主表"_s), m(u"200"_s));
        QCOMPARE(value(db(), u"select 类型 from 消费主表"_s), u"会员卡"_s);
    }

    // The mixed-tender window refuses splits that do not add up or overdraw the card.
    void mixedTenderRefusals_data() {
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        // Voucher 100 on 300 does not add up to the due.
        QTest::newRow("short") << "100"
                               << ""
                               << "合计金额不正确！！";
        // 50 + 250 adds up to 300, but card 7777 holds only 200.
        QTest::newRow("card overdrawn") << "50"
                                        << "250"
                                        << "会员卡支付金额大于会员卡余额";
    }
    void mixedTenderRefusals() {
        QFETCH(QString, voucher);
        QFETCH(QString, member);
        QFETCH(QString, message);
        room(db(), u"101"_s, u"101"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"300"_s, u"1"_s);
        card(db(), u"7777"_s, u"10"_s, u"200"_s);
        CheckoutService::Options o;
        o.room = u"101"_s;
        Tlianhe_jiezhang w(h->dm(), o, m(u"300"_s), u"7777"_s, u"会员7777"_s);
        w.show();
        w.tick(PaymentSplit::Voucher)->click();
        type(w.amount(PaymentSplit::Voucher), voucher);
        if (!member.isEmpty()) {
            w.tick(PaymentSplit::StoredValue)->click();
            // The card number is set in the member tender directly, since only its amount is
            // checked.
            w.memberCardEdit()->setText(u"7777"_s);
            type(w.amount(PaymentSplit::StoredValue), member);
        }
        w.okClick();
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(!w.settlement());
        QCOMPARE(count(u"消费主表"_s), 0);
        // A refusal leaves the card's 200 untouched and writes no bill.
        QCOMPARE(moneyOf(db(), u"select 储值金额 from 会员卡表"_s), m(u"200"_s));
    }

    // The payment prompt's figures on each page.
    void paymentPrompt_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>(
            "entries"); // "tender=amount" for the split page, else the cash received
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("change");
        // Cash 100 on a due of 88 gives change 12.
        QTest::newRow("cash 100 on 88") << 0 << QStringList{u"100"_s} << true << ""
                                        << "12";
        // Tender 0 of 50 and tender 1 of 38 cover 88 exactly.
        QTest::newRow("split exact") << 2 << QStringList{u"0=50"_s, u"1=38"_s} << true << "0"
                                     << "0";
        // 38 + 60 = 98, 10 over; the excess shows as change because tender 0 carries part of it.
        QTest::newRow("split over with cash") << 2 << QStringList{u"1=38"_s, u"0=60"_s} << true << "-10"
                                              << "10";
        // Tender 1 alone at 100 is 12 over, shown as open −12 yet with no change, since tender 0
        // has nothing to give back from.
        QTest::newRow("voucher alone over") << 2 << QStringList{u"1=100"_s} << true << "-12"
                                            << "0";
        // 50 of 88 leaves 38 open and Enter is refused with a message.
        QTest::newRow("split short") << 2 << QStringList{u"0=50"_s} << false << "38"
                                     << "0";
        // On the signed page the received amount is ignored: the prompt reports 0 received and 0
        // change.
        QTest::newRow("signed") << 1 << QStringList{u"150"_s} << true << ""
                                << "0";
    }
    void paymentPrompt() {
        QFETCH(int, page);
        QFETCH(QStringList, entries);
        QFETCH(bool, confirmed);
        QFETCH(QString, open);
        QFETCH(QString, change);
        TFshoukuan_tishi w;
        w.setDue(m(u"88"_s));
        w.show();
        // The received field starts at the due and the cash change at 0.
        QCOMPARE(w.receivedEdit()->text(), u"88"_s);
        QCOMPARE(w.cashChangeEdit()->text(), u"0"_s);
        if (page == 2) {
            // F3 switches to the split page; F2 switches to the signed page.
            QTest::keyClick(&w, Qt::Key_F3);
            for (const QString& e : entries) {
                // Each entry is "tender=amount", the tender given as its PaymentSplit::Tender
                // number.
                const auto t = PaymentSplit::Tender(e.section(u'=', 0, 0).toInt());
                w.tick(t)->click();
                type(w.amount(t), e.section(u'=', 1));
            }
            QCOMPARE(w.openEdit()->text(), open);
            QCOMPARE(w.splitChangeEdit()->text(), change);
            saveShot(&w, u"TFshoukuan_tishi_split"_s);
        } else {
            type(w.receivedEdit(), entries.first());
            if (page == 1) {
                QTest::keyClick(&w, Qt::Key_F2);
                type(w.signerEdit(), u"李四"_s);
            } else {
                QCOMPARE(w.cashChangeEdit()->text(), change);
                saveShot(&w, u"TFshoukuan_tishi_cash"_s);
            }
        }
        // Return on the page stack confirms whichever page is current.
        QTest::keyClick(w.pages(), Qt::Key_Return);
        QCOMPARE(w.confirmed(), confirmed);
        QCOMPARE(m_messages, confirmed ? QStringList{} : QStringList{u"联合结账金额与应付金额不符"_s});
        if (!confirmed)
            return;
        QCOMPARE(w.page(), page);
        QCOMPARE(w.cashReceived(), page == 0 ? entries.first() : u"0"_s);
        QCOMPARE(w.change(), page == 0 ? change : u"0"_s);
        if (page == 1)
            QCOMPARE(w.signer(), u"李四"_s);
        // Showing again starts afresh, and 取消 leaves it unconfirmed.
        w.show();
        QVERIFY(!w.confirmed());
        QCOMPARE(w.pages()->currentIndex(), 0);
        child<QPushButton>(&w, "btnCancel")->click();
        QVERIFY(!w.confirmed());
    }

    // The drawer pulse goes to the port's device; a device that cannot be written says so.
    void cashDrawer() {
        QTemporaryDir dir;
        const QString device = dir.filePath(u"lp0"_s);
        // OpenCashDrawer writes to the path it is given, so a file in a temporary directory
        // captures the exact bytes sent.
        QVERIFY(TFshoukuan_tishi::OpenCashDrawer(h->home(), device));
        QFile f(device);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The five bytes written must match this sequence exactly.
        QCOMPARE(f.readAll(), QByteArray("\x1b\x70\x00\x3c\xff", 5));
        try {
            // A path inside a directory that does not exist cannot be opened, and the call must
            // throw HotelError with the 开钱箱出错！ message.
            TFshoukuan_tishi::OpenCashDrawer(h->home(), dir.filePath(u"no/such/lp9"_s));
            QFAIL("a missing device was written");
        } catch (const HotelError& e) {
            QVERIFY(e.message().startsWith(u"开钱箱出错！"_s));
        }
    }

    // Quick check-out by room number.
    void quickCheckOut_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("opened");
        // Room 102 belongs to 101's group, so the callback receives "102/101" and the window
        // closes.
        QTest::newRow("occupied group room") << "102"
                                             << ""
                                             << "102/101";
        QTest::newRow("idle") << "103"
                              << "对不起，该房间非占用状态"
                              << "";
        QTest::newRow("no such room") << "999"
                                      << "对不起，没有找到该房间号"
                                      << "";
    }
    void quickCheckOut() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, opened);
        example();
        room(db(), u"102"_s, u"101"_s);
        // Room 103 exists but is idle and has no main room.
        room(db(), u"103"_s, QString(), u"0"_s, QString(), u"空闲"_s);
        QString got;
        // The callback gets the room and its main room, and the test records both.
        TFkuaisu_jiezhang w(h->dm(), [&](const QString& r, const QString& mr) { got = r + u'/' + mr; });
        w.show();
        // Focus starts in the room field, or nowhere when the platform gives the window no focus.
        QVERIFY(w.roomEdit()->hasFocus() || !QApplication::focusWidget());
        type(w.roomEdit(), typed);
        QTest::keyClick(w.roomEdit(), Qt::Key_Return);
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(got, opened);
        // The window stays open after a refusal and closes only once a room was handed on.
        QCOMPARE(w.isVisible(), opened.isEmpty());
        saveShot(&w, u"TFkuaisu_jiezhang"_s);
    }

    // A walk-out hands the room's lines to its partner and frees it; the group follows a new main room.
    void walkOut_data() {
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<QString>("main");
        // When the main room leaves, 102 becomes the group's new main room; when 103 leaves, 101
        // stays main.
        QTest::newRow("main room leaves") << "101"
                                          << "102";
        QTest::newRow("secondary room leaves") << "103"
                                               << "101";
    }
    void walkOut() {
        QFETCH(QString, leaving);
        QFETCH(QString, main);
        // Three rooms in 101's group, each with one room charge of 168.
        for (const QString& r : {u"101"_s, u"102"_s, u"103"_s}) {
            room(db(), r, u"101"_s);
            line(db(), r, u"101"_s, u"房费"_s, u"168"_s, u"1"_s);
        }
        TFxianzou_bujiezhang w(h->dm());
        w.setRoom(leaving);
        w.show();
        // The label shows the group's main room, and the list offers the two other rooms,
        // read-only.
        QCOMPARE(w.mainRoomLabel()->text(), u"101"_s);
        QCOMPARE(w.partners()->count(), 2);
        QVERIFY(!w.partners()->isEditable());
        // With no partner chosen the walk-out is refused with a message.
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"没有可寄托的主单"_s});
        w.partners()->setCurrentText(u"102"_s);
        saveShot(&w, u"TFxianzou_bujiezhang"_s);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The leaving room turns dirty and loses its main room.
        QCOMPARE(state(leaving), u"脏台"_s);
        QCOMPARE(value(db(), u"select 主牌 from 酒店手牌表 where 手牌号=:k"_s, leaving), QString());
        // The leaving room keeps its frozen room charge; nothing else of it is left.
        QCOMPARE(
            scalar(u"select count(*) from 店内消费记录 where 手牌号='"_s + leaving + u"' and 状态='先走'"_s),
            u"1"_s);
        QCOMPARE(scalar(u"select count(*) from 店内消费记录 where 手牌号='102'"_s), u"1"_s);
        // All three lines now sit under the new main room, but only two rooms remain in the group.
        QCOMPARE(scalar(u"select count(*) from 店内消费记录 where 主牌='"_s + main + u'\''), u"3"_s);
        QCOMPARE(scalar(u"select count(*) from 酒店手牌表 where 主牌='"_s + main + u'\''), u"2"_s);
    }

    void walkOutAlone() {
        room(db(), u"101"_s, u"101"_s);
        TFxianzou_bujiezhang w(h->dm());
        w.setRoom(u"101"_s);
        w.show();
        // A room alone in its group has no partner, so the walk-out is refused and the room stays
        // occupied.
        QCOMPARE(w.partners()->count(), 0);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"没有可寄托的主单"_s});
        QCOMPARE(state(u"101"_s), u"占用"_s);
    }

    // Return lines (a negative quantity) are drawn apart from the others in the check-out's grid.
    void returnLinesMarked_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("marked");
        QTest::newRow("sale") << u"2"_s << false;
        // Any negative quantity counts as a return, a fractional one included.
        QTest::newRow("return") << u"-1"_s << true;
        QTest::newRow("part return") << u"-0.5"_s << true;
    }
    void returnLinesMarked() {
        QFETCH(QString, quantity);
        QFETCH(bool, marked);
        room(db(), u"101"_s, u"101"_s);
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"168"_s, u"1"_s);
        line(db(), u"101"_s, u"101"_s, u"啤酒"_s, u"20"_s, quantity);
        Tjiezhang w(h->dm());
        open(w);
        // The view's model is read because the colours are set for display there.
        const QAbstractItemModel* model = w.findChild<DataGrid*>(u"DBGrid1"_s)->view()->model();
        QCOMPARE(model->rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            // Column 2 holds the item name, which tells the beer row apart from the room charge.
            const bool beer = model->index(r, 2).data().toString() == u"啤酒"_s;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QVariant fg = model->index(r, c).data(Qt::ForegroundRole);
                // Only the beer row of a return has the return text colour and a background; every
                // other cell has neither.
                QCOMPARE(fg.isValid() && fg.value<QColor>() == RowsModel::returnText(), beer && marked);
                QCOMPARE(model->index(r, c).data(Qt::BackgroundRole).isValid(), beer && marked);
            }
        }
    }

    // Two hang bills of 100 and 50 found by name, repaid together: 149 is refused, 200 gives 50 back.
    void hangBillsRepaid() {
        // Two hung bills of 100 and 50, each for its own room and the same guest name.
        for (const auto& [r, amount] : {std::pair{u"101"_s, u"100"_s}, std::pair{u"102"_s, u"50"_s}}) {
            room(db(), r, r);
            line(db(), r, r, u"房费"_s, amount, u"1"_s);
            CheckoutService::Options o;
            o.room = r;
            o.hang = true;
            o.guestName = u"王五"_s;
            CheckoutService(db(), AppSettings::instance(), Clock::instance()).settle(o);
        }
        Tguadan_chaxun w(h->dm());
        w.show();
        QCOMPARE(w.fromEdit()->date(), kNow.date());
        // Part of the guest name matches both bills.
        w.nameEdit()->setText(u"王"_s);
        QTest::keyClick(w.nameEdit(), Qt::Key_Return);
        QCOMPARE(w.bills()->rowCount(), 2);
        for (int i = 0; i < 2; ++i) // the name beside each number
            QCOMPARE(w.bills()->item(i, 1)->text(), u"王五"_s);
        // Repaying with nothing ticked is refused.
        child<QPushButton>(&w, "btnRepay")->click();
        QCOMPARE(m_messages, QStringList{u"您没有选择任何挂单项目！！"_s});
        m_messages.clear();
        for (int i = 0; i < 2; ++i)
            w.bills()->item(i, 0)->setCheckState(Qt::Checked);
        saveShot(&w, u"Tguadan_chaxun"_s);
        QStringList seen;
        m_modal = [&](QDialog* d) {
            auto* r = qobject_cast<Tguadan_guihuan*>(d);
            if (!r)
                return int(QDialog::Rejected);
            r->show();
            // The repayment window totals the ticked bills, 100 + 50 = 150, and shows the guest
            // box, not the member box, since neither bill has a card.
            seen << r->dueEdit()->text() << QString::number(r->guestBox()->isVisible())
                 << QString::number(r->memberBox()->isVisible());
            // 149 is short of 150 and refused; 200 then gives 50 back.
            type(r->paidEdit(), u"149"_s);
            r->okClick();
            type(r->paidEdit(), u"200"_s);
            seen << r->changeEdit()->text();
            saveShot(r, u"Tguadan_guihuan"_s);
            r->okClick();
            r->hide();
            return r->result();
        };
        child<QPushButton>(&w, "btnRepay")->click();
        QCOMPARE(seen, (QStringList{u"150"_s, u"1"_s, u"0"_s, u"50"_s}));
        QCOMPARE(m_messages, (QStringList{u"请输入正确的付款金额！！"_s, u"归还完毕！！"_s}));
        QCOMPARE(scalar(u"select count(*) from 消费主表 where 类型='现金'"_s), u"2"_s);
        // The search runs again after the repayment and finds nothing left hung.
        QCOMPARE(w.bills()->rowCount(), 0); // searched again after the repayment

        // The period page lists the bills hung that day, with their sum.
        w.pages()->setCurrentIndex(1);
        child<QPushButton>(&w, "btnPeriod")->click();
        QCOMPARE(w.periodGrid()->model()->rowCount(), 0); // repaid bills are no longer hung
    }

    void hangBillsOfPeriodAndMember() {
        room(db(), u"101"_s, u"101"_s);
        // One bill of 88 hung without a card or guest name.
        line(db(), u"101"_s, u"101"_s, u"房费"_s, u"88"_s, u"1"_s);
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.hang = true;
        CheckoutService(db(), AppSettings::instance(), Clock::instance()).settle(o);
        Tguadan_chaxun w(h->dm());
        w.show();
        w.pages()->setCurrentIndex(1);
        w.fromEdit()->setDate(kNow.date());
        w.toEdit()->setDate(kNow.date());
        child<QPushButton>(&w, "btnPeriod")->click();
        RowsModel* model = w.periodGrid()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->text(0, u"应收"_s), u"88"_s);
        // Hung without a card: the guest's name is shown as 非会员姓名.
        QCOMPARE(model->text(0, u"非会员姓名"_s), u"客人101"_s);
        QCOMPARE(model->text(0, u"会员姓名"_s), QString());
        saveShot(&w, u"Tguadan_chaxun_period"_s);
        // A range of the following day finds nothing.
        w.fromEdit()->setDate(kNow.date().addDays(1));
        w.toEdit()->setDate(kNow.date().addDays(1));
        child<QPushButton>(&w, "btnPeriod")->click();
        QCOMPARE(model->rowCount(), 0);
        // A member search with an unknown number: empty name, empty list.
        w.pages()->setCurrentIndex(0);
        // Searching by member with a number that matches no card leaves both the name and the list
        // empty.
        w.memberRadio()->setChecked(true);
        w.cardEdit()->setText(u"1234"_s);
        QTest::keyClick(w.cardEdit(), Qt::Key_Return);
        QCOMPARE(w.cardNameEdit()->text(), QString());
        QCOMPARE(w.bills()->rowCount(), 0);
    }

    // A whole stay: check-in with a member card, goods, check-out through the window paid from the
    // card, the bill as a PDF, the room dirty and the card debited.
    void wholeStay() {
        const QDateTime arrival(QDate(2026, 3, 14), QTime(15, 0));
        Clock::instance().fix(arrival);
        {
            // The demo hotel's basic data and seed rows are written in one transaction, at the
            // arrival time.
            Transaction tx(db());
            HotelSetup::writeBasics(db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(db(), arrival);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        s.defaultWarehouse = HotelSetup::kDefaultWarehouse;
        s.roomChargeMode = u"自动计算"_s;
        s.minimumDays = u"1"_s;
        s.hotelName = HotelSetup::kDemoHotelName;
        s.onlyRoomChargesEarnPoints = u"否"_s;
        // Card 990001 at rate 9 with 1000 stored and 10 points.
        card(db(), u"990001"_s, u"9"_s, u"1000"_s, u"10"_s);

        CheckInService::Input in;
        in.room = u"101"_s;
        in.deposit = u"100"_s;
        in.guest.name = u"张三"_s;
        in.guest.idNumber = u"330106199001010011"_s;
        in.guest.cardNo = u"990001"_s;
        // Check-in records the card on the room, so the check-out window later opens in member
        // mode.
        CheckInService(db(), h->dm().scratch(), s, Clock::instance()).checkIn(in, {});
        ConsumptionService(db(), s, Clock::instance())
            .add(u"101"_s, u"101"_s, u"矿泉水"_s, u"2"_s, QString());

        // The clock moves on to the next morning so the automatic room charge has a stay to count.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(11, 0)));
        // The default report templates are installed so the preview can render a real document.
        ReportCatalog::installDefaults(h->home(), false);
        probe();
        const QString pdf = QDir(h->home()).filePath(u"bill.pdf"_s);
        // The hook is replaced for this test to also render the previewed bill to a PDF.
        BillPreview::setHook([&](const QString& t, const ReportData& d) {
            m_printed << Printed{t, d,
                                 value(m_probe->main(), u"select 类型 from 消费主表 where 流水号=:k"_s,
                                       d.variable(u"账单号"_s))};
            ReportDocument::fromFile(h->home(), t, d)->writePdf(pdf);
        });
        Tjiezhang w(h->dm());
        open(w);
        QVERIFY(child<QCheckBox>(&w, "chkMember")->isChecked());
        QCOMPARE(child<QLabel>(&w, "lblPay")->text(), u"储值支付"_s);
        const Money due = m(field(&w, "edtDue")->text());
        QVERIFY(due > Money());
        saveShot(&w, u"Tjiezhang_stay"_s);
        // F5 pays the whole due from the card's stored value.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(m_messages.join(u'\n'), u"结帐完毕！！"_s);
        QVERIFY(w.settlement());
        const QString billNo = w.settlement()->billNo;
        QCOMPARE(value(db(), u"select 类型 from 消费主表 where 流水号=:k"_s, billNo), u"会员卡"_s);
        // The card loses the due from its balance and, with points not limited to room charges,
        // gains the same amount in points.
        QCOMPARE(moneyOf(db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"990001"_s),
                 m(u"1000"_s) - due);
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表 where 卡号=:k"_s, u"990001"_s),
                 m(u"10"_s) + due);
        QCOMPARE(state(u"101"_s), u"脏台"_s);
        QCOMPARE(count(u"店内消费记录"_s), 0);
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].billSeenByOthers, u"会员卡"_s);
        // An external text extractor turns the PDF back into text, so the bill number and the item
        // must appear in the printed bill.
        QProcess p;
        p.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(billNo), qPrintable(text));
        QVERIFY(text.contains(u"矿泉水"_s));
    }
};

// QTEST_MAIN creates the QApplication the windows need and runs every private slot as a test.
QTEST_MAIN(TestSettlementWindows)
#include "tst_settlementwindows.moc"
