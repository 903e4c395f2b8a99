/*
 * Builds the figures and the tick and amount rows of a tender form in a caller's grid, and keeps
 * the PaymentSplit behind them. reset starts a new split for an amount due. Ticking enables a
 * tender's amount, tells the split and re-emits toggled. Typing an amount feeds the split, and
 * show rewrites every shown figure from the split.
 */
#include "tenderrows.h"

#include "widgets/ui/formfields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

using namespace FormFields;

TenderRows::TenderRows(QWidget* parent, QGridLayout* grid, const QList<Row>& rows, int pointSize)
    : QObject(parent) {
    m_total = edit(parent, "edtTotal", true);
    m_open = edit(parent, "edtOpen", true);
    m_change = edit(parent, "edtChange", true);
    makeAmount(m_total, u"#1a4f8b"_s, pointSize);
    makeAmount(m_open, u"#b3261e"_s, pointSize);
    makeAmount(m_change, u"#1b7a3a"_s, pointSize);
    grid->addWidget(label(parent, u"结算金额"_s), 0, 0);
    grid->addWidget(m_total, 0, 1);
    grid->addWidget(label(parent, u"目前还应付"_s), 0, 2);
    grid->addWidget(m_open, 0, 3);
    int r = 1;
    // Tenders missing from rows keep null slots in m_ticks and m_amounts, which reset and show
    // skip.
    for (const Row& row : rows) {
        auto* tick = new QCheckBox(row.caption, parent);
        tick->setObjectName(QString::fromLatin1(row.tickName));
        auto* amount = edit(parent, row.amountName);
        alignMoney(amount);
        amount->setText(u"0"_s);
        amount->setEnabled(false);
        m_ticks[row.tender] = tick;
        m_amounts[row.tender] = amount;
        grid->addWidget(tick, r, 0);
        grid->addWidget(amount, r, 1);
        const PaymentSplit::Tender t = row.tender;
        connect(tick, &QCheckBox::toggled, this, [this, t](bool on) { ticked(t, on); });
        connect(amount, &QLineEdit::textEdited, this, [this, t] { edited(t); });
        ++r;
    }
    grid->addWidget(label(parent, u"找    零"_s), r, 0);
    grid->addWidget(m_change, r, 1);
    grid->setColumnStretch(1, 1);
}

void TenderRows::reset(Money due) {
    m_split = PaymentSplit(due);
    setText(m_total, due.toString());
    for (QCheckBox* t : m_ticks) {
        if (!t)
            continue;
        // With signals blocked, ticked() does not run, so neither the split nor listeners learn of
        // the change. The amount fields are disabled by hand below.
        const QSignalBlocker b(t);
        t->setChecked(false);
    }
    for (QLineEdit* a : m_amounts)
        if (a)
            a->setEnabled(false);
    show();
}

void TenderRows::setAmount(PaymentSplit::Tender t, Money amount) {
    m_split.setAmount(t, amount);
    show();
}

// The split is updated before toggled is emitted and the figures are redrawn.
void TenderRows::ticked(PaymentSplit::Tender t, bool on) {
    m_split.setTicked(t, on);
    m_amounts[t]->setEnabled(on);
    emit toggled(t, on);
    show();
    if (on) {
        m_amounts[t]->setFocus();
        m_amounts[t]->selectAll();
    }
}

void TenderRows::edited(PaymentSplit::Tender t) {
    QLineEdit* e = m_amounts[t];
    // An emptied field becomes 0, so the split drops that tender's amount instead of keeping the
    // old one.
    if (e->text().trimmed().isEmpty())
        e->setText(u"0"_s); // an emptied amount counts as nothing
    Money m;
    if (!Money::tryParse(e->text(), &m))
        return; // half-typed: the figures wait for a number
    m_split.setAmount(t, m);
    // Skips the field being typed in, so its text is not rewritten under the cursor.
    show(t);
}

// Without `except`, every present amount is rewritten, including those set through setAmount.
void TenderRows::show(std::optional<PaymentSplit::Tender> except) {
    for (int i = 0; i < PaymentSplit::TenderCount; ++i) {
        const auto t = PaymentSplit::Tender(i);
        if (t != except && m_amounts[t])
            m_amounts[t]->setText(m_split.amount(t).toString());
    }
    setText(m_open, m_split.open().toString());
    setText(m_change, m_split.change().toString());
}
