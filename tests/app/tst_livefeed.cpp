#include "access/changefeed.h"
#include "access/changelistener.h"
#include "app/ui/Tmain.h"
#include "app/ui/roompagemodel.h"
#include "apptestdata.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "db/sqlquery.h"
#include "frontdesk/ui/TFxujiao_yajin.h"
#include "support/processrun.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace AppTestData;

// Every station sees every other station's changes within a second, without reading the whole
// board: the change is announced in its own transaction and read by the others' listeners.
class TestLiveFeed : public QObject {
    Q_OBJECT

    QList<qint64> m_latencies;

    static ProcessRun ctl(const TestHotel& h, const QStringList& args) {
        return runProcess(QString::fromUtf8(HOTELCTL_PATH), QStringList{u"--home"_s, h.home()} + args,
                          {{u"HOTEL_OPERATOR"_s, u"admin"_s}, {u"HOTEL_PASSWORD"_s, u"admin"_s}});
    }

    // The administrator hotelctl signs in as, and the hotel's basic rows.
    static void staff(TestHotel& h) {
        HotelSetup::addAdministrator(h.db());
        HotelSetup::writeBasics(h.db(), u"测试酒店"_s);
    }

    // Another station's connection to the same hotel.
    static DbSession otherStation(const TestHotel& h, const QString& name) {
        return ChangeListener::openerFor(const_cast<TestHotel&>(h).dm())(name);
    }

    static void announce(const DbSession& db, const QString& room, bool commit = true) {
        Transaction tx(db);
        ChangeFeed::record(db, AppSettings::instance(), QDateTime::currentDateTime(), u"消费"_s, {room},
                           room);
        if (commit)
            tx.commit();
        else
            tx.rollback();
    }

    static QString stateOf(Tmain& main, const QString& room) {
        RoomPageModel* m = main.pageModel(0);
        const int row = m->rowOf(room);
        return row < 0 ? QString() : m->stateAt(row);
    }

private slots:
    void initTestCase() { HOTEL_REQUIRE_ENGINE(); }

    void cleanupTestCase() {
        if (m_latencies.isEmpty())
            return;
        std::sort(m_latencies.begin(), m_latencies.end());
        qInfo("commit to listener, %s: median %lld ms, max %lld ms over %lld changes",
              TestHotel::usePostgres() ? "PostgreSQL" : "SQLite", m_latencies[m_latencies.size() / 2],
              m_latencies.last(), qint64(m_latencies.size()));
    }

    // Station B is another program (hotelctl); station A's board follows each of its steps.
    void anotherStationsStayReachesTheBoard() {
        TestHotel h;
        staff(h);
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s);
        room(h.db(), u"102"_s, u"标准间"_s);
        Tmain main(h.dm());
        main.show();
        QCOMPARE(stateOf(main, u"101"_s), u"空闲"_s);

        const ProcessRun in =
            ctl(h, {u"checkin"_s, u"101"_s, u"--group"_s, u"102"_s, u"--guest"_s, u"李雷"_s});
        QVERIFY2(in.rc == 0, qPrintable(in.err));
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(main, u"101"_s), u"占用"_s, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(main, u"102"_s), u"占用"_s, 1000);

        const ProcessRun dep = ctl(h, {u"deposit"_s, u"101"_s, u"300"_s});
        QVERIFY2(dep.rc == 0, qPrintable(dep.err));
        const ProcessRun out = ctl(h, {u"checkout"_s, u"101"_s, u"--cash"_s, u"1000"_s});
        QVERIFY2(out.rc == 0, qPrintable(out.err));
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(main, u"101"_s) != u"占用"_s, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(main, u"102"_s) != u"占用"_s, 1000);
        QCOMPARE(stateOf(main, u"101"_s), h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='101'"_s));
    }

    // A change that never commits (rolled back, or its station killed before the commit) tells
    // nobody; the next one that commits still arrives.
    void uncommittedChangeTellsNobody() {
        TestHotel h;
        ChangeListener a(ChangeListener::openerFor(h.dm()));
        a.setIncludeOwn(true);
        a.start();
        QSignalSpy spy(&a, &ChangeListener::changed);
        const DbSession b = otherStation(h, u"station_b"_s);
        announce(b, u"301"_s, false);
        QTest::qWait(700);
        announce(b, u"302"_s);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 1000);
        const auto changes = spy.at(0).at(0).value<QList<ChangeFeed::Change>>();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().rooms, QStringList{u"302"_s});
        QCOMPARE(changes.first().kind, u"消费"_s);
    }

    // From commit to the listener: within a second, the median well under.
    void latency() {
        TestHotel h;
        ChangeListener a(ChangeListener::openerFor(h.dm()));
        a.setIncludeOwn(true);
        a.start();
        const DbSession b = otherStation(h, u"station_b"_s);
        QElapsedTimer t;
        qint64 seenAt = -1;
        connect(&a, &ChangeListener::changed, this, [&] { seenAt = t.elapsed(); });
        for (int i = 0; i < 15; ++i) {
            seenAt = -1;
            // Commits fall at any moment of the poll.
            QTest::qWait(37 * (i % 5));
            announce(b, u"4%1"_s.arg(i, 2, 10, QChar(u'0')));
            t.start();
            while (seenAt < 0 && t.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            QVERIFY2(seenAt >= 0, "the change did not arrive");
            QVERIFY2(seenAt <= 1000, qPrintable(u"%1 ms"_s.arg(seenAt)));
            m_latencies << seenAt;
        }
        QList<qint64> sorted = m_latencies;
        std::sort(sorted.begin(), sorted.end());
        QVERIFY2(sorted[sorted.size() / 2] <= 300,
                 qPrintable(u"median %1 ms"_s.arg(sorted[sorted.size() / 2])));
    }

    // A script settling a whole floor: the listener hands the board every change in few batches,
    // so each room is drawn once per batch, not once per change.
    void burstArrivesInBatches() {
        TestHotel h;
        ChangeListener a(ChangeListener::openerFor(h.dm()));
        a.setIncludeOwn(true);
        a.start();
        QSignalSpy spy(&a, &ChangeListener::changed);
        const DbSession b = otherStation(h, u"station_b"_s);
        {
            Transaction tx(b);
            for (int i = 0; i < 1000; ++i)
                ChangeFeed::record(b, AppSettings::instance(), QDateTime::currentDateTime(), u"结帐"_s,
                                   {u"5%1"_s.arg(i % 40, 2, 10, QChar(u'0'))});
            tx.commit();
        }
        int total = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                total = 0;
                for (const auto& s : spy)
                    total += s.at(0).value<QList<ChangeFeed::Change>>().size();
                return total == 1000;
            }(),
            3000);
        QCOMPARE(spy.count(), 1);
    }

    // A station whose server connection dropped reads the whole board again once it is back, and
    // hears the changes after it.
    void serverConnectionBack() {
        if (!TestHotel::usePostgres())
            QSKIP("the embedded database has no connection to lose");
        TestHotel h;
        ChangeListener a(ChangeListener::openerFor(h.dm()));
        a.setIncludeOwn(true);
        a.setHealthInterval(200);
        a.start();
        QSignalSpy back(&a, &ChangeListener::resynced);
        QSignalSpy changed(&a, &ChangeListener::changed);
        const DbSession b = otherStation(h, u"station_b"_s);
        // The server ends every other session of the hotel's database, the listener's among them.
        b.exec(u"select pg_terminate_backend(pid) from pg_stat_activity where datname=current_database() "
               "and pid<>pg_backend_pid()"_s);
        QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 5000);
        announce(b, u"601"_s);
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 1000);
        QCOMPARE(changed.at(0).at(0).value<QList<ChangeFeed::Change>>().first().rooms, QStringList{u"601"_s});
    }

    // A window that read a room before another station changed it says so instead of saving on
    // what it shows; opened again it saves.
    void staleWindowRefusesToSave() {
        TestHotel h;
        staff(h);
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(15, 0)),
             u"李雷"_s);
        QStringList messages;
        UiPrompt::setHooks({[&](const QString& t) { messages << t; },
                            [&](const QString&, const QString& t) {
                                messages << t;
                                return true;
                            },
                            [](QDialog*) { return int(QDialog::Rejected); }});
        auto deposit = [&] {
            SqlQuery q(h.db(), u"select 押金 from 酒店手牌表 where 手牌号='101'"_s);
            q.exec();
            return q.next() ? q.money(0) : Money();
        };
        auto topUp = [&](bool otherStationMeanwhile) {
            TFxujiao_yajin w(h.dm());
            w.setRoom(u"101"_s);
            w.show();
            if (otherStationMeanwhile) {
                const ProcessRun other = ctl(h, {u"deposit"_s, u"101"_s, u"50"_s});
                QVERIFY2(other.rc == 0, qPrintable(other.err));
            }
            w.printBox()->setChecked(false);
            w.amountEdit()->setText(u"100"_s);
            w.Button1Click();
        };
        topUp(true);
        QCOMPARE(messages, QStringList{ChangeFeed::kChangedElsewhere});
        // 200 at the start, 50 from the other station, nothing from the stale window.
        QCOMPARE(deposit(), Money::fromInt(250));
        messages.clear();
        topUp(false);
        UiPrompt::clearHooks();
        QCOMPARE(messages, QStringList{u"押金续交完毕"_s});
        QCOMPARE(deposit(), Money::fromInt(350));
    }

    // hotelctl watch prints each change as a line, for support and scripts.
    void watchPrintsChanges() {
        TestHotel h;
        staff(h);
        QProcess watch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOTEL_OPERATOR"_s, u"admin"_s);
        env.insert(u"HOTEL_PASSWORD"_s, u"admin"_s);
        watch.setProcessEnvironment(env);
        watch.start(QString::fromUtf8(HOTELCTL_PATH),
                    {u"--home"_s, h.home(), u"watch"_s, u"--count"_s, u"2"_s});
        QVERIFY(watch.waitForStarted());
        // The header comes once it listens.
        QTRY_VERIFY_WITH_TIMEOUT(watch.canReadLine(), 10000);
        QCOMPARE(QString::fromUtf8(watch.readLine()).trimmed(),
                 u"时间\t工作站\t操作员\t类型\t房间\t流水号"_s);
        const DbSession b = otherStation(h, u"station_b"_s);
        announce(b, u"701"_s);
        announce(b, u"702"_s);
        QVERIFY(watch.waitForFinished(5000));
        QCOMPARE(watch.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(watch.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        const QStringList first = lines[0].split(u'\t');
        QCOMPARE(first.size(), 6);
        QCOMPARE(first[3], u"消费"_s);
        QCOMPARE(first[4], u"701"_s);
        QCOMPARE(lines[1].split(u'\t').value(4), u"702"_s);
    }
};

QTEST_MAIN(TestLiveFeed)
#include "tst_livefeed.moc"
