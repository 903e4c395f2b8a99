#pragma once

#include "inventory/goodsdocuments.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TDM;

// The common form of the goods documents: a fill-in tab (number, date, goods picked by category
// into lines, amounts, employee, remark, supplier, 保存) and a query tab (headers or lines of a
// date range). A saved document is never saved again: the form starts the next one at once.
class GoodsDocumentForm : public QDialog {
    Q_OBJECT
public:
    GoodsDocumentForm(TDM& dm, GoodsDocuments::Kind kind, QWidget* parent);

    GoodsDocuments::Kind kind() const { return m_kind; }
    QTabWidget* pages() const { return m_pages; }
    QLabel* numberLabel() const { return m_number; }
    QDateEdit* dateEdit() const { return m_date; }
    QComboBox* categoryBox() const { return m_category; }
    QComboBox* goodsBox() const { return m_goods; }
    QTableWidget* lines() const { return m_lines; }
    QLineEdit* totalEdit() const { return m_total; }
    QLineEdit* paidEdit() const { return m_paid; }
    QComboBox* employeeBox() const { return m_employee; }
    QLineEdit* remarkEdit() const { return m_remark; }
    QComboBox* supplierBox() const { return m_supplier; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QRadioButton* headersRadio() const { return m_headersRadio; }
    QRadioButton* linesRadio() const { return m_linesRadio; }
    DataGrid* headerGrid() const { return m_headerGrid; }
    DataGrid* lineGrid() const { return m_lineGrid; }

public slots:
    void categoryChanged();
    void addClick();
    void deleteClick();
    void saveClick();
    void queryClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Empties the fill-in tab and shows the number the next document would get.
    void startDocument();
    void lineEdited(int row, int column);
    void refreshTotal();

    TDM& m_dm;
    GoodsDocuments::Kind m_kind;
    QTabWidget* m_pages;
    QLabel* m_number;
    QDateEdit* m_date;
    QComboBox* m_category;
    QComboBox* m_goods;
    QTableWidget* m_lines;
    QLineEdit* m_total;
    QLineEdit* m_paid = nullptr;
    QComboBox* m_employee;
    QLineEdit* m_remark;
    QComboBox* m_supplier = nullptr;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QRadioButton* m_headersRadio;
    QRadioButton* m_linesRadio;
    DataGrid* m_headerGrid;
    DataGrid* m_lineGrid;
    bool m_filling = false;
};

// 采购进货: goods received from a supplier.
class TFcaigou_jinhuo : public GoodsDocumentForm {
    Q_OBJECT
public:
    explicit TFcaigou_jinhuo(TDM& dm, QWidget* parent = nullptr)
        : GoodsDocumentForm(dm, GoodsDocuments::Kind::Purchase, parent) {}
};

// 采购退货: goods sent back to a supplier.
class TFcaigou_tuihuo : public GoodsDocumentForm {
    Q_OBJECT
public:
    explicit TFcaigou_tuihuo(TDM& dm, QWidget* parent = nullptr)
        : GoodsDocumentForm(dm, GoodsDocuments::Kind::Return, parent) {}
};

// 库存报损: stock lost or found short (a negative quantity reports an overage).
class TFbaoshun : public GoodsDocumentForm {
    Q_OBJECT
public:
    explicit TFbaoshun(TDM& dm, QWidget* parent = nullptr)
        : GoodsDocumentForm(dm, GoodsDocuments::Kind::Loss, parent) {}
};
