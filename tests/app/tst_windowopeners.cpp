/*
 * Checks that the board's menu items, tool buttons and idle-room overview actions open the windows
 * registerWindowOpeners supplies, and that operator rights in AppSettings enable or disable them.
 * Each test grants every right, builds Tmain on a TestHotel and applies the rights; a UiPrompt
 * modal hook records each modal window's class and rejects it, while a non-modal window is looked
 * up among the visible top-level widgets. The BoardItems table drives one data row per non-Key
 * item, so each table row is tested.
 */
#include "app/ui/TFchakan_kongfang.h"
#include "app/ui/Tmain.h"
#include "app/ui/boarditems.h"
#include "app/ui/windowopeners.h"
#include "basedata/ui/Tfuwuyuan_list.h"
#include "basedata/ui/Tjichu_ziliao.h"
#include "core/appsettings.h"
#include "db/sqlquery.h"
#include "inventory/ui/TFkucun_zongbiao.h"
#include "inventory/ui/Tkufang_guanli.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

class TestWindowOpeners : public QObject {
    Q_OBJECT
private slots:
    // Each built window opens from its menu item or tool button once the operator has the right.
    void itemsOpenTheirWindows_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("windowClass");
        QTest::newRow("basic data") << u"N4"_s << u"Tjichu_ziliao"_s;
        QTest::newRow("waiters") << u"N5"_s << u"Tfuwuyuan_list"_s;
        QTest::newRow("waiters tool") << u"ToolFuwuyuan"_s << u"Tfuwuyuan_list"_s;
        QTest::newRow("warehouses") << u"N45"_s << u"Tkufang_guanli"_s;
        QTest::newRow("stock list") << u"N41"_s << u"TFkucun_zongbiao"_s;
        QTest::newRow("suppliers") << u"N44"_s << u"TFgonghuoshang_xinxi"_s;
        QTest::newRow("purchase") << u"N39"_s << u"TFcaigou_jinhuo"_s;
        QTest::newRow("purchase return") << u"N40"_s << u"TFcaigou_tuihuo"_s;
        QTest::newRow("loss report") << u"N42"_s << u"TFbaoshun"_s;
        QTest::newRow("supplier accounts") << u"N43"_s << u"TFwanglai_zhangwu"_s;
        QTest::newRow("reservation query") << u"N14"_s << u"TFyuyue_xinxi_chaxun"_s;
        QTest::newRow("returns query") << u"actTuicaiChaxun"_s << u"TFtuicai_chaxun"_s;
        QTest::newRow("hang bills") << u"N22"_s << u"Tguadan_chaxun"_s;
        QTest::newRow("hang bills tool") << u"ToolGuadan"_s << u"Tguadan_chaxun"_s;
        QTest::newRow("card top-up") << u"N17"_s << u"Thuiyuanka_banli"_s;
        QTest::newRow("card top-up tool") << u"ToolHuiyuanka"_s << u"Thuiyuanka_banli"_s;
        QTest::newRow("card query") << u"N19"_s << u"Thuiyuanka_chaxun"_s;
        QTest::newRow("card query tool") << u"ToolHuiyuanChaxun"_s << u"Thuiyuanka_chaxun"_s;
        QTest::newRow("bill merge") << u"N15"_s << u"Tzhangdan_hebin"_s;
        QTest::newRow("bill split") << u"N16"_s << u"Tzhangdan_chaifen"_s;
        QTest::newRow("customers") << u"N31"_s << u"Tkehu_list"_s;
        QTest::newRow("points redemption") << u"N18"_s << u"TFjifen_duihuan"_s;
        QTest::newRow("redemption query") << u"N32"_s << u"TFjifen_duihuan_chaxun"_s;
        QTest::newRow("follow-up entry") << u"N34"_s << u"TFkehu_huifang"_s;
        QTest::newRow("follow-up query") << u"N35"_s << u"TFhuifang_chaxun"_s;
        QTest::newRow("manual backup") << u"N50"_s << u"Tshujv_guanli"_s;
        QTest::newRow("restore") << u"actShujuHuifu"_s << u"Tshujv_guanli"_s;
        QTest::newRow("automatic backup") << u"actZidongBeifen"_s << u"TFzidong_beifen"_s;
        QTest::newRow("data initialisation") << u"N13"_s << u"TFshujv_chushihua"_s;
        QTest::newRow("login log") << u"actDengluRizhi"_s << u"TFdenglu_rizhi"_s;
        QTest::newRow("bar sale tool") << u"ToolBatai"_s << u"TFxiaoshou_fukuan"_s;
        QTest::newRow("sales summary") << u"actXiaoshouHuizong"_s << u"TFxiaoshou_huizong"_s;
        QTest::newRow("sold items") << u"N47"_s << u"TFxiaoshou_caipin_chaxun"_s;
        QTest::newRow("occupancy and takings") << u"actJingyingFenxi"_s << u"TFjingying_fenxi"_s;
    }
    void itemsOpenTheirWindows() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, action);
        QFETCH(QString, windowClass);
        TestHotel h;
        // Every rights slot from 1 to 9 gets a string of 47 '1' characters, so no item is held
        // back by rights.
        const QString all = QString(47, u'1');
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, all);
        Tmain board(h.dm());
        // Here windows are registered before ApplyRights runs.
        registerWindowOpeners(board, h.dm());
        board.ApplyRights();
        QStringList opened;
        UiPrompt::Hooks hooks;
        // className() names the most derived class declaring Q_OBJECT, which is what windowClass
        // holds; returning Rejected means no dialog ever runs.
        hooks.modal = [&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        };
        UiPrompt::setHooks(hooks);
        QAction* a = board.action(action);
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
        UiPrompt::clearHooks();
        // Nothing passed through the modal hook, so the window was shown directly; exactly one
        // visible top-level widget of that class is expected.
        if (opened.isEmpty()) { // a non-modal single window
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()) == windowClass)
                    opened << windowClass;
            }
        }
        QCOMPARE(opened, QStringList{windowClass});

        // Without the right the item stays disabled.
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, QString(47, u'0'));
        // With every slot zeroed and applied again, the same QAction must turn disabled unless it
        // is one of the names excluded below.
        board.ApplyRights();
        // Items outside the rights table (the tool button, the returns query) stay open to everyone.
        const bool gated = action != u"ToolFuwuyuan"_s && action != u"actTuicaiChaxun"_s &&
                           action != u"ToolHuiyuanChaxun"_s && action != u"actZidongBeifen"_s &&
                           action != u"actDengluRizhi"_s && action != u"ToolBatai"_s &&
                           action != u"actXiaoshouHuizong"_s;
        // The seven excluded names stay enabled with no rights; any other action must be disabled.
        QCOMPARE(a->isEnabled(), !gated);
    }

    // Every board item stands where its table row puts it and opens only once its window is
    // registered; the board's own windows open from the start.
    void itemsFollowTheTable_data() {
        QTest::addColumn<QString>("name");
        // One row per table item, named by item.name; Key items are skipped.
        for (const BoardItems::Item& item : BoardItems::all()) {
            if (item.place != BoardItems::Place::Key)
                QTest::newRow(qPrintable(item.name)) << item.name;
        }
    }
    void itemsFollowTheTable() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, name);
        // The name came from BoardItems::all(), so find returns an item and the dereference holds.
        const BoardItems::Item& item = *BoardItems::find(name);
        TestHotel h;
        const QString all = QString(47, u'1');
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, all);
        Tmain board(h.dm());
        board.ApplyRights();
        QAction* a = board.action(name);
        QVERIFY(a);
        // Captions without the Alt letter the board adds.
        const auto plain = [](QString text) {
            // Removes a trailing (&X) and then every remaining &: Save(&S) and &Save both become
            // Save.
            return text.remove(QRegularExpression(u"\\(&.\\)$"_s)).remove(u'&');
        };
        QCOMPARE(plain(a->text()), plain(item.caption));
        QStringList holders;
        // Collects each menu and toolbar holding the action: PopupMenu1 by object name, other
        // menus by plain title, toolbars by object name; exactly one holder is expected.
        for (QObject* o : a->associatedObjects()) {
            if (auto* m = qobject_cast<QMenu*>(o))
                holders << (m->objectName() == u"PopupMenu1"_s ? m->objectName() : plain(m->title()));
            else if (auto* t = qobject_cast<QToolBar*>(o))
                holders << t->objectName();
        }
        // Menu items belong under item.menu, RoomMenu items in PopupMenu1 and every other placed
        // item in ToolBar1.
        const QString where = item.place == BoardItems::Place::Menu       ? item.menu
                              : item.place == BoardItems::Place::RoomMenu ? u"PopupMenu1"_s
                                                                          : u"ToolBar1"_s;
        QCOMPARE(holders, QStringList{where});
        // An item with through takes its window from the item it names, so both checks look there.
        const auto opens = [](const BoardItems::Item& i) {
            return i.through.isEmpty() ? i.open != nullptr : BoardItems::find(i.through)->open != nullptr;
        };
        const auto ownWindow = [](const BoardItems::Item& i) {
            return i.through.isEmpty() ? i.boardOwned : BoardItems::find(i.through)->boardOwned;
        };
        // Before registration only items whose window the board owns are enabled; after it an item
        // is enabled exactly when it has an open function.
        QCOMPARE(a->isEnabled(), ownWindow(item));
        registerWindowOpeners(board, h.dm());
        QCOMPARE(a->isEnabled(), opens(item));
    }

    // The idle-room overview checks a room in or reserves it, and lists the idle rooms again after.
    void idleRoomOverviewActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("windowClass");
        QTest::newRow("check in") << u"N1"_s << u"Tkaidan"_s;
        QTest::newRow("reserve") << u"N2"_s << u"Tyuding"_s;
    }
    // The overview's room menu exists with the board; N1 and N2 stay disabled until registration,
    // then the single idle room 801 is selected and the action must open Tkaidan or Tyuding.
    void idleRoomOverviewActions() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, action);
        QFETCH(QString, windowClass);
        TestHotel h;
        SqlQuery(h.db(),
                 u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) values ('801','标准间','空闲')"_s)
            .exec();
        Tmain board(h.dm());
        TFchakan_kongfang* overview = board.vacantWindow();
        QAction* a = overview->roomMenu()->findChild<QAction*>(action);
        QVERIFY(a);
        QVERIFY(!a->isEnabled()); // nothing to open yet
        registerWindowOpeners(board, h.dm());
        QVERIFY(a->isEnabled());
        // reload fills the list from the database; 801 is the only row inserted, so one room is
        // listed.
        overview->reload();
        QCOMPARE(overview->rooms()->count(), 1);
        overview->rooms()->setCurrentRow(0);
        QStringList opened;
        UiPrompt::Hooks hooks;
        hooks.modal = [&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        };
        UiPrompt::setHooks(hooks);
        a->trigger();
        UiPrompt::clearHooks();
        QCOMPARE(opened, QStringList{windowClass});
    }
};

QTEST_MAIN(TestWindowOpeners)
#include "tst_windowopeners.moc"
