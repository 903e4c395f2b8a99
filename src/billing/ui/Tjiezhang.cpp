/*
 * The main check-out window for one room. On its first showing it reads the room through
 * CheckoutService, recalculates room charges, fills the guest fields and asks the service for a
 * Quote. Every later change, whether the member tick, a card number, a write-off or the hang or
 * waive tick, goes through requote, which rebuilds Options from the widgets, gets a new Quote and
 * shows it. Settling directly or through the mixed-tender window first checks with ChangeFeed that
 * neither room was changed elsewhere since opening. finish then announces the rooms and takings,
 * may show the bill and accepts.
 */
#include "Tjiezhang.h"

#include "Tlianhe_jiezhang.h"
#include "access/changefeed.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "reports/ui/billpreview.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/screenfit.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

namespace {

// The three captions of the pay field; showQuote also uses kStored to recognise a stored-value
// caption it has to undo.
const QString kCash = u"现金支付"_s;
const QString kCustomer = u"顾客支付"_s;
const QString kStored = u"储值支付"_s;

const QString kRed = u"#b3261e"_s;
const QString kGreen = u"#1b7a3a"_s;

QString text(Money m) {
    return m.toString();
}

} // namespace

Tjiezhang::Tjiezhang(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tjiezhang"_s);
    setWindowTitle(u"宾客结帐"_s);
    // The window is not deleted when it closes, whether accepted or rejected.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* root = new QVBoxLayout(this);
    root->setSpacing(8);

    // The room and its guest.
    auto* guestBox = new QGroupBox(u"宾客信息"_s, this);
    auto* g = new QGridLayout(guestBox);
    g->setHorizontalSpacing(8);
    m_roomEdit = edit(guestBox, "edtRoom", true);
    m_roomEdit->setStyleSheet(u"QLineEdit { background: #f3f5f8; color: #1a4f8b; font-weight: bold; }"_s);
    m_timeEdit = edit(guestBox, "edtTime", true);
    m_idEdit = edit(guestBox, "edtIdNumber", true);
    m_operatorEdit = edit(guestBox, "edtOperator", true);
    g->addWidget(label(guestBox, u"结帐手牌："_s), 0, 0);
    g->addWidget(m_roomEdit, 0, 1);
    g->addWidget(label(guestBox, u"开单时间："_s), 0, 2);
    g->addWidget(m_timeEdit, 0, 3);
    g->addWidget(label(guestBox, u"身份证号："_s), 0, 4);
    g->addWidget(m_idEdit, 0, 5);
    g->addWidget(label(guestBox, u"开单人："_s), 0, 6);
    g->addWidget(m_operatorEdit, 0, 7);

    m_member = new QCheckBox(u"会员消费(F7)"_s, guestBox);
    m_member->setObjectName(u"chkMember"_s);
    g->addWidget(m_member, 1, 0, Qt::AlignTop);
    m_memberBox = new QWidget(guestBox);
    m_memberBox->setObjectName(u"memberBox"_s);
    auto* mb = new QGridLayout(m_memberBox);
    mb->setContentsMargins(0, 0, 0, 0);
    m_card = edit(m_memberBox, "edtCardNo");
    // Only digits can be typed as a card number.
    m_card->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), m_card));
    m_memberName = edit(m_memberBox, "edtMemberName", true);
    m_level = edit(m_memberBox, "edtLevel", true);
    m_rate = edit(m_memberBox, "edtRate", true);
    m_balance = edit(m_memberBox, "edtBalance", true);
    m_points = edit(m_memberBox, "edtPoints", true);
    for (QLineEdit* e : {m_rate, m_balance, m_points})
        alignMoney(e);
    mb->addWidget(label(m_memberBox, u"会员编号"_s), 0, 0);
    mb->addWidget(m_card, 0, 1);
    mb->addWidget(label(m_memberBox, u"会员姓名"_s), 0, 2);
    mb->addWidget(m_memberName, 0, 3);
    mb->addWidget(label(m_memberBox, u"会员级别"_s), 0, 4);
    mb->addWidget(m_level, 0, 5);
    mb->addWidget(label(m_memberBox, u"打折比率"_s), 1, 0);
    mb->addWidget(m_rate, 1, 1);
    mb->addWidget(label(m_memberBox, u"卡内余额"_s), 1, 2);
    mb->addWidget(m_balance, 1, 3);
    mb->addWidget(label(m_memberBox, u"可用积分"_s), 1, 4);
    mb->addWidget(m_points, 1, 5);
    // The member fields and the guest name share one place; only one of them shows.
    auto* who = new QVBoxLayout;
    who->setContentsMargins(0, 0, 0, 0);
    who->addWidget(m_memberBox);
    g->addLayout(who, 1, 1, 1, 7);
    m_guestBox = new QWidget(guestBox);
    auto* gb = new QHBoxLayout(m_guestBox);
    gb->setContentsMargins(0, 0, 0, 0);
    m_guest = edit(m_guestBox, "edtGuest");
    gb->addWidget(label(m_guestBox, u"姓    名"_s));
    gb->addWidget(m_guest, 1);
    gb->addStretch(2);
    who->addWidget(m_guestBox);
    // The value columns share the spare width and the caption columns keep their size.
    for (int c : {1, 3, 5, 7})
        g->setColumnStretch(c, 1);

    // The lines on the left, the money on the right.
    auto* body = new QHBoxLayout;
    auto* linesBox = new QGroupBox(u"消费项目"_s, this);
    auto* lb = new QVBoxLayout(linesBox);
    m_grid = new DataGrid(linesBox);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->model()->setColumns({u"手牌号"_s, u"消费时间"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s,
                                 u"金额"_s, u"技师"_s, u"参与打折"_s});
    m_grid->model()->setMoneyColumns({u"单价"_s, u"消费数量"_s, u"金额"_s});
    m_grid->model()->setReturnMark(u"消费数量"_s);
    m_grid->setFooterSums({u"金额"_s});
    m_grid->view()->setFocusPolicy(Qt::NoFocus);
    // The item takes what room is left; every other column fits its contents.
    QHeaderView* header = m_grid->view()->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setMinimumSectionSize(52); // room for the footer's sums
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    lb->addWidget(m_grid);
    // The bill's particulars under the lines: the money column then fits a low screen.
    auto* particulars = new QGridLayout;
    particulars->setHorizontalSpacing(8);
    lb->addLayout(particulars);
    body->addWidget(linesBox, 3);

    auto* moneyBox = new QGroupBox(u"结算"_s, this);
    auto* mg = new QGridLayout(moneyBox);
    mg->setVerticalSpacing(6);
    m_consumption = edit(moneyBox, "edtConsumption", true);
    m_discount = edit(moneyBox, "edtDiscount", true);
    m_writeOff = edit(moneyBox, "edtWriteOff");
    m_due = edit(moneyBox, "edtDue", true);
    m_deposit = edit(moneyBox, "edtDeposit", true);
    m_net = edit(moneyBox, "edtNet", true);
    m_paid = edit(moneyBox, "edtPaid");
    m_change = edit(moneyBox, "edtChange", true);
    for (QLineEdit* e : {m_consumption, m_discount, m_writeOff, m_deposit})
        alignMoney(e);
    makeAmount(m_due, u"#1a4f8b"_s, 15);
    makeAmount(m_net, u"#b3261e"_s, 20);
    makeAmount(m_paid, u"#222222"_s, 15);
    makeAmount(m_change, u"#1b7a3a"_s, 15);
    m_payCaption = label(moneyBox, kCustomer);
    m_payCaption->setObjectName(u"lblPay"_s);
    int row = 0;
    auto add = [&](QWidget* caption, QLineEdit* e) {
        mg->addWidget(caption, row, 0);
        mg->addWidget(e, row++, 1);
    };
    add(label(moneyBox, u"消费金额"_s), m_consumption);
    add(label(moneyBox, u"优惠金额"_s), m_discount);
    add(label(moneyBox, u"抹零"_s), m_writeOff);
    add(label(moneyBox, u"应收金额"_s), m_due);
    add(label(moneyBox, u"押    金"_s), m_deposit);
    add(label(moneyBox, u"实收金额"_s), m_net);
    add(m_payCaption, m_paid);
    add(label(moneyBox, u"找    零"_s), m_change);
    m_unit = edit(linesBox, "edtUnit");
    m_invoice = edit(linesBox, "edtInvoice");
    alignMoney(m_invoice);
    m_remark = edit(linesBox, "edtRemark");
    particulars->addWidget(label(linesBox, u"客户单位"_s), 0, 0);
    particulars->addWidget(m_unit, 0, 1);
    particulars->addWidget(label(linesBox, u"发票金额"_s), 0, 2);
    particulars->addWidget(m_invoice, 0, 3);
    particulars->addWidget(label(linesBox, u"结账备注"_s), 1, 0);
    particulars->addWidget(m_remark, 1, 1, 1, 3);
    particulars->setColumnStretch(1, 2);
    particulars->setColumnStretch(3, 1);
    m_hang = new QCheckBox(u"挂单(F8)"_s, this);
    m_hang->setObjectName(u"chkHang"_s);
    m_waive = new QCheckBox(u"免单(F9)"_s, this);
    m_waive->setObjectName(u"chkWaive"_s);
    m_print = new QCheckBox(u"打印"_s, this);
    m_print->setObjectName(u"chkPrint"_s);
    m_print->setChecked(true);
    // A stretch row below the last field keeps the fields packed at the top of the box.
    mg->setRowStretch(row, 1);
    mg->setColumnStretch(1, 1);
    moneyBox->setMinimumWidth(330);
    body->addWidget(moneyBox, 2);
    // Everything above the buttons scrolls when a large desktop font still makes it too tall.
    auto* upper = new QWidget(this);
    upper->setObjectName(u"checkoutBody"_s);
    auto* ul = new QVBoxLayout(upper);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->setSpacing(8);
    ul->addWidget(guestBox);
    ul->addLayout(body, 1);
    root->addWidget(ScreenFit::scrolling(upper, this), 1);

    // The ticks of the bill beside the buttons that settle it.
    auto* buttons = new QHBoxLayout;
    for (QCheckBox* c : {m_hang, m_waive, m_print})
        buttons->addWidget(c);
    m_mixed = button(this, u"联合结帐F6"_s, "btnMixed");
    m_settle = button(this, u"立即结帐F5"_s, "btnSettle");
    m_settle->setStyleSheet(u"QPushButton { font-weight: bold; padding: 0 18px; }"_s);
    m_close = button(this, u"退出Esc"_s, "btnClose");
    buttons->addStretch();
    buttons->addWidget(m_mixed);
    buttons->addWidget(m_settle);
    buttons->addWidget(m_close);
    root->addLayout(buttons);

    connect(m_member, &QCheckBox::toggled, this, &Tjiezhang::memberToggled);
    connect(m_hang, &QCheckBox::toggled, this, &Tjiezhang::hangToggled);
    connect(m_waive, &QCheckBox::toggled, this, &Tjiezhang::waiveToggled);
    connect(m_card, &QLineEdit::returnPressed, this, [this] { lookupCard(true); });
    // Leaving the field looks the card up only in member mode, only for a non-empty number and
    // only when it differs from the last lookup. Unlike Enter, this keeps the write-off.
    connect(m_card, &QLineEdit::editingFinished, this, [this] {
        if (!m_card->text().isEmpty() && m_card->text() != m_lookedUp && m_member->isChecked())
            lookupCard(false);
    });
    connect(m_writeOff, &QLineEdit::textEdited, this, &Tjiezhang::writeOffEdited);
    connect(m_paid, &QLineEdit::textEdited, this, &Tjiezhang::paidEdited);
    connect(m_settle, &QPushButton::clicked, this, &Tjiezhang::settleClick);
    connect(m_mixed, &QPushButton::clicked, this, &Tjiezhang::mixedClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Tab runs card number, guest name, write-off, paid, unit; the read-only figures are skipped
    // by this order.
    setTabOrder(m_card, m_guest);
    setTabOrder(m_guest, m_writeOff);
    setTabOrder(m_writeOff, m_paid);
    setTabOrder(m_paid, m_unit);
    resize(1000, 640);
}

Tjiezhang::~Tjiezhang() {
    // The card field loses focus while the window is taken down; that is no lookup.
    m_card->blockSignals(true);
}

void Tjiezhang::setRoom(const QString& room, const QString& mainRoom) {
    m_room = room;
    m_mainRoom = mainRoom;
}

void Tjiezhang::setPayCaption(const QString& caption) {
    m_payCaption->setText(caption);
}

// A new service is built for each call; the only state kept between calls is m_quote.
CheckoutService Tjiezhang::service() const {
    return CheckoutService(m_dm.main(), AppSettings::instance(), Clock::instance(), m_dm.path(u"bug.txt"_s));
}

CheckoutService::Options Tjiezhang::options() const {
    CheckoutService::Options o;
    o.room = m_room;
    o.memberMode = m_member->isChecked();
    // The card sent is m_lookedUp, the number last looked up, not the field's text. A number typed
    // but never looked up is not quoted, which is why settleClick looks it up first.
    o.cardNo = o.memberMode ? m_lookedUp : QString();
    o.writeOff = m_writeOff->text();
    o.paid = m_paid->text();
    o.hang = m_hang->isChecked();
    o.waive = m_waive->isChecked();
    o.guestName = m_guest->text();
    o.customerUnit = m_unit->text();
    // An empty invoice amount is sent as "0".
    o.invoice = m_invoice->text().trimmed().isEmpty() ? u"0"_s : m_invoice->text();
    o.remark = m_remark->text();
    return o;
}

void Tjiezhang::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first showing loads the room; later show events keep everything the cashier has
    // entered.
    if (m_opened)
        return;
    m_opened = true;
    // The mark is taken before anything is read, so changes made elsewhere from this point on are
    // caught when settling.
    m_feedMark = ChangeFeed::mark(m_dm.main());
    const AppSettings& s = AppSettings::instance();
    CheckoutService::RoomInfo info;
    try {
        info = service().room(m_room);
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
        // A failed room read leaves the window open with empty figures, and it is not retried on a
        // later showing.
        return;
    }
    if (m_mainRoom.isEmpty())
        m_mainRoom = info.mainRoom;
    // Every room charge of the hotel is brought up to date first; a failure is reported and the
    // window opens with the lines as they are.
    const RoomCharges::Result rc =
        RoomCharges(m_dm.main(), s, Clock::instance()).recalc(RoomCharges::CallSite::CheckOut);
    // Each room the recalculation converted is announced, so other views show its new state.
    for (const QString& r : rc.convertedRooms)
        emit HotelEvents::instance().roomChanged(r);
    if (!rc.error.isEmpty())
        UiPrompt::warn(this, rc.error);

    setText(m_roomEdit, m_room);
    setText(m_timeEdit, info.checkInTime.isValid()
                            ? DateText::displayDateTime(info.checkInTime, s.dateSeparator)
                            : QString());
    setText(m_idEdit, info.idNumber);
    setText(m_operatorEdit, info.checkInOperator);
    m_guest->setText(info.guestName);
    m_discount->setText(u"0"_s);
    m_writeOff->setText(u"0"_s);
    m_rate->setText(u"10"_s);
    m_invoice->setText(u"0"_s);
    m_paid->setText(u"0"_s);
    if (!info.cardNo.isEmpty()) {
        // The blocker keeps memberToggled from clearing the card and requoting before the room's
        // card number is filled in.
        const QSignalBlocker b(m_member);
        m_member->setChecked(true);
        showMemberFields(true);
        m_card->setText(info.cardNo);
        // lookupCard(true) resets the write-off and produces the first quote with the card
        // applied.
        lookupCard(true);
    } else {
        showMemberFields(false);
        requote(PaidRule::Keep);
    }
    (m_member->isChecked() && m_card->isReadOnly() ? static_cast<QWidget*>(m_settle) : m_paid)->setFocus();
    m_paid->selectAll();
}

bool Tjiezhang::requote(PaidRule rule) {
    CheckoutService::Options o = options();
    // Any rule other than Keep quotes as if nothing had been paid yet.
    if (rule != PaidRule::Keep)
        o.paid = u"0"_s;
    try {
        m_quote = service().quote(o);
    } catch (const HotelError& err) {
        return false; // a half-typed amount: the figures stay as they were
    }
    // The paid field is changed only after a successful quote, so a failed quote changes nothing
    // on screen.
    if (rule == PaidRule::Zero)
        m_paid->setText(u"0"_s);
    else if (rule == PaidRule::Empty)
        m_paid->clear();
    showQuote();
    return true;
}

void Tjiezhang::showQuote() {
    const CheckoutService::Quote& q = m_quote;
    m_grid->model()->setRows([&] {
        QList<QVariantList> rows;
        for (const CheckoutService::Line& l : q.lines)
            rows << QVariantList{l.room,
                                 l.time.isValid() ? DateText::storage(l.time) : QString(),
                                 l.item,
                                 QVariant::fromValue(l.price.raw()),
                                 QVariant::fromValue(l.quantity.raw()),
                                 QVariant::fromValue(l.amount.raw()),
                                 l.technician,
                                 l.discountFlag};
        return rows;
    }());
    // The footer total is refreshed after the rows are replaced.
    m_grid->refreshFooter();
    setText(m_consumption, text(q.consumption));
    setText(m_discount, text(q.discount));
    setText(m_due, text(q.amountDue));
    setText(m_deposit, text(q.deposit));
    setText(m_net, text(q.netDue));
    setText(m_change, text(q.change));
    // Money handed back shows green; change the guest has not yet covered shows red.
    colourBySign(m_net, q.netDue.isNegative(), kGreen);
    colourBySign(m_change, q.change.isNegative(), kRed);
    setText(m_rate, q.rate);
    setText(m_balance, text(q.balance));
    if (q.card) {
        setText(m_memberName, q.card->name);
        setText(m_level, q.card->type);
        setText(m_points, text(q.card->points));
    } else {
        m_memberName->clear();
        m_level->clear();
        m_points->clear();
    }
    const bool stored = q.mode == CheckoutService::PayMode::StoredValue;
    // For stored value, hang or waive the service's paid figure replaces whatever was typed.
    if (stored || q.hang || q.waive)
        m_paid->setText(text(q.paid));
    if (stored)
        m_payCaption->setText(kStored);
    else if (m_payCaption->text() == kStored)
        m_payCaption->setText(kCustomer);
    m_paid->setReadOnly(stored);
    // A hung or waived bill takes no amount from the cashier, so the field is disabled.
    m_paid->setEnabled(!q.hang && !q.waive);
}

void Tjiezhang::showMemberFields(bool on) {
    m_memberBox->setVisible(on);
    m_guestBox->setVisible(!on);
}

void Tjiezhang::lookupCard(bool resetWriteOff) {
    if (!m_member->isChecked())
        return;
    // The number is recorded even when no card is found, so editingFinished does not look it up
    // again and warn a second time.
    m_lookedUp = m_card->text().trimmed();
    if (resetWriteOff)
        m_writeOff->setText(u"0"_s);
    // An empty number skips the lookup and is handled as a card not found.
    const auto card =
        m_lookedUp.isEmpty()
            ? std::nullopt
            : MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance()).find(m_lookedUp);
    if (!card) {
        m_card->setReadOnly(false);
        // The quote is redone with the paid field emptied, and the card field stays editable for
        // another number.
        requote(PaidRule::Empty);
        m_payCaption->setText(kCustomer);
        UiPrompt::warn(this, u"没有找到这个卡号！！"_s);
        m_card->setFocus();
        return;
    }
    // A card that pays from its stored value is locked to this bill; a discount-only card is not.
    m_card->setReadOnly(!card->balance.isZero());
    // A discount-only card resets paid to 0; a stored-value card keeps it, and showQuote then
    // fills in the service's figure.
    requote(card->balance.isZero() ? PaidRule::Zero : PaidRule::Keep);
}

void Tjiezhang::memberToggled(bool on) {
    showMemberFields(on);
    // Toggling either way starts the card over, so no card from before the toggle is quoted.
    m_card->clear();
    m_card->setReadOnly(false);
    m_lookedUp.clear();
    if (on) {
        requote(PaidRule::Keep);
        m_card->setFocus();
    } else {
        // Leaving member mode resets both write-off and paid to 0 and labels the amount as cash.
        m_writeOff->setText(u"0"_s);
        requote(PaidRule::Zero);
        m_payCaption->setText(kCash);
    }
}

void Tjiezhang::hangToggled(bool on) {
    if (on) {
        // Hanging forces printing on and waive off; the blocker keeps waiveToggled from running a
        // second requote.
        m_print->setChecked(true);
        const QSignalBlocker b(m_waive);
        m_waive->setChecked(false);
    }
    requote(PaidRule::Keep);
    // A bill the deposit already covers has nothing to hang: said at the tick, not at 结帐.
    if (on && !m_quote.amountDue.isZero() && !(m_quote.deposit < m_quote.amountDue)) {
        // Unchecking runs this handler again with on false, which requotes without the hang.
        m_hang->setChecked(false);
        UiPrompt::warn(this, u"押金足够支付，不能挂单！！"_s);
        return;
    }
    // Any card balance refuses the hang. A balance of 50 against a due of 80 asks for a recharge;
    // a balance of 100 says the card can pay it all.
    if (on && !m_quote.balance.isZero()) {
        const QString why = m_quote.balance < m_quote.amountDue
                                ? u"会员卡余额还有，不能挂单，您可以进行会员充值！！"_s
                                : u"会员卡余额完全可以支付，不能挂单！！"_s;
        m_hang->setChecked(false); // takes the figures back through this handler
        UiPrompt::warn(this, why);
    }
}

void Tjiezhang::waiveToggled(bool on) {
    if (on) {
        // Waiving takes the hang tick off without running hangToggled, and the single requote
        // below covers both changes.
        const QSignalBlocker b(m_hang);
        m_hang->setChecked(false);
    }
    requote(PaidRule::Keep);
}

void Tjiezhang::writeOffEdited() {
    // An emptied write-off field is not quoted until something is typed again.
    if (m_writeOff->text().trimmed().isEmpty())
        return;
    requote(PaidRule::Zero);
}

void Tjiezhang::paidEdited() {
    const QString t = m_paid->text().trimmed();
    Money paid;
    // A lone "-" is a sign still being typed, so it is ignored like an empty field.
    if (t.isEmpty() || t == u"-"_s || !Money::tryParse(t, &paid))
        return;
    // The change is recomputed live only for plain cash bills; stored value, hang and waive keep
    // the quoted change.
    if (m_quote.mode == CheckoutService::PayMode::Cash && !m_quote.hang && !m_quote.waive) {
        const Money change = CheckoutService::changeFor(m_quote, paid);
        setText(m_change, text(change));
        colourBySign(m_change, change.isNegative(), kRed);
    }
}

void Tjiezhang::settleClick() {
    if (m_member->isChecked() && m_card->text().trimmed() != m_lookedUp) {
        lookupCard(false); // a number typed but not looked up: show its figures first
        return;
    }
    // Only a hung bill asks for confirmation; declining leaves the window as it is.
    if (m_hang->isChecked() &&
        !UiPrompt::confirm(this, AppSettings::instance().productName + u"餐饮管理系统"_s,
                           u"确实要挂帐吗？"_s))
        return;
    // The room and its main room are both checked against the mark taken when the window opened;
    // if either changed elsewhere, nothing is settled.
    if (ChangeFeed::changedElsewhere(m_dm.main(), m_feedMark, {m_room, m_mainRoom})) {
        UiPrompt::warn(this, ChangeFeed::kChangedElsewhere);
        return;
    }
    CheckoutService::Options o = options();
    // The due the cashier was shown travels with the options as expectedDue.
    o.expectedDue = m_quote.amountDue;
    CheckoutService::Result r;
    try {
        r = service().settle(o);
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
        return;
    }
    finish(r);
}

void Tjiezhang::mixedClick() {
    if (ChangeFeed::changedElsewhere(m_dm.main(), m_feedMark, {m_room, m_mainRoom})) {
        UiPrompt::warn(this, ChangeFeed::kChangedElsewhere);
        return;
    }
    CheckoutService::Options o = options();
    o.expectedDue = m_quote.amountDue;
    // The mixed window receives the options, the tendered due derived from the quote, and the card
    // number only in member mode.
    Tlianhe_jiezhang w(m_dm, o, CheckoutService::tenderedDue(m_quote),
                       m_member->isChecked() ? m_lookedUp : QString(), m_memberName->text(), this);
    // Only an accepted mixed window that returns a settlement finishes the bill; otherwise this
    // window stays open unchanged.
    if (UiPrompt::runModal(&w) == QDialog::Accepted && w.settlement())
        finish(*w.settlement());
}

void Tjiezhang::finish(const CheckoutService::Result& r) {
    m_result = r;
    HotelEvents& ev = HotelEvents::instance();
    // Every room the result names is announced, not just the one typed, followed by one takings
    // event.
    for (const QString& room : r.rooms)
        emit ev.roomChanged(room);
    emit ev.takingsChanged();
    if (!r.tenders) // the mixed-tender window has said so itself
        UiPrompt::info(this, u"结帐完毕！！"_s);
    // The preview comes after the commit: nothing is held while the cashier looks at the bill.
    if (m_print->isChecked()) {
        const AppSettings& s = AppSettings::instance();
        BillPreview::show(this, m_dm.home(), CheckoutService::billTemplate(s),
                          CheckoutService::billReport(r, s));
    }
    accept();
}

void Tjiezhang::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F5:
        settleClick();
        return;
    case Qt::Key_F6:
        mixedClick();
        return;
    case Qt::Key_F7:
        // F7 flips the member tick, and memberToggled then resets the card and requotes as if it
        // were clicked.
        m_member->toggle();
        return;
    case Qt::Key_F8:
        m_hang->click();
        return;
    case Qt::Key_F9:
        m_waive->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // Enter belongs to the fields, never to a button
    default:
        QDialog::keyPressEvent(e);
    }
}
