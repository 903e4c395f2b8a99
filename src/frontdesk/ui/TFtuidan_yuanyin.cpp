/*
 * Asks how many of an item are returned and why, offering the stored reasons in an editable combo
 * that also accepts free text. The quantity text is returned in m_result, which is set to "0" at
 * each showing so a cancel leaves it that way; reason() returns the combo text. The edit-reasons
 * button opens the reason editor modally and then reads the list again, keeping the reason already
 * typed.
 */
#include "TFtuidan_yuanyin.h"

#include "TFtuicai_yuanyin_add.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "frontdesk/returnsservice.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFtuidan_yuanyin::TFtuidan_yuanyin(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFtuidan_yuanyin"_s);
    setWindowTitle(u"退单原因"_s);
    auto* f = new QFormLayout(this);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(u"Edit1"_s);
    m_reason = new QComboBox(this);
    m_reason->setObjectName(u"ComboBox1"_s);
    m_reason->setEditable(true);
    // NoInsert keeps typed reasons out of the list; reason() still returns them through
    // currentText.
    m_reason->setInsertPolicy(QComboBox::NoInsert);
    m_reason->setMinimumWidth(180);
    f->addRow(u"退单数量："_s, m_quantity);
    f->addRow(u"退单原因："_s, m_reason);
    auto* h = new QHBoxLayout;
    auto* edit = new QPushButton(u"编辑原因"_s, this);
    edit->setObjectName(u"Button3"_s);
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"Button1"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"Button2"_s);
    for (QPushButton* b : {edit, ok, cancel}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    f->addRow(h);
    connect(ok, &QPushButton::clicked, this, &TFtuidan_yuanyin::Button1Click);
    // Enter moves from the quantity to the reason, and confirms from the reason.
    connect(m_quantity, &QLineEdit::returnPressed, this, [this] {
        m_reason->setFocus();
        m_reason->lineEdit()->selectAll();
    });
    connect(m_reason->lineEdit(), &QLineEdit::returnPressed, this, &TFtuidan_yuanyin::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit, &QPushButton::clicked, this, [this] {
        // The editor lives on the stack and is destroyed once its modal run ends.
        TFtuicai_yuanyin_add editor(m_dm, this);
        UiPrompt::runModal(&editor);
        reloadReasons();
    });
}

QString TFtuidan_yuanyin::reason() const {
    return m_reason->currentText();
}

void TFtuidan_yuanyin::reloadReasons() {
    // The current text is kept across clear(), so reloading the list does not lose the reason
    // being entered.
    const QString text = m_reason->currentText();
    m_reason->clear();
    m_reason->addItems(ReturnsService(m_dm.main(), AppSettings::instance(), Clock::instance()).reasons());
    m_reason->setCurrentText(text);
}

void TFtuidan_yuanyin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_result = u"0"_s;
    m_quantity->setText(u"1"_s);
    reloadReasons();
    // Cleared after the reload, so each showing starts with quantity 1 and no reason.
    m_reason->setCurrentText(QString());
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void TFtuidan_yuanyin::Button1Click() {
    // The quantity is returned as text; it is not parsed or checked here.
    m_result = m_quantity->text();
    accept();
}
