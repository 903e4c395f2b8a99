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

QStringList RoomStatusService::settableStates() {
    return {u"空闲"_s, u"停用"_s, u"脏台"_s, u"预定"_s, u"长包房"_s};
}

void RoomStatusService::setState(const QString& room, const QString& newState) const {
    Rights::require(AppSettings::instance(), Rights::kRoomState);
    if (!settableStates().contains(newState))
        throw HotelError(u"房间状态不正确：%1"_s.arg(newState));
    Transaction::run(m_db, [&](Transaction& tx) {
        const QString now = state(room);
        // Another workstation may have checked the room in since the board showed it.
        if (RoomBoardService::isOccupied(now))
            throw HotelError(u"该房间目前状态为："_s + now + u"，无法更改其状态"_s);
        // A room made dirty by hand is swept from that moment, not from its last check-out.
        if (newState == u"脏台"_s)
            SqlQuery(m_db,
                     u"update 酒店手牌表 set 使用状态=:使用状态, 脏台时间=:脏台时间 where 手牌号=:手牌号"_s)
                .bind(u"使用状态"_s, newState)
                .bind(u"脏台时间"_s, m_clock.now())
                .bind(u"手牌号"_s, room)
                .exec();
        else
            SqlQuery(m_db, u"update 酒店手牌表 set 使用状态=:使用状态 where 手牌号=:手牌号"_s)
                .bind(u"使用状态"_s, newState)
                .bind(u"手牌号"_s, room)
                .exec();
        OperationsLog::write(m_db, AppSettings::instance(), Clock::instance().now(),
                             OperationsLog::kRoomState, room, u"使用状态="_s + now,
                             u"使用状态="_s + newState);
        ChangeFeed::record(m_db, AppSettings::instance(), Clock::instance().now(), OperationsLog::kRoomState,
                           {room});
        tx.commit();
    });
}

QString RoomStatusService::state(const QString& room) const {
    SqlQuery q(m_db, u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next() ? q.text(0) : QString();
}

QStringList RoomStatusService::roomTypes() const {
    QStringList out;
    SqlQuery q(m_db, u"select * from 酒店包房类型 order by id"_s);
    q.exec();
    while (q.next())
        out << q.text(u"包房类型"_s);
    return out;
}

QStringList RoomStatusService::idleRooms(const QString& type) const {
    QStringList out;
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
    return q.next() ? q.text(u"开单时间"_s) : QString();
}
