/*
 * Checks that Schema::ensure builds and upgrades the hotel's databases: every declared table and
 * column exists, a main database marked with an older structure version is brought up to date, and
 * on the server read-only yuan views mirror each table that holds money. Each test builds a fresh
 * TestHotel. Where a test stands in for an older database, it first damages the database by hand
 * and sets the 结构版本 row to 'older', so that ensure runs its upgrade steps again. Tests that need
 * the server skip on SQLite. The tests expect ensure to return true after such a change and false
 * on a repeat call straight after.
 */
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
        // Covers the main, scratch and patch sessions in turn: each table Schema::tables declares
        // for a database must exist in that live session.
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
        // With the unique index on the bill number dropped, two bills can share 2026121300001, and
        // rebuilding the index must then fail on them.
        db.exec(u"drop index ux_bill_no"_s);
        db.exec(u"insert into 消费主表 (流水号, 总流水号) values ('2026121300001', 1)"_s);
        db.exec(u"insert into 消费主表 (流水号, 总流水号) values ('2026121300001', 2)"_s);
        // Marking the structure as older makes the next ensure run its upgrade steps again.
        db.exec(u"update 结构版本 set 结构版本 = 'older'"_s);

        // ensure still succeeds although the index cannot be rebuilt; the failure only goes to the
        // error log set above, and that log must name the index.
        QVERIFY(Schema::ensure(db, Schema::Database::Main));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains(u"ux_bill_no"_s));
        // A second call straight after has nothing left to do and returns false.
        QVERIFY(!Schema::ensure(db, Schema::Database::Main));

        // Once the second copy is gone, another upgrade pass recreates the index, so inserting the
        // same number a third time must throw.
        db.exec(u"delete from 消费主表 where 总流水号 = 2"_s);
        db.exec(u"update 结构版本 set 结构版本 = 'older'"_s);
        QVERIFY(Schema::ensure(db, Schema::Database::Main));
        bool refused = false;
        try {
            db.exec(u"insert into 消费主表 (流水号, 总流水号) values ('2026121300001', 3)"_s);
        } catch (const HotelError&) {
            refused = true;
        }
        // The process-wide error log is reset before the last check, so the reset happens whether
        // or not that check passes.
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
        // Rebuilds the old numbering objects by hand: the counter tables go, and a day-base table
        // and a sequence set to 40 take their place, while the stored bills end at total 33 and at
        // 0003 for the day used below.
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
        // Reopening the hotel has already upgraded it, so ensure finds nothing to do, and both old
        // objects are gone from pg_class.
        QVERIFY(!Schema::ensure(now, Schema::Database::Main));
        QCOMPARE(
            h.scalar(u"select count(*) from pg_class where relname in ('总流水号序列','流水号日基数')"_s),
            u"0"_s);
        Transaction tx(now);
        // The next numbers follow the bills held, not the old sequence or day base: the day's
        // highest bill ends in 0003, so the next is 0004, and the highest total is 33, so the next
        // is 34 rather than 41. The callback reports whether its insert, with on conflict do
        // nothing, actually added the row.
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

    // Outside tools read yuan from the server's views: the stored ten-thousandths / 10000, exactly,
    // as numeric(19,4), down to the largest amount a bigint holds.
    void yuanViewsShowTheTablesAmounts() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const DbSession& db = h.dm().main();
        if (!db.isPostgres())
            QSKIP("the yuan views are made on the server only");
        // The second bill holds the largest bigint and its negative, so the division by 10000 is
        // checked at both ends of the range.
        db.exec(
            u"insert into 消费主表 (流水号,总流水号,实收,应收,抹零) values "
            "('202603150001',1,2880000,12345,-5),('202603150002',2,9223372036854775807,-9223372036854775807,0)"_s);
        QCOMPARE(h.scalar(u"select count(*) from 消费主表_元 v join 消费主表 t using (流水号) where "
                          "v.实收 = t.实收::numeric / 10000 and v.应收 = t.应收::numeric / 10000 and "
                          "v.抹零 = t.抹零::numeric / 10000 and v.总流水号 = t.总流水号"_s),
                 u"2"_s);
        // Worked values: 2880000 shows as 288.0000, 12345 as 1.2345 and -5 as -0.0005, always with
        // four decimals.
        QCOMPARE(h.scalar(u"select 实收::text || ' ' || 应收::text || ' ' || 抹零::text from 消费主表_元 "
                          "where 流水号='202603150001'"_s),
                 u"288.0000 1.2345 -0.0005"_s);
        QCOMPARE(h.scalar(u"select 实收::text from 消费主表_元 where 流水号='202603150002'"_s),
                 u"922337203685477.5807"_s);

        // one view per table with money, the table's columns in its order, the amounts numeric(19,4)
        int views = 0;
        // A main table with a Money column must have exactly one view, named after it with _元,
        // with the same columns in the same order; a table without money gets an empty moneyView
        // name.
        for (const Schema::Table& t : Schema::tables(Schema::Database::Main)) {
            const QString view = Schema::moneyView(t.name);
            bool money = false;
            for (const Schema::Column& c : t.columns)
                money = money || c.kind == Schema::Kind::Money;
            QCOMPARE(view.isEmpty(), !money);
            if (view.isEmpty())
                continue;
            ++views;
            QCOMPARE(view, t.name + u"_元"_s);
            QCOMPARE(db.columns(view), db.columns(t.name));
            for (const Schema::Column& c : t.columns) {
                SqlQuery q(db, u"select data_type, numeric_precision, numeric_scale, is_updatable from "
                               "information_schema.columns where table_schema=current_schema() and "
                               "table_name=:v and column_name=:c"_s);
                // information_schema holds the server's unquoted names in lower case, hence
                // toLower. Every view column must report is_updatable NO, and money columns must
                // report numeric with precision 19 and scale 4.
                q.bind(u"v"_s, view).bind(u"c"_s, c.name.toLower()).exec();
                QVERIFY2(q.next(), qPrintable(view + u'.' + c.name));
                QCOMPARE(q.text(3), u"NO"_s);
                if (c.kind == Schema::Kind::Money)
                    QCOMPARE(q.text(0) + u' ' + q.text(1) + u',' + q.text(2), u"numeric 19,4"_s);
            }
        }
        // At least ten tables are expected to carry money.
        QVERIFY(views >= 10);
    }

    void yuanViewsAreReadOnly_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("insert") << u"insert into 消费主表_元 (流水号,实收) values ('X',1)"_s;
        QTest::newRow("update") << u"update 消费主表_元 set 流水号='X'"_s;
        QTest::newRow("update amount") << u"update 消费主表_元 set 实收=1"_s;
        QTest::newRow("delete") << u"delete from 消费主表_元"_s;
    }

    void yuanViewsAreReadOnly() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, sql);
        TestHotel h;
        const DbSession& db = h.dm().main();
        if (!db.isPostgres())
            QSKIP("the yuan views are made on the server only");
        db.exec(u"insert into 消费主表 (流水号,总流水号,实收) values ('202603150001',1,2880000)"_s);
        bool refused = false;
        try {
            // Each write form on the view must throw, and the base row must stay exactly as
            // inserted.
            db.exec(sql);
        } catch (const HotelError&) {
            refused = true;
        }
        QVERIFY2(refused, qPrintable(sql));
        QCOMPARE(h.scalar(u"select 流水号 || ' ' || 实收 from 消费主表"_s), u"202603150001 2880000"_s);
    }

    // A database made before the views gets them at its next start; a table that gained a column
    // shows it in its view.
    void olderServerDatabaseGetsTheViews() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const DbSession& db = h.dm().main();
        if (!db.isPostgres())
            QSKIP("the yuan views are made on the server only");
        // Two views are dropped and a money column is removed from 会员卡表 before the version is
        // marked older. ensure must then restore the column and recreate both views with the
        // table's current columns.
        db.exec(u"drop view 消费主表_元"_s);
        db.exec(u"drop view 会员卡表_元"_s);
        db.exec(u"alter table 会员卡表 drop column 储值金额"_s);
        db.exec(u"update 结构版本 set 结构版本 = 'older'"_s);
        QVERIFY(Schema::ensure(db, Schema::Database::Main));
        QCOMPARE(db.columns(u"消费主表_元"_s), db.columns(u"消费主表"_s));
        QVERIFY(db.columns(u"会员卡表_元"_s).contains(u"储值金额"_s));
        db.exec(u"insert into 会员卡表 (卡号,储值金额) values ('8888',1234567)"_s);
        // 1234567 ten-thousandths read through the view as 123.4567.
        QCOMPARE(h.scalar(u"select 储值金额::text from 会员卡表_元 where 卡号='8888'"_s), u"123.4567"_s);
        // With everything in place, a repeat ensure does nothing.
        QVERIFY(!Schema::ensure(db, Schema::Database::Main));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
