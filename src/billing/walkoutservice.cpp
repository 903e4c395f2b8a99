#include "walkoutservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/money.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

QString WalkoutService::mainRoomOf(const QString& room) const {
    SqlQuery q(m_db, u"select 主牌 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next() ? q.text(0) : QString();
}

QStringList WalkoutService::partners(const QString& room) const {
    const QString main = mainRoomOf(room);
    QStringList out;
    if (main.isEmpty())
        return out;
    SqlQuery q(m_db, u"select 手牌号 from 酒店手牌表 where 主牌=:主牌 and 手牌号<>:手牌号 order by 手牌号"_s);
    q.bind(u"主牌"_s, main).bind(u"手牌号"_s, room).exec();
    while (q.next())
        out << q.text(0);
    return out;
}

void WalkoutService::walkOut(const QString& room, const QString& partner) const {
    Rights::require(m_settings, Rights::kCheckOut);
    if (partner.isEmpty())
        throw HotelError(u"没有可寄托的主单"_s);
    // The leaving room's charge is brought up to date first: it stops at the walk-out.
    RoomCharges(m_db, m_settings, m_clock).recalc(RoomCharges::CallSite::CheckOut);
    Transaction::run(m_db, [&](Transaction& tx) {
        // Read inside the transaction: the group may have changed since the window opened.
        if (!partners(room).contains(partner))
            throw HotelError(u"没有可寄托的主单"_s);
        const QString main = mainRoomOf(room);
        // Its room charge stays a line of its own, no longer recomputed: the room may be let again
        // while the partner's group is still open.
        SqlQuery(m_db, u"update 店内消费记录 set 状态=:状态 where 手牌号=:手牌号 and 主牌=:主牌 and "
                       "(消费项目=:房费 or 消费项目=:钟点房费)"_s)
            .bind(u"状态"_s, RoomCharges::kWalkedOut)
            .bind(u"手牌号"_s, room)
            .bind(u"主牌"_s, main)
            .bind(u"房费"_s, u"房费"_s)
            .bind(u"钟点房费"_s, u"钟点房费"_s)
            .exec();
        SqlQuery(m_db, u"update 店内消费记录 set 手牌号=:手牌号1 where 手牌号=:手牌号2 and 主牌=:主牌 and "
                       "coalesce(状态,'')<>:状态"_s)
            .bind(u"手牌号1"_s, partner)
            .bind(u"手牌号2"_s, room)
            .bind(u"主牌"_s, main)
            .bind(u"状态"_s, RoomCharges::kWalkedOut)
            .exec();
        if (room == main)
            SqlQuery(m_db, u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2"_s)
                .bind(u"主牌1"_s, partner)
                .bind(u"主牌2"_s, room)
                .exec();
        // The room was slept in: it needs cleaning, and the dirty-room timer counts from now.
        SqlQuery(
            m_db,
            u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:主牌,结账时间=:结账时间 where 手牌号=:手牌号"_s)
            .bind(u"使用状态"_s, u"脏台"_s)
            .bind(u"主牌"_s, QString())
            .bind(u"结账时间"_s, m_clock.now())
            .bind(u"手牌号"_s, room)
            .exec();
        // The deposit goes with the bill: the partner's check-out deducts or refunds it. Read after the
        // room's row is taken above, and added to the partner's, which may change meanwhile.
        SqlQuery d(m_db, u"select 押金 from 酒店手牌表 where 手牌号=:手牌号"_s);
        d.bind(u"手牌号"_s, room).exec();
        const Money deposit = d.next() ? d.money(0) : Money();
        if (!deposit.isZero()) {
            if (BoundedAdd::add(m_db, {u"酒店手牌表"_s, u"押金"_s, u"手牌号"_s}, partner, deposit) !=
                BoundedAdd::Outcome::Done)
                throw HotelError(u"押金超出范围，无法转给房间"_s + partner);
            SqlQuery(m_db, u"update 酒店手牌表 set 押金=:押金 where 手牌号=:手牌号"_s)
                .bind(u"押金"_s, Money())
                .bind(u"手牌号"_s, room)
                .exec();
        }
        if (room == main)
            SqlQuery(m_db, u"update 酒店手牌表 set 主牌=:主牌1 where 主牌=:主牌2"_s)
                .bind(u"主牌1"_s, partner)
                .bind(u"主牌2"_s, room)
                .exec();
        OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kWalkOut, room,
                             u"手牌="_s + room, u"结帐伙伴="_s + partner);
        ChangeFeed::record(m_db, m_settings, m_clock.now(), OperationsLog::kWalkOut, {room, partner});
        tx.commit();
    });
}
