#include "dbsession.h"

#include "core/hotelerror.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& what, const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    throw HotelError(what.isEmpty() ? text : what + u"："_s + text);
}

struct PgState {
    bool aborted = false;
    std::vector<QSqlQuery> parked;
};

QMutex g_pgMutex;
std::map<QString, PgState>& pgStates() {
    static std::map<QString, PgState> states;
    return states;
}

bool endsTransactionBlock(const QString& sql) {
    const QString s = sql.trimmed();
    return s.startsWith(u"ROLLBACK"_s, Qt::CaseInsensitive) || s.startsWith(u"COMMIT"_s, Qt::CaseInsensitive);
}

} // namespace

void DbSession::noteFailure() const {
    if (!isPostgres())
        return;
    QMutexLocker lock(&g_pgMutex);
    pgStates()[m_name].aborted = true;
}

bool DbSession::parkIfAborted(QSqlQuery& query) const {
    if (!isPostgres())
        return false;
    QMutexLocker lock(&g_pgMutex);
    auto it = pgStates().find(m_name);
    if (it == pgStates().end() || !it->second.aborted)
        return false;
    it->second.parked.push_back(std::move(query));
    return true;
}

void DbSession::releaseParked() const {
    std::vector<QSqlQuery> release;
    {
        QMutexLocker lock(&g_pgMutex);
        auto it = pgStates().find(m_name);
        if (it == pgStates().end())
            return;
        it->second.aborted = false;
        release.swap(it->second.parked);
    }
    // Destroying them deallocates their statements, now that the transaction takes commands.
    release.clear();
}

DbSession DbSession::openSqlite(const QString& path, const QString& connectionName) {
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    if (!db.open())
        fail(u"无法打开数据库 %1"_s.arg(path), db.lastError());
    DbSession s(connectionName, Dialect::SQLite);
    QSqlQuery q(db);
    q.exec(u"PRAGMA journal_mode=WAL"_s);
    q.exec(u"PRAGMA synchronous=NORMAL"_s);
    q.exec(u"PRAGMA foreign_keys=OFF"_s);
    return s;
}

DbSession DbSession::openPostgres(const ServerParams& p, const QString& connectionName) {
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    db.setHostName(p.host);
    if (p.port > 0)
        db.setPort(p.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setDatabaseName(p.database);
    db.setConnectOptions(u"connect_timeout=5"_s);
    // Sums of money come back as numeric: keep them exact.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        QSqlDatabase::removeDatabase(connectionName);
        fail(QString(), e);
    }
    DbSession s(connectionName, Dialect::PostgreSQL);
    s.exec(u"SET client_min_messages TO WARNING"_s);
    return s;
}

DbSession::ServerParams DbSession::parseServer(const QString& server) {
    ServerParams p;
    QString s = server.trimmed();
    // "host:port" or "/socket/folder:port"
    const int colon = s.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        const int port = s.mid(colon + 1).toInt(&ok);
        if (ok) {
            p.port = port;
            s = s.left(colon);
        }
    }
    p.host = s;
    return p;
}

QSqlDatabase DbSession::database() const {
    return QSqlDatabase::database(m_name, false);
}

void DbSession::exec(const QString& sql) const {
    QSqlQuery q(database());
    if (!q.exec(sql)) {
        noteFailure();
        fail(QString(), q.lastError());
    }
    if (isPostgres() && endsTransactionBlock(sql))
        releaseParked();
}

bool DbSession::tableExists(const QString& table) const {
    QSqlQuery q(database());
    if (isSqlite()) {
        q.prepare(u"select 1 from sqlite_master where type='table' and name=?"_s);
    } else {
        q.prepare(
            u"select 1 from information_schema.tables where table_schema=current_schema() and table_name=?"_s);
    }
    q.addBindValue(table);
    if (!q.exec())
        fail(QString(), q.lastError());
    return q.next();
}

QStringList DbSession::columns(const QString& table) const {
    QStringList out;
    const QSqlRecord r = database().record(table);
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

void DbSession::close() {
    if (m_name.isEmpty())
        return;
    if (isPostgres()) {
        releaseParked();
        QMutexLocker lock(&g_pgMutex);
        pgStates().erase(m_name);
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

Transaction::Transaction(const DbSession& session) : m_session(session) {
    m_session.exec(m_session.isSqlite() ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
    m_open = true;
}

Transaction::~Transaction() {
    if (m_open) {
        try {
            m_session.exec(u"ROLLBACK"_s);
        } catch (const HotelError&) {
            // The connection is gone; there is nothing left to undo.
        }
    }
}

void Transaction::commit() {
    m_session.exec(u"COMMIT"_s);
    m_open = false;
}

void Transaction::rollback() {
    if (m_open) {
        m_open = false;
        m_session.exec(u"ROLLBACK"_s);
    }
}
