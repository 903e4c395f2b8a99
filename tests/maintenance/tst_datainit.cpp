/*
 * Tests data initialisation, which clears chosen groups of hotel data after a password and rights
 * check and a backup, along with the login-log date query and the command-line tool. init fixes
 * the clock, builds a hotel with an administrator and seeds a small hotel in use, and each test
 * gets its own temporary backups folder. snapshot condenses ten row counts and room 101's state
 * into one string, so each test compares before and after with a single equality.
 */
#include "basedata/hotelsetup.h"
#include "billing/billnumbers.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "maintenance/datainitservice.h"
#include "maintenance/loginlog.h"
#include "support/testhotel.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDataInit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // A fresh folder per test, so backupFiles counts only backups this test caused.
    std::unique_ptr<QTemporaryDir> backups;
    const QDateTime now{QDate(2026, 3, 15), QTime(22, 0)};

    DataInitService svc() { return DataInitService(h->dm(), AppSettings::instance(), Clock::instance()); }
    int count(const QString& table) { return h->scalar(u"select count(*) from "_s + table).toInt(); }
    void sql(const QString& text) { SqlQuery(h->db(), text).exec(); }
    // Counts plain files only, so one backup taken by run shows as 1.
    int backupFiles() { return int(QDir(backups->path()).entryList(QDir::Files).size()); }

    // A small hotel in use: two room types, two rooms (one occupied), items, a bill, a card,
    // a handover, stock.
    void seed() {
        sql(u"insert into 酒店包房类型 (包房类型,单价) values ('标准间',1000000),('套房',2000000)"_s);
        sql(u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌) values ('101','标准间','占用','101'),"
            "('102','套房','空闲','')"_s);
        sql(u"insert into 酒店服务项目 (项目编号,项目名称,项目价格) values ('1','可乐',30000)"_s);
        sql(u"insert into 消费主表 (流水号,总流水号,手牌号,应收) values ('B1',1,'101',1000000)"_s);
        sql(u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,金额) values ('B1',1,'101','房费',1000000)"_s);
        sql(u"insert into 会员卡表 (卡号) values ('8001')"_s);
        sql(u"insert into 交班管理 (交班日期,交接员工) values ('2026-03-14','admin')"_s);
        sql(u"insert into 库存总表 (项目名称,库房名称,当前库存) values ('可乐','总库',240000)"_s);
        sql(u"insert into 登陆日志 (类型,用户名,时间) values ('登陆','admin','2026-03-15 08:00:00')"_s);
    }
    // A bill header under fresh numbers, as every settlement takes them.
    BillNumbers::Numbers takeBill() {
        // The bill number and running number come from BillNumbers::insertWithRetry. The callback
        // inserts with on conflict do nothing and reports success only when exactly one row went
        // in.
        Transaction tx(h->db());
        const BillNumbers::Numbers n =
            BillNumbers::insertWithRetry(h->db(), now.date(), [&](const BillNumbers::Numbers& k) {
                SqlQuery q(h->db(), u"insert into 消费主表 (流水号,总流水号) values (:流水号,:总流水号) "
                                    "on conflict do nothing"_s);
                q.bind(u"流水号"_s, k.billNo).bind(u"总流水号"_s, k.totalNo).exec();
                return q.rowsAffected() == 1;
            });
        tx.commit();
        return n;
    }
    QString snapshot() {
        QStringList parts;
        for (const QString& t :
             {u"酒店包房类型"_s, u"酒店手牌表"_s, u"酒店服务项目"_s, u"消费主表"_s, u"消费详细"_s,
              u"会员卡表"_s, u"交班管理"_s, u"库存总表"_s, u"登陆"_s, u"登陆日志"_s})
            parts << t + u'=' + QString::number(count(t));
        // Appends 101's 使用状态/主牌, e.g. 占用/101 after seed. Once room 101 is gone the value is empty,
        // so the string ends in a bare space.
        parts << h->scalar(u"select 使用状态 || '/' || 主牌 from 酒店手牌表 where 手牌号='101'"_s);
        return parts.join(u' ');
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        Clock::instance().fix(now);
        h = std::make_unique<TestHotel>();
        backups = std::make_unique<QTemporaryDir>();
        HotelSetup::addAdministrator(h->db());
        AppSettings::instance().operatorName = HotelSetup::kAdminUser;
        seed();
    }
    void cleanup() {
        h.reset();
        Clock::instance().release();
    }

    // Business data only: every room idle with no main room; types, rooms, items, stock stay.
    // Bills numbered afterwards start again at the day's 0001 and running number 1.
    void businessData() {
        // The seed already holds running number 1, so the first new bill takes 2. The second new
        // bill is the day's 0002: the date 20260315 followed by a four-digit count, 202603150002.
        QCOMPARE(takeBill().totalNo, 2);
        QCOMPARE(takeBill().billNo, u"202603150002"_s);
        // run returns the path of the backup it took before clearing.
        const QString backup = svc().run({u"业务数据"_s}, HotelSetup::kAdminPassword, backups->path());
        QVERIFY(QFileInfo(backup).isFile());
        QCOMPARE(count(u"酒店手牌表 where 使用状态='空闲' and 主牌=''"_s), 2);
        QCOMPARE(count(u"酒店包房类型"_s), 2);
        QCOMPARE(count(u"酒店服务项目"_s), 1);
        QCOMPARE(count(u"库存总表"_s), 1);
        QCOMPARE(count(u"消费主表"_s) + count(u"消费详细"_s) + count(u"会员卡表"_s) + count(u"交班管理"_s),
                 0);
        // Operators and the login log survive business-data initialisation.
        QCOMPARE(count(u"登陆"_s), 1);
        QCOMPARE(count(u"登陆日志"_s), 1);
        QCOMPARE(count(u"操作日志 where 操作='数据初始化' and 对象='业务数据'"_s), 1);
        const BillNumbers::Numbers first = takeBill();
        QCOMPARE(first.billNo, u"202603150001"_s);
        QCOMPARE(first.totalNo, 1);
    }

    void groups_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("after");
        // Clearing room data empties both room tables, so 101 has no state and the expected string
        // ends in a space.
        QTest::newRow("rooms")
            << QStringList{u"客房信息"_s}
            << u"酒店包房类型=0 酒店手牌表=0 酒店服务项目=1 消费主表=1 消费详细=1 会员卡表=1 "
               "交班管理=1 库存总表=1 登陆=1 登陆日志=1 "_s;
        QTest::newRow("items")
            << QStringList{u"服务项目"_s}
            << u"酒店包房类型=2 酒店手牌表=2 酒店服务项目=0 消费主表=1 消费详细=1 会员卡表=1 "
               "交班管理=1 库存总表=1 登陆=1 登陆日志=1 占用/101"_s;
        QTest::newRow("stock")
            << QStringList{u"库存及出入库数据"_s}
            << u"酒店包房类型=2 酒店手牌表=2 酒店服务项目=1 消费主表=1 消费详细=1 会员卡表=1 "
               "交班管理=1 库存总表=0 登陆=1 登陆日志=1 占用/101"_s;
        // Choosing every group clears all eight business tables, while operators and the login log
        // stay.
        QTest::newRow("all")
            << DataInitService::groups()
            << u"酒店包房类型=0 酒店手牌表=0 酒店服务项目=0 消费主表=0 消费详细=0 会员卡表=0 "
               "交班管理=0 库存总表=0 登陆=1 登陆日志=1 "_s;
    }
    void groups() {
        QFETCH(QStringList, chosen);
        QFETCH(QString, after);
        svc().run(chosen, HotelSetup::kAdminPassword, backups->path());
        QCOMPARE(snapshot(), after);
        QCOMPARE(backupFiles(), 1);
    }

    void refusals_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("right8");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("message");
        // A wrong password and an empty one give the same message.
        QTest::newRow("wrong password")
            << u"402658"_s << u"111"_s << QStringList{u"业务数据"_s} << DataInitService::kWrongPassword;
        QTest::newRow("empty password")
            << QString() << u"111"_s << QStringList{u"业务数据"_s} << DataInitService::kWrongPassword;
        // Right 8 set to 101 must refuse, and the message names the operation 数据初始化.
        QTest::newRow("no right") << HotelSetup::kAdminPassword << u"101"_s << QStringList{u"业务数据"_s}
                                  << u"数据初始化"_s;
        // A group name the service does not offer is refused and named in the message.
        QTest::newRow("unknown group")
            << HotelSetup::kAdminPassword << u"111"_s << QStringList{u"操作员"_s} << u"操作员"_s;
    }
    void refusals() {
        QFETCH(QString, password);
        QFETCH(QString, right8);
        QFETCH(QStringList, chosen);
        QFETCH(QString, message);
        AppSettings::instance().setRight(8, right8);
        const QString before = snapshot();
        try {
            svc().run(chosen, password, backups->path());
            QFAIL("initialised");
        } catch (const HotelError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(), before);
        // No backup file either, so every refusal comes before the backup is taken.
        QCOMPARE(backupFiles(), 0);
    }

    // Nothing chosen: the password is still checked, nothing changes.
    void nothingChosen() {
        const QString before = snapshot();
        QVERIFY_THROWS_EXCEPTION(HotelError, svc().run({}, u"x"_s, backups->path()));
        // With the right password and nothing chosen, run returns an empty path and takes no
        // backup.
        QCOMPARE(svc().run({}, HotelSetup::kAdminPassword, backups->path()), QString());
        QCOMPARE(snapshot(), before);
    }

    // A statement failing in the middle leaves every group as it was.
    void failureInTheMiddleChangesNothing() {
        // A trigger makes every delete on 交班管理 fail: on Postgres through a plpgsql function, on
        // SQLite through raise(abort).
        if (h->db().isPostgres()) {
            h->db().exec(u"create function stop_delete() returns trigger as $$ begin raise exception "
                         "'refused'; end $$ language plpgsql"_s);
            h->db().exec(u"create trigger stop_delete before delete on 交班管理 for each row execute "
                         "function stop_delete()"_s);
        } else {
            h->db().exec(u"create trigger stop_delete before delete on 交班管理 begin select raise(abort, "
                         "'refused'); end"_s);
        }
        const QString before = snapshot();
        QVERIFY_THROWS_EXCEPTION(
            HotelError, svc().run(DataInitService::groups(), HotelSetup::kAdminPassword, backups->path()));
        // The groups cleared before 交班管理 are back as they were, and no 操作日志 line was written.
        QCOMPARE(snapshot(), before);
        QCOMPARE(count(u"操作日志"_s), 0);
    }

    void loginLogRange_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("times");
        // A one-day range includes both 00:00:00 and 23:59:59 of that day, plus the seeded
        // 08:00:00. The day before's 23:59:59 and the next day's 00:00:00 fall outside.
        QTest::newRow("one day") << QDate(2026, 3, 15) << QDate(2026, 3, 15)
                                 << u"00:00:00,08:00:00,12:30:00,23:59:59"_s;
        QTest::newRow("next day") << QDate(2026, 3, 16) << QDate(2026, 3, 16) << u"00:00:00"_s;
        // Null dates set no bounds: all six rows come back, in time order across three days.
        QTest::newRow("all") << QDate() << QDate()
                             << u"23:59:59,00:00:00,08:00:00,12:30:00,23:59:59,00:00:00"_s;
    }
    void loginLogRange() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, times);
        sql(u"insert into 登陆日志 (类型,用户名,时间) values ('登陆','a','2026-03-14 23:59:59'),"
            "('登陆','b','2026-03-15 00:00:00'),('登陆','c','2026-03-15 12:30:00'),"
            "('登陆','d','2026-03-15 23:59:59'),('登陆','e','2026-03-16 00:00:00')"_s);
        QStringList got;
        for (const LoginLog::Entry& e : LoginLog::query(h->db(), from, to))
            got << e.time.time().toString(u"HH:mm:ss"_s);
        QCOMPARE(got.join(u','), times);
    }

    void hotelctl() {
        auto ctl = [&](const QStringList& args) {
            QProcess p;
            p.start(QString::fromUtf8(HOTELCTL_PATH), QStringList{u"--home"_s, h->home()} + args);
            p.waitForFinished(60000);
            return std::pair{p.exitCode(),
                             QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        // A wrong password gives exit code 1, and the seeded bill is still there.
        auto [rc, out] = ctl({u"init-data"_s, u"--groups"_s, u"业务数据"_s, u"--password"_s, u"wrong"_s});
        QCOMPARE(rc, 1);
        QCOMPARE(count(u"消费主表"_s), 1);
        // Several groups are passed as one comma-separated argument.
        std::tie(rc, out) = ctl({u"init-data"_s, u"--groups"_s, u"业务数据,服务项目"_s, u"--password"_s,
                                 HotelSetup::kAdminPassword, u"--operator"_s, HotelSetup::kAdminUser});
        QVERIFY2(rc == 0, qPrintable(out));
        QCOMPARE(count(u"消费主表"_s), 0);
        QCOMPARE(count(u"酒店服务项目"_s), 0);
        QCOMPARE(count(u"酒店手牌表 where 使用状态='空闲'"_s), 2);
        // no folder set in sz.ini: the backup goes to 备份 in the hotel folder
        QCOMPARE(QDir(h->dm().path(u"备份"_s)).entryList(QDir::Files).size(), 1);
        // Logins print as tab-separated lines under a header line.
        std::tie(rc, out) = ctl({u"logins"_s, u"--from"_s, u"2026-03-15"_s, u"--to"_s, u"2026-03-15"_s});
        QVERIFY2(rc == 0, qPrintable(out));
        QVERIFY(out.startsWith(u"用户名\t类型\t时间\n"_s));
        QVERIFY(out.contains(u"admin\t登陆\t2026-03-15 08:00:00"_s));
    }
};

QTEST_GUILESS_MAIN(TestDataInit)
#include "tst_datainit.moc"
