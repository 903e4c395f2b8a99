#pragma once

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TDM;

// 单据付款: pays (purchase) or receives (return) an amount against one document.
class TFdanjv_fukuan : public QDialog {
    Q_OBJECT
public:
    TFdanjv_fukuan(TDM& dm, const QString& number, QWidget* parent = nullptr);

    QLabel* outstandingLabel() const { return m_outstanding; }
    QLineEdit* amountEdit() const { return m_amount; }

public slots:
    void payClick();

private:
    TDM& m_dm;
    QString m_number;
    QLabel* m_outstanding;
    QLineEdit* m_amount;
};

// 往来帐务: the purchase and return documents by date and supplier, later payments against them
// and their deletion.
class TFwanglai_zhangwu : public QDialog {
    Q_OBJECT
public:
    explicit TFwanglai_zhangwu(TDM& dm, QWidget* parent = nullptr);

    QCheckBox* dateCheck() const { return m_byDate; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QCheckBox* supplierCheck() const { return m_bySupplier; }
    QComboBox* supplierBox() const { return m_supplier; }
    DataGrid* grid() const { return m_grid; }

public slots:
    void queryClick();
    void payClick();
    void deleteClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDM& m_dm;
    QCheckBox* m_byDate;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QCheckBox* m_bySupplier;
    QComboBox* m_supplier;
    DataGrid* m_grid;
};
