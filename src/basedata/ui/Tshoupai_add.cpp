/*
 * A dialog that either adds a room or renames an existing one and changes its type, through
 * BaseDataService. Call startNew or startEdit before showing it: m_oldRoom decides whether okClick
 * adds (empty) or updates (the number being edited). The type list is reloaded on every start and
 * every show, and the type held in m_pendingType is selected again each time. A HotelError is
 * shown as a warning and the dialog stays open; on success it emits saved and roomsChanged, then
 * accepts.
 */
#include "Tshoupai_add.h"

#include "basedata/basedataservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tshoupai_add::Tshoupai_add(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_room(new QLineEdit(this)), m_type(new QComboBox(this)) {
    setObjectName(u"Tshoupai_add"_s);
    setWindowTitle(u"房间设置"_s);
    m_room->setObjectName(u"roomEdit"_s);
    m_type->setObjectName(u"typeBox"_s);
    // The filter lets Enter in the type box run okClick directly (see eventFilter).
    m_type->installEventFilter(this);
    auto* form = new QFormLayout;
    form->addRow(u"手牌号："_s, m_room);
    form->addRow(u"房间类型："_s, m_type);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    ok->setObjectName(u"okButton"_s);
    cancel->setObjectName(u"cancelButton"_s);
    connect(ok, &QPushButton::clicked, this, &Tshoupai_add::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

// findText returns -1 when m_pendingType is empty or no longer listed, so the box is left with no
// type selected rather than the first one.
void Tshoupai_add::fillTypes() {
    m_type->clear();
    m_type->addItems(
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance()).roomTypeNames());
    m_type->setCurrentIndex(m_type->findText(m_pendingType));
}

// An empty m_oldRoom makes the next okClick add a room instead of updating one.
void Tshoupai_add::startNew() {
    m_oldRoom.clear();
    m_pendingType.clear();
    m_room->clear();
    fillTypes();
}

// The original number is kept apart from the edited text, so updateRoom can still find the room
// after the user retypes its number.
void Tshoupai_add::startEdit(const QString& room, const QString& roomType) {
    m_oldRoom = room;
    m_pendingType = roomType;
    m_room->setText(room);
    fillTypes();
}

// Reloading on each show picks up types added elsewhere while the dialog was hidden.
void Tshoupai_add::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fillTypes();
}

bool Tshoupai_add::eventFilter(QObject* watched, QEvent* e) {
    // Enter in the type box confirms the dialog.
    if (watched == m_type && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            okClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tshoupai_add::okClick() {
    const QString type = m_type->currentText();
    try {
        BaseDataService svc(m_dm.main(), AppSettings::instance(), Clock::instance());
        if (m_oldRoom.isEmpty())
            svc.addRoom(m_room->text(), type);
        else
            svc.updateRoom(m_oldRoom, m_room->text(), type);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // From here on the dialog edits the room just saved: reopening it without startNew or
    // startEdit updates that room instead of adding a second one.
    m_pendingType = type;
    m_oldRoom = m_room->text().trimmed();
    emit saved(m_oldRoom);
    emit HotelEvents::instance().roomsChanged();
    accept();
}
