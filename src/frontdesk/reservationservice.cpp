/*
 * Records, lists, edits and deletes reservations in 预定信息, and marks the reserved room. reserve
 * validates the guest count and the times, then in one transaction checks that the room exists,
 * inserts the reservation and switches the room to 预定 only if it is 空闲. query builds its filter
 * from whichever arguments are given, and nextFor picks a room's earliest reservation that is not
 * voided from that list. update and cancel check rights and act on one row by id.
 */
#include "reservationservice.h"

#include "access/changefeed.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace {

// An empty guest count is allowed; otherwise it must be a whole number of at least 0, so "3"
// passes and "2.5" or "-1" throw.
void checkGuests(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0)
        throw HotelError(u"宾客人数必须是整数："_s + text);
}

// Both times must be valid; a hold equal to the arrival time passes.
void checkTimes(const ReservationService::Reservation& r) {
    if (!r.arrive.isValid())
        throw HotelError(u"请填写预抵时间"_s);
    if (!r.hold.isValid())
        throw HotelError(u"请填写保留时间"_s);
    // A room held until before the guest arrives is never there for the guest.
    if (r.hold < r.arrive)
        throw HotelError(u"保留时间不能早于预抵时间"_s);
}

} // namespace

ReservationService::Reserved ReservationService::reserve(const Reservation& r) const {
    checkGuests(r.guests);
    checkTimes(r);
    return Transaction::run(m_db, [&](Transaction& tx) {
        SqlQuery s(m_db, u"select 手牌号 from 酒店手牌表 where 手牌号=:手牌号"_s);
        s.bind(u"手牌号"_s, r.room).exec();
        if (!s.next())
            throw HotelError(u"对不起，没有找到该房间号"_s);
        QString sql = u"insert into 预定信息 (手牌号,宾客姓名,宾客电话,人数,预抵时间,保留时间,备注) values "
                      "(:手牌号,:宾客姓名,:宾客电话,:人数,:预抵时间,:保留时间,:备注)"_s;
        // As in OpenLines::insert, PostgreSQL returns the id through returning, other backends
        // through lastInsertId.
        if (m_db.isPostgres())
            sql += u" returning id"_s;
        SqlQuery q(m_db, sql);
        q.bind(u"手牌号"_s, r.room)
            .bind(u"宾客姓名"_s, r.name)
            .bind(u"宾客电话"_s, r.phone)
            .bind(u"人数"_s, r.guests.trimmed())
            .bind(u"预抵时间"_s, r.arrive)
            .bind(u"保留时间"_s, r.hold)
            .bind(u"备注"_s, r.remark)
            .exec();
        Reserved res;
        if (m_db.isPostgres()) {
            q.next();
            res.id = q.value(0).toLongLong();
        } else {
            res.id = q.lastInsertId().toLongLong();
        }
        // The extra 使用状态 condition means only a free room turns 预定; for a room in any other state
        // the reservation row is still inserted and roomReserved is false.
        SqlQuery u(
            m_db, u"update 酒店手牌表 set 使用状态=:使用状态 where 手牌号=:手牌号 and 使用状态=:使用状态2"_s);
        u.bind(u"使用状态"_s, u"预定"_s).bind(u"手牌号"_s, r.room).bind(u"使用状态2"_s, u"空闲"_s).exec();
        res.roomReserved = u.rowsAffected() == 1;
        // Recorded whether or not the room's state changed.
        ChangeFeed::record(m_db, m_settings, m_clock.now(), u"预定"_s, {r.room});
        tx.commit();
        return res;
    });
}

QList<ReservationService::Reservation> ReservationService::query(const std::optional<QString>& room,
                                                                 const std::optional<QDate>& from,
                                                                 const std::optional<QDate>& to) const {
    // where 1=1 lets each optional filter be appended with "and".
    QString sql = u"select * from 预定信息 where 1=1"_s;
    if (room)
        sql += u" and 手牌号=:手牌号"_s;
    // A range typed as days covers the whole last day: up to, not including, the day after it.
    if (from && to)
        sql += u" and 预抵时间>=:sj1 and 预抵时间<:sj2"_s;
    SqlQuery q(m_db, sql + u" order by id"_s);
    if (room)
        q.bind(u"手牌号"_s, *room);
    if (from && to)
        q.bind(u"sj1"_s, QDateTime(*from, QTime(0, 0)))
            .bind(u"sj2"_s, QDateTime(to->addDays(1), QTime(0, 0)));
    q.exec();
    QList<Reservation> out;
    while (q.next()) {
        Reservation r;
        r.id = q.integer(u"id"_s);
        r.room = q.text(u"手牌号"_s);
        r.name = q.text(u"宾客姓名"_s);
        r.phone = q.text(u"宾客电话"_s);
        r.guests = q.text(u"人数"_s);
        r.arrive = q.dateTime(u"预抵时间"_s);
        r.hold = q.dateTime(u"保留时间"_s);
        r.remark = q.text(u"备注"_s);
        r.voided = q.text(u"作废"_s);
        out << r;
    }
    return out;
}

// Voided means 作废 is exactly "是". Among the rest the earliest 预抵时间 wins, past ones included; on a
// tie the lower id wins, since query orders by id and only a strictly earlier time replaces best.
std::optional<ReservationService::Reservation> ReservationService::nextFor(const QString& room) const {
    std::optional<Reservation> best;
    for (const Reservation& r : query(room, std::nullopt, std::nullopt)) {
        if (r.voided == u"是"_s)
            continue;
        if (!best || r.arrive < best->arrive)
            best = r;
    }
    return best;
}

// Rewrites every editable field by id after the same checks as reserve; an unknown id updates
// nothing and raises no error, and the room's 使用状态 is not touched.
void ReservationService::update(const Reservation& r) const {
    Rights::require(m_settings, Rights::kReservationQuery);
    checkGuests(r.guests);
    checkTimes(r);
    SqlQuery(m_db, u"update 预定信息 set 手牌号=:手牌号,宾客姓名=:宾客姓名,宾客电话=:宾客电话,人数=:人数,"
                   "预抵时间=:预抵时间,保留时间=:保留时间,备注=:备注 where id=:id"_s)
        .bind(u"手牌号"_s, r.room)
        .bind(u"宾客姓名"_s, r.name)
        .bind(u"宾客电话"_s, r.phone)
        .bind(u"人数"_s, r.guests.trimmed())
        .bind(u"预抵时间"_s, r.arrive)
        .bind(u"保留时间"_s, r.hold)
        .bind(u"备注"_s, r.remark)
        .bind(u"id"_s, r.id)
        .exec();
}

// Deletes the row outright rather than setting 作废, and leaves the room's state as it is; any count
// other than one row is reported as already gone.
void ReservationService::cancel(qint64 id) const {
    Rights::require(m_settings, Rights::kReservationQuery);
    SqlQuery q(m_db, u"delete from 预定信息 where id=:id"_s);
    q.bind(u"id"_s, id).exec();
    if (q.rowsAffected() != 1)
        throw HotelError(u"该预定已不存在"_s);
}
