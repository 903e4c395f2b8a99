#include "app/roomboardservice.h"
#include "billing/billnumbers.h"
#include "billing/hangbillservice.h"
#include "core/clock.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "shift/businessquery.h"
#include "shift/shiftservice.h"
#include "support/testhotel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// Statements that run at every login or refresh must not read every bill the hotel ever had: the
// engine's own plan for them names an index on 消费主表, not a scan of it.
class TestQueryPlans : public QObject {
    Q_OBJECT

    // The plan as the engine prints it, one line per step.
    static QStringList plan(const DbSession& db, QString sql) {
        sql.replace(u":已交班"_s, u"'是'"_s);
        QSqlDatabase d = db.database();
        QSqlQuery q(d);
        QStringList out;
        if (db.isPostgres()) {
            // On a small table a scan is cheapest; forbid it so only a statement that cannot use
            // the index still plans one.
            if (!q.exec(u"set enable_seqscan = off"_s))
                return {q.lastError().text()};
            if (!q.exec(u"explain "_s + sql))
                return {q.lastError().text()};
            while (q.next())
                out << q.value(0).toString();
            q.exec(u"reset enable_seqscan"_s);
        } else {
            if (!q.exec(u"explain query plan "_s + sql))
                return {q.lastError().text()};
            while (q.next())
                out << q.value(3).toString();
        }
        return out;
    }

    struct Ran {
        QString sql; // "?" positions
        QList<QVariant> values;
    };

    // SQLite explains the prepared statement with its values bound.
    static QStringList sqlitePlan(const DbSession& db, const Ran& r);

    // The statement with its values written in as quoted literals (the server cannot explain a
    // statement left with parameters); a "?" inside a quoted text stays.
    static QString withValues(const Ran& r) {
        QString out;
        int k = 0;
        QChar quote;
        for (const QChar c : r.sql) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                out += c;
            } else if (c == u'\'' || c == u'"') {
                quote = c;
                out += c;
            } else if (c == u'?' && k < r.values.size()) {
                const QVariant& v = r.values[k++];
                out += v.isNull() ? u"null"_s : u'\'' + v.toString().replace(u'\'', u"''"_s) + u'\'';
            } else {
                out += c;
            }
        }
        return out;
    }

    // What in the plan reads 消费主表 without an index condition: a scan of the table, or of a
    // whole index of it. Empty when every read of it is a search.
    static QStringList fullScans(const DbSession& db, const QStringList& steps) {
        QStringList bad;
        for (int i = 0; i < steps.size(); ++i) {
            const QString& s = steps[i];
            if (db.isSqlite()) {
                if (s.startsWith(u"SCAN 消费主表"_s))
                    bad << s;
                continue;
            }
            if (!s.contains(u" on 消费主表"_s) || s.contains(u"Bitmap Heap Scan"_s))
                continue;
            if (s.contains(u"Seq Scan"_s)) {
                bad << s;
                continue;
            }
            // An index scan: its condition lines follow until the next step ("->").
            bool searched = false;
            for (int j = i + 1; j < steps.size() && !steps[j].contains(u"->"_s); ++j)
                searched = searched || steps[j].contains(u"Index Cond"_s);
            if (!searched)
                bad << s;
        }
        return bad;
    }

private slots:
    void initTestCase() { HOTEL_REQUIRE_ENGINE(); }

    void cleanup() { SqlQuery::setRecorder(nullptr); }

    // Each operation run for real, then the plan of every statement it ran on 消费主表, with the values
    // it bound.
    void billReadsSearchAnIndex_data() {
        QTest::addColumn<QString>("operation");
        for (const char* op : {"takings", "handover sums", "business query", "bill numbers",
                               "hang list by card", "hang list by name", "hang list of a period"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void billReadsSearchAnIndex() {
        QFETCH(QString, operation);
        TestHotel h;
        const DbSession& db = h.db();
        Clock clock;
        clock.fix(QDateTime(QDate(2026, 3, 10), QTime(15, 30)));
        QList<Ran> ran;
        SqlQuery::setRecorder([&](const QString& sql, const QList<QVariant>& values) {
            if (sql.contains(u"消费主表"_s))
                ran.append({sql, values});
        });
        if (operation == u"takings"_s) {
            RoomBoardService(db).takings();
        } else if (operation == u"handover sums"_s) {
            ShiftService(db, clock).current();
        } else if (operation == u"business query"_s) {
            BusinessQuery(db).bills({QDate(2026, 3, 1), QDate(2026, 3, 10)});
        } else if (operation == u"bill numbers"_s) {
            // The check-out's own way on each engine, in a transaction left unfinished.
            Transaction tx(db);
            if (db.isPostgres())
                BillNumbers::fromCounters(db, clock.now().date());
            else
                BillNumbers::next(db, clock.now().date());
        } else if (operation == u"hang list by card"_s) {
            HangBillService(db, clock).byCard(u"A001"_s);
        } else if (operation == u"hang list by name"_s) {
            HangBillService(db, clock).byName(u"张"_s);
        } else {
            HangBillService(db, clock).inPeriod(QDate(2026, 3, 1), QDate(2026, 3, 10));
        }
        SqlQuery::setRecorder(nullptr);
        QVERIFY2(!ran.isEmpty(), "the operation read no bill");
        for (const Ran& r : std::as_const(ran)) {
            const QStringList steps = db.isPostgres() ? plan(db, withValues(r)) : sqlitePlan(db, r);
            QVERIFY2(!steps.isEmpty(), qPrintable(r.sql));
            const QString text = steps.join(u'\n');
            QVERIFY2(text.contains(u"消费主表"_s), qPrintable(text));
            const QStringList bad = fullScans(db, steps);
            QVERIFY2(bad.isEmpty(), qPrintable(r.sql + u'\n' + text));
        }
    }

    void takingsUseTheIndex() {
        TestHotel h;
        const QStringList steps = plan(h.db(), RoomBoardService::takingsSql());
        QVERIFY2(!steps.isEmpty(), "no plan");
        const QString text = steps.join(u'\n');
        QVERIFY2(text.contains(u"消费主表"_s), qPrintable(text));
        if (h.db().isPostgres())
            QVERIFY2(!text.contains(u"Seq Scan"_s), qPrintable(text));
        else
            QVERIFY2(!text.contains(u"SCAN 消费主表"_s) && text.contains(u"INDEX"_s), qPrintable(text));
    }
};

QStringList TestQueryPlans::sqlitePlan(const DbSession& db, const Ran& r) {
    QSqlQuery q(db.database());
    if (!q.prepare(u"explain query plan "_s + r.sql))
        return {q.lastError().text()};
    for (int i = 0; i < r.values.size(); ++i)
        q.bindValue(i, r.values[i]);
    if (!q.exec())
        return {q.lastError().text()};
    QStringList out;
    while (q.next())
        out << q.value(3).toString();
    return out;
}

QTEST_GUILESS_MAIN(TestQueryPlans)
#include "tst_queryplans.moc"
