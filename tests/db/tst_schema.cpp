#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/schema.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void everyTableAndColumnExists() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const struct {
            Schema::Database which;
            const DbSession* session;
        } dbs[] = {{Schema::Database::Main, &h.dm().main()},
                   {Schema::Database::Scratch, &h.dm().scratch()},
                   {Schema::Database::Patch, &h.dm().patch()}};
        for (const auto& d : dbs) {
            for (const Schema::Table& t : Schema::tables(d.which)) {
                QVERIFY2(d.session->tableExists(t.name), qPrintable(t.name));
                const QStringList have = d.session->columns(t.name);
                for (const Schema::Column& c : t.columns) {
                    bool found = false;
                    for (const QString& x : have)
                        found = found || x.compare(c.name, Qt::CaseInsensitive) == 0;
                    QVERIFY2(found, qPrintable(t.name + u'.' + c.name));
                }
            }
        }
    }

    // An older program could save a bill number twice; such a hotel must still start, and it gets
    // its unique index once the clash is gone.
    void numbersSavedTwiceStillStart() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const DbSession& db = h.dm().main();
        const QString log = h.home() + u"/bug.txt"_s;
        DbSession::setErrorLog(log);
        db.exec(u"drop index ux_bill_no"_s);
        db.exec(u"insert into 消费主表 (流水号, 总流水号) values ('2026121300001', 1)"_s);
        db.exec(u"insert into 消费主表 (流水号, 总流水号) values ('2026121300001', 2)"_s);
        db.exec(u"update 结构版本 set 结构版本 = 'older'"_s);

        QVERIFY(Schema::ensure(db, Schema::Database::Main));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains(u"ux_bill_no"_s));
        QVERIFY(!Schema::ensure(db, Schema::Database::Main));

        db.exec(u"delete from 消费主表 where 总流水号 = 2"_s);
        db.exec(u"update 结构版本 set 结构版本 = 'older'"_s);
        QVERIFY(Schema::ensure(db, Schema::Database::Main));
        bool refused = false;
        try {
            db.exec(u"insert into 消费主表 (流水号, 总流水号) values ('2026121300001', 3)"_s);
        } catch (const HotelError&) {
            refused = true;
        }
        DbSession::setErrorLog(QString());
        QVERIFY2(refused, "the unique index is back once the numbers are unique");
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
