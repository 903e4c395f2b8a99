/*
 * Dialog editing the automatic backup settings: backup on close and its folder, the schedule
 * interval, a second copy location, how many daily, weekly and monthly backups to keep, and in
 * network mode which machine runs the schedule. Fields start from AppSettings and
 * AutoBackup::plan. okClick validates the folders before anything is written. It then lets
 * writeSchedule save the schedule fields and saves the on-close switch itself. Each value goes
 * both to sz.ini under the key 类型 and into the shared AppSettings instance.
 */
#include "TFzidong_beifen.h"

#include "access/operationslog.h"
#include "core/appsettings.h"
#include "core/inifile.h"
#include "db/tdm.h"
#include "maintenance/autobackup.h"
#include "widgets/ui/filepicker.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// setRange comes before setValue so the start value is clamped to this range; set the other way, a
// value such as 168 would first be clamped to the default maximum of 99.
QSpinBox* spin(const QString& name, int low, int high, int value, const QString& suffix) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(low, high);
    s->setValue(value);
    s->setSuffix(suffix);
    return s;
}

// Compares canonical paths, which resolve links, "." and "..". canonicalFilePath is empty for a
// path that does not exist, so a missing folder never counts as the same as anything.
bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

TFzidong_beifen::TFzidong_beifen(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFzidong_beifen"_s);
    setWindowTitle(u"数据自动备份"_s);
    const AppSettings& s = AppSettings::instance();
    const AutoBackup::Plan plan = AutoBackup::plan(dm, s);
    m_auto = new QCheckBox(u"关闭程序时自动备份"_s);
    m_auto->setObjectName(u"CheckBox1"_s);
    // Any stored value other than 否, including an empty one, shows the box ticked.
    m_auto->setChecked(s.autoBackup != u"否"_s);
    m_folder = new QLineEdit(s.autoBackupPath);
    m_folder->setObjectName(u"Edit1"_s);
    m_folder->setMinimumWidth(320);
    // The placeholder shows the folder used when the field is left empty.
    m_folder->setPlaceholderText(QDir::toNativeSeparators(dm.path(u"备份"_s)));
    auto* choose = new QPushButton(u"选择"_s);
    choose->setObjectName(u"btnChoose"_s);

    // From 0 to 168 hours; 0 shows 不定时备份 instead of a number.
    m_interval = spin(u"spinInterval"_s, 0, 168, plan.intervalHours, u" 小时"_s);
    m_interval->setSpecialValueText(u"不定时备份"_s);
    m_copy = new QLineEdit(s.backupCopyPath);
    m_copy->setObjectName(u"editCopy"_s);
    m_copy->setPlaceholderText(u"U盘或网络共享上的目录"_s);
    auto* chooseCopy = new QPushButton(u"选择"_s);
    chooseCopy->setObjectName(u"btnChooseCopy"_s);
    // Daily copies keep at least 1, while weekly and monthly may be set to 0.
    m_daily = spin(u"spinDaily"_s, 1, 366, plan.keep.daily, u" 天"_s);
    m_weekly = spin(u"spinWeekly"_s, 0, 520, plan.keep.weekly, u" 周"_s);
    m_monthly = spin(u"spinMonthly"_s, 0, 240, plan.keep.monthly, u" 月"_s);

    auto* ok = new QPushButton(u"确定"_s);
    ok->setObjectName(u"btnOk"_s);
    auto* cancel = new QPushButton(u"取消"_s);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"备份路径"_s));
    row->addWidget(m_folder, 1);
    row->addWidget(choose);

    auto* schedule = new QGroupBox(u"定时备份"_s);
    auto* form = new QFormLayout(schedule);
    auto* everyRow = new QHBoxLayout;
    everyRow->addWidget(m_interval);
    everyRow->addWidget(new QLabel(u"备份一次（程序运行时；0 为不定时备份）"_s));
    everyRow->addStretch();
    form->addRow(u"每隔"_s, everyRow);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(m_copy, 1);
    copyRow->addWidget(chooseCopy);
    form->addRow(u"第二备份位置"_s, copyRow);
    auto* keepRow = new QHBoxLayout;
    keepRow->addWidget(new QLabel(u"每天一份，保留"_s));
    keepRow->addWidget(m_daily);
    keepRow->addWidget(new QLabel(u"每周一份，保留"_s));
    keepRow->addWidget(m_weekly);
    keepRow->addWidget(new QLabel(u"每月一份，保留"_s));
    keepRow->addWidget(m_monthly);
    keepRow->addStretch();
    form->addRow(u"保留"_s, keepRow);
    // The station combo is created only here, in network mode; it offers the server and this
    // station's name, and is editable so any other station name can be typed.
    if (s.isNetworkMode()) {
        // One machine runs the schedule: the server (hotelctl backup --auto on a timer) or a station.
        m_station = new QComboBox;
        m_station->setObjectName(u"cbStation"_s);
        m_station->setEditable(true);
        m_station->addItems({u"服务器"_s, OperationsLog::station()});
        // On an editable combo this puts plan.station in the edit field even when it matches
        // neither item.
        m_station->setCurrentText(plan.station);
        m_station->setMinimumContentsLength(12);
        auto* stationRow = new QHBoxLayout;
        stationRow->addWidget(m_station);
        stationRow->addWidget(new QLabel(u"执行（服务器：由服务器上的 hotelctl backup --auto 定时执行）"_s));
        stationRow->addStretch();
        form->addRow(u"定时备份由"_s, stationRow);
    }
    auto* hint = new QLabel(u"每次备份都先检查，检查通过才保留；再复制到第二备份位置并核对。"
                            "旧备份在有了更新的备份之后才删除。"_s);
    hint->setWordWrap(true);
    form->addRow(hint);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_auto);
    l->addLayout(row);
    l->addWidget(schedule);
    l->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, &TFzidong_beifen::chooseClick);
    connect(chooseCopy, &QPushButton::clicked, this, &TFzidong_beifen::chooseCopyClick);
    connect(ok, &QPushButton::clicked, this, &TFzidong_beifen::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFzidong_beifen::chooseClick() {
    const QString dir = FilePicker::folder(this, u"请选择自动备份路径"_s, m_folder->text());
    if (!dir.isEmpty())
        m_folder->setText(dir);
}

void TFzidong_beifen::chooseCopyClick() {
    const QString dir = FilePicker::folder(this, u"请选择第二备份位置"_s, m_copy->text());
    if (!dir.isEmpty())
        m_copy->setText(dir);
}

// Returns the first problem as text, or empty when the folders are acceptable. The backup folder
// may not be the hotel data folder. A non-empty second location must exist and must differ from
// both the hotel folder and the local backup folder. When the backup field is empty, the local
// folder is 备份 under the hotel folder.
QString TFzidong_beifen::folderProblem() const {
    const QString folder = m_folder->text().trimmed();
    const QString copy = m_copy->text().trimmed();
    if (!folder.isEmpty() && sameFolder(folder, m_dm.home()))
        return u"备份路径不能是酒店数据所在的目录"_s;
    if (copy.isEmpty())
        return {};
    // The second location must already exist, such as a plugged-in drive or a mounted share; it is
    // never created here.
    if (!QFileInfo(copy).isDir())
        return u"第二备份位置不存在：请插好U盘或连接网络共享后再设置"_s;
    const QString local = folder.isEmpty() ? m_dm.path(u"备份"_s) : folder;
    if (sameFolder(copy, m_dm.home()) || sameFolder(copy, local))
        return u"第二备份位置不能与备份路径或酒店数据目录相同"_s;
    return {};
}

void TFzidong_beifen::writeSchedule() {
    AppSettings& s = AppSettings::instance();
    IniFile sz(m_dm.path(u"sz.ini"_s));
    const QString key = u"类型"_s;
    // Each put writes the ini entry and the matching AppSettings member through a pointer to
    // member, so the file and the running settings hold the same value.
    const auto put = [&](const QString& section, QString AppSettings::*field, const QString& value) {
        sz.write(section, key, value);
        s.*field = value;
    };
    put(u"定时备份间隔"_s, &AppSettings::backupIntervalHours, QString::number(m_interval->value()));
    put(u"第二备份路径"_s, &AppSettings::backupCopyPath, m_copy->text().trimmed());
    put(u"保留日备份"_s, &AppSettings::backupKeepDaily, QString::number(m_daily->value()));
    put(u"保留周备份"_s, &AppSettings::backupKeepWeekly, QString::number(m_weekly->value()));
    put(u"保留月备份"_s, &AppSettings::backupKeepMonthly, QString::number(m_monthly->value()));
    // The station is saved only when the combo exists; a blank entry is stored as 服务器.
    if (m_station)
        put(u"备份工作站"_s, &AppSettings::backupStation,
            m_station->currentText().trimmed().isEmpty() ? u"服务器"_s : m_station->currentText().trimmed());
}

void TFzidong_beifen::okClick() {
    AppSettings& s = AppSettings::instance();
    const QString folder = m_folder->text().trimmed();
    if (m_auto->isChecked()) {
        // Backup on close needs an existing folder; with the box unticked the folder may be empty
        // or missing.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            UiPrompt::info(this, u"目录不存在"_s);
            return;
        }
    }
    // All checks run before writeSchedule, so a refused dialog writes nothing.
    if (const QString problem = folderProblem(); !problem.isEmpty()) {
        UiPrompt::info(this, problem);
        return;
    }
    writeSchedule();
    IniFile sz(m_dm.path(u"sz.ini"_s));
    const QString key = u"类型"_s; // the key every sz.ini setting uses
    if (m_auto->isChecked()) {
        sz.write(u"是否自动备份"_s, key, u"是"_s);
        sz.write(u"自动备份路径"_s, key, folder);
        s.autoBackup = u"是"_s;
        s.autoBackupPath = folder;
        UiPrompt::info(this, u"已经设置为自动备份"_s);
    } else {
        // Unticking only switches 是否自动备份 to 否 and leaves the stored 自动备份路径 as it was.
        sz.write(u"是否自动备份"_s, key, u"否"_s);
        s.autoBackup = u"否"_s;
        UiPrompt::info(this, u"取消自动备份"_s);
    }
    accept();
}
