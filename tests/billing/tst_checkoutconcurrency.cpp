#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "db/sqlquery.h"
#include "settlementdata.h"
#include "support/testhotel.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace SettlementData;

// Several workstations settle at the same moment: separate hotelctl processes against one SQLite
// file or one PostgreSQL database. Bill numbers stay unique and the shared card's balance adds up.
class TestCheckoutConcurrency : public QObject {
    Q_OBJECT

private slots:
    void stationsSettleAtOnce() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        constexpr int kRounds = 2, kPerRound = 8;
        // Cash rooms c1..c8 (bill 168 + 12); card rooms k1..k8 (bill 100, no deposit) on card 900
        // holding 550: five of them can be paid from it, the others are refused.
        for (int i = 1; i <= kRounds * kPerRound / 2; ++i) {
            const QString c = u"c%1"_s.arg(i), k = u"k%1"_s.arg(i);
            room(h.db(), c, c);
            line(h.db(), c, c, u"房费"_s, u"168"_s, u"1"_s);
            line(h.db(), c, c, u"啤酒"_s, u"12"_s, u"1"_s, u"否"_s);
            room(h.db(), k, k);
            line(h.db(), k, k, u"洗衣"_s, u"100"_s, u"1"_s, u"否"_s);
        }
        card(h.db(), u"900"_s, u"10"_s, u"550"_s);
        HotelSetup::addAdministrator(h.db());

        int cashOk = 0, cardOk = 0, cardRefused = 0;
        QStringList failures;
        for (int round = 0; round < kRounds; ++round) {
            QList<QProcess*> procs;
            for (int j = 1; j <= kPerRound / 2; ++j) {
                const int n = round * kPerRound / 2 + j;
                for (bool byCard : {false, true}) {
                    auto* p = new QProcess(this);
                    p->setProperty("card", byCard);
                    QStringList args{u"--home"_s,     h.home(),   u"--now"_s,      u"2026-03-15 12:00:00"_s,
                                     u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s,
                                     u"checkout"_s};
                    if (byCard)
                        args << u"k%1"_s.arg(n) << u"--card"_s << u"900"_s;
                    else
                        args << u"c%1"_s.arg(n) << u"--cash"_s << u"200"_s;
                    p->start(QString::fromUtf8(HOTELCTL_PATH), args);
                    procs << p;
                }
            }
            for (QProcess* p : procs) {
                QVERIFY(p->waitForFinished(120000));
                const bool byCard = p->property("card").toBool();
                const QString err = QString::fromUtf8(p->readAllStandardError());
                if (p->exitCode() == 0)
                    ++(byCard ? cardOk : cashOk);
                else if (byCard && err.contains(u"卡内余额不足"_s))
                    ++cardRefused;
                else
                    failures << err;
                delete p;
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(cashOk, kRounds * kPerRound / 2);
        QCOMPARE(cardOk, 5);
        QCOMPARE(cardRefused, 3);

        const int bills = cashOk + cardOk;
        QCOMPARE(h.scalar(u"select count(*) from 消费主表"_s).toInt(), bills);
        QCOMPARE(h.scalar(u"select count(distinct 流水号) from 消费主表"_s).toInt(), bills);
        QCOMPARE(h.scalar(u"select count(distinct 总流水号) from 消费主表"_s).toInt(), bills);
        QCOMPARE(h.scalar(u"select max(总流水号) from 消费主表"_s).toInt(), bills);
        QCOMPARE(h.scalar(u"select max(流水号) from 消费主表"_s),
                 u"20260315"_s + u"%1"_s.arg(bills, 4, 10, QLatin1Char('0')));
        // Every line of every settled bill arrived once.
        QCOMPARE(h.scalar(u"select count(*) from 消费详细"_s).toInt(), cashOk * 2 + cardOk);
        // The card: what the bills took from it is what it lost, and it never went below zero.
        const Money balance = moneyOf(h.db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"900"_s);
        const Money taken =
            moneyOf(h.db(), u"select sum(会员卡收取) from 消费主表 where 会员卡号=:k"_s, u"900"_s);
        QCOMPARE(taken, m(u"500"_s));
        QCOMPARE(balance, m(u"550"_s) - taken);
        QCOMPARE(moneyOf(h.db(), u"select 当前积分 from 会员卡表 where 卡号=:k"_s, u"900"_s), taken);
        QCOMPARE(h.scalar(u"select count(*) from 酒店手牌表 where 使用状态='脏台'"_s).toInt(), bills);
    }
};

QTEST_MAIN(TestCheckoutConcurrency)
#include "tst_checkoutconcurrency.moc"
