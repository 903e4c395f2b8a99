/*
 * Builds the large hotel the statistics benchmarks read. create makes a new server database with
 * its kf.ini when PostgreSQL is chosen, builds the TDM on the temporary folder, fixes the clock
 * and calls generate. generate fills 消费主表, 消费详细 and 交班管理 from number series in one transaction,
 * then runs the Shape's extra statements. drop releases the TDM before dropping the server
 * database.
 */
#include "bighotel.h"

#include "core/inifile.h"
#include "core/sixbit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace BigHotel {

bool usePostgres() {
    return !qEnvironmentVariableIsEmpty("HOTEL_BENCH_PGHOST");
}

DbSession::ServerParams serverParams(const QString& database) {
    DbSession::ServerParams p;
    p.host = qEnvironmentVariable("HOTEL_BENCH_PGHOST");
    p.port = qEnvironmentVariableIntValue("HOTEL_BENCH_PGPORT");
    p.user = qEnvironmentVariable("HOTEL_BENCH_PGUSER", u"postgres"_s);
    p.database = database;
    return p;
}

namespace {

void generate(const DbSession& db, const Shape& shape) {
    QElapsedTimer t;
    t.start();
    const bool pg = db.isPostgres();
    // i = 1 … kBills; the last kOpen are open.
    const QString series = pg ? u"generate_series(1,%1) as n(i)"_s.arg(kBills) : u"n"_s;
    const QString with =
        pg ? QString()
           : u"with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "_s.arg(kBills);
    // Bill i is timed i × 94 s after the start; i = 1000 lands 94,000 s on, one day 2 h 6 min 40 s
    // later.
    const QString at =
        pg ? u"(timestamp '2024-01-01 00:00:00' + i * %1 * interval '1 second')"_s.arg(kSecondsApart)
           : u"datetime('2024-01-01 00:00:00', '+' || (i * %1) || ' seconds')"_s.arg(kSecondsApart);
    // Bills from 999,801 on are the 200 open ones: 交班完毕 is 否 and they get no 交班编号.
    const QString open = u"i > "_s + QString::number(kBills - kOpen);
    // By i % 10, 0 is 挂单, 1 is 会员卡 and the rest are 现金 paid in cash. Rooms run from '100' to
    // '399'. i = 7 owes (100 + 7) × 10000 = 1,070,000.
    QString bills =
        u"insert into 消费主表 (流水号,总流水号,类型,手牌号,会员姓名,应收,实收,消费金额,现金收取,"
        "会员卡收取,代金卷收取,信用卡收取,一卡通支付,抹零,时间,开单时间,结帐日期,交班完毕,交班编号) "
        "select 'B' || i, i, case when i % 10 = 0 then '挂单' when i % 10 = 1 then '会员卡' "
        "else '现金' end, '' || (100 + i % 300), '客人' || (i % 5000), (100 + i % 400) * 10000, "
        "(100 + i % 400) * 10000, (100 + i % 400) * 10000, "
        "case when i % 10 > 1 then (100 + i % 400) * 10000 else 0 end, "
        "case when i % 10 = 1 then (100 + i % 400) * 10000 else 0 end, 0, 0, 0, 0, {AT}, {AT}, {AT}, "
        "case when {OPEN} then '否' else '是' end, case when {OPEN} then null else i / {PER} + 1 end "
        "from "_s;
    // {AT} gives 时间, 开单时间 and 结帐日期 the same moment. Closed bill i joins handover i / 300 + 1, so
    // bill 299 is in handover 1 and bill 300 in handover 2.
    bills.replace(u"{AT}"_s, at)
        .replace(u"{OPEN}"_s, open)
        .replace(u"{PER}"_s, QString::number(kBillsPerHandover));
    Transaction tx(db);
    db.exec(with + bills + series);
    // The cross join makes five lines per bill, each a fifth of 应收; k = 1 is 房费, then 商品2 to 商品5.
    db.exec(
        u"insert into 消费详细 "
        u"(流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,交班完毕,交班编号) "
        "select b.流水号, b.总流水号, b.手牌号, case when k.k = 1 then '房费' else '商品' || k.k end, "
        "b.应收 / 5, 10000, b.应收 / 5, "_s +
        (shape.lineTime.isEmpty() ? u"b.时间"_s : shape.lineTime) +
        u", b.交班完毕, b.交班编号 from 消费主表 b cross join "
        "(select 1 as k union all select 2 union all select 3 union all select 4 union all select 5) k"_s);
    // (1,000,000 − 200) / 300 + 1 = 3333, the highest 交班编号 any closed bill gets, so every used
    // number has a 交班管理 row.
    const qint64 handovers = (kBills - kOpen) / kBillsPerHandover + 1;
    const QString hseries = pg ? u"generate_series(1,%1) as n(i)"_s.arg(handovers) : u"n"_s;
    const QString hwith =
        pg ? QString()
           : u"with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "_s.arg(handovers);
    // Handover i falls at i × 28,200 s. to_char turns the server's timestamp into text so substr
    // can cut its first ten characters for 交班日期.
    const QString hat = pg ? u"to_char(timestamp '2024-01-01 00:00:00' + i * %1 * interval '1 second', "
                             "'YYYY-MM-DD HH24:MI:SS')"_s.arg(kSecondsApart * kBillsPerHandover)
                           : u"datetime('2024-01-01 00:00:00', '+' || (i * %1) || ' seconds')"_s.arg(
                                 kSecondsApart * kBillsPerHandover);
    db.exec(
        hwith +
        u"insert into 交班管理 (当班时间,交班时间,交班日期,交接员工,前班结余,现金收入,挂帐金额,储值卡收入,"
        "代金卷收入,信用卡收入,一卡通收入,营业款总额,上交营业款,下放营业款,交接金额) select '', "_s +
        hat + u", substr("_s + hat + u",1,10), 'admin', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000000 from "_s +
        hseries);
    // Extra statements see every generated row and run inside the same transaction.
    for (const QString& sql : shape.extra)
        db.exec(sql);
    tx.commit();
    // The server keeps statistics by itself (autovacuum); the embedded engine is never analysed by
    // the program, and with average-only statistics it would scan for the few open bills.
    if (pg)
        db.exec(u"analyze"_s);
    fprintf(stderr, "generated %lld bills, %lld lines in %.1f s (%s)\n", kBills, kBills * 5,
            t.elapsed() / 1000.0, pg ? "PostgreSQL" : "SQLite");
}

} // namespace

Hotel* create(const QString& name, const Shape& shape) {
    auto* x = new Hotel;
    if (usePostgres()) {
        x->pgDatabase = u"hotel_bench_%1_%2"_s.arg(name).arg(QCoreApplication::applicationPid());
        {
            DbSession admin = DbSession::openPostgres(serverParams(u"postgres"_s), u"bench_admin"_s);
            admin.exec(u"CREATE DATABASE "_s + x->pgDatabase + u" ENCODING 'UTF8' TEMPLATE template0"_s);
            admin.close();
        }
        x->pg = serverParams(x->pgDatabase);
        IniFile kf(QDir(x->dir.path()).filePath(u"kf.ini"_s));
        QString server = x->pg.host;
        if (x->pg.port > 0)
            server += u':' + QString::number(x->pg.port);
        kf.write(u"运行模式"_s, u"值"_s, u"网络版"_s);
        kf.write(u"服务器"_s, u"值"_s, server);
        kf.write(u"用户名"_s, u"值"_s, x->pg.user);
        kf.write(u"密码"_s, u"值"_s, SixBit::encodeText(QString()));
        kf.write(u"数据库名"_s, u"值"_s, x->pgDatabase);
    }
    x->dm = std::make_unique<TDM>(x->dir.path(), u"bench"_s);
    // The last bill lies 94,000,000 s, about 1088 days, after the start, so the fixed clock stands
    // after every bill.
    x->clock.fix(QDateTime(QDate(2026, 12, 31), QTime(23, 0)));
    generate(x->dm->main(), shape);
    return x;
}

void drop(Hotel& h) {
    // The TDM goes first so its connection is closed before the drop. FORCE ends any other session
    // still on the database. An empty pgDatabase, the SQLite case, drops nothing.
    h.dm.reset();
    if (!h.pgDatabase.isEmpty()) {
        DbSession admin = DbSession::openPostgres(serverParams(u"postgres"_s), u"bench_admin2"_s);
        admin.exec(u"DROP DATABASE IF EXISTS "_s + h.pgDatabase + u" WITH (FORCE)"_s);
        admin.close();
    }
}

} // namespace BigHotel
