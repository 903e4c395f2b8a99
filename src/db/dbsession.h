#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

// One open database connection and the engine behind it. The main database may be
// SQLite (standalone) or PostgreSQL (network mode); patch and scratch are always SQLite.
class DbSession {
public:
    enum class Dialect { SQLite, PostgreSQL };

    struct ServerParams {
        QString host; // host name, or a folder holding the server's socket
        int port = 0; // 0: libpq's default ($PGPORT, then 5432)
        QString user;
        QString password;
        QString database;
    };

    DbSession() = default;
    // Opens (and creates when missing) a SQLite file: WAL, busy timeout, foreign keys off.
    static DbSession openSqlite(const QString& path, const QString& connectionName);
    static DbSession openPostgres(const ServerParams& params, const QString& connectionName);
    // "host" or "host:port"; a leading "/" is a socket folder.
    static ServerParams parseServer(const QString& server);

    bool isValid() const { return !m_name.isEmpty(); }
    Dialect dialect() const { return m_dialect; }
    bool isSqlite() const { return m_dialect == Dialect::SQLite; }
    bool isPostgres() const { return m_dialect == Dialect::PostgreSQL; }
    const QString& connectionName() const { return m_name; }
    QSqlDatabase database() const;
    // "access" for the embedded engine, "sql" for the server: the kind of patch commands it takes.
    QString patchKind() const { return isSqlite() ? QStringLiteral("access") : QStringLiteral("sql"); }

    // Runs one statement without parameters; throws HotelError with the database's text.
    void exec(const QString& sql) const;
    bool tableExists(const QString& table) const;
    QStringList columns(const QString& table) const;

    void close();

    // Where the database's own text of a failure goes (the hotel's bug.txt); empty: nowhere.
    static void setErrorLog(const QString& path);
    // Appends a line to that log.
    static void logError(const QString& text);
    // The text people see for a failure: common ones (busy after the wait, disk full, read-only,
    // corrupt, connection lost, deadlock) as a Chinese message that says what to do, with the
    // database's own text written to the error log; anything else as the database's text.
    static QString userMessage(const QSqlError& error);
    // The same for a server that could not be connected to: no such database, login refused, or
    // no server reached.
    static QString connectMessage(const QSqlError& error, const ServerParams& params);
    // A hotel folder in which nothing can be written: what to do about it.
    static QString readOnlyFolderMessage(const QString& folder);

    // A server connection that broke (the server restarted, the network dropped): the work of the
    // moment is lost, and the next statement outside a transaction connects again by itself.
    static inline const QString kConnectionLost =
        QStringLiteral("与数据库服务器的连接中断了（服务器可能正在重新启动，或网络不通），本次操作没有保存。"
                       "请稍后再操作一次，程序会自动重新连接；如果一直连不上，请检查网络和数据库服务器。");
    // The connection broke while a transaction was being committed: whether it was saved is unknown.
    static inline const QString kCommitUnknown =
        QStringLiteral("保存时与数据库服务器的连接中断了，无法确定本次操作是否已经保存。"
                       "请稍后重新打开窗口查看结果，确认没有保存后再重做。");
    static bool isConnectionLoss(const QSqlError& error);
    bool isLost() const;
    // Connects again when the last statement found the connection broken; throws kConnectionLost
    // when the server is still out of reach, or inside a transaction begun on the old connection.
    void reconnectIfLost() const;
    // Kept by Transaction: a broken connection is not replaced under an open transaction.
    void setInTransaction(bool on) const;

    // PostgreSQL keeps a prepared statement until it is deallocated, and refuses that while the
    // transaction is aborted. A failed statement marks the session; a statement object that goes
    // meanwhile is parked and freed once ROLLBACK (to a savepoint) or COMMIT has run.
    void noteFailure(const QSqlError& error) const;
    // Whether the last statement that failed on this connection failed for a reason that another
    // run of its whole transaction may not meet: a deadlock or serialization failure on the
    // server, a lock still held after the busy wait on SQLite.
    bool lastFailureRetriable() const;
    void clearFailure() const;
    static bool isRetriable(const QSqlError& error);

    // Sees the text of every statement the program runs (connection name, SQL), for tests and
    // measurements that count them. Set while no other thread runs statements; empty: none.
    using StatementObserver = std::function<void(const QString& connection, const QString& sql)>;
    static void setStatementObserver(StatementObserver observer);
    void observe(const QString& sql) const;
    bool parkIfAborted(QSqlQuery& query) const;

private:
    void releaseParked() const;
    DbSession(QString name, Dialect d) : m_name(std::move(name)), m_dialect(d) {}
    QString m_name;
    Dialect m_dialect = Dialect::SQLite;
};

// A write transaction; rolled back unless committed. SQLite writers begin IMMEDIATE so that
// two stations never both read and then fail on the write lock.
class Transaction {
public:
    explicit Transaction(const DbSession& session);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool isOpen() const { return m_open; }

    // How many times run() tries one operation's transaction.
    static constexpr int kAttempts = 4;

    // Runs `work(tx)` in a transaction and commits it (unless the work ended it itself). When the
    // engine gave up on it for a reason another run may not meet (DbSession::lastFailureRetriable),
    // the transaction is undone and the whole work runs again after a short pause, at most
    // kAttempts times; then the last error goes up with its Chinese message. The work must keep
    // what it returns in its own locals: a run that is undone leaves nothing behind.
    template <typename Work>
    static auto run(const DbSession& session, Work&& work) -> decltype(work(std::declval<Transaction&>())) {
        using Result = decltype(work(std::declval<Transaction&>()));
        for (int attempt = 1;; ++attempt) {
            session.clearFailure();
            try {
                Transaction tx(session);
                if constexpr (std::is_void_v<Result>) {
                    work(tx);
                    if (tx.isOpen())
                        tx.commit();
                    return;
                } else {
                    Result r = work(tx);
                    if (tx.isOpen())
                        tx.commit();
                    return r;
                }
            } catch (const std::exception&) {
                if (attempt >= kAttempts || !session.lastFailureRetriable())
                    throw;
            }
            pauseBeforeRetry(attempt);
        }
    }

private:
    static void pauseBeforeRetry(int attempt);
    const DbSession& m_session;
    bool m_open = false;
};
