/*
 * Builds a dialog that makes one guest door card for the room given to setRoom and reads a card
 * back for checking. setRoom fills the room box and calls load, which asks DoorCardService for the
 * room's setup, keeps it in m_setup and fills the visible boxes and the hidden encoder group from
 * it. writeClick and readClick each build a new encoder and service from the port in that setup
 * and pass m_setup to them, so load must have run first. The date and time pickers drive the
 * hidden validity text, and the status bar's second panel shows the encoder's last result.
 */
#include "TFzhizuo_menka.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/timefield.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used by both the visible form and the hidden group; a maxLength of 0 or less keeps QLineEdit's
// own limit, so only a positive length caps input, e.g. 6 for the lock number.
QLineEdit* edit(QWidget* parent, const QString& name, int maxLength = 0, const QString& text = {}) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace

TFzhizuo_menka::TFzhizuo_menka(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFzhizuo_menka"_s);
    setWindowTitle(u"制作门卡"_s);
    auto* form = new QFormLayout;
    m_room = edit(this, u"roomEdit"_s);
    // Room, type and lock are filled by setRoom and load; only the card number and the validity
    // pickers are meant for typing.
    m_room->setReadOnly(true);
    m_type = edit(this, u"typeEdit"_s);
    m_type->setReadOnly(true);
    // The room's own lock: a card made here opens this room only.
    m_lock = edit(this, u"lockEdit"_s, 6);
    m_lock->setReadOnly(true);
    m_card = edit(this, u"cardEdit"_s);
    m_date = new QDateEdit(this);
    m_date->setObjectName(u"datePicker"_s);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_time = new TimeField(this);
    m_time->setObjectName(u"timePicker"_s);
    m_time->setDisplayFormat(u"HH:mm"_s);
    auto* validity = new QHBoxLayout;
    validity->addWidget(m_date);
    validity->addWidget(m_time);
    form->addRow(u"主单房间："_s, m_room);
    form->addRow(u"房间类型："_s, m_type);
    form->addRow(u"锁号："_s, m_lock);
    form->addRow(u"卡号："_s, m_card);
    form->addRow(u"有效日期："_s, validity);

    // Encoder parameters and card fields: fixed in practice, so not shown.
    auto* params = new QGroupBox(this);
    params->setObjectName(u"paramsGroup"_s);
    auto* pf = new QFormLayout(params);
    m_reader = new QComboBox(params);
    m_reader->setObjectName(u"readerBox"_s);
    m_reader->addItems({u"BTEM232"_s, u"BTIB232"_s});
    m_cardType = new QComboBox(params);
    m_cardType->setObjectName(u"cardTypeBox"_s);
    m_cardType->addItems({u"EM4150"_s, u"EM4469"_s});
    m_port = new QComboBox(params);
    m_port->setObjectName(u"portBox"_s);
    m_port->addItems({u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s});
    // Index -1 leaves no port selected until load picks one from the setup.
    m_port->setCurrentIndex(-1);
    m_sector = edit(params, u"sectorEdit"_s, 2, u"5"_s);
    m_block = edit(params, u"blockEdit"_s, 2, u"0"_s);
    m_hotelId = edit(params, u"hotelIdEdit"_s, 8);
    m_password = edit(params, u"passwordEdit"_s, 8);
    m_subCard = edit(params, u"subCardEdit"_s, 0, u"0"_s);
    m_subFrom = edit(params, u"subFromEdit"_s, 3, u"0"_s);
    m_subTo = edit(params, u"subToEdit"_s, 6, u"0"_s);
    m_validity = edit(params, u"validityEdit"_s, 10);
    pf->addRow(u"读卡器："_s, m_reader);
    pf->addRow(u"卡类型："_s, m_cardType);
    pf->addRow(u"端口："_s, m_port);
    pf->addRow(u"扇区："_s, m_sector);
    pf->addRow(u"块："_s, m_block);
    pf->addRow(u"酒店标识："_s, m_hotelId);
    pf->addRow(u"酒店密码："_s, m_password);
    pf->addRow(u"子卡号："_s, m_subCard);
    pf->addRow(u"可开子房："_s, m_subFrom);
    pf->addRow(u"至"_s, m_subTo);
    pf->addRow(u"有效期："_s, m_validity);
    // Hidden but still used: load writes the hotel id, password, port, reader and card type into
    // it, and validityEdit exposes the validity box.
    params->setVisible(false);
    // The card type can be changed only while the second reader is selected; load selects that
    // reader, so after a load without refusal the box is enabled.
    connect(m_reader, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_cardType->setEnabled(i == 1); });

    // What a card on the encoder holds: shown for checking, never written back.
    m_readGroup = new QGroupBox(u"读卡结果"_s, this);
    m_readGroup->setObjectName(u"readGroup"_s);
    auto* rf = new QFormLayout(m_readGroup);
    // Read results can still be clicked and selected for copying but are left out of the Tab
    // order.
    auto readOnly = [this](const QString& name) {
        QLineEdit* e = edit(m_readGroup, name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    m_readLock = readOnly(u"readLockEdit"_s);
    m_readCard = readOnly(u"readCardEdit"_s);
    m_readSubCard = readOnly(u"readSubCardEdit"_s);
    m_readSubRooms = readOnly(u"readSubRoomsEdit"_s);
    m_readValidity = readOnly(u"readValidityEdit"_s);
    rf->addRow(u"锁号："_s, m_readLock);
    rf->addRow(u"卡号："_s, m_readCard);
    rf->addRow(u"子卡号："_s, m_readSubCard);
    rf->addRow(u"可开子房："_s, m_readSubRooms);
    rf->addRow(u"有效期："_s, m_readValidity);

    auto* buttons = new QHBoxLayout;
    m_read = new QPushButton(u"读卡"_s, this);
    m_read->setObjectName(u"readButton"_s);
    m_write = new QPushButton(u"制卡"_s, this);
    m_write->setObjectName(u"writeButton"_s);
    auto* close = new QPushButton(u"退出"_s, this);
    close->setObjectName(u"closeButton"_s);
    // With auto-default off, pressing Enter in the card box does not press 读卡 or 制卡 through the
    // dialog's default-button handling.
    for (QPushButton* b : {m_read, m_write, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_status1 = new QLabel(u"门锁：必达门锁"_s, status);
    m_status2 = new QLabel(status);
    m_status2->setObjectName(u"resultPanel"_s);
    status->addWidget(m_status1);
    // Stretch 1 lets the result panel take the bar's spare width.
    status->addWidget(m_status2, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(params);
    v->addWidget(m_readGroup);
    v->addLayout(buttons);
    v->addWidget(status);
    connect(m_read, &QPushButton::clicked, this, &TFzhizuo_menka::readClick);
    connect(m_write, &QPushButton::clicked, this, &TFzhizuo_menka::writeClick);
    // 退出 rejects, while a written card accepts, so a caller of exec can tell the two apart.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A change to either picker rewrites the hidden validity text.
    connect(m_date, &QDateEdit::dateChanged, this, &TFzhizuo_menka::pickersChanged);
    connect(m_time, &QTimeEdit::timeChanged, this, &TFzhizuo_menka::pickersChanged);
}

void TFzhizuo_menka::setRoom(const QString& room) {
    m_room->setText(room);
    load();
}

void TFzhizuo_menka::load() {
    // Re-enabled first, since a refusal for an earlier room left it disabled.
    m_write->setEnabled(true);
    // Port 0 is used only to build the service that produces the setup; write and read use the
    // port the setup carries.
    m_setup = DoorCardService(m_dm.main(), AppSettings::instance(), Clock::instance(),
                              *DoorLockEncoder::forHotel(m_dm.home(), 0))
                  .setup(m_room->text());
    m_type->setText(m_setup.roomType);
    m_lock->setText(m_setup.lockNumber);
    // Clears what an earlier 读卡 showed, so one room's read results are not mistaken for another's.
    for (QLineEdit* e : {m_readLock, m_readCard, m_readSubCard, m_readSubRooms, m_readValidity})
        e->clear();
    // Default validity is noon of the day after the application clock's today, e.g. a load on day
    // D gives D+1 at 12:00.
    const QDate tomorrow = Clock::instance().now().date().addDays(1);
    {
        // Signals are blocked so the two setters do not each rewrite the validity text; one
        // explicit call follows once both hold their new values.
        const QSignalBlocker b1(m_date), b2(m_time);
        m_date->setDate(tomorrow);
        m_time->setTime(QTime(12, 0));
    }
    pickersChanged();
    // Hotel id and password are filled even when the setup carries a refusal.
    m_hotelId->setText(m_setup.hotelId);
    m_password->setText(m_setup.password);
    // A non-empty refusal is shown, 制卡 is disabled and the port, reader and card type selection
    // below is skipped; 读卡 stays enabled.
    if (!m_setup.refusal.isEmpty()) {
        UiPrompt::info(this, m_setup.refusal);
        m_write->setEnabled(false);
        return;
    }
    // The index is the setup port's number minus one, so number 1 selects COM1; a number of 0
    // gives -1 and clears the selection.
    m_port->setCurrentIndex(DoorCardService::portNumber(m_setup.port) - 1);
    // Selecting the second reader also enables the card type box through the connection in the
    // constructor.
    m_reader->setCurrentIndex(1);
    m_cardType->setCurrentIndex(1);
}

void TFzhizuo_menka::pickersChanged() {
    m_validity->setText(DoorCardService::validityText(QDateTime(m_date->date(), m_time->time())));
}

// Bundles the typed fields for DoorCardService::write in CardFields' member order: sub-room range,
// card number, sub-card number, validity.
DoorCardService::CardFields TFzhizuo_menka::fields() const {
    // The validity the pickers show, whatever the hidden field was left holding.
    return {m_subFrom->text(), m_subTo->text(), m_card->text(), m_subCard->text(),
            DoorCardService::validityText(QDateTime(m_date->date(), m_time->time()))};
}

// Names match the read group's labels without the colon; any other name gives an empty string.
QString TFzhizuo_menka::readField(const QString& name) const {
    if (name == u"锁号"_s)
        return m_readLock->text();
    if (name == u"卡号"_s)
        return m_readCard->text();
    if (name == u"子卡号"_s)
        return m_readSubCard->text();
    if (name == u"可开子房"_s)
        return m_readSubRooms->text();
    if (name == u"有效期"_s)
        return m_readValidity->text();
    return {};
}

QString TFzhizuo_menka::resultText() const {
    return m_status2->text();
}

void TFzhizuo_menka::showResult(const QString& text) {
    m_status2->setText(text);
}

// A new encoder is built for each click; code 0 counts as success and shows a prompt and accepts
// the dialog, while any other code only shows the encoder's text for it and leaves the dialog open
// for another try.
void TFzhizuo_menka::writeClick() {
    try {
        auto encoder = DoorLockEncoder::forHotel(m_dm.home(), m_setup.params.port);
        const int code = DoorCardService(m_dm.main(), AppSettings::instance(), Clock::instance(), *encoder)
                             .write(m_setup, fields());
        showResult(encoder->writeResult(code));
        if (code != 0)
            return;
        UiPrompt::info(this, u"制卡成功"_s);
        accept();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void TFzhizuo_menka::readClick() {
    try {
        auto encoder = DoorLockEncoder::forHotel(m_dm.home(), m_setup.params.port);
        // The read fields are filled from card whatever code comes back; the status panel shows
        // the encoder's text for that code.
        DoorLockEncoder::GuestCard card;
        const int code = DoorCardService(m_dm.main(), AppSettings::instance(), Clock::instance(), *encoder)
                             .read(m_setup, &card);
        m_readLock->setText(QString::number(card.lockNumber));
        m_readCard->setText(QString::number(card.cardNumber));
        m_readSubCard->setText(QString::number(card.subCardNumber));
        // The sub-room range is shown as first 至 last.
        m_readSubRooms->setText(u"%1 至 %2"_s.arg(card.firstSubRoom).arg(card.lastSubRoom));
        // "yymmddhhmm" as a date a person reads, the raw text when it is not one.
        const QString raw = QString::fromLatin1(card.validity);
        // The two-digit year gets a leading 20, so ten raw digits parse as a twelve-digit
        // timestamp; text that does not parse, such as empty text, fails isValid and is shown
        // unchanged.
        const QDateTime until = QDateTime::fromString(u"20"_s + raw, u"yyyyMMddHHmm"_s);
        m_readValidity->setText(until.isValid() ? until.toString(u"yyyy-MM-dd HH:mm"_s) : raw);
        showResult(encoder->readResult(code));
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}
