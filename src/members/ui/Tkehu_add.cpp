/*
 * Builds a dialog that collects a customer's details and member-card data in three groups and
 * passes them to a Customers service that is built fresh for each action from the main database
 * connection. Before showing the dialog, the caller picks add or edit mode with setAdd or setEdit.
 * m_id carries that choice, and zero means add. Each show refills the staff and card-type lists.
 * Picking a type fills in its discount rate, and Enter steps through a fixed field order before
 * submitting. Button1Click gathers every widget into one Input, calls add or edit, and keeps the
 * dialog open with a warning when a HotelError is thrown.
 */
#include "Tkehu_add.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/customers.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

namespace {

// A new Customers is built on every call, so the dialog itself keeps only the TDM reference
// between actions.
Customers customersOf(TDM& dm) {
    return Customers(dm.main(), AppSettings::instance(), Clock::instance());
}

// Replaces a combo's items but keeps its text. The text is saved first, and the box's signals are
// blocked for this scope so the clear and refill reach no listener. The saved text is then set
// back, which on the editable staff and type boxes also restores text that is not in the new list.
void fillCombo(QComboBox* box, const QStringList& items) {
    const QString keep = box->currentText();
    const QSignalBlocker b(box);
    box->clear();
    box->addItems(items);
    box->setCurrentText(keep);
}

} // namespace

Tkehu_add::Tkehu_add(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tkehu_add"_s);
    setWindowTitle(u"客户管理"_s);
    auto* root = new QVBoxLayout(this);

    auto* required = new QGroupBox(u"必填项"_s, this);
    auto* rg = new QGridLayout(required);
    m_name = edit(required, "DBEdit1");
    m_address = edit(required, "DBEdit2");
    m_phone = edit(required, "DBEdit3");
    m_birth = new QDateEdit(required);
    m_birth->setObjectName(u"DateTimePicker1"_s);
    m_birth->setCalendarPopup(true);
    m_birth->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_sex = new QComboBox(required);
    m_sex->setObjectName(u"DBComboBox1"_s);
    m_sex->addItems({u"男"_s, u"女"_s});
    rg->addWidget(label(required, u"客户姓名"_s), 0, 0);
    rg->addWidget(m_name, 0, 1);
    rg->addWidget(label(required, u"性别"_s), 0, 2);
    rg->addWidget(m_sex, 0, 3);
    rg->addWidget(label(required, u"电话"_s), 1, 0);
    rg->addWidget(m_phone, 1, 1);
    rg->addWidget(label(required, u"生日"_s), 1, 2);
    rg->addWidget(m_birth, 1, 3);
    rg->addWidget(label(required, u"地址"_s), 2, 0);
    // The address spans columns 1 to 3, so it takes the full width of the group.
    rg->addWidget(m_address, 2, 1, 1, 3);
    root->addWidget(required);

    auto* optional = new QGroupBox(u"选填项"_s, this);
    auto* og = new QGridLayout(optional);
    m_unit = edit(optional, "DBEdit4");
    m_idNumber = edit(optional, "DBEdit5");
    og->addWidget(label(optional, u"客户单位"_s), 0, 0);
    og->addWidget(m_unit, 0, 1);
    og->addWidget(label(optional, u"身份证号"_s), 0, 2);
    og->addWidget(m_idNumber, 0, 3);
    root->addWidget(optional);

    auto* cardBox = new QGroupBox(u"会员卡信息"_s, this);
    auto* cg = new QGridLayout(cardBox);
    m_type = new QComboBox(cardBox);
    m_type->setObjectName(u"DBComboBox2"_s);
    m_type->setEditable(true);
    m_card = edit(cardBox, "DBEdit6");
    m_balance = edit(cardBox, "DBEdit7");
    alignMoney(m_balance);
    m_staff = new QComboBox(cardBox);
    m_staff->setObjectName(u"DBComboBox3"_s);
    m_staff->setEditable(true);
    m_rate = edit(cardBox, "DBEdit8");
    cg->addWidget(label(cardBox, u"会员卡类型"_s), 0, 0);
    cg->addWidget(m_type, 0, 1);
    cg->addWidget(label(cardBox, u"会员卡号"_s), 0, 2);
    cg->addWidget(m_card, 0, 3);
    cg->addWidget(label(cardBox, u"储值金额"_s), 1, 0);
    cg->addWidget(m_balance, 1, 1);
    cg->addWidget(label(cardBox, u"提成人"_s), 1, 2);
    cg->addWidget(m_staff, 1, 3);
    cg->addWidget(label(cardBox, u"折扣率"_s), 2, 0);
    cg->addWidget(m_rate, 2, 1);
    root->addWidget(cardBox);
    // Columns 1 and 3 hold the inputs, so only they grow when the dialog widens, while the label
    // columns keep their natural width.
    for (QGridLayout* g : {rg, og, cg}) {
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }

    QPushButton* ok = okCancel(this, root);
    ok->setObjectName(u"Button1"_s);
    // 确定 runs Button1Click, which closes the dialog only when the save succeeds.
    connect(ok, &QPushButton::clicked, this, &Tkehu_add::Button1Click);
    // textActivated fires only on a user's choice, not on the setCurrentText calls in setEdit or
    // fillCombo, so loading a customer keeps the stored rate.
    connect(m_type, &QComboBox::textActivated, this, &Tkehu_add::typeChosen);

    // Enter walks card number → name → company → ID number → birth date → address → telephone → 确定.
    m_enterOrder = {m_card, m_name, m_unit, m_idNumber, m_birth, m_address, m_phone};
    // Only these seven widgets get the filter, so sex, card type, staff, balance and rate are not
    // in the Enter chain.
    for (QWidget* w : m_enterOrder)
        w->installEventFilter(this);
    resize(560, 380);
}

// Return or Enter in a listed widget moves focus to the next entry of m_enterOrder, and on the
// last entry it submits. For example, Enter in m_card (index 0) focuses m_name (index 1), while
// Enter in m_phone (index 6 of 7) calls Button1Click. Returning true consumes the key, so the
// widget never sees it. Other keys and unlisted objects go to the base filter.
bool Tkehu_add::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // indexOf gives -1 for a watched object that is not in the list, which skips the Enter
        // handling.
        const int at = int(m_enterOrder.indexOf(static_cast<QWidget*>(watched)));
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at >= 0) {
            if (at + 1 < m_enterOrder.size())
                m_enterOrder[at + 1]->setFocus();
            else
                Button1Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tkehu_add::setAdd() {
    // Zero puts the dialog in add mode, because isEdit tests m_id > 0.
    m_id = 0;
    for (QLineEdit* f : {m_name, m_address, m_phone, m_unit, m_idNumber, m_card, m_balance, m_rate})
        f->clear();
    m_sex->setCurrentIndex(0);
    m_type->setCurrentText(QString());
    m_staff->setCurrentText(QString());
    // The birth date starts at today's date from the shared Clock.
    m_birth->setDate(Clock::instance().now().date());
    // setEdit locks the balance, so add mode must unlock it again.
    m_balance->setReadOnly(false);
}

void Tkehu_add::setEdit(qint64 id) {
    // The customer is read before m_id changes, so if byId throws, the dialog keeps its previous
    // id and fields.
    const Customers::Customer c = customersOf(m_dm).byId(id);
    m_id = id;
    m_name->setText(c.name);
    m_address->setText(c.address);
    m_phone->setText(c.phone);
    m_unit->setText(c.unit);
    m_idNumber->setText(c.idNumber);
    m_card->setText(c.number);
    m_rate->setText(c.rate);
    // On the non-editable sex box, setCurrentText selects only a matching item; a stored value
    // that matches neither item leaves the previous selection.
    m_sex->setCurrentText(c.sex);
    m_type->setCurrentText(c.type);
    m_staff->setCurrentText(c.staff);
    // An invalid or missing birth date falls back to today's date.
    m_birth->setDate(c.birth.isValid() ? c.birth : Clock::instance().now().date());
    // The stored value changes only through the top-up window.
    m_balance->setText(c.balance.toString());
    m_balance->setReadOnly(true);
}

void Tkehu_add::showEvent(QShowEvent* e) {
    // showEvent runs on every show, after setAdd or setEdit, and fillCombo keeps the staff and
    // type text those calls set.
    QDialog::showEvent(e);
    const Customers customers = customersOf(m_dm);
    fillCombo(m_staff, customers.staff());
    fillCombo(m_type, customers.cardTypes());
    (isEdit() ? m_name : m_card)->setFocus();
}

void Tkehu_add::typeChosen(const QString& type) {
    // Overwrites whatever rate was typed with the chosen type's rate from the service.
    m_rate->setText(customersOf(m_dm).rateOfType(type));
}

// No checks happen here. Any HotelError from add or edit is shown as a warning, and the dialog
// stays open with the input as entered.
void Tkehu_add::Button1Click() {
    Customers::Input in;
    in.number = m_card->text();
    in.name = m_name->text();
    in.sex = m_sex->currentText();
    in.phone = m_phone->text();
    in.address = m_address->text();
    in.idNumber = m_idNumber->text();
    in.unit = m_unit->text();
    in.type = m_type->currentText();
    in.rate = m_rate->text();
    in.staff = m_staff->currentText();
    // The balance text is sent in edit mode too, although the field is read-only there.
    in.balance = m_balance->text();
    in.birth = m_birth->date();
    try {
        if (isEdit())
            customersOf(m_dm).edit(m_id, in);
        else
            m_id = customersOf(m_dm).add(in);
        // Reached only when add or edit did not throw.
        accept();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}
