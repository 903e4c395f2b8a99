/*
 * Unit tests of MemberCards on a fresh TestHotel with the clock fixed, covering top-up, points,
 * debit, card issue and the issue-record queries. cards() builds a new MemberCards for each call
 * from the hotel's session and the shared settings and clock, so the settings set in init reach
 * every call. The static operations addPoints and debit run inside a Transaction that the test
 * commits itself. Refusals arrive as HotelError, whose message is compared, and each refusal test
 * then checks the stored values to show nothing was written.
 */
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
        // issueAndQueries moves this clock into the next month to spread its issues over two
        // months.
        Clock::instance().fix(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
        // The operator and hotel name set here are expected on the receipt.
        AppSettings::instance().operatorName = u"admin"_s;
        AppSettings::instance().hotelName = u"测试酒店"_s;
    }
    void cleanup() { h.reset(); }

    void topUpAddsToTheBalance() {
        // Card A1 starts with 50 stored; topUp returns the new balance, 50 + 200 = 250.
        card(h->db(), u"A1"_s, u"9"_s, u"50"_s);
        const auto c = cards().find(u"A1"_s);
        QVERIFY(c);
        QCOMPARE(cards().topUp(c->id, u"200"_s), m(u"250"_s));
        // The receipt is built from the card as found before the top-up plus the amount paid, and
        // the address is expected to be empty.
        const ReportData r = cards().topUpReceipt(*c, m(u"200"_s));
        QCOMPARE(r.variable(u"支付金额"_s), u"200"_s);
        QCOMPARE(r.variable(u"入卡金额"_s), u"200"_s);
        QCOMPARE(r.variable(u"公司名称"_s), u"测试酒店"_s);
        QCOMPARE(r.variable(u"联系地址"_s), QString());
        QCOMPARE(r.variable(u"操作员"_s), u"admin"_s);
    }

    // Nothing is written on a refusal, and the balance stays an exact integer on both engines.
    void topUpRefusals_data() {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("no card") << false << "50"
                                 << "10"
                                 << "没有该卡信息！！";
        QTest::newRow("not a number") << true << "50"
                                      << "abc"
                                      << "“abc”不是有效的数字！！";
        QTest::newRow("zero") << true << "50"
                              << "0"
                              << "本次储值必须大于0！！";
        QTest::newRow("negative") << true << "50"
                                  << "-90"
                                  << "本次储值必须大于0！！";
        // 922337203685477 is refused by the per-top-up cap. In the next row the amount is under
        // the cap, but 922337200000000 + 9999999999 = 922337209999999 is past the money range, so
        // that top-up is refused as out of range.
        QTest::newRow("beyond what one may type") << true << "50"
                                                  << "922337203685477"
                                                  << "本次储值不能超过10000000000元！！";
        QTest::newRow("balance past the money range") << true << "922337200000000"
                                                      << "9999999999"
                                                      << "储值金额超出范围，无法充值！！";
    }
    void topUpRefusals() {
        QFETCH(bool, known);
        QFETCH(QString, balance);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        card(h->db(), u"A1"_s, u"9"_s, balance);
        // When known is false, the id passed is 0, which is expected to be refused as no card.
        const qint64 id = known ? cards().find(u"A1"_s)->id : 0;
        try {
            cards().topUp(id, amount);
            // Reached only if topUp did not throw.
            QFAIL("the top-up was accepted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        // The balance is unchanged both through find and as the raw integer in the column; on
        // SQLite the stored value must also have integer type.
        QCOMPARE(cards().find(u"A1"_s)->balance, m(balance));
        QCOMPARE(value(h->db(), u"select 储值金额 from 会员卡表 where 卡号='A1'"_s),
                 QString::number(m(balance).raw()));
        if (h->db().isSqlite())
            QCOMPARE(value(h->db(), u"select typeof(储值金额) from 会员卡表 where 卡号='A1'"_s),
                     u"integer"_s);
    }

    // Points are added by a relative update that never leaves the money range.
    void pointsStayInRange() {
        // P1 starts at 922337203000000 points. Adding 600000 gives 922337203600000, still in
        // range; adding another 100000 would give 922337203700000, which is refused, and the
        // transaction is not committed.
        card(h->db(), u"P1"_s, u"10"_s, u"0"_s, u"922337203000000"_s);
        {
            Transaction tx(h->db());
            MemberCards::addPoints(h->db(), u"P1"_s, m(u"600000"_s));
            tx.commit();
        }
        QCOMPARE(cards().find(u"P1"_s)->points, m(u"922337203600000"_s));
        try {
            Transaction tx(h->db());
            MemberCards::addPoints(h->db(), u"P1"_s, m(u"100000"_s));
            tx.commit();
            QFAIL("points past the range were written");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"会员卡积分超出范围！！"_s);
        }
        QCOMPARE(cards().find(u"P1"_s)->points, m(u"922337203600000"_s));
    }

    void debitNeverBelowZero_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("ok");
        // B2 holds 50: 30 leaves 20, 50 leaves 0, and 50.0001, just over the balance, is refused
        // and leaves 50.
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
        // QTEST compares with the row's after column.
        QTEST(cards().find(u"B2"_s)->balance.toString(), "after");
    }

    // A second connection (another station) debiting the same card: both debits together can
    // never take more than the card holds.
    void twoStationsDebitOneCard() {
        card(h->db(), u"C3"_s, u"10"_s, u"100"_s);
        // A second TDM on the same home directory gives a separate connection to the same
        // database.
        TDM other(h->home(), u"station2"_s);
        int succeeded = 0;
        // Three debits of 40 from 100, alternating between the two connections: 100 → 60 → 20,
        // after which the third debit is refused, so two succeed and 20 remains.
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
        // D4 is issued at the init time and E5 after the clock moves into the next month, both by
        // the same staff member. issueRecords lists E5 first, and the (year, month) pair selects
        // only D4.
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
        // findAll returns every card with the number: a second D4 added directly with the card
        // helper, which skips issue's duplicate check, makes two.
        card(h->db(), u"D4"_s, u"10"_s, u"0"_s);
        QCOMPARE(cards().findAll(u"D4"_s).size(), 2);
    }

    // A card is issued once per number, with a rate from 0 to 10 and no negative stored value;
    // a refused issue writes neither the card nor its issue record.
    void issueRefusals_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        const QString rateMessage = u"折扣率必须在0到10之间（10为不打折）！！"_s;
        QTest::newRow("number taken") << u"F6"_s << u"9"_s << u"0"_s << u"该客户已经存在！！"_s;
        QTest::newRow("negative rate") << u"G7"_s << u"-5"_s << u"0"_s << rateMessage;
        QTest::newRow("rate above 10") << u"G7"_s << u"25"_s << u"0"_s << rateMessage;
        QTest::newRow("rate in letters") << u"G7"_s << u"九折"_s << u"0"_s << rateMessage;
        QTest::newRow("negative balance")
            << u"G7"_s << u"9"_s << u"-40"_s << u"储值金额必须在0到10000000000之间！！"_s;
    }
    void issueRefusals() {
        QFETCH(QString, number);
        QFETCH(QString, rate);
        QFETCH(QString, balance);
        QFETCH(QString, message);
        // F6 is issued first, so the number-taken row collides with it and the counts afterwards
        // should show only F6.
        MemberCards::Card first;
        first.number = u"F6"_s;
        first.name = u"孙七"_s;
        first.rate = u"9"_s;
        first.balance = m(u"100"_s);
        cards().issue(first, u"小王"_s);
        MemberCards::Card c;
        c.number = number;
        c.name = u"周八"_s;
        c.rate = rate;
        c.balance = m(balance);
        try {
            cards().issue(c, u"小王"_s);
            QFAIL("the issue was accepted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        // Only F6 remains, with one issue record and its original name and balance.
        QCOMPARE(value(h->db(), u"select count(*) from 会员卡表"_s), u"1"_s);
        QCOMPARE(cards().issueRecords().size(), 1);
        QCOMPARE(cards().find(u"F6"_s)->name, u"孙七"_s);
        QCOMPARE(cards().find(u"F6"_s)->balance, m(u"100"_s));
    }

    // Rate text is normalised before it is stored: empty becomes 10, and spaces and trailing zeros
    // are dropped; the card and its issue record hold the same text.
    void issueRatesAreStoredAsNumbers_data() {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty means no discount") << QString() << u"10"_s;
        QTest::newRow("zero") << u"0"_s << u"0"_s;
        QTest::newRow("ten") << u"10"_s << u"10"_s;
        QTest::newRow("padded with zeros") << u" 8.50 "_s << u"8.5"_s;
    }
    void issueRatesAreStoredAsNumbers() {
        QFETCH(QString, rate);
        QFETCH(QString, stored);
        MemberCards::Card c;
        c.number = u"H8"_s;
        c.rate = rate;
        cards().issue(c, u"小王"_s);
        QCOMPARE(cards().find(u"H8"_s)->rate, stored);
        QCOMPARE(cards().issueRecords().first().rate, stored);
    }
};

QTEST_MAIN(TestMemberCards)
#include "tst_membercards.moc"
