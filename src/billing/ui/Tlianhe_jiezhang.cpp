/*
 * Runs the mixed-tender dialog, where one bill is paid with several tenders at once. TenderRows
 * builds the tick and amount rows and keeps the PaymentSplit that holds every figure. This class
 * adds the credit and member card number fields, which follow their tenders' ticks through
 * TenderRows::toggled, and looks member cards up. okClick turns the split into
 * CheckoutService::Tenders and settles them with the check-out window's Options. A successful
 * settlement is kept in m_result and the dialog is accepted, so the caller reads settlement() only
 * after exec() returns Accepted.
 */
#include "Tlianhe_jiezhang.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/membercards.h"
#include "tenderrows.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

Tlianhe_jiezhang::Tlianhe_jiezhang(TDM& dm, CheckoutService::Options checkout, Money due,
                                   const QString& cardNo, const QString& memberName, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_checkout(std::move(checkout)) {
    setObjectName(u"Tlianhe_jiezhang"_s);
    setWindowTitle(u"联合结帐方式"_s);
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    // TenderRows puts the tenders in grid rows 1 to 5 in this list's order, so Cash is row 1,
    // CreditCard row 3 and StoredValue row 4. The 15 is the point size of the three large figures.
    m_rows = new TenderRows(this, g,
                            {{PaymentSplit::Cash, u"用现金支付"_s, "chkCash", "edtCash"},
                             {PaymentSplit::Voucher, u"用代金卷支付"_s, "chkVoucher", "edtVoucher"},
                             {PaymentSplit::CreditCard, u"用信用卡支付"_s, "chkCredit", "edtCredit"},
                             {PaymentSplit::StoredValue, u"用会员支付"_s, "chkMember", "edtMember"},
                             {PaymentSplit::OneCard, u"用一卡通支付"_s, "chkOneCard", "edtOneCard"}},
                            15);
    // Puts a 元 label in column 2 of every tender row, which only lines up while the list above has
    // one row for each tender.
    for (int i = 1; i <= PaymentSplit::TenderCount; ++i)
        g->addWidget(new QLabel(u"元"_s, this), i, 2);
    connect(m_rows, &TenderRows::toggled, this, &Tlianhe_jiezhang::ticked);
    m_creditNo = edit(this, "edtCreditNo");
    m_creditNo->setEnabled(false);
    m_memberNo = edit(this, "edtMemberNo");
    m_memberNo->setEnabled(false);
    m_memberName = edit(this, "edtMemberName", true);
    auto* credit = new QHBoxLayout;
    credit->addWidget(new QLabel(u"卡号"_s, this));
    credit->addWidget(m_creditNo, 1);
    // Row 3 is the credit card tender's row, so the card number sits beside its tick.
    g->addLayout(credit, 3, 3);
    auto* member = new QHBoxLayout;
    member->addWidget(new QLabel(u"卡号"_s, this));
    member->addWidget(m_memberNo, 1);
    member->addWidget(new QLabel(u"会员姓名"_s, this));
    member->addWidget(m_memberName, 1);
    // Row 4 is the stored-value tender's row.
    g->addLayout(member, 4, 3);
    g->setColumnStretch(3, 2);
    root->addLayout(g);
    // Without a card the member tender stays off; say where the card goes in.
    m_memberHint =
        new QLabel(u"未输入会员卡：在结帐窗口按 F7 勾选会员消费并输入会员编号后，才能用会员支付"_s, this);
    m_memberHint->setObjectName(u"lblMemberHint"_s);
    m_memberHint->setWordWrap(true);
    m_memberHint->setStyleSheet(u"QLabel { color: #b3261e; }"_s);
    root->addWidget(m_memberHint);
    root->addStretch();
    // Enter settles from any tender field, as the caption says; Esc leaves.
    QPushButton* ok = okCancel(this, root);
    ok->setText(u"确定Enter"_s);
    if (auto* cancel = findChild<QPushButton*>(u"btnCancel"_s))
        cancel->setText(u"取消Esc"_s);
    connect(ok, &QPushButton::clicked, this, &Tlianhe_jiezhang::okClick);
    connect(m_memberNo, &QLineEdit::returnPressed, this, &Tlianhe_jiezhang::memberCardEntered);

    // The member tender only when the check-out window has a card.
    m_rows->tick(PaymentSplit::StoredValue)->setEnabled(!cardNo.isEmpty());
    m_memberHint->setVisible(cardNo.isEmpty());
    // A disabled tick gets the hint as its tooltip; with a card the tooltip is cleared.
    m_rows->tick(PaymentSplit::StoredValue)->setToolTip(cardNo.isEmpty() ? m_memberHint->text() : QString());
    m_memberNo->setText(cardNo);
    m_memberName->setText(memberName);
    // Runs after the card fields are filled. reset unchecks the ticks with their signals blocked,
    // so ticked() does not run and the card number given by the check-out window survives.
    m_rows->reset(due);
    resize(640, 360);
}

// Unticking a tender clears its card number. okClick sends the credit number whatever the tick, so
// this is what keeps an unticked card number out. Unticking the member tender also drops the
// number the check-out window passed in, so it must be typed again after re-ticking.
void Tlianhe_jiezhang::ticked(PaymentSplit::Tender t, bool on) {
    if (t == PaymentSplit::CreditCard) {
        m_creditNo->setEnabled(on);
        if (!on)
            m_creditNo->clear();
    }
    if (t == PaymentSplit::StoredValue) {
        m_memberNo->setEnabled(on);
        if (!on) {
            m_memberNo->clear();
            m_memberName->clear();
        }
    }
}

// An unknown number clears the number and the name and warns. A found card fills in the name and
// offers its whole balance as the stored-value amount.
void Tlianhe_jiezhang::memberCardEntered() {
    const auto card = MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance())
                          .find(m_memberNo->text().trimmed());
    if (!card) {
        m_memberNo->clear();
        m_memberName->clear();
        UiPrompt::warn(this, u"没有这个卡号！！"_s);
        return;
    }
    m_memberName->setText(card->name);
    m_rows->setAmount(PaymentSplit::StoredValue, card->balance);
}

// Change comes from the split rather than the field. A HotelError leaves the dialog open and
// m_result unchanged.
void Tlianhe_jiezhang::okClick() {
    const PaymentSplit& split = m_rows->split();
    CheckoutService::Tenders t;
    t.cash = split.amount(PaymentSplit::Cash);
    t.voucher = split.amount(PaymentSplit::Voucher);
    t.creditCard = split.amount(PaymentSplit::CreditCard);
    t.member = split.amount(PaymentSplit::StoredValue);
    t.oneCard = split.amount(PaymentSplit::OneCard);
    t.change = split.change();
    t.creditCardNo = m_creditNo->text().trimmed();
    t.memberCardNo =
        m_rows->tick(PaymentSplit::StoredValue)->isChecked() ? m_memberNo->text().trimmed() : QString();
    const CheckoutService::Options& o = m_checkout;
    try {
        m_result = CheckoutService(m_dm.main(), AppSettings::instance(), Clock::instance()).settleMixed(o, t);
    } catch (const HotelError& e) {
        // Matches the same text memberCardEntered warns with, so a rejected card number is cleared
        // for retyping.
        if (e.message() == u"没有这个卡号！！"_s)
            m_memberNo->clear();
        UiPrompt::warn(this, e.message());
        return;
    }
    UiPrompt::info(this, u"结帐完毕！！"_s);
    accept();
}

// Esc and other keys fall through to QDialog, which rejects on Esc.
void Tlianhe_jiezhang::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // In a card number Enter looks the card up (or ends the number); elsewhere it settles.
        QWidget* f = focusWidget();
        // In the member field, returnPressed runs the lookup. In the credit field, Enter does
        // nothing.
        if (f != m_memberNo && f != m_creditNo)
            okClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
