/*
 * Tests the customer, follow-up visit and points redemption services against a fresh TestHotel per
 * test, with a fixed clock, admin as operator and '-' as the date separator. Small helpers build
 * each service on the shared settings and clock, count table rows and find a card's id by its
 * number, while SettlementData supplies card, moneyOf and the money values compared against. Each
 * test works through the services, then reads the tables directly to check the rows, money and
 * 操作日志 trail lines, including that refused calls write nothing at all. Two tests open a second TDM
 * on the same home to check redemptions from another station.
 */
#include "../billing/settlementdata.h"
#include "access/operationslog.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/tdm.h"
#include "frontdesk/checkinservice.h"
#include "members/customers.h"
#include "members/followups.h"
#include "members/pointsredemption.h"
#include "support/testhotel.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <thread>

using namespace Qt::StringLiterals;

using namespace SettlementData;

class TestCustomers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // Every service helper builds a new object on the current session and the shared AppSettings
    // and Clock instances, so settings and clock changes made in a test reach the next call.
    const DbSession& db() const { return h->db(); }
    Customers customers() const { return Customers(db(), AppSettings::instance(), Clock::instance()); }
    FollowUps visits() const { return FollowUps(db(), AppSettings::instance(), Clock::instance()); }
    // Takes the session explicitly so the same redemption can run on another station's connection.
    PointsRedemption points(const DbSession& on) const {
        return PointsRedemption(on, AppSettings::instance(), Clock::instance());
    }
    // Row count of a table, read through scalar and turned into an int.
    int count(const QString& table) const { return h->scalar(u"select count(*) from "_s + table).toInt(); }
    // Finds the row id of a card in 会员卡表 by its card number.
    qint64 idOf(const QString& no) const {
        return h->scalar(u"select id from 会员卡表 where 卡号='"_s + no + u"'"_s).toLongLong();
    }
    // The minimum input the tests share: number, name, phone, a fixed sex and a fixed birthday
    // whose month and day come back as 05-17.
    static Customers::Input input(const QString& no, const QString& name, const QString& phone) {
        Customers::Input in;
        in.number = no;
        in.name = name;
        in.phone = phone;
        in.sex = u"男"_s;
        in.birth = QDate(1980, 5, 17);
        return in;
    }

    // A visit with only its date set, for calls that must be refused before the other fields
    // matter.
    static FollowUps::Visit visit(const QDate& d) {
        FollowUps::Visit v;
        v.date = d;
        return v;
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        Clock::instance().fix(QDateTime(QDate(2010, 3, 1), QTime(9, 0)));
        AppSettings::instance().operatorName = u"admin"_s;
        AppSettings::instance().dateSeparator = u'-';
    }
    // The clock stays fixed after a test; the next init fixes it again.
    void cleanup() { h.reset(); }

    // A customer added with a card: the card, its issue record, the birthday texts and a trail line.
    void addWritesCardIssueAndBirthday() {
        SqlQuery(db(), u"insert into 会员卡类型 (会员卡类型,折扣率) values ('金卡',8.5)"_s).exec();
        // The name holds both a single and a double quote, so reading it back unchanged shows
        // quotes survive the insert.
        Customers::Input in = input(u"K100"_s, u"O'Brien \"张\""_s, u"13900000001"_s);
        in.type = u"金卡"_s;
        // 金卡 was set up with 8.5 just above, so the stored rate reads back as 8.5.
        in.rate = customers().rateOfType(u"金卡"_s);
        in.balance = u"300"_s;
        in.staff = u"小李"_s;
        in.unit = u"某公司"_s;
        in.idNumber = u"110101198005170011"_s;
        in.address = u"北京"_s;
        const qint64 id = customers().add(in);
        const Customers::Customer c = customers().byId(id);
        QCOMPARE(c.name, in.name);
        QCOMPARE(c.rate, u"8.5"_s);
        QCOMPARE(c.balance, m(u"300"_s));
        QCOMPARE(c.birth, QDate(1980, 5, 17));
        QCOMPARE(c.staff, u"小李"_s);
        // 生日2 keeps only month and day; 生日3 is the birthday moved into the clock's year, so a
        // 05-17 birthday with the clock in 2010 gives 2010-05-17.
        QCOMPARE(h->scalar(u"select 生日2 from 会员卡表"_s), u"05-17"_s);
        QCOMPARE(h->scalar(u"select 生日3 from 会员卡表"_s), u"2010-05-17"_s);
        QCOMPARE(count(u"会员卡明细表"_s), 1);
        QCOMPARE(h->scalar(u"select 办卡人 from 会员卡明细表"_s), u"小李"_s);
        // 月份 is the clock's month with no leading zero, here 3.
        QCOMPARE(h->scalar(u"select 月份 from 会员卡明细表"_s), u"3"_s);
        QCOMPARE(h->scalar(u"select count(*) from 操作日志 where 操作='新建客户'"_s), u"1"_s);
        // A type that is not set up gives no discount.
        QCOMPARE(customers().rateOfType(u"钻石卡"_s), u"10"_s);
        // The check-in window's look-ups find the customer by each field.
        const CheckInService ci(db(), h->dm().scratch(), AppSettings::instance(), Clock::instance());
        // Each look-up field must find the same customer; the phone search with 0000000 works
        // because the phone 13900000001 contains that text.
        for (auto [by, value] : {std::pair{CheckInService::LookupBy::Card, u"K100"_s},
                                 std::pair{CheckInService::LookupBy::Name, in.name},
                                 std::pair{CheckInService::LookupBy::IdNumber, in.idNumber},
                                 std::pair{CheckInService::LookupBy::Phone, u"0000000"_s}}) {
            const CheckInService::Guest g = ci.lookupMember(by, value);
            QCOMPARE(g.name, in.name);
            QCOMPARE(g.cardNo, u"K100"_s);
            QCOMPARE(g.company, u"某公司"_s);
        }
    }

    // The birthday refresh moves 生日3 to this year with the separator of the settings.
    void birthdayRefresh() {
        customers().add(input(u"B1"_s, u"甲"_s, u"1"_s));
        // The clock moves into the next year and the separator becomes '/', before the refresh
        // runs.
        Clock::instance().fix(QDateTime(QDate(2011, 1, 2), QTime(9, 0)));
        AppSettings::instance().dateSeparator = u'/';
        customers().refreshBirthdays();
        // The result 2011/05-17 shows the refresh rebuilds the year and its separator but keeps
        // the month-day part as stored, while monthDay itself uses the separator it is given.
        QCOMPARE(h->scalar(u"select 生日3 from 会员卡表"_s), u"2011/05-17"_s);
        QCOMPARE(Customers::monthDay(QDate(1980, 5, 17), u'/'), u"05/17"_s);
    }

    // Refused adds write nothing: no customer, no issue record, no trail line.
    void addRefusals_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << u"N1"_s << u" "_s << u"1"_s << u""_s << u""_s << u"请填写客户姓名！！"_s;
        QTest::newRow("no phone") << u"N1"_s << u"乙"_s << u""_s << u""_s << u""_s << u"请填写电话号码！！"_s;
        QTest::newRow("card taken") << u"OLD"_s << u"乙"_s << u"1"_s << u""_s << u""_s
                                    << u"该客户已经存在！！"_s;
        QTest::newRow("balance in letters")
            << u"N1"_s << u"乙"_s << u"1"_s << u"三百"_s << u""_s << u"“三百”不是有效的数字！！"_s;
        QTest::newRow("negative balance")
            << u"N1"_s << u"乙"_s << u"1"_s << u"-5"_s << u""_s << u"储值金额必须在0到10000000000之间！！"_s;
        QTest::newRow("rate in letters") << u"N1"_s << u"乙"_s << u"1"_s << u""_s << u"八折"_s
                                         << u"折扣率必须在0到10之间（10为不打折）！！"_s;
    }
    void addRefusals() {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, balance);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        // OLD is added first in every row, so the counts of 1 afterwards are its card, its issue
        // record and its trail line, and the refused add wrote none.
        customers().add(input(u"OLD"_s, u"甲"_s, u"1"_s));
        Customers::Input in = input(number, name, phone);
        in.balance = balance;
        in.rate = rate;
        try {
            customers().add(in);
            QFAIL("the customer was added");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(count(u"会员卡表"_s), 1);
        QCOMPARE(count(u"会员卡明细表"_s), 1);
        QCOMPARE(count(u"操作日志"_s), 1);
    }

    // One customer may go without a card number; a second one without is refused.
    void emptyCardNumberOnce() {
        customers().add(input(QString(), u"甲"_s, u"1"_s));
        QCOMPARE(count(u"会员卡明细表"_s), 0); // no card, no issue record
        try {
            // Once one customer has an empty number, another empty one counts as taken and gets
            // the same message as a duplicate card.
            customers().add(input(QString(), u"乙"_s, u"2"_s));
            QFAIL("a second customer without a card was added");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"该客户已经存在！！"_s);
        }
        QCOMPARE(count(u"会员卡表"_s), 1);
    }

    // Editing changes the customer's data but never its money; a number another customer has is refused.
    void editKeepsMoneyAndNumbersUnique() {
        card(db(), u"E1"_s, u"9"_s, u"50"_s, u"70"_s);
        customers().add(input(u"E2"_s, u"乙"_s, u"2"_s));
        const qint64 id = idOf(u"E1"_s);
        Customers::Input in = input(u"E1"_s, u"新名字"_s, u"555"_s);
        // A balance of 99999 is passed to show edit ignores money: balance and points keep the 50
        // and 70 read back below.
        in.balance = u"99999"_s;
        in.birth = QDate(1990, 12, 3);
        customers().edit(id, in);
        Customers::Customer c = customers().byId(id);
        QCOMPARE(c.name, u"新名字"_s);
        QCOMPARE(c.phone, u"555"_s);
        QCOMPARE(c.balance, m(u"50"_s));
        QCOMPARE(c.points, m(u"70"_s));
        // 生日3 is rebuilt from the new birthday in the clock's year: 2010-12-03.
        QCOMPARE(h->scalar(u"select 生日3 from 会员卡表 where id="_s + QString::number(id)), u"2010-12-03"_s);
        QCOMPARE(h->scalar(u"select count(*) from 操作日志 where 操作='修改客户'"_s), u"1"_s);
        in.number = u"E2"_s;
        try {
            customers().edit(id, in);
            QFAIL("a taken number was accepted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"该客户已经存在！！"_s);
        }
        // The refused edit leaves the card number as it was.
        QCOMPARE(customers().byId(id).number, u"E1"_s);
    }

    // Deleting keeps issue records and visits; a card holding stored value is not deleted.
    void removeKeepsHistoryAndMoney() {
        Customers::Input in = input(u"R1"_s, u"丙"_s, u"3"_s);
        const qint64 empty = customers().add(in);
        in.number = u"R2"_s;
        in.balance = u"20"_s;
        const qint64 funded = customers().add(in);
        // The visit belongs to the card about to be removed, so the count below shows visits
        // outlive their customer.
        visits().record({empty}, {QDate(2010, 3, 1), u"09:00:00"_s, u"小李"_s, u"成功"_s, {}, {}, {}});
        customers().remove(empty);
        QCOMPARE(count(u"会员卡表"_s), 1);
        // Both adds wrote an issue record and the removal keeps them, so two remain.
        QCOMPARE(count(u"会员卡明细表"_s), 2);
        QCOMPARE(count(u"回访记录"_s), 1);
        QCOMPARE(h->scalar(u"select count(*) from 操作日志 where 操作='删除客户'"_s), u"1"_s);
        try {
            customers().remove(funded);
            QFAIL("a card with stored value was deleted");
        } catch (const HotelError& e) {
            // The refusal names the stored amount, here 20.
            QCOMPARE(e.message(), u"该客户的会员卡还有储值金额20元，不能删除！！"_s);
        }
        QCOMPARE(count(u"会员卡表"_s), 1);
    }

    // The list matches parts of name, telephone and card number; customers without a telephone
    // or card still appear in the unfiltered list.
    void listFilters() {
        customers().add(input(u"L1"_s, u"王小明"_s, u"138001"_s));
        customers().add(input(u"L2"_s, u"李四"_s, u"139002"_s));
        card(db(), u"L3"_s, u"10"_s, u"0"_s); // no telephone
        QCOMPARE(customers().list().size(), 3);
        QCOMPARE(customers().list(u"小明"_s).size(), 1);
        // The phone part 0 is in both 138001 and 139002; the card made without a phone does not
        // match it.
        QCOMPARE(customers().list({}, u"0"_s).size(), 2);
        QCOMPARE(customers().list({}, {}, u"L2"_s).first().name, u"李四"_s);
        // The text is matched as part of a name, quotes and all, and no name contains it.
        QCOMPARE(customers().list(u"' or 1=1 --"_s).size(), 0);
        // Card part L matches all three cards, L3 included.
        QCOMPARE(customers().byCardPart(u"L"_s).size(), 3);
        QCOMPARE(customers().names().size(), 3);
    }

    // Without the right, nothing changes.
    void rightsRequired() {
        card(db(), u"X1"_s, u"10"_s, u"0"_s, u"500"_s);
        // With these three rights set to all zeros, every call below throws, and the counts and
        // the 500 points show nothing was written.
        AppSettings::instance().setRight(4, u"000"_s);
        AppSettings::instance().setRight(5, u"00"_s);
        AppSettings::instance().setRight(6, u"00"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, customers().add(input(u"X2"_s, u"甲"_s, u"1"_s)));
        QVERIFY_THROWS_EXCEPTION(HotelError, customers().remove(idOf(u"X1"_s)));
        QVERIFY_THROWS_EXCEPTION(HotelError, visits().record({idOf(u"X1"_s)}, visit(QDate(2010, 3, 1))));
        QVERIFY_THROWS_EXCEPTION(
            HotelError, points(db()).redeem(
                            {QString::number(idOf(u"X1"_s)), QDate(2010, 3, 1), u"毛巾"_s, u"100"_s, {}}));
        QCOMPARE(count(u"会员卡表"_s), 1);
        QCOMPARE(count(u"回访记录"_s), 0);
        QCOMPARE(count(u"积分兑换记录"_s), 0);
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表"_s), m(u"500"_s));
    }

    // Batch entry: one record per chosen customer; conditions bound, a quote in a name works.
    void visitsRecordAndQuery() {
        card(db(), u"V1"_s, u"10"_s, u"0"_s);
        customers().add(input(u"V2"_s, u"O'Neil"_s, u"2"_s));
        // The doubled quote in the literal stores the type as 银'卡, which the candidates filter
        // below must match as bound text.
        SqlQuery(db(), u"update 会员卡表 set 会员卡类型='银''卡' where 卡号='V2'"_s).exec();
        const qint64 a = idOf(u"V1"_s), b = idOf(u"V2"_s);
        QCOMPARE(visits().candidates().size(), 2);
        QCOMPARE(visits().candidates(u"银'卡"_s).size(), 1);
        // The second filter matches part of a name, the third a card number.
        QCOMPARE(visits().candidates(std::nullopt, u"O'N"_s).first().id, b);
        QCOMPARE(visits().candidates(std::nullopt, std::nullopt, u"V1"_s).first().id, a);
        // The text is taken as a name part and matches no one.
        QCOMPARE(visits().candidates(std::nullopt, u"' or '1'='1"_s).size(), 0);

        // One call for two customers writes one row for each, both with the staff name holding a
        // quote.
        visits().record({a, b}, {QDate(2010, 3, 1), u"10:00:00"_s, u"小'李"_s, u"成功"_s, u"非常满意"_s,
                                 u"备注"_s, QString()});
        // The clock moves forward so this later visit lands on a different day, late in the
        // evening.
        Clock::instance().fix(QDateTime(QDate(2010, 3, 5), QTime(23, 0)));
        visits().record({b}, {QDate(2010, 3, 5), u"23:59:59"_s, u"小王"_s, QString(), {}, {}, {}});
        QCOMPARE(count(u"回访记录"_s), 3);
        QCOMPARE(h->scalar(u"select count(*) from 操作日志 where 操作='客户回访'"_s), u"3"_s);
        // A visit recorded with no success value reads back as an empty string.
        QCOMPARE(h->scalar(u"select 成功失败 from 回访记录 where 回访人员='小王'"_s), QString());

        FollowUps::Query q;
        QCOMPARE(visits().query(q).size(), 3);
        q.dates = std::pair{QDate(2010, 3, 2), QDate(2010, 3, 5)}; // the whole last day
        QCOMPARE(visits().query(q).size(), 1);
        q.dates = std::pair{QDate(2010, 3, 1), QDate(2010, 3, 1)};
        // A one-day range finds both visits recorded for the two customers on that day.
        QCOMPARE(visits().query(q).size(), 2);
        q.dates.reset();
        q.staff = u"小'李"_s;
        QCOMPARE(visits().query(q).size(), 2);
        q.staff.reset();
        q.customer = u"O'Neil"_s;
        // The customer filter returns both of b's visits, and the first one carries b's id as
        // text.
        const QList<FollowUps::Record> r = visits().query(q);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.first().customerId, QString::number(b));

        // No customer chosen: nothing written.
        QVERIFY_THROWS_EXCEPTION(HotelError, visits().record({}, visit(QDate(2010, 3, 1))));
        QCOMPARE(count(u"回访记录"_s), 3);
    }

    // 500 points, 200 redeemed: 300 left and one record.
    void redeemLowersPoints() {
        card(db(), u"P1"_s, u"10"_s, u"0"_s, u"500"_s);
        const QString id = QString::number(idOf(u"P1"_s));
        // redeem returns the points left: 500 minus 200 gives 300.
        QCOMPARE(points(db()).redeem({id, QDate(2010, 3, 1), u"毛巾"_s, u"200"_s, u"生日礼"_s}), m(u"300"_s));
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表"_s), m(u"300"_s));
        QCOMPARE(count(u"积分兑换记录"_s), 1);
        QCOMPARE(h->scalar(u"select 客户编号 from 积分兑换记录"_s), id);
        // The record holds the card's id as text, the holder's name and the date as yyyy-MM-dd.
        QCOMPARE(h->scalar(u"select 客户姓名 from 积分兑换记录"_s), u"会员P1"_s);
        QCOMPARE(h->scalar(u"select 兑换日期 from 积分兑换记录"_s), u"2010-03-01"_s);
        QCOMPARE(moneyOf(db(), u"select 兑换积分 from 积分兑换记录"_s), m(u"200"_s));
        QCOMPARE(h->scalar(u"select count(*) from 操作日志 where 操作='积分兑换'"_s), u"1"_s);
        // Every point may be spent, down to zero.
        points(db()).redeem({id, QDate(2010, 3, 1), u"杯子"_s, u"300"_s, {}});
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表"_s), m(u"0"_s));
    }

    // Refusals write neither the record nor the points.
    void redeemRefusals_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        // Each row names the customer (无, an unknown id, or self for P1's id), the goods, the
        // points text and the message expected; a goods text of one space counts as empty.
        QTest::newRow("no member") << u"无"_s << u"毛巾"_s << u"100"_s << u"请先选择兑换积分的会员！！"_s;
        QTest::newRow("unknown member") << u"99999"_s << u"毛巾"_s << u"100"_s << u"没有找到该客户信息！！"_s;
        QTest::newRow("more than held")
            << u"self"_s << u"毛巾"_s << u"600"_s << u"该会员当前积分只有500，不足以兑换600积分！！"_s;
        QTest::newRow("letters") << u"self"_s << u"毛巾"_s << u"二百"_s << u"“二百”不是有效的数字！！"_s;
        QTest::newRow("empty points") << u"self"_s << u"毛巾"_s << u""_s << u"请输入数字！！"_s;
        QTest::newRow("zero") << u"self"_s << u"毛巾"_s << u"0"_s << u"等价积分必须大于0！！"_s;
        QTest::newRow("negative") << u"self"_s << u"毛巾"_s << u"-100"_s << u"等价积分必须大于0！！"_s;
        // Any amount over 10000000000 is refused, however large.
        QTest::newRow("huge") << u"self"_s << u"毛巾"_s << u"922337203685477"_s
                              << u"等价积分不能超过10000000000！！"_s;
        QTest::newRow("no goods") << u"self"_s << u" "_s << u"100"_s << u"请输入兑换商品！！"_s;
    }
    void redeemRefusals() {
        QFETCH(QString, customer);
        QFETCH(QString, goods);
        QFETCH(QString, points);
        QFETCH(QString, message);
        card(db(), u"P1"_s, u"10"_s, u"0"_s, u"500"_s);
        // Only self is swapped for the id of card P1; every other customer text reaches redeem as
        // given.
        if (customer == u"self"_s)
            customer = QString::number(idOf(u"P1"_s));
        try {
            this->points(db()).redeem({customer, QDate(2010, 3, 1), goods, points, {}});
            QFAIL("the redemption was accepted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表"_s), m(u"500"_s));
        QCOMPARE(count(u"积分兑换记录"_s), 0);
        QCOMPARE(count(u"操作日志"_s), 0);
    }

    // A second station redeeming from the same card: the two together never take more than it holds.
    void twoStationsRedeemOneCard() {
        card(db(), u"P2"_s, u"10"_s, u"0"_s, u"500"_s);
        const QString id = QString::number(idOf(u"P2"_s));
        // A second TDM on the same home, under its own station name, gives a separate connection
        // to the same data.
        TDM other(h->home(), u"station2"_s);
        int ok = 0;
        // Each station asks for 300 out of 500 in turn; whichever runs second sees only 200 left
        // and is refused, so exactly one succeeds.
        for (const DbSession* on : {&db(), &other.main()}) {
            try {
                points(*on).redeem({id, QDate(2010, 3, 1), u"毛巾"_s, u"300"_s, {}});
                ++ok;
            } catch (const HotelError&) {
            }
        }
        QCOMPARE(ok, 1);
        // After the one accepted redemption, 200 points are left.
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表"_s), m(u"200"_s));
        QCOMPARE(count(u"积分兑换记录"_s), 1);
    }

    // Another station's write in the way (its lock beyond the busy wait; a conflict the server
    // reports): the redemption runs again, as the other writes do, and is kept once.
    void redeemRunsAgainPastAnotherStationsWrite() {
        card(db(), u"P3"_s, u"10"_s, u"0"_s, u"500"_s);
        const QString id = QString::number(idOf(u"P3"_s));
        std::thread other;
        QSemaphore held;
        // On SQLite the busy wait is cut to 150 ms and another thread holds a write lock for 250
        // ms, longer than that wait, so the first attempt runs out of time while later ones can go
        // through. The semaphore makes sure the lock is held before the redemption starts.
        if (db().isSqlite()) {
            db().exec(u"PRAGMA busy_timeout=150"_s);
            other = std::thread([&] {
                TDM station(h->home(), u"other"_s);
                station.main().exec(u"BEGIN IMMEDIATE"_s);
                held.release();
                QThread::msleep(250);
                station.main().exec(u"ROLLBACK"_s);
            });
            held.acquire();
        } else {
            // On the server a trigger raises a serialisation failure, code 40001, only when the
            // sequence first returns 1, so just the first insert into 积分兑换记录 fails and any later
            // attempt goes through.
            db().exec(u"create sequence 兑换冲突次数"_s);
            db().exec(u"create function 兑换冲突() returns trigger language plpgsql as $$ begin "
                      "if nextval('兑换冲突次数') = 1 then raise exception 'could not serialize access' "
                      "using errcode='40001'; end if; return new; end $$"_s);
            db().exec(
                u"create trigger 兑换冲突 before insert on 积分兑换记录 for each row execute function 兑换冲突()"_s);
        }
        QString error;
        try {
            points(db()).redeem({id, QDate(2010, 3, 1), u"毛巾"_s, u"200"_s, {}});
        } catch (const HotelError& e) {
            error = e.message();
        }
        // The thread is joined before any check, so its rollback has finished.
        if (other.joinable())
            other.join();
        // The busy wait goes back to 10000 ms for the rest of the test.
        if (db().isSqlite())
            db().exec(u"PRAGMA busy_timeout=10000"_s);
        // No error means the redemption ran again and went through.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // 300 points left, one record and one trail line show the second run was kept exactly
        // once.
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表"_s), m(u"300"_s));
        QCOMPARE(count(u"积分兑换记录"_s), 1);
        QCOMPARE(h->scalar(u"select count(*) from 操作日志 where 操作='积分兑换'"_s), u"1"_s);
    }

    // Conditions combine with "and"; the date range covers the whole last day; quotes are bound.
    void redemptionQuery() {
        card(db(), u"Q1"_s, u"10"_s, u"0"_s, u"1000"_s);
        // Every card is renamed to O'Hara, with the quote doubled in the SQL literal.
        SqlQuery(db(), u"update 会员卡表 set 姓名='O''Hara'"_s).exec();
        const QString id = QString::number(idOf(u"Q1"_s));
        points(db()).redeem({id, QDate(2010, 3, 1), u"毛巾"_s, u"100"_s, {}});
        points(db()).redeem({id, QDate(2010, 3, 3), u"杯'子"_s, u"100"_s, {}});
        points(db()).redeem({id, QDate(2010, 3, 4), u"毛巾"_s, u"100"_s, {}});
        PointsRedemption::Query q;
        QCOMPARE(points(db()).query(q).size(), 3);
        // The range covers the 3rd and 4th, so two of the three redemptions match.
        q.dates = std::pair{QDate(2010, 3, 2), QDate(2010, 3, 4)};
        QCOMPARE(points(db()).query(q).size(), 2);
        q.goods = u"杯'子"_s;
        // Goods is combined with the date range, leaving only the 3rd's redemption.
        QCOMPARE(points(db()).query(q).size(), 1);
        q.dates.reset();
        q.goods.reset();
        q.name = u"O'Hara"_s;
        // The name filter alone matches all three redemptions.
        QCOMPARE(points(db()).query(q).size(), 3);
        q.name = u"O"_s; // exact name
        QCOMPARE(points(db()).query(q).size(), 0);
    }
};

// QTEST_MAIN builds the application object and runs every private slot, with init before each test
// and cleanup after it.
QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
