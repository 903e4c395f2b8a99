#include "billing/billnumbers.h"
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

    // A server database made when bill numbers came from a sequence and day bases opens, and its
    // numbers go on densely from the bills it holds; the old numbering objects are gone.
    void serverNumberingFromOlderDatabase() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const DbSession& db = h.dm().main();
        if (!db.isPostgres())
            QSKIP("SQLite numbers from the bills themselves: there is nothing to upgrade");
        db.exec(u"drop table 总流水号计数"_s);
        db.exec(u"drop table 流水号日计数"_s);
        db.exec(u"create table 流水号日基数 (日期 varchar(8) primary key, 基数 bigint not null)"_s);
        db.exec(u"create sequence 总流水号序列"_s);
        db.exec(u"select setval('总流水号序列', 40)"_s); // numbers lost to failed settlements
        db.exec(u"insert into 流水号日基数 (日期,基数) values ('20260315',30)"_s);
        db.exec(u"insert into 消费主表 (流水号,总流水号) values ('202603140009',31),('202603150003',33)"_s);
        db.exec(u"update 结构版本 set 结构版本 = 'older'"_s);

        h.reopen(); // a station of this program starts on it
        const DbSession& now = h.dm().main();
        QVERIFY(!Schema::ensure(now, Schema::Database::Main));
        QCOMPARE(
            h.scalar(u"select count(*) from pg_class where relname in ('总流水号序列','流水号日基数')"_s),
            u"0"_s);
        Transaction tx(now);
        const BillNumbers::Numbers n =
            BillNumbers::insertWithRetry(now, QDate(2026, 3, 15), [&](const BillNumbers::Numbers& k) {
                SqlQuery q(now, u"insert into 消费主表 (流水号,总流水号) values (:流水号,:总流水号) "
                                "on conflict do nothing"_s);
                q.bind(u"流水号"_s, k.billNo).bind(u"总流水号"_s, k.totalNo).exec();
                return q.rowsAffected() == 1;
            });
        tx.commit();
        QCOMPARE(n.billNo, u"202603150004"_s);
        QCOMPARE(n.totalNo, 34);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
