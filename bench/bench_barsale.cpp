// A bar sale of 10 lines (all stock-kept, a member card paying from its stored value) settled on a
// SQLite hotel in a temporary folder that already holds 5,000 settled bills. The baseline runs the
// same statements as plain prepared SQL in one transaction: read the working lines, the card, take
// the bill numbers, insert the header and the 10 detail rows, move the 10 stock rows, debit the
// card and credit its points, write the trail line, then empty the working lines.

#include "barsales/barsaleservice.h"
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

// Each sale enters this many lines; enterLines picks the item codes 10000, 10007, … 10063, all
// within the 300 seeded codes.
constexpr int kLines = 10;

// The fixture shared by both benchmarks: the temporary folder holds the databases TDM opens, and
// the settings and fixed clock are handed to every service built on it.
struct Hotel {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    AppSettings settings;
    Clock clock;
};

// Built on the first call through the static initialiser and kept for the process, so BM_BarSale
// and the baseline write into the same database and each sees the bills the other has written.
Hotel& hotel() {
    static Hotel* h = [] {
        auto* x = new Hotel;
        x->dm = std::make_unique<TDM>(x->dir.path(), u"bench"_s);
        // The fixed clock dates every sale 2026-03-10, so each bill number taken in the timed runs
        // begins with 20260310.
        x->clock.fix(QDateTime(QDate(2026, 3, 10), QTime(15, 30)));
        x->settings.operatorName = u"admin"_s;
        // The default warehouse matches the '总库' name the stock rows are seeded under.
        x->settings.defaultWarehouse = u"总库"_s;
        const DbSession& db = x->dm->main();
        Transaction tx(db);
        SqlQuery bill(db, u"insert into 消费主表 (流水号,总流水号,类型,应收,实收,结帐日期,时间) values "
                          "(:流水号,:总流水号,:类型,:应收,:应收,:日期,:日期)"_s);
        for (int i = 1; i <= 5000; ++i) {
            // Integer division puts 20 bills on each day: i=1 gives 2025-01-01 with number
            // 202501010002, and i=20 moves to 2025-01-02 with number 0001. The 5,000 bills end at
            // 2025-09-08, so none shares the clock's date prefix.
            const QDate d = QDate(2025, 1, 1).addDays(i / 20);
            bill.bind(u"流水号"_s,
                      d.toString(u"yyyyMMdd"_s) + u"%1"_s.arg(i % 20 + 1, 4, 10, QLatin1Char('0')))
                .bind(u"总流水号"_s, qint64(i))
                .bind(u"类型"_s, u"现金"_s)
                .bind(u"应收"_s, Money::fromInt(100 + i % 300))
                .bind(u"日期"_s, QDateTime(d, QTime(12, 0)))
                .exec();
        }
        // 300 stock-kept items with codes 10000 to 10299, priced 5 + i % 20 (5 to 24) at cost 2.
        SqlQuery item(db, u"insert into 酒店服务项目 (项目编号,项目名称,项目拼音,项目类别,项目价格,成本,"
                          "参与库存计算) values (:c,:n,:p,'酒水',:pr,:co,'是')"_s);
        // Each item holds 1,000,000 in '总库' at unit cost 2 (value 2,000,000), so a sale taking 2
        // of an item runs for a very long time before any stock reaches zero.
        SqlQuery stock(db, u"insert into 库存总表 (项目名称,库房名称,当前库存,单位成本,库存总额) values "
                           "(:n,'总库',:q,:c,:v)"_s);
        for (int i = 0; i < 300; ++i) {
            const QString name = u"商品%1"_s.arg(i);
            item.bind(u"c"_s, QString::number(10000 + i))
                .bind(u"n"_s, name)
                .bind(u"p"_s, u"sp%1"_s.arg(i))
                .bind(u"pr"_s, Money::fromInt(5 + i % 20))
                .bind(u"co"_s, Money::fromInt(2))
                .exec();
            stock.bind(u"n"_s, name)
                .bind(u"q"_s, Money::fromInt(1000000))
                .bind(u"c"_s, Money::fromInt(2))
                .bind(u"v"_s, Money::fromInt(2000000))
                .exec();
        }
        // The card's large stored value keeps the debit guard 储值金额>=:a satisfied across many runs.
        SqlQuery(
            db,
            u"insert into 会员卡表 (卡号,姓名,会员卡类型,储值金额,当前积分) values ('B1','会员','金卡',:b,0)"_s)
            .bind(u"b"_s, Money::fromInt(1000000000))
            .exec();
        tx.commit();
        return x;
    }();
    return *h;
}

// The 10 lines of the next sale, entered as the window enters them.
void enterLines(const BarSaleService& svc) {
    // Starts from clear so every iteration enters the same ten lines with quantity 2 on the row
    // add returned.
    svc.clear();
    for (int i = 0; i < kLines; ++i) {
        const auto l = svc.add(svc.only(QString::number(10000 + i * 7)));
        svc.setQuantity(l.row, Money::fromInt(2));
    }
}

// Entering the lines and building the sale are paused; only settle is timed. The member tender is
// the service's own total, so the card pays the whole bill.
void BM_BarSale(benchmark::State& state) {
    Hotel& h = hotel();
    const BarSaleService svc(h.dm->main(), h.dm->scratch(), h.settings, h.clock, u"bench"_s);
    for (auto _ : state) {
        state.PauseTiming();
        enterLines(svc);
        BarSaleService::Sale sale;
        sale.cardNo = u"B1"_s;
        sale.payment.page = BarSaleService::Page::Mixed;
        sale.payment.tenders.member = svc.total();
        state.ResumeTiming();
        const BarSaleService::Result r = svc.settle(sale);
        benchmark::DoNotOptimize(r.billNo);
    }
}
BENCHMARK(BM_BarSale)->Unit(benchmark::kMillisecond);

// The service only enters the working lines here; the timed part repeats the settle by hand.
void BM_BaselinePlainSql(benchmark::State& state) {
    Hotel& h = hotel();
    const DbSession& db = h.dm->main();
    const DbSession& scratch = h.dm->scratch();
    const BarSaleService svc(db, scratch, h.settings, h.clock, u"bench"_s);
    for (auto _ : state) {
        state.PauseTiming();
        enterLines(svc);
        state.ResumeTiming();
        const QDateTime now = h.clock.now();
        // The working lines are keyed by the same string the service was constructed with.
        SqlQuery lines(scratch,
                       u"select 品名,销售价,数量,金额合计 from 销售临时表 where 时间=:k order by rowid"_s);
        lines.bind(u"k"_s, u"bench"_s).exec();
        QList<QVariantList> rows;
        Money total;
        while (lines.next()) {
            rows << QVariantList{lines.value(0), lines.value(1), lines.value(2), lines.value(3)};
            total += lines.money(3);
        }
        SqlQuery cardQ(db, u"select 姓名,会员卡类型,储值金额 from 会员卡表 where 卡号='B1'"_s);
        cardQ.exec();
        cardQ.next();
        // The transaction opens after the reads, so only the numbering and writes are inside it.
        Transaction tx(db);
        SqlQuery maxNo(db, u"select max(流水号) from 消费主表 where 流水号 like :p"_s);
        maxNo.bind(u"p"_s, now.toString(u"yyyyMMdd"_s) + u'%').exec();
        // max() returns one NULL row when no bill has today's prefix, giving an empty text and
        // number 202603100001; otherwise the highest is incremented as a number, e.g. 202603100007
        // becomes 202603100008.
        const QString last = maxNo.next() ? maxNo.text(0) : QString();
        const QString billNo =
            last.isEmpty() ? now.toString(u"yyyyMMdd"_s) + u"0001"_s : QString::number(last.toLongLong() + 1);
        SqlQuery maxTotal(db, u"select max(总流水号) from 消费主表"_s);
        maxTotal.exec();
        // The running number is global: 5001 after the 5,000 seeded bills, or higher once either
        // benchmark has written more.
        const qint64 totalNo = (maxTotal.next() ? maxTotal.value(0).toLongLong() : 0) + 1;
        // The one value :a fills 应收, 实收, 消费金额 and 会员卡收取; the cash columns are 0 and 结帐日期 is the
        // date at midnight.
        SqlQuery(db,
                 u"insert into 消费主表 (流水号,总流水号,类型,应收,实收,消费金额,会员卡号,会员姓名,时间,"
                 "结帐日期,年份,月份,会员卡收取,现金收取,收现金,打折比率) values (:n,:t,'吧台零售',:a,:a,:a,"
                 "'B1','会员',:time,:date,:y,:mo,:a,0,0,'10')"_s)
            .bind(u"n"_s, billNo)
            .bind(u"t"_s, totalNo)
            .bind(u"a"_s, total)
            .bind(u"time"_s, now)
            .bind(u"date"_s, QDateTime(now.date(), QTime(0, 0)))
            .bind(u"y"_s, now.date().year())
            .bind(u"mo"_s, now.date().month())
            .exec();
        // These three statements are prepared once per run and rebound for each of the ten lines.
        SqlQuery ins(
            db, u"insert into 消费详细 (流水号,总流水号,消费项目,单价,消费数量,金额,技师,消费日期,"
                "消费时间,操作员,手牌号,参与打折,交班完毕) values (:n,:tn,:i,:p,:q,:a,'',:t,:t,'admin','',"
                "'否','否')"_s);
        SqlQuery kept(db, u"select 参与库存计算 from 酒店服务项目 where 项目名称=:n"_s);
        SqlQuery stock(
            db, u"select 当前库存,单位成本,库存总额 from 库存总表 where 项目名称=:n and 库房名称='总库'"_s);
        SqlQuery move(db,
                      u"update 库存总表 set 当前库存=:q,库存总额=:v where 项目名称=:n and 库房名称='总库'"_s);
        for (const QVariantList& v : rows) {
            const Money q = SqlQuery::moneyFromVariant(v[2]);
            ins.bind(u"n"_s, billNo)
                .bind(u"tn"_s, totalNo)
                .bind(u"i"_s, v[0].toString())
                .bind(u"p"_s, SqlQuery::moneyFromVariant(v[1]))
                .bind(u"q"_s, q)
                .bind(u"a"_s, SqlQuery::moneyFromVariant(v[3]))
                .bind(u"t"_s, now)
                .exec();
            kept.bind(u"n"_s, v[0].toString()).exec();
            // An item that is missing or not '是' gets its detail row but no stock move.
            if (!kept.next() || kept.text(0) != u"是"_s)
                continue;
            stock.bind(u"n"_s, v[0].toString()).exec();
            stock.next();
            // Worked example for an item's first sale: quantity 1,000,000 − 2 = 999,998 and value
            // 2,000,000 − 2 × 2 = 1,999,996.
            move.bind(u"q"_s, stock.money(0) - q)
                .bind(u"v"_s, stock.money(2) - stock.money(1) * q)
                .bind(u"n"_s, v[0].toString())
                .exec();
        }
        // The guard leaves the row untouched when the card holds less than the total; the points
        // credited equal the amount debited.
        SqlQuery(
            db,
            u"update 会员卡表 set 储值金额=储值金额-:a,当前积分=当前积分+:a where 卡号='B1' and 储值金额>=:a"_s)
            .bind(u"a"_s, total)
            .exec();
        SqlQuery(db, u"insert into 操作日志 (时间,工作站,操作员,操作,对象,修改前,修改后) values "
                     "(:t,'bench','admin','吧台销售',:n,'','')"_s)
            .bind(u"t"_s, now)
            .bind(u"n"_s, billNo)
            .exec();
        tx.commit();
        // The working lines are emptied on the scratch session after the commit, outside the main
        // transaction.
        SqlQuery(scratch, u"delete from 销售临时表 where 时间=:k"_s).bind(u"k"_s, u"bench"_s).exec();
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
    // A HotelError from the set-up or a settle ends the run with its message and exit code 1.
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const HotelError& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
