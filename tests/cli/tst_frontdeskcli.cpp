/*
 * Runs hotelctl against a DemoHotel for the front-desk stay commands: check-in, charges, returns,
 * deposits and reservations. StayHotel::state() dumps every table these commands may touch, so a
 * test can compare the data before and after a command; stock() sums the stock of one item over
 * all storerooms. DEMO_HOTEL builds a new hotel for each test and stops it unless the hotel came
 * up. RUN_OK runs a command and requires exit code 0 and an empty stderr. Refused commands are
 * checked against the state dump to show that they wrote nothing.
 */
#include "support/demohotel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Run = ProcessRun;

// Turns n UTF-8 C strings into a QStringList.
QStringList words(const char* const* list, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(list[i]);
    return out;
}

} // namespace

// The demo hotel, with what the stay commands may change.
class StayHotel : public DemoHotel {
public:
    StayHotel() : DemoHotel(QString::fromUtf8(HOTELCTL_PATH)) {}
    QString state() const {
        // Each query has a fixed order, so two dumps of the same data compare equal as text.
        return dump({u"select * from 酒店手牌表 order by 手牌号"_s,
                     u"select * from 店内消费记录 order by ID"_s,
                     u"select 库房名称,项目名称,当前库存,库存总额 from 库存总表 order by 库房名称,项目名称"_s,
                     u"select * from 预定信息 order by 1"_s, u"select * from 退菜原因 order by 1"_s});
    }
    QString stock(const QString& item) const {
        // value(0) gives an empty string when the query returns no row.
        return rows(u"select sum(当前库存) from 库存总表 where 项目名称='%1'"_s.arg(item)).value(0);
    }
};

#define DEMO_HOTEL(h)                                                                                        \
    HOTEL_REQUIRE_ENGINE();                                                                                  \
    StayHotel h;                                                                                             \
    QVERIFY2(h.ok(), qPrintable(h.err()))

// Declares a const Run named by the first argument, so later lines can read its output.
#define RUN_OK(var, h, ...)                                                                                  \
    const Run var = h.run(__VA_ARGS__);                                                                      \
    QVERIFY2(var.rc == 0, qPrintable(var.err));                                                              \
    QVERIFY(var.err.isEmpty())

class TstFrontDeskCli : public QObject {
    Q_OBJECT
private slots:
    void stayFromCheckInToReservation();
    void failuresWriteNothing_data();
    void failuresWriteNothing();
    void groupRoomsPricedEach_data();
    void groupRoomsPricedEach();
};

// The further rooms of a group take their own 折扣率 or 现房价, as on the window's group page; the
// main room keeps its own price. A mistake in them checks nothing in.
void TstFrontDeskCli::groupRoomsPricedEach_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("rc");
    // On success each row reads 手牌号 房费打折 应收房费单价 实收房费单价; on failure the single entry is the first
    // line of stderr.
    QTest::addColumn<QStringList>("rows"); // 手牌号 房费打折 应收房费单价 实收房费单价, or the message
    auto args = [](std::initializer_list<const char*> l) {
        const std::vector<const char*> v(l);
        return words(v.data(), int(v.size()));
    };
    // 102 at ratio 0.8 pays 0.8 × 168 = 134.4. 103 at price 150 gets ratio 150 / 168 ≈ 0.8929,
    // shown to four places.
    QTest::newRow("ratio and price") << args({"--group-ratio", "102=0.8", "--group-price", "103=150"}) << 0
                                     << QStringList{u"101 1 168 168"_s, u"102 0.8 168 134.4"_s,
                                                    u"103 0.8929 168 150"_s};
    // 0.5 × 168 = 84 and 0.9 × 168 = 151.2.
    QTest::newRow("two ratios") << args({"--group-ratio", "102=0.5,103=0.9"}) << 0
                                << QStringList{u"101 1 168 168"_s, u"102 0.5 168 84"_s,
                                               u"103 0.9 168 151.2"_s};
    // The main room's --price 150 gives 150 / 168 ≈ 0.8929, and 102 at 120 gives 120 / 168 ≈
    // 0.7143. 103 keeps ratio 1 and the full 168.
    QTest::newRow("main room priced too")
        << args({"--price", "150", "--group-price", "102=120"}) << 0
        << QStringList{u"101 0.8929 168 150"_s, u"102 0.7143 168 120"_s, u"103 1 168 168"_s};
    QTest::newRow("room not in the group")
        << args({"--group-ratio", "104=0.8"}) << 2 << QStringList{u"房间104不在 --group 之中"_s};
    QTest::newRow("ratio and price for one room")
        << args({"--group-ratio", "102=0.8", "--group-price", "102=100"}) << 2
        << QStringList{u"房间102的折扣率和现房价只能给一个"_s};
    QTest::newRow("no value") << args({"--group-price", "102"}) << 2
                              << QStringList{u"--group-price 的格式为 房间=值[,房间=值]：102"_s};
    // A ratio that is not a number exits 1, while the format mistakes above exit 2.
    QTest::newRow("ratio letters") << args({"--group-ratio", "102=abc"}) << 1
                                   << QStringList{u"折扣率必须是数字：abc"_s};
}

void TstFrontDeskCli::groupRoomsPricedEach() {
    QFETCH(QStringList, extra);
    QFETCH(int, rc);
    QFETCH(QStringList, rows);
    DEMO_HOTEL(h);
    const QString before = h.state();
    const Run r = h.run(QStringList{u"checkin"_s, u"101"_s, u"--group"_s, u"102,103"_s} + extra);
    QCOMPARE(r.rc, rc);
    if (rc != 0) {
        // Only the first line of stderr is compared, and the data must be unchanged.
        QCOMPARE(r.err.section(u'\n', 0, 0), rows.first());
        QCOMPARE(h.state(), before);
        return;
    }
    QStringList got;
    for (const QString& l : r.lines().mid(1)) {
        const QStringList c = l.split(u'\t');
        // Columns 0, 4, 5 and 6 of the output are 手牌号, 房费打折, 应收房费单价 and 实收房费单价.
        got << QStringList{c[0], c[4], c[5], c[6]}.join(u' ');
    }
    QCOMPARE(got, rows);
    // Stored as shown: the room charges the board and the check-out read.
    const Run stored =
        h.run({u"sql"_s, u"select 手牌号,实收房费单价 from 酒店手牌表 where 主牌='101' order by 手牌号"_s});
    QCOMPARE(stored.rc, 0);
    // The query's rows come in 手牌号 order like the expected rows, and each stored price must equal
    // the fourth field of its row.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(stored.lines().value(i + 1).section(u'\t', 1, 1), rows[i].section(u' ', 3, 3));
}

// A group check-in, a charge with its stock, the lines closed and one returned, a deposit
// top-up and a reservation, each checked in the command's own output.
void TstFrontDeskCli::stayFromCheckInToReservation() {
    DEMO_HOTEL(h);
    RUN_OK(
        in, h,
        {u"checkin"_s, u"101"_s, u"--group"_s, u"102"_s, u"--deposit"_s, u"500"_s, u"--guest"_s, u"张三"_s});
    // The deposit goes to the main room only; the group room 102 has 0 and points to 101 as its
    // 主牌.
    QCOMPARE(in.lines(),
             (QStringList{u"手牌号\t主牌\t使用状态\t押金\t房费打折\t应收房费单价\t实收房费单价\t开单时间"_s,
                          u"101\t101\t占用\t500\t1\t168\t168\t2025-03-10 14:00:00"_s,
                          u"102\t101\t占用\t0\t1\t168\t168\t2025-03-10 14:00:00"_s}));

    const QString cola = u"可口可乐"_s;
    const QString stockBefore = h.stock(cola);
    QVERIFY(!stockBefore.isEmpty());
    RUN_OK(add, h, {u"add"_s, u"102"_s, cola, u"3"_s});
    QCOMPARE(add.lines().size(), 2);
    QStringList row = add.lines()[1].split(u'\t');
    const QString id = row.takeFirst();
    // 3 colas at 5 each make 15, and the line belongs to room 102 under main room 101.
    QCOMPARE(row, (QStringList{u"102"_s, u"101"_s, cola, u"5"_s, u"3"_s, u"15"_s, QString(), u"是"_s}));
    // The charge takes its quantity out of stock at once.
    QCOMPARE(h.stock(cola).toInt(), stockBefore.toInt() - 3);

    // New until closed, then old; the room's own lines only.
    RUN_OK(open, h, {u"lines"_s, u"102"_s});
    // Before closing, the line is marked 否 and still carries its check-in clock.
    QVERIFY(open.out.contains(id + u"\t102\t101\t可口可乐\t5\t3\t15\t\t2025-03-10 14:00:00\t否\t\n"_s));
    RUN_OK(closed, h, {u"lines"_s, u"102"_s, u"--close"_s});
    for (const QString& l : closed.lines().mid(1)) {
        // Compares each line with its own id, which checks only that the second field is room 102.
        QVERIFY2(l.startsWith(u"%1\t102\t"_s.arg(l.section(u'\t', 0, 0))), qPrintable(l));
        QVERIFY2(l.endsWith(u"\t老单"_s), qPrintable(l));
    }

    RUN_OK(ret, h, {u"return"_s, u"102"_s, id, u"1"_s, u"--reason"_s, u"客人不要"_s});
    // Returning 1 of the 3 adds a line of -1 and -5 (1 × 5) with the reason, and the original line
    // stays.
    QVERIFY2(ret.out.contains(u"\t102\t101\t可口可乐\t5\t-1\t-5\t退菜\t客人不要\t"_s), qPrintable(ret.out));
    QVERIFY(ret.out.contains(id + u"\t102\t101\t可口可乐\t5\t3\t15\t否\t\t老单"_s));
    // Stock is now 3 down and 1 back: stockBefore - 2.
    QCOMPARE(h.stock(cola).toInt(), stockBefore.toInt() - 2);

    RUN_OK(dep, h, {u"deposit"_s, u"101"_s, u"200.5"_s});
    // 500 at check-in plus 200.5 makes 700.5.
    QCOMPARE(dep.lines(), (QStringList{u"手牌号\t续交押金\t押金"_s, u"101\t200.5\t700.5"_s}));

    RUN_OK(res, h,
           {u"reserve"_s, u"110"_s, u"--name"_s, u"李四"_s, u"--phone"_s, u"13900000000"_s, u"--arrive"_s,
            u"2025-03-11 18:00"_s, u"--hold"_s, u"2025-03-11 20:00"_s, u"--guests"_s, u"2"_s});
    QCOMPARE(res.lines().size(), 2);
    QVERIFY(res.lines()[1].endsWith(u"\t110\t预定"_s));
    // The range runs from the start of the first day to the start of the second.
    RUN_OK(list, h, {u"reserve"_s, u"--list"_s, u"--from"_s, u"2025-03-11"_s, u"--to"_s, u"2025-03-12"_s});
    QCOMPARE(list.lines().size(), 2);
    QVERIFY2(list.lines()[1].contains(
                 u"\t110\t李四\t13900000000\t2\t2025-03-11 18:00:00\t2025-03-11 20:00:00\t"_s),
             qPrintable(list.out));
    RUN_OK(none, h, {u"reserve"_s, u"--list"_s, u"--from"_s, u"2025-03-12"_s, u"--to"_s, u"2025-03-13"_s});
    // Only the header line: the reservation on the 11th lies outside a range that starts on the
    // 12th.
    QCOMPARE(none.lines().size(), 1);
}

// A refused command exits 1, says why on stderr, prints nothing and leaves the data as it was.
void TstFrontDeskCli::failuresWriteNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    auto row = [](const char* tag, std::initializer_list<const char*> args, const char* message) {
        const std::vector<const char*> v(args);
        QTest::newRow(tag) << words(v.data(), int(v.size())) << QString::fromUtf8(message);
    };
    row("unknown item", {"add", "102", "没有的东西", "1"}, "没有该服务项目：没有的东西");
    row("quantity letters", {"add", "102", "可口可乐", "abc"}, "消费数量必须是数字：abc");
    row("price letters", {"add", "102", "可口可乐", "1", "--price", "x"}, "单价必须是数字：x");
    row("staff not a waiter", {"add", "102", "按摩", "1", "--staff", "无此人"}, "没有该服务员：无此人");
    row("idle room", {"add", "105", "可口可乐", "1"}, "该手牌目前状态为：空闲，无法增加消费");
    row("occupied again", {"checkin", "101"}, "房间101：该手牌目前状态为：占用，无法开手牌");
    row("deposit letters", {"checkin", "103", "--deposit", "abc"}, "押金必须是数字：abc");
    row("group with unknown room", {"checkin", "103", "--group", "104,999"}, "对不起，没有找到该房间号");
    row("top-up letters", {"deposit", "101", "abc"}, "续交押金必须是数字：abc");
    row("return quantity letters", {"return", "102", "LINE", "abc", "--reason", "x"},
        "退单数量必须是数字：abc");
    row("return of another room", {"return", "101", "LINE", "1", "--reason", "x"}, "该消费记录不属于房间101");
    row("arrival not a time",
        {"reserve", "110", "--name", "a", "--phone", "1", "--arrive", "bad", "--hold", "2025-03-11 20:00"},
        "预抵时间不是日期时间：bad");
}

void TstFrontDeskCli::failuresWriteNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    DEMO_HOTEL(h);
    // Every row starts from a group check-in, a charge of 2 colas on 102 and closed lines.
    RUN_OK(in, h, {u"checkin"_s, u"101"_s, u"--group"_s, u"102"_s});
    RUN_OK(add, h, {u"add"_s, u"102"_s, u"可口可乐"_s, u"2"_s});
    RUN_OK(close, h, {u"lines"_s, u"102"_s, u"--close"_s});
    // Puts the id of the cola line in place of the LINE placeholder.
    args.replaceInStrings(u"LINE"_s, add.lines().value(1).section(u'\t', 0, 0));

    const QString before = h.state();
    // The baseline dump must hold no "<failed" text and must already show the cola line.
    QVERIFY2(!before.contains(u"<failed"_s), qPrintable(before));
    QVERIFY(before.contains(u"\t可口可乐\t"_s));
    const Run r = h.run(args);
    QCOMPARE(r.rc, 1);
    QCOMPARE(r.err.trimmed(), message);
    QCOMPARE(r.out, QString());
    // The data after the refused command must be identical to the baseline.
    QCOMPARE(h.state(), before);
}

QTEST_MAIN(TstFrontDeskCli)
#include "tst_frontdeskcli.moc"
