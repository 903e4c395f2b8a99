/*
 * A dialog for editing one report template. It has a plain-text HTML source editor, a rich-text
 * visual editor, a live print preview and a table of sample variable values. The source text is
 * what gets saved and previewed. Visual edits are written back into it through syncFromVisual,
 * while source edits mark the visual form stale and reload it when that tab is shown. Every source
 * change restarts a 400 ms timer that expands the template with the sample data and repaints the
 * preview. m_loadingVisual and m_syncingSource stop the two directions from feeding back into each
 * other.
 */
#include "reportdesignerwindow.h"

#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "reports/pagesetup.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "reports/reporttemplate.h"
#include "reports/visualtemplate.h"
#include "widgets/ui/filepicker.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened yields a null string, which is loaded like an empty template.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Layout width of the paper's printable area at the 96 dpi the printing lays out at.
int paperWidthPx(const QString& source) {
    // For example, a 72 mm body gives 72 / 25.4 × 96 ≈ 272 pixels.
    return qRound(PageSetup::fromTemplate(source).bodyWidthMm() / 25.4 * 96.0);
}

} // namespace

ReportDesignerWindow::ReportDesignerWindow(const QString& home, const QString& fileName, QWidget* parent)
    : QDialog(parent), m_home(home), m_printer(QPrinter::ScreenResolution) {
    // pathIn turns an .frf name into .html, so the title, saving and the default lookup all use
    // the .html name.
    m_path = ReportTemplate::pathIn(home, fileName);
    m_fileName = QFileInfo(m_path).fileName();
    setObjectName(u"ReportDesignerWindow"_s);
    setWindowTitle(u"报表设计 - "_s + m_fileName);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1280, 800);

    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(u"source"_s);
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(u"preview"_s);
    // Each repaint builds a fresh document from the current source and the table's values. A
    // HotelError goes to the status line instead of a message box, so a half-typed template does
    // not interrupt the user.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        try {
            ReportDocument(ReportTemplate(m_fileName, source()), dataFromTable()).print(printer);
        } catch (const HotelError& e) {
            m_status->setText(e.message());
        }
    });

    m_variables = new QTableWidget(0, 2, this);
    m_variables->setObjectName(u"variables"_s);
    m_variables->setHorizontalHeaderLabels({u"变量"_s, u"示例值"_s});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    m_variables->verticalHeader()->hide();
    m_variables->setToolTip(u"双击变量名，把 [变量] 插入到光标处；示例值只用于预览"_s);
    connect(m_variables, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Only the name column inserts a placeholder; the value column is edited in place.
        if (column != 0)
            return;
        insertVariable(m_variables->item(row, 0)->text());
    });
    // m_debounce is created further down. The lambda reads it only when the signal fires, and
    // loadVariablesTable blocks signals while it fills the table.
    connect(m_variables, &QTableWidget::itemChanged, this, [this] { m_debounce->start(); });

    m_columns = new QLabel(this);
    m_columns->setObjectName(u"columns"_s);
    m_columns->setWordWrap(true);
    m_unknownLabel = new QLabel(this);
    m_unknownLabel->setObjectName(u"unknownVariables"_s);
    m_unknownLabel->setWordWrap(true);
    m_unknownLabel->setStyleSheet(u"color:#b00000;"_s);
    auto* help = new QLabel(this);
    // Plain text, so that the literal <meta> and <!--明细--> examples show as text instead of being
    // parsed as markup.
    help->setTextFormat(Qt::PlainText);
    help->setText(
        u"变量写作 [名字]；明细区（可视化编辑中 【明细】 与 【/明细】 之间，源代码中 <!--明细--> 与 "
        "<!--/明细--> 之间）按每一行数据重复，其中 [列名] 取该行的值，[序号] 为行号；"
        "[合计:列名] 为该列合计，[行数] 为行数。"
        "纸张：<meta name=\"纸张\" content=\"A4\">，可用 A4、A5、80mm、58mm。"_s);
    help->setWordWrap(true);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(u"调用方提供的变量："_s, side));
    sideLayout->addWidget(m_variables, 1);
    sideLayout->addWidget(m_columns);
    sideLayout->addWidget(m_unknownLabel);
    sideLayout->addWidget(help);

    m_visual = new QTextEdit(this);
    m_visual->setObjectName(u"visual"_s);
    m_visual->setAcceptRichText(true);
    // The wrap width is set to the paper's body width in loadVisual and setMeta, so lines break as
    // they will on paper.
    m_visual->setLineWrapMode(QTextEdit::FixedPixelWidth);
    auto* visualPage = new QWidget(this);
    auto* visualLayout = new QVBoxLayout(visualPage);
    visualLayout->setContentsMargins(0, 0, 0, 0);
    visualLayout->setSpacing(0);
    for (QToolBar* bar : buildVisualBars())
        visualLayout->addWidget(bar);
    visualLayout->addWidget(m_visual, 1);
    // Every visual change rewrites the whole source, which in turn restarts the preview timer.
    connect(m_visual->document(), &QTextDocument::contentsChanged, this,
            &ReportDesignerWindow::syncFromVisual);
    connect(m_visual, &QTextEdit::currentCharFormatChanged, this, &ReportDesignerWindow::showCharFormat);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"modes"_s);
    m_tabs->addTab(visualPage, u"可视化编辑"_s);
    m_tabs->addTab(m_source, u"源代码"_s);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Switching to the visual tab reloads only if the source changed since the last load.
        if (index == 0 && m_visualStale)
            loadVisual();
    });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_preview);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);

    m_status = new QLabel(this);
    m_status->setObjectName(u"status"_s);
    auto* saveButton = new QPushButton(u"保存"_s, this);
    saveButton->setObjectName(u"saveButton"_s);
    auto* revertButton = new QPushButton(u"还原"_s, this);
    revertButton->setObjectName(u"revertButton"_s);
    auto* closeButton = new QPushButton(u"关闭"_s, this);
    closeButton->setObjectName(u"closeButton"_s);
    connect(saveButton, &QPushButton::clicked, this, &ReportDesignerWindow::save);
    connect(revertButton, &QPushButton::clicked, this, &ReportDesignerWindow::revert);
    connect(closeButton, &QPushButton::clicked, this, &ReportDesignerWindow::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(saveButton);
    buttons->addWidget(revertButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // The preview follows typing once the typist pauses.
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(400);
    connect(m_debounce, &QTimer::timeout, this, &ReportDesignerWindow::refreshPreview);
    connect(m_source, &QPlainTextEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    // A source changed by hand or by revert: the visual form is read again before it shows.
    connect(m_source, &QPlainTextEdit::textChanged, this, [this] {
        // While syncFromVisual writes the source, the visual editor must not reload its own
        // output, which would reset its cursor and undo history.
        if (m_syncingSource)
            return;
        m_visualStale = true;
        if (isVisualMode())
            loadVisual();
    });

    // A template the catalog does not know keeps an empty m_sample, so its preview fills no
    // variables or rows.
    if (const ReportCatalog::Entry* entry = ReportCatalog::find(m_fileName)) {
        // The preview shows the hotel's own name, as its prints will.
        const AppSettings& s = AppSettings::instance();
        m_sample = ReportCatalog::sampleData(*entry, {s.hotelName, s.hotelPhone, s.hotelAddress});
        m_variableOrder = entry->variables;
    }
    // The table is filled first so that revert's refreshPreview reads its values. loadVisual runs
    // last, so the visual editor, paper box and margin box match the loaded source.
    loadVariablesTable();
    revert();
    loadVisual();
}

ReportDesignerWindow::~ReportDesignerWindow() = default;

// Creates the format widgets and actions that showCharFormat updates, so it must run before any
// loadVisual.
QList<QToolBar*> ReportDesignerWindow::buildVisualBars() {
    QList<QToolBar*> bars;
    auto* bar = new QToolBar(this);
    bars << bar;
    bar->setObjectName(u"visualBar"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_fontFamily = new QFontComboBox(bar);
    m_fontFamily->setObjectName(u"fontFamily"_s);
    m_fontFamily->setWritingSystem(QFontDatabase::SimplifiedChinese);
    connect(m_fontFamily, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({f.family()});
        mergeFormat(fmt);
    });
    bar->addWidget(m_fontFamily);

    m_fontSize = new QComboBox(bar);
    m_fontSize->setObjectName(u"fontSize"_s);
    m_fontSize->setEditable(true);
    m_fontSize->setMinimumContentsLength(4);
    m_fontSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (int pt : {7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        m_fontSize->addItem(QString::number(pt));
    m_fontSize->setToolTip(u"字号（磅）"_s);
    // Non-numeric text and sizes outside 4 to 96 points are ignored: "10.5" applies, while "100"
    // does nothing.
    connect(m_fontSize, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double pt = text.toDouble(&ok);
        if (!ok || pt < 4 || pt > 96)
            return;
        QTextCharFormat fmt;
        fmt.setFontPointSize(pt);
        mergeFormat(fmt);
    });
    bar->addWidget(m_fontSize);

    // Builds one checkable action; its apply lambda fills a format from the checked state, which
    // is then merged into the text.
    auto toggle = [&](const QString& text, const QString& name, const QKeySequence& key, auto apply) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, apply](bool on) {
            QTextCharFormat fmt;
            apply(fmt, on);
            mergeFormat(fmt);
        });
        return a;
    };
    m_bold = toggle(u"粗体"_s, u"bold"_s, QKeySequence::Bold,
                    [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    m_italic = toggle(u"斜体"_s, u"italic"_s, QKeySequence::Italic,
                      [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    m_underline = toggle(u"下划线"_s, u"underline"_s, QKeySequence::Underline,
                         [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    bar->addSeparator();
    const QList<QPair<QString, Qt::Alignment>> aligns = {
        {u"左对齐"_s, Qt::AlignLeft}, {u"居中"_s, Qt::AlignHCenter}, {u"右对齐"_s, Qt::AlignRight}};
    for (const auto& [text, align] : aligns) {
        QAction* a = bar->addAction(text);
        // Each alignment action's object name carries the numeric value of its alignment flag.
        a->setObjectName(u"align"_s + QString::number(int(align)));
        connect(a, &QAction::triggered, this, [this, align] { m_visual->setAlignment(align); });
    }
    // Inserting and the paper on a second row, so that nothing hides behind the overflow.
    bar = new QToolBar(this);
    bar->setObjectName(u"insertBar"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bars << bar;
    QAction* table = bar->addAction(u"插入表格"_s);
    table->setObjectName(u"insertTable"_s);
    connect(table, &QAction::triggered, this, [this] {
        QDialog d(this);
        d.setWindowTitle(u"插入表格"_s);
        auto* rows = new QSpinBox(&d);
        rows->setRange(1, 50);
        rows->setValue(2);
        auto* cols = new QSpinBox(&d);
        cols->setRange(1, 12);
        cols->setValue(2);
        auto* form = new QFormLayout(&d);
        form->addRow(u"行数："_s, rows);
        form->addRow(u"列数："_s, cols);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        form->addRow(box);
        if (d.exec() == QDialog::Accepted)
            insertTable(rows->value(), cols->value());
    });
    QAction* image = bar->addAction(u"插入图片"_s);
    image->setObjectName(u"insertImage"_s);
    image->setToolTip(u"插入图片（如酒店标志），图片保存在模板之中"_s);
    connect(image, &QAction::triggered, this, [this] {
        const QString path = FilePicker::openFile(this, u"插入图片"_s, m_home,
                                                  u"图片 (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"_s);
        if (!path.isEmpty() && !insertImage(path))
            QMessageBox::warning(this, windowTitle(),
                                 u"无法读取图片“%1”。"_s.arg(QDir::toNativeSeparators(path)));
    });
    QAction* band = bar->addAction(u"插入明细行"_s);
    band->setObjectName(u"insertBand"_s);
    band->setToolTip(u"插入按每行数据重复的明细行（调用方提供的明细列）"_s);
    connect(band, &QAction::triggered, this, &ReportDesignerWindow::insertDetailBand);
    bar->addSeparator();

    m_paper = new QComboBox(bar);
    m_paper->setObjectName(u"paper"_s);
    m_paper->addItems({u"A4"_s, u"A5"_s, u"80mm"_s, u"58mm"_s});
    m_paper->setToolTip(u"纸张"_s);
    // textActivated fires only on user choice, so setCurrentText in loadVisual does not write the
    // meta back.
    connect(m_paper, &QComboBox::textActivated, this,
            [this](const QString& paper) { setMeta(u"纸张"_s, paper); });
    bar->addWidget(m_paper);
    m_margin = new QDoubleSpinBox(bar);
    m_margin->setObjectName(u"margin"_s);
    m_margin->setRange(0, 40);
    m_margin->setDecimals(0);
    m_margin->setPrefix(u"边距 "_s);
    m_margin->setSuffix(u" 毫米"_s);
    connect(m_margin, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        // loadVisual sets this value programmatically, and valueChanged fires then too; without
        // the guard, loading would rewrite the source.
        if (!m_loadingVisual)
            setMeta(u"边距"_s, QString::number(mm));
    });
    bar->addWidget(m_margin);
    return bars;
}

bool ReportDesignerWindow::isVisualMode() const {
    return m_tabs->currentIndex() == 0;
}

void ReportDesignerWindow::setVisualMode(bool visual) {
    m_tabs->setCurrentIndex(visual ? 0 : 1);
}

void ReportDesignerWindow::loadVisual() {
    // contentsChanged fires while the document loads, and this flag makes syncFromVisual ignore
    // it. The margin box shows the left margin only.
    m_loadingVisual = true;
    const QString text = m_source->toPlainText();
    m_meta = VisualTemplate::metaOf(text);
    VisualTemplate::load(m_visual->document(), text);
    m_visual->setLineWrapColumnOrWidth(paperWidthPx(text));
    const PageSetup setup = PageSetup::fromTemplate(text);
    m_paper->setCurrentText(setup.paperName());
    m_margin->setValue(setup.marginsMm().left());
    m_visualStale = false;
    m_loadingVisual = false;
    showCharFormat(m_visual->currentCharFormat());
}

void ReportDesignerWindow::syncFromVisual() {
    if (m_loadingVisual)
        return;
    m_syncingSource = true;
    // The meta entries kept from the last load are passed back, so paper and margin settings
    // survive visual edits.
    m_source->setPlainText(VisualTemplate::fromDocument(*m_visual->document(), m_meta));
    m_syncingSource = false;
}

void ReportDesignerWindow::setMeta(const QString& name, const QString& value) {
    bool found = false;
    // Every entry with that name gets the new value; the pair is appended only if none exists.
    for (auto& [n, v] : m_meta) {
        if (n == name) {
            v = value;
            found = true;
        }
    }
    if (!found)
        m_meta << qMakePair(name, value);
    // The width is computed from a template made of the meta alone, so choosing another paper
    // re-wraps the editor before the source is rewritten.
    m_visual->setLineWrapColumnOrWidth(paperWidthPx(VisualTemplate::fromEditable(QString(), m_meta)));
    syncFromVisual();
}

void ReportDesignerWindow::showCharFormat(const QTextCharFormat& format) {
    // The blockers stop the combo boxes from re-applying the shown format to the text. The actions
    // need none, because setChecked does not emit triggered.
    const QSignalBlocker b1(m_fontFamily), b2(m_fontSize);
    const QFont f = format.font();
    m_fontFamily->setCurrentFont(f);
    m_fontSize->setEditText(QString::number(f.pointSizeF()));
    m_bold->setChecked(f.bold());
    m_italic->setChecked(f.italic());
    m_underline->setChecked(f.underline());
}

void ReportDesignerWindow::mergeFormat(const QTextCharFormat& format) {
    QTextCursor c = m_visual->textCursor();
    // With no selection, the word under the cursor is formatted, and the insertion format is
    // changed too so the next typed text uses it.
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(format);
    m_visual->mergeCurrentCharFormat(format);
    m_visual->setFocus();
}

void ReportDesignerWindow::insertVariable(const QString& name) {
    const QString text = u"[%1]"_s.arg(name);
    // The placeholder goes into whichever editor is showing. In visual mode, contentsChanged then
    // carries it into the source.
    if (isVisualMode()) {
        m_visual->textCursor().insertText(text);
        m_visual->setFocus();
    } else {
        m_source->insertPlainText(text);
        m_source->setFocus();
    }
}

void ReportDesignerWindow::insertTable(int rows, int columns) {
    // Switches to the visual tab first, so the table lands in the editor the user is looking at.
    setVisualMode(true);
    QTextTableFormat fmt;
    fmt.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    fmt.setCellSpacing(0);
    fmt.setCellPadding(3);
    fmt.setBorder(1);
    fmt.setBorderCollapse(true);
    fmt.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    m_visual->textCursor().insertTable(rows, columns, fmt);
    m_visual->setFocus();
}

// Adds a row that repeats per data row. Inside a table, a new row is inserted below the cursor's
// row. Otherwise a two-row table is created with a bold header of the sample's column names. The
// whole change is one edit block, so one undo removes it.
void ReportDesignerWindow::insertDetailBand() {
    setVisualMode(true);
    const QStringList columns = m_sample.columns();
    QTextCursor c = m_visual->textCursor();
    c.beginEditBlock();
    QTextTable* table = c.currentTable();
    int bandRow = 0;
    if (table) {
        bandRow = table->cellAt(c).row() + 1;
        table->insertRows(bandRow, 1);
    } else {
        // With no sample columns the new table is one column wide, and its band row holds only the
        // two markers.
        const int n = qMax(1, int(columns.size()));
        QTextTableFormat fmt;
        fmt.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        fmt.setCellSpacing(0);
        fmt.setCellPadding(3);
        fmt.setBorder(1);
        fmt.setBorderCollapse(true);
        fmt.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        fmt.setHeaderRowCount(1);
        table = c.insertTable(2, n, fmt);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (int i = 0; i < columns.size(); ++i)
            table->cellAt(0, i).firstCursorPosition().insertText(columns.at(i), bold);
        bandRow = 1;
    }
    const int cells = table->columns();
    // Cells are filled up to the smaller count. A 4-column table with 3 sample columns gets [col]
    // in cells 0 to 2 and leaves cell 3 empty.
    for (int i = 0; i < cells && i < columns.size(); ++i)
        table->cellAt(bandRow, i).firstCursorPosition().insertText(u"[%1]"_s.arg(columns.at(i)));
    // The start marker is inserted at the cell's start after the placeholder, so it lands before
    // it. The end marker goes at the end of the last cell, which puts the whole row between the
    // markers.
    table->cellAt(bandRow, 0).firstCursorPosition().insertText(VisualTemplate::bandStart());
    table->cellAt(bandRow, cells - 1).lastCursorPosition().insertText(VisualTemplate::bandEnd());
    c.endEditBlock();
    m_visual->setTextCursor(table->cellAt(bandRow, 0).lastCursorPosition());
    m_visual->setFocus();
}

bool ReportDesignerWindow::insertImage(const QString& path) {
    QImageReader reader(path);
    // Applies the image's stored orientation before its size is read.
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull())
        return false;
    // Kept inside the template as PNG data, so that the file alone prints the picture.
    const int maxWidth = qMax(16, paperWidthPx(m_source->toPlainText()));
    if (img.width() > maxWidth)
        img = img.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    setVisualMode(true);
    QTextImageFormat fmt;
    fmt.setName(u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64()));
    fmt.setWidth(img.width());
    fmt.setHeight(img.height());
    // Registering the image under its data URL lets the editor show it at once.
    m_visual->document()->addResource(QTextDocument::ImageResource, QUrl(fmt.name()), img);
    m_visual->textCursor().insertImage(fmt);
    m_visual->setFocus();
    return true;
}

// Replaces the sample, then rebuilds the table and previews immediately instead of waiting for the
// timer.
void ReportDesignerWindow::setSampleData(const ReportData& data) {
    m_sample = data;
    loadVariablesTable();
    refreshPreview();
}

QString ReportDesignerWindow::source() const {
    return m_source->toPlainText();
}

void ReportDesignerWindow::setSource(const QString& html) {
    m_source->setPlainText(html);
}

bool ReportDesignerWindow::isModified() const {
    // For a template not yet saved, m_saved is empty, so the loaded default already counts as
    // modified.
    return source() != m_saved;
}

void ReportDesignerWindow::loadVariablesTable() {
    // Blocked so that filling the table does not restart the preview timer.
    const QSignalBlocker block(m_variables);
    m_variables->setRowCount(0);
    QStringList names;
    // Names appear in catalog order first, limited to those the sample has, and then the sample's
    // remaining names in key order. The name column is read-only.
    for (const QString& n : m_variableOrder)
        if (m_sample.hasVariable(n))
            names << n;
    for (const QString& n : m_sample.variables().keys())
        if (!names.contains(n))
            names << n;
    for (const QString& n : names) {
        const int row = m_variables->rowCount();
        m_variables->insertRow(row);
        auto* name = new QTableWidgetItem(n);
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_variables->setItem(row, 0, name);
        m_variables->setItem(row, 1, new QTableWidgetItem(m_sample.variable(n)));
    }
    m_columns->setText(m_sample.columns().isEmpty() ? u"明细列：无"_s
                                                    : u"明细列："_s + m_sample.columns().join(u"、"_s));
}

ReportData ReportDesignerWindow::dataFromTable() const {
    // A copy of the sample with the table's values laid over its variables; columns and rows stay
    // the sample's own.
    ReportData data = m_sample;
    for (int r = 0; r < m_variables->rowCount(); ++r)
        data.setVariable(m_variables->item(r, 0)->text(), m_variables->item(r, 1)->text());
    return data;
}

void ReportDesignerWindow::refreshPreview() {
    // Stopped because this is also called directly, so a pending timeout would only repaint again.
    m_debounce->stop();
    // Expanding here only collects the unknown names; the preview's paintRequested expands the
    // template again to draw it.
    m_unknown = ReportTemplate(m_fileName, source()).expand(dataFromTable()).unknownVariables;
    m_unknownLabel->setText(m_unknown.isEmpty() ? QString()
                                                : u"未知变量（打印为空）："_s + m_unknown.join(u"、"_s));
    m_preview->updatePreview();
}

bool ReportDesignerWindow::save() {
    // QSaveFile writes to a temporary file that commit puts in place. On any failure the old file
    // stays and m_saved is unchanged.
    QSaveFile f(m_path);
    const QByteArray bytes = source().toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        QMessageBox::warning(this, windowTitle(),
                             u"无法保存“%1”：%2"_s.arg(QDir::toNativeSeparators(m_path), f.errorString()));
        return false;
    }
    m_saved = source();
    m_status->setText(u"已保存 "_s + QDir::toNativeSeparators(m_path));
    return true;
}

void ReportDesignerWindow::revert() {
    // A template already in the hotel folder is reloaded from disk. Otherwise the program's
    // bundled default is loaded, with m_saved cleared so it counts as unsaved.
    if (QFile::exists(m_path)) {
        m_saved = readText(m_path);
        m_status->setText(QDir::toNativeSeparators(m_path));
        setSource(m_saved);
    } else {
        // Not in the hotel folder yet: start from the program's default, unsaved.
        m_saved.clear();
        setSource(readText(u":/reports/"_s + m_fileName));
        m_status->setText(u"新模板，尚未保存"_s);
    }
    refreshPreview();
}

bool ReportDesignerWindow::confirmDiscard() {
    // Closing unattended (logout, shutdown): an unfinished template is not written over the saved one.
    if (!isModified() || UiPrompt::unattended())
        return true;
    // Save returns whether saving worked. Cancel, or dismissing the box, keeps the window open.
    const auto answer = QMessageBox::question(this, windowTitle(), u"模板已修改，是否保存？"_s,
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

// Both ways of closing, the window's close button and reject (the Close button or Escape), go
// through confirmDiscard.
void ReportDesignerWindow::closeEvent(QCloseEvent* event) {
    if (confirmDiscard())
        event->accept();
    else
        event->ignore();
}

void ReportDesignerWindow::reject() {
    if (confirmDiscard())
        QDialog::reject();
}
