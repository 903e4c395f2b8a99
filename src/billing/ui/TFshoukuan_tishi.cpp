/*
 * Lets the cashier choose how an amount due is taken: cash with change, a signed bill, or a split
 * across five tenders held in a TenderRows grid. The caller sets the amount with setDue before
 * showing. showEvent clears the previous answer and refills every page from that amount. okClick
 * copies the chosen page and the cash texts into fields the caller reads afterwards, and a
 * cancelled showing leaves confirmed() false. F1 to F3 switch pages.
 */
#include "TFshoukuan_tishi.h"

#include "billing/cashdrawer.h"
#include "tenderrows.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

TFshoukuan_tishi::TFshoukuan_tishi(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFshoukuan_tishi"_s);
    setWindowTitle(u"收款提示："_s);
    auto* root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);

    auto* cash = new QWidget(m_pages);
    auto* cf = new QFormLayout(cash);
    m_receivedEdit = edit(cash, "edtReceived");
    m_cashChange = edit(cash, "edtCashChange", true);
    makeAmount(m_receivedEdit, u"#222222"_s, 18);
    makeAmount(m_cashChange, u"#1b7a3a"_s, 18);
    cf->addRow(u"收取："_s, m_receivedEdit);
    cf->addRow(u"找零："_s, m_cashChange);
    m_pages->addTab(cash, u"收现金F1"_s);

    auto* signedPage = new QWidget(m_pages);
    auto* sf = new QFormLayout(signedPage);
    m_signer = edit(signedPage, "edtSigner");
    sf->addRow(u"签单人签字"_s, m_signer);
    m_pages->addTab(signedPage, u"签单F2"_s);

    auto* split = new QWidget(m_pages);
    auto* g = new QGridLayout(split);
    m_rows = new TenderRows(split, g,
                            {{PaymentSplit::Cash, u"现金"_s, "chkCash", "edtCash"},
                             {PaymentSplit::Voucher, u"代金卷"_s, "chkVoucher", "edtVoucher"},
                             {PaymentSplit::StoredValue, u"储值支付"_s, "chkStored", "edtStored"},
                             {PaymentSplit::CreditCard, u"信用卡"_s, "chkCredit", "edtCredit"},
                             {PaymentSplit::OneCard, u"一卡通"_s, "chkOneCard", "edtOneCard"}},
                            12);
    g->setColumnStretch(3, 1);
    m_pages->addTab(split, u"联合结账F3"_s);
    root->addWidget(m_pages, 1);

    connect(okCancel(this, root), &QPushButton::clicked, this, &TFshoukuan_tishi::okClick);
    connect(m_receivedEdit, &QLineEdit::textChanged, this, &TFshoukuan_tishi::receivedEdited);
    resize(460, 340);
}

void TFshoukuan_tishi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The answer is reset on every showing, so a cancelled second showing does not report the
    // first showing's confirmation.
    m_confirmed = false;
    m_page = 0;
    m_received.clear();
    m_changeText.clear();
    // Both the split rows and the received text are refilled from m_due here, so setDue has to
    // come before the window is shown.
    m_rows->reset(m_due);
    m_signer->clear();
    m_pages->setCurrentIndex(CashPage);
    m_receivedEdit->setText(m_due.toString());
    m_cashChange->setText(u"0"_s);
    m_receivedEdit->setFocus();
    m_receivedEdit->selectAll();
}

void TFshoukuan_tishi::receivedEdited() {
    Money received;
    // An empty or unparseable entry leaves the change as last shown rather than clearing it.
    if (m_receivedEdit->text().trimmed().isEmpty() || !Money::tryParse(m_receivedEdit->text(), &received))
        return;
    // The change comes from the split's cashChange for the amount received, not from a plain
    // subtraction done here.
    setText(m_cashChange, m_rows->split().cashChange(received).toString());
}

QString TFshoukuan_tishi::signer() const {
    return m_signer->text();
}

QString TFshoukuan_tishi::tenderAmount(PaymentSplit::Tender t) const {
    return m_rows->split().amount(t).toString();
}

void TFshoukuan_tishi::okClick() {
    const int page = m_pages->currentIndex();
    // On the signed and split pages the cash fields are forced to "0", so cashReceived() and
    // change() read 0 for a non-cash payment.
    if (page != CashPage) {
        m_receivedEdit->setText(u"0"_s);
        m_cashChange->setText(u"0"_s);
    }
    // A split that acceptable() rejects keeps the window open and stores nothing; m_confirmed
    // stays false.
    if (page == SplitPage && !m_rows->split().acceptable()) {
        UiPrompt::warn(this, u"联合结账金额与应付金额不符"_s);
        return;
    }
    m_page = page;
    m_received = m_receivedEdit->text();
    m_changeText = m_cashChange->text();
    m_confirmed = true;
    accept();
}

void TFshoukuan_tishi::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
        // The three key codes are consecutive, so F1, F2 and F3 select pages 0, 1 and 2, matching
        // CashPage, SignedPage and SplitPage.
        m_pages->setCurrentIndex(e->key() - Qt::Key_F1);
        if (e->key() == Qt::Key_F2)
            m_signer->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // This goes through the same checks as the button, so an unbalanced split is still refused
        // from the keyboard.
        okClick(); // Enter anywhere confirms
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TFshoukuan_tishi::OpenCashDrawer(const QString& home, const QString& port) {
    // A CashDrawer built on home sends the pulse, and its result is returned unchanged.
    return CashDrawer(home).open(port);
}

QCheckBox* TFshoukuan_tishi::tick(PaymentSplit::Tender t) const {
    return m_rows->tick(t);
}

QLineEdit* TFshoukuan_tishi::amount(PaymentSplit::Tender t) const {
    return m_rows->amount(t);
}

QLineEdit* TFshoukuan_tishi::openEdit() const {
    return m_rows->openEdit();
}

QLineEdit* TFshoukuan_tishi::splitChangeEdit() const {
    return m_rows->changeEdit();
}
