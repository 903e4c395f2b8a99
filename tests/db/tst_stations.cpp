#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "frontdesk/checkinservice.h"
#include "support/processrun.h"
#include "support/testhotel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// hotelctl of the same build: $HOTELCTL, else the build tree's.
QString hotelctlPath() {
    const QString env = qEnvironmentVariable("HOTELCTL");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../src/cli/hotelctl"_s);
}

void addRoom(const DbSession& db, const QString& no) {
    SqlQuery(db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) values (:手牌号,:包房类型,:使用状态)"_s)
        .bind(u"手牌号"_s, no)
        .bind(u"包房类型"_s, u"标准间"_s)
        .bind(u"使用状态"_s, u"空闲"_s)
        .exec();
}

QSet<QString> roomsOfGroup(const DbSession& db, const QString& mainRoom) {
    SqlQuery q(db, u"select 手牌号 from 酒店手牌表 where 主牌=:主牌"_s);
    q.bind(u"主牌"_s, mainRoom).exec();
    QSet<QString> out;
    while (q.next())
        out << q.text(0);
    return out;
}

using Run = ProcessRun;

Run hotelctl(const QString& home, const QStringList& args) {
    return runProcess(hotelctlPath(),
                      QStringList{u"--home"_s, home, u"--now"_s, u"2026-03-15 12:00:00"_s} + args);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Several stations on one database (and one machine's scratch database) at once.
class TestStations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QFileInfo(hotelctlPath()).isExecutable())
            QSKIP("hotelctl is not built");
    }

    // Eight stations check in groups at the same time: this program's check-in window service and
    // seven hotelctl runs, all sharing temp.db. Every group holds exactly the rooms its station chose.
    void groupCheckInsStayPrivate() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        HotelSetup::addAdministrator(h.db()); // hotelctl signs in as admin
        SqlQuery(h.db(), u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values ('标准间',:p,:p)"_s)
            .bind(u"p"_s, Money::fromInt(168))
            .exec();
        auto no = [](int s, int r) { return QString::number(s) + u"0"_s + QString::number(r); };
        constexpr int kStations = 8;
        for (int s = 1; s <= kStations; ++s)
            for (int r = 1; r <= 3; ++r)
                addRoom(h.db(), no(s, r));
        auto chosen = [&](int s) { return QSet<QString>{no(s, 1), no(s, 2), no(s, 3)}; };

        AppSettings& settings = AppSettings::instance();
        settings.operatorName = u"admin"_s;
        const CheckInService window(h.db(), h.dm().scratch(), settings, Clock::instance());
        window.clearGroup();
        window.addToGroup(u"102"_s);
        window.addToGroup(u"103"_s);

        // The other stations clear, fill and take their groups while this window has its own open.
        QList<QProcess*> procs;
        for (int s = 2; s <= kStations; ++s) {
            auto* p = new QProcess(this);
            p->start(hotelctlPath(), {u"--home"_s, h.home(), u"--now"_s, u"2026-03-15 12:00:00"_s,
                                      u"checkin"_s, no(s, 1), u"--group"_s, no(s, 2) + u',' + no(s, 3)});
            procs << p;
        }
        QStringList failures;
        for (QProcess* p : procs) {
            if (!p->waitForFinished(120000) || p->exitCode() != 0)
                failures << QString::fromUtf8(p->readAllStandardError());
            delete p;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

        CheckInService::Input in;
        in.room = u"101"_s;
        in.guest.name = u"团体"_s;
        const QList<CheckInService::GroupRoom> group = window.group();
        QCOMPARE(group.size(), 2);
        window.checkIn(in, group);
        window.clearGroup();

        for (int s = 1; s <= kStations; ++s)
            QCOMPARE(roomsOfGroup(h.db(), no(s, 1)), chosen(s));
        QCOMPARE(h.scalar(u"select count(*) from 酒店手牌表 where 使用状态='空闲'"_s), u"0"_s);
        // Nothing of any station is left behind in the scratch table.
        SqlQuery left(h.dm().scratch(), u"select count(*) from 客房开单临时表"_s);
        left.exec();
        QVERIFY(left.next());
        QCOMPARE(left.text(0), u"0"_s);
    }

    // A bounded load: eight stations (hotelctl processes) at once check in a group, add goods to both
    // rooms, return one, and check out, twice over. No "database is locked", busy or conflict reaches
    // anyone; bill numbers are unique; stock and bills add up exactly.
    void eightStationsAtWork() {
        HOTEL_REQUIRE_ENGINE();
        QTemporaryDir dir;
        std::unique_ptr<TestHotel> server;
        QString home = dir.path();
        if (TestHotel::usePostgres()) {
            server = std::make_unique<TestHotel>();
            home = server->home();
        }
        const Run init = hotelctl(home, {u"init"_s, u"--demo"_s});
        QVERIFY2(init.rc == 0, qPrintable(init.err));
        auto sql = [&](const QString& q) {
            const Run r = hotelctl(home, {u"sql"_s, q});
            return r.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
        };
        const QStringList idle =
            sql(u"select 手牌号 from 酒店手牌表 where 使用状态='空闲' order by 手牌号"_s);
        constexpr int kStations = 8;
        const int rounds = std::min(2, int(idle.size()) / (2 * kStations));
        QVERIFY2(rounds >= 1, qPrintable(idle.join(u' ')));
        const QString cola = u"可口可乐"_s;
        const int stockBefore =
            sql(u"select sum(当前库存) from 库存总表 where 项目名称='可口可乐'"_s).value(0).toInt();
        const QString lastBill = sql(u"select coalesce(max(总流水号),0) from 消费主表"_s).value(0);
        const QStringList openBefore = sql(u"select count(*) from 店内消费记录"_s);
        const QString newBills = u" from 消费主表 m where 总流水号>"_s + lastBill;

        const QString ctl = u"'%1' --home '%2' --now '2026-03-15 12:00:00'"_s.arg(hotelctlPath(), home);
        QList<QProcess*> stations;
        for (int s = 0; s < kStations; ++s) {
            QString script = u"set -e\n"_s;
            for (int r = 0; r < rounds; ++r) {
                const QString a = idle[(r * kStations + s) * 2], b = idle[(r * kStations + s) * 2 + 1];
                script += u"%1 checkin %2 --group %3 --deposit 100 >/dev/null\n"_s.arg(ctl, a, b);
                script += u"id=$(%1 add %2 %3 2 | awk -F'\\t' 'NR==2{print $1}')\n"_s.arg(ctl, b, cola);
                script += u"%1 add %2 %3 1 >/dev/null\n"_s.arg(ctl, a, cola);
                script += u"%1 lines %2 --close >/dev/null\n"_s.arg(ctl, b); // a return needs a closed line
                script += u"%1 return %2 \"$id\" 1 --reason 客人不要 >/dev/null\n"_s.arg(ctl, b);
                script += u"%1 checkout %2 --cash 100000 >/dev/null\n"_s.arg(ctl, a);
            }
            auto* p = new QProcess(this);
            p->start(u"bash"_s, {u"-c"_s, script});
            stations << p;
        }
        QStringList failures;
        for (QProcess* p : stations) {
            const bool done = p->waitForFinished(300000);
            const QString err = QString::fromUtf8(p->readAllStandardError());
            if (!done || p->exitCode() != 0 || err.contains(u"locked"_s) || err.contains(u"deadlock"_s) ||
                err.contains(u"数据库正忙"_s) || err.contains(u"重新操作"_s))
                failures << err;
            delete p;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

        const int bills = kStations * rounds;
        QCOMPARE(sql(u"select count(*), count(distinct 流水号), count(distinct 总流水号)"_s + newBills),
                 QStringList{u"%1\t%1\t%1"_s.arg(bills)});
        QCOMPARE(sql(u"select count(*) - count(distinct 流水号) from 消费主表"_s), QStringList{u"0"_s});
        // Each group took three colas and gave one back.
        QCOMPARE(sql(u"select sum(当前库存) from 库存总表 where 项目名称='可口可乐'"_s).value(0).toInt(),
                 stockBefore - 2 * bills);
        QCOMPARE(sql(u"select sum(d.消费数量) from 消费详细 d where d.消费项目='可口可乐' and d.流水号 in "
                     "(select m.流水号"_s +
                     newBills + u")"_s)
                     .value(0)
                     .toDouble(),
                 2.0 * bills);
        // Every bill holds its own lines and no more: the header agrees with its details.
        QCOMPARE(sql(u"select count(*)"_s + newBills +
                     u" and 消费金额<>(select sum(金额) from 消费详细 d where d.流水号=m.流水号)"_s),
                 QStringList{u"0"_s});
        QCOMPARE(sql(u"select count(*) from 店内消费记录"_s), openBefore);
    }

    // Only init makes a hotel: a command on a folder without one says so and creates nothing.
    void missingHotelIsRefused_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("no such folder") << u"nofolder"_s;
        QTest::newRow("no mr.db") << u"nofile"_s;
        QTest::newRow("empty mr.db") << u"emptyfile"_s;
        QTest::newRow("mr.db without tables") << u"notables"_s;
    }
    void missingHotelIsRefused() {
        QFETCH(QString, shape);
        QTemporaryDir dir;
        QString home = dir.path();
        if (shape == u"nofolder"_s)
            home = dir.filePath(u"酒店"_s);
        if (shape == u"emptyfile"_s)
            writeFile(dir.filePath(u"mr.db"_s), QByteArray());
        if (shape == u"notables"_s) {
            DbSession s = DbSession::openSqlite(dir.filePath(u"mr.db"_s), u"notables"_s);
            s.exec(u"create table 其他 (x text)"_s);
            s.close();
        }
        const QByteArray before =
            QFileInfo::exists(dir.filePath(u"mr.db"_s)) ? QByteArray("x") : QByteArray();
        const qint64 size = QFileInfo(dir.filePath(u"mr.db"_s)).size();
        const Run r = hotelctl(home, {u"rooms"_s});
        QCOMPARE(r.rc, 3); // cannot open the hotel
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(home)), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"hotelctl init"_s), qPrintable(r.err));
        QCOMPARE(QFileInfo::exists(home), shape != u"nofolder"_s);
        QCOMPARE(QFileInfo::exists(dir.filePath(u"mr.db"_s)), !before.isEmpty());
        QCOMPARE(QFileInfo(dir.filePath(u"mr.db"_s)).size(), size);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"buding.db"_s)));
    }

    // init killed at any moment leaves no mr.db behind, so the next init builds the hotel whole.
    void initKilledHalfWayCanBeRedone() {
        if (TestHotel::usePostgres())
            QSKIP("the server database is written in one transaction");
        for (int delayMs : {5, 30, 80, 150}) {
            QTemporaryDir dir;
            QProcess p;
            p.start(hotelctlPath(), {u"--home"_s, dir.path(), u"init"_s, u"--demo"_s});
            QVERIFY(p.waitForStarted());
            QTest::qWait(delayMs);
            p.kill();
            p.waitForFinished();
            // Either it finished before the kill (a whole hotel), or nothing is in place.
            // A kill after mr.db was moved into place (the last step) leaves a whole hotel too.
            const bool finished = (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) ||
                                  QFileInfo::exists(dir.filePath(u"mr.db"_s));
            if (!finished) {
                QVERIFY(!QFileInfo::exists(dir.filePath(u"mr.db"_s)));
                const Run redo = hotelctl(dir.path(), {u"init"_s, u"--demo"_s});
                QVERIFY2(redo.rc == 0, qPrintable(redo.err));
            }
            const Run rooms = hotelctl(dir.path(), {u"rooms"_s});
            QVERIFY2(rooms.rc == 0, qPrintable(rooms.err));
            QVERIFY(rooms.out.count(u'\n') > 5);
            if (p.exitStatus() == QProcess::NormalExit)
                QVERIFY(QDir(dir.path()).entryList({u".init-*"_s}, QDir::Dirs | QDir::Hidden).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestStations)
#include "tst_stations.moc"
