#include "walkoutservice.h"

#include "app/operationslog.h"
#include "app/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/money.h"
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
    Rights::require(AppSettings::instance(), Rights::kCheckOut);
    if (partner.isEmpty())
        throw HotelError(u"没有可寄托的主单"_s);
    Transaction tx(m_db);
    // Read inside the transaction: the group may have changed since the window opened.
    if (!partners(room).contains(partner))
        throw HotelError(u"没有可寄托的主单"_s);
    const QString main = mainRoomOf(room);
    SqlQuery(m_db, u"update 店内消费记录 set 手牌号=:手牌号1 where 手牌号=:手牌号2"_s)
        .bind(u"手牌号1"_s, partner)
        .bind(u"手牌号2"_s, room)
        .exec();
    if (room == main)
        SqlQuery(m_db, u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2"_s)
            .bind(u"主牌1"_s, partner)
            .bind(u"主牌2"_s, room)
            .exec();
    SqlQuery(m_db, u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:主牌 where 手牌号=:手牌号"_s)
        .bind(u"使用状态"_s, u"空闲"_s)
        .bind(u"主牌"_s, QString())
        .bind(u"手牌号"_s, room)
        .exec();
    // The deposit goes with the bill: the partner's check-out deducts or refunds it. Read after the
    // room's row is taken above, and added to the partner's, which may change meanwhile.
    SqlQuery d(m_db, u"select 押金 from 酒店手牌表 where 手牌号=:手牌号"_s);
    d.bind(u"手牌号"_s, room).exec();
    const Money deposit = d.next() ? d.money(0) : Money();
    if (!deposit.isZero()) {
        SqlQuery(m_db, u"update 酒店手牌表 set 押金=coalesce(押金,0)+:押金 where 手牌号=:手牌号"_s)
            .bind(u"押金"_s, deposit)
            .bind(u"手牌号"_s, partner)
            .exec();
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
    OperationsLog::write(m_db, AppSettings::instance(), Clock::instance().now(), OperationsLog::kWalkOut,
                         room, u"手牌="_s + room, u"结帐伙伴="_s + partner);
    tx.commit();
}
