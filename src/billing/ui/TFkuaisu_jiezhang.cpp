/*
 * Asks for a room number and, when the service reports the room occupied or on an hourly stay,
 * closes and hands the room and its main room to the CheckOut callback given at construction.
 * setRoom only stores a preset, which showEvent puts into the field, selected, each time the
 * window opens. okClick runs on the OK button and on Enter in the field. A failed lookup, or a
 * room in any other state, keeps the window open with a warning and puts focus back in the field.
 */
#include "TFkuaisu_jiezhang.h"

#include "billing/checkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

TFkuaisu_jiezhang::TFkuaisu_jiezhang(TDM& dm, CheckOut checkOut, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_checkOut(std::move(checkOut)) {
    setObjectName(u"TFkuaisu_jiezhang"_s);
    setWindowTitle(u"快速结帐"_s);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_room = edit(this, "Edit1");
    makeAmount(m_room, u"#1a4f8b"_s, 16);
    m_room->setAlignment(Qt::AlignCenter);
    row->addWidget(new QLabel(u"房间号："_s, this));
    row->addWidget(m_room, 1);
    root->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, u"确定"_s, "Button1");
    auto* cancel = button(this, u"取消"_s, "Button2");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFkuaisu_jiezhang::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_room, &QLineEdit::returnPressed, this, &TFkuaisu_jiezhang::okClick);
    resize(320, 120);
}

void TFkuaisu_jiezhang::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The preset is applied at every showing rather than in the constructor, so a room given
    // through setRoom after construction still appears.
    m_room->setText(m_preset);
    m_room->selectAll();
    m_room->setFocus();
}

void TFkuaisu_jiezhang::okClick() {
    const QString room = m_room->text().trimmed();
    CheckoutService::RoomInfo info;
    try {
        // A fresh CheckoutService is built for each click, and the text is trimmed first, so " 101
        // " looks up "101". A HotelError from room(), such as for an unknown number, is caught
        // below and shown as the service worded it.
        info = CheckoutService(m_dm.main(), AppSettings::instance(), Clock::instance()).room(room);
    } catch (const HotelError& err) {
        m_room->setFocus();
        UiPrompt::warn(this, err.message()); // 对不起，没有找到该房间号
        return;
    }
    // Only the two states 占用 and 钟点房 can be checked out; any other state, such as a vacant room,
    // is refused here.
    if (info.state != u"占用"_s && info.state != u"钟点房"_s) {
        m_room->setFocus();
        UiPrompt::warn(this, u"对不起，该房间非占用状态"_s);
        return;
    }
    // The dialog is hidden and marked Accepted before the callback runs; with an empty callback
    // the window just closes.
    accept();
    if (m_checkOut)
        m_checkOut(room, info.mainRoom);
}
