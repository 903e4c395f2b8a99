/*
 * Tests StockMovements directly against the stock table 库存总表 and the catalogue 酒店服务项目, without any
 * window. `sequence` runs one goods item through scripted steps and checks the row after every
 * step. A final check compares the catalogue cost at the end. Other tests cover results that would
 * leave the money range, goods that are not stock-kept, separate warehouses, and rollback of an
 * uncommitted transaction.
 */
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "inventory/stockmovements.h"
#include "support/testhotel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shorthand for parsing a Latin-1 money literal.
Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// Only adds the catalogue item, so every test starts with no stock row.
void addGoods(const DbSession& db, const QString& name, bool stockKept, const char* cost = "0") {
    SqlQuery(db, u"insert into 酒店服务项目 (项目名称,参与库存计算,成本) values (:名,:库存,:成本)"_s)
        .bind(u"名"_s, name)
        .bind(u"库存"_s, stockKept ? u"是"_s : u"否"_s)
        .bind(u"成本"_s, m(cost))
        .exec();
}

// "quantity value unit" of the goods' row, "-" when there is none; an empty unit cost shows as "null".
QString row(const DbSession& db, const QString& goods, const QString& warehouse) {
    SqlQuery q(db, u"select 当前库存,库存总额,单位成本 from 库存总表 where 项目名称=:名 and 库房名称=:库"_s);
    q.bind(u"名"_s, goods).bind(u"库"_s, warehouse).exec();
    if (!q.next())
        return u"-"_s;
    const QString unit = q.value(2).isNull() ? u"null"_s : q.money(2).toString();
    return q.money(0).toString() + u' ' + q.money(1).toString() + u' ' + unit;
}

} // namespace

class TestStockMovements : public QObject {
    Q_OBJECT
private slots:
    // One stock-kept goods item taken through the movements in order; each row states the row after it.
    void sequence_data() {
        // Each step is "verb figures". The quantity comes first; receive, return, undoreturn,
        // undoreceipt and writeoff also take a line value and a unit cost. expected[i] is the row
        // after steps[i].
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("catalogueCost");
        // The second receipt averages: (20 + 30) / (10 + 10) = 2.5.
        QTest::newRow("receive twice averages") << QStringList{u"receive 10 20 2"_s, u"receive 10 30 3"_s}
                                                << QStringList{u"10 20 2"_s, u"20 50 2.5"_s} << u"2.5"_s;
        QTest::newRow("return everything falls back to the line's cost")
            << QStringList{u"receive 10 20 2"_s, u"receive 10 30 3"_s, u"return 20 50 2.5"_s}
            << QStringList{u"10 20 2"_s, u"20 50 2.5"_s, u"0 0 2.5"_s} << u"2.5"_s;
        QTest::newRow("write off keeps the unit cost")
            << QStringList{u"receive 10 20 2"_s, u"receive 10 30 3"_s, u"writeoff 3 7.5 2.5"_s}
            << QStringList{u"10 20 2"_s, u"20 50 2.5"_s, u"17 42.5 2.5"_s} << u"2.5"_s;
        // Issuing with no row creates one: negative quantity, zero value, no unit cost.
        QTest::newRow("selling without a row")
            << QStringList{u"issue 5"_s} << QStringList{u"-5 0 null"_s} << u"0"_s;
        QTest::newRow("issue and put back at cost")
            << QStringList{u"receive 10 20 2"_s, u"issue 3"_s, u"issue -1"_s}
            << QStringList{u"10 20 2"_s, u"7 14 2"_s, u"8 16 2"_s}
            << u"0"_s; // the first receipt into an empty row leaves the catalogue cost alone
        QTest::newRow("return without a row goes negative")
            << QStringList{u"return 4 10 2.5"_s} << QStringList{u"-4 -10 2.5"_s} << u"0"_s;
        // 10 / 3.5 = 2.857142… is kept as 2.8571. The value is then recomputed as 3.5 × 2.8571 =
        // 9.99985 and stored as 9.9998, not the 10 received.
        QTest::newRow("thirds round to four places")
            << QStringList{u"receive 3 10 3.3333"_s, u"receive 0.5 0 0"_s}
            << QStringList{u"3 10 3.3333"_s, u"3.5 9.9998 2.8571"_s} << u"2.8571"_s;
        // Opening a row wipes quantity and value and sets only the unit cost. The catalogue cost
        // stays 0.
        QTest::newRow("open row resets an existing row") << QStringList{u"receive 10 20 2"_s, u"open 4"_s}
                                                         << QStringList{u"10 20 2"_s, u"0 0 4"_s} << u"0"_s;
        QTest::newRow("open row with an empty cost")
            << QStringList{u"open"_s} << QStringList{u"0 0 null"_s} << u"0"_s;
        // Nothing on hand to average with: the receipt's own cost stands, never a negative or
        // inflated quotient, and a later loss is valued at it.
        QTest::newRow("receipt onto a shortfall")
            << QStringList{u"return 5 15 3"_s, u"receive 6 12 2"_s, u"writeoff 1 2 2"_s}
            << QStringList{u"-5 -15 3"_s, u"1 2 2"_s, u"0 0 2"_s} << u"2"_s;
        // Averaging would give 40 / 8 = 5. Instead, 8 left on hand are valued at the receipt's 4.
        QTest::newRow("receipt onto goods sold without a row")
            << QStringList{u"issue 2"_s, u"receive 10 40 4"_s} << QStringList{u"-2 0 null"_s, u"8 32 4"_s}
            << u"4"_s;
        // Undoing a return adds stock back in the same way as a receipt: -5 + 6 = 1, valued 1 × 2.
        QTest::newRow("deleted return onto a shortfall")
            << QStringList{u"return 5 15 3"_s, u"undoreturn 6 12 2"_s}
            << QStringList{u"-5 -15 3"_s, u"1 2 2"_s} << u"2"_s;
        QTest::newRow("returning more than on hand") << QStringList{u"receive 2 4 2"_s, u"return 5 15 3"_s}
                                                     << QStringList{u"2 4 2"_s, u"-3 -9 3"_s} << u"3"_s;
        // 20 - 25 would leave a negative value. Instead, 5 left are valued at the row's cost: 5 ×
        // 2 = 10.
        QTest::newRow("return refunded above the stock's value keeps the cost")
            << QStringList{u"receive 10 20 2"_s, u"return 5 25 5"_s} << QStringList{u"10 20 2"_s, u"5 10 2"_s}
            << u"2"_s;
        // 2 - 5 = -3 left, valued at the row's 2 rather than the 3 of the deleted receipt.
        QTest::newRow("deleted receipt over a shortfall keeps the row's cost")
            << QStringList{u"receive 10 20 2"_s, u"issue 8"_s, u"undoreceipt 5 15 3"_s}
            << QStringList{u"10 20 2"_s, u"2 4 2"_s, u"-3 -6 2"_s} << u"0"_s;
    }
    // Each step gets its own transaction and is committed before its row is read.
    void sequence() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(QString, catalogueCost);
        TestHotel h;
        const QString goods = u"矿泉水"_s;
        addGoods(h.db(), goods, true);
        const StockMovements stock(h.db(), u"总库房"_s);
        for (int i = 0; i < steps.size(); ++i) {
            const QStringList f = steps[i].split(u' ');
            Transaction tx(h.db());
            if (f[0] == u"receive"_s)
                stock.receive(goods, Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3]));
            else if (f[0] == u"return"_s)
                stock.returnOut(goods, Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3]));
            else if (f[0] == u"undoreturn"_s)
                stock.undoReturn(goods, Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3]));
            else if (f[0] == u"undoreceipt"_s)
                stock.undoReceipt(goods, Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3]));
            else if (f[0] == u"writeoff"_s)
                stock.writeOff(goods, Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3]));
            else if (f[0] == u"issue"_s)
                stock.issue(goods, Money::parse(f[1]));
            else if (f[0] == u"open"_s)
                stock.openRow(goods, f.size() > 1 ? std::optional<Money>(Money::parse(f[1])) : std::nullopt);
            tx.commit();
            QCOMPARE(row(h.db(), goods, u"总库房"_s), expected[i]);
        }
        // However many steps ran, the goods keep a single row in the warehouse.
        QCOMPARE(h.scalar(u"select count(*) from 库存总表"_s), u"1"_s);
        SqlQuery q(h.db(), u"select 成本 from 酒店服务项目 where 项目名称=:名"_s);
        q.bind(u"名"_s, goods).exec();
        QVERIFY(q.next());
        // The movements can update the catalogue cost as well as the row, so its final value is
        // part of the expectation.
        QCOMPARE(q.money(0).toString(), catalogueCost);
    }

    // A movement whose result would leave the money range is refused with the goods' name, and the
    // row keeps its exact figures.
    void resultsPastTheRangeAreRefused_data() {
        // The seeded row is chosen so that each step pushes a quantity or value past the money
        // range.
        QTest::addColumn<QString>("step");
        QTest::newRow("goods put back") << u"issue -1000"_s;
        QTest::newRow("goods sold at a huge cost") << u"issue 1000000 2"_s;
        QTest::newRow("goods received") << u"receive 1000 2000 2"_s;
        QTest::newRow("negative write-off") << u"writeoff -1000 -2000 2"_s;
    }
    void resultsPastTheRangeAreRefused() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, step);
        TestHotel h;
        const QString goods = u"矿泉水"_s;
        addGoods(h.db(), goods, true);
        const QStringList f = step.split(u' ');
        // A third field on issue only selects the seeding with a huge unit cost; it is never
        // passed to issue.
        const bool hugeCost = f.size() == 3 && f[0] == u"issue"_s;
        // Either ten units at a huge cost, so issuing 1000000 overflows the value, or a huge
        // quantity at cost 0, so adding 1000 more overflows the quantity.
        SqlQuery(h.db(), u"insert into 库存总表 (项目名称,库房名称,当前库存,库存总额,单位成本) values "
                         "(:名,'总库房',:数量,0,:成本)"_s)
            .bind(u"名"_s, goods)
            .bind(u"数量"_s, hugeCost ? m("10") : m("922337203685000"))
            .bind(u"成本"_s, hugeCost ? m("922337203685") : m("0"))
            .exec();
        // Read before the attempt, so the exact figures can be compared afterwards.
        const QString before = row(h.db(), goods, u"总库房"_s);
        const StockMovements stock(h.db(), u"总库房"_s);
        try {
            Transaction tx(h.db());
            if (f[0] == u"issue"_s)
                stock.issue(goods, Money::parse(f[1]));
            else if (f[0] == u"receive"_s)
                stock.receive(goods, Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3]));
            else
                stock.writeOff(goods, Money::parse(f[1]), Money::parse(f[2]), Money::parse(f[3]));
            tx.commit();
            QFAIL("a result past the range was written");
        } catch (const HotelError& e) {
            // The failure is raised before commit, so the transaction is left uncommitted.
            QCOMPARE(e.message(), u"库存数量或金额超出范围：矿泉水"_s);
        }
        // Nothing written by the refused movement survives.
        QCOMPARE(row(h.db(), goods, u"总库房"_s), before);
    }

    // Items marked 否, and names missing from the catalogue, are ignored by every movement.
    void goodsNotStockKeptNeverGetARow() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        addGoods(h.db(), u"洗衣"_s, false);
        const StockMovements stock(h.db(), u"总库房"_s);
        stock.openRow(u"洗衣"_s, m("1"));
        stock.receive(u"洗衣"_s, m("10"), m("20"), m("2"));
        stock.issue(u"洗衣"_s, m("1"));
        stock.issue(u"不在目录里"_s, m("1"));
        QCOMPARE(h.scalar(u"select count(*) from 库存总表"_s), u"0"_s);
    }

    // Issuing from 总库房, where no row exists, would create a negative row, as in "selling without a
    // row". The rollback must take that creation back too.
    void warehousesAreSeparateAndRollbackUndoes() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        addGoods(h.db(), u"可乐"_s, true);
        // Run outside any explicit transaction; this is the row expected to survive.
        StockMovements(h.db(), u"一楼吧台"_s).receive(u"可乐"_s, m("24"), m("48"), m("2"));
        {
            Transaction tx(h.db());
            StockMovements(h.db(), u"总库房"_s).issue(u"可乐"_s, m("2"));
            StockMovements(h.db(), u"一楼吧台"_s).issue(u"可乐"_s, m("2"));
            // not committed: the caller's failure takes the movements back
        }
        // The uncommitted issue did not reduce the bar's 24.
        QCOMPARE(row(h.db(), u"可乐"_s, u"一楼吧台"_s), u"24 48 2"_s);
        // The row the issue created was rolled back with it.
        QCOMPARE(row(h.db(), u"可乐"_s, u"总库房"_s), u"-"_s);
    }
};

QTEST_GUILESS_MAIN(TestStockMovements)
#include "tst_stockmovements.moc"
