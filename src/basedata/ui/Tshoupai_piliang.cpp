/*
 * A dialog that adds a whole range of rooms in one step. The start and end numbers, an optional
 * prefix and a room type go unparsed to createRoomBatch, which does all the checking. The type
 * list is reloaded on each show, and the current selection is kept. A HotelError is shown as a
 * warning and the typed values stay in place; on success a notice is shown, saved and roomsChanged
 * are emitted, and the dialog accepts.
 */
#include "Tshoupai_piliang.h"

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
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tshoupai_piliang::Tshoupai_piliang(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_from(new QLineEdit(this)), m_to(new QLineEdit(this)),
      m_prefix(new QLineEdit(this)), m_type(new QComboBox(this)) {
    setObjectName(u"Tshoupai_piliang"_s);
    setWindowTitle(u"手牌批量增加"_s);
    m_from->setObjectName(u"fromEdit"_s);
    m_to->setObjectName(u"toEdit"_s);
    m_prefix->setObjectName(u"prefixEdit"_s);
    m_type->setObjectName(u"typeBox"_s);
    m_from->setPlaceholderText(u"起始号"_s);
    m_to->setPlaceholderText(u"结束号"_s);
    m_prefix->setPlaceholderText(u"可不填，如 A"_s);

    // Both ends of the range sit on one form row, with a label between them.
    auto* range = new QHBoxLayout;
    range->addWidget(m_from);
    range->addWidget(new QLabel(u"至"_s, this));
    range->addWidget(m_to);
    auto* form = new QFormLayout;
    form->addRow(u"手牌范围："_s, range);
    form->addRow(u"标记字符："_s, m_prefix);
    form->addRow(u"包房类型："_s, m_type);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    ok->setObjectName(u"okButton"_s);
    cancel->setObjectName(u"cancelButton"_s);
    connect(ok, &QPushButton::clicked, this, &Tshoupai_piliang::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(340);
}

void Tshoupai_piliang::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // clear() drops the selection, so the current text is read first; a type that is gone gives
    // index -1 and no selection.
    const QString keep = m_type->currentText();
    m_type->clear();
    m_type->addItems(
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance()).roomTypeNames());
    m_type->setCurrentIndex(m_type->findText(keep));
}

void Tshoupai_piliang::okClick() {
    try {
        // The texts are passed exactly as typed, and the prefix may be empty.
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .createRoomBatch(m_from->text(), m_to->text(), m_prefix->text(), m_type->currentText());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    UiPrompt::info(this, u"添加成功！！"_s);
    // saved carries no room number here, because many rooms may have been created.
    emit saved();
    emit HotelEvents::instance().roomsChanged();
    accept();
}
