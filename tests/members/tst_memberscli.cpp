/*
 * Runs the hotelctl program as a separate process against a real TestHotel database and checks the
 * customer, points and visit commands through exit codes, printed lines and table contents.
 * baseArgs supplies the home directory, a fixed current time and the administrator login that init
 * creates with addAdministrator, and run puts them before each command. A refusal is expected to
 * exit with 1, print its message on standard error and leave the tables unchanged, including the
 * operation log. Two tests start processes directly with QProcess: one logs in as a user with
 * limited rights, and one launches two redemptions at once.
 */
#include "../billing/settlementdata.h"
#include "basedata/hotelsetup.h"
#include "core/passwordhash.h"
#include "db/sqlquery.h"
#include "support/processrun.h"
#include "support/testhotel.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace SettlementData;

namespace {

using Run = ProcessRun;

// --now fixes the program's time at 23:30, which the list tests use to show that a one-day range
// includes a record made at 23:30 of that day.
QStringList baseArgs(const QString& home) {
    return {u"--home"_s,     home,       u"--now"_s,      u"2026-04-10 23:30:00"_s,
            u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s};
}

Run hotelctl(const QString& home, const QStringList& args) {
    // The program path is read from HOTELCTL_PATH as UTF-8, and the base arguments come before the
    // command's own.
    return runProcess(QString::fromUtf8(HOTELCTL_PATH), baseArgs(home) + args);
}

} // namespace

// hotelctl customer / visit / points against a real database.
class TestMembersCli : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> h;
    Run run(const QStringList& args) const { return hotelctl(h->home(), args); }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db());
    }
    void cleanup() { h.reset(); }

    void customerAddEditList() {
        // C1 is added with a birthday; 生日3 is expected to hold the birthday's month and day in the
        // year of --now.
        Run r = run({u"customer"_s, u"add"_s, u"--name"_s, u"O'Brien"_s, u"--phone"_s, u"13900000001"_s,
                     u"--card"_s, u"C1"_s, u"--type"_s, u"金卡"_s, u"--birthday"_s, u"1980-05-17"_s,
                     u"--unit"_s, u"某公司"_s, u"--id"_s, u"110101198005170011"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(h->scalar(u"select 姓名 from 会员卡表 where 卡号='C1'"_s), u"O'Brien"_s);
        QCOMPARE(h->scalar(u"select 生日3 from 会员卡表"_s), u"2026-05-17"_s);
        // Adding the customer writes one 会员卡明细表 row.
        QCOMPARE(h->scalar(u"select count(*) from 会员卡明细表"_s), u"1"_s);
        const QString id = h->scalar(u"select id from 会员卡表"_s);

        // edit changes only the options given.
        r = run({u"customer"_s, u"edit"_s, id, u"--phone"_s, u"555"_s, u"--address"_s, u"上海"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(h->scalar(u"select 联系电话 from 会员卡表"_s), u"555"_s);
        QCOMPARE(h->scalar(u"select 姓名 from 会员卡表"_s), u"O'Brien"_s); // not given: kept

        // list prints a header line plus one line per match, so two lines mean one customer and
        // one line means none.
        r = run({u"customer"_s, u"list"_s, u"--search"_s, u"Brien"_s});
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.lines().size(), 2);
        QVERIFY(r.lines().at(1).contains(u"C1"_s));
        QCOMPARE(run({u"customer"_s, u"list"_s, u"--search"_s, u"nobody"_s}).lines().size(), 1);
        // No birthday given: none stored (no false birthday reminder today).
        r = run({u"customer"_s, u"add"_s, u"--name"_s, u"乙"_s, u"--phone"_s, u"2"_s, u"--card"_s, u"C2"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // coalesce makes NULL and empty compare alike.
        QCOMPARE(h->scalar(u"select coalesce(生日3,'') from 会员卡表 where 卡号='C2'"_s), QString());
    }

    // Refusals exit 1 with the message and change nothing.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Each row fails a different check in customer add, points redeem or visit add. The test
        // creates P1 with 500 points, so the card-taken and points rows have an existing card to
        // run into.
        QTest::newRow("customer without phone")
            << QStringList{u"customer"_s, u"add"_s, u"--name"_s, u"甲"_s, u"--card"_s, u"Z9"_s}
            << u"请填写电话号码！！"_s;
        QTest::newRow("customer card taken") << QStringList{u"customer"_s, u"add"_s, u"--name"_s, u"甲"_s,
                                                            u"--phone"_s,  u"1"_s,   u"--card"_s, u"P1"_s}
                                             << u"该客户已经存在！！"_s;
        QTest::newRow("customer balance in letters")
            << QStringList{u"customer"_s, u"add"_s,    u"--name"_s, u"甲"_s,        u"--phone"_s,
                           u"1"_s,        u"--card"_s, u"Z9"_s,     u"--balance"_s, u"abc"_s}
            << u"“abc”不是有效的数字！！"_s;
        QTest::newRow("more points than held")
            << QStringList{u"points"_s, u"redeem"_s,   u"P1"_s, u"--goods"_s,
                           u"毛巾"_s,   u"--points"_s, u"600"_s}
            << u"该会员当前积分只有500，不足以兑换600积分！！"_s;
        QTest::newRow("points in letters")
            << QStringList{u"points"_s, u"redeem"_s, u"P1"_s, u"--goods"_s, u"毛巾"_s, u"--points"_s, u"x"_s}
            << u"“x”不是有效的数字！！"_s;
        QTest::newRow("no such card") << QStringList{u"points"_s, u"redeem"_s,   u"NOPE"_s, u"--goods"_s,
                                                     u"毛巾"_s,   u"--points"_s, u"1"_s}
                                      << u"没有找到该客户信息！！"_s;
        QTest::newRow("visit of nobody")
            << QStringList{u"visit"_s, u"add"_s, u"99999"_s, u"--content"_s, u"问候"_s}
            << u"没有找到客户编号为99999的客户！！"_s;
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        card(h->db(), u"P1"_s, u"10"_s, u"0"_s, u"500"_s);
        // Operation log count taken before the run, so a refusal that still logged something would
        // show.
        const QString before = h->scalar(u"select count(*) from 操作日志"_s);
        const Run r = run(args);
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Only P1's card exists, no redemption or visit was written, and its points are still 500.
        QCOMPARE(h->scalar(u"select count(*) from 会员卡表"_s), u"1"_s);
        QCOMPARE(h->scalar(u"select count(*) from 积分兑换记录"_s), u"0"_s);
        QCOMPARE(h->scalar(u"select count(*) from 回访记录"_s), u"0"_s);
        QCOMPARE(h->scalar(u"select count(*) from 操作日志"_s), before);
        QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表"_s), m(u"500"_s));
    }

    void redeemAndList() {
        card(h->db(), u"P1"_s, u"10"_s, u"0"_s, u"500"_s);
        // Redeeming 200 of 500 leaves 300, which the second output line ends with.
        Run r = run({u"points"_s, u"redeem"_s, u"P1"_s, u"--goods"_s, u"毛巾"_s, u"--points"_s, u"200"_s,
                     u"--remark"_s, u"生日"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表"_s), m(u"300"_s));
        QVERIFY(r.lines().at(1).endsWith(u"\t300"_s));
        // The range up to today includes a redemption at 23:30 of today.
        r = run({u"points"_s, u"list"_s, u"--from"_s, u"2026-04-10"_s, u"--to"_s, u"2026-04-10"_s});
        // Header plus the one record; its line holds goods, points and remark separated by tabs.
        QCOMPARE(r.lines().size(), 2);
        QVERIFY(r.lines().at(1).contains(u"毛巾\t200\t生日"_s));
        // A goods filter with no match prints only the header; the name filter finds the record.
        QCOMPARE(run({u"points"_s, u"list"_s, u"--goods"_s, u"杯子"_s}).lines().size(), 1);
        QCOMPARE(run({u"points"_s, u"list"_s, u"--name"_s, u"会员P1"_s}).lines().size(), 2);
    }

    void visitAddAndList() {
        card(h->db(), u"V1"_s, u"10"_s, u"0"_s);
        const QString id = h->scalar(u"select id from 会员卡表"_s);
        // The content contains an apostrophe.
        Run r = run({u"visit"_s, u"add"_s, id, u"--content"_s, u"问候'一下"_s, u"--by"_s, u"小李"_s,
                     u"--result"_s, u"成功"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        r = run({u"visit"_s, u"list"_s, u"--from"_s, u"2026-04-10"_s, u"--to"_s, u"2026-04-10"_s, u"--name"_s,
                 u"会员V1"_s});
        QCOMPARE(r.lines().size(), 2);
        // The visit line starts with the day and time from --now, followed by staff, name,
        // customer id and result, separated by tabs.
        QVERIFY(r.lines().at(1).startsWith(u"2026-04-10\t23:30:00\t小李\t会员V1\t"_s + id + u"\t成功"_s));
        // A range starting the day after prints only the header.
        QCOMPARE(run({u"visit"_s, u"list"_s, u"--from"_s, u"2026-04-11"_s}).lines().size(), 1);
    }

    // An operator holding only the card top-up right is refused by every one of these commands,
    // and nothing is written.
    void rightsAreChecked() {
        card(h->db(), u"P1"_s, u"10"_s, u"0"_s, u"500"_s);
        const QString id = h->scalar(u"select id from 会员卡表"_s);
        // Adds user 小李 with the hash of pw and the right fields shown; each command below is
        // expected to be denied for this user.
        SqlQuery q(h->db(),
                   u"insert into 登陆 (用户,密码,姓名,right1,right2,right3,right4,right5,right6,right7,"
                   "right8,right9) values ('小李',:p,'小李','0','0','0','010','00','00','0','0','0')"_s);
        q.bind(u"p"_s, PasswordHash::hash(u"pw"_s)).exec();
        const QList<QPair<QStringList, QString>> cases = {
            {{u"customer"_s, u"add"_s, u"--name"_s, u"甲"_s, u"--phone"_s, u"1"_s, u"--card"_s, u"N1"_s},
             u"会员管理"_s},
            {{u"customer"_s, u"edit"_s, id, u"--phone"_s, u"2"_s}, u"会员管理"_s},
            {{u"customer"_s, u"list"_s}, u"会员管理"_s},
            {{u"points"_s, u"redeem"_s, u"P1"_s, u"--goods"_s, u"毛巾"_s, u"--points"_s, u"1"_s},
             u"积分兑换"_s},
            {{u"points"_s, u"list"_s}, u"积分兑换查询"_s},
            {{u"visit"_s, u"add"_s, id, u"--content"_s, u"问候"_s}, u"客户回访"_s},
            {{u"visit"_s, u"list"_s}, u"回访查询"_s},
        };
        // Starts hotelctl directly, without baseArgs, so 小李 logs in and no --now is passed. Each
        // command must exit with 1 and print exactly the permission message naming its right.
        for (const auto& [args, right] : cases) {
            QProcess p;
            p.start(QString::fromUtf8(HOTELCTL_PATH), QStringList{u"--home"_s, h->home(), u"--operator"_s,
                                                                  u"小李"_s, u"--password"_s, u"pw"_s} +
                                                          args);
            QVERIFY(p.waitForFinished(120000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QCOMPARE(p.exitCode(), 1);
            QCOMPARE(err.trimmed(), u"您没有“%1”的权限！！"_s.arg(right));
        }
        // Nothing changed: one card, its phone still empty, and no redemption or visit.
        QCOMPARE(h->scalar(u"select count(*) from 会员卡表"_s), u"1"_s);
        QCOMPARE(h->scalar(u"select coalesce(联系电话,'') from 会员卡表"_s), QString());
        QCOMPARE(h->scalar(u"select count(*) from 积分兑换记录"_s), u"0"_s);
        QCOMPARE(h->scalar(u"select count(*) from 回访记录"_s), u"0"_s);
    }

    // Two stations redeem 300 each from 500 at the same moment: exactly one succeeds.
    void twoProcessesRedeemAtOnce() {
        card(h->db(), u"P1"_s, u"10"_s, u"0"_s, u"500"_s);
        // Runs three rounds; each round resets the points to 500 and clears the redemptions.
        for (int round = 0; round < 3; ++round) {
            SqlQuery(h->db(), u"update 会员卡表 set 当前积分=:p"_s).bind(u"p"_s, m(u"500"_s)).exec();
            SqlQuery(h->db(), u"delete from 积分兑换记录"_s).exec();
            QProcess a, b;
            const QStringList args =
                baseArgs(h->home()) + QStringList{u"points"_s, u"redeem"_s,   u"P1"_s, u"--goods"_s,
                                                  u"毛巾"_s,   u"--points"_s, u"300"_s};
            // Both processes start before either is waited on, so their redemptions can overlap.
            // 300 + 300 is more than 500, so exactly one must exit 0 and the other report
            // insufficient points, leaving 200 points and one record.
            a.start(QString::fromUtf8(HOTELCTL_PATH), args);
            b.start(QString::fromUtf8(HOTELCTL_PATH), args);
            QVERIFY(a.waitForFinished(120000));
            QVERIFY(b.waitForFinished(120000));
            const int ok = int(a.exitCode() == 0) + int(b.exitCode() == 0);
            QCOMPARE(ok, 1);
            // Error text of whichever process failed.
            const QString err =
                QString::fromUtf8(a.exitCode() ? a.readAllStandardError() : b.readAllStandardError());
            QVERIFY2(err.contains(u"不足以兑换"_s), qPrintable(err));
            QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表"_s), m(u"200"_s));
            QCOMPARE(h->scalar(u"select count(*) from 积分兑换记录"_s), u"1"_s);
        }
    }
};

QTEST_MAIN(TestMembersCli)
#include "tst_memberscli.moc"
