/*
 * Runs the hotelctl executable as a child process against a fresh TestHotel home, then checks its
 * tab-separated output, its exit codes and the database it leaves behind. Every call goes through
 * ctl, which puts base() in front of the arguments, so all runs share the hotel home and a clock
 * pinned to 2026-03-15 10:00. That is why document numbers carry 20260315. init builds a hotel
 * with one stock-kept goods and an empty stock row before each test, and cleanup drops it. row and
 * snapshot read the database directly, so a test can compare what hotelctl printed with what it
 * stored.
 */
#include "basedata/hotelsetup.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// hotelctl's goods documents, suppliers and accounts, and several stations receiving at once.
class TestGoodsCli : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Result of one hotelctl run. code stays -1 when the process did not finish, so checks for 0
    // fail instead of passing on an empty result.
    struct Run {
        int code = -1;
        QString out, err;
    };
    // Arguments every run needs: the test hotel's home directory and a fixed time, so that numbers
    // and dates are predictable.
    QStringList base() const { return {u"--home"_s, h->home(), u"--now"_s, u"2026-03-15 10:00:00"_s}; }
    Run ctl(const QStringList& args) const {
        QProcess p;
        p.start(QString::fromUtf8(HOTELCTL_PATH), base() + args);
        // After 60 seconds without finishing, the default Run with code -1 is returned.
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Quantity, total and unit cost of the goods' stock row joined by spaces, or "-" when there is
    // no row. The query has no warehouse filter, which works because init creates a single row.
    QString row(const QString& goods) const {
        SqlQuery q(h->db(), u"select 当前库存,库存总额,单位成本 from 库存总表 where 项目名称=:名"_s);
        q.bind(u"名"_s, goods).exec();
        if (!q.next())
            return u"-"_s;
        return q.money(0).toString() + u' ' + q.money(1).toString() + u' ' + q.money(2).toString();
    }
    // Row counts of the document, supplier, cash register and trail tables, plus 矿泉水's stock row
    // and the summed paid amount, joined by '|'. refusals compares it before and after a run to
    // show that a refused command wrote nothing.
    QString snapshot() const {
        QStringList parts;
        for (const QString& t : {u"采购进货主表"_s, u"采购进货明细表"_s, u"采购退货明细表"_s, u"报损主表"_s,
                                 u"费用登记表"_s, u"供货商信息"_s, u"操作日志"_s})
            parts << h->scalar(u"select count(*) from "_s + t);
        parts << row(u"矿泉水"_s) << h->scalar(u"select sum(实付货款) from 采购进货主表"_s);
        return parts.join(u'|');
    }

private slots:
    // Runs before each test function: a new hotel with an administrator, 总库房 as the default
    // warehouse, and 矿泉水 as stock-kept goods at cost 0 with a zero stock row.
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db());
        h->db().exec(u"insert into 本机默认库房 (库房名称) values ('总库房')"_s);
        h->db().exec(u"insert into 酒店服务项目 (项目名称,项目类别,参与库存计算,成本) values "
                     "('矿泉水','酒水','是',0)"_s);
        h->db().exec(u"insert into 库存总表 (项目名称,库房名称,当前库存,库存总额,单位成本) values "
                     "('矿泉水','总库房',0,0,0)"_s);
    }
    // Destroying the TestHotel after each test gives the next test an empty home.
    void cleanup() { h.reset(); }

    void documentsThroughHotelctl() {
        Run r = ctl({u"supplier"_s, u"add"_s, u"百润批发"_s, u"--phone"_s, u"0571-1"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The first supplier gets the number 001.
        QCOMPARE(r.out, u"编号\t001\n"_s);
        r = ctl({u"purchase"_s, u"--supplier"_s, u"百润批发"_s, u"矿泉水=10@2"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Without --paid the whole 10 × 2 = 20 is counted as paid.
        QCOMPARE(r.out,
                 u"货单编号\tJH2026031501\n合计\t20\n实付货款\t20\n项目名称\t单位成本\t当前库存\t库存总额\n"
                 "矿泉水\t2\t10\t20\n"_s);
        r = ctl({u"purchase"_s, u"--supplier"_s, u"百润批发"_s, u"矿泉水=10@3"_s, u"--paid"_s, u"10"_s,
                 u"--remark"_s, u"欠款"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Moving average after the second receipt: (20 + 10 × 3) / 20 = 2.5, with only 10 of the
        // 30 paid.
        QVERIFY(r.out.contains(u"矿泉水\t2.5\t20\t50\n"_s));
        r = ctl({u"loss"_s, u"矿泉水=3"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Loss reports have their own BS series. 3 units at the stock cost of 2.5 give 7.5.
        QVERIFY(r.out.startsWith(u"货单编号\tBS2026031501\n合计\t7.5\n"_s));
        // 20 − 3 = 17 units, and 50 − 7.5 = 42.5.
        QCOMPARE(row(u"矿泉水"_s), u"17 42.5 2.5"_s);
        r = ctl(
            {u"purchase-return"_s, u"--supplier"_s, u"百润批发"_s, u"矿泉水=2@2.5"_s, u"--paid"_s, u"0"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(u"货单编号\tTH2026031501\n"_s));

        // Only the three supplier documents are listed, because the loss has no supplier. With the
        // column header line that makes four lines.
        r = ctl({u"documents"_s, u"--supplier"_s, u"百润批发"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        // lines[0] is the column header. The second purchase shows its 30 and the 10 paid as
        // given, then the operator and the remark.
        QVERIFY(lines[2].startsWith(
            u"JH2026031502\t进货\t百润批发\t2026-03-15\t30\t10\t0\t0\t20\tadmin\t欠款"_s));
        // --now dated everything on the 15th, so a range covering only the 16th leaves just the
        // header line.
        r = ctl({u"documents"_s, u"--from"_s, u"2026-03-16"_s, u"--to"_s, u"2026-03-16"_s});
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 1);

        r = ctl({u"document"_s, u"pay"_s, u"JH2026031502"_s, u"20"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Paying the remaining 20 leaves nothing outstanding.
        QCOMPARE(r.out, u"货单编号\t本次\t未结金额\nJH2026031502\t20\t0\n"_s);
        r = ctl({u"document"_s, u"delete"_s, u"TH2026031501"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Deleting the return puts its 2 units at 2.5 back, so the row has the same figures it had
        // before the return.
        QCOMPARE(row(u"矿泉水"_s), u"17 42.5 2.5"_s);
        r = ctl({u"document"_s, u"delete"_s, u"JH2026031502"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // 12.5 / 7 = 1.785714… is kept as 1.7857, and 7 × 1.7857 = 12.4999, so the total follows
        // the rounded unit cost.
        QCOMPARE(row(u"矿泉水"_s), u"7 12.4999 1.7857"_s); // the moving average over what is left
        // Only the first purchase's cash row is left. The loss wrote none, and each deleted
        // document took its rows with it, including the later payment's row.
        QCOMPARE(h->scalar(u"select count(*) from 费用登记表"_s), u"1"_s);
        r = ctl({u"supplier"_s, u"list"_s});
        // The supplier was added without a code or contact, so those columns are listed empty.
        QCOMPARE(
            r.out,
            u"编号\t单位编号\t单位全称\t联系人\t联系电话\t联系地址\t备注\n001\t\t百润批发\t\t0571-1\t\t\n"_s);
    }

    // Refusals exit 1 with the message and change nothing.
    void refusals_data() {
        // args are passed to hotelctl after base(), and message must appear in its standard error.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // A message starting with 用法 marks a usage error, which refusals expects to exit with 2
        // instead of 1.
        QTest::newRow("no lines") << QStringList{u"purchase"_s, u"--supplier"_s, u"百润批发"_s}
                                  << u"用法：hotelctl purchase"_s;
        QTest::newRow("no price") << QStringList{u"purchase"_s, u"--supplier"_s, u"百润批发"_s,
                                                 u"矿泉水=10"_s}
                                  << u"用法：hotelctl purchase"_s;
        QTest::newRow("no supplier") << QStringList{u"purchase"_s, u"矿泉水=10@2"_s} << u"请选择供货商！！"_s;
        QTest::newRow("unknown goods")
            << QStringList{u"purchase"_s, u"--supplier"_s, u"百润批发"_s, u"香烟=1@2"_s}
            << u"香烟没有在商品资料里设置，不能入库"_s;
        QTest::newRow("negative quantity")
            << QStringList{u"purchase-return"_s, u"--supplier"_s, u"百润批发"_s, u"矿泉水=-1@2"_s}
            << u"矿泉水 的数量不能小于0：-1"_s;
        // 1 × 2 makes 2 payable, so paying 3 is refused.
        QTest::newRow("overpaid") << QStringList{u"purchase"_s,   u"--supplier"_s, u"百润批发"_s,
                                                 u"矿泉水=1@2"_s, u"--paid"_s,     u"3"_s}
                                  << u"实付货款不能超过2：3"_s;
        QTest::newRow("loss letters")
            << QStringList{u"loss"_s, u"矿泉水=abc"_s} << u"矿泉水 的数量必须是数字：abc"_s;
        // JH2026031501 is the purchase refusals makes first. It was paid in full by default, so
        // nothing is outstanding.
        QTest::newRow("pay too much") << QStringList{u"document"_s, u"pay"_s, u"JH2026031501"_s, u"5"_s}
                                      << u"本次付款不能超过未结金额0！！"_s;
        QTest::newRow("delete unknown")
            << QStringList{u"document"_s, u"delete"_s, u"JH1"_s} << u"没有找到该单据：JH1"_s;
        // refusals has already added this supplier before running the row.
        QTest::newRow("supplier twice")
            << QStringList{u"supplier"_s, u"add"_s, u"百润批发"_s} << u"供货商 百润批发 已经存在！！"_s;
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Each row starts from one supplier and one fully paid purchase; the supplier-twice and
        // pay-too-much rows depend on both.
        QCOMPARE(ctl({u"supplier"_s, u"add"_s, u"百润批发"_s}).code, 0);
        QCOMPARE(ctl({u"purchase"_s, u"--supplier"_s, u"百润批发"_s, u"矿泉水=1@2"_s}).code, 0);
        const QString before = snapshot();
        const Run r = ctl(args);
        QCOMPARE(r.code, message.startsWith(u"用法"_s) ? 2 : 1); // usage, else refused
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(snapshot(), before);
    }

    // Stations receiving the same goods at the same moment: every receipt counts, every document
    // has its own number.
    void stationsReceiveAtOnce() {
        QCOMPARE(ctl({u"supplier"_s, u"add"_s, u"百润批发"_s}).code, 0);
        // Eight hotelctl processes start before any is waited for, so their purchases run at the
        // same time against one home. Station i receives i + 1 units at 2.
        constexpr int kStations = 8;
        QList<QProcess*> procs;
        for (int i = 0; i < kStations; ++i) {
            auto* p = new QProcess(this);
            p->start(QString::fromUtf8(HOTELCTL_PATH),
                     base() + QStringList{u"purchase"_s, u"--supplier"_s, u"百润批发"_s,
                                          u"矿泉水=%1@2"_s.arg(i + 1)});
            procs << p;
        }
        QStringList failures;
        for (QProcess* p : procs) {
            // Each process gets two minutes. The standard error of every failed run is collected
            // so that all failures show at once.
            QVERIFY(p->waitForFinished(120000));
            if (p->exitCode() != 0)
                failures << QString::fromUtf8(p->readAllStandardError());
            delete p;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // Eight distinct numbers with JH2026031508 as the highest means each of the day's numbers
        // 01 to 08 was taken exactly once.
        QCOMPARE(h->scalar(u"select count(distinct 货单编号) from 采购进货主表"_s).toInt(), kStations);
        QCOMPARE(h->scalar(u"select max(货单编号) from 采购进货主表"_s), u"JH2026031508"_s);
        QCOMPARE(row(u"矿泉水"_s), u"36 72 2"_s); // 1 + 2 + ... + 8 at 2
        // There is one cash register row per receipt.
        QCOMPARE(h->scalar(u"select count(*) from 费用登记表"_s).toInt(), kStations);
    }
};

// QTEST_GUILESS_MAIN supplies a main that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestGoodsCli)
#include "tst_goodscli.moc"
