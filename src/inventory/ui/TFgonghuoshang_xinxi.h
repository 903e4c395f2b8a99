#pragma once

#include "inventory/supplierservice.h"

#include <QDialog>

class DataGrid;
class QLineEdit;
class QPlainTextEdit;
class TDM;

// 供货商编辑: one supplier's fields; 确定 saves through the service (adding or changing).
class TFgonghuoshang_add : public QDialog {
    Q_OBJECT
public:
    // An empty id adds a supplier.
    TFgonghuoshang_add(TDM& dm, const SupplierService::Supplier& supplier, QWidget* parent = nullptr);

    QLineEdit* field(const QString& name) const;
    QPlainTextEdit* remarkEdit() const { return m_remark; }
    // The supplier as saved (with its new 编号 after adding).
    const SupplierService::Supplier& supplier() const { return m_supplier; }

public slots:
    void okClick();

private:
    TDM& m_dm;
    SupplierService::Supplier m_supplier;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_contact;
    QLineEdit* m_phone;
    QLineEdit* m_address;
    QPlainTextEdit* m_remark;
};

// 供货商信息: the supplier list with search, add, change and delete.
class TFgonghuoshang_xinxi : public QDialog {
    Q_OBJECT
public:
    explicit TFgonghuoshang_xinxi(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* searchEdit() const { return m_search; }
    DataGrid* grid() const { return m_grid; }

public slots:
    void queryClick();
    void addClick();
    void editClick();
    void deleteClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reload(const QString& keepId = QString());

    TDM& m_dm;
    QLineEdit* m_search;
    DataGrid* m_grid;
    QList<SupplierService::Supplier> m_rows;
};
