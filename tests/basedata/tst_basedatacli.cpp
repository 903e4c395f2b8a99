/*
 * Runs the hotelctl command-line tool against a fresh demo hotel to check its room, room type,
 * item, category and warehouse commands. BasicDataHotel wraps the demo hotel with raw SQL access
 * and a state() snapshot of every table those commands may write, so a refused command can be
 * shown to change nothing. Each test runs commands through run(), checks the exit code, output
 * lines and error text, and then reads the tables back. The last test plays one stay in two
 * hotels, renames basic data in one of them midway, and compares the results after mapping the new
 * names back to the old ones.
 */
#include "support/demohotel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Run = ProcessRun;

// The demo hotel, with every table a basic data command may change.
class BasicDataHotel : public DemoHotel {
public:
    // The tool's path comes from a build-time macro.
    BasicDataHotel() : DemoHotel(QString::fromUtf8(HOTELCTL_PATH)) {}
    // Gives each result row as a string; the comparisons below show the columns joined by tabs.
    QStringList sql(const QString& query) const { return rows(query); }
    // Concatenates eight ordered queries, one block per table, so two snapshots are equal only if
    // none of the listed columns changed in any of those tables.
    QString state() const {
        QString out;
        for (const char* q :
             {"select 手牌号,包房类型,使用状态,主牌 from 酒店手牌表 order by 手牌号",
              "select 包房类型,单价,钟点房价 from 酒店包房类型 order by 包房类型",
              "select 类别 from 酒店美容类别 order by 类别",
              "select 项目名称,项目编号,项目类别,项目价格,成本,提成 from 酒店服务项目 order by 项目名称",
              "select 库房名称,项目名称,当前库存,库存总额 from 库存总表 order by 库房名称,项目名称",
              "select 库房名称 from 库房名称 order by 1", "select 库房名称 from 本机默认库房",
              "select 手牌号,消费项目 from 店内消费记录 order by ID"})
            out += sql(QString::fromUtf8(q)).join(u'\n') + u'\n';
        return out;
    }
};

// Applies the engine requirement, builds the hotel as h, and fails with its setup error if the
// hotel is not ok.
#define DEMO_HOTEL(h)                                                                                        \
    HOTEL_REQUIRE_ENGINE();                                                                                  \
    BasicDataHotel h;                                                                                        \
    QVERIFY2(h.ok(), qPrintable(h.err()))

// Runs one command and fails with its error text unless it exits 0; the do-while wrapper lets the
// macro be used as a single statement ending in a semicolon.
#define RUN_OK(h, ...)                                                                                       \
    do {                                                                                                     \
        const Run r_ = h.run(__VA_ARGS__);                                                                   \
        QVERIFY2(r_.rc == 0, qPrintable(r_.err));                                                            \
    } while (0)

} // namespace

class TstBaseDataCli : public QObject {
    Q_OBJECT
private slots:
    void commandsChangeBasicData();
    void refusalsExitOneAndChangeNothing_data();
    void refusalsExitOneAndChangeNothing();
    void aStayComesOutTheSameAfterEveryRename();
};

void TstBaseDataCli::commandsChangeBasicData() {
    DEMO_HOTEL(h);
    // A room type must exist before a room can be added with it.
    RUN_OK(h, {u"roomtype"_s, u"add"_s, u"家庭房"_s, u"--price"_s, u"288"_s, u"--hour-price"_s, u"60"_s});
    const Run add = h.run({u"room"_s, u"add"_s, u"501"_s, u"--type"_s, u"家庭房"_s});
    QVERIFY2(add.rc == 0, qPrintable(add.err));
    // Output is a tab-separated header followed by one row per change; the new room starts as 空闲.
    QCOMPARE(add.lines(), (QStringList{u"操作\t手牌号\t包房类型\t使用状态"_s, u"add\t501\t家庭房\t空闲"_s}));
    RUN_OK(h, {u"room"_s, u"rename"_s, u"501"_s, u"502"_s});
    // Renaming the type carries over to the room, so 502 now reads 亲子房, and the type keeps its
    // prices 288 and 60.
    RUN_OK(h, {u"roomtype"_s, u"rename"_s, u"家庭房"_s, u"亲子房"_s});
    QCOMPARE(h.sql(u"select 手牌号,包房类型,使用状态 from 酒店手牌表 where 手牌号 like '50%'"_s),
             QStringList{u"502\t亲子房\t空闲"_s});
    QCOMPARE(h.sql(u"select 单价,钟点房价 from 酒店包房类型 where 包房类型='亲子房'"_s),
             QStringList{u"288\t60"_s});
    // The room is deleted before its type because a type that still has rooms is refused.
    RUN_OK(h, {u"room"_s, u"delete"_s, u"502"_s});
    RUN_OK(h, {u"roomtype"_s, u"delete"_s, u"亲子房"_s});
    QCOMPARE(h.sql(u"select count(*) from 酒店包房类型 where 包房类型='亲子房'"_s), QStringList{u"0"_s});

    // --stock opens a stock row; the printed row ends with the pinyin initials fqz built from the
    // name.
    const Run item = h.run({u"item"_s, u"add"_s, u"番茄汁"_s, u"--category"_s, u"酒水饮料"_s, u"--price"_s,
                            u"8"_s, u"--cost"_s, u"3"_s, u"--code"_s, u"1099"_s, u"--stock"_s});
    QVERIFY2(item.rc == 0, qPrintable(item.err));
    QCOMPARE(item.lines().value(1), u"add\t番茄汁\t1099\t酒水饮料\t8\tfqz"_s);
    // The new stock row is in 总库房, with the cost 3 as unit cost and no stock.
    QCOMPARE(h.sql(u"select 库房名称,单位成本,当前库存 from 库存总表 where 项目名称='番茄汁'"_s),
             QStringList{u"总库房\t3\t0"_s});
    // A rename rebuilds the pinyin (xhsz) and moves the stock row to the new name.
    RUN_OK(h, {u"item"_s, u"rename"_s, u"番茄汁"_s, u"西红柿汁"_s});
    QCOMPARE(h.sql(u"select 项目拼音 from 酒店服务项目 where 项目名称='西红柿汁'"_s), QStringList{u"xhsz"_s});
    QCOMPARE(h.sql(u"select 项目名称 from 库存总表 where 项目名称 like '%柿汁'"_s),
             QStringList{u"西红柿汁"_s});
    RUN_OK(h, {u"item"_s, u"delete"_s, u"西红柿汁"_s});
    // Renaming the category reaches the demo items coded 10…, which then all read 饮品.
    RUN_OK(h, {u"category"_s, u"rename"_s, u"酒水饮料"_s, u"饮品"_s});
    QCOMPARE(h.sql(u"select distinct 项目类别 from 酒店服务项目 where 项目编号 like '10%'"_s),
             QStringList{u"饮品"_s});
    const Run store = h.run({u"warehouse"_s, u"rename"_s, u"总库房"_s, u"一号库房"_s});
    QVERIFY2(store.rc == 0, qPrintable(store.err));
    // The rename output lists the old name, the new name and, last, 一号库房 again.
    QCOMPARE(store.lines().value(1), u"rename\t总库房\t一号库房\t一号库房"_s);
    // Every stock row now names the new warehouse.
    QCOMPARE(h.sql(u"select distinct 库房名称 from 库存总表"_s), QStringList{u"一号库房"_s});
}

// Each row gives the command's arguments and the start of the expected error text.
void TstBaseDataCli::refusalsExitOneAndChangeNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("room of no type") << QStringList{u"room"_s, u"add"_s, u"501"_s, u"--type"_s, u"总统套房"_s}
                                     << u"包房类型 总统套房 不存在！！"_s;
    QTest::newRow("room that exists")
        << QStringList{u"room"_s, u"add"_s, u"101"_s, u"--type"_s, u"标准间"_s} << u"房间 101 已经存在！！"_s;
    QTest::newRow("dirty room deleted") << QStringList{u"room"_s, u"delete"_s, u"208"_s}
                                        << u"房间 208 目前状态为：脏台，只有空闲或停用的房间才能删除！！"_s;
    QTest::newRow("reserved room renumbered")
        << QStringList{u"room"_s, u"rename"_s, u"105"_s, u"1050"_s}
        << u"房间 105 目前状态为：预定，只有空闲或停用的房间才能修改手牌号！！"_s;
    // 102 was checked in as part of 101's group in the setup below, so it is in use.
    QTest::newRow("occupied room with its charges")
        << QStringList{u"room"_s, u"rename"_s, u"102"_s, u"1020"_s} << u"此房间正在消费，不能修改"_s;
    // 101 carries the open 矿泉水 line added in the setup below.
    QTest::newRow("room with open lines")
        << QStringList{u"room"_s, u"delete"_s, u"101"_s} << u"此房间正在消费，不能删除"_s;
    QTest::newRow("room type in use")
        << QStringList{u"roomtype"_s, u"delete"_s, u"豪华套房"_s} << u"包房类型 豪华套房 还有房间"_s;
    QTest::newRow("negative room price")
        << QStringList{u"roomtype"_s, u"add"_s, u"家庭房"_s, u"--price"_s, u"-1"_s}
        << u"单价不能为负数！！"_s;
    QTest::newRow("room type onto another")
        << QStringList{u"roomtype"_s, u"rename"_s, u"标准间"_s, u"大床房"_s}
        << u"包房类型 大床房 已经存在！！"_s;
    QTest::newRow("negative item price")
        << QStringList{u"item"_s, u"add"_s, u"可乐"_s, u"--category"_s, u"酒水饮料"_s, u"--price"_s, u"-5"_s}
        << u"销售价格不能为负数！！"_s;
    QTest::newRow("duplicate code") << QStringList{u"item"_s,       u"add"_s,      u"可乐"_s,
                                                   u"--category"_s, u"酒水饮料"_s, u"--price"_s,
                                                   u"5"_s,          u"--code"_s,   u"1001"_s}
                                    << u"项目编码 1001 已被服务项目 矿泉水 使用！！"_s;
    QTest::newRow("item on an open bill") << QStringList{u"item"_s, u"delete"_s, u"矿泉水"_s}
                                          << u"服务项目 矿泉水 还在房间 101 的未结账消费中，不能删除！！"_s;
    // The demo hotel holds 48 红牛 in 总库房.
    QTest::newRow("item holding stock") << QStringList{u"item"_s, u"delete"_s, u"红牛"_s}
                                        << u"服务项目 红牛 还有库存（总库房 48），不能删除！！"_s;
    QTest::newRow("item onto another")
        << QStringList{u"item"_s, u"rename"_s, u"红牛"_s, u"雪碧"_s} << u"服务项目 雪碧 已经存在！！"_s;
    QTest::newRow("unknown category")
        << QStringList{u"category"_s, u"rename"_s, u"海鲜"_s, u"河鲜"_s} << u"服务类别 海鲜 不存在！！"_s;
    QTest::newRow("category onto another")
        << QStringList{u"category"_s, u"rename"_s, u"食品"_s, u"洗衣"_s} << u"服务类别 洗衣 已经存在！！"_s;
    QTest::newRow("warehouse onto another")
        << QStringList{u"warehouse"_s, u"rename"_s, u"总库房"_s, u"吧台库房"_s}
        << u"库房 吧台库房 已经存在！！"_s;
    QTest::newRow("unknown warehouse")
        << QStringList{u"warehouse"_s, u"rename"_s, u"三号库房"_s, u"四号库房"_s}
        << u"库房 三号库房 不存在！！"_s;
    // Without --type the command prints its usage and exits 2.
    QTest::newRow("usage") << QStringList{u"room"_s, u"add"_s, u"501"_s} << u"用法：hotelctl room"_s;
}

void TstBaseDataCli::refusalsExitOneAndChangeNothing() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    DEMO_HOTEL(h);
    // Setup shared by all refusals: 101 and 102 checked in as one group, an open line on 101, and
    // 105 reserved.
    RUN_OK(h, {u"checkin"_s, u"101"_s, u"--group"_s, u"102"_s, u"--guest"_s, u"张三"_s});
    RUN_OK(h, {u"add"_s, u"101"_s, u"矿泉水"_s, u"1"_s});
    RUN_OK(h, {u"reserve"_s, u"105"_s, u"--name"_s, u"王五"_s, u"--phone"_s, u"13900000000"_s, u"--arrive"_s,
               u"2025-03-11 14:00:00"_s, u"--hold"_s, u"2025-03-11 18:00:00"_s});
    // Confirms the reservation took effect, so the renumbering case is refused for 预定 and not for
    // some other reason.
    QCOMPARE(h.sql(u"select 使用状态 from 酒店手牌表 where 手牌号='105'"_s), QStringList{u"预定"_s});
    // The snapshot is taken after setup, so only changes made by the refused command would show.
    const QString before = h.state();
    const Run r = h.run(args);
    // Usage errors exit 2; refusals exit 1.
    QCOMPARE(r.rc, message.startsWith(u"用法"_s) ? 2 : 1); // usage, else refused
    // startsWith lets the usage text continue past its first words.
    QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
    QCOMPARE(h.state(), before);
}

// Two demo hotels with guests in house live the same stay; one of them has every kind of basic
// data renamed meanwhile. Bills, lines and stock come out the same, names aside.
void TstBaseDataCli::aStayComesOutTheSameAfterEveryRename() {
    HOTEL_REQUIRE_ENGINE();
    BasicDataHotel plain;
    QVERIFY2(plain.ok(), qPrintable(plain.err()));
    BasicDataHotel renamed;
    QVERIFY2(renamed.ok(), qPrintable(renamed.err()));
    // Maps old name to new name; 日用品 is also renamed in the loop below but has no entry here.
    const QMap<QString, QString> names = {{u"标准间"_s, u"商务标准间"_s},
                                          {u"酒水饮料"_s, u"饮品"_s},
                                          {u"可口可乐"_s, u"经典可乐"_s},
                                          {u"客房服务"_s, u"增值服务"_s},
                                          {u"总库房"_s, u"一号库房"_s}};
    // The renamed hotel's names read as the plain one's.
    auto plainNames = [&](QString text) {
        // Replaces each new name with its old one, going through the map in key order.
        for (auto it = names.constBegin(); it != names.constEnd(); ++it)
            text.replace(it.value(), it.key());
        return text;
    };
    // Gives a name as the given hotel calls it: the new name in the renamed hotel, otherwise
    // unchanged.
    auto as = [&](const BasicDataHotel& h, const QString& name) {
        return &h == &renamed ? names.value(name, name) : name;
    };
    // outputs[0] belongs to the plain hotel and outputs[1] to the renamed one, indexed by the bool
    // h == &renamed.
    QStringList outputs[2];
    for (BasicDataHotel* h : {&plain, &renamed}) {
        QStringList& out = outputs[h == &renamed];
        // Sets the hotel's clock, runs a command that must succeed, and records its output, with
        // names mapped back in the renamed hotel.
        auto step = [&](const QString& now, const QStringList& args) {
            h->now = now;
            const Run r = h->run(args);
            QVERIFY2(r.rc == 0, qPrintable(args.join(u' ') + u": "_s + r.err));
            out << (h == &renamed ? plainNames(r.out) : r.out);
        };
        step(u"2025-03-10 14:00:00"_s,
             {u"checkin"_s, u"101"_s, u"--guest"_s, u"张三"_s, u"--deposit"_s, u"300"_s});
        step(u"2025-03-10 15:00:00"_s, {u"add"_s, u"101"_s, u"可口可乐"_s, u"2"_s});
        step(u"2025-03-10 15:05:00"_s, {u"add"_s, u"101"_s, u"按摩"_s, u"1"_s, u"--staff"_s, u"赵敏"_s});
        // Only this hotel renames, at 16:00, after the first charges and before the rest of the
        // stay.
        if (h == &renamed) {
            h->now = u"2025-03-10 16:00:00"_s;
            for (const QStringList& args :
                 {QStringList{u"roomtype"_s, u"rename"_s, u"标准间"_s, u"商务标准间"_s},
                  QStringList{u"category"_s, u"rename"_s, u"酒水饮料"_s, u"饮品"_s},
                  QStringList{u"category"_s, u"rename"_s, u"客房服务"_s, u"增值服务"_s},
                  QStringList{u"category"_s, u"rename"_s, u"日用品"_s, u"客用品"_s},
                  QStringList{u"item"_s, u"rename"_s, u"可口可乐"_s, u"经典可乐"_s},
                  QStringList{u"warehouse"_s, u"rename"_s, u"总库房"_s, u"一号库房"_s}}) {
                const Run r = h->run(args);
                QVERIFY2(r.rc == 0, qPrintable(args.join(u' ') + u": "_s + r.err));
            }
        }
        // The renamed category still asks for a technician.
        h->now = u"2025-03-10 16:30:00"_s;
        // 足疗 added without --staff must be refused the same way in both hotels; this refusal is
        // not recorded in the outputs.
        const Run noStaff = h->run({u"add"_s, u"101"_s, u"足疗"_s, u"1"_s});
        QCOMPARE(noStaff.rc, 1);
        QCOMPARE(noStaff.err.trimmed(), u"该项目需要选择技师"_s);
        step(u"2025-03-10 17:00:00"_s, {u"checkin"_s, u"102"_s, u"--guest"_s, u"李四"_s});
        step(u"2025-03-10 17:30:00"_s,
             {u"add"_s, u"101"_s, u"牙具套装"_s, u"2"_s}); // no discount in its category
        // Later charges use the item's current name, which as() gives for each hotel.
        step(u"2025-03-10 18:00:00"_s, {u"add"_s, u"101"_s, as(*h, u"可口可乐"_s), u"3"_s});
        step(u"2025-03-10 18:05:00"_s, {u"add"_s, u"102"_s, as(*h, u"可口可乐"_s), u"1"_s});
        step(u"2025-03-10 18:10:00"_s, {u"rooms"_s});
        // Checkout on the 11th closes both bills, one by card and one with 300 in cash.
        step(u"2025-03-11 11:00:00"_s, {u"checkout"_s, u"101"_s, u"--card"_s, u"80010001"_s});
        step(u"2025-03-11 11:05:00"_s, {u"checkout"_s, u"102"_s, u"--cash"_s, u"300"_s});
        h->now = u"2025-03-11 12:00:00"_s;
        // Bills, lines and stock are read after checkout and must agree between the two hotels.
        for (const char* q : {"select 手牌号,类型,消费金额,应收,实收,现金收取 from 消费主表 order by 流水号",
                              "select 手牌号,消费项目,单价,消费数量,金额 from 消费详细 order by 流水号, ID",
                              "select 项目名称,当前库存,库存总额 from 库存总表 order by 项目名称"}) {
            QStringList lines = h->sql(QString::fromUtf8(q));
            // An empty result, or one that begins with <failed, stops the test with the query as
            // the message.
            QVERIFY2(!lines.isEmpty() && !lines.first().startsWith(u"<failed"_s), q);
            if (h == &renamed)
                lines = plainNames(lines.join(u'\n')).split(u'\n');
            lines.sort(); // names sort differently in the two hotels
            const QString text = lines.join(u'\n');
            out << text;
        }
        // Stock of the cola in the main warehouse, each hotel asking under its own names.
        out << h->sql(u"select 当前库存 from 库存总表 where 项目名称='%1' and 库房名称='%2'"_s.arg(
                          as(*h, u"可口可乐"_s), as(*h, u"总库房"_s)))
                   .join(u'\n');
    }
    // The number of recorded outputs must match; each pair is then compared in order, so a
    // mismatch points to one step.
    QCOMPARE(outputs[0].size(), outputs[1].size());
    for (int i = 0; i < outputs[0].size(); ++i)
        QCOMPARE(outputs[1][i], outputs[0][i]);
    // 96 cans, 2 + 3 + 1 sold, none opened under a stale name.
    QCOMPARE(outputs[1].last(), u"90"_s);
    // The renamed hotel has no stock row left under the old item or warehouse name.
    QCOMPARE(renamed.sql(u"select count(*) from 库存总表 where 项目名称='可口可乐' or 库房名称='总库房'"_s),
             QStringList{u"0"_s});
}

QTEST_MAIN(TstBaseDataCli)
#include "tst_basedatacli.moc"
