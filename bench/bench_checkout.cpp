// Check-out of a 3-room group with 60 open lines and a member card paying from its stored value, on
// a SQLite hotel in a temporary folder that already holds 5,000 settled bills, by an operator signed
// in with the check-out right. The baselines run the very statements the service ran (heard once at
// set-up, with their values) in one transaction: through plain QSqlQuery, and through the sqlite3 C
// API on the same connection; each keeps its prepared statements across runs, as the service does.

#include "access/operatorservice.h"
#include "access/rights.h"
#include "app/loginservice.h"
#include "billing/checkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLinesPerRoom = 20;
const QStringList kRooms{u"801"_s, u"802"_s, u"803"_s};

// One statement of the check-out as it ran: its text ("?" positions) and values, or a text run
// as it is (the transaction's begin and end).
struct Ran {
    QString sql;
    QList<QVariant> values;
    bool prepared = false;
};

struct Hotel {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    AppSettings settings;
    Clock clock;
    QList<Ran> checkout;  // what one check-out ran
    QString recordedBill; // the bill it wrote, taken out again before each replay
};

// The operator at the desk: only the check-out right, signed in as the window does.
void signIn(Hotel& h) {
    const DbSession& db = h.dm->main();
    OperatorService ops(db);
    ops.add(u"前台"_s, u"前台密码"_s, u"前台密码"_s, u"前台"_s);
    QString right(47, u'0');
    right[Rights::kCheckOut.position - 1] = u'1';
    ops.setRight(u"前台"_s, Rights::kCheckOut.string, right);
    const LoginService login(*h.dm, h.settings, h.clock);
    if (!login.checkPassword(u"前台"_s, u"前台密码"_s))
        throw HotelError(u"bench set-up: the desk operator cannot sign in"_s);
    login.startSession(u"前台"_s);
}

// The group checked in again with its 60 lines.
void openGroup(const DbSession& db, const QDateTime& at) {
    Transaction tx(db);
    SqlQuery(
        db,
        u"update 酒店手牌表 set 使用状态='占用',主牌=:主牌,开单时间=:t,押金=:d,会员卡号='B1',"
        "主客姓名='客人',房费打折=1,应收房费单价=:p,实收房费单价=:p where 手牌号 in ('801','802','803')"_s)
        .bind(u"主牌"_s, kRooms[0])
        .bind(u"t"_s, at)
        .bind(u"d"_s, Money::fromInt(100))
        .bind(u"p"_s, Money::fromInt(168))
        .exec();
    // The same row numbers every time: the statements heard once name them.
    SqlQuery line(db,
                  u"insert into 店内消费记录 (ID,手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折,"
                  "退菜,操作员) values (:id,:r,:m,:i,:p,:q,:a,:t,:d,'否','admin')"_s);
    qint64 id = 1000000;
    for (const QString& r : kRooms)
        for (int i = 0; i < kLinesPerRoom; ++i) {
            const Money price = Money::fromInt(i == 0 ? 168 : 5 + i);
            line.bind(u"id"_s, ++id)
                .bind(u"r"_s, r)
                .bind(u"m"_s, kRooms[0])
                .bind(u"i"_s, i == 0 ? u"房费"_s : u"商品%1"_s.arg(i))
                .bind(u"p"_s, price)
                .bind(u"q"_s, Money::fromInt(2))
                .bind(u"a"_s, price.mulInt(2))
                .bind(u"t"_s, at)
                .bind(u"d"_s, i % 3 == 0 ? u"否"_s : u"是"_s)
                .exec();
        }
    tx.commit();
}

CheckoutService::Options options() {
    CheckoutService::Options o;
    o.room = kRooms[1];
    o.memberMode = true;
    o.cardNo = u"B1"_s;
    return o;
}

// One check-out heard statement by statement: the begin and end through the session, the rest
// with their values.
void record(Hotel& h) {
    const DbSession& db = h.dm->main();
    openGroup(db, h.clock.now());
    QList<Ran>& out = h.checkout;
    DbSession::setStatementObserver([&](const QString&, const QString& sql) {
        out.append({sql, {}, false});
    });
    SqlQuery::setRecorder([&](const QString& sql, const QList<QVariant>& values) {
        out.last() = {sql, values, true};
    });
    const CheckoutService::Result r = CheckoutService(db, h.settings, h.clock).settle(options());
    DbSession::setStatementObserver(nullptr);
    SqlQuery::setRecorder(nullptr);
    // The session's own look-ups (tables, columns) are not statements of the check-out.
    out.removeIf([](const Ran& x) {
        return !x.prepared && (x.sql.startsWith(u"table exists"_s) || x.sql.startsWith(u"columns of"_s));
    });
    h.recordedBill = r.billNo;
}

// Before each replay, untimed: the group open again and the bill the replay writes taken out.
void prepareReplay(Hotel& h) {
    const DbSession& db = h.dm->main();
    openGroup(db, h.clock.now());
    Transaction tx(db);
    SqlQuery(db, u"delete from 消费详细 where 流水号=:n"_s).bind(u"n"_s, h.recordedBill).exec();
    SqlQuery(db, u"delete from 消费主表 where 流水号=:n"_s).bind(u"n"_s, h.recordedBill).exec();
    tx.commit();
}

Hotel& hotel() {
    static Hotel* h = [] {
        auto* x = new Hotel;
        x->dm = std::make_unique<TDM>(x->dir.path(), u"bench"_s);
        x->clock.fix(QDateTime(QDate(2026, 3, 10), QTime(15, 30)));
        const DbSession& db = x->dm->main();
        Transaction tx(db);
        SqlQuery bill(db, u"insert into 消费主表 (流水号,总流水号,类型,应收,实收,结帐日期,时间) values "
                          "(:流水号,:总流水号,:类型,:应收,:应收,:日期,:日期)"_s);
        for (int i = 1; i <= 5000; ++i) {
            const QDate d = QDate(2025, 1, 1).addDays(i / 20);
            bill.bind(u"流水号"_s,
                      d.toString(u"yyyyMMdd"_s) + u"%1"_s.arg(i % 20 + 1, 4, 10, QLatin1Char('0')))
                .bind(u"总流水号"_s, qint64(i))
                .bind(u"类型"_s, u"现金"_s)
                .bind(u"应收"_s, Money::fromInt(100 + i % 300))
                .bind(u"日期"_s, QDateTime(d, QTime(12, 0)))
                .exec();
        }
        SqlQuery room(
            db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌) values (:n,'标准间','空闲','')"_s);
        for (const QString& r : kRooms)
            room.bind(u"n"_s, r).exec();
        for (int i = 0; i < 200; ++i)
            room.bind(u"n"_s, QString::number(1000 + i)).exec();
        SqlQuery(db,
                 u"insert into 会员卡表 (卡号,姓名,折扣率,储值金额,当前积分) values ('B1','会员','9',:b,0)"_s)
            .bind(u"b"_s, Money::fromInt(1000000000))
            .exec();
        tx.commit();
        signIn(*x);
        record(*x);
        return x;
    }();
    return *h;
}

void BM_CheckOut(benchmark::State& state) {
    Hotel& h = hotel();
    const CheckoutService svc(h.dm->main(), h.settings, h.clock);
    const CheckoutService::Options o = options();
    for (auto _ : state) {
        state.PauseTiming();
        openGroup(h.dm->main(), h.clock.now());
        state.ResumeTiming();
        const CheckoutService::Result r = svc.settle(o);
        benchmark::DoNotOptimize(r.billNo);
    }
}
BENCHMARK(BM_CheckOut)->Unit(benchmark::kMillisecond);

// The same statements through plain QSqlQuery: each text prepared once, bound by position, every
// column of every row read.
void BM_BaselinePlainQSqlQuery(benchmark::State& state) {
    Hotel& h = hotel();
    QSqlDatabase db = h.dm->main().database();
    std::map<QString, QSqlQuery> prepared;
    for (auto _ : state) {
        state.PauseTiming();
        prepareReplay(h);
        state.ResumeTiming();
        qsizetype read = 0;
        for (const Ran& r : std::as_const(h.checkout)) {
            if (!r.prepared) {
                QSqlQuery q(db);
                if (!q.exec(r.sql))
                    state.SkipWithError(qPrintable(q.lastError().text()));
                continue;
            }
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
            const int columns = q.isSelect() ? q.record().count() : 0;
            while (columns > 0 && q.next())
                for (int c = 0; c < columns; ++c)
                    read += q.value(c).toString().size();
            q.finish();
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_BaselinePlainQSqlQuery)->Unit(benchmark::kMillisecond);

// The same statements through the sqlite3 C API on the program's own connection.
void BM_BaselineSqliteApi(benchmark::State& state) {
    Hotel& h = hotel();
    QSqlDatabase db = h.dm->main().database();
    const QVariant handle = db.driver()->handle();
    sqlite3* conn = handle.isValid() ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
    if (conn == nullptr) {
        state.SkipWithError("no sqlite3 handle");
        return;
    }
    std::map<QString, sqlite3_stmt*> prepared;
    for (auto _ : state) {
        state.PauseTiming();
        prepareReplay(h);
        state.ResumeTiming();
        qsizetype read = 0;
        for (const Ran& r : std::as_const(h.checkout)) {
            if (!r.prepared) {
                if (sqlite3_exec(conn, r.sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    state.SkipWithError(sqlite3_errmsg(conn));
                continue;
            }
            auto it = prepared.find(r.sql);
            if (it == prepared.end()) {
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare16_v2(conn, r.sql.utf16(), int(r.sql.size() * 2), &st, nullptr) !=
                    SQLITE_OK)
                    state.SkipWithError(sqlite3_errmsg(conn));
                it = prepared.emplace(r.sql, st).first;
            }
            sqlite3_stmt* st = it->second;
            for (int i = 0; i < r.values.size(); ++i) {
                const QVariant& v = r.values[i];
                if (v.isNull()) {
                    sqlite3_bind_null(st, i + 1);
                } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                } else {
                    const QString t = v.toString();
                    sqlite3_bind_text16(st, i + 1, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
                }
            }
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    read += sqlite3_column_bytes16(st, c) > 0 ? 1 : 0;
            if (rc != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(conn));
            sqlite3_reset(st);
        }
        benchmark::DoNotOptimize(read);
    }
    for (auto& [sql, st] : prepared)
        sqlite3_finalize(st);
}
BENCHMARK(BM_BaselineSqliteApi)->Unit(benchmark::kMillisecond);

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
