/*
 * Takes a further deposit for the room set through setRoom. Each showing marks the change feed,
 * reads the room's current deposit and starts the amount at 0. Every edit of the amount recomputes
 * the total shown below it. Confirming refuses if the room changed elsewhere since the mark;
 * otherwise the deposit service records the top-up from the typed text, the room is announced as
 * changed, and an optional receipt is shown before the dialog closes.
 */
#include "TFxujiao_yajin.h"

#include "access/changefeed.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/consumptionservice.h"
#include "frontdesk/depositservice.h"
#include "receiptprinter.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFxujiao_yajin::TFxujiao_yajin(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFxujiao_yajin"_s);
    setWindowTitle(u"续交押金"_s);
    auto* f = new QFormLayout(this);
    m_roomLabel = new QLabel(this);
    m_roomLabel->setObjectName(u"lblRoom"_s);
    m_roomLabel->setStyleSheet(u"font-weight: bold; color: #1a4f8b;"_s);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(u"Edit1"_s);
    m_print = new QCheckBox(u"打印押金小票"_s, this);
    m_print->setObjectName(u"CheckBox1"_s);
    m_print->setChecked(true);
    // The receptionist sees what the guest has paid so far and what it comes to.
    m_current = new QLabel(this);
    m_current->setObjectName(u"lblCurrent"_s);
    m_total = new QLabel(this);
    m_total->setObjectName(u"lblTotal"_s);
    m_total->setStyleSheet(u"font-weight: bold;"_s);
    f->addRow(u"房间号："_s, m_roomLabel);
    f->addRow(u"当前押金："_s, m_current);
    f->addRow(u"续交押金："_s, m_amount);
    f->addRow(u"续交后押金："_s, m_total);
    f->addRow(QString(), m_print);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(u"确定Enter"_s, this);
    ok->setObjectName(u"Button1"_s);
    auto* cancel = new QPushButton(u"取消Esc"_s, this);
    cancel->setObjectName(u"Button2"_s);
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    // Enter anywhere in the window takes the deposit (the amount field passes it on to the dialog).
    ok->setDefault(true);
    f->addRow(h);
    connect(ok, &QPushButton::clicked, this, &TFxujiao_yajin::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs on every edit, including the reset to 0 in showEvent.
    connect(m_amount, &QLineEdit::textChanged, this, &TFxujiao_yajin::showTotal);
}

// Example: a current deposit of 500 and a typed 200 show 700; text that does not parse shows a
// dash rather than an old total.
void TFxujiao_yajin::showTotal() {
    Money amount;
    if (Money::tryParse(m_amount->text(), &amount))
        m_total->setText((m_deposit + amount).toString());
    else
        m_total->setText(u"—"_s);
}

void TFxujiao_yajin::setRoom(const QString& room) {
    m_room = room;
}

void TFxujiao_yajin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Taken before the deposit is read, so a change made while the window is open is still caught
    // at confirm.
    m_feedMark = ChangeFeed::mark(m_dm.main());
    m_roomLabel->setText(m_room);
    // This value is used only for display; the top-up is sent as text and is not added to it.
    m_deposit = ConsumptionService(m_dm.main(), AppSettings::instance(), Clock::instance()).deposit(m_room);
    m_current->setText(m_deposit.toString());
    m_amount->setText(u"0"_s);
    showTotal();
    m_amount->setFocus();
    m_amount->selectAll();
}

void TFxujiao_yajin::Button1Click() {
    // Only this room is checked; if it has changed, nothing is saved and the dialog stays open.
    if (ChangeFeed::changedElsewhere(m_dm.main(), m_feedMark, {m_room})) {
        UiPrompt::warn(this, ChangeFeed::kChangedElsewhere);
        return;
    }
    try {
        const DepositService::Result r =
            DepositService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .topUp(m_room, m_amount->text());
        // Announced as soon as the top-up succeeds, before the message and the receipt.
        emit HotelEvents::instance().roomChanged(m_room);
        UiPrompt::info(this, u"押金续交完毕"_s);
        // The receipt is built from the service result r.
        if (m_print->isChecked())
            ReceiptPrinter::show(this, m_dm.home(),
                                 DepositService::receipt(AppSettings::instance(), m_room, r));
        accept();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        m_amount->setFocus();
    }
}
