#pragma once

#include <QDialog>

class TDM;
class QComboBox;
class QDateEdit;
class QTableWidget;

// 操作日志: who did what, by date range (both days whole), operator and action, with export.
// Read-only: the trail cannot be changed from the program.
class TFcaozuo_rizhi : public QDialog {
    Q_OBJECT
public:
    explicit TFcaozuo_rizhi(TDM& dm, QWidget* parent = nullptr);

    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QComboBox* operatorBox() const { return m_operator; }
    QComboBox* actionBox() const { return m_action; }
    QTableWidget* grid() const { return m_grid; }

    void queryClick();  // 查询
    void exportClick(); // 导出到EXCEL

private:
    TDM& m_dm;
    QDateEdit *m_from, *m_to;
    QComboBox *m_operator, *m_action;
    QTableWidget* m_grid;
};
