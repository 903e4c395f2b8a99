/*
 * Exercises the backup and restore service against a fresh test hotel in each test. It covers
 * backup naming, file permissions and progress, restores that keep what they replace, refusals
 * that must leave the data and the operations trail untouched, removal of stale hidden copies, and
 * the command-line tool. init fixes the clock and builds a hotel with an administrator and room
 * 101. cleanup destroys the hotel and releases the clock, so each test starts from that one room.
 * The helpers count rows, list rooms and write bills through SqlQuery on the hotel's session, and
 * svc builds a BackupService from the hotel's data manager and the shared settings and clock
 * singletons.
 */
#include "access/operationslog.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/partialfiles.h"
#include "db/schema.h"
#include "db/sqlquery.h"
#include "maintenance/backupservice.h"
#include "support/testhotel.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // The moment the clock is pinned to in init. Automatic backup names come from it: 2026-03-15
    // 22:00:00 becomes 客房2026-03-15 22-00-00 in autoBackupsNeverOverwrite.
    const QDateTime now{QDate(2026, 3, 15), QTime(22, 0)};

    // Constructs a new BackupService on every call, over the hotel's data manager and the
    // process-wide AppSettings and Clock that tests change between calls.
    BackupService svc() { return BackupService(h->dm(), AppSettings::instance(), Clock::instance()); }

    // Adds an idle 标准间 room with an empty 主牌. Tests add 102 or 103 and then compare rooms() to
    // tell which data a restore brought back.
    void addRoom(const QString& room) {
        SqlQuery(h->db(),
                 u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌) values (:r,'标准间','空闲','')"_s)
            .bind(u"r"_s, room)
            .exec();
    }
    // The argument is appended after "from", so callers may pass a table followed by a where
    // clause, e.g. 操作日志 where 操作='数据备份'.
    int count(const QString& table) { return h->scalar(u"select count(*) from "_s + table).toInt(); }
    // Room numbers in sorted order, joined by commas, e.g. 101,102. Comparing this string is how
    // the tests see which state is live.
    QString rooms() {
        SqlQuery q(h->db(), u"select 手牌号 from 酒店手牌表 order by 手牌号"_s);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(0);
        return out.join(u',');
    }
    // One settled bill: its header and three lines in one transaction.
    static void settle(const DbSession& db, int n) {
        // The header and its lines commit together, so a reader sees a bill with all three lines
        // or with none; checkBillPrefix relies on this.
        Transaction t(db);
        // 流水号 is n zero-padded to six digits, so n=7 gives B000007, and 总流水号 is n itself. The
        // header's 30 equals its three lines of 10.
        SqlQuery(
            db,
            u"insert into 消费主表 (流水号,总流水号,手牌号,应收,实收,时间) values (:no,:n,'101',:m,:m,:at)"_s)
            .bind(u"no"_s, u"B%1"_s.arg(n, 6, 10, QChar(u'0')))
            .bind(u"n"_s, qint64(n))
            .bind(u"m"_s, Money::parse(u"30"_s))
            .bind(u"at"_s, QDateTime(QDate(2026, 3, 15), QTime(10, 0)))
            .exec();
        for (int i = 0; i < 3; ++i)
            SqlQuery(
                db,
                u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,金额) values (:no,:n,'101','房费',:m)"_s)
                .bind(u"no"_s, u"B%1"_s.arg(n, 6, 10, QChar(u'0')))
                .bind(u"n"_s, qint64(n))
                .bind(u"m"_s, Money::parse(u"10"_s))
                .exec();
        t.commit();
    }
    // Bills as a restored database holds them: their numbers must be 1 … n with three lines each.
    void checkBillPrefix(int atLeast, int atMost) {
        const int bills = count(u"消费主表"_s);
        QVERIFY2(bills >= atLeast && bills <= atMost,
                 qPrintable(u"%1 bills, expected %2 … %3"_s.arg(bills).arg(atLeast).arg(atMost)));
        // The writer numbers bills 1, 2, 3… in commit order, so in one consistent moment the
        // highest number equals the count. For example, 25 bills with a maximum of 26 would mean a
        // gap, with an earlier bill missing while a later one is present.
        QCOMPARE(h->scalar(u"select coalesce(max(总流水号),0) from 消费主表"_s).toInt(), bills);
        // Three lines per header, e.g. 25 bills need 75 lines.
        QCOMPARE(count(u"消费详细"_s), bills * 3);
        // Catches lines attached to the wrong header even when the overall line total matches.
        QCOMPARE(h->scalar(u"select count(*) from 消费主表 m where (select count(*) from 消费详细 d "
                           "where d.流水号=m.流水号) <> 3"_s)
                     .toInt(),
                 0);
    }

private slots:
    // Order matters: the clock is fixed before the hotel exists, the administrator exists before
    // the operator name is set to admin, and room 101 is the baseline for every rooms()
    // comparison.
    void init() {
        HOTEL_REQUIRE_ENGINE();
        Clock::instance().fix(now);
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db());
        AppSettings::instance().operatorName = u"admin"_s;
        addRoom(u"101"_s);
    }
    void cleanup() {
        h.reset();
        Clock::instance().release();
    }

    // Each row pairs what the user types with the expected file name before the extension. A bare
    // name and a name already ending in the extension both end as backup plus one extension. 3.15
    // keeps its dot as part of the name and still gains the extension.
    void nameGetsExtensionOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("bare") << u"backup"_s << u"backup"_s;
        QTest::newRow("with extension") << u"backup.EXT"_s << u"backup"_s;
        QTest::newRow("other dot") << u"3.15"_s << u"3.15"_s;
    }
    void nameGetsExtensionOnce() {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        const QString ext = svc().extension();
        QTemporaryDir dir;
        // replace swaps the .EXT placeholder for the engine's real extension, so the
        // with-extension row passes the true suffix whatever the engine.
        const QString path = svc().backup(QDir(dir.path()).filePath(typed.replace(u".EXT"_s, ext)));
        QCOMPARE(path, QDir(dir.path()).filePath(file + ext));
        QVERIFY(QFileInfo(path).size() > 0);
        // Its owner's alone, as the hotel's databases: guests and password hashes are in it.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no work file left
        // Exactly one operations-log line per manual backup.
        QCOMPARE(count(u"操作日志 where 操作='数据备份'"_s), 1);
    }

    // Bills settled by another station while the backup runs: the backup holds exactly the bills
    // committed at one moment, every header with all its lines, and a restore brings back those.
    void backupWhileAnotherStationSettles() {
        const QString home = h->home();
        const bool pg = h->db().isPostgres();
        // Server parameters are needed only for Postgres. On SQLite the writer opens mr.db in the
        // hotel's home instead.
        const DbSession::ServerParams params = pg ? h->dm().serverParams() : DbSession::ServerParams{};
        // committed holds the number of the last bill the writer has committed, published with
        // release and read with acquire. stop ends the writer's loop.
        QAtomicInt committed(0), stop(0);
        QString writerError;
        // The writer opens its own session named writer, so its commits run alongside the backup
        // the way another station's would.
        QThread* writer = QThread::create([&] {
            DbSession db = pg ? DbSession::openPostgres(params, u"writer"_s)
                              : DbSession::openSqlite(QDir(home).filePath(u"mr.db"_s), u"writer"_s);
            try {
                for (int n = 1; !stop.loadAcquire(); ++n) {
                    settle(db, n);
                    committed.storeRelease(n);
                }
            } catch (const HotelError& e) {
                writerError = e.message();
            }
            db.close();
        });
        writer->start();
        // At least 20 committed bills before the backup starts.
        while (committed.loadAcquire() < 20)
            QThread::msleep(5);
        QTemporaryDir dir;
        const int before = committed.loadAcquire();
        QList<QPair<int, int>> steps;
        const QString path = svc().backup(QDir(dir.path()).filePath(u"busy"_s),
                                          [&](int done, int total) { steps << qMakePair(done, total); });
        const int after = committed.loadAcquire();
        // Ten more bills after the backup, so the live database is ahead of the copy and the
        // restore must visibly drop them.
        while (committed.loadAcquire() < after + 10)
            QThread::msleep(5);
        stop.storeRelease(1);
        writer->wait();
        delete writer;
        QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
        QVERIFY(count(u"消费主表"_s) > after);
        QVERIFY(!steps.isEmpty());
        // The last progress call reports done equal to total, with total at least 1.
        QVERIFY(steps.last().second >= 1);
        QCOMPARE(steps.last().first, steps.last().second);

        if (!pg) {
            // The copy itself: whole and consistent, without the live file's journal.
            DbSession copy = DbSession::openSqlite(path, u"copy"_s);
            // SQLite's integrity_check returns the single row ok for a sound file.
            SqlQuery q(copy, u"PRAGMA integrity_check"_s);
            q.exec();
            QVERIFY(q.next());
            QCOMPARE(q.text(0), u"ok"_s);
            copy.close();
        }
        svc().restore(path);
        // The backup must hold at least the bills committed before it began. It may hold one more
        // than after, because the writer stores the counter only after its commit, so bill after+1
        // can be committed but not yet counted.
        checkBillPrefix(before, after + 1);
        QCOMPARE(rooms(), u"101"_s);
    }

    // What a restore replaces is kept, and restoring that copy brings it back.
    void restoreKeepsWhatItReplaces() {
        QTemporaryDir dir;
        const QString path = svc().backup(QDir(dir.path()).filePath(u"a"_s));
        addRoom(u"102"_s);
        // restore returns the path of the copy it made of the data it replaced.
        const QString kept = svc().restore(path);
        QCOMPARE(rooms(), u"101"_s);
        QVERIFY(QFileInfo(kept).isFile());
        QVERIFY(kept.startsWith(QDir(h->home()).filePath(u"恢复前备份/"_s)));
        QCOMPARE(count(u"操作日志 where 操作='数据恢复'"_s), 1);
        // the running connection works on the restored data
        addRoom(u"103"_s);
        QCOMPARE(rooms(), u"101,103"_s);
        // Restoring that kept copy brings back 101,102, the state before the first restore, and
        // not the 103 added after it.
        svc().restore(kept);
        QCOMPARE(rooms(), u"101,102"_s);
    }

    void restoreRefuses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString notHotel = u"不是酒店数据库"_s;
        QTest::newRow("text file") << u"text"_s << notHotel;
        QTest::newRow("empty file") << u"empty"_s << notHotel;
        // The patch database buding.db must be refused by name, from the hotel folder as well as
        // from elsewhere.
        QTest::newRow("patch database in the hotel folder")
            << u"patch-here"_s << BackupService::kPatchRefused;
        // Copied elsewhere and renamed old.db, so this refusal cannot depend on the file's path or
        // name.
        QTest::newRow("patch database copied elsewhere")
            << u"patch-elsewhere"_s << BackupService::kPatchRefused;
        QTest::newRow("database of something else") << u"other-db"_s << notHotel;
        // An empty message accepts any HotelError; this row checks only that the restore is
        // refused.
        QTest::newRow("truncated backup") << u"truncated"_s << QString();
        QTest::newRow("missing file") << u"missing"_s << u"不存在"_s;
    }
    void restoreRefuses() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The default file carries the service's extension; some kinds below point file at another
        // path instead.
        QString file = QDir(dir.path()).filePath(u"chosen"_s + svc().extension());
        // QVERIFY inside the lambda returns only from the lambda, so a failed open records the
        // failure while the test body goes on.
        auto write = [&](const QByteArray& bytes) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (kind == u"text"_s)
            write("这不是数据库\n101,空闲\n");
        else if (kind == u"empty"_s)
            write({});
        else if (kind == u"patch-here"_s)
            file = h->dm().path(u"buding.db"_s);
        else if (kind == u"patch-elsewhere"_s) {
            // as shipped: one file, its journal written back
            h->dm().patch().exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
            QVERIFY(QFile::copy(h->dm().path(u"buding.db"_s), file = QDir(dir.path()).filePath(u"old.db"_s)));
        } else if (kind == u"other-db"_s)
            QVERIFY(QFile::copy(h->dm().path(u"temp.db"_s), file));
        else if (kind == u"truncated"_s) {
            // 300 log lines of 200 characters each make the backup large, so half of it still
            // starts like the real file but lacks the rest.
            for (int i = 0; i < 300; ++i)
                SqlQuery(h->db(), u"insert into 操作日志 (时间,操作,修改前) values (:t,'x',:b)"_s)
                    .bind(u"t"_s, now)
                    .bind(u"b"_s, QString(200, u'字'))
                    .exec();
            const QString whole = svc().backup(QDir(dir.path()).filePath(u"whole"_s));
            QFile in(whole);
            QVERIFY(in.open(QIODevice::ReadOnly));
            // Keeps only the first half of the valid backup.
            write(in.read(in.size() / 2));
        } else if (kind == u"missing"_s)
            file = QDir(dir.path()).filePath(u"nothing.db"_s);
        // Room 102 and the trail count, both taken after all setup, are the state every refusal
        // must leave exactly as it was.
        addRoom(u"102"_s);
        const int trail = count(u"操作日志"_s);
        try {
            svc().restore(file);
            QFAIL("restored");
        } catch (const HotelError& e) {
            if (!message.isEmpty())
                QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(rooms(), u"101,102"_s);
        QCOMPARE(count(u"操作日志"_s), trail);
        // A refused restore keeps no copy of the current data: 恢复前备份 is either missing or empty.
        QVERIFY(!QDir(h->dm().path(u"恢复前备份"_s)).exists() ||
                QDir(h->dm().path(u"恢复前备份"_s)).isEmpty());
    }

    // Only a database this program can work on replaces the hotel's: every table of the hotel with
    // its columns, a structure version it knows, and an operator who can sign in afterwards.
    // Anything else is refused before anything changes.
    void restoreRefusesUnusableDatabases_data() {
        QTest::addColumn<QStringList>("changes"); // done to another hotel before it is backed up
        QTest::addColumn<QString>("message");
        QStringList others;
        // Drops every main-schema table except the five named, with cascade on Postgres to take
        // dependent objects too. Together with deleting every operator, this leaves five empty
        // tables with the right names.
        for (const Schema::Table& t : Schema::tables(Schema::Database::Main))
            if (!QStringList{u"登陆"_s, u"酒店手牌表"_s, u"酒店包房类型"_s, u"消费主表"_s, u"消费详细"_s}
                     .contains(t.name))
                others << (TestHotel::usePostgres() ? u"drop table %1 cascade"_s : u"drop table %1"_s)
                              .arg(t.name);
        QTest::newRow("five empty tables with the right names")
            << others + QStringList{u"delete from 登陆"_s} << u"不是酒店数据库的备份"_s;
        QTest::newRow("no operator") << QStringList{u"delete from 登陆"_s} << u"没有任何操作员"_s;
        // Operators exist but with empty names, which must count as none.
        QTest::newRow("operators without names")
            << QStringList{u"update 登陆 set 用户=''"_s} << u"没有任何操作员"_s;
        QTest::newRow("a column missing") << QStringList{u"alter table 酒店设置 drop column 酒店电话"_s}
                                          << u"表 酒店设置 缺少列 酒店电话"_s;
        QTest::newRow("a table missing")
            << QStringList{TestHotel::usePostgres() ? u"drop table 会员卡表 cascade"_s
                                                    : u"drop table 会员卡表"_s}
            << u"缺少表 会员卡表"_s;
        // A version row far above any real one, which must be refused as coming from a newer
        // program.
        QTest::newRow("a newer structure")
            << QStringList{u"delete from 版本号"_s,
                           u"insert into 版本号 (版本号) values ('2999.12.31.2359')"_s}
            << u"较新版本的程序"_s;
    }
    void restoreRefusesUnusableDatabases() {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString file;
        {
            // The other hotel lives only inside this block. Its data is taken by autoBackup, and
            // the hotel is destroyed before any restore is attempted.
            TestHotel other;
            HotelSetup::addAdministrator(other.db());
            for (const QString& c : changes)
                other.db().exec(c);
            // The automatic backup: it writes no line into a trail that may be gone.
            file =
                BackupService(other.dm(), AppSettings::instance(), Clock::instance()).autoBackup(dir.path());
        }
        addRoom(u"102"_s);
        const int trail = count(u"操作日志"_s);
        // Both the check on its own and the real restore must refuse with the same message.
        for (bool checkOnly : {true, false}) {
            try {
                // void() gives both branches of the conditional the type void, since restore
                // returns the kept path.
                checkOnly ? svc().checkRestorable(file) : void(svc().restore(file));
                QFAIL("accepted");
            } catch (const HotelError& e) {
                QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            }
        }
        QCOMPARE(rooms(), u"101,102"_s);
        QCOMPARE(count(u"操作日志"_s), trail);
        // Still the single administrator from init, so the other hotel's operators were not put in
        // place.
        QCOMPARE(count(u"登陆"_s), 1);
        QVERIFY(!QDir(h->dm().path(u"恢复前备份"_s)).exists() ||
                QDir(h->dm().path(u"恢复前备份"_s)).isEmpty());
    }

    // The restore's line is part of the data it puts in place: a program that dies the moment the
    // restored data is there has left it.
    void restoreLineComesWithTheData() {
        QTemporaryDir dir;
        const QString path = svc().backup(QDir(dir.path()).filePath(u"a"_s));
        addRoom(u"102"_s);
        // A type that matches no HotelError handler, thrown from the final progress call to act as
        // the program dying once the restored data is in place.
        struct Died {};
        try {
            svc().restore(path, [](int done, int total) {
                if (done == total)
                    throw Died{};
            });
            QFAIL("the program went on");
        } catch (const Died&) {
        }
        // Reopening plays the next start. The checks then read the restore line from the restored
        // database itself.
        h->reopen();
        QCOMPARE(rooms(), u"101"_s);
        QCOMPARE(h->scalar(u"select count(*) from 操作日志 where 操作='数据恢复'"_s), u"1"_s);
        // 对象 holds the absolute path of the restored file, 操作员 the operator set in init, and 修改前
        // mentions the folder of the kept copy.
        QCOMPARE(h->scalar(u"select 对象 from 操作日志 where 操作='数据恢复'"_s),
                 QFileInfo(path).absoluteFilePath());
        QCOMPARE(h->scalar(u"select 操作员 from 操作日志 where 操作='数据恢复'"_s), u"admin"_s);
        QVERIFY(h->scalar(u"select 修改前 from 操作日志 where 操作='数据恢复'"_s).contains(u"恢复前备份"_s));
    }

    // Backups hold guests and password hashes: each is its owner's alone, also one that replaces
    // an older file of its name that everyone could read.
    void backupsArePrivate() {
        QTemporaryDir dir;
        const QString target = QDir(dir.path()).filePath(u"a"_s) + svc().extension();
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // A world-readable file already at the target name. The backup that replaces it must still
        // end up owner-only.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        const QString manual = svc().backup(target);
        QCOMPARE(manual, target);
        const QString automatic = svc().autoBackup(dir.path());
        addRoom(u"102"_s);
        const QString kept = svc().restore(manual);
        for (const QString& path : {manual, automatic, kept}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            // 0600 is read and write for the owner only. On failure the message prints the actual
            // mode in octal, e.g. 644.
            QVERIFY2((st.st_mode & 0777) == 0600, qPrintable(path + u" %1"_s.arg(st.st_mode & 0777, 0, 8)));
        }
    }

    // A backup or restore killed half-way leaves its hidden copy; the next start of the program, or
    // the next backup into that folder, removes it. A copy another program is still writing stays.
    void staleCopiesGo() {
        QTemporaryDir dir;
        // A process that has ended: its number names no running program.
        QProcess gone;
        // true starts and exits at once, so dead is the process number of a finished program.
        gone.start(u"true"_s);
        QVERIFY(gone.waitForStarted());
        const qint64 dead = gone.processId();
        QVERIFY(gone.waitForFinished());
        // Builds the hidden name PartialFiles would give a copy of this kind. It then swaps this
        // process's number and random suffix for the given pid and a fixed Ab12Cd, so the file
        // looks as if it belongs to that process.
        auto named = [](const QString& folder, const QString& kind, qint64 pid) {
            QString t = PartialFiles::templateIn(folder, kind);
            t.replace(u"-%1-XXXXXX"_s.arg(QCoreApplication::applicationPid()), u"-%1-Ab12Cd"_s.arg(pid));
            return t;
        };
        // Writes SQLite's header text so the file resembles a database. hoursOld moves its
        // modification time back by that many hours.
        auto make = [](const QString& path, int hoursOld = 0) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write("SQLite format 3") < 0 || !f.flush())
                return false;
            if (hoursOld > 0)
                f.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hoursOld),
                              QFileDevice::FileModificationTime);
            return true;
        };
        const QString home = h->home();
        const QString deadRestore = named(home, u"恢复"_s, dead);
        const QString deadRestoreWal = deadRestore + u"-wal"_s;
        const QString oldRestore = QDir(home).filePath(u".恢复-x1Y2z3"_s); // as older programs named it
        const QString liveRestore = named(home, u"恢复"_s, QCoreApplication::applicationPid());
        // An old-style name but freshly written, so it must survive the next start.
        const QString freshForeign = QDir(home).filePath(u".恢复-q9W8e7"_s);
        for (const QString& f : {deadRestore, deadRestoreWal, liveRestore, freshForeign})
            QVERIFY(make(f));
        // The same old-style name three hours old, which the next start must remove.
        QVERIFY(make(oldRestore, 3));
        QDir().mkpath(QDir(home).filePath(u"恢复前备份"_s));
        const QString deadKept = named(QDir(home).filePath(u"恢复前备份"_s), u"备份"_s, dead);
        QVERIFY(make(deadKept));
        const QString deadBackup = named(dir.path(), u"备份"_s, dead);
        const QString liveBackup = named(dir.path(), u"备份"_s, QCoreApplication::applicationPid());
        QVERIFY(make(deadBackup));
        QVERIFY(make(liveBackup));

        h->reopen(); // the next start
        // Start-up removes copies named for a dead process, along with their -wal files, the aged
        // old-style copy, and the dead copy in 恢复前备份.
        for (const QString& f : {deadRestore, deadRestoreWal, oldRestore, deadKept})
            QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
        // Start-up keeps copies named for a live process and the fresh old-style copy, and it
        // leaves backup folders outside the home alone.
        for (const QString& f : {liveRestore, freshForeign, deadBackup, liveBackup})
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));

        svc().backup(QDir(dir.path()).filePath(u"b"_s)); // the next backup into that folder
        QVERIFY(!QFileInfo::exists(deadBackup));
        QVERIFY(QFileInfo::exists(liveBackup));
        // Afterwards only the live process's copy matches .备份-*, and backup b has left no hidden
        // file of its own.
        QCOMPARE(QDir(dir.path()).entryList({u".备份-*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(liveBackup).fileName()});
    }

    void autoBackupsNeverOverwrite() {
        QTemporaryDir dir;
        const QString first = svc().autoBackup(dir.path());
        addRoom(u"102"_s);
        const QString second = svc().autoBackup(dir.path()); // same second
        const QString ext = svc().extension();
        // The name is 客房 followed by the clock's time with dashes in place of colons.
        QCOMPARE(QFileInfo(first).fileName(), u"客房2026-03-15 22-00-00"_s + ext);
        // A second backup in the same second gets (2) instead of replacing the first.
        QCOMPARE(QFileInfo(second).fileName(), u"客房2026-03-15 22-00-00(2)"_s + ext);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // each holds its own moment
        svc().restore(first);
        QCOMPARE(rooms(), u"101"_s);
        svc().restore(second);
        QCOMPARE(rooms(), u"101,102"_s);
    }

    void autoBackupToMissingFolderFails() {
        QTemporaryDir dir;
        const QString gone = QDir(dir.path()).filePath(u"deleted"_s);
        try {
            svc().autoBackup(gone);
            QFAIL("backed up");
        } catch (const HotelError& e) {
            QVERIFY(e.message().startsWith(BackupService::kBackupFailed));
        }
        // The service fails rather than creating the folder.
        QVERIFY(!QFileInfo::exists(gone));
    }

    // The files the hotel has open are never replaced by a backup.
    void backupRefusesLiveFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("main database") << u"mr"_s;
        QTest::newRow("main database with extension") << u"mr.db"_s;
        QTest::newRow("patch database") << u"buding"_s;
        QTest::newRow("scratch database") << u"temp.db"_s;
    }
    void backupRefusesLiveFiles() {
        // Only meaningful when backups use .db, the same extension as the live files.
        if (svc().extension() != u".db"_s)
            QSKIP("a server archive never has a local database's name");
        QFETCH(QString, name);
        const QString path = h->dm().path(name);
        // The size before the attempt. withExtension turns mr into mr.db and leaves mr.db as it
        // is.
        const qint64 size = QFileInfo(h->dm().path(BackupService::withExtension(name, u".db"_s))).size();
        try {
            svc().backup(path);
            QFAIL("backed up");
        } catch (const HotelError& e) {
            QVERIFY(e.message().startsWith(BackupService::kBackupFailed));
        }
        // The main database is still writable after the refusal.
        addRoom(u"102"_s);
        QCOMPARE(rooms(), u"101,102"_s);
        // The live file must not have shrunk. A file that was missing or empty before has size 0
        // and is not compared.
        QVERIFY(size == 0 ||
                QFileInfo(h->dm().path(BackupService::withExtension(name, u".db"_s))).size() >= size);
    }

    void backupAndRestoreNeedTheRight() {
        QTemporaryDir dir;
        const QString path = svc().backup(QDir(dir.path()).filePath(u"a"_s));
        // Sets right 8 to 110, after which both backup and restore must throw. The backup made
        // just before gives restore a valid file to refuse.
        AppSettings::instance().setRight(8, u"110"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, svc().backup(QDir(dir.path()).filePath(u"b"_s)));
        QVERIFY_THROWS_EXCEPTION(HotelError, svc().restore(path));
        // A refused backup leaves no file behind.
        QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(u"b"_s + svc().extension())));
    }

    void hotelctl() {
        QTemporaryDir dir;
        // Runs the tool at HOTELCTL_PATH on this hotel's home, waits up to 60 seconds, and returns
        // the exit code with standard output and error joined.
        auto ctl = [&](const QStringList& args) {
            QProcess p;
            p.start(QString::fromUtf8(HOTELCTL_PATH), QStringList{u"--home"_s, h->home()} + args);
            p.waitForFinished(60000);
            return std::pair{p.exitCode(),
                             QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        const QString target = QDir(dir.path()).filePath(u"x"_s);
        auto [rc, out] = ctl({u"backup"_s, target});
        QVERIFY2(rc == 0, qPrintable(out));
        const QString file = target + svc().extension();
        // The tool prints the path it wrote, with the extension appended.
        QVERIFY(out.contains(file));
        addRoom(u"102"_s);
        // without --yes nothing happens
        std::tie(rc, out) = ctl({u"restore"_s, file});
        QCOMPARE(rc, 1);
        QVERIFY(out.contains(u"--yes"_s));
        QCOMPARE(rooms(), u"101,102"_s);
        // The patch database is refused even with --yes.
        std::tie(rc, out) = ctl({u"restore"_s, h->dm().path(u"buding.db"_s), u"--yes"_s});
        QCOMPARE(rc, 1);
        QVERIFY(out.contains(BackupService::kPatchRefused));
        std::tie(rc, out) = ctl({u"restore"_s, file, u"--yes"_s});
        QVERIFY2(rc == 0, qPrintable(out));
        QCOMPARE(rooms(), u"101"_s);
        // no folder set: automatic backups go to 备份 in the hotel folder
        std::tie(rc, out) = ctl({u"backup"_s, u"--auto"_s});
        QVERIFY2(rc == 0, qPrintable(out));
        const QStringList autos = QDir(h->dm().path(u"备份"_s)).entryList(QDir::Files);
        QCOMPARE(autos.size(), 1);
        QVERIFY(autos.first().startsWith(u"客房"_s) && autos.first().endsWith(svc().extension()));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
