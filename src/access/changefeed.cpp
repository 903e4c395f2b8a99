/*
 * Writes and reads the 变更通知 feed. record adds one row inside the caller's transaction and, on
 * PostgreSQL, a NOTIFY on kChannel. since, lastId and changedElsewhere read through readFeed,
 * whose forward-only query is released before each function returns. Rows carry source(), a
 * per-process mark, so readers can set aside this process's own changes. trim deletes rows older
 * than a given time.
 */
#include "changefeed.h"

#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "operationslog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

QString ChangeFeed::source() {
    // Made once per process: the first 12 characters of a UUID written without braces (eight hex
    // digits, a hyphen and three more). Every later call returns the same value.
    static const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    return mark;
}

void ChangeFeed::record(const DbSession& db, const AppSettings& settings, const QDateTime& at,
                        const QString& kind, const QStringList& rooms, const QString& bill) {
    // Empty and repeated rooms are dropped, so ["101", "", "101", "102"] is stored as ",101,102,".
    // No rooms at all stores an empty text.
    QStringList unique;
    for (const QString& r : rooms)
        if (!r.isEmpty() && !unique.contains(r))
            unique << r;
    // Rooms are stored between commas so that one room is found with a like on ",room,".
    const QString roomText = unique.isEmpty() ? QString() : u","_s + unique.join(u',') + u","_s;
    SqlQuery(db, u"insert into 变更通知 (时间,工作站,操作员,类型,房间,流水号,来源) "
                 "values (:时间,:工作站,:操作员,:类型,:房间,:流水号,:来源)"_s)
        .bind(u"时间"_s, at)
        .bind(u"工作站"_s, OperationsLog::station())
        .bind(u"操作员"_s, settings.operatorName)
        .bind(u"类型"_s, kind)
        .bind(u"房间"_s, roomText.left(255))
        .bind(u"流水号"_s, bill)
        .bind(u"来源"_s, source())
        .exec();
    // Delivered at commit, dropped with a rollback; duplicates within one transaction fold.
    if (db.isPostgres())
        db.exec(u"NOTIFY "_s + kChannel);
}

namespace {

// The feed's reads go through a plain query that is gone, its result drained, when the function
// returns: on the server a result left pending (as a kept statement leaves it) keeps the
// connection busy, and a listener's notifications then wait for its next statement.
QSqlQuery readFeed(const DbSession& db, const QString& sql, const QVariantList& values) {
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    db.observe(sql);
    if (!q.prepare(sql))
        throw HotelError(DbSession::userMessage(q.lastError()));
    // Values bind in order to the ? marks, so callers must pass them in the order the marks appear
    // in the text.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw HotelError(DbSession::userMessage(q.lastError()));
    return q;
}

} // namespace

QList<ChangeFeed::Change> ChangeFeed::since(const DbSession& db, qint64 afterId, int limit) {
    QList<Change> out;
    {
        // The inner block ends the query, and drains its result, before the list is returned. A
        // limit below 1 is read as 1.
        QSqlQuery q = readFeed(db,
                               u"select id,时间,工作站,操作员,类型,房间,流水号,来源 from 变更通知 where id>? "
                               "order by id limit %1"_s.arg(qMax(1, limit)),
                               {afterId});
        while (q.next()) {
            Change c;
            c.id = q.value(0).toLongLong();
            c.time = SqlQuery::dateTimeFromVariant(q.value(1));
            c.station = q.value(2).toString();
            c.operatorName = q.value(3).toString();
            c.kind = q.value(4).toString();
            c.rooms = q.value(5).toString().split(u',', Qt::SkipEmptyParts);
            c.bill = q.value(6).toString();
            c.source = q.value(7).toString();
            out << c;
        }
        // A failure partway through a read ends next() the same way the last row does; only
        // lastError tells the two apart.
        if (q.lastError().isValid())
            throw HotelError(DbSession::userMessage(q.lastError()));
    }
    return out;
}

qint64 ChangeFeed::lastId(const DbSession& db) {
    QSqlQuery q = readFeed(db, u"select coalesce(max(id),0) from 变更通知"_s, {});
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 ChangeFeed::mark(const DbSession& db) {
    try {
        // A failed read gives -1, and changedElsewhere answers false for any negative mark.
        return lastId(db);
    } catch (const HotelError&) {
        return -1;
    }
}

bool ChangeFeed::changedElsewhere(const DbSession& db, qint64 afterId, const QStringList& rooms) {
    QStringList wanted;
    for (const QString& r : rooms)
        if (!r.isEmpty() && !wanted.contains(r))
            wanted << r;
    if (afterId < 0 || wanted.isEmpty())
        return false;
    QStringList likes;
    // Values follow the marks. First comes the id, then this process's source, which excludes its
    // own rows. Then each room adds a like pattern and the room itself. For example, rooms
    // ["101","102"] after mark 40 give [40, source, "%,101,%", "101", "%,102,%", "102"].
    QVariantList values{afterId, source()};
    for (const QString& r : std::as_const(wanted)) {
        likes << u"房间 like ? or 流水号=?"_s;
        values << u"%,"_s + r + u",%"_s << r;
    }
    QSqlQuery q = readFeed(
        db, u"select count(*) from 变更通知 where id>? and 来源<>? and ("_s + likes.join(u" or "_s) + u")"_s,
        values);
    return q.next() && q.value(0).toLongLong() > 0;
}

void ChangeFeed::trim(const DbSession& db, const QDateTime& before) {
    SqlQuery(db, u"delete from 变更通知 where 时间<:时间"_s).bind(u"时间"_s, before).exec();
}
