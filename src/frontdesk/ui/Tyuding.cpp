/*
 * Records a reservation for one room. setRoom must be called before the dialog is shown. Each show
 * fills the room label and its type, sets the guest count to 1, sets both arrival and hold to the
 * clock's current time and empties name and phone; the remark keeps its text from the previous
 * use. 确定 builds a ReservationService::Reservation from the fields and passes it to the service.
 * On success it announces the room change and accepts; on a HotelError it shows the message and
 * stays open for corrections.
 */
#include "Tyuding.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/reservationservice.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/timefield.h"
#include "widgets/ui/uiprompt.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

// Puts a date picker and a time picker side by side with no margins, so the pair sits in one form
// row like a single field.
QWidget* pair(QWidget* a, QWidget* b) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b);
    return w;
}

} // namespace

Tyuding::Tyuding(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tyuding"_s);
    setWindowTitle(u"预定"_s);
    auto* f = new QFormLayout(this);
    m_roomLabel = new QLabel(this);
    m_roomLabel->setObjectName(u"lblRoom"_s);
    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(u"lblType"_s);
    m_guests = new QLineEdit(this);
    m_guests->setObjectName(u"edtGuests"_s);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"edtName"_s);
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(u"edtPhone"_s);
    m_arriveDate = new QDateEdit(this);
    m_arriveTime = new TimeField(this);
    m_holdDate = new QDateEdit(this);
    m_holdTime = new TimeField(this);
    for (QDateEdit* d : {m_arriveDate, m_holdDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    for (QTimeEdit* t : {m_arriveTime, m_holdTime})
        t->setDisplayFormat(u"HH:mm:ss"_s);
    m_arriveDate->setObjectName(u"dtpArriveDate"_s);
    m_arriveTime->setObjectName(u"dtpArriveTime"_s);
    m_holdDate->setObjectName(u"dtpHoldDate"_s);
    m_holdTime->setObjectName(u"dtpHoldTime"_s);
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(u"Memo1"_s);
    m_remark->setTabChangesFocus(true); // a tab in a remark is never meant
    m_remark->setMaximumHeight(70);
    f->addRow(u"主单手牌："_s, m_roomLabel);
    f->addRow(u"包房类型："_s, m_typeLabel);
    f->addRow(u"宾客人数："_s, m_guests);
    f->addRow(u"宾客姓名："_s, m_name);
    f->addRow(u"宾客电话："_s, m_phone);
    f->addRow(u"预抵时间："_s, pair(m_arriveDate, m_arriveTime));
    f->addRow(u"保留时间："_s, pair(m_holdDate, m_holdTime));
    f->addRow(u"备注："_s, m_remark);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"Button1"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"Button2"_s);
    h->addStretch();
    // With auto-default off, neither button becomes the default just by taking focus, so a press
    // of Enter while typing does not save a half-filled form.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    f->addRow(h);
    // The pickers' rows joined the window after the remark and buttons were made; Tab follows the rows.
    const QList<QWidget*> chain{m_guests,   m_name,     m_phone,  m_arriveDate, m_arriveTime,
                                m_holdDate, m_holdTime, m_remark, ok,           cancel};
    // Links each widget to the next, so Tab walks the form from the guest count down to 取消.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    connect(ok, &QPushButton::clicked, this, &Tyuding::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 340);
}

void Tyuding::setRoom(const QString& room) {
    m_room = room;
}

void Tyuding::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_roomLabel->setText(m_room);
    // The type is only displayed. If the check-in service cannot look up the room, the label is
    // left blank and the reservation is not blocked.
    try {
        m_typeLabel->setText(
            CheckInService(m_dm.main(), m_dm.scratch(), AppSettings::instance(), Clock::instance())
                .room(m_room)
                .type);
    } catch (const HotelError& err) {
        m_typeLabel->clear();
    }
    // One clock reading feeds all four pickers, so arrival and hold start at the same moment.
    const QDateTime now = Clock::instance().now();
    m_guests->setText(u"1"_s);
    for (QDateEdit* d : {m_arriveDate, m_holdDate})
        d->setDate(now.date());
    for (QTimeEdit* t : {m_arriveTime, m_holdTime})
        t->setTime(now.time());
    m_name->clear();
    m_phone->clear();
}

void Tyuding::Button1Click() {
    ReservationService::Reservation r;
    r.room = m_room;
    r.name = m_name->text();
    r.phone = m_phone->text();
    r.guests = m_guests->text();
    // Date and time are edited separately and joined here; the hold moment is joined the same way
    // on the next line.
    r.arrive = QDateTime(m_arriveDate->date(), m_arriveTime->time());
    r.hold = QDateTime(m_holdDate->date(), m_holdTime->time());
    r.remark = m_remark->toPlainText();
    try {
        ReservationService(m_dm.main(), AppSettings::instance(), Clock::instance()).reserve(r);
        UiPrompt::info(this, u"预定信息录入完毕"_s);
        // Emitted only after reserve has returned, so listeners redraw the room with the
        // reservation already stored.
        emit HotelEvents::instance().roomChanged(m_room);
        accept();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}
