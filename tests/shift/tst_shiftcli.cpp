/*
 * Drives the hotelctl program as a child process against a fresh test hotel and checks its
 * handover, bill listing and reprint commands through exit codes, tab-separated output and
 * database rows. ctl runs the program with the hotel's home directory and a fixed current time and
 * collects the exit code and both output streams. cell reads one column of the first data row of
 * that output. Each test gets a new hotel in init, seeded with an administrator and the default
 * reports, and drops it in cleanup.
 */
#include "basedata/hotelsetup.h"
#include "core/clock.h"
#include "db/sqlquery.h"
#include "reports/reportcatalog.h"
#include "shiftdata.h"
#include "support/testhotel.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ShiftData;

class TestShiftCli : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;

    // Result of one run. code stays -1 when the program does not finish within the timeout, so
    // every exit-code comparison then fails instead of passing by chance.
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run ctl(const QStringList& args) const {
        QProcess p;
        // Each run gets a fixed clock of 2026-03-15 22:00:00, so "today" and the handover dates in
        // these tests mean 15 March.
        p.start(QString::fromUtf8(HOTELCTL_PATH),
                QStringList{u"--home"_s, h->home(), u"--now"_s, u"2026-03-15 22:00:00"_s} + args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // The value under `column` in the first data row of tab-separated output.
    static QString cell(const QString& out, const QString& column) {
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return u"<no row>"_s;
        const int i = int(lines[0].split(u'\t').indexOf(column));
        // A data row shorter than the header gives an empty string through value(i), not an
        // out-of-range access. The two marker strings show in a failed comparison which part was
        // missing.
        return i < 0 ? u"<no column>"_s : lines[1].split(u'\t').value(i);
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db()); // hotelctl signs in as admin
        ReportCatalog::installDefaults(h->home());
    }
    void cleanup() { h.reset(); }

    void workedHandover() {
        // Seeds a previous handover. The stored 1000000 shows as 100 in 前班结余 below, because
        // amounts are kept scaled by 10000, as the last check of simultaneousHandovers also relies
        // on.
        SqlQuery(h->db(), u"insert into 交班管理 (当班时间,交班时间,交班日期,交接员工,交接金额) values "
                          "('x','2026-03-14 20:00:00','2026-03-14','李四',1000000)"_s)
            .exec();
        bill(h->db(), {.no = u"B1"_s, .due = u"1000"_s, .cash = u"700"_s, .voucher = u"300"_s});
        // B2 is a 挂单 with no payment, so its 300 appears under 挂帐金额. The business total of 1000
        // comes from B1 alone.
        bill(h->db(), {.no = u"B2"_s, .type = u"挂单"_s, .due = u"300"_s});
        const Run show = ctl({u"handover"_s, u"show"_s});
        QCOMPARE(show.code, 0);
        QCOMPARE(cell(show.out, u"营业款总额"_s), u"1000"_s);
        QCOMPARE(cell(show.out, u"挂帐金额"_s), u"300"_s);
        QCOMPARE(cell(show.out, u"前班结余"_s), u"100"_s);

        const QString pdf = h->home() + u"/handover.pdf"_s;
        // The figure is the previous balance plus the business total, minus the handed-in amount,
        // plus the float: 100 + 1000 − 500 + 200 = 800. Both bills count in 帐单数.
        const Run r =
            ctl({u"handover"_s, u"--handed-in"_s, u"500"_s, u"--float"_s, u"200"_s, u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(cell(r.out, u"交接金额"_s), u"800"_s);
        QCOMPARE(cell(r.out, u"帐单数"_s), u"2"_s);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the PDF magic header is checked, not the layout.
        QVERIFY(f.read(5) == "%PDF-");

        const Run hist =
            ctl({u"handover"_s, u"history"_s, u"--operator"_s, u"admin"_s, u"--date"_s, u"2026-03-15"_s});
        QCOMPARE(hist.code, 0);
        QCOMPARE(cell(hist.out, u"交接金额"_s), u"800"_s);
        // A negative handed-in amount is refused with exit code 1, which is kept apart from the
        // usage error code 2 below.
        QCOMPARE(ctl({u"handover"_s, u"--handed-in"_s, u"-5"_s, u"--float"_s, u"0"_s}).code, 1);
        // Without its amounts the command was not used as written: a usage error.
        QCOMPARE(ctl({u"handover"_s}).code, 2);
        // An amount left empty is refused, not taken for 0; nothing is handed over.
        const QString handovers = h->scalar(u"select count(*) from 交班管理"_s);
        const Run empty = ctl({u"handover"_s, u"--handed-in"_s, u""_s, u"--float"_s, u"0"_s});
        QCOMPARE(empty.code, 1);
        QVERIFY2(empty.err.contains(u"请填写上交营业款"_s), qPrintable(empty.err));
        QCOMPARE(h->scalar(u"select count(*) from 交班管理"_s), handovers);
    }

    // Stations handing over at the same moment: each bill goes to exactly one handover, and each
    // handover holds exactly the figures of its own bills.
    void simultaneousHandovers() {
        // Each run either hands over or is refused with 交班数据已有变化. Any other error text is
        // collected in failures and reported at the end.
        int okCount = 0, refused = 0;
        QStringList failures;
        for (int round = 0; round < 4; ++round) {
            // Each round adds 30 bills of 10 in cash, which is 300 per round and 1200 over four
            // rounds.
            for (int i = 0; i < 30; ++i)
                bill(h->db(), {.no = u"R%1-%2"_s.arg(round).arg(i), .due = u"10"_s, .cash = u"10"_s}, 2);
            QList<QProcess*> procs;
            // Three processes started together race for the same bills that have not been handed
            // over. They pass no --now, unlike ctl.
            for (int j = 0; j < 3; ++j) {
                auto* p = new QProcess(this);
                p->start(QString::fromUtf8(HOTELCTL_PATH),
                         {u"--home"_s, h->home(), u"handover"_s, u"--handed-in"_s, u"0"_s, u"--float"_s,
                          u"0"_s, u"--operator"_s, u"admin"_s});
                procs << p;
            }
            for (QProcess* p : procs) {
                // All three were started before the first wait, so they run concurrently. Waiting
                // in turn only collects their results.
                QVERIFY(p->waitForFinished(120000));
                const QString err = QString::fromUtf8(p->readAllStandardError());
                if (p->exitCode() == 0)
                    ++okCount;
                else if (err.contains(u"交班数据已有变化"_s))
                    ++refused;
                else
                    failures << err;
                delete p;
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // Four rounds of three processes make 12 runs, each counted once.
        QCOMPARE(okCount + refused, 12);
        // At least one run per round has to succeed, or that round's bills would stay open and the
        // counts below would fail.
        QVERIFY(okCount >= 4);
        QCOMPARE(
            h->scalar(u"select count(*) from 消费主表 where 交班完毕<>'是' or 交班编号 is null"_s).toInt(),
            0);
        QCOMPARE(h->scalar(u"select count(*) from 消费详细 where 交班完毕<>'是'"_s).toInt(), 0);
        QCOMPARE(
            h->scalar(u"select count(*) from 消费主表 b where not exists (select 1 from 交班管理 j where "
                      "j.编号=b.交班编号)"_s)
                .toInt(),
            0);
        QCOMPARE(
            h->scalar(u"select count(*) from 消费详细 d where d.交班编号<>(select b.交班编号 from 消费主表 b "
                      "where b.流水号=d.流水号)"_s)
                .toInt(),
            0);
        // Every row's cash is the sum of its own bills; each row starts from the one before.
        QCOMPARE(
            h->scalar(u"select count(*) from 交班管理 j where j.现金收入<>(select coalesce(sum(现金收取),0) "
                      "from 消费主表 b where b.交班编号=j.编号)"_s)
                .toInt(),
            0);
        QCOMPARE(
            h->scalar(u"select count(*) from 交班管理 j where j.前班结余<>coalesce((select p.交接金额 from "
                      "交班管理 p where p.编号=(select max(编号) from 交班管理 q where q.编号<j.编号)),0)"_s)
                .toInt(),
            0);
        // No earlier handover exists here, and every run hands in and releases 0, so the last 交接金额
        // carries the whole 1200 of cash, scaled by 10000.
        QCOMPARE(h->scalar(u"select max(交接金额) from 交班管理"_s).toLongLong(), 1200LL * 10000);
    }

    void billsAndReprint() {
        // T1 at 23:59:59 on the 15th falls on the fixed "today". T0 at midnight on the 16th does
        // not.
        bill(h->db(),
             {.no = u"T1"_s,
              .due = u"168"_s,
              .cash = u"168"_s,
              .at = QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)),
              .room = u"305"_s,
              .name = u"王芳"_s},
             2);
        bill(h->db(), {.no = u"T0"_s, .due = u"50"_s, .at = QDateTime(QDate(2026, 3, 16), QTime(0, 0))});
        const Run today = ctl({u"bills"_s, u"--today"_s});
        QCOMPARE(today.code, 0);
        // Two newlines: the header and T1 alone.
        QCOMPARE(today.out.count(u'\n'), 2);
        QCOMPARE(cell(today.out, u"当日流水号"_s), u"T1"_s);
        QCOMPARE(cell(ctl({u"bills"_s, u"--from"_s, u"2026-03-16"_s, u"--to"_s, u"2026-03-16"_s}).out,
                      u"当日流水号"_s),
                 u"T0"_s);
        // The name filter matches part of a name, so 芳 finds 王芳 when combined with room 305.
        QCOMPARE(cell(ctl({u"bills"_s, u"--from"_s, u"2026-03-01"_s, u"--to"_s, u"2026-03-31"_s, u"--room"_s,
                           u"305"_s, u"--name"_s, u"芳"_s})
                          .out,
                      u"姓名"_s),
                 u"王芳"_s);
        const Run lines = ctl({u"bills"_s, u"show"_s, u"T1"_s});
        QCOMPARE(lines.code, 0);
        // The header plus the two detail lines T1 was created with.
        QCOMPARE(lines.out.count(u'\n'), 3);
        const QString pdf = h->home() + u"/reprint.pdf"_s;
        const Run r = ctl({u"reprint"_s, u"T1"_s, u"--pdf"_s, pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(pdf));
        // An unknown bill number exits with code 1.
        QCOMPARE(ctl({u"reprint"_s, u"NONE"_s, u"--pdf"_s, pdf}).code, 1);
    }
};

QTEST_MAIN(TestShiftCli)
#include "tst_shiftcli.moc"
