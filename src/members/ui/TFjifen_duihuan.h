#pragma once

#include "members/customers.h"

#include <QDialog>

class TDM;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class Tkehu_list;

// 积分兑换: finds a member by card number (or in the customer list) and redeems points for goods.
class TFjifen_duihuan : public QDialog {
    Q_OBJECT
public:
    explicit TFjifen_duihuan(TDM& dm, QWidget* parent = nullptr);

    QLineEdit* cardEdit() const { return m_card; }
    QLineEdit* customerIdEdit() const { return m_customerId; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* pointsEdit() const { return m_points; }
    QLineEdit* goodsEdit() const { return m_goods; }
    QLineEdit* costEdit() const { return m_cost; }
    QLineEdit* remarkEdit() const { return m_remark; }
    QDateEdit* dateEdit() const { return m_date; }
    // The customer list this window opened to pick from (none when closed).
    Tkehu_list* pickList() const;

    void searchClick(); // "查询"
    void redeemClick(); // "兑换(&S)"
    // Fills the member fields (the customer list's pick).
    void setMember(const Customers::Customer& c);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openList(const QString& search);

    TDM& m_dm;
    QLineEdit *m_card, *m_customerId, *m_name, *m_unit, *m_level, *m_points, *m_phone, *m_address;
    QLineEdit *m_goods, *m_cost, *m_remark;
    QDateEdit* m_date;
    QObject* m_list = nullptr;
};
