/*
 * Dialog for data initialisation: one checkbox per group, a password field and a run button.
 * initClick checks the password, asks for confirmation, collects the ticked groups and makes sure
 * the automatic backup folder exists. It then hands over to DataInitService::run. Only after
 * success does it raise the room and takings change events and report completion; any HotelError
 * is shown and stops there.
 */
#include "TFshujv_chushihua.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "maintenance/backupservice.h"
#include "maintenance/datainitservice.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFshujv_chushihua::TFshujv_chushihua(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFshujv_chushihua"_s);
    setWindowTitle(u"数据初始化"_s);
    auto* l = new QVBoxLayout(this);
    int n = 0;
    // Each box's text is the group name itself, which run matches against groups(); boxes are
    // named CheckBox1, CheckBox2 … in group order.
    for (const QString& g : DataInitService::groups()) {
        auto* box = new QCheckBox(g);
        box->setObjectName(u"CheckBox%1"_s.arg(++n));
        m_groups << box;
        l->addWidget(box);
    }
    m_password = new QLineEdit;
    m_password->setObjectName(u"Edit1"_s);
    m_password->setEchoMode(QLineEdit::Password);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"请输入初始化密码"_s));
    row->addWidget(m_password, 1);
    l->addLayout(row);
    l->addWidget(new QLabel(u"请输入您自己的登录密码。初始化之前会先自动备份数据。"_s));
    auto* run = new QPushButton(u"初始化"_s);
    run->setObjectName(u"btnInit"_s);
    auto* close = new QPushButton(u"退出"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    l->addLayout(buttons);
    connect(run, &QPushButton::clicked, this, &TFshujv_chushihua::initClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Clears the password every time the dialog is shown, so reopening never keeps the last entry.
void TFshujv_chushihua::showEvent(QShowEvent* e) {
    m_password->clear();
    QDialog::showEvent(e);
}

void TFshujv_chushihua::initClick() {
    const AppSettings& s = AppSettings::instance();
    const DataInitService svc(m_dm, s, Clock::instance());
    // Checked here to warn before the confirmation; run checks it again together with the 数据初始化
    // right.
    if (!svc.passwordMatches(m_password->text())) {
        UiPrompt::warn(this, DataInitService::kWrongPassword);
        return;
    }
    if (!UiPrompt::confirm(this, s.productName + u"酒店客房管理系统"_s, u"确实要数据初始化吗？"_s))
        return;
    QStringList chosen;
    for (QCheckBox* box : m_groups)
        if (box->isChecked())
            chosen << box->text();
    try {
        // autoBackup writes into this folder, so it is created first; mkpath also succeeds when it
        // already exists.
        const QString folder = BackupService(m_dm, s, Clock::instance()).autoBackupFolder();
        QDir().mkpath(folder);
        svc.run(chosen, m_password->text(), folder);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // Other views listening to these events reload rooms and takings from the emptied tables.
    HotelEvents::instance().roomsChanged();
    HotelEvents::instance().takingsChanged();
    UiPrompt::info(this, DataInitService::kDone);
}
