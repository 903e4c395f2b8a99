// 经营分析 on a hotel of three years: 1,000,000 settled bills of 5 lines each (the first a room
// charge that began the day before), 300 rooms. Measured: the figures of a whole year per day and
// summed per month, against the plain QSqlQuery reads of the same three aggregations in the same
// run (tenders per day, room lines per day and type, the stays' lines).
//
// The hotel is SQLite in a temporary folder, or a new database on a PostgreSQL server when
// HOTEL_BENCH_PGHOST (a host or socket folder), HOTEL_BENCH_PGPORT and HOTEL_BENCH_PGUSER are set.

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/sixbit.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "shift/statsservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kBills = 1000000;
constexpr qint64 kOpen = 200;
constexpr qint64 kBillsPerHandover = 300;
// 1,000,000 bills spread over 2024-01-01 … 2026-12-31: one every 94 seconds.
constexpr qint64 kSecondsApart = 94;

struct Hotel {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    Clock clock;
    QString pgDatabase;
    DbSession::ServerParams pg;
    qint64 handovers = 0;
};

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

void generate(const DbSession& db) {
    QElapsedTimer t;
    t.start();
    const bool pg = db.isPostgres();
    // i = 1 … kBills; the last kOpen are open.
    const QString series = pg ? u"generate_series(1,%1) as n(i)"_s.arg(kBills) : u"n"_s;
    const QString with =
        pg ? QString()
           : u"with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "_s.arg(kBills);
    const QString at =
        pg ? u"(timestamp '2024-01-01 00:00:00' + i * %1 * interval '1 second')"_s.arg(kSecondsApart)
           : u"datetime('2024-01-01 00:00:00', '+' || (i * %1) || ' seconds')"_s.arg(kSecondsApart);
    const QString open = u"i > "_s + QString::number(kBills - kOpen);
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
    bills.replace(u"{AT}"_s, at)
        .replace(u"{OPEN}"_s, open)
        .replace(u"{PER}"_s, QString::number(kBillsPerHandover));
    Transaction tx(db);
    db.exec(with + bills + series);
    // The room line began the day before the bill: each stay covers a night.
    const QString began = pg ? u"b.时间 - interval '1 day'"_s : u"datetime(b.时间, '-1 day')"_s;
    db.exec(
        QString(
            u"insert into 消费详细 "
            u"(流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,交班完毕,交班编号) "
            "select b.流水号, b.总流水号, b.手牌号, case when k.k = 1 then '房费' else '商品' || k.k end, "
            "b.应收 / 5, 10000, b.应收 / 5, {BEGAN}, b.交班完毕, b.交班编号 from 消费主表 b cross join "
            "(select 1 as k union all select 2 union all select 3 union all select 4 union all select 5) k"_s)
            .replace(u"{BEGAN}"_s, began));
    // 300 rooms of three types, as the bills name them.
    db.exec(u"delete from 酒店手牌表"_s);
    const QString rwith =
        pg ? QString() : u"with recursive n(i) as (select 0 union all select i+1 from n where i<299) "_s;
    db.exec(
        rwith +
        u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) select '' || (100 + i), "
        "case when i % 3 = 0 then '标准间' when i % 3 = 1 then '大床房' else '豪华间' end, '空闲' from "_s +
        (pg ? u"generate_series(0,299) as n(i)"_s : u"n"_s));
    const qint64 handovers = (kBills - kOpen) / kBillsPerHandover + 1;
    const QString hseries = pg ? u"generate_series(1,%1) as n(i)"_s.arg(handovers) : u"n"_s;
    const QString hwith =
        pg ? QString()
           : u"with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "_s.arg(handovers);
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
    tx.commit();
    // The server keeps statistics by itself (autovacuum); the embedded engine is never analysed by
    // the program, and with average-only statistics it would scan for the few open bills.
    if (pg)
        db.exec(u"analyze"_s);
    fprintf(stderr, "generated %lld bills, %lld lines in %.1f s (%s)\n", kBills, kBills * 5,
            t.elapsed() / 1000.0, pg ? "PostgreSQL" : "SQLite");
}

Hotel& hotel() {
    static Hotel* h = [] {
        auto* x = new Hotel;
        if (usePostgres()) {
            x->pgDatabase = u"hotel_bench_stats_%1"_s.arg(QCoreApplication::applicationPid());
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
        x->clock.fix(QDateTime(QDate(2026, 12, 31), QTime(23, 0)));
        generate(x->dm->main());
        SqlQuery q(x->dm->main(), u"select max(编号) from 交班管理"_s);
        q.exec();
        x->handovers = q.next() ? q.value(0).toLongLong() : 0;
        return x;
    }();
    return *h;
}

void dropHotel() {
    Hotel& h = hotel();
    h.dm.reset();
    if (!h.pgDatabase.isEmpty()) {
        DbSession admin = DbSession::openPostgres(serverParams(u"postgres"_s), u"bench_admin2"_s);
        admin.exec(u"DROP DATABASE IF EXISTS "_s + h.pgDatabase + u" WITH (FORCE)"_s);
        admin.close();
    }
}

qint64 drain(QSqlQuery& q) {
    qint64 n = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

const QDate kFrom(2025, 1, 1), kTo(2025, 12, 31);

void BM_StatsYear(benchmark::State& state) {
    Hotel& h = hotel();
    AppSettings& s = AppSettings::instance();
    s.setRight(7, QString(47, u'1'));
    const StatsService svc(h.dm->main(), s, h.clock);
    qint64 sold = 0;
    for (auto _ : state) {
        const QList<StatsService::Figures> days = svc.days(kFrom, kTo);
        const QList<StatsService::Figures> months = StatsService::group(days, StatsService::By::Month);
        sold = StatsService::total(days).sold;
        benchmark::DoNotOptimize(months.data());
    }
    state.counters["nights sold"] = double(sold);
}
BENCHMARK(BM_StatsYear)->Unit(benchmark::kMillisecond);

void BM_StatsYear_BareSql(benchmark::State& state) {
    Hotel& h = hotel();
    const bool pg = h.dm->main().isPostgres();
    const QSqlDatabase db = h.dm->main().database();
    const QString day = pg ? u"to_char(%1,'YYYY-MM-DD')"_s : u"substr(%1,1,10)"_s;
    QSqlQuery tenders(db), room(db), stays(db);
    tenders.prepare(
        u"select "_s + day.arg(u"时间"_s) +
        u",sum(现金收取),sum(会员卡收取),sum(代金卷收取),sum(信用卡收取),sum(一卡通支付),"
        "sum(case when 类型='挂单' then 应收-coalesce(实收,0) else 0 end),sum(抹零) from 消费主表 "
        "where 时间>=? and 时间<? group by 1"_s);
    room.prepare(
        u"select "_s + day.arg(u"消费主表.时间"_s) +
        u",消费详细.消费项目,酒店手牌表.包房类型,sum(消费详细.金额) from 消费详细 join 消费主表 on "
        "消费主表.流水号=消费详细.流水号 left join 酒店手牌表 on 酒店手牌表.手牌号=消费详细.手牌号 "
        "where 消费主表.时间>=? and 消费主表.时间<? and 消费详细.消费项目 in ('房费','原房费','房费[退]',"
        "'钟点房费','原钟点房费','钟点房费[退]') group by 1,2,3"_s);
    stays.prepare(
        u"select 消费详细.流水号,消费详细.手牌号,消费主表.时间,消费详细.消费项目,消费详细.消费日期 "
        "from 消费详细 join 消费主表 on 消费主表.流水号=消费详细.流水号 where 消费主表.时间>=? and "
        "消费详细.消费日期<? and 消费详细.消费项目 in ('房费','原房费','房费[退]','钟点房费','原钟点房费',"
        "'钟点房费[退]')"_s);
    const QVariant from = pg ? QVariant(QDateTime(kFrom, QTime(0, 0))) : QVariant(u"2025-01-01 00:00:00"_s);
    const QVariant to =
        pg ? QVariant(QDateTime(kTo.addDays(1), QTime(0, 0))) : QVariant(u"2026-01-01 00:00:00"_s);
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (QSqlQuery* q : {&tenders, &room, &stays}) {
            q->bindValue(0, from);
            q->bindValue(1, to);
            if (!q->exec())
                throw HotelError(u"bare stats query failed"_s);
            rows += drain(*q);
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StatsYear_BareSql)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int rc = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
        dropHotel();
    } catch (const HotelError& e) {
        fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    return rc;
}
