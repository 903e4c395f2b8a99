/*
 * Quick check-in entry: the receptionist types a room number and the check-in service looks it up.
 * Only an idle or reserved room closes the dialog and is passed to the opener callback given at
 * construction. An unknown room, or a room in any other state, brings a warning and keeps focus in
 * the field.
 */
#include "TFkaidan2.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/checkinservice.h"
#include "widgets/ui/uiprompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFkaidan2::TFkaidan2(TDM& dm, CheckInOpener openCheckIn, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_open(std::move(openCheckIn)) {
    setObjectName(u"TFkaidan2"_s);
    setWindowTitle(u"快速开单"_s);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(u"请输入房间号"_s, this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"Edit1"_s);
    l->addWidget(m_edit);
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"Button1"_s);
    ok->setAutoDefault(false);
    l->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &TFkaidan2::Button1Click);
    connect(m_edit, &QLineEdit::returnPressed, this, &TFkaidan2::Button1Click);
    resize(240, 120);
}

void TFkaidan2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_edit->clear();
    m_edit->setFocus();
}

void TFkaidan2::Button1Click() {
    // Trimmed, so spaces around the number do not make a room unknown.
    const QString room = m_edit->text().trimmed();
    QString state;
    try {
        state = CheckInService(m_dm.main(), m_dm.scratch(), AppSettings::instance(), Clock::instance())
                    .room(room)
                    .state;
    } catch (const HotelError&) {
        UiPrompt::warn(this, u"对不起，没有找到该房间号"_s);
        m_edit->setFocus();
        return;
    }
    // Arrivals with a booking are the common case: a reserved room is checked in the same way.
    if (state != u"空闲"_s && state != u"预定"_s) {
        UiPrompt::warn(this, u"对不起，该房间非空闲状态"_s);
        m_edit->setFocus();
        return;
    }
    // The dialog is accepted before the opener runs; with an empty opener it still closes.
    accept();
    if (m_open)
        m_open(room);
}
