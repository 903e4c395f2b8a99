#include "billnumbers.h"

#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kAttempts = 50;
}

QString BillNumbers::following(const QString& maxOfDay, const QDate& day) {
    const QString prefix = day.toString(u"yyyyMMdd"_s);
    if (maxOfDay.isEmpty() || maxOfDay.left(8) != prefix)
        return prefix + u"0001"_s;
    bool ok = false;
    const qlonglong n = maxOfDay.toLongLong(&ok);
    if (!ok)
        throw HotelError(u"流水号“%1”不是数字"_s.arg(maxOfDay));
    return QString::number(n + 1);
}

BillNumbers::Numbers BillNumbers::next(const DbSession& db, const QDate& day) {
    Numbers n;
    // Both in one statement: it runs while this station holds the numbers. The day is a range, not
    // a like: a range reads the index under any collation (and SQLite's like ignores case, so it
    // never does).
    SqlQuery q(db, u"select (select max(流水号) from 消费主表 where 流水号>=:起 and 流水号<:止) as cc,"
                   "(select max(总流水号) from 消费主表) as tt"_s);
    q.bind(u"起"_s, day.toString(u"yyyyMMdd"_s)).bind(u"止"_s, day.addDays(1).toString(u"yyyyMMdd"_s)).exec();
    const bool row = q.next();
    n.billNo = following(row ? q.text(0) : QString(), day);
    n.totalNo = (row && !q.value(1).isNull() ? q.value(1).toLongLong() : 0) + 1;
    return n;
}

BillNumbers::Numbers BillNumbers::fromCounters(const DbSession& db, const QDate& day) {
    const QString date = day.toString(u"yyyyMMdd"_s);
    const qint64 dayBase = date.toLongLong() * 10000;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // One statement, one round trip while the rows are held. The running counter's row is
        // taken first (the day's row is read from it), so stations always lock in the same order.
        // Neither counter falls below the largest number stored, so a bill stored another way
        // (typed in, copied from elsewhere) is not numbered over.
        SqlQuery q(
            db, u"with 总 as (update 总流水号计数 set 序号=greatest(序号,(select coalesce(max(总流水号),0) "
                "from 消费主表))+1 where 编号=1 returning 序号), 日 as (insert into 流水号日计数 "
                "(日期,序号) select :日期,coalesce((select max(流水号) from 消费主表 where 流水号>=:起 "
                "and 流水号<:止)::bigint-:日基,0)+1 from 总 on conflict (日期) do update set "
                "序号=greatest(流水号日计数.序号+1,excluded.序号) returning 序号) "
                "select 总.序号,日.序号 from 总,日"_s);
        q.bind(u"日期"_s, date)
            .bind(u"起"_s, date)
            .bind(u"止"_s, day.addDays(1).toString(u"yyyyMMdd"_s))
            .bind(u"日基"_s, dayBase)
            .exec();
        if (q.next()) {
            Numbers n;
            n.totalNo = q.value(0).toLongLong();
            n.billNo = QString::number(dayBase + q.value(1).toLongLong());
            q.raw().finish();
            return n;
        }
        q.raw().finish();
        // The running counter's row is missing (removed by hand): it starts again from the bills.
        SqlQuery(db, u"insert into 总流水号计数 (编号,序号) select 1,coalesce(max(总流水号),0) from 消费主表 "
                     "on conflict (编号) do nothing"_s)
            .exec();
    }
    throw HotelError(u"无法取得流水号"_s);
}

void BillNumbers::restart(const DbSession& db) {
    if (!db.isPostgres())
        return;
    // The running counter first, as a settlement takes them: the two never wait for each other.
    db.exec(u"update 总流水号计数 set 序号=coalesce((select max(总流水号) from 消费主表),0)"_s);
    db.exec(u"delete from 流水号日计数"_s);
}

BillNumbers::Numbers BillNumbers::insertWithRetry(const DbSession& db, const QDate& day,
                                                  const std::function<bool(const Numbers&)>& insertHeader) {
    const bool server = db.isPostgres();
    for (int attempt = 1;; ++attempt) {
        const Numbers n = server ? fromCounters(db, day) : next(db, day);
        if (insertHeader(n))
            return n;
        // Nothing written: only a number already taken is worth another try. On the server the
        // counters now stand at the numbers taken, and the next try reads past what is stored.
        SqlQuery c(db, u"select count(*) from 消费主表 where 流水号=:流水号 or 总流水号=:总流水号"_s);
        c.bind(u"流水号"_s, n.billNo).bind(u"总流水号"_s, n.totalNo).exec();
        const bool taken = c.next() && c.value(0).toLongLong() > 0;
        c.raw().finish();
        if (!taken)
            throw HotelError(u"账单未能写入（流水号%1）"_s.arg(n.billNo));
        if (attempt >= kAttempts)
            throw HotelError(u"流水号%1已被占用，请重新操作"_s.arg(n.billNo));
    }
}
