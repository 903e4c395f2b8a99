// 经营分析 on a hotel of three years: 1,000,000 settled bills of 5 lines each (the first a room
// charge that began the day before), 300 rooms. Measured: the figures of a whole year per day and
// summed per month, against the plain QSqlQuery reads of the same three aggregations in the same
// run (tenders per day, room lines per day and type, the stays' lines). The figures of each
// settlement day are kept by the service: BM_StatsYear reads them as a station does once they are
// kept, BM_StatsYear_FromNothing computes them all again.
//
// The hotel is SQLite in a temporary folder, or a new database on a PostgreSQL server when
// HOTEL_BENCH_PGHOST (a host or socket folder), HOTEL_BENCH_PGPORT and HOTEL_BENCH_PGUSER are set.

#include "bighotel.h"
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

using namespace BigHotel;

// Each stay covers a night (the room line began the day before the bill); 300 rooms of three
// types, as the bills name them.
Shape shape() {
    const bool pg = usePostgres();
    Shape s;
    s.lineTime = pg ? u"b.时间 - interval '1 day'"_s : u"datetime(b.时间, '-1 day')"_s;
    s.extra
        << u"delete from 酒店手牌表"_s
        << (pg ? QString()
               : u"with recursive n(i) as (select 0 union all select i+1 from n where i<299) "_s) +
               u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) select '' || (100 + i), "
               "case when i % 3 = 0 then '标准间' when i % 3 = 1 then '大床房' else '豪华间' end, '空闲' from "_s +
               (pg ? u"generate_series(0,299) as n(i)"_s : u"n"_s);
    return s;
}

Hotel& hotel() {
    static Hotel* h = create(u"stats"_s, shape());
    return *h;
}

void dropHotel() {
    drop(hotel());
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

// Figures that change when a night or a yuan lands on another day: the year's nights and room
// revenue, and the same weighted by the day's place in the year.
void count(benchmark::State& state, const QList<StatsService::Figures>& days) {
    double sold = 0, weightedSold = 0, revenue = 0, weightedRevenue = 0, takings = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        sold += double(days[i].sold);
        weightedSold += double(i + 1) * double(days[i].sold);
        revenue += days[i].roomRevenue().toDouble();
        weightedRevenue += double(i + 1) * days[i].roomRevenue().toDouble();
        for (const Money& m : days[i].takings)
            takings += m.toDouble();
    }
    state.counters["nights sold"] = sold;
    state.counters["nights x day"] = weightedSold;
    state.counters["room revenue"] = revenue;
    state.counters["revenue x day"] = weightedRevenue;
    state.counters["takings"] = takings;
}

void BM_StatsYear(benchmark::State& state) {
    Hotel& h = hotel();
    AppSettings& s = AppSettings::instance();
    s.setRight(7, QString(47, u'1'));
    const StatsService svc(h.dm->main(), s, h.clock);
    QList<StatsService::Figures> days = svc.days(kFrom, kTo); // kept from here on
    for (auto _ : state) {
        days = svc.days(kFrom, kTo);
        const QList<StatsService::Figures> months = StatsService::group(days, StatsService::By::Month);
        benchmark::DoNotOptimize(months.data());
    }
    count(state, days);
}
BENCHMARK(BM_StatsYear)->Unit(benchmark::kMillisecond);

// The same year on a hotel whose kept figures were just emptied (the first query after an
// upgrade): every settlement day from the year's first to the last bill computed and kept.
void BM_StatsYear_FromNothing(benchmark::State& state) {
    Hotel& h = hotel();
    AppSettings& s = AppSettings::instance();
    s.setRight(7, QString(47, u'1'));
    const StatsService svc(h.dm->main(), s, h.clock);
    QList<StatsService::Figures> days;
    for (auto _ : state) {
        state.PauseTiming();
        svc.forget();
        state.ResumeTiming();
        days = svc.days(kFrom, kTo);
    }
    count(state, days);
}
BENCHMARK(BM_StatsYear_FromNothing)->Unit(benchmark::kMillisecond)->Iterations(1);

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
