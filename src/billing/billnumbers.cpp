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
    // Both in one statement: it runs while this station holds the numbers.
    SqlQuery q(db, u"select (select max(流水号) from 消费主表 where 流水号 like :前缀) as cc,"
                   "(select max(总流水号) from 消费主表) as tt"_s);
    q.bind(u"前缀"_s, day.toString(u"yyyyMMdd"_s) + u'%').exec();
    const bool row = q.next();
    n.billNo = following(row ? q.text(0) : QString(), day);
    n.totalNo = (row && !q.value(1).isNull() ? q.value(1).toLongLong() : 0) + 1;
    return n;
}

BillNumbers::Numbers BillNumbers::insertWithRetry(const DbSession& db, const QDate& day,
                                                  const std::function<void(const Numbers&)>& insertHeader) {
    // On the server, stations take numbers one after another until their commit: a conflict
    // would abort the statement, and the wait is the one the unique index imposes anyway.
    // (SQLite writers are already one at a time.)
    if (db.isPostgres())
        db.exec(u"select pg_advisory_xact_lock(7355609)"_s);
    for (int attempt = 1;; ++attempt) {
        const Numbers n = next(db, day);
        db.exec(u"SAVEPOINT bill_header"_s);
        try {
            insertHeader(n);
            db.exec(u"RELEASE SAVEPOINT bill_header"_s);
            return n;
        } catch (const HotelError&) {
            db.exec(u"ROLLBACK TO SAVEPOINT bill_header"_s);
            db.exec(u"RELEASE SAVEPOINT bill_header"_s);
            // Only a number another station took meanwhile is worth another try.
            SqlQuery c(db, u"select count(*) from 消费主表 where 流水号=:流水号 or 总流水号=:总流水号"_s);
            c.bind(u"流水号"_s, n.billNo).bind(u"总流水号"_s, n.totalNo).exec();
            const bool taken = c.next() && c.value(0).toLongLong() > 0;
            if (!taken || attempt >= kAttempts)
                throw;
        }
    }
}
