// Room charge accrual over a busy hotel: 2,000 open room-charge lines (1,500 by the day, 500 by the
// hour) among 2,000 occupied rooms with their other bill lines, on a SQLite hotel in a temporary folder.
// The baseline writes the same values with one prepared plain update per line in one transaction.

#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A fifth of it for the quick guard run of scripts/test.
const int kRooms = qEnvironmentVariableIsSet("HOTEL_BENCH_QUICK") ? 400 : 2000;
// With 2,000 rooms this makes 500 hourly and 1,500 daily rooms; the quick run of 400 has 100 and
// 300.
constexpr int kHourlyEvery = 4; // every fourth room is let by the hour

struct Hotel {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    AppSettings settings;
    Clock clock;
    // Filled by the set-up recalc and replayed as fixed values by the baseline.
    QList<RoomCharges::ChangedLine> expected; // what one run writes
};

Hotel& hotel() {
    static Hotel* h = [] {
        auto* x = new Hotel;
        x->dm = std::make_unique<TDM>(x->dir.path(), u"bench"_s);
        x->settings.roomChargeMode = u"自动计算"_s;
        x->clock.fix(QDateTime(QDate(2026, 3, 10), QTime(15, 30)));
        const DbSession& db = x->dm->main();
        const QStringList types{u"标准间"_s, u"大床房"_s, u"双人间"_s, u"商务间"_s, u"豪华套房"_s};
        // Prices pair with types by index; the hourly price is price / 5 in integer division, e.g.
        // 168 gives 33 and 588 gives 117.
        const int prices[] = {168, 198, 218, 288, 588};
        Transaction tx(db);
        for (int t = 0; t < types.size(); ++t)
            SqlQuery(db, u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values (:类型,:单价,:钟点)"_s)
                .bind(u"类型"_s, types[t])
                .bind(u"单价"_s, Money::fromInt(prices[t]))
                .bind(u"钟点"_s, Money::fromInt(prices[t] / 5))
                .exec();
        // :手牌号 fills both 手牌号 and 主牌, so every room is its own main room.
        SqlQuery room(db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,开单时间) "
                          "values (:手牌号,:类型,:状态,:手牌号,:时间)"_s);
        SqlQuery line(db, u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,"
                          "参与打折,退菜,状态) values (:手牌号,:手牌号,:项目,:单价,:数量,:金额,:时间,"
                          ":打折,:退菜,:状态)"_s);
        auto addLine = [&](const QString& no, const QString& item, Money price, Money qty,
                           const QDateTime& t) {
            line.bind(u"手牌号"_s, no)
                .bind(u"项目"_s, item)
                .bind(u"单价"_s, price)
                .bind(u"数量"_s, qty)
                .bind(u"金额"_s, price * qty)
                .bind(u"时间"_s, t)
                .bind(u"打折"_s, u"是"_s)
                .bind(u"退菜"_s, u"否"_s)
                .bind(u"状态"_s, u"即起"_s)
                .exec();
        };
        const QDateTime now = x->clock.now();
        for (int i = 0; i < kRooms; ++i) {
            // i=99 gives room 200 and i=100 gives 201, so every number is unique.
            const QString no = QString::number(100 * (1 + i / 100) + i % 100 + 1); // floors of 100 rooms
            const int t = i % types.size();
            const bool hourly = i % kHourlyEvery == 0;
            // Hourly rooms opened within the last two hours stay hourly, so every run does the same work.
            const QDateTime start =
                hourly ? now.addSecs(-60 * (5 + i % 110)) : now.addSecs(-3600 * (2 + i % 100));
            room.bind(u"手牌号"_s, no)
                .bind(u"类型"_s, types[t])
                .bind(u"状态"_s, hourly ? u"钟点房"_s : u"占用"_s)
                .bind(u"时间"_s, start)
                .exec();
            // Each room gets one room-charge line plus two other lines, which recalc must leave
            // alone.
            if (hourly)
                addLine(no, u"钟点房费"_s, Money::fromInt(prices[t] / 5), Money::fromInt(1), start);
            else
                addLine(no, u"房费"_s, Money::fromInt(prices[t]), Money::fromRaw(5000), start);
            addLine(no, u"矿泉水"_s, Money::fromInt(3), Money::fromInt(2), start.addSecs(600));
            addLine(no, u"啤酒"_s, Money::fromRaw(125000), Money::fromInt(3), start.addSecs(1200));
        }
        tx.commit();
        // One recalc at set-up must change exactly one line per room, report no error and convert
        // no room; otherwise the set-up throws.
        const RoomCharges::Result r =
            RoomCharges(db, x->settings, x->clock).recalc(RoomCharges::CallSite::Login);
        if (!r.error.isEmpty() || r.changed.size() != kRooms || !r.convertedRooms.isEmpty())
            throw HotelError(u"bench set-up: "_s + r.error);
        x->expected = r.changed;
        return x;
    }();
    return *h;
}

void BM_RecalcRoomCharges(benchmark::State& state) {
    Hotel& h = hotel();
    const RoomCharges charges(h.dm->main(), h.settings, h.clock);
    for (auto _ : state) {
        // The clock stays fixed, so each timed recalc writes the same 2,000 lines again; a shorter
        // change list marks the run as failed.
        const RoomCharges::Result r = charges.recalc(RoomCharges::CallSite::Login);
        if (r.changed.size() != kRooms)
            state.SkipWithError("recalc did not write every line");
        benchmark::DoNotOptimize(r.changed.data());
    }
    state.SetItemsProcessed(state.iterations() * kRooms);
}
BENCHMARK(BM_RecalcRoomCharges)->Unit(benchmark::kMillisecond);

// The same writes, values known in advance: one prepared update per line in one transaction.
void BM_BaselinePlainUpdates(benchmark::State& state) {
    Hotel& h = hotel();
    const DbSession& db = h.dm->main();
    QSqlDatabase conn = db.database();
    for (auto _ : state) {
        // BEGIN IMMEDIATE takes the write lock at once; the update is prepared again on every
        // iteration.
        db.exec(u"BEGIN IMMEDIATE"_s);
        QSqlQuery q(conn);
        q.prepare(u"update 店内消费记录 set 消费数量=?,金额=? where ID=?"_s);
        for (const RoomCharges::ChangedLine& c : std::as_const(h.expected)) {
            // Money values are bound as their raw integers, the same values recalc wrote.
            q.bindValue(0, qlonglong(c.quantity.raw()));
            q.bindValue(1, qlonglong(c.amount.raw()));
            q.bindValue(2, qlonglong(c.id));
            if (!q.exec())
                state.SkipWithError("update failed");
        }
        db.exec(u"COMMIT"_s);
    }
    state.SetItemsProcessed(state.iterations() * kRooms);
}
BENCHMARK(BM_BaselinePlainUpdates)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const HotelError& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
