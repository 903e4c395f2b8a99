#pragma once

#include "shift/businessquery.h"

#include <QDialog>

class TDM;
class DataGrid;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

// 业务查询: the settled bills of today or of a period, of a room or a name; the lines of the chosen
// bill; "补偿打印" reprints it; "导出到EXCEL" writes the list to a workbook.
class Tdangri_yewu : public QDialog {
    Q_OBJECT
public:
    explicit Tdangri_yewu(TDM& dm, QWidget* parent = nullptr);

    QRadioButton* todayRadio() const { return m_today; }
    QRadioButton* periodRadio() const { return m_period; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QCheckBox* roomCheck() const { return m_byRoom; }
    QLineEdit* roomEdit() const { return m_room; }
    QCheckBox* nameCheck() const { return m_byName; }
    QLineEdit* nameEdit() const { return m_name; }
    DataGrid* billsGrid() const { return m_bills; }
    DataGrid* linesGrid() const { return m_lines; }
    // The conditions as set in the window.
    BusinessQuery::Filter filter() const;

public slots:
    void queryClick();   // 查询
    void reprintClick(); // 补偿打印
    void exportClick();  // 导出到EXCEL

protected:
    void showEvent(QShowEvent* e) override;

private:
    void modeChanged();
    void billChanged(int row);
    QString selectedBill() const;

    TDM& m_dm;
    QRadioButton *m_today, *m_period;
    QDateEdit *m_from, *m_to;
    QLabel* m_toLabel;
    QCheckBox *m_byRoom, *m_byName;
    QLineEdit *m_room, *m_name;
    DataGrid *m_bills, *m_lines;
};
