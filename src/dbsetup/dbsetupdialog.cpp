#include "dbsetupdialog.h"

#include "core/hotelerror.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DbSetupDialog::DbSetupDialog(QString home, QWidget* parent) : QDialog(parent), m_home(std::move(home)) {
    setWindowTitle(u"数据库设置"_s);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(u"cbMode"_s);
    m_mode->addItems({u"单机版"_s, u"网络版"_s});
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(260);
        return e;
    };
    m_server = edit("edServer");
    m_server->setPlaceholderText(u"主机名或主机名:端口"_s);
    m_user = edit("edUser");
    m_password = edit("edPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_database = edit("edDatabase");

    auto* form = new QFormLayout;
    form->addRow(u"运行模式："_s, m_mode);
    form->addRow(u"服务器："_s, m_server);
    form->addRow(u"用户名："_s, m_user);
    form->addRow(u"密码："_s, m_password);
    form->addRow(u"数据库名："_s, m_database);

    m_status = new QLabel(this);
    m_status->setObjectName(u"lbStatus"_s);
    m_status->setWordWrap(true);
    auto* folder = new QLabel(u"酒店目录："_s + QDir::toNativeSeparators(m_home), this);
    folder->setWordWrap(true);

    m_test = new QPushButton(u"测试连接"_s, this);
    m_test->setObjectName(u"btnTest"_s);
    m_save = new QPushButton(u"保存"_s, this);
    m_save->setObjectName(u"btnSave"_s);
    m_save->setDefault(true);
    m_cancel = new QPushButton(u"取消"_s, this);
    m_cancel->setObjectName(u"btnCancel"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folder);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    try {
        setValues(KfSettings::load(m_home));
    } catch (const HotelError& e) {
        m_status->setText(e.message());
    }
}

KfSettings DbSetupDialog::values() const {
    KfSettings s;
    s.mode = m_mode->currentText();
    s.server = m_server->text().trimmed();
    s.user = m_user->text().trimmed();
    s.password = m_password->text();
    s.database = m_database->text().trimmed();
    return s;
}

void DbSetupDialog::setValues(const KfSettings& s) {
    m_mode->setCurrentIndex(s.mode == u"网络版"_s ? 1 : 0);
    m_server->setText(s.server);
    m_user->setText(s.user);
    m_password->setText(s.password);
    m_database->setText(s.database);
}

QString DbSetupDialog::testConnection() {
    const QString error = values().testConnection();
    m_status->setText(error.isEmpty() ? u"连接成功"_s : error);
    return m_status->text();
}

bool DbSetupDialog::save() {
    try {
        values().save(m_home);
    } catch (const HotelError& e) {
        m_status->setText(e.message());
        if (isVisible())
            QMessageBox::warning(this, windowTitle(), e.message());
        return false;
    }
    m_status->setText(u"保存完毕"_s);
    accept();
    return true;
}

QString DbSetupDialog::statusText() const {
    return m_status->text();
}
