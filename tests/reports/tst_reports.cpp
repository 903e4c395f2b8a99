/*
 * Qt Test suite that checks report templates, their page setup, PDF output, XLSX export and the
 * command-line renderer end to end. Each test fills a ReportData, expands a ReportTemplate through
 * ReportDocument or ReportTemplate::expand, writes a PDF, then inspects the file with external
 * poppler tools (pdftotext, pdfinfo, pdffonts) or unzip. The fixture installs the default
 * templates into one temporary home in initTestCase, and later tests load templates from it and
 * write their PDFs there. Tests that run the hotelctl binary skip themselves when it is not built
 * next to the test.
 */
#include "core/hotelerror.h"
#include "reports/pagesetup.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "reports/shiftbilllist.h"
#include "reports/xlsxexport.h"
#include "shift/shiftservice.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

// Runs a program and returns its standard output, waiting at most 60 seconds; a timeout only logs
// a warning and still returns whatever output was read. The exit code is -1 when the process did
// not exit normally, so a crash never reads as success. Standard error is captured only when the
// caller asks for it.
QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr,
               QByteArray* err = nullptr) {
    // Scoped to this call, so each call starts a new process and never shares one with another
    // call.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        qWarning("%s did not finish", qPrintable(program));
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (err)
        *err = p.readAllStandardError();
    return p.readAllStandardOutput();
}

// The PDF's text without any white space, so that table cells and line breaks do not matter.
QString pdfText(const QString& pdf) {
    // The '-' argument makes pdftotext write to stdout. Unicode-aware \s also strips non-ASCII
    // spaces, so "可乐 5 2 10" in a table compares as "可乐5210".
    return QString::fromUtf8(run(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}))
        .remove(QRegularExpression(u"\\s"_s, QRegularExpression::UseUnicodePropertiesOption));
}

// Page width and height in points, and the page count, as poppler reads them.
struct PdfInfo {
    // Zero stays when pdfinfo prints no page size, so a failed run shows up as a size mismatch.
    double width = 0, height = 0;
    // A missing "Pages:" line gives an empty capture, and toInt() turns it into 0.
    int pages = 0;
};
// Reads the first page's size and the page count from pdfinfo's text; only the first "Page size"
// match is taken.
PdfInfo pdfInfo(const QString& pdf) {
    const QString text = QString::fromUtf8(run(u"pdfinfo"_s, {pdf}));
    PdfInfo info;
    // Captures width and height in points from a line such as "Page size: 595.276 x 841.89 pts".
    const auto size = QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+) pts"_s).match(text);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    info.pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(text).captured(1).toInt();
    return info;
}

// Names of real hotel chains: sample data shows the hotel's own name or a placeholder, never these.
const QStringList kChainNames = {u"如家"_s, u"汉庭"_s, u"锦江之星"_s, u"7天"_s,    u"速8"_s,  u"格林豪泰"_s,
                                 u"全季"_s, u"亚朵"_s, u"维也纳"_s,   u"希尔顿"_s, u"万豪"_s, u"香格里拉"_s};

// Reads a sample variable as Money. A missing variable only logs a warning and the value goes
// through parseOrZero anyway, so the QCOMPARE using it is the check that fails.
Money money(const ReportData& d, const QString& variable) {
    if (!d.hasVariable(variable))
        qWarning("no variable %s", qPrintable(variable));
    return Money::parseOrZero(d.variable(variable));
}

// The CLI is looked for at ../src/cli/hotelctl relative to the test binary's folder; tests that
// need it skip when it is absent.
QString hotelctl() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"../src/cli/hotelctl"_s);
}

} // namespace

// Fixture: m_home is one temporary folder that lives for the whole run, holding the installed
// templates and every PDF the tests write.
class TestReports : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Every output file goes into the fixture's temporary home, so nothing lands in the working
    // directory.
    QString path(const QString& name) const { return m_home.filePath(name); }
    // Overwrites the file with the UTF-8 text; a failed open fails the calling test through
    // QVERIFY.
    void writeText(const QString& name, const QString& text) {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

private slots:
    // Runs once before all tests. The 14 default templates must all be written, because the folder
    // starts empty.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Later tests load templates from m_home, so they depend on this install.
        const QStringList written = ReportCatalog::installDefaults(m_home.path());
        QCOMPARE(written.size(), 14);
    }

    // Every default template, filled with a distinct value per variable and cell, prints them all
    // on the paper it is meant for.
    void defaultTemplates_data() {
        // Paper sizes are in points: A4 is 595.3 × 841.9 and A5 is 419.5 × 595.3. The roll widths
        // are 226.8 (80 mm) and 164.4 (58 mm).
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("widthPt");  // 0: a sheet of the height below
        QTest::addColumn<double>("heightPt"); // 0: a roll
        const double a4w = 595.3, a4h = 841.9, a5w = 419.5, a5h = 595.3, roll80 = 226.8, roll58 = 164.4;
        QTest::newRow("结帐报表1") << u"结帐报表1.html"_s << a4w << a4h;
        QTest::newRow("结帐报表2") << u"结帐报表2.html"_s << a5w << a5h;
        QTest::newRow("结帐报表3") << u"结帐报表3.html"_s << a4w << a4h;
        // Landscape A5, so width and height swap: 595.3 wide by 419.5 high.
        QTest::newRow("结帐报表4 landscape") << u"结帐报表4.html"_s << a5h << a5w;
        QTest::newRow("结帐报表5") << u"结帐报表5.html"_s << a4w << a4h;
        QTest::newRow("结帐报表6") << u"结帐报表6.html"_s << a5w << a5h;
        QTest::newRow("结帐报表") << u"结帐报表.html"_s << a4w << a4h;
        // A zero height marks a roll, whose page height follows its content and is only
        // range-checked below.
        QTest::newRow("客房开单小票") << u"客房开单小票.html"_s << roll80 << 0.0;
        QTest::newRow("会员卡办卡收据") << u"会员卡办卡收据.html"_s << roll80 << 0.0;
        QTest::newRow("吧台报表1") << u"吧台报表1.html"_s << roll58 << 0.0;
        QTest::newRow("商品销售汇总") << u"商品销售汇总.html"_s << a4w << a4h;
        QTest::newRow("交接班记录") << u"交接班记录.html"_s << a5w << a5h;
        QTest::newRow("交班未结账菜品") << u"交班未结账菜品.html"_s << roll80 << 0.0;
        QTest::newRow("库存报表") << u"库存报表.html"_s << a4w << a4h;
    }
    // Each catalog variable must appear in the template as a placeholder. Then every variable and
    // every cell gets a unique text, and each one must come out in the PDF text on a single page
    // of the expected size.
    void defaultTemplates() {
        QFETCH(QString, file);
        QFETCH(double, widthPt);
        QFETCH(double, heightPt);
        // The catalog entry lists the variables and detail columns the template is meant to use.
        const ReportCatalog::Entry* entry = ReportCatalog::find(file);
        QVERIFY(entry);
        const ReportTemplate tpl = ReportTemplate::load(m_home.path(), file);
        for (const QString& v : entry->variables)
            QVERIFY2(tpl.placeholders().contains(v), qPrintable(file + u" does not use "_s + v));

        ReportData data;
        QStringList expected;
        for (int i = 0; i < entry->variables.size(); ++i) {
            // Zero-padded index between V and x; variable 3 gives "V03x". The x keeps "V01x" from
            // being found inside a longer value.
            const QString value = u"V%1x"_s.arg(i, 2, 10, QChar(u'0'));
            data.setVariable(entry->variables.at(i), value);
            expected << value;
        }
        data.setColumns(entry->columns);
        for (int r = 1; r <= 2; ++r) {
            QStringList row;
            for (int c = 0; c < entry->columns.size(); ++c)
                row << u"%1%2"_s.arg(r).arg(c + 5);
            data.addRow(row);
            expected << row;
        }
        ReportDocument doc(tpl, data);
        // A template that uses a name the data does not set fails here, and the message lists the
        // unknown names.
        QVERIFY2(doc.unknownVariables().isEmpty(), qPrintable(doc.unknownVariables().join(u',')));
        const QString pdf = path(file + u".pdf"_s);
        doc.writePdf(pdf);
        const QString text = pdfText(pdf);
        for (const QString& v : expected)
            QVERIFY2(text.contains(v), qPrintable(file + u": missing "_s + v));
        const PdfInfo info = pdfInfo(pdf);
        QCOMPARE(info.pages, 1);
        // Sizes are compared within 1 pt, since pdfinfo rounds and the mm-to-point conversion is
        // not exact.
        QVERIFY2(qAbs(info.width - widthPt) < 1.0, qPrintable(QString::number(info.width)));
        if (heightPt > 0)
            QVERIFY2(qAbs(info.height - heightPt) < 1.0, qPrintable(QString::number(info.height)));
        else
            QVERIFY(info.height > 100 && info.height < 842);
    }

    // Six distinct sources prove that no two styles share one file. A style word outside 样式一…样式六
    // maps to an empty string.
    void billStylesDiffer() {
        // The six check-out styles are six layouts, and the setting's words choose them.
        QSet<QString> sources;
        for (int i = 1; i <= 6; ++i)
            sources << ReportTemplate::load(m_home.path(), u"结帐报表%1.html"_s.arg(i)).source();
        QCOMPARE(sources.size(), 6);
        QCOMPARE(ReportCatalog::billTemplateForStyle(u"样式四"_s), u"结帐报表4.html"_s);
        QCOMPARE(ReportCatalog::billTemplateForStyle(u"样式七"_s), QString());
    }

    // fromFile is asked for a .frf name, but the error has to name the .html file it looked for.
    // The failure has to happen before any PDF is created.
    void missingTemplateNamesTheFile() {
        QTemporaryDir empty;
        const QString pdf = empty.filePath(u"out.pdf"_s);
        try {
            const auto doc = ReportDocument::fromFile(empty.path(), u"结帐报表3.frf"_s, ReportData());
            doc->writePdf(pdf);
            // Reached only when no HotelError was thrown, whether fromFile returned or writePdf
            // succeeded.
            QFAIL("a missing template must not print");
        } catch (const HotelError& e) {
            QVERIFY2(e.message().contains(u"结帐报表3.html"_s), qPrintable(e.message()));
        }
        // The check runs after the catch, so it also covers a throw from writePdf.
        QVERIFY(!QFile::exists(pdf));
    }

    // A name that is not set prints as empty text. It is listed once, in order of first use: [乙]
    // appears twice but is reported only once, and 甲, which is set, is not listed.
    void unknownVariablesRenderEmptyAndAreListed() {
        const ReportTemplate tpl(u"t.html"_s, u"<p>甲=[甲]；乙=[乙]；丙=[丙]；再乙=[乙]</p>"_s);
        ReportData data;
        data.setVariable(u"甲"_s, u"一号"_s);
        ReportDocument doc(tpl, data);
        QCOMPARE(doc.unknownVariables(), (QStringList{u"乙"_s, u"丙"_s}));
        const QString pdf = path(u"unknown.pdf"_s);
        doc.writePdf(pdf);
        // The expected text has no spaces because pdfText strips all white space.
        QCOMPARE(pdfText(pdf), u"甲=一号；乙=；丙=；再乙="_s);
    }

    // A rule under a table stays under it, whether or not the table's last cell got a value (an
    // empty cell above it does not matter).
    void ruleAfterTableStaysOutOfTheTable_data() {
        // The second form is the one the template designer saves: the placeholder wrapped in a
        // zero-margin paragraph with a newline before it.
        QTest::addColumn<QString>("cell"); // the last cell, as written by hand or saved by the designer
        QTest::addColumn<QString>("value");
        const QString plain = u"<td>[证件号码]</td>"_s;
        const QString saved = u"<td>\n<p style=\" margin-top:0px; margin-bottom:0px;\">[证件号码]</p></td>"_s;
        QTest::newRow("value") << plain << u"110101199001010011"_s;
        QTest::newRow("empty value") << plain << u""_s;
        QTest::newRow("only spaces") << plain << u"  "_s;
        QTest::newRow("designer's cell, value") << saved << u"110101199001010011"_s;
        QTest::newRow("designer's cell, empty value") << saved << u""_s;
    }
    void ruleAfterTableStaysOutOfTheTable() {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        // The first row has an empty cell on purpose, so that an empty cell earlier in the table
        // is covered as well.
        const ReportTemplate tpl(u"rule.html"_s, u"<table width=\"100%\"><tr><td>房间：</td><td></td></tr>"
                                                 "<tr><td>证件号码：</td>"_s +
                                                     cell + u"</tr></table>\n<hr />\n<p>尾</p>"_s);
        ReportData data;
        data.setVariable(u"证件号码"_s, value);
        // Only the laid-out QTextDocument is inspected; no PDF is written.
        const ReportDocument doc(tpl, data);
        int rules = 0;
        // A rule (<hr />) becomes a block carrying BlockTrailingHorizontalRulerWidth. There must
        // be exactly one such block, outside every table.
        for (QTextBlock b = doc.document()->begin(); b.isValid(); b = b.next()) {
            if (!b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
                continue;
            ++rules;
            QVERIFY(!QTextCursor(b).currentTable());
            // Laid out from the left edge across the page, not pushed beside the table.
            const QRectF at = doc.document()->documentLayout()->blockBoundingRect(b);
            // A 1 pt tolerance on both edges allows for rounding in the layout.
            QVERIFY2(at.left() < 1 && at.right() <= doc.document()->textWidth() + 1,
                     qPrintable(u"rule at %1..%2"_s.arg(at.left()).arg(at.right())));
        }
        QCOMPARE(rules, 1);
    }

    // The rows between the <!-- 明细 --> and <!-- /明细 --> comments repeat once per data row. Inside
    // that band, [序号] is the 1-based row number and variables such as [标题] still resolve. [合计:金额]
    // sums the 金额 column and [行数] counts the rows.
    void detailBandRepeatsPerRow() {
        const ReportTemplate tpl(
            u"band.html"_s,
            u"<p>头[标题]</p><table><!-- 明细 --><tr><td>#[序号]</td><td>[项目]</td><td>[金额]</td>"
            "<td>[标题]</td></tr><!-- /明细 --></table><p>合计[合计:金额]/[行数]行</p>"_s);
        ReportData data;
        data.setVariable(u"标题"_s, u"T"_s);
        data.setColumns({u"项目"_s, u"金额"_s});
        data.addRow({u"房费"_s, u"0.1"_s});
        data.addRow({u"<水>"_s, u"0.2"_s});
        // This row is given as a map without 金额, so its 金额 cell is empty and adds nothing to the
        // sum.
        data.addRow(QMap<QString, QString>{{u"项目"_s, u"洗衣"_s}});
        const ReportTemplate::Expansion ex = tpl.expand(data);
        QVERIFY(ex.unknownVariables.isEmpty());
        // The band's single <tr> appears once per row: three rows give three.
        QCOMPARE(ex.html.count(u"<tr>"_s), 3);
        const QString pdf = path(u"band.pdf"_s);
        ReportDocument(tpl, data).writePdf(pdf);
        // Exact sum (0.1 + 0.2 is 0.3), values printed as text, an empty cell empty.
        QCOMPARE(pdfText(pdf), u"头T#1房费0.1T#2<水>0.2T#3洗衣T合计0.3/3行"_s);

        ReportData none;
        none.setColumns({u"项目"_s, u"金额"_s});
        none.setVariable(u"标题"_s, u"T"_s);
        const ReportTemplate::Expansion empty = tpl.expand(none);
        // With no rows the band disappears, table row and all, and the column placeholders inside
        // it are not reported as unknown.
        QCOMPARE(empty.html.count(u"<tr>"_s), 0);
        QVERIFY(empty.unknownVariables.isEmpty());
    }

    // Defaults seen here: with no meta, A4 with 15 mm margins; A5 gets 10 mm; both rolls get 3 mm.
    // The 方向 and 边距 metas override orientation and margin. Attribute order and letter case do not
    // matter.
    void pageSetupFromTemplate_data() {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("margin");
        QTest::newRow("none") << QString() << u"A4"_s << false << 15.0;
        QTest::newRow("A5") << u"<meta name=\"纸张\" content=\"A5\">"_s << u"A5"_s << false << 10.0;
        QTest::newRow("80mm, content first")
            << u"<meta content='80mm' name='纸张'>"_s << u"80mm"_s << false << 3.0;
        QTest::newRow("58mm upper case")
            << u"<META NAME=\"纸张\" CONTENT=\"58MM\">"_s << u"58mm"_s << false << 3.0;
        QTest::newRow("landscape, margins") << u"<meta name=\"方向\" content=\"横向\">"
                                               "<meta name=\"边距\" content=\"7\">"_s
                                            << u"A4"_s << true << 7.0;
        // Rolls stay portrait even when 横向 is asked for.
        QTest::newRow("roll ignores landscape") << u"<meta name=\"纸张\" content=\"80mm\">"
                                                   "<meta name=\"方向\" content=\"横向\">"_s
                                                << u"80mm"_s << false << 3.0;
        // A paper name that is not recognised falls back to the A4 defaults.
        QTest::newRow("unknown paper")
            << u"<meta name=\"纸张\" content=\"B5\">"_s << u"A4"_s << false << 15.0;
    }
    void pageSetupFromTemplate() {
        QFETCH(QString, head);
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        QFETCH(double, margin);
        const PageSetup setup =
            PageSetup::fromTemplate(u"<html><head>"_s + head + u"</head><body></body></html>"_s);
        QCOMPARE(setup.paperName(), paper);
        QCOMPARE(setup.landscape(), landscape);
        // Only the left margin is checked, standing for all four.
        QCOMPARE(setup.marginsMm().left(), margin);
    }

    // On the 58 mm roll, 1, 12 and 40 lines each fit on one page, and the page's height must grow
    // strictly as lines are added.
    void receiptRollGrowsWithItsLines() {
        const ReportCatalog::Entry* entry = ReportCatalog::find(u"吧台报表1.html"_s);
        QVERIFY(entry);
        QList<double> heights;
        for (int lines : {1, 12, 40}) {
            // The sample supplies the template's variables, and the generated rows are added on
            // top of the columns set again here.
            ReportData data = ReportCatalog::sampleData(*entry);
            data.setColumns(entry->columns);
            for (int i = 0; i < lines; ++i)
                data.addRow({u"商品%1"_s.arg(i), u"5"_s, u"1"_s, u"5"_s});
            const QString pdf = path(u"roll%1.pdf"_s.arg(lines));
            ReportDocument::fromFile(m_home.path(), u"吧台报表1.html"_s, data)->writePdf(pdf);
            const PdfInfo info = pdfInfo(pdf);
            QCOMPARE(info.pages, 1);
            QVERIFY(qAbs(info.width - 164.4) < 1.0);
            // The last line, 商品(lines−1), must be printed, so the roll is not cut short.
            QVERIFY(pdfText(pdf).contains(u"商品%1"_s.arg(lines - 1)));
            heights << info.height;
        }
        QVERIFY(heights[0] < heights[1] && heights[1] < heights[2]);
    }

    // 150 rows overflow one A4 page. The PDF's page count must match the document's, and the
    // heading must repeat on each page.
    void sheetReportsPaginate() {
        const ReportCatalog::Entry* entry = ReportCatalog::find(u"库存报表.html"_s);
        ReportData data;
        data.setColumns(entry->columns);
        for (int i = 1; i <= 150; ++i)
            data.addRow({u"商品%1"_s.arg(i), u"1"_s, u"2"_s, u"2"_s});
        const auto doc = ReportDocument::fromFile(m_home.path(), u"库存报表.html"_s, data);
        QVERIFY(doc->pageCount() > 1);
        const QString pdf = path(u"long.pdf"_s);
        doc->writePdf(pdf);
        QCOMPARE(pdfInfo(pdf).pages, doc->pageCount());
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"商品150"_s));
        // Each row has 2 in the last two columns, so both totals are 150 × 2 = 300. With white
        // space removed they read "300300" after 合计：.
        QVERIFY(text.contains(u"合计：300300"_s));
        // The column heading repeats on every page.
        QCOMPARE(text.count(u"项目名称"_s), doc->pageCount());
    }

    // Built-in layout with no template file. The shift list has to print in landscape and show
    // both the header fields and every column heading.
    void shiftBillListIsBuiltIn() {
        ReportData data = ShiftBillList::data(u"张丽"_s, u"2024-05-03 08:00:00 至 2024-05-03 20:00:00"_s);
        data.addRow({u"现金"_s, u"1021"_s, u"王建国"_s, u"308"_s, u"0"_s, u"0.5"_s, u"307.5"_s, u"307.5"_s,
                     u"0"_s, u"0"_s, u"0"_s});
        data.addRow({u"会员卡"_s, u"1022"_s, u"李梅"_s, u"100"_s, u"20"_s, u"0"_s, u"80"_s, u"0"_s, u"0"_s,
                     u"80"_s, u"0"_s});
        ReportDocument doc(ShiftBillList::layout(), data);
        QVERIFY(doc.unknownVariables().isEmpty());
        QVERIFY(doc.pageSetup().landscape());
        const QString pdf = path(u"shift.pdf"_s);
        doc.writePdf(pdf);
        const QString text = pdfText(pdf);
        QVERIFY(
            text.startsWith(u"交班帐单明细交接员工：张丽当班时间：2024-05-0308:00:00至2024-05-0320:00:00"_s));
        // Sums of 消费金额 … 信用卡收取: 408, 20, 0.5, 387.5, 307.5, 0, 80, 0.
        QVERIFY2(text.contains(u"408200.5387.5307.50800"_s), qPrintable(text));
        QVERIFY(text.contains(u"合计："_s));
        for (const QString& c : ShiftBillList::columns())
            QVERIFY(text.contains(c));
    }

    // Every cell must be a shared-string cell, so values such as "007" and "12.50" keep their
    // leading and trailing zeros. XML special characters must be escaped.
    void xlsxKeepsEveryValueAsText() {
        const QString file = path(u"业务查询.xlsx"_s);
        const QStringList headers = {u"当日流水号"_s, u"姓名"_s, u"应收"_s};
        const QList<QStringList> rows = {{u"202405030001"_s, u"王建国"_s, u"007"_s},
                                         {u"202405030002"_s, u"A&B <C>"_s, u"12.50"_s}};
        XlsxExport::write(file, u"业务查询"_s, headers, rows);
        int rc = -1;
        const QString strings =
            QString::fromUtf8(run(u"unzip"_s, {u"-p"_s, file, u"xl/sharedStrings.xml"_s}, &rc));
        QCOMPARE(rc, 0);
        const QString sheet =
            QString::fromUtf8(run(u"unzip"_s, {u"-p"_s, file, u"xl/worksheets/sheet1.xml"_s}));
        const QString workbook = QString::fromUtf8(run(u"unzip"_s, {u"-p"_s, file, u"xl/workbook.xml"_s}));
        // Shared strings in order of first use: the header row, then the records.
        QStringList shared;
        // Collects each <t> element's text in order, with entities left as written.
        auto it = QRegularExpression(u"<t[^>]*>([^<]*)</t>"_s).globalMatch(strings);
        while (it.hasNext())
            shared << it.next().captured(1);
        QCOMPARE(shared, (QStringList{u"当日流水号"_s, u"姓名"_s, u"应收"_s, u"202405030001"_s, u"王建国"_s,
                                      u"007"_s, u"202405030002"_s, u"A&amp;B &lt;C&gt;"_s, u"12.50"_s}));
        // Nine cells, every one a string cell, in the expected places.
        QCOMPARE(sheet.count(u"<c "_s), 9);
        QCOMPARE(sheet.count(u"t=\"s\""_s), 9);
        // C3 is the last cell: the header is row 1, the two records are rows 2 and 3, and the
        // three columns run A to C.
        QVERIFY(sheet.contains(u"<c r=\"C3\""_s));
        QVERIFY(workbook.contains(u"name=\"业务查询\""_s));
    }

    // Writing into a folder that does not exist must throw a HotelError whose message names the
    // file.
    void xlsxUnwritableFileIsAClearMessage() {
        const QString file = path(u"no/such/folder/x.xlsx"_s);
        try {
            XlsxExport::write(file, u"x"_s, {u"a"_s}, {});
            QFAIL("expected an error");
        } catch (const HotelError& e) {
            QVERIFY2(e.message().contains(u"x.xlsx"_s), qPrintable(e.message()));
        }
    }

    // Sheet names turn / : [ ] ? into _ and are cut to 31 characters. File names keep the brackets
    // and the full length. An empty title becomes Sheet1 and 导出.xlsx.
    void xlsxNames_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << u"销售菜品查询"_s << u"销售菜品查询"_s << u"销售菜品查询.xlsx"_s;
        // For the sheet name, "a/b:c[1]?" becomes "a_b_c_1__". The file name replaces only / : ?,
        // giving "a_b_c[1]_.xlsx".
        QTest::newRow("refused characters") << u"a/b:c[1]?"_s << u"a_b_c_1__"_s << u"a_b_c[1]_.xlsx"_s;
        QTest::newRow("long") << QString(40, u'表') << QString(31, u'表') << QString(40, u'表') + u".xlsx"_s;
        QTest::newRow("empty") << QString() << u"Sheet1"_s << u"导出.xlsx"_s;
    }
    void xlsxNames() {
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        QFETCH(QString, file);
        QCOMPARE(XlsxExport::sheetName(title), sheet);
        QCOMPARE(XlsxExport::fileName(title), file);
    }

    // A template file that already exists is left alone, so 13 of the 14 files are written. The
    // second argument true forces all 14, which puts the default 结帐报表2 back.
    void installDefaultsKeepsTheHotelsOwnFiles() {
        QTemporaryDir dir;
        QFile own(dir.filePath(u"结帐报表2.html"_s));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("<p>本店自己的样式</p>");
        own.close();
        const QStringList written = ReportCatalog::installDefaults(dir.path());
        QCOMPARE(written.size(), 13);
        QVERIFY(!written.contains(u"结帐报表2.html"_s));
        QCOMPARE(ReportTemplate::load(dir.path(), u"结帐报表2.html"_s).source(), u"<p>本店自己的样式</p>"_s);
        QCOMPARE(ReportCatalog::installDefaults(dir.path(), true).size(), 14);
        // The restored default is recognised by its [账单号] placeholder.
        QVERIFY(ReportTemplate::load(dir.path(), u"结帐报表2.html"_s).source().contains(u"[账单号]"_s));
    }

    // Each template's sample adds up the way the program's own figures do.
    void sampleFiguresAgree_data() {
        QTest::addColumn<QString>("file");
        // One data row for each catalog entry, tagged with its file name.
        for (const ReportCatalog::Entry& e : ReportCatalog::entries())
            QTest::newRow(qPrintable(e.fileName)) << e.fileName;
    }
    // Checks that every sample value the template uses is set and that its figures agree with each
    // other. The groups of checks run only when the template has the variables they rely on.
    void sampleFiguresAgree() {
        QFETCH(QString, file);
        const ReportCatalog::Entry* entry = ReportCatalog::find(file);
        QVERIFY(entry);
        const ReportData d = ReportCatalog::sampleData(*entry);
        auto m = [&d](const QString& name) { return money(d, name); };
        for (const QString& v : entry->variables)
            QVERIFY2(d.hasVariable(v), qPrintable(v));

        // Every line: price × quantity = amount, whatever the template calls them.
        const QList<QStringList> lineColumns = {{u"单价"_s, u"消费数量"_s, u"金额"_s},
                                                {u"销售价"_s, u"数量"_s, u"金额合计"_s},
                                                {u"单位成本"_s, u"当前库存"_s, u"库存总额"_s}};
        for (const QStringList& c : lineColumns) {
            const int price = d.columnIndex(c[0]), quantity = d.columnIndex(c[1]),
                      amount = d.columnIndex(c[2]);
            // columnIndex gives a negative value when the column is absent.
            if (price < 0 || quantity < 0 || amount < 0)
                continue;
            QVERIFY(!d.rows().isEmpty());
            for (const QStringList& row : d.rows())
                QCOMPARE(Money::parse(row[price]) * Money::parse(row[quantity]), Money::parse(row[amount]));
        }

        // 总计 marks a check-out bill.
        if (entry->variables.contains(u"总计"_s)) {
            // A cash bill: lines → 消费金额 → 总计 → 实收款, the tenders make up 总计 (the deposit's
            // share counted as cash), and the guest gets back what was handed over beyond 实收款.
            QCOMPARE(d.columnSum(u"金额"_s), m(u"消费金额"_s));
            QCOMPARE(m(u"消费金额"_s) - m(u"优惠"_s) - m(u"抹零"_s), m(u"总计"_s));
            QCOMPARE(m(u"总计"_s) - m(u"押金"_s), m(u"实收款"_s));
            // The five tender fields together must equal 总计.
            QCOMPARE(m(u"现金收入"_s) + m(u"储值卡消费"_s) + m(u"代金卷收入"_s) + m(u"信用卡收入"_s) +
                         m(u"一卡通收入"_s),
                     m(u"总计"_s));
            QVERIFY(!m(u"找零"_s).isNegative());
            QCOMPARE(m(u"退款"_s), m(u"找零"_s));
            // The percent sign is stripped and the number divided by 100. For example "80%" gives
            // 80 × 1 / 100 = 0.8, so a preset price of 200 must become 160.
            const Money ratio =
                Money::parse(d.variable(u"房租打折"_s).remove(u'%')).mulDiv(Money::fromInt(1), 100);
            QCOMPARE(m(u"预设房租单价"_s) * ratio, m(u"实收房租单价"_s));
            // Each 房费 line must be charged at the discounted room price.
            const int item = d.columnIndex(u"消费项目"_s), price = d.columnIndex(u"单价"_s);
            for (const QStringList& row : d.rows())
                if (row[item] == u"房费"_s)
                    QCOMPARE(Money::parse(row[price]), m(u"实收房租单价"_s));
        }
        // 合计金额 marks a bar receipt.
        if (entry->variables.contains(u"合计金额"_s)) {
            // A bar receipt: the lines make the total; the change is what was paid less what was due.
            QCOMPARE(d.columnSum(u"金额合计"_s), m(u"合计金额"_s));
            const Money paid = m(u"付款"_s) + m(u"代金卷支付"_s) + m(u"储值卡支付"_s) + m(u"信用卡支付"_s);
            QCOMPARE(m(u"找零"_s), paid - m(u"合计金额"_s));
            QVERIFY(!m(u"找零"_s).isNegative());
        }
        // 交接金额 marks a handover sheet, which is checked with ShiftService's own formulas, not a
        // copy of them.
        if (entry->variables.contains(u"交接金额"_s)) {
            // The handover by the handover's own formula.
            ShiftService::Figures f;
            f.previous = m(u"前班结余"_s);
            f.cash = m(u"现金收入"_s);
            f.hang = m(u"挂账金额"_s);
            f.stored = m(u"储值卡收入"_s);
            f.voucher = m(u"代金卷收入"_s);
            f.credit = m(u"信用卡收入"_s);
            f.oneCard = m(u"一卡通收入"_s);
            QCOMPARE(m(u"营业款总额"_s), f.takings());
            QCOMPARE(m(u"交接金额"_s), f.passedOn(m(u"上交营业款"_s), m(u"下放营业款"_s)));
        }
        // The deposit total can never be less than the single deposit, nor the card's credited
        // amount less than the amount paid.
        if (entry->variables.contains(u"押金合计"_s))
            QVERIFY(m(u"押金合计"_s) >= m(u"押金金额"_s));
        if (entry->variables.contains(u"入卡金额"_s))
            QVERIFY(m(u"入卡金额"_s) >= m(u"支付金额"_s));

        // No real hotel's name anywhere; the hotel is the placeholder when none is given.
        QStringList texts = d.variables().values();
        for (const QStringList& row : d.rows())
            texts << row;
        for (const QString& t : std::as_const(texts))
            for (const QString& chain : kChainNames)
                QVERIFY2(!t.contains(chain), qPrintable(t));
        // Without a hotel given, both title variables must carry kSampleHotelName.
        for (const QString& v : {u"酒店名称"_s, u"小票标题"_s})
            if (d.hasVariable(v))
                QCOMPARE(d.variable(v), ReportCatalog::kSampleHotelName);
    }

    // With a hotel at hand its own name, phone and address head the sample.
    void sampleUsesTheHotelsOwnName() {
        // The phone and address become the footers: 客房脚注1 and 客房脚注2 on the bill, 脚注1 and 脚注2 on
        // the receipt.
        const ReportCatalog::SampleHotel hotel{u"临湖山庄"_s, u"电话：021-5555"_s, u"地址：湖滨路2号"_s};
        const ReportData bill = ReportCatalog::sampleData(*ReportCatalog::find(u"结帐报表1.html"_s), hotel);
        QCOMPARE(bill.variable(u"酒店名称"_s), hotel.name);
        QCOMPARE(bill.variable(u"客房脚注1"_s), hotel.phone);
        QCOMPARE(bill.variable(u"客房脚注2"_s), hotel.address);
        const ReportData receipt =
            ReportCatalog::sampleData(*ReportCatalog::find(u"吧台报表1.html"_s), hotel);
        QCOMPARE(receipt.variable(u"小票标题"_s), hotel.name);
        QCOMPARE(receipt.variable(u"脚注1"_s), hotel.phone);
        QCOMPARE(receipt.variable(u"脚注2"_s), hotel.address);
        // A blank name is no name.
        const ReportData blank =
            ReportCatalog::sampleData(*ReportCatalog::find(u"结帐报表1.html"_s), {u"  "_s, {}, {}});
        QCOMPARE(blank.variable(u"酒店名称"_s), ReportCatalog::kSampleHotelName);
    }

    // `render --sample` in a hotel folder prints that hotel's name; in a bare folder the placeholder.
    void renderSampleNamesTheHotel() {
        if (!QFile::exists(hotelctl()))
            QSKIP("hotelctl is not built");
        QTemporaryDir hotel;
        QVERIFY(hotel.isValid());
        int rc = -1;
        QByteArray err;
        run(hotelctl(), {u"--home"_s, hotel.path(), u"init"_s, u"--demo"_s}, &rc, &err);
        QVERIFY2(rc == 0, err.constData());
        const QString own = path(u"sample-own.pdf"_s), bare = path(u"sample-bare.pdf"_s);
        run(hotelctl(),
            {u"--home"_s, hotel.path(), u"render"_s, u"结帐报表1.html"_s, u"--sample"_s, u"--pdf"_s, own},
            &rc, &err);
        QVERIFY2(rc == 0, err.constData());
        const QString ownText = pdfText(own);
        QVERIFY2(ownText.contains(u"悦来商务酒店"_s), qPrintable(ownText));
        QVERIFY(!ownText.contains(ReportCatalog::kSampleHotelName));
        // 310 is the sample bill's 总计, which shows the sample figures were printed as well.
        QVERIFY(ownText.contains(u"310"_s)); // 总计 of the sample bill

        // The test's template folder holds no database.
        run(hotelctl(),
            {u"--home"_s, m_home.path(), u"render"_s, u"吧台报表1.html"_s, u"--sample"_s, u"--pdf"_s, bare},
            &rc, &err);
        QVERIFY2(rc == 0, err.constData());
        const QString bareText = pdfText(bare);
        QVERIFY2(bareText.contains(ReportCatalog::kSampleHotelName), qPrintable(bareText));
        // 找零：14 is the change on the sample bar receipt.
        QVERIFY(bareText.contains(u"找零：14"_s));
        for (const QString& chain : kChainNames)
            QVERIFY(!bareText.contains(chain) && !ownText.contains(chain));
    }

    // The bill's text layer (search, copy, pdftotext) must hold the characters the page shows, with
    // each Chinese font of the package alone on the machine: a private fontconfig that knows only
    // that font's file.
    void billTextLayerWithEachFont_data() {
        // Each row lists the font files that are the only ones fontconfig can see while hotelctl
        // renders.
        QTest::addColumn<QStringList>("fontFiles");
        QTest::addColumn<QString>("embedded"); // what pdffonts must list
        QTest::addColumn<bool>("textLayerRight");
        const QString wqy = u"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"_s;
        const QString noto = u"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"_s;
        QTest::newRow("WenQuanYi Zen Hei alone") << QStringList{wqy} << u"WenQuanYi"_s << true;
        QTest::newRow("both") << QStringList{wqy, noto} << u"WenQuanYi"_s << true;
        // Qt's PDF writer maps each glyph back to the lowest code point that the font maps to it,
        // and Noto Sans CJK maps the Kangxi radicals to the glyphs of 入, 金, 日 …: hence the
        // package's dependency on WenQuanYi.
        QTest::newRow("Noto Sans CJK alone") << QStringList{noto} << u"NotoSansCJKsc"_s << false;
    }
    // Runs hotelctl with FONTCONFIG_FILE pointing at a config that lists just a symlinked font
    // folder, with its own cache folder inside the temp dir. It then checks which fonts the PDF
    // embeds and whether the extracted text is correct.
    void billTextLayerWithEachFont() {
        QFETCH(QStringList, fontFiles);
        QFETCH(QString, embedded);
        QFETCH(bool, textLayerRight);
        if (!QFile::exists(hotelctl()))
            QSKIP("hotelctl is not built");
        // A font that is not installed skips the row and does not fail it.
        for (const QString& f : fontFiles)
            if (!QFile::exists(f))
                QSKIP(qPrintable(f + u" is not installed"_s));
        QTemporaryDir fonts;
        QVERIFY(fonts.isValid());
        QVERIFY(QDir(fonts.path()).mkdir(u"files"_s));
        for (const QString& f : fontFiles)
            QVERIFY(QFile::link(f, fonts.filePath(u"files/"_s + QFileInfo(f).fileName())));
        QFile conf(fonts.filePath(u"fonts.conf"_s));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // The cache goes to a temporary folder, so the machine's own font cache is not used or
        // changed.
        conf.write(u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                   "<dir>%1</dir>\n<cachedir>%2</cachedir>\n</fontconfig>\n"_s
                       .arg(fonts.filePath(u"files"_s), fonts.filePath(u"cache"_s))
                       .toUtf8());
        conf.close();

        // The data tag is part of the PDF's name, so each row writes its own file.
        const QString pdf = path(u"fonts-%1.pdf"_s.arg(QString::fromLatin1(QTest::currentDataTag())));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"FONTCONFIG_FILE"_s, conf.fileName());
        p.setProcessEnvironment(env);
        p.start(hotelctl(), {u"--home"_s, m_home.path(), u"render"_s, u"结帐报表1.html"_s, u"--sample"_s,
                             u"--pdf"_s, pdf});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        // The bill was set in that font (embedded), and in nothing else.
        const QString fontList = QString::fromUtf8(run(u"pdffonts"_s, {pdf}));
        QVERIFY2(fontList.contains(embedded), qPrintable(fontList));
        // With one font installed, the other family must not appear in pdffonts' list.
        if (fontFiles.size() == 1)
            for (const QString& other : {u"WenQuanYi"_s, u"NotoSansCJK"_s})
                if (!embedded.startsWith(other))
                    QVERIFY2(!fontList.contains(other), qPrintable(fontList));

        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "no text layer at all");
        // U+2E80–U+2FDF covers the CJK radical blocks. Seeing them means glyphs were mapped back
        // to radicals, not to the ideographs the page shows.
        const bool radicals =
            text.contains(QRegularExpression(u"[\\x{2E80}-\\x{2FDF}]"_s)); // radicals stand for ideographs
        const bool right = text.contains(u"入住"_s) && text.contains(u"现金"_s) && !radicals;
        // The row expected to be wrong must really be wrong. If it starts coming out right, the
        // test fails so the expectation gets revisited.
        if (!textLayerRight) {
            QVERIFY2(!right, "Noto alone now gives a right text layer: the fonts' order may change");
            QVERIFY2(radicals, qPrintable(text.left(200)));
            return;
        }
        QVERIFY2(right, qPrintable(text.left(300)));
    }

    // The rows file is tab-separated with a header line of column names. --var sets single
    // variables. Standard output is a tab-separated table of template, paper, page count and
    // unknown variables.
    void renderCommand() {
        if (!QFile::exists(hotelctl()))
            QSKIP("hotelctl is not built");
        writeText(u"rows.tsv"_s, u"品名\t销售价\t数量\t金额合计\n可乐\t5\t2\t10\n薯片\t8\t1\t8\n"_s);
        const QString pdf = path(u"cli.pdf"_s);
        int rc = -1;
        QByteArray err;
        const QString out = QString::fromUtf8(run(
            hotelctl(),
            {u"--home"_s, m_home.path(), u"render"_s, u"吧台报表1.html"_s, u"--var"_s, u"小票标题=悦来客栈"_s,
             u"--var"_s, u"合计金额=18"_s, u"--rows"_s, path(u"rows.tsv"_s), u"--pdf"_s, pdf},
            &rc, &err));
        QVERIFY2(rc == 0, err.constData());
        QVERIFY(out.startsWith(u"模板\t纸张\t页数\t未知变量\n吧台报表1.html\t58mm\t1\t"_s));
        // 小票编号 is not given by --var or the rows, so it is listed as unknown, and the render still
        // succeeds.
        QVERIFY(out.contains(u"小票编号"_s));
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"悦来客栈"_s));
        // The first row's cells 可乐, 5, 2 and 10 run together once white space is removed.
        QVERIFY(text.contains(u"可乐5210"_s));
        QVERIFY(text.contains(u"合计金额：18"_s));

        // A template that does not exist must end with exit code 1, an error that names it, and no
        // PDF.
        const QString missing = path(u"missing.pdf"_s);
        run(hotelctl(), {u"--home"_s, m_home.path(), u"render"_s, u"无此模板.html"_s, u"--pdf"_s, missing},
            &rc, &err);
        QCOMPARE(rc, 1);
        QVERIFY(QString::fromUtf8(err).contains(u"无此模板.html"_s));
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
