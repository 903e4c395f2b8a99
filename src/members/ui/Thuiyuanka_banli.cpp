/*
 * Tops up a member card's stored value. searchClick looks the card up by number, shows the
 * holder's details and remembers the card id in m_id. okClick stores the entered amount through
 * MemberCards::topUp and can open a receipt preview. m_id works as the gate between the two steps:
 * clearFields resets it to 0, only a successful lookup sets it, and okClick refuses to run while
 * it is 0. After a top-up, and on every show, the form is emptied and focus returns to the card
 * field for the next card.
 */
#include "Thuiyuanka_banli.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/membercards.h"
#include "reports/ui/billpreview.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

namespace {
// File name of the receipt template that BillPreview opens from m_dm.home().
const QString kReceipt = u"会员卡办卡收据.html"_s;
}

Thuiyuanka_banli::Thuiyuanka_banli(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Thuiyuanka_banli"_s);
    setWindowTitle(u"会员卡续费"_s);
    auto* root = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pl = new QVBoxLayout(page);
    auto* search = new QHBoxLayout;
    m_card = edit(page, "edtCardNo");
    auto* find = button(page, u"查询"_s, "btnSearch");
    search->addWidget(new QLabel(u"请输入会员卡号"_s, page));
    search->addWidget(m_card, 1);
    search->addWidget(find);
    pl->addLayout(search);

    auto* holder = new QGroupBox(u"会员信息"_s, page);
    auto* g = new QGridLayout(holder);
    m_name = edit(holder, "edtName", true);
    m_sex = new QComboBox(holder);
    m_sex->setObjectName(u"cbSex"_s);
    m_sex->addItems({u"男"_s, u"女"_s});
    // Disabled, so it only displays the holder's sex and cannot be changed here.
    m_sex->setEnabled(false);
    m_phone = edit(holder, "edtPhone", true);
    m_birth = edit(holder, "edtBirth", true);
    m_balance = edit(holder, "edtBalance", true);
    m_type = edit(holder, "edtType", true);
    alignMoney(m_balance);
    g->addWidget(label(holder, u"姓名"_s), 0, 0);
    g->addWidget(m_name, 0, 1);
    g->addWidget(label(holder, u"性别"_s), 0, 2);
    g->addWidget(m_sex, 0, 3);
    g->addWidget(label(holder, u"联系电话"_s), 1, 0);
    g->addWidget(m_phone, 1, 1);
    g->addWidget(label(holder, u"出生日期"_s), 1, 2);
    g->addWidget(m_birth, 1, 3);
    g->addWidget(label(holder, u"还剩金额"_s), 2, 0);
    g->addWidget(m_balance, 2, 1);
    g->addWidget(label(holder, u"会员卡类型"_s), 2, 2);
    g->addWidget(m_type, 2, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    pl->addWidget(holder);

    auto* add = new QHBoxLayout;
    m_amount = edit(page, "edtAmount");
    makeAmount(m_amount, u"#1a4f8b"_s, 16);
    m_print = new QCheckBox(u"打印收据"_s, page);
    m_print->setObjectName(u"chkPrint"_s);
    m_print->setChecked(true);
    add->addWidget(label(page, u"本次储值"_s));
    add->addWidget(m_amount, 1);
    add->addWidget(m_print);
    pl->addLayout(add);
    pl->addStretch();
    tabs->addTab(page, u"会员卡充值"_s);
    root->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, u"确定"_s, "btnOk");
    auto* cancel = button(this, u"取消"_s, "btnCancel");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, &Thuiyuanka_banli::searchClick);
    // Enter in the card field searches and Enter in the amount field confirms, so the whole top-up
    // can be done from the keyboard.
    connect(m_card, &QLineEdit::returnPressed, this, &Thuiyuanka_banli::searchClick);
    connect(m_amount, &QLineEdit::returnPressed, this, &Thuiyuanka_banli::okClick);
    connect(ok, &QPushButton::clicked, this, &Thuiyuanka_banli::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 330);
}

void Thuiyuanka_banli::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_card->clear();
    clearFields();
    m_card->setFocus();
}

void Thuiyuanka_banli::clearFields() {
    m_id = 0;
    for (QLineEdit* f : {m_name, m_phone, m_birth, m_balance, m_type, m_amount})
        f->clear();
    // Index -1 leaves the combo blank instead of defaulting to the first entry.
    m_sex->setCurrentIndex(-1);
}

void Thuiyuanka_banli::searchClick() {
    // The fields are cleared first, so a failed lookup leaves m_id at 0 and shows nothing from an
    // earlier card.
    clearFields();
    const QString number = m_card->text().trimmed();
    if (number.isEmpty()) {
        UiPrompt::warn(this, u"请输入卡号"_s);
        return;
    }
    const auto card = MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance()).find(number);
    if (!card) {
        UiPrompt::warn(this, u"没有该卡信息！！"_s);
        return;
    }
    m_id = card->id;
    setText(m_name, card->name);
    // findText returns -1 for a stored value other than the two listed, which leaves the combo
    // blank.
    m_sex->setCurrentIndex(m_sex->findText(card->sex));
    setText(m_phone, card->phone);
    setText(m_birth, card->birth);
    setText(m_balance, card->balance.toString());
    setText(m_type, card->type);
    m_amount->setFocus();
}

void Thuiyuanka_banli::okClick() {
    // Without a card read nothing would be stored; say so instead of reporting a top-up.
    if (m_id == 0) {
        UiPrompt::warn(this, u"请输入卡号"_s);
        m_card->setFocus();
        return;
    }
    const MemberCards cards(m_dm.main(), AppSettings::instance(), Clock::instance());
    MemberCards::Card card;
    Money added;
    try {
        // The amount is parsed first, so a bad amount throws before anything is stored. The card
        // is read before topUp, so the receipt is built from the card as it was before this top-up
        // plus the added amount.
        added = Money::parse(m_amount->text());
        card = cards.byId(m_id);
        cards.topUp(m_id, m_amount->text());
    } catch (const HotelError& err) {
        // Any exception skips the success message, receipt and reset, so the card and amount stay
        // on screen for correction.
        UiPrompt::warn(this, err.message());
        m_amount->setFocus();
        return;
    }
    UiPrompt::info(this, u"储值完毕！！"_s);
    if (m_print->isChecked())
        BillPreview::show(this, m_dm.home(), kReceipt, cards.topUpReceipt(card, added));
    // The form is reset after a successful top-up so that the next card starts from a blank form.
    m_card->clear();
    clearFields();
    m_card->setFocus();
}
