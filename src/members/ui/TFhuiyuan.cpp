/*
 * Dialog that asks for a member card number and looks it up with findAll. It accepts only when
 * exactly one row matches, then fills the card number, name, points, type and balance fields for
 * the caller to read afterwards. Those fields are cleared on each show and on cancel, so a
 * rejected dialog never returns values from an earlier lookup.
 */
#include "TFhuiyuan.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "members/membercards.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

TFhuiyuan::TFhuiyuan(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFhuiyuan"_s);
    setWindowTitle(u"输入会员卡号"_s);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_number = edit(this, "Edit1");
    makeAmount(m_number, u"#1a4f8b"_s, 16);
    m_number->setAlignment(Qt::AlignCenter);
    row->addWidget(new QLabel(u"会员卡号："_s, this));
    row->addWidget(m_number, 1);
    root->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, u"确定"_s, "Button1");
    auto* cancel = button(this, u"取消"_s, "Button2");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFhuiyuan::okClick);
    // Clears the outputs before rejecting, so nothing from a previous successful lookup remains.
    connect(cancel, &QPushButton::clicked, this, [this] {
        clearOutputs();
        reject();
    });
    // The Return key runs the same lookup as 确定.
    connect(m_number, &QLineEdit::returnPressed, this, &TFhuiyuan::okClick);
    resize(340, 120);
}

void TFhuiyuan::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_number->clear();
    clearOutputs();
    m_number->setFocus();
}

void TFhuiyuan::clearOutputs() {
    m_cardNo.clear();
    m_name.clear();
    m_points.clear();
    m_type.clear();
    m_balance.clear();
}

void TFhuiyuan::okClick() {
    const QString number = m_number->text().trimmed();
    const QList<MemberCards::Card> rows =
        MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance()).findAll(number);
    if (rows.isEmpty()) {
        UiPrompt::warn(this, u"没有找到该会员"_s);
        return;
    }
    // A shared number is refused rather than guessing which customer is meant.
    if (rows.size() > 1) {
        UiPrompt::warn(this, u"该会员卡号对应多个客户资料"_s);
        return;
    }
    const MemberCards::Card& c = rows.first();
    m_cardNo = number;
    m_name = c.name;
    m_points = c.points.toString();
    m_type = c.type;
    m_balance = c.balance.toString();
    accept();
}
