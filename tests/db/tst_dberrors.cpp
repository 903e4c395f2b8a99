#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "support/processrun.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

ProcessRun hotelctl(const QString& home, const QStringList& args) {
    return runProcess(QString::fromUtf8(HOTELCTL_PATH),
                      QStringList{u"--home"_s, home, u"--now"_s, u"2025-03-10 14:00:00"_s} + args,
                      {{u"HOTEL_OPERATOR"_s, u"admin"_s}, {u"HOTEL_PASSWORD"_s, u"admin"_s}});
}

// Two rows, the second of which overflows when computed, at run time on both engines (neither can
// fold it into the plan).
const QString kFailsAtRowTwo =
    u"with recursive g(n) as (select 1 union all select n + 1 from g where n < 2) "
    "select abs(case when n = 1 then 1 else -9223372036854775807 - 1 end) as a from g"_s;

// The message of the HotelError `f` throws, or an empty text.
QString failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const HotelError& e) {
        return e.message().isEmpty() ? u"<empty message>"_s : e.message();
    }
    return QString();
}

int run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A small file system of its own (tmpfs), to be filled up or made read-only for real. Needs the
// right to mount (root); unmounted when it goes.
class SmallDisk {
public:
    explicit SmallDisk(int kib) {
        m_ok = ::geteuid() == 0 &&
               run(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1k,mode=0755"_s.arg(kib), u"tmpfs"_s,
                                m_dir.path()}) == 0;
    }
    ~SmallDisk() {
        if (m_ok)
            run(u"umount"_s, {u"-l"_s, m_dir.path()});
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    bool remountReadOnly() const { return run(u"mount"_s, {u"-o"_s, u"remount,ro"_s, m_dir.path()}) == 0; }
    // Writes a filler file until the disk refuses; returns its path.
    QString fill() const {
        const QString filler = QDir(path()).filePath(u"filler"_s);
        QFile f(filler);
        if (f.open(QIODevice::WriteOnly)) {
            const QByteArray block(4096, 'x');
            while (f.write(block) == block.size() && f.flush()) {
            }
        }
        return filler;
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// A new hotel made by `hotelctl init` in `folder`: the file itself on SQLite; on the server the
// settings of the test database, whose tables the hotel then holds.
bool initHotelIn(const QString& folder, const TestHotel& server) {
    if (TestHotel::usePostgres() &&
        !QFile::copy(QDir(server.home()).filePath(u"kf.ini"_s), QDir(folder).filePath(u"kf.ini"_s)))
        return false;
    const ProcessRun init = hotelctl(folder, {u"init"_s, u"--demo"_s});
    if (init.rc != 0)
        qWarning("%s", qPrintable(init.err));
    return init.rc == 0;
}

} // namespace

class TestDbErrors : public QObject {
    Q_OBJECT

private slots:
    // A statement that fails after its first row is an error, not a result of one row.
    void queryFailingPartWayIsReported() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        int rows = 0;
        const QString message = failure([&] {
            SqlQuery q(h.db(), kFailsAtRowTwo);
            q.exec();
            while (q.next()) {
                QCOMPARE(q.integer(u"a"_s), 1);
                ++rows;
            }
        });
        QVERIFY2(!message.isEmpty(), "a short result was taken for the whole");
        QVERIFY(rows <= 1);
        if (h.db().isSqlite())
            QCOMPARE(rows, 1); // the engine hands out the first row before it fails
        // The session takes its next statement as usual.
        SqlQuery again(h.db(), u"select 2 as b"_s);
        again.exec();
        QVERIFY(again.next());
        QCOMPARE(again.integer(u"b"_s), 2);
    }

    // The support tool prints no short table and exits non-zero.
    void hotelctlSqlFailingPartWayExitsNonZero_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("sqliteOnly");
        QTest::newRow("second row overflows") << kFailsAtRowTwo << false;
        QTest::newRow("union with the smallest integer")
            << u"select 1 as a union all select abs(-9223372036854775808)"_s << true;
    }
    void hotelctlSqlFailingPartWayExitsNonZero() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, statement);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly && TestHotel::usePostgres())
            QSKIP("the server reads this literal as numeric, which does not overflow");
        TestHotel h;
        QTemporaryDir dir;
        QVERIFY(initHotelIn(dir.path(), h));
        const ProcessRun r = hotelctl(dir.path(), {u"sql"_s, statement});
        QVERIFY2(r.rc != 0, qPrintable(r.out));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QVERIFY2(!r.err.trimmed().isEmpty(), "no reason given");
    }

    // A hotel folder on a read-only disk: every command says so and what to do, at the first step.
    void readOnlyFolderIsNamedAsSuch() {
        HOTEL_REQUIRE_ENGINE();
        SmallDisk disk(16 * 1024);
        if (!disk.ok())
            QSKIP("needs the right to mount a tmpfs (root)");
        TestHotel h;
        QVERIFY(initHotelIn(disk.path(), h));
        QVERIFY(disk.remountReadOnly());
        for (const QStringList& args : {QStringList{u"rooms"_s}, QStringList{u"checkin"_s, u"101"_s}}) {
            const ProcessRun r = hotelctl(disk.path(), args);
            QVERIFY2(r.rc != 0, qPrintable(args.join(u' ')));
            QVERIFY2(r.err.contains(u"只读"_s) && r.err.contains(u"可写"_s), qPrintable(r.err));
            QVERIFY2(!r.err.contains(u"Parameter count"_s), qPrintable(r.err));
            // bug.txt cannot be written there: the engine's own text goes to stderr.
            QVERIFY2(r.err.contains(u"bug.txt"_s), qPrintable(r.err));
        }
    }

    // A full disk under the hotel folder: reading and writing both say the disk is full; once space
    // is freed the same commands work again.
    void fullDiskIsNamedAsSuch() {
        HOTEL_REQUIRE_ENGINE();
        SmallDisk disk(16 * 1024);
        if (!disk.ok())
            QSKIP("needs the right to mount a tmpfs (root)");
        TestHotel h;
        QVERIFY(initHotelIn(disk.path(), h));
        const QString filler = disk.fill();
        for (const QStringList& args :
             {QStringList{u"rooms"_s}, QStringList{u"checkin"_s, u"101"_s, u"--guest"_s, u"张三"_s}}) {
            const ProcessRun r = hotelctl(disk.path(), args);
            QVERIFY2(r.rc != 0, qPrintable(args.join(u' ') + u' ' + r.out));
            QVERIFY2(r.err.contains(u"磁盘空间已满"_s), qPrintable(r.err));
            QVERIFY2(!r.err.contains(u"Parameter count"_s), qPrintable(r.err));
            // No room for bug.txt either: the engine's own text goes to stderr.
            QVERIFY2(r.err.contains(u"bug.txt"_s), qPrintable(r.err));
        }
        QVERIFY(QFile::remove(filler));
        const ProcessRun checkin = hotelctl(disk.path(), {u"checkin"_s, u"101"_s, u"--guest"_s, u"张三"_s});
        QVERIFY2(checkin.rc == 0, qPrintable(checkin.err));
    }

    // The server's own disk fills (a table on a tablespace of a small tmpfs): the statement that
    // needs room says the disk is full, and keeps nothing.
    void serverDiskFullSaysSo() {
        HOTEL_REQUIRE_ENGINE();
        if (!TestHotel::usePostgres())
            QSKIP("the server's disk");
        SmallDisk disk(1024);
        if (!disk.ok())
            QSKIP("needs the right to mount a tmpfs (root)");
        const QString folder = QDir(disk.path()).filePath(u"ts"_s);
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(run(u"chown"_s, {u"postgres:postgres"_s, folder}), 0);
        TestHotel h;
        const QString space = u"hotel_full_%1"_s.arg(::getpid());
        h.db().exec(u"create tablespace %1 location '%2'"_s.arg(space, folder));
        h.db().exec(u"create table 满盘 (x text) tablespace %1"_s.arg(space));
        // Text the server cannot compress, so that each row takes its room.
        QString big;
        for (int i = 0; i < 4000; ++i)
            big += QChar(0x4E00 + (i * 7919) % 20000);
        int saved = 0;
        const QString message = failure([&] {
            for (; saved < 2000; ++saved)
                SqlQuery(h.db(), u"insert into 满盘 (x) values (:x)"_s).bind(u"x"_s, big).exec();
        });
        const qint64 rows = h.scalar(u"select count(*) from 满盘"_s).toLongLong();
        h.db().exec(u"drop table 满盘"_s);
        h.db().exec(u"drop tablespace %1"_s.arg(space));
        QVERIFY2(message.contains(u"磁盘空间已满"_s), qPrintable(message));
        QCOMPARE(rows, qint64(saved));
    }

    // The disk fills while the station works: the statement, or the commit of the transaction that
    // holds it, fails with the disk-full message, and nothing of the transaction is kept.
    void diskFillingMidDayFailsEveryStepInChinese() {
        HOTEL_REQUIRE_ENGINE();
        if (TestHotel::usePostgres())
            QSKIP("the hotel folder holds the main database on SQLite only");
        SmallDisk disk(16 * 1024);
        if (!disk.ok())
            QSKIP("needs the right to mount a tmpfs (root)");
        TestHotel h;
        QVERIFY(initHotelIn(disk.path(), h));
        QString message;
        {
            TDM dm(disk.path(), u"midday"_s);
            const auto count = [&] {
                SqlQuery q(dm.main(), u"select count(*) as n from 退菜原因"_s);
                q.exec();
                return q.next() ? q.integer(u"n"_s) : -1;
            };
            const qint64 before = count();
            QVERIFY(before >= 0);
            const QString filler = disk.fill();
            const QString big(2000, u'满');
            message = failure([&] {
                Transaction tx(dm.main());
                for (int i = 0; i < 2000; ++i)
                    SqlQuery(dm.main(), u"insert into 退菜原因 (退菜原因) values (:x)"_s)
                        .bind(u"x"_s, big)
                        .exec();
                tx.commit();
            });
            QFile::remove(filler);
            QVERIFY2(message.contains(u"磁盘空间已满"_s), qPrintable(message));
            QCOMPARE(count(), before);
        }
    }

    // The server restarts (here: it ends this station's session, as a restart does) between two
    // operations and during one: the operation says the server could not be reached and nothing was
    // saved, never to redo the settings; the next one connects again by itself.
    void serverRestartMidDayReconnects() {
        HOTEL_REQUIRE_ENGINE();
        if (!TestHotel::usePostgres())
            QSKIP("a server connection");
        TestHotel h;
        const DbSession& db = h.db();
        db.exec(u"create table 断线测试 (id serial primary key, 原因 text)"_s);
        const auto insert = [&](const QString& reason) {
            SqlQuery(db, u"insert into 断线测试 (原因) values (:x)"_s).bind(u"x"_s, reason).exec();
        };
        insert(u"之前"_s);
        // Another session ends this one, as the server does when it restarts.
        TDM admin(h.home(), u"admin"_s);
        const auto endStation = [&] {
            SqlQuery pid(db, u"select pg_backend_pid() as p"_s);
            pid.exec();
            QVERIFY(pid.next());
            const qint64 p = pid.integer(u"p"_s);
            SqlQuery(admin.main(), u"select pg_terminate_backend(:p)"_s).bind(u"p"_s, p).exec();
        };

        // Between two operations.
        endStation();
        QString message = failure([&] { insert(u"断开后"_s); });
        QCOMPARE(message, DbSession::kConnectionLost);
        QVERIFY(!message.contains(u"数据库设置"_s));
        insert(u"重新连接"_s); // the same statement, kept prepared before, on the new connection

        // During a transaction: nothing of it stays, and no statement of it runs on a new connection.
        message = failure([&] {
            Transaction tx(db);
            insert(u"事务中一"_s);
            endStation();
            insert(u"事务中二"_s);
            tx.commit();
        });
        QCOMPARE(message, DbSession::kConnectionLost);
        // Lost just before the commit: whether the server kept it is not known, and said so.
        message = failure([&] {
            Transaction tx(db);
            insert(u"提交前"_s);
            endStation();
            tx.commit();
        });
        QCOMPARE(message, DbSession::kCommitUnknown);

        // While the server still refuses connections the message stays the same; then it works again.
        endStation();
        DbSession::ServerParams other = admin.serverParams();
        const QString database = other.database;
        other.database = u"postgres"_s; // a database may not refuse the session that changes it
        DbSession server = DbSession::openPostgres(other, u"server_side"_s);
        server.exec(u"alter database \"%1\" allow_connections false"_s.arg(database));
        QCOMPARE(failure([&] { insert(u"断开"_s); }), DbSession::kConnectionLost);
        QCOMPARE(failure([&] { insert(u"服务器未启动"_s); }), DbSession::kConnectionLost);
        server.exec(u"alter database \"%1\" allow_connections true"_s.arg(database));
        server.close();
        insert(u"恢复后"_s);

        SqlQuery rows(db, u"select 原因 from 断线测试 order by id"_s);
        rows.exec();
        QStringList saved;
        while (rows.next())
            saved << rows.text(u"原因"_s);
        QCOMPARE(saved, (QStringList{u"之前"_s, u"重新连接"_s, u"恢复后"_s}));
        QFile bug(h.dm().path(u"bug.txt"_s));
        QVERIFY(bug.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(bug.readAll()).contains(u"terminating connection"_s));
    }

    // The same with the server itself restarted (pg_ctl restart of the test cluster). It ends every
    // session of the cluster, so it runs only when asked for, alone: HOTEL_TEST_PG_RESTART=1.
    void realServerRestart() {
        HOTEL_REQUIRE_ENGINE();
        if (!TestHotel::usePostgres() || !qEnvironmentVariableIsSet("HOTEL_TEST_PG_RESTART"))
            QSKIP("restarts the whole test cluster: set HOTEL_TEST_PG_RESTART=1 and run this test alone");
        TestHotel h;
        const DbSession& db = h.db();
        db.exec(u"create table 重启测试 (id serial primary key, 原因 text)"_s);
        const auto insert = [&](const QString& reason) {
            SqlQuery(db, u"insert into 重启测试 (原因) values (:x)"_s).bind(u"x"_s, reason).exec();
        };
        insert(u"之前"_s);
        QString pgCtl;
        for (const QString& v : QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            pgCtl = u"/usr/lib/postgresql/%1/bin/pg_ctl"_s.arg(v);
        const QString data = QDir(qEnvironmentVariable("HOTEL_TEST_PGHOST")).filePath(u"data"_s);
        const QStringList restart{u"-D"_s, data, u"-m"_s, u"fast"_s, u"-w"_s, u"restart"_s};
        const int rc = ::geteuid() == 0
                           ? run(u"runuser"_s, QStringList{u"-u"_s, u"postgres"_s, u"--"_s, pgCtl} + restart)
                           : run(pgCtl, restart);
        QCOMPARE(rc, 0);
        QCOMPARE(failure([&] { insert(u"重启后"_s); }), DbSession::kConnectionLost);
        insert(u"重新连接"_s);
        SqlQuery rows(db, u"select 原因 from 重启测试 order by id"_s);
        rows.exec();
        QStringList saved;
        while (rows.next())
            saved << rows.text(u"原因"_s);
        QCOMPARE(saved, (QStringList{u"之前"_s, u"重新连接"_s}));
    }
};

QTEST_GUILESS_MAIN(TestDbErrors)
#include "tst_dberrors.moc"
