/*
 * Opens the handover form, the main board and the business query window inside the test process
 * and checks what they show, store and print. init fixes the clock at 2026-03-15 22:00, signs in
 * as admin with every right granted, and routes info and confirm prompts through hooks. The hooks
 * record each prompt's text and answer every confirm with `answer`. cleanup removes those hooks
 * and the hotel. workedBills seeds a previous handover of 100 and four bills, so a fresh form
 * shows 1100 as 交接金额 before any amount is typed. stored reads one column of the newest handover
 * row.
 */
#include "app/ui/Tlogin.h"
#include "app/ui/Tmain.h"
#include "app/ui/windowopeners.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "reports/shiftbilllist.h"
#include "shift/ui/TFjiaoban_guanli.h"
#include "shift/ui/Tdangri_yewu.h"
#include "shiftdata.h"
#include "support/testhotel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ShiftData;

class TestShiftWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // Texts of the info and confirm prompts raised, in order. Tests check their number and
    // wording.
    QStringList infos, questions;
    // Reply given to every confirm prompt. billSettledWhileOpen sets it from its data row.
    bool answer = true;

    void hooks() {
        UiPrompt::Hooks hk;
        hk.info = [this](const QString& t) { infos << t; };
        hk.confirm = [this](const QString&, const QString& t) {
            questions << t;
            return answer;
        };
        UiPrompt::setHooks(hk);
    }
    void workedBills() {
        // Previous handover row. The stored 1000000 shows as 100 in 前班结余.
        SqlQuery(h->db(), u"insert into 交班管理 (当班时间,交班时间,交班日期,交接员工,交接金额) values "
                          "('x','2026-03-14 20:00:00','2026-03-14','李四',1000000)"_s)
            .exec();
        bill(h->db(), {.no = u"B1"_s, .due = u"600"_s, .cash = u"600"_s}, 2);
        bill(h->db(),
             {.no = u"B2"_s, .due = u"400"_s, .voucher = u"200"_s, .credit = u"100"_s, .oneCard = u"100"_s});
        bill(h->db(), {.no = u"B3"_s, .type = u"挂单"_s, .due = u"300"_s});
        bill(h->db(), {.no = u"B4"_s, .type = u"会员卡"_s, .due = u"250"_s, .stored = u"250"_s});
    }
    int rows(DataGrid* g) const { return g->model()->rowCount(); }
    // Takes the row with the highest 编号, which is the handover just written, and converts the
    // stored value to Money.
    Money stored(const QString& column) const {
        return SqlQuery::moneyFromVariant(
            h->scalar(u"select %1 from 交班管理 order by 编号 desc limit 1"_s.arg(column)));
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(22, 0)));
        AppSettings::instance().operatorName = u"admin"_s;
        AppSettings::instance().dateSeparator = u'-';
        // Every right in all nine groups is set to '1' so each board action is enabled.
        // handoverLogsOut later sets them all to '0'.
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, QString(47, u'1'));
        infos.clear();
        questions.clear();
        // Reset for each test, so a declining data row does not carry over into the next test.
        answer = true;
        hooks();
    }
    void cleanup() {
        UiPrompt::clearHooks();
        h.reset();
    }

    // The board's 交班管理 hands over, hides the board and shows the login window with empty boxes.
    void handoverLogsOut() {
        workedBills();
        Tmain board(h->dm());
        registerWindowOpeners(board, h->dm());
        board.ApplyRights();
        Tlogin login(h->dm(), &board);
        board.setLoginWindow(&login);
        login.findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentText(u"admin"_s);
        login.findChild<QLineEdit*>(u"Edit2"_s)->setText(u"admin"_s);
        board.show();
        QString previous, passedOn, windowClass;
        // The handover form is opened modally. This hook runs in place of the dialog's exec: it
        // types the amounts, confirms and returns the form's result. Any other dialog class is
        // rejected so it cannot block the test.
        UiPrompt::setModalHook([&](QDialog* d) {
            windowClass = QString::fromLatin1(d->metaObject()->className());
            auto* w = qobject_cast<TFjiaoban_guanli*>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            // Read before any amount is typed: the 100 seeded by workedBills.
            previous = w->shown(u"前班结余"_s);
            w->handedInEdit()->setText(u"500"_s);
            w->floatEdit()->setText(u"200"_s);
            // 1100 − 500 + 200 = 800.
            passedOn = w->shown(u"交接金额"_s);
            w->confirmClick();
            w->hide();
            return w->result();
        });
        QAction* tool = board.action(u"ToolJiaoban"_s);
        QVERIFY(tool->isEnabled());
        tool->trigger();
        QCOMPARE(windowClass, u"TFjiaoban_guanli"_s);
        QCOMPARE(previous, u"100"_s);
        QCOMPARE(passedOn, u"800"_s);
        // No info prompt means confirming was not refused for any reason.
        QVERIFY2(infos.isEmpty(), qPrintable(infos.join(u'\n')));
        QCOMPARE(stored(u"交接金额"_s), Money::fromInt(800));
        // All four bills of workedBills are marked as handed over.
        QCOMPARE(h->scalar(u"select count(*) from 消费主表 where 交班完毕='是'"_s).toInt(), 4);
        QVERIFY(!board.isVisible());
        QVERIFY(login.isVisible());
        QCOMPARE(login.findChild<QComboBox*>(u"ComboBox1"_s)->currentText(), QString());
        QCOMPARE(login.findChild<QLineEdit*>(u"Edit2"_s)->text(), QString());
        login.hide();

        // The handover is open to every operator; the business query needs its right.
        QVERIFY(board.action(u"N1"_s)->isEnabled());
        // With every right withdrawn, the handover tool stays enabled while N1 is disabled.
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, QString(47, u'0'));
        board.ApplyRights();
        QVERIFY(tool->isEnabled());
        QVERIFY(!board.action(u"N1"_s)->isEnabled());
    }

    // A bill settled elsewhere after the form opened: the new figures are shown and asked again.
    void billSettledWhileOpen_data() {
        QTest::addColumn<bool>("confirmAgain");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void billSettledWhileOpen() {
        QFETCH(bool, confirmAgain);
        answer = confirmAgain;
        workedBills();
        TFjiaoban_guanli w(h->dm());
        w.show();
        QCOMPARE(w.shown(u"现金收入"_s), u"600"_s);
        // LATE is settled after the form read its figures, so the 600 on screen is out of date
        // when confirm is clicked.
        bill(h->db(), {.no = u"LATE"_s, .due = u"88"_s, .cash = u"88"_s});
        w.handedInEdit()->setText(u"500"_s);
        w.confirmClick();
        // The only question is the change notice. The test's answer decides whether anything is
        // written.
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].contains(u"交班数据已有变化"_s));
        QVERIFY(questions[0].contains(u"688"_s)); // 100 + 1088 − 500
        QCOMPARE(w.shown(u"现金收入"_s), u"688"_s);
        QCOMPARE(w.shown(u"交接金额"_s), u"688"_s);
        // Declining leaves the form rejected, with no new handover and no bill marked, not even
        // the four that were known when the form opened.
        QCOMPARE(w.result(), confirmAgain ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(h->scalar(u"select count(*) from 交班管理"_s).toInt(), confirmAgain ? 2 : 1);
        QCOMPARE(h->scalar(u"select count(*) from 消费主表 where 交班完毕='是'"_s).toInt(),
                 confirmAgain ? 5 : 0);
        if (confirmAgain) {
            QCOMPARE(stored(u"现金收入"_s), Money::fromInt(688));
            QCOMPARE(stored(u"交接金额"_s), Money::fromInt(688));
        }
    }

    void entries() {
        workedBills();
        TFjiaoban_guanli w(h->dm());
        w.show();
        // The previous 100 plus 1000 of business. That business becomes 1088 once LATE exists in
        // billSettledWhileOpen.
        QCOMPARE(w.shown(u"交接金额"_s), u"1100"_s);
        w.handedInEdit()->setText(u"500"_s);
        w.floatEdit()->setText(u"200"_s);
        // 1100 − 500 + 200.
        QCOMPARE(w.shown(u"交接金额"_s), u"800"_s);
        // Clearing one box keeps the last value until both hold amounts again.
        w.floatEdit()->clear();
        QCOMPARE(w.shown(u"交接金额"_s), u"800"_s);
        w.floatEdit()->setText(u"0"_s);
        // 1100 − 500 + 0.
        QCOMPARE(w.shown(u"交接金额"_s), u"600"_s);
        // A refused entry writes nothing and says why.
        w.handedInEdit()->setText(u"-5"_s);
        w.confirmClick();
        QCOMPARE(infos.size(), 1);
        // The message names the 上交营业款 box. Only the seeded handover row exists, so nothing was
        // written.
        QVERIFY(infos[0].contains(u"上交营业款"_s));
        QCOMPARE(h->scalar(u"select count(*) from 交班管理"_s).toInt(), 1);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // A box cleared after typing: 交接金额 on screen keeps the value of the amount that was there, so
    // neither confirming nor printing goes on until the box holds an amount again; then the stored
    // and printed figures are the ones shown, and the period ends when the form opened.
    void storesWhatIsShown_data() {
        QTest::addColumn<bool>("clearHandedIn");
        QTest::newRow("上交营业款 cleared") << true;
        QTest::newRow("下放营业款 cleared") << false;
    }
    void storesWhatIsShown() {
        QFETCH(bool, clearHandedIn);
        workedBills();
        TFjiaoban_guanli w(h->dm());
        w.show();
        w.handedInEdit()->setText(u"30"_s);
        w.floatEdit()->setText(u"20"_s);
        // 1100 − 30 + 20 = 1090.
        QCOMPARE(w.shown(u"交接金额"_s), u"1090"_s);
        // The period text of the first print job is captured before the clock moves.
        const QString printed = w.printJobs().value(0).second.variable(u"当班时间"_s);
        (clearHandedIn ? w.handedInEdit() : w.floatEdit())->clear();
        // With a box cleared, the figure stays at 1090 instead of being recomputed as if the box
        // held 0.
        QCOMPARE(w.shown(u"交接金额"_s), u"1090"_s);
        // The clock moves on after the form opened. The stored 交班时间 below still reads 22:00:00, so
        // the period end is the moment the form opened.
        Clock::instance().advance(75);
        w.confirmClick();
        QCOMPARE(infos, QStringList{clearHandedIn ? u"请填写上交营业款！"_s : u"请填写下放营业款！"_s});
        QCOMPARE(h->scalar(u"select count(*) from 交班管理"_s).toInt(), 1);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Printing throws HotelError while either box is empty.
        QVERIFY_THROWS_EXCEPTION(HotelError, w.printJobs());

        (clearHandedIn ? w.handedInEdit() : w.floatEdit())->setText(u"0"_s);
        const QString shown = w.shown(u"交接金额"_s);
        // 1100 − 0 + 20 = 1120 when 上交营业款 was cleared, and 1100 − 30 + 0 = 1070 when 下放营业款 was.
        QCOMPARE(shown, clearHandedIn ? u"1120"_s : u"1070"_s);
        const ReportData report = w.printJobs().value(0).second;
        QCOMPARE(report.variable(u"交接金额"_s), shown);
        w.confirmClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(stored(u"交接金额"_s).toString(), shown);
        // The stored 当班时间 is exactly the printed text: from the previous handover's 交班时间 to the
        // time the form opened.
        QCOMPARE(h->scalar(u"select 当班时间 from 交班管理 order by 编号 desc limit 1"_s), printed);
        QCOMPARE(printed, u"2026-03-14 20:00:00 至 2026-03-15 22:00:00"_s);
        QCOMPARE(h->scalar(u"select 交班时间 from 交班管理 order by 编号 desc limit 1"_s),
                 u"2026-03-15 22:00:00"_s);
    }

    void tabsAndHistory() {
        workedBills();
        // Two stock rows are seeded, 毛巾 with zero stock, and the stock tab lists only one row.
        SqlQuery(h->db(), u"insert into 库存总表 (项目名称,库房名称,当前库存,单位成本,库存总额) values "
                          "('矿泉水','总库',240000,15000,360000),('毛巾','总库',0,50000,0)"_s)
            .exec();
        TFjiaoban_guanli w(h->dm());
        w.show();
        QCOMPARE(rows(w.openBillsGrid()), 0); // loaded when its tab is chosen
        w.pages()->setCurrentIndex(1);
        // B1 to B4 are all open. B1 was created with the trailing 2, which gives five detail lines
        // in total.
        QCOMPARE(rows(w.openBillsGrid()), 4);
        w.pages()->setCurrentIndex(2);
        QCOMPARE(rows(w.openLinesGrid()), 5);
        w.pages()->setCurrentIndex(4);
        QCOMPARE(rows(w.stockGrid()), 1);

        // Print choices: 交班记录, 菜品记录 and 库存记录 ticked; 帐单记录 adds the built-in list.
        QStringList names;
        for (const auto& job : w.printJobs())
            names << job.first;
        QCOMPARE(names, (QStringList{u"交接班记录.frf"_s, u"交班未结账菜品.frf"_s, u"库存报表.frf"_s}));
        w.printChoice(u"帐单记录"_s)->setChecked(true);
        // The built-in list is inserted at index 1, after 交接班记录, with one row per open bill.
        QCOMPARE(w.printJobs().value(1).first, ShiftBillList::title());
        QCOMPARE(w.printJobs().value(1).second.rows().size(), 4);

        // The float box is left untouched. The next form's 前班结余 of 600 equals 1100 − 500.
        w.handedInEdit()->setText(u"500"_s);
        w.confirmClick();
        QCOMPARE(w.result(), int(QDialog::Accepted));

        TFjiaoban_guanli again(h->dm());
        again.show();
        QCOMPARE(again.shown(u"前班结余"_s), u"600"_s);
        // History filters default to the signed-in operator and the clock's date.
        QCOMPARE(again.historyOperator()->currentText(), u"admin"_s);
        QCOMPARE(again.historyDate()->date(), QDate(2026, 3, 15));
        again.pages()->setCurrentIndex(3);
        again.historyQueryClick();
        // One row, the handover just made by admin. The seeded row belongs to 李四 on the 14th.
        QCOMPARE(rows(again.historyGrid()), 1);
        // Selecting a history row loads its bills, and selecting one of those bills loads its
        // lines.
        again.historyGrid()->view()->setCurrentIndex(again.historyGrid()->view()->model()->index(0, 0));
        QCOMPARE(rows(again.historyBillsGrid()), 4);
        again.historyBillsGrid()->view()->setCurrentIndex(
            again.historyBillsGrid()->view()->model()->index(0, 0));
        QVERIFY(rows(again.historyBillLinesGrid()) >= 1);
        again.historyPages()->setCurrentIndex(1);
        QCOMPARE(rows(again.historyLinesGrid()), 5);
        again.historyPages()->setCurrentIndex(2);
        QCOMPARE(rows(again.historyTotalsGrid()), 2);
        again.historyPages()->setCurrentIndex(3);
        QCOMPARE(rows(again.roomFeeGrid()), 1);
        // Selecting the room fee row fills the grid of its lines.
        again.roomFeeGrid()->view()->setCurrentIndex(again.roomFeeGrid()->view()->model()->index(0, 0));
        QCOMPARE(rows(again.roomFeeLinesGrid()), 4);
    }

    void businessQueryWindow() {
        bill(h->db(),
             {.no = u"T1"_s,
              .due = u"168"_s,
              .cash = u"168"_s,
              .at = QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)),
              .room = u"305"_s},
             2);
        // Y1 is the day before and M1 the day after, so only T1 falls on the fixed today.
        bill(h->db(), {.no = u"Y1"_s, .due = u"50"_s, .at = QDateTime(QDate(2026, 3, 14), QTime(9, 0))});
        bill(h->db(), {.no = u"M1"_s, .due = u"70"_s, .at = QDateTime(QDate(2026, 3, 16), QTime(0, 0))});
        Tmain board(h->dm());
        registerWindowOpeners(board, h->dm());
        board.ApplyRights();
        board.action(u"ToolYingye"_s)->trigger();
        Tdangri_yewu* w = nullptr;
        // The opener shows the window without blocking, so the test finds it among the visible
        // top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* y = qobject_cast<Tdangri_yewu*>(top); y && y->isVisible())
                w = y;
        QVERIFY(w);
        QVERIFY(w->todayRadio()->isChecked());
        QVERIFY(w->fromEdit()->isHidden());
        w->queryClick();
        QCOMPARE(rows(w->billsGrid()), 1);
        w->billsGrid()->view()->setCurrentIndex(w->billsGrid()->view()->model()->index(0, 0));
        // T1's two detail lines.
        QCOMPARE(rows(w->linesGrid()), 2);
        // Every column of both grids is wide enough for its values: no date shown as "2026-03-…".
        for (DataGrid* g : {w->billsGrid(), w->linesGrid()}) {
            QTableView* v = g->view();
            for (int c = 0; c < v->model()->columnCount(); ++c)
                QVERIFY2(v->columnWidth(c) >= static_cast<QAbstractItemView*>(v)->sizeHintForColumn(c),
                         qPrintable(v->model()->headerData(c, Qt::Horizontal).toString()));
        }

        w->periodRadio()->setChecked(true);
        QVERIFY(!w->fromEdit()->isHidden());
        w->fromEdit()->setDate(QDate(2026, 3, 14));
        w->toEdit()->setDate(QDate(2026, 3, 15));
        w->queryClick();
        // T1 and Y1 fall within 14 to 15 March, and M1 on the 16th stays out. The lines grid is
        // empty after this query.
        QCOMPARE(rows(w->billsGrid()), 2);
        QCOMPARE(rows(w->linesGrid()), 0);
        w->roomCheck()->setChecked(true);
        w->roomEdit()->setText(u"305"_s);
        w->queryClick();
        QCOMPARE(rows(w->billsGrid()), 1);

        // Reprint with nothing chosen says so instead of failing.
        w->roomEdit()->setText(u"999"_s);
        // No bill matches room 999, so reprint has nothing selected and only raises an info
        // prompt.
        w->queryClick();
        w->reprintClick();
        QCOMPARE(infos.size(), 1);
        QVERIFY(infos[0].contains(u"补打"_s));
        w->close();
    }
};

QTEST_MAIN(TestShiftWindows)
#include "tst_shiftwindows.moc"
