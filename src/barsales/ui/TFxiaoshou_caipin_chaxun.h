#pragma once

#include <QDialog>

class TDM;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;

// 销售菜品查询: the lines of the bills settled today or in a range of days, optionally of one
// category or one item, and their export to a spreadsheet.
class TFxiaoshou_caipin_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit TFxiaoshou_caipin_chaxun(TDM& dm, QWidget* parent = nullptr);

    QRadioButton* todayButton() const { return m_today; }
    QRadioButton* periodButton() const { return m_period; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QCheckBox* categoryTick() const { return m_byCategory; }
    QComboBox* categoryBox() const { return m_category; }
    QComboBox* itemBox() const { return m_item; }
    DataGrid* grid() const { return m_grid; }

    void queryClick();  // 查询
    void exportClick(); // 导出到EXCEL

protected:
    void showEvent(QShowEvent* e) override;

private:
    void modeChanged();
    void categoryChanged();

    TDM& m_dm;
    QRadioButton *m_today, *m_period;
    QDateEdit *m_from, *m_to;
    QLabel* m_toLabel;
    QCheckBox* m_byCategory;
    QComboBox *m_category, *m_item;
    DataGrid* m_grid;
};
