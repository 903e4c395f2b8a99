/*
 * Exercises the report designer window and what it builds on: the arranged print preview, opening
 * templates with their catalog variables, editing, saving and reverting the HTML source, the
 * visual editor's round trip through VisualTemplate, inserting variables, detail bands and images,
 * and GridExport's table reading and workbook writing. initTestCase installs the default templates
 * into a temporary folder the tests share as report home. Detail bands are the spans between the
 * 明细 comments; the helpers pull out their placeholders so saved and original templates can be
 * compared band by band.
 */
#include "core/hotelerror.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "reports/ui/gridexport.h"
#include "reports/ui/reportdesignerwindow.h"
#include "reports/visualtemplate.h"

#include "reports/ui/reportpreview.h"
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// An unreadable file gives an empty string, which callers compare against or check as empty.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The placeholders between the band comments, each band in turn.
QStringList bandPlaceholders(const QString& source) {
    // Non-greedy and across lines, so each band stops at its own end comment when several bands
    // follow.
    static const QRegularExpression band(u"<!--明细-->(.*?)<!--/明细-->"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    // A name is bracketed text without brackets or angle brackets inside, so brackets spanning
    // markup are not taken as names.
    static const QRegularExpression name(u"\\[([^\\[\\]<>]+)\\]"_s);
    QStringList out;
    for (auto b = band.globalMatch(source); b.hasNext();) {
        const QString body = b.next().captured(1);
        for (auto n = name.globalMatch(body); n.hasNext();)
            out << n.next().captured(1);
        // A "|" after each band keeps the boundaries: "[a][b]" in one band and "[c]" in the next
        // give a, b, |, c, |.
        out << u"|"_s;
    }
    return out;
}

QStringList tableColumn(const QTableWidget* table, int column) {
    QStringList out;
    // Reads every row of the column; each of its cells must hold an item.
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, column)->text();
    return out;
}

} // namespace

class TestReportDesigner : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Each designer window below opens this copy, so saving changes only files in the
        // temporary folder.
        ReportCatalog::installDefaults(m_home.path());
    }

    // A bill preview must be printable as it opens: Print first on the tool bar, Ctrl+P, and a
    // window large enough that no tool falls off the bar.
    void previewShowsPrintFirst() {
        QPrinter printer;
        QPrintPreviewDialog dialog(&printer);
        // arrange returns the print action it placed; the checks below expect it first on the
        // dialog's tool bar with the standard Print shortcut.
        QAction* print = ReportPreview::arrange(dialog);
        QVERIFY(print);
        auto* bar = dialog.findChild<QToolBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->actions().first(), print);
        QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect avail = dialog.screen()->availableGeometry();
        // The dialog must open at least 85% as wide as the available screen area, e.g. 1632 pixels
        // on a screen 1920 wide.
        QVERIFY2(dialog.width() >= avail.width() * 85 / 100, qPrintable(QString::number(dialog.width())));
        QVERIFY(bar->widgetForAction(print) && bar->widgetForAction(print)->isVisible());
        // The zoom box shows a zoom such as 108.4% whole.
        const QList<QComboBox*> zooms = bar->findChildren<QComboBox*>();
        QCOMPARE(zooms.size(), 1);
        QComboBox* zoom = zooms.first();
        // The edit must be wider than the text's advance in its own font, so the whole of 108.4%
        // shows.
        zoom->setEditText(u"108.4%"_s);
        QVERIFY(zoom->lineEdit());
        const int needed = zoom->lineEdit()->fontMetrics().horizontalAdvance(u"108.4%"_s);
        QVERIFY2(zoom->lineEdit()->width() > needed,
                 qPrintable(u"%1 < %2"_s.arg(zoom->lineEdit()->width()).arg(needed)));
        // On a reception screen every tool is laid out inside the bar, none pushed into an overflow.
        if (avail.width() >= 1280) {
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                QWidget* w = bar->widgetForAction(a);
                QVERIFY2(w && w->isVisible(), qPrintable(a->text()));
            }
        }
    }

    void opensWithTheCallersVariables_data() {
        QTest::addColumn<QString>("file");
        // Each template must open with its text from disk and the variables its catalog entry
        // lists.
        QTest::newRow("bill") << u"结帐报表1.html"_s;
        QTest::newRow("check-in receipt") << u"客房开单小票.html"_s;
        QTest::newRow("handover") << u"交接班记录.html"_s;
        QTest::newRow("handover lines") << u"交班未结账菜品.html"_s;
    }
    void opensWithTheCallersVariables() {
        QFETCH(QString, file);
        ReportDesignerWindow w(m_home.path(), file);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto* source = w.findChild<QPlainTextEdit*>(u"source"_s);
        QVERIFY(source);
        QCOMPARE(source->toPlainText(), fileText(m_home.filePath(file)));
        QVERIFY(w.findChild<QPrintPreviewWidget*>(u"preview"_s));
        const ReportCatalog::Entry* entry = ReportCatalog::find(file);
        QStringList names = tableColumn(w.findChild<QTableWidget*>(u"variables"_s), 0);
        QStringList expected = entry->variables;
        // Sorting both lists compares only which names appear, not the table's order.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        const QString columns = w.findChild<QLabel*>(u"columns"_s)->text();
        for (const QString& c : entry->columns)
            QVERIFY(columns.contains(c));
        // A fresh default template uses only known variables and counts as unmodified.
        QVERIFY(w.unknownVariables().isEmpty());
        QVERIFY(!w.isModified());
        // $HOTEL_TEST_SHOTS: a folder to keep screenshots in, for looking at the window.
        const QString shots = qEnvironmentVariable("HOTEL_TEST_SHOTS");
        // The preview is refreshed before grabbing so the screenshot shows the rendered report.
        if (!shots.isEmpty()) {
            w.refreshPreview();
            QVERIFY(w.grab().save(shots + u"/designer-"_s + file + u".png"_s));
        }
    }

    // A template opened in the visual editor and saved as it is prints the same: the same text
    // and variables, the same detail band repeated for each row, the same paper.
    void visualRoundTripPrintsTheSame_data() {
        QTest::addColumn<QString>("file");
        // One row per default template; the test reads the built-in resource rather than the home
        // copy.
        for (const QString& name : ReportCatalog::defaultTemplateNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void visualRoundTripPrintsTheSame() {
        QFETCH(QString, file);
        const QString original = fileText(u":/reports/"_s + file);
        QVERIFY(!original.isEmpty());
        QTextDocument doc;
        // Each band comment shows as a visible start or end mark in the visual document, one mark
        // per comment.
        VisualTemplate::load(&doc, original);
        // The band shows as its marks, the comments are gone.
        const QString shown = doc.toPlainText();
        QCOMPARE(shown.count(VisualTemplate::bandStart()), original.count(u"<!--明细-->"_s));
        QCOMPARE(shown.count(VisualTemplate::bandEnd()), original.count(u"<!--/明细-->"_s));
        // Saved with the original's meta data; marks must turn back into comments and never reach
        // the text.
        const QString saved = VisualTemplate::fromDocument(doc, VisualTemplate::metaOf(original));
        QVERIFY(!saved.contains(VisualTemplate::bandStart()) && !saved.contains(VisualTemplate::bandEnd()));

        const ReportCatalog::Entry* entry = ReportCatalog::find(file);
        QVERIFY(entry);
        ReportData data = ReportCatalog::sampleData(*entry);
        const ReportTemplate before(file, original), after(file, saved);
        // Placeholders are compared as sorted sets, then band by band in order, so a variable
        // moved into or out of a band would show.
        QStringList p0 = before.placeholders(), p1 = after.placeholders();
        p0.sort();
        p1.sort();
        QCOMPARE(p1, p0);
        QCOMPARE(bandPlaceholders(saved), bandPlaceholders(original));
        QCOMPARE(after.pageSetup().paperName(), before.pageSetup().paperName());
        QCOMPARE(after.pageSetup().landscape(), before.pageSetup().landscape());
        QCOMPARE(after.pageSetup().marginsMm(), before.pageSetup().marginsMm());
        // Both versions are filled with the catalog's sample data; printed text, unknown variables
        // and page count must match.
        const ReportDocument printed0(before, data), printed1(after, data);
        QCOMPARE(printed1.document()->toPlainText(), printed0.document()->toPlainText());
        QCOMPARE(printed1.unknownVariables(), printed0.unknownVariables());
        QCOMPARE(printed1.pageCount(), printed0.pageCount());
        // Only for templates with columns and a band: two sample rows or more make repetition
        // visible, and the first row's value for the first band placeholder must appear equally
        // often in both prints.
        if (!entry->columns.isEmpty() && original.contains(u"<!--明细-->"_s)) {
            QVERIFY(data.rows().size() >= 2);
            // Each row's values print once per row, as before.
            const QString firstValue =
                data.rows().first().value(data.columnIndex(bandPlaceholders(original).first()));
            // An empty value says nothing about repetition, so the count check is skipped then.
            if (!firstValue.isEmpty())
                QCOMPARE(printed1.document()->toPlainText().count(firstValue),
                         printed0.document()->toPlainText().count(firstValue));
        }
        // Opened again, the visual form shows the same, marks included.
        QTextDocument again;
        // Reloaded, the saved text shows the same visual text, marks included, and one more save
        // keeps the original meta data.
        VisualTemplate::load(&again, saved);
        QCOMPARE(again.toPlainText(), shown);
        QCOMPARE(VisualTemplate::metaOf(VisualTemplate::fromDocument(again, VisualTemplate::metaOf(saved))),
                 VisualTemplate::metaOf(original));
    }

    void editListsUnknownSavesAndReverts() {
        const QString file = m_home.filePath(u"客房开单小票.html"_s);
        const QString original = fileText(file);
        // Opened under the .frf name, the window edits the .html file of that name; the save below
        // is checked there.
        ReportDesignerWindow w(m_home.path(), u"客房开单小票.frf"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* source = w.findChild<QPlainTextEdit*>(u"source"_s);

        // 房型 is not one of this template's variables, so after a preview it is the only unknown
        // and the label names it.
        const QString edited = original + u"<p>房型：[房型]</p>"_s;
        source->setPlainText(edited);
        QVERIFY(w.isModified());
        w.refreshPreview();
        QCOMPARE(w.unknownVariables(), QStringList{u"房型"_s});
        QVERIFY(w.findChild<QLabel*>(u"unknownVariables"_s)->text().contains(u"房型"_s));

        // Revert brings back the file; nothing was written.
        QTest::mouseClick(w.findChild<QPushButton*>(u"revertButton"_s), Qt::LeftButton);
        QCOMPARE(source->toPlainText(), original);
        QVERIFY(w.unknownVariables().isEmpty());
        QCOMPARE(fileText(file), original);

        source->setPlainText(edited);
        QTest::mouseClick(w.findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
        // Save writes exactly the editor's text, clears the modified flag and reports 已保存.
        QCOMPARE(fileText(file), edited);
        QVERIFY(!w.isModified());
        QVERIFY(w.findChild<QLabel*>(u"status"_s)->text().contains(u"已保存"_s));
    }

    void missingFileStartsFromTheDefault() {
        QTemporaryDir empty;
        // The empty folder has no copy, so the window starts from the built-in default and counts
        // as modified until saved; saving writes that text there.
        ReportDesignerWindow w(empty.path(), u"库存报表.html"_s);
        QVERIFY(w.source().contains(u"[项目名称]"_s));
        QVERIFY(w.isModified());
        QVERIFY(w.save());
        QCOMPARE(fileText(empty.filePath(u"库存报表.html"_s)), w.source());
    }

    void doubleClickInsertsTheVariable() {
        ReportDesignerWindow w(m_home.path(), u"会员卡办卡收据.html"_s);
        auto* source = w.findChild<QPlainTextEdit*>(u"source"_s);
        auto* table = w.findChild<QTableWidget*>(u"variables"_s);
        // In source mode the variable goes into the plain text editor; from an empty source it
        // then holds only the bracketed name.
        w.setVisualMode(false);
        source->setPlainText(QString());
        const int row = tableColumn(table, 0).indexOf(u"操作员"_s);
        QVERIFY(row >= 0);
        // Emitting the signal runs the same insertion a double click on the 操作员 row would.
        emit table->cellDoubleClicked(row, 0);
        QCOMPARE(source->toPlainText(), u"[操作员]"_s);
    }

    // The visual mode: a variable and the detail band inserted from the lists land in the file
    // as the printing reads them, and a logo travels inside the template.
    void visualModeInsertsVariableBandAndImage() {
        QTemporaryDir home;
        // A fresh folder, so the template starts from its default and saving leaves the shared
        // home alone.
        ReportDesignerWindow w(home.path(), u"结帐报表2.html"_s);
        w.resize(1400, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.isVisualMode());
        QTextEdit* visual = w.visualEditor();
        QVERIFY(visual->isVisible());
        QVERIFY(visual->toPlainText().contains(VisualTemplate::bandStart()));
        QVERIFY(!visual->toPlainText().contains(u"<!--"_s));
        const QString before = w.source();

        // At the end of the document: a variable by double click, then a new band table.
        QTextCursor c = visual->textCursor();
        c.movePosition(QTextCursor::End);
        visual->setTextCursor(c);
        auto* table = w.findChild<QTableWidget*>(u"variables"_s);
        const int row = tableColumn(table, 0).indexOf(u"收银员"_s);
        QVERIFY(row >= 0);
        emit table->cellDoubleClicked(row, 0);
        QVERIFY(visual->toPlainText().endsWith(u"[收银员]"_s));
        w.insertDetailBand();
        const QString source = w.source();
        QVERIFY(source != before);
        QVERIFY(w.isModified());
        QVERIFY(!source.contains(VisualTemplate::bandStart()));
        // The default had one band; the inserted table adds a second, saved as comments with no
        // marks left.
        QCOMPARE(source.count(u"<!--明细-->"_s), 2);
        QCOMPARE(source.count(u"<!--/明细-->"_s), 2);
        const QStringList bands = bandPlaceholders(source);
        const QStringList columns = ReportCatalog::find(u"结帐报表2.html"_s)->columns;
        QVERIFY(columns.size() >= 4);
        // After the first band's "|" comes the new band: every catalog column in catalog order,
        // then its own "|".
        QCOMPARE(bands.mid(bands.indexOf(u"|"_s) + 1), columns + QStringList{u"|"_s});
        QVERIFY(source.contains(u"[收银员]"_s));
        // The paper setting survives the visual edit as a meta element.
        QVERIFY(source.contains(u"<meta name=\"纸张\" content=\"A5\">"_s));

        // A logo, kept in the file as data.
        QImage logo(400, 120, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        const QString logoPath = home.filePath(u"logo.png"_s);
        QVERIFY(logo.save(logoPath));
        // The logo goes at the start of the document; a path to a missing file is refused.
        QTextCursor top = visual->textCursor();
        top.movePosition(QTextCursor::Start);
        visual->setTextCursor(top);
        QVERIFY(w.insertImage(logoPath));
        QVERIFY(!w.insertImage(home.filePath(u"none.png"_s)));
        w.refreshPreview();
        QVERIFY(w.unknownVariables().isEmpty());
        QVERIFY(w.save());
        const QString saved = fileText(w.filePath());
        QCOMPARE(saved, w.source());

        // Printed: the band repeats per row in both tables, the logo loads from the file alone.
        const ReportData data = ReportCatalog::sampleData(*ReportCatalog::find(u"结帐报表2.html"_s));
        const ReportDocument printed(ReportTemplate(u"结帐报表2.html"_s, saved), data);
        QVERIFY(printed.unknownVariables().isEmpty());
        const QString text = printed.document()->toPlainText();
        const QString item = data.rows().first().at(data.columnIndex(u"消费项目"_s));
        // The new band repeats per row like the original, so the first row's item appears twice as
        // often as when printing the template before the edit.
        QCOMPARE(text.count(item), 2 * ReportDocument(ReportTemplate(u"x.html"_s, before), data)
                                           .document()
                                           ->toPlainText()
                                           .count(item));
        // The logo is embedded as a base64 PNG data URL, so printing loads it from the template
        // text alone.
        const QRegularExpression img(u"<img src=\"(data:image/png;base64,[^\"]+)\""_s);
        const QRegularExpressionMatch m = img.match(saved);
        QVERIFY(m.hasMatch());
        const QVariant res = printed.document()->resource(QTextDocument::ImageResource, QUrl(m.captured(1)));
        QVERIFY(res.isValid());
        QImage shown;
        // The document may hold the resource as an image, a pixmap or raw bytes; each becomes a
        // QImage to compare its size.
        if (res.typeId() == QMetaType::QImage)
            shown = res.value<QImage>();
        else if (res.typeId() == QMetaType::QPixmap)
            shown = res.value<QPixmap>().toImage();
        else
            shown = QImage::fromData(res.toByteArray());
        QVERIFY2(!shown.isNull(), res.typeName());
        QCOMPARE(shown.size(), QSize(400, 120));

        // Reopened, the visual form is the one saved.
        ReportDesignerWindow again(home.path(), u"结帐报表2.html"_s);
        QVERIFY(!again.isModified());
        QCOMPARE(again.visualEditor()->toPlainText(), visual->toPlainText());

        const QString shots = qEnvironmentVariable("HOTEL_TEST_SHOTS");
        if (!shots.isEmpty()) {
            w.refreshPreview();
            QVERIFY(w.grab().save(shots + u"/designer-visual.png"_s));
        }
    }

    void gridExportWritesTheModel() {
        QStandardItemModel model(2, 3);
        model.setHorizontalHeaderLabels({u"总流水号"_s, u"消费项目"_s, u"金额"_s});
        const QStringList r0 = {u"0012"_s, u"房费"_s, u"288"_s};
        const QStringList r1 = {u"0013"_s, u"矿泉水"_s, u"10.5"_s};
        for (int c = 0; c < 3; ++c) {
            model.setItem(0, c, new QStandardItem(r0.at(c)));
            model.setItem(1, c, new QStandardItem(r1.at(c)));
        }
        QStringList headers;
        QList<QStringList> rows;
        // table reads the header labels and every cell's text from the item model, rows in order.
        GridExport::table(&model, &headers, &rows);
        QCOMPARE(headers, (QStringList{u"总流水号"_s, u"消费项目"_s, u"金额"_s}));
        QCOMPARE(rows, (QList<QStringList>{r0, r1}));

        const QString path = m_home.filePath(u"销售菜品查询.xlsx"_s);
        // The code and item texts must appear in the shared strings; the amounts must not.
        GridExport::exportTo(&model, u"销售菜品查询"_s, path);
        QProcess unzip;
        unzip.start(u"unzip"_s, {u"-p"_s, path, u"xl/sharedStrings.xml"_s});
        QVERIFY(unzip.waitForFinished());
        const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
        for (const QString& s : headers + r0.mid(0, 2) + r1.mid(0, 2))
            QVERIFY2(strings.contains(u">%1<"_s.arg(s)), qPrintable(s));
        // The amounts are number cells, not strings.
        QProcess sheet;
        sheet.start(u"unzip"_s, {u"-p"_s, path, u"xl/worksheets/sheet1.xml"_s});
        QVERIFY(sheet.waitForFinished());
        const QString cells = QString::fromUtf8(sheet.readAllStandardOutput());
        // C2 and C3 hold the amounts as value elements with a style, meaning number cells.
        QVERIFY2(QRegularExpression(u"<c r=\"C2\" s=\"\\d+\"><v>288</v>"_s).match(cells).hasMatch(),
                 qPrintable(cells));
        QVERIFY(QRegularExpression(u"<c r=\"C3\" s=\"\\d+\"><v>10.5</v>"_s).match(cells).hasMatch());
        QVERIFY(!strings.contains(u">288<"_s));
        // A target inside a folder that does not exist makes exportTo throw HotelError.
        QVERIFY_THROWS_EXCEPTION(HotelError,
                                 GridExport::exportTo(&model, u"x"_s, m_home.filePath(u"none/x.xlsx"_s)));
    }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
