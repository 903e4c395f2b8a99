/*
 * Runs the hotelctl program as a child process against a fresh hotel and checks what it prints and
 * what it leaves in the database and folder. Every run goes through hotelctl(), which passes the
 * home folder, a fixed --now clock, and the admin operator's name and password in the environment;
 * sql() and scalar() build query helpers on top of it. Most tests first run `init`, often with
 * --demo, in a NewHotel. They then inspect the result with further `sql` runs, or open the
 * database directly where hotelctl hides a column. The settings and upgrade tests instead start
 * from a TestHotel with an administrator added, so the same credentials log in.
 */
#include "basedata/hotelsetup.h"
#include "core/money.h"
#include "core/passwordhash.h"
#include "core/textcodec.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "support/processrun.h"
#include "support/testhotel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Run = ProcessRun;

// As the administrator every new hotel gets.
Run hotelctl(const QString& home, const QStringList& args) {
    // The frozen --now makes time-derived values reproducible: the demo's dirty room is expected
    // to have a checkout time exactly a quarter hour before it.
    return runProcess(QString::fromUtf8(HOTELCTL_PATH),
                      QStringList{u"--home"_s, home, u"--now"_s, u"2025-03-10 14:00:00"_s} + args,
                      {{u"HOTEL_OPERATOR"_s, u"admin"_s}, {u"HOTEL_PASSWORD"_s, u"admin"_s}});
}

Run sql(const QString& home, const QString& statement) {
    // The whole statement goes to the `sql` subcommand as a single argument, so spaces and
    // semicolons reach hotelctl unsplit.
    return hotelctl(home, {u"sql"_s, statement});
}

// One value of a one-row, one-column query through hotelctl.
QString scalar(const QString& home, const QString& statement) {
    // The output is expected as a header line plus one data line. Any other shape, or a nonzero
    // exit code, yields a marker such as "<1 message>", so a failing QCOMPARE shows the exit code
    // and stderr instead of a wrong value.
    const Run r = sql(home, statement);
    const QStringList lines = r.lines();
    return r.rc == 0 && lines.size() == 2 ? lines[1] : u"<%1 %2>"_s.arg(r.rc).arg(r.err);
}

} // namespace

// A folder ready for `init`: on SQLite an empty folder, on the server the test cluster's new
// database named by the kf.ini that TestHotel writes (it holds no mr.db).
class NewHotel {
public:
    // On SQLite m_hotel stays null and home() falls back to the temporary folder.
    NewHotel() {
        if (TestHotel::usePostgres())
            m_hotel = std::make_unique<TestHotel>();
    }
    QString home() const { return m_hotel ? m_hotel->home() : m_dir.path(); }

private:
    // Constructed on both engines; on the server it only goes unused.
    QTemporaryDir m_dir;
    std::unique_ptr<TestHotel> m_hotel;
};

class TstHotelctl : public QObject {
    Q_OBJECT
private slots:
    void initDemoFillsTheHotel();
    void initTwiceRefuses();
    void sqlRefusesWrites_data();
    void sqlRefusesWrites();
    void sqlPrintsMoneyAndDates();
    void sqlExplainsTheScaleAndConvertsAliases();
    void sqlNeverShowsPasswords_data();
    void sqlNeverShowsPasswords();
    void sqlStopsAtItsTimeLimit();
    void newHotelFilesArePrivate();
    void settingsShowsDefaultsAndEdits_data();
    void settingsShowsDefaultsAndEdits();
    void upgradeRunsPendingCommands();
};

// A demo init must report and create 40 rooms, the ini files, a stock list that matches the item
// catalogue, one administrator and the report templates.
void TstHotelctl::initDemoFillsTheHotel() {
    HOTEL_REQUIRE_ENGINE();
    NewHotel h;
    const Run init = hotelctl(h.home(), {u"init"_s, u"--demo"_s});
    QVERIFY2(init.rc == 0, qPrintable(init.err));
    QVERIFY(init.out.contains(u"房间\t40"_s));
    if (!TestHotel::usePostgres())
        QVERIFY(QFileInfo::exists(QDir(h.home()).filePath(u"mr.db"_s)));
    // The three ini files are expected on the server engine too, not only beside mr.db.
    for (const char* ini : {"kf.ini", "sz.ini", "oem.ini"})
        QVERIFY2(QFileInfo::exists(QDir(h.home()).filePath(QString::fromLatin1(ini))), ini);
    // The demo hotel accrues room charges by itself; every other rule keeps its default.
    const Run settings = hotelctl(h.home(), {u"settings"_s});
    QVERIFY(settings.lines().contains(u"房费自动计算\t自动计算"_s));
    QVERIFY(settings.lines().contains(u"起始天数\t0.5"_s));

    const Run rooms = sql(h.home(), u"select * from 酒店手牌表 order by 手牌号"_s);
    QVERIFY2(rooms.rc == 0, qPrintable(rooms.err));
    const QStringList lines = rooms.lines();
    // 41 lines means the header plus the 40 rooms that init reported.
    QCOMPARE(lines.size(), 41);
    const QStringList header = lines[0].split(u'\t');
    QCOMPARE(header[0], u"手牌号"_s);
    // Columns are found by header name, so only 手牌号 must come first. Requiring each index above 0
    // rules out both a missing column (-1) and a collision with 手牌号.
    const int state = int(header.indexOf(u"使用状态"_s));
    const int deposit = int(header.indexOf(u"押金"_s));
    const int owner = int(header.indexOf(u"主牌"_s));
    QVERIFY(state > 0 && deposit > 0 && owner > 0);
    int idle = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        QCOMPARE(cells.size(), header.size());
        QCOMPARE(cells[deposit], u"0"_s); // money in shortest form, not ten-thousandths
        QCOMPARE(cells[owner], QString());
        idle += cells[state] == u"空闲"_s;
    }
    // The demo leaves between one and four of the 40 rooms in some state other than 空闲, such as
    // the dirty room checked in sqlPrintsMoneyAndDates.
    QVERIFY(idle >= 36 && idle < 40);

    const Run types = sql(h.home(), u"select 包房类型, 单价, 钟点房价 from 酒店包房类型 order by id"_s);
    QCOMPARE(types.lines().mid(1), (QStringList{u"标准间\t168\t30"_s, u"大床房\t198\t35"_s,
                                                u"商务套房\t388\t60"_s, u"豪华套房\t588\t80"_s}));

    // Stock rows agree with themselves and with the catalogue.
    const Run stock = sql(h.home(), u"select s.项目名称, s.当前库存, s.单位成本, s.库存总额, i.成本, "
                                    "i.参与库存计算, s.库房名称 from 库存总表 s join 酒店服务项目 i "
                                    "on i.项目名称 = s.项目名称"_s);
    QVERIFY2(stock.rc == 0, qPrintable(stock.err));
    QVERIFY(stock.lines().size() > 10);
    for (const QString& line : stock.lines().mid(1)) {
        const QStringList c = line.split(u'\t');
        // Stock quantity times unit cost must equal the stored total when all three are parsed
        // back from their printed form.
        QCOMPARE(Money::parse(c[1]) * Money::parse(c[2]), Money::parse(c[3]));
        // Unit cost and catalogue cost are compared as printed text, so both must use the same
        // shortest form.
        QCOMPARE(c[2], c[4]);
        QCOMPARE(c[5], u"是"_s);
        QCOMPARE(c[6], u"总库房"_s);
    }
    QCOMPARE(scalar(h.home(), u"select 库房名称 from 本机默认库房"_s), u"总库房"_s);
    QVERIFY(scalar(h.home(), u"select count(*) from 酒店服务项目"_s).toInt() >= 20);
    QCOMPARE(scalar(h.home(), u"select 项目拼音 from 酒店服务项目 where 项目名称='矿泉水'"_s), u"kqs"_s);
    QCOMPARE(scalar(h.home(), u"select 酒店名称 from 酒店设置"_s), u"悦来商务酒店"_s);
    QVERIFY(scalar(h.home(), u"select count(*) from 会员卡表"_s).toInt() >= 3);
    QCOMPARE(scalar(h.home(), u"select 折扣率 from 会员卡类型 where 会员卡类型='金卡'"_s), u"8.8"_s);

    const Run op = sql(h.home(), u"select 用户, 姓名, 权限, right1, right9 from 登陆"_s);
    QCOMPARE(op.lines().size(), 2);
    const QStringList c = op.lines()[1].split(u'\t');
    // The single operator row is admin, with both right strings 47 characters of '1'.
    QCOMPARE(c,
             (QStringList{u"admin"_s, u"系统管理员"_s, u"管理员"_s, QString(47, u'1'), QString(47, u'1')}));
    {
        // hotelctl never shows the password column: read it from the database itself.
        TDM dm(h.home(), u"check"_s);
        // This goes through the library rather than hotelctl, because hotelctl refuses any query
        // that names 密码.
        SqlQuery q(dm.main(), u"select 密码 from 登陆"_s);
        q.exec();
        QVERIFY(q.next());
        QVERIFY(PasswordHash::isHash(q.text(0)));
        // The stored hash must match "admin", the same password hotelctl() passes in the
        // environment.
        QVERIFY(PasswordHash::verify(u"admin"_s, q.text(0)));
    }

    // Every template of the source tree is in the folder under its own name.
    const QDir reports(QString::fromUtf8(HOTEL_SOURCE_DIR "/reports"));
    // Compared by file name only; the contents are not checked.
    for (const QString& f : reports.entryList(QDir::Files))
        QVERIFY2(QFileInfo::exists(QDir(h.home()).filePath(f)), qPrintable(f));
}

// A second init fails with exit code 1, even with --demo, and adds nothing. One operator and zero
// rooms remain, because the first, plain init seeds no rooms.
void TstHotelctl::initTwiceRefuses() {
    HOTEL_REQUIRE_ENGINE();
    NewHotel h;
    QCOMPARE(hotelctl(h.home(), {u"init"_s}).rc, 0);
    const Run again = hotelctl(h.home(), {u"init"_s, u"--demo"_s});
    QCOMPARE(again.rc, 1);
    QVERIFY2(again.err.contains(u"不能再次初始化"_s), qPrintable(again.err));
    QCOMPARE(scalar(h.home(), u"select count(*) from 登陆"_s), u"1"_s);
    QCOMPARE(scalar(h.home(), u"select count(*) from 酒店手牌表"_s), u"0"_s);
}

// The rows hide writes behind a CTE, a second statement, upper case or leading spaces, and include
// a statement that is only a semicolon.
void TstHotelctl::sqlRefusesWrites_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("insert") << u"insert into 登陆 (用户) values ('x')"_s;
    QTest::newRow("update") << u"update 酒店手牌表 set 使用状态='占用'"_s;
    QTest::newRow("delete") << u"delete from 酒店手牌表"_s;
    QTest::newRow("drop") << u"drop table 登陆"_s;
    QTest::newRow("create") << u"create table x (a int)"_s;
    QTest::newRow("two statements") << u"select 1; delete from 酒店手牌表"_s;
    QTest::newRow("with delete") << u"with x as (select 1) delete from 酒店手牌表"_s;
    QTest::newRow("with update") << u"WITH x AS (SELECT 1) UPDATE 酒店手牌表 SET 使用状态='停用'"_s;
    QTest::newRow("leading space") << u"   DELETE from 登陆"_s;
    QTest::newRow("empty") << u" ; "_s;
}

// Each row demos its own hotel. The room states are snapshotted before the refused statement and
// compared after it, so a write that slipped through would show.
void TstHotelctl::sqlRefusesWrites() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, statement);
    NewHotel h;
    QCOMPARE(hotelctl(h.home(), {u"init"_s, u"--demo"_s}).rc, 0);
    const QString before = sql(h.home(), u"select 手牌号, 使用状态 from 酒店手牌表 order by 手牌号"_s).out;
    const Run r = sql(h.home(), statement);
    QCOMPARE(r.rc, 1);
    QVERIFY(!r.err.trimmed().isEmpty());
    // A refused statement prints nothing on stdout.
    QCOMPARE(r.out, QString());
    QCOMPARE(sql(h.home(), u"select 手牌号, 使用状态 from 酒店手牌表 order by 手牌号"_s).out, before);
    QCOMPARE(scalar(h.home(), u"select count(*) from 登陆"_s), u"1"_s);
    // A trailing semicolon is still one statement.
    QCOMPARE(scalar(h.home(), u"select count(*) from 酒店手牌表;"_s), u"40"_s);
}

// Money columns print in their shortest decimal form, aggregates and aliases convert like their
// source column, and timestamps print as text.
void TstHotelctl::sqlPrintsMoneyAndDates() {
    HOTEL_REQUIRE_ENGINE();
    NewHotel h;
    QCOMPARE(hotelctl(h.home(), {u"init"_s, u"--demo"_s}).rc, 0);
    const Run rows = sql(h.home(), u"select 项目名称, 单位成本, 库存总额 from 库存总表 order by 项目名称"_s);
    // Total and maximum are built from the rows themselves so they can be compared with the SQL
    // aggregates.
    Money total, dearest;
    bool sawFraction = false;
    for (const QString& line : rows.lines().mid(1)) {
        const QStringList c = line.split(u'\t');
        total += Money::parse(c[2]);
        dearest = std::max(dearest, Money::parse(c[1]));
        // Parse-then-print must return the same text, so a form with a trailing zero, such as
        // "12.50", fails.
        QCOMPARE(Money::parse(c[1]).toString(), c[1]); // already the shortest form
        sawFraction = sawFraction || c[1].contains(u'.');
    }
    // At least one unit cost has a fraction, so the shortest-form check covers more than whole
    // numbers.
    QVERIFY(sawFraction);
    // The sum is checked both with and without an alias that names a money column.
    QCOMPARE(scalar(h.home(), u"select sum(库存总额) as 库存总额 from 库存总表"_s), total.toString());
    QCOMPARE(scalar(h.home(), u"select sum(库存总额) from 库存总表"_s), total.toString());
    // A single row mixes an unconverted count, a max through a table alias and a sum. value(1)
    // gives an empty string if no row comes back.
    QCOMPARE(sql(h.home(), u"select count(*) as n, max(s.单位成本), sum(库存总额) from 库存总表 s"_s)
                 .lines()
                 .value(1),
             u"%1\t%2\t%3"_s.arg(rows.lines().size() - 1).arg(dearest.toString(), total.toString()));
    // The dirty room was checked out a quarter of an hour before --now.
    QCOMPARE(scalar(h.home(), u"select 结账时间 from 酒店手牌表 where 使用状态='脏台'"_s),
             u"2025-03-10 13:45:00"_s);
    // A text column that shares a money column's name elsewhere stays as stored.
    QCOMPARE(scalar(h.home(), u"select '120.5' as 金额 from 酒店设置"_s), u"120.5"_s);
    // An unknown table fails with exit code 1 and a message on stderr.
    const Run bad = sql(h.home(), u"select * from 没有这个表"_s);
    QCOMPARE(bad.rc, 1);
    QVERIFY(!bad.err.isEmpty());
}

// `sql --help` must explain the ten-thousandth scale and --raw. Aliased and renamed money
// expressions are converted, and stderr lists what was converted.
void TstHotelctl::sqlExplainsTheScaleAndConvertsAliases() {
    HOTEL_REQUIRE_ENGINE();
    NewHotel h;
    QCOMPARE(hotelctl(h.home(), {u"init"_s, u"--demo"_s}).rc, 0);
    const Run help = hotelctl(h.home(), {u"sql"_s, u"--help"_s});
    QCOMPARE(help.rc, 0);
    QVERIFY2(help.out.contains(u"10000.0"_s) && help.out.contains(u"--raw"_s) &&
                 help.out.contains(u"万分之一"_s),
             qPrintable(help.out));

    const QString total = scalar(h.home(), u"select sum(库存总额) from 库存总表"_s);
    Money expected;
    QVERIFY(Money::tryParse(total, &expected));
    // A zero total would make the --raw comparison below meaningless.
    QVERIFY(!expected.isZero());
    // An aliased sum converts like the column it sums, and the run names what it converted.
    const Run aliased = sql(h.home(), u"select sum(库存总额) as 库存合计, sum(s.当前库存) as \"件数\", "
                                      "count(*) as 行数 from 库存总表 s"_s);
    QCOMPARE(aliased.rc, 0);
    const QStringList cells = aliased.lines().value(1).split(u'\t');
    QCOMPARE(aliased.lines().value(0), u"库存合计\t件数\t行数"_s);
    QCOMPARE(cells.value(0), total);
    // stderr names the converted columns joined by 、 in select order, leaving out the count column
    // 行数.
    QVERIFY2(aliased.err.contains(u"库存合计、件数"_s) && !aliased.err.contains(u"行数"_s),
             qPrintable(aliased.err));
    // 件数 is converted too, and the demo's quantities are whole, so its parsed raw value is a
    // multiple of 10000. For example, 25 parses to a raw value of 250000.
    QVERIFY(!cells.value(1).isEmpty() && Money::parse(cells.value(1)).raw() % 10000 == 0);
    // A renamed column too.
    const Run renamed = sql(h.home(), u"select 库存总额 as 值 from 库存总表 order by 项目名称 limit 1"_s);
    // A plain column renamed with an alias is still reported on stderr under its new name.
    QVERIFY(renamed.err.contains(u"值"_s));
    // --raw prints the stored integers and converts nothing.
    const Run raw =
        hotelctl(h.home(), {u"sql"_s, u"--raw"_s, u"select sum(库存总额) as 库存合计 from 库存总表"_s});
    QCOMPARE(raw.rc, 0);
    // --raw prints the stored integer unchanged, the same number Money::raw() gives for the
    // converted total.
    QCOMPARE(raw.lines().value(1), QString::number(expected.raw()));
    QVERIFY(raw.err.isEmpty());
    // Nothing to convert: nothing said.
    QVERIFY(sql(h.home(), u"select 项目名称 as 名称 from 库存总表"_s).err.isEmpty());
}

// Any statement that reaches 密码 is refused, including through *, a table alias, a condition, a
// function, a subquery or a scalar subquery. Statements on other columns of 登陆 run.
void TstHotelctl::sqlNeverShowsPasswords_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("every column") << u"select * from 登陆"_s << false;
    QTest::newRow("named") << u"select 用户, 密码 from 登陆"_s << false;
    QTest::newRow("aliased table") << u"select t.密码 as x from 登陆 t"_s << false;
    QTest::newRow("in a condition") << u"select 用户 from 登陆 where 密码 like '$%'"_s << false;
    QTest::newRow("in a function") << u"select count(*) from 登陆 where length(密码) > 10"_s << false;
    QTest::newRow("subquery") << u"select x.* from (select * from 登陆) x"_s << false;
    QTest::newRow("scalar subquery") << u"select (select 密码 from 登陆 limit 1) as p"_s << false;
    QTest::newRow("other columns") << u"select 用户, 姓名 from 登陆"_s << true;
    QTest::newRow("counting") << u"select count(*) from 登陆"_s << true;
}

// `sql` is a support tool for holders of 权限管理; whatever the statement, the operators'
// password hashes never come out.
void TstHotelctl::sqlNeverShowsPasswords() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    NewHotel h;
    QCOMPARE(hotelctl(h.home(), {u"init"_s}).rc, 0);
    const Run r = sql(h.home(), statement);
    // For every row, allowed or not, neither stream may contain the argon2 hash prefix.
    QVERIFY(!r.out.contains(u"$argon2"_s));
    QVERIFY(!r.err.contains(u"$argon2"_s));
    if (allowed) {
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY(r.lines().size() == 2);
        return;
    }
    QCOMPARE(r.rc, 1);
    // The refusal is a single, exact message, and nothing goes to stdout.
    QCOMPARE(r.err.trimmed(), u"操作员的密码（登陆.密码）不能查询：请只列出需要的列"_s);
    QCOMPARE(r.out, QString());
}

// A query that would run for minutes is stopped at the limit, printing nothing.
void TstHotelctl::sqlStopsAtItsTimeLimit() {
    // The recursive CTE has no end condition, so only the timeout can stop it.
    HOTEL_REQUIRE_ENGINE();
    NewHotel h;
    QCOMPARE(hotelctl(h.home(), {u"init"_s}).rc, 0);
    QElapsedTimer t;
    t.start();
    const Run r = hotelctl(h.home(), {u"sql"_s, u"--timeout"_s, u"1"_s,
                                      u"with recursive r(n) as (select 1 union all select n+1 from r) "
                                      "select count(*) from r"_s});
    const qint64 ms = t.elapsed();
    QCOMPARE(r.rc, 1);
    QCOMPARE(r.err.trimmed(), u"查询超过 1 秒，已中止（可用 --timeout 延长，最多 3600 秒）"_s);
    QCOMPARE(r.out, QString());
    // The timer starts after init. The 15-second bound leaves room above the 1-second limit for
    // process start and for stopping the query.
    QVERIFY2(ms < 15000, qPrintable(QString::number(ms)));
    // "0" and "3601" lie just outside 1 to 3600 and "x" is not a number; all three must give the
    // same message.
    for (const QString& bad : {u"0"_s, u"3601"_s, u"x"_s}) {
        const Run b = hotelctl(h.home(), {u"sql"_s, u"--timeout"_s, bad, u"select 1"_s});
        QCOMPARE(b.rc, 1);
        QCOMPARE(b.err.trimmed(), u"--timeout 需要 1 到 3600 之间的秒数"_s);
    }
    // The database is still usable after the aborted query.
    QCOMPARE(scalar(h.home(), u"select count(*) from 登陆"_s), u"1"_s);
}

// A new hotel's databases and kf.ini are their owner's alone.
void TstHotelctl::newHotelFilesArePrivate() {
    // The mode bits are checked only on SQLite, where the data lives in files.
    if (TestHotel::usePostgres())
        QSKIP("the server keeps the data; the files are checked on the embedded engine");
    QTemporaryDir dir;
    QCOMPARE(hotelctl(dir.path(), {u"init"_s}).rc, 0);
    for (const char* name : {"mr.db", "temp.db", "kf.ini"}) {
        struct stat st {};
        QCOMPARE(
            ::stat(QFile::encodeName(QDir(dir.path()).filePath(QString::fromLatin1(name))).constData(), &st),
            0);
        // The mask keeps the owner, group and other permission bits; 0600 means only the owner can
        // read or write.
        QVERIFY2((st.st_mode & 0777) == 0600, name);
    }
}

// Each row writes the ini files either in GBK or in UTF-8.
void TstHotelctl::settingsShowsDefaultsAndEdits_data() {
    QTest::addColumn<bool>("gbk");
    QTest::newRow("utf-8") << false;
    QTest::newRow("gbk") << true;
}

void TstHotelctl::settingsShowsDefaultsAndEdits() {
    HOTEL_REQUIRE_ENGINE();
    QFETCH(bool, gbk);
    // A TestHotel is used instead of init, so the administrator is added by hand for hotelctl's
    // login.
    TestHotel th;
    HotelSetup::addAdministrator(th.db());
    Run r = hotelctl(th.home(), {u"settings"_s});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QStringList lines = r.lines();
    QCOMPARE(lines.first(), u"名称\t值"_s);
    QVERIFY(lines.contains(u"计算精度\t四舍五入"_s));
    QVERIFY(lines.contains(u"房费自动计算\t不自动计算"_s));
    QVERIFY(lines.contains(u"脏台变空闲时间\t20"_s));
    QVERIFY(lines.contains(u"程序简称\tQelvar"_s));
    // The run mode shown depends on which engine the hotel uses.
    QVERIFY(lines.contains(TestHotel::usePostgres() ? u"运行模式\t网络版"_s : u"运行模式\t单机版"_s));

    // CRLF line ends as the files may carry. The value "default" for 起始天数 must show that setting's
    // default of 0.5, and 自动备份路径 checks that a backslash path survives.
    const QString text = u"[计算精度]\r\n类型=取整加一\r\n[起始天数]\r\n类型=default\r\n"
                         "[脏台变空闲]\r\n类型=自动\r\n[自动备份路径]\r\n类型=D:\\备份\r\n"_s;
    th.writeFile(u"sz.ini"_s, gbk ? TextCodec::toGbk(text) : text.toUtf8());
    // In the GBK row oem.ini sets a name. In the UTF-8 row it says "default", so the built-in
    // Qelvar must remain.
    th.writeFile(u"oem.ini"_s, gbk ? TextCodec::toGbk(u"[程序简称]\r\n类型=悦来\r\n"_s)
                                   : QByteArray("[程序简称]\r\n类型=default\r\n"));
    r = hotelctl(th.home(), {u"settings"_s});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    lines = r.lines();
    QVERIFY(lines.contains(u"计算精度\t取整加一"_s));
    QVERIFY(lines.contains(u"起始天数\t0.5"_s));
    QVERIFY(lines.contains(u"脏台变空闲\t自动"_s));
    QVERIFY(lines.contains(u"自动备份路径\tD:\\备份"_s));
    // 计算过程 is not in the written sz.ini, yet it is still listed with its default value.
    QVERIFY(lines.contains(u"计算过程\t金额折扣处理"_s));
    QVERIFY(lines.contains(gbk ? u"程序简称\t悦来"_s : u"程序简称\tQelvar"_s));
}

// Four pending commands are queued in 命令表: one dotted-version update, one that fails on a missing
// table, one insert, and one for the other database kind.
void TstHotelctl::upgradeRunsPendingCommands() {
    HOTEL_REQUIRE_ENGINE();
    TestHotel th;
    HotelSetup::addAdministrator(th.db());
    const QString kind = th.db().patchKind();
    // `other` is whichever kind this database is not, so the 2099 command must never run.
    const QString other = kind == u"sql"_s ? u"access"_s : u"sql"_s;
    struct Cmd {
        QString version, kind, sql;
    };
    const QList<Cmd> cmds = {
        {u"2010.01.01.0930"_s, kind, u"update 酒店设置 set 酒店名称='补丁酒店'"_s},
        {u"201002010000"_s, kind, u"update 不存在的表 set a=1"_s},
        {u"201003010000"_s, kind, u"insert into 退菜原因 (退菜原因) values ('补丁原因')"_s},
        {u"209901010000"_s, other, u"delete from 酒店设置"_s},
    };
    for (const Cmd& c : cmds) {
        SqlQuery q(th.dm().patch(), u"insert into 命令表 (版本号,数据库,sql语句) values (:v,:k,:s)"_s);
        q.bind(u"v"_s, c.version).bind(u"k"_s, c.kind).bind(u"s"_s, c.sql).exec();
    }
    Run r = hotelctl(th.home(), {u"upgrade"_s});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // The version moves from 200912070000 to 201003010000, with two commands run and one failed.
    // The other-kind command, although newest, neither runs nor sets the target version.
    QCOMPARE(r.lines(),
             (QStringList{u"原版本\t目标版本\t执行\t失败"_s, u"200912070000\t201003010000\t2\t1"_s}));
    QCOMPARE(scalar(th.home(), u"select 酒店名称 from 酒店设置"_s), u"补丁酒店"_s);
    QCOMPARE(scalar(th.home(), u"select count(*) from 退菜原因"_s), u"1"_s);
    // A second upgrade finds nothing pending. The version stays put and the insert is not
    // repeated, so 退菜原因 still holds one row.
    r = hotelctl(th.home(), {u"upgrade"_s});
    QCOMPARE(r.lines().value(1), u"201003010000\t201003010000\t0\t0"_s);
    QCOMPARE(scalar(th.home(), u"select count(*) from 退菜原因"_s), u"1"_s);
}

QTEST_MAIN(TstHotelctl)
#include "tst_hotelctl.moc"
