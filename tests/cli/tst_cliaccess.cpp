/*
 * Runs the hotelctl command-line tool as a child process against a throwaway test hotel to check
 * who may use it: sign-in by options or environment, and the permission each command demands.
 * Helpers seed the database through HotelSetup and direct SQL, then drive the tool with a fixed
 * clock and home directory. Results are checked by exit code, exact stderr text and empty stdout,
 * then by reading tables and files back. Each test builds its own TestHotel, and prepare must run
 * before the command table is built, since its line id and the bill number from settleOne feed the
 * table's arguments.
 */
#include "apptestdata.h"
#include "basedata/hotelsetup.h"
#include "core/passwordhash.h"
#include "db/sqlquery.h"
#include "support/processrun.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// hotelctl acts as an existing operator with its password, and each command needs the right its
// window needs.
namespace {

using Run = ProcessRun;

// Signed in only as the arguments or `env` say: the test environment's administrator is taken out.
Run hotelctl(const QString& home, const QStringList& args, const QMap<QString, QString>& env = {}) {
    // --now pins the clock to 2025-03-10 14:00, which logListsTheTrail relies on for the trail's
    // timestamps and date filters; the last list names the two variables passed to runProcess
    // alongside env.
    return runProcess(QString::fromUtf8(HOTELCTL_PATH),
                      QStringList{u"--home"_s, home, u"--now"_s, u"2025-03-10 14:00:00"_s} + args, env,
                      {u"HOTEL_OPERATOR"_s, u"HOTEL_PASSWORD"_s});
}

Run as(const QString& home, const QString& user, const QStringList& args) {
    // The password "pw" matches the hash addOperator stores, so this signs in only operators
    // created there.
    return hotelctl(home, QStringList{u"--operator"_s, user, u"--password"_s, u"pw"_s} + args);
}

// An operator holding exactly one permission (none for string 0).
QStringList onlyRight(int string, int position) {
    // Builds nine 31-character strings of '0'; e.g. onlyRight(2, 3) sets index 2 of the second
    // string. With string 0 no string matches, so position is never read and all nine stay zero.
    QStringList rights;
    for (int s = 1; s <= 9; ++s) {
        QString r(31, u'0');
        if (s == string)
            r[position - 1] = u'1';
        rights << r;
    }
    return rights;
}

void addOperator(const DbSession& db, const QString& user, const QStringList& rights) {
    // The login name doubles as the display name, and the password column gets a hash of "pw".
    SqlQuery q(db, u"insert into 登陆 (用户,密码,姓名,right1,right2,right3,right4,right5,right6,right7,"
                   "right8,right9) values (:u,:p,:u,:r1,:r2,:r3,:r4,:r5,:r6,:r7,:r8,:r9)"_s);
    q.bind(u"u"_s, user).bind(u"p"_s, PasswordHash::hash(u"pw"_s));
    // rights.value(i) yields an empty string when fewer than nine are given, so a short list binds
    // empty rights instead of failing.
    for (int i = 0; i < 9; ++i)
        q.bind(u"r%1"_s.arg(i + 1), rights.value(i));
    q.exec();
}

// A demo hotel with stays to work on: 101 (with a line), 103, and the group 105+106; card 8800.
struct Stays {
    // Id of the consumption line added to room 101, read from hotelctl's output; ok is set only
    // when that add succeeded and produced an id, and why carries the stderr of the step that
    // failed.
    QString lineId;
    bool ok = false;
    QString why;
};

Stays prepare(TestHotel& h) {
    HotelSetup::addAdministrator(h.db());
    HotelSetup::writeBasics(h.db(), u"测试酒店"_s);
    HotelSetup::seedDemo(h.db(), QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    Stays s;
    // The seeded administrator's credentials; every setup step runs as that account.
    const QStringList admin{u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s};
    for (const QStringList& c : {QStringList{u"checkin"_s, u"101"_s}, QStringList{u"checkin"_s, u"103"_s},
                                 QStringList{u"checkin"_s, u"105"_s, u"--group"_s, u"106"_s},
                                 QStringList{u"card"_s, u"issue"_s, u"8800"_s, u"--name"_s, u"王五"_s}}) {
        const Run r = hotelctl(h.home(), admin + c);
        // Stops at the first failing command, leaving ok false and lineId empty, with the command
        // text put before its stderr.
        if (r.rc != 0) {
            s.why = c.join(u' ') + u": "_s + r.err;
            return s;
        }
    }
    const Run other = hotelctl(h.home(), admin + QStringList{u"add"_s, u"103"_s, u"王老吉"_s, u"1"_s});
    if (other.rc != 0) {
        s.why = other.err;
        return s;
    }
    const Run add = hotelctl(h.home(), admin + QStringList{u"add"_s, u"101"_s, u"可口可乐"_s, u"2"_s});
    // Takes the first tab field of the second output line; with fewer lines value(1) gives an
    // empty string and ok stays false.
    s.lineId = add.out.split(u'\n').value(1).section(u'\t', 0, 0);
    s.ok = add.rc == 0 && !s.lineId.isEmpty();
    s.why = add.err;
    return s;
}

// A settled bill of room 102, for the business query's commands, and the bill template to reprint
// it on; its 流水号.
QString settleOne(TestHotel& h) {
    const QString tpl = u"结帐报表1.html"_s;
    // QFile::copy refuses an existing destination, so this expects a fresh home; any failure
    // returns an empty string, which the caller checks.
    if (!QFile::copy(QString::fromUtf8(HOTEL_SOURCE_DIR "/reports/") + tpl, QDir(h.home()).filePath(tpl)))
        return {};
    const QStringList admin{u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s};
    if (hotelctl(h.home(), admin + QStringList{u"checkin"_s, u"102"_s}).rc != 0 ||
        hotelctl(h.home(), admin + QStringList{u"checkout"_s, u"102"_s, u"--cash"_s, u"1000"_s}).rc != 0)
        return {};
    // Room 102 holds only this one bill, so the scalar picks its number.
    return h.scalar(u"select 流水号 from 消费主表 where 手牌号='102'"_s);
}

// Pairs a hotelctl argument list with the permission it must require.
struct Command {
    const char* right; // the permission's name, empty: any valid operator
    QStringList args;
};

// `files`: where the commands that write files put them (one name each, in the order used).
QList<Command> commands(const QString& lineId, const QString& billNo = QString(),
                        const QString& files = QString()) {
    // The rows run in this order against one hotel as the same operator, so the effects of a
    // granted command are seen by the rows after it.
    return {
        {"业务查询", {u"bills"_s}},
        {"业务查询", {u"bills"_s, u"show"_s, billNo}},
        {"业务查询", {u"reprint"_s, billNo, u"--pdf"_s, files + u"/重打.pdf"_s}},
        {"数据备份", {u"backup"_s, files + u"/手工备份"_s}},
        {"数据备份", {u"backup"_s, u"--auto"_s}},
        {"权限管理", {u"sql"_s, u"select count(*) from 酒店手牌表"_s}},
        {"开单", {u"checkin"_s, u"201"_s}},
        {"增加消费", {u"add"_s, u"101"_s, u"可口可乐"_s, u"1"_s}},
        {"增加消费", {u"return"_s, u"101"_s, lineId, u"--delete"_s}},
        {"增加消费", {u"lines"_s, u"101"_s, u"--close"_s}},
        {"续交押金", {u"deposit"_s, u"101"_s, u"50"_s}},
        {"结账", {u"checkout"_s, u"103"_s, u"--cash"_s, u"1000"_s}},
        {"结账", {u"walkout"_s, u"106"_s, u"105"_s}},
        {"挂单管理", {u"hang"_s, u"list"_s}},
        {"会员管理", {u"card"_s, u"issue"_s, u"8801"_s, u"--name"_s, u"赵六"_s}},
        {"会员卡续费", {u"card"_s, u"topup"_s, u"8800"_s, u"100"_s}},
        {"会员明细查询", {u"card"_s, u"show"_s, u"8800"_s}},
        {"库存查询", {u"stock"_s}},
        {"预约查询", {u"reserve"_s, u"--list"_s}},
        {"权限管理", {u"log"_s}},
        {"", {u"rooms"_s}},
        {"", {u"items"_s}},
        {"", {u"settings"_s}},
        {"", {u"lines"_s, u"101"_s}},
        {"", {u"recalc"_s}},
        {"",
         {u"reserve"_s, u"110"_s, u"--name"_s, u"李四"_s, u"--phone"_s, u"139"_s, u"--arrive"_s,
          u"2025-03-11 12:00"_s, u"--hold"_s, u"2025-03-11 18:00"_s}},
    };
}

} // namespace

// Each slot with a _data partner runs once per row that partner adds.
class TstCliAccess : public QObject {
    Q_OBJECT
private slots:
    void eachRightOpensExactlyItsCommands_data();
    void eachRightOpensExactlyItsCommands();
    void signInIsChecked_data();
    void signInIsChecked();
    void theBillNamesTheSignedInOperator();
    void logListsTheTrail();
};

void TstCliAccess::eachRightOpensExactlyItsCommands_data() {
    QTest::addColumn<int>("string");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("permission");
    // With no rights, permission is empty, so only the commands whose right is empty should pass.
    QTest::newRow("no rights") << 0 << 0 << QString();
    // Each tuple is the rights string, the 1-based position within it, and the permission name it
    // grants; the name also tags the row.
    const QList<std::tuple<int, int, const char*>> rows = {
        {2, 3, "开单"},     {2, 7, "增加消费"}, {2, 8, "续交押金"},   {2, 4, "结账"},
        {2, 1, "挂单管理"}, {4, 1, "会员管理"}, {4, 2, "会员卡续费"}, {4, 3, "会员明细查询"},
        {3, 3, "库存查询"}, {7, 3, "预约查询"}, {8, 1, "权限管理"},   {7, 1, "业务查询"},
        {8, 3, "数据备份"},
    };
    for (const auto& [s, p, name] : rows)
        QTest::newRow(name) << s << p << QString::fromUtf8(name);
}

void TstCliAccess::eachRightOpensExactlyItsCommands() {
    QFETCH(int, string);
    QFETCH(int, position);
    QFETCH(QString, permission);
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    const Stays stays = prepare(h);
    QVERIFY2(stays.ok, qPrintable(stays.why));
    const QString billNo = settleOne(h);
    QVERIFY(!billNo.isEmpty());
    // Receives the reprint PDF and the manual backup; removed when the test function returns.
    QTemporaryDir files;
    addOperator(h.db(), u"小李"_s, onlyRight(string, position));
    for (const Command& c : commands(stays.lineId, billNo, files.path())) {
        const QString needs = QString::fromUtf8(c.right);
        const Run r = as(h.home(), u"小李"_s, c.args);
        const QString what = c.args.join(u' ') + u" → "_s + r.err;
        // Allowed means exit 0; a refusal must be exit 1 with exactly the message naming the
        // missing right, and nothing on stdout.
        if (needs.isEmpty() || needs == permission) {
            QVERIFY2(r.rc == 0, qPrintable(what));
        } else {
            QVERIFY2(r.rc == 1, qPrintable(what));
            QCOMPARE(r.err.trimmed(), u"您没有“%1”的权限！！"_s.arg(needs));
            QVERIFY(r.out.isEmpty());
        }
    }
    // The refused commands wrote nothing: only the granted one changed the stays.
    const bool checkedIn = permission == u"开单"_s;
    // Room 201 is occupied only if the 开单 row ran its checkin, and 103 turns dirty only if 结账 ran
    // its checkout; otherwise both keep their earlier state.
    QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='201'"_s),
             checkedIn ? u"占用"_s : u"空闲"_s);
    const bool checkedOut = permission == u"结账"_s;
    QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='103'"_s),
             checkedOut ? u"脏台"_s : u"占用"_s);
    QCOMPARE(h.scalar(u"select count(*) from 会员卡表 where 卡号='8801'"_s),
             permission == u"会员管理"_s ? u"1"_s : u"0"_s);
    const bool backedUp = permission == u"数据备份"_s;
    // The PDF has content only for 业务查询; both backup commands sit under 数据备份, so the manual file
    // in files and the automatic one under home's 备份 directory both follow backedUp.
    QCOMPARE(QFileInfo(files.filePath(u"重打.pdf"_s)).size() > 0, permission == u"业务查询"_s);
    QCOMPARE(!QDir(files.path()).entryList({u"手工备份*"_s}, QDir::Files).isEmpty(), backedUp);
    QCOMPARE(QDir(h.home() + u"/备份"_s).exists() && !QDir(h.home() + u"/备份"_s).isEmpty(), backedUp);
}

void TstCliAccess::signInIsChecked_data() {
    QTest::addColumn<QStringList>("credentials");
    QTest::addColumn<QString>("environment"); // "USER:PASSWORD" for $HOTEL_OPERATOR / $HOTEL_PASSWORD
    QTest::addColumn<QString>("refusal");     // empty: accepted
    QTest::newRow("good") << QStringList{u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s}
                          << QString() << QString();
    QTest::newRow("from the environment") << QStringList{} << u"admin:admin"_s << QString();
    // Operator from the option, password from HOTEL_PASSWORD; the environment's nobody is ignored,
    // so sign-in succeeds as admin.
    QTest::newRow("option beats environment")
        << QStringList{u"--operator"_s, u"admin"_s} << u"nobody:admin"_s << QString();
    QTest::newRow("unknown operator")
        << QStringList{u"--operator"_s, u"nobody"_s, u"--password"_s, u"admin"_s} << QString()
        << u"您无权登陆本系统！！"_s;
    QTest::newRow("wrong password") << QStringList{u"--operator"_s, u"admin"_s, u"--password"_s, u"x"_s}
                                    << QString() << u"您无权登陆本系统！！"_s;
    // Neither option nor environment gives a password, so the tool must refuse with this hint.
    QTest::newRow("no password and no terminal")
        << QStringList{u"--operator"_s, u"admin"_s} << QString()
        << u"请用 --password 给出操作员的密码（或设置 HOTEL_PASSWORD）"_s;
    QTest::newRow("no operator") << QStringList{} << QString()
                                 << u"请用 --operator 指定操作员（或设置 HOTEL_OPERATOR）"_s;
}

void TstCliAccess::signInIsChecked() {
    QFETCH(QStringList, credentials);
    QFETCH(QString, environment);
    QFETCH(QString, refusal);
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    HotelSetup::addAdministrator(h.db());
    AppTestData::roomType(h.db(), u"标准间"_s);
    AppTestData::room(h.db(), u"101"_s, u"标准间"_s);
    QMap<QString, QString> env;
    // Splits at the first ':'; section(':', 1) keeps everything after it, so a password may itself
    // contain colons.
    if (!environment.isEmpty()) {
        env.insert(u"HOTEL_OPERATOR"_s, environment.section(u':', 0, 0));
        env.insert(u"HOTEL_PASSWORD"_s, environment.section(u':', 1));
    }
    // A listing and a change, credentials before or after the command's name.
    const Run rooms = hotelctl(h.home(), credentials + QStringList{u"rooms"_s}, env);
    const Run in = hotelctl(h.home(), QStringList{u"checkin"_s, u"101"_s} + credentials, env);
    // Accepted: the listing shows 101 free and the checkin records a non-empty 开单员.
    if (refusal.isEmpty()) {
        QVERIFY2(rooms.rc == 0, qPrintable(rooms.err));
        QVERIFY(rooms.out.contains(u"101\t标准间\t空闲"_s));
        QVERIFY2(in.rc == 0, qPrintable(in.err));
        QCOMPARE(h.scalar(u"select 开单员 from 酒店手牌表 where 手牌号='101'"_s).isEmpty(), false);
        return;
    }
    // The read-only listing and the change must be refused alike.
    for (const Run& r : {rooms, in}) {
        QCOMPARE(r.rc, 1);
        QCOMPARE(r.err.trimmed(), refusal);
        QVERIFY(r.out.isEmpty());
    }
    // The refused checkin must leave room 101 free.
    QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='101'"_s), u"空闲"_s);
}

// The operator written into the bill is the one signed in, never a name typed after the command.
void TstCliAccess::theBillNamesTheSignedInOperator() {
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    const Stays stays = prepare(h);
    QVERIFY2(stays.ok, qPrintable(stays.why));
    QStringList all;
    // Nine strings of forty-seven '1's, so any position a command checks is set.
    for (int i = 0; i < 9; ++i)
        all << QString(47, u'1');
    addOperator(h.db(), u"小李"_s, all);
    const Run add = as(h.home(), u"小李"_s, {u"add"_s, u"103"_s, u"红牛"_s, u"1"_s});
    QVERIFY2(add.rc == 0, qPrintable(add.err));
    QCOMPARE(h.scalar(u"select 操作员 from 店内消费记录 where 手牌号='103' and 消费项目='红牛'"_s),
             u"小李"_s);
    // The options after the command name an operator that does not exist; the run must fail and
    // leave no line under that name.
    const Run other = hotelctl(h.home(), {u"add"_s, u"103"_s, u"红牛"_s, u"1"_s, u"--operator"_s, u"不存在"_s,
                                          u"--password"_s, u"pw"_s});
    QCOMPARE(other.rc, 1);
    QCOMPARE(h.scalar(u"select count(*) from 店内消费记录 where 操作员='不存在'"_s), u"0"_s);
}

// `log` lists the trail by days, operator and action; its own --operator is the filter.
void TstCliAccess::logListsTheTrail() {
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    const Stays stays = prepare(h);
    QVERIFY2(stays.ok, qPrintable(stays.why));
    QStringList all;
    for (int i = 0; i < 9; ++i)
        all << QString(47, u'1');
    addOperator(h.db(), u"小李"_s, all);
    // Writes one trail entry as 小李 at the pinned 14:00 time.
    QVERIFY(as(h.home(), u"小李"_s, {u"deposit"_s, u"101"_s, u"50"_s}).rc == 0);
    const QStringList signIn{u"--operator"_s, u"小李"_s, u"--password"_s, u"pw"_s};
    // The date range covers only the pinned day, so with the filter the output is the header plus
    // the deposit entry.
    const Run mine =
        hotelctl(h.home(), signIn + QStringList{u"log"_s, u"--from"_s, u"2025-03-10"_s, u"--to"_s,
                                                u"2025-03-10"_s, u"--operator"_s, u"小李"_s});
    QVERIFY2(mine.rc == 0, qPrintable(mine.err));
    const QStringList lines = mine.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], u"时间\t工作站\t操作员\t操作\t对象\t修改前\t修改后"_s);
    QVERIFY2(lines[1].startsWith(u"2025-03-10 14:00:00\t"_s), qPrintable(lines[1]));
    // The workstation column ends in （hotelctl）, and before and after show the deposit going from
    // 0 to 50.
    QVERIFY2(lines[1].endsWith(u"（hotelctl）\t小李\t续交押金\t101\t押金=0\t押金=50"_s),
             qPrintable(lines[1]));
    // admin's check-ins of the setup, by action; nothing the day before.
    const Run checkIns = hotelctl(h.home(), signIn + QStringList{u"log"_s, u"--action"_s, u"开单"_s});
    // Four lines counting the header; 小李's deposit is not a 开单 action, so every row below the
    // header comes from the setup.
    QCOMPARE(checkIns.out.split(u'\n', Qt::SkipEmptyParts).size(), 4);
    const Run before = hotelctl(h.home(), signIn + QStringList{u"log"_s, u"--from"_s, u"2025-03-09"_s});
    // A single line: the header alone.
    QCOMPARE(before.out.split(u'\n', Qt::SkipEmptyParts).size(), 1);
}

// Generates main(), which creates the application object and runs every private slot; the moc
// include supplies the Q_OBJECT code.
QTEST_MAIN(TstCliAccess)
#include "tst_cliaccess.moc"
