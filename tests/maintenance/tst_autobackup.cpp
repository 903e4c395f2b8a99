/*
 * Tests automatic backups end to end: AutoBackup's schedule against a fixed Clock, the lock that
 * allows one run at a time, BackupService::verify on damaged files, BackupHistory pruning, a clock
 * set back, faults in the second (copy) folder, file modes, health, the status bar, the board's
 * opener, the settings window and the hotelctl backup commands. init fixes the clock at kStart,
 * builds a fresh TestHotel, and empties the two temporary folders the whole class shares. It also
 * sets the backup settings to known values that later tests compare against. Every test runs on
 * SQLite or Postgres, and ext() gives the matching file extension.
 */
#include "access/operationslog.h"
#include "app/ui/Tmain.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/partialfiles.h"
#include "db/sqlquery.h"
#include "maintenance/autobackup.h"
#include "maintenance/backuphistory.h"
#include "maintenance/backupservice.h"
#include "maintenance/ui/TFzidong_beifen.h"
#include "maintenance/ui/backupstatusbar.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The fixed time of every test unless advanced. Backup names are 客房 plus this time formatted
// yyyy-MM-dd HH-mm-ss, plus ext().
const QDateTime kStart{QDate(2026, 3, 15), QTime(22, 0)};

// A tmpfs of `kb` kilobytes mounted on `dir` for one test: a real small disk, a real read-only
// one. Needs the right to mount (the test runs as root in the project's containers).
struct SmallDisk {
    QString dir;
    bool mounted = false;
    SmallDisk(const QString& path, int kb, bool readOnly) : dir(path) {
        QDir().mkpath(dir);
        // The tmpfs size option in kilobytes; kb 4 gives "size=4k".
        const QByteArray opts = "size=" + QByteArray::number(kb) + "k";
        // If the mount fails, mounted stays false and the caller skips the test.
        mounted = ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                          opts.constData()) == 0;
    }
    ~SmallDisk() {
        // Unmounts only what this object mounted.
        if (mounted)
            ::umount(QFile::encodeName(dir).constData());
    }
};

// Returns the nine permission bits, such as 0600, or -1 if stat fails.
int mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Creates or truncates an empty file. If the open fails, QVERIFY records the failure and returns
// only from this helper.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TestAutoBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // These folders live as long as the test object, so every test shares them. That is why init
    // deletes their files first.
    QTemporaryDir local, copy;
    QStringList messages;

    AppSettings& s() { return AppSettings::instance(); }
    // Each call builds a new AutoBackup from the shared settings and clock, so a change to s() or
    // the Clock takes effect at the next ab().
    AutoBackup ab() { return AutoBackup(h->dm(), s(), Clock::instance()); }
    QString ext() const { return h->db().isPostgres() ? u".dump"_s : u".db"_s; }
    // Names come only from BackupHistory::list, so files the history does not count, such as
    // partials, never appear. The list is newest first, as scheduleFollowsTheClock and
    // historyOverAYear rely on.
    QStringList backupsIn(const QString& folder) {
        QStringList out;
        for (const BackupHistory::File& f : BackupHistory::list(folder, ext()))
            out << QFileInfo(f.path).fileName();
        return out;
    }
    // Counts 操作日志 rows whose 操作 equals the given action.
    int trailLines(const QString& action) {
        return h->scalar(u"select count(*) from 操作日志 where 操作='%1'"_s.arg(action)).toInt();
    }
    // Writes straight into 酒店手牌表 to give the database content. The damage tests use it to grow the
    // file.
    void addRoom(const QString& room) {
        SqlQuery(h->db(),
                 u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌) values (:r,'标准间','空闲','')"_s)
            .bind(u"r"_s, room)
            .exec();
    }

    // $HOTEL_TEST_SHOTS=DIR: the windows as drawn, for a person to look at.
    static void shot(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("HOTEL_TEST_SHOTS");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name + u".png"_s));
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        // Fixed first, so every run in the test happens at kStart until a test advances or moves
        // the clock.
        Clock::instance().fix(kStart);
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db());
        s().operatorName = HotelSetup::kAdminUser;
        addRoom(u"101"_s);
        QVERIFY(local.isValid() && copy.isValid());
        // Hidden files are removed too, so dot-named leftovers from an earlier test go as well.
        for (const QString& dir : {local.path(), copy.path()})
            for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(QDir(dir).filePath(f));
        // Removes the usb folder that copyDestinationFaults may have created.
        QDir(QDir(copy.path()).filePath(u"usb"_s)).removeRecursively();
        s().autoBackup = u"否"_s;
        s().autoBackupPath = local.path();
        s().backupCopyPath = copy.path();
        // The values 4, 7, 4 and 12 are what settingsWindow expects the window to show at first.
        s().backupIntervalHours = u"4"_s;
        s().backupKeepDaily = u"7"_s;
        s().backupKeepWeekly = u"4"_s;
        s().backupKeepMonthly = u"12"_s;
        // In network mode, runsHere is false while this names a different station, as
        // oneRunAtATime checks.
        s().backupStation = u"服务器"_s;
        messages.clear();
        UiPrompt::Hooks hk;
        hk.info = [this](const QString& t) { messages << t; };
        hk.confirm = [](const QString&, const QString&) { return true; };
        // Every modal dialog is answered as rejected.
        hk.modal = [](QDialog*) { return int(QDialog::Rejected); };
        UiPrompt::setHooks(hk);
    }
    void cleanup() {
        UiPrompt::clearHooks();
        h.reset();
        Clock::instance().release();
        // Clears the folders in the shared settings so no later test backs up into removed
        // temporary paths.
        s().autoBackupPath.clear();
        s().backupCopyPath.clear();
    }

    // Every interval hours by the (fixed) clock; the second station (or the second run) finds the
    // backup done and skips; 0 hours switches the schedule off.
    void scheduleFollowsTheClock() {
        // No backup exists yet, so the first scheduled run (run(false)) is due.
        QVERIFY(ab().isDue());
        AutoBackup::Outcome o = ab().run(false);
        QVERIFY2(o.ok(), qPrintable(o.problems.join(u'\n')));
        // The same name appears in both folders: the copy keeps the local file's name.
        QCOMPARE(backupsIn(local.path()), QStringList{u"客房2026-03-15 22-00-00"_s + ext()});
        QCOMPARE(backupsIn(copy.path()), QStringList{u"客房2026-03-15 22-00-00"_s + ext()});
        QCOMPARE(o.file, QDir(local.path()).filePath(u"客房2026-03-15 22-00-00"_s + ext()));
        QCOMPARE(o.copy, QDir(copy.path()).filePath(u"客房2026-03-15 22-00-00"_s + ext()));

        // One minute short of the 4-hour interval: not due, and the skip reason contains 不到4小时,
        // built from the interval setting.
        Clock::instance().advance(4 * 3600 - 60);
        QVERIFY(!ab().isDue());
        o = ab().run(false);
        QVERIFY(!o.ran);
        QVERIFY(o.skipped.contains(u"不到4小时"_s));
        QCOMPARE(backupsIn(local.path()).size(), 1);

        // Exactly 4 hours after the last backup counts as due. The new file, named for kStart plus
        // 4 hours, is first in the newest-first list.
        Clock::instance().advance(60);
        QVERIFY(ab().isDue());
        QVERIFY(ab().run(false).ok());
        QCOMPARE(backupsIn(local.path()).first(), u"客房2026-03-16 02-00-00"_s + ext());
        // Two runs, each leaving one 自动备份 line and one copy line in the trail.
        QCOMPARE(trailLines(OperationsLog::kAutoBackup), 2);
        QCOMPARE(trailLines(OperationsLog::kBackupCopy), 2);

        // A forced run (leaving the board) does not wait for the interval.
        QVERIFY(ab().run(true).ran);

        // An interval of 0 is never due, even 48 hours later. Setting it to 2 makes a run due at
        // once, because the last backup is much older.
        s().backupIntervalHours = u"0"_s;
        Clock::instance().advance(48 * 3600);
        QVERIFY(!ab().isDue());
        QVERIFY(!ab().run(false).ran);
        s().backupIntervalHours = u"2"_s;
        QVERIFY(ab().isDue());
    }

    // The server database's lock (network) or the hotel folder's lock file (standalone) keeps a
    // second machine or program out while a run holds it; in network mode only the station named
    // in the settings runs the schedule from the board.
    void oneRunAtATime() {
        std::unique_ptr<QLockFile> file;
        std::optional<DbSession> other;
        if (h->db().isPostgres()) {
            // A second connection takes the advisory lock the backup run uses, standing in for
            // another station's run in progress.
            other = DbSession::openPostgres(h->dm().serverParams(), u"other_station"_s);
            other->exec(u"select pg_advisory_lock(7355612)"_s);
        } else {
            // Standalone: the lock file .备份.lock in the hotel folder. tryLock(0) takes it at once
            // or fails.
            file = std::make_unique<QLockFile>(h->dm().path(u".备份.lock"_s));
            QVERIFY(file->tryLock(0));
        }
        // Even a forced run is refused while the lock is held, and it writes no file.
        const AutoBackup::Outcome o = ab().run(true);
        QVERIFY(!o.ran);
        QVERIFY(o.skipped.contains(u"正在备份"_s));
        QVERIFY(backupsIn(local.path()).isEmpty());
        // The lock is released before the second run, which must then succeed.
        if (other) {
            other->exec(u"select pg_advisory_unlock(7355612)"_s);
            other->close();
        } else {
            file->unlock();
        }
        QVERIFY(ab().run(true).ok());

        if (h->db().isPostgres()) {
            // In network mode the board runs the schedule only when backupStation names this
            // station. init sets it to 服务器. Standalone, it always runs here.
            QVERIFY(!ab().runsHere());
            s().backupStation = OperationsLog::station();
            QVERIFY(ab().runsHere());
        } else {
            QVERIFY(ab().runsHere());
        }
    }

    // verify refuses a copy that is damaged, cut short, empty or not a hotel's; a good one passes.
    void verifyRefusesDamage_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        // No damage and no reason: the untouched file must pass.
        QTest::newRow("whole") << u""_s << QString();
        QTest::newRow("cut short") << u"truncate"_s << u"没有通过检查"_s;
        QTest::newRow("pages overwritten") << u"scribble"_s << u"没有通过检查"_s;
        QTest::newRow("empty") << u"empty"_s << u"文件是空的"_s;
        QTest::newRow("text") << u"text"_s << u"不是酒店数据库的备份"_s;
        QTest::newRow("missing") << u"missing"_s << u"不存在"_s;
    }
    void verifyRefusesDamage() {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        // 200 extra rooms make the file large enough that halving it, or the scribble loop,
        // reaches real data.
        for (int i = 0; i < 200; ++i)
            addRoom(u"R%1"_s.arg(i));
        const AutoBackup::Outcome o = ab().run(true);
        QVERIFY(o.ok());
        // Damages the copy in the second folder, not the local file.
        const QString file = o.copy;
        QFile f(file);
        const qint64 size = f.size();
        if (damage == u"truncate"_s) {
            QVERIFY(f.resize(size / 2));
        } else if (damage == u"scribble"_s) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Past the header, through the pages or archive entries.
            for (qint64 at = 4096; at + 512 < size; at += 8192) {
                f.seek(at);
                f.write(QByteArray(512, '\x5a'));
            }
            f.close();
        } else if (damage == u"empty"_s) {
            QVERIFY(f.resize(0));
        } else if (damage == u"text"_s) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("客房的数据\n");
            f.close();
        } else if (damage == u"missing"_s) {
            QVERIFY(f.remove());
        }
        // A good file returns a non-empty summary rather than throwing.
        if (why.isEmpty()) {
            QVERIFY(!BackupService::verify(file).isEmpty());
            return;
        }
        // Each damaged file must throw HotelError whose message holds the expected reason.
        // Returning normally fails the test.
        try {
            BackupService::verify(file);
            QFAIL("a damaged backup passed");
        } catch (const HotelError& e) {
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
        }
    }

    // A backup of a damaged database fails its check: no file takes a backup's name, the failure
    // is in the trail and the health turns red with the reason; earlier backups stay.
    void failedCheckLeavesNoBackup() {
        if (h->db().isPostgres())
            QSKIP("the server's pages cannot be damaged from here; the archive check is verifyRefusesDamage");
        for (int i = 0; i < 300; ++i)
            addRoom(u"R%1"_s.arg(i));
        // A good backup first, so there is an earlier one that must survive the failed run.
        QVERIFY(ab().run(true).ok());
        const QStringList before = backupsIn(local.path());
        // Moves the WAL contents into mr.db so the overwrite below hits the table's current page.
        h->db().exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        // The room table's root page number. With the 4096-byte pages the code takes, page n
        // starts at (n − 1) × 4096, so root 3 means offset 8192.
        const int root = h->scalar(u"select rootpage from sqlite_master where name='酒店手牌表'"_s).toInt();
        // Page 1 holds the database header. The check makes sure the overwrite lands on the table,
        // not the header.
        QVERIFY(root > 1);
        {
            QFile db(h->dm().path(u"mr.db"_s));
            QVERIFY(db.open(QIODevice::ReadWrite));
            db.seek(qint64(root - 1) * 4096);
            db.write(QByteArray(4096, '\x7f'));
        }
        // Five hours on, so the scheduled run is due.
        Clock::instance().advance(5 * 3600);
        const AutoBackup::Outcome o = ab().run(false);
        QVERIFY(o.ran);
        QVERIFY(o.file.isEmpty());
        QVERIFY2(o.problems.join(u'\n').startsWith(BackupService::kBackupFailed),
                 qPrintable(o.problems.join(u'\n')));
        QCOMPARE(backupsIn(local.path()), before);
        // Not even a hidden or partial file is left in the folder: only the earlier backups
        // remain.
        QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), before);
        // The first health entry is the local folder, the second the copy.
        const AutoBackup::Health health = ab().health().first();
        QVERIFY(!health.green);
        QVERIFY2(health.reason.contains(u"完整性检查"_s), qPrintable(health.reason));
    }

    // Backups every four hours for a year, the history trimmed after each: what stays is the
    // newest of each of the last 7 days, 4 weeks and 12 months.
    void historyOverAYear() {
        QTemporaryDir dir;
        // A default-built Keep, which the expectations below treat as 7 days, 4 weeks and 12
        // months.
        const BackupHistory::Keep keep;
        QDateTime at(QDate(2025, 3, 1), QTime(0, 0));
        const QDateTime end(QDate(2026, 2, 28), QTime(20, 0));
        int removed = 0;
        // Six backups a day for 365 days, 2190 files, each pruned with "now" equal to its own
        // time, as a run trims after backing up.
        for (; at <= end; at = at.addSecs(4 * 3600)) {
            const QString name =
                QDir(dir.path()).filePath(u"客房"_s + at.toString(u"yyyy-MM-dd HH-mm-ss"_s) + ext());
            touch(name);
            QString note;
            removed += int(BackupHistory::prune(dir.path(), ext(), keep, at, &note).size());
            QVERIFY2(note.isEmpty(), qPrintable(note));
            QVERIFY(QFileInfo::exists(name)); // the newest always stays
        }
        QStringList expected;
        for (const char* d : {"2026-02-28", "2026-02-27", "2026-02-26", "2026-02-25", "2026-02-24",
                              "2026-02-23", "2026-02-22", "2026-02-15", "2026-02-08", "2026-01-31",
                              "2025-12-31", "2025-11-30", "2025-10-31", "2025-09-30", "2025-08-31",
                              "2025-07-31", "2025-06-30", "2025-05-31", "2025-04-30", "2025-03-31"})
            expected << u"客房"_s + QString::fromLatin1(d) + u" 20-00-00"_s + ext();
        // Twenty names, newest first. Each is the 20:00 file, the last of its day.
        QCOMPARE(backupsIn(dir.path()), expected);
        // 2190 made minus the 20 that stay gives 2170 removed.
        QCOMPARE(removed, 365 * 6 - 20);

        // Fewer kept by the settings: 2 days, no weeks, 1 month.
        QString note;
        // Keep {2, 0, 1}: two days, no weeks, one month. The newest of the month is also the
        // newest day, so only the first two names remain.
        BackupHistory::prune(dir.path(), ext(), {2, 0, 1}, end, &note);
        QCOMPARE(backupsIn(dir.path()), expected.mid(0, 2));
    }

    // The clock set back: the backups look newer than now, none is removed, and the new backup
    // still counts (its run is not skipped as "not due").
    void clockSetBack() {
        // Three older backups in each folder. The forced run at kStart makes four.
        for (const QString& d :
             {u"2026-03-10 10-00-00"_s, u"2026-03-11 10-00-00"_s, u"2026-03-12 10-00-00"_s})
            for (const QString& dir : {local.path(), copy.path()})
                touch(QDir(dir).filePath(u"客房"_s + d + ext()));
        QVERIFY(ab().run(true).ok());
        // Moved a year back, every existing backup is newer than now. The run is still due and
        // removes nothing, and it adds a note about the clock.
        Clock::instance().fix(QDateTime(QDate(2025, 3, 15), QTime(22, 0))); // a year back
        QVERIFY(ab().isDue());
        const AutoBackup::Outcome o = ab().run(false);
        QVERIFY2(o.ok(), qPrintable(o.problems.join(u'\n')));
        QVERIFY(o.removed.isEmpty());
        QVERIFY(o.notes.join(u'\n').contains(u"时钟"_s));
        // 3 touched + the kStart run + this run = 5 in each folder.
        QCOMPARE(backupsIn(local.path()).size(), 5);
        QCOMPARE(backupsIn(copy.path()).size(), 5);
        // With the clock right again, the history is trimmed as usual (here to one backup).
        s().backupKeepDaily = u"1"_s;
        s().backupKeepWeekly = u"0"_s;
        s().backupKeepMonthly = u"1"_s;
        // Sixty days on, with keep 1/0/1, five go from each folder. removed therefore counts both
        // folders: 10.
        Clock::instance().fix(kStart.addDays(60));
        const AutoBackup::Outcome later = ab().run(true);
        QVERIFY(later.ok());
        QCOMPARE(later.removed.size(), 10);
        QCOMPARE(backupsIn(local.path()), QStringList{u"客房2026-05-14 22-00-00"_s + ext()});
        QCOMPARE(backupsIn(copy.path()), QStringList{u"客房2026-05-14 22-00-00"_s + ext()});
    }

    // The second folder: unplugged, full, read-only or the hotel's own folder. Each is reported
    // (trail, outcome, health) and the local backup is kept; plugged in again, the next run copies.
    void copyDestinationFaults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // Each fault must be reported with a text holding the given fragment.
        QTest::newRow("unplugged") << u"gone"_s << u"不存在"_s;
        QTest::newRow("full disk") << u"full"_s << u"空间不足"_s;
        QTest::newRow("read-only") << u"readonly"_s << u"只读"_s;
        QTest::newRow("hotel folder") << u"home"_s << u"相同"_s;
        QTest::newRow("same as local") << u"local"_s << u"相同"_s;
    }
    void copyDestinationFaults() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // A first good run leaves one copy, which must stay untouched through the fault.
        QVERIFY(ab().run(true).ok());
        QCOMPARE(backupsIn(copy.path()).size(), 1);
        std::unique_ptr<SmallDisk> disk;
        const QString usb = QDir(copy.path()).filePath(u"usb"_s);
        if (fault == u"gone"_s) {
            // init removed the usb folder, so this path does not exist.
            s().backupCopyPath = usb; // never plugged in
        } else if (fault == u"full"_s || fault == u"readonly"_s) {
            // A 4-kilobyte tmpfs is too small for a backup. The readonly row mounts it read-only
            // instead.
            disk = std::make_unique<SmallDisk>(usb, 4, fault == u"readonly"_s);
            if (!disk->mounted)
                QSKIP("cannot mount a small disk here (needs root)");
            s().backupCopyPath = usb;
        } else if (fault == u"home"_s) {
            s().backupCopyPath = h->home();
        } else {
            s().backupCopyPath = local.path();
        }
        Clock::instance().advance(5 * 3600);
        const AutoBackup::Outcome o = ab().run(false);
        QVERIFY(o.ran);
        // The local backup is still written and kept when only the copy fails.
        QVERIFY(!o.file.isEmpty() && QFileInfo::exists(o.file));
        QVERIFY(o.copy.isEmpty());
        QVERIFY2(o.problems.join(u'\n').contains(message), qPrintable(o.problems.join(u'\n')));
        QCOMPARE(backupsIn(local.path()).size(), 2);
        QCOMPARE(backupsIn(copy.path()).size(), 1); // the earlier copy is untouched
        // On the usb faults, no partial file is left behind in the usb folder.
        if (fault != u"home"_s && fault != u"local"_s && QFileInfo(usb).isDir())
            QCOMPARE(QDir(usb).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Even when the hotel folder is the target, no backup lands in it.
        QCOMPARE(backupsIn(h->home()), QStringList());
        // Exactly one 异地 failure line in the trail.
        QCOMPARE(trailLines(OperationsLog::kBackupCopyFailed), 1);
        const QList<AutoBackup::Health> health = ab().health();
        QVERIFY(health[0].green);
        QVERIFY(!health[1].green);
        QVERIFY2(health[1].reason.contains(message), qPrintable(health[1].reason));

        // Plugged in (or set right) again: the next backup is copied and the copy is green.
        disk.reset();
        QDir().mkpath(usb);
        s().backupCopyPath = usb;
        Clock::instance().advance(5 * 3600);
        const AutoBackup::Outcome again = ab().run(false);
        QVERIFY2(again.ok(), qPrintable(again.problems.join(u'\n')));
        QCOMPARE(backupsIn(usb).size(), 1);
        QVERIFY(ab().health()[1].green);
    }

    // Backup files and copies are their owner's alone; a killed run's partial copy is no backup.
    void filesArePrivateAndPartialsDoNotCount() {
        // Builds a file name the way PartialFiles would for a run killed mid-copy, with fixed
        // letters in place of XXXXXX.
        const QString partial =
            QString(PartialFiles::templateIn(copy.path(), u"备份"_s)).replace(u"XXXXXX"_s, u"Ab12Cd"_s);
        touch(partial);
        // The partial does not count as a backup.
        QVERIFY(BackupHistory::list(copy.path(), ext()).isEmpty());
        const AutoBackup::Outcome o = ab().run(true);
        QVERIFY(o.ok());
        // Owner read and write only, for the local file and the copy alike.
        QCOMPARE(mode(o.file), 0600);
        QCOMPARE(mode(o.copy), 0600);
        QCOMPARE(backupsIn(copy.path()).size(), 1);
    }

    // Green under 24 hours; red beyond, after a failure, or with no second folder set.
    void health() {
        QList<AutoBackup::Health> hl = ab().health();
        // Before any backup both are red, and the local age text says 没有.
        QVERIFY(!hl[0].green && !hl[1].green);
        QVERIFY(hl[0].ageText.contains(u"没有"_s));
        QVERIFY(ab().run(true).ok());
        Clock::instance().advance(3 * 3600);
        hl = ab().health();
        QVERIFY(hl[0].green && hl[1].green);
        // Three hours after the run, and lastOk is the run's time, kStart.
        QCOMPARE(hl[0].ageText, u"3小时前"_s);
        QCOMPARE(hl[1].ageText, u"3小时前"_s);
        QCOMPARE(hl[0].lastOk, kStart);
        // 3 + 21 = 24 hours: red with 超过24小时, so exactly 24 hours already counts as too old.
        Clock::instance().advance(21 * 3600);
        hl = ab().health();
        QVERIFY(!hl[0].green && !hl[1].green);
        QVERIFY(hl[0].reason.contains(u"超过24小时"_s));
        // Due again, since 24 hours exceeds the 4-hour interval, and green once it succeeds.
        QVERIFY(ab().run(false).ok());
        QVERIFY(ab().health()[0].green);
        // a local folder that went away: red with its reason, until a backup works again
        s().autoBackupPath = QDir(local.path()).filePath(u"gone"_s);
        Clock::instance().advance(5 * 3600);
        QVERIFY(!ab().run(false).ok());
        hl = ab().health();
        QVERIFY(!hl[0].green);
        QVERIFY2(hl[0].reason.contains(u"不存在"_s), qPrintable(hl[0].reason));
        // The copy stays green: its last copy is 5 hours old and no copy was tried after the local
        // failure.
        QVERIFY(hl[1].green); // the last copy is 5 hours old and nothing failed there
        // With no second folder set, the copy is red and its age text reads 未设置.
        s().backupCopyPath.clear();
        hl = ab().health();
        QVERIFY(!hl[1].green);
        QCOMPARE(hl[1].ageText, u"未设置"_s);
    }

    // The status bar shows both ages in their colours with the reason on hover, takes a backup
    // when one is due, and asks for 数据管理 on a click.
    void statusBar() {
        BackupStatusBar bar(h->dm());
        bar.show();
        QVERIFY(bar.localLabel()->text().contains(u"没有"_s));
        // Red (#c62828) before any backup, green (#1b7a2e) after.
        QVERIFY(bar.localLabel()->styleSheet().contains(u"#c62828"_s));
        // In network mode only the named station backs up from the board, so this station is named
        // here.
        if (h->db().isPostgres())
            s().backupStation = OperationsLog::station();
        QSignalSpy done(&bar, &BackupStatusBar::backupDone);
        // tick starts the due backup on another thread. The label shows the running text until
        // backupDone fires, waited on for up to 30 seconds.
        bar.tick(); // due: backs up, in its own thread
        QVERIFY(bar.isRunning());
        QCOMPARE(bar.localLabel()->text(), u"● 备份：正在备份…"_s);
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().first().toString(), QString());
        QVERIFY(!bar.isRunning());
        QCOMPARE(backupsIn(local.path()).size(), 1);
        QCOMPARE(bar.localLabel()->text(), u"● 备份：刚刚"_s);
        QCOMPARE(bar.copyLabel()->text(), u"● 异地：刚刚"_s);
        QVERIFY(bar.localLabel()->styleSheet().contains(u"#1b7a2e"_s));
        // The tooltip carries the last backup's time in yyyy-MM-dd HH:mm:ss.
        QVERIFY(bar.localLabel()->toolTip().contains(u"2026-03-15 22:00:00"_s));
        Clock::instance().advance(3600);
        bar.tick(); // not due
        QVERIFY(!bar.isRunning());
        QCOMPARE(backupsIn(local.path()).size(), 1);
        QCOMPARE(bar.localLabel()->text(), u"● 备份：1小时前"_s);
        shot(&bar, u"statusbar"_s);
        QSignalSpy clicks(&bar, &BackupStatusBar::clicked);
        // A click on the copy label emits clicked once.
        QTest::mouseClick(bar.copyLabel(), Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        if (h->db().isPostgres()) {
            // another station's board shows the same health and does not back up itself
            s().backupStation = u"服务器"_s;
            Clock::instance().advance(5 * 3600);
            bar.tick();
            QCOMPARE(backupsIn(local.path()).size(), 1);
            QCOMPARE(bar.localLabel()->text(), u"● 备份：6小时前"_s);
        }
    }

    // On the board: a click opens 数据管理 for an operator with 数据备份; without it, nothing.
    void boardOpensDataManagement_data() {
        QTest::addColumn<QString>("right8");
        QTest::addColumn<QStringList>("opened");
        // Only the Right8 value 1111 lets a click open N50. The other value opens nothing.
        QTest::newRow("with 数据备份") << u"1111"_s << QStringList{u"N50"_s};
        QTest::newRow("without") << u"1101"_s << QStringList();
    }
    void boardOpensDataManagement() {
        QFETCH(QString, right8);
        QFETCH(QStringList, opened);
        s().Right8 = right8;
        Tmain board(h->dm());
        QStringList calls;
        // Both openers are replaced by recorders. Only N50 may be called, so a click must never
        // reach actShujuHuifu.
        for (const QString& name : {u"N50"_s, u"actShujuHuifu"_s})
            board.setOpener(name, [&calls, name](const QString&, const QString&) { calls << name; });
        // Rights are applied after Right8 is set, so the bar's click follows the new value.
        board.ApplyRights();
        auto* bar = board.findChild<BackupStatusBar*>(u"BackupStatus"_s);
        QVERIFY(bar);
        QVERIFY(bar->localLabel()->text().contains(u"没有"_s));
        QTest::mouseClick(bar, Qt::LeftButton);
        QCOMPARE(calls, opened);
        // Restores full rights in the shared settings for later tests.
        TestHotel::grantAllRights(s());
    }

    // The settings window writes the schedule to sz.ini and refuses folders that cannot serve.
    void settingsWindow_data() {
        QTest::addColumn<QString>("copyFolder");
        QTest::addColumn<QString>("message");
        // Saving with auto backup unchecked shows 取消自动备份, with either a good copy folder or none.
        QTest::newRow("usb") << u"USB"_s << u"取消自动备份"_s;
        QTest::newRow("none") << u""_s << u"取消自动备份"_s;
        QTest::newRow("missing") << u"MISSING"_s << u"第二备份位置不存在：请插好U盘或连接网络共享后再设置"_s;
        QTest::newRow("hotel folder") << u"HOME"_s << u"第二备份位置不能与备份路径或酒店数据目录相同"_s;
        QTest::newRow("backup folder") << u"LOCAL"_s << u"第二备份位置不能与备份路径或酒店数据目录相同"_s;
    }
    void settingsWindow() {
        QFETCH(QString, copyFolder);
        QFETCH(QString, message);
        // The data rows carry placeholders because the temporary paths are only known when the
        // test runs.
        const QString folder = copyFolder == u"USB"_s       ? copy.path()
                               : copyFolder == u"MISSING"_s ? QDir(copy.path()).filePath(u"gone"_s)
                               : copyFolder == u"HOME"_s    ? h->home()
                               : copyFolder == u"LOCAL"_s   ? local.path()
                                                            : QString();
        TFzidong_beifen w(h->dm());
        QCOMPARE(w.intervalBox()->value(), 4);
        QCOMPARE(w.dailyBox()->value(), 7);
        QCOMPARE(w.weeklyBox()->value(), 4);
        QCOMPARE(w.monthlyBox()->value(), 12);
        // The station box exists only in network (Postgres) mode.
        QCOMPARE(w.stationBox() != nullptr, h->db().isPostgres());
        w.autoBox()->setChecked(false);
        w.folderEdit()->setText(local.path());
        w.intervalBox()->setValue(6);
        w.copyEdit()->setText(folder);
        w.dailyBox()->setValue(10);
        w.monthlyBox()->setValue(24);
        if (w.stationBox())
            w.stationBox()->setCurrentText(u"前台一"_s);
        w.show();
        shot(&w, u"settings"_s);
        w.okClick();
        QCOMPARE(messages, QStringList{message});
        const bool written = message == u"取消自动备份"_s;
        QCOMPARE(w.result() == QDialog::Accepted, written);
        // A fresh AppSettings loaded from sz.ini checks what reached the file, not memory.
        AppSettings reread;
        reread.loadSz(IniFile(h->dm().path(u"sz.ini"_s)));
        // When the folder is refused, nothing is written: the values stay 4, empty, 7 and 12.
        QCOMPARE(reread.backupIntervalHours, written ? u"6"_s : u"4"_s);
        QCOMPARE(reread.backupCopyPath, written ? folder : QString());
        QCOMPARE(reread.backupKeepDaily, written ? u"10"_s : u"7"_s);
        QCOMPARE(reread.backupKeepMonthly, written ? u"24"_s : u"12"_s);
        if (h->db().isPostgres())
            QCOMPARE(reread.backupStation, written ? u"前台一"_s : u"服务器"_s);
        // The live settings change too, but only when the window accepted.
        QCOMPARE(s().backupIntervalHours, written ? u"6"_s : u"4"_s);
    }

    // hotelctl backup --auto / status / verify, with the clock fixed by HOTEL_NOW.
    void hotelctl() {
        // hotelctl reads its settings from the hotel folder's sz.ini, not from this process, so
        // the two folders are written there.
        IniFile sz(h->dm().path(u"sz.ini"_s));
        sz.write(u"自动备份路径"_s, u"类型"_s, local.path());
        sz.write(u"第二备份路径"_s, u"类型"_s, copy.path());
        // Runs hotelctl with HOTEL_NOW as its clock, kStart unless given. It returns the exit
        // code, stdout and stderr.
        auto ctl = [&](const QStringList& args, const QString& now = u"2026-03-15 22:00:00"_s) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"HOTEL_NOW"_s, now);
            p.setProcessEnvironment(env);
            p.start(QString::fromUtf8(HOTELCTL_PATH), QStringList{u"--home"_s, h->home()} + args);
            p.waitForFinished(60000);
            return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                              QString::fromUtf8(p.readAllStandardError())};
        };
        auto [rc, out, err] = ctl({u"backup"_s, u"status"_s});
        // Before any backup, status exits 1 and reports the local backup as 异常.
        QCOMPARE(rc, 1);
        QVERIFY2(out.contains(u"本机备份\t"_s) && out.contains(u"\t异常\t"_s), qPrintable(out));

        std::tie(rc, out, err) = ctl({u"backup"_s, u"--auto"_s});
        QVERIFY2(rc == 0, qPrintable(err));
        const QString name = u"客房2026-03-15 22-00-00"_s + ext();
        QVERIFY(out.contains(QDir::toNativeSeparators(QDir(local.path()).filePath(name))));
        QVERIFY(out.contains(QDir::toNativeSeparators(QDir(copy.path()).filePath(name))));
        // Three hours after the first backup: skipped with exit 0, and still one file.
        std::tie(rc, out, err) = ctl({u"backup"_s, u"--auto"_s}, u"2026-03-16 01:00:00"_s);
        QCOMPARE(rc, 0);
        QVERIFY2(out.contains(u"跳过\t距上次备份不到4小时。"_s), qPrintable(out));
        QCOMPARE(backupsIn(local.path()).size(), 1);

        std::tie(rc, out, err) = ctl({u"backup"_s, u"status"_s}, u"2026-03-16 01:00:00"_s);
        QVERIFY2(rc == 0, qPrintable(out + err));
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        // A header line, then one line for the local folder and one for the copy.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(u"位置\t目录\t备份数"_s));
        QVERIFY2(
            lines[1].startsWith(u"本机备份\t"_s + QDir::toNativeSeparators(local.path()) + u"\t1\t"_s + name),
            qPrintable(lines[1]));
        QVERIFY(lines[1].contains(u"\t3小时前\t正常\t"_s));
        QVERIFY(lines[2].startsWith(u"异地备份\t"_s + QDir::toNativeSeparators(copy.path()) + u"\t1\t"_s));

        // A good copy passes, and the output counts its tables (张表).
        std::tie(rc, out, err) = ctl({u"backup"_s, u"verify"_s, QDir(copy.path()).filePath(name)});
        QVERIFY2(rc == 0, qPrintable(err));
        QVERIFY2(out.contains(u"张表"_s), qPrintable(out));
        QFile f(QDir(copy.path()).filePath(name));
        // Cut to a third, the copy fails with exit 1 and the reason on stderr.
        QVERIFY(f.resize(f.size() / 3));
        std::tie(rc, out, err) = ctl({u"backup"_s, u"verify"_s, f.fileName()});
        QCOMPARE(rc, 1);
        QVERIFY2(err.contains(u"没有通过检查"_s), qPrintable(err));
        // verify with no file argument exits 2.
        std::tie(rc, out, err) = ctl({u"backup"_s, u"verify"_s});
        QCOMPARE(rc, 2);
    }
};

QTEST_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
