#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "support/testhotel.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
const QString kBusy = u"数据库正忙：其他工作站正在保存，等候超时，本次操作没有保存。请稍后再试。"_s;
const QString kConflict = u"本次操作与其他工作站同时修改了相同的数据，没有保存。请重新操作一次。"_s;
} // namespace

// An operation's transaction that the engine gives up on (deadlock, serialization failure, a lock
// still held after the busy wait) runs again as a whole, a bounded number of times, then reports
// the Chinese message.
class TestRetry : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Counts the transactions this connection begins.
    struct Begins {
        QMutex mutex;
        int n = 0;
        explicit Begins(const QString& connection) {
            DbSession::setStatementObserver([this, connection](const QString& c, const QString& sql) {
                if (c == connection && sql.startsWith(u"BEGIN"_s)) {
                    QMutexLocker lock(&mutex);
                    ++n;
                }
            });
        }
        ~Begins() { DbSession::setStatementObserver({}); }
        int count() {
            QMutexLocker lock(&mutex);
            return n;
        }
    };

    void rooms() { h->db().exec(u"insert into 酒店手牌表 (手牌号,押金) values ('1',0),('2',0)"_s); }
    QString deposit(const QString& room) const {
        return h->scalar(u"select 押金 from 酒店手牌表 where 手牌号='%1'"_s.arg(room));
    }
    static void addDeposit(const DbSession& db, const QString& room, int amount) {
        SqlQuery(db, u"update 酒店手牌表 set 押金=押金+:a where 手牌号=:r"_s)
            .bind(u"a"_s, amount)
            .bind(u"r"_s, room)
            .exec();
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        rooms();
    }
    void cleanup() { h.reset(); }

    // Two stations take the same two rows in opposite order: the server ends one with a deadlock.
    // That station's operation runs again once the other has committed, and both changes stay.
    void deadlockRunsTheTransactionAgain() {
        if (!h->db().isPostgres())
            QSKIP("SQLite writers do not interleave: no deadlock");
        h->db().exec(u"set deadlock_timeout='100ms'"_s); // this station is the one found deadlocked
        QSemaphore otherHolds, thisHolds;
        QString otherError;
        std::thread other([&] {
            try {
                TDM station(h->home(), u"other"_s);
                station.main().exec(u"set deadlock_timeout='10s'"_s);
                Transaction tx(station.main());
                addDeposit(station.main(), u"2"_s, 1);
                otherHolds.release();
                thisHolds.acquire();
                addDeposit(station.main(), u"1"_s, 1);
                tx.commit();
            } catch (const HotelError& e) {
                otherError = e.message();
                otherHolds.release();
            }
        });
        int attempts = 0;
        QString error;
        try {
            Transaction::run(h->db(), [&](Transaction&) {
                ++attempts;
                addDeposit(h->db(), u"1"_s, 10);
                if (attempts == 1) {
                    otherHolds.acquire();
                    thisHolds.release();
                }
                addDeposit(h->db(), u"2"_s, 10);
            });
        } catch (const HotelError& e) {
            error = e.message();
        }
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(attempts, 2);
        QCOMPARE(deposit(u"1"_s), u"11"_s);
        QCOMPARE(deposit(u"2"_s), u"11"_s);
    }

    // A station whose write lock another holds beyond the busy wait: the next run waits again and
    // gets it once the other has finished.
    void busyBeyondTheWaitRunsAgain() {
        if (!h->db().isSqlite())
            QSKIP("the server's writers wait on row locks, not a busy timeout");
        h->db().exec(u"PRAGMA busy_timeout=150"_s);
        QSemaphore held;
        std::thread other([&] {
            TDM station(h->home(), u"other"_s);
            station.main().exec(u"BEGIN IMMEDIATE"_s);
            held.release();
            QThread::msleep(250);
            station.main().exec(u"ROLLBACK"_s);
        });
        held.acquire();
        Begins begins(h->db().connectionName());
        QString error;
        try {
            Transaction::run(h->db(), [&](Transaction&) { addDeposit(h->db(), u"1"_s, 5); });
        } catch (const HotelError& e) {
            error = e.message();
        }
        const int tries = begins.count();
        other.join();
        h->db().exec(u"PRAGMA busy_timeout=10000"_s);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(tries >= 2 && tries <= Transaction::kAttempts, qPrintable(QString::number(tries)));
        QCOMPARE(deposit(u"1"_s), u"5"_s);
    }

    // A conflict that does not go away: a bounded number of runs, nothing kept, the Chinese message.
    void persistentConflictGivesUpWithItsMessage() {
        QString error;
        int attempts = 0;
        std::unique_ptr<TDM> station;
        if (h->db().isSqlite()) {
            station = std::make_unique<TDM>(h->home(), u"other"_s);
            station->main().exec(u"BEGIN IMMEDIATE"_s);
            h->db().exec(u"PRAGMA busy_timeout=30"_s);
        } else {
            // The server's own answer to a transaction it cannot serialise.
            h->db().exec(u"create function 冲突() returns int language plpgsql as $$ begin raise exception "
                         "'could not serialize access' using errcode='40001'; end $$"_s);
        }
        Begins begins(h->db().connectionName());
        try {
            Transaction::run(h->db(), [&](Transaction&) {
                ++attempts;
                addDeposit(h->db(), u"1"_s, 7);
                SqlQuery(h->db(), u"select 冲突()"_s).exec();
            });
        } catch (const HotelError& e) {
            error = e.message();
        }
        if (station) {
            station->main().exec(u"ROLLBACK"_s);
            h->db().exec(u"PRAGMA busy_timeout=10000"_s);
        }
        QCOMPARE(begins.count(), Transaction::kAttempts);
        QCOMPARE(attempts, h->db().isSqlite() ? 0 : Transaction::kAttempts);
        QCOMPARE(error, h->db().isSqlite() ? kBusy : kConflict);
        QCOMPARE(deposit(u"1"_s), u"0"_s);
    }

    // Any other failure is the operation's own answer: one run only.
    void otherFailuresRunOnce_data() {
        QTest::addColumn<bool>("database");
        QTest::newRow("refusal") << false;
        QTest::newRow("database error") << true;
    }
    void otherFailuresRunOnce() {
        QFETCH(bool, database);
        int attempts = 0;
        QVERIFY_THROWS_EXCEPTION(HotelError, Transaction::run(h->db(), [&](Transaction&) {
                                     ++attempts;
                                     addDeposit(h->db(), u"1"_s, 3);
                                     if (database)
                                         h->db().exec(u"insert into 没有这个表 values (1)"_s);
                                     throw HotelError(u"押金超出范围，无法续交！！"_s);
                                 }));
        QCOMPARE(attempts, 1);
        QCOMPARE(deposit(u"1"_s), u"0"_s);
    }

    // What the work returns comes from the run that committed.
    void resultOfTheCommittedRun() {
        const int got = Transaction::run(h->db(), [&](Transaction&) {
            addDeposit(h->db(), u"2"_s, 4);
            return 42;
        });
        QCOMPARE(got, 42);
        QCOMPARE(deposit(u"2"_s), u"4"_s);
    }
};

QTEST_GUILESS_MAIN(TestRetry)
#include "tst_retry.moc"
