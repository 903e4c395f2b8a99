#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString kOnlySelect = u"只允许执行一条只读的 select 查询语句"_s;
const QString kNoPasswords = u"操作员的密码（登陆.密码）不能查询：请只列出需要的列"_s;
constexpr int kDefaultSeconds = 30;
constexpr int kMaxSeconds = 3600;

// One statement that starts as a query; the read-only transaction below is what actually
// keeps "with … delete" and functions with side effects from changing anything.
QString checkedStatement(const QString& text) {
    QString sql = text.trimmed();
    while (sql.endsWith(u';'))
        sql = sql.chopped(1).trimmed();
    if (sql.isEmpty() || sql.contains(u';'))
        throw HotelError(kOnlySelect);
    int end = 0;
    while (end < sql.size() && sql[end].isLetter())
        ++end;
    const QString first = sql.left(end).toLower();
    if (first != u"select"_s && first != u"with"_s)
        throw HotelError(kOnlySelect);
    return sql;
}

// Holds the connection read-only for the life of the object and undoes whatever was begun.
class ReadOnlyScope {
public:
    explicit ReadOnlyScope(const DbSession& db) : m_db(db) {
        if (db.isSqlite()) {
            db.exec(u"PRAGMA query_only=ON"_s);
            db.exec(u"BEGIN"_s);
        } else {
            db.exec(u"BEGIN READ ONLY"_s);
        }
    }
    ~ReadOnlyScope() {
        try {
            m_db.exec(u"ROLLBACK"_s);
            if (m_db.isSqlite())
                m_db.exec(u"PRAGMA query_only=OFF"_s);
        } catch (const HotelError&) {
            // The connection closes right after; nothing was written.
        }
    }
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
    const DbSession& m_db;
};

const QString kHelp = u"只读查询主数据库，第一行为列名，其后每行一条记录，制表符分隔。\n"
                      "需要“权限管理”权限；操作员的密码列（登陆.密码）不能查询；查询最多运行 30 秒，"
                      "--timeout 可改为 1 到 3600 秒。\n"
                      "\n"
                      "金额与数量在库中存为整数，单位是万分之一（元或件）：库中 2880000 即 288 元，"
                      "25000 即数量 2.5。本命令把金额、数量列（及其 sum/min/max 与别名，如 "
                      "sum(实收) as 实收合计）除以 10000 后输出，并在标准错误上列出换算过的列；"
                      "--raw 输出库中原样的整数。用 sqlite3 或 psql 直接查询时请自行除以 10000.0，例如：\n"
                      "  select 流水号, 实收 / 10000.0 as 实收元 from 消费主表;\n"_s;

bool isLogin(const QString& name) {
    return name == u"登陆"_s;
}
bool isPassword(const QString& name) {
    return name == u"密码"_s;
}

// The embedded engine asks before each table column a statement reads: the operators' password
// column is denied wherever it is read (select list, condition, view), and every step of the
// query checks the clock.
class SqliteGuard {
public:
    SqliteGuard(const DbSession& db, QDeadlineTimer deadline) : m_deadline(deadline) {
        const QVariant h = db.database().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3* const*>(h.constData());
        if (!m_handle)
            throw HotelError(u"无法限制查询（数据库驱动不是 SQLite）"_s);
        sqlite3_set_authorizer(m_handle, &SqliteGuard::authorize, this);
        sqlite3_progress_handler(m_handle, 1000, &SqliteGuard::progress, this);
    }
    ~SqliteGuard() {
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    }
    SqliteGuard(const SqliteGuard&) = delete;
    SqliteGuard& operator=(const SqliteGuard&) = delete;
    bool deniedPassword() const { return m_denied; }
    bool timedOut() const { return m_timedOut; }

private:
    static int authorize(void* self, int action, const char* table, const char* column, const char*,
                         const char*) {
        if (action == SQLITE_READ && table && column && isLogin(QString::fromUtf8(table)) &&
            isPassword(QString::fromUtf8(column))) {
            static_cast<SqliteGuard*>(self)->m_denied = true;
            return SQLITE_DENY;
        }
        // Another file attached would be read past these checks.
        return action == SQLITE_ATTACH ? SQLITE_DENY : SQLITE_OK;
    }
    static int progress(void* self) {
        auto* g = static_cast<SqliteGuard*>(self);
        g->m_timedOut = g->m_deadline.hasExpired();
        return g->m_timedOut ? 1 : 0;
    }

    sqlite3* m_handle = nullptr;
    QDeadlineTimer m_deadline;
    bool m_denied = false;
    bool m_timedOut = false;
};

// Functions that run SQL given as text, out of sight of the plan below.
void refuseQueryFunctions(const QString& sql) {
    static const QRegularExpression f(
        u"\\b(query_to_xml\\w*|table_to_xml\\w*|cursor_to_xml\\w*|schema_to_xml\\w*|database_to_xml\\w*|"
        "dblink\\w*|\\w*_to_xmlschema)\\s*\\("_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = f.match(sql);
    if (m.hasMatch())
        throw HotelError(u"查询中不能使用函数 %1"_s.arg(m.captured(1)));
}

// On the server the plan names every column the query hands on or tests. A scan of the operators'
// table below another node may list all its columns (the planner's physical target list), so its
// own output counts only at the top; every other node shows what it takes from that table.
void collectLoginAliases(const QJsonValue& v, QStringList* aliases) {
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            collectLoginAliases(e, aliases);
        return;
    }
    if (!v.isObject())
        return;
    const QJsonObject node = v.toObject();
    if (isLogin(node.value(u"Relation Name"_s).toString()))
        *aliases << node.value(u"Alias"_s).toString();
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.value().isObject() || it.value().isArray())
            collectLoginAliases(it.value(), aliases);
}

bool namesPassword(const QString& text, const QStringList& aliases) {
    for (const QString& a : aliases) {
        const QString q = QRegularExpression::escape(a);
        const QRegularExpression use(u"(?:\"%1\"|(?<![\\w\"])%1)\\.(?:\"密码\"|密码(?![\\w])|\\*)"_s.arg(q),
                                     QRegularExpression::UseUnicodePropertiesOption);
        if (use.match(text).hasMatch())
            return true;
    }
    return false;
}

// A scan of the operators' table alone names its columns without the table: "密码" there is theirs.
bool namesPasswordUnqualified(const QString& text) {
    static const QRegularExpression use(u"(?<![\\w\".])(?:\"密码\"|密码(?![\\w]))"_s,
                                        QRegularExpression::UseUnicodePropertiesOption);
    return use.match(text).hasMatch();
}

bool planReadsPassword(const QJsonValue& v, const QStringList& aliases, bool top) {
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            if (planReadsPassword(e, aliases, top))
                return true;
        return false;
    }
    if (!v.isObject())
        return false;
    const QJsonObject node = v.toObject();
    const bool loginScan = isLogin(node.value(u"Relation Name"_s).toString());
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == u"Plans"_s || it.key() == u"Plan"_s) {
            if (planReadsPassword(it.value(), aliases, it.key() == u"Plan"_s))
                return true;
            continue;
        }
        if (it.key() == u"Output"_s && loginScan && !top)
            continue;
        const QJsonArray texts = it.value().isArray() ? it.value().toArray() : QJsonArray{it.value()};
        for (const QJsonValue& t : texts)
            if (t.isString() && (namesPassword(t.toString(), aliases) ||
                                 (loginScan && namesPasswordUnqualified(t.toString()))))
                return true;
    }
    return false;
}

int run(CliContext& ctx) {
    QStringList args = ctx.args;
    CliOperator::require(Rights::kOperators);
    const bool raw = args.removeAll(u"--raw"_s) > 0;
    int seconds = kDefaultSeconds;
    if (const qsizetype at = args.indexOf(u"--timeout"_s); at >= 0) {
        bool ok = false;
        seconds = args.value(at + 1).toInt(&ok);
        if (!ok || seconds < 1 || seconds > kMaxSeconds)
            throw HotelError(u"--timeout 需要 1 到 %1 之间的秒数"_s.arg(kMaxSeconds));
        args.remove(at, 2);
    }
    if (args.size() != 1)
        throw HotelError(
            u"用法：hotelctl sql [--raw] [--timeout 秒] \"select …\"（hotelctl sql --help 说明金额的存储单位）"_s);
    const QString sql = checkedStatement(args.first());
    const QString timedOut =
        u"查询超过 %1 秒，已中止（可用 --timeout 延长，最多 %2 秒）"_s.arg(seconds).arg(kMaxSeconds);
    TDM& dm = ctx.openHotel();
    ReadOnlyScope readOnly(dm.main());
    const QDeadlineTimer deadline(std::chrono::seconds{seconds});
    std::optional<SqliteGuard> guard;
    if (dm.main().isSqlite()) {
        guard.emplace(dm.main(), deadline);
    } else {
        refuseQueryFunctions(sql);
        dm.main().exec(u"SET LOCAL statement_timeout = %1"_s.arg(qint64(seconds) * 1000));
        // Sent as it is: the server prepares no EXPLAIN.
        QSqlQuery plan(dm.main().database());
        if (!plan.exec(u"EXPLAIN (VERBOSE, FORMAT JSON) "_s + sql))
            throw HotelError(DbSession::userMessage(plan.lastError()));
        if (plan.next()) {
            const QJsonArray tree = QJsonDocument::fromJson(plan.value(0).toString().toUtf8()).array();
            QStringList aliases;
            collectLoginAliases(tree, &aliases);
            if (!aliases.isEmpty() && planReadsPassword(tree, aliases, true))
                throw HotelError(kNoPasswords);
        }
    }
    // Rows are kept until the query has run to its end: a stopped query prints nothing.
    QString table;
    QTextStream buffer(&table);
    QStringList converted;
    try {
        SqlQuery q(dm.main(), sql);
        q.exec();
        CliTable::printQuery(q, raw ? QSet<QString>() : CliTable::moneyColumnsFor(sql), buffer, &converted);
        if (q.raw().lastError().isValid())
            throw HotelError(DbSession::userMessage(q.raw().lastError()));
    } catch (const HotelError&) {
        if (guard && guard->deniedPassword())
            throw HotelError(kNoPasswords);
        // The server cancels a statement past statement_timeout; the embedded engine is interrupted.
        if (deadline.hasExpired())
            throw HotelError(timedOut);
        throw;
    }
    if (guard && guard->timedOut())
        throw HotelError(timedOut);
    buffer.flush();
    ctx.out << table;
    // The header of the run, beside the table so that the table itself stays as the columns are named.
    if (!converted.isEmpty())
        ctx.err << u"# 已换算（库中整数÷10000）的列："_s << converted.join(u"、"_s)
                << u"；原始整数请用 --raw\n"_s;
    return 0;
}

const CliCommand::Registrar reg(
    u"sql"_s,
    u"sql [--raw] [--timeout 秒] \"select …\"   只读查询主数据库（权限管理；不含操作员密码），制表符分隔输出（金额÷10000，--help 说明）"_s,
    run, kHelp);

} // namespace
