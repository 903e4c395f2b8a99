#include "dbsession.h"

#include "core/errorlog.h"
#include "core/hotelerror.h"
#include "core/privatefile.h"
#include "sqlquery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <cstdio>
#include <map>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString g_errorLog;
DbSession::StatementObserver g_observer;

[[noreturn]] void fail(const QString& what, const QSqlError& e) {
    const QString text = DbSession::userMessage(e);
    throw HotelError(what.isEmpty() ? text : what + u"："_s + text);
}

struct Known {
    QStringList codes; // SQLite result codes or PostgreSQL SQLSTATEs (a prefix of two marks a class)
    QStringList texts; // pieces of the database's text
    QString message;
};

const QStringList& connectionLostCodes() {
    static const QStringList codes{u"08"_s, u"57P01"_s, u"57P02"_s, u"57P03"_s};
    return codes;
}

const QStringList& connectionLostTexts() {
    static const QStringList texts{u"server closed the connection"_s,
                                   u"no connection to the server"_s,
                                   u"terminating connection"_s,
                                   u"connection to server"_s,
                                   u"could not connect"_s,
                                   u"could not receive data from server"_s,
                                   u"could not send data to server"_s,
                                   u"the database system is shutting down"_s,
                                   u"the database system is starting up"_s};
    return texts;
}

bool codeMatches(const QString& code, const QStringList& codes) {
    for (const QString& c : codes)
        if (!code.isEmpty() && (code == c || (c.size() == 2 && code.size() == 5 && code.startsWith(c))))
            return true;
    return false;
}

bool textMatches(const QString& text, const QStringList& pieces) {
    for (const QString& t : pieces)
        if (text.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

const QList<Known>& known() {
    static const QList<Known> list = {
        {{u"5"_s, u"6"_s, u"517"_s, u"55P03"_s},
         {u"database is locked"_s, u"database table is locked"_s, u"lock timeout"_s},
         u"数据库正忙：其他工作站正在保存，等候超时，本次操作没有保存。请稍后再试。"_s},
        {{u"40P01"_s, u"40001"_s},
         {u"deadlock detected"_s, u"could not serialize"_s},
         u"本次操作与其他工作站同时修改了相同的数据，没有保存。请重新操作一次。"_s},
        {{u"13"_s, u"53100"_s},
         {u"database or disk is full"_s, u"No space left on device"_s, u"disk I/O error"_s,
          u"could not extend file"_s},
         u"磁盘空间已满或无法写入磁盘，本次操作没有保存。请清理磁盘空间（或检查磁盘）后再试。"_s},
        {{u"8"_s, u"25006"_s},
         {u"readonly database"_s, u"read-only"_s},
         u"数据库是只读的，本次操作没有保存。请检查酒店数据目录和数据库文件的写入权限。"_s},
        {{u"14"_s},
         {u"unable to open database file"_s},
         u"无法打开数据库文件。请检查酒店数据目录是否存在、是否可以读写。"_s},
        {{u"11"_s, u"26"_s, u"XX001"_s, u"XX002"_s},
         {u"malformed"_s, u"file is not a database"_s, u"file is encrypted"_s},
         u"数据库文件已损坏。请停止使用本程序，并从备份恢复数据库。"_s},
        {connectionLostCodes(), connectionLostTexts(), DbSession::kConnectionLost},
    };
    return list;
}

void logOriginal(const QString& text) {
    // A folder that cannot be written to (read-only, full) keeps no log: the text goes to stderr then.
    if (!g_errorLog.isEmpty() && !ErrorLog::append(g_errorLog, text))
        std::fprintf(stderr, "bug.txt: %s\n", qUtf8Printable(text));
}

struct PgState {
    bool aborted = false;
    std::vector<QSqlQuery> parked;
};

QMutex g_pgMutex;
QSet<QString> g_retriable; // connections whose last failure may pass on another run
QSet<QString> g_lost;      // server connections that broke: the next statement reconnects first
QSet<QString> g_inTransaction;
std::map<QString, PgState>& pgStates() {
    static std::map<QString, PgState> states;
    return states;
}

bool endsTransactionBlock(const QString& sql) {
    const QString s = sql.trimmed();
    return s.startsWith(u"ROLLBACK"_s, Qt::CaseInsensitive) || s.startsWith(u"COMMIT"_s, Qt::CaseInsensitive);
}

} // namespace

void DbSession::logError(const QString& text) {
    logOriginal(text);
}

void DbSession::setStatementObserver(StatementObserver observer) {
    g_observer = std::move(observer);
}

void DbSession::observe(const QString& sql) const {
    if (g_observer)
        g_observer(m_name, sql);
}

void DbSession::setErrorLog(const QString& path) {
    g_errorLog = path;
}

QString DbSession::userMessage(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    const QString code = e.nativeErrorCode().trimmed();
    const QString all = text + u' ' + e.driverText();
    for (const Known& k : known()) {
        if (codeMatches(code, k.codes) || textMatches(all, k.texts)) {
            logOriginal(text.isEmpty() ? code : text);
            return k.message;
        }
    }
    return text;
}

QString DbSession::connectMessage(const QSqlError& e, const ServerParams& p) {
    // Nothing was connected yet: "connection lost" would send people to the wrong remedy, so each
    // common cause names its own.
    const QString text = (e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText()).trimmed();
    logOriginal(text);
    const auto has = [&](const char16_t* piece) {
        return text.contains(QStringView(piece), Qt::CaseInsensitive);
    };
    if (has(u"database \"") && has(u"does not exist"))
        return u"数据库服务器上没有数据库“%1”。请检查数据库设置中的数据库名；新酒店的数据库须先在服务器上建立。"_s
            .arg(p.database);
    if (has(u"role \"") || has(u"pg_hba.conf") || has(u"password") || has(u"authentication"))
        return u"数据库服务器拒绝用户“%1”登录。请检查数据库设置中的用户名和密码。"_s.arg(p.user);
    return u"无法连接数据库服务器“%1”。请检查数据库设置中的服务器地址和端口、网络，以及数据库服务是否已启动。"_s
        .arg(p.port > 0 ? p.host + u':' + QString::number(p.port) : p.host);
}

bool DbSession::isConnectionLoss(const QSqlError& e) {
    // By code and text only: Qt marks some statement failures as connection errors too.
    return codeMatches(e.nativeErrorCode().trimmed(), connectionLostCodes()) ||
           textMatches(e.databaseText() + u' ' + e.driverText(), connectionLostTexts());
}

bool DbSession::isRetriable(const QSqlError& e) {
    static const QStringList codes{u"40P01"_s, u"40001"_s, u"5"_s, u"6"_s, u"261"_s, u"262"_s, u"517"_s};
    static const QStringList texts{u"deadlock detected"_s, u"could not serialize"_s, u"database is locked"_s,
                                   u"database table is locked"_s};
    if (codes.contains(e.nativeErrorCode().trimmed()))
        return true;
    const QString all = e.databaseText() + u' ' + e.driverText();
    for (const QString& t : texts)
        if (all.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

void DbSession::noteFailure(const QSqlError& error) const {
    const bool retriable = isRetriable(error);
    QMutexLocker lock(&g_pgMutex);
    if (retriable)
        g_retriable.insert(m_name);
    else
        g_retriable.remove(m_name);
    if (isPostgres()) {
        pgStates()[m_name].aborted = true;
        if (isConnectionLoss(error))
            g_lost.insert(m_name);
    }
}

bool DbSession::isLost() const {
    QMutexLocker lock(&g_pgMutex);
    return g_lost.contains(m_name);
}

void DbSession::reconnectIfLost() const {
    {
        QMutexLocker lock(&g_pgMutex);
        if (!g_lost.contains(m_name))
            return;
        // Inside a transaction the work done so far went with the old connection: only its end
        // (the rollback) may run, and that on nothing.
        if (g_inTransaction.contains(m_name))
            throw HotelError(kConnectionLost);
    }
    // The statements of the old connection go first: they cannot be freed on the new one.
    SqlQuery::forgetStatements(m_name);
    std::vector<QSqlQuery> dead;
    {
        QMutexLocker lock(&g_pgMutex);
        auto it = pgStates().find(m_name);
        if (it != pgStates().end()) {
            dead.swap(it->second.parked);
            it->second.aborted = false;
        }
    }
    dead.clear();
    QSqlDatabase db = database();
    db.close();
    if (!db.open()) {
        logOriginal(db.lastError().text());
        throw HotelError(kConnectionLost);
    }
    {
        QMutexLocker lock(&g_pgMutex);
        g_lost.remove(m_name);
    }
    exec(u"SET client_min_messages TO WARNING"_s);
}

void DbSession::setInTransaction(bool on) const {
    QMutexLocker lock(&g_pgMutex);
    if (on)
        g_inTransaction.insert(m_name);
    else
        g_inTransaction.remove(m_name);
}

bool DbSession::lastFailureRetriable() const {
    QMutexLocker lock(&g_pgMutex);
    return g_retriable.contains(m_name);
}

void DbSession::clearFailure() const {
    QMutexLocker lock(&g_pgMutex);
    g_retriable.remove(m_name);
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

QString DbSession::readOnlyFolderMessage(const QString& folder) {
    return u"酒店数据目录 %1 是只读的（或本用户没有写入权限），程序在这里无法保存任何数据。"
           "请把它改为可写（检查磁盘是否以只读方式挂载，以及目录和数据库文件的权限），然后再试。"_s.arg(
               QDir::toNativeSeparators(folder));
}

DbSession DbSession::openSqlite(const QString& path, const QString& connectionName) {
    // The file holds guests and password hashes: created private, kept private. SQLite gives its
    // journal and write-ahead files the database's mode; older ones left wider are narrowed too.
    if (!path.isEmpty() && path != u":memory:"_s && !path.startsWith(u"file:"_s)) {
        PrivateFile::ensure(path);
        for (const QString& side : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
            if (QFileInfo::exists(path + side))
                PrivateFile::ensure(path + side);
    }
    SqlQuery::forgetStatements(connectionName);
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=10000"_s);
    // SQLite opens the file lazily: the first statement is where a read-only folder or a full disk
    // shows. Both are said here, at the open, instead of as the failure of whatever runs first.
    QSqlError failed;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(u"PRAGMA journal_mode=WAL"_s) && q.next()) {
            q.exec(u"PRAGMA synchronous=NORMAL"_s);
            q.exec(u"PRAGMA foreign_keys=OFF"_s);
            return DbSession(connectionName, Dialect::SQLite);
        }
        failed = q.lastError();
    } else {
        failed = db.lastError();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    const QFileInfo file(path);
    const QByteArray folder = QFile::encodeName(file.absolutePath());
    const QByteArray name = QFile::encodeName(file.absoluteFilePath());
    if (::access(folder.constData(), W_OK) != 0 || (file.exists() && ::access(name.constData(), W_OK) != 0)) {
        logOriginal(failed.text());
        throw HotelError(readOnlyFolderMessage(file.absolutePath()));
    }
    fail(u"无法打开数据库 %1"_s.arg(QDir::toNativeSeparators(path)), failed);
}

DbSession DbSession::openPostgres(const ServerParams& p, const QString& connectionName) {
    SqlQuery::forgetStatements(connectionName);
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
        db = QSqlDatabase(); // the handle goes first, or Qt warns that the connection is in use
        QSqlDatabase::removeDatabase(connectionName);
        throw HotelError(connectMessage(e, p));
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
    if (isPostgres() && !endsTransactionBlock(sql))
        reconnectIfLost();
    observe(sql);
    QSqlQuery q(database());
    if (!q.exec(sql)) {
        noteFailure(q.lastError());
        fail(QString(), q.lastError());
    }
    // A kept statement may read a table whose columns have just changed.
    {
        const QString head = sql.trimmed().left(6).toUpper();
        if (head.startsWith(u"ALTER"_s) || head.startsWith(u"CREATE"_s) || head.startsWith(u"DROP"_s))
            SqlQuery::forgetStatements(m_name);
    }
    if (isPostgres() && endsTransactionBlock(sql))
        releaseParked();
}

bool DbSession::tableExists(const QString& table) const {
    if (isPostgres())
        reconnectIfLost();
    observe(u"table exists: "_s + table);
    QSqlQuery q(database());
    // A catalog lookup by exact name on the server: information_schema's view costs milliseconds to
    // plan, at every start.
    const bool prepared =
        q.prepare(isSqlite() ? u"select 1 from sqlite_master where type='table' and name=?"_s
                             : u"select 1 where to_regclass(quote_ident(?)) is not null"_s);
    // A statement that did not prepare (a folder that cannot be read) fails with its own reason, not
    // with the "parameter count mismatch" of running it anyway.
    if (prepared)
        q.addBindValue(table);
    if (!prepared || !q.exec()) {
        noteFailure(q.lastError());
        fail(QString(), q.lastError());
    }
    return q.next();
}

QStringList DbSession::columns(const QString& table) const {
    if (isPostgres())
        reconnectIfLost();
    observe(u"columns of: "_s + table);
    QStringList out;
    const QSqlRecord r = database().record(table);
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

void DbSession::close() {
    if (m_name.isEmpty())
        return;
    SqlQuery::forgetStatements(m_name);
    if (isPostgres()) {
        releaseParked();
        QMutexLocker lock(&g_pgMutex);
        pgStates().erase(m_name);
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (isSqlite() && db.isOpen()) {
            // Copy the write-ahead log into the database and empty it, so that the folder holds the
            // whole hotel in its .db files once the program has ended (another station's open
            // read only makes this do less).
            SqlQuery::finishOpenReads(*this);
            QSqlQuery q(db);
            q.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

void Transaction::pauseBeforeRetry(int attempt) {
    // Long enough for the other station's transaction to end; spread so that two stations that
    // met once do not meet again at the same instant.
    const int ms = 10 * attempt + int(QRandomGenerator::global()->bounded(20 * attempt));
    QThread::msleep(ms);
}

Transaction::Transaction(const DbSession& session) : m_session(session) {
    if (m_session.isSqlite())
        SqlQuery::finishOpenReads(m_session);
    m_session.exec(m_session.isSqlite() ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
    m_open = true;
    m_session.setInTransaction(true);
}

Transaction::~Transaction() {
    if (m_open) {
        m_session.setInTransaction(false);
        try {
            m_session.exec(u"ROLLBACK"_s);
        } catch (const HotelError&) {
            // The connection is gone; there is nothing left to undo.
        }
    }
}

void Transaction::commit() {
    m_open = false;
    m_session.setInTransaction(false);
    try {
        m_session.exec(u"COMMIT"_s);
    } catch (const HotelError&) {
        // The server may have committed before the answer was lost.
        if (m_session.isLost())
            throw HotelError(DbSession::kCommitUnknown);
        m_open = true; // still to be rolled back
        m_session.setInTransaction(true);
        throw;
    }
}

void Transaction::rollback() {
    if (m_open) {
        m_open = false;
        m_session.setInTransaction(false);
        m_session.exec(u"ROLLBACK"_s);
    }
}
