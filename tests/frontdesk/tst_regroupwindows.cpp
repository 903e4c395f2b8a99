/*
 * Drives the room-change, bill-merge and bill-split windows, and the main board that opens the
 * first of them, with keystrokes and button presses on a seeded demo hotel. Each test then reads
 * the room and open-line tables directly to see what the window wrote. init gives every test a
 * fresh TestHotel, reset settings and prompt hooks that record each message into m_messages,
 * answer yes to each question and reject each modal dialog unless a test replaces that hook.
 * cleanup removes the hooks before the hotel is destroyed. Guests are checked in through
 * CheckInService rather than a window, so each test starts from known groups.
 */
#include "app/ui/Tmain.h"
#include "app/ui/roompagemodel.h"
#include "app/ui/windowopeners.h"
#include "basedata/hotelsetup.h"
#include "billing/checkoutservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/sqlquery.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/ui/TFgenghuan_cantai.h"
#include "frontdesk/ui/Tzhangdan_chaifen.h"
#include "frontdesk/ui/Tzhangdan_hebin.h"
#include "support/testhotel.h"
#include "support/windowdriver.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

using WindowDriver::child;
using WindowDriver::saveShot;
using WindowDriver::type;

// Fixed as the clock's time in init, so check-in times and room charges are the same on every run.
const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 0));

// Presses a button the way a keyboard user does: focus, then space.
void press(QWidget* w, const char* name) {
    // child looks the button up by object name.
    auto* b = child<QPushButton>(w, name);
    b->setFocus();
    // Space activates a focused QPushButton, so this goes through the same key handling a keyboard
    // user would.
    QTest::keyClick(b, Qt::Key_Space);
}

// Returns each row's text in list order; the window tests compare whole lists with it.
QStringList items(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

class TestRegroupWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> m_hotel;
    // Every text the prompt hooks received since init, in order. Tests compare its size and last
    // entry to tell which prompt a step raised.
    QStringList m_messages;

    const DbSession& db() const { return m_hotel->db(); }
    // "state main" of a room.
    QString room(const QString& no) const {
        // Returns the state and main room joined by one space. A room with no main room yields a
        // trailing space, for example "空闲 ".
        SqlQuery q(db(), u"select 使用状态,主牌 from 酒店手牌表 where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, no).exec();
        q.next();
        return q.text(0) + u' ' + q.text(1);
    }
    // "room main item amount" of every open line.
    QStringList lines() const {
        SqlQuery q(db(), u"select 手牌号,主牌,消费项目,金额 from 店内消费记录 order by ID"_s);
        q.exec();
        QStringList out;
        // Money is formatted through Money, so amounts compare as plain numbers such as 168.
        while (q.next())
            out << QStringList{q.text(0), q.text(1), q.text(2), q.money(3).toString()}.join(u' ');
        return out;
    }
    // Checks main in, with others as further rooms of the same group, under a fixed card number.
    // The windows show that card number and guest name.
    void checkIn(const QString& main, const QStringList& others = {}, const QString& guest = u"王五"_s) {
        // The service draws on the hotel's shared scratch store.
        CheckInService svc(db(), m_hotel->dm().scratch(), AppSettings::instance(), Clock::instance());
        // The group is cleared before and after, so rooms left from an earlier check-in neither
        // join this group nor stay for the next one.
        svc.clearGroup();
        for (const QString& r : others)
            svc.addToGroup(r);
        CheckInService::Input in;
        in.room = main;
        in.guest.name = guest;
        in.guest.cardNo = u"VIP0009"_s;
        svc.checkIn(in, svc.group());
        svc.clearGroup();
    }

private slots:
    void init() {
        m_hotel = std::make_unique<TestHotel>();
        // The clock is fixed before seeding, because seedDemo is given the same kNow.
        Clock::instance().fix(kNow);
        {
            Transaction tx(db());
            HotelSetup::writeBasics(db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(db(), kNow);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        // The settings object is a singleton that outlives each test, so it is reset to defaults
        // here before this test's values are set.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        s.roomChargeMode = u"自动计算"_s;
        s.minimumDays = u"1"_s;
        s.hourlyMinimumHours = u"3"_s;
        m_messages.clear();
        // The second hook answers every question with yes, and the third rejects every modal
        // dialog unless a test installs its own modal hook.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString&, const QString& t) {
                                m_messages << t;
                                return true;
                            },
                            [](QDialog*) { return int(QDialog::Rejected); }});
    }
    void cleanup() {
        // Hooks are removed first, since they capture this test object.
        UiPrompt::clearHooks();
        m_hotel.reset();
    }

    // The main room of a group moves to a room of another type, by keys.
    void roomChangeByKeys() {
        HOTEL_REQUIRE_ENGINE();
        checkIn(u"101"_s, {u"102"_s});
        TFgenghuan_cantai w(m_hotel->dm());
        w.setRoom(u"101"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(child<QLabel>(&w, "lblSource")->text(), u"101"_s);
        QCOMPARE(child<QLabel>(&w, "lblName")->text(), u"王五"_s);
        QCOMPARE(child<QLabel>(&w, "lblCard")->text(), u"VIP0009"_s);
        // The window opens with keep-fee checked, no target chosen and the same-type choice
        // selected. 102 is not offered because it belongs to the guest's own group.
        QVERIFY(w.keepFeeBox()->isChecked());
        QVERIFY(w.targetBox()->findText(u"102"_s) < 0);
        QCOMPARE(w.targetBox()->currentIndex(), -1);
        QVERIFY(w.sameTypeButton()->isChecked());

        // "确定" without a target writes nothing.
        const QStringList before = lines();
        press(&w, "Button1");
        // The refusal prompt is the only message so far, and the window stays open with 101
        // unchanged.
        QCOMPARE(m_messages, QStringList{u"请选择要更换的房间！！"_s});
        QVERIFY(w.isVisible());
        QCOMPARE(room(u"101"_s), u"占用 101"_s);

        // A room of the same type: no new price.
        w.targetBox()->setFocus();
        // Typing into the combo selects by its keyboard search. 103 has the same type as 101, so
        // the price stays the type's 168 and cannot be edited.
        QTest::keyClicks(w.targetBox(), u"103"_s);
        QCOMPARE(w.targetBox()->currentText(), u"103"_s);
        QVERIFY(w.sameTypeButton()->isChecked() && w.sameTypeButton()->isEnabled());
        QVERIFY(!w.otherTypeButton()->isEnabled());
        QVERIFY(w.priceEdit()->isReadOnly());
        QCOMPARE(w.priceEdit()->text(), u"168"_s);

        // Another type: the price of the target's type, open to change.
        QTest::qWait(1100); // the combo's keyboard search starts afresh
        QTest::keyClicks(w.targetBox(), u"107"_s);
        QCOMPARE(w.targetBox()->currentText(), u"107"_s);
        QVERIFY(w.otherTypeButton()->isChecked() && w.otherTypeButton()->isEnabled());
        QVERIFY(!w.sameTypeButton()->isEnabled());
        QVERIFY(!w.priceEdit()->isReadOnly());
        // 107 has another type, so the window switches to other-type, locks out the same-type
        // choice and offers 107's type price of 198.
        QCOMPARE(w.priceEdit()->text(), u"198"_s);
        type(w.priceEdit(), u"abc"_s);
        // Return tries to confirm; the letters are refused and no line changes.
        QTest::keyClick(w.priceEdit(), Qt::Key_Return);
        QCOMPARE(m_messages.last(), u"新房价填写错误"_s);
        QCOMPARE(lines(), before);
        type(w.priceEdit(), u"180"_s);
        w.keepFeeBox()->setFocus();
        // Space unchecks keep-fee, so no line for the old fee is written.
        QTest::keyClick(w.keepFeeBox(), Qt::Key_Space);
        QVERIFY(!w.keepFeeBox()->isChecked());
        saveShot(&w, u"TFgenghuan_cantai"_s);
        press(&w, "Button1");
        // The list still holds only the two earlier refusals, so a successful change raises no
        // prompt.
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // 101 is idle with no main room. 107 and the group's other room 102 both name 107. With
        // the fee dropped, only 102's charge and 107's new charge at 180 remain.
        QCOMPARE(room(u"101"_s), u"空闲 "_s);
        QCOMPARE(room(u"107"_s), u"占用 107"_s);
        QCOMPARE(room(u"102"_s), u"占用 107"_s);
        QCOMPARE(lines(), (QStringList{u"102 107 房费 168"_s, u"107 107 房费 180"_s}));
    }

    // A target taken by another station after the list was shown is refused and leaves the list.
    void takenTargetIsRefused() {
        HOTEL_REQUIRE_ENGINE();
        checkIn(u"101"_s);
        TFgenghuan_cantai w(m_hotel->dm());
        w.setRoom(u"101"_s);
        w.show();
        // 104 is chosen while it is still idle. The check-in below stands for another station
        // taking it before 确定 is pressed.
        w.targetBox()->setCurrentIndex(w.targetBox()->findText(u"104"_s));
        checkIn(u"104"_s);
        press(&w, "Button1");
        QCOMPARE(m_messages, QStringList{u"房间104目前状态为：占用，已不是空闲房，请重新选择！！"_s});
        QVERIFY(w.isVisible());
        // The refusal reloads the target list without 104, and 101 keeps its stay.
        QVERIFY(w.targetBox()->findText(u"104"_s) < 0);
        QCOMPARE(room(u"101"_s), u"占用 101"_s);
        // Only the two stays' own charges exist.
        QCOMPARE(lines(), (QStringList{u"101 101 房费 168"_s, u"104 104 房费 168"_s}));
    }

    // From the board's room menu: the window moves a group's main room and the board shows both
    // rooms and the group's other room as stored.
    void boardRedrawsBothRooms() {
        HOTEL_REQUIRE_ENGINE();
        checkIn(u"101"_s, {u"102"_s});
        Tmain board(m_hotel->dm());
        registerWindowOpeners(board, m_hotel->dm());
        // Rights are applied before the actions are used, so the action's enabled check below
        // reflects the granted rights.
        board.ApplyRights();
        board.show();
        RoomPageModel* page = board.pageModel(0);
        QCOMPARE(page->stateAt(page->rowOf(u"101"_s)), u"占用"_s);
        board.pages()->setCurrentIndex(0);
        // 101 is selected on the first page, so the board's action works on that room.
        board.pageList(0)->selectionModel()->setCurrentIndex(page->index(page->rowOf(u"101"_s), 0),
                                                             QItemSelectionModel::ClearAndSelect);
        QStringList opened;
        // Stands in for the modal run of any dialog the board opens. It records the class name,
        // and for the change window it picks 105, presses 确定 and passes back the window's own
        // result. Any other dialog is rejected.
        UiPrompt::setModalHook([&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            auto* w = qobject_cast<TFgenghuan_cantai*>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            w->targetBox()->setCurrentIndex(w->targetBox()->findText(u"105"_s));
            child<QPushButton>(w, "Button1")->click();
            return w->result();
        });
        // The action named N36 opens the room-change window, as the recorded class names confirm.
        QAction* a = board.action(u"N36"_s);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QCOMPARE(opened, QStringList{u"TFgenghuan_cantai"_s});
        // An empty message list proves the move succeeded without any refusal prompt.
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
        QCOMPARE(page->stateAt(page->rowOf(u"105"_s)), u"占用"_s);
        QCOMPARE(page->mainRoomAt(page->rowOf(u"105"_s)), u"105"_s);
        QCOMPARE(page->stateAt(page->rowOf(u"101"_s)), u"空闲"_s);
        QCOMPARE(page->mainRoomAt(page->rowOf(u"101"_s)), QString());
        // The group's other room names its new main room on the board too.
        QCOMPARE(page->mainRoomAt(page->rowOf(u"102"_s)), u"105"_s);
        // Both actions are still enabled after the board redraws.
        QVERIFY(board.action(u"N15"_s)->isEnabled());
        QVERIFY(board.action(u"N16"_s)->isEnabled());
    }

    // Bills move between the lists by keys; the first of the merge area is the main room after.
    void mergeByKeys() {
        HOTEL_REQUIRE_ENGINE();
        checkIn(u"101"_s, {u"102"_s});
        checkIn(u"201"_s, {}, u"赵六"_s);
        Tzhangdan_hebin w(m_hotel->dm());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Each entry is a bill's main room and guest, joined by a full-width space. The further
        // room 102 is no bill of its own, so it is not listed.
        QCOMPARE(items(w.guestList()), (QStringList{u"101　王五"_s, u"201　赵六"_s}));
        QCOMPARE(w.mainRoomEdit()->text(), QString());
        // The main room is shown read-only. It is filled from the merge list, never typed.
        QVERIFY(w.mainRoomEdit()->isReadOnly());

        w.guestList()->setFocus();
        QTest::keyClick(w.guestList(), Qt::Key_Down); // 201
        QCOMPARE(w.guestList()->currentItem()->text(), u"201　赵六"_s);
        // Button3 moves the current guest entry into the merge area, and the main room becomes the
        // first entry there.
        press(&w, "Button3");
        QCOMPARE(items(w.mergeList()), QStringList{u"201　赵六"_s});
        QCOMPARE(w.mainRoomEdit()->text(), u"201"_s);
        press(&w, "Button1");
        // A single bill is refused before anything is written.
        QCOMPARE(m_messages, QStringList{u"只有2个以上的帐单才可以合并！！"_s});
        // The only entry goes back: no main room.
        w.mergeList()->setFocus();
        w.mergeList()->setCurrentRow(0);
        // Button4 moves the current merge entry back to the guest list.
        press(&w, "Button4");
        QVERIFY(items(w.mergeList()).isEmpty());
        QCOMPARE(w.mainRoomEdit()->text(), QString());
        // The entry returns in its sorted place, after 101.
        QCOMPARE(items(w.guestList()), (QStringList{u"101　王五"_s, u"201　赵六"_s}));

        w.guestList()->setFocus();
        w.guestList()->setCurrentRow(0);
        // Each press moves the current row. After 101 leaves, the next row, 201, is current, so
        // the second press moves it.
        press(&w, "Button3"); // 101
        press(&w, "Button3"); // 201
        QCOMPARE(items(w.mergeList()), (QStringList{u"101　王五"_s, u"201　赵六"_s}));
        // The first entry of the merge area is the main room, so 101 leads the merged bill.
        QCOMPARE(w.mainRoomEdit()->text(), u"101"_s);
        saveShot(&w, u"Tzhangdan_hebin"_s);
        press(&w, "Button1");
        QCOMPARE(m_messages.last(), u"帐单合并完毕！！"_s);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // 201 now names 101. Every line, 201's charge included, names 101 as well.
        QCOMPARE(room(u"201"_s), u"占用 101"_s);
        QCOMPARE(lines(), (QStringList{u"101 101 房费 168"_s, u"102 101 房费 168"_s, u"201 101 房费 168"_s}));
    }

    // A bill settled elsewhere after the window listed it: the merge is refused and the lists
    // show the bills as they are now.
    void mergeOfASettledBill() {
        HOTEL_REQUIRE_ENGINE();
        checkIn(u"101"_s);
        checkIn(u"201"_s, {}, u"赵六"_s);
        checkIn(u"202"_s, {}, u"孙七"_s);
        Tzhangdan_hebin w(m_hotel->dm());
        w.show();
        w.guestList()->setCurrentRow(0);
        press(&w, "Button3");
        // Both presses take the current first row, as in mergeByKeys, so 101 and then 201 are
        // queued.
        press(&w, "Button3");
        QCOMPARE(items(w.mergeList()), (QStringList{u"101　王五"_s, u"201　赵六"_s}));
        CheckoutService::Options o;
        o.room = u"201"_s;
        o.paid = u"1000"_s;
        // Settles 201 outside the window, as another station would, after it was listed and
        // queued.
        CheckoutService(db(), AppSettings::instance(), Clock::instance()).settle(o);
        press(&w, "Button1");
        QCOMPARE(m_messages, QStringList{u"帐单201已经结帐或已在其他地点合并，请重新打开帐单合并！！"_s});
        QVERIFY(w.isVisible());
        // The refusal reloads the lists. The settled 201 leaves the merge area, 101 stays there,
        // and only 202 is left to pick.
        QCOMPARE(items(w.mergeList()), QStringList{u"101　王五"_s});
        QCOMPARE(items(w.guestList()), QStringList{u"202　孙七"_s});
        QCOMPARE(w.mainRoomEdit()->text(), u"101"_s);
        // Nothing was merged: 101 is still its own main room.
        QCOMPARE(room(u"101"_s), u"占用 101"_s);
    }

    // The tree lists groups of two rooms or more; a further room is split out by keys.
    void splitByKeys() {
        HOTEL_REQUIRE_ENGINE();
        checkIn(u"101"_s, {u"102"_s, u"103"_s});
        checkIn(u"201"_s, {}, u"赵六"_s);
        Tzhangdan_chaifen w(m_hotel->dm());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTreeWidget* tree = w.billTree();
        // There is one top-level entry, under which each bill that can be split hangs.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), u"可供拆分的帐单"_s);
        QCOMPARE(root->childCount(), 1); // 201 alone cannot be split
        QCOMPARE(root->child(0)->text(0), u"101"_s);
        QCOMPARE(root->child(0)->text(1), u"王五"_s); // whose bill it is, beside its number
        // Beneath the bill are its three rooms, each showing the guest in column 1.
        QCOMPARE(root->child(0)->child(1)->text(1), u"王五"_s);
        QCOMPARE(root->child(0)->childCount(), 3);
        QVERIFY(root->isExpanded() && root->child(0)->isExpanded());

        // The root is current at first, and pressing split on it asks for a lower level.
        press(&w, "Button3"); // the root
        QCOMPARE(m_messages, QStringList{u"请点下一级的菜单"_s});
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down); // the bill 101
        QCOMPARE(tree->currentItem(), root->child(0));
        // A bill entry is also refused; only a room under a bill can be split.
        press(&w, "Button3");
        QCOMPARE(m_messages.last(), u"请点下一级的菜单"_s);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down); // room 101
        press(&w, "Button3");
        // The main room of a bill is refused, because only further rooms can leave.
        QCOMPARE(m_messages.last(), u"该房间为主单，不能拆分，请选择副单拆分"_s);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down); // room 102
        QCOMPARE(tree->currentItem()->text(0), u"102"_s);
        press(&w, "Button3");
        // The room moves into the split list and leaves the tree, so the bill keeps two rooms.
        QCOMPARE(items(w.splitList()), QStringList{u"102　王五"_s});
        QCOMPARE(root->child(0)->childCount(), 2);
        saveShot(&w, u"Tzhangdan_chaifen"_s);
        press(&w, "Button1");
        QCOMPARE(m_messages.last(), u"帐单拆分完毕！！"_s);
        // 102 becomes its own bill while 103 stays with 101, and each charge line follows its
        // room's main.
        QCOMPARE(room(u"102"_s), u"占用 102"_s);
        QCOMPARE(room(u"103"_s), u"占用 101"_s);
        QCOMPARE(lines(), (QStringList{u"101 101 房费 168"_s, u"102 102 房费 168"_s, u"103 101 房费 168"_s,
                                       u"201 201 房费 168"_s}));
        // Shown again, the tree and the list are as the groups are now.
        w.show();
        QVERIFY(w.splitList()->count() == 0);
        QCOMPARE(tree->topLevelItem(0)->child(0)->childCount(), 2);
    }
};

QTEST_MAIN(TestRegroupWindows)
#include "tst_regroupwindows.moc"
