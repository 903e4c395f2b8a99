/*
 * Runs the scheduled backup and reports its state from the operations trail. plan() turns settings
 * text into bounded numbers and folder paths. run() takes a run lock, checks isDue against the
 * last kAutoBackup trail line, has BackupService write the local backup, logs each outcome as a
 * trail line and prunes old backups. It then copies the file to the second folder, verifying it by
 * size and SHA-256 before keeping it. health() reads the same trail lines, so the success or
 * failure that run() records is what it reports next.
 */
#include "autobackup.h"

#include "access/operationslog.h"
#include "backupservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/partialfiles.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The one server lock of the scheduled backup (other program locks use 7355608 …).
constexpr int kServerLock = 7355612;
// Health and "due" read the trail of this many days back (an index range, not the whole trail).
constexpr int kTrailDays = 31;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Text that is not a whole number, or lies outside low to high, gives the fallback: for the
// interval, "200" and "abc" both give 4.
int bounded(const QString& text, int low, int high, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= low && n <= high ? n : fallback;
}

// Held for one run: a session lock on the server, or a lock file beside the hotel's database.
// A killed program's lock goes with its connection or process.
class RunLock {
public:
    // On PostgreSQL the lock is a session advisory lock, shared by every client of that server;
    // otherwise it is a lock file in the hotel's folder, shared by processes using that file.
    // tryLock(0) returns at once instead of waiting, so a busy lock skips the run.
    explicit RunLock(const TDM& dm) : m_db(dm.main()) {
        if (m_db.isPostgres()) {
            QSqlQuery q(m_db.database());
            m_held = q.exec(u"select pg_try_advisory_lock(%1)"_s.arg(kServerLock)) && q.next() &&
                     q.value(0).toBool();
        } else {
            m_file = std::make_unique<QLockFile>(dm.path(u".备份.lock"_s));
            m_file->setStaleLockTime(0);
            m_held = m_file->tryLock(0);
        }
    }
    // Only the server lock needs an explicit unlock; the lock file is released when m_file is
    // destroyed.
    ~RunLock() {
        if (m_held && m_db.isPostgres()) {
            QSqlQuery q(m_db.database());
            q.exec(u"select pg_advisory_unlock(%1)"_s.arg(kServerLock));
        }
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    bool held() const { return m_held; }

private:
    const DbSession& m_db;
    std::unique_ptr<QLockFile> m_file;
    bool m_held = false;
};

struct Line {
    qint64 id = 0;
    QDateTime at;
    QString subject, after;
};

// The last trail line of `action` written since `since`, by order of writing (a clock set back
// writes earlier times later).
Line lastLine(const DbSession& db, const QString& action, const QDateTime& since) {
    SqlQuery q(db, u"select id,时间,对象,修改后 from 操作日志 where 操作=:操作 and 时间>=:起 "
                   "order by id desc limit 1"_s);
    q.bind(u"操作"_s, action).bind(u"起"_s, since).exec();
    // When no line matches, id stays 0, which isDue and health treat as nothing found.
    Line l;
    if (q.next()) {
        l.id = q.integer(u"id"_s);
        l.at = q.dateTime(u"时间"_s);
        l.subject = q.text(u"对象"_s);
        l.after = q.text(u"修改后"_s);
    }
    q.raw().finish();
    return l;
}

bool sameFolder(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a path that does not exist, so a missing folder is never the
    // same as another.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + u" MB"_s;
}

// Size and SHA-256 of a file read from its start; false when it cannot be read whole.
bool digest(const QString& path, qint64* size, QByteArray* sha) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash h(QCryptographicHash::Sha256);
    qint64 n = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        // A read that returns nothing before the end counts as a failed read, not as a short file.
        if (chunk.isEmpty())
            return false;
        h.addData(chunk);
        n += chunk.size();
    }
    if (f.error() != QFileDevice::NoError)
        return false;
    *size = n;
    *sha = h.result().toHex();
    return true;
}

} // namespace

AutoBackup::Plan AutoBackup::plan(const TDM& dm, const AppSettings& s) {
    Plan p;
    // An empty or unparsable interval gives 4 hours, while "0" stays 0, which turns scheduled
    // backups off in run and isDue.
    p.intervalHours = bounded(s.backupIntervalHours, 0, 168, 4);
    p.folder = s.autoBackupPath.trimmed().isEmpty() ? dm.path(u"备份"_s) : s.autoBackupPath.trimmed();
    p.copyFolder = s.backupCopyPath.trimmed();
    p.keep.daily = bounded(s.backupKeepDaily, 1, 366, 7);
    p.keep.weekly = bounded(s.backupKeepWeekly, 0, 520, 4);
    p.keep.monthly = bounded(s.backupKeepMonthly, 0, 240, 12);
    // The default station is the literal name 服务器, which runsHere compares with this machine's
    // station.
    p.station = s.backupStation.trimmed().isEmpty() ? u"服务器"_s : s.backupStation.trimmed();
    return p;
}

AutoBackup::AutoBackup(TDM& dm, const AppSettings& settings, const Clock& clock)
    : m_dm(dm), m_settings(settings), m_clock(clock), m_plan(plan(dm, settings)) {}

bool AutoBackup::runsHere() const {
    // Without a server, every copy of the program is its own backup station; with one, only the
    // machine whose station name equals the plan's, ignoring case.
    if (!m_dm.main().isPostgres())
        return true;
    return m_plan.station.compare(OperationsLog::station(), Qt::CaseInsensitive) == 0;
}

bool AutoBackup::isDue() const {
    if (m_plan.intervalHours <= 0)
        return false;
    const QDateTime now = m_clock.now();
    // Only the last 31 days of the trail are read, so having no success in that window counts as
    // never backed up and makes a backup due.
    const Line last = lastLine(m_dm.main(), OperationsLog::kAutoBackup, now.addDays(-kTrailDays));
    if (last.id == 0)
        return true;
    const qint64 interval = qint64(m_plan.intervalHours) * 3600;
    // With a 4-hour interval (14400 s), a last backup at 10:00 is not due at 13:00 (age 10800) but
    // is due at 14:00; one stamped 5 hours ahead gives age -18000, below -14400, so it is also
    // due.
    const qint64 age = last.at.secsTo(now);
    // A last backup far "in the future" means the clock was set back: the hotel is not
    // protected for the months until the clock catches up, so back up now.
    return age >= interval || age < -interval;
}

void AutoBackup::trail(const QString& action, const QString& subject, const QString& after) const {
    Transaction t(m_dm.main());
    // The subject is cut to 50 characters, and the line is committed in its own transaction,
    // separate from the backup itself.
    OperationsLog::write(m_dm.main(), m_settings, m_clock.now(), action, subject.left(50), QString(), after);
    t.commit();
}

QString AutoBackup::copyOff(const QString& file, const QString& folder, QString* problem) const {
    const QString where = u"第二备份位置 %1"_s.arg(native(folder));
    // Every refusal returns an empty name with the reason in *problem; run treats an empty result
    // as a failed copy.
    if (sameFolder(folder, m_dm.home()) || sameFolder(folder, m_plan.folder)) {
        *problem =
            where + u" 与酒店数据目录或本机备份目录相同，不能算作异地备份，请选择U盘或网络共享上的目录。"_s;
        return {};
    }
    if (!QFileInfo(folder).isDir()) {
        *problem = where + u" 不存在：U盘没有插好，或网络共享没有连接。"_s;
        return {};
    }
    const qint64 size = QFileInfo(file).size();
    const QStorageInfo disk(folder);
    // These checks apply only when QStorageInfo can identify the volume; otherwise only a failed
    // write reports the problem.
    if (disk.isValid() && disk.isReadOnly()) {
        *problem = where + u" 是只读的，无法写入备份。"_s;
        return {};
    }
    if (disk.isValid() && disk.bytesAvailable() < size) {
        *problem =
            where + u" 空间不足：需要 %1，只剩 %2。"_s.arg(megabytes(size), megabytes(disk.bytesAvailable()));
        return {};
    }
    PartialFiles::removeStale(folder);
    // The copy goes to a temporary file in the target folder, which removes itself on every early
    // return, so an interrupted copy never leaves a file under the backup's name.
    QTemporaryFile tmp(PartialFiles::templateIn(folder, u"备份"_s));
    QFile in(file);
    if (!tmp.open()) {
        *problem = where + u" 无法写入：%1"_s.arg(tmp.errorString());
        return {};
    }
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!in.open(QIODevice::ReadOnly)) {
        *problem = u"无法读取备份 %1：%2"_s.arg(native(file), in.errorString());
        return {};
    }
    // The source bytes are hashed as they are written, to compare against the copy read back
    // below.
    QCryptographicHash h(QCryptographicHash::Sha256);
    qint64 written = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || tmp.write(chunk) != chunk.size()) {
            *problem = where + u" 写入中断（磁盘已满或已拔出）：%1"_s.arg(tmp.errorString());
            return {};
        }
        h.addData(chunk);
        written += chunk.size();
    }
    // On the disk before it counts, and read back from the disk, not from memory.
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0) {
        *problem = where + u" 写入中断（磁盘已满或已拔出）：%1"_s.arg(tmp.errorString());
        return {};
    }
    ::posix_fadvise(tmp.handle(), 0, 0, POSIX_FADV_DONTNEED);
    tmp.close();
    qint64 copiedSize = 0;
    QByteArray copiedSha;
    if (!digest(tmp.fileName(), &copiedSize, &copiedSha) || copiedSize != written ||
        copiedSha != h.result().toHex()) {
        *problem = where + u" 上的副本与本机备份不一致（大小或校验和不同），已删除。"_s;
        return {};
    }
    const QString base = QDir(folder).filePath(QFileInfo(file).completeBaseName());
    const QString ext = u"."_s + QFileInfo(file).suffix();
    // Names are tried as base.ext, then base(2).ext up to base(999).ext; the loop stops early when
    // a rename fails although the name is free, since another name would fail the same way.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base + ext : base + u"(%1)"_s.arg(n) + ext;
        if (tmp.rename(name)) {
            // After the rename, the file must no longer be removed when tmp is destroyed.
            tmp.setAutoRemove(false);
            return name;
        }
        if (!QFileInfo::exists(name))
            break;
    }
    *problem = where + u" 无法写入：%1"_s.arg(tmp.errorString());
    return {};
}

AutoBackup::Outcome AutoBackup::run(bool force) {
    Outcome o;
    // The interval test comes before the lock and the due test after it, so two machines starting
    // together cannot both find the backup due; force skips both tests but not the lock.
    if (!force && m_plan.intervalHours <= 0) {
        o.skipped = u"定时备份已关闭。"_s;
        return o;
    }
    const RunLock lock(m_dm);
    if (!lock.held()) {
        o.skipped = u"另一台电脑或另一个程序正在备份，本次跳过。"_s;
        return o;
    }
    if (!force && !isDue()) {
        o.skipped = u"距上次备份不到%1小时。"_s.arg(m_plan.intervalHours);
        return o;
    }
    o.ran = true;
    const QString ext = m_dm.main().isPostgres() ? u".dump"_s : u".db"_s;
    const QString folder = m_plan.folder;
    try {
        if (sameFolder(folder, m_dm.home()))
            throw HotelError(BackupService::kBackupFailed +
                             u"\n自动备份目录 %1 就是酒店数据目录，请另选一个目录。"_s.arg(native(folder)));
        // Only the hotel's own 备份 folder is made: a folder that was set and is missing is an
        // unplugged disk, not a folder to create on this one.
        if (m_settings.autoBackupPath.trimmed().isEmpty())
            QDir().mkpath(folder);
        // On success, o.file is the new backup; any failure is recorded in the trail as
        // kAutoBackupFailed, and a failure to write that line is reported as well.
        o.file = BackupService(m_dm, m_settings, m_clock).autoBackup(folder);
    } catch (const HotelError& e) {
        o.problems << e.message();
        try {
            trail(OperationsLog::kAutoBackupFailed, QFileInfo(folder).fileName(),
                  native(folder) + u'\n' + e.message());
        } catch (const HotelError& t) {
            o.problems << t.message();
        }
        return o;
    }
    try {
        trail(OperationsLog::kAutoBackup, QFileInfo(o.file).fileName(),
              u"%1\n%2 字节"_s.arg(native(o.file)).arg(QFileInfo(o.file).size()));
    } catch (const HotelError& e) {
        o.problems << e.message();
    }
    const QDateTime now = m_clock.now();
    QString note;
    // The local folder is pruned only after a successful backup, even when its trail line failed.
    o.removed += BackupHistory::prune(folder, ext, m_plan.keep, now, &note);
    if (!note.isEmpty())
        o.notes << note;

    if (m_plan.copyFolder.isEmpty()) {
        o.notes << u"没有设置第二备份位置（U盘或网络共享），备份只在本机。"_s;
        return o;
    }
    QString problem;
    o.copy = copyOff(o.file, m_plan.copyFolder, &problem);
    try {
        if (o.copy.isEmpty()) {
            o.problems << problem;
            trail(OperationsLog::kBackupCopyFailed, QFileInfo(o.file).fileName(),
                  native(m_plan.copyFolder) + u'\n' + problem);
            return o;
        }
        // Matching device identifiers mean the copy shares a disk with the hotel's data; the copy
        // still counts, and a note is added.
        if (QStorageInfo(m_plan.copyFolder).device() == QStorageInfo(m_dm.home()).device())
            o.notes << u"第二备份位置 %1 与酒店数据在同一块磁盘上：磁盘损坏时两份会一起丢失。"_s.arg(
                native(m_plan.copyFolder));
        trail(OperationsLog::kBackupCopy, QFileInfo(o.copy).fileName(),
              u"%1\n%2 字节，校验和相同"_s.arg(native(o.copy)).arg(QFileInfo(o.copy).size()));
    } catch (const HotelError& e) {
        o.problems << e.message();
    }
    note.clear();
    o.removed += BackupHistory::prune(m_plan.copyFolder, ext, m_plan.keep, now, &note);
    if (!note.isEmpty())
        o.notes << note;
    return o;
}

QString AutoBackup::ageText(const QDateTime& at, const QDateTime& now) {
    if (!at.isValid())
        return u"从未"_s;
    // Times in the future are clamped to 0: 59 s gives 刚刚, 3599 s gives 59分钟前, 47 hours gives
    // 47小时前, and 50 hours gives 2天前.
    const qint64 s = qMax<qint64>(0, at.secsTo(now));
    if (s < 60)
        return u"刚刚"_s;
    if (s < 3600)
        return u"%1分钟前"_s.arg(s / 60);
    if (s < 48 * 3600)
        return u"%1小时前"_s.arg(s / 3600);
    return u"%1天前"_s.arg(s / 86400);
}

QList<AutoBackup::Health> AutoBackup::health() const {
    const QDateTime now = m_clock.now();
    const QDateTime since = now.addDays(-kTrailDays);
    QList<Health> out;
    // One entry for the local backup and one for the copy, each with the trail actions that run
    // writes for it.
    const struct {
        QString name, folder, okAction, failAction;
    } kinds[] = {
        {kLocal, m_plan.folder, OperationsLog::kAutoBackup, OperationsLog::kAutoBackupFailed},
        {kCopy, m_plan.copyFolder, OperationsLog::kBackupCopy, OperationsLog::kBackupCopyFailed},
    };
    for (const auto& k : kinds) {
        Health h;
        h.name = k.name;
        h.folder = k.folder;
        const Line ok = lastLine(m_dm.main(), k.okAction, since);
        const Line fail = lastLine(m_dm.main(), k.failAction, since);
        if (ok.id) {
            h.lastOk = ok.at;
            // run writes the file path as the first line of a success's after text, and the folder
            // path before a failure's message, so section 0 gives the file and section 1 onward
            // gives the message.
            h.lastFile = ok.after.section(u'\n', 0, 0);
        }
        // A failure counts only when it was written after the last success, compared by id; an
        // earlier failure is hidden once a backup succeeds.
        if (fail.id > ok.id) {
            h.failedAt = fail.at;
            h.failure = fail.after.section(u'\n', 1).trimmed();
        }
        h.ageText = AutoBackup::ageText(h.lastOk, now);
        const qint64 age = h.lastOk.isValid() ? h.lastOk.secsTo(now) : -1;
        // Green needs a success within the last 24 hours and no later failure; an empty folder
        // overrides this just below.
        h.green = h.lastOk.isValid() && !h.failedAt.isValid() && age < 24 * 3600;
        if (k.folder.isEmpty()) {
            h.green = false;
            h.ageText = u"未设置"_s;
            h.reason = u"没有设置第二备份位置（U盘或网络共享）：硬盘损坏时备份会和数据一起丢失。"_s;
        } else if (h.failedAt.isValid()) {
            h.reason = u"%1 失败：%2"_s.arg(h.failedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s), h.failure);
        } else if (!h.lastOk.isValid()) {
            h.reason = u"%1天内没有成功的%2。"_s.arg(kTrailDays).arg(k.name);
        } else if (!h.green) {
            h.reason =
                u"最近一次%1已超过24小时（%2）。"_s.arg(k.name, h.lastOk.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        } else {
            h.reason =
                u"最近一次%1：%2 %3"_s.arg(k.name, h.lastOk.toString(u"yyyy-MM-dd HH:mm:ss"_s), h.lastFile);
        }
        // With a folder set and no success in the window, the age text names the 31-day window
        // instead of saying never.
        if (!h.lastOk.isValid() && !k.folder.isEmpty() && h.ageText == u"从未"_s)
            h.ageText = u"%1天内没有"_s.arg(kTrailDays);
        out << h;
    }
    return out;
}
