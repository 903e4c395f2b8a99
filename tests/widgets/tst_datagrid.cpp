/*
 * Tests for DataGrid. A helper fills a two-column model whose second column holds money, and the
 * tests then check the footer total, the three-step sort cycle on title clicks, and how a selected
 * view row maps back to its source row. Values are read through the view's model, so each check
 * sees the rows in sorted order.
 */
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads column c from the view's model rather than g.model(), so the list follows any sort the
// view applies.
QStringList column(const DataGrid& g, int c) {
    QStringList out;
    const QAbstractItemModel* m = g.view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

void fill(DataGrid& g) {
    g.model()->setColumns({u"项目名称"_s, u"库存总额"_s}, {u"项目"_s, u"总额"_s});
    // Only the total column is money; its integers show scaled, e.g. 100000 appears as "10" and
    // 1000005 as "100.0005".
    g.model()->setMoneyColumns({u"库存总额"_s});
    g.model()->setRows(
        {{u"可乐"_s, qint64(100000)}, {u"矿泉水"_s, qint64(90000)}, {u"啤酒"_s, qint64(1000005)}});
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void footerShowsExactSums() {
        DataGrid g;
        fill(g);
        g.setFooterSums({u"库存总额"_s});
        auto* footer = g.findChild<QTableWidget*>(u"footer"_s);
        QVERIFY(footer);
        QCOMPARE(footer->item(0, 0)->text(), u"合计"_s);
        // The footer adds 100000 + 90000 + 1000005 = 1190005, which shows as 119.0005 with no
        // digit lost.
        QCOMPARE(footer->item(0, 1)->text(), u"119.0005"_s);
        // Replacing the rows must refresh the footer without another setFooterSums call; the
        // single 5 shows as 0.0005.
        g.model()->setRows({{u"可乐"_s, qint64(5)}});
        QCOMPARE(footer->item(0, 1)->text(), u"0.0005"_s);
    }

    // Clicking the same title cycles none -> ascending -> descending -> none; money sorts by value.
    void titleClickCycles_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("unsorted") << 0 << QStringList{u"10"_s, u"9"_s, u"100.0005"_s};
        // Sorted by value: as text, "100.0005" would come before "9".
        QTest::newRow("ascending") << 1 << QStringList{u"9"_s, u"10"_s, u"100.0005"_s};
        QTest::newRow("descending") << 2 << QStringList{u"100.0005"_s, u"10"_s, u"9"_s};
        QTest::newRow("back to none") << 3 << QStringList{u"10"_s, u"9"_s, u"100.0005"_s};
    }
    void titleClickCycles() {
        QFETCH(int, clicks);
        QFETCH(QStringList, order);
        DataGrid g;
        fill(g);
        for (int i = 0; i < clicks; ++i)
            g.sortByTitle(1);
        QCOMPARE(column(g, 1), order);
        // The state follows the click count modulo 3, e.g. 3 clicks bring it back to 0.
        QCOMPARE(g.sortState(), clicks % 3);
    }

    void anotherColumnStartsAscending() {
        DataGrid g;
        fill(g);
        g.sortByTitle(1);
        g.sortByTitle(1);
        // Column 1 is descending after two clicks, yet clicking column 0 starts it at ascending
        // instead of carrying the state over.
        g.sortByTitle(0);
        QCOMPARE(g.sortState(), 1);
        QCOMPARE(g.sortColumn(), 0);
        g.view()->setCurrentIndex(g.view()->model()->index(0, 0));
        // The source row must map through the sort, so its name equals the first name the sorted
        // view shows.
        const int src = g.currentSourceRow();
        QCOMPARE(g.model()->text(src, u"项目名称"_s), column(g, 0).first());
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
