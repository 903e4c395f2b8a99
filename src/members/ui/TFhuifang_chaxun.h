/*
 * Declares the follow-up query dialog, which exposes its condition widgets and grid and lets
 * searchClick be called directly.
 */
#pragma once

#include <QDialog>

class TDM;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;

// 回访查询: the follow-up visits by date range, staff member and visited customer.
class TFhuifang_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit TFhuifang_chaxun(TDM& dm, QWidget* parent = nullptr);

    // Return widgets the dialog owns through Qt parenting; callers must not delete them.
    QCheckBox* dateCheck() const { return m_byDate; }
    QCheckBox* staffCheck() const { return m_byStaff; }
    QCheckBox* customerCheck() const { return m_byCustomer; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QComboBox* staffBox() const { return m_staff; }
    QComboBox* customerBox() const { return m_customer; }
    DataGrid* grid() const { return m_grid; }

    void searchClick(); // "查询"

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDM& m_dm;
    QCheckBox *m_byDate, *m_byStaff, *m_byCustomer;
    QDateEdit *m_from, *m_to;
    QComboBox *m_staff, *m_customer;
    DataGrid* m_grid;
};
