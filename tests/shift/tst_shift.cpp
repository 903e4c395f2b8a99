/*
 * Tests ShiftService, the shift handover. It reads current figures from bills not yet handed over,
 * writes a row to 交班管理, and stamps bills and lines with that row's number; history and report
 * views are built from these rows. Bills come either straight from ShiftData::bill() or from real
 * CheckoutService and HangBillService calls, so tenders land in the columns a real settlement
 * fills. handOver takes the figures shown earlier. When bills or the previous balance changed
 * since, it returns done = false with fresh figures and writes nothing, so callers pass those
 * figures back to confirm. Each test starts from a fresh TestHotel with the clock pinned at 22:00
 * on 15 March.
 */
#include "app/roomboardservice.h"
#include "billing/checkoutservice.h"
#include "billing/hangbillservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "reports/shiftbilllist.h"
#include "shift/shiftservice.h"
#include "shiftdata.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ShiftData;

class TestShift : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Each call makes a new service over the test database and the shared clock, so tests simply
    // call svc() again whenever they need one.
    ShiftService svc() const { return ShiftService(h->db(), Clock::instance()); }
    QString scalar(const QString& sql) const { return h->scalar(sql); }
    int count(const QString& sql) const { return h->scalar(sql).toInt(); }
    // Inserts an earlier handover at 20:00 on the 14th that passed on the given amount.
    // workedFigures shows current() taking its amount as the previous balance and its time as the
    // period start.
    void previousHandover(const QString& passedOn) {
        SqlQuery(h->db(), u"insert into 交班管理 (当班时间,交班时间,交班日期,交接员工,交接金额) values "
                          "('x','2026-03-14 20:00:00','2026-03-14','李四',:a)"_s)
            .bind(u"a"_s, m(passedOn))
            .exec();
    }
    // The worked figures: cash 600 + voucher 200 + credit 100 + one-card 100 = takings 1000; a hang
    // bill of 300 and a stored-value bill of 250 outside the takings.
    void workedBills() {
        // B1 is the only bill with two lines and the only write-off (0.5). B2 to B4 add one line
        // each, for five lines in all.
        bill(h->db(), {.no = u"B1"_s, .due = u"600"_s, .cash = u"600"_s, .writeOff = u"0.5"_s}, 2);
        bill(h->db(),
             {.no = u"B2"_s, .due = u"400"_s, .voucher = u"200"_s, .credit = u"100"_s, .oneCard = u"100"_s});
        // bill() binds 实收 as zero for a 挂单 bill. Its 300 is expected in hang, not in takings.
        bill(h->db(), {.no = u"B3"_s, .type = u"挂单"_s, .due = u"300"_s});
        bill(h->db(), {.no = u"B4"_s, .type = u"会员卡"_s, .due = u"250"_s, .stored = u"250"_s});
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(22, 0)));
    }
    void cleanup() { h.reset(); }

    void workedFigures() {
        previousHandover(u"100"_s);
        workedBills();
        const ShiftService::Figures f = svc().current();
        QCOMPARE(f.previous, m(u"100"_s));
        QCOMPARE(f.cash, m(u"600"_s));
        QCOMPARE(f.hang, m(u"300"_s));
        QCOMPARE(f.stored, m(u"250"_s));
        QCOMPARE(f.voucher, m(u"200"_s));
        QCOMPARE(f.credit, m(u"100"_s));
        QCOMPARE(f.oneCard, m(u"100"_s));
        QCOMPARE(f.writeOff, m(u"0.5"_s));
        QCOMPARE(f.takings(), m(u"1000"_s));
        // Every handover in these tests fits previous + takings − handed in + float: here 100 +
        // 1000 − 500 + 200 = 800.
        QCOMPARE(f.passedOn(m(u"500"_s), m(u"200"_s)), m(u"800"_s));
        // The period runs from the previous handover's time to the pinned clock.
        QCOMPARE(f.period(), u"2026-03-14 20:00:00 至 2026-03-15 22:00:00"_s);

        const ShiftService::Outcome out = svc().handOver(u"admin"_s, f, m(u"500"_s), m(u"200"_s));
        QVERIFY(out.done);
        // Five stamped lines: B1's two plus one each for B2, B3 and B4.
        QCOMPARE(out.stampedLines, 5);
        const qint64 n = out.record.number;
        const auto r = svc().record(n);
        QVERIFY(r);
        QCOMPARE(r->passedOn, m(u"800"_s));
        QCOMPARE(r->previous, m(u"100"_s));
        QCOMPARE(r->takings, m(u"1000"_s));
        QCOMPARE(r->cash, m(u"600"_s));
        QCOMPARE(r->hang, m(u"300"_s));
        QCOMPARE(r->stored, m(u"250"_s));
        QCOMPARE(r->handedIn, m(u"500"_s));
        QCOMPARE(r->floatReceived, m(u"200"_s));
        QCOMPARE(r->operatorName, u"admin"_s);
        QCOMPARE(r->date, u"2026-03-15"_s);
        QCOMPARE(r->time, u"2026-03-15 22:00:00"_s);
        QCOMPARE(r->period, u"2026-03-14 20:00:00 至 2026-03-15 22:00:00"_s);
        // Every seeded bill and line carries 是 and the new row's number.
        QCOMPARE(count(u"select count(*) from 消费主表 where 交班完毕='是' and 交班编号=%1"_s.arg(n)), 4);
        QCOMPARE(count(u"select count(*) from 消费详细 where 交班完毕='是' and 交班编号=%1"_s.arg(n)), 5);

        // The next shift starts from this one.
        const ShiftService::Figures next = svc().current();
        // The next shift's previous balance is what this one passed on. No bills are left open,
        // and the next period starts at this handover's time.
        QCOMPARE(next.previous, m(u"800"_s));
        QCOMPARE(next.takings(), Money());
        QCOMPARE(next.openBills, 0);
        QCOMPARE(next.periodStart, u"2026-03-15 22:00:00"_s);
    }

    // Only what a real check-out writes: a hang bill in 挂帐金额 only, a stored-value payment in
    // 储值卡收入 only.
    void realSettlementsLandInTheirColumn_data() {
        QTest::addColumn<bool>("hang");
        QTest::newRow("hang bill") << true;
        QTest::newRow("stored value") << false;
    }
    void realSettlementsLandInTheirColumn() {
        QFETCH(bool, hang);
        AppSettings s;
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        // Raw stored amounts: 1680000 stands for 168 and quantity 10000 for 1, as the expected 168
        // below shows. Only the stored-value case puts a card number on the room.
        SqlQuery(h->db(),
                 u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,开单时间,主客姓名,会员卡号,押金,"
                 "房费打折,应收房费单价,实收房费单价) values ('201','标准间','占用','201',:t,'王五',:c,0,1,"
                 "1680000,1680000)"_s)
            .bind(u"t"_s, QDateTime(QDate(2026, 3, 15), QTime(8, 0)))
            .bind(u"c"_s, hang ? QString() : u"8888"_s)
            .exec();
        SqlQuery(h->db(),
                 u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折,退菜,"
                 "操作员) values ('201','201','房费',1680000,10000,1680000,:t,'否','否','admin')"_s)
            .bind(u"t"_s, QDateTime(QDate(2026, 3, 15), QTime(8, 0)))
            .exec();
        // The card is given a raw 5000000 of stored value for the member settlement.
        if (!hang)
            SqlQuery(h->db(), u"insert into 会员卡表 (卡号,姓名,会员卡类型,折扣率,储值金额,当前积分) values "
                              "('8888','会员','金卡','10',5000000,0)"_s)
                .exec();
        CheckoutService::Options o;
        o.room = u"201"_s;
        o.hang = hang;
        o.memberMode = !hang;
        o.cardNo = hang ? QString() : u"8888"_s;
        // After settling, the one open bill's 168 must sit only in hang or only in stored. Cash
        // and takings stay zero either way.
        CheckoutService(h->db(), s, Clock::instance()).settle(o);
        const ShiftService::Figures f = svc().current();
        QCOMPARE(f.openBills, 1);
        QCOMPARE(f.hang, hang ? m(u"168"_s) : Money());
        QCOMPARE(f.stored, hang ? Money() : m(u"168"_s));
        QCOMPARE(f.cash, Money());
        QCOMPARE(f.takings(), Money());
    }

    // A hung bill whose deposit paid part of it is repaid later: across the handovers its cash is
    // counted once, the deposit's share by the handover that took the hung bill (or by the one
    // handover that takes both when it is repaid within the same shift).
    void repaidHangBillCountsItsDepositOnce_data() {
        QTest::addColumn<bool>("handedOverBetween");
        QTest::newRow("repaid in a later shift") << true;
        QTest::newRow("repaid in the same shift") << false;
    }
    void repaidHangBillCountsItsDepositOnce() {
        QFETCH(bool, handedOverBetween);
        AppSettings& s = AppSettings::instance();
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        // Room 168 a night, 50 deposited: the guest leaves owing 118.
        SqlQuery(
            h->db(),
            u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,开单时间,主客姓名,会员卡号,押金,"
            "房费打折,应收房费单价,实收房费单价) values ('201','标准间','占用','201',:t,'王五','',500000,1,"
            "1680000,1680000)"_s)
            .bind(u"t"_s, QDateTime(QDate(2026, 3, 15), QTime(8, 0)))
            .exec();
        SqlQuery(h->db(),
                 u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折,退菜,"
                 "操作员) values ('201','201','房费',1680000,10000,1680000,:t,'否','否','admin')"_s)
            .bind(u"t"_s, QDateTime(QDate(2026, 3, 15), QTime(8, 0)))
            .exec();
        CheckoutService::Options o;
        o.room = u"201"_s;
        o.hang = true;
        // Checking out hung with a 50 deposit leaves 118 owing on the bill.
        const QString billNo = CheckoutService(h->db(), s, Clock::instance()).settle(o).billNo;

        Money cash, hang;
        if (handedOverBetween) {
            // With a handover in between, the first shift records the 50 deposit as cash and the
            // 118 as hung.
            const ShiftService::Outcome first = svc().handOver(u"admin"_s, svc().current(), Money(), Money());
            QVERIFY(first.done);
            QCOMPARE(first.record.cash, m(u"50"_s));
            QCOMPARE(first.record.hang, m(u"118"_s));
            cash += first.record.cash;
            hang += first.record.hang;
        }
        // Next morning the bill is repaid with 120 tendered: 118 goes to cash and 2 is change.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
        const HangBillService::Repaid r =
            HangBillService(h->db(), Clock::instance()).repay({billNo}, false, QString(), u"120"_s);
        QCOMPARE(r.cash, m(u"118"_s));
        QCOMPARE(r.change, m(u"2"_s));

        const ShiftService::Figures shown = svc().current();
        QCOMPARE(shown.openBills, 1);
        // In the later shift only the repaid 118 is new cash. Without a handover between, one
        // shift holds the deposit and the repayment, 50 + 118 = 168. Hang is zero either way
        // because the bill is repaid.
        QCOMPARE(shown.cash, handedOverBetween ? m(u"118"_s) : m(u"168"_s));
        QCOMPARE(shown.hang, Money());
        // The room board's takings must agree with the shift's cash figure.
        QCOMPARE(RoomBoardService(h->db()).takings().taken, shown.cash);
        const ShiftService::Outcome second = svc().handOver(u"admin"_s, shown, Money(), Money());
        QVERIFY(second.done);
        QCOMPARE(second.record.cash, shown.cash);
        cash += second.record.cash;
        hang += second.record.hang;
        // Across both handovers the cash adds to 168 exactly once. Hang appears only when the
        // first handover took the bill while it was still hung.
        QCOMPARE(cash, m(u"168"_s));
        QCOMPARE(hang, handedOverBetween ? m(u"118"_s) : Money());
        // The bill itself still adds up to what it was due.
        QCOMPARE(SqlQuery::moneyFromVariant(
                     scalar(u"select 现金收取 from 消费主表 where 流水号='%1'"_s.arg(billNo))),
                 m(u"168"_s));
        // The second handover stamped the repaid bill, so no cash is left open.
        QCOMPARE(svc().current().cash, Money());
    }

    void firstHandoverWithNoOpenBillsStillRecordsARow() {
        const ShiftService::Figures f = svc().current();
        QCOMPARE(f.latestNumber, 0);
        // With no handover row yet, the period starts at 2000-01-01 01:00:00 and the previous
        // balance is zero.
        QCOMPARE(f.periodStart, u"2000-01-01 01:00:00"_s);
        QCOMPARE(f.previous, Money());
        QCOMPARE(f.takings(), Money());
        QCOMPARE(f.hang, Money());
        QCOMPARE(f.openBills, 0);
        // Even with nothing open, a row is written; it passes on only the 50 float.
        const ShiftService::Outcome out = svc().handOver(u"admin"_s, f, Money(), m(u"50"_s));
        QVERIFY(out.done);
        QCOMPARE(count(u"select count(*) from 交班管理"_s), 1);
        QCOMPARE(svc().record(out.record.number)->passedOn, m(u"50"_s));
        QCOMPARE(svc().record(out.record.number)->period, u"2000-01-01 01:00:00 至 2026-03-15 22:00:00"_s);
    }

    // The form stays open a while before the confirmation: the stored period ends, like the printed
    // one, when the figures were read, and the next period starts exactly there. Figures shown
    // again after a change end when they were shown again.
    void periodEndsWhenTheFiguresWereShown() {
        workedBills();
        const ShiftService::Figures shown = svc().current();
        const QString printed =
            ShiftService::handoverReport(shown, m(u"500"_s), Money(), u"admin"_s).variable(u"当班时间"_s);
        // 95 seconds pass before the confirmation. The stored period still ends at 22:00:00, when
        // the figures were read.
        Clock::instance().advance(95);
        const ShiftService::Outcome out = svc().handOver(u"admin"_s, shown, m(u"500"_s), Money());
        QVERIFY(out.done);
        const auto r = svc().record(out.record.number);
        QCOMPARE(r->period, printed);
        QCOMPARE(r->period, u"2000-01-01 01:00:00 至 2026-03-15 22:00:00"_s);
        QCOMPARE(r->time, u"2026-03-15 22:00:00"_s);
        QCOMPARE(out.record.period, printed);
        QCOMPARE(svc().current().periodStart, u"2026-03-15 22:00:00"_s);

        const ShiftService::Figures second = svc().current(); // 22:01:35
        // LATE arrives one minute after the second read, so the handover with those figures is
        // refused. The fresh figures in again.figures were read at 22:02:35. The handover
        // confirmed 30 seconds later stores that read time as the end, not 22:03:05.
        Clock::instance().advance(60);
        bill(h->db(), {.no = u"LATE"_s, .due = u"88"_s, .cash = u"88"_s});
        const ShiftService::Outcome again = svc().handOver(u"admin"_s, second, Money(), Money());
        QVERIFY(!again.done);
        Clock::instance().advance(30);
        const ShiftService::Outcome done = svc().handOver(u"admin"_s, again.figures, Money(), Money());
        QVERIFY(done.done);
        QCOMPARE(svc().record(done.record.number)->period, u"2026-03-15 22:00:00 至 2026-03-15 22:02:35"_s);
    }

    // A bill settled on another station after the form opened: the stored figures are those of
    // the bills stamped, never the older ones shown.
    void billSettledWhileTheFormIsOpen() {
        workedBills();
        const ShiftService::Figures shown = svc().current();
        // LATE is settled after the figures were shown, adding 88 cash and a fifth bill.
        bill(h->db(), {.no = u"LATE"_s, .due = u"88"_s, .cash = u"88"_s});

        // The stale figures are refused. Nothing is written or stamped, and the returned figures
        // include LATE: 600 + 88 = 688 cash.
        const ShiftService::Outcome first = svc().handOver(u"admin"_s, shown, m(u"500"_s), Money());
        QVERIFY(!first.done);
        QCOMPARE(first.figures.cash, m(u"688"_s));
        QCOMPARE(first.figures.openBills, 5);
        QCOMPARE(count(u"select count(*) from 交班管理"_s), 0);
        QCOMPARE(count(u"select count(*) from 消费主表 where 交班完毕='是' or 交班编号 is not null"_s), 0);
        QCOMPARE(count(u"select count(*) from 消费详细 where 交班完毕='是'"_s), 0);

        // Handing over with the refreshed figures succeeds. Takings are 1000 + 88 = 1088 and LATE
        // carries the row's number.
        const ShiftService::Outcome second = svc().handOver(u"admin"_s, first.figures, m(u"500"_s), Money());
        QVERIFY(second.done);
        const qint64 n = second.record.number;
        QCOMPARE(svc().record(n)->cash, m(u"688"_s));
        QCOMPARE(svc().record(n)->takings, m(u"1088"_s));
        QCOMPARE(scalar(u"select 交班编号 from 消费主表 where 流水号='LATE'"_s).toLongLong(), n);
        // What the row says equals what its bills hold.
        QCOMPARE(SqlQuery::moneyFromVariant(
                     scalar(u"select sum(现金收取) from 消费主表 where 交班编号=%1"_s.arg(n))),
                 svc().record(n)->cash);
    }

    // A second handover while the form was open elsewhere: the previous balance moved, so ask again.
    void handoverElsewhereMeanwhileAsksAgain() {
        workedBills();
        const ShiftService::Figures shown = svc().current();
        // Another operator hands over first with fresh figures, taking every open bill and passing
        // on the whole 1000.
        QVERIFY(svc().handOver(u"李四"_s, svc().current(), Money(), Money()).done);
        const ShiftService::Outcome out = svc().handOver(u"admin"_s, shown, Money(), Money());
        // The older figures are refused. The fresh ones show no open bills and a previous balance
        // of 1000, and only 李四's row exists.
        QVERIFY(!out.done);
        QCOMPARE(out.figures.openBills, 0);
        QCOMPARE(out.figures.previous, m(u"1000"_s));
        QCOMPARE(count(u"select count(*) from 交班管理"_s), 1);
    }

    void failureStampsNothing() {
        workedBills();
        const ShiftService::Figures f = svc().current();
        // Dropping the lines table makes the handover fail partway. PostgreSQL needs cascade to
        // drop it together with the objects that depend on it.
        h->db().exec(h->db().isPostgres() ? u"drop table 消费详细 cascade"_s : u"drop table 消费详细"_s);
        try {
            svc().handOver(u"admin"_s, f, Money(), Money());
            QFAIL("a failed handover reported success");
        } catch (const HotelError& e) {
            // The message must start with the 交班失败 prefix and carry more text after it.
            QVERIFY(e.message().startsWith(u"交班失败"_s));
            QVERIFY(e.message().size() > u"交班失败，未做任何更改："_s.size());
        }
        // After the failure there is no handover row and no stamped bill: nothing was kept.
        QCOMPARE(count(u"select count(*) from 交班管理"_s), 0);
        QCOMPARE(count(u"select count(*) from 消费主表 where 交班完毕='是' or 交班编号 is not null"_s), 0);
    }

    // A bill whose flag was never set counts as open like any other; a stamped one does not.
    void reopenedAndUnflaggedBillsAreOpen() {
        // OLD is already stamped 是 and stays out. NOFLAG has its flag nulled after insert and
        // still counts, so open cash is 30 + 5 = 35 over two bills with one line each.
        bill(h->db(), {.no = u"OLD"_s, .due = u"70"_s, .cash = u"70"_s, .flag = u"是"_s});
        bill(h->db(), {.no = u"OPEN"_s, .due = u"30"_s, .cash = u"30"_s});
        bill(h->db(), {.no = u"NOFLAG"_s, .due = u"5"_s, .cash = u"5"_s});
        h->db().exec(u"update 消费主表 set 交班完毕=null where 流水号='NOFLAG'"_s);
        const ShiftService::Figures f = svc().current();
        QCOMPARE(f.cash, m(u"35"_s));
        QCOMPARE(f.openBills, 2);
        QCOMPARE(svc().openBills().size(), 2);
        QCOMPARE(svc().openLines().size(), 2);
    }

    // Cases for parseEntry: surrounding blanks are trimmed, empty reads as 0, and 100000000 is the
    // largest accepted amount. Negative, non-numeric and larger entries are rejected.
    void entries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << u""_s << true << u"0"_s;
        QTest::newRow("amount") << u" 500.5 "_s << true << u"500.5"_s;
        QTest::newRow("negative") << u"-1"_s << false << u""_s;
        QTest::newRow("letters") << u"五百"_s << false << u""_s;
        QTest::newRow("too large") << u"100000000.01"_s << false << u""_s;
        QTest::newRow("largest") << u"100000000"_s << true << u"100000000"_s;
    }
    void entries() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, value);
        try {
            const Money v = ShiftService::parseEntry(text, u"上交营业款"_s);
            QVERIFY(ok);
            QCOMPARE(v, m(value));
        } catch (const HotelError& e) {
            QVERIFY2(!ok, qPrintable(e.message()));
            // The error must name the field that was passed in.
            QVERIFY(e.message().contains(u"上交营业款"_s));
        }
    }

    void historyAndItsTabs() {
        workedBills();
        // admin hands over the worked bills on the 15th. Then one more bill, on the 16th, is
        // handed over by 李四.
        const qint64 n = svc().handOver(u"admin"_s, svc().current(), Money(), Money()).record.number;
        Clock::instance().fix(QDateTime(QDate(2026, 3, 16), QTime(8, 0)));
        bill(h->db(), {.no = u"NEXT"_s, .due = u"10"_s, .cash = u"10"_s});
        QVERIFY(svc().handOver(u"李四"_s, svc().current(), Money(), Money()).done);

        QCOMPARE(svc().history(u"admin"_s, QDate(2026, 3, 15)).size(), 1);
        QCOMPARE(svc().history(u"admin"_s, QDate(2026, 3, 16)).size(), 0);
        QCOMPARE(svc().history(u"李四"_s, QDate(2026, 3, 16)).size(), 1);
        // An empty operator lists every operator's handovers for that date, which here is only
        // 李四's.
        QCOMPARE(svc().history(QString(), QDate(2026, 3, 16)).size(), 1);
        QCOMPARE(svc().handoverBills(n).size(), 4);
        QCOMPARE(svc().billLines(u"B1"_s).size(), 2);
        const QueryRows lines = svc().handoverLines(n);
        QCOMPARE(lines.size(), 5);
        const QueryRows totals = svc().handoverTotals(n);
        QCOMPARE(totals.size(), 2);
        // The order of the totals rows is not fixed, so the 房费 row is located first.
        const int fee = totals.text(0, u"消费项目"_s) == u"房费"_s ? 0 : 1;
        QCOMPARE(totals.text(fee, u"消费项目"_s), u"房费"_s);
        // The 房费 row holds four lines at 168 each: quantity 4 and 672 in all.
        QCOMPARE(totals.money(fee, u"总数量"_s), m(u"4"_s));
        QCOMPARE(totals.money(fee, u"总金额"_s), m(u"672"_s));
        const QueryRows byPrice = svc().roomFeeByPrice(n);
        QCOMPARE(byPrice.size(), 1);
        QCOMPARE(byPrice.money(0, u"单价"_s), m(u"168"_s));
        // Lines are selected by unit price: all four are at 168 and none at 100.
        QCOMPARE(svc().roomFeeLines(n, m(u"168"_s)).size(), 4);
        QCOMPARE(svc().roomFeeLines(n, m(u"100"_s)).size(), 0);
    }

    // Every report of "打印" fills every placeholder of its template and writes a real PDF.
    void reportsRender_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("交班记录") << u"交接班记录.frf"_s;
        QTest::newRow("帐单记录") << ShiftBillList::title();
        QTest::newRow("菜品记录") << u"交班未结账菜品.frf"_s;
        QTest::newRow("库存记录") << u"库存报表.frf"_s;
    }
    void reportsRender() {
        QFETCH(QString, which);
        ReportCatalog::installDefaults(h->home());
        previousHandover(u"100"_s);
        workedBills();
        // Raw stored values: 360000 and 500000 come out as 36 and 50, giving the expected 86. 毛巾
        // has zero stock and is expected to be left out.
        SqlQuery(h->db(), u"insert into 库存总表 (项目名称,库房名称,当前库存,单位成本,库存总额) values "
                          "('矿泉水','总库',240000,15000,360000),('毛巾','总库',0,50000,0),"
                          "('牙刷','总库',1000000,5000,500000)"_s)
            .exec();
        const ShiftService s = svc();
        const ShiftService::Figures f = s.current();
        std::unique_ptr<ReportDocument> doc;
        if (which == u"交接班记录.frf"_s) {
            const ReportData d = ShiftService::handoverReport(f, m(u"500"_s), m(u"200"_s), u"admin"_s);
            // 800 = previous 100 + takings 1000 − 500 handed in + 200 float.
            QCOMPARE(d.variable(u"交接金额"_s), u"800"_s);
            QCOMPARE(d.variable(u"挂账金额"_s), u"300"_s);
            doc = ReportDocument::fromFile(h->home(), which, d);
        } else if (which == ShiftBillList::title()) {
            const ReportData d = ShiftService::billListReport(s.openBills(), u"admin"_s, f.period());
            QCOMPARE(d.rows().size(), 4);
            // Four open bills: the 250 stored value is B4's and the 600 cash is B1's.
            QCOMPARE(d.columnSum(u"储值卡收取"_s), m(u"250"_s));
            QCOMPARE(d.columnSum(u"现金收取"_s), m(u"600"_s));
            doc = std::make_unique<ReportDocument>(ShiftBillList::layout(), d);
        } else if (which == u"交班未结账菜品.frf"_s) {
            const ReportData d = ShiftService::linesReport(s.openLines());
            QCOMPARE(d.rows().size(), 5);
            // 675 is four 房费 lines at 168 plus B1's 矿泉水 line at 3.
            QCOMPARE(d.columnSum(u"金额"_s), m(u"675"_s));
            doc = ReportDocument::fromFile(h->home(), which, d);
        } else {
            const ReportData d = ShiftService::stockReport(s.stock());
            QCOMPARE(d.rows().size(), 2); // nothing of what is out of stock
            QCOMPARE(d.columnSum(u"库存总额"_s), m(u"86"_s));
            doc = ReportDocument::fromFile(h->home(), which, d);
        }
        // unknownVariables lists template placeholders that the data left unfilled. Their names
        // are joined into the failure message.
        QVERIFY2(doc->unknownVariables().isEmpty(), qPrintable(doc->unknownVariables().join(u',')));
        const QString pdf = QDir(h->home()).filePath(u"out.pdf"_s);
        doc->writePdf(pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        // Setting HOTEL_TEST_KEEP_PDF to a directory keeps a copy of each PDF, named after the
        // row's report.
        if (const QByteArray keep = qgetenv("HOTEL_TEST_KEEP_PDF"); !keep.isEmpty())
            QFile::copy(pdf, QString::fromUtf8(keep) + u'/' + which + u".pdf"_s);
    }
};

QTEST_MAIN(TestShift)
#include "tst_shift.moc"
