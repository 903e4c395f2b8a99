#pragma once

#include "members/customers.h"

#include <QDialog>
#include <functional>

class TDM;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;

// 客户资料: the customer list, with new, edit and delete; other windows open it to pick a
// customer ("开单" check-in, "积分兑换" / "销售1" points redemption, "销售2" call-in booking).
class Tkehu_list : public QDialog {
    Q_OBJECT
public:
    using Pick = std::function<void(const Customers::Customer&)>;

    explicit Tkehu_list(TDM& dm, QWidget* parent = nullptr);

    // The picker mode and what a double-click hands over; an empty mode picks nothing.
    void setMode(const QString& mode, Pick pick = {});
    const QString& mode() const { return m_mode; }
    // The 手工编码 box, matched against the card number when the list is shown.
    void setSearchText(const QString& number);

    QComboBox* nameBox() const { return m_nameBox; }
    QComboBox* phoneBox() const { return m_phoneBox; }
    QLineEdit* codeEdit() const { return m_code; }
    QLabel* countLabel() const { return m_count; }
    DataGrid* grid() const { return m_grid; }
    const QList<Customers::Customer>& customers() const { return m_rows; }

    void searchClick();      // "查询"
    void newClick();         // "新建"
    void editClick();        // "修改"
    void deleteClick();      // "删除"
    void rowChosen(int row); // double-click

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load(const QString& name, const QString& phone, const QString& number);
    void openCustomer(qint64 id);

    TDM& m_dm;
    QString m_mode;
    Pick m_pick;
    QComboBox *m_nameBox, *m_phoneBox;
    QLineEdit* m_code;
    QLabel* m_count;
    DataGrid* m_grid;
    QList<Customers::Customer> m_rows;
};
