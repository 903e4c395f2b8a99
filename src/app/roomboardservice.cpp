/*
 * Answers the room board's reads from one DbSession: room-type pages, tiles, a room's details, its
 * open bill lines, the takings, room counts, the day's calls and arrivals. Page, all-rooms and
 * single-room reads share tiles(), which takes a where clause with at most one named parameter and
 * returns state, group and booking data in one statement. roomInfo alone asks ReservationService
 * for the next booking and reads the main room's row for guest details. isOccupied and counts
 * treat only 占用 and 钟点房 as occupied. Group sizes and arrivals also count 长包房 as taken up.
 */
#include "roomboardservice.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "frontdesk/reservationservice.h"

using namespace Qt::StringLiterals;

namespace {
const QString kRoom = u"手牌号"_s;
}

// 长包房 is not counted here; callers check it separately where needed.
bool RoomBoardService::isOccupied(const QString& state) {
    return state == u"占用"_s || state == u"钟点房"_s;
}

QList<RoomBoardService::RoomType> RoomBoardService::pageTypes() const {
    QList<RoomType> out;
    SqlQuery q(m_db, u"select * from 酒店包房类型 order by id"_s);
    q.exec();
    // The size is checked before next(), so no row beyond the tenth is fetched.
    while (out.size() < kMaxPages && q.next())
        out << RoomType{q.integer(u"id"_s), q.text(u"包房类型"_s)};
    return out;
}

// One statement for a page: the guest of the group's main room, the size of the group and the
// earliest booking, so that drawing a page never asks once per room. A free room's empty 主牌 is
// not counted: its look-up would read every other free room, for each one.
QList<RoomBoardService::RoomTile> RoomBoardService::tiles(const QString& where, const QString& name,
                                                          const QString& value) const {
    QList<RoomTile> out;
    SqlQuery q(m_db,
               u"select h.手牌号,h.使用状态,h.主牌,m.主客姓名,m.开单时间,"
               "case when h.主牌<>'' then (select count(*) from 酒店手牌表 g where g.主牌=h.主牌 "
               " and (g.使用状态=:占用 or g.使用状态=:钟点房 or g.使用状态=:长包房)) else 0 end as 组房数,"
               "(select min(r.预抵时间) from 预定信息 r where r.手牌号=h.手牌号) as 预抵,"
               "(select min(r.宾客姓名) from 预定信息 r where r.手牌号=h.手牌号 and r.预抵时间="
               " (select min(r2.预抵时间) from 预定信息 r2 where r2.手牌号=h.手牌号)) as 预定客人,"
               "(select min(r.宾客电话) from 预定信息 r where r.手牌号=h.手牌号 and r.预抵时间="
               " (select min(r2.预抵时间) from 预定信息 r2 where r2.手牌号=h.手牌号)) as 预定电话 "
               "from 酒店手牌表 h left join 酒店手牌表 m on m.手牌号=h.主牌 "_s +
                   where + u" order by h.手牌号"_s);
    // The three state names are always bound, since the select list itself uses them whatever the
    // where clause is.
    q.bind(u"占用"_s, u"占用"_s).bind(u"钟点房"_s, u"钟点房"_s).bind(u"长包房"_s, u"长包房"_s);
    // An empty name means the where text has no parameter of its own, as for allRooms.
    if (!name.isEmpty())
        q.bind(name, value);
    q.exec();
    while (q.next()) {
        RoomTile t;
        // Columns are read by position in the select list: 0 room, 1 state, 2 main room, 3 guest,
        // 4 check-in, 5 group size, 6 to 8 booking.
        t.room = q.text(0);
        t.state = q.text(1);
        t.mainRoom = q.text(2);
        t.found = true;
        // A 长包房 room shows its group's guest like an occupied one. When 主牌 names no row, the left
        // join leaves guest and since empty; an empty 主牌 gives a group size of 0.
        const bool inHouse = isOccupied(t.state) || t.state == u"长包房"_s;
        if (inHouse) {
            t.guest = q.text(3);
            t.since = SqlQuery::dateTimeFromVariant(q.value(4));
            t.groupSize = int(q.value(5).toLongLong());
        } else if (t.state == u"预定"_s) {
            t.arrival = SqlQuery::dateTimeFromVariant(q.value(6));
            t.guest = q.text(7);
            t.phone = q.text(8);
        }
        out << t;
    }
    return out;
}

QList<RoomBoardService::Arrival> RoomBoardService::arrivalsOn(const QDate& day) const {
    // A half-open day; a room someone is staying in is taken up (checked in, or not yet free).
    SqlQuery q(m_db, u"select r.手牌号,r.宾客姓名,r.宾客电话,r.人数,r.备注,r.预抵时间 from 预定信息 r "
                     "where r.预抵时间>=:从 and r.预抵时间<:到 and coalesce(r.作废,'')<>:是 and not exists "
                     "(select 1 from 酒店手牌表 h where h.手牌号=r.手牌号 and "
                     "(h.使用状态=:占用 or h.使用状态=:钟点房 or h.使用状态=:长包房)) "
                     "order by r.预抵时间,r.手牌号"_s);
    // Half-open: a booking at 00:00 of the next day belongs to that day, not to this one.
    q.bind(u"从"_s, QDateTime(day, QTime(0, 0)))
        .bind(u"到"_s, QDateTime(day.addDays(1), QTime(0, 0)))
        .bind(u"是"_s, u"是"_s)
        .bind(u"占用"_s, u"占用"_s)
        .bind(u"钟点房"_s, u"钟点房"_s)
        .bind(u"长包房"_s, u"长包房"_s)
        .exec();
    QList<Arrival> out;
    while (q.next())
        out << Arrival{q.text(0), q.text(1), q.text(2),
                       q.text(3), q.text(4), SqlQuery::dateTimeFromVariant(q.value(5))};
    return out;
}

QList<RoomBoardService::RoomTile> RoomBoardService::roomsOfType(const QString& type) const {
    return tiles(u"where h.包房类型=:包房类型"_s, u"包房类型"_s, type);
}

QList<RoomBoardService::RoomTile> RoomBoardService::allRooms() const {
    return tiles(QString(), QString(), QString());
}

RoomBoardService::RoomTile RoomBoardService::room(const QString& room) const {
    const QList<RoomTile> found = tiles(u"where h.手牌号=:手牌号"_s, kRoom, room);
    // An unknown room gives a default tile with found false.
    return found.isEmpty() ? RoomTile{} : found.first();
}

RoomBoardService::RoomInfo RoomBoardService::roomInfo(const QString& room) const {
    RoomInfo info;
    SqlQuery q(m_db, u"select * from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(kRoom, room).exec();
    // No such room: found stays false and every other field keeps its default.
    if (!q.next())
        return info;
    info.found = true;
    info.room = q.text(kRoom);
    info.type = q.text(u"包房类型"_s);
    info.state = q.text(u"使用状态"_s);
    info.deposit = q.money(u"押金"_s);
    info.mainRoom = q.text(u"主牌"_s);
    info.occupied = isOccupied(info.state);
    // A reserved room returns here whether or not a booking is found; reserved is set only when
    // nextFor yields one.
    if (info.state == u"预定"_s) {
        // Who is coming and when: what the receptionist is asked on the phone.
        if (const auto r =
                ReservationService(m_db, AppSettings::instance(), Clock::instance()).nextFor(info.room)) {
            info.reserved = true;
            info.guestName = r->name;
            info.phone = r->phone;
            info.guests = r->guests;
            info.arrival = r->arrive;
            info.remark = r->remark;
        }
        return info;
    }
    // Free rooms and any other state get no guest data; 长包房 also returns here, since isOccupied
    // excludes it.
    if (!info.occupied)
        return info;
    // Guest details sit on the main room's row, so each room of a group shows its main room's
    // guest; if 主牌 names no row, they stay empty.
    SqlQuery g(m_db, u"select * from 酒店手牌表 where 手牌号=:手牌号"_s);
    g.bind(kRoom, info.mainRoom).exec();
    if (g.next()) {
        info.checkInTime = g.text(u"开单时间"_s);
        info.guestName = g.text(u"主客姓名"_s);
        info.guests = g.text(u"宾客人数"_s);
        info.idType = g.text(u"证件类型"_s);
        info.idNumber = g.text(u"证件号码"_s);
        info.phone = g.text(u"联系电话"_s);
        info.company = g.text(u"公司名称"_s);
        info.remark = g.text(u"备注"_s);
    }
    return info;
}

QList<RoomBoardService::BillLine> RoomBoardService::billLines(const QString& room) const {
    QList<BillLine> out;
    SqlQuery q(m_db, u"select 消费项目,单价,消费数量,金额,主牌,消费时间 from 店内消费记录 "
                     "where 手牌号=:手牌号 order by 消费时间, ID"_s);
    // Lines with equal 消费时间 are ordered by ID.
    q.bind(kRoom, room).exec();
    while (q.next())
        out << BillLine{q.text(0), q.money(1), q.money(2), q.money(3), q.text(4), q.text(5)};
    return out;
}

// The open bills as ranges on the flag, which both engines answer from its index; "<>" read every
// bill the hotel ever had at each login.
QString RoomBoardService::takingsSql() {
    // The two range conditions hold exactly when 交班完毕 differs from 是; null flags match neither, as
    // with <>. Coalesce makes an all-null 已交班现金 subtract nothing from the cash.
    return u"select sum(现金收取)-coalesce(sum(已交班现金),0) as 现金收入,sum(会员卡收取) as 储值卡收入,"
           "sum(代金卷收取) as 代金卷收入,sum(信用卡收取) as 信用卡收入 from 消费主表 "
           "where (交班完毕<:已交班 or 交班完毕>:已交班)"_s;
}

RoomBoardService::Takings RoomBoardService::takings() const {
    Takings t;
    // Without the cash of a repaid hang bill that an earlier handover counted.
    SqlQuery q(m_db, takingsSql());
    // Only the cash sum is read here, though the statement also sums the card and voucher columns.
    q.bind(u"已交班"_s, u"是"_s).exec();
    if (q.next())
        t.taken = q.money(u"现金收入"_s);
    // Every row of 店内消费记录 counts, whatever room it belongs to.
    SqlQuery open(m_db, u"select sum(金额) as cc from 店内消费记录"_s);
    open.exec();
    if (open.next())
        t.open = open.money(u"cc"_s);
    return t;
}

RoomBoardService::Counts RoomBoardService::counts() const {
    Counts c;
    SqlQuery all(m_db, u"select count(*) as cc from 酒店手牌表"_s);
    all.exec();
    if (all.next())
        c.rooms = all.integer(u"cc"_s);
    // 长包房 rooms count in rooms but not in occupied.
    SqlQuery occ(m_db,
                 u"select count(*) as cc from 酒店手牌表 where 使用状态=:使用状态1 or 使用状态=:使用状态2"_s);
    occ.bind(u"使用状态1"_s, u"占用"_s).bind(u"使用状态2"_s, u"钟点房"_s).exec();
    if (occ.next())
        c.occupied = occ.integer(u"cc"_s);
    return c;
}

QList<RoomBoardService::Call> RoomBoardService::callsOn(const QDate& day) const {
    QList<Call> out;
    SqlQuery q(m_db, u"select * from 来电历史记录表 where 来电日期=:来电日期 order by 来电时间"_s);
    // 来电日期 is compared with the day as a date; rows come in order of call time.
    q.bind(u"来电日期"_s, day).exec();
    while (q.next()) {
        const QDateTime t = q.dateTime(u"来电时间"_s);
        // A missing or unreadable call time is shown as an empty text.
        out << Call{q.text(u"电话号码"_s), t.isValid() ? t.toString(u"HH:mm:ss"_s) : QString(),
                    q.text(u"客户名称"_s), q.text(u"处理结果"_s), q.text(u"录音文件"_s)};
    }
    return out;
}
