/*
 * Checks the bar sales queries and their two windows against a small, fixed set of bills. The
 * summary groups lines by each line's own 消费日期, while the line listing picks bills by their
 * settlement time in 消费主表. init seeds three bills spread over 13 to 16 March 2026, fixes the clock
 * at 18:00 on the 15th, and replaces the prompt and preview hooks with lists the tests read back.
 * Each test builds its own SalesQueries or window on that data. cleanup clears the hooks before
 * dropping the hotel, because the hooks write into this object.
 */
#include "barsaledata.h"
#include "barsales/salesqueries.h"
#include "barsales/ui/TFxiaoshou_caipin_chaxun.h"
#include "barsales/ui/TFxiaoshou_huizong.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "reports/ui/gridexport.h"
#include "support/testhotel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BarSaleData;

namespace {

// Builds a March 2026 time on the hour, so the fixture reads as day and hour only; at(15, 18) is
// the fixed now.
QDateTime at(int day, int hour) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

// Writes a cash bill head with its settlement time; the line listing selects bills by this time,
// not by the dates of their lines.
void bill(const DbSession& db, const QString& no, qint64 total, const QDateTime& settled) {
    SqlQuery(db, u"insert into 消费主表 (流水号,总流水号,类型,时间) values (:n,:t,'现金',:at)"_s)
        .bind(u"n"_s, no)
        .bind(u"t"_s, total)
        .bind(u"at"_s, settled)
        .exec();
}

// Writes one bill line whose amount is price times quantity, so price 5 and quantity 2 store 10;
// the technician column is left empty.
void billLine(const DbSession& db, const QString& no, qint64 total, const QString& item, const QString& price,
              const QString& quantity, const QDateTime& date) {
    SqlQuery(db, u"insert into 消费详细 (流水号,总流水号,消费项目,单价,消费数量,金额,技师,消费日期) "
                 "values (:n,:t,:i,:p,:q,:a,'',:d)"_s)
        .bind(u"n"_s, no)
        .bind(u"t"_s, total)
        .bind(u"i"_s, item)
        .bind(u"p"_s, m(price))
        .bind(u"q"_s, m(quantity))
        .bind(u"a"_s, m(price) * m(quantity))
        .bind(u"d"_s, date)
        .exec();
}

// Flattens summary rows to "item quantity amount" so that whole results compare as string lists.
QStringList summaryText(const QList<SalesQueries::SummaryRow>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << r.item + u' ' + r.quantity.toString() + u' ' + r.amount.toString();
    return out;
}

// Flattens line rows to "billNo item quantity amount" and keeps their order, so comparisons of
// these lists also check row order.
QStringList linesText(const QList<SalesQueries::LineRow>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << r.billNo + u' ' + r.item + u' ' + r.quantity.toString() + u' ' + r.amount.toString();
    return out;
}

} // namespace

class TestSalesQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> h;
    // Report data handed to the preview hook, one entry per print.
    QList<ReportData> m_previewed;
    // Texts passed to the prompt hook, read back after refused actions.
    QStringList m_messages;

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        // Fixing now at 18:00 on the 15th makes "today" the 15th, which the windows' default dates
        // are checked against.
        Clock::instance().fix(at(15, 18));
        AppSettings& s = AppSettings::instance();
        // Resetting to default settings before setting the operator keeps values from one test out
        // of the next; the operator name appears in the printed report.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        counter(h->db());
        // The item and category with an apostrophe let the filters show that quotes in names pass
        // through as data.
        goods(h->db(), u"4001"_s, u"O'Brien's"_s, u"ob"_s, u"9"_s, u"否"_s, u"酒'水"_s);
        for (const QString& c : {u"酒水"_s, u"用品"_s, u"酒'水"_s})
            SqlQuery(h->db(), u"insert into 酒店美容类别 (类别) values (:c)"_s).bind(u"c"_s, c).exec();
        // A bar bill of today; a room bill settled today with lines of earlier days; a bill
        // settled at 09:00 on the 16th.
        bill(h->db(), u"202603150001"_s, 1, at(15, 10));
        billLine(h->db(), u"202603150001"_s, 1, u"可乐"_s, u"5"_s, u"2"_s, at(15, 10));
        billLine(h->db(), u"202603150001"_s, 1, u"毛巾"_s, u"20"_s, u"1"_s, at(15, 10));
        bill(h->db(), u"202603150002"_s, 2, at(15, 12));
        // The room charge is dated the 13th and this cola the 14th, yet both sit on a bill settled
        // on the 15th; this split is what tells the summary apart from the line listing.
        billLine(h->db(), u"202603150002"_s, 2, u"房费"_s, u"168"_s, u"1"_s, at(13, 14));
        billLine(h->db(), u"202603150002"_s, 2, u"可乐"_s, u"5"_s, u"1"_s, at(14, 20));
        bill(h->db(), u"202603160001"_s, 3, at(16, 9));
        billLine(h->db(), u"202603160001"_s, 3, u"可乐"_s, u"5"_s, u"3"_s, at(16, 9));
        billLine(h->db(), u"202603160001"_s, 3, u"O'Brien's"_s, u"9"_s, u"1"_s, at(16, 9));
        m_previewed.clear();
        m_messages.clear();
        // Prompts go to m_messages instead of a dialog; the other two hooks stay unset.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; }, nullptr, nullptr});
        // Printing hands its data to m_previewed instead of opening a preview window.
        TFxiaoshou_huizong::setPreview(
            [this](QWidget*, const QString&, const ReportData& d) { m_previewed << d; });
    }
    void cleanup() {
        // Hooks are cleared first because they capture this object.
        UiPrompt::clearHooks();
        h.reset();
    }

    // The summary by 消费日期: all lines without a range, the whole last day with one.
    void summary_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        // With no range every line counts: 可乐 2 + 1 + 3 = 6 with amounts 10 + 5 + 15 = 30.
        QTest::newRow("no date condition")
            << QDate() << QDate()
            << QStringList{u"O'Brien's 1 9"_s, u"可乐 6 30"_s, u"房费 1 168"_s, u"毛巾 1 20"_s};
        QTest::newRow("today only") << QDate(2026, 3, 15) << QDate(2026, 3, 15)
                                    << QStringList{u"可乐 2 10"_s, u"毛巾 1 20"_s};
        // These lines sit on a bill settled on the 15th, but the summary counts them under their
        // own dates, the 13th and 14th.
        QTest::newRow("room stay days")
            << QDate(2026, 3, 13) << QDate(2026, 3, 14) << QStringList{u"可乐 1 5"_s, u"房费 1 168"_s};
        // Bill 3's lines are at 09:00 on the 16th, so a to-date of the 16th must cover that whole
        // day to include them.
        QTest::newRow("last day counts whole")
            << QDate(2026, 3, 16) << QDate(2026, 3, 16) << QStringList{u"O'Brien's 1 9"_s, u"可乐 3 15"_s};
    }
    void summary() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        // An invalid from-date stands for no range and is passed as an empty optional.
        std::optional<SalesQueries::Range> r;
        if (from.isValid())
            r = SalesQueries::Range{from, to};
        auto got = summaryText(SalesQueries(h->db()).summary(r));
        auto want = rows;
        // The order of summary rows is not checked, so both sides are sorted.
        got.sort();
        want.sort();
        QCOMPARE(got, want);
    }

    // Lines of the bills settled in the period, by category or item; names with quotes are data.
    void lines_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("rows");
        const QDate d15(2026, 3, 15), d16(2026, 3, 16);
        // Empty category and item mean no filter; bill 2's lines dated the 13th and 14th are
        // included because that bill was settled on the 15th.
        QTest::newRow("today, all") << d15 << d15 << ""
                                    << ""
                                    << QStringList{u"202603150001 可乐 2 10"_s, u"202603150001 毛巾 1 20"_s,
                                                   u"202603150002 房费 1 168"_s, u"202603150002 可乐 1 5"_s};
        // 全部 means every item of the category; here only the 可乐 lines fall under 酒水, one per bill
        // across the 15th and 16th.
        QTest::newRow("category, all items")
            << d15 << d16 << "酒水"
            << "全部"
            << QStringList{u"202603150001 可乐 2 10"_s, u"202603150002 可乐 1 5"_s,
                           u"202603160001 可乐 3 15"_s};
        QTest::newRow("one item") << d15 << d15 << "用品"
                                  << "毛巾" << QStringList{u"202603150001 毛巾 1 20"_s};
        QTest::newRow("item with a quote") << d16 << d16 << "酒'水"
                                           << "O'Brien's" << QStringList{u"202603160001 O'Brien's 1 9"_s};
        // The category alone, quote included, still finds the one line filed under it.
        QTest::newRow("category with a quote") << d15 << d16 << "酒'水"
                                               << "" << QStringList{u"202603160001 O'Brien's 1 9"_s};
        QTest::newRow("last day whole")
            << d16 << d16 << ""
            << "" << QStringList{u"202603160001 可乐 3 15"_s, u"202603160001 O'Brien's 1 9"_s};
    }
    void lines() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, category);
        QFETCH(QString, item);
        QFETCH(QStringList, rows);
        // Compared without sorting, so the listing's order by bill and then by line is checked
        // too.
        QCOMPARE(linesText(SalesQueries(h->db()).lines({from, to}, category, item)), rows);
    }

    void reversedRangeRefused() {
        // A from-date after the to-date raises HotelError in both queries instead of returning no
        // rows.
        QVERIFY_THROWS_EXCEPTION(HotelError, SalesQueries(h->db()).summary(SalesQueries::Range{
                                                 QDate(2026, 3, 16), QDate(2026, 3, 15)}));
        QVERIFY_THROWS_EXCEPTION(HotelError,
                                 SalesQueries(h->db()).lines({QDate(2026, 3, 16), QDate(2026, 3, 15)}));
        // A category's item list starts with 全部, the choice that stands for all of its items.
        QCOMPARE(SalesQueries(h->db()).items(u"用品"_s), (QStringList{u"全部"_s, u"毛巾"_s}));
    }

    // The summary window: grid with sums, print with the period, and the report as a PDF.
    void summaryWindow() {
        TFxiaoshou_huizong w(h->dm());
        w.show();
        // The from-date defaults to today, the fixed 15th.
        QCOMPARE(w.fromEdit()->date(), QDate(2026, 3, 15));
        // With the date box unticked the summary has no range and shows all four items.
        w.summaryClick();
        QCOMPARE(w.grid()->model()->rowCount(), 4);
        w.dateTick()->setChecked(true);
        w.toEdit()->setDate(QDate(2026, 3, 16));
        // Ticked, 15th to 16th by line date: 可乐 (2 + 3), 毛巾 and O'Brien's make three rows, with
        // amounts 25 + 20 + 9 = 54 in column 2.
        w.summaryClick();
        QCOMPARE(w.grid()->model()->rowCount(), 3);
        QCOMPARE(w.grid()->model()->columnSum(2), m(u"54"_s));
        w.printClick();
        QCOMPARE(m_previewed.size(), 1);
        const ReportData& d = m_previewed.first();
        // The period is printed as the from-date and to-date joined by a dash.
        QCOMPARE(d.variable(u"汇总日期"_s), u"2026-03-15-2026-03-16"_s);
        QCOMPARE(d.variable(u"操作员"_s), u"admin"_s);
        QCOMPARE(d.rows().size(), 3);
        // Installs the default report templates into the hotel home so the summary template can be
        // loaded from file.
        ReportCatalog::installDefaults(h->home(), false);
        const QString pdf = QDir(h->home()).filePath(u"summary.pdf"_s);
        ReportDocument::fromFile(h->home(), u"商品销售汇总.html"_s, d)->writePdf(pdf);
        QProcess p;
        // pdftotext turns the PDF back into text so its content can be checked; the check fails if
        // it takes longer than 20 seconds.
        p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& part : {u"商品销售汇总"_s, u"可乐"_s, u"2026-03-15-2026-03-16"_s, u"54"_s})
            QVERIFY2(text.contains(part), qPrintable(part + u" missing in: "_s + text));
        // A reversed range says so and keeps what was shown.
        w.fromEdit()->setDate(QDate(2026, 3, 17));
        w.summaryClick();
        QCOMPARE(m_messages, QStringList{u"开始日期不能大于结束日期"_s});
        // The refusal leaves the three rows from the previous query in place.
        QCOMPARE(w.grid()->model()->rowCount(), 3);
    }

    // The sold-items window: today by default, a category and its items, the export.
    void linesWindow() {
        TFxiaoshou_caipin_chaxun w(h->dm());
        w.show();
        // The date edits stay hidden until the period option is chosen; until then the window
        // queries today.
        QVERIFY(!w.fromEdit()->isVisible());
        // The three categories inserted in init.
        QCOMPARE(w.categoryBox()->count(), 3);
        w.queryClick();
        // Today's bills, 1 and 2, give four lines.
        QCOMPARE(w.grid()->model()->rowCount(), 4);
        w.periodButton()->click();
        QVERIFY(w.fromEdit()->isVisible());
        w.toEdit()->setDate(QDate(2026, 3, 16));
        w.categoryTick()->setChecked(true);
        w.categoryBox()->setCurrentText(u"酒水"_s);
        QCOMPARE(w.itemBox()->itemText(0), u"全部"_s);
        // 可乐大 is offered for 酒水 but has no bill lines here, so choosing it below gives an empty
        // grid.
        QVERIFY(w.itemBox()->findText(u"可乐大"_s) >= 0);
        w.queryClick();
        // Three 可乐 lines across the 15th and 16th: quantities 2 + 1 + 3 = 6 in column 4, amounts
        // 10 + 5 + 15 = 30 in column 5.
        QCOMPARE(w.grid()->model()->rowCount(), 3);
        QCOMPARE(w.grid()->model()->columnSum(4), m(u"6"_s));
        QCOMPARE(w.grid()->model()->columnSum(5), m(u"30"_s));
        w.itemBox()->setCurrentText(u"可乐大"_s);
        w.queryClick();
        QCOMPARE(w.grid()->model()->rowCount(), 0);
        // Index 0 is 全部, which brings the three lines back before the export.
        w.itemBox()->setCurrentIndex(0);
        w.queryClick();
        const QString xlsx = QDir(h->home()).filePath(u"lines.xlsx"_s);
        GridExport::exportTo(w.grid()->model(), w.windowTitle(), xlsx);
        QFile f(xlsx);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An xlsx file is a zip archive, and zip data begins with the bytes PK.
        QCOMPARE(f.read(2), QByteArray("PK"));
        QStringList headers;
        QList<QStringList> rows;
        // Reads the same model as headers and rows; column 1 carries the bill-number header.
        GridExport::table(w.grid()->model(), &headers, &rows);
        QCOMPARE(headers.at(1), u"当日流水号"_s);
        QCOMPARE(rows.size(), 3);
    }
};

QTEST_MAIN(TestSalesQueries)
#include "tst_salesqueries.moc"
