/*
 * Moves the guest of an occupied room to another room picked from the list that the room-change
 * service offers. Each showing records a change-feed mark, refills the target list with nothing
 * selected, and reads the source room's card number and guest name. Choosing a target asks the
 * service for that target's type and price, which fixes the same-type or other-type button and
 * whether the price can be edited. Confirming first checks the feed for changes made elsewhere to
 * either room since the mark, then runs the change and announces every room it touched. If a
 * change fails and the chosen target is no longer offered, the list is read again.
 */
#include "TFgenghuan_cantai.h"

#include "access/changefeed.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/roomchangeservice.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// A new service is built over the main connection, the shared settings and the clock each time one
// is needed; the dialog keeps no service between calls.
RoomChangeService service(TDM& dm) {
    return RoomChangeService(dm.main(), AppSettings::instance(), Clock::instance());
}

} // namespace

TFgenghuan_cantai::TFgenghuan_cantai(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFgenghuan_cantai"_s);
    setWindowTitle(u"更换房间"_s);
    setMinimumWidth(320);
    auto* f = new QFormLayout(this);
    m_source = new QLabel(this);
    m_source->setObjectName(u"lblSource"_s);
    m_source->setStyleSheet(u"font-weight: bold; color: #1a4f8b;"_s);
    m_target = new QComboBox(this);
    m_target->setObjectName(u"ComboBox1"_s);
    m_same = new QRadioButton(u"同类房调换"_s, this);
    m_same->setObjectName(u"RadioButton1"_s);
    m_other = new QRadioButton(u"非同类房调换"_s, this);
    m_other->setObjectName(u"RadioButton2"_s);
    m_priceLabel = new QLabel(u"房价："_s, this);
    m_price = new QLineEdit(this);
    m_price->setObjectName(u"Edit1"_s);
    m_card = new QLabel(this);
    m_card->setObjectName(u"lblCard"_s);
    m_name = new QLabel(this);
    m_name->setObjectName(u"lblName"_s);
    m_keepFee = new QCheckBox(u"将原房费转至目标房"_s, this);
    m_keepFee->setObjectName(u"CheckBox1"_s);

    f->addRow(u"原房间："_s, m_source);
    f->addRow(u"更换为："_s, m_target);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_same);
    kinds->addWidget(m_other);
    f->addRow(kinds);
    f->addRow(m_priceLabel, m_price);
    f->addRow(u"会员卡："_s, m_card);
    f->addRow(u"姓名："_s, m_name);
    f->addRow(QString(), m_keepFee);
    auto* h = new QHBoxLayout;
    m_ok = new QPushButton(u"确定"_s, this);
    m_ok->setObjectName(u"Button1"_s);
    m_cancel = new QPushButton(u"取消"_s, this);
    m_cancel->setObjectName(u"Button2"_s);
    // Neither button is auto-default, so Enter in the price field reaches its own returnPressed
    // instead of pressing a focused button.
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    f->addRow(h);
    // Only user changes of the combo index drive targetChosen; the refills below block this signal
    // and call targetChosen once themselves.
    connect(m_target, &QComboBox::currentIndexChanged, this, &TFgenghuan_cantai::targetChosen);
    connect(m_ok, &QPushButton::clicked, this, &TFgenghuan_cantai::Button1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_price, &QLineEdit::returnPressed, this, &TFgenghuan_cantai::Button1Click);
}

void TFgenghuan_cantai::setRoom(const QString& room) {
    m_room = room;
}

void TFgenghuan_cantai::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The mark is taken before anything is read, so a change another station makes while the
    // window is open still stops the save.
    m_feedMark = ChangeFeed::mark(m_dm.main());
    m_source->setText(m_room);
    m_card->clear();
    m_name->clear();
    // Fee transfer starts switched on at every showing.
    m_keepFee->setChecked(true);
    {
        // Blocking stops clear and addItems from calling targetChosen for each index change.
        const QSignalBlocker block(m_target);
        m_target->clear();
        m_target->addItems(service(m_dm).targets(m_room));
        m_target->setCurrentIndex(-1); // nothing chosen yet: "确定" refuses
    }
    // With index -1 the text is empty, so targetChosen skips the service, enables only the
    // same-type button and leaves the price empty and read-only.
    targetChosen();
    // A failed source lookup warns, but the window stays open with the card and name left blank.
    try {
        const RoomChangeService::Source s = service(m_dm).source(m_room);
        m_card->setText(s.cardNo);
        m_name->setText(s.guestName);
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
    }
    m_target->setFocus();
}

// Works out the kind of change from the chosen target. Example: a target that the service reports
// as otherType with price 300 enables and checks only the other-type button and shows 300 in an
// editable field. A same-type target, an empty choice or a failed lookup leaves other false and
// the price empty.
void TFgenghuan_cantai::targetChosen() {
    const QString target = m_target->currentText();
    bool other = false;
    QString price;
    if (!target.isEmpty()) {
        try {
            const RoomChangeService::Target t = service(m_dm).target(m_room, target);
            other = t.otherType;
            price = t.price.toString();
        } catch (const HotelError& err) {
            UiPrompt::warn(this, err.message());
        }
    }
    // The kind of change follows the target's type; only a change of type takes a new price.
    m_same->setEnabled(!other);
    m_other->setEnabled(other);
    (other ? m_other : m_same)->setChecked(true);
    m_priceLabel->setEnabled(other);
    m_price->setReadOnly(!other);
    m_price->setText(price);
}

void TFgenghuan_cantai::Button1Click() {
    RoomChangeService::Input in;
    in.source = m_room;
    in.target = m_target->currentText();
    in.keepFee = m_keepFee->isChecked();
    // A price is sent only for a change of type; otherwise in.price keeps its default value.
    if (m_other->isChecked())
        in.price = m_price->text();
    // Both rooms are checked, so a change to either one since showEvent stops the save before the
    // service runs, and the window stays open.
    if (ChangeFeed::changedElsewhere(m_dm.main(), m_feedMark, {m_room, in.target})) {
        UiPrompt::warn(this, ChangeFeed::kChangedElsewhere);
        return;
    }
    try {
        const RoomChangeService::Result r = service(m_dm).change(in);
        // The target is announced first, then every room the result lists as regrouped, then the
        // source.
        emit HotelEvents::instance().roomChanged(r.target);
        for (const QString& room : r.regrouped) // their tiles name the new main room
            emit HotelEvents::instance().roomChanged(room);
        emit HotelEvents::instance().roomChanged(r.source);
        accept();
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
        // A target taken meanwhile by another station leaves the list.
        const QStringList idle = service(m_dm).targets(m_room);
        // The list is rebuilt only when the attempted target has left it; an error on a target
        // that is still offered keeps the selection and the typed price.
        if (!in.target.isEmpty() && !idle.contains(in.target)) {
            {
                const QSignalBlocker block(m_target);
                m_target->clear();
                m_target->addItems(idle);
                m_target->setCurrentIndex(-1);
            }
            targetChosen();
        }
        (in.target.isEmpty() || m_target->currentIndex() < 0 ? static_cast<QWidget*>(m_target) : m_price)
            ->setFocus();
    }
}
