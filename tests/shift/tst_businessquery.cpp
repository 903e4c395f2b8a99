/*
 * Tests BusinessQuery: listing settled bills by date range, room and name, listing one bill's
 * lines, building reprint data, choosing the reprint template, and exporting to xlsx. init() gives
 * each test a fresh TestHotel. It also pins the clock at 23:59 on 15 March and seeds four bills at
 * the edges of midnight plus a two-line bar sale with no room or name. Results are checked through
 * sorted bill numbers, column sums and report variables. The reprint and export tests also write a
 * PDF or workbook and check its leading bytes.
 */
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "shift/businessquery.h"
#include "shiftdata.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ShiftData;

class TestBusinessQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Sorting makes the comparison independent of the query's row order. Every expected list in
    // filters_data is written already sorted.
    QStringList billNos(const QueryRows& rows) const {
        QStringList out;
        for (int r = 0; r < rows.size(); ++r)
            out << rows.text(r, u"流水号"_s);
        out.sort();
        return out;
    }
    // Builds a moment on the given day of March 2026.
    static QDateTime at(int day, int hour, int minute = 0, int second = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
    }

private slots:
    // Runs before every test function. The hotel is rebuilt here and released in cleanup(), so no
    // test sees another test's bills.
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        // The clock sits one minute before D15-LAST's time. The "today at 23:59" row can therefore
        // show that a day's listing includes bills later than the current moment.
        Clock::instance().fix(at(15, 23, 59));
        // Around the edges of 15 March, and a bar sale without a room.
        bill(h->db(), {.no = u"D14-LAST"_s, .at = at(14, 23, 59, 59)});
        bill(h->db(), {.no = u"D15-FIRST"_s, .at = at(15, 0, 0, 0), .room = u"102"_s, .name = u"李娜"_s});
        // The literal % in this name lets the "a typed % is a character" row check that % is
        // matched as a plain character: only this bill may match.
        bill(h->db(), {.no = u"D15-LAST"_s, .at = at(15, 23, 59, 59), .name = u"张%伟"_s});
        bill(h->db(), {.no = u"D16-FIRST"_s, .at = at(16, 0, 0, 0)});
        // Two lines give 168 + 3 = 171. Room and name are emptied, so this bill matches no room or
        // name filter.
        bill(h->db(),
             {.no = u"BAR"_s,
              .type = u"吧台零售"_s,
              .due = u"12"_s,
              .cash = u"12"_s,
              .at = at(15, 12),
              .room = QString(),
              .name = QString()},
             2);
    }
    void cleanup() { h.reset(); }

    void filters_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        const QDate d14(2026, 3, 14), d15(2026, 3, 15), d16(2026, 3, 16);
        // Only the 15th: the bar sale, the bill at 00:00:00 and the one at 23:59:59 are all in.
        // D14-LAST and D16-FIRST, one second away on each side, stay out.
        QTest::newRow("today at 23:59")
            << d15 << d15 << QString() << QString() << QStringList{u"BAR"_s, u"D15-FIRST"_s, u"D15-LAST"_s};
        // With 14 to 15, D14-LAST joins the list. D16-FIRST at midnight of the 16th stays out, so
        // the end day counts up to its last second and no further.
        QTest::newRow("range keeps its last day whole")
            << d14 << d15 << QString() << QString()
            << QStringList{u"BAR"_s, u"D14-LAST"_s, u"D15-FIRST"_s, u"D15-LAST"_s};
        QTest::newRow("room") << d14 << d16 << u"102"_s << QString() << QStringList{u"D15-FIRST"_s};
        // 张 matches both 张伟, the default name, and 张%伟, so a part of the name is enough. 李娜 and
        // the bar sale's empty name do not match.
        QTest::newRow("one character of a name") << d14 << d16 << QString() << u"张"_s
                                                 << QStringList{u"D14-LAST"_s, u"D15-LAST"_s, u"D16-FIRST"_s};
        QTest::newRow("a typed % is a character")
            << d14 << d16 << QString() << u"%"_s << QStringList{u"D15-LAST"_s};
        // Both filters must hold: room 101 drops D15-FIRST (room 102) and the bar sale (no room).
        QTest::newRow("room and name")
            << d14 << d16 << u"101"_s << u"伟"_s << QStringList{u"D14-LAST"_s, u"D15-LAST"_s, u"D16-FIRST"_s};
    }
    // Each filter is switched on only when its text is given, so an empty column means no filter
    // rather than a search for an empty value.
    void filters() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, room);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        BusinessQuery::Filter f;
        f.from = from;
        f.to = to;
        f.byRoom = !room.isEmpty();
        f.room = room;
        f.byName = !name.isEmpty();
        f.name = name;
        QCOMPARE(billNos(BusinessQuery(h->db()).bills(f)), expected);
    }

    void barSaleAndLines() {
        BusinessQuery q(h->db());
        // Only the dates are set, so room and name filtering stay off.
        const QueryRows bills = q.bills({.from = QDate(2026, 3, 15), .to = QDate(2026, 3, 15)});
        int bar = -1;
        for (int r = 0; r < bills.size(); ++r)
            if (bills.text(r, u"流水号"_s) == u"BAR"_s)
                bar = r;
        QVERIFY(bar >= 0);
        QCOMPARE(bills.text(bar, u"类型"_s), u"吧台零售"_s);
        QCOMPARE(bills.text(bar, u"手牌号"_s), QString());
        // The time comes back as text in yyyy-MM-dd hh:mm:ss form.
        QCOMPARE(bills.text(bar, u"时间"_s), u"2026-03-15 12:00:00"_s);
        // The total is 12 because the bar sale is the only seeded bill with any cash filled in.
        QCOMPARE(bills.sum(u"现金收取"_s), m(u"12"_s));
        const QueryRows lines = q.lines(u"BAR"_s);
        QCOMPARE(lines.size(), 2);
        // 171 is the 房费 line at 168 plus the 矿泉水 line at 3 that bill() writes.
        QCOMPARE(lines.sum(u"金额"_s), m(u"171"_s));
    }

    // Three cases: the bill names a card that exists, the bill names a card that has no row, and
    // the bill has no card number.
    void reprintOfAMemberBill_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("cardExists");
        QTest::newRow("member") << u"VIP1"_s << true;
        QTest::newRow("card gone") << u"VIP2"_s << false;
        QTest::newRow("no card") << QString() << false;
    }
    void reprintOfAMemberBill() {
        QFETCH(QString, card);
        QFETCH(bool, cardExists);
        // The card table holds raw stored amounts: 1234500 reads back as 123.45 and 880000 as 88,
        // as the checks below expect.
        if (cardExists)
            SqlQuery(
                h->db(),
                u"insert into 会员卡表 (卡号,姓名,储值金额,当前积分) values (:c,'会员',1234500,880000)"_s)
                .bind(u"c"_s, card)
                .exec();
        bill(h->db(),
             {.no = u"MEM"_s,
              .type = u"会员卡"_s,
              .due = u"300"_s,
              .stored = u"300"_s,
              .at = at(15, 11),
              .card = card},
             2);
        AppSettings s;
        s.hotelName = u"悦来商务酒店"_s;
        const ReportData d = BusinessQuery(h->db()).reprint(u"MEM"_s, s);
        QCOMPARE(d.variable(u"账单号"_s), u"MEM"_s);
        QCOMPARE(d.variable(u"总计"_s), u"300"_s);
        QCOMPARE(d.variable(u"储值卡消费"_s), u"300"_s);
        QCOMPARE(d.variable(u"退房时间"_s), u"2026-03-15 11:00:00"_s);
        QCOMPARE(d.variable(u"酒店名称"_s), u"悦来商务酒店"_s);
        // No figure the bill never held.
        QCOMPARE(d.variable(u"会员余额"_s), QString());
        QCOMPARE(d.variable(u"会员卡上次余额"_s), QString());
        QCOMPARE(d.variable(u"消费后积分"_s), QString());
        QCOMPARE(d.variable(u"实收房租单价"_s), QString());
        QCOMPARE(d.variable(u"房租打折"_s), QString());
        // The current-balance variable is absent, not merely empty, unless the card row was found.
        QCOMPARE(d.hasVariable(u"会员卡当前余额"_s), cardExists);
        if (cardExists) {
            QCOMPARE(d.variable(u"会员卡当前余额"_s), u"123.45"_s);
            QCOMPARE(d.variable(u"会员卡当前积分"_s), u"88"_s);
        }
        // The two lines still sum to 171 while the bill's total is 300, because bill() writes
        // fixed line prices.
        QCOMPARE(d.rows().size(), 2);
        QCOMPARE(d.columnSum(u"金额"_s), m(u"171"_s));

        // The templates must be in the hotel home before ReportDocument::fromFile can load one.
        ReportCatalog::installDefaults(h->home());
        s.billPrintStyle = u"样式二"_s;
        // 样式二 selects the html template. The later 其他 case shows another style getting the .frf
        // one.
        QCOMPARE(BusinessQuery::reprintTemplate(s), u"结帐报表2.html"_s);
        const auto doc = ReportDocument::fromFile(h->home(), BusinessQuery::reprintTemplate(s), d);
        const QString pdf = QDir(h->home()).filePath(u"reprint.pdf"_s);
        doc->writePdf(pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the PDF signature is checked, not the content.
        QVERIFY(f.read(5) == "%PDF-");
        s.billPrintStyle = u"其他"_s;
        QCOMPARE(BusinessQuery::reprintTemplate(s), u"结帐报表.frf"_s);
    }

    // The reprint says what of the deposit went back, as the check-out printed it.
    void reprintDepositBack_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("back");
        // The five rows expect these results: change 315 returned in full when the cash deposit
        // exceeds the bill; 0 back when the deposit is below the bill, even with change 15; the
        // whole deposit back for a card-paid or waived bill; nothing back for a hung bill.
        QTest::newRow("cash, deposit above") << u"现金"_s << u"500"_s << u"185"_s << u"315"_s << u"315"_s;
        QTest::newRow("cash, deposit below") << u"现金"_s << u"100"_s << u"185"_s << u"15"_s << u"0"_s;
        QTest::newRow("card paid all") << u"会员卡"_s << u"200"_s << u"289"_s << u"200"_s << u"200"_s;
        QTest::newRow("waived") << u"免单"_s << u"200"_s << u"0"_s << u"200"_s << u"200"_s;
        QTest::newRow("hung") << u"挂单"_s << u"100"_s << u"356"_s << u"0"_s << u"0"_s;
    }
    void reprintDepositBack() {
        QFETCH(QString, type);
        QFETCH(QString, deposit);
        QFETCH(QString, due);
        QFETCH(QString, change);
        bill(h->db(), {.no = u"DEP"_s, .type = type, .due = due, .at = at(15, 11)});
        // Deposit and change are set afterwards because Bill has no fields for them.
        SqlQuery(h->db(), u"update 消费主表 set 押金=:d,找零=:c where 流水号='DEP'"_s)
            .bind(u"d"_s, m(deposit))
            .bind(u"c"_s, m(change))
            .exec();
        // QTEST compares the variable with the row's "back" column.
        QTEST(BusinessQuery(h->db()).reprint(u"DEP"_s, AppSettings()).variable(u"退还押金"_s), "back");
    }

    void reprintWithoutABill() {
        AppSettings s;
        // An empty bill number and an unknown one must both end in a HotelError rather than empty
        // data.
        QVERIFY_THROWS_EXCEPTION(HotelError, BusinessQuery(h->db()).reprint(QString(), s));
        QVERIFY_THROWS_EXCEPTION(HotelError, BusinessQuery(h->db()).reprint(u"NONE"_s, s));
    }

    void exportWritesAWorkbook() {
        const QueryRows bills =
            BusinessQuery(h->db()).bills({.from = QDate(2026, 3, 15), .to = QDate(2026, 3, 15)});
        const QString path = QDir(h->home()).filePath(u"业务查询.xlsx"_s);
        BusinessQuery::exportXlsx(bills, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An xlsx file is a zip archive, so it must start with "PK".
        QVERIFY(f.read(2) == "PK");
        QProcess unzip;
        // unzip -p writes the shared-strings part to stdout. The test skips instead of failing
        // where the tool cannot run.
        unzip.start(u"unzip"_s, {u"-p"_s, path, u"xl/sharedStrings.xml"_s});
        if (!unzip.waitForFinished() || unzip.exitCode() != 0)
            QSKIP("unzip is not available");
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        // The header text and a bill from the 15th appear. D16-FIRST, outside the exported range,
        // must not.
        QVERIFY(xml.contains(u"结帐时间"_s));
        QVERIFY(xml.contains(u"D15-LAST"_s));
        QVERIFY(!xml.contains(u"D16-FIRST"_s));
    }
};

QTEST_MAIN(TestBusinessQuery)
#include "tst_businessquery.moc"
