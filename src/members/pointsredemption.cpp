/*
 * Lowers a member's points and records the goods given in 积分兑换记录, all within one transaction. It
 * also lists the records by optional date, name and goods filters. All input checks run before the
 * transaction opens, so a refused redemption writes nothing. Inside the transaction, a conditional
 * update takes the points, the record is inserted, and the remaining points are read back for the
 * log and the return value.
 */
#include "pointsredemption.h"

#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

PointsRedemption::PointsRedemption(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

Money PointsRedemption::redeem(const Redemption& r) const {
    Rights::require(m_settings, Rights::kPointsRedeem);
    // A blank id, the "无" placeholder, or a non-positive number all fail here.
    bool idOk = false;
    const qint64 id = r.customerId.trimmed().toLongLong(&idOk);
    if (!idOk || id <= 0)
        throw HotelError(u"请先选择兑换积分的会员！！"_s);
    if (r.goods.trimmed().isEmpty())
        throw HotelError(u"请输入兑换商品！！"_s);
    const Money points = Money::parse(r.points);
    if (points.isNegative() || points.isZero())
        throw HotelError(u"等价积分必须大于0！！"_s);
    if (points > BoundedAdd::kMaxEntry)
        throw HotelError(u"等价积分不能超过"_s + BoundedAdd::kMaxEntry.toString() + u"！！"_s);
    if (!r.date.isValid())
        throw HotelError(u"请输入兑换日期！！"_s);

    // Another station's write in the way (a busy file, a conflict) runs the whole redemption again.
    return Transaction::run(m_db, [&](Transaction&) {
        // The name is read first, so the record stores the customer's name as it stood when the
        // points were taken.
        SqlQuery who(m_db, u"select 姓名,当前积分 from 会员卡表 where id=:id"_s);
        who.bind(u"id"_s, id).exec();
        if (!who.next())
            throw HotelError(u"没有找到该客户信息！！"_s);
        const QString name = who.text(0);
        // Conditional: a second station redeeming at the same moment sees the points this one took.
        SqlQuery up(m_db, u"update 会员卡表 set 当前积分=当前积分-:积分 where id=:id and 当前积分>=:积分"_s);
        up.bind(u"积分"_s, points).bind(u"id"_s, id).exec();
        // No row changed means the points fell short. With 25 points and 30 asked, the message
        // quotes 25 and 30, then the throw abandons the transaction.
        if (up.rowsAffected() < 1) {
            SqlQuery now(m_db, u"select 当前积分 from 会员卡表 where id=:id"_s);
            now.bind(u"id"_s, id).exec();
            const Money has = now.next() ? now.money(0) : Money();
            throw HotelError(u"该会员当前积分只有"_s + has.toString() + u"，不足以兑换"_s +
                             points.toString() + u"积分！！"_s);
        }
        SqlQuery(m_db, u"insert into 积分兑换记录 (客户编号,客户姓名,兑换日期,兑换礼品,兑换积分,备注) values "
                       "(:客户编号,:客户姓名,:兑换日期,:兑换礼品,:兑换积分,:备注)"_s)
            .bind(u"客户编号"_s, QString::number(id))
            .bind(u"客户姓名"_s, name)
            .bind(u"兑换日期"_s, DateText::storageDate(r.date))
            .bind(u"兑换礼品"_s, r.goods.trimmed())
            .bind(u"兑换积分"_s, points)
            .bind(u"备注"_s, r.remark)
            .exec();
        SqlQuery left(m_db, u"select 当前积分 from 会员卡表 where id=:id"_s);
        left.bind(u"id"_s, id).exec();
        const Money after = left.next() ? left.money(0) : Money();
        // The before value is derived from the points left: 20 left after taking 30 logs 50.
        OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kRedeem, QString::number(id),
                             u"当前积分="_s + (after + points).toString(),
                             OperationsLog::fields({{u"当前积分"_s, after.toString()},
                                                    {u"兑换礼品"_s, r.goods.trimmed()},
                                                    {u"兑换积分"_s, points.toString()}}));
        return after;
    });
}

QList<PointsRedemption::Record> PointsRedemption::query(const Query& f) const {
    // The "1=1" lets each optional filter be appended with "and".
    QString sql = u"select * from 积分兑换记录 where 1=1"_s;
    if (f.dates)
        sql += u" and 兑换日期>=:sj1 and 兑换日期<:sj2"_s;
    if (f.name)
        sql += u" and 客户姓名=:客户姓名"_s;
    if (f.goods)
        sql += u" and 兑换礼品=:兑换礼品"_s;
    SqlQuery q(m_db, sql + u" order by 兑换日期"_s);
    // The upper bound is the day after D2 and exclusive. A range ending on the 5th binds the 6th,
    // so records dated the 5th are included.
    if (f.dates)
        q.bind(u"sj1"_s, DateText::storageDate(f.dates->first))
            .bind(u"sj2"_s, DateText::storageDate(f.dates->second.addDays(1)));
    if (f.name)
        q.bind(u"客户姓名"_s, *f.name);
    if (f.goods)
        q.bind(u"兑换礼品"_s, *f.goods);
    q.exec();
    QList<Record> out;
    while (q.next())
        out << Record{q.text(u"客户编号"_s), q.text(u"客户姓名"_s), q.text(u"兑换日期"_s),
                      q.text(u"兑换礼品"_s), q.text(u"备注"_s),     q.money(u"兑换积分"_s)};
    return out;
}
