// The room board at a hotel's real sizes, on the real window (offscreen), SQLite in a temporary
// folder. The argument is the number of rooms, in 10 types of equal size.
//   BM_BoardRefresh/N      Tmain::shuaxinmain: every page, the 全部 page and the legend.
//   ..._PlainQSqlQuery/N   the statements that refresh ran (heard once, with their values) through
//                          plain QSqlQuery, each row filling an item of a plain model: icon, room,
//                          state and main room.
//   BM_OneTile/N           Tmain::shuaxindan of one room: its tile on every page and the legend.
// On the hotel of a million bills (bench/bighotel) with 1,000 rooms:
//   BM_Takings1M           the business totals the board shows.
//   BM_LoginToBoard1M      what Enter in the login window runs after the password check: the
//                          session's steps, then the board drawn with its totals and counts.
//   ..._WithHash           the same with the password check (the hash) first.
#include "access/operatorservice.h"
#include "app/loginservice.h"
#include "app/roomboardservice.h"
#include "app/ui/Tmain.h"
#include "app/ui/roomicons.h"
#include "app/ui/roompagemodel.h"
#include "bighotel.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QStringList kStates = {u"空闲"_s, u"占用"_s, u"脏台"_s, u"钟点房"_s, u"预定"_s};

// `rooms` rooms in 10 types; every fifth room occupied by a guest, some of them in groups of three.
void addRooms(const DbSession& db, int rooms) {
    Transaction tx(db);
    SqlQuery type(db, u"insert into 酒店包房类型 (包房类型,单价) values (:t,168)"_s);
    SqlQuery room(db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,主客姓名,开单时间) "
                      "values (:n,:t,:s,:m,:g,:at)"_s);
    const int perType = rooms / 10;
    const QDateTime at(QDate(2026, 3, 9), QTime(14, 0));
    for (int t = 1; t <= 10; ++t) {
        const QString name = u"类型%1"_s.arg(t);
        type.bind(u"t"_s, name).exec();
        for (int r = 1; r <= perType; ++r) {
            const QString no = QString::number(t * 100000 + r);
            const QString state = kStates[r % kStates.size()];
            const bool in = state == u"占用"_s || state == u"钟点房"_s;
            // Rooms 1, 6, 11 … of a type share the main room of the first of each three.
            const QString main = in ? QString::number(t * 100000 + r - (r / 5) % 3 * 5) : QString();
            room.bind(u"n"_s, no)
                .bind(u"t"_s, name)
                .bind(u"s"_s, state)
                .bind(u"m"_s, main)
                .bind(u"g"_s, in ? u"客人%1"_s.arg(r) : QString())
                .bind(u"at"_s, in ? at : QDateTime())
                .exec();
        }
    }
    tx.commit();
}

struct Hotel {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<Tmain> board;
};

// Closed in main, while the application still exists.
std::map<int, std::unique_ptr<Hotel>> g_hotels;

Hotel& hotel(int rooms) {
    auto& h = g_hotels[rooms];
    if (!h) {
        h = std::make_unique<Hotel>();
        h->dm = std::make_unique<TDM>(h->dir.path(), u"bench%1"_s.arg(rooms));
        addRooms(h->dm->main(), rooms);
    }
    return *h;
}

// The window of one hotel; only one exists at a time, gone before the application.
std::unique_ptr<Tmain> g_window;
BigHotel::Hotel* g_big = nullptr;

Tmain& window(int rooms) {
    static int shown = -1;
    std::unique_ptr<Tmain>& w = g_window;
    if (!w || shown != rooms) {
        w.reset();
        w = std::make_unique<Tmain>(*hotel(rooms).dm);
        w->shuaxinmain();
        shown = rooms;
    }
    return *w;
}

void BM_BoardRefresh(benchmark::State& state) {
    Tmain& w = window(int(state.range(0)));
    for (auto _ : state)
        w.shuaxinmain();
    state.counters["rooms"] = double(state.range(0));
}
BENCHMARK(BM_BoardRefresh)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

struct Ran {
    QString sql;
    QList<QVariant> values;
};

void BM_BoardRefresh_PlainQSqlQuery(benchmark::State& state) {
    const int rooms = int(state.range(0));
    Tmain& w = window(rooms);
    QList<Ran> ran;
    SqlQuery::setRecorder([&](const QString& sql, const QList<QVariant>& values) {
        ran.append({sql, values});
    });
    w.shuaxinmain();
    SqlQuery::setRecorder(nullptr);
    QSqlDatabase db = hotel(rooms).dm->main().database();
    std::map<QString, QSqlQuery> prepared;
    QList<QStandardItemModel*> models;
    for (qsizetype i = 0; i < ran.size(); ++i)
        models << new QStandardItemModel;
    for (auto _ : state) {
        for (qsizetype s = 0; s < ran.size(); ++s) {
            const Ran& r = ran[s];
            auto it = prepared.find(r.sql);
            if (it == prepared.end()) {
                it = prepared.emplace(r.sql, QSqlQuery(db)).first;
                it->second.setForwardOnly(true);
                it->second.prepare(r.sql);
            }
            QSqlQuery& q = it->second;
            for (int i = 0; i < r.values.size(); ++i)
                q.bindValue(i, r.values[i]);
            if (!q.exec())
                state.SkipWithError(qPrintable(q.lastError().text()));
            // A page's rooms: one item each; any other statement's values are read.
            const bool tiles = r.sql.startsWith(u"select h.手牌号,h.使用状态"_s);
            QList<QStandardItem*> items;
            const int columns = q.record().count();
            qsizetype read = 0;
            while (q.next()) {
                if (!tiles) {
                    for (int c = 0; c < columns; ++c)
                        read += q.value(c).toString().size();
                    continue;
                }
                const QString room = q.value(0).toString();
                const QString st = q.value(1).toString();
                auto* item = new QStandardItem(RoomIcons::icon(st), room);
                item->setData(room, RoomPageModel::RoomRole);
                item->setData(st, RoomPageModel::StateRole);
                item->setData(q.value(2).toString(), RoomPageModel::MainRoomRole);
                items << item;
            }
            q.finish();
            if (tiles) {
                models[s]->clear();
                if (!items.isEmpty())
                    models[s]->appendColumn(items);
            }
            benchmark::DoNotOptimize(read);
        }
    }
    qDeleteAll(models);
}
BENCHMARK(BM_BoardRefresh_PlainQSqlQuery)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OneTile(benchmark::State& state) {
    const int rooms = int(state.range(0));
    Tmain& w = window(rooms);
    // A room of the fifth type, in the middle of its page.
    const QString room = QString::number(5 * 100000 + rooms / 20);
    for (auto _ : state)
        w.shuaxindan(room);
}
BENCHMARK(BM_OneTile)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The million-bill hotel with 1,000 rooms and an operator who signs in.
BigHotel::Hotel& bigHotel() {
    if (!g_big) {
        g_window.reset();
        g_big = BigHotel::create(u"board"_s);
        addRooms(g_big->dm->main(), 1000);
        OperatorService(g_big->dm->main()).add(u"前台"_s, u"前台密码"_s, u"前台密码"_s, u"前台"_s);
    }
    return *g_big;
}

void BM_Takings1M(benchmark::State& state) {
    const RoomBoardService board(bigHotel().dm->main());
    for (auto _ : state)
        benchmark::DoNotOptimize(board.takings().taken);
}
BENCHMARK(BM_Takings1M)->Unit(benchmark::kMillisecond);

void loginToBoard(benchmark::State& state, bool withHash) {
    BigHotel::Hotel& h = bigHotel();
    AppSettings& settings = AppSettings::instance();
    const LoginService login(*h.dm, settings, h.clock);
    const LoginService::DeviceChoices choices = login.deviceChoices();
    g_window.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Tmain>(*h.dm);
        state.ResumeTiming();
        if (withHash && !login.checkPassword(u"前台"_s, u"前台密码"_s))
            state.SkipWithError("the operator cannot sign in");
        login.startSession(u"前台"_s);
        login.finishSession(choices);
        w->shuaxinmain();
        w->shuaxinyye();
        w->shuaxinkaitai();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_LoginToBoard1M(benchmark::State& state) {
    loginToBoard(state, false);
}
BENCHMARK(BM_LoginToBoard1M)->Unit(benchmark::kMillisecond);

void BM_LoginToBoard1M_WithHash(benchmark::State& state) {
    loginToBoard(state, true);
}
BENCHMARK(BM_LoginToBoard1M_WithHash)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Clock::instance().fix(QDateTime(QDate(2026, 3, 10), QTime(15, 30)));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int rc = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const HotelError& e) {
        fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    g_window.reset();
    g_hotels.clear();
    if (g_big) {
        BigHotel::drop(*g_big);
        delete g_big;
    }
    benchmark::Shutdown();
    return rc;
}
