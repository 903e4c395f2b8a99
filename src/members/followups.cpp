/*
 * Handles customer follow-up visits. candidates lists customers to visit, record writes one 回访记录
 * row and one trail line per chosen customer in a single transaction, and query reads visits back.
 * Each filter is a std::optional: an absent filter adds no condition, while a present one adds its
 * condition even when its text is empty.
 */
#include "followups.h"

#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

FollowUps::FollowUps(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

QList<FollowUps::Candidate> FollowUps::candidates(const std::optional<QString>& type,
                                                  const std::optional<QString>& name,
                                                  const std::optional<QString>& number) const {
    // Starting with "1=1" lets each present filter be appended as another " and" clause.
    QString sql = u"select id,卡号,姓名,会员卡类型 from 会员卡表 where 1=1"_s;
    // A present but empty type matches only customers whose type is empty. A present empty name
    // becomes "%%", which matches any non-null name.
    if (type)
        sql += u" and 会员卡类型=:会员卡类型"_s;
    if (name)
        sql += u" and 姓名 like :姓名"_s;
    // The card number must match exactly, unlike the name, which only has to contain the text.
    if (number)
        sql += u" and 卡号=:卡号"_s;
    SqlQuery q(m_db, sql + u" order by id"_s);
    if (type)
        q.bind(u"会员卡类型"_s, *type);
    if (name)
        q.bind(u"姓名"_s, u'%' + *name + u'%');
    if (number)
        q.bind(u"卡号"_s, *number);
    q.exec();
    QList<Candidate> out;
    while (q.next())
        out << Candidate{q.value(0).toLongLong(), q.text(1), q.text(2), q.text(3)};
    return out;
}

void FollowUps::record(const QList<qint64>& customerIds, const Visit& v) const {
    Rights::require(m_settings, Rights::kVisitEntry);
    // All the checks run before the transaction opens, so refused input writes nothing.
    if (customerIds.isEmpty())
        throw HotelError(u"请先选择回访的客户！！"_s);
    if (!v.date.isValid())
        throw HotelError(u"请输入回访日期！！"_s);
    // An empty result is allowed; any other value must be exactly 成功 or 失败.
    if (!v.result.isEmpty() && v.result != u"成功"_s && v.result != u"失败"_s)
        throw HotelError(u"回访结果只能是“成功”或“失败”！！"_s);
    const QDateTime now = m_clock.now();
    Transaction tx(m_db);
    for (qint64 id : customerIds) {
        SqlQuery c(m_db, u"select 姓名 from 会员卡表 where id=:id"_s);
        c.bind(u"id"_s, id).exec();
        // A missing customer ends the loop with an error before tx.commit is reached, so the batch
        // is not committed.
        if (!c.next())
            throw HotelError(u"没有找到客户编号为"_s + QString::number(id) + u"的客户！！"_s);
        // The name is copied from the customer row at recording time and stored with the visit,
        // alongside the customer id as text.
        const QString name = c.text(0);
        SqlQuery(m_db,
                 u"insert into 回访记录 (回访日期,回访时间,回访人员,成功失败,客户满意度,回访备注,失败原因,"
                 "客户编号,客户姓名) values (:回访日期,:回访时间,:回访人员,:成功失败,:客户满意度,:回访备注,"
                 ":失败原因,:客户编号,:客户姓名)"_s)
            .bind(u"回访日期"_s, DateText::storageDate(v.date))
            .bind(u"回访时间"_s, v.time)
            .bind(u"回访人员"_s, v.staff)
            .bind(u"成功失败"_s, v.result)
            .bind(u"客户满意度"_s, v.satisfaction)
            .bind(u"回访备注"_s, v.remark)
            .bind(u"失败原因"_s, v.reason)
            .bind(u"客户编号"_s, QString::number(id))
            .bind(u"客户姓名"_s, name)
            .exec();
        // Each customer gets its own trail line with the same timestamp taken before the loop.
        OperationsLog::write(m_db, m_settings, now, OperationsLog::kVisit, QString::number(id), QString(),
                             OperationsLog::fields({{u"客户姓名"_s, name},
                                                    {u"回访日期"_s, DateText::storageDate(v.date)},
                                                    {u"回访人员"_s, v.staff},
                                                    {u"成功失败"_s, v.result}}));
    }
    tx.commit();
}

QList<FollowUps::Record> FollowUps::query(const Query& f) const {
    QString sql = u"select * from 回访记录 where 1=1"_s;
    // Dates are stored as "yyyy-MM-dd" texts, which order as the days do.
    if (f.dates)
        sql += u" and 回访日期>=:sj1 and 回访日期<:sj2"_s;
    if (f.staff)
        sql += u" and 回访人员=:回访人员"_s;
    if (f.customer)
        sql += u" and 客户姓名=:客户姓名"_s;
    SqlQuery q(m_db, sql + u" order by 回访日期,回访时间,id"_s);
    // The end date is moved one day on and compared with "<", so the range includes both end days.
    // With first and second both on day D, the range runs from D up to, but not including, D+1.
    if (f.dates)
        q.bind(u"sj1"_s, DateText::storageDate(f.dates->first))
            .bind(u"sj2"_s, DateText::storageDate(f.dates->second.addDays(1)));
    if (f.staff)
        q.bind(u"回访人员"_s, *f.staff);
    if (f.customer)
        q.bind(u"客户姓名"_s, *f.customer);
    q.exec();
    QList<Record> out;
    while (q.next())
        out << Record{q.text(u"回访日期"_s),   q.text(u"回访时间"_s), q.text(u"回访人员"_s),
                      q.text(u"客户姓名"_s),   q.text(u"客户编号"_s), q.text(u"成功失败"_s),
                      q.text(u"客户满意度"_s), q.text(u"回访备注"_s), q.text(u"失败原因"_s)};
    return out;
}
