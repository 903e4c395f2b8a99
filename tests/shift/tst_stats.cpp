/*
 * Checks the statistics service's per-day, grouped and compared figures against one hand-built
 * week, whose expected numbers are traced in the table above the class. Each test gets a fresh
 * TestHotel from init(). buildWeek() then replaces the rooms, takes room 202 out of order through
 * the room-state service, writes nine bills straight into 消费主表 and 消费详细, opens room 101 and fixes
 * the shared clock at the 16th 10:00. Tests read figures through StatsService, often after
 * repayHang(), and compare them with the table, the business query, the handover totals and the
 * hotelctl command-line tool. Other tests check that the kept daily rows in 经营日汇总 are rebuilt
 * after writes, after forget() and when an older database is opened. AppSettings and Clock are
 * process-wide singletons, so helpers and tests that change them set them back.
 */
#include "app/roomstatusservice.h"
#include "barsales/barsaledata.h"
#include "barsales/barsaleservice.h"
#include "basedata/hotelsetup.h"
#include "billing/checkoutservice.h"
#include "billing/hangbillservice.h"
#include "billing/walkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "frontdesk/consumptionservice.h"
#include "frontdesk/returnsservice.h"
#include "maintenance/datainitservice.h"
#include "shift/businessquery.h"
#include "shift/shiftservice.h"
#include "shift/statsservice.h"
#include "support/testhotel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A hand-built week, Monday 9 to Sunday 15 March 2026, default room-charge hours (a night is
// covered when the stay began that day or before and still ran at 18:00).
//
// Rooms: 101 102 103 标准间, 201 202 豪华间: 5 rooms.
// 202 停用 from 12th 09:00 to 14th 08:00: out at the end of the 12th and the 13th.
//   available: 9th 5, 10th 5, 11th 5, 12th 4, 13th 4, 14th 5, 15th 5 = 33
//
// Bills (settled at), room lines, tenders:
//   S0  9th 10:00   103 房费 from 7th 13:00, 2 × 180 = 360        现金 360
//       covers the 7th and 8th (outside), not the 9th (ended before 18:00)
//   H1  10th 12:00  103 钟点房费 from 10th 10:00, 2 × 30 = 60     会员卡 60   hourly stay
//   WK  11th 12:00  group: 201 and 202 房费 from 9th 14:00; 202 walked out (先走不结帐) on the
//                   10th at 09:00, its line handed to 201 where it kept accruing: two 房费 lines
//                   of room 201, 2 × 300 each = 1200, 会员卡 1200; two rooms covering the 9th and
//                   10th (the walked-out room keeps its nights until the partner settles, as its
//                   charge does), not the 11th (12:00 < 18:00)
//   G1  11th 11:00  group: 101 and 102 房费 from 9th 15:00, 2 × 200 each = 800
//                   现金 500, 代金卷 100, 一卡通 200; covers the 9th and 10th for both rooms
//   BAR 12th 16:00  吧台零售 现金 25
//   BW  12th 17:00  吧台零售免单 应收 10, nothing taken
//   HG  13th 19:00  201 房费 from 11th 14:00, 3 × 300 = 900, 矿泉水 0.5, 抹零 0.5, 应收 900,
//                   hung, repaid in cash on the 14th (the bill keeps its day, as the business
//                   query shows it); covers the 11th, 12th and 13th (19:00 ≥ 18:00)
//   NR  14th 10:00  103 房费 from 13th 20:00, 1 × 180, hung and still owed: 挂帐 180; covers the 13th
//   R1  15th 12:00  102 房费 from 14th 12:00, 1 × 200 = 200, half returned (房费[退] −100):
//                   room revenue 100, 信用卡 100; covers the 14th, not the 15th
//   open            101 房费 from 15th 14:00, still in the room at "now" (16th 10:00): covers the 15th
//
// Per day:   avail sold  occ    day rev  ADR  RevPAR  hourly
//   9th      5     4     0.8    360      90   72      0
//   10th     5     4     0.8    0        0    0       1 / 60
//   11th     5     1     0.2    2000     2000 400     0
//   12th     4     1     0.25   0        0    0       0
//   13th     4     2     0.5    900      450  225     0
//   14th     5     1     0.2    180      180  36      0
//   15th     5     1     0.2    100      100  20      0
// Week: 33 available, 14 sold, occupancy 14/33 = 0.424242… → 0.4242; day revenue 3540, hourly 60,
//   room revenue 3600; ADR 3540/14 = 252.857… → 252.86; RevPAR 3540/33 = 107.2727… → 107.27.
// Takings: 现金 360+500+25+900 = 1785, 会员卡 60+1200 = 1260, 代金卷 100, 信用卡 100, 一卡通 200,
//   挂帐 180, 免单 10, 抹零 0.5. Sources: 吧台 25, 客房 360+60+800+1200+900+0+100 = 3420.
// Room revenue by type: 标准间 360+60+800+180+100 = 1500, 豪华间 1200+900 = 2100.
class TestStats : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Builds a local date-time in March 2026, the month of the hand-built week; for example at(13,
    // 19) is the 13th at 19:00, when bill HG is settled.
    static QDateTime at(int day, int hour, int minute = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
    }
    // Parses money from text as a user would type it, so amounts such as "0.5" and "-0.5" go
    // through the same Money::parse rules as the program's own input.
    static Money m(const char16_t* text) { return Money::parse(QString::fromUtf16(text)); }

    // One 消费详细 row. from is written to both the line's date and time columns, and for room lines
    // it is the stay start that the table above counts covered nights from.
    struct Line {
        QString room, item;
        Money price, quantity, amount;
        QDateTime from;
    };
    // One 消费主表 row with its lines. Tender fields and lines default to empty so each bill names
    // only the tenders it took; with designated initializers the fields given must keep this
    // declaration order.
    struct Bill {
        QString no, type;
        QDateTime at;
        QString room;
        Money due, paid, cash = {}, stored = {}, voucher = {}, credit = {}, oneCard = {}, writeOff = {};
        QList<Line> lines = {};
    };
    // Inserts the bill and then each of its lines, all sharing the bill's 流水号 and one fresh 总流水号.
    // 消费金额 repeats the due amount, 时间 and 开单时间 both take b.at, and 交班完毕 is '否' on every row, so
    // the handover still sees every bill as open.
    void bill(const Bill& b) const {
        // Function-local static: it lives for the whole run, so 总流水号 keeps rising across test
        // functions (5001, 5002, …) instead of restarting with each new TestHotel.
        static qint64 total = 5000;
        ++total;
        SqlQuery(
            h->db(),
            u"insert into 消费主表 (流水号,总流水号,类型,手牌号,应收,实收,消费金额,现金收取,会员卡收取,"
            "代金卷收取,信用卡收取,一卡通支付,抹零,时间,开单时间,交班完毕) values (:no,:total,:type,:room,"
            ":due,:paid,:due,:cash,:stored,:voucher,:credit,:one,:wo,:at,:at,'否')"_s)
            .bind(u"no"_s, b.no)
            .bind(u"total"_s, total)
            .bind(u"type"_s, b.type)
            .bind(u"room"_s, b.room)
            .bind(u"due"_s, b.due)
            .bind(u"paid"_s, b.paid)
            .bind(u"cash"_s, b.cash)
            .bind(u"stored"_s, b.stored)
            .bind(u"voucher"_s, b.voucher)
            .bind(u"credit"_s, b.credit)
            .bind(u"one"_s, b.oneCard)
            .bind(u"wo"_s, b.writeOff)
            .bind(u"at"_s, b.at)
            .exec();
        // A bill with no lines gets only its master row.
        for (const Line& l : b.lines)
            SqlQuery(h->db(),
                     u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,"
                     "消费时间,交班完毕) values (:no,:total,:room,:item,:p,:q,:a,:at,:at,'否')"_s)
                .bind(u"no"_s, b.no)
                .bind(u"total"_s, total)
                .bind(u"room"_s, l.room)
                .bind(u"item"_s, l.item)
                .bind(u"p"_s, l.price)
                .bind(u"q"_s, l.quantity)
                .bind(u"a"_s, l.amount)
                .bind(u"at"_s, l.from)
                .exec();
    }

    // Lays out the week of the table above on the fresh database; init() runs it before any read,
    // and the first read keeps daily figures.
    void buildWeek() {
        const DbSession& db = h->db();
        // The fixture's own rooms and room types are deleted first, so every count rests on
        // exactly these five rooms: three 标准间 and two 豪华间.
        SqlQuery(db, u"delete from 酒店手牌表"_s).exec();
        SqlQuery(db, u"delete from 酒店包房类型"_s).exec();
        // Day rates of 200 and 300 with an hourly rate of 0; the bills below carry their own
        // prices and amounts.
        for (const auto& [type, price] : {std::pair{u"标准间"_s, 200}, std::pair{u"豪华间"_s, 300}})
            SqlQuery(db, u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values (:t,:p,0)"_s)
                .bind(u"t"_s, type)
                .bind(u"p"_s, Money::fromInt(price))
                .exec();
        for (const auto& [room, type] : {std::pair{u"101"_s, u"标准间"_s}, std::pair{u"102"_s, u"标准间"_s},
                                         std::pair{u"103"_s, u"标准间"_s}, std::pair{u"201"_s, u"豪华间"_s},
                                         std::pair{u"202"_s, u"豪华间"_s}})
            SqlQuery(db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) values (:r,:t,'空闲')"_s)
                .bind(u"r"_s, room)
                .bind(u"t"_s, type)
                .exec();
        // 202 out of order through the room-state service, which writes the trail the count reads.
        RoomStatusService rooms(db, AppSettings::instance(), Clock::instance());
        // The clock is fixed before each state change, so the trail records 202 going out at the
        // 12th 09:00 and back at the 14th 08:00. That leaves 4 available rooms on the 12th and on
        // the 13th.
        Clock::instance().fix(at(12, 9));
        rooms.setState(u"202"_s, u"停用"_s);
        Clock::instance().fix(at(14, 8));
        rooms.setState(u"202"_s, u"空闲"_s);

        // Quantities for the lines below; each line's amount is written directly, not computed
        // from price × quantity.
        const Money one = Money::fromInt(1), two = Money::fromInt(2);
        bill({.no = u"S0"_s,
              .type = u"现金"_s,
              .at = at(9, 10),
              .room = u"103"_s,
              .due = m(u"360"),
              .paid = m(u"360"),
              .cash = m(u"360"),
              .lines = {{u"103"_s, u"房费"_s, m(u"180"), two, m(u"360"),
                         QDateTime(QDate(2026, 3, 7), QTime(13, 0))}}});
        bill({.no = u"H1"_s,
              .type = u"会员卡"_s,
              .at = at(10, 12),
              .room = u"103"_s,
              .due = m(u"60"),
              .paid = m(u"60"),
              .stored = m(u"60"),
              .lines = {{u"103"_s, u"钟点房费"_s, m(u"30"), two, m(u"60"), at(10, 10)}}});
        // The two identical lines both name room 201 and start at the 9th 14:00, yet they count as
        // two rooms sold on the 9th and the 10th; with G1's two rooms this brings the 9th to 4.
        bill({.no = u"WK"_s,
              .type = u"会员卡"_s,
              .at = at(11, 12),
              .room = u"201"_s,
              .due = m(u"1200"),
              .paid = m(u"1200"),
              .stored = m(u"1200"),
              .lines = {{u"201"_s, u"房费"_s, m(u"300"), two, m(u"600"), at(9, 14)},
                        {u"201"_s, u"房费"_s, m(u"300"), two, m(u"600"), at(9, 14)}}});
        // G1 is settled at 11:00, an hour before WK; both end before 18:00 on the 11th, so neither
        // covers the 11th.
        bill({.no = u"G1"_s,
              .type = u"联合结帐"_s,
              .at = at(11, 11),
              .room = u"101"_s,
              .due = m(u"800"),
              .paid = m(u"800"),
              .cash = m(u"500"),
              .voucher = m(u"100"),
              .oneCard = m(u"200"),
              .lines = {{u"101"_s, u"房费"_s, m(u"200"), two, m(u"400"), at(9, 15)},
                        {u"102"_s, u"房费"_s, m(u"200"), two, m(u"400"), at(9, 15)}}});
        // The bar sale has no room, so it feeds only the 吧台 source and no room figure.
        bill({.no = u"BAR"_s,
              .type = u"吧台零售"_s,
              .at = at(12, 16),
              .room = QString(),
              .due = m(u"25"),
              .paid = m(u"25"),
              .cash = m(u"25"),
              .lines = {{QString(), u"啤酒"_s, m(u"5"), Money::fromInt(5), m(u"25"), at(12, 16)}}});
        // BW takes nothing: paid is empty Money and no tender is set. Its 10 reaches the figures
        // only as 免单, through the bill type.
        bill({.no = u"BW"_s,
              .type = u"吧台零售免单"_s,
              .at = at(12, 17),
              .room = QString(),
              .due = m(u"10"),
              .paid = Money(),
              .lines = {{QString(), u"可乐"_s, m(u"5"), two, m(u"10"), at(12, 17)}}});
        // HG is hung, with nothing paid until repayHang(). Its 0.5 write-off takes the 0.5 mineral
        // water off the 900.5 of lines, leaving 应收 900; the 矿泉水 line is not a room line, so HG
        // adds 900 of room revenue.
        bill({.no = u"HG"_s,
              .type = u"挂单"_s,
              .at = at(13, 19),
              .room = u"201"_s,
              .due = m(u"900"),
              .paid = Money(),
              .writeOff = m(u"0.5"),
              .lines = {{u"201"_s, u"房费"_s, m(u"300"), Money::fromInt(3), m(u"900"), at(11, 14)},
                        {u"201"_s, u"矿泉水"_s, m(u"0.5"), one, m(u"0.5"), at(12, 10)}}});
        // NR stays hung in every test; its 180 is the week's whole 挂帐 and still counts as room
        // 103's revenue on the 14th.
        bill({.no = u"NR"_s,
              .type = u"挂单"_s,
              .at = at(14, 10),
              .room = u"103"_s,
              .due = m(u"180"),
              .paid = Money(),
              .lines = {{u"103"_s, u"房费"_s, m(u"180"), one, m(u"180"), at(13, 20)}}});
        // The returned line has quantity −0.5 and amount −100, so R1's room lines net 100, and
        // both 应收 and 信用卡 carry that net 100.
        bill({.no = u"R1"_s,
              .type = u"联合结帐"_s,
              .at = at(15, 12),
              .room = u"102"_s,
              .due = m(u"100"),
              .paid = m(u"100"),
              .credit = m(u"100"),
              .lines = {{u"102"_s, u"房费"_s, m(u"200"), one, m(u"200"), at(14, 12)},
                        {u"102"_s, u"房费[退]"_s, m(u"200"), m(u"-0.5"), m(u"-100"), at(15, 10)}}});
        // 101 is in again, its bill open.
        SqlQuery(db, u"update 酒店手牌表 set 使用状态='占用',主牌='101',开单时间=:t where 手牌号='101'"_s)
            .bind(u"t"_s, at(15, 14))
            .exec();
        // The open stay's only line; 金额 reuses the price because the quantity is one.
        SqlQuery(db, u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折) "
                     "values ('101','101','房费',:p,:q,:p,:t,'是')"_s)
            .bind(u"p"_s, m(u"200"))
            .bind(u"q"_s, one)
            .bind(u"t"_s, at(15, 14))
            .exec();
        // The "now" for every read after the week is built; helpers that move the clock set it
        // back to this.
        Clock::instance().fix(at(16, 10));
    }

    // Reads Monday the 9th to Sunday the 15th day by day: seven Figures in date order, so index
    // day − 9 is that day.
    QList<StatsService::Figures> week() const {
        return StatsService(h->db(), AppSettings::instance(), Clock::instance())
            .days(QDate(2026, 3, 9), QDate(2026, 3, 15));
    }

    // Repays HG at the 14th 09:00, passing 900 for it. The clock then goes back to the 16th 10:00
    // so later reads see the same now.
    void repayHang() const {
        Clock::instance().fix(at(14, 9));
        HangBillService(h->db(), Clock::instance()).repay({u"HG"_s}, false, QString(), u"900"_s);
        Clock::instance().fix(at(16, 10));
    }

    // A new service on the same database, settings and clock; the kept days are rows in 经营日汇总, not
    // state of the service object.
    StatsService service() const { return StatsService(h->db(), AppSettings::instance(), Clock::instance()); }

    // Every figure of every day as text: two computations agree when their texts do.
    static QStringList described(const QList<StatsService::Figures>& days) {
        QStringList out;
        // QMap iterates in key order, so equal maps always give equal text.
        const auto map = [](const QMap<QString, Money>& m) {
            QStringList parts;
            for (auto it = m.begin(); it != m.end(); ++it)
                parts << it.key() + u'=' + it.value().toString();
            return parts.join(u',');
        };
        // One line per day with the period, rooms, day and hourly revenue, and the three maps; two
        // lists of days are equal exactly when these figures are.
        for (const StatsService::Figures& f : days)
            out << u"%1 avail %2 sold %3 day %4 hourly %5/%6 takings %7 sources %8 types %9"_s.arg(
                f.period, QString::number(f.available), QString::number(f.sold), f.dayRevenue.toString(),
                QString::number(f.hourlyStays), f.hourlyRevenue.toString(), map(f.takings), map(f.sources),
                map(f.roomTypes));
        return out;
    }

    // Counts the rows of 经营日汇总 straight with SQL, past the service.
    int keptDays() const { return h->scalar(u"select count(*) from 经营日汇总"_s).toInt(); }

    // Settles the room's group at the clock's time, in cash.
    void checkOut(const QString& room) const {
        // Only room and the paid text are set; every other option keeps its default.
        CheckoutService::Options o;
        o.room = room;
        o.paid = u"1000"_s;
        CheckoutService(h->db(), AppSettings::instance(), Clock::instance()).settle(o);
    }

    // 102 checked in with 101 on the 15th at 15:00, its day-rate line open.
    void groupWith101() const {
        // Makes 102 a second room under 主牌 101, the same shape buildWeek gives 101, so a walk-out
        // from 102 has a partner to hand its line to.
        const DbSession& db = h->db();
        SqlQuery(db, u"update 酒店手牌表 set 使用状态='占用',主牌='101',开单时间=:t where 手牌号='102'"_s)
            .bind(u"t"_s, at(15, 15))
            .exec();
        SqlQuery(db, u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折) "
                     "values ('102','101','房费',:p,:q,:p,:t,'是')"_s)
            .bind(u"p"_s, m(u"200"))
            .bind(u"q"_s, Money::fromInt(1))
            .bind(u"t"_s, at(15, 15))
            .exec();
    }

private slots:
    // Each test function starts from a new TestHotel and a rebuilt week, so database writes never
    // carry over; only the singletons and the static bill counter do.
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        buildWeek();
    }
    // Destroys the TestHotel so the next init() builds another.
    void cleanup() { h.reset(); }

    // One row per day of the table above. Money and ratios are compared as text, so occupancy 0.25
    // must print as "0.25".
    void perDay_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("sold");
        QTest::addColumn<QString>("occupancy");
        QTest::addColumn<QString>("dayRevenue");
        QTest::addColumn<QString>("adr");
        QTest::addColumn<QString>("revpar");
        QTest::addColumn<qint64>("hourlyStays");
        QTest::addColumn<QString>("hourlyRevenue");
        QTest::newRow("9th: group in, earlier stay settled")
            << 9 << 5ll << 4ll << u"0.8"_s << u"360"_s << u"90"_s << u"72"_s << 0ll << u"0"_s;
        // H1's 60 is hourly revenue, not day revenue, so the 10th shows 0 day revenue with 4 rooms
        // sold.
        QTest::newRow("10th: hourly room")
            << 10 << 5ll << 4ll << u"0.8"_s << u"0"_s << u"0"_s << u"0"_s << 1ll << u"60"_s;
        // WK's 1200 and G1's 800 are settled that day: 2000 of day revenue over one room sold
        // (HG's 201 from the 11th 14:00), so ADR is 2000 and RevPAR is 2000 / 5 = 400.
        QTest::newRow("11th: both groups out")
            << 11 << 5ll << 1ll << u"0.2"_s << u"2000"_s << u"2000"_s << u"400"_s << 0ll << u"0"_s;
        QTest::newRow("12th: 202 out of order")
            << 12 << 4ll << 1ll << u"0.25"_s << u"0"_s << u"0"_s << u"0"_s << 0ll << u"0"_s;
        QTest::newRow("13th: hung stay settled")
            << 13 << 4ll << 2ll << u"0.5"_s << u"900"_s << u"450"_s << u"225"_s << 0ll << u"0"_s;
        QTest::newRow("14th: 202 back")
            << 14 << 5ll << 1ll << u"0.2"_s << u"180"_s << u"180"_s << u"36"_s << 0ll << u"0"_s;
        QTest::newRow("15th: returned charge, open stay")
            << 15 << 5ll << 1ll << u"0.2"_s << u"100"_s << u"100"_s << u"20"_s << 0ll << u"0"_s;
    }
    // The hung bill is repaid first, so the 13th is read as a settled day, as its row name says.
    void perDay() {
        QFETCH(int, day);
        repayHang();
        const QList<StatsService::Figures> days = week();
        QCOMPARE(days.size(), 7);
        // The period is the ISO date text of the day, which checks that day − 9 picked the right
        // Figures.
        const StatsService::Figures& f = days[day - 9];
        QCOMPARE(f.period, QDate(2026, 3, day).toString(u"yyyy-MM-dd"_s));
        QTEST(f.available, "available");
        QTEST(f.sold, "sold");
        QTEST(f.occupancy().toString(), "occupancy");
        QTEST(f.dayRevenue.toString(), "dayRevenue");
        QTEST(f.adr().toString(), "adr");
        QTEST(f.revpar().toString(), "revpar");
        QTEST(f.hourlyStays, "hourlyStays");
        QTEST(f.hourlyRevenue.toString(), "hourlyRevenue");
    }

    // Grouping by week sums the seven days into one period labelled as ISO week 11 of 2026.
    void weekTotals() {
        repayHang();
        const QList<StatsService::Figures> weeks = StatsService::group(week(), StatsService::By::Week);
        QCOMPARE(weeks.size(), 1);
        const StatsService::Figures& w = weeks[0];
        QCOMPARE(w.period, u"2026-W11"_s);
        QCOMPARE(w.from, QDate(2026, 3, 9));
        QCOMPARE(w.to, QDate(2026, 3, 15));
        QCOMPARE(w.available, 33ll);
        QCOMPARE(w.sold, 14ll);
        QCOMPARE(w.occupancy().toString(), u"0.4242"_s);
        QCOMPARE(w.dayRevenue.toString(), u"3540"_s);
        QCOMPARE(w.roomRevenue().toString(), u"3600"_s);
        QCOMPARE(w.adr().toString(), u"252.86"_s);
        QCOMPARE(w.revpar().toString(), u"107.27"_s);
        QCOMPARE(w.hourlyStays, 1ll);
        QCOMPARE(w.hourlyRevenue.toString(), u"60"_s);
        // QMap equality compares keys too, so the week's takings must hold exactly these eight
        // tenders and no others.
        const QMap<QString, Money> takings = {{u"现金"_s, m(u"1785")},  {u"会员卡"_s, m(u"1260")},
                                              {u"代金卷"_s, m(u"100")}, {u"信用卡"_s, m(u"100")},
                                              {u"一卡通"_s, m(u"200")}, {u"挂帐"_s, m(u"180")},
                                              {u"免单"_s, m(u"10")},    {u"抹零"_s, m(u"0.5")}};
        QCOMPARE(w.takings, takings);
        const QMap<QString, Money> sources = {{u"客房"_s, m(u"3420")}, {u"吧台"_s, m(u"25")}};
        QCOMPARE(w.sources, sources);
        const QMap<QString, Money> types = {{u"标准间"_s, m(u"1500")}, {u"豪华间"_s, m(u"2100")}};
        QCOMPARE(w.roomTypes, types);
        // Month and year of a range inside one month are the same sums.
        QCOMPARE(StatsService::group(week(), StatsService::By::Month).value(0).sold, 14ll);
        QCOMPARE(StatsService::group(week(), StatsService::By::Year).value(0).period, u"2026"_s);
    }

    // Before the repayment the 13th's bill is owed; afterwards it is cash on the same day.
    void hangRepaidLater() {
        // Before repayHang() HG has no tender, so its whole 900 sits under 挂帐 and the room source
        // gets nothing from the 13th.
        StatsService::Figures before = week()[13 - 9];
        QCOMPARE(before.takings.value(u"挂帐"_s).toString(), u"900"_s);
        QCOMPARE(before.takings.value(u"现金"_s).toString(), u"0"_s);
        QCOMPARE(before.sources.value(u"客房"_s).toString(), u"0"_s);
        repayHang();
        // After the repayment the same day shows 900 in cash, though the money came in on the
        // 14th.
        StatsService::Figures after = week()[13 - 9];
        QCOMPARE(after.takings.value(u"挂帐"_s).toString(), u"0"_s);
        QCOMPARE(after.takings.value(u"现金"_s).toString(), u"900"_s);
        QCOMPARE(after.sources.value(u"客房"_s).toString(), u"900"_s);
        QCOMPARE(after.dayRevenue.toString(), u"900"_s);
    }

    // The same money as 业务查询 lists for the week and as the handover counts for its open bills.
    void agreesWithBusinessQueryAndHandover() {
        // Compares the seven days' totals with the bills the business query lists for the same
        // dates.
        repayHang();
        const StatsService::Figures w = StatsService::total(week());
        BusinessQuery::Filter filter;
        filter.from = QDate(2026, 3, 9);
        filter.to = QDate(2026, 3, 15);
        const BusinessQuery bq(h->db());
        const QueryRows bills = bq.bills(filter);
        // buildWeek's nine bills: S0, H1, WK, G1, BAR, BW, HG, NR and R1.
        QCOMPARE(bills.size(), 9);
        QCOMPARE(w.takings.value(u"现金"_s), bills.sum(u"现金收取"_s));
        QCOMPARE(w.takings.value(u"会员卡"_s), bills.sum(u"会员卡收取"_s));
        QCOMPARE(w.takings.value(u"代金卷"_s), bills.sum(u"代金卷收取"_s));
        QCOMPARE(w.takings.value(u"信用卡"_s), bills.sum(u"信用卡收取"_s));
        QCOMPARE(w.takings.value(u"一卡通"_s), bills.sum(u"一卡通支付"_s));
        QCOMPARE(w.takings.value(u"抹零"_s), bills.sum(u"抹零"_s));
        // Tenders with their own column compare directly; 挂帐, 免单 and room revenue are rebuilt from
        // the rows below.
        Money owed, waived, roomLines;
        for (int r = 0; r < bills.size(); ++r) {
            const QString type = bills.text(r, u"类型"_s);
            // After the repayment HG's 实收 meets its 应收, so only NR's 180 is owed.
            if (type == u"挂单"_s)
                owed += bills.money(r, u"应收"_s) - bills.money(r, u"实收"_s);
            if (type == u"免单"_s || type == u"吧台零售免单"_s)
                waived += bills.money(r, u"应收"_s);
            const QueryRows lines = bq.lines(bills.text(r, u"流水号"_s));
            // Matching on "房费" also takes in 钟点房费 and 房费[退]: 360+60+1200+800+900+180+200−100 =
            // 3600, the week's room revenue.
            for (int l = 0; l < lines.size(); ++l)
                if (lines.text(l, u"消费项目"_s).contains(u"房费"_s))
                    roomLines += lines.money(l, u"金额"_s);
        }
        QCOMPARE(w.takings.value(u"挂帐"_s), owed);
        QCOMPARE(w.takings.value(u"免单"_s), waived);
        QCOMPARE(w.roomRevenue(), roomLines);

        // Every bill of the week is still open to the handover.
        const ShiftService::Figures f = ShiftService(h->db(), Clock::instance()).current();
        QCOMPARE(f.openBills, 9);
        QCOMPARE(f.cash, w.takings.value(u"现金"_s));
        QCOMPARE(f.stored, w.takings.value(u"会员卡"_s));
        QCOMPARE(f.voucher, w.takings.value(u"代金卷"_s));
        QCOMPARE(f.credit, w.takings.value(u"信用卡"_s));
        QCOMPARE(f.oneCard, w.takings.value(u"一卡通"_s));
        QCOMPARE(f.hang, w.takings.value(u"挂帐"_s));
        QCOMPARE(f.writeOff, w.takings.value(u"抹零"_s));
        // Money taken in tenders equals the two sources: 1785+1260+100+100+200 = 3445 = 3420 + 25.
        // 挂帐, 免单 and 抹零 are not money taken.
        QCOMPARE(f.cash + f.stored + f.voucher + f.credit + f.oneCard,
                 w.sources.value(u"客房"_s) + w.sources.value(u"吧台"_s));
    }

    // Each row gives the day a month or a year back. When that day number does not exist, the
    // result falls to the last day of the month: 30 and 31 March both map to 28 February 2026. A
    // month's last day maps to the last day of the month before, as 28 February maps to 31
    // January.
    void shiftedDays_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("compare");
        QTest::addColumn<QDate>("before");
        // The Compare values travel through the data table as int and are cast back in
        // shiftedDays().
        const int month = int(StatsService::Compare::Month), year = int(StatsService::Compare::Year);
        QTest::newRow("mid-month") << QDate(2026, 3, 15) << month << QDate(2026, 2, 15);
        QTest::newRow("month end to month end") << QDate(2026, 3, 31) << month << QDate(2026, 2, 28);
        QTest::newRow("short month's end to long one's") << QDate(2026, 2, 28) << month << QDate(2026, 1, 31);
        QTest::newRow("30th to February") << QDate(2026, 3, 30) << month << QDate(2026, 2, 28);
        QTest::newRow("leap day") << QDate(2024, 2, 29) << year << QDate(2023, 2, 28);
        QTest::newRow("year") << QDate(2026, 3, 9) << year << QDate(2025, 3, 9);
        QTest::newRow("new year") << QDate(2026, 1, 1) << month << QDate(2025, 12, 1);
    }
    void shiftedDays() {
        QFETCH(QDate, day);
        QFETCH(int, compare);
        QTEST(StatsService::shifted(day, StatsService::Compare(compare)), "before");
    }

    // A week a month after the hand-built one compares with it; a year before, only rooms.
    void comparesWithTheSameDaysBefore() {
        repayHang();
        const StatsService svc(h->db(), AppSettings::instance(), Clock::instance());
        // Seven April days grouped by month make one period holding only those days; no bill falls
        // in April, so nothing is sold.
        const QList<StatsService::Figures> april =
            StatsService::group(svc.days(QDate(2026, 4, 9), QDate(2026, 4, 15)), StatsService::By::Month);
        QCOMPARE(april.size(), 1);
        QCOMPARE(april[0].sold, 0ll);
        // before() moves each period's days back a month and labels the result with its date
        // range, here the hand-built week with all its figures.
        const QList<StatsService::Figures> march = svc.before(april, StatsService::Compare::Month);
        QCOMPARE(march.size(), 1);
        QCOMPARE(march[0].period, u"2026-03-09~2026-03-15"_s);
        QCOMPARE(march[0].available, 33ll);
        QCOMPARE(march[0].sold, 14ll);
        QCOMPARE(march[0].adr().toString(), u"252.86"_s);
        QCOMPARE(march[0].takings.value(u"会员卡"_s).toString(), u"1260"_s);
        QCOMPARE(march[0].roomTypes.value(u"豪华间"_s).toString(), u"2100"_s);
        // Per day, each day beside its own.
        const QList<StatsService::Figures> days =
            svc.before(svc.days(QDate(2026, 4, 9), QDate(2026, 4, 11)), StatsService::Compare::Month);
        QCOMPARE(days.size(), 3);
        // Daily periods stay daily: the 11th of April lines up with the 11th of March and its
        // 2000.
        QCOMPARE(days[2].period, u"2026-03-11"_s);
        QCOMPARE(days[2].dayRevenue.toString(), u"2000"_s);
        const QList<StatsService::Figures> lastYear =
            svc.before(StatsService::group(week(), StatsService::By::Week), StatsService::Compare::Year);
        QCOMPARE(lastYear[0].period, u"2025-03-09~2025-03-15"_s);
        // A year back there are rooms but no business; 202's out-of-order trail lies in 2026, so 5
        // rooms × 7 days = 35 available, and takings still list every tender at zero.
        QCOMPARE(lastYear[0].available, 35ll);
        QCOMPARE(lastYear[0].sold, 0ll);
        QCOMPARE(lastYear[0].roomRevenue(), Money());
        QCOMPARE(lastYear[0].takings.size(), StatsService::tenders().size());
    }

    // The 9th is the day of the earliest bill, S0, even though S0's room line starts on the 7th.
    void openedOnTheFirstRecord() {
        QCOMPARE(StatsService(h->db(), AppSettings::instance(), Clock::instance()).openedOn(),
                 QDate(2026, 3, 9));
    }

    // A day without business is a row of zeros (rooms still available), not a gap.
    void quietDay() {
        // The 17th lies after now (the 16th 10:00) and has no bills.
        const QList<StatsService::Figures> days =
            StatsService(h->db(), AppSettings::instance(), Clock::instance())
                .days(QDate(2026, 3, 17), QDate(2026, 3, 17));
        QCOMPARE(days.size(), 1);
        QCOMPARE(days[0].available, 5ll);
        QCOMPARE(days[0].sold, 0ll);
        QCOMPARE(days[0].roomRevenue(), Money());
        QCOMPARE(days[0].takings.size(), StatsService::tenders().size());
        for (const Money& v : days[0].takings)
            QCOMPARE(v, Money());
        // With nothing sold, occupancy and ADR both come back as zero Money.
        QCOMPARE(days[0].occupancy(), Money());
        QCOMPARE(days[0].adr(), Money());
    }

    // A later full-day hour moves the 13th's stay off its last night: 19:00 is no longer a full day.
    void coveredNightFollowsFullDayHour() {
        // The setting is put back before any compare, because a failed QCOMPARE leaves the
        // function and would carry "20" into later tests.
        AppSettings::instance().fullDayHour = u"20"_s;
        const QList<StatsService::Figures> days = week();
        AppSettings::instance().fullDayHour = u"18"_s;
        // 13th: HG left at 19:00 (not covered), NR still ran at 20:00 (covered).
        QCOMPARE(days[13 - 9].sold, 1ll);
        // The 12th keeps its one room because HG's 201 still ran at 20:00 that day; the 10th keeps
        // 4 because G1's and WK's rooms ran past 20:00 as well.
        QCOMPARE(days[12 - 9].sold, 1ll);
        QCOMPARE(days[10 - 9].sold, 4ll);
    }

    // After each kind of write, the figures read with the kept days equal those computed from
    // nothing; `changes` says whether the write moved a figure of the fortnight (so that kept
    // figures left stale would show).
    void keptFiguresFollowEachWrite_data() {
        // Each row names the write applied below, after the first read of the kept days.
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("changes");
        QTest::newRow("check-out of the open stay") << u"check-out"_s << true;
        QTest::newRow("bar sale") << u"bar sale"_s << true;
        QTest::newRow("walk-out: the nights stay open") << u"walk-out"_s << false;
        QTest::newRow("walk-out, then the partner settles") << u"walk-out and check-out"_s << true;
        QTest::newRow("room charge returned, then check-out") << u"return"_s << true;
        QTest::newRow("hang bill repaid") << u"hang repaid"_s << true;
        QTest::newRow("room out of order") << u"out of order"_s << true;
        QTest::newRow("data initialisation") << u"data initialisation"_s << true;
        QTest::newRow("a past bill's tender changed") << u"past bill"_s << true;
        QTest::newRow("a past room line moved to another bill") << u"past line"_s << true;
        QTest::newRow("a past bill deleted") << u"past bill deleted"_s << true;
        QTest::newRow("a room's type changed") << u"room type"_s << true;
        QTest::newRow("another full-day hour") << u"full-day hour"_s << true;
    }
    void keptFiguresFollowEachWrite() {
        QFETCH(QString, write);
        QFETCH(bool, changes);
        const DbSession& db = h->db();
        AppSettings& settings = AppSettings::instance();
        const StatsService svc = service();
        // Eight days, the 9th to the 16th, so the range also takes in the day after the week,
        // where the writes made at now fall.
        const QDate from(2026, 3, 9), to(2026, 3, 16);
        // This first read fills the kept days, which the next line checks: at least one row per
        // day read.
        QStringList before = described(svc.days(from, to));
        QVERIFY(keptDays() >= 8);

        // Made for every row but used only as the backup folder of the data initialisation.
        QTemporaryDir backups;
        if (write == u"check-out"_s) {
            checkOut(u"101"_s);
        } else if (write == u"bar sale"_s) {
            BarSaleData::goods(db, u"1001"_s, u"可乐"_s, u"kl"_s, u"5"_s, u"否"_s);
            const BarSaleService bar(db, h->dm().scratch(), settings, Clock::instance(), u"k1"_s);
            bar.add(bar.only(u"kl"_s));
            BarSaleService::Sale sale;
            sale.payment.received = m(u"5");
            bar.settle(sale);
        } else if (write == u"walk-out"_s || write == u"walk-out and check-out"_s) {
            // The group is set up and the figures read again before the walk-out, so only the
            // walk-out's own effect is compared with before.
            groupWith101();
            before = described(svc.days(from, to));
            WalkoutService(db, settings, Clock::instance()).walkOut(u"102"_s, u"101"_s);
            // Settling 101 after the walk-out settles the group that the walked-out 102 belonged
            // to, the case the data marks as changing the figures.
            if (write == u"walk-out and check-out"_s)
                checkOut(u"101"_s);
        } else if (write == u"return"_s) {
            // The ID of 101's open 房费 line from buildWeek, which is marked and then returned
            // before checking out.
            const qint64 line = h->scalar(u"select ID from 店内消费记录 where 手牌号='101'"_s).toLongLong();
            ConsumptionService(db, settings, Clock::instance()).markOld(u"101"_s);
            ReturnsService(db, settings, Clock::instance()).returnLine(line, u"1"_s, u"多收"_s);
            checkOut(u"101"_s);
        } else if (write == u"hang repaid"_s) {
            repayHang();
        } else if (write == u"out of order"_s) {
            RoomStatusService(db, settings, Clock::instance()).setState(u"103"_s, u"停用"_s);
        } else if (write == u"data initialisation"_s) {
            // Data initialisation runs as the administrator with its password, so the signed-in
            // operator is swapped for it and put back afterwards; its backup goes to the temporary
            // folder.
            HotelSetup::addAdministrator(db);
            const QString signedIn = settings.operatorName;
            settings.operatorName = HotelSetup::kAdminUser;
            DataInitService(h->dm(), settings, Clock::instance())
                .run({u"业务数据"_s}, HotelSetup::kAdminPassword, backups.path());
            settings.operatorName = signedIn;
        } else if (write == u"past bill"_s) {
            // This row and the next three write SQL straight to the tables, past every service, so
            // the kept figures can follow them only through what the database does on those
            // tables.
            SqlQuery(db, u"update 消费主表 set 现金收取=:a where 流水号='S0'"_s)
                .bind(u"a"_s, m(u"300"))
                .exec();
        } else if (write == u"past line"_s) {
            SqlQuery(db, u"update 消费详细 set 流水号='HG' where 流水号='S0'"_s).exec();
        } else if (write == u"past bill deleted"_s) {
            SqlQuery(db, u"delete from 消费主表 where 流水号='WK'"_s).exec();
        } else if (write == u"room type"_s) {
            SqlQuery(db, u"update 酒店手牌表 set 包房类型='豪华间' where 手牌号='103'"_s).exec();
        } else if (write == u"full-day hour"_s) {
            settings.fullDayHour = u"20"_s;
        } else {
            QFAIL("unknown write");
        }

        // kept is read with the kept days in place; forget() empties them, and fresh is computed
        // from the bills alone.
        const QStringList kept = described(svc.days(from, to));
        svc.forget();
        QCOMPARE(keptDays(), 0);
        const QStringList fresh = described(svc.days(from, to));
        // The full-day hour goes back to 18 before the compares, since a failed compare would
        // leave the function.
        settings.fullDayHour = u"18"_s;
        QCOMPARE(kept, fresh);
        // A write that moved a figure must show in kept, or stale kept figures would pass the
        // check above.
        QCOMPARE(kept != before, changes);
    }

    // A second read takes the kept days as they are (no computation from the bills), and a read
    // after forget() computes them again from nothing, to the same figures.
    void keptDaysAreReadThenRebuilt() {
        const StatsService svc = service();
        const QDate ninth(2026, 3, 9);
        QCOMPARE(svc.days(ninth, ninth)[0].takings[u"现金"_s], m(u"360"));
        // Adding 10000 to the stored 现金 of the 9th reads back as 361, one more than 360, so the
        // second read took the kept row as it was.
        SqlQuery(h->db(), u"update 经营日汇总 set 现金=现金+10000 where 日期='2026-03-09'"_s).exec();
        QCOMPARE(svc.days(ninth, ninth)[0].takings[u"现金"_s], m(u"361"));
        // week() makes a new service but reads the same kept rows, so kept[0] carries the altered
        // 361.
        const QStringList kept = described(week());
        svc.forget();
        QCOMPARE(keptDays(), 0);
        QCOMPARE(svc.days(ninth, ninth)[0].takings[u"现金"_s], m(u"360"));
        const QStringList rebuilt = described(week());
        QCOMPARE(rebuilt.size(), 7);
        // Only the 9th differs: the rebuilt text has 360 again, and the other six days match.
        QCOMPARE(rebuilt.mid(1), kept.mid(1));
        QVERIFY(rebuilt[0] != kept[0]);
    }

    // A database of an older program (no kept figures, no triggers) gets both when it is opened,
    // and from then on a change to a past bill reaches the figures.
    void olderDatabaseUpgraded() {
        const DbSession& old = h->db();
        // Strips the nine triggers on the three tables, then the three kept tables with their _元
        // views. PostgreSQL's DROP TRIGGER needs the table named with ON; the other engine takes
        // the trigger name alone.
        for (const auto& [trigger, table] :
             {std::pair{u"stats_bill_ins"_s, u"消费主表"_s}, std::pair{u"stats_bill_del"_s, u"消费主表"_s},
              std::pair{u"stats_bill_upd"_s, u"消费主表"_s}, std::pair{u"stats_line_ins"_s, u"消费详细"_s},
              std::pair{u"stats_line_del"_s, u"消费详细"_s}, std::pair{u"stats_line_upd"_s, u"消费详细"_s},
              std::pair{u"stats_room_ins"_s, u"酒店手牌表"_s},
              std::pair{u"stats_room_del"_s, u"酒店手牌表"_s},
              std::pair{u"stats_room_upd"_s, u"酒店手牌表"_s}})
            old.exec(u"DROP TRIGGER "_s + trigger + (old.isPostgres() ? u" ON "_s + table : QString()));
        for (const QString& table : {u"经营日汇总"_s, u"经营房型汇总"_s, u"经营间夜汇总"_s}) {
            old.exec(u"DROP VIEW IF EXISTS "_s + table + u"_元"_s);
            old.exec(u"DROP TABLE "_s + table);
        }
        // With the schema version marked 'older', reopening the database runs its upgrade, which
        // the reads below expect to recreate what was dropped.
        old.exec(u"update 结构版本 set 结构版本='older'"_s);
        h->reopen();
        const QDate ninth(2026, 3, 9);
        QCOMPARE(service().days(ninth, ninth)[0].takings[u"现金"_s], m(u"360"));
        // 1 + 6 = 7 rows: the 9th to the 15th are kept after reading only the 9th.
        QCOMPARE(keptDays(), 1 + int(ninth.daysTo(QDate(2026, 3, 15))));
        // A direct write to a past bill, as in the past-bill case above, changes the 9th's cash to
        // 300 in the figures.
        SqlQuery(h->db(), u"update 消费主表 set 现金收取=:a where 流水号='S0'"_s)
            .bind(u"a"_s, m(u"300"))
            .exec();
        QCOMPARE(service().days(ninth, ninth)[0].takings[u"现金"_s], m(u"300"));
    }

    // Each range must be refused with a HotelError carrying exactly this message.
    void badRanges_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed") << QDate(2026, 3, 15) << QDate(2026, 3, 9) << u"开始日期不能大于结束日期"_s;
        QTest::newRow("missing") << QDate() << QDate(2026, 3, 9) << u"请选择正确的查询日期！"_s;
        // 1 January 2000 to 9 March 2026 is far longer than the 3700 days the message allows.
        QTest::newRow("too long") << QDate(2000, 1, 1) << QDate(2026, 3, 9)
                                  << u"查询的时间段不能超过3700天！"_s;
    }
    void badRanges() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        try {
            StatsService(h->db(), AppSettings::instance(), Clock::instance()).days(from, to);
            QFAIL("accepted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Right 7 is given a 47-character string starting with '0'; reading the week must then fail
    // with a message naming 业务查询.
    void needsTheBusinessQueryRight() {
        AppSettings& s = AppSettings::instance();
        QString rights7(47, u'1');
        rights7[0] = u'0';
        s.setRight(7, rights7);
        try {
            week();
            QFAIL("accepted");
        } catch (const HotelError& e) {
            QVERIFY2(e.message().contains(u"业务查询"_s), qPrintable(e.message()));
        }
        // All rights are granted back so the singleton does not carry the restriction into later
        // tests.
        TestHotel::grantAllRights(s);
    }

    // Runs hotelctl against the same home with --now matching the fixed clock, so it reads the
    // same database at the same now as the service.
    void hotelctl() {
        repayHang();
        HotelSetup::addAdministrator(h->db());
        const auto ctl = [&](const QStringList& args) {
            QProcess p;
            p.start(QString::fromUtf8(HOTELCTL_PATH),
                    QStringList{u"--home"_s, h->home(), u"--now"_s, u"2026-03-16 10:00:00"_s} + args);
            // Waits up to 60 seconds; the exit code and both streams are read once it returns.
            p.waitForFinished(60000);
            return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                              QString::fromUtf8(p.readAllStandardError())};
        };
        auto [rc, out, err] = ctl({u"stats"_s, u"--from"_s, u"2026-03-09"_s, u"--to"_s, u"2026-03-15"_s,
                                   u"--by"_s, u"week"_s, u"--json"_s});
        QVERIFY2(rc == 0, qPrintable(err));
        // With --by week and --json the output is one line holding one JSON object, for the single
        // week.
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QJsonObject o = QJsonDocument::fromJson(lines[0].toUtf8()).object();
        // QJsonObject::keys() is sorted, so the expected list is alphabetical; the room-type map
        // is not among the keys.
        QCOMPARE(o.keys(), (QStringList{u"adr"_s, u"available"_s, u"hourly_revenue"_s, u"hourly_stays"_s,
                                        u"occupancy"_s, u"period"_s, u"revpar"_s, u"room_revenue"_s,
                                        u"sold"_s, u"sources"_s, u"takings"_s}));
        QCOMPARE(o.value(u"period"_s).toString(), u"2026-W11"_s);
        QCOMPARE(o.value(u"available"_s).toInteger(), 33ll);
        QCOMPARE(o.value(u"sold"_s).toInteger(), 14ll);
        // QCOMPARE compares doubles fuzzily, so the printed 0.4242 and 252.86 match these
        // literals.
        QCOMPARE(o.value(u"occupancy"_s).toDouble(), 0.4242);
        QCOMPARE(o.value(u"room_revenue"_s).toDouble(), 3600.0);
        QCOMPARE(o.value(u"adr"_s).toDouble(), 252.86);
        QCOMPARE(o.value(u"revpar"_s).toDouble(), 107.27);
        QCOMPARE(o.value(u"hourly_stays"_s).toInteger(), 1ll);
        QCOMPARE(o.value(u"hourly_revenue"_s).toDouble(), 60.0);
        const QJsonObject t = o.value(u"takings"_s).toObject();
        QCOMPARE(t.value(u"现金"_s).toDouble(), 1785.0);
        QCOMPARE(t.value(u"抹零"_s).toDouble(), 0.5);
        QCOMPARE(t.value(u"挂帐"_s).toDouble(), 180.0);
        QCOMPARE(t.size(), 8);
        QCOMPARE(o.value(u"sources"_s).toObject().value(u"吧台"_s).toDouble(), 25.0);

        // Without --by and --json the output is text: a tab-separated header line, then one row
        // per day, the 12th and the 13th.
        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u"2026-03-12"_s, u"--to"_s, u"2026-03-13"_s});
        QVERIFY2(rc == 0, qPrintable(err));
        const QStringList rows = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        const QStringList header = rows[0].split(u'\t');
        const QStringList d13 = rows[2].split(u'\t');
        // Columns are looked up by header name, not by position.
        QCOMPARE(d13.value(header.indexOf(u"时段"_s)), u"2026-03-13"_s);
        QCOMPARE(d13.value(header.indexOf(u"可售房晚"_s)), u"4"_s);
        // 450 = 900 / 2 rooms sold on the 13th.
        QCOMPARE(d13.value(header.indexOf(u"平均房价"_s)), u"450"_s);
        QCOMPARE(d13.value(header.indexOf(u"房型·豪华间"_s)), u"900"_s);

        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u"2026-04-09"_s, u"--to"_s, u"2026-04-15"_s,
                                      u"--by"_s, u"month"_s, u"--compare"_s, u"month"_s, u"--json"_s});
        QVERIFY2(rc == 0, qPrintable(err));
        // The April month carries its comparison under "compare", which is the hand-built week a
        // month earlier.
        const QJsonObject april = QJsonDocument::fromJson(out.trimmed().toUtf8()).object();
        QCOMPARE(april.value(u"sold"_s).toInteger(), 0ll);
        const QJsonObject march = april.value(u"compare"_s).toObject();
        QCOMPARE(march.value(u"period"_s).toString(), u"2026-03-09~2026-03-15"_s);
        QCOMPARE(march.value(u"sold"_s).toInteger(), 14ll);
        QCOMPARE(march.value(u"adr"_s).toDouble(), 252.86);
        // One day in 2027 compared with a year before prints a header, the 2027 day and the 2026
        // day labelled 上年同期, whose fifth column shows 2000, the 11th's day revenue.
        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u"2027-03-11"_s, u"--to"_s, u"2027-03-11"_s,
                                      u"--compare"_s, u"year"_s});
        QVERIFY2(rc == 0, qPrintable(err));
        const QStringList compared = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(compared.size(), 3);
        QCOMPARE(compared[2].section(u'\t', 0, 0), u"上年同期 2026-03-11"_s);
        QCOMPARE(compared[2].section(u'\t', 4, 4), u"2000"_s);

        // Refused: reversed, letters, empty, before the hotel's first record, a bad comparison.
        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u"2026-03-15"_s, u"--to"_s, u"2026-03-09"_s});
        QVERIFY(rc != 0);
        QVERIFY2(err.contains(u"开始日期不能大于结束日期"_s), qPrintable(err));
        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u"abc"_s, u"--to"_s, u"2026-03-09"_s});
        QVERIFY(rc != 0);
        QVERIFY2(err.contains(u"日期“abc”无效"_s), qPrintable(err));
        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u""_s, u"--to"_s, u"2026-03-09"_s});
        QVERIFY(rc != 0);
        QVERIFY2(err.contains(u"无效"_s) || err.contains(u"用法"_s), qPrintable(err));
        // A range wholly before the 9th is refused with the opening date in the message, and
        // nothing is written to standard output.
        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u"2020-01-01"_s, u"--to"_s, u"2020-01-31"_s});
        QVERIFY(rc != 0);
        QVERIFY2(err.contains(u"所选时段在酒店开始营业（2026-03-09）之前"_s), qPrintable(err));
        QVERIFY(out.isEmpty());
        // --compare accepts only month or year, so week is refused.
        std::tie(rc, out, err) = ctl({u"stats"_s, u"--from"_s, u"2026-03-09"_s, u"--to"_s, u"2026-03-09"_s,
                                      u"--compare"_s, u"week"_s});
        QVERIFY(rc != 0);
        QVERIFY2(err.contains(u"--compare 只能是 month 或 year"_s), qPrintable(err));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
