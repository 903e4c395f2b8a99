#include "billnumbers.h"

#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/schema.h"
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

// The last serial the day has among its bills (0 for none).
static qint64 lastSerial(const DbSession& db, const QDate& day) {
    const QString prefix = day.toString(u"yyyyMMdd"_s);
    const QString following = BillNumbers::next(db, day).billNo;
    return following.toLongLong() - prefix.toLongLong() * 10000 - 1;
}

BillNumbers::Numbers BillNumbers::fromSequence(const DbSession& db, const QDate& day) {
    const QString date = day.toString(u"yyyyMMdd"_s);
    Numbers n;
    QVariant base;
    bool synced = false;
    for (int attempt = 1;; ++attempt) {
        // The largest stored comes along (an index's last entry): a bill stored another way, typed
        // in or copied from elsewhere, is not numbered over.
        SqlQuery q(db, u"select nextval('总流水号序列'),(select 基数 from 流水号日基数 where 日期=:日期),"
                       "(select max(总流水号) from 消费主表)"_s);
        q.bind(u"日期"_s, date).exec();
        if (!q.next())
            throw HotelError(u"无法取得流水号"_s);
        n.totalNo = q.value(0).toLongLong();
        base = q.value(1);
        const qint64 largest = q.value(2).isNull() ? 0 : q.value(2).toLongLong();
        q.raw().finish();
        if (largest < n.totalNo || attempt > 1)
            break;
        Schema::syncBillSequence(db);
        synced = true;
    }
    if (synced && !base.isNull()) {
        // The sequence jumped: the day's serials go on from the day's largest, not with the jump.
        base = n.totalNo - 1 - lastSerial(db, day);
        SqlQuery(db, u"update 流水号日基数 set 基数=:基数 where 日期=:日期"_s)
            .bind(u"基数"_s, base.toLongLong())
            .bind(u"日期"_s, date)
            .exec();
    }
    if (base.isNull()) {
        // The day's first bill under this rule: its serials follow those the day already has.
        // Two stations starting the day at once: the second waits for the first's row and uses it.
        SqlQuery(db,
                 u"insert into 流水号日基数 (日期,基数) values (:日期,:基数) on conflict (日期) do nothing"_s)
            .bind(u"日期"_s, date)
            .bind(u"基数"_s, n.totalNo - 1 - lastSerial(db, day))
            .exec();
        SqlQuery b(db, u"select 基数 from 流水号日基数 where 日期=:日期"_s);
        b.bind(u"日期"_s, date).exec();
        if (!b.next())
            throw HotelError(u"无法取得流水号"_s);
        base = b.value(0);
    }
    n.billNo = QString::number(date.toLongLong() * 10000 + (n.totalNo - base.toLongLong()));
    return n;
}

void BillNumbers::catchUp(const DbSession& db, const QDate& day) {
    // Numbers written another way (typed in, a copy from elsewhere): the sequence moves past the
    // largest 总流水号 and the day's serials past the largest of the day. Neither ever moves back.
    const qint64 next = Schema::syncBillSequence(db);
    SqlQuery(db, u"update 流水号日基数 set 基数=least(基数,:基数) where 日期=:日期"_s)
        .bind(u"基数"_s, next - 1 - lastSerial(db, day))
        .bind(u"日期"_s, day.toString(u"yyyyMMdd"_s))
        .exec();
}

void BillNumbers::restart(const DbSession& db) {
    if (!db.isPostgres())
        return;
    db.exec(u"delete from 流水号日基数"_s);
    db.exec(u"select setval('总流水号序列',coalesce((select max(总流水号) from 消费主表),0)+1,false)"_s);
}

BillNumbers::Numbers BillNumbers::insertWithRetry(const DbSession& db, const QDate& day,
                                                  const std::function<bool(const Numbers&)>& insertHeader) {
    // On the server the numbers come from a sequence: stations never wait for each other's
    // commit. (SQLite writers are one at a time: there max + 1 is safe.)
    const bool server = db.isPostgres();
    const qint64 dayStart = day.toString(u"yyyyMMdd"_s).toLongLong() * 10000;
    for (int attempt = 1;; ++attempt) {
        const Numbers n = server ? fromSequence(db, day) : next(db, day);
        // Two stations starting the day at once: the base the other set can be above the number
        // this one took before it. Such a number would give the day a serial of 0 or below.
        if (server && n.billNo.toLongLong() - dayStart < 1) {
            if (attempt >= kAttempts)
                throw HotelError(u"流水号%1无效，请重新操作"_s.arg(n.billNo));
            catchUp(db, day);
            continue;
        }
        if (insertHeader(n))
            return n;
        // Nothing written: only a number already taken is worth another try.
        SqlQuery c(db, u"select count(*) from 消费主表 where 流水号=:流水号 or 总流水号=:总流水号"_s);
        c.bind(u"流水号"_s, n.billNo).bind(u"总流水号"_s, n.totalNo).exec();
        const bool taken = c.next() && c.value(0).toLongLong() > 0;
        c.raw().finish();
        if (!taken)
            throw HotelError(u"账单未能写入（流水号%1）"_s.arg(n.billNo));
        if (attempt >= kAttempts)
            throw HotelError(u"流水号%1已被占用，请重新操作"_s.arg(n.billNo));
        if (server)
            catchUp(db, day);
    }
}
