/*
 * Reads 登陆日志 in one query, adding a time range only when both dates are valid.
 */
#include "loginlog.h"

#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace LoginLog {

QList<Entry> query(const DbSession& db, const QDate& from, const QDate& to) {
    // One invalid date drops the filter entirely rather than leaving the range open at one end.
    const bool range = from.isValid() && to.isValid();
    QString sql = u"select 用户名,类型,时间 from 登陆日志 where 1=1"_s;
    if (range)
        sql += u" and 时间>=:sj1 and 时间<:sj2"_s;
    sql += u" order by 时间"_s;
    SqlQuery q(db, sql);
    if (range)
        q.bind(u"sj1"_s, from.startOfDay()).bind(u"sj2"_s, to.addDays(1).startOfDay());
    q.exec();
    QList<Entry> out;
    while (q.next())
        out << Entry{q.text(0), q.text(1), q.dateTime(u"时间"_s)};
    return out;
}

} // namespace LoginLog
