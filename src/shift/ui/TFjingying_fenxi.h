#pragma once

#include "shift/statsservice.h"

#include <QDialog>

class TDM;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QTableWidget;
class QWidget;

// 经营分析: occupancy and ADR per day as lines, takings by tender as stacked bars, room revenue by
// room type as bars, and beneath them the figures per day, week, month or year with their total;
// optionally the same days a month or a year before, side by side. The table goes to .xlsx, the
// charts to PNG or PDF.
class TFjingying_fenxi : public QDialog {
    Q_OBJECT
public:
    enum class Preset { ThisWeek, ThisMonth, LastMonth, ThisYear, Range };

    explicit TFjingying_fenxi(TDM& dm, QWidget* parent = nullptr);

    void setPreset(Preset p);
    void setRange(const QDate& from, const QDate& to); // 任意时间段
    void setBy(StatsService::By by);
    void setCompare(StatsService::Compare c);

    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QTableWidget* table() const { return m_table; }
    QTableWidget* compareTable() const { return m_compareTable; }
    QLabel* messageLabel() const { return m_message; }
    QWidget* chartsArea() const { return m_charts; }
    QChart* occupancyChart() const;
    QChart* tenderChart() const;
    QChart* roomTypeChart() const;
    // The periods shown in the table (without the total), as the service gave them.
    const QList<StatsService::Figures>& periods() const { return m_periods; }

    // Writes without asking; a HotelError naming the file when it cannot.
    void exportTable(const QString& path) const;
    void exportCharts(const QString& path) const; // .png or .pdf by the name's ending

public slots:
    void queryClick();        // 查询
    void exportTableClick();  // 导出到EXCEL
    void exportChartsClick(); // 导出图表

protected:
    void showEvent(QShowEvent* e) override;

private:
    void presetChanged();
    void clearAll(const QString& message);
    void fillTable();
    void fillCompare();
    void fillCharts();
    QStringList header() const;
    QStringList cells(const StatsService::Figures& f, bool forSheet) const;

    TDM& m_dm;
    QList<QRadioButton*> m_presets;
    QDateEdit *m_from, *m_to;
    QComboBox *m_by, *m_compare;
    QLabel* m_message;
    QWidget* m_charts;
    QChartView *m_occupancyView, *m_tenderView, *m_typeView;
    QTableWidget *m_table, *m_compareTable;
    bool m_settingDates = false;

    QList<StatsService::Figures> m_days, m_periods, m_priorDays;
    StatsService::Figures m_total, m_priorTotal;
    StatsService::Compare m_shownCompare = StatsService::Compare::None;
    QStringList m_types;
};
