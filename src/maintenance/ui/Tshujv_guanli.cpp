/*
 * Drives the manual backup and restore dialog. The constructor lays out a read-only note, a label
 * with the automatic backups' health from AutoBackup::health(), and the buttons. Each button asks
 * for a file through FilePicker, using a filter that depends on whether the main database is
 * Postgres. It then passes the path to backupTo or restoreFrom. These run BackupService under a
 * ProgressBox and end with either the HotelError message or the service's done text. A restore
 * checks the file before asking the user to confirm. Only a restore that fully succeeds announces
 * room and takings changes through HotelEvents.
 */
#include "Tshujv_guanli.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "maintenance/autobackup.h"
#include "maintenance/backupservice.h"
#include "widgets/ui/filepicker.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows the steps of a long backup or restore; the window stays responsive meanwhile.
struct ProgressBox {
    QProgressDialog box;
    // A range of 0 to 0 makes the box a busy indicator until the first callback sets a real
    // maximum.
    ProgressBox(QWidget* parent, const QString& text) : box(text, QString(), 0, 0, parent) {
        box.setWindowModality(Qt::WindowModal);
        // The box appears only if the work lasts longer than 300 ms, so a quick backup flashes no
        // window.
        box.setMinimumDuration(300);
        // Without auto-close the box stays open when the value reaches the maximum, so every path
        // in backupTo and restoreFrom closes it itself.
        box.setAutoClose(false);
    }
    BackupService::Progress callback() {
        // The callback captures this, so the ProgressBox must outlive the service call; here it is
        // always a local of the calling method. With done=3 and total=10 the bar shows 30%.
        return [this](int done, int total) {
            box.setMaximum(total);
            box.setValue(done);
            QApplication::processEvents();
        };
    }
};

} // namespace

Tshujv_guanli::Tshujv_guanli(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tshujv_guanli"_s);
    setWindowTitle(u"数据管理"_s);
    setMinimumWidth(420);
    auto* note =
        new QPlainTextEdit(u"该操作是将数据库进行备份和恢复\n执行前一定要确认，以避免造成不必要的损失"_s);
    note->setObjectName(u"Memo1"_s);
    note->setReadOnly(true);
    note->setMaximumHeight(80);
    m_backup = new QPushButton(u"备份"_s);
    m_backup->setObjectName(u"btnBackup"_s);
    m_restore = new QPushButton(u"恢复"_s);
    m_restore->setObjectName(u"btnRestore"_s);
    auto* close = new QPushButton(u"退出"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_backup);
    buttons->addWidget(m_restore);
    buttons->addWidget(close);
    // Where the automatic backups stand, as the board's status bar shows it.
    auto* health = new QLabel;
    health->setObjectName(u"lblBackupHealth"_s);
    health->setWordWrap(true);
    health->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QStringList lines;
    try {
        // Each health entry becomes one line of name, age, 正常 or 异常, and the reason.
        for (const AutoBackup::Health& h :
             AutoBackup(dm, AppSettings::instance(), Clock::instance()).health())
            lines << u"%1：%2（%3）%4"_s.arg(h.name, h.ageText, h.green ? u"正常"_s : u"异常"_s, h.reason);
    } catch (const HotelError& e) {
        // If the health cannot be read, the error's message is shown in the label instead, and the
        // dialog still opens.
        lines << e.message();
    }
    health->setText(lines.join(u'\n'));
    auto* l = new QVBoxLayout(this);
    l->addWidget(note);
    l->addWidget(health);
    l->addLayout(buttons);
    connect(m_backup, &QPushButton::clicked, this, &Tshujv_guanli::backupClick);
    connect(m_restore, &QPushButton::clicked, this, &Tshujv_guanli::restoreClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tshujv_guanli::setModes(bool backup, bool restore) {
    m_backup->setEnabled(backup);
    m_restore->setEnabled(restore);
}

QString Tshujv_guanli::filter() const {
    // The file type offered follows the main database: a Postgres server is backed up to a .dump
    // file, otherwise a .db file is used.
    return m_dm.main().isPostgres() ? u"数据库备份文件(*.dump)"_s : u"数据库文件(*.db)"_s;
}

void Tshujv_guanli::backupClick() {
    const QString path = FilePicker::saveFile(this, u"选择备份路径和文件名"_s, m_dm.home(), filter());
    // An empty path means the user cancelled the picker, and nothing is done.
    if (!path.isEmpty())
        backupTo(path);
}

bool Tshujv_guanli::backupTo(const QString& path) {
    ProgressBox progress(this, u"正在备份数据……"_s);
    try {
        BackupService(m_dm, AppSettings::instance(), Clock::instance()).backup(path, progress.callback());
    } catch (const HotelError& e) {
        // The progress box is closed before the warning so the modal box does not stay over the
        // message.
        progress.box.close();
        UiPrompt::warn(this, e.message());
        return false;
    }
    progress.box.close();
    UiPrompt::info(this, BackupService::kBackupDone);
    return true;
}

void Tshujv_guanli::restoreClick() {
    // The button stays disabled while the picker and the restore run, so a second click cannot
    // start another restore; it is re-enabled whatever the outcome.
    m_restore->setEnabled(false);
    const QString path = FilePicker::openFile(this, u"选择备份文件"_s, m_dm.home(), filter());
    if (!path.isEmpty())
        restoreFrom(path);
    m_restore->setEnabled(true);
}

bool Tshujv_guanli::restoreFrom(const QString& path) {
    BackupService svc(m_dm, AppSettings::instance(), Clock::instance());
    try {
        // An unusable file is refused before the user is asked anything, so the confirmation is
        // only shown for a file that can be restored.
        svc.checkRestorable(path);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return false;
    }
    // Declining leaves the data untouched and returns false.
    if (!UiPrompt::confirm(this, UiPrompt::title(),
                           u"恢复会用所选备份替换酒店的全部数据（当前数据会先另存一份）。\n"
                           "请先关闭其他工作站上的程序，再点“确定”。"_s))
        return false;
    ProgressBox progress(this, u"正在恢复数据……"_s);
    QString kept;
    try {
        kept = svc.restore(path, progress.callback());
        // The settings are reloaded from the restored data in the same try block, so a failure
        // here is reported exactly like a failed restore.
        m_dm.loadSettings();
    } catch (const HotelError& e) {
        progress.box.close();
        UiPrompt::warn(this, e.message());
        return false;
    }
    progress.box.close();
    // Open windows are told that rooms and takings changed only after a successful restore, so
    // they reload the new data.
    HotelEvents::instance().roomsChanged();
    HotelEvents::instance().takingsChanged();
    UiPrompt::info(this, BackupService::kRestoreDone);
    return true;
}
