/*
 * Runs the built hotelctl program as a child process against a fresh test hotel, then checks both
 * its tab-separated output and the rows it writes to the database. Each test seeds a room, bill
 * lines and sometimes a member card through the SettlementData helpers, and calls hotelctl(). It
 * then reads the bill table back through column() or moneyOf(). init() builds a new TestHotel with
 * an administrator before every test, and cleanup() drops it, so no data carries over between
 * tests. Each data-driven test pairs a _data() table with a test of the same name.
 */
#include "basedata/hotelsetup.h"
#include "db/sqlquery.h"
#include "settlementdata.h"
#include "support/testhotel.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace SettlementData;

// hotelctl's mixed-tender check-out and hang-bill repayment, run as the built program on a test
// hotel: what they print and what they write.
class TestSettlementCli : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Result of one run. rc stays -1 and out and err stay empty when hotelctl() gives up waiting,
    // because it then returns a default Run.
    struct Run {
        int rc = -1;
        QString out, err;
    };
    // Every run gets the hotel's home and a fixed --now ahead of the caller's arguments, so
    // results do not depend on the clock. The call blocks for up to 120 seconds.
    Run hotelctl(const QStringList& args) const {
        QProcess p;
        p.start(QString::fromUtf8(HOTELCTL_PATH),
                QStringList{u"--home"_s, h->home(), u"--now"_s, u"2026-03-15 12:00:00"_s} + args);
        // waitForFinished() also returns false if the process never started. The resulting rc of
        // -1 then fails every check against 0 or 1.
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Passes the query to value() on the test hotel's database. The tests use it only with queries
    // meant to return one row.
    QString column(const QString& sql) const { return value(h->db(), sql); }
    // The rows of a tab-separated listing, each by its header's names.
    static QList<QHash<QString, QString>> rows(const QString& out) {
        // SkipEmptyParts drops the empty piece after the final newline, so "a\tb\n1\t2\n" yields
        // one row with a=1 and b=2.
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QList<QHash<QString, QString>> list;
        if (lines.isEmpty())
            return list;
        const QStringList names = lines[0].split(u'\t');
        for (const QString& l : lines.mid(1)) {
            const QStringList cells = l.split(u'\t');
            QHash<QString, QString> row;
            for (int i = 0; i < names.size(); ++i)
                row.insert(names[i], cells.value(i));
            list << row;
        }
        return list;
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db()); // hotelctl signs in as admin
    }
    // Resetting here gives each test its own hotel.
    void cleanup() { h.reset(); }

    // 300 with a deposit of 50: the tenders cover 250; the cash beyond it is change.
    void checkoutWithTenders() {
        room(h->db(), u"201"_s, u"201"_s, u"50"_s);
        line(h->db(), u"201"_s, u"201"_s, u"洗衣"_s, u"300"_s, u"1"_s, u"否"_s);
        card(h->db(), u"66"_s, u"10"_s, u"80"_s);
        // The tenders add up to 260 against the 250 due after the deposit, so 10 of the 100 cash
        // goes back as change and 90 is kept. The 80 from the card empties card 66, which was
        // seeded with 80.
        const Run r = hotelctl({u"checkout"_s, u"201"_s, u"--tender"_s,
                                u"现金=100,代金卷=50,信用卡=20,一卡通=10,会员卡=80"_s, u"--card"_s, u"66"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(u"\t联合结帐\t"_s), qPrintable(r.out));
        QCOMPARE(column(u"select 类型 from 消费主表"_s), u"联合结帐"_s);
        QCOMPARE(moneyOf(h->db(), u"select 现金收取 from 消费主表"_s), m(u"140"_s)); // 90 kept + deposit 50
        QCOMPARE(moneyOf(h->db(), u"select 收现金 from 消费主表"_s), m(u"100"_s));
        QCOMPARE(moneyOf(h->db(), u"select 找零 from 消费主表"_s), m(u"10"_s));
        QCOMPARE(moneyOf(h->db(), u"select 代金卷收取 from 消费主表"_s), m(u"50"_s));
        QCOMPARE(moneyOf(h->db(), u"select 信用卡收取 from 消费主表"_s), m(u"20"_s));
        QCOMPARE(moneyOf(h->db(), u"select 一卡通支付 from 消费主表"_s), m(u"10"_s));
        QCOMPARE(moneyOf(h->db(), u"select 会员卡收取 from 消费主表"_s), m(u"80"_s));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"66"_s), Money());
        // Before check-out the room's row reads 占用, as the refusal test shows.
        QCOMPARE(column(u"select 使用状态 from 酒店手牌表"_s), u"脏台"_s);
    }

    // What the check-out prints as paid is what was handed over, and the card's part is what the
    // bill stores; a card that paid less than it holds is not shown as paying its balance.
    void checkoutPrintsWhatWasPaid_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("fromCard");
        QTest::addColumn<QString>("balance");
        // Card 66 holds 283 and gives 67, so the bill prints 183+67=250 paid and the card shows
        // 283-67=216.
        QTest::newRow("tenders with the card")
            << QStringList{u"--tender"_s, u"现金=183,会员卡=67"_s, u"--card"_s, u"66"_s} << "250"
            << "67"
            << "216";
        // With only --card, the card pays out its whole 283, which is printed as paid, leaving a
        // balance of 0.
        QTest::newRow("card pays what it holds") << QStringList{u"--card"_s, u"66"_s} << "283"
                                                 << "283"
                                                 << "0";
        // A cash check-out prints "0" for the card's part and an empty card balance.
        QTest::newRow("cash") << QStringList{u"--cash"_s, u"260"_s} << "260"
                              << "0"
                              << "";
    }
    void checkoutPrintsWhatWasPaid() {
        QFETCH(QStringList, args);
        room(h->db(), u"201"_s, u"201"_s, u"50"_s);
        line(h->db(), u"201"_s, u"201"_s, u"洗衣"_s, u"300"_s, u"1"_s, u"否"_s);
        card(h->db(), u"66"_s, u"10"_s, u"283"_s);
        const Run r = hotelctl(QStringList{u"checkout"_s, u"201"_s} + args);
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const QList<QHash<QString, QString>> out = rows(r.out);
        QCOMPARE(out.size(), 1);
        QTEST(out[0].value(u"支付"_s), "paid");
        QTEST(out[0].value(u"会员卡收取"_s), "fromCard");
        QTEST(out[0].value(u"卡内余额"_s), "balance");
        // coalesce turns a null card column into 0, so the cash row still compares printed 0 with
        // stored 0.
        QCOMPARE(m(out[0].value(u"会员卡收取"_s)),
                 moneyOf(h->db(), u"select coalesce(会员卡收取,0) from 消费主表"_s));
    }

    // Hang bills listed by card show the card and the name the bill stores.
    void hangListByCardShowsCardAndName() {
        // The fifth argument matches card 77, which is seeded next with the same number.
        room(h->db(), u"202"_s, u"202"_s, u"100"_s, u"77"_s);
        line(h->db(), u"202"_s, u"202"_s, u"洗衣"_s, u"300"_s, u"1"_s, u"否"_s);
        card(h->db(), u"77"_s, u"10"_s, u"0"_s);
        // --hang with a name leaves the bill hung on the card rather than settled.
        const Run hang = hotelctl({u"checkout"_s, u"202"_s, u"--card"_s, u"77"_s, u"--hang"_s, u"王五"_s});
        QVERIFY2(hang.rc == 0, qPrintable(hang.err));
        const Run r = hotelctl({u"hang"_s, u"list"_s, u"--card"_s, u"77"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const QList<QHash<QString, QString>> out = rows(r.out);
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].value(u"会员卡号"_s), u"77"_s);
        QCOMPARE(out[0].value(u"会员姓名"_s), column(u"select 会员姓名 from 消费主表"_s));
        // Without this check, an empty name on both sides would pass the comparison above.
        QVERIFY(!out[0].value(u"会员姓名"_s).isEmpty());
        QCOMPARE(out[0].value(u"流水号"_s), column(u"select 流水号 from 消费主表"_s));
    }

    void checkoutTenderRefusals_data() {
        QTest::addColumn<QString>("tender");
        QTest::addColumn<QString>("message");
        // Here 100 in cash is offered against the 250 due. The other two rows fail on the tender's
        // form instead of its total.
        QTest::newRow("short") << "现金=100"
                               << "合计金额不正确！！";
        QTest::newRow("unknown tender") << "支票=250"
                                        << "支付方式“支票=250”无效";
        QTest::newRow("not a number") << "现金=abc"
                                      << "支付方式“现金=abc”无效";
    }
    void checkoutTenderRefusals() {
        QFETCH(QString, tender);
        QFETCH(QString, message);
        room(h->db(), u"201"_s, u"201"_s, u"50"_s);
        line(h->db(), u"201"_s, u"201"_s, u"洗衣"_s, u"300"_s, u"1"_s, u"否"_s);
        const Run r = hotelctl({u"checkout"_s, u"201"_s, u"--tender"_s, tender});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No bill row is written and the room stays 占用, so a refused tender changes nothing.
        QCOMPARE(column(u"select count(*) from 消费主表"_s), u"0"_s);
        QCOMPARE(column(u"select 使用状态 from 酒店手牌表"_s), u"占用"_s);
    }

    // A member's hung bill repaid partly from the card and the rest in cash.
    void hangRepayPartlyFromTheCard() {
        room(h->db(), u"202"_s, u"202"_s, u"100"_s, u"77"_s);
        line(h->db(), u"202"_s, u"202"_s, u"洗衣"_s, u"300"_s, u"1"_s, u"否"_s);
        card(h->db(), u"77"_s, u"10"_s, u"0"_s);
        const Run hang = hotelctl({u"checkout"_s, u"202"_s, u"--card"_s, u"77"_s, u"--hang"_s, u"王五"_s});
        QVERIFY2(hang.rc == 0, qPrintable(hang.err));
        const QString bill = column(u"select 流水号 from 消费主表"_s);
        QCOMPARE(column(u"select 会员卡号 from 消费主表"_s), u"77"_s);
        SqlQuery(h->db(), u"update 会员卡表 set 储值金额=1500000 where 卡号='77'"_s).exec();
        // More from the card than it holds is refused and changes nothing.
        const Run over = hotelctl({u"hang"_s, u"repay"_s, bill, u"--card"_s, u"77"_s, u"--card-amount"_s,
                                   u"160"_s, u"--paid"_s, u"40"_s});
        // The bill keeps its hung type, so the refused repayment wrote nothing.
        QCOMPARE(over.rc, 1);
        QCOMPARE(column(u"select 类型 from 消费主表"_s), u"挂单"_s);
        const Run r = hotelctl({u"hang"_s, u"repay"_s, bill, u"--card"_s, u"77"_s, u"--card-amount"_s,
                                u"120"_s, u"--paid"_s, u"100"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // The expected row reads 200 due (300 less the 100 deposit), 120 from the card, 80 left
        // for cash, and 20 change from the 100 handed over.
        QVERIFY2(r.out.contains(u"\n1\t200\t120\t80\t20\n"_s), qPrintable(r.out));
        QCOMPARE(column(u"select 类型 from 消费主表"_s), u"会员卡"_s);
        QCOMPARE(moneyOf(h->db(), u"select 会员卡收取 from 消费主表"_s), m(u"120"_s));
        // The cash kept is the 80 from the repayment plus the 100 deposit taken at check-out.
        QCOMPARE(moneyOf(h->db(), u"select 现金收取 from 消费主表"_s), m(u"180"_s)); // deposit 100 + 80
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"77"_s), m(u"30"_s));
    }
};

// QTEST_MAIN supplies main() and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettlementCli)
#include "tst_settlementcli.moc"
