/*
 * Runs the hotelctl command-line tool as a separate process against a fresh demo hotel, and checks
 * room moves, bill merges and bill splits through what it prints and the rows it leaves.
 * RegroupHotel adds a raw SQL query and a dump of the three tables a regroup writes. The
 * DEMO_HOTEL and RUN_OK macros build that hotel and run commands that must succeed with nothing on
 * stderr. The refusal test compares the dump taken before and after each refused command.
 */
#include "support/demohotel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Run = ProcessRun;

// The demo hotel, with everything a regroup may change.
class RegroupHotel : public DemoHotel {
public:
    // The tool's path comes from the HOTELCTL_PATH build definition, and DemoHotel runs every
    // command through it.
    RegroupHotel() : DemoHotel(QString::fromUtf8(HOTELCTL_PATH)) {}
    // Runs the tool's sql subcommand and returns its output split into lines, with the header row
    // first.
    QStringList query(const QString& sql) const { return run({u"sql"_s, sql}).lines(); }
    QString state() const {
        // Room rows, open lines and the operations log are each ordered, so two dumps are equal
        // only when the stored data is the same.
        return dump({u"select * from 酒店手牌表 order by 手牌号"_s,
                     u"select * from 店内消费记录 order by ID"_s, u"select * from 操作日志 order by 1"_s});
    }
};

} // namespace

// Skips the test when no database engine is configured, then fails at once, showing the hotel's
// error, if the demo hotel could not be set up.
#define DEMO_HOTEL(h)                                                                                        \
    HOTEL_REQUIRE_ENGINE();                                                                                  \
    RegroupHotel h;                                                                                          \
    QVERIFY2(h.ok(), qPrintable(h.err()))

// var keeps the whole run for later comparisons; any nonzero exit or any stderr text fails the
// test here.
#define RUN_OK(var, h, ...)                                                                                  \
    const Run var = h.run(__VA_ARGS__);                                                                      \
    QVERIFY2(var.rc == 0, qPrintable(var.err));                                                              \
    QVERIFY(var.err.isEmpty())

class TstRegroupCli : public QObject {
    Q_OBJECT
private slots:
    void moveMergeSplit();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
};

// A group's main room moves to another type, the group is merged with another bill and a room
// split out again, each checked in the command's own output and in the open lines.
void TstRegroupCli::moveMergeSplit() {
    DEMO_HOTEL(h);
    RUN_OK(
        in, h,
        {u"checkin"_s, u"101"_s, u"--group"_s, u"102"_s, u"--deposit"_s, u"500"_s, u"--guest"_s, u"张三"_s});
    RUN_OK(in2, h, {u"checkin"_s, u"201"_s});
    // The main room 101 goes to 107, of another type, at 180 against the type's 198, so the ratio
    // printed is 180 / 198 = 0.9091. --drop-fee leaves no line for the old room's fee, as the
    // later line check shows.
    RUN_OK(move, h, {u"move"_s, u"101"_s, u"107"_s, u"--price"_s, u"180"_s, u"--drop-fee"_s});
    QCOMPARE(
        move.lines(),
        (QStringList{
            u"手牌号\t主牌\t使用状态\t包房类型\t押金\t房费打折\t应收房费单价\t实收房费单价\t开单时间\t主客姓名"_s,
            u"101\t\t空闲\t标准间\t0\t1\t0\t0\t\t"_s,
            u"107\t107\t占用\t大床房\t500\t0.9091\t198\t180\t2025-03-10 14:00:00\t张三"_s}));

    // The printed rows are every room that names 201 as its main room afterwards, so both rooms of
    // the moved group appear with it.
    RUN_OK(merge, h, {u"merge"_s, u"201"_s, u"102"_s});
    QCOMPARE(merge.lines(), (QStringList{u"手牌号\t主牌\t使用状态"_s, u"201\t201\t占用"_s,
                                         u"102\t201\t占用"_s, u"107\t201\t占用"_s}));
    // Only the split room is printed, now its own main room.
    RUN_OK(split, h, {u"split"_s, u"102"_s});
    QCOMPARE(split.lines(), (QStringList{u"手牌号\t主牌\t使用状态"_s, u"102\t102\t占用"_s}));
    // 起始天数 0.5 in a new hotel: the new room's charge starts at half a day of its price.
    const QStringList lines = h.query(u"select 手牌号,主牌,消费项目,金额 from 店内消费记录 order by ID"_s);
    // 102 and 201 are charged 168 × 0.5 = 84, and 107 is charged 180 × 0.5 = 90. mid(1) drops the
    // header row.
    QCOMPARE(lines.mid(1),
             (QStringList{u"102\t102\t房费\t84"_s, u"201\t201\t房费\t84"_s, u"107\t201\t房费\t90"_s}));
    // The move logs no entry containing 帐单, so the filter leaves exactly the merge and then the
    // split.
    QCOMPARE(h.query(u"select 操作 from 操作日志 order by 1"_s).mid(1).filter(u"帐单"_s),
             (QStringList{u"合并帐单"_s, u"拆分帐单"_s}));
}

void TstRegroupCli::refusalsChangeNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    auto row = [](const char* tag, const QStringList& args, const QString& message) {
        QTest::newRow(tag) << args << message;
    };
    row("target occupied", {u"move"_s, u"101"_s, u"201"_s},
        u"房间201目前状态为：占用，已不是空闲房，请重新选择！！"_s);
    row("source idle", {u"move"_s, u"105"_s, u"106"_s}, u"该餐台目前状态为：空闲，无法更换餐台"_s);
    row("price letters", {u"move"_s, u"101"_s, u"107"_s, u"--price"_s, u"abc"_s}, u"新房价填写错误"_s);
    row("no target", {u"move"_s, u"101"_s}, u"用法：hotelctl move ROOM TARGET [--price P] [--drop-fee]"_s);
    row("one bill", {u"merge"_s, u"101"_s, u"102"_s}, u"只有2个以上的帐单才可以合并！！"_s);
    row("idle room's bill", {u"merge"_s, u"101"_s, u"105"_s},
        u"帐单105已经结帐或已在其他地点合并，请重新打开帐单合并！！"_s);
    row("main room", {u"split"_s, u"101"_s}, u"该房间为主单，不能拆分，请选择副单拆分"_s);
    row("idle room", {u"split"_s, u"102"_s, u"105"_s},
        u"房间105已经结帐或已在其他地点拆分，请重新打开帐单拆分！！"_s);
    // An empty room argument is refused with the same message as a blank one.
    row("blank room", {u"split"_s, u""_s}, u"请选择要拆分的房间！！"_s);
    // The good room 102 comes first, yet the blank one after it stops the whole split, and the
    // state check below proves that 102 was not split either.
    row("blank room after a good one", {u"split"_s, u"102"_s, u" "_s}, u"请选择要拆分的房间！！"_s);
}

// A refused command exits 1, says why on stderr, prints nothing and leaves the data as it was.
void TstRegroupCli::refusalsChangeNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    DEMO_HOTEL(h);
    // Every row starts from the same two bills: 101 with its further room 102, and 201 alone.
    RUN_OK(in, h, {u"checkin"_s, u"101"_s, u"--group"_s, u"102"_s});
    RUN_OK(in2, h, {u"checkin"_s, u"201"_s});
    const QString before = h.state();
    // The baseline dump must read cleanly before the final comparison relies on it.
    QVERIFY2(!before.contains(u"<failed"_s), qPrintable(before));
    const Run r = h.run(args);
    QCOMPARE(r.rc, message.startsWith(u"用法"_s) ? 2 : 1); // usage, else refused
    QCOMPARE(r.err.trimmed(), message);
    // A refusal prints nothing on stdout; the reason goes only to stderr.
    QCOMPARE(r.out, QString());
    QCOMPARE(h.state(), before);
}

QTEST_MAIN(TstRegroupCli)
#include "tst_regroupcli.moc"
