/*
 * Lets the guest of one room leave without paying by entrusting the bill to a partner room. Each
 * showing fills the room, its main room and the partner list from WalkoutService for the room
 * given through setRoom. okClick passes the chosen partner to walkOut, then announces both rooms
 * as changed through HotelEvents and closes. Service errors are shown as warnings, and when
 * okClick fails the window stays open.
 */
#include "TFxianzou_bujiezhang.h"

#include "billing/walkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

using namespace FormFields;

TFxianzou_bujiezhang::TFxianzou_bujiezhang(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFxianzou_bujiezhang"_s);
    setWindowTitle(u"先走不结帐"_s);
    auto* f = new QFormLayout(this);
    m_roomLabel = new QLabel(this);
    m_roomLabel->setObjectName(u"lblRoom"_s);
    m_mainRoom = new QLabel(this);
    m_mainRoom->setObjectName(u"lblMainRoom"_s);
    for (QLabel* l : {m_roomLabel, m_mainRoom})
        l->setStyleSheet(u"font-weight: bold; color: #1a4f8b;"_s);
    m_partners = new QComboBox(this);
    m_partners->setObjectName(u"ComboBox1"_s);
    m_partners->setEditable(false);
    f->addRow(u"手牌号："_s, m_roomLabel);
    f->addRow(u"主牌号："_s, m_mainRoom);
    f->addRow(u"选择结帐伙伴手牌："_s, m_partners);
    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, u"先走不结帐"_s, "Button1");
    auto* cancel = button(this, u"取消"_s, "Button2");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    f->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &TFxianzou_bujiezhang::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(340, 150);
}

void TFxianzou_bujiezhang::setRoom(const QString& room) {
    m_room = room;
}

void TFxianzou_bujiezhang::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const WalkoutService svc(m_dm.main(), AppSettings::instance(), Clock::instance());
    m_roomLabel->setText(m_room);
    // The list is cleared before the lookup, so a failure leaves it empty instead of holding an
    // earlier room's partners.
    m_partners->clear();
    try {
        // If mainRoomOf throws, partners is never asked and the window opens with an empty list
        // after the warning.
        m_mainRoom->setText(svc.mainRoomOf(m_room));
        m_partners->addItems(svc.partners(m_room));
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
    }
    // No partner is preselected, so pressing OK without picking one finds an empty currentText and
    // is refused.
    m_partners->setCurrentIndex(-1);
    m_partners->setFocus();
}

void TFxianzou_bujiezhang::okClick() {
    const QString partner = m_partners->currentText();
    if (partner.isEmpty()) {
        UiPrompt::warn(this, u"没有可寄托的主单"_s);
        return;
    }
    try {
        WalkoutService(m_dm.main(), AppSettings::instance(), Clock::instance()).walkOut(m_room, partner);
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
        return;
    }
    HotelEvents& ev = HotelEvents::instance();
    // Both the leaving room and the partner that now carries its bill are announced, so any view
    // of either one can refresh.
    emit ev.roomChanged(m_room);
    emit ev.roomChanged(partner);
    accept();
}
