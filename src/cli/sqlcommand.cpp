#include "clicommand.h"
#include "clitable.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

using namespace Qt::StringLiterals;

namespace {

const QString kOnlySelect = u"只允许执行一条只读的 select 查询语句"_s;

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
                      "\n"
                      "金额与数量在库中存为整数，单位是万分之一（元或件）：库中 2880000 即 288 元，"
                      "25000 即数量 2.5。本命令把金额、数量列（及其 sum/min/max 与别名，如 "
                      "sum(实收) as 实收合计）除以 10000 后输出，并在标准错误上列出换算过的列；"
                      "--raw 输出库中原样的整数。用 sqlite3 或 psql 直接查询时请自行除以 10000.0，例如：\n"
                      "  select 流水号, 实收 / 10000.0 as 实收元 from 消费主表;\n"_s;

int run(CliContext& ctx) {
    QStringList args = ctx.args;
    const bool raw = args.removeAll(u"--raw"_s) > 0;
    if (args.size() != 1)
        throw HotelError(
            u"用法：hotelctl sql [--raw] \"select …\"（hotelctl sql --help 说明金额的存储单位）"_s);
    const QString sql = checkedStatement(args.first());
    try {
        TDM dm(ctx.home, u"cli"_s);
        ReadOnlyScope readOnly(dm.main());
        SqlQuery q(dm.main(), sql);
        q.exec();
        QStringList converted;
        CliTable::printQuery(q, raw ? QSet<QString>() : CliTable::moneyColumnsFor(sql), ctx.out, &converted);
        // The header of the run, beside the table so that the table itself stays as the columns are named.
        if (!converted.isEmpty())
            ctx.err << u"# 已换算（库中整数÷10000）的列："_s << converted.join(u"、"_s)
                    << u"；原始整数请用 --raw\n"_s;
    } catch (const TDM::ConnectFailed& e) {
        throw HotelError(TDM::kConnectFailed + u' ' + e.databaseText);
    }
    return 0;
}

const CliCommand::Registrar
    reg(u"sql"_s, u"sql [--raw] \"select …\"   只读查询主数据库，制表符分隔输出（金额÷10000，--help 说明）"_s,
        run, kHelp);

} // namespace
