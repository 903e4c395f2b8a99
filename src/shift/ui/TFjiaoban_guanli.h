#pragma once

#include "reports/reportdata.h"
#include "shift/shiftservice.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <utility>

class TDM;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;

// 交班管理: this handover's figures and entries, the open bills and lines, the stock, the history of
// handovers with their bills; "确定交班" hands over (the caller then logs the operator out).
class TFjiaoban_guanli : public QDialog {
    Q_OBJECT
public:
    explicit TFjiaoban_guanli(TDM& dm, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    QTabWidget* historyPages() const { return m_historyPages; }
    QLineEdit* handedInEdit() const { return m_handedIn; }
    QLineEdit* floatEdit() const { return m_float; }
    // The shown value of a caption ("交接金额", "现金收入", …).
    QString shown(const QString& caption) const;
    QCheckBox* printChoice(const QString& caption) const { return m_choices.value(caption); }
    DataGrid* openBillsGrid() const { return m_openBills; }
    DataGrid* openLinesGrid() const { return m_openLines; }
    DataGrid* stockGrid() const { return m_stock; }
    DataGrid* historyGrid() const { return m_history; }
    DataGrid* historyBillsGrid() const { return m_hBills; }
    DataGrid* historyBillLinesGrid() const { return m_hBillLines; }
    DataGrid* historyLinesGrid() const { return m_hLines; }
    DataGrid* historyTotalsGrid() const { return m_hTotals; }
    DataGrid* roomFeeGrid() const { return m_hRoomFee; }
    DataGrid* roomFeeLinesGrid() const { return m_hRoomFeeLines; }
    QComboBox* historyOperator() const { return m_hOperator; }
    QDateEdit* historyDate() const { return m_hDate; }
    const ShiftService::Figures& figures() const { return m_figures; }

    // The reports "打印" opens, in order, for the ticked choices: template (or built-in title) and data;
    // HotelError when an entry is empty or refused.
    QList<std::pair<QString, ReportData>> printJobs() const;

public slots:
    void confirmClick(); // 确定交班
    void printClick();   // 打印
    void historyQueryClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load();
    void showFigures();
    void entriesChanged();
    // 上交营业款 and 下放营业款 as shown; HotelError when either is empty or refused.
    std::pair<Money, Money> entries() const;
    void pageChanged(int index);
    void historyPageChanged();
    qint64 selectedHandover() const;

    TDM& m_dm;
    ShiftService m_svc;
    ShiftService::Figures m_figures;
    QTabWidget* m_pages;
    QTabWidget* m_historyPages;
    QMap<QString, QLabel*> m_values;
    QLineEdit *m_handedIn, *m_float;
    QMap<QString, QCheckBox*> m_choices;
    DataGrid *m_openBills, *m_openLines, *m_stock, *m_history;
    DataGrid *m_hBills, *m_hBillLines, *m_hLines, *m_hTotals, *m_hRoomFee, *m_hRoomFeeLines;
    QComboBox* m_hOperator;
    QDateEdit* m_hDate;
    QList<ShiftService::Record> m_records;
    Money m_passedOn;
};
