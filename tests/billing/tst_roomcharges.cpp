/*
 * Tests RoomCharges, which in automatic mode recomputes open 房费 and 钟点房费 lines. 房费 lines accrue by
 * calendar day, with half-day and full-day hours and a minimum. 钟点房费 lines accrue by started hour
 * until they turn into day lines, which also moves the room from 钟点房 to 占用. Further tests cover
 * how bad lines are skipped and reported, how check-out refuses a group with a stale charge,
 * amount-due rounding, a group's discounted value, and Money's half-away rounding. Each database
 * test seeds its own TestHotel through the helpers below and runs against a local Clock fixed to
 * its moment, so rows share nothing.
 */
#include "billing/checkoutservice.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// These are the two item names that accrue. Lines such as 原房费, 原钟点房费 or 房费[退] keep their values.
const QString kDay = u"房费"_s;
const QString kHourly = u"钟点房费"_s;

// Parses the money text used for bound values and expected results. Results are compared through
// toString, which gives short forms such as 0.5 and 168.
Money m(const QString& text) {
    return Money::parse(text);
}

// Q_ASSERT only fires in debug builds, where unparsable row text stops the test. Otherwise an
// invalid time is passed on.
QDateTime at(const QString& text) {
    const QDateTime t = DateText::parseDateTime(text);
    Q_ASSERT(t.isValid());
    return t;
}

// Changes only the mode, to 自动计算, which must match exactly. Every other field keeps AppSettings'
// defaults.
AppSettings automatic() {
    AppSettings s;
    s.roomChargeMode = u"自动计算"_s;
    return s;
}

// Every type's hourly price is 30, so each 钟点房费 line runs at 30 whatever its type. The day price
// is the one a converted line takes.
void addType(const DbSession& db, const QString& type, const QString& price) {
    SqlQuery(db, u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values (:类型,:单价,:钟点)"_s)
        .bind(u"类型"_s, type)
        .bind(u"单价"_s, m(price))
        .bind(u"钟点"_s, m(u"30"_s))
        .exec();
}

// The room is its own main room, because 主牌 is bound from the same :手牌号 value. paidPrice fills
// 实收房费单价, the room's own price, which hourlyRule sets to 150 to show that conversion ignores it.
void addRoom(const DbSession& db, const QString& room, const QString& type, const QString& state,
             const QString& paidPrice = u"0"_s) {
    SqlQuery(db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,实收房费单价) "
                 "values (:手牌号,:类型,:状态,:手牌号,:实收)"_s)
        .bind(u"手牌号"_s, room)
        .bind(u"类型"_s, type)
        .bind(u"状态"_s, state)
        .bind(u"实收"_s, m(paidPrice))
        .exec();
}

// Adds an open line and returns its ID.
qint64 addLine(const DbSession& db, const QString& room, const QString& item, const QString& price,
               const QString& quantity, const QString& amount, const QDateTime& start,
               const QString& mainRoom = QString(), const QString& discount = u"是"_s) {
    // An empty mainRoom makes the line its room's own group. The discount flag 是 makes the line
    // take part in discounts; discountedValue switches that off with 否.
    SqlQuery(db, u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折) "
                 "values (:手牌号,:主牌,:项目,:单价,:数量,:金额,:时间,:打折)"_s)
        .bind(u"手牌号"_s, room)
        .bind(u"主牌"_s, mainRoom.isEmpty() ? room : mainRoom)
        .bind(u"项目"_s, item)
        .bind(u"单价"_s, m(price))
        .bind(u"数量"_s, m(quantity))
        .bind(u"金额"_s, m(amount))
        .bind(u"时间"_s, start)
        .bind(u"打折"_s, discount)
        .exec();
    // The new line's ID is read back as the highest ID in the table, which is the row just
    // inserted.
    SqlQuery q(db, u"select max(ID) from 店内消费记录"_s);
    q.exec();
    q.next();
    return q.value(0).toLongLong();
}

// "item price quantity amount" of a line.
QString line(const DbSession& db, qint64 id) {
    SqlQuery q(db, u"select 消费项目,单价,消费数量,金额 from 店内消费记录 where ID=:ID"_s);
    q.bind(u"ID"_s, id).exec();
    if (!q.next())
        return u"-"_s;
    return QStringList{q.text(0), q.money(1).toString(), q.money(2).toString(), q.money(3).toString()}.join(
        u' ');
}

// Returns "-" when the room has no row.
QString roomState(const DbSession& db, const QString& room) {
    SqlQuery q(db, u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next() ? q.text(0) : u"-"_s;
}

// Uses the same layout as line(), with the ID and room in front. A changed entry therefore
// compares as the ID, " 101 " and the expected line text.
QString describe(const RoomCharges::ChangedLine& c) {
    return QStringList{QString::number(c.id), c.room, c.item, c.price.toString(), c.quantity.toString(),
                       c.amount.toString()}
        .join(u' ');
}

} // namespace

class TestRoomCharges : public QObject {
    Q_OBJECT
private slots:
    // A "房费" line at 168 a day, opened at `start`, recalculated at `now`.
    void dayRule_data() {
        QTest::addColumn<QString>("minimumDays");
        QTest::addColumn<QString>("halfDay");
        QTest::addColumn<QString>("fullDay");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        const QString half = u"0.5"_s, b = u"14"_s, f = u"18"_s;
        const QString one = u"1"_s;
        auto row = [](const char* name, const QString& minimumDays, const QString& halfDay,
                      const QString& fullDay, const char* start, const char* now, const char* quantity,
                      const char* amount) {
            QTest::newRow(name) << minimumDays << halfDay << fullDay << QString::fromLatin1(start)
                                << QString::fromLatin1(now) << QString::fromLatin1(quantity)
                                << QString::fromLatin1(amount);
        };
        // By default the minimum is 0.5, a half day starts at 14:00, a full day at 18:00, and the
        // day price is 168. The quantity is the number of calendar days from start to now, plus
        // 0.5 once now's time reaches the half-day hour or plus 1 once it reaches the full-day
        // hour, and never less than the minimum. For example, 03-01 10:00 to 03-02 15:00 gives 1 +
        // 0.5 = 1.5, or 252.
        row("same day 12:00", half, b, f, "2026-03-01 10:00:00", "2026-03-01 12:00:00", "0.5", "84");
        row("same day 15:00", half, b, f, "2026-03-01 10:00:00", "2026-03-01 15:00:00", "0.5", "84");
        row("same day 19:00", half, b, f, "2026-03-01 10:00:00", "2026-03-01 19:00:00", "1", "168");
        row("next day 11:00", half, b, f, "2026-03-01 10:00:00", "2026-03-02 11:00:00", "1", "168");
        row("next day 15:00", half, b, f, "2026-03-01 10:00:00", "2026-03-02 15:00:00", "1.5", "252");
        row("next day 19:00", half, b, f, "2026-03-01 10:00:00", "2026-03-02 19:00:00", "2", "336");
        // From 23:30 to 09:00 is one calendar day, before 14:00, so the quantity is 1 although
        // only 9.5 hours passed.
        row("23:30 to 09:00 next day", half, b, f, "2026-03-01 23:30:00", "2026-03-02 09:00:00", "1", "168");
        // On the 3rd at 13:59 the count is two days with nothing added. From 14:00 a half day is
        // added, and from 18:00 a whole one.
        row("1st to 13:59 on the 3rd", half, b, f, "2026-03-01 10:00:00", "2026-03-03 13:59:00", "2", "336");
        row("1st to 14:00 on the 3rd", half, b, f, "2026-03-01 10:00:00", "2026-03-03 14:00:00", "2.5",
            "420");
        row("1st to 18:00 on the 3rd", half, b, f, "2026-03-01 10:00:00", "2026-03-03 18:00:00", "3", "504");
        row("same day 13:59", half, b, f, "2026-03-01 10:00:00", "2026-03-01 13:59:59", "0.5", "84");
        row("same day 14:00", half, b, f, "2026-03-01 10:00:00", "2026-03-01 14:00:00", "0.5", "84");
        row("same day 17:59", half, b, f, "2026-03-01 10:00:00", "2026-03-01 17:59:59", "0.5", "84");
        row("same day 18:00", half, b, f, "2026-03-01 10:00:00", "2026-03-01 18:00:00", "1", "168");
        row("time of day of the start plays no part", half, b, f, "2026-03-01 00:00:01",
            "2026-03-02 13:00:00", "1", "168");
        // Across the month boundary, 28 February to 1 March counts as one day, plus a half at
        // 15:00.
        row("month end", half, b, f, "2026-02-28 21:00:00", "2026-03-01 15:00:00", "1.5", "252");
        // With a whole-day minimum, any same-day time gives 1. The next day at 11:00 is also 1,
        // and at 15:00 it is 1 + 0.5.
        row("whole day minimum, same day 12:00", one, b, f, "2026-03-01 10:00:00", "2026-03-01 12:00:00", "1",
            "168");
        row("whole day minimum, same day 15:00", one, b, f, "2026-03-01 10:00:00", "2026-03-01 15:00:00", "1",
            "168");
        row("whole day minimum, same day 19:00", one, b, f, "2026-03-01 10:00:00", "2026-03-01 19:00:00", "1",
            "168");
        row("whole day minimum, next day 11:00", one, b, f, "2026-03-01 10:00:00", "2026-03-02 11:00:00", "1",
            "168");
        row("whole day minimum, next day 15:00", one, b, f, "2026-03-01 10:00:00", "2026-03-02 15:00:00",
            "1.5", "252");
        // A start later than the clock (a station with a wrong date) pays the starting quantity.
        row("start later than the clock", half, b, f, "2026-03-05 10:00:00", "2026-03-01 12:00:00", "0.5",
            "84");
        // When the start is later than the clock, no time-of-day addition applies, even in the
        // evening. Only the minimum is charged: 0.5 here, or 1 with a whole-day minimum.
        row("start later than the clock, afternoon", half, b, f, "2026-03-03 10:00:00", "2026-03-01 15:00:00",
            "0.5", "84");
        row("start later than the clock, evening", half, b, f, "2026-03-02 10:00:00", "2026-03-01 19:00:00",
            "0.5", "84");
        row("whole day minimum, start later than the clock", one, b, f, "2026-03-02 10:00:00",
            "2026-03-01 19:00:00", "1", "168");
        const QString late = u"20"_s;
        // Here the half-day hour is 20, after the full-day hour of 18. At 18:00 the whole day is
        // added and no half goes on top. The next day at 15:00 nothing is added, since 20:00 has
        // not come.
        row("half day after full day, same day 15:00", half, late, f, "2026-03-01 10:00:00",
            "2026-03-01 15:00:00", "0.5", "84");
        row("half day after full day, same day 18:00", half, late, f, "2026-03-01 10:00:00",
            "2026-03-01 18:00:00", "1", "168");
        row("half day after full day, next day 15:00", half, late, f, "2026-03-01 10:00:00",
            "2026-03-02 15:00:00", "1", "168");
        row("half day after full day, next day 20:30", half, late, f, "2026-03-01 10:00:00",
            "2026-03-02 20:30:00", "2", "336");
    }
    void dayRule() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, minimumDays);
        QFETCH(QString, halfDay);
        QFETCH(QString, fullDay);
        QFETCH(QString, start);
        QFETCH(QString, now);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        TestHotel h;
        // Each row sets the three day-rule fields on top of automatic mode.
        AppSettings s = automatic();
        s.minimumDays = minimumDays;
        s.halfDayHour = halfDay;
        s.fullDayHour = fullDay;
        addType(h.db(), u"标准间"_s, u"168"_s);
        addRoom(h.db(), u"101"_s, u"标准间"_s, u"占用"_s);
        // Every line starts at 0.5 and 84, yet r.changed holds it in each row, even where the
        // result is again 0.5 and 84. A recalculated line is reported whether or not its values
        // moved.
        const qint64 id = addLine(h.db(), u"101"_s, kDay, u"168"_s, u"0.5"_s, u"84"_s, at(start));
        // A local Clock, not the singleton, so nothing needs resetting afterwards.
        Clock clock;
        clock.fix(at(now));
        const RoomCharges::Result r = RoomCharges(h.db(), s, clock).recalc(RoomCharges::CallSite::Login);
        QCOMPARE(r.error, QString());
        const QString expected = kDay + u" 168 "_s + quantity + u' ' + amount;
        QCOMPARE(line(h.db(), id), expected);
        QCOMPARE(r.changed.size(), 1);
        QCOMPARE(describe(r.changed.first()), QString::number(id) + u" 101 "_s + expected);
        // Day lines convert nothing and leave the room 占用.
        QVERIFY(r.convertedRooms.isEmpty());
        QCOMPARE(roomState(h.db(), u"101"_s), u"占用"_s);
    }

    // A "钟点房费" line at 30 an hour in a "钟点房" room of type 标准间 (168 a day; the room's own
    // discounted price is 150 and must not be used).
    void hourlyRule_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("toDay");
        QTest::addColumn<bool>("typeExists");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("expected"); // item price quantity amount
        QTest::addColumn<QString>("state");
        const QString one = u"1"_s, two = u"2"_s, three = u"3"_s;
        const QString hourly = u"钟点房"_s, occupied = u"占用"_s;
        auto row = [](const char* name, const QString& minimum, const QString& toDay, bool typeExists,
                      const char* start, const char* now, const QString& expected, const QString& state) {
            QTest::newRow(name) << minimum << toDay << typeExists << QString::fromLatin1(start)
                                << QString::fromLatin1(now) << expected << state;
        };
        const char* s = "2026-03-01 10:00:00";
        // Started hours are counted from 10:00: up to 10:59:59 is one, and 11:00 starts the
        // second. While hourly, the line bills the larger of its started hours and the minimum, at
        // 30 an hour. With a conversion at 3, the third started hour turns it into a 房费 line at
        // the type's 168, accrued by the day rule from the original start: 0.5 before 18:00, 1
        // after it, and 1.5 the next afternoon.
        row("10:40 one started hour", one, three, true, s, "2026-03-01 10:40:00", kHourly + u" 30 1 30"_s,
            hourly);
        row("10:59 still one hour", one, three, true, s, "2026-03-01 10:59:59", kHourly + u" 30 1 30"_s,
            hourly);
        row("11:00 a full hour starts the next", one, three, true, s, "2026-03-01 11:00:00",
            kHourly + u" 30 2 60"_s, hourly);
        row("11:20 two hours", one, three, true, s, "2026-03-01 11:20:00", kHourly + u" 30 2 60"_s, hourly);
        row("12:05 becomes a day room", one, three, true, s, "2026-03-01 12:05:00", kDay + u" 168 0.5 84"_s,
            occupied);
        row("2 hours 1 minute becomes a day room", one, three, true, s, "2026-03-01 12:01:00",
            kDay + u" 168 0.5 84"_s, occupied);
        row("converted after 18:00 takes a whole day", one, three, true, s, "2026-03-01 18:30:00",
            kDay + u" 168 1 168"_s, occupied);
        row("converted the next afternoon", one, three, true, s, "2026-03-02 15:00:00",
            kDay + u" 168 1.5 252"_s, occupied);
        // With a minimum of 2, even 59 minutes bills 2 × 30 = 60.
        row("minimum 2, 59 minutes", two, three, true, s, "2026-03-01 10:59:00", kHourly + u" 30 2 60"_s,
            hourly);
        row("minimum 2, second hour", two, three, true, s, "2026-03-01 11:30:00", kHourly + u" 30 2 60"_s,
            hourly);
        row("minimum 2, third started hour converts", two, three, true, s, "2026-03-01 12:00:00",
            kDay + u" 168 0.5 84"_s, occupied);
        // When the minimum equals the conversion hours, the third hour is still within the minimum
        // and bills 3 × 30 = 90. Only the fourth started hour converts.
        row("minimum equals conversion, h = 3 stays hourly", three, three, true, s, "2026-03-01 12:05:00",
            kHourly + u" 30 3 90"_s, hourly);
        row("minimum equals conversion, h = 4 converts", three, three, true, s, "2026-03-01 13:05:00",
            kDay + u" 168 0.5 84"_s, occupied);
        // A start after the clock bills the minimum, 2 hours, and does not convert.
        row("start later than the clock", two, three, true, s, "2026-03-01 07:00:00", kHourly + u" 30 2 60"_s,
            hourly);
        // Without a type row, the converted line's price, and so its amount, is 0, yet the room
        // still turns 占用.
        row("room type without a row converts at 0", one, three, false, s, "2026-03-01 12:05:00",
            kDay + u" 0 0.5 0"_s, occupied);
    }
    void hourlyRule() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, minimum);
        QFETCH(QString, toDay);
        QFETCH(bool, typeExists);
        QFETCH(QString, start);
        QFETCH(QString, now);
        QFETCH(QString, expected);
        QFETCH(QString, state);
        TestHotel h;
        AppSettings s = automatic();
        s.hourlyMinimumHours = minimum;
        s.hourlyToDayHours = toDay;
        if (typeExists)
            addType(h.db(), u"标准间"_s, u"168"_s);
        addType(h.db(), u"豪华间"_s, u"388"_s);
        // Room 101's own price of 150 is there to show that the conversion uses the type's 168
        // instead.
        addRoom(h.db(), u"101"_s, u"标准间"_s, u"钟点房"_s, u"150"_s);
        // Room 102 is also 钟点房 but has no line. It must stay 钟点房, so only the room whose line
        // converts changes state.
        addRoom(h.db(), u"102"_s, u"豪华间"_s, u"钟点房"_s);
        const qint64 id = addLine(h.db(), u"101"_s, kHourly, u"30"_s, u"1"_s, u"30"_s, at(start));
        Clock clock;
        clock.fix(at(now));
        const RoomCharges::Result r = RoomCharges(h.db(), s, clock).recalc(RoomCharges::CallSite::CheckOut);
        QCOMPARE(r.error, QString());
        QCOMPARE(line(h.db(), id), expected);
        QCOMPARE(roomState(h.db(), u"101"_s), state);
        QCOMPARE(roomState(h.db(), u"102"_s), u"钟点房"_s);
        // The row's state tells whether the line converted; convertedRooms and the changed entry's
        // flag must agree with it.
        const bool converted = state == u"占用"_s;
        QCOMPARE(r.convertedRooms, converted ? QStringList{u"101"_s} : QStringList());
        QCOMPARE(r.changed.size(), 1);
        QCOMPARE(r.changed.first().converted, converted);
        QCOMPARE(describe(r.changed.first()), QString::number(id) + u" 101 "_s + expected);
    }

    // A converted line accrues by the day from its original start on the next run.
    void convertedLineStaysADayLine() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const AppSettings s = automatic();
        addType(h.db(), u"标准间"_s, u"168"_s);
        addRoom(h.db(), u"101"_s, u"标准间"_s, u"钟点房"_s);
        const qint64 id =
            addLine(h.db(), u"101"_s, kHourly, u"30"_s, u"1"_s, u"30"_s, at(u"2026-03-01 10:00:00"_s));
        Clock clock;
        // The first run, at 12:05, converts the line and the room.
        clock.fix(at(u"2026-03-01 12:05:00"_s));
        RoomCharges charges(h.db(), s, clock);
        QCOMPARE(charges.recalc(RoomCharges::CallSite::CheckOut).error, QString());
        // The next evening, the same RoomCharges accrues it as a day line from the original 10:00
        // start: one day plus a whole day after 18:00 gives 2, or 336. The room is already 占用, so
        // nothing converts this time.
        clock.fix(at(u"2026-03-02 19:00:00"_s));
        const RoomCharges::Result r = charges.recalc(RoomCharges::CallSite::CheckOut);
        QCOMPARE(r.error, QString());
        QCOMPARE(line(h.db(), id), kDay + u" 168 2 336"_s);
        QVERIFY(r.convertedRooms.isEmpty());
        QCOMPARE(roomState(h.db(), u"101"_s), u"占用"_s);
    }

    // Only "房费" and "钟点房费" accrue, and only when the setting is exactly "自动计算".
    void otherLinesAndModes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("accrues");
        // Only the exact text 自动计算 accrues. Another value, an empty one, or one with a leading
        // space does not.
        QTest::newRow("自动计算") << u"自动计算"_s << true;
        QTest::newRow("不自动计算") << u"不自动计算"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("padded") << u" 自动计算"_s << false;
    }
    void otherLinesAndModes() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, mode);
        QFETCH(bool, accrues);
        TestHotel h;
        AppSettings s;
        s.roomChargeMode = mode;
        addType(h.db(), u"标准间"_s, u"168"_s);
        addRoom(h.db(), u"101"_s, u"标准间"_s, u"钟点房"_s);
        addRoom(h.db(), u"102"_s, u"标准间"_s, u"占用"_s);
        const QDateTime start = at(u"2026-03-01 10:00:00"_s);
        const qint64 day = addLine(h.db(), u"102"_s, kDay, u"168"_s, u"0.5"_s, u"84"_s, start);
        const qint64 hourly = addLine(h.db(), u"101"_s, kHourly, u"30"_s, u"1"_s, u"30"_s, start);
        const qint64 oldDay = addLine(h.db(), u"102"_s, u"原房费"_s, u"168"_s, u"0.5"_s, u"84"_s, start);
        const qint64 oldHourly = addLine(h.db(), u"102"_s, u"原钟点房费"_s, u"30"_s, u"1"_s, u"30"_s, start);
        const qint64 returned =
            addLine(h.db(), u"102"_s, u"房费[退]"_s, u"168"_s, u"-0.5"_s, u"-84"_s, start);
        const qint64 beer = addLine(h.db(), u"102"_s, u"啤酒"_s, u"12.5"_s, u"2"_s, u"25"_s, start);
        Clock clock;
        // At 03-03 19:00 both accruing lines reach 2 days + 1 = 3, or 504. The 钟点房费 line of 101
        // converts too, which moves 101 to 占用. The other four lines are untouched either way.
        clock.fix(at(u"2026-03-03 19:00:00"_s));
        const RoomCharges::Result r = RoomCharges(h.db(), s, clock).recalc(RoomCharges::CallSite::Login);
        QCOMPARE(r.error, QString());
        QCOMPARE(line(h.db(), day), kDay + (accrues ? u" 168 3 504"_s : u" 168 0.5 84"_s));
        QCOMPARE(line(h.db(), hourly), accrues ? kDay + u" 168 3 504"_s : kHourly + u" 30 1 30"_s);
        QCOMPARE(roomState(h.db(), u"101"_s), accrues ? u"占用"_s : u"钟点房"_s);
        // Two changed entries when accruing, none otherwise.
        QCOMPARE(r.changed.size(), accrues ? 2 : 0);
        QCOMPARE(line(h.db(), oldDay), u"原房费 168 0.5 84"_s);
        QCOMPARE(line(h.db(), oldHourly), u"原钟点房费 30 1 30"_s);
        QCOMPARE(line(h.db(), returned), u"房费[退] 168 -0.5 -84"_s);
        QCOMPARE(line(h.db(), beer), u"啤酒 12.5 2 25"_s);
    }

    void emptyBillTable() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const AppSettings s = automatic();
        Clock clock;
        clock.fix(at(u"2026-03-01 10:00:00"_s));
        // A hotel with no open lines: the run succeeds and changes nothing.
        const RoomCharges::Result r = RoomCharges(h.db(), s, clock).recalc(RoomCharges::CallSite::Login);
        QCOMPARE(r.error, QString());
        QVERIFY(r.changed.isEmpty());
    }

    // A line that cannot be worked out or written is skipped and reported; the run carries on
    // with every other line. Day lines A (101) and B (102), hourly line C (103, started 10:15).
    void badLinesAreSkipped_data() {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("broken");       // what is wrong
        QTest::addColumn<QString>("updated");      // the lines brought up to date
        QTest::addColumn<QStringList>("problems"); // "room|reason" of each line skipped
        const int login = int(RoomCharges::CallSite::Login), checkout = int(RoomCharges::CallSite::CheckOut);
        // At the fixed 2026-03-02 11:30, a good run gives A and B one day (168) and C, started at
        // 10:15, two started hours (60). A broken day-rule setting skips both day lines but not C.
        // A broken hourly minimum skips only C, and broken data in B skips only B. Each expected
        // reason is text the skipped entry must contain. The call site differs across rows, so the
        // prefix of each site is checked.
        QTest::newRow("empty half-day hour")
            << login << u"halfDay"_s << u"C"_s
            << QStringList{u"101|追加半天时间“”不是有效的整数"_s, u"102|追加半天时间“”不是有效的整数"_s};
        QTest::newRow("letters in full-day hour") << checkout << u"fullDay"_s << u"C"_s
                                                  << QStringList{u"101|追加一天时间“18点”不是有效的整数"_s,
                                                                 u"102|追加一天时间“18点”不是有效的整数"_s};
        QTest::newRow("hourly minimum not a number")
            << checkout << u"minimum"_s << u"AB"_s << QStringList{u"103|钟点房最短时间“1.5”不是有效的整数"_s};
        QTest::newRow("second line without a start")
            << login << u"nullStart"_s << u"AC"_s << QStringList{u"102|消费时间“”不是有效的日期时间"_s};
        QTest::newRow("second line with a price in letters")
            << login << u"textPrice"_s << u"AC"_s << QStringList{u"102|单价：金额数据不正确：十元"_s};
        QTest::newRow("database refuses the second line")
            << login << u"trigger"_s << u"AC"_s << QStringList{u"102|refused"_s};
    }
    void badLinesAreSkipped() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(int, site);
        QFETCH(QString, broken);
        QFETCH(QString, updated);
        QFETCH(QStringList, problems);
        TestHotel h;
        // Only SQLite stores text in the price column.
        if (broken == u"textPrice"_s && !h.db().isSqlite())
            QSKIP("the server's money column holds numbers only");
        AppSettings s = automatic();
        if (broken == u"halfDay"_s)
            s.halfDayHour = QString();
        if (broken == u"fullDay"_s)
            s.fullDayHour = u"18点"_s;
        if (broken == u"minimum"_s)
            s.hourlyMinimumHours = u"1.5"_s;
        addType(h.db(), u"标准间"_s, u"168"_s);
        addRoom(h.db(), u"101"_s, u"标准间"_s, u"占用"_s);
        addRoom(h.db(), u"102"_s, u"标准间"_s, u"占用"_s);
        addRoom(h.db(), u"103"_s, u"标准间"_s, u"钟点房"_s);
        const QDateTime start = at(u"2026-03-01 10:00:00"_s);
        const qint64 a = addLine(h.db(), u"101"_s, kDay, u"168"_s, u"0.5"_s, u"84"_s, start);
        const qint64 b = addLine(h.db(), u"102"_s, kDay, u"168"_s, u"0.5"_s, u"84"_s,
                                 broken == u"nullStart"_s ? QDateTime() : start);
        const qint64 c =
            addLine(h.db(), u"103"_s, kHourly, u"30"_s, u"1"_s, u"30"_s, at(u"2026-03-02 10:15:00"_s));
        const QMap<QString, qint64> ids{{u"101"_s, a}, {u"102"_s, b}, {u"103"_s, c}};
        // Written by raw SQL, since addLine binds Money, which cannot hold this text.
        if (broken == u"textPrice"_s)
            h.db().exec(u"update 店内消费记录 set 单价='十元' where ID="_s + QString::number(b));
        // The trigger refuses updates of B's row alone, so only B's write fails.
        if (broken == u"trigger"_s) {
            const QString id = QString::number(b);
            if (h.db().isSqlite()) {
                h.db().exec(u"create trigger refuse_line before update on 店内消费记录 when old.ID="_s + id +
                            u" begin select raise(abort,'refused'); end"_s);
            } else {
                h.db().exec(u"create function refuse_line() returns trigger language plpgsql as "
                            "$$ begin if old.ID="_s +
                            id + u" then raise exception 'refused'; end if; return new; end $$"_s);
                h.db().exec(u"create trigger refuse_line before update on 店内消费记录 "
                            "for each row execute function refuse_line()"_s);
            }
        }
        Clock clock;
        clock.fix(at(u"2026-03-02 11:30:00"_s));
        const auto callSite = static_cast<RoomCharges::CallSite>(site);
        const RoomCharges::Result r = RoomCharges(h.db(), s, clock).recalc(callSite);

        QStringList expected;
        // Skipped entries come in the same order as the problems column.
        QCOMPARE(r.skipped.size(), problems.size());
        for (int i = 0; i < problems.size(); ++i) {
            const QString room = problems[i].section(u'|', 0, 0);
            const QString reason = problems[i].section(u'|', 1);
            QCOMPARE(r.skipped[i].room, room);
            QCOMPARE(r.skipped[i].id, ids[room]);
            // The database's own text may say more around it.
            QVERIFY2(r.skipped[i].reason.contains(reason), qPrintable(r.skipped[i].reason));
            // Each skipped line contributes 房间, the room, （第, the ID, 行）：, and the reason. r.error
            // is the call site's prefix followed by these parts joined with "；".
            expected << u"房间%1（第%2行）：%3"_s.arg(room).arg(ids[room]).arg(r.skipped[i].reason);
        }
        QCOMPARE(r.error, RoomCharges::errorPrefix(callSite) + expected.join(u'；'));
        // changed holds one entry per letter in the updated column.
        QCOMPARE(r.changed.size(), updated.size());
        QCOMPARE(line(h.db(), a), kDay + (updated.contains(u'A') ? u" 168 1 168"_s : u" 168 0.5 84"_s));
        // B is read back only when its price holds money.
        if (broken != u"textPrice"_s)
            QCOMPARE(line(h.db(), b), kDay + (updated.contains(u'B') ? u" 168 1 168"_s : u" 168 0.5 84"_s));
        QCOMPARE(line(h.db(), c), kHourly + (updated.contains(u'C') ? u" 30 2 60"_s : u" 30 1 30"_s));
        // C, at two hours, does not convert, so 103 stays 钟点房 in every row.
        QCOMPARE(roomState(h.db(), u"103"_s), u"钟点房"_s);
    }

    // Check-out refuses a group whose own charge could not be brought up to date, and only that group.
    void checkOutRefusesAStaleCharge() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        AppSettings s = automatic();
        // Settle runs as admin, with all rights granted by the test helper.
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        addType(h.db(), u"标准间"_s, u"168"_s);
        addRoom(h.db(), u"101"_s, u"标准间"_s, u"占用"_s);
        addRoom(h.db(), u"102"_s, u"标准间"_s, u"占用"_s);
        addRoom(h.db(), u"103"_s, u"标准间"_s, u"占用"_s);
        // Room 103 joins group 101, while 102 stays alone.
        SqlQuery(h.db(), u"update 酒店手牌表 set 主牌='101' where 手牌号='103'"_s).exec();
        const QDateTime start = at(u"2026-03-01 10:00:00"_s);
        addLine(h.db(), u"101"_s, kDay, u"168"_s, u"0.5"_s, u"84"_s, start);
        // 103's line has no start time, so it cannot be recalculated; it is the one skipped entry.
        addLine(h.db(), u"103"_s, kDay, u"168"_s, u"0.5"_s, u"84"_s, QDateTime(), u"101"_s);
        addLine(h.db(), u"102"_s, kDay, u"168"_s, u"0.5"_s, u"84"_s, start);
        Clock clock;
        clock.fix(at(u"2026-03-02 11:30:00"_s));
        const RoomCharges charges(h.db(), s, clock);
        QCOMPARE(charges.recalc(RoomCharges::CallSite::CheckOut).skipped.size(), 1);
        const QString message = u"房间103的房费无法计算，不能结帐：消费时间“”不是有效的日期时间"_s;
        try {
            // checkGroup is asked about 101, the group's main room, yet its message names the
            // stale room 103. Group 102 passes.
            charges.checkGroup(u"101"_s);
            QFAIL("a stale group passed");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        charges.checkGroup(u"102"_s);

        // A separate CheckoutService, on the same settings and clock, refuses 101 with the same
        // message. Nothing is written: there is no bill, 101 is still 占用, and all three lines are
        // in place.
        const CheckoutService checkout(h.db(), s, clock, QString());
        CheckoutService::Options o;
        o.room = u"101"_s;
        o.paid = u"1000"_s;
        try {
            checkout.settle(o);
            QFAIL("a stale group was settled");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(h.scalar(u"select count(*) from 消费主表"_s), u"0"_s);
        QCOMPARE(roomState(h.db(), u"101"_s), u"占用"_s);
        QCOMPARE(h.scalar(u"select count(*) from 店内消费记录"_s), u"3"_s);
        // The sound group 102 settles, writing one bill.
        o.room = u"102"_s;
        checkout.settle(o);
        QCOMPARE(h.scalar(u"select count(*) from 消费主表"_s), u"1"_s);
        // With manual room charges nothing is recalculated, so nothing is stale.
        AppSettings manual = s;
        manual.roomChargeMode = u"不自动计算"_s;
        // Under 不自动计算 the same group passes checkGroup.
        RoomCharges(h.db(), manual, clock).checkGroup(u"101"_s);
    }

    // The conversion's price query takes the room number as a value, whatever it holds.
    void roomNumberIsNeverSpliced() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const AppSettings s = automatic();
        // A room number that holds quotes and an always-true condition.
        const QString room = u"1' or '1'='1"_s;
        // 豪华间 is added first, at 388. The conversion reads 168, the price of the room's own type
        // 标准间, so the number was matched as a value.
        addType(h.db(), u"豪华间"_s, u"388"_s);
        addType(h.db(), u"标准间"_s, u"168"_s);
        addRoom(h.db(), room, u"标准间"_s, u"钟点房"_s);
        const qint64 id =
            addLine(h.db(), room, kHourly, u"30"_s, u"1"_s, u"30"_s, at(u"2026-03-01 10:00:00"_s));
        Clock clock;
        // Three hours after a 10:00 start, the line converts to a half day at 168.
        clock.fix(at(u"2026-03-01 13:00:00"_s));
        const RoomCharges::Result r = RoomCharges(h.db(), s, clock).recalc(RoomCharges::CallSite::CheckOut);
        QCOMPARE(r.error, QString());
        QCOMPARE(line(h.db(), id), kDay + u" 168 0.5 84"_s);
        QCOMPARE(roomState(h.db(), room), u"占用"_s);
        QCOMPARE(r.convertedRooms, QStringList{room});
    }

    void roundAmountDue_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        // 取整加一 raises any fraction to the next yuan, down to 0.0001, and leaves whole amounts
        // alone. 四舍五入 sends halves to the even yuan, so 120.5 gives 120 and 121.5 gives 122. 取整
        // drops the fraction. 含角分 keeps cents and drops trailing zeros.
        const QString up = u"取整加一"_s, nearest = u"四舍五入"_s, cut = u"取整"_s, keep = u"含角分"_s;
        auto row = [](const QString& rule, const char* amount, const char* shown) {
            QTest::addRow("%s %s", qPrintable(rule), amount)
                << rule << QString::fromLatin1(amount) << QString::fromLatin1(shown);
        };
        row(up, "120.00", "120");
        row(up, "120.01", "121");
        row(up, "12.1", "13");
        row(up, "12.0", "12");
        row(up, "0.0001", "1");
        row(nearest, "120.50", "120");
        row(nearest, "121.50", "122");
        row(nearest, "12.5", "12");
        row(nearest, "13.5", "14");
        row(nearest, "12.51", "13");
        row(nearest, "12.49", "12");
        row(cut, "12.9", "12");
        row(cut, "12.0", "12");
        row(keep, "12.35", "12.35");
        row(keep, "120.50", "120.5");
        row(keep, "120", "120");
        // An unknown rule behaves like 含角分.
        row(u"其他"_s, "12.35", "12.35");
    }
    void roundAmountDue() {
        QFETCH(QString, rule);
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        AppSettings s;
        s.roundingRule = rule;
        // roundAmountDue is static and needs no database, so this test builds no hotel.
        QCOMPARE(RoomCharges::roundAmountDue(m(amount), s), shown);
    }

    // Group 101 (rooms 101 and 102): 168 × 1.5 = 252, 12.5 × 3 = 37.5, 25 × 2 = 50 and 0.0001 × 1 take
    // part (339.5001); 45 × 1 does not, nor the 100 of group 201.
    void discountedValue_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("value");
        // The rate is on a scale of 10, where 10 leaves the group's 339.5001 as it is. Under
        // 金额折扣处理, and under an unknown rule, the sum is scaled once and kept to four places. Under
        // 单价折扣处理, each unit price is scaled and rounded to the yuan, half away from zero, before
        // being multiplied by its quantity. At rate 10 that gives 252 + 13 × 3 + 50 + 0 = 341.
        const QString amount = u"金额折扣处理"_s, unit = u"单价折扣处理"_s;
        auto row = [](const QString& rule, const char* rate, const char* value) {
            QTest::addRow("%s %s", qPrintable(rule), rate)
                << rule << QString::fromLatin1(rate) << QString::fromLatin1(value);
        };
        row(amount, "10", "339.5001");
        row(amount, "8", "271.6001");   // 271.60008
        row(amount, "5", "169.75");     // 169.75005: one rounding, ties to even
        row(amount, "8.5", "288.5751"); // 288.575085
        row(amount, "0", "0");
        row(u"其他"_s, "8", "271.6001");
        row(unit, "10", "341");    // 12.5 goes to 13 even without a discount
        // Parts times quantities: at 8 it is 134 × 1.5 + 10 × 3 + 20 × 2 = 271; at 5, 126 + 18 +
        // 26 = 170; at 8.5, 214.5 + 33 + 42 = 289.5.
        row(unit, "8", "271");     // 134.4→134, 10, 20, 0
        row(unit, "5", "170");     // 84, 6.25→6, 12.5→13 (half away from zero), 0
        row(unit, "8.5", "289.5"); // 142.8→143, 10.625→11, 21.25→21, 0
    }
    void discountedValue() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, rule);
        QFETCH(QString, rate);
        QFETCH(QString, value);
        TestHotel h;
        AppSettings s;
        s.discountRule = rule;
        const QDateTime t = at(u"2026-03-01 10:00:00"_s);
        const QString g = u"101"_s;
        addLine(h.db(), g, kDay, u"168"_s, u"1.5"_s, u"252"_s, t);
        addLine(h.db(), g, u"啤酒"_s, u"12.5"_s, u"3"_s, u"37.5"_s, t);
        // Room 102's line counts because its main room is 101.
        addLine(h.db(), u"102"_s, u"果盘"_s, u"25"_s, u"2"_s, u"50"_s, t, g);
        addLine(h.db(), g, u"零头"_s, u"0.0001"_s, u"1"_s, u"0.0001"_s, t);
        // 香烟 stays out of the discount with 否.
        addLine(h.db(), g, u"香烟"_s, u"45"_s, u"1"_s, u"45"_s, t, g, u"否"_s);
        // Group 201 lies outside the group being valued.
        addLine(h.db(), u"201"_s, u"茶水"_s, u"100"_s, u"1"_s, u"100"_s, t);
        Clock clock;
        clock.fix(t);
        const RoomCharges charges(h.db(), s, clock);
        QCOMPARE(charges.discountedValue(g, m(rate)).toString(), value);
        // A group with no lines is worth 0.
        QCOMPARE(charges.discountedValue(u"301"_s, m(rate)).toString(), u"0"_s);
    }

    void roundToYuanAway_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rounded");
        // Halves go away from zero on both sides of zero. Anything below a half, such as 12.4999,
        // goes toward zero.
        QTest::newRow("12.5") << u"12.5"_s << u"13"_s;
        QTest::newRow("13.5") << u"13.5"_s << u"14"_s;
        QTest::newRow("12.4999") << u"12.4999"_s << u"12"_s;
        QTest::newRow("-12.5") << u"-12.5"_s << u"-13"_s;
        QTest::newRow("-12.4999") << u"-12.4999"_s << u"-12"_s;
        QTest::newRow("0.5") << u"0.5"_s << u"1"_s;
    }
    void roundToYuanAway() {
        QFETCH(QString, amount);
        QFETCH(QString, rounded);
        QCOMPARE(m(amount).roundToYuanAway().toString(), rounded);
    }
};

QTEST_GUILESS_MAIN(TestRoomCharges)
#include "tst_roomcharges.moc"
