#include "TFzidong_beifen.h"

#include "core/appsettings.h"
#include "core/inifile.h"
#include "db/tdm.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFzidong_beifen::TFzidong_beifen(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFzidong_beifen"_s);
    setWindowTitle(u"数据自动备份"_s);
    const AppSettings& s = AppSettings::instance();
    m_auto = new QCheckBox(u"关闭程序时自动备份"_s);
    m_auto->setObjectName(u"CheckBox1"_s);
    m_auto->setChecked(s.autoBackup != u"否"_s);
    m_folder = new QLineEdit(s.autoBackupPath);
    m_folder->setObjectName(u"Edit1"_s);
    m_folder->setMinimumWidth(320);
    auto* choose = new QPushButton(u"选择"_s);
    choose->setObjectName(u"btnChoose"_s);
    auto* ok = new QPushButton(u"确定"_s);
    ok->setObjectName(u"btnOk"_s);
    auto* cancel = new QPushButton(u"取消"_s);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"备份路径"_s));
    row->addWidget(m_folder, 1);
    row->addWidget(choose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_auto);
    l->addLayout(row);
    l->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, &TFzidong_beifen::chooseClick);
    connect(ok, &QPushButton::clicked, this, &TFzidong_beifen::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFzidong_beifen::chooseClick() {
    const QString dir = QFileDialog::getExistingDirectory(this, u"请选择自动备份路径"_s, m_folder->text());
    if (!dir.isEmpty())
        m_folder->setText(dir);
}

void TFzidong_beifen::okClick() {
    AppSettings& s = AppSettings::instance();
    IniFile sz(m_dm.path(u"sz.ini"_s));
    const QString key = u"类型"_s; // the key every sz.ini setting uses
    const QString folder = m_folder->text().trimmed();
    if (m_auto->isChecked()) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            UiPrompt::info(this, u"目录不存在"_s);
            return;
        }
        sz.write(u"是否自动备份"_s, key, u"是"_s);
        sz.write(u"自动备份路径"_s, key, folder);
        s.autoBackup = u"是"_s;
        s.autoBackupPath = folder;
        UiPrompt::info(this, u"已经设置为自动备份"_s);
    } else {
        sz.write(u"是否自动备份"_s, key, u"否"_s);
        s.autoBackup = u"否"_s;
        UiPrompt::info(this, u"取消自动备份"_s);
    }
    accept();
}
