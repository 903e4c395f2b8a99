/*
 * Checks each single permission in Rights::table, plus a row with no rights. An operator holding
 * only that permission must be able to run exactly the service calls that need it and enable
 * exactly the board items tied to it. prepare builds one hotel state with all rights granted:
 * rooms in several states, consumption lines, a member card, a reservation and a hung bill.
 * holdOnly then narrows the settings to the one right, and each entry from operations is run; a
 * refused call must throw HotelError carrying Rights::refusal's text. Further tests match keys,
 * double-clicks, the consumption window's check-out button and the vacant-room window against the
 * right2 string. init fixes the clock and installs UiPrompt hooks that record messages and dialog
 * class names.
 */
#include "access/rights.h"
#include "app/roomstatusservice.h"
#include "app/ui/TFchakan_kongfang.h"
#include "app/ui/Tmain.h"
#include "app/ui/boarditems.h"
#include "app/ui/roompagemodel.h"
#include "apptestdata.h"
#include "basedata/basedataservice.h"
#include "basedata/staffservice.h"
#include "billing/checkoutservice.h"
#include "billing/hangbillservice.h"
#include "billing/walkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/consumptionservice.h"
#include "frontdesk/depositservice.h"
#include "frontdesk/reservationservice.h"
#include "frontdesk/returnsservice.h"
#include "frontdesk/ui/Txiaofei.h"
#include "inventory/warehouseservice.h"
#include "members/membercards.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace AppTestData;

namespace {

// An operator holding exactly one permission (none when `need` is {0, 0}).
void holdOnly(Rights::Need need) {
    // Every right string becomes 31 zeros, and only string need.string gets '1' at the 1-based
    // need.position. For example, {2, 3} gives right2 "0010000…". With {0, 0} no i in 1 to 9
    // matches, so the index write never runs and every right is denied.
    AppSettings& s = AppSettings::instance();
    for (int i = 1; i <= 9; ++i) {
        QString r(31, u'0');
        if (i == need.string)
            r[need.position - 1] = u'1';
        s.setRight(i, r);
    }
}

// Returns the first column of the first row as text, or an empty string when the statement yields
// no row.
QString scalar(const DbSession& db, const QString& sql) {
    SqlQuery q(db, sql);
    q.exec();
    return q.next() ? q.text(0) : QString();
}

// Rooms, lines, a card, a hang bill and a reservation for every changing service to work on.
struct Fixture {
    // Ids of the lowest and highest consumption lines of room 102, then of the member card and the
    // reservation; hangBill is the bill number of room 107's hung check-out.
    qint64 line1 = 0, line2 = 0, cardId = 0, reservation = 0;
    QString hangBill;
};

// All rights are granted before setup, so the hung check-out through CheckoutService is not itself
// refused. Room 101 is left free for check-in, rooms 102 to 105 and 107 are occupied, and 106 is
// 脏台 for the room-state change.
Fixture prepare(TestHotel& h) {
    const DbSession& db = h.db();
    AppSettings& s = AppSettings::instance();
    TestHotel::grantAllRights(s);
    s.operatorName = u"admin"_s;
    s.defaultWarehouse = u"总库房"_s;
    roomType(db, u"标准间"_s);
    room(db, u"101"_s, u"标准间"_s);
    for (const char* r : {"102", "103", "104", "105", "107"})
        room(db, QString::fromLatin1(r), u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
    room(db, u"106"_s, u"标准间"_s, u"脏台"_s);
    // Sets 104 as the 主牌 of 105, the same pair the walk-out operation passes.
    SqlQuery(db, u"update 酒店手牌表 set 主牌='104' where 手牌号='105'"_s).exec();
    SqlQuery(db, u"insert into 酒店服务项目 (项目编号,项目名称,项目拼音,项目类别,项目价格,成本,参与库存计算) "
                 "values ('1001','矿泉水','kqs','饮料',50000,20000,'否')"_s)
        .exec();
    // Two lines on 102 give two ids: price and return work on line1, while give-away and delete
    // work on line2.
    line(db, u"102"_s, u"矿泉水"_s, Money::fromInt(5));
    line(db, u"102"_s, u"矿泉水"_s, Money::fromInt(5));
    line(db, u"103"_s, u"矿泉水"_s, Money::fromInt(5));
    line(db, u"107"_s, u"矿泉水"_s, Money::fromInt(5));
    Fixture f;
    f.line1 = scalar(db, u"select min(ID) from 店内消费记录 where 手牌号='102'"_s).toLongLong();
    f.line2 = scalar(db, u"select max(ID) from 店内消费记录 where 手牌号='102'"_s).toLongLong();
    SqlQuery(db, u"insert into 会员卡表 (卡号,姓名,会员卡类型,折扣率,储值金额,当前积分) "
                 "values ('8800','王五','金卡','10',0,0)"_s)
        .exec();
    f.cardId = scalar(db, u"select id from 会员卡表 where 卡号='8800'"_s).toLongLong();
    SqlQuery(db, u"insert into 预定信息 (手牌号,宾客姓名,宾客电话,人数) values ('101','李四','139','1')"_s)
        .exec();
    // This is the only reservation row, so its id needs no filter.
    f.reservation = scalar(db, u"select id from 预定信息"_s).toLongLong();
    // Room 107 is settled as hung here, so the repay operation has a bill to pay.
    CheckoutService::Options o;
    o.room = u"107"_s;
    o.hang = true;
    o.guestName = u"挂帐客人"_s;
    f.hangBill = CheckoutService(db, s, Clock::instance()).settle(o).billNo;
    return f;
}

// A named service call together with the one permission the matrix expects it to need.
struct Operation {
    const char* what;
    Rights::Need need;
    std::function<void()> run;
};

// The lambdas capture h, db, s and f by reference, so the list is usable only while the caller's
// TestHotel and Fixture live. check-in captures the clock through a pointer, and every call builds
// a fresh service. Several entries share kConsumption and kCheckOut, so one held permission can
// allow more than one call.
QList<Operation> operations(TestHotel& h, const Fixture& f) {
    const DbSession& db = h.db();
    AppSettings& s = AppSettings::instance();
    const Clock& c = Clock::instance();
    return {
        {"check-in", Rights::kCheckIn,
         [&, c = &c] {
             CheckInService::Input in;
             in.room = u"101"_s;
             CheckInService(db, h.dm().scratch(), s, *c).checkIn(in, {});
         }},
        {"add", Rights::kConsumption,
         [&] { ConsumptionService(db, s, c).add(u"102"_s, u"102"_s, u"矿泉水"_s, u"1"_s, QString()); }},
        {"price", Rights::kConsumption, [&] { ConsumptionService(db, s, c).setPrice(f.line1, u"4"_s); }},
        {"give away", Rights::kConsumption, [&] { ConsumptionService(db, s, c).giveAway(f.line2); }},
        {"delete", Rights::kConsumption, [&] { ReturnsService(db, s, c).deleteLine(f.line2); }},
        {"mark old", Rights::kConsumption, [&] { ConsumptionService(db, s, c).markOld(u"102"_s); }},
        {"return", Rights::kConsumption,
         [&] { ReturnsService(db, s, c).returnLine(f.line1, u"1"_s, u"不要了"_s); }},
        {"deposit", Rights::kDeposit, [&] { DepositService(db, s, c).topUp(u"103"_s, u"50"_s); }},
        {"check-out", Rights::kCheckOut,
         [&] {
             CheckoutService::Options o;
             o.room = u"103"_s;
             o.paid = u"1000"_s;
             CheckoutService(db, s, c).settle(o);
         }},
        {"walk-out", Rights::kCheckOut, [&] { WalkoutService(db).walkOut(u"105"_s, u"104"_s); }},
        {"repay", Rights::kHangBills,
         [&] { HangBillService(db, c).repay({f.hangBill}, false, QString(), u"1000"_s); }},
        {"card issue", Rights::kMemberIssue,
         [&] {
             MemberCards::Card card;
             card.number = u"8801"_s;
             card.name = u"赵六"_s;
             card.rate = u"10"_s;
             MemberCards(db, s, c).issue(card, u"admin"_s);
         }},
        {"card top-up", Rights::kMemberTopUp, [&] { MemberCards(db, s, c).topUp(f.cardId, u"100"_s); }},
        {"room", Rights::kBasicData, [&] { BaseDataService(db, s).addRoom(u"301"_s, u"标准间"_s); }},
        {"waiter", Rights::kWaiters,
         [&] {
             StaffService::Waiter w;
             w.name = u"小张"_s;
             StaffService(db).add(w);
         }},
        {"warehouse", Rights::kWarehouses, [&] { WarehouseService(db, s).addName(u"二号库"_s); }},
        {"room state", Rights::kRoomState, [&] { RoomStatusService(db).setState(u"106"_s, u"空闲"_s); }},
        {"cancel reservation", Rights::kReservationQuery,
         [&] { ReservationService(db).cancel(f.reservation); }},
    };
}

// Compares Need values field by field, on string and position only.
bool same(Rights::Need a, Rights::Need b) {
    return a.string == b.string && a.position == b.position;
}

} // namespace

// An operator holding one right can do exactly what that right allows, through the services and
// through the board's menus, keys and double-clicks; everything else is refused.
class TestRightsMatrix : public QObject {
    Q_OBJECT

    QStringList m_messages;
    // Class names of the dialogs passed to the modal hook, in order; keysFollowTheMenus watches
    // this list grow.
    QStringList m_modals;

    // The first row holds {0, 0}, meaning no rights. It is followed by one row per permission in
    // Rights::table, named after the permission.
    static void rows() {
        QTest::addColumn<int>("string");
        QTest::addColumn<int>("position");
        QTest::newRow("no rights") << 0 << 0;
        for (const Rights::Permission& p : Rights::table())
            QTest::addRow("%s", p.name.toUtf8().constData()) << p.string << p.position;
    }

private slots:
    // Fixes the clock so every test sees the same moment. Confirmations are always answered yes,
    // and each dialog is recorded by class name and returns 0 without being shown.
    void init() {
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        m_messages.clear();
        m_modals.clear();
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [](const QString&, const QString&) { return true; },
                            [this](QDialog* d) {
                                m_modals << QString::fromLatin1(d->metaObject()->className());
                                return 0;
                            }});
    }
    void cleanup() { UiPrompt::clearHooks(); }

    void services_data() { rows(); }
    // Operations run in list order on one hotel, so an allowed call can change what later calls
    // find. An allowed call must not throw. A refused call must throw HotelError whose message
    // equals Rights::refusal for that operation's need; any other exception type is not caught
    // here.
    void services() {
        QFETCH(int, string);
        QFETCH(int, position);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        const Fixture f = prepare(h);
        const Rights::Need held{string, position};
        holdOnly(held);
        const QString before = scalar(h.db(), u"select count(*) from 店内消费记录"_s);
        int allowed = 0;
        for (const Operation& op : operations(h, f)) {
            const bool may = same(op.need, held);
            try {
                op.run();
                QVERIFY2(may, op.what);
                ++allowed;
            } catch (const HotelError& e) {
                QVERIFY2(!may, qPrintable(QString::fromUtf8(op.what) + u": "_s + e.message()));
                QCOMPARE(e.message(), Rights::refusal(op.need));
            }
        }
        // Refused calls left the bills alone.
        if (allowed == 0) {
            // These checks run only when every call was refused. The line count is unchanged, 101
            // is still 空闲 after the refused check-in, and 103's deposit still equals untouched
            // 104's after the refused top-up.
            QCOMPARE(scalar(h.db(), u"select count(*) from 店内消费记录"_s), before);
            QCOMPARE(scalar(h.db(), u"select 使用状态 from 酒店手牌表 where 手牌号='101'"_s), u"空闲"_s);
            QCOMPARE(scalar(h.db(), u"select 押金 from 酒店手牌表 where 手牌号='103'"_s),
                     scalar(h.db(), u"select 押金 from 酒店手牌表 where 手牌号='104'"_s));
        }
    }

    void menus_data() { rows(); }
    // For each permission, every non-key board item tied to it must exist as an action. Its
    // "granted" property must be true only when the held permission is that one, and the item must
    // be disabled otherwise.
    void menus() {
        QFETCH(int, string);
        QFETCH(int, position);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Tmain main(h.dm());
        const Rights::Need held{string, position};
        holdOnly(held);
        main.ApplyRights();
        // Every permission enables at least one item of the board, and only its own.
        for (const Rights::Permission& p : Rights::table()) {
            const bool may = same({p.string, p.position}, held);
            int items = 0;
            for (const BoardItems::Item& item : BoardItems::all()) {
                // Key items are skipped here; keysFollowTheMenus drives keys directly.
                if (!item.right || !same(*item.right, {p.string, p.position}) ||
                    item.place == BoardItems::Place::Key)
                    continue;
                ++items;
                QAction* a = main.action(item.name);
                QVERIFY2(a, qPrintable(item.name));
                QCOMPARE(a->property("granted").toBool(), may);
                if (!may)
                    QVERIFY2(!a->isEnabled(), qPrintable(item.name));
            }
            QVERIFY2(items > 0, qPrintable(p.name));
        }
    }

    // Keys, double-click and Enter test the same value as the menu item: a short string grants
    // positions beyond its end except 开单 … 续交押金.
    void keysFollowTheMenus_data() {
        // The opened column lists what fired, in order. F1 and F5 fire through their openers, and
        // 开单101 fires from double-clicking free room 101. 房态106 counts when double-clicking dirty
        // room 106 raises a modal dialog. For example, "10111111" denies position 2, named 房态修改 in
        // that row, so 房态106 is missing there.
        QTest::addColumn<QString>("right2");
        QTest::addColumn<QString>("opened");
        QTest::newRow("all") << u"11111111"_s << u"F1,F5,开单101,房态106"_s;
        QTest::newRow("short '11': no 开单 beyond the end") << u"11"_s << u"房态106"_s;
        QTest::newRow("short '1': 房态修改 beyond the end") << u"1"_s << u"房态106"_s;
        QTest::newRow("'x' at 开单 and 结账") << u"11xx1111"_s << u"房态106"_s;
        QTest::newRow("no 房态修改") << u"10111111"_s << u"F1,F5,开单101"_s;
    }
    // Keys are sent only once the window is active. Each room is then selected on page 0 and
    // double-clicked. The last two comparisons tie N8's and N37's "granted" property to whether
    // the keyed or clicked path opened, so both paths agree.
    void keysFollowTheMenus() {
        QFETCH(QString, right2);
        QFETCH(QString, opened);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s);
        room(h.db(), u"106"_s, u"标准间"_s, u"脏台"_s);
        Tmain main(h.dm());
        QStringList got;
        main.setOpener(u"quickCheckIn"_s, [&got](const QString&, const QString&) { got << u"F1"_s; });
        main.setOpener(u"quickCheckOut"_s, [&got](const QString&, const QString&) { got << u"F5"_s; });
        main.setOpener(u"N8"_s, [&got](const QString& r, const QString&) { got << u"开单"_s + r; });
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        AppSettings::instance().Right2 = right2;
        main.ApplyRights();
        QTest::keyClick(&main, Qt::Key_F1);
        QTest::keyClick(&main, Qt::Key_F5);
        for (const QString& r : {u"101"_s, u"106"_s}) {
            RoomPageModel* m = main.pageModel(0);
            main.pageList(0)->selectionModel()->setCurrentIndex(m->index(m->rowOf(r), 0),
                                                                QItemSelectionModel::ClearAndSelect);
            // Counting dialogs before and after the click attributes any new dialog to this one
            // double-click.
            const qsizetype before = m_modals.size();
            main.roomDoubleClicked(main.pageList(0));
            if (m_modals.size() > before)
                got << u"房态"_s + r;
        }
        QCOMPARE(got.join(u','), opened);
        QCOMPARE(main.action(u"N8"_s)->property("granted").toBool(), opened.contains(u"开单"_s));
        QCOMPARE(main.action(u"N37"_s)->property("granted").toBool(), opened.contains(u"房态"_s));
    }

    // The consumption window's "结帐F5" goes to check-out: it needs the check-out right.
    void consumptionCheckOutNeedsTheCheckOutRight_data() {
        // The two strings differ only at positions 3 and 4. Per the row names and expected
        // results, Button4 is enabled exactly when position 4, the check-out right, is '1'.
        QTest::addColumn<QString>("right2");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("check-in but no check-out") << u"11101111"_s << false;
        QTest::newRow("check-out but no check-in") << u"11011111"_s << true;
    }
    void consumptionCheckOutNeedsTheCheckOutRight() {
        QFETCH(QString, right2);
        QFETCH(bool, enabled);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"102"_s, u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        // The opener is set through a static call, so it is reset to an empty one at the end of
        // the test.
        Txiaofei::setCheckOutOpener([](const QString&, const QString&) {});
        AppSettings::instance().Right2 = right2;
        Txiaofei w(h.dm());
        w.setRoom(u"102"_s, u"102"_s);
        w.show();
        QCOMPARE(w.findChild<QPushButton*>(u"Button4"_s)->isEnabled(), enabled);
        w.close();
        Txiaofei::setCheckOutOpener({});
    }

    // The vacant-room window is open to everyone; it checks the check-in right before it opens
    // check-in by menu, double-click or F1.
    void vacantRoomsCheckTheCheckInRight() {
        // With right2 "11011111", position 3 is off. The double-click and the menu's N1 action are
        // each refused with the 开单 message, and neither callback records anything. Once all eight
        // positions are '1', the row is selected again and a double-click passes room 101 to the
        // first callback.
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s);
        Tmain main(h.dm());
        TFchakan_kongfang* w = main.vacantWindow();
        QStringList got;
        w->setRoomActions([&got](const QString& r) { got << r; }, [](const QString&) {},
                          [&got] { got << u"F1"_s; });
        w->reload();
        w->rooms()->setCurrentRow(0);
        AppSettings::instance().Right2 = u"11011111"_s;
        w->roomDoubleClicked();
        w->roomMenu()->findChild<QAction*>(u"N1"_s)->trigger();
        QCOMPARE(got, QStringList());
        QCOMPARE(m_messages, (QStringList{u"您没有“开单”的权限！！"_s, u"您没有“开单”的权限！！"_s}));
        AppSettings::instance().Right2 = u"11111111"_s;
        w->rooms()->setCurrentRow(0);
        w->roomDoubleClicked();
        QCOMPARE(got, QStringList{u"101"_s});
    }
};

QTEST_MAIN(TestRightsMatrix)
#include "tst_rightsmatrix.moc"
