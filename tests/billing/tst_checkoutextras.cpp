/*
 * Exercises check-out side services against a throwaway hotel: WalkoutService moves a leaving
 * room's lines, deposit and main-room role to a partner room; HangBillService searches and repays
 * hung bills; PaymentSplit and CashDrawer need no database. init fixes the shared Clock at
 * 2026-03-15 09:00. Except for the split and drawer tests, it also builds a new TestHotel, which
 * cleanup drops, so no rows pass from one test to the next. The group() and bill() helpers seed
 * data through the SettlementData room and line helpers. bill() also settles its room as a hung
 * bill, stamped with whatever moment the clock holds.
 */
#include "billing/cashdrawer.h"
#include "billing/checkoutservice.h"
#include "billing/hangbillservice.h"
#include "billing/paymentsplit.h"
#include "billing/roomcharges.h"
#include "billing/walkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "settlementdata.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace SettlementData;

// Walk-outs, hang bills, the payment split and the cash drawer.
class TestCheckoutExtras : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Builds rooms 101, 102 and 103, all under main room 101, each with one 房费 line of 100 × 1.
    // The walk-out tests count these three lines as the group's lines.
    void group() {
        for (const QString& r : {u"101"_s, u"102"_s, u"103"_s}) {
            room(h->db(), r, u"101"_s);
            line(h->db(), r, u"101"_s, u"房费"_s, u"100"_s, u"1"_s);
        }
    }
    // Seeds a room that is its own main room, with one 洗衣 line of the given amount. It then
    // settles the room with hang set, so the bill stays 挂单 until repaid. The bill takes the
    // singleton clock's current time, which is how hangBillPeriodBounds places bills either side
    // of a day boundary. The returned bill number is what searches and repayments refer to.
    QString bill(const QString& roomNo, const QString& amount, const QString& guest) {
        room(h->db(), roomNo, roomNo);
        line(h->db(), roomNo, roomNo, u"洗衣"_s, amount, u"1"_s);
        CheckoutService::Options o;
        o.room = roomNo;
        o.hang = true;
        o.guestName = guest;
        return CheckoutService(h->db(), AppSettings::instance(), Clock::instance()).settle(o).billNo;
    }

private slots:
    void init() {
        // The clock is a shared singleton that some tests move: repay moves it to April and
        // hangBillPeriodBounds to several moments. So each test starts again from the same
        // morning, and the walk-out timestamp and the hang-bill date ranges are written against
        // it.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        // Split and drawer tests use no database. They return before the engine check and leave h
        // empty, so they must not touch h.
        if (QByteArray(QTest::currentTestFunction()).startsWith("split") ||
            QByteArray(QTest::currentTestFunction()).startsWith("drawer"))
            return;
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
    }
    // Dropping the hotel after each test gives the next one fresh tables. Resetting an already
    // empty pointer does nothing.
    void cleanup() { h.reset(); }

    void walkOutOfTheMainRoom() {
        group();
        const WalkoutService w(h->db(), AppSettings::instance(), Clock::instance());
        // partners lists the other rooms of the leaving room's group.
        QCOMPARE(w.partners(u"101"_s), QStringList({u"102"_s, u"103"_s}));
        w.walkOut(u"101"_s, u"102"_s);
        // After 101 leaves, all three lines belong to group 102: the main-room role passes to the
        // partner.
        QCOMPARE(value(h->db(), u"select count(*) from 店内消费记录 where 主牌=:k"_s, u"102"_s), u"3"_s);
        // 101's room charge stays its own line; the rest goes to 102.
        QCOMPARE(value(h->db(), u"select count(*) from 店内消费记录 where 手牌号=:k"_s, u"102"_s), u"1"_s);
        // 101's own line stays under its room number, marked 先走, while carrying main room 102 as
        // counted above.
        QCOMPARE(value(h->db(), u"select 状态 from 店内消费记录 where 手牌号=:k"_s, u"101"_s), u"先走"_s);
        // Only 102 and 103 remain grouped under 102. 101's 主牌 is emptied, checked below, so 101
        // leaves the group altogether.
        QCOMPARE(value(h->db(), u"select count(*) from 酒店手牌表 where 主牌=:k"_s, u"102"_s), u"2"_s);
        // Slept in: released as needing cleaning, the dirty-room timer counting from the walk-out.
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"101"_s), u"脏台"_s);
        QCOMPARE(value(h->db(), u"select 结账时间 from 酒店手牌表 where 手牌号=:k"_s, u"101"_s),
                 DateText::storage(Clock::instance().now()));
        QCOMPARE(value(h->db(), u"select 主牌 from 酒店手牌表 where 手牌号=:k"_s, u"101"_s), QString());
    }

    void walkOutOfAnotherRoom() {
        group();
        WalkoutService(h->db(), AppSettings::instance(), Clock::instance()).walkOut(u"103"_s, u"102"_s);
        // Here 103 leaves from a non-main room. Group 101 keeps its main room and all three lines,
        // 103 keeps just its 房费 line, and 102 is still grouped under 101.
        QCOMPARE(value(h->db(), u"select count(*) from 店内消费记录 where 主牌=:k"_s, u"101"_s), u"3"_s);
        QCOMPARE(value(h->db(), u"select count(*) from 店内消费记录 where 手牌号=:k"_s, u"103"_s), u"1"_s);
        QCOMPARE(value(h->db(), u"select 消费项目 from 店内消费记录 where 手牌号=:k"_s, u"103"_s), u"房费"_s);
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"103"_s), u"脏台"_s);
        QCOMPARE(value(h->db(), u"select 主牌 from 酒店手牌表 where 手牌号=:k"_s, u"102"_s), u"101"_s);
    }

    // The leaving room's charge is brought up to date at the walk-out and then no longer grows with
    // the partner's stay; its other lines go to the partner.
    void walkOutFreezesTheRoomCharge() {
        // The settings are a singleton. A copy is taken so that automatic mode can be switched on
        // here and put back before the last comparisons.
        AppSettings& settings = AppSettings::instance();
        const AppSettings saved = settings;
        settings.roomChargeMode = u"自动计算"_s;
        group();
        // A non-discounted 啤酒 line on 103 is the other line that must move to the partner.
        line(h->db(), u"103"_s, u"101"_s, u"啤酒"_s, u"20"_s, u"1"_s, u"否"_s);
        // Zeroing every room charge means a nonzero quantity after the walk-out can only come from
        // the walk-out's own recalculation.
        h->db().exec(u"update 店内消费记录 set 消费数量=0,金额=0 where 消费项目='房费'"_s); // stale
        WalkoutService(h->db(), AppSettings::instance(), Clock::instance()).walkOut(u"103"_s, u"102"_s);
        const QString frozen = u"select 消费数量 from 店内消费记录 where 手牌号='103' and 主牌='101'"_s;
        const Money atWalkOut = moneyOf(h->db(), frozen);
        // The expected quantity is the day count from 2026-03-14 12:00 to the fixed 2026-03-15
        // 09:00. The test takes 2026-03-14 12:00 as the start of the seeded lines.
        QCOMPARE(atWalkOut, RoomCharges::dayQuantity(QDateTime(QDate(2026, 3, 14), QTime(12, 0)),
                                                     Clock::instance().now(), settings));
        QVERIFY(!atWalkOut.isZero());
        QCOMPARE(value(h->db(), u"select 手牌号 from 店内消费记录 where 消费项目='啤酒'"_s), u"102"_s);
        // Three days on, the partner's charge has grown; the leaving room's has not.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 18), QTime(9, 0)));
        // Recalculating three days later grows 102's still-open charge. The frozen line is then
        // checked to keep its walk-out quantity.
        RoomCharges(h->db(), settings, Clock::instance()).recalc(RoomCharges::CallSite::CheckOut);
        settings = saved;
        QCOMPARE(moneyOf(h->db(), frozen), atWalkOut);
        QVERIFY(
            moneyOf(h->db(), u"select 消费数量 from 店内消费记录 where 手牌号='102' and 消费项目='房费'"_s) >
            atWalkOut);
        // The frozen line's amount is its quantity times the 100 day price the group lines were
        // seeded with.
        QCOMPARE(moneyOf(h->db(), u"select 金额 from 店内消费记录 where 手牌号='103'"_s),
                 atWalkOut * m(u"100"_s));
    }

    // The leaving room's deposit goes to the partner, whose check-out deducts it.
    void walkOutHandsOverTheDeposit_data() {
        // The rows cover both directions: a non-main room leaving into the main room, and the main
        // room leaving into another room of its group.
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<QString>("partner");
        QTest::newRow("other room") << "102"
                                    << "101";
        QTest::newRow("main room") << "101"
                                   << "102";
    }
    void walkOutHandsOverTheDeposit() {
        QFETCH(QString, leaving);
        QFETCH(QString, partner);
        // Group 101 holds deposits of 200 and 300. Room 103 is its own group with 50, which the
        // walk-out must leave alone.
        room(h->db(), u"101"_s, u"101"_s, u"200"_s);
        room(h->db(), u"102"_s, u"101"_s, u"300"_s);
        room(h->db(), u"103"_s, u"103"_s, u"50"_s);
        line(h->db(), u"101"_s, u"101"_s, u"房费"_s, u"600"_s, u"1"_s);
        WalkoutService(h->db(), AppSettings::instance(), Clock::instance()).walkOut(leaving, partner);
        const QString depositOf = u"select 押金 from 酒店手牌表 where 手牌号=:k"_s;
        // Whichever room leaves, the partner ends up with 200 + 300 = 500 and the leaving room
        // with none.
        QCOMPARE(moneyOf(h->db(), depositOf, partner), m(u"500"_s));
        QCOMPARE(moneyOf(h->db(), depositOf, leaving), Money());
        QCOMPARE(moneyOf(h->db(), depositOf, u"103"_s), m(u"50"_s));
        CheckoutService::Options o;
        o.room = partner;
        // The partner's quote then shows the 600 charge, the 500 deposit, and 600 − 500 = 100
        // still to pay.
        const CheckoutService::Quote q =
            CheckoutService(h->db(), AppSettings::instance(), Clock::instance()).quote(o);
        QCOMPARE(q.deposit, m(u"500"_s));
        QCOMPARE(q.amountDue, m(u"600"_s));
        QCOMPARE(q.netDue, m(u"100"_s));
    }

    void walkOutWithoutPartner() {
        room(h->db(), u"201"_s, u"201"_s);
        line(h->db(), u"201"_s, u"201"_s, u"房费"_s, u"100"_s, u"1"_s);
        const WalkoutService w(h->db(), AppSettings::instance(), Clock::instance());
        // partners is empty for a room alone in its group.
        QVERIFY(w.partners(u"201"_s).isEmpty());
        // An empty partner and a room number that does not exist both fail with the same message.
        for (const QString& partner : {QString(), u"999"_s}) {
            try {
                w.walkOut(u"201"_s, partner);
                QFAIL("walked out without a partner");
            } catch (const HotelError& e) {
                QCOMPARE(e.message(), u"没有可寄托的主单"_s);
            }
        }
        // A refused walk-out leaves the room 占用.
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"201"_s), u"占用"_s);
    }

    // A failing statement in the middle leaves the walk-out undone.
    void walkOutIsOneTransaction() {
        group();
        h->db().exec(u"create table 守卫 (x integer)"_s);
        // The trigger aborts any update that sets 使用状态 to 脏台. It is written in SQLite form or in
        // PL/pgSQL form, one per engine.
        if (h->db().isSqlite())
            h->db().exec(
                u"create trigger 不许空闲 before update of 使用状态 on 酒店手牌表 when new.使用状态='脏台' "
                "begin select raise(abort, 'blocked'); end"_s);
        else {
            h->db().exec(
                u"create function 不许空闲() returns trigger language plpgsql as $$ begin "
                "if new.使用状态 = '脏台' then raise exception 'blocked'; end if; return new; end $$"_s);
            h->db().exec(u"create trigger 不许空闲 before update on 酒店手牌表 for each row "
                         "execute function 不许空闲()"_s);
        }
        // The walk-out sets the leaving room to 脏台, so it fails at that update. The counts below
        // show the line moves undone: 101 keeps its line, and all three lines are still in group
        // 101.
        QVERIFY_THROWS_EXCEPTION(
            HotelError,
            WalkoutService(h->db(), AppSettings::instance(), Clock::instance()).walkOut(u"101"_s, u"102"_s));
        QCOMPARE(value(h->db(), u"select count(*) from 店内消费记录 where 手牌号=:k"_s, u"101"_s), u"1"_s);
        QCOMPARE(value(h->db(), u"select count(*) from 店内消费记录 where 主牌=:k"_s, u"101"_s), u"3"_s);
    }

    void hangBillSearches() {
        // Two hung bills, of 100 and 50, both hung on 2026-03-15.
        const QString a = bill(u"301"_s, u"100"_s, u"王小明"_s);
        const QString b = bill(u"302"_s, u"50"_s, u"李四"_s);
        const HangBillService svc(h->db(), Clock::instance());
        // An empty name matches every hung bill. A part of a name, such as 小明, matches 王小明 only.
        QCOMPARE(svc.byName(QString()).size(), 2);
        const auto byName = svc.byName(u"小明"_s);
        QCOMPARE(byName.size(), 1);
        QCOMPARE(byName.first().billNo, a);
        QCOMPARE(byName.first().due, m(u"100"_s));
        // Periods go by the day the bill was hung, so only a range covering the 15th finds these
        // bills.
        QCOMPARE(svc.inPeriod(QDate(2026, 3, 15), QDate(2026, 3, 15)).size(), 2);
        QCOMPARE(svc.inPeriod(QDate(2026, 3, 14), QDate(2026, 3, 14)).size(), 0);
        QCOMPARE(svc.inPeriod(QDate(2026, 3, 16), QDate(2026, 3, 17)).size(), 0);
        Q_UNUSED(b);
    }

    // The period runs from the first day's midnight up to, not including, the midnight after the last.
    void hangBillPeriodBounds() {
        // Four moments around the 14–15 period: one second before it opens, its first instant, its
        // last second, and the instant after it closes.
        const QList<std::pair<QString, QDateTime>> hung{
            {u"401"_s, QDateTime(QDate(2026, 3, 13), QTime(23, 59, 59))},
            {u"402"_s, QDateTime(QDate(2026, 3, 14), QTime(0, 0))},
            {u"403"_s, QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59))},
            {u"404"_s, QDateTime(QDate(2026, 3, 16), QTime(0, 0))}};
        QStringList billNos;
        for (const auto& [roomNo, at] : hung) {
            // bill() settles at the clock's time, so fixing the clock first sets each bill's hang
            // moment.
            Clock::instance().fix(at);
            billNos << bill(roomNo, u"10"_s, u"王小明"_s);
        }
        const HangBillService svc(h->db(), Clock::instance());
        QStringList found;
        for (const HangBillService::Bill& b : svc.inPeriod(QDate(2026, 3, 14), QDate(2026, 3, 15)))
            found << b.billNo;
        // Only 402 and 403 fall in the period; 404 falls in the one-day period of the 16th.
        QCOMPARE(found, QStringList({billNos[1], billNos[2]}));
        found.clear();
        for (const HangBillService::Bill& b : svc.inPeriod(QDate(2026, 3, 16), QDate(2026, 3, 16)))
            found << b.billNo;
        QCOMPARE(found, QStringList({billNos[3]}));
    }

    void repay_data() {
        // The two bills come to 100 + 50 = 150. A payment of 200 is accepted with 50 change, while
        // 149 and an empty amount are refused with the same message.
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("error");
        QTest::newRow("enough") << "200"
                                << "";
        QTest::newRow("short") << "149"
                               << "请输入正确的付款金额！！";
        QTest::newRow("empty") << ""
                               << "请输入正确的付款金额！！";
    }
    void repay() {
        QFETCH(QString, paid);
        QFETCH(QString, error);
        const QString a = bill(u"301"_s, u"100"_s, u"王小明"_s);
        const QString b = bill(u"302"_s, u"50"_s, u"王小明"_s);
        // The repayment happens in April while the bills were hung in March, so the two month
        // fields can be told apart.
        Clock::instance().fix(QDateTime(QDate(2026, 4, 2), QTime(9, 0)));
        const HangBillService svc(h->db(), Clock::instance());
        QString message;
        try {
            // The arguments are the bill numbers, not paying from a card, no card number, and the
            // amount paid as text.
            const HangBillService::Repaid r = svc.repay({a, b}, false, QString(), paid);
            QCOMPARE(r.change, m(u"50"_s));
        } catch (const HotelError& e) {
            message = e.message();
        }
        // The enough row expects an empty error, so the change check only counts when repay
        // returns.
        QCOMPARE(message, error);
        for (const QString& no : {a, b}) {
            QCOMPARE(value(h->db(), u"select 类型 from 消费主表 where 流水号=:k"_s, no),
                     error.isEmpty() ? u"现金"_s : u"挂单"_s);
            if (error.isEmpty()) {
                // 月份 takes the repayment month and 挂单月份 keeps the hang month. 实收 and 现金收取 both
                // equal 应收.
                QCOMPARE(value(h->db(), u"select 月份 from 消费主表 where 流水号=:k"_s, no), u"4"_s);
                QCOMPARE(value(h->db(), u"select 挂单月份 from 消费主表 where 流水号=:k"_s, no), u"3"_s);
                QCOMPARE(moneyOf(h->db(), u"select 实收 from 消费主表 where 流水号=:k"_s, no),
                         moneyOf(h->db(), u"select 应收 from 消费主表 where 流水号=:k"_s, no));
                QCOMPARE(moneyOf(h->db(), u"select 现金收取 from 消费主表 where 流水号=:k"_s, no),
                         moneyOf(h->db(), u"select 应收 from 消费主表 where 流水号=:k"_s, no));
            }
        }
    }

    // A bill repaid meanwhile stops the whole repayment: the other bill stays hung.
    void repaymentIsOneTransaction() {
        const QString a = bill(u"301"_s, u"100"_s, u"王小明"_s);
        const QString b = bill(u"302"_s, u"50"_s, u"王小明"_s);
        const HangBillService svc(h->db(), Clock::instance());
        // Repaying b alone first means the later pair contains a bill that is no longer hung.
        svc.repay({b}, false, QString(), u"50"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.repay({a, b}, false, QString(), u"150"_s));
        QCOMPARE(value(h->db(), u"select 类型 from 消费主表 where 流水号=:k"_s, a), u"挂单"_s);
    }

    void repayFromTheCard() {
        const QString a = bill(u"301"_s, u"100"_s, u"王小明"_s);
        // Ties the hung bill to card 12, which byCard then finds.
        SqlQuery(h->db(), u"update 消费主表 set 会员卡号='12' where 流水号=:k"_s).bind(u"k"_s, a).exec();
        // Card 12 holds 60, short of the 100 due, so the card repayment below is refused and the
        // bill stays hung.
        card(h->db(), u"12"_s, u"10"_s, u"60"_s);
        const HangBillService svc(h->db(), Clock::instance());
        QCOMPARE(svc.byCard(u"12"_s).size(), 1);
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.repay({a}, true, u"12"_s, QString()));
        QCOMPARE(value(h->db(), u"select 类型 from 消费主表 where 流水号=:k"_s, a), u"挂单"_s);
        // The balance column is written raw here: 1200000 stands for 120, since paying the 100
        // bill leaves 20.
        SqlQuery(h->db(), u"update 会员卡表 set 储值金额=1200000 where 卡号='12'"_s).exec();
        QVERIFY(svc.repay({a}, true, u"12"_s, QString()).fromCard);
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"12"_s), m(u"20"_s));
        QCOMPARE(value(h->db(), u"select 类型 from 消费主表 where 流水号=:k"_s, a), u"会员卡"_s);
    }

    void splitCash() {
        // With 88 due and 100 in cash tendered, the change is 100 − 88 = 12.
        const PaymentSplit p(m(u"88"_s));
        QCOMPARE(p.cashChange(m(u"100"_s)), m(u"12"_s));
    }

    void splitTenders_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("ok");
        // Every row has 88 due. Cash 60 with voucher 38 covers 98, so open is −10 and the 10 over
        // comes back as change. A voucher of 100 alone leaves open at −12 but gives no change, and
        // is still acceptable. Cash 50 alone leaves 38 open and is refused.
        QTest::newRow("exact") << "50"
                               << "38"
                               << "0"
                               << "0" << true;
        QTest::newRow("over") << "60"
                              << "38"
                              << "-10"
                              << "10" << true;
        QTest::newRow("voucher alone") << ""
                                       << "100"
                                       << "-12"
                                       << "0" << true;
        QTest::newRow("short") << "50"
                               << ""
                               << "38"
                               << "0" << false;
    }
    void splitTenders() {
        QFETCH(QString, cash);
        QFETCH(QString, voucher);
        PaymentSplit p(m(u"88"_s));
        if (!cash.isEmpty()) {
            // Ticking a tender fills it with the whole amount due, 88, before the row's amount
            // replaces it.
            p.setTicked(PaymentSplit::Cash, true);
            QCOMPARE(p.amount(PaymentSplit::Cash), m(u"88"_s));
            p.setAmount(PaymentSplit::Cash, m(cash));
        }
        if (!voucher.isEmpty()) {
            p.setTicked(PaymentSplit::Voucher, true);
            p.setAmount(PaymentSplit::Voucher, m(voucher));
        }
        QTEST(p.open().toString(), "open");
        QTEST(p.change().toString(), "change");
        QTEST(p.acceptable(), "ok");
        // Unticking clears the voucher's amount, whether or not the row had ticked it.
        p.setTicked(PaymentSplit::Voucher, false);
        QCOMPARE(p.amount(PaymentSplit::Voucher), Money());
    }

    // Unticking cash takes its change with it: a stale change would block a split that adds up.
    void splitUntickedCashLeavesNoChange() {
        // With 300 due, cash 350 plus voucher 300 makes change 350. Once cash is unticked, the
        // voucher alone covers 300 exactly, so open and change both drop to zero and total minus
        // change equals due.
        PaymentSplit p(m(u"300"_s));
        p.setTicked(PaymentSplit::Cash, true);
        p.setAmount(PaymentSplit::Cash, m(u"350"_s));
        p.setTicked(PaymentSplit::Voucher, true);
        p.setAmount(PaymentSplit::Voucher, m(u"300"_s));
        QCOMPARE(p.change(), m(u"350"_s));
        p.setTicked(PaymentSplit::Cash, false);
        QCOMPARE(p.open(), Money());
        QCOMPARE(p.change(), Money());
        QCOMPARE(p.total() - p.change(), p.due());
    }

    void drawerPulse() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"lp0"_s);
        // open writes its pulse to the given path, here a file in a temporary folder that is read
        // back byte for byte.
        QVERIFY(CashDrawer().open(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The five bytes CashDrawer writes for one opening.
        QCOMPARE(f.readAll(), QByteArray("\x1b\x70\x00\x3c\xff", 5));
    }

    void drawerPortFromSettings() {
        QTemporaryDir dir;
        // Writes the LPT1 entry of sz.ini in the temporary folder, pointing it at a file there. A
        // CashDrawer built with that folder resolves LPT1 through this entry.
        IniFile(dir.filePath(u"sz.ini"_s)).write(u"LPT1"_s, u"类型"_s, dir.filePath(u"drawer"_s));
        const CashDrawer d(dir.path());
        QCOMPARE(d.devicePath(u"LPT1"_s), dir.filePath(u"drawer"_s));
        // A CashDrawer built without a folder maps LPT2 to /dev/lp1.
        QCOMPARE(CashDrawer().devicePath(u"LPT2"_s), u"/dev/lp1"_s);
        QVERIFY(d.open(u"LPT1"_s));
        // Opening by port name writes the same five bytes to the configured file.
        QCOMPARE(QFileInfo(dir.filePath(u"drawer"_s)).size(), 5);
    }

    void drawerError() {
        try {
            CashDrawer().open(u"/nonexistent-folder/lp0"_s);
            QFAIL("no error");
        } catch (const HotelError& e) {
            // The message is kError, then a carriage return, then further text. The size check
            // makes sure something follows the separator.
            QVERIFY(e.message().startsWith(CashDrawer::kError + u'\r'));
            QVERIFY(e.message().size() > CashDrawer::kError.size() + 1);
        }
    }
};

QTEST_MAIN(TestCheckoutExtras)
#include "tst_checkoutextras.moc"
