/*
 * Exercises check-out end to end. Each test seeds a fresh TestHotel database with rooms,
 * consumption lines and member cards through the SettlementData helpers. It then asks
 * CheckoutService for a quote or settles through settle or settleMixed, and reads back the bill
 * header, detail rows, room table, card table and operation log to check the figures.
 * HangBillService is used after settlement to list and repay hung bills, and billReport turns a
 * settlement result into the variables a printed bill template uses. init builds a new hotel,
 * resets the settings and fixes the clock before every test, and cleanup discards the hotel, so no
 * test sees another's rows.
 */
#include "billing/billnumbers.h"
#include "billing/checkoutservice.h"
#include "billing/hangbillservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/schema.h"
#include "db/sqlquery.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "settlementdata.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

using namespace SettlementData;

// Qt Test fixture: each private slot runs as one test wrapped by init and cleanup, and each slot
// ending in _data feeds its rows to the slot of the same name without the suffix.
class TestCheckout : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // Settings handed to every CheckoutService that svc() builds; tests set rules on it before
    // quoting or settling, and init replaces it with defaults plus the operator name and rights.
    AppSettings s;

    // Builds a new service on each call, so a quote and a later settle in one test share the
    // settings and database but no state of their own; the last argument is the error log path
    // that failureLeavesEverythingUntouched reads and refusals expects to stay absent.
    CheckoutService svc() const {
        return CheckoutService(h->db(), s, Clock::instance(), QDir(h->home()).filePath(u"bug.txt"_s));
    }
    // The worked example: 房费 2 × 168 (discountable), a drink of 20 (not), deposit 200.
    void example(const QString& cardNo = u"8888"_s, const QString& rate = u"8"_s,
                 const QString& balance = u"0"_s) {
        // Room 101 is its own main room with a deposit of 200; the two room-charge lines make 336
        // and take part in the discount, while the beer line of 20 is marked 否 and stays out, so
        // consumption is 356.
        room(h->db(), u"101"_s, u"101"_s, u"200"_s, cardNo);
        line(h->db(), u"101"_s, u"101"_s, u"房费"_s, u"168"_s, u"2"_s);
        line(h->db(), u"101"_s, u"101"_s, u"啤酒"_s, u"20"_s, u"1"_s, u"否"_s);
        // An empty card number seeds no card, which lets the plain cash and hung-bill tests reuse
        // the same bill without a member.
        if (!cardNo.isEmpty())
            card(h->db(), cardNo, rate, balance);
    }
    // Options for a member check-out of the given room with the given card; every other field
    // keeps its Options default, so callers add paid, hang or waive themselves.
    CheckoutService::Options member(const QString& room = u"101"_s, const QString& cardNo = u"8888"_s) {
        CheckoutService::Options o;
        o.room = room;
        o.memberMode = true;
        o.cardNo = cardNo;
        return o;
    }
    // The table name is concatenated into the SQL, so only the fixed table names of these tests
    // are passed here.
    int count(const QString& table) const { return h->scalar(u"select count(*) from "_s + table).toInt(); }
    // 会员卡收取 + 现金收取 + the other tenders of a bill.
    Money takings(const QString& billNo) const {
        // Sums every tender column of one bill, counting NULL as zero, so a bill that adds up has
        // takings equal to what it charged; a hung bill counts only its deposit until repaid.
        return moneyOf(h->db(),
                       u"select coalesce(会员卡收取,0)+coalesce(现金收取,0)+coalesce(代金卷收取,0)+"
                       "coalesce(信用卡收取,0)+coalesce(一卡通支付,0) from 消费主表 where 流水号=:k"_s,
                       billNo);
    }
    // Reads one bill-header column by name as text; the column name is concatenated and the bill
    // number is bound.
    QString bill(const QString& column, const QString& billNo) const {
        return value(h->db(), u"select "_s + column + u" from 消费主表 where 流水号=:k"_s, billNo);
    }

private slots:
    // Runs before every test slot.
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        // A default AppSettings undoes any discount, rounding or points rule a previous test set.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        // Grants every right so no settlement fails for permissions, leaving the refusal tests to
        // see only the business rules.
        TestHotel::grantAllRights(s);
        // Every bill number, check-out time and month asserted below is derived from this fixed
        // instant; billNumbersFollowTheDay moves it a day forward.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(11, 30)));
    }
    // Dropping the hotel discards its database, so rows, triggers and dropped tables from one test
    // never reach the next.
    void cleanup() { h.reset(); }

    // Rows vary the discount rule, the rounding rule, whether the card is used, the write-off and
    // the cash paid over the same worked bill, and give the expected discount, amount due, net due
    // after the 200 deposit, and change, all as text.
    void workedExample_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("rounding");
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<QString>("writeOff");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("change");
        // Card rate 8 takes 20% off the 336 of room charges: 67.2. Due is 356 − 67.2 = 288.8,
        // rounded half up to 289; net is 289 − 200 = 89; paying 100 gives change 11.
        QTest::newRow("amount rule") << "金额折扣处理"
                                     << "四舍五入" << true << "0"
                                     << "100"
                                     << "67.2"
                                     << "289"
                                     << "89"
                                     << "11";
        // The unit-price rule gives 68 off instead of 67.2, so the due is 288, the net 88 and the
        // change from 100 is 12.
        QTest::newRow("unit price rule") << "单价折扣处理"
                                         << "四舍五入" << true << "0"
                                         << "100"
                                         << "68"
                                         << "288"
                                         << "88"
                                         << "12";
        // Without the card the rate is 10, nothing comes off and the due stays 356; net 156, so
        // 200 paid leaves change 44.
        QTest::newRow("no card") << "金额折扣处理"
                                 << "四舍五入" << false << "0"
                                 << "200"
                                 << "0"
                                 << "356"
                                 << "156"
                                 << "44";
        // Writing off 9 brings the due to 280, the net to 80 and the change from 100 to 20.
        QTest::newRow("write-off") << "金额折扣处理"
                                   << "四舍五入" << true << "9"
                                   << "100"
                                   << "67.2"
                                   << "280"
                                   << "80"
                                   << "20";
        // 取整 drops the fraction: 288.8 becomes 288, net 88, change 12.
        QTest::newRow("truncate") << "金额折扣处理"
                                  << "取整" << true << "0"
                                  << "100"
                                  << "67.2"
                                  << "288"
                                  << "88"
                                  << "12";
        // 取整加一 goes up to the next whole amount: 288.8 becomes 289, the same figures as the
        // half-up row.
        QTest::newRow("up") << "金额折扣处理"
                            << "取整加一" << true << "0"
                            << "100"
                            << "67.2"
                            << "289"
                            << "89"
                            << "11";
        // 不处理 leaves 288.8 unrounded, so the net 88.8 and the change 11.2 carry the tenth.
        QTest::newRow("keep") << "金额折扣处理"
                              << "不处理" << true << "0"
                              << "100"
                              << "67.2"
                              << "288.8"
                              << "88.8"
                              << "11.2";
    }
    // Quotes first and then settles with the same options, so the figures shown before settling
    // and the bill written must agree.
    void workedExample() {
        QFETCH(QString, rule);
        QFETCH(QString, rounding);
        QFETCH(bool, withCard);
        QFETCH(QString, writeOff);
        QFETCH(QString, paid);
        s.discountRule = rule;
        s.roundingRule = rounding;
        example();
        CheckoutService::Options o = member();
        // The row's withCard overrides member(), so the no-card row settles as a plain guest even
        // though card 8888 exists.
        o.memberMode = withCard;
        o.writeOff = writeOff;
        o.paid = paid;
        // quote computes the figures without writing; consumption 356 and deposit 200 hold for
        // every row.
        const CheckoutService::Quote q = svc().quote(o);
        QCOMPARE(q.consumption, m(u"356"_s));
        QTEST(q.discount.toString(), "discount");
        QTEST(q.amountDue.toString(), "due");
        QCOMPARE(q.deposit, m(u"200"_s));
        QTEST(q.netDue.toString(), "net");
        QTEST(q.change.toString(), "change");
        // Card 8888 holds a balance of 0, so even the member rows pay in cash rather than from
        // stored value.
        QCOMPARE(q.mode, CheckoutService::PayMode::Cash);
        // The rate is text: the card's 8 in member mode, 10 when no card is used.
        QCOMPARE(q.rate, withCard ? u"8"_s : u"10"_s);

        // The bill written carries the same figures.
        const CheckoutService::Result r = svc().settle(o);
        // The settled bill header carries the quoted amount due, discount and change.
        QCOMPARE(moneyOf(h->db(), u"select 应收 from 消费主表 where 流水号=:k"_s, r.billNo), q.amountDue);
        QCOMPARE(moneyOf(h->db(), u"select 优惠 from 消费主表 where 流水号=:k"_s, r.billNo), q.discount);
        QCOMPARE(moneyOf(h->db(), u"select 找零 from 消费主表 where 流水号=:k"_s, r.billNo), q.change);
        // 收现金 holds what the guest handed over, the row's paid, not the cash kept after change.
        QCOMPARE(moneyOf(h->db(), u"select 收现金 from 消费主表 where 流水号=:k"_s, r.billNo), m(paid));
    }

    // With 是 only the room charge earns points, at the card rate: 200 × 8/10 = 160; with 否 the
    // whole amount due of 300 does.
    void points_data() {
        QTest::addColumn<QString>("onlyRoom");
        QTest::addColumn<QString>("points");
        QTest::newRow("room charges at the rate") << "是"
                                                  << "160";
        QTest::newRow("amount due") << "否"
                                    << "300";
    }
    // Both lines are marked 否, so nothing is discounted and the amount due is 300 whatever the
    // rate.
    void points() {
        QFETCH(QString, onlyRoom);
        s.onlyRoomChargesEarnPoints = onlyRoom;
        room(h->db(), u"201"_s, u"201"_s, u"0"_s, u"77"_s);
        line(h->db(), u"201"_s, u"201"_s, u"房费"_s, u"200"_s, u"1"_s, u"否"_s);
        line(h->db(), u"201"_s, u"201"_s, u"洗衣"_s, u"100"_s, u"1"_s, u"否"_s);
        // Card 77 has rate 8, balance 0 and, as pointsAfter expects, 5 points already.
        card(h->db(), u"77"_s, u"8"_s, u"0"_s, u"5"_s);
        CheckoutService::Options o = member(u"201"_s, u"77"_s);
        o.paid = u"300"_s;
        // With nothing on the card the 300 is paid in cash.
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.quote.amountDue, m(u"300"_s));
        QFETCH(QString, points);
        // The points earned are added to the 5 the card held.
        QCOMPARE(r.pointsAfter, m(points) + m(u"5"_s));
        QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表 where 卡号=:k"_s, u"77"_s), r.pointsAfter);
        // Only the day part of the last-use time is compared here; settlementDayIsMidnight checks
        // the time part.
        QCOMPARE(value(h->db(), u"select 最后消费时间 from 会员卡表 where 卡号=:k"_s, u"77"_s).left(10),
                 u"2026-03-15"_s);
    }

    // The group settles the same whether the check-out starts from its main room or from the other
    // room in it.
    void cashSettlementOfAGroup_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("main room") << "301";
        QTest::newRow("other room") << "302";
    }
    // Rooms 301 and 302 share main room 301 with deposits of 100 and 50; room 303 forms its own
    // group and must stay untouched.
    void cashSettlementOfAGroup() {
        room(h->db(), u"301"_s, u"301"_s, u"100"_s);
        room(h->db(), u"302"_s, u"301"_s, u"50"_s);
        room(h->db(), u"303"_s, u"303"_s);
        line(h->db(), u"301"_s, u"301"_s, u"房费"_s, u"168"_s, u"1"_s);
        line(h->db(), u"302"_s, u"301"_s, u"房费"_s, u"168"_s, u"1"_s);
        // The cola line, 5 × 3 = 15, is marked 否; the group's consumption is 168 + 168 + 15 = 351.
        line(h->db(), u"302"_s, u"301"_s, u"可乐"_s, u"5"_s, u"3"_s, u"否"_s);
        line(h->db(), u"303"_s, u"303"_s, u"房费"_s, u"168"_s, u"1"_s);
        QFETCH(QString, from);
        CheckoutService::Options o;
        o.room = from;
        o.paid = u"300"_s;
        // Cash of 300 plus the group's deposits of 150 covers 351, leaving change 99.
        const CheckoutService::Result r = svc().settle(o);
        // The first bill of the fixed day: the day's eight digits followed by counter 0001, with
        // overall number 1.
        QCOMPARE(r.billNo, u"202603150001"_s);
        QCOMPARE(r.totalNo, 1);
        QCOMPARE(r.type, u"现金"_s);
        // rooms lists both rooms of the group as 301 then 302, whichever room the check-out began
        // from.
        QCOMPARE(r.rooms, QStringList({u"301"_s, u"302"_s}));
        QCOMPARE(count(u"消费主表"_s), 1);
        // All three lines of the group are copied into the detail table under this bill and
        // overall number 1, marked as not yet handed over at shift change.
        QCOMPARE(value(h->db(),
                       u"select count(*) from 消费详细 where 流水号=:k and 总流水号=1 and 交班完毕='否'"_s,
                       r.billNo),
                 u"3"_s);
        // Each settled line keeps whether it took part in the discount (the business query shows it).
        QCOMPARE(value(h->db(), u"select count(*) from 消费详细 where 消费项目='房费' and 参与打折='是'"_s),
                 u"2"_s);
        // The cola line keeps 否 in its 参与打折 column after settlement.
        QCOMPARE(value(h->db(), u"select 参与打折 from 消费详细 where 消费项目='可乐'"_s), u"否"_s);
        // 手牌号 records the room the check-out was started from, not the main room.
        QCOMPARE(value(h->db(), u"select 手牌号 from 消费主表 where 流水号=:k"_s, r.billNo), from);
        // 现金收取 is the full 351 charged (cash kept plus deposits), while 找零 holds the 99 returned.
        QCOMPARE(moneyOf(h->db(), u"select 现金收取 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"351"_s));
        QCOMPARE(moneyOf(h->db(), u"select 找零 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"99"_s));
        // The test expects value() to render NULL as <null>, so these check that the card takings
        // and the hang year were left unset on a plain cash bill.
        QCOMPARE(value(h->db(), u"select 会员卡收取 from 消费主表 where 流水号=:k"_s, r.billNo), u"<null>"_s);
        QCOMPARE(value(h->db(), u"select 挂单年份 from 消费主表 where 流水号=:k"_s, r.billNo), u"<null>"_s);
        // The month is stored as a bare number without a leading zero.
        QCOMPARE(value(h->db(), u"select 月份 from 消费主表 where 流水号=:k"_s, r.billNo), u"3"_s);
        QCOMPARE(value(h->db(), u"select 交班完毕 from 消费主表 where 流水号=:k"_s, r.billNo), u"否"_s);
        // Both rooms of the settled group are released: marked 脏台, detached from their main room,
        // stamped with the check-out time and their deposits cleared.
        for (const QString& rm : {u"301"_s, u"302"_s}) {
            QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, rm), u"脏台"_s);
            QCOMPARE(value(h->db(), u"select 主牌 from 酒店手牌表 where 手牌号=:k"_s, rm), QString());
            QCOMPARE(value(h->db(), u"select 结账时间 from 酒店手牌表 where 手牌号=:k"_s, rm),
                     u"2026-03-15 11:30:00"_s);
            QCOMPARE(moneyOf(h->db(), u"select 押金 from 酒店手牌表 where 手牌号=:k"_s, rm), Money());
        }
        // The other group stays as it was.
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"303"_s), u"占用"_s);
        // Only room 303's line is still among the open consumption lines; the group's three were
        // removed.
        QCOMPARE(count(u"店内消费记录"_s), 1);
    }

    // Bill numbers count per day while the overall number keeps running across days.
    void billNumbersFollowTheDay() {
        // Each room is its own group with a charge of 10 and no deposit, so paying 10 settles it
        // exactly.
        for (const QString& rm : {u"1"_s, u"2"_s, u"3"_s}) {
            room(h->db(), rm, rm);
            line(h->db(), rm, rm, u"房费"_s, u"10"_s, u"1"_s);
        }
        CheckoutService::Options o;
        o.paid = u"10"_s;
        o.room = u"1"_s;
        QCOMPARE(svc().settle(o).billNo, u"202603150001"_s);
        o.room = u"2"_s;
        const auto second = svc().settle(o);
        QCOMPARE(second.billNo, u"202603150002"_s);
        QCOMPARE(second.totalNo, 2);
        // One day later the daily counter starts again at 0001, while the overall number continues
        // at 3.
        Clock::instance().advance(24 * 3600);
        o.room = u"3"_s;
        const auto third = svc().settle(o);
        QCOMPARE(third.billNo, u"202603160001"_s);
        QCOMPARE(third.totalNo, 3);
    }

    // following takes the largest existing bill number and the check-out day and returns the next
    // number.
    void followingSerial_data() {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("next");
        // With no bill yet, the counter starts at 0001.
        QTest::newRow("none") << ""
                              << "202603150001";
        // A largest number from an earlier day does not carry over: the new day starts at 0001.
        QTest::newRow("other day") << "202603140007"
                                   << "202603150001";
        // The counter keeps four digits: 0009 becomes 0010, and in the next row 0099 becomes 0100.
        QTest::newRow("nine to ten") << "202603150009"
                                     << "202603150010";
        QTest::newRow("carry") << "202603150099"
                               << "202603150100";
    }
    void followingSerial() {
        QFETCH(QString, max);
        QTEST(BillNumbers::following(max, QDate(2026, 3, 15)), "next");
    }

    // Stored-value check-outs where the card pays what it can and the deposit covers the rest.
    void storedValue_data() {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("cashTaken"); // the deposit's share
        // Bill 120, deposit 100: the card's 50 plus 70 of the deposit pay the bill, the remaining
        // 30 of the deposit is change, and the card ends at 0.
        QTest::newRow("card pays part") << "50"
                                        << "120"
                                        << "50"
                                        << "30"
                                        << "0"
                                        << "70";
        // A balance of 500 pays the whole 120 and leaves 380; the full deposit of 100 comes back
        // as change and no cash is taken.
        QTest::newRow("card pays all") << "500"
                                       << "120"
                                       << "120"
                                       << "100"
                                       << "380"
                                       << "0";
    }
    // Card 55 has rate 10 and the laundry line is marked 否, so the bill is exactly the row's
    // amount.
    void storedValue() {
        QFETCH(QString, balance);
        QFETCH(QString, bill);
        room(h->db(), u"401"_s, u"401"_s, u"100"_s, u"55"_s);
        line(h->db(), u"401"_s, u"401"_s, u"洗衣"_s, bill, u"1"_s, u"否"_s);
        card(h->db(), u"55"_s, u"10"_s, balance);
        const CheckoutService::Quote q = svc().quote(member(u"401"_s, u"55"_s));
        // In member mode with money on the card, the quote picks stored value without any cash
        // being typed.
        QCOMPARE(q.mode, CheckoutService::PayMode::StoredValue);
        QTEST(q.paid.toString(), "paid");
        QTEST(q.change.toString(), "change");
        // Settled with fresh member options and no paid amount, since the card and the deposit
        // cover the bill.
        const CheckoutService::Result r = svc().settle(member(u"401"_s, u"55"_s));
        QCOMPARE(r.type, u"会员卡"_s);
        QCOMPARE(r.balanceBefore, m(balance));
        QTEST(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"55"_s).toString(),
              "after");
        // The card takings are what left the card; the deposit's share is cash; together the bill.
        QTEST(moneyOf(h->db(), u"select 会员卡收取 from 消费主表 where 流水号=:k"_s, r.billNo).toString(),
              "paid");
        QTEST(moneyOf(h->db(), u"select 现金收取 from 消费主表 where 流水号=:k"_s, r.billNo).toString(),
              "cashTaken");
        // The card takings plus the deposit's cash share add up to the whole bill in both rows.
        QCOMPARE(takings(r.billNo), m(bill));
        // The bill records a customer unit although the options set none, and the number of the
        // card used.
        QCOMPARE(value(h->db(), u"select 客户单位 from 消费主表 where 流水号=:k"_s, r.billNo), u"某公司"_s);
        QCOMPARE(value(h->db(), u"select 会员卡号 from 消费主表 where 流水号=:k"_s, r.billNo), u"55"_s);
    }

    // Refusals before anything is written: nothing changes anywhere.
    void refusals_data() {
        // Every row must be refused before anything is written; the checks after the call prove
        // the tables and the log file are as seeded.
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("memberMode");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("message");
        // The room has a 200 charge and a 100 deposit; a card holding 50 leaves 50 unpaid, and no
        // cash is offered.
        QTest::newRow("card short") << "50" << true << false << "x"
                                    << ""
                                    << "卡内余额不足！！";
        // A member may not hang a bill while the card still holds money, whether it covers part or
        // all of it.
        QTest::newRow("hang, card holds some") << "50" << true << true << "x"
                                               << ""
                                               << "会员卡余额还有，不能挂单，您可以进行会员充值！！";
        QTest::newRow("hang, card holds all") << "900" << true << true << "x"
                                              << ""
                                              << "会员卡余额完全可以支付，不能挂单！！";
        // A non-member hung bill needs a guest name.
        QTest::newRow("hang without a name") << "0" << false << true << ""
                                             << ""
                                             << "请填写非会员顾客姓名！！";
        // Cash of 50 plus the 100 deposit falls short of the 200 due.
        QTest::newRow("too little cash") << "0" << false << false << "x"
                                         << "50"
                                         << "请输入宾客支付金额或者挂单处理！！";
    }
    // Settles once per row and captures the HotelError message; an empty message means the
    // settlement went through, which fails the row.
    void refusals() {
        QFETCH(QString, balance);
        QFETCH(bool, memberMode);
        QFETCH(bool, hang);
        QFETCH(QString, guest);
        QFETCH(QString, paid);
        // Card 66 has rate 10, so the discountable 200 line loses nothing.
        room(h->db(), u"501"_s, u"501"_s, u"100"_s);
        line(h->db(), u"501"_s, u"501"_s, u"洗衣"_s, u"200"_s, u"1"_s);
        card(h->db(), u"66"_s, u"10"_s, balance);
        CheckoutService::Options o = member(u"501"_s, u"66"_s);
        o.memberMode = memberMode;
        o.hang = hang;
        o.guestName = guest;
        o.paid = paid;
        QString message;
        try {
            svc().settle(o);
        } catch (const HotelError& e) {
            message = e.message();
        }
        QTEST(message, "message");
        QCOMPARE(count(u"消费主表"_s), 0);
        // The room's line is still open, the room still occupied and the card balance as seeded.
        QCOMPARE(count(u"店内消费记录"_s), 1);
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"501"_s), u"占用"_s);
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"66"_s), m(balance));
        // Refusals leave the error log file uncreated.
        QVERIFY(!QFile::exists(QDir(h->home()).filePath(u"bug.txt"_s)));
    }

    // With no paid amount, a deposit of 500 against 168 makes the net due −332, which is handed
    // back as change of 332.
    void depositLargerThanDue() {
        room(h->db(), u"601"_s, u"601"_s, u"500"_s);
        line(h->db(), u"601"_s, u"601"_s, u"房费"_s, u"168"_s, u"1"_s);
        CheckoutService::Options o;
        o.room = u"601"_s;
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.quote.netDue, m(u"-332"_s));
        QCOMPARE(r.quote.change, m(u"332"_s));
    }

    // With no lines and no deposit the bill is zero, yet settlement still goes through and
    // releases the room.
    void emptyBillSkipsTheChangeTest() {
        room(h->db(), u"602"_s, u"602"_s);
        CheckoutService::Options o;
        o.room = u"602"_s;
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.quote.consumption, Money());
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"602"_s), u"脏台"_s);
    }

    void hangBill() {
        // The worked bill without a card: 356 against a 200 deposit.
        example(QString());
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.hang = true;
        o.customerUnit = u"某单位"_s;
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.type, u"挂单"_s);
        // The deposit of 200 paid part of 356: received and counted as cash; 156 is owed.
        QCOMPARE(moneyOf(h->db(), u"select 实收 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"200"_s));
        // 应收 keeps the full 356 and 押金 the 200 received, while the room's own deposit is cleared.
        QCOMPARE(moneyOf(h->db(), u"select 应收 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"356"_s));
        QCOMPARE(moneyOf(h->db(), u"select 押金 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"200"_s));
        QCOMPARE(r.quote.netDue, m(u"156"_s));
        QCOMPARE(takings(r.billNo), m(u"200"_s));
        QCOMPARE(moneyOf(h->db(), u"select 押金 from 酒店手牌表 where 手牌号=:k"_s, u"101"_s), Money());
        // A hung bill of a guest without a card is recorded under a name built from the room
        // number, and byName finds it by that name.
        QCOMPARE(value(h->db(), u"select 会员姓名 from 消费主表 where 流水号=:k"_s, r.billNo), u"客人101"_s);
        QCOMPARE(value(h->db(), u"select 会员卡号 from 消费主表 where 流水号=:k"_s, r.billNo), QString());
        // A hung bill fills the hang year and month instead of the settlement year.
        QCOMPARE(value(h->db(), u"select 年份 from 消费主表 where 流水号=:k"_s, r.billNo), u"<null>"_s);
        QCOMPARE(value(h->db(), u"select 挂单年份 from 消费主表 where 流水号=:k"_s, r.billNo), u"2026"_s);
        QCOMPARE(value(h->db(), u"select 挂单月份 from 消费主表 where 流水号=:k"_s, r.billNo), u"3"_s);
        QCOMPARE(value(h->db(), u"select 会员卡收取 from 消费主表 where 流水号=:k"_s, r.billNo), u"<null>"_s);
        // Neither card takings nor cash handed over are recorded until repayment.
        QCOMPARE(value(h->db(), u"select 收现金 from 消费主表 where 流水号=:k"_s, r.billNo), u"<null>"_s);
        QCOMPARE(value(h->db(), u"select 客户单位 from 消费主表 where 流水号=:k"_s, r.billNo), u"某单位"_s);
        // The hang-bill list and the repayment ask only for what is owed.
        const HangBillService hang(h->db(), Clock::instance());
        // owed() here is the 356 less the 200 deposit received: 156.
        const QList<HangBillService::Bill> bills = hang.byName(u"客人101"_s);
        QCOMPARE(bills.size(), 1);
        QCOMPARE(bills[0].owed(), m(u"156"_s));
        // Repayment must cover the whole amount owed: 155 is refused, and 156 is accepted without
        // change.
        QVERIFY_THROWS_EXCEPTION(HotelError, hang.repay({r.billNo}, false, QString(), u"155"_s));
        QCOMPARE(hang.repay({r.billNo}, false, QString(), u"156"_s).change, Money());
        // After repayment 现金收取 holds the full 356, deposit plus repaid cash, and the takings add
        // up to the bill.
        QCOMPARE(moneyOf(h->db(), u"select 现金收取 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"356"_s));
        QCOMPARE(takings(r.billNo), m(u"356"_s));
    }

    // A deposit that covers the whole bill leaves nothing to hang.
    void hangBillCoveredByTheDeposit() {
        // A deposit of 400 against 336 of room charges leaves nothing to hang.
        room(h->db(), u"102"_s, u"102"_s, u"400"_s);
        line(h->db(), u"102"_s, u"102"_s, u"房费"_s, u"168"_s, u"2"_s);
        CheckoutService::Options o;
        o.room = u"102"_s;
        o.hang = true;
        QString message;
        try {
            svc().settle(o);
        } catch (const HotelError& e) {
            message = e.message();
        }
        QCOMPARE(message, u"押金足够支付，不能挂单！！"_s);
        QCOMPARE(count(u"消费主表"_s), 0);
        // The refusal leaves the room's deposit in place.
        QCOMPARE(moneyOf(h->db(), u"select 押金 from 酒店手牌表 where 手牌号=:k"_s, u"102"_s), m(u"400"_s));
    }

    // A member's hung bill carries the card; the repayment takes what the card holds and the rest
    // in cash, records the paying card, and refuses another member's card.
    void hangBillOfAMember() {
        // Card 8888 at rate 8 with an empty balance, so hanging is allowed; the due is 289, and
        // the 200 deposit leaves 89 owed.
        example(u"8888"_s, u"8"_s, u"0"_s);
        // A second card with money on it, used only to show that another member's card cannot
        // repay this bill.
        card(h->db(), u"9999"_s, u"10"_s, u"500"_s);
        CheckoutService::Options o = member();
        o.hang = true;
        // Hanging in member mode keeps the card number on the bill.
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(bill(u"会员卡号"_s, r.billNo), u"8888"_s);
        const HangBillService hang(h->db(), Clock::instance());
        QCOMPARE(hang.byCard(u"8888"_s).size(), 1);
        // byCard finds the bill by the card it carries.
        QCOMPARE(hang.byCard(u"8888"_s)[0].owed(), m(u"89"_s));
        // Repaying with card 9999 throws, and that card's 500 stays untouched.
        QVERIFY_THROWS_EXCEPTION(HotelError, hang.repay({r.billNo}, true, u"9999"_s, QString()));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"9999"_s), m(u"500"_s));
        // Sets card 8888's balance directly in the table so the repayment can draw on it.
        SqlQuery(h->db(), u"update 会员卡表 set 储值金额=500000 where 卡号='8888'"_s).exec();
        // Repays from card 8888 with 50 cash offered: the card pays 50 and is left at zero, cash
        // covers the other 39 of the 89 owed, and 11 comes back.
        const HangBillService::Repaid p = hang.repay({r.billNo}, true, u"8888"_s, u"50"_s);
        QCOMPARE(p.card, m(u"50"_s));
        QCOMPARE(p.cash, m(u"39"_s));
        QCOMPARE(p.change, m(u"11"_s));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"8888"_s), Money());
        QCOMPARE(moneyOf(h->db(), u"select 会员卡收取 from 消费主表 where 流水号=:k"_s, r.billNo),
                 m(u"50"_s));
        // Cash takings are the 200 deposit plus the 39 cash kept.
        QCOMPARE(moneyOf(h->db(), u"select 现金收取 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"239"_s));
        // The repaid bill changes its type to 会员卡, keeps the card number, and its tenders now add
        // up to the 289 due.
        QCOMPARE(bill(u"类型"_s, r.billNo), u"会员卡"_s);
        QCOMPARE(bill(u"会员卡号"_s, r.billNo), u"8888"_s);
        QCOMPARE(takings(r.billNo), m(u"289"_s));
    }

    // What is typed is bounded before anything is written.
    void amountRefusals_data() {
        // Each row is refused by both settle and settleMixed with the same message, before
        // anything is written.
        QTest::addColumn<QString>("writeOff");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("message");
        // The write-off is bounded by consumption less discount, which is 356 here with no card.
        const QString writeOff = u"抹零金额不能小于0，也不能大于消费金额减去优惠金额！！"_s;
        QTest::newRow("write-off above the bill") << "5000"
                                                  << "0"
                                                  << "0" << writeOff;
        // One fen above the 356 limit is already refused.
        QTest::newRow("write-off just above") << "356.01"
                                              << "0"
                                              << "0" << writeOff;
        // A negative write-off is refused even with enough cash paid.
        QTest::newRow("negative write-off") << "-10"
                                            << "500"
                                            << "0" << writeOff;
        QTest::newRow("negative paid") << "0"
                                       << "-100"
                                       << "0"
                                       << "支付金额不能为负数！！";
        QTest::newRow("negative invoice") << "0"
                                          << "200"
                                          << "-1"
                                          << "发票金额不能为负数！！";
        // A paid amount far above any real payment is refused by an upper bound.
        QTest::newRow("paid beyond any real payment") << "0"
                                                      << "922337203685477"
                                                      << "0"
                                                      << "支付金额不能超过10000000000元！！";
    }
    void amountRefusals() {
        QFETCH(QString, writeOff);
        QFETCH(QString, paid);
        QFETCH(QString, invoice);
        // The worked bill without a card, with a 200 deposit.
        example(QString());
        // A line priced 0 leaves consumption at 356 and makes three open lines.
        line(h->db(), u"101"_s, u"101"_s, u"小费"_s, u"0"_s, u"1"_s);
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.writeOff = writeOff;
        o.paid = paid;
        o.invoice = invoice;
        // The mixed pass hands over 1000 cash with change chosen so the tenders balance the quote
        // exactly, so only the amount bounds can refuse it.
        for (bool mixed : {false, true}) {
            QString message;
            try {
                if (mixed) {
                    CheckoutService::Tenders t;
                    t.cash = m(u"1000"_s);
                    // tenderedDue is what the tenders must cover for this quote; the change makes
                    // 1000 less change equal to it.
                    t.change = m(u"1000"_s) - CheckoutService::tenderedDue(svc().quote(o));
                    svc().settleMixed(o, t);
                } else {
                    svc().settle(o);
                }
            } catch (const HotelError& e) {
                message = e.message();
            }
            QTEST(message, "message");
        }
        // Neither pass wrote a bill, and all three lines are still open.
        QCOMPARE(count(u"消费主表"_s), 0);
        QCOMPARE(count(u"店内消费记录"_s), 3);
        // A tender beyond any real payment is refused too, whatever the change says.
        if (QTest::currentDataTag() == QByteArray("negative invoice")) {
            // Only on this row, with the invoice made valid, cash beyond the upper bound is
            // tendered with change that balances it, showing the bound applies to tenders as well.
            o.invoice = u"0"_s;
            CheckoutService::Tenders t;
            t.cash = m(u"922337203685477"_s);
            t.change = t.cash - CheckoutService::tenderedDue(svc().quote(o));
            QString refused;
            try {
                svc().settleMixed(o, t);
            } catch (const HotelError& e) {
                refused = e.message();
            }
            QCOMPARE(refused, u"支付金额不能超过10000000000元！！"_s);
            QCOMPARE(count(u"消费主表"_s), 0);
        }
        // The whole bill written off is allowed: nothing is due, the deposit goes back.
        o.writeOff = u"356"_s;
        // Writing off the whole 356 with nothing paid is allowed: the due is zero and the 200
        // deposit comes back as change.
        o.paid = u"0"_s;
        o.invoice = u"0"_s;
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.quote.amountDue, Money());
        QCOMPARE(r.quote.change, m(u"200"_s));
    }

    // 含角分 keeps the jiao and fen of the amount due, and nothing below the fen.
    void amountDueToTheFen_data() {
        // Under 含角分 the amount due is rounded half up to the fen.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("due");
        // 385.155 rounds up to 385.16, 385.1549 down to 385.15, and a whole fen stays as it is.
        QTest::newRow("half a fen up") << "385.155"
                                       << "385.16";
        QTest::newRow("below half") << "385.1549"
                                    << "385.15";
        QTest::newRow("whole fen") << "385.15"
                                   << "385.15";
    }
    // The line is marked 否 and 400 paid covers every row, so the due is the price rounded to the
    // fen, in the quote and in 应收 alike.
    void amountDueToTheFen() {
        QFETCH(QString, price);
        s.roundingRule = u"含角分"_s;
        room(h->db(), u"103"_s, u"103"_s);
        line(h->db(), u"103"_s, u"103"_s, u"洗衣"_s, price, u"1"_s, u"否"_s);
        CheckoutService::Options o;
        o.room = u"103"_s;
        o.paid = u"400"_s;
        const CheckoutService::Result r = svc().settle(o);
        QTEST(r.quote.amountDue.toString(), "due");
        QTEST(moneyOf(h->db(), u"select 应收 from 消费主表 where 流水号=:k"_s, r.billNo).toString(), "due");
    }

    // The worked bill waived for member 8888: nothing is received, yet points are earned on the
    // 289 that would have been due.
    void waivedBillStillEarnsPoints() {
        example();
        CheckoutService::Options o = member();
        // waive makes the bill type 免单; no paid amount is needed.
        o.waive = true;
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.type, u"免单"_s);
        QCOMPARE(moneyOf(h->db(), u"select 实收 from 消费主表 where 流水号=:k"_s, r.billNo), Money());
        QCOMPARE(moneyOf(h->db(), u"select 现金收取 from 消费主表 where 流水号=:k"_s, r.billNo), Money());
        QCOMPARE(moneyOf(h->db(), u"select 收现金 from 消费主表 where 流水号=:k"_s, r.billNo), Money());
        // The card starts without points, so pointsAfter equals the 289 due.
        QCOMPARE(r.pointsAfter, m(u"289"_s));
        // The deposit goes back as change; nothing counts as card takings.
        QCOMPARE(moneyOf(h->db(), u"select 找零 from 消费主表 where 流水号=:k"_s, r.billNo), m(u"200"_s));
        QCOMPARE(takings(r.billNo), Money());
    }

    // A waived bill of a stored-value card debits nothing and records no card takings.
    void waivedBillLeavesTheCard_data() {
        // Neither a balance that could pay 289 nor one that could not is debited.
        QTest::addColumn<QString>("balance");
        QTest::newRow("card could pay") << "1000";
        QTest::newRow("card could not pay") << "50";
    }
    void waivedBillLeavesTheCard() {
        QFETCH(QString, balance);
        // The worked bill on card 8888 at rate 8, with the row's balance.
        example(u"8888"_s, u"8"_s, balance);
        CheckoutService::Options o = member();
        o.waive = true;
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.type, u"免单"_s);
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"8888"_s), m(balance));
        QCOMPARE(takings(r.billNo), Money());
        // billReport shows no card or cash income for a waived bill and prints the 200 deposit as
        // 退款.
        const ReportData d = CheckoutService::billReport(r, s);
        QCOMPARE(d.variable(u"储值卡消费"_s), u"0"_s);
        QCOMPARE(d.variable(u"现金收入"_s), u"0"_s);
        QCOMPARE(d.variable(u"结帐方式"_s), u"免单"_s);
        QCOMPARE(d.variable(u"退款"_s), u"200"_s);
    }

    // An error after the first write rolls everything back and is logged to bug.txt.
    void failureLeavesEverythingUntouched() {
        // Card 8888 holds 1000, so a successful settlement would debit it and add points.
        example(u"8888"_s, u"8"_s, u"1000"_s);
        // Dropping the detail table makes writing the detail rows fail partway through settlement;
        // PostgreSQL needs cascade for dependent objects, SQLite takes the plain form.
        h->db().exec(h->db().isPostgres() ? u"drop table 消费详细 cascade"_s : u"drop table 消费详细"_s);
        QString message;
        try {
            svc().settle(member());
        } catch (const HotelError& e) {
            message = e.message();
        }
        // The failure surfaces as a HotelError whose message starts with the check-out error
        // prefix.
        QVERIFY2(message.startsWith(u"结帐信息错误："_s), qPrintable(message));
        QCOMPARE(count(u"消费主表"_s), 0);
        // Both open lines, the room's occupation and main room, the card balance and its zero
        // points are all as seeded, so everything written before the failure was rolled back.
        QCOMPARE(count(u"店内消费记录"_s), 2);
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"101"_s), u"占用"_s);
        QCOMPARE(value(h->db(), u"select 主牌 from 酒店手牌表 where 手牌号=:k"_s, u"101"_s), u"101"_s);
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"8888"_s), m(u"1000"_s));
        QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表 where 卡号=:k"_s, u"8888"_s), Money());
        QFile bug(QDir(h->home()).filePath(u"bug.txt"_s));
        QVERIFY(bug.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(bug.readAll());
        // The log entry begins with the fixed clock's time and a full-width colon.
        QVERIFY2(logged.startsWith(u"2026-03-15 11:30:00："_s), qPrintable(logged));
    }

    // Once a group is settled its rooms are released and its lines removed, so settling again
    // throws and leaves a single bill.
    void secondSettlementOfTheSameGroupIsRefused() {
        example(QString());
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.paid = u"200"_s;
        svc().settle(o);
        QVERIFY_THROWS_EXCEPTION(HotelError, svc().settle(o));
        QCOMPARE(count(u"消费主表"_s), 1);
    }

    // expectedDue pins the amount the desk saw; a line added after the quote changes the due, so
    // settlement is refused and all three lines stay open.
    void changedBillIsRefused() {
        example(QString());
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.paid = u"200"_s;
        o.expectedDue = svc().quote(o).amountDue;
        line(h->db(), u"101"_s, u"101"_s, u"可乐"_s, u"5"_s, u"1"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, svc().settle(o));
        QCOMPARE(count(u"店内消费记录"_s), 3);
    }

    // Report variables for the worked bill paid from a card holding 1000.
    void billReportVariables() {
        example(u"8888"_s, u"8"_s, u"1000"_s);
        s.hotelName = u"测试酒店"_s;
        const CheckoutService::Result r = svc().settle(member());
        const ReportData d = CheckoutService::billReport(r, s);
        QCOMPARE(d.variable(u"账单号"_s), r.billNo);
        QCOMPARE(d.variable(u"酒店名称"_s), u"测试酒店"_s);
        // 总计 and 储值卡消费 are both the 289 due, paid wholly from the card, so no cash income.
        QCOMPARE(d.variable(u"总计"_s), u"289"_s);
        QCOMPARE(d.variable(u"储值卡消费"_s), u"289"_s);
        QCOMPARE(d.variable(u"现金收入"_s), u"0"_s);
        QCOMPARE(d.variable(u"会员卡上次余额"_s), u"1000"_s);
        // 1000 before less 289 leaves 711.
        QCOMPARE(d.variable(u"会员余额"_s), u"711"_s);
        QCOMPARE(d.variable(u"房租打折"_s), u"100%"_s);
        // A member's bill names the guest after the card number.
        QCOMPARE(d.variable(u"客户姓名"_s), u"会员8888"_s);
        // One report row per settled line: the room charge and the beer.
        QCOMPARE(d.rows().size(), 2);
        QCOMPARE(d.variable(u"消费金额"_s), u"356"_s);
        QCOMPARE(d.variable(u"优惠"_s), u"67.2"_s);
        QCOMPARE(d.variable(u"抹零"_s), u"0"_s);
        QCOMPARE(d.variable(u"结帐方式"_s), u"会员卡"_s);
    }

    // A member's concession is money: to the fen on the screen's quote, in the bill, in the trail
    // and on the printout, and the amount due follows from it.
    void discountToTheFen_data() {
        // Rows pair a price with a card rate; the discount is price × (1 − rate/10), rounded half
        // up to the fen.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discount");
        // 415.6 × 0.12 = 49.872, kept as 49.87.
        QTest::newRow("a tenth of a fen") << "415.6"
                                          << "8.8"
                                          << "49.87";
        // 0.15 × 0.5 = 0.075, exactly half a fen, rounds up to 0.08.
        QTest::newRow("half a fen") << "0.15"
                                    << "5"
                                    << "0.08";
        // 10.05 × 0.05 = 0.5025, below half a fen past 0.50, printed as 0.5.
        QTest::newRow("below half a fen") << "10.05"
                                          << "9.5"
                                          << "0.5";
        // 336 × 0.2 = 67.2 exactly, as in the worked example.
        QTest::newRow("whole fen") << "336"
                                   << "8"
                                   << "67.2";
    }
    // 含角分 keeps the due to the fen, so the discount can be compared directly with price minus due.
    void discountToTheFen() {
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        s.roundingRule = u"含角分"_s;
        room(h->db(), u"103"_s, u"103"_s);
        line(h->db(), u"103"_s, u"103"_s, u"房费"_s, price, u"1"_s);
        card(h->db(), u"77"_s, rate, u"0"_s);
        CheckoutService::Options o = member(u"103"_s, u"77"_s);
        o.paid = u"1000"_s;
        // The quote before settling already shows the rounded discount.
        QCOMPARE(svc().quote(o).discount.toString(), discount);
        const CheckoutService::Result r = svc().settle(o);
        QCOMPARE(r.quote.discount.toString(), discount);
        // The due is the price less the rounded discount, with no further rounding.
        QCOMPARE(r.quote.amountDue, m(price) - m(discount));
        QCOMPARE(moneyOf(h->db(), u"select 优惠 from 消费主表 where 流水号=:k"_s, r.billNo).toString(),
                 discount);
        QCOMPARE(CheckoutService::billReport(r, s).variable(u"优惠"_s), discount);
        // The 打折 entry of the operation log for this bill ends with the same discount.
        QVERIFY(value(h->db(), u"select 修改后 from 操作日志 where 操作='打折' and 对象=:k"_s, r.billNo)
                    .endsWith(u"优惠="_s + discount));
    }

    // A deposit larger than what the guest owes is printed as handed back, never as a negative
    // amount received.
    void printedDepositBack_data() {
        // Each row sets a deposit and a way of paying for the worked bill and checks the printed
        // amount received, the printed deposit handed back and the last field of the check-out
        // trail.
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("mode"); // cash / card / waive / tender
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("received"); // 实收款
        QTest::addColumn<QString>("back");     // 退还押金
        QTest::addColumn<QString>("rest");     // the trail's last field
        // Deposit 500 against 356 with nothing paid: nothing received, 144 handed back.
        QTest::newRow("cash, deposit above the bill") << "500"
                                                      << "cash"
                                                      << "0"
                                                      << "0"
                                                      << "144"
                                                      << "退还押金=144";
        // Deposit 200 plus 200 paid: 156 received beyond the deposit, nothing handed back.
        QTest::newRow("cash, deposit below the bill") << "200"
                                                      << "cash"
                                                      << "200"
                                                      << "156"
                                                      << "0"
                                                      << "尚需收取=156";
        // The card pays the 289 due, so the whole 200 deposit is handed back; the printout shows
        // 89 received.
        QTest::newRow("card pays all") << "200"
                                       << "card"
                                       << ""
                                       << "89"
                                       << "200"
                                       << "退还押金=200";
        // A waived bill receives nothing and hands back the whole deposit.
        QTest::newRow("waived") << "200"
                                << "waive"
                                << ""
                                << "0"
                                << "200"
                                << "退还押金=200";
        // Empty tenders against a 500 deposit end as the cash row does: 144 back.
        QTest::newRow("mixed tenders") << "500"
                                       << "tender"
                                       << ""
                                       << "0"
                                       << "144"
                                       << "退还押金=144";
    }
    void printedDepositBack() {
        QFETCH(QString, deposit);
        QFETCH(QString, mode);
        QFETCH(QString, paid);
        // Only the card row seeds card 8888, holding 1000; the other rows settle as plain guests.
        example(mode == u"card"_s ? u"8888"_s : QString(), u"8"_s, u"1000"_s);
        // The update has no where clause and sets every room's deposit; room 101 is the only room
        // seeded.
        SqlQuery(h->db(), u"update 酒店手牌表 set 押金=:k"_s).bind(u"k"_s, m(deposit)).exec();
        CheckoutService::Options o = mode == u"card"_s ? member() : CheckoutService::Options();
        o.room = u"101"_s;
        o.paid = paid;
        o.waive = mode == u"waive"_s;
        // In the tender row the empty Tenders rely on the deposit alone.
        const CheckoutService::Result r =
            mode == u"tender"_s ? svc().settleMixed(o, CheckoutService::Tenders()) : svc().settle(o);
        const ReportData d = CheckoutService::billReport(r, s);
        QTEST(d.variable(u"实收款"_s), "received");
        QTEST(d.variable(u"退还押金"_s), "back");
        // Trail fields are separated by full-width semicolons; section with −1 takes the last one.
        QTEST(value(h->db(), u"select 修改后 from 操作日志 where 操作='结帐' and 对象=:k"_s, r.billNo)
                  .section(u'；', -1),
              "rest");
    }

    // Every bill template the hotel starts with prints the deposit handed back, and no negative
    // amount.
    void billTemplatesPrintDepositBack_data() {
        // One row per bill template installed with a new hotel.
        QTest::addColumn<QString>("file");
        for (const QString& f :
             {u"结帐报表.html"_s, u"结帐报表1.html"_s, u"结帐报表2.html"_s, u"结帐报表3.html"_s,
              u"结帐报表4.html"_s, u"结帐报表5.html"_s, u"结帐报表6.html"_s})
            QTest::newRow(qPrintable(f)) << f;
    }
    // A deposit of 500 against 185 hands back 315, which every template must print as such and
    // never as −315.
    void billTemplatesPrintDepositBack() {
        QFETCH(QString, file);
        room(h->db(), u"601"_s, u"601"_s, u"500"_s);
        line(h->db(), u"601"_s, u"601"_s, u"房费"_s, u"185"_s, u"1"_s);
        CheckoutService::Options o;
        o.room = u"601"_s;
        const CheckoutService::Result r = svc().settle(o);
        // The default templates are installed into the hotel's home after settlement and read from
        // there by name.
        ReportCatalog::installDefaults(h->home());
        const auto doc = ReportDocument::fromFile(h->home(), file, CheckoutService::billReport(r, s));
        // Every variable a template names must be one billReport supplies.
        QCOMPARE(doc->unknownVariables(), QStringList());
        const QString text = doc->document()->toPlainText().simplified();
        // The expression allows an optional full-width colon and an optional space between the
        // label and the amount.
        QVERIFY2(text.contains(QRegularExpression(u"退还押金：? ?315"_s)), qPrintable(text));
        QVERIFY2(!text.contains(u"-315"_s), qPrintable(text));
    }

    // The check-out's trail line names bill columns only with the values stored in them; what the
    // desk still had to collect beyond the deposit, or handed back of it, goes under its own name.
    void trailNamesStoredValues_data() {
        // Each row settles the worked bill with a deposit and a mode and checks the trail against
        // the bill header and its last field against what was still collected or handed back.
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("mode"); // cash / hang / waive / card
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("rest");
        // With no deposit all 356 is still to collect.
        QTest::newRow("cash") << "0"
                              << "cash"
                              << "400"
                              << "尚需收取=356";
        QTest::newRow("cash after a deposit") << "200"
                                              << "cash"
                                              << "200"
                                              << "尚需收取=156";
        QTest::newRow("deposit handed back") << "500"
                                             << "cash"
                                             << "0"
                                             << "退还押金=144";
        // A hung bill's trail also names what is still to collect: the whole 356, or 156 after a
        // 200 deposit.
        QTest::newRow("hung, no deposit") << "0"
                                          << "hang"
                                          << ""
                                          << "尚需收取=356";
        QTest::newRow("hung after a deposit") << "200"
                                              << "hang"
                                              << ""
                                              << "尚需收取=156";
        QTest::newRow("waived") << "200"
                                << "waive"
                                << ""
                                << "退还押金=200";
        QTest::newRow("stored value") << "200"
                                      << "card"
                                      << ""
                                      << "退还押金=200";
    }
    // Splits the check-out trail into name=value fields and compares every field that names a bill
    // column.
    void trailNamesStoredValues() {
        QFETCH(QString, deposit);
        QFETCH(QString, mode);
        QFETCH(QString, paid);
        QFETCH(QString, rest);
        example(mode == u"card"_s ? u"8888"_s : QString(), u"8"_s, u"1000"_s);
        // Only room 101 exists, so this sets its deposit.
        SqlQuery(h->db(), u"update 酒店手牌表 set 押金=:k"_s).bind(u"k"_s, m(deposit)).exec();
        CheckoutService::Options o = mode == u"card"_s ? member() : CheckoutService::Options();
        o.room = u"101"_s;
        o.paid = paid;
        o.hang = mode == u"hang"_s;
        o.waive = mode == u"waive"_s;
        const CheckoutService::Result r = svc().settle(o);
        const QString after =
            value(h->db(), u"select 修改后 from 操作日志 where 操作='结帐' and 对象=:k"_s, r.billNo);
        QStringList named;
        // Fields whose name is not a 消费主表 column, such as the last one, are not compared in this
        // loop.
        for (const QString& field : after.split(u'；')) {
            const QString name = field.section(u'=', 0, 0), stored = field.section(u'=', 1);
            // 类型 is text, so it is compared with the stored text rather than as money.
            if (name == u"类型"_s) {
                QCOMPARE(stored, bill(name, r.billNo));
                named << name;
            } else if (Schema::find(Schema::Database::Main, u"消费主表"_s)->column(name)) {
                QCOMPARE(stored,
                         moneyOf(h->db(), u"select "_s + name + u" from 消费主表 where 流水号=:k"_s, r.billNo)
                             .toString());
                named << name;
            }
        }
        // The trail names exactly these columns, in this order.
        QCOMPARE(named, (QStringList{u"类型"_s, u"消费金额"_s, u"应收"_s, u"押金"_s, u"实收"_s, u"找零"_s}));
        // The last field is the row's amount still collected or handed back.
        QVERIFY2(after.endsWith(u'；' + rest), qPrintable(after));
    }

    // The printed bill names the guest's sex as recorded (the member's in member mode), says
    // what was received on a hung bill, and gives each line its room.
    void billReportOfAHungBill_data() {
        // Rows choose member mode and the sexes recorded on the room and on the card; the printed
        // sex follows the room for a guest and the card for a member.
        QTest::addColumn<bool>("memberMode");
        QTest::addColumn<QString>("roomSex");
        QTest::addColumn<QString>("cardSex");
        QTest::addColumn<QString>("sex");
        QTest::newRow("guest") << false << "女"
                               << ""
                               << "女";
        // A guest whose room records no sex prints none, even though the card has one.
        QTest::newRow("guest unknown") << false << ""
                                       << "男"
                                       << "";
        QTest::newRow("member") << true << "男"
                                << "女"
                                << "女";
    }
    void billReportOfAHungBill() {
        QFETCH(bool, memberMode);
        QFETCH(QString, roomSex);
        QFETCH(QString, cardSex);
        // Card 8888 at rate 10 with an empty balance, so nothing is discounted and hanging is
        // allowed in member mode.
        example(u"8888"_s, u"10"_s, u"0"_s);
        // Room 102 joins group 101 with a further 168, making the group's bill 356 + 168 = 524
        // against the 200 deposit.
        room(h->db(), u"102"_s, u"101"_s);
        line(h->db(), u"102"_s, u"101"_s, u"房费"_s, u"168"_s, u"1"_s);
        SqlQuery(h->db(), u"update 酒店手牌表 set 主客性别=:k where 手牌号='101'"_s)
            .bind(u"k"_s, roomSex)
            .exec();
        SqlQuery(h->db(), u"update 会员卡表 set 性别=:k where 卡号='8888'"_s).bind(u"k"_s, cardSex).exec();
        CheckoutService::Options o = member();
        o.memberMode = memberMode;
        o.hang = true;
        const CheckoutService::Result r = svc().settle(o);
        const ReportData d = CheckoutService::billReport(r, s);
        QTEST(d.variable(u"性别"_s), "sex");
        QCOMPARE(d.variable(u"结帐方式"_s), u"挂单"_s);
        // On a hung bill only the deposit was received as cash.
        QCOMPARE(d.variable(u"现金收入"_s), u"200"_s); // the deposit only
        QCOMPARE(d.variable(u"储值卡消费"_s), u"0"_s);
        QCOMPARE(d.variable(u"实收款"_s), u"324"_s); // still owed: 524 − 200
        // The report has a room column, and each row carries the room its line came from: 101
        // twice, then 102.
        const int room = d.columns().indexOf(u"手牌号"_s);
        QVERIFY(room >= 0);
        QStringList rooms;
        for (const QStringList& row : d.rows())
            rooms << row[room];
        QCOMPARE(rooms, (QStringList{u"101"_s, u"101"_s, u"102"_s}));
    }

    // The deposit is set against the bill as in the plain check-out: the tenders cover 应收 − 押金,
    // a deposit larger than the bill is change, the room's deposit is cleared, and the bill adds up.
    void mixedTender_data() {
        // Rows give the deposit, the cash, voucher and credit-card tenders and the change for a
        // 300 room charge, with the expected cash takings and bill change.
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("cashTaken"); // 现金收取: cash kept plus the deposit's share
        QTest::addColumn<QString>("billChange");
        // 50 deposit + 100 cash + 100 voucher + 50 credit = 300; cash takings of 150 are the cash
        // plus the deposit.
        QTest::newRow("three parts") << "50"
                                     << "100"
                                     << "100"
                                     << "50"
                                     << "0"
                                     << "150"
                                     << "0";
        // 50 + 200 + 100 = 350 with 50 change; cash takings of 200 are the 150 kept plus the 50
        // deposit, and the bill records the 50 change.
        QTest::newRow("cash over") << "50"
                                   << "200"
                                   << "100"
                                   << "0"
                                   << "50"
                                   << "200"
                                   << "50";
        // With no deposit, three tenders of 100 cover 300 exactly.
        QTest::newRow("no deposit") << "0"
                                    << "100"
                                    << "100"
                                    << "100"
                                    << "0"
                                    << "100"
                                    << "0";
        // A deposit of 400 covers the 300 alone with every tender zero: 300 of it counts as cash
        // taken and 100 is written as bill change.
        QTest::newRow("deposit over the bill") << "400"
                                               << "0"
                                               << "0"
                                               << "0"
                                               << "0"
                                               << "300"
                                               << "100";
    }
    void mixedTender() {
        QFETCH(QString, deposit);
        QFETCH(QString, cash);
        QFETCH(QString, voucher);
        QFETCH(QString, credit);
        QFETCH(QString, change);
        // Room 701 carries card number 77, with no card row; the release must clear it.
        room(h->db(), u"701"_s, u"701"_s, deposit, u"77"_s);
        line(h->db(), u"701"_s, u"701"_s, u"房费"_s, u"300"_s, u"1"_s);
        CheckoutService::Options o;
        o.room = u"701"_s;
        CheckoutService::Tenders t;
        t.cash = m(cash);
        t.voucher = m(voucher);
        t.creditCard = m(credit);
        t.change = m(change);
        t.creditCardNo = u"6222"_s;
        const CheckoutService::Result r = svc().settleMixed(o, t);
        // settleMixed records the bill as type 联合结帐.
        QCOMPARE(r.type, u"联合结帐"_s);
        QTEST(moneyOf(h->db(), u"select 现金收取 from 消费主表 where 流水号=:k"_s, r.billNo).toString(),
              "cashTaken");
        QTEST(moneyOf(h->db(), u"select 找零 from 消费主表 where 流水号=:k"_s, r.billNo).toString(),
              "billChange");
        // 收现金 records the cash handed over, before change.
        QCOMPARE(moneyOf(h->db(), u"select 收现金 from 消费主表 where 流水号=:k"_s, r.billNo), m(cash));
        QCOMPARE(moneyOf(h->db(), u"select 代金卷收取 from 消费主表 where 流水号=:k"_s, r.billNo),
                 m(voucher));
        QCOMPARE(moneyOf(h->db(), u"select 押金 from 消费主表 where 流水号=:k"_s, r.billNo), m(deposit));
        // Whatever the split, the tenders add up to the 300 charged.
        QCOMPARE(takings(r.billNo), m(u"300"_s));
        // The detail rows carry the overall number like any other bill's.
        QCOMPARE(value(h->db(),
                       u"select count(*) from 消费详细 where 流水号=:k and 总流水号=:n"_s.replace(
                           u":n"_s, QString::number(r.totalNo)),
                       r.billNo),
                 u"1"_s);
        // The room is released as by the plain check-out: deposit, card and check-out time.
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"701"_s), u"脏台"_s);
        QCOMPARE(moneyOf(h->db(), u"select 押金 from 酒店手牌表 where 手牌号=:k"_s, u"701"_s), Money());
        QCOMPARE(value(h->db(), u"select 会员卡号 from 酒店手牌表 where 手牌号=:k"_s, u"701"_s), QString());
        QCOMPARE(value(h->db(), u"select 结账时间 from 酒店手牌表 where 手牌号=:k"_s, u"701"_s),
                 u"2026-03-15 11:30:00"_s);
        const ReportData d = CheckoutService::billReport(r, s);
        // 退款 prints 0 in every row, including the one whose deposit exceeded the bill.
        QCOMPARE(d.variable(u"退款"_s), u"0"_s);
        QTEST(d.variable(u"现金收入"_s), "cashTaken");
    }

    // Hung and waived bills take no tenders: nothing is written.
    void mixedTenderTakesNoHangOrWaive_data() {
        // Each row sets exactly one of hang and waive, so each flag is refused on its own.
        QTest::addColumn<bool>("hang");
        QTest::newRow("hang") << true;
        QTest::newRow("waive") << false;
    }
    void mixedTenderTakesNoHangOrWaive() {
        QFETCH(bool, hang);
        room(h->db(), u"708"_s, u"708"_s);
        line(h->db(), u"708"_s, u"708"_s, u"房费"_s, u"300"_s, u"1"_s);
        CheckoutService::Options o;
        o.room = u"708"_s;
        o.hang = hang;
        o.waive = !hang;
        o.guestName = u"王五"_s;
        CheckoutService::Tenders t;
        t.cash = m(u"300"_s);
        QString message;
        try {
            svc().settleMixed(o, t);
        } catch (const HotelError& e) {
            message = e.message();
        }
        QCOMPARE(message, u"挂单或免单不能联合结帐！！"_s);
        QCOMPARE(count(u"消费主表"_s), 0);
        // The refusal leaves the room's line open.
        QCOMPARE(count(u"店内消费记录"_s), 1);
    }

    // Bill 300, no deposit, card 99 holding 100; every row's tenders are refused.
    void mixedTenderRefusals_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("voucher");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // 250 cash does not reach 300.
        QTest::newRow("sum wrong") << "0"
                                   << "250"
                                   << "0"
                                   << "0"
                                   << "合计金额不正确！！";
        // 120 from the card plus 180 cash make 300, but the card holds only 100.
        QTest::newRow("member over balance") << "120"
                                             << "180"
                                             << "0"
                                             << "0"
                                             << "会员卡支付金额大于会员卡余额";
        // 200 cash less −100 change nets to 300, yet it is refused.
        QTest::newRow("negative change") << "0"
                                         << "200"
                                         << "0"
                                         << "-100"
                                         << "合计金额不正确！！";
        // 400 in vouchers less 100 change nets to 300, yet with no cash tendered it is refused.
        QTest::newRow("change without cash") << "0"
                                             << "0"
                                             << "400"
                                             << "100"
                                             << "合计金额不正确！！";
    }
    void mixedTenderRefusals() {
        QFETCH(QString, member);
        QFETCH(QString, cash);
        QFETCH(QString, voucher);
        QFETCH(QString, change);
        room(h->db(), u"702"_s, u"702"_s);
        line(h->db(), u"702"_s, u"702"_s, u"房费"_s, u"300"_s, u"1"_s);
        card(h->db(), u"99"_s, u"10"_s, u"100"_s);
        CheckoutService::Options o;
        o.room = u"702"_s;
        CheckoutService::Tenders t;
        t.cash = m(cash);
        t.member = m(member);
        t.voucher = m(voucher);
        t.change = m(change);
        t.memberCardNo = u"99"_s;
        QString message;
        try {
            svc().settleMixed(o, t);
        } catch (const HotelError& e) {
            message = e.message();
        }
        QTEST(message, "message");
        QCOMPARE(count(u"消费主表"_s), 0);
        // No detail rows were copied either.
        QCOMPARE(count(u"消费详细"_s), 0);
        QCOMPARE(count(u"店内消费记录"_s), 1);
        QCOMPARE(value(h->db(), u"select 使用状态 from 酒店手牌表 where 手牌号=:k"_s, u"702"_s), u"占用"_s);
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"99"_s), m(u"100"_s));
    }

    // 200 cash plus 100 from card 98 settle the 300 charge.
    void mixedTenderWithCard() {
        room(h->db(), u"703"_s, u"703"_s);
        line(h->db(), u"703"_s, u"703"_s, u"房费"_s, u"300"_s, u"1"_s);
        card(h->db(), u"98"_s, u"10"_s, u"100"_s);
        CheckoutService::Options o;
        o.room = u"703"_s;
        CheckoutService::Tenders t;
        t.cash = m(u"200"_s);
        t.member = m(u"100"_s);
        t.memberCardNo = u"98"_s;
        const CheckoutService::Result r = svc().settleMixed(o, t);
        QCOMPARE(r.balanceBefore, m(u"100"_s));
        // The card's whole 100 is used up.
        QCOMPARE(r.balanceAfter, Money());
        // Points are earned on the full 300 though the card paid only 100.
        QCOMPARE(r.pointsAfter, m(u"300"_s));
        QCOMPARE(moneyOf(h->db(), u"select 会员卡收取 from 消费主表 where 流水号=:k"_s, r.billNo),
                 m(u"100"_s));
    }

    // The check-out day goes into date-time columns as its midnight: a date-time bound finds it
    // on either engine.
    void settlementDayIsMidnight_data() {
        // Both paths must store the check-out day the same way.
        QTest::addColumn<bool>("mixed");
        QTest::newRow("check-out") << false;
        QTest::newRow("mixed tenders") << true;
    }
    void settlementDayIsMidnight() {
        QFETCH(bool, mixed);
        room(h->db(), u"704"_s, u"704"_s);
        line(h->db(), u"704"_s, u"704"_s, u"房费"_s, u"300"_s, u"1"_s);
        card(h->db(), u"97"_s, u"10"_s, u"0"_s);
        // Default-constructed so that either branch can assign it.
        CheckoutService::Result r;
        if (mixed) {
            CheckoutService::Tenders t;
            t.cash = m(u"300"_s);
            t.memberCardNo = u"97"_s;
            r = svc().settleMixed(member(u"704"_s, u"97"_s), t);
        } else {
            CheckoutService::Options o = member(u"704"_s, u"97"_s);
            o.paid = u"300"_s;
            r = svc().settle(o);
        }
        // Although the clock reads 11:30, the bill's check-out date holds the day at midnight, and
        // so does the card's last-use time below.
        QCOMPARE(value(h->db(), u"select 结帐日期 from 消费主表 where 流水号=:k"_s, r.billNo),
                 u"2026-03-15 00:00:00"_s);
        QCOMPARE(value(h->db(), u"select 最后消费时间 from 会员卡表 where 卡号=:k"_s, u"97"_s),
                 u"2026-03-15 00:00:00"_s);
        const QDateTime midnight(QDate(2026, 3, 15), QTime(0, 0));
        // A half-open range from midnight to the next midnight, bound as date-times, must find the
        // bill on either engine.
        SqlQuery bills(h->db(), u"select 流水号 from 消费主表 where 结帐日期>=:d and 结帐日期<:e"_s);
        bills.bind(u"d"_s, midnight).bind(u"e"_s, midnight.addDays(1)).exec();
        QVERIFY(bills.next());
        QCOMPARE(bills.text(0), r.billNo);
        // Used today: not idle since today.
        SqlQuery idle(h->db(), u"select count(*) as n from 会员卡表 where 最后消费时间<:d"_s);
        // A last use stored at midnight is not before midnight, so no card counts as idle.
        idle.bind(u"d"_s, midnight).exec();
        QVERIFY(idle.next());
        QCOMPARE(idle.integer(u"n"_s), 0);
    }

    // A line that reaches the group after the check-out read its lines is not deleted unbilled: a
    // trigger on the bill header adds one in the middle of the check-out.
    void onlyBilledLinesAreDeleted_data() {
        // Both paths must delete only the lines they billed.
        QTest::addColumn<bool>("mixed");
        QTest::newRow("check-out") << false;
        QTest::newRow("mixed tenders") << true;
    }
    void onlyBilledLinesAreDeleted() {
        QFETCH(bool, mixed);
        room(h->db(), u"705"_s, u"705"_s);
        // Room 706 joins group 705; room 707's line belongs to a group that is not settled.
        room(h->db(), u"706"_s, u"705"_s);
        line(h->db(), u"705"_s, u"705"_s, u"房费"_s, u"200"_s, u"1"_s);
        line(h->db(), u"706"_s, u"705"_s, u"房费"_s, u"100"_s, u"1"_s);
        line(h->db(), u"707"_s, u"707"_s, u"房费"_s, u"100"_s, u"1"_s);
        // The late line belongs to room 706 of group 705, the group being settled, yet it is
        // inserted only after the check-out has read its lines.
        const QString late =
            u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,退菜) values "
            "('706','705','迟到',50000,10000,50000,'否','否')"_s;
        // SQLite takes the insert directly in the trigger body; PostgreSQL needs a plpgsql
        // function returning new and a row-level trigger calling it.
        if (h->db().isSqlite()) {
            h->db().exec(u"create trigger 迟到 after insert on 消费主表 begin "_s + late + u"; end"_s);
        } else {
            h->db().exec(u"create function 迟到() returns trigger language plpgsql as $$ begin "_s + late +
                         u"; return new; end $$"_s);
            h->db().exec(
                u"create trigger 迟到 after insert on 消费主表 for each row execute function 迟到()"_s);
        }
        CheckoutService::Options o;
        o.room = u"705"_s;
        CheckoutService::Result r;
        if (mixed) {
            CheckoutService::Tenders t;
            t.cash = m(u"300"_s);
            r = svc().settleMixed(o, t);
        } else {
            o.paid = u"300"_s;
            r = svc().settle(o);
        }
        // The quote saw only the two lines present before the header insert, and exactly those two
        // went into the details.
        QCOMPARE(r.quote.lines.size(), 2);
        QCOMPARE(value(h->db(), u"select count(*) from 消费详细 where 流水号=:k"_s, r.billNo), u"2"_s);
        SqlQuery open(h->db(), u"select 手牌号,消费项目 from 店内消费记录 order by ID"_s);
        open.exec();
        QStringList left;
        while (open.next())
            left << open.text(0) + u' ' + open.text(1);
        // The late line and room 707's line are still open, in insertion order.
        QCOMPARE(left, QStringList({u"707 房费"_s, u"706 迟到"_s}));
    }
};

// Generates main() for the Qt Test runner; the moc include supplies the Q_OBJECT code for the
// class defined in this .cpp.
QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
