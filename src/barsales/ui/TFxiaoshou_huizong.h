#pragma once

#include "barsales/salesqueries.h"

#include <QDialog>
#include <functional>

class TDM;
class DataGrid;
class QCheckBox;
class QDateEdit;

// 销售汇总查询: quantity and amount per item, for all time or a range of days, and its print.
class TFxiaoshou_huizong : public QDialog {
    Q_OBJECT
public:
    // Shows the report; window tests install one that keeps the data instead of the preview.
    using Preview = std::function<void(QWidget* parent, const QString& home, const ReportData& data)>;
    static void setPreview(Preview preview);

    explicit TFxiaoshou_huizong(TDM& dm, QWidget* parent = nullptr);

    QCheckBox* dateTick() const { return m_byDate; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    DataGrid* grid() const { return m_grid; }

    void summaryClick(); // 汇总
    void printClick();   // 打印

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::optional<SalesQueries::Range> range() const;

    TDM& m_dm;
    QCheckBox* m_byDate;
    QDateEdit *m_from, *m_to;
    DataGrid* m_grid;
    QList<SalesQueries::SummaryRow> m_rows;
    std::optional<SalesQueries::Range> m_shownRange;
};
