/*
 * Checks the spreadsheet export of result grids: how XlsxExport guesses each column's kind and
 * decimal places from its title and texts, what a GridExport workbook gives when LibreOffice
 * recalculates and reads it, and how column widths follow content. All workbooks go into one
 * temporary folder, and their XML parts are read back through the external unzip tool. The
 * LibreOffice test converts the workbook to CSV with a private profile and compares cells with the
 * grid model's own sums; it is skipped where soffice is missing.
 */
#include "reports/ui/gridexport.h"
#include "reports/xlsxexport.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Prints one member of the zip to standard output with unzip -p; gives an empty string if unzip
// runs past 30 seconds or exits non-zero, so the caller's contains() checks fail on empty text.
QString unzipped(const QString& xlsx, const QString& member) {
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, xlsx, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// One CSV line split into fields; a quoted field keeps its quotes so text and numbers differ.
QStringList csvFields(const QString& line) {
    QStringList out;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == u'"') {
            // A quote toggles the inside-quotes state and is kept, so "a,b",3 splits into "a,b"
            // and 3; a doubled quote toggles twice and both characters stay.
            quoted = !quoted;
            field += ch;
        } else if (ch == u',' && !quoted) {
            out << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    // The last field has no comma after it, so it is added here; an empty line still gives one
    // empty field.
    out << field;
    return out;
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A grid as the query windows fill it: codes with leading zeros, date-times, amounts and
    // quantities in ten-thousandths, and a footer summing the money and the quantity.
    void fillGrid(DataGrid& grid) {
        // The first list holds the field names, the second the titles the export writes (the CSV
        // header shows 房间号); money columns and footer sums refer to field names.
        RowsModel* m = grid.model();
        m->setColumns({u"总流水号"_s, u"手牌号"_s, u"电话"_s, u"消费时间"_s, u"消费项目"_s, u"消费数量"_s,
                       u"单价"_s, u"金额"_s},
                      {u"总流水号"_s, u"房间号"_s, u"电话"_s, u"消费时间"_s, u"消费项目"_s, u"数量"_s,
                       u"单价"_s, u"金额"_s});
        m->setMoneyColumns({u"消费数量"_s, u"单价"_s, u"金额"_s});
        grid.setFooterSums({u"消费数量"_s, u"金额"_s});
        // Money values are ten-thousandths: 2880000 is 288, 25000 is 2.5, 123456789 is 12345.6789.
        // The amounts sum to 288 + 8.75 − 0.5 + 4.11 = 300.36, the footer figure checked later;
        // the last two rows have no phone.
        m->setRows({
            {u"0012"_s, u"0101"_s, u"013912345678"_s, u"2025-03-10 09:15:00"_s, u"房费"_s, 10000LL, 2880000LL,
             2880000LL},
            {u"0013"_s, u"0102"_s, u"02087654321"_s, u"2025-03-10 23:30:00"_s, u"矿泉水"_s, 25000LL, 35000LL,
             87500LL},
            {u"0100"_s, u"0102"_s, QVariant(), u"2025-03-11 08:00:00"_s, u"押金退回"_s, 10000LL, -5000LL,
             -5000LL},
            {u"0101"_s, u"0103"_s, QVariant(), u"2025-03-11 12:05:30"_s, u"洗衣"_s, 3333LL, 123456789LL,
             41100LL},
        });
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void guessesKindsFromTitlesAndTexts_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("money");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("decimals");
        const int text = int(XlsxExport::Kind::Text), number = int(XlsxExport::Kind::Number),
                  dateTime = int(XlsxExport::Kind::DateTime);
        // Columns: title, texts, whether the caller marks it as money, expected kind and decimals;
        // for date-times decimals is 2 with seconds, 1 with minutes, 0 for a bare date.
        QTest::newRow("amount") << u"金额"_s << QStringList{u"288"_s, u"10.5"_s, u""_s} << false << number
                                << 2;
        // Marked money with four places gives four decimals; unmarked amounts like 288 and 10.5
        // give two, quantities with one place give one.
        QTest::newRow("known money, four places")
            << u"单价"_s << QStringList{u"0.3333"_s, u"-2"_s} << true << number << 4;
        QTest::newRow("quantity") << u"数量"_s << QStringList{u"2"_s, u"1.5"_s} << true << number << 1;
        QTest::newRow("count") << u"人数"_s << QStringList{u"2"_s, u"3"_s} << false << number << 0;
        QTest::newRow("bill number") << u"总流水号"_s << QStringList{u"12"_s, u"13"_s} << false << text << 0;
        QTest::newRow("room") << u"房间"_s << QStringList{u"101"_s, u"102"_s} << false << text << 0;
        QTest::newRow("card") << u"会员卡号"_s << QStringList{u"1001"_s} << false << text << 0;
        QTest::newRow("ID") << u"证件号码"_s << QStringList{u"110101199003070011"_s} << false << text << 0;
        // A leading zero or a long run of digits keeps a column as text even under a title that
        // says nothing of codes.
        QTest::newRow("leading zero") << u"编组"_s << QStringList{u"0012"_s, u"13"_s} << false << text << 0;
        QTest::newRow("long digits") << u"备注"_s << QStringList{u"13912345678901"_s} << false << text << 0;
        QTest::newRow("words") << u"消费项目"_s << QStringList{u"房费"_s, u"12"_s} << false << text << 0;
        QTest::newRow("seconds") << u"开单时间"_s << QStringList{u"2025-03-10 09:15:00"_s, u""_s} << false
                                 << dateTime << 2;
        QTest::newRow("minutes") << u"预抵时间"_s << QStringList{u"2025-03-10 09:15"_s} << false << dateTime
                                 << 1;
        QTest::newRow("dates") << u"日期"_s << QStringList{u"2025-03-10"_s} << false << dateTime << 0;
        // 30 February is not a real date, so the column falls back to text; a column of empty
        // texts is text as well.
        QTest::newRow("not a date") << u"日期"_s << QStringList{u"2025-02-30"_s} << false << text << 0;
        QTest::newRow("empty") << u"金额"_s << QStringList{u""_s} << false << text << 0;
    }

    void guessesKindsFromTitlesAndTexts() {
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        QFETCH(bool, money);
        QFETCH(int, kind);
        QFETCH(int, decimals);
        QList<QStringList> rows;
        for (const QString& t : texts)
            rows << QStringList{t};
        // One column per title, the money flags in the same order as the titles.
        const QList<XlsxExport::Column> cols = XlsxExport::guessColumns({title}, rows, {money});
        QCOMPARE(cols.size(), 1);
        QCOMPARE(int(cols.first().kind), kind);
        QCOMPARE(cols.first().decimals, decimals);
    }

    // The workbook as the accountant's LibreOffice reads it: amounts and quantities are numbers
    // that sum, the footer's sums are formulas giving the grid's figures, codes keep their zeros,
    // date-times are dates.
    void libreOfficeSumsTheExport() {
        // Needs soffice on the PATH; without it the test is skipped, not failed.
        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (soffice.isEmpty())
            QSKIP("soffice (LibreOffice) is not installed: scripts/deps installs libreoffice-calc-nogui");
        DataGrid grid;
        fillGrid(grid);
        const QString path = QDir(m_dir.path()).filePath(u"销售查询.xlsx"_s);
        GridExport::exportTo(grid.view()->model(), u"销售查询"_s, path);

        // A private profile that recalculates every formula as the file loads (LibreOffice would
        // otherwise show the stored results), and a CSV with raw values and text cells quoted.
        const QString profile = QDir(m_dir.path()).filePath(u"lo-profile"_s);
        QVERIFY(QDir().mkpath(profile + u"/user"_s));
        QFile xcu(profile + u"/user/registrymodifications.xcu"_s);
        QVERIFY(xcu.open(QIODevice::WriteOnly));
        xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
                  "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
                  "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
                  "</oor:items>\n");
        xcu.close();
        QProcess lo;
        lo.setProcessChannelMode(QProcess::MergedChannels);
        // The user installation points at the private profile so its recalculation setting
        // applies; the CSV lands beside the workbook under the same base name.
        lo.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(),
                           u"--headless"_s, u"--norestore"_s, u"--convert-to"_s,
                           u"csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true,false"_s,
                           u"--outdir"_s, m_dir.path(), path});
        QVERIFY(lo.waitForFinished(60000));
        QFile csv(QDir(m_dir.path()).filePath(u"销售查询.csv"_s));
        // If no CSV appeared, LibreOffice's merged output becomes the failure message.
        QVERIFY2(csv.open(QIODevice::ReadOnly), lo.readAll().constData());
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // The header row, four records and the footer row.
        QCOMPARE(lines.size(), 6);
        QList<QStringList> cells;
        for (const QString& l : lines)
            cells << csvFields(l.trimmed());
        // Quotes mark text cells: titles and codes come back quoted, numbers and dates do not.
        QCOMPARE(cells.at(0).at(1), u"\"房间号\""_s);
        // Codes stay text with every digit.
        QCOMPARE(cells.at(1).at(0), u"\"0012\""_s);
        QCOMPARE(cells.at(1).at(1), u"\"0101\""_s);
        QCOMPARE(cells.at(1).at(2), u"\"013912345678\""_s);
        QCOMPARE(cells.at(4).at(0), u"\"0101\""_s);
        // Numbers are unquoted numbers, exact to the ten-thousandth.
        QCOMPARE(cells.at(1).at(7), u"288"_s);
        QCOMPARE(cells.at(2).at(5), u"2.5"_s);
        QCOMPARE(cells.at(3).at(7), u"-0.5"_s);
        QCOMPARE(cells.at(4).at(6), u"12345.6789"_s);
        QCOMPARE(cells.at(4).at(5), u"0.3333"_s);
        // A date-time is a date cell (unquoted) shown with its seconds.
        QCOMPARE(cells.at(1).at(3), u"2025-03-10 09:15:00"_s);
        QCOMPARE(cells.at(4).at(3), u"2025-03-11 12:05:30"_s);
        QCOMPARE(cells.at(1).at(4), u"\"房费\""_s);
        // The footer row: the caption, then the sums the grid's footer shows.
        const RowsModel* m = grid.model();
        QCOMPARE(cells.at(5).at(0), u"\"合计\""_s);
        // Columns 5 and 7 are the summed quantity and amount: the recalculated formulas must match
        // the model's own sums, 300.36 for the amount; the unit price in column 6 has no sum, so
        // its footer cell is empty.
        QCOMPARE(cells.at(5).at(5), m->columnSum(5).toString());
        QCOMPARE(cells.at(5).at(7), m->columnSum(7).toString());
        QCOMPARE(cells.at(5).at(7), u"300.36"_s);
        QCOMPARE(cells.at(5).at(6), u""_s);

        // The sums are formulas over the records, and the columns show their places.
        const QString sheet = unzipped(path, u"xl/worksheets/sheet1.xml"_s);
        // Records fill rows 2 to 5 under the header, so each sum covers exactly them; H is the
        // amount, F the quantity, and G, the unit price, gets no formula.
        QVERIFY2(sheet.contains(u"<f>SUM(H2:H5)</f>"_s), qPrintable(sheet));
        QVERIFY(sheet.contains(u"<f>SUM(F2:F5)</f>"_s));
        QVERIFY(!sheet.contains(u"SUM(G"_s));
        QVERIFY(sheet.contains(u"<col "_s));
        const QString styles = unzipped(path, u"xl/styles.xml"_s);
        // Formats the workbook must carry for two-place amounts, four-place values and date-times
        // with seconds.
        QVERIFY2(styles.contains(u"formatCode=\"#,##0.00\""_s), qPrintable(styles));
        QVERIFY(styles.contains(u"formatCode=\"#,##0.0000\""_s));
        QVERIFY(styles.contains(u"formatCode=\"0.0000\""_s));
        QVERIFY(styles.contains(u"formatCode=\"yyyy-mm-dd hh:mm:ss\""_s));
    }

    // Columns are as wide as their longest content, titles included.
    void columnsFitTheirContent() {
        const QString path = QDir(m_dir.path()).filePath(u"宽度.xlsx"_s);
        XlsxExport::write(
            path, u"宽度"_s,
            XlsxExport::guessColumns({u"姓名"_s, u"备注"_s}, {{u"王"_s, u"一段很长很长很长很长的备注"_s}}),
            {{u"王"_s, u"一段很长很长很长很长的备注"_s}});
        const QString sheet = unzipped(path, u"xl/worksheets/sheet1.xml"_s);
        const QRegularExpression col(u"<col min=\"(\\d+)\" max=\"\\d+\" width=\"([0-9.]+)\""_s);
        QList<double> widths;
        // Only each col element's width is kept, in order of appearance.
        for (auto it = col.globalMatch(sheet); it.hasNext();)
            widths << it.next().captured(2).toDouble();
        QCOMPARE(widths.size(), 2);
        // The short column stays between 6 and 10; the long one gets at least 26, twice its
        // thirteen characters.
        QVERIFY2(widths.at(0) >= 6 && widths.at(0) < 10, qPrintable(sheet));
        QVERIFY2(widths.at(1) >= 26, qPrintable(sheet));
    }
};

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
