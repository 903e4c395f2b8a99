/*
 * Tests BarSaleService, the bar counter's sale. It covers the lines held under a sale key, the
 * discount and quantity bounds, and lookup by code or pinyin. It also covers settlement by cash,
 * by signing (a hang bill) or by mixed tenders, with what each writes to the bill, the stock, the
 * member card and the log. Each test gets a fresh TestHotel holding the demo counter from
 * BarSaleData and a fixed clock. svc builds a service on the hotel's database and scratch database
 * under a key. The refusal and rollback tests check that nothing is written and the lines stay for
 * another try.
 */
#include "barsaledata.h"
#include "barsales/barsaleservice.h"
#include "billing/hangbillservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "reports/reportdocument.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;
using namespace BarSaleData;

using Page = BarSaleService::Page;

class TestBarSales : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> h;
    // Reset in init with the operator, the default warehouse 总库 (where the counter stocks 可乐), a
    // hotel name and all rights.
    AppSettings s;

    // Services are used as const values throughout, and add, remove and settle are still called on
    // them. Lines stay apart by the key, so any two services made with the default key k1 work on
    // the same key.
    BarSaleService svc(const QString& key = u"k1"_s) const {
        return BarSaleService(h->db(), h->dm().scratch(), s, Clock::instance(), key);
    }
    // Reads a column from 消费主表 without any filter, so it is only meaningful while a single bill
    // exists.
    QString bill(const QString& column) const {
        return value(h->db(), u"select "_s + column + u" from 消费主表"_s);
    }
    // The table argument may carry a where clause, as in count(u"操作日志 where ...").
    int count(const QString& table) const { return h->scalar(u"select count(*) from "_s + table).toInt(); }
    Money stockOf(const QString& name) const {
        return moneyOf(h->db(), u"select 当前库存 from 库存总表 where 项目名称=:k"_s, name);
    }
    // Lines as "名称×数量@打折=金额".
    QStringList shown(const BarSaleService& b) const {
        QStringList out;
        for (const auto& l : b.lines())
            out << u"%1×%2@%3=%4"_s.arg(l.name, l.quantity.toString(), l.rate.toString(),
                                        l.amount.toString());
        return out;
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        s = AppSettings();
        s.operatorName = u"admin"_s;
        s.defaultWarehouse = u"总库"_s;
        s.hotelName = u"测试酒店"_s;
        TestHotel::grantAllRights(s);
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(11, 30)));
        // Seeds the five goods and 10 of 可乐 in 总库 at a cost of 2 before every test.
        counter(h->db());
    }
    void cleanup() { h.reset(); }

    // Scanning twice gives one line; a discounted line keeps its rate as it grows; names that
    // begin alike stay apart.
    void addOrIncrement() {
        const BarSaleService b = svc();
        const auto cola = b.only(u"kl"_s);
        b.add(cola);
        b.add(cola);
        // Two adds of 可乐 at 5 merge into one line: 2×5 = 10 at rate 100.
        QCOMPARE(shown(b), QStringList{u"可乐×2@100=10"_s});
        b.setRate(b.lines().first().row, m(u"80"_s));
        b.add(cola);
        b.add(b.only(u"kld"_s));
        b.add(b.only(u"kld"_s));
        // After a rate of 80, the third add keeps that rate: 3×5×0.8 = 12. 可乐大 gives 2×8 = 16, for
        // a total of 28.
        QCOMPARE(shown(b), (QStringList{u"可乐×3@80=12"_s, u"可乐大×2@100=16"_s}));
        QCOMPARE(b.total(), m(u"28"_s));
        b.setQuantity(b.lines().last().row, m(u"5"_s));
        // Setting 可乐大 to 5 gives 5×8 = 40, and 40 + 12 = 52.
        QCOMPARE(b.total(), m(u"52"_s));
        b.remove(b.lines().first().row);
        QCOMPARE(shown(b), QStringList{u"可乐大×5@100=40"_s});
        b.clear();
        QVERIFY(b.lines().isEmpty());
        QCOMPARE(b.total(), Money());
    }

    // 80 % of a full amount of 20 is 16; a rate with decimals rounds once to four places.
    void lineAmounts_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amount");
        QTest::newRow("80 on 20") << "4"
                                  << "80"
                                  << "16";
        QTest::newRow("full") << "1"
                              << "100"
                              << "5";
        QTest::newRow("odd rate") << "3"
                                  << "33.33"
                                  << "4.9995";
        QTest::newRow("tiny rate rounds to even") << "1"
                                                  << "0.001"
                                                  << "0";
        QTest::newRow("fractional quantity") << "0.5"
                                             << "90"
                                             << "2.25";
    }
    void lineAmounts() {
        QFETCH(QString, quantity);
        QFETCH(QString, rate);
        QFETCH(QString, amount);
        const BarSaleService b = svc();
        const qint64 row = b.add(b.only(u"可乐"_s)).row;
        b.setQuantity(row, m(quantity));
        b.setRate(row, m(rate));
        // 可乐 is looked up by name here, so only accepts the name as well as a code or pinyin.
        QCOMPARE(b.lines().first().amount, m(amount));
    }

    // Rates and quantities out of range are refused and leave the line.
    void boundsRefused_data() {
        QTest::addColumn<bool>("isRate");
        QTest::addColumn<QString>("value");
        // Refused rates are zero or below, and anything above 100. Refused quantities are zero or
        // below, and 100000.
        QTest::newRow("rate 0") << true << "0";
        QTest::newRow("rate negative") << true << "-10";
        QTest::newRow("rate above 100") << true << "100.01";
        QTest::newRow("quantity 0") << false << "0";
        QTest::newRow("quantity negative") << false << "-1";
        QTest::newRow("quantity huge") << false << "100000";
    }
    void boundsRefused() {
        QFETCH(bool, isRate);
        QFETCH(QString, value);
        const BarSaleService b = svc();
        const qint64 row = b.add(b.only(u"毛巾"_s)).row;
        QVERIFY_THROWS_EXCEPTION(HotelError,
                                 isRate ? b.setRate(row, m(value)) : b.setQuantity(row, m(value)));
        // 毛巾 is 20, so the unchanged line still reads 1 at 100 for 20 after the refusal.
        QCOMPARE(shown(b), QStringList{u"毛巾×1@100=20"_s});
    }

    // Code and pinyin lookups: one match adds, several open the list, none does nothing.
    void lookup_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("exact");
        QTest::addColumn<QStringList>("contains");
        // exact matches a whole code or pinyin and search matches a part of one. " KL " shows that
        // the text is trimmed and the case ignored. "kl" is part of "kld", so search also finds
        // 可乐大.
        QTest::newRow("code") << "2001" << QStringList{u"毛巾"_s} << QStringList{u"毛巾"_s};
        QTest::newRow("pinyin upper case")
            << " KL " << QStringList{u"可乐"_s} << QStringList{u"可乐"_s, u"可乐大"_s};
        QTest::newRow("code of one, pinyin of another")
            << "1001" << QStringList{u"可乐"_s, u"瓜子"_s} << QStringList{u"可乐"_s, u"瓜子"_s};
        QTest::newRow("nothing") << "zzz" << QStringList{} << QStringList{};
        QTest::newRow("a quote is only text") << "k'l" << QStringList{} << QStringList{};
        // Empty text finds nothing exactly, but search lists the whole catalogue in the order it
        // was inserted.
        QTest::newRow("empty finds all in the list")
            << "" << QStringList{} << QStringList{u"可乐"_s, u"可乐大"_s, u"毛巾"_s, u"花生"_s, u"瓜子"_s};
    }
    void lookup() {
        QFETCH(QString, text);
        QFETCH(QStringList, exact);
        QFETCH(QStringList, contains);
        const BarSaleService b = svc();
        const auto names = [](const QList<BarSaleService::Goods>& g) {
            QStringList out;
            for (const auto& x : g)
                out << x.name;
            return out;
        };
        QCOMPARE(names(b.exact(text)), exact);
        QCOMPARE(names(b.search(text)), contains);
        // only throws whenever exact does not find exactly one item; the nothing, two-match, quote
        // and empty rows exercise that.
        if (exact.size() != 1 && text != u"kl"_s)
            QVERIFY_THROWS_EXCEPTION(HotelError, b.only(text));
    }

    // Two sales in progress on one scratch database never see each other's lines.
    void keysKeepSalesApart() {
        const BarSaleService a = svc(u"a"_s), b = svc(u"b"_s);
        a.add(a.only(u"kl"_s));
        b.add(b.only(u"mj"_s));
        b.add(b.only(u"mj"_s));
        QCOMPARE(shown(a), QStringList{u"可乐×1@100=5"_s});
        QCOMPARE(shown(b), QStringList{u"毛巾×2@100=40"_s});
        a.clear();
        QCOMPARE(shown(b), QStringList{u"毛巾×2@100=40"_s});
        a.add(a.only(u"kl"_s));
        b.remove(a.lines().first().row); // another sale's row is not this one's to delete
        QCOMPARE(a.lines().size(), 1);
        // processKey is the same on every call, and newKey differs on every call.
        QVERIFY(BarSaleService::processKey() == BarSaleService::processKey());
        QVERIFY(BarSaleService::newKey() != BarSaleService::newKey());
    }

    // Each way of paying, as the bill records it; stock and points move for each.
    void settle_data() {
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>(
            "entry"); // cash: received; signed: signer; mixed: 现金,代金卷,储值,信用卡,一卡通,找零
        // 类型 实收 现金收取 收现金 找零 会员卡收取 代金卷收取 信用卡收取 一卡通支付 会员姓名 年份 挂单年份
        // 结账备注
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("balance");
        QTest::newRow("cash with change") << false << false << 0 << "50"
                                          << "吧台零售 36 36 50 14 - - - -  2026 - "
                                          << "";
        QTest::newRow("cash exact, member") << true << false << 0 << "36"
                                            << "吧台零售 36 36 36 0 - - - - 会员8888 2026 - "
                                            << "100";
        QTest::newRow("free, whatever was typed") << true << true << 2 << "0,0,30,6,0,0"
                                                  << "吧台零售免单 0 0 0 0 - - - - 会员8888 2026 - 老板请客"
                                                  << "100";
        QTest::newRow("mixed with stored value and change") << true << false << 2 << "24,6,10,0,0,4"
                                                            << "吧台零售 36 20 24 4 10 6 0 0 会员8888 2026 - "
                                                            << "90";
        QTest::newRow("mixed all stored value") << true << false << 2 << "0,0,36,0,0,0"
                                                << "吧台零售 36 0 0 0 36 0 0 0 会员8888 2026 - "
                                                << "64";
        QTest::newRow("mixed without member") << false << false << 2 << "0,0,0,30,6,0"
                                              << "吧台零售 36 0 0 0 0 0 30 6  2026 - "
                                              << "";
        QTest::newRow("signed is a hang bill") << false << false << 1 << "张三"
                                               << "挂单 0 - - 0 - - - - 张三 - 2026 "
                                               << "";
        QTest::newRow("signed by a member without a name typed") << true << false << 1 << ""
                                                                 << "挂单 0 - - 0 - - - - 会员8888 - 2026 "
                                                                 << "100";
    }
    void settle() {
        QFETCH(bool, member);
        QFETCH(bool, free);
        QFETCH(int, page);
        QFETCH(QString, entry);
        QFETCH(QString, header);
        QFETCH(QString, balance);
        // Card 8888 holds a stored value of 100, which the balance column checks.
        card(h->db(), u"8888"_s, u"10"_s, u"100"_s);
        const BarSaleService b = svc();
        const qint64 cola = b.add(b.only(u"kl"_s)).row;
        b.setQuantity(cola, m(u"4"_s));
        b.setRate(cola, m(u"80"_s));
        b.add(b.only(u"mj"_s));
        // 4 可乐 at 80 is 16, plus 毛巾 at 20, for 36.
        QCOMPARE(b.total(), m(u"36"_s));

        BarSaleService::Sale sale;
        sale.cardNo = member ? u"8888"_s : QString();
        sale.free = free;
        sale.note = u"老板请客"_s;
        sale.payment.page = Page(page);
        if (page == 0)
            sale.payment.received = m(entry);
        else if (page == 1)
            sale.payment.signer = entry;
        else {
            const QStringList e = entry.split(u',');
            auto& t = sale.payment.tenders;
            t.cash = m(e[0]);
            t.voucher = m(e[1]);
            t.member = m(e[2]);
            t.creditCard = m(e[3]);
            t.oneCard = m(e[4]);
            t.change = m(e[5]);
        }
        const auto r = b.settle(sale);
        // The bill number is the fixed clock's day followed by the day's first serial, 0001.
        QCOMPARE(r.billNo, u"202603150001"_s);
        QCOMPARE(r.total, m(u"36"_s));
        // A successful settle clears the sale's lines.
        QVERIFY(b.lines().isEmpty());

        QStringList got;
        SqlQuery q(h->db(),
                   u"select 类型,实收,现金收取,收现金,找零,会员卡收取,代金卷收取,信用卡收取,一卡通支付,"
                   "会员姓名,年份,挂单年份,结账备注,应收,消费金额,打折比率,交班完毕,总流水号,会员卡号,手牌号 "
                   "from 消费主表"_s);
        q.exec();
        QVERIFY(q.next());
        const QList<int> moneyColumns{1, 2, 3, 4, 5, 6, 7, 8};
        // Columns 1 to 8 are money and go through Money::toString; the others are read as text.
        for (int i = 0; i < 13; ++i)
            got << (q.value(i).isNull()        ? u"-"_s
                    : moneyColumns.contains(i) ? q.money(i).toString()
                                               : q.text(i));
        QCOMPARE(got.join(u' '), header);
        QCOMPARE(q.money(13), m(u"36"_s));
        QCOMPARE(q.money(14), m(u"36"_s));
        // The last columns are the same in every row: 打折比率 10, not handed over, 总流水号 1 for the
        // first bill, the card number only for members, and no 手牌号.
        QCOMPARE(q.text(15), u"10"_s);
        QCOMPARE(q.text(16), u"否"_s);
        QCOMPARE(q.text(17), u"1"_s);
        QCOMPARE(q.text(18), member ? u"8888"_s : QString());
        QCOMPARE(q.text(19), QString());

        SqlQuery l(
            h->db(),
            u"select 流水号,总流水号,消费项目,单价,消费数量,金额,操作员,参与打折,交班完毕 from 消费详细 "
            "order by ID"_s);
        l.exec();
        QStringList lines;
        while (l.next())
            lines << QStringList{l.text(0),
                                 l.text(1),
                                 l.text(2),
                                 l.money(3).toString(),
                                 l.money(4).toString(),
                                 l.money(5).toString(),
                                 l.text(6),
                                 l.text(7),
                                 l.text(8)}
                         .join(u' ');
        // 单价 is the list price 5 while 金额 is the discounted 16, and 参与打折 is 否 on both lines.
        QCOMPARE(lines, (QStringList{u"202603150001 1 可乐 5 4 16 admin 否 否"_s,
                                     u"202603150001 1 毛巾 20 1 20 admin 否 否"_s}));
        // 可乐 stock falls from 10 to 6, and its 库存总额 becomes 6 × cost 2 = 12.
        QCOMPARE(stockOf(u"可乐"_s), m(u"6"_s));
        QCOMPARE(moneyOf(h->db(), u"select 库存总额 from 库存总表 where 项目名称=:k"_s, u"可乐"_s),
                 m(u"12"_s));
        QCOMPARE(stockOf(u"毛巾"_s), Money::fromRaw(-1)); // not stock-kept: no row
        if (member) {
            // The member earns 36 points, one for each unit of the total.
            QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表"_s), m(u"36"_s));
            QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表"_s), m(balance));
        }
        QCOMPARE(count(u"操作日志 where 操作='吧台销售'"_s), 1);
        // The receipt shows what the bill recorded.
        const ReportData d = BarSaleService::receipt(r, s);
        QCOMPARE(d.rows().size(), 2);
        QCOMPARE(d.variable(u"小票编号"_s), u"202603150001"_s);
        QCOMPARE(d.variable(u"合计金额"_s), u"36"_s);
        // The receipt's stored value and voucher variables repeat the typed tenders.
        if (page == 2 && !free) {
            QCOMPARE(d.variable(u"储值卡支付"_s), m(entry.split(u',')[2]).toString());
            QCOMPARE(d.variable(u"代金卷支付"_s), m(entry.split(u',')[1]).toString());
        }
        // A signed sale is owed among the hang bills, for the signer.
        if (page == 1) {
            const HangBillService hb(h->db(), Clock::instance());
            // A member's signed sale is found by card, and a non-member's by the signer's name.
            const auto owed = member ? hb.byCard(u"8888"_s) : hb.byName(entry);
            QCOMPARE(owed.size(), 1);
            QCOMPARE(owed.first().owed(), m(u"36"_s));
        }
    }

    // Refusals write nothing and keep the lines for another try.
    void refused_data() {
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty sale") << "" << false << 0 << "50" << true << "无购买商品记录！！";
        QTest::newRow("unknown card") << "9999" << false << 0 << "50" << false << "没有找到相似的会员卡号";
        QTest::newRow("card number on two customers")
            << "7777" << false << 0 << "50" << false << "没有相似的会员卡号数为：2个";
        QTest::newRow("cash short") << "" << false << 0 << "35.99" << false
                                    << "请输入宾客支付金额或者挂单处理！！";
        QTest::newRow("cash negative") << "" << false << 0 << "-1" << false << "支付金额不能为负数！！";
        QTest::newRow("stored value without a card")
            << "" << false << 2 << "0,0,36,0,0,0" << false << "没有这个卡号！！";
        QTest::newRow("stored value beyond balance")
            << "8888" << false << 2 << "0,0,36,0,0,0" << false << "会员卡支付金额大于会员卡余额";
        QTest::newRow("mixed short") << "" << false << 2 << "30,0,0,0,0,0" << false << "合计金额不正确！！";
        QTest::newRow("mixed change beyond cash")
            << "" << false << 2 << "0,40,0,0,0,4" << false << "合计金额不正确！！";
        QTest::newRow("signed and free")
            << "" << true << 1 << "张三" << false << "挂单和免单只能选择一项！！";
        QTest::newRow("signed without a name")
            << "" << false << 1 << " " << false << "请填写非会员顾客姓名！！";
    }
    void refused() {
        QFETCH(QString, cardNo);
        QFETCH(bool, free);
        QFETCH(int, page);
        QFETCH(QString, entry);
        QFETCH(bool, empty);
        QFETCH(QString, message);
        card(h->db(), u"8888"_s, u"10"_s, u"30"_s);
        card(h->db(), u"7777"_s, u"10"_s, u"0"_s);
        // Two customers on card 7777 make the card lookup count 2, which the refusal message
        // reports.
        card(h->db(), u"7777"_s, u"10"_s, u"0"_s);
        const BarSaleService b = svc();
        if (!empty) {
            b.add(b.only(u"mj"_s));
            // 毛巾 at 1.8 × 20 = 36, the same total as in settle, so 35.99 is short by 0.01 and 36
            // of stored value exceeds the 30 on the card.
            b.setQuantity(b.lines().first().row, m(u"1.8"_s));
        }
        BarSaleService::Sale sale;
        sale.cardNo = cardNo;
        sale.free = free;
        sale.payment.page = Page(page);
        if (page == 0)
            sale.payment.received = m(entry);
        else if (page == 1)
            sale.payment.signer = entry;
        else {
            const QStringList e = entry.split(u',');
            auto& t = sale.payment.tenders;
            t.cash = m(e[0]);
            t.voucher = m(e[1]);
            t.member = m(e[2]);
            t.change = m(e[5]);
        }
        try {
            b.settle(sale);
            QFAIL("settled");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(count(u"消费主表"_s), 0);
        QCOMPARE(count(u"消费详细"_s), 0);
        QCOMPARE(b.lines().size(), empty ? 0 : 1);
        // Card 8888's 30 is untouched by every refusal.
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表 where 卡号=:k"_s, u"8888"_s), m(u"30"_s));
    }

    // A failure inside the transaction (points out of range, after the bill, stock and stored
    // value were written) undoes all of it, says why, and keeps the lines.
    void failureRollsBack() {
        card(h->db(), u"8888"_s, u"10"_s, u"100"_s);
        // Sets the points to just below the largest raw value, so adding the sale's points goes
        // out of range inside the transaction.
        SqlQuery(h->db(), u"update 会员卡表 set 当前积分=:p"_s)
            .bind(u"p"_s, Money::fromRaw(std::numeric_limits<qint64>::max() - 10))
            .exec();
        const BarSaleService b = svc();
        b.add(b.only(u"kl"_s));
        BarSaleService::Sale sale;
        sale.cardNo = u"8888"_s;
        sale.payment.page = Page::Mixed;
        // 可乐 ×1 is 5, paid entirely from the stored value of 100.
        sale.payment.tenders.member = m(u"5"_s);
        try {
            b.settle(sale);
            QFAIL("settled");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"销售结算失败：会员卡积分超出范围！！"_s);
        }
        QCOMPARE(count(u"消费主表"_s), 0);
        QCOMPARE(count(u"消费详细"_s), 0);
        QCOMPARE(count(u"操作日志 where 操作='吧台销售'"_s), 0);
        // Stock, stored value and log are back to their values before the attempt.
        QCOMPARE(stockOf(u"可乐"_s), m(u"10"_s));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表"_s), m(u"100"_s));
        QCOMPARE(b.lines().size(), 1);
    }

    // The stored value is taken in the transaction: a card drained by another station after the
    // check is refused there, and nothing of the sale stays.
    void storedValueNeverBelowZero() {
        card(h->db(), u"8888"_s, u"10"_s, u"5"_s);
        const BarSaleService b = svc();
        b.add(b.only(u"kl"_s));
        // The balance drops from 5 to 4 after the window read it, so taking 5 must fail when the
        // transaction takes it.
        MemberCards::debit(h->db(), u"8888"_s, m(u"1"_s)); // another station, after the window read 5
        BarSaleService::Sale sale;
        sale.cardNo = u"8888"_s;
        sale.payment.page = Page::Mixed;
        sale.payment.tenders.member = m(u"5"_s);
        QVERIFY_THROWS_EXCEPTION(HotelError, b.settle(sale));
        // The 4 left is not touched by the refused attempt.
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表"_s), m(u"4"_s));
        QCOMPARE(count(u"消费主表"_s), 0);
        // Enough left: taken exactly once.
        sale.payment.tenders.member = m(u"4"_s);
        sale.payment.tenders.cash = m(u"1"_s);
        b.settle(sale);
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表"_s), Money());
        QCOMPARE(moneyOf(h->db(), u"select 会员卡收取 from 消费主表"_s), m(u"4"_s));
    }

    // Bill numbers: the day's first is 0001 whatever the day before ended with; the running
    // number follows every bill, room or bar; a stock-kept item without a row goes negative.
    void billNumbers() {
        // A bill from the day before, numbered 0007 with a running number of 41.
        SqlQuery(h->db(), u"insert into 消费主表 (流水号,总流水号,类型) values ('202603140007',41,'现金')"_s)
            .exec();
        const BarSaleService b = svc();
        b.add(b.only(u"kld"_s));
        BarSaleService::Sale sale;
        // Only received is set, with 8 for one 可乐大, so the payment page is whatever Sale defaults
        // to.
        sale.payment.received = m(u"8"_s);
        auto r = b.settle(sale);
        // The day restarts at 0001, while the running number continues from 41 to 42.
        QCOMPARE(r.billNo, u"202603150001"_s);
        QCOMPARE(r.totalNo, qint64(42));
        b.add(b.only(u"kld"_s));
        r = b.settle(sale);
        QCOMPARE(r.billNo, u"202603150002"_s);
        QCOMPARE(r.totalNo, qint64(43));
        // 可乐大 is stock-kept but has no stock row, so two sales of one each leave -2.
        QCOMPARE(stockOf(u"可乐大"_s), m(u"-2"_s));
    }

    // The print switch lives in tsyq.ini: missing means off; each change is kept.
    void printSwitch() {
        QVERIFY(!BarSaleService::printEnabled(h->home()));
        BarSaleService::setPrintEnabled(h->home(), true);
        QVERIFY(BarSaleService::printEnabled(h->home()));
        h->reopen();
        // The switch survives reopening the hotel.
        QVERIFY(BarSaleService::printEnabled(h->home()));
        BarSaleService::setPrintEnabled(h->home(), false);
        QVERIFY(!BarSaleService::printEnabled(h->home()));
        // A 销售打印 section holding 类型=default reads as off.
        h->writeFile(u"tsyq.ini"_s, "[销售打印]\n类型=default\n");
        QVERIFY(!BarSaleService::printEnabled(h->home()));
    }
};

QTEST_MAIN(TestBarSales)
#include "tst_barsales.moc"
