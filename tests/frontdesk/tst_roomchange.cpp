/*
 * Tests the room-change and bill-merge services directly against a seeded demo hotel. They cover
 * moving a room or a group's main room; the fee lines a change of room type keeps, drops or
 * starts; refusals that must leave every row as it was; and merging and splitting bills. Demo
 * builds the hotel with a fixed clock and settings, and offers helpers that check guests in, add
 * consumption, run a move and read back rooms, open lines and a full snapshot. refusal turns a
 * thrown HotelError into its message. commitWhileWaiting runs a second PostgreSQL session on a
 * thread, so another station's commit lands while a change or merge waits on its row lock.
 */
#include "access/operationslog.h"
#include "basedata/hotelsetup.h"
#include "billing/checkoutservice.h"
#include "billing/roomcharges.h"
#include "billing/walkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "frontdesk/billmergeservice.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/consumptionservice.h"
#include "frontdesk/openlines.h"
#include "frontdesk/roomchangeservice.h"
#include "support/testhotel.h"

#include <QTest>
#include <functional>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 0));

// A demo hotel (101-106 标准间 168 / 30 an hour, 107-109 大床房 198 / 35) with automatic room
// charges, 起始天数 1 and three hours for an hourly room at least.
struct Demo {
    // Each Demo owns its own test database, so tests do not share rows.
    TestHotel hotel;
    Demo() {
        // The clock is fixed before seeding, because seedDemo and every later charge use it. Tests
        // move it forward with advance or fix.
        Clock::instance().fix(kNow);
        {
            Transaction tx(hotel.db());
            HotelSetup::writeBasics(hotel.db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(hotel.db(), kNow);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        // AppSettings is a singleton, so it is reset to defaults before this hotel's values are
        // set. Otherwise a rights string or charge mode set by an earlier test would leak in.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        s.defaultWarehouse = HotelSetup::kDefaultWarehouse;
        s.roomChargeMode = u"自动计算"_s;
        s.minimumDays = u"1"_s;
        s.hourlyMinimumHours = u"3"_s;
        s.hotelName = HotelSetup::kDemoHotelName;
    }
    const DbSession& db() const { return hotel.db(); }
    RoomChangeService rooms() const {
        return RoomChangeService(db(), AppSettings::instance(), Clock::instance());
    }
    BillMergeService bills() const {
        return BillMergeService(db(), AppSettings::instance(), Clock::instance());
    }
    CheckInService checkInService() {
        // A fresh service each time; its group is reset explicitly by checkIn below.
        return CheckInService(db(), hotel.dm().scratch(), AppSettings::instance(), Clock::instance());
    }
    // Checks `main` in with the further rooms `others` as one group.
    void checkIn(const QString& main, const QStringList& others = {}, bool hourly = false,
                 const QString& deposit = u"0"_s) {
        CheckInService svc = checkInService();
        // The group is cleared before and after, so no room from an earlier check-in joins this
        // group or stays behind for the next.
        svc.clearGroup();
        for (const QString& r : others)
            svc.addToGroup(r);
        CheckInService::Input in;
        in.room = main;
        in.hourly = hourly;
        in.deposit = deposit;
        in.guest.name = u"张三"_s;
        svc.checkIn(in, svc.group());
        svc.clearGroup();
    }
    void add(const QString& room, const QString& item, const QString& quantity) const {
        // Adds quantity of item to room through the ordinary consumption path, so the price comes
        // from the item's own data. For example, 2 of 可口可乐 gives a line of 5 × 2 = 10.
        ConsumptionService(db(), AppSettings::instance(), Clock::instance())
            .add(room, QString(), item, quantity, QString());
    }
    // "state main deposit ratio list paid" of a room.
    QString room(const QString& no) const {
        SqlQuery q(db(), u"select 使用状态,主牌,押金,房费打折,应收房费单价,实收房费单价 from 酒店手牌表 "
                         "where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, no).exec();
        // A missing room yields "-" instead of empty columns.
        if (!q.next())
            return u"-"_s;
        return QStringList{q.text(0),
                           q.text(1),
                           q.money(2).toString(),
                           Money::fromDouble(q.number(u"房费打折"_s)).toString(),
                           q.money(4).toString(),
                           q.money(5).toString()}
            .join(u' ');
    }
    // "room main item price quantity amount" of every open line, in order.
    QStringList lines() const {
        // Ordered by ID, so lines appear in the order they were written. A renamed line keeps its
        // place, and a newly started fee line comes last.
        SqlQuery q(db(), u"select 手牌号,主牌,消费项目,单价,消费数量,金额 from 店内消费记录 order by ID"_s);
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringList{q.text(0),
                               q.text(1),
                               q.text(2),
                               q.money(3).toString(),
                               q.money(4).toString(),
                               q.money(5).toString()}
                       .join(u' ');
        return out;
    }
    // Every row of the tables a regroup may touch, to prove that a refusal wrote nothing.
    QString snapshot() const {
        QString out;
        // All three tables are read in full, every column of every row, with '|' between columns
        // and a newline after each row. Any written or deleted row changes the text.
        for (const QString& sql :
             {u"select * from 酒店手牌表 order by 手牌号"_s, u"select * from 店内消费记录 order by ID"_s,
              u"select * from 操作日志 order by 1"_s}) {
            SqlQuery q(db(), sql);
            q.exec();
            while (q.next()) {
                for (int i = 0; i < q.columnCount(); ++i)
                    out += q.text(i) + u'|';
                out += u'\n';
            }
        }
        return out;
    }
    QString scalar(const QString& sql) const { return hotel.scalar(sql); }
    RoomChangeService::Result move(const QString& from, const QString& to, bool keepFee = true,
                                   std::optional<QString> price = std::nullopt) const {
        RoomChangeService::Input in;
        in.source = from;
        in.target = to;
        in.keepFee = keepFee;
        in.price = std::move(price);
        return rooms().change(in);
    }
};

// Returns the HotelError's message. When f returns normally it gives a fixed marker that no real
// refusal equals, so a test expecting a refusal fails with a readable value.
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const HotelError& e) {
        return e.message();
    }
    return u"<no refusal>"_s;
}

// Another station runs `statement` in its own transaction and commits it only once `action`,
// run here meanwhile, waits on a row it holds. Returns the other station's problem, if any.
QString commitWhileWaiting(const Demo& d, const QString& statement, const std::function<void()>& action) {
    // Connects to the same server and database as the test's own session, through the
    // HOTEL_TEST_PG variables. The user defaults to postgres.
    DbSession::ServerParams p;
    p.host = qEnvironmentVariable("HOTEL_TEST_PGHOST");
    p.port = qEnvironmentVariableIntValue("HOTEL_TEST_PGPORT");
    p.user = qEnvironmentVariable("HOTEL_TEST_PGUSER", u"postgres"_s);
    p.database = d.scalar(u"select current_database()"_s);
    // Set once the other session holds the row, or once it has failed. The main thread waits on it
    // before running action.
    std::promise<void> started;
    QString workerError;
    std::thread other([&] {
        bool signalled = false;
        try {
            // A second session that stands for another station; its locks block the test's own
            // session.
            DbSession station = DbSession::openPostgres(p, u"other_station"_s);
            {
                Transaction tx(station);
                // Running the update inside the open transaction takes the row lock that the
                // regroup will wait on.
                station.exec(statement);
                started.set_value();
                signalled = true;
                bool waited = false;
                // Polls the server's activity view until another backend of this database waits on
                // a lock, which is the regroup blocked on the row. It gives up after 100000 polls.
                for (int i = 0; i < 100000 && !waited; ++i) {
                    SqlQuery q(station, u"select count(*) from pg_stat_activity where "
                                        "datname=current_database() and pid<>pg_backend_pid() "
                                        "and wait_event_type='Lock'"_s);
                    q.exec();
                    waited = q.next() && q.value(0).toInt() > 0;
                }
                if (!waited)
                    workerError = u"the regroup never waited on the room"_s;
                // Committing lets the waiting regroup go on; it then reads the states this station
                // committed.
                tx.commit();
            }
            station.close();
        } catch (const HotelError& e) {
            workerError = e.message();
        }
        if (!signalled)
            started.set_value();
    });
    started.get_future().wait();
    // Runs on this thread while the other session holds the row, and returns only after that
    // commit releases it.
    action();
    other.join();
    return workerError;
}

} // namespace

class TestRoomChange : public QObject {
    Q_OBJECT
private slots:
    void groupMoves_data();
    void groupMoves();
    void guestMovesWhole();
    void feeOnChangeOfType_data();
    void feeOnChangeOfType();
    void keptFeeIsBroughtUpToDate();
    void manualChargesFollowTheFeeSteps_data();
    void manualChargesFollowTheFeeSteps();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void anotherStationCommitsWhileTheChangeWaits_data();
    void anotherStationCommitsWhileTheChangeWaits();
    void walkedOutChargeStaysBehind();
    void movedMainRoomChecksOutOnce_data();
    void movedMainRoomChecksOutOnce();
    void windowLists();
    void merge_data();
    void merge();
    void mergeRefusals();
    void mergeWaitsForACheckOut();
    void splitLists();
    void split();
    void splitRefusals();
};

void TestRoomChange::groupMoves_data() {
    QTest::addColumn<QString>("from");
    // The four room strings are in the order 101, 102, 103, 105, each in the form state, main,
    // deposit, ratio, list price, paid price.
    QTest::addColumn<QStringList>("rooms"); // 101, 102, 103, 105 afterwards
    QTest::addColumn<QStringList>("lines");
    // 102 moves to 105. 105 joins group 101, the cola line moves with it under room 105, and the
    // deposit of 500 stays on the main room 101.
    QTest::newRow("further room") << u"102"_s
                                  << QStringList{u"占用 101 500 1 168 168"_s, u"空闲  0 1 0 0"_s,
                                                 u"占用 101 0 1 168 168"_s, u"占用 101 0 1 168 168"_s}
                                  << QStringList{u"101 101 房费 168 1 168"_s, u"105 101 房费 168 1 168"_s,
                                                 u"103 101 房费 168 1 168"_s, u"105 101 可口可乐 5 2 10"_s,
                                                 u"101 101 矿泉水 3 1 3"_s};
    // 101 moves to 105. 105 becomes the main room, 102 and 103 are regrouped under it, and the
    // deposit of 500 moves along to 105.
    QTest::newRow("main room") << u"101"_s
                               << QStringList{u"空闲  0 1 0 0"_s, u"占用 105 0 1 168 168"_s,
                                              u"占用 105 0 1 168 168"_s, u"占用 105 500 1 168 168"_s}
                               << QStringList{u"105 105 房费 168 1 168"_s, u"102 105 房费 168 1 168"_s,
                                              u"103 105 房费 168 1 168"_s, u"102 105 可口可乐 5 2 10"_s,
                                              u"105 105 矿泉水 3 1 3"_s};
}

// Moving a further room keeps it in its group; moving the main room takes the group along.
void TestRoomChange::groupMoves() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, from);
    QFETCH(QStringList, rooms);
    QFETCH(QStringList, lines);
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s, u"103"_s}, false, u"500"_s);
    d.add(u"102"_s, u"可口可乐"_s, u"2"_s);
    d.add(u"101"_s, u"矿泉水"_s, u"1"_s);
    const RoomChangeService::Result r = d.move(from, u"105"_s);
    // regrouped lists the further rooms renamed only when the main room moved.
    QCOMPARE(r.regrouped, from == u"101"_s ? (QStringList{u"102"_s, u"103"_s}) : QStringList());
    QVERIFY(!r.otherType);
    // 105 has the same type as 101, so no new fee line is started and feeLineId stays 0.
    QCOMPARE(r.feeLineId, 0);
    QCOMPARE((QStringList{d.room(u"101"_s), d.room(u"102"_s), d.room(u"103"_s), d.room(u"105"_s)}), rooms);
    QCOMPARE(d.lines(), lines);
    // One log entry for the room that was moved.
    QCOMPARE(d.scalar(u"select count(*) from 操作日志 where 操作='更换房间' and 对象='%1'"_s.arg(from)),
             u"1"_s);
}

// Every guest and price column goes to the target; the source keeps none of them.
void TestRoomChange::guestMovesWhole() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService::Input in;
    in.room = u"101"_s;
    in.deposit = u"300"_s;
    in.ratio = u"0.8"_s;
    // Every guest column is filled, so the comparison below shows each one arriving at 104.
    in.guest = {u"李四"_s,     u"女"_s,          u"2"_s,    u"身份证"_s, u"330106199001010011"_s,
                u"西湖公司"_s, u"13800000000"_s, u"杭州"_s, u"晚到"_s,   u"VIP0001"_s};
    d.checkInService().checkIn(in, {});
    // The target still holds what an earlier guest left there.
    SqlQuery(d.db(), u"update 酒店手牌表 set 主客性别='男',宾客人数='5',公司名称='旧公司',备注='旧备注',"
                     "开单员='旧人',房费打折=0.5,应收房费单价=1,实收房费单价=1 where 手牌号='104'"_s)
        .exec();
    // The operator changes before the move. The copied column below still holds admin, the
    // operator at check-in.
    AppSettings::instance().operatorName = u"夜班"_s;
    d.move(u"101"_s, u"104"_s);
    const QString cols = u"使用状态,主牌,押金,开单时间,会员卡号,主客姓名,主客性别,宾客人数,证件类型,证件号码,"
                         "公司名称,联系电话,联系地址,备注,开单员,应收房费单价,实收房费单价"_s;
    auto row = [&](const QString& no) {
        SqlQuery q(d.db(), u"select "_s + cols + u",房费打折 from 酒店手牌表 where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, no).exec();
        q.next();
        QStringList out;
        // Columns 2, 15 and 16 are the deposit and the two prices, read as money. The others are
        // compared as text.
        for (int i = 0; i < 17; ++i)
            out << (i == 2 || i >= 15 ? q.money(i).toString() : q.text(i));
        out << Money::fromDouble(q.number(u"房费打折"_s)).toString();
        return out.join(u'|');
    };
    // The paid price comes from 168 × 0.8 = 134.4 and shows as 134. Every leftover value in 104
    // has been replaced.
    QCOMPARE(row(u"104"_s), u"占用|104|300|2025-03-10 14:00:00|VIP0001|李四|女|2|身份证|330106199001010011|"
                            "西湖公司|13800000000|杭州|晚到|admin|168|134|0.8"_s);
    // The source is emptied in every copied column, and its prices are 0 with ratio 1.
    QCOMPARE(row(u"101"_s), u"空闲||0|||||||||||||0|0|1"_s);
    QCOMPARE(d.lines(), QStringList{u"104 104 房费 134 1 134"_s});
}

void TestRoomChange::feeOnChangeOfType_data() {
    QTest::addColumn<bool>("hourly");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("price"); // empty: the target type's price
    QTest::addColumn<QString>("room");
    QTest::addColumn<QStringList>("lines");
    // 180 against the type's 198 gives 180 / 198 = 0.9091. The old fee is kept, renamed 原房费 at 168
    // for one day, and a new 房费 line starts at 180.
    QTest::newRow("day, kept, typed price")
        << false << u"107"_s << true << u"180"_s << u"占用 107 0 0.9091 198 180"_s
        << QStringList{u"107 107 原房费 168 1 168"_s, u"107 107 房费 180 1 180"_s};
    // Same change without keeping: the old fee line is gone and only the new one remains.
    QTest::newRow("day, dropped") << false << u"107"_s << false << u"180"_s << u"占用 107 0 0.9091 198 180"_s
                                  << QStringList{u"107 107 房费 180 1 180"_s};
    // No typed price, so 109 is charged its type's 198 with ratio 1.
    QTest::newRow("day, type's price")
        << false << u"109"_s << true << QString() << u"占用 109 0 1 198 198"_s
        << QStringList{u"109 109 原房费 168 1 168"_s, u"109 109 房费 198 1 198"_s};
    // An hourly stay of ten minutes is still billed the three-hour minimum: 30 × 3 = 90 kept as
    // 原钟点房费. The new room starts at its type's 35.
    QTest::newRow("hourly, kept") << true << u"107"_s << true << QString() << u"钟点房 107 0 1 35 35"_s
                                  << QStringList{u"107 107 原钟点房费 30 3 90"_s,
                                                 u"107 107 钟点房费 35 1 35"_s};
    // 40 against 35 gives a ratio of 40 / 35 = 1.1429.
    QTest::newRow("hourly, dropped") << true << u"107"_s << false << u"40"_s << u"钟点房 107 0 1.1429 35 40"_s
                                     << QStringList{u"107 107 钟点房费 40 1 40"_s};
    // 102 has the same type, so the typed 999 is not used and the room keeps 168 on its single
    // line.
    QTest::newRow("same type keeps the fee as it is")
        << false << u"102"_s << false << u"999"_s << u"占用 102 0 1 168 168"_s
        << QStringList{u"102 102 房费 168 1 168"_s};
}

// A change of type restarts the room charge at the new price; the target is priced by its type,
// so that later charge runs go on at the new price.
void TestRoomChange::feeOnChangeOfType() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(bool, hourly);
    QFETCH(QString, target);
    QFETCH(bool, keep);
    QFETCH(QString, price);
    QFETCH(QString, room);
    QFETCH(QStringList, lines);
    Demo d;
    d.checkIn(u"101"_s, {}, hourly);
    // Ten minutes pass, so a new fee line is stamped 14:10.
    Clock::instance().advance(600);
    // target() previews the change without writing: whether the type differs and the target's
    // price for this kind of stay.
    const RoomChangeService::Target t = d.rooms().target(u"101"_s, target);
    QCOMPARE(t.otherType, target != u"102"_s);
    QCOMPARE(t.price.toString(),
             target == u"102"_s ? (hourly ? u"30"_s : u"168"_s) : (hourly ? u"35"_s : u"198"_s));
    const RoomChangeService::Result r =
        d.move(u"101"_s, target, keep, price.isEmpty() ? std::nullopt : std::optional<QString>(price));
    QCOMPARE(d.room(target), room);
    QCOMPARE(d.room(u"101"_s), u"空闲  0 1 0 0"_s);
    QCOMPARE(d.lines(), lines);
    if (r.otherType)
        QCOMPARE(d.scalar(u"select 消费时间 from 店内消费记录 where ID=%1"_s.arg(r.feeLineId)),
                 u"2025-03-10 14:10:00"_s);
    // The next charge run prices the new room by its own price; the kept fee no longer accrues.
    Clock::instance().advance(3600 * 5); // 19:10
    // 19:10 is five hours and ten minutes after check-in, enough for a charge run that still used
    // the old price to change the lines.
    RoomCharges(d.db(), AppSettings::instance(), Clock::instance()).recalc(RoomCharges::CallSite::CheckOut);
    const QStringList after = d.lines();
    if (keep && r.otherType)
        QCOMPARE(after.first(), lines.first());
    if (!hourly)
        QCOMPARE(after.last().section(u' ', 3, 3), room.section(u' ', 5, 5));
}

// The fee the guest keeps is brought up to date at the change: it no longer accrues afterwards.
void TestRoomChange::keptFeeIsBroughtUpToDate() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.checkIn(u"101"_s);
    // Two days and five hours after check-in, billed by the charge rules as 3 days: 3 × 168 = 504
    // before the move.
    Clock::instance().fix(QDateTime(QDate(2025, 3, 12), QTime(19, 0)));
    d.move(u"101"_s, u"107"_s, true, u"198"_s);
    // The kept fee carries the charge up to the change, and the new room starts a one-day line at
    // 198.
    QCOMPARE(d.lines(), (QStringList{u"107 107 原房费 168 3 504"_s, u"107 107 房费 198 1 198"_s}));
}

void TestRoomChange::manualChargesFollowTheFeeSteps_data() {
    QTest::addColumn<bool>("hourly");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("day, kept") << false << u"107"_s << true
                               << QStringList{u"107 107 原房费 168 1 168"_s, u"107 107 房费 150 1 150"_s};
    QTest::newRow("day, dropped") << false << u"107"_s << false << QStringList{u"107 107 房费 150 1 150"_s};
    // For an hourly stay the hand line is renamed 原钟点房费 and keeps its own price and quantity, 168
    // × 1.
    QTest::newRow("hourly, kept") << true << u"107"_s << true
                                  << QStringList{u"107 107 原钟点房费 168 1 168"_s,
                                                 u"107 107 钟点房费 150 1 150"_s};
    // Same type: the hand line is left as it is and no new line is written.
    QTest::newRow("same type adds nothing")
        << false << u"102"_s << false << QStringList{u"102 102 房费 168 1 168"_s};
}

// Room charges entered by hand: a change of type still keeps or drops the old charge and starts
// the new room's first charge at the typed price, or the bill would lack it.
void TestRoomChange::manualChargesFollowTheFeeSteps() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(bool, hourly);
    QFETCH(QString, target);
    QFETCH(bool, keep);
    QFETCH(QStringList, lines);
    Demo d;
    // With charges not calculated automatically, check-in writes no fee line, as the empty
    // comparison below confirms.
    AppSettings::instance().roomChargeMode = u"不自动计算"_s;
    d.checkIn(u"101"_s, {}, hourly);
    QCOMPARE(d.lines(), QStringList());
    // Charged by hand, as an ordinary line.
    OpenLines::Line hand;
    hand.room = hand.mainRoom = u"101"_s;
    hand.item = hourly ? u"钟点房费"_s : u"房费"_s;
    hand.price = hand.amount = Money::fromInt(168);
    hand.quantity = Money::fromInt(1);
    hand.time = kNow;
    // Inserted directly as an open line, at check-in time and for the whole stay.
    OpenLines(d.db()).insert(hand);
    Clock::instance().advance(600);
    const RoomChangeService::Result r = d.move(u"101"_s, target, keep, u"150"_s);
    QCOMPARE(r.otherType, target != u"102"_s);
    QCOMPARE(d.lines(), lines);
    if (r.otherType) {
        QVERIFY(r.feeLineId != 0);
        QCOMPARE(d.scalar(u"select 消费时间 from 店内消费记录 where ID=%1"_s.arg(r.feeLineId)),
                 u"2025-03-10 14:10:00"_s);
        // The ratio is the typed price over the target type's price: hourly 150 / 35 = 4.2857, by
        // day 150 / 198 = 0.7576.
        QCOMPARE(d.room(target), hourly ? u"钟点房 107 0 4.2857 35 150"_s : u"占用 107 0 0.7576 198 150"_s);
    } else {
        QCOMPARE(r.feeLineId, 0);
    }
}

void TestRoomChange::refusalsWriteNothing_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("message");
    const QString all = HotelSetup::allRights();
    // A null price column becomes nullopt, meaning no price was typed. The single-space rows are
    // passed as a typed price.
    QTest::newRow("no target") << u"101"_s << QString() << QString() << all << u"请选择要更换的房间！！"_s;
    QTest::newRow("same room") << u"101"_s << u"101"_s << QString() << all << u"目标房间不能是原房间！！"_s;
    QTest::newRow("target occupied") << u"101"_s << u"102"_s << QString() << all
                                     << u"房间102目前状态为：占用，已不是空闲房，请重新选择！！"_s;
    QTest::newRow("target dirty") << u"101"_s << u"208"_s << QString() << all
                                  << u"房间208目前状态为：脏台，已不是空闲房，请重新选择！！"_s;
    // 103 is never checked in, so it is idle as a source.
    QTest::newRow("source idle") << u"103"_s << u"104"_s << QString() << all
                                 << u"该餐台目前状态为：空闲，无法更换餐台"_s;
    QTest::newRow("no such target") << u"101"_s << u"999"_s << QString() << all
                                    << u"对不起，没有找到该房间号：999"_s;
    QTest::newRow("price not a number") << u"101"_s << u"107"_s << u"abc"_s << all << u"新房价填写错误"_s;
    QTest::newRow("negative price") << u"101"_s << u"107"_s << u"-1"_s << all << u"新房价填写错误"_s;
    // A blank price counts as typed, so it is refused like letters.
    QTest::newRow("empty price") << u"101"_s << u"107"_s << u" "_s << all << u"新房价填写错误"_s;
    QTest::newRow("huge price") << u"101"_s << u"107"_s << u"99999999999"_s << all << u"新房价填写错误"_s;
    // The same type keeps its price, but a price typed wrong is still refused, not passed over.
    QTest::newRow("same type, price not a number")
        << u"101"_s << u"104"_s << u"abc"_s << all << u"新房价填写错误"_s;
    // A rights string with which the change must be refused for lack of its right.
    QTest::newRow("no right") << u"101"_s << u"104"_s << QString() << u"11110111"_s
                              << u"您没有“更换房间”的权限！！"_s;
}

// Every refusal comes before anything is written, or rolls back whatever was.
void TestRoomChange::refusalsWriteNothing() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, price);
    QFETCH(QString, rights);
    QFETCH(QString, message);
    Demo d;
    // 101 holds a deposit and 102 is a second stay, so a partial write in either would show in the
    // snapshot.
    d.checkIn(u"101"_s, {}, false, u"200"_s);
    d.checkIn(u"102"_s);
    // Set after check-in, so the rights affect only the move.
    AppSettings::instance().Right2 = rights;
    const QString before = d.snapshot();
    QCOMPARE(refusal([&] {
                 d.move(from, to, false, price.isNull() ? std::nullopt : std::optional<QString>(price));
             }),
             message);
    QCOMPARE(d.snapshot(), before);
}

void TestRoomChange::anotherStationCommitsWhileTheChangeWaits_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("guest checked into the target")
        << u"update 酒店手牌表 set 使用状态='占用',主牌='105' where 手牌号='105'"_s
        << u"房间105目前状态为：占用，已不是空闲房，请重新选择！！"_s;
    QTest::newRow("source checked out")
        << u"update 酒店手牌表 set 使用状态='脏台',主牌='' where 手牌号='101'"_s
        << u"该餐台目前状态为：脏台，无法更换餐台"_s;
}

// The states are read again inside the change's transaction: what another station commits
// while the change waits for the rows decides, and a refused change writes nothing.
void TestRoomChange::anotherStationCommitsWhileTheChangeWaits() {
    HOTEL_REQUIRE_ENGINE();
    // Under SQLite no other writer can commit while the change holds the database, so this case
    // cannot arise there.
    if (!TestHotel::usePostgres())
        QSKIP("SQLite writers are serialised by BEGIN IMMEDIATE: nothing commits while a change runs");
    QFETCH(QString, statement);
    QFETCH(QString, message);
    Demo d;
    d.checkIn(u"101"_s);
    const QStringList lines = d.lines();
    QString refused;
    const QString workerError =
        commitWhileWaiting(d, statement, [&] { refused = refusal([&] { d.move(u"101"_s, u"105"_s); }); });
    QVERIFY2(workerError.isEmpty(), qPrintable(workerError));
    QCOMPARE(refused, message);
    QCOMPARE(d.lines(), lines);
    QCOMPARE(d.scalar(u"select count(*) from 操作日志 where 操作='更换房间'"_s), u"0"_s);
    // The other station's commit is in place and the refused move has not copied 101 into 105.
    QVERIFY(d.room(u"101"_s) != d.room(u"105"_s));
}

// A room charge frozen by a walk-out stays with the stay that left, even when its room is let
// again and that guest moves on.
void TestRoomChange::walkedOutChargeStaysBehind() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s});
    // 102's charge is frozen as walked out while still naming 101.
    WalkoutService(d.db(), AppSettings::instance(), Clock::instance()).walkOut(u"102"_s, u"101"_s);
    // 102 is forced back to idle, so a new guest can check into it.
    SqlQuery(d.db(), u"update 酒店手牌表 set 使用状态='空闲' where 手牌号='102'"_s).exec();
    d.checkIn(u"102"_s);
    // The new guest in 102 moves to 105 with the fee dropped. 105 has the same type, so the typed
    // 100 is not used.
    d.move(u"102"_s, u"105"_s, false, u"100"_s);
    // The walked-out line stays with room 102 and main room 101. Only the new stay's line moves,
    // and becomes room 105.
    QCOMPARE(d.lines(), (QStringList{u"101 101 房费 168 1 168"_s, u"102 101 房费 168 1 168"_s,
                                     u"105 105 房费 168 1 168"_s}));
    QCOMPARE(d.scalar(u"select 状态 from 店内消费记录 where 手牌号='102'"_s), RoomCharges::kWalkedOut);
}

void TestRoomChange::movedMainRoomChecksOutOnce_data() {
    QTest::addColumn<QString>("from");
    // Each row settles the group from a different room: the new main room, a further room, and the
    // room whose drink line was added last.
    QTest::newRow("from the new main room") << u"107"_s;
    QTest::newRow("from a further room") << u"102"_s;
    QTest::newRow("from the last room") << u"103"_s;
}

// A group whose main room moved to another type is settled from any of its rooms with every line
// billed once, and the rooms end as the board must show them.
void TestRoomChange::movedMainRoomChecksOutOnce() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, from);
    Demo d;
    // Deposit 1000 on the main room, which the move carries to 107.
    d.checkIn(u"101"_s, {u"102"_s, u"103"_s}, false, u"1000"_s);
    d.add(u"103"_s, u"红牛"_s, u"2"_s);
    // The five lines are 101's kept fee and new 107 fee, the charges for 102 and 103, and the red
    // bull line.
    d.move(u"101"_s, u"107"_s, true, u"200"_s);
    const QStringList open = d.lines();
    QCOMPARE(open.size(), 5);
    for (const QString& l : open)
        QCOMPARE(l.section(u' ', 1, 1), u"107"_s);
    const QString total = d.scalar(u"select sum(金额) from 店内消费记录"_s);

    CheckoutService co(d.db(), AppSettings::instance(), Clock::instance());
    CheckoutService::Options o;
    o.room = from;
    o.paid = u"0"_s;
    const CheckoutService::Result r = co.settle(o);
    QCOMPARE(r.quote.room.mainRoom, u"107"_s);
    // Every open line is billed exactly once into the detail table, with the same total, and the
    // open lines are emptied.
    QCOMPARE(d.scalar(u"select count(*) from 消费详细"_s), u"5"_s);
    QCOMPARE(d.scalar(u"select sum(金额) from 消费详细"_s), total);
    QCOMPARE(d.scalar(u"select count(*) from 店内消费记录"_s), u"0"_s);
    QCOMPARE(r.quote.deposit.toString(), u"1000"_s);
    // Every room of the group ends dirty, and the old main room 101 stays idle with its columns
    // cleared.
    for (const QString& no : {u"102"_s, u"103"_s, u"107"_s})
        QCOMPARE(d.room(no).section(u' ', 0, 0), u"脏台"_s);
    QCOMPARE(d.room(u"101"_s), u"空闲  0 1 0 0"_s);
}

void TestRoomChange::windowLists() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.checkIn(u"101"_s, {}, false, u"80"_s);
    // Targets are other rooms free to take: neither the source nor dirty or out-of-service rooms.
    const QStringList targets = d.rooms().targets(u"101"_s);
    QVERIFY(!targets.contains(u"101"_s));
    QVERIFY(targets.contains(u"102"_s));
    QVERIFY(!targets.contains(u"208"_s)); // dirty
    QVERIFY(!targets.contains(u"310"_s)); // out of service
    const RoomChangeService::Source s = d.rooms().source(u"101"_s);
    QCOMPARE(s.state, u"占用"_s);
    QCOMPARE(s.guestName, u"张三"_s);
    QCOMPARE(s.deposit.toString(), u"80"_s);
    // source() names no room number in its refusal, unlike the move's own message for an unknown
    // target.
    QCOMPARE(refusal([&] { d.rooms().source(u"999"_s); }), u"对不起，没有找到该房间号"_s);
}

void TestRoomChange::merge_data() {
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("main");
    // The first room in the list becomes the main room of the merged bill.
    QTest::newRow("101 first") << QStringList{u"101"_s, u"201"_s} << u"101"_s;
    QTest::newRow("201 first") << QStringList{u"201"_s, u"101"_s} << u"201"_s;
    // The repeated 105 counts once, so three bills merge under 105.
    QTest::newRow("three, a repeat counted once")
        << QStringList{u"105"_s, u"101"_s, u"105"_s, u"201"_s} << u"105"_s;
}

// Every room and line of the merged bills names the first bill.
void TestRoomChange::merge() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QStringList, order);
    QFETCH(QString, main);
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s}, false, u"100"_s);
    d.checkIn(u"201"_s, {}, false, u"50"_s);
    d.checkIn(u"105"_s);
    d.checkIn(u"106"_s); // not merged
    d.add(u"201"_s, u"雪碧"_s, u"1"_s);
    // Only main rooms are bills, in sorted order. The further room 102 is not listed.
    QCOMPARE(d.bills().bills(), (QStringList{u"101"_s, u"105"_s, u"106"_s, u"201"_s}));
    const BillMergeService::Result r = d.bills().merge(order);
    QCOMPARE(r.mainRoom, main);
    QStringList merged{u"101"_s, u"102"_s, u"201"_s};
    if (order.contains(u"105"_s))
        merged << u"105"_s;
    // 102 follows its main room 101 into the merged bill even though it was not named in order.
    for (const QString& no : merged)
        QCOMPARE(d.room(no).section(u' ', 1, 1), main);
    QCOMPARE(d.room(u"106"_s).section(u' ', 1, 1), u"106"_s);
    // Each line names the merged main room when its room was merged, and otherwise its own room,
    // as 106's does.
    for (const QString& l : d.lines())
        QCOMPARE(l.section(u' ', 1, 1),
                 merged.contains(l.section(u' ', 0, 0)) ? main : l.section(u' ', 0, 0));
    QCOMPARE(d.scalar(u"select count(*) from 操作日志 where 操作='合并帐单' and 对象='%1'"_s.arg(main)),
             u"1"_s);
    // The deposits stay where they were: check-out adds up the group's.
    QCOMPARE(d.scalar(u"select sum(押金) from 酒店手牌表 where 主牌='%1'"_s.arg(main)), u"1500000"_s);
}

void TestRoomChange::mergeRefusals() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s});
    d.checkIn(u"201"_s);
    d.checkIn(u"202"_s);
    const QString before = d.snapshot();
    QCOMPARE(refusal([&] { d.bills().merge({u"101"_s}); }), u"只有2个以上的帐单才可以合并！！"_s);
    // A repeated room counts once, so it is still fewer than two bills.
    QCOMPARE(refusal([&] { d.bills().merge({u"101"_s, u"101"_s}); }), u"只有2个以上的帐单才可以合并！！"_s);
    // Settled by another station after the window listed it: the whole merge is refused.
    CheckoutService::Options o;
    o.room = u"202"_s;
    o.paid = u"1000"_s;
    CheckoutService(d.db(), AppSettings::instance(), Clock::instance()).settle(o);
    // The new baseline includes 202's settlement, so the checks below prove that only the refused
    // merges wrote nothing.
    const QString settled = d.snapshot();
    QCOMPARE(refusal([&] {
                 // One settled bill in the list refuses the whole merge, including 101 and 201.
                 d.bills().merge({u"101"_s, u"201"_s, u"202"_s});
             }),
             u"帐单202已经结帐或已在其他地点合并，请重新打开帐单合并！！"_s);
    // A further room is no bill of its own.
    QCOMPARE(refusal([&] {
                 d.bills().merge({u"201"_s, u"102"_s});
             }),
             u"帐单102已经结帐或已在其他地点合并，请重新打开帐单合并！！"_s);
    QCOMPARE(d.snapshot(), settled);
    // A rights string with which merging is refused for lack of its right.
    AppSettings::instance().Right2 = u"11111011"_s;
    QCOMPARE(refusal([&] { d.bills().merge({u"101"_s, u"201"_s}); }), u"您没有“拆分合并账单”的权限！！"_s);
    // The settlement itself did write, so the snapshot comparisons above are not trivially equal.
    QVERIFY(before != settled);
}

// A bill settled by another station while the merge waits for its rooms stops the whole merge.
void TestRoomChange::mergeWaitsForACheckOut() {
    HOTEL_REQUIRE_ENGINE();
    if (!TestHotel::usePostgres())
        QSKIP("SQLite writers are serialised by BEGIN IMMEDIATE: nothing commits while a merge runs");
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s});
    d.checkIn(u"201"_s);
    const QString before = d.snapshot();
    QString refused;
    const QString workerError =
        commitWhileWaiting(d, u"update 酒店手牌表 set 使用状态='脏台',主牌='' where 手牌号='201'"_s, [&] {
            refused = refusal([&] { d.bills().merge({u"101"_s, u"201"_s}); });
        });
    QVERIFY2(workerError.isEmpty(), qPrintable(workerError));
    QCOMPARE(refused, u"帐单201已经结帐或已在其他地点合并，请重新打开帐单合并！！"_s);
    // 102 still names 101, so nothing of the merge was written.
    QCOMPARE(d.room(u"102"_s).section(u' ', 1, 1), u"101"_s);
    QCOMPARE(d.scalar(u"select count(*) from 操作日志 where 操作='合并帐单'"_s), u"0"_s);
    // Only the other station's check-out of 201 changed the rows.
    QVERIFY(d.snapshot() != before); // the other station's check-out is there
}

// A single room is a bill that cannot be split; a group of two is listed in both windows.
void TestRoomChange::splitLists() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s});
    d.checkIn(u"201"_s, {u"105"_s, u"103"_s});
    d.checkIn(u"202"_s);
    // 202 is a bill but not splittable, having one room.
    QCOMPARE(d.bills().bills(), (QStringList{u"101"_s, u"201"_s, u"202"_s}));
    const QList<BillMergeService::Bill> tree = d.bills().splittable();
    QCOMPARE(tree.size(), 2);
    QCOMPARE(tree[0].mainRoom, u"101"_s);
    QCOMPARE(tree[0].rooms, (QStringList{u"101"_s, u"102"_s}));
    QCOMPARE(tree[1].mainRoom, u"201"_s);
    // Each group lists its main room first, then the further rooms in sorted order: 201, 103, 105.
    QCOMPARE(tree[1].rooms, (QStringList{u"201"_s, u"103"_s, u"105"_s}));
    QCOMPARE(refusal([&] { d.bills().checkSplittable(u"101"_s); }),
             u"该房间为主单，不能拆分，请选择副单拆分"_s);
    // A further room passes the check.
    QCOMPARE(refusal([&] { d.bills().checkSplittable(u"102"_s); }), u"<no refusal>"_s);
}

// The split room becomes its own bill with its own lines; the others stay with the main room.
void TestRoomChange::split() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s, u"103"_s}, false, u"300"_s);
    d.add(u"102"_s, u"红牛"_s, u"1"_s);
    d.add(u"103"_s, u"雪碧"_s, u"1"_s);
    // Each pair is a room and the main room the window listed for it. The repeated pair is split
    // only once.
    const BillMergeService::Result r = d.bills().split({{u"102"_s, u"101"_s}, {u"102"_s, u"101"_s}});
    QCOMPARE(r.rooms, QStringList{u"102"_s});
    // The deposit of 300 stays on 101. 102 leaves with none and keeps its prices.
    QCOMPARE(d.room(u"101"_s), u"占用 101 300 1 168 168"_s);
    QCOMPARE(d.room(u"102"_s), u"占用 102 0 1 168 168"_s);
    QCOMPARE(d.room(u"103"_s), u"占用 101 0 1 168 168"_s);
    QCOMPARE(d.lines(),
             (QStringList{u"101 101 房费 168 1 168"_s, u"102 102 房费 168 1 168"_s,
                          u"103 101 房费 168 1 168"_s, u"102 102 红牛 8 1 8"_s, u"103 101 雪碧 5 1 5"_s}));
    QCOMPARE(d.scalar(u"select count(*) from 操作日志 where 操作='拆分帐单'"_s), u"1"_s);
    // The last further room leaves: 101 is alone and no longer listed for a split.
    d.bills().split({{u"103"_s, QString()}});
    QVERIFY(d.bills().splittable().isEmpty());
    QCOMPARE(d.bills().bills(), (QStringList{u"101"_s, u"102"_s, u"103"_s}));
    // An empty list changes nothing and writes no trail line.
    d.bills().split({});
    // Still two entries, one for each split above, so the empty call wrote no log line.
    QCOMPARE(d.scalar(u"select count(*) from 操作日志 where 操作='拆分帐单'"_s), u"2"_s);
}

void TestRoomChange::splitRefusals() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.checkIn(u"101"_s, {u"102"_s, u"103"_s});
    d.checkIn(u"201"_s);
    const QString before = d.snapshot();
    // The second room of the list is refused: the first is not split either.
    QCOMPARE(refusal([&] {
                 // The list is checked as a whole: the main room 101 in second place stops 102
                 // from leaving as well.
                 d.bills().split({{u"102"_s, u"101"_s}, {u"101"_s, u"101"_s}});
             }),
             u"该房间为主单，不能拆分，请选择副单拆分"_s);
    QCOMPARE(d.snapshot(), before);
    // Regrouped by another station after the window listed it.
    d.bills().merge({u"201"_s, u"101"_s});
    const QString merged = d.snapshot();
    QCOMPARE(refusal([&] {
                 d.bills().split({{u"103"_s, u"101"_s}});
             }),
             u"房间103已经结帐或已在其他地点拆分，请重新打开帐单拆分！！"_s);
    QCOMPARE(refusal([&] {
                 // 104 is idle, so it has no bill to leave.
                 d.bills().split({{u"104"_s, QString()}});
             }),
             u"房间104已经结帐或已在其他地点拆分，请重新打开帐单拆分！！"_s);
    QCOMPARE(d.snapshot(), merged);
}

QTEST_MAIN(TestRoomChange)
#include "tst_roomchange.moc"
