/*
 * Drives the front-desk, billing, member-card and base-data services against a seeded hotel
 * database and checks the rows each one leaves in the operations log. prepare() builds the rooms,
 * consumption lines, member card and hang bill that the per-action lambdas in oneRowPerAction use.
 * init() pins the clock and station that every written row is expected to carry. trailWindow
 * checks the log window's whole-day range, its operator and action filters, its export, and the
 * right that enables its menu item. failedChangesLeaveNoRow checks that services which throw leave
 * no row for the operator.
 */
#include "access/operationslog.h"
#include "access/ui/TFcaozuo_rizhi.h"
#include "app/roomstatusservice.h"
#include "app/ui/Tmain.h"
#include "apptestdata.h"
#include "basedata/basedataservice.h"
#include "billing/checkoutservice.h"
#include "billing/hangbillservice.h"
#include "billing/walkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "frontdesk/billmergeservice.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/consumptionservice.h"
#include "frontdesk/depositservice.h"
#include "frontdesk/returnsservice.h"
#include "frontdesk/roomchangeservice.h"
#include "members/membercards.h"
#include "reports/ui/gridexport.h"
#include "support/testhotel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace AppTestData;

namespace {

// Returns the first column of the first row as text, or a null QString when no row comes back;
// callers turn ids into numbers with toLongLong, which gives 0 for that null case.
QString scalar(const DbSession& db, const QString& sql) {
    SqlQuery q(db, sql);
    q.exec();
    return q.next() ? q.text(0) : QString();
}

// One 矿泉水 line with quantity one, so 单价 and 金额 both equal amount; mainRoom fills 主牌, the room
// whose bill the line belongs to, and the line is marked discountable and not returned, as the
// discount case's 优惠 of 2 expects.
void chargeLine(const DbSession& db, const QString& room, const QString& mainRoom, int amount) {
    SqlQuery(db, u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折,退菜) "
                 "values (:r,:m,'矿泉水',:a,:q,:a,:t,'是','否')"_s)
        .bind(u"r"_s, room)
        .bind(u"m"_s, mainRoom)
        .bind(u"a"_s, Money::fromInt(amount))
        .bind(u"q"_s, Money::fromInt(1))
        .bind(u"t"_s, QDateTime(QDate(2026, 3, 14), QTime(12, 0)))
        .exec();
}

// Rooms 101 idle, 102 … 105 occupied (105 in 104's group), 106 dirty; a line on each occupied
// room; card 8800 at rate 8; a hang bill.
struct Fixture {
    // line is the id of room 102's consumption line, which the price, give-away, return and delete
    // cases change; cardId is the row id of card 8800, which the top-up case uses.
    qint64 line = 0, cardId = 0;
    // Bill number from settling room 107 as a hang bill, which the repay case pays off.
    QString hangBill;
};

// Seeds everything as operator admin, so the operator that each test sets afterwards starts with
// no log rows of its own; room 107 is occupied only so it can be settled as a hang bill at the
// end.
Fixture prepare(TestHotel& h) {
    const DbSession& db = h.db();
    AppSettings& s = AppSettings::instance();
    s.operatorName = u"admin"_s;
    roomType(db, u"标准间"_s);
    room(db, u"101"_s, u"标准间"_s);
    for (const char* r : {"102", "103", "104", "105", "107"})
        room(db, QString::fromLatin1(r), u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
    room(db, u"106"_s, u"标准间"_s, u"脏台"_s);
    // Puts 105 under 104 as its main room, which the merge, split and walk-out cases expect.
    SqlQuery(db, u"update 酒店手牌表 set 主牌='104' where 手牌号='105'"_s).exec();
    for (const char* r : {"102", "103", "104", "107"})
        chargeLine(db, QString::fromLatin1(r), QString::fromLatin1(r), 10);
    // 105's line is booked under 104, matching the group set above.
    chargeLine(db, u"105"_s, u"104"_s, 10);
    Fixture f;
    f.line = scalar(db, u"select ID from 店内消费记录 where 手牌号='102'"_s).toLongLong();
    SqlQuery(db, u"insert into 会员卡表 (卡号,姓名,会员卡类型,折扣率,储值金额,当前积分) "
                 "values ('8800','王五','金卡','8',0,0)"_s)
        .exec();
    f.cardId = scalar(db, u"select id from 会员卡表 where 卡号='8800'"_s).toLongLong();
    // With no deposit, the whole bill is still owed at settlement, so there is something to hang.
    SqlQuery(db, u"update 酒店手牌表 set 押金=0 where 手牌号='107'"_s).exec();
    CheckoutService::Options o;
    o.room = u"107"_s;
    o.hang = true;
    o.guestName = u"挂帐客人"_s;
    f.hangBill = CheckoutService(db, s, Clock::instance()).settle(o).billNo;
    return f;
}

// What one action's row must show: an empty before skips that check, while an empty after requires
// the row's after text to be empty too.
struct Expected {
    QString subject, before, after; // each is looked for inside the row's text
};

} // namespace

// Every action of the trail leaves exactly one row with its operator, station, subject and the
// values before and after, written together with the change.
class TestOperationsTrail : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row; the rows written are then stamped with
    // this fixed time and station, which oneRowPerAction compares exactly.
    void init() {
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        OperationsLog::setStation(u"前台2"_s);
    }
    // Unsets the station so that a later test starts without one.
    void cleanup() { OperationsLog::setStation(QString()); }

    // One data row per action constant, named by the action's text; a constant with no lambda in
    // the map below fails the contains check.
    void oneRowPerAction_data() {
        QTest::addColumn<QString>("action");
        for (const QString& a :
             {OperationsLog::kCheckIn,    OperationsLog::kModify,    OperationsLog::kRoomState,
              OperationsLog::kPrice,      OperationsLog::kDiscount,  OperationsLog::kGiveAway,
              OperationsLog::kReturn,     OperationsLog::kDelete,    OperationsLog::kDeposit,
              OperationsLog::kCheckOut,   OperationsLog::kWriteOff,  OperationsLog::kWaive,
              OperationsLog::kHang,       OperationsLog::kRepay,     OperationsLog::kWalkOut,
              OperationsLog::kCardTopUp,  OperationsLog::kCardIssue, OperationsLog::kBaseData,
              OperationsLog::kRoomChange, OperationsLog::kBillMerge, OperationsLog::kBillSplit})
            QTest::newRow(a.toUtf8().constData()) << a;
    }
    void oneRowPerAction() {
        QFETCH(QString, action);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // A fresh TestHotel for each data row, so each action starts from the same untouched
        // fixture.
        const Fixture f = prepare(h);
        const DbSession& db = h.db();
        AppSettings& s = AppSettings::instance();
        const Clock& c = Clock::instance();
        // Switched only after prepare(), so the seeding rows belong to admin and this operator's
        // count before the action is zero.
        s.operatorName = u"小李"_s;
        const QString line = QString::number(f.line);
        // Settles room 103, whose only line is 10, with 100 paid; choose changes the options per
        // case, and the returned bill number becomes the row's expected subject.
        auto settle = [&](std::function<void(CheckoutService::Options&)> choose) {
            CheckoutService::Options o;
            o.room = u"103"_s;
            o.paid = u"100"_s;
            choose(o);
            return CheckoutService(db, s, c).settle(o).billNo;
        };
        // Each lambda performs one action and returns what its row should hold; only the lambda
        // for the current data row is called.
        const QMap<QString, std::function<Expected()>> actions = {
            {OperationsLog::kCheckIn,
             [&] {
                 CheckInService::Input in;
                 in.room = u"101"_s;
                 in.deposit = u"300"_s;
                 in.guest.name = u"张三"_s;
                 CheckInService(db, h.dm().scratch(), s, c).checkIn(in, {});
                 // The before text of a check-in is the room's previous state, the idle 空闲.
                 return Expected{u"101"_s, u"空闲"_s, u"主客姓名=张三；"_s};
             }},
            {OperationsLog::kModify,
             [&] {
                 CheckInService svc(db, h.dm().scratch(), s, c);
                 const CheckInService::RoomInfo info = svc.room(u"102"_s);
                 CheckInService::Input in;
                 in.room = u"102"_s;
                 in.mode = CheckInService::kModify;
                 in.guest = info.guest;
                 in.guest.name = u"李雷"_s;
                 // Deposit goes from 200 to 250; the expected before text assumes that occupied
                 // fixture rooms hold a deposit of 200, as the deposit case also does.
                 in.deposit = u"250"_s;
                 in.ratio = u"1"_s;
                 svc.checkIn(in, {});
                 return Expected{u"102"_s, u"押金=200"_s, u"主客姓名=李雷；"_s};
             }},
            {OperationsLog::kRoomChange,
             [&] {
                 RoomChangeService::Input in;
                 in.source = u"102"_s;
                 in.target = u"101"_s;
                 RoomChangeService(db, s, c).change(in);
                 return Expected{u"102"_s, u"手牌=102；主牌=102"_s, u"手牌=101；主牌=101"_s};
             }},
            {OperationsLog::kBillMerge,
             [&] {
                 // 104 already heads 105, so the expected after text lists three rooms under 103.
                 BillMergeService(db, s, c).merge({u"103"_s, u"104"_s});
                 return Expected{u"103"_s, u"帐单=103,104"_s, u"主牌=103；手牌=103,104,105"_s};
             }},
            {OperationsLog::kBillSplit,
             [&] {
                 // Splits 105 away from main room 104; the before text records that pairing as
                 // 105@104.
                 BillMergeService(db, s, c).split({{u"105"_s, u"104"_s}});
                 return Expected{u"105"_s, u"105@104"_s, u"主牌=各自手牌"_s};
             }},
            {OperationsLog::kRoomState,
             [&] {
                 RoomStatusService(db, AppSettings::instance(), Clock::instance())
                     .setState(u"106"_s, u"空闲"_s);
                 return Expected{u"106"_s, u"使用状态=脏台"_s, u"使用状态=空闲"_s};
             }},
            {OperationsLog::kPrice,
             [&] {
                 // Price goes from 10 to 8; the before text is expected to start with the line's
                 // id.
                 ConsumptionService(db, s, c).setPrice(f.line, u"8"_s);
                 return Expected{u"102"_s, u"ID="_s + line + u"；消费项目=矿泉水；单价=10；"_s,
                                 u"单价=8；"_s};
             }},
            {OperationsLog::kDiscount,
             [&] {
                 // Card 8800 has rate 8, so a bill of 10 is discounted to 8 and the row records
                 // 优惠=2.
                 const QString bill = settle([](CheckoutService::Options& o) {
                     o.memberMode = true;
                     o.cardNo = u"8800"_s;
                 });
                 return Expected{bill, u"消费金额=10"_s, u"打折比率=8；优惠=2"_s};
             }},
            {OperationsLog::kGiveAway,
             [&] {
                 ConsumptionService(db, s, c).giveAway(f.line);
                 return Expected{u"102"_s, u"金额=10"_s, u"金额=0"_s};
             }},
            {OperationsLog::kReturn,
             [&] {
                 // markOld runs before the return; a row it might write would not be counted,
                 // because the query afterwards also filters by action.
                 ConsumptionService(db, s, c).markOld(u"102"_s);
                 // Returning the one unit turns quantity 1 and amount 10 into -1 and -10, and the
                 // reason is recorded.
                 ReturnsService(db, s, c).returnLine(f.line, u"1"_s, u"不要了"_s);
                 return Expected{u"102"_s, u"消费数量=1；金额=10"_s,
                                 u"消费数量=-1；金额=-10；退菜原因=不要了"_s};
             }},
            {OperationsLog::kDelete,
             [&] {
                 ReturnsService(db, s, c).deleteLine(f.line);
                 // Deleting a line expects an empty after text, which the final check enforces.
                 return Expected{u"102"_s, u"ID="_s + line, QString()};
             }},
            {OperationsLog::kDeposit,
             [&] {
                 // The deposit grows from 200 by 50 to 250.
                 DepositService(db, s, c).topUp(u"103"_s, u"50"_s);
                 return Expected{u"103"_s, u"押金=200"_s, u"押金=250"_s};
             }},
            {OperationsLog::kCheckOut,
             [&] {
                 // With default options the bill is cash, for the consumption of 10.
                 const QString bill = settle([](CheckoutService::Options&) {});
                 return Expected{bill, u"手牌=103"_s, u"类型=现金；消费金额=10"_s};
             }},
            {OperationsLog::kWriteOff,
             [&] {
                 // Writes 3 off the 10 due.
                 const QString bill = settle([](CheckoutService::Options& o) { o.writeOff = u"3"_s; });
                 return Expected{bill, u"应收=10"_s, u"抹零=3"_s};
             }},
            {OperationsLog::kWaive,
             [&] {
                 // Waiving records 0 as the amount received against 10 due.
                 const QString bill = settle([](CheckoutService::Options& o) { o.waive = true; });
                 return Expected{bill, u"应收=10"_s, u"实收=0"_s};
             }},
            {OperationsLog::kHang,
             [&] {
                 // a deposit that covers the bill leaves nothing to hang
                 SqlQuery(db, u"update 酒店手牌表 set 押金=0 where 手牌号='103'"_s).exec();
                 const QString bill = settle([](CheckoutService::Options& o) {
                     o.hang = true;
                     o.guestName = u"赊帐王"_s;
                 });
                 return Expected{bill, u"应收=10"_s, u"挂单=赊帐王"_s};
             }},
            {OperationsLog::kRepay,
             [&] {
                 // Pays off the fixture's hang bill with 20; its type goes from 挂单 to 现金.
                 HangBillService(db, c).repay({f.hangBill}, false, QString(), u"20"_s);
                 return Expected{f.hangBill, u"类型=挂单"_s, u"类型=现金"_s};
             }},
            {OperationsLog::kWalkOut,
             [&] {
                 // Walks out 105 and names 104 as its checkout partner.
                 WalkoutService(db, AppSettings::instance(), Clock::instance()).walkOut(u"105"_s, u"104"_s);
                 return Expected{u"105"_s, u"手牌=105"_s, u"结帐伙伴=104"_s};
             }},
            {OperationsLog::kCardTopUp,
             [&] {
                 // Stored balance goes from 0 to 100.
                 MemberCards(db, s, c).topUp(f.cardId, u"100"_s);
                 return Expected{u"8800"_s, u"储值金额=0"_s, u"储值金额=100"_s};
             }},
            {OperationsLog::kCardIssue,
             [&] {
                 MemberCards::Card card;
                 card.number = u"8801"_s;
                 card.name = u"赵六"_s;
                 card.balance = Money::fromInt(50);
                 MemberCards(db, s, c).issue(card, u"小李"_s);
                 // A new card has no earlier state, so before is left empty and is not checked;
                 // the type was never set, so it is recorded as empty.
                 return Expected{u"8801"_s, QString(), u"姓名=赵六；会员卡类型=；储值金额=50"_s};
             }},
            {OperationsLog::kBaseData,
             [&] {
                 // Saves the existing room type under the same name, so the subject and the before
                 // text are both that name.
                 BaseDataService(db, s, Clock::instance())
                     .saveRoomType(u"标准间"_s, u"标准间"_s, Money::fromInt(120), Money::fromInt(40));
                 return Expected{u"标准间"_s, u"标准间"_s, u"包房类型=标准间；单价=120；钟点房价=40"_s};
             }},
        };
        QVERIFY(actions.contains(action));
        // Counts this operator's rows for the fixed day across all actions; it must be zero, so
        // the one row found later can only come from the action.
        const qsizetype before =
            OperationsLog::query(db, QDate(2026, 3, 15), QDate(2026, 3, 15), u"小李"_s).size();
        QCOMPARE(before, 0);
        const Expected e = actions.value(action)();
        // Also filters by action, so rows of other kinds that the lambda writes are not counted.
        const QList<OperationsLog::Entry> rows =
            OperationsLog::query(db, QDate(2026, 3, 15), QDate(2026, 3, 15), u"小李"_s, action);
        QCOMPARE(rows.size(), 1);
        const OperationsLog::Entry& r = rows.first();
        QCOMPARE(r.operatorName, u"小李"_s);
        QCOMPARE(r.station, u"前台2"_s);
        QCOMPARE(r.time, QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        QVERIFY(!e.subject.isEmpty());
        QCOMPARE(r.subject, e.subject);
        // before is checked as a substring only when one is expected; after must be empty when
        // none is expected, as in the delete case.
        QVERIFY2(e.before.isEmpty() ? true : r.before.contains(e.before), qPrintable(r.before));
        QVERIFY2(e.after.isEmpty() ? r.after.isEmpty() : r.after.contains(e.after), qPrintable(r.after));
    }

    // The window lists whole days, by operator and action, and exports what it shows; its menu
    // item under 系统设置 follows the 权限管理 right.
    void trailWindow() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // A local AppSettings, used only to name the operator for each write; the menu check at
        // the end uses AppSettings::instance().
        AppSettings s;
        const QDate day(2026, 3, 15);
        // Each entry is a time, a day offset from day, an operator and an action; the three
        // entries with offset 0 fall inside a one-day range, and two of those belong to the
        // non-admin operator.
        const QList<std::tuple<QTime, int, const char*, const char*>> rows = {
            {QTime(0, 0), 0, "小李", "续交押金"},    {QTime(23, 59, 59), 0, "小李", "改价"},
            {QTime(0, 0), 1, "小李", "续交押金"},    {QTime(12, 0), 0, "admin", "续交押金"},
            {QTime(23, 59, 59), -1, "小李", "赠单"},
        };
        for (const auto& [time, offset, op, action] : rows) {
            s.operatorName = QString::fromUtf8(op);
            OperationsLog::write(h.db(), s, QDateTime(day.addDays(offset), time), QString::fromUtf8(action),
                                 u"101"_s, u"前"_s, u"后"_s);
        }
        TFcaozuo_rizhi w(h.dm());
        w.fromEdit()->setDate(day);
        w.toEdit()->setDate(day);
        w.queryClick();
        // Rows at midnight and at 23:59:59 are in, rows from the neighbouring days are out, and
        // the first and last cells show the rows sorted by ascending time.
        QCOMPARE(w.grid()->rowCount(), 3);
        QCOMPARE(w.grid()->item(0, 0)->text(), u"2026-03-15 00:00:00"_s);
        QCOMPARE(w.grid()->item(2, 0)->text(), u"2026-03-15 23:59:59"_s);
        w.operatorBox()->setCurrentText(u"小李"_s);
        w.queryClick();
        QCOMPARE(w.grid()->rowCount(), 2);
        // The operator filter stays set, so adding the action leaves the one 改价 row.
        w.actionBox()->setCurrentText(u"改价"_s);
        w.queryClick();
        QCOMPARE(w.grid()->rowCount(), 1);
        // Column 3 holds the action, and columns 5 and 6 hold the before and after text.
        QCOMPARE(w.grid()->item(0, 3)->text(), u"改价"_s);
        QCOMPARE(w.grid()->item(0, 5)->text(), u"前"_s);
        QCOMPARE(w.grid()->item(0, 6)->text(), u"后"_s);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"操作日志.xlsx"_s);
        GridExport::exportTo(w.grid()->model(), w.windowTitle(), file);
        QVERIFY(QFileInfo(file).size() > 0);
        QStringList headers;
        QList<QStringList> cells;
        // One data row in the table shows that the export takes only what the filtered grid shows.
        GridExport::table(w.grid()->model(), &headers, &cells);
        QCOMPARE(headers.first(), u"时间"_s);
        QCOMPARE(cells.size(), 1);

        Tmain main(h.dm());
        // Sets all nine right strings to zeros, so no right is granted.
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, QString(31, u'0'));
        main.ApplyRights();
        QVERIFY(!main.action(u"actCaozuoRizhi"_s)->isEnabled());
        // Granting only the first position of Right8 enables the item, so that position is the one
        // it follows.
        AppSettings::instance().Right8 = u"100"_s;
        main.ApplyRights();
        QVERIFY(main.action(u"actCaozuoRizhi"_s)->isEnabled());
    }

    // A change that fails leaves no trail row, and a refused one neither.
    void failedChangesLeaveNoRow() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        prepare(h);
        AppSettings& s = AppSettings::instance();
        s.operatorName = u"小李"_s;
        // 101 is idle in the fixture, and a deposit top-up on it is expected to throw.
        QVERIFY_THROWS_EXCEPTION(HotelError,
                                 DepositService(h.db(), s, Clock::instance()).topUp(u"101"_s, u"50"_s));
        // 103 is occupied, and setting it straight to idle is expected to be refused.
        QVERIFY_THROWS_EXCEPTION(HotelError,
                                 RoomStatusService(h.db(), AppSettings::instance(), Clock::instance())
                                     .setState(u"103"_s, u"空闲"_s));
        // Only the eighth position is '0'; the same top-up on 103 succeeds in oneRowPerAction, so
        // this refusal comes from that right.
        s.Right2 = u"11111110"_s;
        QVERIFY_THROWS_EXCEPTION(HotelError,
                                 DepositService(h.db(), s, Clock::instance()).topUp(u"103"_s, u"50"_s));
        // Counts the operator's rows in the log table directly, across every action and day.
        QCOMPARE(scalar(h.db(), u"select count(*) from 操作日志 where 操作员='小李'"_s), u"0"_s);
    }
};

QTEST_MAIN(TestOperationsTrail)
#include "tst_operationstrail.moc"
