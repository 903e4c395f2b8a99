#include "app/roomboardservice.h"
#include "db/dbsession.h"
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

private slots:
    void initTestCase() { HOTEL_REQUIRE_ENGINE(); }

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

QTEST_GUILESS_MAIN(TestQueryPlans)
#include "tst_queryplans.moc"
