/*
 * Lists the open bills of occupied rooms and regroups them without touching any charge amount.
 * merge renames every room and charge line of several bills to the first bill's main room, and
 * split gives each chosen room its own bill with its own lines. An open bill is the set of rooms
 * that share one 主牌 while in 占用 or 钟点房; kOpen supplies that filter and bindOpen fills in its two
 * values, so each query that embeds kOpen goes through bindOpen before exec. merge and split each
 * run in one Transaction, check their rooms under row locks before writing, and write an
 * operations-log entry and a change-feed record before committing.
 */
#include "billmergeservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The two 使用状态 values of an occupied room; checkSplittable and split compare read states against
// them, and bindOpen binds them into kOpen.
const QString kOccupied = u"占用"_s;
const QString kHourly = u"钟点房"_s;

// Only occupied rooms carry a bill: a settled room keeps no 主牌.
const QString kOpen = u"(使用状态=:占用 or 使用状态=:钟点房)"_s;

// Binds the :占用 and :钟点房 placeholders that kOpen introduces and returns the same query, so exec
// can be chained on it.
SqlQuery& bindOpen(SqlQuery& q) {
    return q.bind(u"占用"_s, kOccupied).bind(u"钟点房"_s, kHourly);
}

// Drops empty entries and repeats while keeping first-seen order, so 101, empty, 101, 205 gives
// 101, 205; merge depends on that order because the first survivor becomes the main room.
QStringList unique(const QStringList& in) {
    QStringList out;
    for (const QString& s : in) {
        if (!s.isEmpty() && !out.contains(s))
            out << s;
    }
    return out;
}

} // namespace

BillMergeService::BillMergeService(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

// One row per distinct 主牌 among occupied rooms, sorted by 主牌; the grouping collapses a bill of
// several rooms into one entry.
QStringList BillMergeService::bills() const {
    SqlQuery q(m_db, u"select 主牌 from 酒店手牌表 where 主牌 is not null and 主牌<>:主牌 and "_s + kOpen +
                         u" group by 主牌 order by 主牌"_s);
    q.bind(u"主牌"_s, QString());
    bindOpen(q).exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

// Keyed by room number, with surrounding spaces trimmed from the name; only occupied rooms appear,
// so a settled room has no entry.
QHash<QString, QString> BillMergeService::guestNames() const {
    SqlQuery q(m_db, u"select 手牌号,主客姓名 from 酒店手牌表 where "_s + kOpen);
    bindOpen(q).exec();
    QHash<QString, QString> out;
    while (q.next())
        out.insert(q.text(0), q.text(1).trimmed());
    return out;
}

// Works in two passes: the first finds bills with at least two open rooms, and the second reads
// each bill's open rooms in room order. A bill of one room is left out because it has nothing to
// split off.
QList<BillMergeService::Bill> BillMergeService::splittable() const {
    SqlQuery q(m_db, u"select 主牌 from 酒店手牌表 where 主牌 is not null and 主牌<>:主牌 and "_s + kOpen +
                         u" group by 主牌 having count(手牌号)>=2 order by 主牌"_s);
    q.bind(u"主牌"_s, QString());
    bindOpen(q).exec();
    QList<Bill> out;
    while (q.next())
        out << Bill{q.text(0), {}};
    // removeOne succeeds only when the main room is itself among the open rooms of its bill;
    // otherwise the list stays in plain room order.
    for (Bill& b : out) {
        SqlQuery r(m_db,
                   u"select 手牌号 from 酒店手牌表 where 主牌=:主牌 and "_s + kOpen + u" order by 手牌号"_s);
        r.bind(u"主牌"_s, b.mainRoom);
        bindOpen(r).exec();
        while (r.next())
            b.rooms << r.text(0);
        // The main room first: it is the one that cannot be split out.
        if (b.rooms.removeOne(b.mainRoom))
            b.rooms.prepend(b.mainRoom);
    }
    return out;
}

// Applies the same tests as split does for each room, but without a lock, in this order: missing
// room, main room, then a settled room or one with no 主牌.
void BillMergeService::checkSplittable(const QString& room) const {
    SqlQuery q(m_db, u"select 使用状态,主牌 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    if (!q.next())
        throw HotelError(u"对不起，没有找到该房间号"_s);
    const QString state = q.text(0), main = q.text(1);
    if (main == room)
        throw HotelError(u"该房间为主单，不能拆分，请选择副单拆分"_s);
    if ((state != kOccupied && state != kHourly) || main.isEmpty())
        throw HotelError(u"房间"_s + room + u"已经结帐或已在其他地点拆分，请重新打开帐单拆分！！"_s);
}

// Example with 101 then 205: both bills' open rooms are locked, 101's rooms are listed, then 205's
// rooms are listed and they and 205's charge lines are renamed to 101; Result.rooms holds the
// rooms of both groups.
BillMergeService::Result BillMergeService::merge(const QStringList& mainRooms) const {
    Rights::require(m_settings, Rights::kSplitMerge);
    const QStringList wanted = unique(mainRooms);
    // Fewer than two distinct non-empty bills is refused before any transaction starts.
    if (wanted.size() < 2)
        throw HotelError(u"只有2个以上的帐单才可以合并！！"_s);
    Result r;
    r.mainRoom = wanted.first();
    r.at = m_clock.now();
    Transaction tx(m_db);
    // Each bill's rooms are taken first: a bill settled or regrouped by another station meanwhile
    // stops the whole merge, and a check-out of one of them waits for it.
    for (const QString& bill : wanted) {
        // This update changes nothing but takes the row locks; rowsAffected counts the bill's open
        // rooms, so zero means the bill was settled or regrouped.
        SqlQuery lock(m_db, u"update 酒店手牌表 set 使用状态=使用状态 where 主牌=:主牌 and "_s + kOpen);
        lock.bind(u"主牌"_s, bill);
        bindOpen(lock).exec();
        if (lock.rowsAffected() < 1)
            throw HotelError(u"帐单"_s + bill + u"已经结帐或已在其他地点合并，请重新打开帐单合并！！"_s);
    }
    for (const QString& bill : wanted) {
        // Not filtered by kOpen: every room still named by the bill is listed, and the rename
        // below has no state filter either.
        SqlQuery rooms(m_db, u"select 手牌号 from 酒店手牌表 where 主牌=:主牌 order by 手牌号"_s);
        rooms.bind(u"主牌"_s, bill).exec();
        while (rooms.next())
            r.rooms << rooms.text(0);
        // The main bill's own rooms are listed but need no rename.
        if (bill == r.mainRoom)
            continue;
        SqlQuery(m_db, u"update 酒店手牌表 set 主牌=:主牌1 where 主牌=:主牌2"_s)
            .bind(u"主牌1"_s, r.mainRoom)
            .bind(u"主牌2"_s, bill)
            .exec();
        SqlQuery(m_db, u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2"_s)
            .bind(u"主牌1"_s, r.mainRoom)
            .bind(u"主牌2"_s, bill)
            .exec();
    }
    // The log keeps the merged bill list and the resulting group, e.g. 帐单=101,205 and
    // 主牌=101；手牌=101,102,205.
    OperationsLog::write(m_db, m_settings, r.at, OperationsLog::kBillMerge, r.mainRoom,
                         u"帐单="_s + wanted.join(u','),
                         u"主牌="_s + r.mainRoom + u"；手牌="_s + r.rooms.join(u','));
    ChangeFeed::record(m_db, m_settings, r.at, OperationsLog::kBillMerge, r.rooms, r.mainRoom);
    tx.commit();
    return r;
}

BillMergeService::Result BillMergeService::split(const QList<SplitRoom>& rooms) const {
    Rights::require(m_settings, Rights::kSplitMerge);
    Result r;
    r.at = m_clock.now();
    QSet<QString> seen;
    Transaction tx(m_db);
    QStringList before;
    for (const SplitRoom& s : rooms) {
        // A blank name is a mistake of the caller, never a room: refused, not skipped.
        if (s.room.trimmed().isEmpty())
            throw HotelError(u"请选择要拆分的房间！！"_s);
        // A room named twice is handled once; the repeat is skipped rather than refused.
        if (seen.contains(s.room))
            continue;
        seen.insert(s.room);
        // Read under the row lock: a check-out or regroup of the room meanwhile is seen here.
        QString read = u"select 使用状态,主牌 from 酒店手牌表 where 手牌号=:手牌号"_s;
        // Only Postgres gets for update here; on other databases this read is a plain select.
        if (m_db.isPostgres())
            read += u" for update"_s;
        SqlQuery q(m_db, read);
        q.bind(u"手牌号"_s, s.room).exec();
        if (!q.next())
            throw HotelError(u"对不起，没有找到该房间号："_s + s.room);
        const QString state = q.text(0), old = q.text(1);
        if (old == s.room)
            throw HotelError(u"该房间为主单，不能拆分，请选择副单拆分"_s);
        // A non-empty SplitRoom.mainRoom must still match, so a room moved to another bill since
        // the caller listed it is refused.
        if ((state != kOccupied && state != kHourly) || old.isEmpty() ||
            (!s.mainRoom.isEmpty() && old != s.mainRoom))
            throw HotelError(u"房间"_s + s.room + u"已经结帐或已在其他地点拆分，请重新打开帐单拆分！！"_s);
        // The room becomes its own main room: 102 in bill 101 gets 主牌 102, and only while it still
        // names 101.
        SqlQuery(m_db, u"update 酒店手牌表 set 主牌=:主牌1 where 主牌=:主牌2 and 手牌号=:手牌号"_s)
            .bind(u"主牌1"_s, s.room)
            .bind(u"主牌2"_s, old)
            .bind(u"手牌号"_s, s.room)
            .exec();
        // A room charge frozen by a walk-out belongs to the stay that left, not to this room's guest.
        SqlQuery(m_db, u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2 and 手牌号=:手牌号 and "
                       "coalesce(状态,'')<>:先走"_s)
            .bind(u"主牌1"_s, s.room)
            .bind(u"主牌2"_s, old)
            .bind(u"手牌号"_s, s.room)
            .bind(u"先走"_s, RoomCharges::kWalkedOut)
            .exec();
        r.rooms << s.room;
        // Entries such as 102@101 record each room's previous bill for the log.
        before << s.room + u'@' + old;
    }
    // When no room was split, nothing is logged or recorded, but the transaction still commits.
    if (!r.rooms.isEmpty())
        OperationsLog::write(m_db, m_settings, r.at, OperationsLog::kBillSplit, r.rooms.join(u','),
                             u"手牌@主牌="_s + before.join(u','), u"主牌=各自手牌"_s);
    if (!r.rooms.isEmpty())
        ChangeFeed::record(m_db, m_settings, r.at, OperationsLog::kBillSplit, r.rooms);
    tx.commit();
    return r;
}
