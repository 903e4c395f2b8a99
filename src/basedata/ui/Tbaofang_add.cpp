/*
 * Provides a dialog that adds or renames a room type with its day and hourly prices. A blank price
 * field gives a default `Money`, while text that doesn't parse or is negative raises an error.
 * `okClick` passes the old type name, so the service knows which row is edited. On success it
 * emits `saved`, announces `roomsChanged` application-wide and accepts; an error is shown and the
 * dialog stays open.
 */
#include "Tbaofang_add.h"

#include "basedata/basedataservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// For example, "-5" parses but is negative, so the `单价` field raises "单价填写错误！！". Text such as
// "abc" fails to parse and raises the same message.
Money priceField(const QString& text, const QString& what) {
    if (text.trimmed().isEmpty())
        return Money();
    Money m;
    if (!Money::tryParse(text, &m) || m.isNegative())
        throw HotelError(u"%1填写错误！！"_s.arg(what));
    return m;
}

} // namespace

Tbaofang_add::Tbaofang_add(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_type(new QLineEdit(this)), m_price(new QLineEdit(this)),
      m_hourPrice(new QLineEdit(this)) {
    setObjectName(u"Tbaofang_add"_s);
    setWindowTitle(u"包房设置"_s);
    m_type->setObjectName(u"typeEdit"_s);
    m_price->setObjectName(u"priceEdit"_s);
    m_hourPrice->setObjectName(u"hourPriceEdit"_s);
    auto* form = new QFormLayout;
    form->addRow(u"包房类型："_s, m_type);
    form->addRow(u"单    价："_s, m_price);
    form->addRow(u"钟点房价："_s, m_hourPrice);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    ok->setObjectName(u"okButton"_s);
    cancel->setObjectName(u"cancelButton"_s);
    connect(ok, &QPushButton::clicked, this, &Tbaofang_add::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

void Tbaofang_add::startNew() {
    m_oldType.clear();
    m_type->clear();
    m_price->clear();
    m_hourPrice->clear();
}

void Tbaofang_add::startEdit(const QString& type, Money dayPrice, Money hourPrice) {
    m_oldType = type;
    m_type->setText(type);
    m_price->setText(dayPrice.toString());
    m_hourPrice->setText(hourPrice.toString());
}

void Tbaofang_add::okClick() {
    try {
        const Money day = priceField(m_price->text(), u"单价"_s);
        const Money hour = priceField(m_hourPrice->text(), u"钟点房价"_s);
        // The type is passed as typed; only the signal and `m_oldType` below use the trimmed text.
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .saveRoomType(m_oldType, m_type->text(), day, hour);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    const QString type = m_type->text().trimmed();
    m_oldType = type;
    emit saved(type);
    // Other views listening for room changes learn that the room types changed.
    emit HotelEvents::instance().roomsChanged();
    accept();
}
