/*
 * Exercises the front-desk services (check-in, consumption, returns, deposits and reservations)
 * against a seeded demo hotel, with a fresh Demo built in each test. Demo pins the shared Clock at
 * kNow and resets the AppSettings singleton. Each test then drives a service and reads the rows
 * back through Demo's SQL helpers as space-joined strings, so one comparison checks a whole row.
 * Money columns read through Money give decimal text, while raw SQL sums show the stored integers.
 * The two lock tests open a second PostgreSQL session through serverParams and skip on SQLite.
 */
#include "basedata/hotelsetup.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/consumptionservice.h"
#include "frontdesk/depositservice.h"
#include "frontdesk/reservationservice.h"
#include "frontdesk/returnsservice.h"
#include "support/testhotel.h"

#include <QTest>
#include <future>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The instant Demo pins the clock to. Every expected check-in, line and receipt time is this value
// or a number of seconds after it, such as 14:10 after advance(600).
const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 0));

// Short helper for decimal literals in expectations. For example, m("300") is the Money that a
// loaded deposit is compared against.
Money m(const char* text) {
    return Money::parse(QString::fromUtf8(text));
}

// A demo hotel (rooms 101-410, 标准间 168 / 30 an hour, stock-kept drinks) on the engine under test.
struct Demo {
    // Owns the test database session that every helper and service below reads and writes.
    TestHotel hotel;
    // The order matters: the clock is pinned before seeding so seeded rows carry kNow, and the
    // settings singleton is overwritten only after the data exists. automatic=false selects the
    // manual room-charge mode, in which check-ins write no room-fee lines.
    Demo(bool automatic = true) {
        // Pins the clock. Any later advance() in a test moves on from kNow, which makes times such
        // as 15:30 and 16:30 derivable.
        Clock::instance().fix(kNow);
        {
            // Basics and demo data go in one transaction, so a failed seed leaves nothing
            // half-written.
            Transaction tx(hotel.db());
            HotelSetup::writeBasics(hotel.db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(hotel.db(), kNow);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        // AppSettings is a process-wide singleton that outlives each test. Assigning a
        // default-constructed value clears whatever an earlier test changed, such as minimumDays
        // or hourlyToDayHours.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        s.defaultWarehouse = HotelSetup::kDefaultWarehouse;
        // The two stored mode texts are the only switch between automatic and manual room charges
        // that these tests use.
        s.roomChargeMode = automatic ? u"自动计算"_s : u"不自动计算"_s;
        // The minimum charged days for a day stay, and the minimum hours for an hourly one. An
        // hourly check-in therefore starts at 3 × the hourly price, for example 3 × 30 = 90.
        s.minimumDays = u"1"_s;
        s.hourlyMinimumHours = u"3"_s;
        s.hotelName = HotelSetup::kDemoHotelName;
    }
    const DbSession& db() const { return hotel.db(); }
    // A new service per call. All calls share the same scratch, so group rooms added through one
    // CheckInService are seen by the next check-in only if the same svc object is used, as the
    // group tests do.
    CheckInService checkIn() {
        return CheckInService(db(), hotel.dm().scratch(), AppSettings::instance(), Clock::instance());
    }
    ConsumptionService consumption() const {
        return ConsumptionService(db(), AppSettings::instance(), Clock::instance());
    }
    ReturnsService returns() const {
        return ReturnsService(db(), AppSettings::instance(), Clock::instance());
    }
    // "state main deposit ratio list paid" of a room.
    QString room(const QString& no) const {
        // Reads six columns in the order "state main deposit ratio list paid". The ratio column is
        // fetched as a plain number and turned into Money so it prints like the others, for
        // example "0.8".
        SqlQuery q(db(), u"select 使用状态,主牌,押金,房费打折,应收房费单价,实收房费单价 from 酒店手牌表 "
                         "where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, no).exec();
        // A room number with no row gives "-", not an error, so a test can tell a missing room
        // from an idle one.
        if (!q.next())
            return u"-"_s;
        // An idle room prints with a double space ("空闲  0 1 0 0") because its main-room text is
        // empty.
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
        // Ordering by ID gives insertion order. Expectations such as "original line, then its
        // return" depend on this.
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
    QString stock(const QString& goods) const {
        // Quantity and total value of one goods item in the default warehouse. For example,
        // mineral water starts at "120 144", which is a unit cost of 1.2.
        SqlQuery q(db(), u"select 当前库存,库存总额 from 库存总表 where 项目名称=:名 and 库房名称=:库"_s);
        q.bind(u"名"_s, goods).bind(u"库"_s, HotelSetup::kDefaultWarehouse).exec();
        // "-" when the item has no stock row in that warehouse.
        return q.next() ? q.money(0).toString() + u' ' + q.money(1).toString() : u"-"_s;
    }
    QString scalar(const QString& sql) const { return hotel.scalar(sql); }
    // Simulates another station regrouping or walking out a room by rewriting its main room
    // directly. No service logic runs.
    void setMainRoom(const QString& no, const QString& mainRoom) const {
        SqlQuery(db(), u"update 酒店手牌表 set 主牌=:主牌 where 手牌号=:手牌号"_s)
            .bind(u"主牌"_s, mainRoom)
            .bind(u"手牌号"_s, no)
            .exec();
    }
    // Checks a room in alone, day rate, and marks its lines old.
    void occupy(const QString& no) {
        // Only the room is set, so the guest is blank and the ratio and price take the service
        // defaults.
        CheckInService::Input in;
        in.room = no;
        checkIn().checkIn(in, {});
    }
};

// The test server's parameters for a second connection to the demo's database.
DbSession::ServerParams serverParams(const Demo& d) {
    // Connection settings for a second session to the same PostgreSQL database, used to hold locks
    // against the demo's own session.
    DbSession::ServerParams p;
    p.host = qEnvironmentVariable("HOTEL_TEST_PGHOST");
    // qEnvironmentVariableIntValue returns 0 when the variable is unset or not a number.
    p.port = qEnvironmentVariableIntValue("HOTEL_TEST_PGPORT");
    p.user = qEnvironmentVariable("HOTEL_TEST_PGUSER", u"postgres"_s);
    // The database name is taken from the live demo session, so the second connection sees the
    // demo's data and not a default database.
    p.database = d.scalar(u"select current_database()"_s);
    return p;
}

// A typical guest for check-in, with 2 guests as an integer string. Tests overwrite single fields
// to hit one validation at a time.
CheckInService::Input input(const QString& room) {
    CheckInService::Input in;
    in.room = room;
    in.guest.name = u"张三"_s;
    in.guest.guests = u"2"_s;
    in.guest.idNumber = u"330106199001010011"_s;
    return in;
}

} // namespace

// Each private slot is one QtTest case. Slots with the _data suffix feed rows to the slot of the
// same name, which reads them with QFETCH.
class TestFrontDeskServices : public QObject {
    Q_OBJECT
private slots:
    void priceAndRatio_data();
    void priceAndRatio();
    void singleDayCheckIn_data();
    void singleDayCheckIn();
    void noLinesWhenChargesAreManual();
    void groupOfThree();
    void hourlyCheckIn();
    void modifyMode();
    void modifySwitchesTheRoomCharge_data();
    void modifySwitchesTheRoomCharge();
    void modifyKeepsChangesMadeMeanwhile();
    void modifyKeepsAWalkOutCommittedWhileItWaits();
    void invalidFieldsWriteNothing_data();
    void invalidFieldsWriteNothing();
    void takenGroupRoomRollsBackEverything();
    void memberLookups_data();
    void memberLookups();
    void regionLookup();
    void groupScratchRatioAndPrice();
    void addToGroupRoomIssuesStock();
    void addRules_data();
    void addRules();
    void addToReservedRoomOccupiesIt();
    void addUsesTheStoredMainRoom_data();
    void addUsesTheStoredMainRoom();
    void linesWaitForARoomLockedBySettlement();
    void priceEditAndGiveAway();
    void returnOfAGivenAwayLineRefundsNothing();
    void returnOldLineAndDeleteNewLine();
    void returnRoomFeeAndRefusals();
    void returnsCannotExceedWhatIsLeft_data();
    void returnsCannotExceedWhatIsLeft();
    void returnsAreTiedToTheirLine();
    void anEditedPriceDoesNotFreeReturnedUnits();
    void roomChargesAreNeverDeleted_data();
    void roomChargesAreNeverDeleted();
    void settledReturnsByDay();
    void depositTopUp();
    void depositRefusals_data();
    void depositRefusals();
    void reservationQueryCancel();
};

void TestFrontDeskServices::priceAndRatio_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("price");
    // Worked example: 180 × 0.8 = 144 exactly.
    QTest::newRow("180 at 0.8") << "180"
                                << "0.8"
                                << "144";
    // 150 × 0.85 = 127.5. Half-way values round to the even integer, giving 128 and not 127.
    QTest::newRow("150 at 0.85 rounds to even") << "150"
                                                << "0.85"
                                                << "128";
    // 168 × 0.8 = 134.4, which rounds to 134. This is the paid price expected by the single-day
    // check-in.
    QTest::newRow("168 at 0.8") << "168"
                                << "0.8"
                                << "134";
}

void TestFrontDeskServices::priceAndRatio() {
    QFETCH(QString, preset);
    QFETCH(QString, ratio);
    QFETCH(QString, price);
    // priceFromRatio rounds to a whole amount, as the rows show.
    QCOMPARE(CheckInService::priceFromRatio(Money::parse(preset), Money::parse(ratio)).toString(), price);
    // Inverse direction: 120 / 150 = 0.8.
    QCOMPARE(CheckInService::ratioFromPrice(m("120"), m("150"))->toString(), u"0.8"_s);
    // A zero list price has no ratio, so the result is an empty optional and not a division by
    // zero.
    QVERIFY(!CheckInService::ratioFromPrice(m("120"), Money()).has_value());
}

void TestFrontDeskServices::singleDayCheckIn_data() {
    QTest::addColumn<QString>("startDays");
    QTest::addColumn<QString>("line");
    // Paid price 134 (168 at 0.8) times one day gives 134.
    QTest::newRow("one day") << "1"
                             << "101 101 房费 134 1 134";
    // With minimumDays 0.5 the first charge is half a day: 134 × 0.5 = 67.
    QTest::newRow("half a day") << "0.5"
                                << "101 101 房费 134 0.5 67";
}

void TestFrontDeskServices::singleDayCheckIn() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, startDays);
    QFETCH(QString, line);
    Demo d;
    // Changed after Demo reset the settings, so only this test row sees the new starting days.
    AppSettings::instance().minimumDays = startDays;
    CheckInService::Input in = input(u"101"_s);
    in.ratio = u"0.8"_s;
    in.deposit = u"200"_s;
    const CheckInService::Result r = d.checkIn().checkIn(in, {});
    QCOMPARE(r.title, u"101"_s);
    // Fields: state occupied, own main room, deposit 200, ratio 0.8, list price 168, paid price
    // 134.
    QCOMPARE(d.room(u"101"_s), u"占用 101 200 0.8 168 134"_s);
    QCOMPARE(d.lines(), QStringList{line});
    // The room-fee line is stamped with the pinned clock, not with the real time.
    QCOMPARE(d.scalar(u"select 消费时间 from 店内消费记录"_s), u"2025-03-10 14:00:00"_s);
    QCOMPARE(d.scalar(u"select 开单时间 from 酒店手牌表 where 手牌号='101'"_s), u"2025-03-10 14:00:00"_s);
    QCOMPARE(d.scalar(u"select 开单员 from 酒店手牌表 where 手牌号='101'"_s), u"admin"_s);
    QCOMPARE(d.scalar(u"select 主客姓名 from 酒店手牌表 where 手牌号='101'"_s), u"张三"_s);
    // Concatenates three columns so one comparison checks the return flag (否), the discount flag
    // (是) and the operator.
    QCOMPARE(d.scalar(u"select 退菜 || 参与打折 || 操作员 from 店内消费记录"_s), u"否是admin"_s);
    // The receipt is built from the check-in's result and input alone, with no database access,
    // and carries the hotel name from settings.
    const ReportData rd =
        CheckInService::receipt(AppSettings::instance(), r.title, in.deposit, r.at, in.guest.idNumber);
    QCOMPARE(rd.variable(u"押金金额"_s), u"200"_s);
    QCOMPARE(rd.variable(u"开单时间"_s), u"2025-03-10 14:00:00"_s);
    QCOMPARE(rd.variable(u"酒店名称"_s), HotelSetup::kDemoHotelName);
}

void TestFrontDeskServices::noLinesWhenChargesAreManual() {
    HOTEL_REQUIRE_ENGINE();
    // Manual charge mode: the room is occupied at full price but no room-fee line is written.
    Demo d(false);
    d.checkIn().checkIn(input(u"101"_s), {});
    QCOMPARE(d.room(u"101"_s), u"占用 101 0 1 168 168"_s);
    QVERIFY(d.lines().isEmpty());
}

void TestFrontDeskServices::groupOfThree() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    // One service object is used throughout, because the group list lives in its scratch between
    // calls.
    CheckInService svc = d.checkIn();
    // Clears the group left in the scratch before rooms are added.
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    svc.addToGroup(u"107"_s); // 大床房 198
    // Ratio 0.5 on a list price of 198 gives a paid price of 99, the third expected line.
    svc.setGroupRatio(u"107"_s, u"0.5"_s);
    CheckInService::Input in = input(u"101"_s);
    in.deposit = u"500"_s;
    // Input room 101 becomes the main room of every group room. Only the main room takes the typed
    // deposit of 500; members start at 0.
    const CheckInService::Result r = svc.checkIn(in, svc.group());
    // The title lists the other rooms each followed by ";", after a full-width comma.
    QCOMPARE(r.title, u"101，其他客房：102;107;"_s);
    QCOMPARE(d.room(u"101"_s), u"占用 101 500 1 168 168"_s);
    QCOMPARE(d.room(u"102"_s), u"占用 101 0 1 168 168"_s);
    QCOMPARE(d.room(u"107"_s), u"占用 101 0 0.5 198 99"_s);
    QCOMPARE(d.lines(), (QStringList{u"101 101 房费 168 1 168"_s, u"102 101 房费 168 1 168"_s,
                                     u"107 101 房费 99 1 99"_s}));
    // Guest details are copied to every group room, not only to the main room.
    QCOMPARE(d.scalar(u"select 主客姓名 from 酒店手牌表 where 手牌号='107'"_s), u"张三"_s);
}

void TestFrontDeskServices::hourlyCheckIn() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService::Input in = input(u"101"_s);
    in.hourly = true;
    in.ratio = u"0.8"_s; // ignored: an hourly room pays the type's hourly price
    d.checkIn().checkIn(in, {});
    QCOMPARE(d.room(u"101"_s), u"钟点房 101 0 1 30 30"_s);
    // Quantity 3 is the hourly minimum from settings: 30 × 3 = 90.
    QCOMPARE(d.lines(), QStringList{u"101 101 钟点房费 30 3 90"_s});
}

void TestFrontDeskServices::modifyMode() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    CheckInService::Input in = input(u"101"_s);
    in.guest.remark = u"原备注"_s;
    in.guest.cardNo = u"VIP0001"_s;
    svc.checkIn(in, svc.group());
    // One hour passes before the modify, so an unchanged check-in time shows that the modify did
    // not restamp it.
    Clock::instance().advance(3600);

    CheckInService::Input fix = input(u"102"_s);
    fix.mode = CheckInService::kModify;
    fix.guest.name = u"李四"_s;
    fix.guest.remark = u"不写"_s;
    fix.guest.cardNo = u"VIP0002"_s;
    fix.price = u"150"_s;
    // The typed ratio is stored as given. 150 / 168 ≈ 0.8929, and the paid price 150 is written as
    // typed, not recomputed from the ratio.
    fix.ratio = u"0.8929"_s;
    fix.deposit = u"100"_s;
    svc.checkIn(fix, {});
    // The group stays together; remark, card and check-in time keep what was stored.
    QCOMPARE(d.room(u"102"_s), u"占用 101 100 0.8929 168 150"_s);
    QCOMPARE(d.scalar(u"select 主客姓名 || 备注 || 会员卡号 from 酒店手牌表 where 手牌号='102'"_s),
             u"李四原备注VIP0001"_s);
    QCOMPARE(d.scalar(u"select 开单时间 from 酒店手牌表 where 手牌号='102'"_s), u"2025-03-10 14:00:00"_s);
    QCOMPARE(d.lines(), (QStringList{u"101 101 房费 168 1 168"_s, u"102 101 房费 150 1 150"_s}));

    // Ticking the hourly box in modify mode turns the room hourly.
    fix.hourly = true;
    // The same input with hourly ticked: the price of 150 is ignored and the type's hourly price
    // of 30 applies, with ratio 1.
    svc.checkIn(fix, {});
    QCOMPARE(d.room(u"102"_s), u"钟点房 101 100 1 30 30"_s);

    // An idle room has no stay to correct.
    CheckInService::Input idle = input(u"103"_s);
    idle.mode = CheckInService::kModify;
    // Modify is refused unless the room has a stay. The message reports the room's current state.
    try {
        svc.checkIn(idle, {});
        QFAIL("modify of an idle room was accepted");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"该手牌目前状态为：空闲，无法修改登记"_s);
    }
    // The refused modify left the idle row as it was.
    QCOMPARE(d.room(u"103"_s), u"空闲  0 1 0 0"_s);
}

// Ticking or unticking "钟点房" in modify mode turns the open room charge into the other kind at the
// new price, from the same start; the next recalculation goes on with that kind.
void TestFrontDeskServices::modifySwitchesTheRoomCharge_data() {
    QTest::addColumn<bool>("toHourly");
    QTest::addColumn<QString>("afterSwitch");
    QTest::addColumn<QString>("afterRecalc");
    QTest::addColumn<QString>("state");
    // Checked in at 14:00, switched at 15:30, recalculated at 16:30 (hourly minimum 3, 起始天数 1).
    QTest::newRow("day to hourly") << true << u"101 101 钟点房费 30 3 90"_s << u"101 101 钟点房费 30 3 90"_s
                                   << u"钟点房"_s;
    // Hourly to day: the typed 150 becomes the day price for minimumDays 1. One hour later the
    // recalculation still charges one day at 150.
    QTest::newRow("hourly to day") << false << u"101 101 房费 150 1 150"_s << u"101 101 房费 150 1 150"_s
                                   << u"占用"_s;
}

void TestFrontDeskServices::modifySwitchesTheRoomCharge() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(bool, toHourly);
    QFETCH(QString, afterSwitch);
    QFETCH(QString, afterRecalc);
    QFETCH(QString, state);
    Demo d;
    // Set so that the recalculation at 16:30 is not asked to turn a 2.5-hour hourly stay into a
    // day stay.
    AppSettings::instance().hourlyToDayHours = u"6"_s;
    CheckInService svc = d.checkIn();
    CheckInService::Input in = input(u"101"_s);
    in.hourly = !toHourly;
    svc.checkIn(in, {});
    // Advances 90 minutes, from 14:00 to 15:30, before the switch.
    Clock::instance().advance(90 * 60);
    CheckInService::Input fix = input(u"101"_s);
    fix.mode = CheckInService::kModify;
    fix.hourly = toHourly;
    fix.price = u"150"_s;
    svc.checkIn(fix, {});
    // The first field of room() is the state column.
    QCOMPARE(d.room(u"101"_s).section(u' ', 0, 0), state);
    QCOMPARE(d.lines(), QStringList{afterSwitch});
    // The switched line keeps the original start time, not the time of the switch.
    QCOMPARE(d.scalar(u"select 消费时间 from 店内消费记录"_s), u"2025-03-10 14:00:00"_s);
    Clock::instance().advance(3600);
    // Runs the recalculation used at login. An empty error string means it succeeded.
    QCOMPARE(RoomCharges(d.db(), AppSettings::instance(), Clock::instance())
                 .recalc(RoomCharges::CallSite::Login)
                 .error,
             QString());
    QCOMPARE(d.lines(), QStringList{afterRecalc});
}

void TestFrontDeskServices::modifyKeepsChangesMadeMeanwhile() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    CheckInService::Input in = input(u"101"_s);
    in.deposit = u"200"_s;
    svc.checkIn(in, svc.group());

    // The window opens on 102 and keeps what it loaded.
    const CheckInService::RoomInfo shown = svc.room(u"102"_s);
    CheckInService::Input fix = input(u"102"_s);
    fix.mode = CheckInService::kModify;
    fix.guest = shown.guest;
    fix.guest.name = u"李四"_s;
    fix.deposit = shown.deposit.toString();
    // loadedDeposit is what the service compares with the stored deposit to see whether someone
    // else changed it since the window opened.
    fix.loadedDeposit = shown.deposit;
    fix.ratio = shown.ratio.toString();
    fix.price = shown.price.toString();

    // Meanwhile another station takes a top-up and walks 102 out of 101's group.
    DepositService(d.db(), AppSettings::instance(), Clock::instance()).topUp(u"102"_s, u"300"_s);
    d.setMainRoom(u"102"_s, u"102"_s);

    // The deposit text equals the loaded 0 and was not edited, so the stored 300 is kept. The
    // walk-out's main room 102 is also kept, and only the guest name changes.
    svc.checkIn(fix, {});
    QCOMPARE(d.room(u"102"_s), u"占用 102 300 1 168 168"_s);
    QCOMPARE(d.scalar(u"select 主客姓名 from 酒店手牌表 where 手牌号='102'"_s), u"李四"_s);

    // A deposit typed over one that moved meanwhile is refused, nothing written.
    fix.deposit = u"50"_s;
    fix.guest.name = u"王五"_s;
    try {
        svc.checkIn(fix, {});
        QFAIL("a deposit changed meanwhile was overwritten");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"押金已在其他地点修改，请重新打开修改登记！！"_s);
    }
    // The whole modify is refused: neither the deposit nor the new name is written.
    QCOMPARE(d.room(u"102"_s), u"占用 102 300 1 168 168"_s);
    QCOMPARE(d.scalar(u"select 主客姓名 from 酒店手牌表 where 手牌号='102'"_s), u"李四"_s);

    // Reopened on the stored deposit, a changed deposit is written.
    fix.loadedDeposit = m("300");
    svc.checkIn(fix, {});
    QCOMPARE(d.room(u"102"_s), u"占用 102 50 1 168 168"_s);
}

void TestFrontDeskServices::modifyKeepsAWalkOutCommittedWhileItWaits() {
    HOTEL_REQUIRE_ENGINE();
    // Only a server with row locks lets the other transaction commit while the modify waits on the
    // same row.
    if (!TestHotel::usePostgres())
        QSKIP("SQLite writers are serialised by BEGIN IMMEDIATE: nothing commits while a modify runs");
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    svc.checkIn(input(u"101"_s), svc.group());
    CheckInService::Input fix = input(u"102"_s);
    fix.mode = CheckInService::kModify;
    fix.guest.name = u"李四"_s;
    fix.price = u"168"_s;

    // Another station walks 102 out of the group; it commits only once the modify waits on the row.
    const DbSession::ServerParams p = serverParams(d);
    // Lets the main thread start the modify only after the worker has written its uncommitted
    // walk-out.
    std::promise<void> started;
    QString workerError;
    // The worker's own transaction updates 102's main room and holds the row lock until it sees
    // another backend waiting.
    std::thread walkOut([&] {
        bool signalled = false;
        try {
            DbSession other = DbSession::openPostgres(p, u"walkout_station"_s);
            {
                Transaction tx(other);
                other.exec(u"update 酒店手牌表 set 主牌='102' where 手牌号='102'"_s);
                started.set_value();
                signalled = true;
                bool waited = false;
                // Polls pg_stat_activity, excluding its own backend, for a session waiting on a
                // lock in this database. That is taken as the modify blocked on 102's row. The
                // loop is bounded at 100000 polls and records an error if no wait is seen.
                for (int i = 0; i < 100000 && !waited; ++i) {
                    SqlQuery q(other, u"select count(*) from pg_stat_activity where "
                                      "datname=current_database() and pid<>pg_backend_pid() "
                                      "and wait_event_type='Lock'"_s);
                    q.exec();
                    waited = q.next() && q.value(0).toInt() > 0;
                }
                if (!waited)
                    workerError = u"the modify never waited on the room"_s;
                // Commits only now, so the walk-out lands while the modify is already waiting. The
                // modify must then read the committed main room.
                tx.commit();
            }
            other.close();
        } catch (const HotelError& e) {
            workerError = e.message();
        }
        // If opening the session or the transaction threw before signalling, the promise is still
        // set so the main thread does not wait forever.
        if (!signalled)
            started.set_value();
    });
    started.get_future().wait();
    // Blocks on the worker's lock until the commit, then goes on with the row as committed.
    svc.checkIn(fix, {});
    walkOut.join();
    // Worker failures are carried out through workerError, because a test macro cannot fail the
    // test from another thread.
    QVERIFY2(workerError.isEmpty(), qPrintable(workerError));
    // The modify kept the walked-out main room 102 and wrote only the new name.
    QCOMPARE(d.room(u"102"_s), u"占用 102 0 1 168 168"_s);
    QCOMPARE(d.scalar(u"select 主客姓名 from 酒店手牌表 where 手牌号='102'"_s), u"李四"_s);
}

void TestFrontDeskServices::invalidFieldsWriteNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("deposit") << "deposit"
                             << "abc"
                             << "押金必须是数字：abc";
    // Negative deposits fail with their own message, separate from the not-a-number one.
    QTest::newRow("negative deposit") << "deposit"
                                      << "-5"
                                      << "押金不能为负数：-5";
    // A comma decimal separator is not accepted as a number.
    QTest::newRow("ratio") << "ratio"
                           << "0,8"
                           << "打折比率必须是数字：0,8";
    // An empty ratio is refused, not treated as a default.
    QTest::newRow("empty ratio") << "ratio"
                                 << ""
                                 << "打折比率必须是数字：";
    QTest::newRow("price") << "price"
                           << "12元"
                           << "实际单价必须是数字：12元";
    QTest::newRow("guests") << "guests"
                            << "两"
                            << "宾客人数必须是整数：两";
    // The guest count must be an integer, so 1.5 fails just like letters.
    QTest::newRow("guests with decimals") << "guests"
                                          << "1.5"
                                          << "宾客人数必须是整数：1.5";
    // This row puts the bad value into the starting-days setting instead of an input field, so the
    // setting is validated during check-in.
    QTest::newRow("start days setting") << "startDays"
                                        << "半天"
                                        << "起始天数设置不正确：半天";
}

void TestFrontDeskServices::invalidFieldsWriteNothing() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    CheckInService::Input in = input(u"101"_s);
    // Routes the row's value into the one field it tests. Any unlisted field name falls through to
    // the settings value.
    if (field == u"deposit"_s)
        in.deposit = value;
    else if (field == u"ratio"_s)
        in.ratio = value;
    else if (field == u"price"_s)
        in.price = value;
    else if (field == u"guests"_s)
        in.guest.guests = value;
    else
        AppSettings::instance().minimumDays = value;
    try {
        // A group check-in is used so the test can show that neither the main room nor the member
        // is written.
        svc.checkIn(in, svc.group());
        QFAIL("an invalid check-in was accepted");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), message);
    }
    // Both rooms still idle with no lines: validation happens before anything is written, or the
    // write is rolled back.
    QCOMPARE(d.room(u"101"_s), u"空闲  0 1 0 0"_s);
    QCOMPARE(d.room(u"102"_s), u"空闲  0 1 0 0"_s);
    QVERIFY(d.lines().isEmpty());
}

void TestFrontDeskServices::takenGroupRoomRollsBackEverything() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    svc.addToGroup(u"103"_s);
    // 103 is checked in separately after it was added to the group, so the group list is stale
    // when the check-in runs.
    d.occupy(u"103"_s); // another station took it meanwhile
    try {
        svc.checkIn(input(u"101"_s), svc.group());
        QFAIL("a check-in over an occupied room was accepted");
    } catch (const HotelError& e) {
        // The message names the taken room and its state.
        QCOMPARE(e.message(), u"房间103：该手牌目前状态为：占用，无法开手牌"_s);
    }
    QCOMPARE(d.room(u"101"_s), u"空闲  0 1 0 0"_s);
    QCOMPARE(d.room(u"102"_s), u"空闲  0 1 0 0"_s);
    // 101 and 102 were not opened. The only line left is the one from 103's own check-in.
    QCOMPARE(d.lines(), QStringList{u"103 103 房费 168 1 168"_s});
}

void TestFrontDeskServices::memberLookups_data() {
    QTest::addColumn<int>("by");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    // The enum is passed through the data table as int and cast back in memberLookups.
    const int card = int(CheckInService::LookupBy::Card), name = int(CheckInService::LookupBy::Name),
              id = int(CheckInService::LookupBy::IdNumber), phone = int(CheckInService::LookupBy::Phone);
    QTest::newRow("card") << card << "80010002"
                          << "林晓燕 女 身份证 330105198602090024 13857120002 80010002";
    QTest::newRow("name") << name << "陈建国"
                          << "陈建国 男 身份证 330106197506180013 13905710001 80010001";
    QTest::newRow("id") << id << "310101198210270035"
                        << "周海涛 男 身份证 310101198210270035 13600570003 80010003";
    // Phone lookup matches part of the number: "0004" finds a phone ending in those digits.
    QTest::newRow("part of phone") << phone << "0004"
                                   << "吴婷 女 身份证 320102199304150045 18868120004 80010004";
    // Each lookup kind has its own not-found message, delivered as a HotelError.
    QTest::newRow("no card") << card << "VIP9"
                             << "该会员卡号不存在";
    QTest::newRow("no name") << name << "无名"
                             << "该会员姓名不存在";
    QTest::newRow("no id") << id << "1"
                           << "该身份证号不存在";
    QTest::newRow("no phone") << phone << "777777"
                              << "该联系电话不存在";
}

void TestFrontDeskServices::memberLookups() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(int, by);
    QFETCH(QString, value);
    QFETCH(QString, result);
    Demo d;
    QString got;
    try {
        // A result and an error are both folded into one string, so found and not-found rows
        // compare the same way.
        const CheckInService::Guest g = d.checkIn().lookupMember(CheckInService::LookupBy(by), value);
        got = QStringList{g.name, g.sex, g.idType, g.idNumber, g.phone, g.cardNo}.join(u' ');
    } catch (const HotelError& e) {
        got = e.message();
    }
    QCOMPARE(got, result);
}

void TestFrontDeskServices::regionLookup() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService svc = d.checkIn();
    // Three outcomes: a full ID number gives its region text.
    QCOMPARE(svc.regionOf(u"330106199001010011"_s), std::optional<QString>(u"浙江省杭州市西湖区"_s));
    // A six-character input with no known region gives a present but empty string.
    QCOMPARE(svc.regionOf(u"999999"_s), std::optional<QString>(QString()));
    // A five-character input gives no value at all.
    QVERIFY(!svc.regionOf(u"33010"_s).has_value());
}

void TestFrontDeskServices::groupScratchRatioAndPrice() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    // A price entered for a group room derives its ratio: 126 / 168 = 0.75.
    const CheckInService::GroupRoom p = svc.setGroupPrice(u"102"_s, u"126"_s);
    QCOMPARE(p.ratio.toString(), u"0.75"_s);
    // A ratio entered derives the price: 168 × 0.9 = 151.2, kept with its decimal here.
    const CheckInService::GroupRoom r = svc.setGroupRatio(u"102"_s, u"0.9"_s);
    QCOMPARE(r.price.toString(), u"151.2"_s);
    // A non-numeric ratio is refused with a HotelError.
    QVERIFY_THROWS_EXCEPTION(HotelError, svc.setGroupRatio(u"102"_s, u"x"_s));
    svc.removeFromGroup(u"102"_s);
    QVERIFY(svc.group().isEmpty());
    // idleRooms offers rooms for the group and leaves out the main room passed in, here 101.
    QVERIFY(svc.idleRooms(u"101"_s).contains(u"102"_s));
    QVERIFY(!svc.idleRooms(u"101"_s).contains(u"101"_s));
}

void TestFrontDeskServices::addToGroupRoomIssuesStock() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    svc.checkIn(input(u"101"_s), svc.group());
    // Stock after seeding is 96 cola at a total of 220.8, which is 2.3 each.
    QCOMPARE(d.stock(u"可口可乐"_s), u"96 220.8"_s);
    // Adding to member room 102 with no main room given files the line under the stored main room
    // 101.
    const ConsumptionService::Added a =
        d.consumption().add(u"102"_s, QString(), u"可口可乐"_s, u"3"_s, QString());
    QCOMPARE(a.mainRoom, u"101"_s);
    QCOMPARE(d.lines().last(), u"102 101 可口可乐 5 3 15"_s);
    // Three issued at 2.3 each: 96 − 3 = 93 and 220.8 − 6.9 = 213.9.
    QCOMPARE(d.stock(u"可口可乐"_s), u"93 213.9"_s);
    const OpenLines::Line l = *OpenLines(d.db()).find(a.lineId);
    QCOMPARE(l.state, u"即起"_s);
    QCOMPARE(l.returned, u"否"_s);
    QCOMPARE(l.itemCode, u"1002"_s);
    QCOMPARE(l.time, kNow);
    // A freshly added line is new until markOld runs for its room.
    QVERIFY(!l.isOld());
    // A new goods line offers deletion (删单); once marked old it offers a return (退单).
    QCOMPARE(ConsumptionService::returnCaption(&l), u"删单F9"_s);
    d.consumption().markOld(u"102"_s);
    const OpenLines::Line old = *OpenLines(d.db()).find(a.lineId);
    QCOMPARE(ConsumptionService::returnCaption(&old), u"退单F9"_s);
}

void TestFrontDeskServices::addRules_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("empty quantity") << "矿泉水"
                                    << " "
                                    << ""
                                    << "请填写消费数量";
    QTest::newRow("letters") << "矿泉水"
                             << "2瓶"
                             << ""
                             << "消费数量必须是数字：2瓶";
    QTest::newRow("zero") << "矿泉水"
                          << "0"
                          << ""
                          << "消费数量必须大于0";
    QTest::newRow("technician missing") << "按摩"
                                        << "1"
                                        << ""
                                        << "该项目需要选择技师";
    QTest::newRow("technician given") << "按摩"
                                      << "1"
                                      << "赵敏"
                                      << "101 101 按摩 168 1 168|赵敏|是";
    QTest::newRow("technician not a waiter") << "按摩"
                                             << "1"
                                             << "无此人"
                                             << "没有该服务员：无此人";
    QTest::newRow("waiter on an item without one") << "早餐券"
                                                   << "1"
                                                   << "张丽"
                                                   << "101 101 早餐券 20 1 20|张丽|是";
    QTest::newRow("category without discount") << "牙具套装"
                                               << "2"
                                               << ""
                                               << "101 101 牙具套装 5 2 10||否";
    QTest::newRow("room fee item refused") << "房费"
                                           << "1"
                                           << ""
                                           << "自动计算房费时，项目名称不能设计为房费，请设置为其他名称";
}

void TestFrontDeskServices::addRules() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, item);
    QFETCH(QString, quantity);
    QFETCH(QString, staff);
    QFETCH(QString, outcome);
    // Starts in manual mode so occupy writes no room-fee line. Every row that fails can then check
    // that no line exists at all.
    Demo d(false);
    d.occupy(u"101"_s);
    // Adds a service item named like the room charge, to hit the rule that refuses it in automatic
    // mode.
    SqlQuery(d.db(), u"insert into 酒店服务项目 (项目编号,项目名称,项目拼音,项目类别,项目价格,参与库存计算) "
                     "values ('9','房费','ff','客房服务',100,'否')"_s)
        .exec();
    // Switches to automatic only after the check-in, so only the add sees automatic charging.
    AppSettings::instance().roomChargeMode = u"自动计算"_s;
    // The only stocked item added here is mineral water, and all its rows fail, so its stock must
    // never move.
    const QString stockBefore = d.stock(u"矿泉水"_s);
    QString got;
    try {
        const auto a = d.consumption().add(u"101"_s, u"101"_s, item, quantity, staff);
        const OpenLines::Line l = *OpenLines(d.db()).find(a.lineId);
        // Joins the line, its technician and its discount flag with "|" to match the row's
        // outcome.
        got = d.lines().last() + u'|' + l.technician + u'|' + l.discount;
    } catch (const HotelError& e) {
        got = e.message();
        // A refused add leaves no line behind.
        QVERIFY(d.lines().isEmpty());
    }
    QCOMPARE(got, outcome);
    QCOMPARE(d.stock(u"矿泉水"_s), stockBefore);
}

void TestFrontDeskServices::addToReservedRoomOccupiesIt() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    ReservationService(d.db(), AppSettings::instance(), Clock::instance())
        .reserve({0, u"201"_s, u"李四"_s, u"139"_s, u"2"_s, kNow.addSecs(3600), kNow.addSecs(7200), {}, {}});
    QCOMPARE(d.room(u"201"_s).section(u' ', 0, 0), u"预定"_s);
    // A stale main room on the reserved row.
    d.setMainRoom(u"201"_s, u"101"_s); // left from an earlier stay
    Clock::instance().advance(600);
    // The caller passes main room 101, but adding to a reserved room opens it under its own number
    // instead.
    const auto a = d.consumption().add(u"201"_s, u"101"_s, u"矿泉水"_s, u"1"_s, QString());
    QVERIFY(a.roomWasReserved);
    // Its own main room, opened now: a bill that check-out can find and settle.
    QCOMPARE(a.mainRoom, u"201"_s);
    QCOMPARE(d.room(u"201"_s).section(u' ', 0, 1), u"占用 201"_s);
    // The new stay starts at the advanced clock, kNow + 600 s = 14:10.
    QCOMPARE(d.scalar(u"select 开单时间 from 酒店手牌表 where 手牌号='201'"_s), u"2025-03-10 14:10:00"_s);
    QCOMPARE(d.scalar(u"select 开单员 from 酒店手牌表 where 手牌号='201'"_s), u"admin"_s);
    QCOMPARE(d.lines(), QStringList{u"201 201 矿泉水 3 1 3"_s});
    // An idle room takes no charge.
    QVERIFY_THROWS_EXCEPTION(HotelError,
                             d.consumption().add(u"202"_s, QString(), u"矿泉水"_s, u"1"_s, QString()));
}

void TestFrontDeskServices::addUsesTheStoredMainRoom_data() {
    QTest::addColumn<QString>("storedMain");
    QTest::addColumn<QString>("expected");
    QTest::newRow("walked out") << u"102"_s << u"102"_s;
    QTest::newRow("regrouped") << u"103"_s << u"103"_s;
    QTest::newRow("no main room") << QString() << u"102"_s;
}

void TestFrontDeskServices::addUsesTheStoredMainRoom() {
    QFETCH(QString, storedMain);
    QFETCH(QString, expected);
    HOTEL_REQUIRE_ENGINE();
    Demo d(false);
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    svc.checkIn(input(u"101"_s), svc.group());
    // The consumption window opened on 102 with main room 101; another station then changed it.
    d.setMainRoom(u"102"_s, storedMain);
    const ConsumptionService::Added a =
        d.consumption().add(u"102"_s, u"101"_s, u"可口可乐"_s, u"1"_s, QString());
    QCOMPARE(a.mainRoom, expected);
    QCOMPARE(d.lines(), QStringList{u"102 "_s + expected + u" 可口可乐 5 1 5"_s});
}

void TestFrontDeskServices::linesWaitForARoomLockedBySettlement() {
    HOTEL_REQUIRE_ENGINE();
    // The row lock below is a server feature; on SQLite the test is skipped.
    if (!TestHotel::usePostgres())
        QSKIP("SQLite writers are serialised by BEGIN IMMEDIATE; row locks are the server's");
    Demo d(false);
    d.occupy(u"101"_s);
    ConsumptionService c = d.consumption();
    const qint64 oldId = c.add(u"101"_s, QString(), u"矿泉水"_s, u"2"_s, QString()).lineId;
    c.markOld(u"101"_s);
    const ReturnsService r = d.returns();
    const QStringList before = d.lines();
    const QString stockBefore = d.stock(u"矿泉水"_s);

    // A second station settling the group holds the room's row.
    DbSession other = DbSession::openPostgres(serverParams(d), u"settling_station"_s);
    {
        Transaction held(other);
        // The other session holds 101's row with FOR UPDATE until held.commit().
        other.exec(u"select 手牌号 from 酒店手牌表 where 手牌号='101' for update"_s);
        // Bounds the wait, so the blocked add and return fail with a HotelError instead of hanging
        // the test.
        d.db().exec(u"set lock_timeout = '200ms'"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, c.add(u"101"_s, QString(), u"矿泉水"_s, u"1"_s, QString()));
        QVERIFY_THROWS_EXCEPTION(HotelError, r.returnLine(oldId, u"1"_s, u"客人取消"_s));
        // Neither the refused add nor the refused return left a line or moved stock.
        QCOMPARE(d.lines(), before);
        QCOMPARE(d.stock(u"矿泉水"_s), stockBefore);
        held.commit();
    }
    // After the lock is released the same add and return both succeed, giving two more lines.
    c.add(u"101"_s, QString(), u"矿泉水"_s, u"1"_s, QString());
    r.returnLine(oldId, u"1"_s, u"客人取消"_s);
    // Restores the session's lock timeout for later use of the same connection.
    d.db().exec(u"reset lock_timeout"_s);
    QCOMPARE(d.lines().size(), before.size() + 2);
    other.close();
}

void TestFrontDeskServices::priceEditAndGiveAway() {
    HOTEL_REQUIRE_ENGINE();
    Demo d(false);
    d.occupy(u"101"_s);
    // Price 15.5 overrides the item price, and with the trailing true the line's discount flag
    // reads 否: 15.5 × 2 = 31.
    const auto a = d.consumption().add(u"101"_s, QString(), u"矿泉水"_s, u"2"_s, QString(), u"15.5"_s, true);
    QCOMPARE(d.lines(), QStringList{u"101 101 矿泉水 15.5 2 31"_s});
    QCOMPARE(OpenLines(d.db()).find(a.lineId)->discount, u"否"_s);
    // Repricing recomputes the amount from the quantity: 2.5 × 2 = 5.
    d.consumption().setPrice(a.lineId, u"2.5"_s);
    QCOMPARE(d.lines(), QStringList{u"101 101 矿泉水 2.5 2 5"_s});
    QVERIFY_THROWS_EXCEPTION(HotelError, d.consumption().setPrice(a.lineId, u"abc"_s));
    // Giving away keeps the price and quantity but sets the amount to 0.
    d.consumption().giveAway(a.lineId);
    QCOMPARE(d.lines(), QStringList{u"101 101 矿泉水 2.5 2 0"_s});
}

// A return refunds its share of what the line charges: nothing for a line given away.
void TestFrontDeskServices::returnOfAGivenAwayLineRefundsNothing() {
    HOTEL_REQUIRE_ENGINE();
    Demo d(false);
    d.occupy(u"101"_s);
    ConsumptionService c = d.consumption();
    const qint64 id = c.add(u"101"_s, QString(), u"矿泉水"_s, u"2"_s, QString()).lineId;
    c.giveAway(id);
    c.markOld(u"101"_s);
    const QString stockBefore = d.stock(u"矿泉水"_s);
    d.returns().returnLine(id, u"1"_s, u"客人取消"_s);
    // The return line shows price 3, quantity −1 and amount 0, because the given-away line charged
    // nothing.
    QCOMPARE(d.lines().last(), u"101 101 矿泉水 3 -1 0"_s);
    QVERIFY(d.stock(u"矿泉水"_s) != stockBefore); // the goods still go back
}

void TestFrontDeskServices::returnOldLineAndDeleteNewLine() {
    HOTEL_REQUIRE_ENGINE();
    Demo d(false);
    d.occupy(u"101"_s);
    ConsumptionService c = d.consumption();
    const qint64 oldId = c.add(u"101"_s, QString(), u"矿泉水"_s, u"3"_s, QString()).lineId;
    c.markOld(u"101"_s);
    // Three waters issued at 1.2 each: 120 − 3 = 117 and 144 − 3.6 = 140.4.
    QCOMPARE(d.stock(u"矿泉水"_s), u"117 140.4"_s);
    Clock::instance().advance(600);
    const ReturnsService r = d.returns();
    // Returning 2 of an old line adds a negative line, 3 × −2 = −6, rather than editing the
    // original.
    const qint64 back = r.returnLine(oldId, u"2"_s, u"客人取消"_s);
    QCOMPARE(d.lines(), (QStringList{u"101 101 矿泉水 3 3 9"_s, u"101 101 矿泉水 3 -2 -6"_s}));
    const OpenLines::Line rl = *OpenLines(d.db()).find(back);
    QCOMPARE(rl.returned, u"退菜"_s);
    QCOMPARE(rl.state, u"退菜"_s);
    QCOMPARE(rl.returnReason, u"客人取消"_s);
    QCOMPARE(rl.time, kNow.addSecs(600));
    // Two units back in stock: 119 and 142.8.
    QCOMPARE(d.stock(u"矿泉水"_s), u"119 142.8"_s);
    // Cancelling the dialog (quantity 0) writes nothing.
    QCOMPARE(r.returnLine(oldId, u"0"_s, QString()), 0);
    QCOMPARE(d.lines().size(), 2);
    // A new line is deleted outright and its goods go back; a return line cannot be deleted.
    const qint64 newId = c.add(u"101"_s, QString(), u"矿泉水"_s, u"4"_s, QString()).lineId;
    // Four more issued: 119 − 4 = 115 and 142.8 − 4.8 = 138.
    QCOMPARE(d.stock(u"矿泉水"_s), u"115 138"_s);
    // A new line cannot be returned, only deleted.
    QVERIFY_THROWS_EXCEPTION(HotelError, r.returnLine(newId, u"1"_s, QString()));
    // Deleting removes the line and puts its four units back, restoring 119 and 142.8.
    r.deleteLine(newId);
    QCOMPARE(d.stock(u"矿泉水"_s), u"119 142.8"_s);
    QCOMPARE(d.lines().size(), 2);
    try {
        r.deleteLine(back);
        QFAIL("a return line was deleted");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"已经退菜了，不能再退了"_s);
    }
    // An old line cannot be deleted either, only returned.
    QVERIFY_THROWS_EXCEPTION(HotelError, r.deleteLine(oldId));
}

void TestFrontDeskServices::returnRoomFeeAndRefusals() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.occupy(u"101"_s);
    d.consumption().markOld(u"101"_s);
    // The room-fee line written by check-in is the room's first open line.
    const qint64 fee = OpenLines(d.db()).ofRoom(u"101"_s).first().id;
    const ReturnsService r = d.returns();
    const QStringList before = d.lines();
    // Refused quantities: not a number, empty, negative, and 2, which is more than the single day
    // charged.
    for (const QString& bad : {u"x"_s, u""_s, u"-1"_s, u"2"_s})
        QVERIFY_THROWS_EXCEPTION(HotelError, r.returnLine(fee, bad, u"点错项目"_s));
    // The fourth argument names a room, and a room other than the line's own (101) is refused.
    QVERIFY_THROWS_EXCEPTION(HotelError, r.returnLine(fee, u"1"_s, QString(), u"102"_s));
    QCOMPARE(d.lines(), before);
    r.returnLine(fee, u"1"_s, u"点错项目"_s);
    // A returned room fee is renamed with a [退] suffix: 168 × −1 = −168.
    QCOMPARE(d.lines().last(), u"101 101 房费[退] 168 -1 -168"_s);
}

void TestFrontDeskServices::returnsCannotExceedWhatIsLeft_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("returnedAs");
    QTest::newRow("goods") << u"矿泉水"_s << u"矿泉水"_s;
    QTest::newRow("room fee") << u"房费"_s << u"房费[退]"_s;
}

void TestFrontDeskServices::returnsCannotExceedWhatIsLeft() {
    QFETCH(QString, item);
    QFETCH(QString, returnedAs);
    HOTEL_REQUIRE_ENGINE();
    const bool roomFee = item == u"房费"_s;
    // For the room-fee row, automatic mode writes the charged line. For the goods row, manual mode
    // leaves only the added goods.
    Demo d(roomFee);
    // Two starting days make the room-fee line quantity 2, the same as the two goods units.
    AppSettings::instance().minimumDays = u"2"_s;
    d.occupy(u"101"_s);
    if (!roomFee)
        d.consumption().add(u"101"_s, QString(), item, u"2"_s, QString());
    d.consumption().markOld(u"101"_s);
    // The last open line is the one under test: the room fee or the goods line.
    const qint64 id = OpenLines(d.db()).ofRoom(u"101"_s).last().id;
    const ReturnsService r = d.returns();
    // Checks that a refusal changes neither lines nor stock and reports the exact message.
    auto refused = [&](const QString& quantity, const QString& message) {
        const QStringList lines = d.lines();
        const QString stock = d.stock(u"矿泉水"_s);
        try {
            r.returnLine(id, quantity, u"客人取消"_s);
            QFAIL("a return beyond the line was accepted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(d.lines(), lines);
        QCOMPARE(d.stock(u"矿泉水"_s), stock);
    };
    // 3 exceeds the line's own quantity of 2, which has its own message.
    refused(u"3"_s, u"退单数量不能大于消费数量"_s);
    QVERIFY(r.returnLine(id, u"1"_s, u"客人取消"_s) > 0);
    // After one unit is returned, 1 remains, and the message states it.
    refused(u"2"_s, u"退单数量不能超过未退数量：1"_s);
    QVERIFY(r.returnLine(id, u"1"_s, u"客人取消"_s) > 0);
    refused(u"1"_s, u"退单数量不能超过未退数量：0"_s);
    const QStringList lines = d.lines();
    QCOMPARE(lines.size(), 3);
    // The two single-unit returns are identical lines.
    QCOMPARE(lines.at(1), lines.at(2));
    QVERIFY(lines.at(1).startsWith(u"101 101 "_s + returnedAs + u' '));
    if (!roomFee)
        QCOMPARE(d.stock(u"矿泉水"_s), u"120 144"_s);
}

// Each return names its line: two identical lines are returned each on its own account.
void TestFrontDeskServices::returnsAreTiedToTheirLine() {
    HOTEL_REQUIRE_ENGINE();
    Demo d(false);
    d.occupy(u"101"_s);
    ConsumptionService c = d.consumption();
    // Adds two waters at the given price and returns the line id.
    auto add = [&](const QString& price) {
        return c.add(u"101"_s, QString(), u"矿泉水"_s, u"2"_s, QString(), price).lineId;
    };
    const qint64 a = add(u"3"_s);
    const qint64 b = add(u"3"_s);
    const qint64 dearer = add(u"4"_s);
    c.markOld(u"101"_s);
    const ReturnsService r = d.returns();
    const qint64 back = r.returnLine(a, u"2"_s, u"客人取消"_s);
    // A return line records the id of the line it returns.
    QCOMPARE(OpenLines(d.db()).find(back)->returnOf, a);
    try {
        r.returnLine(a, u"1"_s, QString());
        QFAIL("a line was returned beyond its quantity");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"退单数量不能超过未退数量：0"_s);
    }
    // b is identical to a, but its two units are still available although a is fully returned.
    r.returnLine(b, u"1"_s, QString());
    r.returnLine(b, u"1"_s, QString());
    QVERIFY_THROWS_EXCEPTION(HotelError, r.returnLine(b, u"1"_s, QString()));
    r.returnLine(dearer, u"2"_s, QString());
    // All three lines were fully returned, so the stored amounts sum to 0.
    QCOMPARE(d.scalar(u"select sum(金额) from 店内消费记录"_s), u"0"_s);
    QCOMPARE(d.stock(u"矿泉水"_s), u"120 144"_s);
    // The two single returns of b are both found through b's id.
    QCOMPARE(OpenLines(d.db()).returnsOf(b).size(), 2);
}

// A price edited after a return leaves the returned units returned; a return written before returns
// named their line still counts against a line it matches.
void TestFrontDeskServices::anEditedPriceDoesNotFreeReturnedUnits() {
    HOTEL_REQUIRE_ENGINE();
    Demo d(false);
    d.occupy(u"101"_s);
    ConsumptionService c = d.consumption();
    const qint64 id = c.add(u"101"_s, QString(), u"矿泉水"_s, u"2"_s, QString(), u"3"_s).lineId;
    c.markOld(u"101"_s);
    const ReturnsService r = d.returns();
    r.returnLine(id, u"2"_s, u"客人取消"_s);
    // Repricing after the return must not make the two returned units count as returnable again.
    c.setPrice(id, u"4"_s);
    const QStringList before = d.lines();
    const QString stock = d.stock(u"矿泉水"_s);
    try {
        r.returnLine(id, u"1"_s, u"客人取消"_s);
        QFAIL("units already returned were returned again");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"退单数量不能超过未退数量：0"_s);
    }
    QCOMPARE(d.lines(), before);
    QCOMPARE(d.stock(u"矿泉水"_s), stock);

    const qint64 other = c.add(u"101"_s, QString(), u"可口可乐"_s, u"3"_s, QString()).lineId;
    c.markOld(u"101"_s);
    // A return line written without a link to its line. Amounts are stored ×10000: 50000 is 5,
    // −20000 is −2 units and −100000 is −10. It matches the cola line at 5, so it uses up 2 of
    // that line's 3 units.
    SqlQuery(d.db(),
             u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,技师,口味,退菜,状态) "
             "values ('101','101','可口可乐',50000,-20000,-100000,'','','退菜','退菜')"_s)
        .exec();
    // Only 3 − 2 = 1 unit remains, so returning 2 is refused and returning 1 is accepted.
    QVERIFY_THROWS_EXCEPTION(HotelError, r.returnLine(other, u"2"_s, QString()));
    QVERIFY(r.returnLine(other, u"1"_s, QString()) > 0);
}

// The first room charge of a check-in (a new line) and any later one are returned with a reason,
// never deleted: the stay keeps its trace.
void TestFrontDeskServices::roomChargesAreNeverDeleted_data() {
    QTest::addColumn<bool>("hourly");
    QTest::addColumn<bool>("old");
    QTest::addColumn<QString>("returned");
    QTest::newRow("new day line") << false << false << u"101 101 房费[退] 168 -1 -168"_s;
    QTest::newRow("old day line") << false << true << u"101 101 房费[退] 168 -1 -168"_s;
    QTest::newRow("new hourly line") << true << false << u"101 101 钟点房费[退] 30 -1 -30"_s;
}

void TestFrontDeskServices::roomChargesAreNeverDeleted() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(bool, hourly);
    QFETCH(bool, old);
    QFETCH(QString, returned);
    Demo d;
    CheckInService::Input in = input(u"101"_s);
    in.hourly = hourly;
    // The check-in result lists its written line ids. The first is the room-fee line.
    const qint64 fee = d.checkIn().checkIn(in, {}).lineIds.first();
    if (old)
        d.consumption().markOld(u"101"_s);
    const OpenLines::Line l = *OpenLines(d.db()).find(fee);
    QCOMPARE(l.isOld(), old);
    // Unlike goods, a room charge offers a return (退单) even while it is new.
    QCOMPARE(ConsumptionService::returnCaption(&l), u"退单F9"_s);
    const ReturnsService r = d.returns();
    const QStringList before = d.lines();
    try {
        r.deleteLine(fee, u"101"_s);
        QFAIL("a room charge was deleted");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"房费不能删单，只能退单并填写原因！！"_s);
    }
    try {
        // A reason of only whitespace counts as missing.
        r.returnLine(fee, u"1"_s, u" "_s, u"101"_s);
        QFAIL("a room charge was returned without a reason");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"请填写退单原因！！"_s);
    }
    QCOMPARE(d.lines(), before);
    // A room charge is returned only with a reason, and the original line stays first, unchanged.
    const qint64 back = r.returnLine(fee, u"1"_s, u"开错房间"_s, u"101"_s);
    QCOMPARE(d.lines().last(), returned);
    const OpenLines::Line rl = *OpenLines(d.db()).find(back);
    QCOMPARE(rl.returnReason, u"开错房间"_s);
    QCOMPARE(rl.returned, u"退菜"_s);
    QCOMPARE(rl.returnOf, fee);
    QCOMPARE(d.lines().first(), before.first());
}

void TestFrontDeskServices::settledReturnsByDay() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    // Writes a settled return directly: amounts ×10000, so −30000 is −3. The second value sets the
    // return flag.
    auto settled = [&d](const QString& when, const QString& returned) {
        SqlQuery(d.db(),
                 u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,退菜,"
                 "退菜原因) values "
                 "('202503010001',1,'101','矿泉水',30000,-10000,-30000,:日期,:退菜,'客人取消')"_s)
            .bind(u"日期"_s, DateText::parseDateTime(when))
            .bind(u"退菜"_s, returned)
            .exec();
    };
    // These rows sit at the first day's midnight, the last second of the third day, the fourth
    // day's midnight and one second after it, plus one non-return row on the second day.
    settled(u"2025-03-01 00:00:00"_s, u"退菜"_s);
    settled(u"2025-03-03 23:59:59"_s, u"退菜"_s);
    settled(u"2025-03-04 00:00:00"_s, u"退菜"_s);
    settled(u"2025-03-04 00:00:01"_s, u"退菜"_s);
    settled(u"2025-03-02 10:00:00"_s, u"否"_s);
    // The second argument is the exclusive upper bound, so both fourth-day rows are left out and
    // only the first two count.
    const QList<ReturnsService::SettledReturn> got = d.returns().settledReturns(
        QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 4), QTime(0, 0)));
    // The upper bound is the day after the range: a return at its midnight belongs to the next day.
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.first().amount.toString(), u"-3"_s);
    QCOMPARE(got.first().reason, u"客人取消"_s);
}

void TestFrontDeskServices::depositTopUp() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    CheckInService svc = d.checkIn();
    svc.clearGroup();
    svc.addToGroup(u"102"_s);
    CheckInService::Input in = input(u"101"_s);
    in.deposit = u"200"_s;
    svc.checkIn(in, svc.group());
    const DepositService dep(d.db(), AppSettings::instance(), Clock::instance());
    // The top-up is added to 101's deposit: 200 + 300 = 500.
    const DepositService::Result r = dep.topUp(u"101"_s, u"300"_s);
    QCOMPARE(r.total.toString(), u"500"_s);
    const ReportData receipt = DepositService::receipt(AppSettings::instance(), u"101"_s, r);
    // The receipt shows both this payment (300) and the new total (500).
    QCOMPARE(receipt.variable(u"押金金额"_s), u"300"_s);
    QCOMPARE(receipt.variable(u"押金合计"_s), u"500"_s);
    // The time on a top-up's receipt is labelled as the top-up's, not as the check-in's.
    QCOMPARE(receipt.variable(u"时间名称"_s), u"续交时间"_s);
    QCOMPARE(CheckInService::receipt(AppSettings::instance(), u"101"_s, u"200"_s, QDateTime(), QString())
                 .variable(u"时间名称"_s),
             u"开单时间"_s);
    // A zero top-up is accepted and leaves the total at 500.
    QCOMPARE(dep.topUp(u"101"_s, u"0"_s).total.toString(), u"500"_s);
    // Some may be handed back, down to nothing.
    QCOMPARE(dep.topUp(u"101"_s, u"-500"_s).total.toString(), u"0"_s);
    // The deposit can be topped up again after being handed back to 0.
    QCOMPARE(dep.topUp(u"101"_s, u"500"_s).total.toString(), u"500"_s);
    // Group member 102 has its own deposit, starting from 0.
    QCOMPARE(dep.topUp(u"102"_s, u"50.5"_s).total.toString(), u"50.5"_s);
    // Raw stored sum over the group: (500 + 50.5) × 10000 = 5505000.
    QCOMPARE(d.scalar(u"select sum(押金) from 酒店手牌表 where 主牌='101'"_s), u"5505000"_s);
}

void TestFrontDeskServices::depositRefusals_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // 101's deposit before the top-up
    QTest::newRow("letters") << "101"
                             << "三百"
                             << "续交押金必须是数字：三百"
                             << "200";
    QTest::newRow("empty") << "101"
                           << ""
                           << "续交押金必须是数字："
                           << "200";
    // More decimal places than the money type keeps is refused as not a number.
    QTest::newRow("too many places") << "101"
                                     << "1.00001"
                                     << "续交押金必须是数字：1.00001"
                                     << "200";
    QTest::newRow("idle room") << "103"
                               << "100"
                               << "该餐台目前状态为：空闲，无法续交押金"
                               << "200";
    // 200 − 200.5 would leave a negative deposit.
    QTest::newRow("leaves the deposit negative") << "101"
                                                 << "-200.5"
                                                 << "续交后押金不能为负数！！"
                                                 << "200";
    // The typed amount alone exceeds the per-entry limit named in the message.
    QTest::newRow("beyond what one may type") << "101"
                                              << "922337203685477"
                                              << "续交押金不能超过10000000000元！！"
                                              << "200";
    // The amount is within the per-entry limit, but the stored deposit plus the amount exceeds
    // what the money type holds.
    QTest::newRow("total past the money range") << "101"
                                                << "9999999999"
                                                << "押金超出范围，无法续交！！"
                                                << "922337200000000";
}

void TestFrontDeskServices::depositRefusals() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, room);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Demo d;
    CheckInService::Input in = input(u"101"_s);
    in.deposit = u"200"_s;
    d.checkIn().checkIn(in, {});
    // Overwrites 101's deposit with the row's stored value before the top-up, so the range checks
    // act on it.
    SqlQuery(d.db(), u"update 酒店手牌表 set 押金=:押金 where 手牌号='101'"_s)
        .bind(u"押金"_s, Money::parse(stored))
        .exec();
    try {
        DepositService(d.db(), AppSettings::instance(), Clock::instance()).topUp(room, amount);
        QFAIL("an invalid top-up was accepted");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), message);
    }
    // Unchanged, and still an exact integer (never a floating-point value read back wrong).
    QCOMPARE(d.room(u"101"_s).section(u' ', 2, 2), stored);
    if (d.db().isSqlite())
        QCOMPARE(d.scalar(u"select typeof(押金) from 酒店手牌表 where 手牌号='101'"_s), u"integer"_s);
}

void TestFrontDeskServices::reservationQueryCancel() {
    HOTEL_REQUIRE_ENGINE();
    Demo d;
    d.occupy(u"101"_s);
    const ReservationService svc(d.db(), AppSettings::instance(), Clock::instance());
    const QDateTime mar9(QDate(2025, 3, 9), QTime(0, 0));
    auto reserve = [&svc](const QString& room, const QDateTime& at) {
        // The reservation fields are given positionally: id 0, room, name, phone, guest count,
        // arrival, hold until arrival + 2 h, remark, and an empty last field.
        return svc.reserve(
            {0, room, u"王五"_s, u"13800000000"_s, u"2"_s, at, at.addSecs(7200), u"靠窗"_s, {}});
    };
    const auto a = reserve(u"201"_s, mar9);
    const auto b = reserve(u"202"_s, mar9.addSecs(18 * 3600));
    const auto c = reserve(u"101"_s, mar9.addDays(1));
    QVERIFY(a.roomReserved && b.roomReserved);
    // 101 is occupied, so reserving it does not change its state.
    QVERIFY(!c.roomReserved); // an occupied room keeps its state; the reservation is stored anyway
    QCOMPARE(d.room(u"101"_s).section(u' ', 0, 0), u"占用"_s);
    // With no filter, all three reservations are listed.
    QCOMPARE(svc.query(std::nullopt, std::nullopt, std::nullopt).size(), 3);
    // A range of days covers each whole day, its last one too: 00:00 and 18:00 of the 9th.
    QCOMPARE(svc.query(std::nullopt, QDate(2025, 3, 9), QDate(2025, 3, 9)).size(), 2);
    QCOMPARE(svc.query(std::nullopt, QDate(2025, 3, 10), QDate(2025, 3, 10)).size(), 1);
    QCOMPARE(svc.query(std::nullopt, QDate(2025, 3, 8), QDate(2025, 3, 8)).size(), 0);
    // A range of two days covers all three reservations.
    QCOMPARE(svc.query(std::nullopt, QDate(2025, 3, 9), QDate(2025, 3, 10)).size(), 3);
    const auto mine = svc.query(u"202"_s, std::nullopt, std::nullopt);
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.first().remark, u"靠窗"_s);
    ReservationService::Reservation edited = mine.first();
    edited.name = u"王六"_s;
    svc.update(edited);
    QCOMPARE(svc.query(u"202"_s, std::nullopt, std::nullopt).first().name, u"王六"_s);
    // Cancelling removes the reservation from queries but leaves 202's room state as reserved.
    svc.cancel(b.id);
    QCOMPARE(svc.query(u"202"_s, std::nullopt, std::nullopt).size(), 0);
    QCOMPARE(d.room(u"202"_s).section(u' ', 0, 0), u"预定"_s);
    // An unknown room number is refused.
    QVERIFY_THROWS_EXCEPTION(HotelError, reserve(u"999"_s, mar9));
    // A non-numeric guest count is refused, and 203 stays idle.
    QVERIFY_THROWS_EXCEPTION(HotelError, svc.reserve({0, u"203"_s, {}, {}, u"x"_s, mar9, mar9, {}, {}}));
    QCOMPARE(d.room(u"203"_s).section(u' ', 0, 0), u"空闲"_s);
    // A room held until before the guest arrives is refused, on entry and on correction.
    try {
        svc.reserve({0, u"203"_s, u"赵敏"_s, {}, u"1"_s, mar9, mar9.addSecs(-60), {}, {}});
        QFAIL("a hold before the arrival was accepted");
    } catch (const HotelError& e) {
        QCOMPARE(e.message(), u"保留时间不能早于预抵时间"_s);
    }
    QCOMPARE(d.room(u"203"_s).section(u' ', 0, 0), u"空闲"_s);
    ReservationService::Reservation early = svc.query(u"201"_s, std::nullopt, std::nullopt).first();
    early.hold = early.arrive.addSecs(-1);
    // An edit that moves the hold before the arrival is refused just like a new entry.
    QVERIFY_THROWS_EXCEPTION(HotelError, svc.update(early));
    // The booking an arrival holds: the earliest of the room.
    reserve(u"201"_s, mar9.addDays(-1));
    QCOMPARE(svc.nextFor(u"201"_s)->arrive, mar9.addDays(-1));
    QVERIFY(!svc.nextFor(u"204"_s));
}

// Runs the test class with a non-GUI Qt application.
QTEST_GUILESS_MAIN(TestFrontDeskServices)
#include "tst_frontdeskservices.moc"
