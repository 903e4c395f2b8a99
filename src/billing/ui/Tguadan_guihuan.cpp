/*
 * Repays a fixed set of hang bills, given through setBills before the window shows, either from a
 * member card or for a named guest. showEvent lists the bills and totals what each still owes into
 * m_sum. For a member it fills the card number and runs cardChanged, which works out how much of
 * m_sum the card's stored value covers (m_cardPart) and whether the cashier still types an amount.
 * paidEdited shows the change against the cash part, which is m_sum minus m_cardPart. okClick
 * sends the listed bill numbers with the typed amount to HangBillService::repay and announces
 * changed takings on success.
 */
#include "Tguadan_guihuan.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/membercards.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

namespace {
// The two captions of the amount field; cardChanged switches to kFromCard when the card covers the
// whole sum.
const QString kCustomerPays = u"顾客支付"_s;
const QString kFromCard = u"扣除储值"_s;
} // namespace

Tguadan_guihuan::Tguadan_guihuan(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tguadan_guihuan"_s);
    setWindowTitle(u"挂单欠款归还"_s);
    auto* root = new QVBoxLayout(this);

    m_memberBox = new QGroupBox(u"会员卡信息"_s, this);
    auto* mg = new QGridLayout(m_memberBox);
    m_card = edit(m_memberBox, "edtCardNo");
    m_memberName = edit(m_memberBox, "edtMemberName", true);
    m_level = edit(m_memberBox, "edtLevel", true);
    m_rate = edit(m_memberBox, "edtRate", true);
    m_balance = edit(m_memberBox, "edtBalance", true);
    alignMoney(m_balance);
    mg->addWidget(label(m_memberBox, u"会员编号："_s), 0, 0);
    mg->addWidget(m_card, 0, 1);
    mg->addWidget(label(m_memberBox, u"会员姓名"_s), 0, 2);
    mg->addWidget(m_memberName, 0, 3);
    mg->addWidget(label(m_memberBox, u"会员级别"_s), 1, 0);
    mg->addWidget(m_level, 1, 1);
    mg->addWidget(label(m_memberBox, u"打折比率"_s), 1, 2);
    mg->addWidget(m_rate, 1, 3);
    mg->addWidget(label(m_memberBox, u"卡余额"_s), 2, 0);
    mg->addWidget(m_balance, 2, 1);
    root->addWidget(m_memberBox);
    m_guestBox = new QGroupBox(u"非会员信息"_s, this);
    auto* gg = new QHBoxLayout(m_guestBox);
    m_guest = edit(m_guestBox, "edtGuest", true);
    gg->addWidget(new QLabel(u"姓名"_s, m_guestBox));
    gg->addWidget(m_guest, 1);
    root->addWidget(m_guestBox);

    auto* listBox = new QGroupBox(u"本次归还的项目"_s, this);
    auto* lb = new QVBoxLayout(listBox);
    m_list = new QTableWidget(0, 4, listBox);
    m_list->setObjectName(u"ListView1"_s);
    m_list->setHorizontalHeaderLabels({u"流水号"_s, u"应收"_s, u"实收"_s, u"时间"_s});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The list is for reading only; without focus, Tab moves between the entry fields.
    m_list->setFocusPolicy(Qt::NoFocus);
    lb->addWidget(m_list);
    root->addWidget(listBox, 1);

    auto* pay = new QGridLayout;
    m_due = edit(this, "edtDue", true);
    m_paid = edit(this, "edtPaid");
    m_change = edit(this, "edtChange", true);
    makeAmount(m_due, u"#b3261e"_s, 16);
    makeAmount(m_paid, u"#222222"_s, 16);
    makeAmount(m_change, u"#1b7a3a"_s, 16);
    m_payCaption = label(this, kCustomerPays);
    m_payCaption->setObjectName(u"lblPay"_s);
    pay->addWidget(label(this, u"应收"_s), 0, 0);
    pay->addWidget(m_due, 0, 1);
    pay->addWidget(m_payCaption, 0, 2);
    pay->addWidget(m_paid, 0, 3);
    pay->addWidget(label(this, u"找零"_s), 0, 4);
    pay->addWidget(m_change, 0, 5);
    root->addLayout(pay);

    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, u"确定"_s, "btnOk");
    auto* cancel = button(this, u"退出"_s, "btnCancel");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tguadan_guihuan::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only on the cashier's own typing, so the setText calls in cardChanged do
    // not recompute the change.
    connect(m_paid, &QLineEdit::textEdited, this, &Tguadan_guihuan::paidEdited);
    connect(m_paid, &QLineEdit::returnPressed, this, &Tguadan_guihuan::okClick);
    // textChanged fires on every keystroke and on the setText in showEvent, so the card fields
    // follow the number as it is typed.
    connect(m_card, &QLineEdit::textChanged, this, &Tguadan_guihuan::cardChanged);
    connect(m_card, &QLineEdit::returnPressed, this, [this] {
        // The message waits for Enter; looking up while typing stays quiet.
        if (!MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance())
                 .find(m_card->text().trimmed()))
            UiPrompt::warn(this, u"没有找到这个卡号！！"_s);
        else
            m_paid->setFocus();
    });
    resize(620, 440);
}

void Tguadan_guihuan::setBills(bool member, const QString& cardOrName,
                               const QList<HangBillService::Bill>& bills) {
    m_member = member;
    m_cardOrName = cardOrName;
    m_bills = bills;
}

void Tguadan_guihuan::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Both sums start from zero at each showing, because setBills may have changed the bills since
    // the last one.
    m_sum = Money();
    m_cardPart = Money();
    m_list->setRowCount(int(m_bills.size()));
    for (int i = 0; i < m_bills.size(); ++i) {
        const HangBillService::Bill& b = m_bills[i];
        // The sum adds what each bill still owes, not its due: bills owing 50 and 30 give 80.
        m_sum += b.owed();
        const QStringList cells{b.billNo, b.due.toString(), b.paid.toString(), b.time};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 1 || c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(i, c, item);
        }
    }
    setText(m_due, m_sum.toString());
    m_change->setText(u"0"_s);
    m_memberBox->setVisible(m_member);
    m_guestBox->setVisible(!m_member);
    if (m_member) {
        m_card->setText(m_cardOrName);
        // setText emits textChanged only when the text differs, so this explicit call makes sure
        // the card figures are recomputed against the m_sum just totalled.
        cardChanged();
    } else {
        m_guest->setText(m_cardOrName);
        // For a guest the cashier types the whole amount, starting from an empty field.
        m_paid->clear();
    }
    m_paid->setFocus();
}

void Tguadan_guihuan::cardChanged() {
    const auto card =
        MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance()).find(m_card->text().trimmed());
    // A card that is not found, or one with a zero balance, pays nothing.
    const bool fromCard = card && !card->balance.isZero();
    m_memberName->setText(card ? card->name : QString());
    m_level->setText(card ? card->type : QString());
    // A found card with no balance shows a rate of "10" instead of its own rate.
    m_rate->setText(!card ? QString() : fromCard ? card->rate : u"10"_s);
    m_balance->setText(!card ? QString() : card->balance.toString());
    // A card with stored value pays what it can; the rest is paid in cash.
    m_cardPart = fromCard ? std::min(card->balance, m_sum) : Money();
    const bool cardPaysAll = fromCard && m_cardPart == m_sum;
    m_payCaption->setText(cardPaysAll ? kFromCard : kCustomerPays);
    // When the card covers all of m_sum, the amount is locked at the sum; otherwise the field is
    // cleared for the cash part.
    m_paid->setReadOnly(cardPaysAll);
    if (cardPaysAll)
        m_paid->setText(m_sum.toString());
    else
        m_paid->clear();
    // The change is reset at every card change, because the cash part it was measured against may
    // have moved.
    m_change->setText(u"0"_s);
}

void Tguadan_guihuan::paidEdited() {
    Money paid;
    // Unparseable text leaves the change as last shown.
    if (!Money::tryParse(m_paid->text(), &paid))
        return;
    // With m_sum 80 and a card part of 50, paying 40 shows 10 in change; paying 20 shows -10.
    setText(m_change, (paid - (m_sum - m_cardPart)).toString());
}

void Tguadan_guihuan::okClick() {
    QStringList numbers;
    // Every listed bill is repaid; the window offers no choice among them.
    for (const HangBillService::Bill& b : m_bills)
        numbers << b.billNo;
    try {
        HangBillService(m_dm.main(), Clock::instance())
            .repay(numbers, m_member, m_member ? m_card->text().trimmed() : QString(), m_paid->text());
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
        m_paid->setFocus();
        return;
    }
    emit HotelEvents::instance().takingsChanged();
    UiPrompt::info(this, u"归还完毕！！"_s);
    accept();
}
