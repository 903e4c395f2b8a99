#include "barsaledata.h"
#include "basedata/hotelsetup.h"
#include "reports/reportcatalog.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BarSaleData;

// hotelctl's bar sale and sales queries, run as the built program: what they print and write,
// and several stations selling and checking out at the same moment.
class TestBarSalesCli : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    struct Run {
        int rc = -1;
        QString out, err;
    };
    QStringList base() const {
        return {u"--home"_s,     h->home(),  u"--now"_s,      u"2026-03-15 12:00:00"_s,
                u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s};
    }
    Run hotelctl(const QStringList& args) const {
        QProcess p;
        p.start(QString::fromUtf8(HOTELCTL_PATH), base() + args);
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    int count(const QString& table) const { return h->scalar(u"select count(*) from "_s + table).toInt(); }
    int scratchRows() const {
        SqlQuery q(h->dm().scratch(), u"select count(*) from 销售临时表"_s);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db());
        counter(h->db());
        h->db().exec(u"delete from 本机默认库房"_s);
        h->db().exec(u"insert into 本机默认库房 (库房名称) values ('总库')"_s);
    }
    void cleanup() { h.reset(); }

    // Code, pinyin and name; a rate; cash with change; the receipt as a PDF.
    void sell() {
        card(h->db(), u"8888"_s, u"10"_s, u"50"_s);
        // Without the template the receipt is refused before anything is sold.
        const Run missing =
            hotelctl({u"sell"_s, u"kl=1"_s, u"--receipt"_s, QDir(h->home()).filePath(u"x.pdf"_s)});
        QCOMPARE(missing.rc, 1);
        QVERIFY2(missing.err.contains(u"吧台报表1.html"_s), qPrintable(missing.err));
        QCOMPARE(count(u"消费主表"_s), 0);
        ReportCatalog::installDefaults(h->home(), false);
        const QString pdf = QDir(h->home()).filePath(u"r.pdf"_s);
        const Run r = hotelctl({u"sell"_s, u"1002=2"_s, u"mj=1@80"_s, u"可乐=3"_s, u"kld=1"_s, u"--card"_s,
                                u"8888"_s, u"--cash"_s, u"100"_s, u"--receipt"_s, pdf});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        // 8×3 + 20×80% + 5×3 = 55
        QVERIFY2(r.out.contains(u"202603150001\t1\t吧台零售\t55\t55\t45\t8888\t50\t55"_s), qPrintable(r.out));
        QCOMPARE(count(u"消费详细"_s), 3);
        QCOMPARE(moneyOf(h->db(), u"select 消费数量 from 消费详细 where 消费项目=:k"_s, u"可乐大"_s),
                 m(u"3"_s));
        QCOMPARE(moneyOf(h->db(), u"select 金额 from 消费详细 where 消费项目=:k"_s, u"毛巾"_s), m(u"16"_s));
        QCOMPARE(moneyOf(h->db(), u"select 当前库存 from 库存总表 where 项目名称=:k"_s, u"可乐"_s),
                 m(u"7"_s));
        QCOMPARE(scratchRows(), 0);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(4), QByteArray("%PDF"));

        // Stored value and the queries.
        const Run s = hotelctl({u"sell"_s, u"kl=2"_s, u"--card"_s, u"8888"_s, u"--tender"_s, u"储值=10"_s});
        QVERIFY2(s.rc == 0, qPrintable(s.err));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表"_s), m(u"40"_s));
        const Run sum =
            hotelctl({u"sales"_s, u"summary"_s, u"--from"_s, u"2026-03-15"_s, u"--to"_s, u"2026-03-15"_s});
        QVERIFY2(sum.rc == 0, qPrintable(sum.err));
        QVERIFY2(sum.out.contains(u"可乐\t5\t25\n"_s), qPrintable(sum.out));
        const Run lines = hotelctl({u"sales"_s, u"lines"_s, u"--category"_s, u"用品"_s});
        QVERIFY2(lines.rc == 0, qPrintable(lines.err));
        QCOMPARE(lines.out.count(u'\n'), 2);
        QVERIFY2(lines.out.contains(u"\t毛巾\t20\t1\t16\t"_s), qPrintable(lines.out));
    }

    // Refusals exit 1 with the message and change nothing, in the database or the scratch table.
    void refused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown item")
            << QStringList{u"kl=1"_s, u"nothing=1"_s} << "没有找到商品“nothing”！！";
        QTest::newRow("code of one, pinyin of another") << QStringList{u"1001=1"_s} << "对应2个商品";
        QTest::newRow("quantity zero") << QStringList{u"kl=0"_s} << "数量必须大于0";
        QTest::newRow("rate above 100") << QStringList{u"kl=1@120"_s} << "折扣率必须大于0";
        QTest::newRow("cash short") << QStringList{u"kl=2"_s, u"--cash"_s, u"9"_s}
                                    << "请输入宾客支付金额或者挂单处理！！";
        QTest::newRow("stored value without a card")
            << QStringList{u"kl=2"_s, u"--tender"_s, u"储值=10"_s} << "没有这个卡号！！";
        QTest::newRow("stored value beyond balance")
            << QStringList{u"kl=20"_s, u"--card"_s, u"8888"_s, u"--tender"_s, u"储值=100"_s}
            << "会员卡支付金额大于会员卡余额";
        QTest::newRow("unknown card")
            << QStringList{u"kl=1"_s, u"--card"_s, u"1"_s} << "没有找到相似的会员卡号";
        QTest::newRow("cash and tender")
            << QStringList{u"kl=1"_s, u"--cash"_s, u"5"_s, u"--tender"_s, u"现金=5"_s} << "用法";
    }
    void refused() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        card(h->db(), u"8888"_s, u"10"_s, u"50"_s);
        const Run r = hotelctl(QStringList{u"sell"_s} + args);
        QCOMPARE(r.rc, message.startsWith(u"用法"_s) ? 2 : 1); // usage, else refused
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(count(u"消费主表"_s), 0);
        QCOMPARE(count(u"消费详细"_s), 0);
        QCOMPARE(moneyOf(h->db(), u"select 当前库存 from 库存总表 where 项目名称=:k"_s, u"可乐"_s),
                 m(u"10"_s));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表"_s), m(u"50"_s));
        QCOMPARE(scratchRows(), 0);
    }

    // 8 stations at once: 4 sell from one card, 4 check rooms out. Bill numbers stay unique across
    // both kinds, the stock and the card's balance add up, the card never goes below zero.
    void stationsSellAndCheckOutAtOnce() {
        for (int i = 1; i <= 4; ++i) {
            const QString c = u"c%1"_s.arg(i);
            room(h->db(), c, c);
            line(h->db(), c, c, u"房费"_s, u"168"_s, u"1"_s);
        }
        SqlQuery(h->db(), u"update 库存总表 set 当前库存=:q where 项目名称='可乐'"_s)
            .bind(u"q"_s, m(u"1000000"_s))
            .exec();
        card(h->db(), u"900"_s, u"10"_s, u"25"_s); // two sales of 10 from the card, not three
        constexpr int kRounds = 2;
        int sold = 0, refused = 0, checkedOut = 0;
        QStringList failures;
        for (int round = 0; round < kRounds; ++round) {
            if (round == 1) {
                for (int i = 1; i <= 4; ++i) {
                    const QString c = u"d%1"_s.arg(i);
                    room(h->db(), c, c);
                    line(h->db(), c, c, u"房费"_s, u"168"_s, u"1"_s);
                }
            }
            QList<QProcess*> procs;
            for (int j = 1; j <= 4; ++j) {
                for (bool sell : {true, false}) {
                    auto* p = new QProcess(this);
                    p->setProperty("sell", sell);
                    QStringList args = base();
                    if (sell)
                        args << u"sell"_s << u"kl=2"_s << u"mj=1"_s << u"--card"_s << u"900"_s
                             << u"--tender"_s << u"储值=10,现金=20"_s;
                    else
                        args << u"checkout"_s << (round == 0 ? u"c%1"_s : u"d%1"_s).arg(j) << u"--cash"_s
                             << u"200"_s;
                    p->start(QString::fromUtf8(HOTELCTL_PATH), args);
                    procs << p;
                }
            }
            for (QProcess* p : procs) {
                QVERIFY(p->waitForFinished(120000));
                const bool sell = p->property("sell").toBool();
                const QString err = QString::fromUtf8(p->readAllStandardError());
                if (p->exitCode() == 0)
                    ++(sell ? sold : checkedOut);
                else if (sell && (err.contains(u"卡内余额不足"_s) || err.contains(u"大于会员卡余额"_s)))
                    ++refused;
                else
                    failures << err;
                delete p;
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(checkedOut, 8);
        QCOMPARE(sold, 2);
        QCOMPARE(refused, 6);
        const int bills = sold + checkedOut;
        QCOMPARE(count(u"消费主表"_s), bills);
        QCOMPARE(h->scalar(u"select count(distinct 流水号) from 消费主表"_s).toInt(), bills);
        QCOMPARE(h->scalar(u"select count(distinct 总流水号) from 消费主表"_s).toInt(), bills);
        QCOMPARE(h->scalar(u"select max(总流水号) from 消费主表"_s).toInt(), bills);
        QCOMPARE(h->scalar(u"select max(流水号) from 消费主表"_s),
                 u"20260315"_s + u"%1"_s.arg(bills, 4, 10, QLatin1Char('0')));
        QCOMPARE(count(u"消费主表 where 类型='吧台零售'"_s), sold);
        QCOMPARE(count(u"消费详细"_s), sold * 2 + checkedOut);
        QCOMPARE(moneyOf(h->db(), u"select 当前库存 from 库存总表 where 项目名称=:k"_s, u"可乐"_s),
                 m(u"1000000"_s) - Money::fromInt(2 * sold));
        const Money taken =
            moneyOf(h->db(), u"select sum(会员卡收取) from 消费主表 where 会员卡号=:k"_s, u"900"_s);
        QCOMPARE(taken, Money::fromInt(10 * sold));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"900"_s),
                 m(u"25"_s) - taken);
        QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表 where 卡号=:k"_s, u"900"_s),
                 Money::fromInt(30 * sold));
        QCOMPARE(scratchRows(), 0);
    }
};

QTEST_MAIN(TestBarSalesCli)
#include "tst_barsalescli.moc"
