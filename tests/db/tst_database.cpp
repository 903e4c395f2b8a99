/*
 * Tests the database layer on SQLite and PostgreSQL. It covers how named parameters are rewritten
 * into positional marks for each dialect, exact value round trips, and bill number allocation
 * under conflicts, rollbacks and dropped connections. It also covers how driver errors become user
 * messages while the raw text goes to a log, patch upgrades driven by a command table, and how the
 * settings file chooses, creates and protects the databases. Rewrite and error-mapping tests need
 * no engine. Most other tests call HOTEL_REQUIRE_ENGINE, build a fresh TestHotel and, when they
 * need a second station, open another TDM on the same home folder. The error log path and the
 * message handler are process-wide, so each test that sets them resets them before its checks.
 */
#include "billing/billnumbers.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/textcodec.h"
#include "db/patchupgrade.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A bill header under fresh numbers of `day`, in a transaction of its own, as a settlement takes them.
BillNumbers::Numbers takeBill(const DbSession& db, const QDate& day) {
    // The header insert and its numbers commit together. If insertWithRetry throws, tx is
    // destroyed without a commit and the insert is rolled back, as
    // transactionRollsBackUnlessCommitted shows.
    Transaction tx(db);
    // The callback receives candidate numbers and reports whether its insert took them. With "on
    // conflict do nothing", a taken pair affects zero rows instead of raising an error, so
    // insertWithRetry can try again inside the same transaction.
    const BillNumbers::Numbers n = BillNumbers::insertWithRetry(db, day, [&](const BillNumbers::Numbers& k) {
        SqlQuery q(
            db,
            u"insert into 消费主表 (流水号,总流水号) values (:流水号,:总流水号) on conflict do nothing"_s);
        q.bind(u"流水号"_s, k.billNo).bind(u"总流水号"_s, k.totalNo).exec();
        // Exactly one row affected means the candidate pair was still free; zero means another row
        // already holds one of the two numbers.
        return q.rowsAffected() == 1;
    });
    tx.commit();
    return n;
}

} // namespace

// QtTest fixture: each private slot is a test, and each slot ending in _data fills that test's
// table of rows. The two static helpers write directly into the patch and main databases to set up
// patchUpgrade.
class TestDatabase : public QObject {
    Q_OBJECT

    static void addCommand(const DbSession& patch, const QString& version, const QString& kind,
                           const QString& sql) {
        // Adds one row to the patch database's command table: the version it belongs to, the
        // engine kind it is meant for, and the SQL text to run.
        SqlQuery(patch, u"insert into 命令表 (版本号,数据库,sql语句) values (:v,:k,:s)"_s)
            .bind(u"v"_s, version)
            .bind(u"k"_s, kind)
            .bind(u"s"_s, sql)
            .exec();
    }
    // Clearing the table first leaves exactly one version row, so the single-value read in
    // patchUpgrade cannot pick up a stale one.
    static void setStoredVersion(const DbSession& main, const QString& v) {
        main.exec(u"delete from 版本号"_s);
        SqlQuery(main, u"insert into 版本号 (版本号) values (:版本号)"_s).bind(u"版本号"_s, v).exec();
    }

private slots:
    // Each row gives the statement, its expected positional form, and the names in the order their
    // marks appear. A name used twice gets a mark and a list entry at each use.
    void rewrite_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("chinese names")
            << u"select * from 酒店手牌表 where 手牌号=:手牌号 and 主牌=:主牌"_s
            << u"select * from 酒店手牌表 where 手牌号=? and 主牌=?"_s << QStringList{u"手牌号"_s, u"主牌"_s};
        QTest::newRow("repeated name") << u"update t set a=:x where b=:x"_s << u"update t set a=? where b=?"_s
                                       << QStringList{u"x"_s, u"x"_s};
        QTest::newRow("quoted colon") << u"select ':不是参数' , a from t where b=:b"_s
                                      << u"select ':不是参数' , a from t where b=?"_s << QStringList{u"b"_s};
        QTest::newRow("escaped quote") << u"select 'it''s :x' from t where c=:c"_s
                                       << u"select 'it''s :x' from t where c=?"_s << QStringList{u"c"_s};
        QTest::newRow("cast") << u"select a::text from t where d=:d"_s << u"select a::text from t where d=?"_s
                              << QStringList{u"d"_s};
        QTest::newRow("time literal")
            << u"select '12:30:00' from t"_s << u"select '12:30:00' from t"_s << QStringList{};
    }
    void rewrite() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        QStringList got;
        // Called with no dialect, so these rows must hold for the default one.
        QCOMPARE(SqlQuery::rewrite(sql, &got), expected);
        QCOMPARE(got, names);
    }

    // Shapes the engines tokenise on their own terms: (dialect, statement, rewritten, names).
    void rewriteShapes_data() {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        // Rows tagged both run against each dialect; the other tags run against one dialect only.
        const QString both = u"both"_s, lite = u"sqlite"_s, pg = u"pg"_s;
        // A comment collapses to a single space. "select " plus that space plus " :a" gives the
        // three spaces before the first mark, and quotes or names inside the comment are ignored.
        QTest::newRow("block comment with quote")
            << both << u"select /* it's :x */ :a, :b"_s << u"select   ?, ?"_s << QStringList{u"a"_s, u"b"_s};
        // After a line comment, the trailing newline is kept: ":a -- ...\n" becomes "?" followed
        // by two spaces and the newline.
        QTest::newRow("line comment with quote")
            << both << u"select :a -- it's :x\n, :b"_s << u"select ?  \n, ?"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("question mark in comment")
            << both << u"select :a /* ? */, :b"_s << u"select ?  , ?"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("nested comment pg")
            << pg << u"select /* a /* b */ ' :x */ :a"_s << u"select   ?"_s << QStringList{u"a"_s};
        QTest::newRow("comment not nested sqlite")
            << lite << u"select /* a /* b */ :a"_s << u"select   ?"_s << QStringList{u"a"_s};
        // SQLite's bracket-quoted identifier comes out double-quoted. Its colon and quote are
        // never read as a parameter or a string.
        QTest::newRow("bracket identifier sqlite")
            << lite << u"select :a as [it's :x], :b"_s << u"select ? as \"it's :x\", ?"_s
            << QStringList{u"a"_s, u"b"_s};
        // In PostgreSQL, brackets are array subscripts rather than quotes, so the name inside them
        // is a parameter.
        QTest::newRow("bracket subscript pg")
            << pg << u"select (array[1,2])[:i]"_s << u"select (array[1,2])[?]"_s << QStringList{u"i"_s};
        QTest::newRow("backtick identifier sqlite")
            << lite << u"select :a as `x:y`"_s << u"select ? as `x:y`"_s << QStringList{u"a"_s};
        // A backslash-escaped quote in an E-string is rewritten as a doubled quote, and the "?"
        // and ":x" inside stay literal text.
        QTest::newRow("escape string pg")
            << pg << u"select E'it\\'s :x ?', :b"_s << u"select E'it''s :x ?', ?"_s << QStringList{u"b"_s};
        // A lower-case e prefix comes out as E, and the escaped backslash pair is kept as it is.
        QTest::newRow("escape string backslash pg")
            << pg << u"select e'a\\\\', :b"_s << u"select E'a\\\\', ?"_s << QStringList{u"b"_s};
        // Dollar-quoted text becomes an E-string: its single quote is doubled, so the literal
        // keeps its meaning.
        QTest::newRow("dollar string pg")
            << pg << u"select $$it's :x ?$$, :b"_s << u"select E'it''s :x ?', ?"_s << QStringList{u"b"_s};
        // With a tag, the inner "$$" stays literal text, and the single backslash is doubled
        // because the result is an E-string.
        QTest::newRow("tagged dollar string pg")
            << pg << u"select $q$a$$\\b$q$ || :b"_s << u"select E'a$$\\\\b' || ?"_s << QStringList{u"b"_s};
        // "$1" that follows an identifier character does not open a dollar-quoted string, so the
        // rest of the line is still scanned for names.
        QTest::newRow("positional dollar is no tag pg")
            << pg << u"select x$1 from t where a=:a"_s << u"select x$1 from t where a=?"_s
            << QStringList{u"a"_s};
        // Names can hold characters outside the Basic Multilingual Plane, which take two UTF-16
        // units each. The scan must keep both units in the name.
        QTest::newRow("name outside the basic plane")
            << both << u"select :𠀀名 , :b𝒳"_s << u"select ? , ?"_s << QStringList{u"𠀀名"_s, u"b𝒳"_s};
        // A name ends where the engines' identifiers end: "$" and every non-ASCII character belong to it.
        QTest::newRow("dollar inside a name") << both << u"update t set a=:a$a, b=:$b"_s
                                              << u"update t set a=?, b=?"_s << QStringList{u"a$a"_s, u"$b"_s};
        // A non-letter character beyond ASCII still extends the name; it does not end it.
        QTest::newRow("non-letter beyond ascii inside a name")
            << both << u"select :甲・乙, :\uF40D名"_s << u"select ?, ?"_s
            << QStringList{u"甲・乙"_s, u"\uF40D名"_s};
    }
    void rewriteShapes() {
        QFETCH(QString, dialect);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        for (const auto d : {DbSession::Dialect::SQLite, DbSession::Dialect::PostgreSQL}) {
            const bool isPg = d == DbSession::Dialect::PostgreSQL;
            // A "pg" row skips SQLite, a "sqlite" row skips PostgreSQL, and a "both" row runs on
            // each.
            if (dialect != u"both"_s && (dialect == u"pg"_s) != isPg)
                continue;
            QStringList got;
            QCOMPARE(SqlQuery::rewrite(sql, &got, d), expected);
            QCOMPARE(got, names);
        }
    }

    // Mixing a positional "?" with named parameters is refused wherever the "?" stands, including
    // right after a comment. A "?" inside a comment or literal, as earlier rows show, is accepted.
    void questionMarkWithNamesIsRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("between names") << u"select :a, ?, :b"_s;
        QTest::newRow("first") << u"select ?, :a"_s;
        QTest::newRow("after comment") << u"select /* x */ ? , :a"_s;
    }
    void questionMarkWithNamesIsRefused() {
        QFETCH(QString, sql);
        for (const auto d : {DbSession::Dialect::SQLite, DbSession::Dialect::PostgreSQL}) {
            QStringList got;
            // Each dialect must throw rather than return a statement whose marks would no longer
            // line up with the names.
            QVERIFY_THROWS_EXCEPTION(HotelError, SqlQuery::rewrite(sql, &got, d));
        }
    }

    // The same shapes run on the engine of this run: every value lands where its name stands.
    void engineReadsWhatTheRewriteReads_data() {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        const QString both = u"both"_s;
        // The "?" inside a string literal comes back as a plain "?", so the engine did not treat
        // it as a parameter.
        QTest::newRow("comment with quote and marks")
            << both << u"select :a as x, /* it's ? :z */ '?' as y, :b as z"_s
            << QStringList{u"A"_s, u"?"_s, u"B"_s};
        QTest::newRow("line comment")
            << both << u"select :a as x, -- it's ?\n :b as z"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("bracket name")
            << u"sqlite"_s << u"select :a as [it's ?], :b as z"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("escape string")
            << u"pg"_s << u"select E'it\\'s ?:x' as y, :b as z"_s << QStringList{u"it's ?:x"_s, u"B"_s};
        QTest::newRow("dollar string")
            << u"pg"_s << u"select $$it's ?:x\\$$ as y, :b as z"_s << QStringList{u"it's ?:x\\"_s, u"B"_s};
        QTest::newRow("nested comment")
            << u"pg"_s << u"select :a as x /* /* */ ' */, :b as z"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("wide name") << both << u"select :𠀀 as x, :b as z"_s << QStringList{u"W"_s, u"B"_s};
    }
    void engineReadsWhatTheRewriteReads() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, dialect);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        if (dialect != u"both"_s && (dialect == u"pg"_s) != TestHotel::usePostgres())
            QSKIP("a form of the other engine");
        TestHotel h;
        SqlQuery q(h.db(), sql);
        QStringList names;
        // The names come from the same rewrite SqlQuery uses, so every name in the statement gets
        // bound. "a" gets A, "b" gets B, and any other name gets W: in the wide-name row that
        // produces W then B.
        SqlQuery::rewrite(sql, &names, h.db().dialect());
        for (const QString& name : names)
            q.bind(name, name == u"a"_s ? u"A"_s : name == u"b"_s ? u"B"_s : u"W"_s);
        q.exec();
        QVERIFY(q.next());
        QStringList got;
        for (int i = 0; i < q.columnCount(); ++i)
            got << q.text(i);
        QCOMPARE(got, expected);
    }

    void valuesRoundTripExactly() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // The text contains a quote, a statement separator and a comment marker. It must be stored
        // and read back unchanged, without being run as SQL.
        const QString nasty = u"O'Brien'); drop table 酒店手牌表; --"_s;
        const Money big = Money::fromRaw(900719925474099312LL); // beyond a double's exact range
        const QDateTime t(QDate(2026, 12, 11), QTime(23, 59, 58));
        SqlQuery(
            h.db(),
            u"insert into 酒店手牌表 (手牌号,主客姓名,押金,开单时间,使用状态) values (:房,:名,:押金,:时间,:状态)"_s)
            .bind(u"房"_s, u"8101"_s)
            .bind(u"名"_s, nasty)
            .bind(u"押金"_s, big)
            .bind(u"时间"_s, t)
            .bind(u"状态"_s, u"占用"_s)
            .exec();
        SqlQuery q(h.db(), u"select * from 酒店手牌表 where 主客姓名=:名"_s);
        q.bind(u"名"_s, nasty).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(u"主客姓名"_s), nasty);
        QCOMPARE(q.money(u"押金"_s), big);
        QCOMPARE(q.dateTime(u"开单时间"_s), t);
        // The timestamp's text form is the date, a space, and the time to whole seconds, with no
        // fraction or zone.
        QCOMPARE(q.text(u"开单时间"_s), u"2026-12-11 23:59:58"_s);
        // The table still exists, so the bound text was never executed.
        QVERIFY(h.db().tableExists(u"酒店手牌表"_s));
    }

    void moneySumsStayExact() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // The exact sum is 0.0001 + 12.3456 + 99999999.9999 − 0.5 = 100000011.8456. That needs
        // twelve significant digits, all of which must survive the database's sum.
        const char* amounts[] = {"0.0001", "12.3456", "99999999.9999", "-0.5"};
        Money expected;
        for (const char* a : amounts) {
            const Money m = Money::parse(QString::fromLatin1(a));
            expected += m;
            SqlQuery(h.db(), u"insert into 店内消费记录 (主牌,金额) values ('8101',:金额)"_s)
                .bind(u"金额"_s, m)
                .exec();
        }
        SqlQuery q(h.db(), u"select sum(金额) as s from 店内消费记录 where 主牌=:主牌"_s);
        q.bind(u"主牌"_s, u"8101"_s).exec();
        QVERIFY(q.next());
        // Comparing the text form catches any rounding that summing in binary floating point would
        // introduce.
        QCOMPARE(q.money(u"s"_s).toString(), u"100000011.8456"_s);
        QCOMPARE(q.money(u"s"_s), expected);
    }

    void unboundOrUnknownParameterIsAnError() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        SqlQuery q(h.db(), u"select * from 酒店手牌表 where 手牌号=:手牌号"_s);
        // A parameter left unbound fails when the statement is executed.
        QVERIFY_THROWS_EXCEPTION(HotelError, q.exec());
        // Binding a name the statement does not contain fails right at bind time.
        QVERIFY_THROWS_EXCEPTION(HotelError, q.bind(u"主牌"_s, u"1"_s));
    }

    void billNumbersAreUnique() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const QString ins = u"insert into 消费主表 (流水号,总流水号) values (:流水号,:总流水号)"_s;
        SqlQuery(h.db(), ins).bind(u"流水号"_s, u"202612110001"_s).bind(u"总流水号"_s, 1).exec();
        // A repeated bill number breaks uniqueness even when the running number differs.
        QVERIFY_THROWS_EXCEPTION(
            HotelError,
            SqlQuery(h.db(), ins).bind(u"流水号"_s, u"202612110001"_s).bind(u"总流水号"_s, 2).exec());
        // A repeated running number is refused just as a repeated bill number is.
        QVERIFY_THROWS_EXCEPTION(
            HotelError,
            SqlQuery(h.db(), ins).bind(u"流水号"_s, u"202612110002"_s).bind(u"总流水号"_s, 1).exec());
        // Only the first insert survived, and the column it left unset reads back with its default
        // value.
        QCOMPARE(h.scalar(u"select 交班完毕 from 消费主表"_s), u"否"_s);
    }

    // A bill number another station took meanwhile fails the insert on the server; the retry
    // leaves no prepared statement behind and Qt no "Unable to free statement" warning.
    void billNumberRetryLeavesNoStatements() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // A captureless lambda is needed to pass as a QtMessageHandler function pointer, so the
        // warnings list is static rather than captured.
        static QStringList warnings;
        warnings.clear();
        // Catches every message until the previous handler is put back after the transaction. The
        // check below then sees any driver warning about freeing statements.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        // Counts the server's prepared statements on PostgreSQL. On SQLite it returns an empty
        // string, so the before/after comparison passes trivially.
        auto statements = [&] {
            if (!h.db().isPostgres())
                return QString();
            // Statements kept for reuse are the connection's own, freed with it: count the others.
            SqlQuery::forgetStatements(h.db().connectionName());
            SqlQuery q(h.db(), u"select count(*) from pg_prepared_statements"_s);
            q.exec();
            return q.next() ? q.text(0) : QString();
        };
        const QString before = statements();
        TDM other(h.home(), u"other"_s);
        const QDate day(2026, 3, 15);
        int attempts = 0;
        BillNumbers::Numbers got;
        {
            Transaction tx(h.db());
            SqlQuery alive(h.db(), u"select count(*) from 消费主表"_s); // open across the failure
            alive.exec();
            got = BillNumbers::insertWithRetry(h.db(), day, [&](const BillNumbers::Numbers& n) {
                const QString ins = u"insert into 消费主表 (流水号,总流水号) values (:流水号,:总流水号)"_s;
                // Only on PostgreSQL, and only on the first attempt, the other station inserts the
                // same pair on its own connection first. This connection's insert then hits a
                // conflict and returns false, forcing one retry.
                if (++attempts == 1 && h.db().isPostgres()) // the other station commits these numbers first
                    SqlQuery(other.main(), ins)
                        .bind(u"流水号"_s, n.billNo)
                        .bind(u"总流水号"_s, n.totalNo)
                        .exec();
                // The conflict clause keeps the open transaction usable after a duplicate, so the
                // retry can run inside it.
                SqlQuery mine(h.db(), ins + u" on conflict do nothing"_s);
                mine.bind(u"流水号"_s, n.billNo).bind(u"总流水号"_s, n.totalNo).exec();
                return mine.rowsAffected() == 1;
            });
            tx.commit();
        }
        qInstallMessageHandler(previous);
        // The same number of prepared statements as before: the failed attempt left none behind on
        // the server.
        QCOMPARE(statements(), before);
        QVERIFY2(warnings.filter(u"free statement"_s, Qt::CaseInsensitive).isEmpty(),
                 qPrintable(warnings.join(u'\n')));
        if (h.db().isPostgres()) {
            QCOMPARE(attempts, 2);
            QCOMPARE(got.billNo, u"202603150002"_s);
        }
        // As many distinct bill numbers as rows means no number was handed out twice.
        QCOMPARE(h.scalar(u"select count(distinct 流水号) from 消费主表"_s),
                 h.scalar(u"select count(*) from 消费主表"_s));
    }

    // Numbers follow the bills already stored, however they were stored: the day's serial goes on
    // from the day's largest (or starts at 0001) and the running number from the largest overall.
    void billNumbersFollowStoredBills_data() {
        QTest::addColumn<QStringList>("stored");   // 流水号/总流水号 written directly
        QTest::addColumn<QStringList>("expected"); // two bills taken afterwards, then one more stored
        // With nothing stored, the day's serial starts at 0001 and the running number at 1.
        QTest::newRow("empty") << QStringList() << QStringList{u"202603150001/1"_s, u"202603150002/2"_s};
        QTest::newRow("other days only")
            << QStringList{u"202603140007/41"_s} << QStringList{u"202603150001/42"_s, u"202603150002/43"_s};
        QTest::newRow("day under way")
            << QStringList{u"202603150003/10"_s} << QStringList{u"202603150004/11"_s, u"202603150005/12"_s};
        // A stored bill on a later day does not move this day's serial, which starts at 0001. The
        // running number still follows it: 50 gives 51.
        QTest::newRow("a later day stored (clock set back)")
            << QStringList{u"202603160002/50"_s} << QStringList{u"202603150001/51"_s, u"202603150002/52"_s};
        // The "+" row is stored after the first take. The first take gets serial 0001 and running
        // number 1, the stored row holds 0002/90, and the second take continues at 0003/91.
        QTest::newRow("stored between takes")
            << QStringList{u"+202603150002/90"_s} << QStringList{u"202603150001/1"_s, u"202603150003/91"_s};
    }
    void billNumbersFollowStoredBills() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        TestHotel h;
        const QDate day(2026, 3, 15);
        // Writes the pair directly, without going through BillNumbers, as another writer might.
        const auto store = [&](const QString& pair) {
            const QStringList p = pair.split(u'/');
            SqlQuery(h.db(), u"insert into 消费主表 (流水号,总流水号) values (:流水号,:总流水号)"_s)
                .bind(u"流水号"_s, p[0])
                .bind(u"总流水号"_s, p[1].toLongLong())
                .exec();
        };
        const auto take = [&] {
            const BillNumbers::Numbers n = takeBill(h.db(), day);
            return n.billNo + u'/' + QString::number(n.totalNo);
        };
        QStringList later; // "+" rows are stored after the first take
        // Rows marked "+" are held back until after the first take, and the mark is stripped. All
        // other rows are stored right away.
        for (const QString& s : stored)
            s.startsWith(u'+') ? void(later << s.mid(1)) : store(s);
        // Bill numbers are taken before and after the held-back rows are stored, so both reads of
        // the stored state are checked.
        QStringList got{take()};
        for (const QString& s : later)
            store(s);
        got << take();
        QCOMPARE(got, expected);
        QCOMPARE(h.scalar(u"select count(distinct 流水号) from 消费主表"_s),
                 h.scalar(u"select count(*) from 消费主表"_s));
    }

    // Numbers are dense on both engines: a settlement that rolls back after taking its numbers, a
    // station that dies while it holds them, and stations whose clocks lie on either side of
    // midnight leave no hole in a day's serials or in the running number.
    void billNumbersLeaveNoHoles_data() {
        QTest::addColumn<QStringList>("steps"); // take / rollback / gone, then the day of March
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rolled back") << QStringList{u"take 15"_s, u"rollback 15"_s, u"take 15"_s}
                                     << QStringList{u"202603150001/1"_s, u"202603150002/2"_s};
        QTest::newRow("first of the day rolled back")
            << QStringList{u"rollback 15"_s, u"take 15"_s, u"take 15"_s}
            << QStringList{u"202603150001/1"_s, u"202603150002/2"_s};
        QTest::newRow("station gone mid-save") << QStringList{u"take 15"_s, u"gone 15"_s, u"take 15"_s}
                                               << QStringList{u"202603150001/1"_s, u"202603150002/2"_s};
        // Serials count per day, while the running number counts across all days. The steps give
        // 0001/1 on the first day and 0001/2 on the next. The rolled-back take on the next day
        // leaves no gap, so its later take gets 0002/4.
        QTest::newRow("clocks apart at midnight")
            << QStringList{u"take 15"_s, u"take 16"_s, u"take 15"_s, u"rollback 16"_s, u"take 16"_s}
            << QStringList{u"202603150001/1"_s, u"202603160001/2"_s, u"202603150002/3"_s,
                           u"202603160002/4"_s};
    }
    void billNumbersLeaveNoHoles() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        TestHotel h;
        for (const QString& step : steps) {
            // The first word of a step is its kind and the second is the day of the month.
            const QString kind = step.section(u' ', 0, 0);
            // Every step falls in the same month; only the day of the month changes.
            const QDate day(2026, 3, step.section(u' ', 1).toInt());
            if (kind == u"take"_s) {
                takeBill(h.db(), day);
                continue;
            }
            // Another station takes numbers and writes its header, then never commits.
            TDM other(h.home(), u"other"_s);
            Transaction tx(other.main());
            SqlQuery(other.main(), u"select 1"_s).exec(); // the transaction has begun on the server too
            const BillNumbers::Numbers n =
                BillNumbers::insertWithRetry(other.main(), day, [&](const BillNumbers::Numbers& k) {
                    SqlQuery q(other.main(),
                               u"insert into 消费主表 (流水号,总流水号) values (:流水号,:总流水号) "
                               "on conflict do nothing"_s);
                    q.bind(u"流水号"_s, k.billNo).bind(u"总流水号"_s, k.totalNo).exec();
                    return q.rowsAffected() == 1;
                });
            QVERIFY(!n.billNo.isEmpty());
            // Only PostgreSQL can end the other station's server session. On SQLite a "gone" step
            // falls back to a rollback, like a "rollback" step.
            if (kind == u"gone"_s && h.db().isPostgres()) {
                // What the server sees of a station killed or cut off: its connection ends.
                SqlQuery pid(other.main(), u"select pg_backend_pid()"_s);
                pid.exec();
                QVERIFY(pid.next());
                const qint64 backend = pid.value(0).toLongLong();
                // Finishing the pid query before the session ends leaves no open result behind on
                // the other connection.
                pid.raw().finish();
                SqlQuery(h.db(), u"select pg_terminate_backend(:pid)"_s).bind(u"pid"_s, backend).exec();
                // QTRY_COMPARE polls until the server no longer lists that backend. This makes
                // sure its transaction has been undone before the next take reads the stored
                // numbers.
                QTRY_COMPARE(h.scalar(u"select count(*) from pg_stat_activity where pid="_s +
                                      QString::number(backend)),
                             u"0"_s);
            } else {
                // Undoes the other station's header and, with it, the numbers it held. The
                // Transaction and the TDM then go out of scope at the end of the loop body.
                tx.rollback();
            }
        }
        QStringList got;
        // Ordered by running number, so the expected list shows the numbers leave no gap.
        SqlQuery q(h.db(), u"select 流水号,总流水号 from 消费主表 order by 总流水号"_s);
        q.exec();
        while (q.next())
            got << q.text(0) + u'/' + q.text(1);
        QCOMPARE(got, expected);
    }

    // Common failures reach people in Chinese with what to do; the database's text goes to bug.txt.
    void databaseErrorsInChinese_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // a piece of the message, or the text itself
        QTest::newRow("sqlite busy") << u"5"_s << u"database is locked"_s << u"稍后再试"_s;
        QTest::newRow("sqlite full") << u"13"_s << u"database or disk is full"_s << u"磁盘空间"_s;
        QTest::newRow("sqlite io") << u"10"_s << u"disk I/O error"_s << u"磁盘空间"_s;
        QTest::newRow("sqlite read-only") << u"8"_s << u"attempt to write a readonly database"_s << u"只读"_s;
        QTest::newRow("sqlite cannot open") << u"14"_s << u"unable to open database file"_s << u"无法打开"_s;
        QTest::newRow("sqlite corrupt") << u"11"_s << u"database disk image is malformed"_s << u"备份恢复"_s;
        QTest::newRow("sqlite not a database") << u"26"_s << u"file is not a database"_s << u"备份恢复"_s;
        QTest::newRow("pg deadlock") << u"40P01"_s << u"deadlock detected"_s << u"重新操作"_s;
        QTest::newRow("pg serialization") << u"40001"_s << u"could not serialize access"_s << u"重新操作"_s;
        QTest::newRow("pg disk full") << u"53100"_s << u"could not extend file"_s << u"磁盘空间"_s;
        QTest::newRow("pg connection lost") << u"57P01"_s << u"terminating connection"_s << u"连接中断"_s;
        QTest::newRow("pg connection class")
            << u"08006"_s << u"server closed the connection"_s << u"连接中断"_s;
        // A unique violation is not translated: the message equals the driver text, so nothing is
        // written to the log.
        QTest::newRow("unique stays as it is")
            << u"23505"_s << u"duplicate key value"_s << u"duplicate key value"_s;
    }
    void databaseErrorsInChinese() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString log = dir.filePath(u"bug.txt"_s);
        // The log path is set only around userMessage and cleared right after, so no later test
        // writes into this temporary folder.
        DbSession::setErrorLog(log);
        const QString message =
            DbSession::userMessage(QSqlError(u"driver"_s, text, QSqlError::StatementError, code));
        DbSession::setErrorLog(QString());
        QVERIFY2(message.contains(expected), qPrintable(message));
        QFile f(log);
        // A message that differs from the driver text counts as translated. The log file must
        // exist exactly in that case.
        const bool mapped = message != text;
        QCOMPARE(f.open(QIODevice::ReadOnly), mapped);
        if (mapped)
            QVERIFY(QString::fromUtf8(f.readAll()).contains(text));
    }

    // A server that cannot be connected to: each common cause says its own remedy (not "connection
    // lost"), and the server's own text goes to bug.txt.
    void connectFailuresSayWhatToDo_data() {
        QTest::addColumn<QString>("server"); // empty: the test cluster
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("logged"); // a piece of the server's text
        // The folder part of the server string does not exist, so no socket can be reached there.
        QTest::newRow("no server") << u"/nonexistent-socket-folder:1"_s << u"postgres"_s << u"postgres"_s
                                   << u"无法连接数据库服务器“/nonexistent-socket-folder:1”"_s << u"socket"_s;
        QTest::newRow("no such database") << QString() << u"postgres"_s << u"no_such_hotel"_s
                                          << u"没有数据库“no_such_hotel”"_s << u"does not exist"_s;
        QTest::newRow("no such user") << QString() << u"no_such_clerk"_s << u"postgres"_s
                                      << u"拒绝用户“no_such_clerk”登录"_s << u"does not exist"_s;
    }
    void connectFailuresSayWhatToDo() {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QString, expected);
        QFETCH(QString, logged);
        // An empty server column means the test cluster, whose host and port come from the
        // environment.
        if (server.isEmpty()) {
            HOTEL_REQUIRE_ENGINE();
            if (!TestHotel::usePostgres())
                QSKIP("needs the test cluster");
            server =
                qEnvironmentVariable("HOTEL_TEST_PGHOST") + u':' + qEnvironmentVariable("HOTEL_TEST_PGPORT");
        }
        // The parsed server is kept, but user and database are replaced with the row's values so
        // each failure has a single cause.
        DbSession::ServerParams p = DbSession::parseServer(server);
        p.user = user;
        p.database = database;
        QTemporaryDir dir;
        const QString log = dir.filePath(u"bug.txt"_s);
        DbSession::setErrorLog(log);
        QString message;
        try {
            // Expected to throw. If it does not, message stays empty and the check below fails.
            DbSession::openPostgres(p, u"connect_failure"_s);
        } catch (const HotelError& e) {
            message = e.message();
        }
        DbSession::setErrorLog(QString());
        QVERIFY2(message.contains(expected), qPrintable(message));
        // Each cause must give its own message rather than the generic lost-connection one.
        QVERIFY(!message.contains(u"连接中断"_s));
        // A failed open leaves no connection registered under the name it tried.
        QVERIFY(!QSqlDatabase::contains(u"connect_failure"_s));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The log holds the server's own text; case is ignored because the server's wording may
        // vary.
        QVERIFY(QString::fromUtf8(f.readAll()).contains(logged, Qt::CaseInsensitive));
    }

    // The same on the engine itself: a full database, a read-only one, and a writer that waits for
    // another station's transaction until the timeout before it refuses.
    void sqliteFailuresReachPeopleInChinese() {
        HOTEL_REQUIRE_ENGINE();
        if (TestHotel::usePostgres())
            QSKIP("SQLite's own failures");
        TestHotel h;
        // Returns the message of a HotelError thrown by f, or an empty string when nothing was
        // thrown.
        auto failure = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const HotelError& e) {
                return e.message();
            }
            return QString();
        };
        h.db().exec(u"PRAGMA query_only=1"_s);
        QVERIFY(failure([&] {
                    h.db().exec(u"insert into 退菜原因 (退菜原因) values ('上错')"_s);
                }).contains(u"只读"_s));
        h.db().exec(u"PRAGMA query_only=0"_s);

        TDM other(h.home(), u"other"_s);
        // The other station's open transaction keeps this connection's own Transaction from
        // starting until the busy timeout runs out.
        Transaction holds(other.main());
        // The engine retries for 300 ms before giving up. An elapsed time of at least 250 ms shows
        // it waited rather than failing at once, with some slack for the timer.
        h.db().exec(u"PRAGMA busy_timeout=300"_s);
        QElapsedTimer waited;
        waited.start();
        const QString busy = failure([&] { Transaction tx(h.db()); });
        QVERIFY2(busy.contains(u"数据库正忙"_s), qPrintable(busy));
        QVERIFY(waited.elapsed() >= 250);
        holds.rollback();

        const QString big = QString(3000, u'长');
        // Capping the file at two pages beyond its current size makes the 50 inserts of
        // 3000-character text run out of room.
        h.db().exec(u"PRAGMA max_page_count=%1"_s.arg(h.scalar(u"PRAGMA page_count"_s).toInt() + 2));
        const QString full = failure([&] {
            for (int i = 0; i < 50; ++i)
                SqlQuery(h.db(), u"insert into 退菜原因 (退菜原因) values (:x)"_s).bind(u"x"_s, big).exec();
        });
        QVERIFY2(full.contains(u"磁盘空间"_s), qPrintable(full));
        QFile bug(h.dm().path(u"bug.txt"_s));
        QVERIFY(bug.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(bug.readAll());
        // The log keeps the driver text of both failures, the full database and the locked one.
        QVERIFY2(logged.contains(u"full"_s) && logged.contains(u"locked"_s), qPrintable(logged));
    }

    // A read left open on a station's connection pins an old snapshot: the write transaction that
    // follows must still wait for (and see) what another station committed meanwhile.
    void readLeftOpenDoesNotLockTheWriter() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        for (const char* r : {"上错", "客人不要", "太咸"})
            SqlQuery(h.db(), u"insert into 退菜原因 (退菜原因) values (:r)"_s)
                .bind(u"r"_s, QString::fromUtf8(r))
                .exec();
        SqlQuery open(h.db(), u"select 退菜原因 from 退菜原因"_s);
        open.exec();
        QVERIFY(open.next()); // more rows follow: the statement stays open
        TDM other(h.home(), u"other"_s);
        // The other station commits outside any transaction, while this connection's read is still
        // open.
        other.main().exec(u"insert into 退菜原因 (退菜原因) values ('另一台')"_s);
        Transaction tx(h.db());
        h.db().exec(u"insert into 退菜原因 (退菜原因) values ('本机')"_s);
        tx.commit();
        // Three seeded rows, one from the other station and one from this one: five in all. The
        // writer saw the other station's commit.
        QCOMPARE(h.scalar(u"select count(*) from 退菜原因"_s), u"5"_s);
    }

    void transactionRollsBackUnlessCommitted() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        {
            // Destroyed without commit, so the insert is rolled back.
            Transaction tx(h.db());
            h.db().exec(u"insert into 退菜原因 (退菜原因) values ('上错')"_s);
        }
        // The uncommitted insert left nothing behind.
        QCOMPARE(h.scalar(u"select count(*) from 退菜原因"_s), u"0"_s);
        {
            Transaction tx(h.db());
            h.db().exec(u"insert into 退菜原因 (退菜原因) values ('上错')"_s);
            tx.commit();
        }
        QCOMPARE(h.scalar(u"select count(*) from 退菜原因"_s), u"1"_s);
    }

    // Each row: stored version, commands "version|kind|marker" (the marker names a table the command
    // creates), the tables expected afterwards, the stored version expected afterwards.
    void patchUpgrade_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QString>("after");
        const QString k = u"@"_s; // replaced by this engine's kind
        QTest::newRow("empty table counts as base")
            << QString() << QStringList{k + u"|200912070000|p1"_s, k + u"|201001010000|p2"_s}
            << QStringList{u"p2"_s} << u"201001010000"_s;
        // A command whose version equals the stored one is not run again. A later command runs,
        // and its version becomes the stored one.
        QTest::newRow("lower exclusive upper inclusive")
            << u"201001010000"_s << QStringList{k + u"|201001010000|p1"_s, k + u"|201102030405|p2"_s}
            << QStringList{u"p2"_s} << u"201102030405"_s;
        // Dots in versions are ignored when comparing, and the version written back has none.
        QTest::newRow("dots ignored")
            << u"2010.01.01.0000"_s << QStringList{k + u"|2010.01.01.0000|p1"_s, k + u"|2011.02.03.0405|p2"_s}
            << QStringList{u"p2"_s} << u"201102030405"_s;
        // Commands meant for the other engine kind are skipped, even when their version is in
        // range.
        QTest::newRow("other kind not run")
            << QString() << QStringList{u"other|201001010000|p1"_s, k + u"|201001010000|p2"_s}
            << QStringList{u"p2"_s} << u"201001010000"_s;
        // A failing command does not stop the upgrade: the later command still runs, and the
        // stored version moves past both.
        QTest::newRow("failing command skipped")
            << QString() << QStringList{k + u"|201001010000|!"_s, k + u"|201001020000|p2"_s}
            << QStringList{u"p2"_s} << u"201001020000"_s;
        QTest::newRow("up to date runs nothing")
            << u"201001020000"_s << QStringList{k + u"|201001020000|p1"_s} << QStringList{}
            << u"201001020000"_s;
        QTest::newRow("no commands of this kind")
            << u"201001020000"_s << QStringList{u"other|201001030000|p1"_s} << QStringList{} << QString();
    }
    void patchUpgrade() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, stored);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, created);
        QFETCH(QString, after);
        TestHotel h;
        setStoredVersion(h.db(), stored);
        const QString kind = h.db().patchKind();
        const QString otherKind = kind == u"sql"_s ? u"access"_s : u"sql"_s;
        for (const QString& c : commands) {
            const QStringList f = c.split(u'|');
            // The "!" marker becomes a statement on a table that does not exist, so it fails when
            // run.
            const QString sql = f[2] == u"!"_s ? u"alter table 不存在的表 add column x text"_s
                                               : u"create table %1 (x text)"_s.arg(f[2]);
            // "@" stands for this engine's kind; any other first field becomes the other kind.
            addCommand(h.dm().patch(), f[1], f[0] == u"@"_s ? kind : otherKind, sql);
        }
        h.reopen(); // the upgrade runs when the data module opens
        // Only p1 and p2 are checked, and each must exist exactly when the row lists it as
        // created.
        for (const QString& p : {u"p1"_s, u"p2"_s})
            QCOMPARE(h.db().tableExists(p), created.contains(p));
        QCOMPARE(h.scalar(u"select 版本号 from 版本号"_s), after);
        // A second start finds the range empty.
        h.reopen();
        // The second start finds the range empty, so no command runs.
        QCOMPARE(h.dm().upgrade().executed, 0);
    }

    void runModeFromKfIni_data() {
        QTest::addColumn<QByteArray>("kf");
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("missing key") << QByteArray("[服务器]\r\n值=db.example\r\n");
        QTest::newRow("empty mode") << QByteArray("[运行模式]\r\n值=\r\n");
        QTest::newRow("standalone") << QByteArray("[运行模式]\r\n值=单机版\r\n");
        QTest::newRow("default") << QByteArray("[运行模式]\r\n值=default\r\n");
    }
    void runModeFromKfIni() {
        QFETCH(QByteArray, kf);
        QTemporaryDir dir;
        // The missing-file row writes nothing, so the program starts with no kf.ini at all.
        if (!kf.isEmpty()) {
            QFile f(dir.filePath(u"kf.ini"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kf);
        }
        TDM dm(dir.path(), u"runmode"_s);
        // Every row ends in standalone mode on SQLite, with its three database files created in
        // the folder.
        QCOMPARE(AppSettings::instance().runMode, u"单机版"_s);
        QVERIFY(dm.main().isSqlite());
        QVERIFY(QFile::exists(dir.filePath(u"mr.db"_s)));
        QVERIFY(QFile::exists(dir.filePath(u"buding.db"_s)));
        QVERIFY(QFile::exists(dir.filePath(u"temp.db"_s)));
    }

    // The hotel's databases hold guests and password hashes: their owner's alone from the start,
    // and an older file left readable by everyone is narrowed when the program opens it (one the
    // hotel's group reads keeps that). SQLite gives its side files the database's mode.
    void databaseFilesArePrivate_data() {
        QTest::addColumn<int>("before"); // mr.db's mode before the program opens it, -1: new hotel
        QTest::addColumn<int>("after");
        QTest::newRow("new hotel") << -1 << 0600;
        QTest::newRow("readable by everyone") << 0644 << 0600;
        QTest::newRow("the hotel's group reads it") << 0640 << 0640;
    }
    void databaseFilesArePrivate() {
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        auto mode = [&](const QString& name) {
            // Returns -1 when the file cannot be found; otherwise its permission bits only.
            struct stat st {};
            if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &st) != 0)
                return -1;
            return int(st.st_mode & 0777);
        };
        // For an existing hotel, the files are created first, then loosened to the row's mode
        // before the program opens them again.
        if (before >= 0) {
            { TDM first(dir.path(), u"private0"_s); }
            for (const QString& f : {u"mr.db"_s, u"temp.db"_s})
                QCOMPARE(::chmod(QFile::encodeName(dir.filePath(f)).constData(), mode_t(before)), 0);
        }
        TDM dm(dir.path(), u"private"_s);
        // The write creates the WAL side file, so its mode can be checked too.
        dm.main().exec(u"insert into 登陆日志 (类型,用户名) values ('登陆','x')"_s);
        QCOMPARE(mode(u"mr.db"_s), after);
        QCOMPARE(mode(u"temp.db"_s), after);
        // The WAL file carries the same mode as the database: 0600 in the first two rows, 0640 in
        // the last.
        QCOMPARE(mode(u"mr.db-wal"_s), after);
    }

    // A settings file that does not clearly say standalone never opens the local file.
    void unclearRunModeStopsTheStart_data() {
        QTest::addColumn<QByteArray>("kf");
        // The server points to a folder that does not exist, so a network start cannot connect
        // there.
        const QByteArray server = "[服务器]\r\n值=/nonexistent-socket-dir:5999\r\n";
        const QByteArray database = "[数据库名]\r\n值=nodb\r\n";
        QTest::newRow("other value") << QByteArray("[运行模式]\r\n值=单机\r\n");
        QTest::newRow("undecodable value") << QByteArray("[运行模式]\r\n值=\x80\x80\r\n");
        QTest::newRow("network without server") << QByteArray("[运行模式]\r\n值=网络版\r\n") + database;
        QTest::newRow("network without database") << QByteArray("[运行模式]\r\n值=网络版\r\n") + server;
        // Here, and in the next row, the mode reads clearly as the network version. The start
        // fails because the server cannot be reached, and the check is that no local file was
        // opened in its place.
        QTest::newRow("utf8 file with one gbk line") << QByteArray("[运行模式]\r\n值=网络版\r\n; ") +
                                                            TextCodec::toGbk(u"旧工作站写的注释"_s) + "\r\n" +
                                                            server + database;
        QTest::newRow("gbk comment byte")
            << QByteArray("; \x80\r\n[运行模式]\r\n值=网络版\r\n") + server + database;
    }
    void unclearRunModeStopsTheStart() {
        QFETCH(QByteArray, kf);
        QTemporaryDir dir;
        QFile f(dir.filePath(u"kf.ini"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kf);
        f.close();
        bool failed = false;
        try {
            TDM dm(dir.path(), u"unclear"_s);
        } catch (const TDM::ConnectFailed&) {
            failed = true;
        }
        QVERIFY(failed);
        // No local database was created on the way to the failure.
        QVERIFY(!QFile::exists(dir.filePath(u"mr.db"_s)));
    }

    // A line retyped by a GBK editor leaves the rest of a UTF-8 kf.ini readable, and a save
    // changes only the line written.
    void mixedEncodingKfStillReachesTheServer() {
        HOTEL_REQUIRE_ENGINE();
        if (!TestHotel::usePostgres())
            QSKIP("needs the server");
        TestHotel h;
        const QString path = h.dm().path(u"kf.ini"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // The settings file written by the test hotel is plain UTF-8 until the GBK line is added.
        QVERIFY(TextCodec::isValidUtf8(bytes));
        const QByteArray gbkLine = "; " + TextCodec::toGbk(u"旧注释"_s) + "\r\n";
        // The GBK line goes first, so everything the reader needs comes after bytes that are not
        // valid UTF-8.
        bytes.prepend(gbkLine);
        h.writeFile(u"kf.ini"_s, bytes);
        h.reopen();
        QVERIFY(h.db().isPostgres());
        QCOMPARE(AppSettings::instance().runMode, u"网络版"_s);

        // The old value is kept so the expected file can be built by replacing only that line.
        const QByteArray before = IniFile(path).read(u"用户名"_s, u"值"_s).toUtf8();
        IniFile(path).write(u"用户名"_s, u"值"_s, u"前台"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        f.close();
        const QByteArray user = IniFile(path).read(u"用户名"_s, u"值"_s).toUtf8();
        QCOMPARE(IniFile(path).read(u"用户名"_s, u"值"_s), u"前台"_s);
        QVERIFY(after.startsWith(gbkLine));
        QVERIFY(after.contains("值=" + user + "\r\n"));
        QByteArray expected = bytes;
        // Apart from the rewritten line, the file must match byte for byte, including the GBK
        // comment.
        expected.replace("值=" + before + "\r\n", "值=" + user + "\r\n");
        QCOMPARE(after, expected);
    }

    void networkFailureIsReported() {
        QTemporaryDir dir;
        IniFile kf(dir.filePath(u"kf.ini"_s));
        kf.write(u"运行模式"_s, u"值"_s, u"网络版"_s);
        // The socket folder lies inside the empty temporary directory and does not exist, so the
        // connection must fail.
        kf.write(u"服务器"_s, u"值"_s, dir.filePath(u"nosocket"_s) + u":5999"_s);
        kf.write(u"用户名"_s, u"值"_s, u"nobody"_s);
        kf.write(u"数据库名"_s, u"值"_s, u"nodb"_s);
        bool failed = false;
        try {
            TDM dm(dir.path(), u"netfail"_s);
        } catch (const TDM::ConnectFailed& e) {
            failed = true;
            // The exception carries the database's own text alongside the fixed user message.
            QVERIFY(!e.databaseText.isEmpty());
        }
        QVERIFY(failed);
        QCOMPARE(TDM::kConnectFailed, u"连接失败，请您先进行数据库设置！！"_s);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
