#include "../billing/settlementdata.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "members/membercards.h"
#include "support/testhotel.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace SettlementData;

class TestMemberCards : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    MemberCards cards() const { return MemberCards(h->db(), AppSettings::instance(), Clock::instance()); }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        Clock::instance().fix(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
        AppSettings::instance().operatorName = u"admin"_s;
        AppSettings::instance().hotelName = u"测试酒店"_s;
    }
    void cleanup() { h.reset(); }

    void topUpAddsToTheBalance() {
        card(h->db(), u"A1"_s, u"9"_s, u"50"_s);
        const auto c = cards().find(u"A1"_s);
        QVERIFY(c);
        QCOMPARE(cards().topUp(c->id, u"200"_s), m(u"250"_s));
        const ReportData r = cards().topUpReceipt(*c, m(u"200"_s));
        QCOMPARE(r.variable(u"支付金额"_s), u"200"_s);
        QCOMPARE(r.variable(u"入卡金额"_s), u"200"_s);
        QCOMPARE(r.variable(u"公司名称"_s), u"测试酒店"_s);
        QCOMPARE(r.variable(u"联系地址"_s), QString());
        QCOMPARE(r.variable(u"操作员"_s), u"admin"_s);
    }

    void topUpRefusals_data() {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("amount");
        QTest::newRow("no card") << false << "10";
        QTest::newRow("not a number") << true << "abc";
    }
    void topUpRefusals() {
        QFETCH(bool, known);
        QFETCH(QString, amount);
        card(h->db(), u"A1"_s, u"9"_s, u"50"_s);
        const qint64 id = known ? cards().find(u"A1"_s)->id : 0;
        QVERIFY_THROWS_EXCEPTION(HotelError, cards().topUp(id, amount));
        QCOMPARE(cards().find(u"A1"_s)->balance, m(u"50"_s));
    }

    void debitNeverBelowZero_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("ok");
        QTest::newRow("part") << "30"
                              << "20" << true;
        QTest::newRow("all") << "50"
                             << "0" << true;
        QTest::newRow("too much") << "50.0001"
                                  << "50" << false;
    }
    void debitNeverBelowZero() {
        QFETCH(QString, amount);
        QFETCH(bool, ok);
        card(h->db(), u"B2"_s, u"10"_s, u"50"_s);
        bool passed = true;
        try {
            Transaction tx(h->db());
            MemberCards::debit(h->db(), u"B2"_s, m(amount));
            tx.commit();
        } catch (const HotelError& e) {
            passed = false;
            QCOMPARE(e.message(), u"卡内余额不足！！"_s);
        }
        QCOMPARE(passed, ok);
        QTEST(cards().find(u"B2"_s)->balance.toString(), "after");
    }

    // A second connection (another station) debiting the same card: both debits together can
    // never take more than the card holds.
    void twoStationsDebitOneCard() {
        card(h->db(), u"C3"_s, u"10"_s, u"100"_s);
        TDM other(h->home(), u"station2"_s);
        int succeeded = 0;
        for (const DbSession* db : {&h->db(), &other.main(), &h->db()}) {
            try {
                Transaction tx(*db);
                MemberCards::debit(*db, u"C3"_s, m(u"40"_s));
                tx.commit();
                ++succeeded;
            } catch (const HotelError&) {
            }
        }
        QCOMPARE(succeeded, 2);
        QCOMPARE(cards().find(u"C3"_s)->balance, m(u"20"_s));
    }

    void issueAndQueries() {
        MemberCards::Card c;
        c.number = u"D4"_s;
        c.name = u"赵六"_s;
        c.rate = u"8.5"_s;
        c.balance = m(u"300"_s);
        cards().issue(c, u"小王"_s);
        Clock::instance().fix(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        c.number = u"E5"_s;
        cards().issue(c, u"小王"_s);
        QCOMPARE(cards().issueRecords().size(), 2);
        QCOMPARE(cards().issueRecords().first().number, u"E5"_s);
        const auto may = cards().issueRecords(std::pair{2026, 5});
        QCOMPARE(may.size(), 1);
        QCOMPARE(may.first().number, u"D4"_s);
        QCOMPARE(may.first().staff, u"小王"_s);
        QCOMPARE(cards().find(u"D4"_s)->rateValue(), m(u"8.5"_s));
        QCOMPARE(cards().findAll(u"D4"_s).size(), 1);
        card(h->db(), u"D4"_s, u"10"_s, u"0"_s);
        QCOMPARE(cards().findAll(u"D4"_s).size(), 2);
    }
};

QTEST_MAIN(TestMemberCards)
#include "tst_membercards.moc"
