// Stations settling at the same time: 1, 2, 4 and 8 connections (threads, one session each) settle 3-room
// groups of 60 open lines on one SQLite file and on one PostgreSQL database ($HOTEL_BENCH_PGHOST,
// $HOTEL_BENCH_PGPORT, $HOTEL_BENCH_PGUSER; without them only SQLite runs). Every thread checks in
// its own groups before the clock starts, then settles them one after another through the check-out
// service. The counter settlements/s is the total rate; compare 8 threads with 1 for the ratio.
// BM_StartToFirstStatement times what hotelctl does before its first statement: open the hotel.

#include "billing/checkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/sixbit.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Twenty lines per room, so a three-room group holds 60 lines.
constexpr int kLinesPerRoom = 20;
// The benchmarks run exactly this many iterations, so the timed loop settles each checked-in group
// once and never indexes past the list.
constexpr int kGroupsPerThread = 60;

// The user falls back to postgres, and an unset or non-numeric port reads as 0.
DbSession::ServerParams server(const QString& database) {
    DbSession::ServerParams p;
    p.host = qEnvironmentVariable("HOTEL_BENCH_PGHOST");
    p.port = qEnvironmentVariableIntValue("HOTEL_BENCH_PGPORT");
    p.user = qEnvironmentVariable("HOTEL_BENCH_PGUSER", u"postgres"_s);
    p.database = database;
    return p;
}

struct Hotel {
    QTemporaryDir dir;
    bool pg = false;
    QString database;
    std::unique_ptr<TDM> dm;
};

Hotel* makeHotel(bool pg) {
    auto* h = new Hotel;
    h->pg = pg;
    if (pg) {
        // The process id keeps the databases of parallel processes apart, and a leftover one of
        // the same name is dropped first.
        h->database = u"hotel_bench_%1"_s.arg(QCoreApplication::applicationPid());
        DbSession admin = DbSession::openPostgres(server(u"postgres"_s), u"bench_admin"_s);
        admin.exec(u"DROP DATABASE IF EXISTS "_s + h->database);
        admin.exec(u"CREATE DATABASE "_s + h->database + u" ENCODING 'UTF8' TEMPLATE template0"_s);
        admin.close();
        IniFile kf(QDir(h->dir.path()).filePath(u"kf.ini"_s));
        const DbSession::ServerParams p = server(h->database);
        kf.write(u"运行模式"_s, u"值"_s, u"网络版"_s);
        // Port 5433 on host db gives db:5433; port 0 leaves the host alone.
        kf.write(u"服务器"_s, u"值"_s, p.host + (p.port > 0 ? u':' + QString::number(p.port) : QString()));
        kf.write(u"用户名"_s, u"值"_s, p.user);
        kf.write(u"密码"_s, u"值"_s, SixBit::encodeText(QString()));
        kf.write(u"数据库名"_s, u"值"_s, h->database);
    }
    // Built only after kf.ini is in the same folder.
    h->dm = std::make_unique<TDM>(h->dir.path(), pg ? u"bench_pg"_s : u"bench_sqlite"_s);
    return h;
}

Hotel& hotel(bool pg) {
    // Function-local statics are initialised once even when several benchmark threads call here
    // together. Both hotels live until the process ends. The server one stays null without
    // HOTEL_BENCH_PGHOST, which every caller checks first.
    static Hotel* lite = makeHotel(false);
    static Hotel* server = qEnvironmentVariableIsEmpty("HOTEL_BENCH_PGHOST") ? nullptr : makeHotel(true);
    return pg ? *server : *lite;
}

// Each call opens a new connection under the given name, so every thread settles on a session of
// its own.
DbSession openStation(const Hotel& h, const QString& name) {
    if (h.pg)
        return DbSession::openPostgres(server(h.database), name);
    return DbSession::openSqlite(h.dm->path(u"mr.db"_s), name);
}

// A group of three rooms with 60 open lines, checked in by this station.
QString openGroup(const DbSession& db, const QString& prefix, int n, const QDateTime& at) {
    const QString mainRoom = u"%1-%2-1"_s.arg(prefix).arg(n);
    // The rooms and lines of a group are committed together at the end.
    Transaction tx(db);
    SqlQuery room(db,
                  u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,开单时间,主客姓名,押金,房费打折,"
                  "应收房费单价,实收房费单价,开单员) values (:r,'标准间','占用',:m,:t,'客人',0,1,:p,:p,"
                  "'admin')"_s);
    SqlQuery line(db,
                  u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折,退菜,"
                  "操作员) values (:r,:m,:i,:p,:q,:a,:t,:d,'否','admin')"_s);
    // All three rooms carry the first room in 主牌: prefix r0t1 and group 7 give r0t1-7-1 to
    // r0t1-7-3, and r0t1-7-1 is what the station later settles.
    for (int k = 1; k <= 3; ++k) {
        const QString r = u"%1-%2-%3"_s.arg(prefix).arg(n).arg(k);
        room.bind(u"r"_s, r).bind(u"m"_s, mainRoom).bind(u"t"_s, at).bind(u"p"_s, Money::fromInt(168)).exec();
        for (int i = 0; i < kLinesPerRoom; ++i) {
            const Money price = Money::fromInt(i == 0 ? 168 : 5 + i);
            line.bind(u"r"_s, r)
                .bind(u"m"_s, mainRoom)
                .bind(u"i"_s, i == 0 ? u"房费"_s : u"商品%1"_s.arg(i))
                .bind(u"p"_s, price)
                .bind(u"q"_s, Money::fromInt(2))
                .bind(u"a"_s, price.mulInt(2))
                .bind(u"t"_s, at)
                .bind(u"d"_s, i % 3 == 0 ? u"否"_s : u"是"_s)
                .exec();
        }
    }
    tx.commit();
    return mainRoom;
}

std::atomic<int> g_run{0};

void settleGroups(benchmark::State& state, bool pg) {
    if (pg && qEnvironmentVariableIsEmpty("HOTEL_BENCH_PGHOST")) {
        state.SkipWithError("no PostgreSQL server: set HOTEL_BENCH_PGHOST");
        return;
    }
    Hotel& h = hotel(pg);
    // g_run grows with every call, so each thread of each run gets a fresh prefix. No room clashes
    // with one checked in by an earlier run on the same hotel.
    const QString prefix = u"r%1t%2"_s.arg(g_run.fetch_add(1)).arg(state.thread_index());
    const QString name = u"station_"_s + prefix;
    QStringList rooms;
    {
        // Opening the session and checking in come before the state loop, outside the timed part.
        DbSession db = openStation(h, name);
        AppSettings settings;
        settings.operatorName = u"admin"_s;
        for (int i = 1; i <= 9; ++i) // every right, as the administrator holds them
            settings.setRight(i, QString(47, u'1'));
        Clock clock;
        // Every group opens at this one fixed time, and the service is handed the same clock.
        clock.fix(QDateTime(QDate(2026, 3, 10), QTime(15, 30)));
        for (int n = 0; n < kGroupsPerThread; ++n)
            rooms << openGroup(db, prefix, n, clock.now());
        const CheckoutService svc(db, settings, clock);
        int next = 0;
        for (auto _ : state) {
            CheckoutService::Options o;
            o.room = rooms[next++];
            o.paid = u"100000"_s;
            try {
                benchmark::DoNotOptimize(svc.settle(o).billNo);
            } catch (const HotelError& e) {
                // A failed settlement marks the run as errored and ends this thread's loop.
                state.SkipWithError(qPrintable(e.message()));
                break;
            }
        }
        // kIsRate divides by elapsed time and thread counters are summed, so 8 threads × 60
        // settlements in 2 s report 240/s.
        state.counters[u"settlements/s"_s.toStdString()] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        db.close();
    }
}

void BM_SettleSQLite(benchmark::State& state) {
    settleGroups(state, false);
}
void BM_SettlePostgreSQL(benchmark::State& state) {
    settleGroups(state, true);
}
// Real time is used because the threads run at once; with 4 threads, 240 groups are settled in
// all.
BENCHMARK(BM_SettleSQLite)
    ->Iterations(kGroupsPerThread)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettlePostgreSQL)
    ->Iterations(kGroupsPerThread)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What hotelctl does before its first statement: read kf.ini, connect, check the structure, look for
// pending upgrades. Baseline: opening the same database connection alone.
void BM_StartToFirstStatement(benchmark::State& state) {
    const bool pg = state.range(0) == 1;
    if (pg && qEnvironmentVariableIsEmpty("HOTEL_BENCH_PGHOST")) {
        state.SkipWithError("no PostgreSQL server: set HOTEL_BENCH_PGHOST");
        return;
    }
    Hotel& h = hotel(pg);
    // Set for the loop only and reset after it, so later benchmarks build TDM as before.
    TDM::setExistingOnly(true);
    for (auto _ : state) {
        // A new TDM is built each iteration and destroyed at its end, so every iteration pays the
        // whole start.
        TDM dm(h.dir.path(), u"start"_s);
        SqlQuery q(dm.main(), u"select count(*) from 酒店手牌表"_s);
        q.exec();
        benchmark::DoNotOptimize(q.next());
    }
    TDM::setExistingOnly(false);
}
BENCHMARK(BM_StartToFirstStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BaselineConnectOnly(benchmark::State& state) {
    const bool pg = state.range(0) == 1;
    if (pg && qEnvironmentVariableIsEmpty("HOTEL_BENCH_PGHOST")) {
        state.SkipWithError("no PostgreSQL server: set HOTEL_BENCH_PGHOST");
        return;
    }
    Hotel& h = hotel(pg);
    for (auto _ : state) {
        DbSession db = openStation(h, u"connect"_s);
        SqlQuery q(db, u"select count(*) from 酒店手牌表"_s);
        q.exec();
        benchmark::DoNotOptimize(q.next());
        // The statement is finished before the session closes, so no active query remains on the
        // connection.
        q.raw().finish();
        db.close();
    }
}
BENCHMARK(BM_BaselineConnectOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
