/*
 * Drives the 经营分析 window end to end against a four-room hotel that is rebuilt before every test.
 * Each test sets a date range, and sometimes a grouping or comparison, then presses query. It
 * checks the table, the comparison table, the charts or the message against figures StatsService
 * computes directly for the same range. The export test writes the workbook and the charts into a
 * temporary folder, has LibreOffice recompute the workbook into CSV, and inspects the PDF with
 * pdfinfo and pdftoppm when they are installed. init and cleanup give every test its own hotel, a
 * fixed clock and a fresh room list, so no test sees another test's bills.
 */
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "shift/statsservice.h"
#include "shift/ui/TFjingying_fenxi.h"
#include "shiftdata.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QAbstractSeries>
#include <QChart>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace ShiftData;

// 经营分析 on a small hotel: the table shows the service's figures, the workbook's totals are
// formulas that LibreOffice evaluates to the same sums, the charts go to real PNG and PDF files.
class TestStatsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // Shared by every test of one run: it holds the exported files, the LibreOffice profile and
    // the converted CSV, and it outlives each test's hotel.
    QTemporaryDir m_dir;

    // Every moment the tests use falls in March 2026; for example, at(9, 19) is 2026-03-09 19:00.
    static QDateTime at(int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }

    // Four rooms; four bills of 168 a room line, three of whose stays began on the 9th at 19:00.
    void smallHotel() {
        // Clears the room table so only the four rooms inserted below count: over the seven days
        // from the 9th to the 15th that gives 4 × 7 = 28 available room nights.
        SqlQuery(h->db(), u"delete from 酒店手牌表"_s).exec();
        for (const auto& [room, type] : {std::pair{u"101"_s, u"标准间"_s}, std::pair{u"102"_s, u"标准间"_s},
                                         std::pair{u"103"_s, u"豪华间"_s}, std::pair{u"104"_s, u"豪华间"_s}})
            SqlQuery(h->db(), u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) values (:r,:t,'空闲')"_s)
                .bind(u"r"_s, room)
                .bind(u"t"_s, type)
                .exec();
        bill(h->db(), {.no = u"A1"_s, .due = u"168"_s, .cash = u"168"_s, .at = at(10, 11), .room = u"101"_s});
        bill(h->db(),
             {.no = u"A2"_s, .type = u"会员卡"_s, .due = u"171"_s, .stored = u"171"_s, .at = at(11, 12)}, 2);
        bill(h->db(), {.no = u"A3"_s, .type = u"挂单"_s, .due = u"168"_s, .at = at(12, 9), .room = u"102"_s});
        // A4's 168 is split into 68 in vouchers and 100 on credit; the 68 reappears as the 代金卷
        // total.
        bill(h->db(), {.no = u"A4"_s,
                       .type = u"联合结帐"_s,
                       .due = u"168"_s,
                       .voucher = u"68"_s,
                       .credit = u"100"_s,
                       .at = at(13, 20),
                       .room = u"103"_s});
        // The stays began the evening before their bills.
        SqlQuery(h->db(),
                 u"update 消费详细 set 消费日期=:d where 消费项目='房费' and 流水号 in ('A1','A2','A4')"_s)
            .bind(u"d"_s, at(9, 19))
            .exec();
    }

    // Reference totals for a range, summed by StatsService itself from its per-day figures; the
    // comparison and export tests check the window against these.
    StatsService::Figures total(const QDate& from, const QDate& to) const {
        return StatsService::total(
            StatsService(h->db(), AppSettings::instance(), Clock::instance()).days(from, to));
    }

    // Splits one CSV line at commas outside double quotes. The quote characters stay in the
    // fields, which is why a text cell compares as "\"合计\"" while number cells have no quotes.
    // Doubled quotes are not unescaped. For example, `"a,b",3` gives `"a,b"` and `3`, and an empty
    // line gives one empty field.
    static QStringList csvFields(const QString& line) {
        QStringList out;
        QString cur;
        bool quoted = false;
        for (QChar c : line) {
            if (c == u'"')
                quoted = !quoted;
            if (c == u',' && !quoted) {
                out << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        // The text after the last comma is the final field, so a line with n commas outside quotes
        // yields n + 1 fields.
        return out << cur;
    }

    // The workbook as LibreOffice computes it: every formula recalculated as the file loads.
    QList<QStringList> throughLibreOffice(const QString& path) {
        // Without soffice the result is empty, and the caller then skips the test instead of
        // failing it.
        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (soffice.isEmpty())
            return {};
        // A private LibreOffice profile inside the temporary folder, so the recalculation setting
        // written below applies to this run alone and no user profile is read or changed.
        const QString profile = QDir(m_dir.path()).filePath(u"lo-profile"_s);
        QDir().mkpath(profile + u"/user"_s);
        QFile xcu(profile + u"/user/registrymodifications.xcu"_s);
        if (!xcu.open(QIODevice::WriteOnly))
            return {};
        xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
                  "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
                  "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
                  "</oor:items>\n");
        xcu.close();
        QProcess lo;
        lo.setProcessChannelMode(QProcess::MergedChannels);
        // -env:UserInstallation takes a file URL, hence QUrl::fromLocalFile; the converted file
        // lands in the temporary folder under the workbook's base name.
        lo.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(),
                           u"--headless"_s, u"--norestore"_s, u"--convert-to"_s,
                           u"csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true,false"_s,
                           u"--outdir"_s, m_dir.path(), path});
        // The exit status is not checked: a conversion that failed or ran past 90 seconds shows up
        // as a missing CSV and an empty result.
        lo.waitForFinished(90000);
        QFile csv(QDir(m_dir.path()).filePath(QFileInfo(path).completeBaseName() + u".csv"_s));
        if (!csv.open(QIODevice::ReadOnly))
            return {};
        QList<QStringList> cells;
        // Blank lines are dropped and each line is trimmed, which also strips any trailing
        // carriage return before the fields are split.
        for (const QString& l : QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts))
            cells << csvFields(l.trimmed());
        return cells;
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        // The clock is fixed at 2026-03-15 22:00, after every bill and at the end of the range
        // most tests query, so the figures do not depend on when the test runs.
        Clock::instance().fix(at(15, 22));
        UiPrompt::setUnattended(true);
        smallHotel();
    }
    // Qt Test calls init before and cleanup after each test function, so every test gets a newly
    // built hotel; dropping it here releases its database before the next one is made.
    void cleanup() { h.reset(); }

    // Checks the daily table cell by cell against StatsService's own per-day figures, then checks
    // the totals row against numbers worked out by hand for the small hotel.
    void tableShowsTheServiceFigures() {
        TFjingying_fenxi w(h->dm());
        w.show();
        w.setRange(QDate(2026, 3, 9), QDate(2026, 3, 15));
        w.setBy(StatsService::By::Day);
        w.queryClick();
        const QList<StatsService::Figures> days =
            StatsService(h->db(), AppSettings::instance(), Clock::instance())
                .days(QDate(2026, 3, 9), QDate(2026, 3, 15));
        QTableWidget* t = w.table();
        // Seven days from the 9th to the 15th, plus the 合计 row.
        QCOMPARE(t->rowCount(), 8);
        // Columns are found by header text, so the test does not depend on column order.
        const auto col = [&](const QString& title) {
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->horizontalHeaderItem(c)->text() == title)
                    return c;
            return -1;
        };
        for (int r = 0; r < 7; ++r) {
            const StatsService::Figures& f = days[r];
            QCOMPARE(t->item(r, col(u"时段"_s))->text(), f.period);
            QCOMPARE(t->item(r, col(u"可售房晚"_s))->text(), QString::number(f.available));
            QCOMPARE(t->item(r, col(u"已售房晚"_s))->text(), QString::number(f.sold));
            QCOMPARE(t->item(r, col(u"客房收入"_s))->text(), f.roomRevenue().toString());
            QCOMPARE(t->item(r, col(u"平均房价"_s))->text(), f.adr().toString());
            QCOMPARE(t->item(r, col(u"现金"_s))->text(), f.takings.value(u"现金"_s).toString());
            QCOMPARE(t->item(r, col(u"挂帐"_s))->text(), f.takings.value(u"挂帐"_s).toString());
        }
        // The hand-made check of the small hotel: three stays from the 9th, the 102 stay and the
        // bills' tenders.
        QCOMPARE(t->item(7, col(u"时段"_s))->text(), u"合计"_s);
        // Four room lines of 168 each: 4 × 168 = 672.
        QCOMPARE(t->item(7, col(u"客房收入"_s))->text(), u"672"_s);
        QCOMPARE(t->item(7, col(u"现金"_s))->text(), u"168"_s);
        QCOMPARE(t->item(7, col(u"会员卡"_s))->text(), u"171"_s);
        QCOMPARE(t->item(7, col(u"代金卷"_s))->text(), u"68"_s);
        QCOMPARE(t->item(7, col(u"挂帐"_s))->text(), u"168"_s);
        // Nights: A1 the 9th, A2 the 9th and 10th, A4 the 9th to the 13th (out at 20:00); A3 none.
        QCOMPARE(t->item(7, col(u"已售房晚"_s))->text(), u"8"_s);
        // Four rooms over seven days: 4 × 7 = 28, and occupancy is 8 / 28 = 28.57%.
        QCOMPARE(t->item(7, col(u"可售房晚"_s))->text(), u"28"_s);
        QCOMPARE(t->item(7, col(u"出租率"_s))->text(), u"28.57%"_s);
        // The average rate is room revenue over sold nights: 672 / 8 = 84.
        QCOMPARE(t->item(7, col(u"平均房价"_s))->text(), u"84"_s);
        // Three of the 168 room lines fall under 标准间 (3 × 168 = 504), and the one on room 103
        // falls under 豪华间.
        QCOMPARE(t->item(7, col(u"房型·标准间"_s))->text(), u"504"_s);
        QCOMPARE(t->item(7, col(u"房型·豪华间"_s))->text(), u"168"_s);
        // A day row shows occupancy as the fraction times 100 with a percent sign appended.
        QCOMPARE(t->item(0, col(u"出租率"_s))->text(), days[0].occupancy().mulInt(100).toString() + u'%');
        // Charts: two day lines of seven points, six stacked tenders, a bar per room type.
        QCOMPARE(w.occupancyChart()->series().size(), 2);
        QCOMPARE(w.tenderChart()->series().size(), 1);
        QCOMPARE(w.roomTypeChart()->series().size(), 1);
        QVERIFY(!w.messageLabel()->isVisible());
    }

    // April 9–15 has no bills; compared by month, it stands beside March 9–15, whose totals come
    // from total().
    void comparesSideBySide() {
        TFjingying_fenxi w(h->dm());
        w.show();
        w.setRange(QDate(2026, 4, 9), QDate(2026, 4, 15));
        w.setCompare(StatsService::Compare::Month);
        w.queryClick();
        QVERIFY(w.compareTable()->isVisible());
        QTableWidget* c = w.compareTable();
        const StatsService::Figures march = total(QDate(2026, 3, 9), QDate(2026, 3, 15));
        QCOMPARE(c->item(3, 0)->text(), u"客房收入"_s);
        // Row 3 holds room revenue: 0 for the queried April week, March's figure beside it, and
        // the difference 0 − March in the last column.
        QCOMPARE(c->item(3, 1)->text(), u"0"_s);
        QCOMPARE(c->item(3, 2)->text(), march.roomRevenue().toString());
        QCOMPARE(c->item(3, 3)->text(), (Money() - march.roomRevenue()).toString());
        QVERIFY(c->horizontalHeaderItem(2)->text().contains(u"2026-03-09~2026-03-15"_s));
        // The comparison adds the earlier period's two lines to the occupancy chart, doubling it
        // from 2 to 4 series.
        QCOMPARE(w.occupancyChart()->series().size(), 4);
    }

    // Each row is a range together with the message the window must show for it.
    void badRanges_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed") << QDate(2026, 3, 15) << QDate(2026, 3, 9) << u"开始日期不能大于结束日期"_s;
        QTest::newRow("before the hotel")
            << QDate(2020, 1, 1) << QDate(2020, 1, 31)
            << u"所选时段在酒店开始营业（2026-03-10）之前，没有可统计的数据。"_s;
        // Over 9,000 days, well past the 3700-day limit.
        QTest::newRow("too long") << QDate(2000, 1, 1) << QDate(2026, 3, 12)
                                  << u"查询的时间段不能超过3700天！"_s;
        // No bills fall on the 14th or 15th, so the range is accepted and shown as zeros.
        QTest::newRow("quiet days") << QDate(2026, 3, 14) << QDate(2026, 3, 15)
                                    << u"所选时段没有营业记录，各项均为零。"_s;
    }
    void badRanges() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        TFjingying_fenxi w(h->dm());
        w.show();
        w.setRange(from, to);
        w.queryClick();
        QCOMPARE(w.messageLabel()->text(), message);
        QVERIFY(w.messageLabel()->isVisible());
        // Refused ranges leave nothing to export; quiet days are rows of zeros.
        if (message.contains(u"为零"_s)) {
            // Two zero days plus the totals row.
            QCOMPARE(w.table()->rowCount(), 3);
            return;
        }
        // A refused range fills no rows, so export must refuse with its own message and leave no
        // file behind.
        QCOMPARE(w.table()->rowCount(), 0);
        try {
            w.exportTable(QDir(m_dir.path()).filePath(u"none.xlsx"_s));
            QFAIL("exported");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"没有可导出的数据，请先查询！"_s);
        }
        QVERIFY(!QFile::exists(QDir(m_dir.path()).filePath(u"none.xlsx"_s)));
    }

    // Exports the week to a workbook, a PNG and a PDF, and checks each file as another program
    // reads it.
    void exportsWorkbookAndCharts() {
        TFjingying_fenxi w(h->dm());
        w.resize(1366, 768);
        w.show();
        w.setRange(QDate(2026, 3, 9), QDate(2026, 3, 15));
        w.queryClick();
        const StatsService::Figures t = total(QDate(2026, 3, 9), QDate(2026, 3, 15));

        const QString xlsx = QDir(m_dir.path()).filePath(u"经营分析.xlsx"_s);
        w.exportTable(xlsx);
        // Masked with 0x0077, Qt's permission flags leave only the group and other bits, so the
        // file must grant nothing to anyone but its owner.
        QCOMPARE(QFile::permissions(xlsx) & 0x0077, QFileDevice::Permissions());
        // Called before the soffice check; without LibreOffice it returns an empty list, and the
        // test is skipped just below.
        const QList<QStringList> cells = throughLibreOffice(xlsx);
        if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
            QSKIP("soffice (LibreOffice) is not installed: scripts/deps installs libreoffice-calc-nogui");
        QCOMPARE(cells.size(), 9); // header, seven days, totals
        // The last CSV row is the totals row; value() gives an empty string for a missing cell, so
        // a short row fails a comparison instead of crashing.
        const QStringList& sums = cells[8];
        // Text cells keep their quotes through csvFields.
        QCOMPARE(sums.value(0), u"\"合计\""_s);
        QCOMPARE(sums.value(1), QString::number(t.available));
        QCOMPARE(sums.value(2), QString::number(t.sold));
        QCOMPARE(sums.value(3), t.occupancy().toString());
        QCOMPARE(sums.value(4), t.roomRevenue().toString());
        QCOMPARE(sums.value(5), t.adr().toString());
        QCOMPARE(sums.value(6), t.revpar().toString());
        QCOMPARE(sums.value(9), t.takings.value(u"现金"_s).toString());
        QCOMPARE(sums.value(10), t.takings.value(u"会员卡"_s).toString());
        QCOMPARE(sums.value(14), t.takings.value(u"挂帐"_s).toString());
        // Days are numbers, not texts.
        QCOMPARE(cells[2].value(4), w.periods()[1].roomRevenue().toString());

        const QString png = QDir(m_dir.path()).filePath(u"charts.png"_s);
        // The same call is given a .png path here and a .pdf path below, and each file is checked
        // as that format.
        w.exportCharts(png);
        const QImage image(png);
        QVERIFY(!image.isNull());
        // Wider than 600 pixels, so the charts were not rendered into a tiny image.
        QVERIFY(image.width() > 600);
        QCOMPARE(QFile::permissions(png) & 0x0077, QFileDevice::Permissions());

        const QString pdf = QDir(m_dir.path()).filePath(u"charts.pdf"_s);
        w.exportCharts(pdf);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF file begins with the five bytes %PDF-.
        QVERIFY(f.read(5) == "%PDF-");
        const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
        if (!pdfinfo.isEmpty()) {
            QProcess p;
            p.start(pdfinfo, {pdf});
            QVERIFY(p.waitForFinished(30000));
            const QString info = QString::fromUtf8(p.readAllStandardOutput());
            // Exactly one page, and 经营分析 must appear somewhere in what pdfinfo prints.
            QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\b"_s)), qPrintable(info));
            QVERIFY2(info.contains(u"经营分析"_s), qPrintable(info));
        }
        const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
        if (!pdftoppm.isEmpty()) {
            QProcess p;
            const QString prefix = QDir(m_dir.path()).filePath(u"page"_s);
            // Renders the PDF at 40 dpi; pdftoppm names the single page prefix-1.png.
            p.start(pdftoppm, {u"-png"_s, u"-r"_s, u"40"_s, pdf, prefix});
            QVERIFY(p.waitForFinished(30000));
            const QImage page(prefix + u"-1.png"_s);
            QVERIFY(!page.isNull());
            // A drawn page, not a blank one.
            int dark = 0;
            // Every second pixel in each direction is sampled; more than 50 pixels with a gray
            // level below 128 means something was drawn.
            for (int y = 0; y < page.height(); y += 2)
                for (int x = 0; x < page.width(); x += 2)
                    dark += qGray(page.pixel(x, y)) < 128;
            QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
        }

        // Screenshots at the two usual screen sizes when asked for.
        const QString shots = qEnvironmentVariable("HOTEL_SCREENSHOT_DIR");
        // Only when HOTEL_SCREENSHOT_DIR is set: re-queries with a month comparison and saves the
        // window at 1366×768 and at 1920×1080.
        if (!shots.isEmpty()) {
            w.setCompare(StatsService::Compare::Month);
            w.queryClick();
            for (const QSize s : {QSize(1366, 768), QSize(1920, 1080)}) {
                w.resize(s);
                // Lets the resize be laid out before grab() paints the window.
                QCoreApplication::processEvents();
                w.grab().save(QDir(shots).filePath(u"jingying_%1x%2.png"_s.arg(s.width()).arg(s.height())));
            }
        }
    }
};

QTEST_MAIN(TestStatsWindow)
#include "tst_statswindow.moc"
