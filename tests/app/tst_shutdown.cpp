#include "app/ui/quitonsignal.h"
#include "core/inifile.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Whether the process has its own handler for the signal (the SigCgt mask of /proc).
bool catches(qint64 pid, int signal) {
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// -1 when the file is not there.
qint64 sizeOf(const QString& path) {
    const QFileInfo f(path);
    return f.exists() ? f.size() : -1;
}

// The admin's logins recorded in the hotel's database, read on a connection of its own.
int logins(const QString& db) {
    int n = -1;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"probe"_s);
        c.setDatabaseName(db);
        c.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=2000"_s);
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(u"select count(*) from 登陆日志 where 用户名='admin'"_s) && q.next())
                n = q.value(0).toInt();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(u"probe"_s);
    return n;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

// Logout and shutdown (SIGTERM) and Ctrl+C (SIGINT) close the program as its own exit does.
class TestShutdown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The program under test keeps its hotel in a SQLite file whatever the run's engine.
        if (qEnvironmentVariable("HOTEL_TEST_ENGINE") == u"pg"_s)
            QSKIP("runs on the SQLite file only");
    }

    void signalClosesTheProgram_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("SIGTERM on the board") << int(SIGTERM) << true;
        QTest::newRow("SIGINT on the board") << int(SIGINT) << true;
        QTest::newRow("SIGTERM at the login window") << int(SIGTERM) << false;
    }
    void signalClosesTheProgram() {
        QFETCH(int, signal);
        QFETCH(bool, signedIn);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.filePath(u"hotel"_s), backups = dir.filePath(u"backups"_s);
        QVERIFY(QDir().mkpath(backups));
        {
            QProcess init;
            init.start(QStringLiteral(HOTELCTL_PATH), {u"--home"_s, home, u"init"_s, u"--demo"_s});
            QVERIFY(init.waitForFinished(60000));
            QVERIFY2(init.exitCode() == 0, init.readAllStandardError().constData());
        }
        // The board's close handler backs up: it must run, unattended, on the signal too.
        IniFile sz(QDir(home).filePath(u"sz.ini"_s));
        sz.write(u"是否自动备份"_s, u"类型"_s, u"是"_s);
        sz.write(u"自动备份路径"_s, u"类型"_s, backups);

        const QString db = QDir(home).filePath(u"mr.db"_s), wal = db + u"-wal"_s;
        const int before = logins(db);
        QVERIFY(before >= 0);

        QProcess hotel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.remove(u"HOTEL_SCREENSHOT"_s);
        if (signedIn)
            env.insert(u"HOTEL_SCREENSHOT_LOGIN"_s, u"admin:admin"_s);
        else
            env.remove(u"HOTEL_SCREENSHOT_LOGIN"_s);
        hotel.setProcessEnvironment(env);
        hotel.setProcessChannelMode(QProcess::ForwardedChannels);
        hotel.start(QStringLiteral(HOTEL_PROGRAM_PATH), {u"--home"_s, home});
        QVERIFY(hotel.waitForStarted(10000));
        const qint64 pid = hotel.processId();
        QVERIFY2(waitFor([&] { return catches(pid, signal); }, 15000), "the program never took the signal");
        if (signedIn) {
            // Signed in: the login is written, and is still in the write-ahead log.
            QVERIFY2(waitFor([&] { return logins(db) > before; }, 15000), "no login recorded");
            QVERIFY(sizeOf(wal) > 0);
        } else {
            // At the login window (a modal dialog of its own event loop).
            QTest::qWait(1500);
        }

        QCOMPARE(::kill(pid_t(pid), signal), 0);
        const bool ended = hotel.waitForFinished(10000);
        if (!ended)
            hotel.kill();
        QVERIFY2(ended, "the program did not end on the signal");
        QCOMPARE(hotel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(hotel.exitCode(), 0);

        // Everything is in mr.db itself: the log is gone or empty (checked before anything opens
        // the file again, which would start a new one).
        QVERIFY2(sizeOf(wal) <= 0, qPrintable(u"mr.db-wal is %1 bytes"_s.arg(sizeOf(wal))));
        if (signedIn) {
            QCOMPARE(logins(db), before + 1);
            const QStringList copies = QDir(backups).entryList({u"客房*.db"_s}, QDir::Files);
            QCOMPARE(copies.size(), 1);
        } else {
            QVERIFY(QDir(backups).entryList(QDir::Files).isEmpty());
        }
    }

    // In the program: the dialogs open when the signal comes close from the innermost out, and
    // from then on no question waits for an answer. Last: it ends the test's event loops too.
    void signalClosesOpenDialogsUnattended() {
        QuitOnSignal::install();
        QDialog outer;
        int innerResult = -1;
        bool answered = true;
        int modalResult = -1;
        QTimer::singleShot(0, &outer, [&] {
            QDialog inner(&outer);
            QTimer::singleShot(0, &inner, [] { ::kill(::getpid(), SIGTERM); });
            innerResult = inner.exec();
            answered = UiPrompt::confirm(&outer, u"测试"_s, u"确实要离开吗？"_s);
            QDialog another(&outer);
            modalResult = UiPrompt::runModal(&another);
        });
        // Should the signal go unheeded, the dialogs still end, and the checks below fail.
        QTimer::singleShot(10000, &outer, [] {
            while (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->done(99);
        });
        const int outerResult = outer.exec();
        QCOMPARE(innerResult, int(QDialog::Rejected));
        QCOMPARE(outerResult, int(QDialog::Rejected));
        QVERIFY(!answered);
        QCOMPARE(modalResult, int(QDialog::Rejected));
        QVERIFY(QuitOnSignal::closing());
        QVERIFY(UiPrompt::unattended());
    }
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
