#pragma once

#include "billing/paymentsplit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QWidget;

// The tender rows of a split payment — a tick box and an amount per tender — with the open
// amount and the change they show. The payment prompt and the mixed-tender check-out both pay
// through these.
class TenderRows : public QObject {
    Q_OBJECT
public:
    struct Row {
        PaymentSplit::Tender tender;
        QString caption;
        const char* tickName;
        const char* amountName;
    };
    // Lays out into `grid`: 结算金额 and 目前还应付 on the first line, then a line per tender
    // (tick in column 0, amount in column 1), then 找    零; the figures in `pointSize`.
    TenderRows(QWidget* parent, QGridLayout* grid, const QList<Row>& rows, int pointSize);

    // Every tender unticked with a disabled "0", for a new amount due.
    void reset(Money due);
    const PaymentSplit& split() const { return m_split; }
    // An amount set from outside the row (a card's balance read in).
    void setAmount(PaymentSplit::Tender t, Money amount);

    QCheckBox* tick(PaymentSplit::Tender t) const { return m_ticks[t]; }
    QLineEdit* amount(PaymentSplit::Tender t) const { return m_amounts[t]; }
    QLineEdit* totalEdit() const { return m_total; }
    QLineEdit* openEdit() const { return m_open; }
    QLineEdit* changeEdit() const { return m_change; }

signals:
    void toggled(PaymentSplit::Tender t, bool on);

private:
    void ticked(PaymentSplit::Tender t, bool on);
    void edited(PaymentSplit::Tender t);
    void show(std::optional<PaymentSplit::Tender> except = std::nullopt);

    PaymentSplit m_split;
    QLineEdit *m_total, *m_open, *m_change;
    std::array<QCheckBox*, PaymentSplit::TenderCount> m_ticks{};
    std::array<QLineEdit*, PaymentSplit::TenderCount> m_amounts{};
};
