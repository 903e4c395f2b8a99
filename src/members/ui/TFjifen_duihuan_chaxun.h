/*
 * Declares the redemption-record query dialog. Its accessors expose the filter tick boxes, date
 * and text fields and the result grid, and searchClick runs the query.
 */
#pragma once

#include <QDialog>

class TDM;
class DataGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;

// 积分兑换查询: the redemption records by date range, customer name and goods.
class TFjifen_duihuan_chaxun : public QDialog {
    Q_OBJECT
public:
    explicit TFjifen_duihuan_chaxun(TDM& dm, QWidget* parent = nullptr);

    QCheckBox* dateCheck() const { return m_byDate; }
    QCheckBox* nameCheck() const { return m_byName; }
    QCheckBox* goodsCheck() const { return m_byGoods; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* goodsEdit() const { return m_goods; }
    DataGrid* grid() const { return m_grid; }

    void searchClick(); // "查询"

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The dialog keeps only a reference, so the TDM passed in must outlive it.
    TDM& m_dm;
    QCheckBox *m_byDate, *m_byName, *m_byGoods;
    QDateEdit *m_from, *m_to;
    QLineEdit *m_name, *m_goods;
    DataGrid* m_grid;
};
