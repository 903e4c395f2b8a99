/*
 * Tests GoodsDocuments and SupplierService inside the test process, against a fresh TestHotel for
 * each test function. Fixture pins the shared Clock to 2026-03-15 10:00, sets the default
 * warehouse and operator on the shared AppSettings, adds supplier 001 and three goods (矿泉水
 * stock-kept at cost 0, 可乐 stock-kept at 3, 白糖 not stock-kept at 1), and builds the GoodsDocuments
 * under test. Tests save, pay and remove documents built by draft, then read stock rows, catalogue
 * costs, cash register rows and trail rows back through the free helpers. Refusal checks compare
 * snapshot before and after, so a refused call must leave every counted table and every stock and
 * cost figure as it was.
 */
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "inventory/goodsdocuments.h"
#include "inventory/stockmovements.h"
#include "inventory/supplierservice.h"
#include "support/testhotel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Kind = GoodsDocuments::Kind;
// The warehouse used by every stock row and by the Fixture.
const QString kWarehouse = u"总库房"_s;
const QString kSupplier = u"百润批发"_s;

// cost and category default to 0 and 酒水.
void addGoods(const DbSession& db, const QString& name, bool stockKept, const QString& cost = u"0"_s,
              const QString& category = u"酒水"_s) {
    SqlQuery(db,
             u"insert into 酒店服务项目 (项目名称,项目类别,参与库存计算,成本) values (:名,:类,:库存,:成本)"_s)
        .bind(u"名"_s, name)
        .bind(u"类"_s, category)
        .bind(u"库存"_s, stockKept ? u"是"_s : u"否"_s)
        .bind(u"成本"_s, Money::parse(cost))
        .exec();
    if (stockKept) { // the catalogue opens the row of stock-kept goods
        // openRow runs inside a Transaction that is committed here, so the stock row stays.
        Transaction tx(db);
        StockMovements(db, kWarehouse).openRow(name, Money::parse(cost));
        tx.commit();
    }
}

// "quantity value unit" of the goods' row, "-" when there is none.
QString row(const TestHotel& h, const QString& goods) {
    // Filters by warehouse as well as goods, since stock rows are kept per 库房名称.
    SqlQuery q(h.db(),
               u"select 当前库存,库存总额,单位成本 from 库存总表 where 项目名称=:名 and 库房名称=:库"_s);
    q.bind(u"名"_s, goods).bind(u"库"_s, kWarehouse).exec();
    if (!q.next())
        return u"-"_s;
    return q.money(0).toString() + u' ' + q.money(1).toString() + u' ' + q.money(2).toString();
}

// Catalogue cost from 酒店服务项目 as money text, or "-" for unknown goods. workedStockSequence shows
// that saved receipts move it.
QString cost(const TestHotel& h, const QString& goods) {
    SqlQuery q(h.db(), u"select 成本 from 酒店服务项目 where 项目名称=:名"_s);
    q.bind(u"名"_s, goods).exec();
    return q.next() ? q.money(0).toString() : u"-"_s;
}

// The cash register rows of a document: "资金名称 金额 资金类型", in order.
QStringList cash(const TestHotel& h, const QString& number) {
    // 录入类型 is appended as a fourth part, and it is 自动生成 in every row the tests expect.
    SqlQuery q(h.db(), u"select 资金名称,金额,资金类型,录入类型 from 费用登记表 where 单据编号=:号"_s);
    q.bind(u"号"_s, number).exec();
    QStringList out;
    while (q.next())
        out << q.text(0) + u' ' + q.text(1) + u' ' + q.text(2) + u' ' + q.text(3);
    return out;
}

// Everything a save or deletion may touch, to show a refusal changed nothing.
QString snapshot(const TestHotel& h) {
    // Counts appear as "table=n", so a test can rewrite one table's count, as
    // deletingAReceiptRestores does for 操作日志.
    QStringList parts;
    for (const QString& t : {u"采购进货主表"_s, u"采购进货明细表"_s, u"采购退货明细表"_s, u"报损主表"_s,
                             u"报损明细表"_s, u"费用登记表"_s, u"操作日志"_s})
        parts << t + u'=' + h.scalar(u"select count(*) from "_s + t);
    // Every stock row and every catalogue cost are added, ordered by name, so the strings compare
    // equal when nothing changed.
    SqlQuery q(h.db(), u"select 项目名称,当前库存,库存总额,单位成本 from 库存总表 order by 项目名称"_s);
    q.exec();
    while (q.next())
        parts << q.text(0) + u' ' + q.money(1).toString() + u' ' + q.money(2).toString() + u' ' +
                     q.money(3).toString();
    SqlQuery c(h.db(), u"select 项目名称,成本 from 酒店服务项目 order by 项目名称"_s);
    c.exec();
    while (c.next())
        parts << c.text(0) + u' ' + c.money(1).toString();
    return parts.join(u'|');
}

// Losses carry no supplier; the other kinds carry kSupplier. When paid is left empty, saves in
// these tests count the whole amount as paid or received. For example, 10 at 2 gives a cash row of
// -20.
GoodsDocuments::Draft draft(Kind kind, QList<GoodsDocuments::LineInput> lines, const QString& paid = {}) {
    GoodsDocuments::Draft d;
    d.kind = kind;
    d.supplier = kind == Kind::Loss ? QString() : kSupplier;
    d.paid = paid;
    d.lines = std::move(lines);
    return d;
}

// A supplier with only an id and a full name; every other field is empty.
SupplierService::Supplier named(const QString& fullName, const QString& id = {}) {
    SupplierService::Supplier s;
    s.id = id;
    s.fullName = fullName;
    return s;
}

// h is declared before docs, so the hotel already exists when docs is built from its database.
struct Fixture {
    TestHotel h;
    GoodsDocuments docs{h.db(), AppSettings::instance(), Clock::instance()};
    Fixture() {
        // The day in every document number comes from this clock, so it is 20260315 here.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        AppSettings::instance().defaultWarehouse = kWarehouse;
        AppSettings::instance().operatorName = u"admin"_s;
        // Supplier 001 with code GYS001, under the name that drafts use.
        SqlQuery(h.db(), u"insert into 供货商信息 (编号,单位编号,单位全称) values ('001','GYS001',:名)"_s)
            .bind(u"名"_s, kSupplier)
            .exec();
        addGoods(h.db(), u"矿泉水"_s, true);
        // 可乐 starts with a catalogue and stock unit cost of 3. 白糖 is not stock-kept and is the
        // only goods in category 配料.
        addGoods(h.db(), u"可乐"_s, true, u"3"_s);
        addGoods(h.db(), u"白糖"_s, false, u"1"_s, u"配料"_s);
    }
};

} // namespace

class TestGoodsDocuments : public QObject {
    Q_OBJECT
private slots:
    // The clock is a shared instance, so its fixed time is released after each test function.
    void cleanup() { Clock::instance().release(); }

    // Receive 10 at 2, receive 10 at 3, write off 3, return the rest: stock, catalogue cost and cash
    // register after each document.
    void workedStockSequence() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        const QString w = u"矿泉水"_s;
        // 10 at 2 gives stock of 10 20 2, and the catalogue cost follows the unit cost.
        auto s1 = f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"2"_s}}));
        QCOMPARE(s1.number, u"JH2026031501"_s);
        QCOMPARE(row(f.h, w), u"10 20 2"_s);
        QCOMPARE(cost(f.h, w), u"2"_s);
        // The purchase writes one automatic cash row: an expense of the whole 20, since paid was
        // left empty.
        QCOMPARE(cash(f.h, s1.number), QStringList{u"采购进货 -20 支出 自动生成"_s});
        QCOMPARE(s1.stock.size(), 1);
        // The result's stock list has one entry for the one stock-kept line, with quantity 10.
        QCOMPARE(s1.stock[0].quantity.toString(), u"10"_s);

        auto s2 = f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"3"_s}}));
        QCOMPARE(s2.number, u"JH2026031502"_s);
        // (20 + 30) / (10 + 10) = 2.5, and the catalogue cost moves with it.
        QCOMPARE(row(f.h, w), u"20 50 2.5"_s);
        QCOMPARE(cost(f.h, w), u"2.5"_s);
        QCOMPARE(cash(f.h, s2.number), QStringList{u"采购进货 -30 支出 自动生成"_s});

        auto s3 = f.docs.save(draft(Kind::Loss, {{w, u"3"_s, {}}}));
        // Loss reports start their own series at 01.
        QCOMPARE(s3.number, u"BS2026031501"_s);
        // The loss takes 3 units off at the stock unit cost of 2.5: 20 − 3 = 17 and 50 − 7.5 =
        // 42.5. The cost is unchanged and no cash row is written.
        QCOMPARE(row(f.h, w), u"17 42.5 2.5"_s);
        QCOMPARE(cost(f.h, w), u"2.5"_s);
        QVERIFY(cash(f.h, s3.number).isEmpty());
        QCOMPARE(f.h.scalar(u"select 报损金额 from 报损主表"_s), u"75000"_s); // 3 × catalogue 2.5

        auto s4 = f.docs.save(draft(Kind::Return, {{w, u"17"_s, u"2.5"_s}}));
        QCOMPARE(s4.number, u"TH2026031501"_s);
        // Returning all 17 at 2.5 empties the quantity and total but keeps the last unit cost of
        // 2.5.
        QCOMPARE(row(f.h, w), u"0 0 2.5"_s);
        QCOMPARE(cost(f.h, w), u"2.5"_s);
        // A return's cash row is income: 17 × 2.5 = 42.5.
        QCOMPARE(cash(f.h, s4.number), QStringList{u"采购退货 42.5 收入 自动生成"_s});
        // One trail row is written for each document saved.
        QCOMPARE(f.h.scalar(u"select count(*) from 操作日志 where 操作='库存单据'"_s), u"4"_s);
    }

    // Deleting the second receipt restores the figures before it; header, lines, cash row go in the
    // same transaction, with a trail row.
    void deletingAReceiptRestores() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        const QString w = u"矿泉水"_s;
        f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"2"_s}}));
        // Taken after the first receipt, when 操作日志 holds one row.
        const QString before = snapshot(f.h);
        const QString first = row(f.h, w), firstCost = cost(f.h, w);
        // 白糖 is not stock-kept, so its line adds a detail row but changes no stock.
        auto s2 = f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"3"_s}, {u"白糖"_s, u"5"_s, u"1"_s}}));
        QCOMPARE(row(f.h, w), u"20 50 2.5"_s);
        // remove returns the header of the document it deleted.
        const auto h = f.docs.remove(s2.number);
        QCOMPARE(h.number, s2.number);
        QCOMPARE(row(f.h, w), first);
        QCOMPARE(cost(f.h, w), firstCost);
        QVERIFY(cash(f.h, s2.number).isEmpty());
        QCOMPARE(f.h.scalar(u"select count(*) from 采购进货明细表 where 货单编号='"_s + s2.number + u"'"_s),
                 u"0"_s);
        // header gives an empty optional once the document is gone.
        QVERIFY(!f.docs.header(s2.number));
        // two trail rows more than before: the save and the deletion
        QCOMPARE(snapshot(f.h).replace(u"操作日志=3"_s, u"操作日志=1"_s), before);
        // The newest trail row records the deletion, with 已删除 in 修改后.
        QCOMPARE(f.h.scalar(u"select 修改后 from 操作日志 order by id desc"_s), u"已删除"_s);
    }

    // A deleted return puts the goods back and re-averages.
    void deletingAReturnPutsBack() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        const QString w = u"矿泉水"_s;
        f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"2"_s}}));
        f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"3"_s}}));
        // Returning 4 at 2.5 with 6 received gives 20 − 4 = 16 and 50 − 10 = 40. The cash row
        // holds only the 6.
        auto r = f.docs.save(draft(Kind::Return, {{w, u"4"_s, u"2.5"_s}}, u"6"_s));
        QCOMPARE(row(f.h, w), u"16 40 2.5"_s);
        QCOMPARE(cash(f.h, r.number), QStringList{u"采购退货 6 收入 自动生成"_s});
        f.docs.remove(r.number);
        // Deleting the return adds the 4 units and the 10 back, giving 20 50 2.5 again.
        QCOMPARE(row(f.h, w), u"20 50 2.5"_s);
        QVERIFY(cash(f.h, r.number).isEmpty());
        QCOMPARE(f.h.scalar(u"select count(*) from 采购退货明细表"_s), u"0"_s);
    }

    // Goods sold since the receipt: the deletion is still done and the row shows the true shortfall at
    // the unit cost it had, instead of a cost averaged over a negative quantity.
    void deletingAfterSalesShowsTheShortfall() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        const QString w = u"矿泉水"_s;
        f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"2"_s}}));
        auto s2 = f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"3"_s}}));
        {
            Transaction tx(f.h.db());
            // Issuing 15 outside any document leaves 5 units worth 12.5.
            StockMovements(f.h.db(), kWarehouse).issue(w, Money::fromInt(15));
            tx.commit();
        }
        QCOMPARE(row(f.h, w), u"5 12.5 2.5"_s);
        f.docs.remove(s2.number);
        // Taking back the receipt's 10 units gives −5. Subtracting its 30 would give a total of
        // −17.5, but the row shows −5 × 2.5 = −12.5, keeping the unit cost.
        QCOMPARE(row(f.h, w), u"-5 -12.5 2.5"_s);
        QCOMPARE(cost(f.h, w), u"2.5"_s);
    }

    // A deletion that fails part-way (the second line's row would leave the range) leaves everything,
    // the first line's stock included, as it was.
    void deletionIsOneTransaction() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        auto s = f.docs.save(
            draft(Kind::Purchase, {{u"矿泉水"_s, u"10"_s, u"2"_s}, {u"可乐"_s, u"10"_s, u"3"_s}}));
        // 可乐's quantity is set so low that taking its 10 back leaves the range, while 矿泉水's line
        // alone would succeed.
        f.h.db().exec(
            u"update 库存总表 set 当前库存=-9223372036850000000, 库存总额=0 where 项目名称='可乐'"_s);
        const QString before = snapshot(f.h);
        try {
            f.docs.remove(s.number);
            QFAIL("a deletion past the range was done");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"库存数量或金额超出范围：可乐"_s);
        }
        // Neither 矿泉水's row nor any table count moved, and the header is still there.
        QCOMPARE(snapshot(f.h), before);
        QVERIFY(f.docs.header(s.number));
    }

    // Numbers: the day's "01" first; a purchase takes the highest number of any document of the day,
    // a return only the returns', a loss report its own; other days do not count.
    void numbering() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        const QString w = u"矿泉水"_s;
        // The day before the fixture's day, late in the evening.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 14), QTime(22, 0)));
        QCOMPARE(f.docs.save(draft(Kind::Purchase, {{w, u"1"_s, u"2"_s}})).number, u"JH2026031401"_s);
        // Returns count only among themselves, so TH starts at 01 even after JH2026031401.
        QCOMPARE(f.docs.save(draft(Kind::Return, {{w, u"1"_s, u"2"_s}})).number, u"TH2026031401"_s);
        QCOMPARE(f.docs.save(draft(Kind::Return, {{w, u"1"_s, u"2"_s}})).number, u"TH2026031402"_s);
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
        // proposedNumber gives the next number without saving anything, and the 14th's documents
        // do not count on the 15th.
        QCOMPARE(f.docs.proposedNumber(Kind::Purchase), u"JH2026031501"_s);
        QCOMPARE(f.docs.save(draft(Kind::Purchase, {{w, u"1"_s, u"2"_s}})).number, u"JH2026031501"_s);
        QCOMPARE(f.docs.save(draft(Kind::Return, {{w, u"1"_s, u"2"_s}})).number, u"TH2026031501"_s);
        QCOMPARE(f.docs.save(draft(Kind::Return, {{w, u"1"_s, u"2"_s}})).number, u"TH2026031502"_s);
        // the returns in between advance the purchase numbering
        QCOMPARE(f.docs.save(draft(Kind::Purchase, {{w, u"1"_s, u"2"_s}})).number, u"JH2026031503"_s);
        // The returns' own highest number is 02, so the purchase numbered 03 in between does not
        // move them.
        QCOMPARE(f.docs.save(draft(Kind::Return, {{w, u"1"_s, u"2"_s}})).number, u"TH2026031503"_s);
        QCOMPARE(f.docs.save(draft(Kind::Loss, {{w, u"1"_s, {}}})).number, u"BS2026031501"_s);
        // After BS2026031501, the proposal for a loss is 02.
        QCOMPARE(f.docs.proposedNumber(Kind::Loss), u"BS2026031502"_s);
    }

    void followingNumbers_data() {
        // max holds the highest stored digits and next the expected result; next is empty when
        // following must throw.
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QString() << u"2026031501"_s;
        QTest::newRow("other day") << u"2026031407"_s << u"2026031501"_s;
        QTest::newRow("same day") << u"2026031509"_s << u"2026031510"_s;
        // With 99 taken, the day has no number left.
        QTest::newRow("day full") << u"2026031599"_s << QString();
    }
    void followingNumbers() {
        QFETCH(QString, max);
        QFETCH(QString, next);
        // For rows with a result, no exception may come and the result must not be empty. For the
        // full day, only the exception with its message passes.
        try {
            QCOMPARE(GoodsDocuments::following(max, QDate(2026, 3, 15)), next);
            QVERIFY(!next.isEmpty());
        } catch (const HotelError& e) {
            QVERIFY2(next.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.message(), u"今天的货单编号已经用完！！"_s);
        }
    }

    // A number another station stored meanwhile makes the save take the next one.
    void takenNumberIsRetried() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        // a header whose digits the maximum does not see (as if written after it was read)
        SqlQuery(
            f.h.db(),
            u"insert into 采购进货主表 (货单编号,货单辅助编号,单据类型) values ('JH2026031501',0,'进货')"_s)
            .exec();
        // The save first tries 01, finds it stored, and takes 02 instead of failing.
        QCOMPARE(f.docs.save(draft(Kind::Purchase, {{u"矿泉水"_s, u"1"_s, u"2"_s}})).number,
                 u"JH2026031502"_s);
        // The inserted header is still stored exactly once.
        QCOMPARE(f.h.scalar(u"select count(*) from 采购进货主表 where 货单编号='JH2026031501'"_s), u"1"_s);
    }

    // Inputs are checked before anything is written.
    void refusals_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("line"); // goods, quantity, unit cost
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("message");
        // Kinds pass through the data table as ints and are cast back in refusals.
        const int P = int(Kind::Purchase), R = int(Kind::Return), L = int(Kind::Loss);
        // An empty line list means the draft gets no line at all.
        QTest::newRow("no lines") << P << QStringList() << QString() << kSupplier << u"请先添加产品！！"_s;
        QTest::newRow("unknown goods") << P << QStringList{u"香烟"_s, u"1"_s, u"2"_s} << QString()
                                       << kSupplier << u"香烟没有在商品资料里设置，不能入库"_s;
        QTest::newRow("unknown goods returned") << R << QStringList{u"香烟"_s, u"1"_s, u"2"_s} << QString()
                                                << kSupplier << u"香烟没有在商品资料里设置，不能入库"_s;
        QTest::newRow("negative quantity") << P << QStringList{u"矿泉水"_s, u"-1"_s, u"2"_s} << QString()
                                           << kSupplier << u"矿泉水 的数量不能小于0：-1"_s;
        QTest::newRow("negative return") << R << QStringList{u"矿泉水"_s, u"-1"_s, u"2"_s} << QString()
                                         << kSupplier << u"矿泉水 的数量不能小于0：-1"_s;
        QTest::newRow("letters") << P << QStringList{u"矿泉水"_s, u"十"_s, u"2"_s} << QString() << kSupplier
                                 << u"矿泉水 的数量必须是数字：十"_s;
        QTest::newRow("empty cost") << P << QStringList{u"矿泉水"_s, u"1"_s, QString()} << QString()
                                    << kSupplier << u"矿泉水 的单位成本必须是数字："_s;
        QTest::newRow("negative cost") << P << QStringList{u"矿泉水"_s, u"1"_s, u"-2"_s} << QString()
                                       << kSupplier << u"矿泉水 的单位成本不能小于0：-2"_s;
        QTest::newRow("huge quantity") << P << QStringList{u"矿泉水"_s, u"1000001"_s, u"2"_s} << QString()
                                       << kSupplier << u"矿泉水 的数量不能超过1000000：1000001"_s;
        // 1000000 × 10000000 = 10^13, above the document limit in the message, although each field
        // on its own passes its own check.
        QTest::newRow("huge amount") << P << QStringList{u"矿泉水"_s, u"1000000"_s, u"10000000"_s}
                                     << QString() << kSupplier << u"单据金额不能超过10000000000元！！"_s;
        // 10 × 2 = 20 is payable, so 21 is refused.
        QTest::newRow("paid more than payable") << P << QStringList{u"矿泉水"_s, u"10"_s, u"2"_s} << u"21"_s
                                                << kSupplier << u"实付货款不能超过20：21"_s;
        QTest::newRow("negative paid") << P << QStringList{u"矿泉水"_s, u"10"_s, u"2"_s} << u"-1"_s
                                       << kSupplier << u"实付货款不能小于0：-1"_s;
        // For a return the paid field is the amount received, and its message names it that way.
        QTest::newRow("received in letters") << R << QStringList{u"矿泉水"_s, u"10"_s, u"2"_s} << u"abc"_s
                                             << kSupplier << u"实收帐款必须是数字：abc"_s;
        QTest::newRow("no supplier") << P << QStringList{u"矿泉水"_s, u"10"_s, u"2"_s} << QString()
                                     << QString() << u"请选择供货商！！"_s;
        // The supplier must exist, not just be given, for returns as well.
        QTest::newRow("unknown supplier") << R << QStringList{u"矿泉水"_s, u"10"_s, u"2"_s} << QString()
                                          << u"别家"_s << u"没有这个供货商：别家"_s;
        // A loss needs no supplier and no unit cost, but its quantity is still checked.
        QTest::newRow("loss in letters") << L << QStringList{u"矿泉水"_s, u"x"_s, QString()} << QString()
                                         << QString() << u"矿泉水 的数量必须是数字：x"_s;
    }
    void refusals() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(int, kind);
        QFETCH(QStringList, line);
        QFETCH(QString, paid);
        QFETCH(QString, supplier);
        QFETCH(QString, message);
        Fixture f;
        // A purchase is saved first, so the refused save meets existing stock, numbers and trail
        // rows.
        f.docs.save(draft(Kind::Purchase, {{u"矿泉水"_s, u"10"_s, u"2"_s}}));
        const QString before = snapshot(f.h);
        GoodsDocuments::Draft d = draft(Kind(kind), {}, paid);
        // This replaces the supplier that draft set, including with an empty one.
        d.supplier = supplier;
        // Only rows with a line add one; the "no lines" row saves none.
        if (!line.isEmpty())
            d.lines << GoodsDocuments::LineInput{line[0], line[1], line[2]};
        try {
            f.docs.save(d);
            QFAIL("saved");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(snapshot(f.h), before);
    }

    // Overage, catalogue-cost loss lines, goods that are not stock-kept, partial payment.
    void lossOverageAndOtherLines() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        const QString w = u"矿泉水"_s;
        f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"2"_s}}));
        f.docs.save(draft(Kind::Purchase, {{w, u"10"_s, u"3"_s}}));
        // A loss of −2 is an overage. Stock goes up by 2 at its own unit cost, so 50 + 5 = 55,
        // while the line's 9 only sets the document total.
        auto l = f.docs.save(draft(Kind::Loss, {{w, u"-2"_s, u"9"_s}}));
        QCOMPARE(row(f.h, w), u"22 55 2.5"_s); // the stock's own unit cost, not the line's
        // −2 × 9 = −18.
        QCOMPARE(l.total.toString(), u"-18"_s);
        // 100 units of 白糖, which is not stock-kept, at 1 each with 60 paid.
        auto p = f.docs.save(draft(Kind::Purchase, {{u"白糖"_s, u"100"_s, u"1"_s}}, u"60"_s));
        QCOMPARE(row(f.h, u"白糖"_s), u"-"_s);
        QCOMPARE(f.h.scalar(u"select count(*) from 采购进货明细表 where 项目名称='白糖'"_s), u"1"_s);
        QCOMPARE(cash(f.h, p.number), QStringList{u"采购进货 -60 支出 自动生成"_s});
        const auto hdr = f.docs.header(p.number);
        QVERIFY(hdr);
        QCOMPARE(hdr->payable.toString(), u"100"_s);
        QCOMPARE(hdr->paid.toString(), u"60"_s);
        // outstanding is payable minus paid: 100 − 60 = 40.
        QCOMPARE(hdr->outstanding().toString(), u"40"_s);
        // There are no stock-kept goods in this document, so the result has no stock entries.
        QVERIFY(p.stock.isEmpty());
    }

    // Later payments raise the paid (received) amount up to what is owed, with a cash register row and
    // a trail row; anything else is refused without a change.
    void payments() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        // 50 × 2 = 100 payable with 60 paid, followed by a return of 5 × 2 = 10 with nothing
        // received.
        auto p = f.docs.save(draft(Kind::Purchase, {{u"可乐"_s, u"50"_s, u"2"_s}}, u"60"_s));
        auto r = f.docs.save(draft(Kind::Return, {{u"可乐"_s, u"5"_s, u"2"_s}}, u"0"_s));
        // Paying 30 more leaves 100 − 90 = 10 outstanding.
        const auto paid = f.docs.pay(p.number, u"30"_s);
        QCOMPARE(paid.outstanding.toString(), u"10"_s);
        QCOMPARE(f.docs.header(p.number)->paid.toString(), u"90"_s);
        // A later payment adds its own cash row (单据付款 for a purchase) after the save's row.
        QCOMPARE(cash(f.h, p.number),
                 (QStringList{u"采购进货 -60 支出 自动生成"_s, u"单据付款 -30 支出 自动生成"_s}));
        // Receiving 10 settles the return and adds a 退货收款 income row.
        QCOMPARE(f.docs.pay(r.number, u"10"_s).outstanding.toString(), u"0"_s);
        QCOMPARE(f.docs.header(r.number)->received.toString(), u"10"_s);
        QCOMPARE(cash(f.h, r.number),
                 (QStringList{u"采购退货 0 收入 自动生成"_s, u"退货收款 10 收入 自动生成"_s}));
        // The trail row records the new received total and this payment.
        QCOMPARE(f.h.scalar(u"select 修改后 from 操作日志 order by id desc"_s), u"实收帐款=10；本次=10"_s);

        const QString before = snapshot(f.h);
        // Each entry is "number amount", split on the space before pay is called.
        const QList<QPair<QString, QString>> refused{
            {p.number + u" 11"_s, u"本次付款不能超过未结金额10！！"_s},
            {r.number + u" 1"_s, u"本次收款不能超过未结金额0！！"_s},
            {p.number + u" 0"_s, u"付款金额必须大于0！！"_s},
            {p.number + u" -5"_s, u"付款金额不能小于0：-5"_s},
            {p.number + u" 五"_s, u"付款金额必须是数字：五"_s},
            {u"JH1 5"_s, u"没有找到该单据：JH1"_s}};
        for (const auto& [args, message] : refused) {
            const QStringList a = args.split(u' ');
            try {
                f.docs.pay(a[0], a[1]);
                QFAIL(qPrintable(args));
            } catch (const HotelError& e) {
                QCOMPARE(e.message(), message);
            }
        }
        // None of the six refusals changed anything.
        QCOMPARE(snapshot(f.h), before);
        // a deletion takes the later payments' cash rows with it
        f.docs.remove(p.number);
        QVERIFY(cash(f.h, p.number).isEmpty());
    }

    // Each operation needs its right.
    void rights_data() {
        // string chooses which rights string setRight replaces; position is the 1-based character
        // set to '0'.
        QTest::addColumn<int>("string");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("operation");
        // Purchase, return, loss, pay and delete are checked in string 3, with pay and delete at
        // the same position. Adding a supplier is checked in string 1.
        QTest::newRow("purchase") << 3 << 1 << u"purchase"_s;
        QTest::newRow("return") << 3 << 2 << u"return"_s;
        QTest::newRow("loss") << 3 << 4 << u"loss"_s;
        QTest::newRow("pay") << 3 << 5 << u"pay"_s;
        QTest::newRow("delete") << 3 << 5 << u"delete"_s;
        QTest::newRow("supplier") << 1 << 3 << u"supplier"_s;
    }
    void rights() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(int, string);
        QFETCH(int, position);
        QFETCH(QString, operation);
        Fixture f;
        // Saved while all rights are still granted, so pay and delete have a document to act on.
        auto p = f.docs.save(draft(Kind::Purchase, {{u"可乐"_s, u"5"_s, u"2"_s}}, u"0"_s));
        const QString before = snapshot(f.h);
        // A 47-character string of '1' with only the tested position turned to '0'.
        QString r(47, u'1');
        r[position - 1] = u'0';
        AppSettings::instance().setRight(string, r);
        try {
            if (operation == u"purchase"_s)
                f.docs.save(draft(Kind::Purchase, {{u"可乐"_s, u"5"_s, u"2"_s}}));
            else if (operation == u"return"_s)
                f.docs.save(draft(Kind::Return, {{u"可乐"_s, u"5"_s, u"2"_s}}));
            else if (operation == u"loss"_s)
                f.docs.save(draft(Kind::Loss, {{u"可乐"_s, u"5"_s, {}}}));
            else if (operation == u"pay"_s)
                f.docs.pay(p.number, u"1"_s);
            else if (operation == u"delete"_s)
                f.docs.remove(p.number);
            else
                SupplierService(f.h.db(), AppSettings::instance(), Clock::instance()).add(named(u"新"_s));
            QFAIL("done without the right");
        } catch (const HotelError& e) {
            // Every missing-right message begins with 您没有.
            QVERIFY2(e.message().startsWith(u"您没有"_s), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(f.h), before);
        // snapshot does not count suppliers, so their count is checked separately.
        QCOMPARE(f.h.scalar(u"select count(*) from 供货商信息"_s), u"1"_s);
    }

    // The accounts query: by date range (to the end of the last day) and supplier.
    void accountsQuery() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        GoodsDocuments::Draft d = draft(Kind::Purchase, {{u"可乐"_s, u"1"_s, u"2"_s}});
        // Numbers still come from the clock's 15th, so the purchase dated the 10th is
        // JH2026031501. Only the document date changes.
        d.date = QDate(2026, 3, 10);
        f.docs.save(d);
        d.date = QDate(2026, 3, 12);
        f.docs.save(d);
        d.kind = Kind::Return;
        // The return shares the 12th's date and becomes TH2026031501.
        f.docs.save(d);
        auto numbers = [](const QList<GoodsDocuments::Header>& hs) {
            QStringList out;
            for (const auto& h : hs)
                out << h.number + u' ' + h.type;
            return out;
        };
        // Empty dates set no bound.
        QCOMPARE(numbers(f.docs.headers(std::nullopt, {}, {})).size(), 3);
        // Only the documents dated the 12th come back: one purchase and one return.
        QCOMPARE(numbers(f.docs.headers(std::nullopt, QDate(2026, 3, 12), QDate(2026, 3, 12))),
                 (QStringList{u"JH2026031502 进货"_s, u"TH2026031501 退货"_s}));
        // Kind::Purchase leaves the return out.
        QCOMPARE(numbers(f.docs.headers(Kind::Purchase, QDate(2026, 3, 1), QDate(2026, 3, 12))),
                 (QStringList{u"JH2026031501 进货"_s, u"JH2026031502 进货"_s}));
        // An unknown supplier matches nothing, while kSupplier matches all three documents.
        QVERIFY(f.docs.headers(std::nullopt, {}, {}, u"别家"_s).isEmpty());
        QCOMPARE(f.docs.headers(std::nullopt, {}, {}, kSupplier).size(), 3);
        // lines gives detail lines, and for Kind::Return only the return's single line falls on
        // the 12th.
        QCOMPARE(f.docs.lines(Kind::Return, QDate(2026, 3, 12), QDate(2026, 3, 12)).size(), 1);
        // Categories come from the catalogue: 配料 from 白糖 comes first, and 酒水 from the other two
        // goods is also present.
        QCOMPARE(f.docs.categories().first(), u"配料"_s);
        QVERIFY(f.docs.categories().contains(u"酒水"_s));
        QCOMPARE(f.docs.goodsOf(u"配料"_s), QStringList{u"白糖"_s});
    }

    void suppliers() {
        HOTEL_REQUIRE_ENGINE();
        Fixture f;
        const SupplierService svc(f.h.db(), AppSettings::instance(), Clock::instance());
        // The id is left empty and assigned as 002, the next after 001. The full name is trimmed.
        const auto added = svc.add({{}, u"GYS002"_s, u" 洁雅用品 "_s, u"钱小姐"_s, u"0571"_s, u"临平"_s, {}});
        QCOMPARE(added.id, u"002"_s);
        QCOMPARE(added.fullName, u"洁雅用品"_s);
        // list filters by part of the full name.
        QCOMPARE(svc.list(u"洁雅"_s).size(), 1);
        QCOMPARE(svc.list().size(), 2);
        // Runs op, requires exactly this message, and checks that neither the tables in snapshot
        // nor the supplier rows in h2 changed.
        auto refused = [&](const std::function<void()>& op, const QString& message) {
            const QString before = snapshot(f.h) + h2(f);
            try {
                op();
                QFAIL("done");
            } catch (const HotelError& e) {
                QCOMPARE(e.message(), message);
            }
            QCOMPARE(snapshot(f.h) + h2(f), before);
        };
        refused([&] { svc.add(named(kSupplier)); }, u"供货商 百润批发 已经存在！！"_s);
        // A name made only of spaces is refused with the same message as a missing name.
        refused([&] { svc.add(named(u"  "_s)); }, u"请输入单位全称！！"_s);
        // Renaming 002 to an existing supplier's name is refused just like adding that name.
        refused([&] { svc.edit(named(kSupplier, u"002"_s)); }, u"供货商 百润批发 已经存在！！"_s);
        refused([&] { svc.remove(u"009"_s); }, u"没有找到该供货商！！"_s);
        // A successful edit of 002 changes both its name and its phone.
        svc.edit({u"002"_s, u"GYS002"_s, u"洁雅酒店用品"_s, u"钱小姐"_s, u"0571-1"_s, {}, {}});
        QCOMPARE(svc.byName(u"洁雅酒店用品"_s).phone, u"0571-1"_s);
        auto p = f.docs.save(draft(Kind::Purchase, {{u"可乐"_s, u"1"_s, u"2"_s}}));
        // A supplier that has documents can still be removed.
        svc.remove(u"001"_s);
        QCOMPARE(svc.list().size(), 1);
        QCOMPARE(f.docs.header(p.number)->supplier, kSupplier); // documents keep the name
        // The add, the edit and the removal each write one 基础资料 trail row; the refusals write
        // none.
        QCOMPARE(f.h.scalar(u"select count(*) from 操作日志 where 操作='基础资料'"_s), u"3"_s);
    }

private:
    // Number, name and phone for each supplier row, since snapshot leaves 供货商信息 out.
    static QString h2(Fixture& f) {
        QStringList out;
        SqlQuery q(f.h.db(), u"select 编号,单位全称,联系电话 from 供货商信息 order by 编号"_s);
        q.exec();
        while (q.next())
            out << q.text(0) + q.text(1) + q.text(2);
        return out.join(u',');
    }
};

// QTEST_GUILESS_MAIN supplies a main that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestGoodsDocuments)
#include "tst_goodsdocuments.moc"
