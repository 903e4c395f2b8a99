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
};

QTEST_GUILESS_MAIN(TestDbErrors)
#include "tst_dberrors.moc"
