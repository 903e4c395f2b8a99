/*
 * Collects user, password, repeat and name for a new or an edited operator and hands them
 * unchanged to OperatorService, which does the checks and throws HotelError on the first failure.
 * The dialog shows that message and stays open; it closes with accept only after a successful
 * save.
 */
#include "Tcaozuoyuan_add.h"

#include "access/operatorservice.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/uiprompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_id is used only in Edit mode; the list passes 0 for New.
Tcaozuoyuan_add::Tcaozuoyuan_add(TDM& dm, Mode mode, qint64 id, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_mode(mode), m_id(id) {
    setObjectName(u"Tcaozuoyuan_add"_s);
    setWindowTitle(u"操作员添加"_s);
    m_user = new QLineEdit;
    m_user->setObjectName(u"Edit1"_s);
    m_password = new QLineEdit;
    m_password->setObjectName(u"Edit2"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_repeat = new QLineEdit;
    m_repeat->setObjectName(u"Edit3"_s);
    m_repeat->setEchoMode(QLineEdit::Password);
    m_name = new QLineEdit;
    m_name->setObjectName(u"Edit4"_s);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(u"用    户"_s, m_user);
    form->addRow(u"密    码"_s, m_password);
    form->addRow(u"重复密码"_s, m_repeat);
    form->addRow(u"姓    名"_s, m_name);
    auto* ok = new QPushButton(u"确定"_s);
    ok->setObjectName(u"BitBtn1"_s);
    ok->setDefault(true);
    auto* cancel = new QPushButton(u"取消"_s);
    cancel->setObjectName(u"BitBtn2"_s);
    connect(ok, &QPushButton::clicked, this, &Tcaozuoyuan_add::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(22, 18, 22, 16);
    l->addLayout(form);
    l->addLayout(buttons);
    setMinimumWidth(340);

    if (m_mode == Mode::Edit) {
        // Stored passwords are hashes: the boxes start empty and an empty box keeps the password.
        const OperatorService::Operator op = OperatorService(dm.main()).byId(id);
        m_user->setText(op.user);
        m_name->setText(op.name);
        m_password->setPlaceholderText(u"不修改请留空"_s);
        m_repeat->setPlaceholderText(u"不修改请留空"_s);
    }
}

void Tcaozuoyuan_add::okClick() {
    // A fresh service is made on the main session for each click; it holds only a reference to
    // that session.
    const OperatorService ops(m_dm.main());
    try {
        if (m_mode == Mode::New) {
            // New mode closes without a confirmation, while Edit mode confirms with 修改完毕 before
            // closing.
            ops.add(m_user->text(), m_password->text(), m_repeat->text(), m_name->text());
        } else {
            ops.update(m_id, m_user->text(), m_password->text(), m_repeat->text(), m_name->text());
            UiPrompt::info(this, u"修改完毕"_s);
        }
    } catch (const HotelError& e) {
        // Returning before accept keeps the typed values so the operator can correct them.
        UiPrompt::warn(this, e.message());
        return;
    }
    accept();
}
