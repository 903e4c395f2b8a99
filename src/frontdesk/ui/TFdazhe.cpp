/*
 * Single-item discount dialog working from a base amount that the caller sets through setBase.
 * Enter in the rate edit fills the discount and due edits through DiscountCalc::fromRate and moves
 * focus to the discount edit. Enter in the discount edit recomputes all three through fromDiscount
 * and moves focus to the due edit. Enter in the due edit, or 确定, settles m_result as the rate and
 * accepts. A HotelError from either calculation is shown as a warning, and focus returns to the
 * offending edit with its text selected. Each showing clears the edits and the result, so a reused
 * dialog starts empty.
 */
#include "TFdazhe.h"

#include "core/hotelerror.h"
#include "frontdesk/discountcalc.h"
#include "widgets/ui/uiprompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Right-aligned, at least 120 wide, and given a fixed object name so the edit can be found by
// name.
QLineEdit* moneyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(120);
    return e;
}

// Caption right-aligned in column 0, edit in column 1, unit in column 2.
void addRow(QGridLayout* g, int row, const QString& caption, QLineEdit* edit, const QString& unit) {
    g->addWidget(new QLabel(caption), row, 0, Qt::AlignRight);
    g->addWidget(edit, row, 1);
    g->addWidget(new QLabel(unit), row, 2);
}

} // namespace

TFdazhe::TFdazhe(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFdazhe"_s);
    setWindowTitle(u"单品打折"_s);
    auto* root = new QVBoxLayout(this);

    auto* discountBox = new QGroupBox(u"打折"_s, this);
    auto* dg = new QGridLayout(discountBox);
    m_rate = moneyEdit(discountBox, "Edit1");
    m_discount = moneyEdit(discountBox, "Edit2");
    addRow(dg, 0, u"折扣率："_s, m_rate, u"%"_s);
    addRow(dg, 1, u"折扣金额："_s, m_discount, u"元"_s);
    root->addWidget(discountBox);

    auto* dueBox = new QGroupBox(u"应收金额"_s, this);
    auto* ug = new QGridLayout(dueBox);
    m_due = moneyEdit(dueBox, "Edit3");
    addRow(ug, 0, u"应收金额："_s, m_due, u"元"_s);
    root->addWidget(dueBox);

    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"Button1"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"Button2"_s);
    h->addStretch();
    for (QPushButton* b : {ok, cancel}) {
        // Enter moves between the edits; no button takes it.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    root->addLayout(h);

    // Enter in each edit fills the next field, and Enter in the last one behaves like 确定.
    connect(m_rate, &QLineEdit::returnPressed, this, &TFdazhe::rateEntered);
    connect(m_discount, &QLineEdit::returnPressed, this, &TFdazhe::discountEntered);
    connect(m_due, &QLineEdit::returnPressed, this, &TFdazhe::Button1Click);
    connect(ok, &QPushButton::clicked, this, &TFdazhe::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Clearing on every show also resets m_result, so a dialog closed by Esc or 取消 reports 0 even
// after an earlier 确定.
void TFdazhe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_rate->clear();
    m_discount->clear();
    m_due->clear();
    m_result = Money();
    m_rate->setFocus();
}

void TFdazhe::rateEntered() {
    // A blank rate is ignored, and focus stays where it is.
    if (m_rate->text().trimmed().isEmpty())
        return;
    try {
        const DiscountCalc::Figures f = DiscountCalc::fromRate(m_base, m_rate->text());
        m_discount->setText(f.discount.toString());
        m_due->setText(f.due.toString());
        m_discount->setFocus();
        m_discount->selectAll();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        m_rate->setFocus();
        m_rate->selectAll();
    }
}

// The discount edit is rewritten too, with the amount as fromDiscount returns it.
void TFdazhe::discountEntered() {
    if (m_discount->text().trimmed().isEmpty())
        return;
    try {
        const DiscountCalc::Figures f = DiscountCalc::fromDiscount(m_base, m_discount->text());
        m_rate->setText(f.rate.toString());
        m_discount->setText(f.discount.toString());
        m_due->setText(f.due.toString());
        m_due->setFocus();
        m_due->selectAll();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        m_discount->setFocus();
        m_discount->selectAll();
    }
}

// When both the rate and the discount are blank, the result is 0 and the dialog is still accepted.
// The rate is always passed through fromRate, so an invalid rate is refused here as well.
void TFdazhe::Button1Click() {
    try {
        // An amount typed without Enter still counts: its rate is worked out first.
        if (m_rate->text().trimmed().isEmpty() && !m_discount->text().trimmed().isEmpty())
            m_rate->setText(DiscountCalc::fromDiscount(m_base, m_discount->text()).rate.toString());
        m_result = m_rate->text().trimmed().isEmpty() ? Money()
                                                      : DiscountCalc::fromRate(m_base, m_rate->text()).rate;
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        // On failure the dialog stays open with a result of 0, so a later Esc still returns
        // nothing.
        m_result = Money();
        return;
    }
    accept();
}
