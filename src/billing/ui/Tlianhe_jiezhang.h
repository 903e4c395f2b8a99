#pragma once

#include "billing/checkoutservice.h"
#include "billing/paymentsplit.h"
#include "tenderrows.h"

#include <QDialog>
#include <optional>

class TDM;
class QCheckBox;
class QLabel;
class QLineEdit;

// 联合结帐方式: pays the check-out window's bill with cash, vouchers, a credit card, a member
// card's stored value and a one-card at once, and settles it in place of the check-out window.
class Tlianhe_jiezhang : public QDialog {
    Q_OBJECT
public:
    // `checkout` are the check-out window's choices (with the amount due it showed), `due` what
    // the tenders cover (应收金额 − 押金); a card number enables the member tender.
    Tlianhe_jiezhang(TDM& dm, CheckoutService::Options checkout, Money due, const QString& cardNo,
                     const QString& memberName, QWidget* parent = nullptr);

    QCheckBox* tick(PaymentSplit::Tender t) const { return m_rows->tick(t); }
    QLineEdit* amount(PaymentSplit::Tender t) const { return m_rows->amount(t); }
    QLineEdit* memberCardEdit() const { return m_memberNo; }
    QLineEdit* creditCardEdit() const { return m_creditNo; }
    QLineEdit* openEdit() const { return m_rows->openEdit(); }
    QLineEdit* changeEdit() const { return m_rows->changeEdit(); }
    QLabel* memberHint() const { return m_memberHint; }

    void memberCardEntered(); // Enter in the member card number
    void okClick();           // 确定
    const std::optional<CheckoutService::Result>& settlement() const { return m_result; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ticked(PaymentSplit::Tender t, bool on); // the card number fields of a tender

    TDM& m_dm;
    CheckoutService::Options m_checkout;
    TenderRows* m_rows;
    QLineEdit *m_creditNo, *m_memberNo, *m_memberName;
    QLabel* m_memberHint;
    std::optional<CheckoutService::Result> m_result;
};
