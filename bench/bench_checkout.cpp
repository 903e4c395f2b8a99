// Check-out of a 3-room group with 60 open lines and a member card paying from its stored value, on
// a SQLite hotel in a temporary folder that already holds 5,000 settled bills. The baseline runs the
// same statements as plain prepared SQL in one transaction: read the room, the lines and the sums,
// take the bill numbers, insert the header and the 60 detail rows, release the rooms, debit the card
// and delete the open lines.

#include "billing/checkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLinesPerRoom = 20;
const QStringList kRooms{u"801"_s, u"802"_s, u"803"_s};

struct Hotel {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    AppSettings settings;
    Clock clock;
};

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
        return x;
    }();
    return *h;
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
    SqlQuery line(db,
                  u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折,退菜,"
                  "操作员) values (:r,:m,:i,:p,:q,:a,:t,:d,'否','admin')"_s);
    for (const QString& r : kRooms)
        for (int i = 0; i < kLinesPerRoom; ++i) {
            const Money price = Money::fromInt(i == 0 ? 168 : 5 + i);
            line.bind(u"r"_s, r)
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

void BM_CheckOut(benchmark::State& state) {
    Hotel& h = hotel();
    const CheckoutService svc(h.dm->main(), h.settings, h.clock);
    CheckoutService::Options o;
    o.room = kRooms[1];
    o.memberMode = true;
    o.cardNo = u"B1"_s;
    for (auto _ : state) {
        state.PauseTiming();
        openGroup(h.dm->main(), h.clock.now());
        state.ResumeTiming();
        const CheckoutService::Result r = svc.settle(o);
        benchmark::DoNotOptimize(r.billNo);
    }
}
BENCHMARK(BM_CheckOut)->Unit(benchmark::kMillisecond);

void BM_BaselinePlainSql(benchmark::State& state) {
    Hotel& h = hotel();
    const DbSession& db = h.dm->main();
    for (auto _ : state) {
        state.PauseTiming();
        openGroup(db, h.clock.now());
        state.ResumeTiming();
        const QDateTime now = h.clock.now();
        Transaction tx(db);
        SqlQuery roomQ(db, u"select 主牌,开单时间,会员卡号,证件号码 from 酒店手牌表 where 手牌号=:n"_s);
        roomQ.bind(u"n"_s, kRooms[1]).exec();
        roomQ.next();
        const QString main = roomQ.text(0);
        SqlQuery lines(db, u"select 手牌号,消费项目,单价,消费数量,金额,技师,消费时间,操作员,退菜,退菜原因 "
                           "from 店内消费记录 where 主牌=:m order by ID"_s);
        lines.bind(u"m"_s, main).exec();
        QList<QVariantList> rows;
        while (lines.next()) {
            QVariantList v;
            for (int c = 0; c < 10; ++c)
                v << lines.value(c);
            rows << v;
        }
        Money sums[3];
        const QString sumSql[3] = {u"select sum(金额) from 店内消费记录 where 主牌=:m and 参与打折='是'"_s,
                                   u"select sum(金额) from 店内消费记录 where 主牌=:m and 参与打折='否'"_s,
                                   u"select sum(押金) from 酒店手牌表 where 主牌=:m"_s};
        for (int i = 0; i < 3; ++i) {
            SqlQuery s(db, sumSql[i]);
            s.bind(u"m"_s, main).exec();
            sums[i] = s.next() ? s.money(0) : Money();
        }
        SqlQuery cardQ(db, u"select 储值金额,折扣率 from 会员卡表 where 卡号='B1'"_s);
        cardQ.exec();
        cardQ.next();
        const Money due = (sums[0].mulDiv(Money::fromInt(9), 10) + sums[1]).roundToYuanEven();
        SqlQuery maxNo(db, u"select max(流水号) from 消费主表 where 流水号 like :p"_s);
        maxNo.bind(u"p"_s, now.toString(u"yyyyMMdd"_s) + u'%').exec();
        const QString last = maxNo.next() ? maxNo.text(0) : QString();
        const QString billNo =
            last.isEmpty() ? now.toString(u"yyyyMMdd"_s) + u"0001"_s : QString::number(last.toLongLong() + 1);
        SqlQuery maxTotal(db, u"select max(总流水号) from 消费主表"_s);
        maxTotal.exec();
        const qint64 total = (maxTotal.next() ? maxTotal.value(0).toLongLong() : 0) + 1;
        SqlQuery(db, u"insert into 消费主表 (流水号,总流水号,类型,应收,实收,会员卡号,时间,结帐日期,年份,月份,"
                     "会员卡收取,现金收取,收现金,押金,手牌号) values (:n,:t,'会员卡',:a,:a,'B1',:time,:date,"
                     ":y,:mo,:a,0,0,:d,:r)"_s)
            .bind(u"n"_s, billNo)
            .bind(u"t"_s, total)
            .bind(u"a"_s, due)
            .bind(u"time"_s, now)
            .bind(u"date"_s, now.date())
            .bind(u"y"_s, now.date().year())
            .bind(u"mo"_s, now.date().month())
            .bind(u"d"_s, sums[2])
            .bind(u"r"_s, kRooms[1])
            .exec();
        SqlQuery ins(
            db, u"insert into 消费详细 (流水号,手牌号,消费项目,单价,消费数量,金额,技师,消费日期,消费时间,"
                "操作员,退菜,退菜原因,总流水号,交班完毕) values (:n,:r,:i,:p,:q,:a,:s,:t,:t,:o,:re,"
                ":rr,:tn,'否')"_s);
        for (const QVariantList& v : rows)
            ins.bind(u"n"_s, billNo)
                .bind(u"r"_s, v[0].toString())
                .bind(u"i"_s, v[1].toString())
                .bind(u"p"_s, SqlQuery::moneyFromVariant(v[2]))
                .bind(u"q"_s, SqlQuery::moneyFromVariant(v[3]))
                .bind(u"a"_s, SqlQuery::moneyFromVariant(v[4]))
                .bind(u"s"_s, v[5].toString())
                .bind(u"t"_s, SqlQuery::dateTimeFromVariant(v[6]))
                .bind(u"o"_s, v[7].toString())
                .bind(u"re"_s, v[8].toString())
                .bind(u"rr"_s, v[9].toString())
                .bind(u"tn"_s, total)
                .exec();
        SqlQuery(db, u"update 会员卡表 set 储值金额=储值金额-:a,当前积分=当前积分+:a,最后消费时间=:d "
                     "where 卡号='B1' and 储值金额>=:a"_s)
            .bind(u"a"_s, due)
            .bind(u"d"_s, now.date())
            .exec();
        SqlQuery(db, u"update 酒店手牌表 set 使用状态='脏台',主牌='',开单时间=null,会员卡号='',押金=0,"
                     "结账时间=:t where 主牌=:m"_s)
            .bind(u"t"_s, now)
            .bind(u"m"_s, main)
            .exec();
        SqlQuery(db, u"delete from 店内消费记录 where 主牌=:m"_s).bind(u"m"_s, main).exec();
        tx.commit();
        benchmark::DoNotOptimize(billNo);
    }
}
BENCHMARK(BM_BaselinePlainSql)->Unit(benchmark::kMillisecond);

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
