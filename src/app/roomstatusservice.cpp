/*
 * Changes and reads a room's 使用状态 in 酒店手牌表. Both setState overloads go through change. change
 * first checks the operator's room-state right and that the new state is one of settableStates.
 * Then, inside one transaction, it re-reads the stored state and refuses an unknown room, an
 * occupied one or (when an expected state is given) one that has moved on. Otherwise it writes the
 * new state and adds an operations-log line and a change-feed entry stamped with one clock reading
 * before committing. The read methods run one query each and return plain lists or strings, empty
 * when nothing matches.
 */
#include "roomstatusservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "roomboardservice.h"

using namespace Qt::StringLiterals;

// The state changer pairs this list index by index with its own five captions, so reordering or
// adding a state here needs its captions changed to match.
QStringList RoomStatusService::settableStates() {
    return {u"空闲"_s, u"停用"_s, u"脏台"_s, u"预定"_s, u"长包房"_s};
}

RoomStatusService::RoomStatusService(const DbSession& db, const AppSettings& settings, const Clock& clock,
                                     const QString& station)
    : m_db(db), m_settings(settings), m_clock(clock), m_station(station) {}

void RoomStatusService::setState(const QString& room, const QString& newState) const {
    // A null expected state skips the stale-state test in change, so this form overwrites whatever
    // non-occupied state the room is in now.
    change(room, newState, nullptr, QString());
}

void RoomStatusService::setState(const QString& room, const QString& newState, const QString& expected,
                                 const QString& reason) const {
    // change only reads expected through this address while it runs, which is within the caller's
    // call.
    change(room, newState, &expected, reason);
}

void RoomStatusService::change(const QString& room, const QString& newState, const QString* expected,
                               const QString& reason) const {
    Rights::require(m_settings, Rights::kRoomState);
    // The right and the state name are checked before the transaction starts, so a refused call
    // touches no table.
    if (!settableStates().contains(newState))
        throw HotelError(u"房间状态不正确：%1"_s.arg(newState));
    // One moment for the room's dirty stamp, the trail and the change feed.
    const QDateTime at = m_clock.now();
    // The state write, the trail line and the feed entry are made permanent only by tx.commit() at
    // the end, which any throw before it skips.
    Transaction::run(m_db, [&](Transaction& tx) {
        // The state is read inside the transaction so the tests below judge the row about to be
        // updated, not the board's possibly older picture.
        const QString now = state(room);
        // A number that names no room would otherwise leave a trail line for a change that never was.
        if (now.isEmpty())
            throw HotelError(u"没有这个房间：%1"_s.arg(room));
        // Another workstation may have checked the room in since the board showed it.
        if (RoomBoardService::isOccupied(now))
            throw HotelError(u"该房间目前状态为："_s + now + u"，无法更改其状态"_s);
        // Example: a window opened on a 停用 room passes expected 停用; if another station set it to
        // 脏台 meanwhile, the change is refused and the message names 脏台.
        if (expected && now != *expected)
            throw HotelError(u"该房间的状态已在其他地点改为："_s + now + u"，请刷新后再试"_s);
        // A room made dirty by hand is swept from that moment, not from its last check-out.
        if (newState == u"脏台"_s)
            SqlQuery(m_db,
                     u"update 酒店手牌表 set 使用状态=:使用状态, 脏台时间=:脏台时间 where 手牌号=:手牌号"_s)
                .bind(u"使用状态"_s, newState)
                .bind(u"脏台时间"_s, at)
                .bind(u"手牌号"_s, room)
                .exec();
        else
            SqlQuery(m_db, u"update 酒店手牌表 set 使用状态=:使用状态 where 手牌号=:手牌号"_s)
                .bind(u"使用状态"_s, newState)
                .bind(u"手牌号"_s, room)
                .exec();
        // Example: setting 停用 with reason 维修 gives the after text 使用状态=停用；原因=维修, while the before
        // text is built from the state read above.
        QString after = u"使用状态="_s + newState;
        if (!reason.isEmpty())
            after += u"；原因="_s + reason;
        // An empty m_station falls back to OperationsLog::station(); the same moment `at` stamps
        // the dirty time, this line and the feed entry.
        OperationsLog::write(m_db, m_settings, m_station.isEmpty() ? OperationsLog::station() : m_station, at,
                             OperationsLog::kRoomState, room, u"使用状态="_s + now, after);
        // Other stations' change listeners read this entry and redraw just this one room.
        ChangeFeed::record(m_db, m_settings, at, OperationsLog::kRoomState, {room});
        tx.commit();
    });
}

// The rows come back in 手牌号 order; the dirty time is only worked out for rooms whose state is 脏台,
// others keep an invalid dirtySince.
QList<RoomStatusService::Room> RoomStatusService::rooms() const {
    SqlQuery q(m_db,
               u"select 手牌号, 包房类型, 使用状态, 结账时间, 脏台时间 from 酒店手牌表 order by 手牌号"_s);
    q.exec();
    QList<Room> out;
    while (q.next()) {
        Room r;
        r.room = q.text(u"手牌号"_s);
        r.type = q.text(u"包房类型"_s);
        r.state = q.text(u"使用状态"_s);
        if (r.state == u"脏台"_s) {
            const QDateTime left = q.dateTime(u"结账时间"_s), set = q.dateTime(u"脏台时间"_s);
            // The later of check-out and hand setting wins. Example: checked out 10:00 and set
            // dirty by hand 11:00 gives 11:00; a check-out at 12:00 after an 11:00 hand setting
            // gives 12:00; with no hand stamp the check-out time is used, itself invalid if never
            // set.
            r.dirtySince = !set.isValid() || (left.isValid() && left > set) ? left : set;
        }
        out << r;
    }
    return out;
}

QString RoomStatusService::state(const QString& room) const {
    SqlQuery q(m_db, u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    // Empty when no row has this number; change relies on that to tell an unknown room.
    return q.next() ? q.text(0) : QString();
}

QStringList RoomStatusService::roomTypes() const {
    QStringList out;
    // All columns are selected but only 包房类型 is read; the order follows the table's id.
    SqlQuery q(m_db, u"select * from 酒店包房类型 order by id"_s);
    q.exec();
    while (q.next())
        out << q.text(u"包房类型"_s);
    return out;
}

QStringList RoomStatusService::idleRooms(const QString& type) const {
    QStringList out;
    // An empty type picks the query without the 包房类型 filter, and only then is that parameter left
    // unbound.
    const bool all = type.isEmpty();
    SqlQuery q(m_db, all ? u"select * from 酒店手牌表 where 使用状态=:使用状态 order by 手牌号"_s
                         : u"select * from 酒店手牌表 where 使用状态=:使用状态 and 包房类型=:包房类型 "
                           "order by 手牌号"_s);
    q.bind(u"使用状态"_s, u"空闲"_s);
    if (!all)
        q.bind(u"包房类型"_s, type);
    q.exec();
    while (q.next())
        out << q.text(u"手牌号"_s);
    return out;
}

QString RoomStatusService::checkInTime(const QString& room) const {
    SqlQuery q(m_db, u"select * from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    // The stored 开单时间 text as it is, or empty when no row has this number.
    return q.next() ? q.text(u"开单时间"_s) : QString();
}
