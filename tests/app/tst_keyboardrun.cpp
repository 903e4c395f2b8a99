#include "app/ui/Tmain.h"
#include "app/ui/windowopeners.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/sqlquery.h"
#include "frontdesk/ui/receiptprinter.h"
#include "reports/ui/billpreview.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

// A stay lived from the keyboard alone: from the board to check-in, consumption and a check-out
// paid partly from a member card and partly in cash. Every step is a key on the widget that has
// the focus; a step the keyboard cannot reach fails the run at that step.
class TestKeyboardRun : public QObject {
    Q_OBJECT

    QStringList m_messages;
    QStringList m_opened;                            // windows in the order they came up
    QHash<QString, std::function<void()>> m_scripts; // what is typed in each window, by its name
    int m_previews = 0;
    int m_shots = 0;

    static QWidget* focused() { return QApplication::focusWidget(); }
    // The named widget that has the focus (an inner edit of a box counts as the box).
    static QString focusName() {
        QWidget* f = focused();
        while (f && (f->objectName().isEmpty() || f->objectName().startsWith(u"qt_"_s)))
            f = f->parentWidget();
        return f ? f->objectName() : QString();
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QVERIFY(focused());
        QTest::keyClick(focused(), k, m);
    }
    static void keys(const QString& text) {
        QVERIFY(focused());
        QTest::keyClicks(focused(), text);
    }
    // Tab (or Shift+Tab) until the named field has the focus, as a user looking for it would.
    static void tabTo(const QString& name, bool back = false) {
        for (int i = 0; i < 40 && focusName() != name; ++i)
            key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(focusName(), name);
    }
    static Money money(const TestHotel& h, const QString& sql) {
        SqlQuery q(h.db(), sql);
        q.exec();
        return q.next() ? q.money(0) : Money::parse(u"-1"_s);
    }

    // With $KEYBOARD_SHOTS set, the whole screen as it is at this step (to look at the windows
    // under a real X server at the desk's screen sizes).
    void shot(const QString& step) {
        const QString dir = qEnvironmentVariable("KEYBOARD_SHOTS");
        if (dir.isEmpty())
            return;
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            u"%1/%2-%3.png"_s.arg(dir).arg(++m_shots, 2, 10, QChar(u'0')).arg(step));
    }

    int drive(QDialog* d) {
        m_opened << d->objectName();
        d->show();
        d->activateWindow();
        // The window takes the keys once it is active and its own field has the focus.
        if (!QTest::qWaitForWindowActive(d) ||
            !QTest::qWaitFor([d] { return focused() && d->isAncestorOf(focused()); }, 2000)) {
            m_opened << u"no focus: "_s + focusName();
            d->hide();
            return QDialog::Rejected;
        }
        if (auto it = m_scripts.constFind(d->objectName()); it != m_scripts.cend())
            (*it)();
        // A script ends on the key that closes its window; one left open is a step that failed.
        if (d->isVisible()) {
            m_opened << u"still open: "_s + d->objectName();
            d->hide();
        }
        // The window manager hands the keyboard back to the window underneath (offscreen there
        // is none to do it).
        if (QWidget* under = d->parentWidget() ? d->parentWidget()->window() : nullptr) {
            under->activateWindow();
            if (!QTest::qWaitForWindowActive(under))
                m_opened << u"not back: "_s + under->objectName();
        }
        return d->result();
    }

private slots:
    void init() {
        m_messages.clear();
        m_opened.clear();
        m_scripts.clear();
        m_previews = 0;
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString&, const QString& t) {
                                m_messages << t;
                                return true;
                            },
                            [this](QDialog* d) { return drive(d); }});
        ReceiptPrinter::setHook([](const QString&, const ReportData&) {});
        BillPreview::setHook([this](const QString&, const ReportData&) { ++m_previews; });
    }
    void cleanup() {
        UiPrompt::clearHooks();
        ReceiptPrinter::setHook({});
        BillPreview::setHook({});
    }

    void checkInConsumeCheckOutByKeys_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("fromCard"); // typed into the member tender of 联合结帐
        QTest::addColumn<QString>("tendered"); // cash handed over
        // The deposit of 100 pays first; the card pays part of the rest and cash the remainder.
        QTest::newRow("金卡, part card, cash with change") << "80010002"
                                                           << "50"
                                                           << "100";
        QTest::newRow("钻石卡, part card, cash exact") << "80010001"
                                                       << "40.5"
                                                       << "";
    }
    void checkInConsumeCheckOutByKeys() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, card);
        QFETCH(QString, fromCard);
        QFETCH(QString, tendered);
        TestHotel h;
        const QDateTime now(QDate(2025, 3, 10), QTime(14, 0));
        Clock::instance().fix(now);
        {
            Transaction tx(h.db());
            HotelSetup::writeBasics(h.db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(h.db(), now);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        s.operatorName = u"admin"_s;
        s.defaultWarehouse = HotelSetup::kDefaultWarehouse;
        s.roomChargeMode = u"自动计算"_s;
        s.minimumDays = u"1"_s;
        s.hotelName = HotelSetup::kDemoHotelName;
        for (int i = 1; i <= 9; ++i)
            s.setRight(i, HotelSetup::allRights());
        const Money balanceBefore = money(h, u"select 储值金额 from 会员卡表 where 卡号='%1'"_s.arg(card));

        // 开单: the deposit, then Ctrl+Tab to 宾客信息 where the card number and Enter fill the
        // guest; Ctrl+Shift+Tab back and Enter in 押金 checks in.
        m_scripts[u"Tkaidan"_s] = [&] {
            QCOMPARE(focusName(), u"edtDeposit"_s);
            keys(u"100"_s);
            key(Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(focusName(), u"edtCard"_s);
            keys(card);
            key(Qt::Key_Return);
            shot(u"checkin-guest"_s);
            key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
            tabTo(u"edtDeposit"_s);
            shot(u"checkin-room"_s);
            key(Qt::Key_Return);
        };
        // 增加消费: pinyin, Enter, quantity, Enter; twice; then F5 to check out.
        m_scripts[u"Txiaofei"_s] = [&] {
            QCOMPARE(focusName(), u"Edit1"_s);
            keys(u"qdpj"_s);
            key(Qt::Key_Return);
            QCOMPARE(focusName(), u"Edit2"_s);
            keys(u"2"_s);
            key(Qt::Key_Return);
            QCOMPARE(focusName(), u"Edit1"_s);
            keys(u"kqs"_s);
            key(Qt::Key_Return);
            key(Qt::Key_Return);
            shot(u"consumption"_s);
            key(Qt::Key_F5);
        };
        // 结帐: the card came with the stay; F6 opens 联合结帐.
        m_scripts[u"Tjiezhang"_s] = [&] {
            shot(u"checkout"_s);
            key(Qt::Key_F6);
        };
        // 联合结帐: tick 用会员支付 and type its part, tick 用现金支付 (it takes what is left), type
        // what was handed over, Enter.
        m_scripts[u"Tlianhe_jiezhang"_s] = [&] {
            tabTo(u"chkMember"_s);
            key(Qt::Key_Space);
            QCOMPARE(focusName(), u"edtMember"_s);
            keys(fromCard);
            tabTo(u"chkCash"_s, true);
            key(Qt::Key_Space);
            QCOMPARE(focusName(), u"edtCash"_s);
            if (!tendered.isEmpty())
                keys(tendered);
            shot(u"mixed-tender"_s);
            key(Qt::Key_Return);
        };

        Tmain board(h.dm());
        registerWindowOpeners(board, h.dm());
        board.show();
        board.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&board));
        shot(u"board"_s);
        // F2 and the room number find the room; Enter on an idle room checks in, on an occupied
        // one adds consumption.
        key(Qt::Key_F2);
        keys(u"101"_s);
        key(Qt::Key_Return);
        QCOMPARE(m_opened.join(u','), u"Tkaidan"_s);
        QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='101'"_s), u"占用"_s);
        QCOMPARE(h.scalar(u"select 会员卡号 from 酒店手牌表 where 手牌号='101'"_s), card);
        QCOMPARE(focusName().isEmpty(), false);
        key(Qt::Key_Return);
        QCOMPARE(m_opened.join(u','), u"Tkaidan,Txiaofei,Tjiezhang,Tlianhe_jiezhang"_s);
        QCOMPARE(m_messages, QStringList{u"结帐完毕！！"_s});
        QCOMPARE(m_previews, 1);

        // The stored bill: one mixed-tender settlement of the stay's lines, the card charged
        // exactly its part, the rest in cash, the change what was handed over beyond it.
        QCOMPARE(h.scalar(u"select count(*) from 消费主表"_s), u"1"_s);
        QCOMPARE(h.scalar(u"select 类型 from 消费主表"_s), u"联合结帐"_s);
        QCOMPARE(h.scalar(u"select 会员卡号 from 消费主表"_s), card);
        const Money due = money(h, u"select 应收 from 消费主表"_s);
        const Money deposit = money(h, u"select 押金 from 消费主表"_s);
        const Money fromCardPaid = money(h, u"select 会员卡收取 from 消费主表"_s);
        const Money cash = money(h, u"select 现金收取 from 消费主表"_s);
        QCOMPARE(deposit, Money::parse(u"100"_s));
        QCOMPARE(fromCardPaid, Money::parse(fromCard));
        QCOMPARE(cash + fromCardPaid, due);
        const Money handed = money(h, u"select 收现金 from 消费主表"_s);
        QCOMPARE(handed, tendered.isEmpty() ? due - deposit - fromCardPaid : Money::parse(tendered));
        QCOMPARE(money(h, u"select 找零 from 消费主表"_s), handed - (due - deposit - fromCardPaid));
        QCOMPARE(money(h, u"select 储值金额 from 会员卡表 where 卡号='%1'"_s.arg(card)),
                 balanceBefore - fromCardPaid);
        // The two goods typed, at their list prices, beside the night's room charge; the bill's
        // consumption is the sum of its lines and nothing stays open on the room.
        QStringList lines;
        SqlQuery q(h.db(), u"select 消费项目,单价,消费数量,金额 from 消费详细 order by 消费项目"_s);
        q.exec();
        Money sum;
        while (q.next()) {
            lines << QStringList{q.text(0), q.money(1).toString(), q.money(2).toString(),
                                 q.money(3).toString()}
                         .join(u' ');
            sum += q.money(3);
        }
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.contains(u"青岛啤酒 10 2 20"_s), qPrintable(lines.join(u", "_s)));
        QVERIFY2(lines.contains(u"矿泉水 3 1 3"_s), qPrintable(lines.join(u", "_s)));
        QVERIFY2(lines.filter(u"房费 "_s).size() == 1, qPrintable(lines.join(u", "_s)));
        QCOMPARE(money(h, u"select 消费金额 from 消费主表"_s), sum);
        QCOMPARE(h.scalar(u"select count(*) from 店内消费记录 where 手牌号='101'"_s), u"0"_s);
        QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='101'"_s), u"脏台"_s);
    }
};

QTEST_MAIN(TestKeyboardRun)
#include "tst_keyboardrun.moc"
