#pragma once

#include "reports/reportdata.h"
#include "reports/visualtemplate.h"

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>

class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;
class QPrintPreviewWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QAction;

// The report designer: a template edited visually (fonts, alignment, tables, images, variables and
// the detail band inserted from lists) or as its HTML source on a second tab, beside a live
// preview fed with sample values, the variables and detail columns its callers supply, save and
// revert. Both tabs edit the same file, in the form the printing reads.
class ReportDesignerWindow : public QDialog {
    Q_OBJECT
public:
    // Opens `fileName` of the hotel folder; a file the hotel does not have yet starts from the
    // program's default. The sample data are the catalogue's for this template.
    ReportDesignerWindow(const QString& home, const QString& fileName, QWidget* parent = nullptr);
    ~ReportDesignerWindow() override;

    // Replaces the variables and rows the preview is fed with.
    void setSampleData(const ReportData& data);
    const QString& filePath() const { return m_path; }
    QString source() const;
    void setSource(const QString& html);
    bool isModified() const;
    // Names the template uses that the callers do not supply (they print empty).
    const QStringList& unknownVariables() const { return m_unknown; }

    QTextEdit* visualEditor() const { return m_visual; }
    bool isVisualMode() const;
    void setVisualMode(bool visual);
    // Inserts [name] where the cursor of the current tab is.
    void insertVariable(const QString& name);
    // In a table: a band row after the cursor's row; elsewhere a table of the detail columns
    // with its title row and a band row.
    void insertDetailBand();
    // Embeds the picture in the template, at most as wide as the paper.
    bool insertImage(const QString& path);
    void insertTable(int rows, int columns);

public slots:
    void refreshPreview();
    bool save();
    void revert();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void loadVariablesTable();
    ReportData dataFromTable() const;
    bool confirmDiscard();
    QList<QToolBar*> buildVisualBars();
    void loadVisual();
    void syncFromVisual();
    void showCharFormat(const QTextCharFormat& format);
    void mergeFormat(const QTextCharFormat& format);
    void setMeta(const QString& name, const QString& value);

    QString m_home;
    QString m_fileName;
    QString m_path;
    QString m_saved;
    ReportData m_sample;
    QStringList m_variableOrder; // the catalogue's order, as the callers' documents list them
    QStringList m_unknown;
    QPrinter m_printer;
    QPlainTextEdit* m_source = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    QTableWidget* m_variables = nullptr;
    QLabel* m_columns = nullptr;
    QLabel* m_unknownLabel = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_debounce = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTextEdit* m_visual = nullptr;
    QFontComboBox* m_fontFamily = nullptr;
    QComboBox* m_fontSize = nullptr;
    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_margin = nullptr;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    VisualTemplate::Meta m_meta;
    bool m_loadingVisual = false;
    bool m_syncingSource = false;
    bool m_visualStale = true;
};
