#include "barsaledata.h"
#include "barsales/ui/TFxiaoshou_fukuan.h"
#include "billing/ui/TFshoukuan_tishi.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "frontdesk/ui/TFdazhe.h"
#include "frontdesk/ui/TFshuliang.h"
#include "members/ui/TFhuiyuan.h"
#include "reports/reportcatalog.h"
#include "reports/reportdocument.h"
#include "support/testhotel.h"
#include "support/windowdriver.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace BarSaleData;

namespace {

using WindowDriver::saveShot;

// Types into the goods code box as a scanner does, then Enter.
void scan(TFxiaoshou_fukuan& w, const QString& code) {
    w.codeEdit()->setFocus();
    w.codeEdit()->setText(code);
    QTest::keyClick(w.codeEdit(), Qt::Key_Return);
}

QStringList gridRows(QTableWidget* g) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << g->item(r, c)->text();
        out << cells.join(u' ');
    }
    return out;
}

} // namespace

class TestBarSaleWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> h;
    QStringList m_messages;
    std::function<int(QDialog*)> m_modal;
    QList<ReportData> m_printed;

    int count(const QString& table) const { return h->scalar(u"select count(*) from "_s + table).toInt(); }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(11, 30)));
        AppSettings& s = AppSettings::instance();
        s = AppSettings();
        s.operatorName = u"admin"_s;
        s.defaultWarehouse = u"总库"_s;
        s.hotelName = u"测试酒店"_s;
        s.hotelPhone = u"010-12345678"_s;
        s.hotelAddress = u"北京市某路1号"_s;
        TestHotel::grantAllRights(s);
        counter(h->db());
        card(h->db(), u"8888"_s, u"10"_s, u"100"_s, u"5"_s);
        m_messages.clear();
        m_printed.clear();
        m_modal = nullptr;
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString&, const QString& t) {
                                m_messages << t;
                                return true;
                            },
                            [this](QDialog* d) { return m_modal ? m_modal(d) : int(QDialog::Rejected); }});
        TFxiaoshou_fukuan::setPrinter([this](const QString&, const ReportData& d) { m_printed << d; });
    }
    void cleanup() {
        UiPrompt::clearHooks();
        h.reset();
    }

    // A code scanned twice is one line of 2; F6 gives 80 on 20 → 16; Ins fills the member box; F5
    // settles through the payment prompt: bill, lines, stock, points and the receipt.
    void scanDiscountSettle() {
        TFxiaoshou_fukuan w(h->dm());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.isMaximized());
        QVERIFY(!w.printBox()->isChecked());
        w.printBox()->click(); // kept in tsyq.ini at once
        QVERIFY(BarSaleService::printEnabled(h->home()));

        scan(w, u"1002"_s);
        scan(w, u"1002"_s);
        scan(w, u"mj"_s);
        QCOMPARE(gridRows(w.linesGrid()),
                 (QStringList{u"1 1002 可乐大 8 2 100 16"_s, u"2 2001 毛巾 20 1 100 20"_s}));
        QVERIFY(w.codeEdit()->text().isEmpty());
        QCOMPARE(w.totalLabel()->text(), u"共:￥36"_s);

        // Cancelling the discount leaves the line; 80 on the current line (毛巾, 20) gives 16.
        m_modal = [](QDialog* d) {
            d->reject();
            return int(QDialog::Rejected);
        };
        QTest::keyClick(w.codeEdit(), Qt::Key_F6);
        QCOMPARE(w.totalLabel()->text(), u"共:￥36"_s);
        // The dialog's 应收金额 is what the line then costs, 折扣金额 what is taken off.
        QString due, off;
        m_modal = [&](QDialog* d) {
            auto* dz = qobject_cast<TFdazhe*>(d);
            if (!dz)
                return int(QDialog::Rejected);
            dz->show();
            dz->rateEdit()->setText(u"80"_s);
            dz->rateEntered();
            due = dz->dueEdit()->text();
            off = dz->discountEdit()->text();
            dz->Button1Click();
            return dz->result() == Money::fromInt(80) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        QTest::keyClick(w.codeEdit(), Qt::Key_F6);
        QCOMPARE(gridRows(w.linesGrid()).last(), u"2 2001 毛巾 20 1 80 16"_s);
        QCOMPARE(due, u"16"_s);
        QCOMPARE(off, u"4"_s);
        QCOMPARE(w.totalLabel()->text(), u"共:￥32"_s);

        // A code of one item that is the pinyin of another opens the list instead of adding.
        scan(w, u"1001"_s);
        QVERIFY(w.goodsList()->isVisible());
        QCOMPARE(w.goodsList()->rowCount(), 2);
        QCOMPARE(w.linesGrid()->rowCount(), 2);
        QTest::keyClick(w.codeEdit(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.goodsList());
        QTest::keyClick(w.goodsList(), Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), w.codeEdit());
        w.codeEdit()->clear();
        QVERIFY(!w.goodsList()->isVisible());

        // Ins: the member box.
        m_modal = [this](QDialog* d) {
            auto* hy = qobject_cast<TFhuiyuan*>(d);
            if (!hy)
                return int(QDialog::Rejected);
            hy->show();
            hy->numberEdit()->setText(u"8888"_s);
            hy->okClick();
            return int(QDialog::Accepted);
        };
        QTest::keyClick(w.codeEdit(), Qt::Key_Insert);
        QCOMPARE(w.memberField(0)->text(), u"8888"_s);
        QCOMPARE(w.memberField(1)->text(), u"会员8888"_s);
        QCOMPARE(w.memberField(4)->text(), u"100"_s);
        saveShot(&w, u"TFxiaoshou_fukuan"_s);

        // F5: cash 50 on 32.
        Money dueSeen;
        m_modal = [&dueSeen](QDialog* d) {
            auto* p = qobject_cast<TFshoukuan_tishi*>(d);
            if (!p)
                return int(QDialog::Rejected);
            p->show();
            dueSeen = Money::parse(p->receivedEdit()->text());
            p->receivedEdit()->setText(u"50"_s);
            p->okClick();
            return int(QDialog::Accepted);
        };
        QTest::keyClick(w.codeEdit(), Qt::Key_F5);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
        QCOMPARE(dueSeen, m(u"32"_s));
        QCOMPARE(w.lastBillNo(), u"202603150001"_s);
        QCOMPARE(w.linesGrid()->rowCount(), 0);
        QCOMPARE(w.totalLabel()->text(), u"共:￥0"_s);
        QVERIFY(w.memberField(0)->text().isEmpty());
        QCOMPARE(value(h->db(), u"select 类型 from 消费主表"_s), u"吧台零售"_s);
        QCOMPARE(moneyOf(h->db(), u"select 应收 from 消费主表"_s), m(u"32"_s));
        QCOMPARE(moneyOf(h->db(), u"select 收现金 from 消费主表"_s), m(u"50"_s));
        QCOMPARE(moneyOf(h->db(), u"select 找零 from 消费主表"_s), m(u"18"_s));
        QCOMPARE(value(h->db(), u"select 会员卡号 from 消费主表"_s), u"8888"_s);
        QCOMPARE(count(u"消费详细"_s), 2);
        QCOMPARE(moneyOf(h->db(), u"select 金额 from 消费详细 where 消费项目=:k"_s, u"毛巾"_s), m(u"16"_s));
        QCOMPARE(moneyOf(h->db(), u"select 消费数量 from 消费详细 where 消费项目=:k"_s, u"可乐大"_s),
                 m(u"2"_s));
        QCOMPARE(moneyOf(h->db(), u"select 当前库存 from 库存总表 where 项目名称=:k"_s, u"可乐大"_s),
                 m(u"-2"_s));
        QCOMPARE(moneyOf(h->db(), u"select 当前积分 from 会员卡表"_s), m(u"37"_s));
        QCOMPARE(moneyOf(h->db(), u"select 储值金额 from 会员卡表"_s), m(u"100"_s));

        // The receipt, printed after the commit, as a PDF.
        QCOMPARE(m_printed.size(), 1);
        const ReportData& d = m_printed.first();
        QCOMPARE(d.variable(u"付款"_s), u"50"_s);
        QCOMPARE(d.variable(u"找零"_s), u"18"_s);
        QCOMPARE(d.variable(u"会员姓名"_s), u"[会员8888]"_s);
        ReportCatalog::installDefaults(h->home(), false);
        const QString pdf = QDir(h->home()).filePath(u"receipt.pdf"_s);
        ReportDocument::fromFile(h->home(), u"吧台报表1.html"_s, d)->writePdf(pdf);
        QProcess p;
        p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& part :
             {u"测试酒店"_s, u"202603150001"_s, u"可乐大"_s, u"毛巾"_s, u"32"_s, u"18"_s, u"010-12345678"_s})
            QVERIFY2(text.contains(part), qPrintable(part + u" missing in: "_s + text));
        if (!qEnvironmentVariableIsEmpty("BARSALE_SHOTS"))
            QFile::copy(pdf, qEnvironmentVariable("BARSALE_SHOTS") + u"/吧台报表1.pdf"_s);
    }

    // After a sale the screen says what was handed over and given back, until the next item.
    void tenderedShownUntilNextItem_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cash with change") << u"cash"_s << u"50"_s << u"收 50 找 14"_s;
        QTest::newRow("exact cash") << u"cash"_s << u"36"_s << u"收 36 找 0"_s;
        QTest::newRow("cash and voucher") << u"mixed"_s << u"26"_s << u"收 36 找 0"_s;
        QTest::newRow("free of charge") << u"free"_s << QString() << u"免单"_s;
    }
    void tenderedShownUntilNextItem() {
        QFETCH(QString, kind);
        QFETCH(QString, cash);
        QFETCH(QString, shown);
        TFxiaoshou_fukuan w(h->dm());
        w.show();
        scan(w, u"1002"_s);
        scan(w, u"1002"_s);
        scan(w, u"mj"_s);
        QCOMPARE(w.totalLabel()->text(), u"共:￥36"_s);
        QVERIFY(w.tenderedLabel()->text().isEmpty());
        if (kind == u"free"_s)
            w.freeBox()->click();
        m_modal = [&](QDialog* d) {
            auto* p = qobject_cast<TFshoukuan_tishi*>(d);
            if (!p)
                return int(QDialog::Rejected);
            p->show();
            if (kind == u"mixed"_s) {
                QTest::keyClick(p, Qt::Key_F3);
                p->tick(PaymentSplit::Voucher)->click();
                p->amount(PaymentSplit::Voucher)->setText(u"10"_s);
                p->tick(PaymentSplit::Cash)->click();
                p->amount(PaymentSplit::Cash)->setText(cash);
            } else if (!cash.isEmpty()) {
                p->receivedEdit()->setText(cash);
            }
            p->okClick();
            return int(QDialog::Accepted);
        };
        QTest::keyClick(w.codeEdit(), Qt::Key_F5);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
        QCOMPARE(count(u"消费主表"_s), 1);
        QCOMPARE(w.totalLabel()->text(), u"共:￥0"_s);
        QCOMPARE(w.tenderedLabel()->text(), shown);
        QVERIFY(w.tenderedLabel()->isVisible());
        saveShot(&w, u"TFxiaoshou_fukuan_"_s + kind);
        // The next customer's first item takes it away.
        scan(w, u"mj"_s);
        QVERIFY(w.tenderedLabel()->text().isEmpty());
    }

    // Opened maximised over the screen's free area; every column shows its whole title and figures,
    // and no key of the legend is broken over two lines.
    void opensMaximisedAndColumnsFit() {
        TFxiaoshou_fukuan w(h->dm());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.frameGeometry(), w.screen()->availableGeometry());
        scan(w, u"1002"_s);
        for (int i = 0; i < 3; ++i)
            scan(w, u"mj"_s);
        QCoreApplication::processEvents();
        QTableWidget* g = w.linesGrid();
        QHeaderView* header = g->horizontalHeader();
        int used = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString title = g->horizontalHeaderItem(c)->text();
            const int needed = std::max(header->sectionSizeHint(c),
                                        static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c));
            QVERIFY2(header->sectionSize(c) >= needed,
                     qPrintable(u"%1: %2 < %3"_s.arg(title).arg(header->sectionSize(c)).arg(needed)));
            used += header->sectionSize(c);
        }
        QVERIFY2(used <= g->viewport()->width(),
                 qPrintable(u"columns %1 wide in %2"_s.arg(used).arg(g->viewport()->width())));
        const auto keys = w.findChild<QWidget*>(u"keyLegend"_s)->findChildren<QLabel*>();
        QCOMPARE(keys.size(), 7);
        for (QLabel* k : keys) {
            QVERIFY(!k->wordWrap());
            QVERIFY2(k->width() >= k->sizeHint().width(), qPrintable(k->text()));
            QVERIFY(w.rect().contains(QRect(k->mapTo(&w, QPoint(0, 0)), k->size())));
        }
    }

    // A refusal from the settlement is shown and the sale stays on screen; F5 on an empty sale and
    // a cancelled prompt write nothing.
    void refusalKeepsLines() {
        TFxiaoshou_fukuan w(h->dm());
        w.show();
        QTest::keyClick(w.codeEdit(), Qt::Key_F5);
        QCOMPARE(m_messages, QStringList{u"无购买商品记录！！"_s});
        m_messages.clear();
        scan(w, u"kl"_s);
        QTest::keyClick(w.codeEdit(), Qt::Key_F5); // prompt cancelled
        QCOMPARE(count(u"消费主表"_s), 0);
        // 储值支付 without a member card.
        m_modal = [](QDialog* d) {
            auto* p = qobject_cast<TFshoukuan_tishi*>(d);
            if (!p)
                return int(QDialog::Rejected);
            p->show();
            QTest::keyClick(p, Qt::Key_F3);
            p->tick(PaymentSplit::StoredValue)->click();
            p->amount(PaymentSplit::StoredValue)->setText(u"5"_s);
            p->okClick();
            return int(QDialog::Accepted);
        };
        QTest::keyClick(w.codeEdit(), Qt::Key_F5);
        QCOMPARE(m_messages, QStringList{u"没有这个卡号！！"_s});
        QCOMPARE(count(u"消费主表"_s), 0);
        QCOMPARE(w.linesGrid()->rowCount(), 1);
        QCOMPARE(w.service().lines().size(), 1);
    }

    // Quantity (F8), delete and End; closing discards the lines and reopening starts empty.
    void quantityDeleteClose() {
        QString key;
        {
            TFxiaoshou_fukuan w(h->dm());
            w.show();
            key = w.service().key();
            scan(w, u"kl"_s);
            scan(w, u"mj"_s);
            m_modal = [](QDialog* d) {
                auto* q = qobject_cast<TFshuliang*>(d);
                if (!q)
                    return int(QDialog::Rejected);
                q->show();
                q->edit()->setText(u"3"_s);
                q->Button1Click();
                return int(QDialog::Accepted);
            };
            QTest::keyClick(w.codeEdit(), Qt::Key_F8);
            QCOMPARE(gridRows(w.linesGrid()).last(), u"2 2001 毛巾 20 3 100 60"_s);
            QTest::keyClick(w.codeEdit(), Qt::Key_Up);
            QTest::keyClick(w.codeEdit(), Qt::Key_Delete);
            QCOMPARE(gridRows(w.linesGrid()), QStringList{u"1 2001 毛巾 20 3 100 60"_s});
            QTest::keyClick(w.codeEdit(), Qt::Key_End);
            QCOMPARE(w.linesGrid()->rowCount(), 0);
            QCOMPARE(w.totalLabel()->text(), u"共:￥0"_s);
            scan(w, u"kl"_s);
            w.close();
        }
        QCOMPARE(h->dm().scratch().isPostgres(), false);
        SqlQuery q(h->dm().scratch(), u"select count(*) from 销售临时表 where 时间=:k"_s);
        q.bind(u"k"_s, key).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        TFxiaoshou_fukuan again(h->dm());
        again.show();
        QCOMPARE(again.linesGrid()->rowCount(), 0);
    }

    // The free-of-charge note shows only while 免单 is ticked.
    void freeNote() {
        TFxiaoshou_fukuan w(h->dm());
        w.show();
        QVERIFY(!w.noteEdit()->isVisible());
        w.freeBox()->click();
        QVERIFY(w.noteEdit()->isVisible());
        w.freeBox()->click();
        QVERIFY(!w.noteEdit()->isVisible());
    }
};

QTEST_MAIN(TestBarSaleWindows)
#include "tst_barsalewindows.moc"
