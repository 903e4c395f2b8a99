#include "reportdesignerwindow.h"

#include "core/hotelerror.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "reports/reporttemplate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

ReportDesignerWindow::ReportDesignerWindow(const QString& home, const QString& fileName, QWidget* parent)
    : QDialog(parent), m_home(home), m_printer(QPrinter::ScreenResolution) {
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
        if (column != 0)
            return;
        m_source->insertPlainText(u"[%1]"_s.arg(m_variables->item(row, 0)->text()));
        m_source->setFocus();
    });
    connect(m_variables, &QTableWidget::itemChanged, this, [this] { m_debounce->start(); });

    m_columns = new QLabel(this);
    m_columns->setObjectName(u"columns"_s);
    m_columns->setWordWrap(true);
    m_unknownLabel = new QLabel(this);
    m_unknownLabel->setObjectName(u"unknownVariables"_s);
    m_unknownLabel->setWordWrap(true);
    m_unknownLabel->setStyleSheet(u"color:#b00000;"_s);
    auto* help = new QLabel(this);
    help->setTextFormat(Qt::PlainText);
    help->setText(u"变量写作 [名字]；<!--明细--> 与 <!--/明细--> 之间的内容按每一行数据重复，"
                  "其中 [列名] 取该行的值，[序号] 为行号；[合计:列名] 为该列合计，[行数] 为行数。"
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

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_source);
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

    if (const ReportCatalog::Entry* entry = ReportCatalog::find(m_fileName)) {
        m_sample = ReportCatalog::sampleData(*entry);
        m_variableOrder = entry->variables;
    }
    loadVariablesTable();
    revert();
}

ReportDesignerWindow::~ReportDesignerWindow() = default;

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
    return source() != m_saved;
}

void ReportDesignerWindow::loadVariablesTable() {
    const QSignalBlocker block(m_variables);
    m_variables->setRowCount(0);
    QStringList names;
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
    ReportData data = m_sample;
    for (int r = 0; r < m_variables->rowCount(); ++r)
        data.setVariable(m_variables->item(r, 0)->text(), m_variables->item(r, 1)->text());
    return data;
}

void ReportDesignerWindow::refreshPreview() {
    m_debounce->stop();
    m_unknown = ReportTemplate(m_fileName, source()).expand(dataFromTable()).unknownVariables;
    m_unknownLabel->setText(m_unknown.isEmpty() ? QString()
                                                : u"未知变量（打印为空）："_s + m_unknown.join(u"、"_s));
    m_preview->updatePreview();
}

bool ReportDesignerWindow::save() {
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
    if (!isModified())
        return true;
    const auto answer = QMessageBox::question(this, windowTitle(), u"模板已修改，是否保存？"_s,
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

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
