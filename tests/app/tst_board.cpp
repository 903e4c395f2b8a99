/*
 * Tests the main room board Tmain on a seeded TestHotel database with a fixed clock. init()
 * replaces every UiPrompt path with hooks: messages and questions are recorded in m_messages,
 * questions are answered with m_confirm, and modal windows are recorded in m_modals without being
 * shown, so each test can assert what the board would have said or opened. The tests cover one tab
 * page per room type plus the 全部 page, tile captions and RoomPageModel's index and counts, the
 * room info and bill panels, today's arrivals, menu checks against stored room states, keys, the
 * error log and the state window. setOpener replaces what a menu item runs, so a test can record
 * which room it was asked for.
 */
#include "app/ui/TFgenggai_zhuangtai.h"
#include "app/ui/Tmain.h"
#include "app/ui/roompagemodel.h"
#include "apptestdata.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QDateTime>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace AppTestData;

class TestBoard : public QObject {
    Q_OBJECT

    QStringList m_messages;
    // Dialogs handed to runModal; they are never executed, and the hook's 0 is QDialog::Rejected.
    QList<QDialog*> m_modals;
    // The answer the confirm hook gives, reset to true before every test.
    bool m_confirm = true;

    // Finds the room's row on the given page, switches to that tab and makes the row current; a
    // missing room fails the test, but QVERIFY only returns from this helper, so the caller goes
    // on.
    static void select(Tmain& main, int page, const QString& room) {
        RoomPageModel* m = main.pageModel(page);
        const int row = m->rowOf(room);
        QVERIFY(row >= 0);
        main.pages()->setCurrentIndex(page);
        main.pageList(page)->selectionModel()->setCurrentIndex(m->index(row, 0),
                                                               QItemSelectionModel::ClearAndSelect);
    }
    // TestHotel starts from fresh settings: the operator gets every right here.
    static void seed(const DbSession& db) {
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, QString(47, u'1'));
        roomType(db, u"标准间"_s);
        roomType(db, u"大床房"_s);
        room(db, u"101"_s, u"标准间"_s);
        // The seed holds idle 101, dirty 1011, occupied 102 (guest 张伟 since 14 March 15:00) on the
        // first type's page, and reserved 201 on the second type's page.
        room(db, u"1011"_s, u"标准间"_s, u"脏台"_s);
        room(db, u"102"_s, u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(15, 0)), u"张伟"_s);
        room(db, u"201"_s, u"大床房"_s, u"预定"_s);
        // 102's bill comes to 188 + 5.5 = 193.5, the open amount and bill sum checked below.
        line(db, u"102"_s, u"房费"_s, Money::fromInt(188));
        line(db, u"102"_s, u"矿泉水"_s, Money::parse(u"5.5"_s));
    }

private slots:
    void init() {
        // The clock is fixed at 15 March 10:00, the day after 102's check-in, and is set again
        // before every test because some tests move it.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        m_messages.clear();
        m_modals.clear();
        m_confirm = true;
        // The three lambdas fill info, confirm and modal in that order.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString& caption, const QString& t) {
                                m_messages << caption + u'|' + t;
                                return m_confirm;
                            },
                            [this](QDialog* d) {
                                m_modals << d;
                                return 0;
                            }});
    }
    void cleanup() { UiPrompt::clearHooks(); }

    void pagesPerRoomType() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // Eleven room types with one room each, 101 up to 1101; pages 0 to 9 show one room each
        // while the status bar still counts all eleven.
        for (int i = 1; i <= 11; ++i) {
            roomType(h.db(), u"类型%1"_s.arg(i));
            room(h.db(), u"%1"_s.arg(i * 100 + 1), u"类型%1"_s.arg(i));
        }
        Tmain main(h.dm());
        main.show();
        QTabWidget* pages = main.pages();
        for (int i = 0; i < 10; ++i) {
            QVERIFY(pages->isTabVisible(i));
            QCOMPARE(pages->tabText(i), u"类型%1"_s.arg(i + 1));
            QCOMPARE(main.pageModel(i)->rowCount(), 1);
        }
        // the eleventh type has no page: room 1101 is nowhere
        for (int i = 0; i < 10; ++i)
            QCOMPARE(main.pageModel(i)->rowOf(u"1101"_s), -1);
        QCOMPARE(main.findChild<QLabel*>(u"StatusPanel2"_s)->text(), u"总房间：11   占用：0"_s);
    }

    // The tile says who is in a room at a glance.
    void tileCaptions_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("mainRoom");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QDateTime>("since");
        QTest::addColumn<QDateTime>("arrival");
        QTest::addColumn<int>("groupSize");
        QTest::addColumn<QString>("caption");
        const QDateTime noon(QDate(2026, 3, 15), QTime(12, 0));
        // A caption is the room number, then a second line chosen by the state; every row is drawn
        // at 12:00 on 15 March.
        QTest::newRow("idle") << u"空闲"_s << QString() << QString() << QDateTime() << QDateTime() << 0
                              << u"101"_s;
        QTest::newRow("alone") << u"占用"_s << u"101"_s << u"张伟"_s << noon.addDays(-1) << QDateTime() << 1
                               << u"101\n张伟"_s;
        // With a group of 3 the main room follows ▣; the group of 1 above shows none.
        QTest::newRow("in a group") << u"占用"_s << u"100"_s << u"张伟"_s << noon.addDays(-1) << QDateTime()
                                    << 3 << u"101 ▣100\n张伟"_s;
        // The six-character name is cut to its first four characters followed by …, on a tile and
        // on a booking alike.
        QTest::newRow("long name") << u"长包房"_s << u"101"_s << u"欧阳娜娜娜娜"_s << noon << QDateTime() << 1
                                   << u"101\n欧阳娜娜…"_s;
        // Hourly rooms show the time since check-in: 2 h 5 min before noon gives 2时05分, and a
        // check-in 10 minutes ahead of the clock shows 0时00分 instead of a negative time.
        QTest::newRow("hourly") << u"钟点房"_s << u"101"_s << u"王强"_s << noon.addSecs(-(2 * 3600 + 5 * 60))
                                << QDateTime() << 1 << u"101\n2时05分"_s;
        QTest::newRow("hourly clock behind") << u"钟点房"_s << u"101"_s << u"王强"_s << noon.addSecs(600)
                                             << QDateTime() << 1 << u"101\n0时00分"_s;
        // A booking shows its arrival time when it is today and the month and day when it is
        // later; a booking without a name shows 预抵 with the full date and time.
        QTest::newRow("arrives today")
            << u"预定"_s << QString() << u"赵敏"_s << QDateTime()
            << QDateTime(QDate(2026, 3, 15), QTime(18, 30)) << 0 << u"101\n赵敏 18:30"_s;
        QTest::newRow("arrives tomorrow")
            << u"预定"_s << QString() << u"赵敏"_s << QDateTime()
            << QDateTime(QDate(2026, 3, 16), QTime(9, 0)) << 0 << u"101\n赵敏 03-16"_s;
        QTest::newRow("booked without a name")
            << u"预定"_s << QString() << QString() << QDateTime()
            << QDateTime(QDate(2026, 3, 16), QTime(9, 0)) << 0 << u"101\n预抵 03-16 09:00"_s;
        QTest::newRow("long name booked")
            << u"预定"_s << QString() << u"欧阳娜娜娜娜"_s << QDateTime()
            << QDateTime(QDate(2026, 3, 15), QTime(18, 30)) << 0 << u"101\n欧阳娜娜… 18:30"_s;
    }
    void tileCaptions() {
        QFETCH(QString, state);
        QFETCH(QString, mainRoom);
        QFETCH(QString, guest);
        QFETCH(QDateTime, since);
        QFETCH(QDateTime, arrival);
        QFETCH(int, groupSize);
        QFETCH(QString, caption);
        RoomBoardService::RoomTile t;
        t.room = u"101"_s;
        t.state = state;
        t.mainRoom = mainRoom;
        t.guest = guest;
        t.since = since;
        t.arrival = arrival;
        t.groupSize = groupSize;
        QCOMPARE(RoomPageModel::caption(t, QDateTime(QDate(2026, 3, 15), QTime(12, 0))), caption);
    }

    // A page finds a room's tiles and counts its states without going through every tile: after
    // each change the index and the counts agree with the items themselves.
    void pageIndexAndCountsFollowRefreshes_data() {
        QTest::addColumn<QStringList>("changes"); // "room:new state", applied in order
        QTest::newRow("one room checks in") << QStringList{u"102:占用"_s};
        QTest::newRow("twice the same room") << QStringList{u"102:占用"_s, u"102:脏台"_s};
        // Room 101 appears at rows 0 and 4, so a refresh has to change both rows and return the
        // first.
        QTest::newRow("room shown twice") << QStringList{u"101:钟点房"_s};
        QTest::newRow("back to its own state") << QStringList{u"103:占用"_s, u"103:空闲"_s};
        // 104 is the only 预定 room; once it goes, the 预定 key has to leave stateCounts instead of
        // staying at zero, since the recount has no such key.
        QTest::newRow("the last of a state goes") << QStringList{u"104:空闲"_s};
        // An unknown room changes nothing and refresh returns -1.
        QTest::newRow("unknown room") << QStringList{u"999:占用"_s};
        // An empty state marks the tile as not found; the row keeps its place and takes the empty
        // state.
        QTest::newRow("room deleted") << QStringList{u"103:"_s};
    }
    void pageIndexAndCountsFollowRefreshes() {
        QFETCH(QStringList, changes);
        const QDateTime now(QDate(2026, 3, 15), QTime(12, 0));
        auto tile = [](const QString& room, const QString& state) {
            RoomBoardService::RoomTile t;
            t.room = room;
            t.state = state;
            t.found = !state.isEmpty();
            return t;
        };
        RoomPageModel m;
        const QList<RoomBoardService::RoomTile> rooms{tile(u"101"_s, u"空闲"_s), tile(u"102"_s, u"空闲"_s),
                                                      tile(u"103"_s, u"空闲"_s), tile(u"104"_s, u"预定"_s),
                                                      tile(u"101"_s, u"空闲"_s)};
        m.fill(rooms, now);
        for (const QString& c : changes) {
            const QString room = c.section(u':', 0, 0);
            const QString state = c.section(u':', 1);
            // The expected row is the first row holding the room, found by scanning, which refresh
            // and rowOf both have to return.
            int expectedRow = -1;
            for (int r = 0; r < m.rowCount() && expectedRow < 0; ++r)
                if (m.roomAt(r) == room)
                    expectedRow = r;
            QCOMPARE(m.refresh(tile(room, state), now), expectedRow);
            QCOMPARE(m.rowOf(room), expectedRow);
            for (int r = 0; r < m.rowCount(); ++r)
                if (m.roomAt(r) == room)
                    QCOMPARE(m.stateAt(r), state);
            // The counts are rebuilt from the rows after every change and must equal the model's
            // kept counts exactly.
            QHash<QString, int> recount;
            for (int r = 0; r < m.rowCount(); ++r)
                ++recount[m.stateAt(r)];
            QCOMPARE(m.stateCounts(), recount);
        }
        // After clear() and a fill with 102 and 103 alone, 103 sits at row 1 and 空闲 counts 2, so
        // no stale index or count survives.
        m.clear();
        QCOMPARE(m.rowOf(u"101"_s), -1);
        QVERIFY(m.stateCounts().isEmpty());
        m.fill(rooms.mid(1, 2), now);
        QCOMPARE(m.rowOf(u"103"_s), 1);
        QCOMPARE(m.stateCounts(), (QHash<QString, int>{{u"空闲"_s, 2}}));
    }

    // The stored rows feed the tiles: the group's guest, its size and the booking's arrival; the
    // 全部 page lists every room without counting any twice.
    void tilesFromTheDatabaseAndTheAllPage() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        // 103 is occupied with no guest of its own and its 主牌 is set to 102, so its tile shows
        // 102's guest and the group mark.
        room(h.db(), u"103"_s, u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(15, 0)));
        SqlQuery(h.db(), u"update 酒店手牌表 set 主牌='102' where 手牌号='103'"_s).exec();
        SqlQuery(h.db(), u"insert into 预定信息 (手牌号,宾客姓名,宾客电话,人数,预抵时间,保留时间) "
                         "values ('201','赵敏','138','2',:t,:t)"_s)
            .bind(u"t"_s, QDateTime(QDate(2026, 3, 15), QTime(18, 30)))
            .exec();
        Tmain main(h.dm());
        main.show();
        RoomPageModel* m = main.pageModel(0);
        auto text = [](RoomPageModel* model, const QString& room) {
            const int row = model->rowOf(room);
            return row < 0 ? QString() : model->item(row)->text();
        };
        // With 103 in its group, both tiles show ▣102 and the guest 张伟.
        QCOMPARE(text(m, u"102"_s), u"102 ▣102\n张伟"_s);
        QCOMPARE(text(m, u"103"_s), u"103 ▣102\n张伟"_s);
        QCOMPARE(text(main.pageModel(1), u"201"_s), u"201\n赵敏 18:30"_s);
        QVERIFY(main.pageModel(1)
                    ->item(main.pageModel(1)->rowOf(u"201"_s))
                    ->toolTip()
                    .contains(u"联系电话：138"_s));
        // The 全部 page follows the kMaxPages type pages, so its tab index is kMaxPages.
        const int all = RoomBoardService::kMaxPages;
        QCOMPARE(main.pages()->tabText(all), u"全部"_s);
        QVERIFY(main.pages()->isTabVisible(all));
        // It holds all five seeded rooms once each, starting with 101.
        QCOMPARE(main.pageModel(all)->rowCount(), 5);
        QCOMPARE(main.pageModel(all)->roomAt(0), u"101"_s);
        // legend: one occupied pair and one reservation, not doubled by the 全部 page
        QString occupied;
        for (QLabel* l : main.findChildren<QLabel*>(u"legendCount"_s)) {
            if (l->property("state").toString() == u"占用"_s)
                occupied = l->text();
        }
        // Occupied 102 and 103 count 2 even though each appears on page 0 and on 全部.
        QCOMPARE(occupied, u"2"_s);
        // a room event on the 全部 page keeps the receptionist there
        main.pages()->setCurrentIndex(all);
        // shuaxindan refreshes a single room and must leave the current tab where it is.
        main.shuaxindan(u"201"_s);
        QCOMPARE(main.pages()->currentIndex(), all);
    }

    void noRoomTypeShowsAnEmptyFirstPage() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Tmain main(h.dm());
        main.show();
        QVERIFY(main.pages()->isTabVisible(0));
        // With no room type only page 0 shows, and it is empty.
        QVERIFY(!main.pages()->isTabVisible(1));
        QCOMPARE(main.pageModel(0)->rowCount(), 0);
    }

    void roomInfoBillAndTotals() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        // Two takings rows: only the one whose 交班完毕 is 否 counts as taken, so taken is 120.5, not
        // 1120.5.
        SqlQuery(h.db(), u"insert into 消费主表 (流水号,总流水号,现金收取,交班完毕) values ('1',1,:a,'否'),"
                         "('2',2,:b,'是')"_s)
            .bind(u"a"_s, Money::parse(u"120.5"_s))
            .bind(u"b"_s, Money::fromInt(1000))
            .exec();
        Tmain main(h.dm());
        main.show();
        // Page 0 holds 101, 1011 and 102; 201 is on the second type's page.
        QCOMPARE(main.pageModel(0)->rowCount(), 3);
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"102"_s)), u"占用"_s);
        auto money = [&main](const char* which) {
            for (QLabel* l : main.findChildren<QLabel*>(u"moneyValue"_s)) {
                if (l->property("money").toString() == QString::fromLatin1(which))
                    return l->text();
            }
            return QString();
        };
        QCOMPARE(money("taken"), u"120.5"_s);
        // open is 102's bill, 188 + 5.5 = 193.5, and total is 120.5 + 193.5 = 314.
        QCOMPARE(money("open"), u"193.5"_s);
        QCOMPARE(money("total"), u"314"_s);
        QCOMPARE(main.findChild<QLabel*>(u"StatusPanel2"_s)->text(), u"总房间：4   占用：1"_s);

        select(main, 0, u"102"_s);
        auto field = [&main](const char* f) {
            for (QLabel* l : main.findChildren<QLabel*>(u"infoValue"_s)) {
                if (l->property("field").toString() == QString::fromLatin1(f))
                    return l->text();
            }
            return QString();
        };
        QCOMPARE(field("room"), u"102"_s);
        QCOMPARE(field("state"), u"占用"_s);
        QCOMPARE(field("name"), u"张伟"_s);
        QCOMPARE(field("deposit"), u"200"_s);
        QCOMPARE(field("since"), u"2026-03-14 15:00:00"_s);
        QCOMPARE(main.billModel()->rowCount(), 2);
        // The sum of bill column 3 equals the open amount of the selected room.
        QCOMPARE(main.billModel()->columnSum(3).toString(), u"193.5"_s);
        // an idle room empties the grid and the guest fields
        select(main, 0, u"101"_s);
        // Selecting an idle room clears the bill and the guest but still shows the room's own
        // state.
        QCOMPARE(main.billModel()->rowCount(), 0);
        QCOMPARE(field("name"), QString());
        QCOMPARE(field("state"), u"空闲"_s);
    }

    // A booked room says who comes, their phone and when; today's list holds the bookings of the
    // day whose room nobody is staying in yet, and Enter on one shows its room.
    void reservedRoomAndTodaysArrivals() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        room(h.db(), u"202"_s, u"大床房"_s);
        room(h.db(), u"203"_s, u"大床房"_s, u"预定"_s);
        // Each booking has the same phone, party size and remark; only room, name, arrival and the
        // void flag vary.
        auto book = [&h](const QString& room, const QString& name, const QDateTime& at,
                         const QString& voided) {
            SqlQuery(h.db(),
                     u"insert into 预定信息 (手牌号,宾客姓名,宾客电话,人数,预抵时间,保留时间,备注,作废) "
                     "values (:r,:n,'13900001111','2',:t,:t,'要无烟房',:v)"_s)
                .bind(u"r"_s, room)
                .bind(u"n"_s, name)
                .bind(u"t"_s, at)
                .bind(u"v"_s, voided)
                .exec();
        };
        const QDate today(2026, 3, 15);
        book(u"201"_s, u"赵敏"_s, QDateTime(today, QTime(18, 30)), QString());
        book(u"203"_s, u"钱七"_s, QDateTime(today.addDays(1), QTime(0, 0)), QString()); // tomorrow
        book(u"202"_s, u"孙八"_s, QDateTime(today, QTime(0, 0)), QString());            // an idle room, today
        book(u"101"_s, u"李四"_s, QDateTime(today, QTime(12, 0)), u"是"_s);             // voided
        book(u"102"_s, u"周九"_s, QDateTime(today, QTime(23, 59, 59)), QString());      // 102 is occupied
        Tmain main(h.dm());
        main.show();
        select(main, 1, u"201"_s);
        auto field = [&main](const char* f) {
            for (QLabel* l : main.findChildren<QLabel*>(u"infoValue"_s)) {
                if (l->property("field").toString() == QString::fromLatin1(f))
                    return l->text();
            }
            return QString();
        };
        QCOMPARE(field("state"), u"预定"_s);
        QCOMPARE(field("name"), u"赵敏"_s);
        QCOMPARE(field("phone"), u"13900001111"_s);
        QCOMPARE(field("guests"), u"2"_s);
        QCOMPARE(field("arrival"), u"2026-03-15 18:30:00"_s);
        QCOMPARE(main.findChild<QPlainTextEdit*>(u"remark"_s)->toPlainText(), u"要无烟房"_s);
        // An idle room shows no booking's guest.
        select(main, 1, u"202"_s);
        QCOMPARE(field("name"), QString());
        QCOMPARE(field("arrival"), QString());

        QTableWidget* list = main.arrivalsList();
        QStringList rows;
        for (int r = 0; r < list->rowCount(); ++r)
            rows << list->item(r, 0)->text() + u' ' + list->item(r, 1)->text() + u' ' +
                        list->item(r, 3)->text();
        // Only 202 and 201 are listed, 202 at 00:00 first: 203 arrives tomorrow, 101's booking is
        // voided and 102 is occupied.
        QCOMPARE(rows, (QStringList{u"202 孙八 00:00"_s, u"201 赵敏 18:30"_s}));
        // Enter on row 1, room 201, switches to the 全部 page and shows that room in the info panel.
        list->setCurrentCell(1, 0);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(main.pages()->currentIndex(), int(RoomBoardService::kMaxPages));
        QCOMPARE(field("room"), u"201"_s);
        QCOMPARE(field("name"), u"赵敏"_s);
        // Checked in elsewhere: the room event takes it off the list.
        SqlQuery(h.db(), u"update 酒店手牌表 set 使用状态='占用',主牌='201' where 手牌号='201'"_s).exec();
        main.shuaxindan(u"201"_s);
        // The list is read again on the room event, leaving only 202.
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text(), u"202"_s);
    }

    // A mouse click shows the room; a room event after a check-in redraws the shown room,
    // the room counts and the takings even when that room was already the current one.
    void clickAndRoomEventRefreshTheShownRoom() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        // A real size and an exposed window are needed so that visualRect gives a point the click
        // can hit.
        main.resize(1200, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto field = [&main](const char* f) {
            for (QLabel* l : main.findChildren<QLabel*>(u"infoValue"_s)) {
                if (l->property("field").toString() == QString::fromLatin1(f))
                    return l->text();
            }
            return QString();
        };
        QListView* list = main.pageList(0);
        const QModelIndex idx = main.pageModel(0)->index(main.pageModel(0)->rowOf(u"101"_s), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(idx).center());
        QCOMPARE(field("room"), u"101"_s);
        QCOMPARE(field("state"), u"空闲"_s);

        // Another window checks 101 in and says so.
        setState(h.db(), u"101"_s, u"占用"_s);
        line(h.db(), u"101"_s, u"房费"_s, Money::fromInt(88));
        // The signal is emitted directly; the board has to reread 101 even though it is still the
        // current room.
        emit HotelEvents::instance().roomChanged(u"101"_s);
        QCOMPARE(field("state"), u"占用"_s);
        QCOMPARE(main.billModel()->rowCount(), 1);
        // The occupied rooms are now 102 and 101.
        QCOMPARE(main.findChild<QLabel*>(u"StatusPanel2"_s)->text(), u"总房间：4   占用：2"_s);
        // The same room clicked again is read afresh.
        line(h.db(), u"101"_s, u"矿泉水"_s, Money::fromInt(3));
        // Clicking the current room again rereads its bill, so the new 3-unit line makes two rows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(idx).center());
        QCOMPARE(main.billModel()->rowCount(), 2);
    }

    void staleStateCheckOnDoubleClick() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        main.show();
        select(main, 0, u"1011"_s);
        // another workstation cleaned the room meanwhile
        setState(h.db(), u"1011"_s, u"空闲"_s);
        // The tile still says 脏台 while the stored state is 空闲: the board warns, opens nothing and
        // takes the stored state onto the tile.
        main.roomDoubleClicked(main.pageList(0));
        QCOMPARE(m_messages, QStringList{u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"_s});
        QVERIFY(m_modals.isEmpty());
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"1011"_s)), u"空闲"_s);
        // a fresh state opens the state window for a dirty room
        setState(h.db(), u"1011"_s, u"脏台"_s);
        // After the tile is brought up to date, the double click opens the state window through
        // runModal.
        main.shuaxindan(u"1011"_s);
        m_messages.clear();
        main.roomDoubleClicked(main.pageList(0));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_modals.size(), 1);
        QCOMPARE(m_modals[0]->objectName(), u"TFgenggai_zhuangtai"_s);
        // without the state right nothing opens
        AppSettings::instance().Right2 = u"10111111"_s;
        main.roomDoubleClicked(main.pageList(0));
        QCOMPARE(m_modals.size(), 1);
        // Enter does the same without the stale-state check
        AppSettings::instance().Right2 = QString(8, u'1');
        // Enter opens the state window again even though the check above was skipped.
        QTest::keyClick(main.pageList(0), Qt::Key_Return);
        QCOMPARE(m_modals.size(), 2);
    }

    // Each item of the room menu has its own accelerator letter, and the letter runs it.
    void roomMenuAccelerators_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key");
        // Each menu object name paired with the letter its text has to carry.
        const QList<std::pair<const char*, Qt::Key>> items = {
            {"N8", Qt::Key_K},  {"N10", Qt::Key_J}, {"actYuding", Qt::Key_B}, {"N11", Qt::Key_Z},
            {"N36", Qt::Key_G}, {"N48", Qt::Key_X}, {"N37", Qt::Key_F},       {"N54", Qt::Key_D},
            {"N15", Qt::Key_H}, {"N16", Qt::Key_C}, {"N46", Qt::Key_W},       {"actMenka", Qt::Key_M}};
        for (const auto& [item, key] : items)
            QTest::newRow(item) << QString::fromLatin1(item) << int(key);
    }
    void roomMenuAccelerators() {
        QFETCH(QString, item);
        QFETCH(int, key);
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        auto* menu = main.findChild<QMenu*>(u"PopupMenu1"_s);
        QVERIFY(menu);
        QStringList letters;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                letters << QKeySequence::mnemonic(a->text()).toString();
        // Every item that is not a separator must have a mnemonic, and no two may share one.
        QVERIFY2(!letters.contains(QString()), qPrintable(letters.join(u',')));
        QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        QAction* a = main.action(item);
        QVERIFY(a);
        QCOMPARE(QKeySequence::mnemonic(a->text()), QKeySequence(Qt::ALT | Qt::Key(key)));
        // Keep the item from opening anything: only whether the letter reaches it counts here.
        a->disconnect(&main);
        a->setEnabled(true); // the menu's own state rules are not what is tested here
        QSignalSpy spy(a, &QAction::triggered);
        main.show();
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The letter alone, pressed in the open menu, has to trigger the item once and close the
        // menu.
        QTest::keyClick(menu, Qt::Key(key));
        QCOMPARE(spy.size(), 1);
        QVERIFY(!menu->isVisible());
    }

    void doubleClickOpensByState() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        QStringList opened;
        main.setOpener(u"N8"_s, [&opened](const QString& r, const QString&) { opened << u"开单"_s + r; });
        main.setOpener(u"N11"_s,
                       [&opened](const QString& r, const QString& m) { opened << u"消费"_s + r + m; });
        main.show();
        select(main, 0, u"101"_s);
        // A double click on idle 101 runs the N8 opener and on occupied 102 the N11 opener, with
        // the room and its main room.
        main.roomDoubleClicked(main.pageList(0));
        select(main, 0, u"102"_s);
        main.roomDoubleClicked(main.pageList(0));
        AppSettings::instance().Right2 = u"11011101"_s; // no 开单, and 增加消费 only by "1"
        select(main, 0, u"101"_s);
        main.roomDoubleClicked(main.pageList(0));
        AppSettings::instance().Right2 = u"111111"_s;
        select(main, 0, u"102"_s);
        main.roomDoubleClicked(main.pageList(0));
        // Neither restricted double click may open anything or show a message; the six-character
        // 111111 also leaves 102 unopened.
        QCOMPARE(m_messages.join(u'|'), QString());
        QCOMPARE(opened.join(u','), u"开单101,消费102102"_s);
    }

    // A window that changed the room leaves the board showing the stored bill, takings and counts
    // once it closes, whatever event it sent.
    void boardRedrawsWhenAWindowCloses() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        // The opener changes the database and returns at once, as a window that changed the room
        // would once it closes.
        main.setOpener(u"N11"_s, [&h](const QString& r, const QString&) {
            SqlQuery(h.db(), u"delete from 店内消费记录 where 手牌号=:r and 消费项目='矿泉水'"_s)
                .bind(u"r"_s, r)
                .exec();
            SqlQuery(h.db(), u"update 酒店手牌表 set 押金=:d where 手牌号=:r"_s)
                .bind(u"d"_s, Money::fromInt(500))
                .bind(u"r"_s, r)
                .exec();
        });
        main.show();
        select(main, 0, u"102"_s);
        QCOMPARE(main.billGrid()->model()->rowCount(), 2);
        // The board has to redraw from the database: the bill loses its 5.5 line, the deposit
        // reads 500 and open drops to 188.
        main.roomDoubleClicked(main.pageList(0));
        QCOMPARE(main.billGrid()->model()->rowCount(), 1);
        QString deposit, open;
        for (QLabel* l : main.findChildren<QLabel*>()) {
            if (l->property("field").toString() == u"deposit"_s)
                deposit = l->text();
            if (l->property("money").toString() == u"open"_s)
                open = l->text();
        }
        QCOMPARE(deposit, u"500"_s);
        QCOMPARE(open, u"188"_s);
    }

    void roomMenuChecks_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("message");
        // A row with a message expects that message and no opener; a row without one expects no
        // message and, when a room is given, the opener called with that room.
        QTest::newRow("开单 none") << u"N8"_s << QString() << u"请选择手牌号！！"_s;
        QTest::newRow("开单 occupied") << u"N8"_s << u"102"_s << u"该手牌目前状态为：占用，无法开手牌"_s;
        // A reserved room may be checked in.
        QTest::newRow("开单 reserved") << u"N8"_s << u"201"_s << QString();
        QTest::newRow("结帐 idle") << u"N10"_s << u"101"_s << u"该手牌目前状态为：空闲，无法结帐"_s;
        QTest::newRow("结帐 occupied") << u"N10"_s << u"102"_s << QString();
        QTest::newRow("宾客预定 none") << u"actYuding"_s << QString() << u"请选择手牌号！！"_s;
        QTest::newRow("增加消费 dirty") << u"N11"_s << u"1011"_s << u"该手牌目前状态为：脏台，无法增加消费"_s;
        QTest::newRow("更换房间 none") << u"N36"_s << QString() << u"请选择房间号！！"_s;
        QTest::newRow("更换房间 idle") << u"N36"_s << u"101"_s << u"该餐台目前状态为：空闲，无法更换餐台"_s;
        QTest::newRow("续交押金 idle") << u"N48"_s << u"101"_s << u"该餐台目前状态为：空闲，无法续交押金"_s;
        QTest::newRow("房间状态 none") << u"N37"_s << QString() << u"请选择房间号！！"_s;
        QTest::newRow("房间状态 occupied")
            << u"N37"_s << u"102"_s << u"该房间目前状态为：占用，无法更改其状态"_s;
        // 修改登记 with no room only has to stay silent; the opener is not checked.
        QTest::newRow("修改登记 none") << u"N54"_s << QString() << QString();
        QTest::newRow("先走不结帐 none") << u"N46"_s << QString() << u"请选择餐台号！！"_s;
        QTest::newRow("先走不结帐 idle") << u"N46"_s << u"101"_s << u"该餐台目前状态为：空闲，无法结帐"_s;
        QTest::newRow("制作门卡 idle") << u"actMenka"_s << u"101"_s << u"该手牌目前状态为：空闲，无法制卡"_s;
        QTest::newRow("制作门卡 occupied") << u"actMenka"_s << u"102"_s << QString();
    }
    void roomMenuChecks() {
        QFETCH(QString, item);
        QFETCH(QString, room);
        QFETCH(QString, message);
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        QStringList opened;
        for (const char* n : {"N8", "N10", "actYuding", "N11", "N36", "N48", "N54", "N46", "actMenka"})
            main.setOpener(QString::fromLatin1(n), [&opened, n](const QString& r, const QString&) {
                opened << QString::fromLatin1(n) + u':' + r;
            });
        main.show();
        // 201 is on page 1; no room means an empty selection on page 0.
        if (!room.isEmpty())
            select(main, room == u"201"_s ? 1 : 0, room);
        else
            main.pageList(0)->selectionModel()->clearSelection();
        // Most slots are the item name followed by Click; the two act items have slots of their
        // own names.
        const QByteArray slot = item == u"actYuding"_s  ? QByteArray("reserveClick")
                                : item == u"actMenka"_s ? QByteArray("doorCardClick")
                                                        : item.toLatin1() + "Click";
        // invokeMethod returns true only when a slot by that name exists and has run.
        QVERIFY(QMetaObject::invokeMethod(&main, slot.constData()));
        if (message.isEmpty()) {
            QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
            if (!room.isEmpty())
                QCOMPARE(opened, QStringList{item + u':' + room});
        } else {
            QCOMPARE(m_messages, QStringList{message});
            QVERIFY(opened.isEmpty());
        }
    }

    void doorCardTestsTheStoredState() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        QStringList opened;
        main.setOpener(u"actMenka"_s, [&opened](const QString& r, const QString&) { opened << r; });
        main.show();
        select(main, 0, u"101"_s);
        // The stored state changes after selection, so the tile still shows 101 idle; the door
        // card check reads the database, warns and updates the tile.
        setState(h.db(), u"101"_s, u"占用"_s); // checked in elsewhere
        main.doorCardClick();
        QCOMPARE(m_messages, QStringList{u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"_s});
        QVERIFY(opened.isEmpty());
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"101"_s)), u"占用"_s);
    }

    void quickSearch() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        main.show();
        auto* box = main.findChild<QLineEdit*>(u"quickSearch"_s);
        box->setText(u"99"_s);
        // Setting the text to 99 leaves it in place, since no room is numbered 99.
        QCOMPARE(box->text(), u"99"_s); // no such room: unchanged
        box->clear();
        // Keys arrive one at a time; after the third, 101 matches, is selected and the box clears.
        QTest::keyClicks(box, u"101"_s);
        QCOMPARE(box->text(), QString()); // 101 exists: selected at once, box cleared
        QCOMPARE(main.selectedRoom(main.pageList(0)), u"101"_s);
        // 201 is on page 1, so the board switches pages to select it.
        QTest::keyClicks(box, u"201"_s);
        QCOMPARE(main.pages()->currentIndex(), 1);
        QCOMPARE(main.selectedRoom(main.pageList(1)), u"201"_s);
        // room numbers can be Chinese too: typed through the input method
        roomType(h.db(), u"会议室"_s);
        room(h.db(), u"贵宾一"_s, u"会议室"_s);
        // shuaxinmain rebuilds the pages, so the new type appears as page 2.
        main.shuaxinmain();
        box->setFocus();
        QInputMethodEvent ime;
        // A committed input method string counts as typed text just as keys do.
        ime.setCommitString(u"贵宾一"_s);
        QCoreApplication::sendEvent(box, &ime);
        QCOMPARE(box->text(), QString());
        QCOMPARE(main.selectedRoom(main.pageList(2)), u"贵宾一"_s);
    }

    void keysAndClose() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        QStringList opened;
        main.setOpener(u"quickCheckIn"_s, [&opened](const QString&, const QString&) { opened << u"F1"_s; });
        main.setOpener(u"quickCheckOut"_s,
                       [&opened](const QString& room, const QString&) { opened << u"F5"_s + room; });
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* takings = main.findChild<QGroupBox*>(u"GroupBoxYye"_s);
        QVERIFY(takings->isVisible());
        // Slash toggles the takings group box each time; F2 then moves focus to the quick search
        // box.
        QTest::keyClick(main.pageList(0), Qt::Key_Slash);
        QVERIFY(!takings->isVisible());
        QTest::keyClick(main.pageList(0), Qt::Key_Slash);
        QVERIFY(takings->isVisible());
        QTest::keyClick(main.pageList(0), Qt::Key_F2);
        QVERIFY(main.findChild<QLineEdit*>(u"quickSearch"_s)->hasFocus());
        // F1 opens quick check-in and F5 quick check-out, here with no room selected.
        QTest::keyClick(&main, Qt::Key_F1);
        QTest::keyClick(&main, Qt::Key_F5);
        // F5 offers the occupied room selected on the board; an idle one is not offered.
        select(main, 0, u"102"_s);
        QTest::keyClick(&main, Qt::Key_F5);
        select(main, 0, u"101"_s);
        QTest::keyClick(&main, Qt::Key_F5);
        AppSettings::instance().Right2 = u"11000000"_s;
        QTest::keyClick(&main, Qt::Key_F1);
        QTest::keyClick(&main, Qt::Key_F5);
        // Six presses give four openings: F5 on idle 101 opens with no room, and both keys open
        // nothing under 11000000.
        QCOMPARE(opened, (QStringList{u"F1"_s, u"F5"_s, u"F5102"_s, u"F5"_s}));

        // The close question is answered No, so close() returns false and the board stays visible;
        // the question is captioned with the program title.
        m_confirm = false;
        QVERIFY(!main.close());
        QCOMPARE(m_messages.last(), u"Qelvar酒店客房管理系统|确实要离开吗？"_s);
        QVERIFY(main.isVisible());
    }

    void bugLogLoadedAndAppended() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // The log is written with CRLF, and its line is read back without the line end.
        h.writeFile(u"bug.txt"_s, QByteArray("2026-03-01 结帐失败\r\n"));
        Tmain main(h.dm());
        main.show();
        QCOMPARE(main.errorLog(), QStringList{u"2026-03-01 结帐失败"_s});
        // Another program writes meanwhile; the board's entry is appended after it, with its time.
        QFile f(h.home() + u"/bug.txt"_s);
        QVERIFY(f.open(QIODevice::Append));
        f.write("2026-03-01 09:00:00：另一台工作站\n");
        f.close();
        Clock::instance().fix(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0)));
        // The new entry is stamped with the fixed clock and written after the other program's
        // line, ending in LF, with the earlier bytes left as they were.
        main.appendErrorLog(u"第二条"_s);
        QCOMPARE(main.errorLog().last(), u"2026-03-01 09:30:00：第二条"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(
            QString::fromUtf8(f.readAll()),
            u"2026-03-01 结帐失败\r\n2026-03-01 09:00:00：另一台工作站\n2026-03-01 09:30:00：第二条\n"_s);
    }

    void networkModeReloadsAPageWhenItOpens() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        main.show();
        // The state changes behind the board before page 1 is first opened; in network mode the
        // page reloads as it opens, otherwise it keeps the 预定 it read at start.
        setState(h.db(), u"201"_s, u"停用"_s);
        main.pages()->setCurrentIndex(1);
        const QString shown = main.pageModel(1)->stateAt(0);
        QCOMPARE(shown, AppSettings::instance().isNetworkMode() ? u"停用"_s : u"预定"_s);
    }

    void stateWindowSetsAndRefreshes() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        seed(h.db());
        Tmain main(h.dm());
        main.show();
        select(main, 0, u"1011"_s);
        // The state window goes through runModal and is recorded without running, so the test
        // presses its buttons directly.
        main.N37Click();
        QCOMPARE(m_modals.size(), 1);
        auto* w = qobject_cast<TFgenggai_zhuangtai*>(m_modals[0]);
        QVERIFY(w);
        QVERIFY(w->findChild<QLabel*>(u"Label1"_s)->text() == u"房间名称：1011"_s);
        QVERIFY(w->findChild<QLabel*>(u"Label2"_s)->text() == u"当前状态：脏台"_s);
        // Clicking 空闲 writes the state, refreshes the tile and keeps 1011 selected.
        w->button(u"空闲"_s)->click();
        QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='1011'"_s), u"空闲"_s);
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"1011"_s)), u"空闲"_s);
        QCOMPARE(main.selectedRoom(main.pageList(0)), u"1011"_s);
        // an occupied room is refused even when the window was opened on an older state
        w->setRoom(u"102"_s, u"脏台"_s);
        w->button(u"停用"_s)->click();
        QCOMPARE(m_messages.last(), u"该房间目前状态为：占用，无法更改其状态"_s);
        QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='102'"_s), u"占用"_s);
    }
};

QTEST_MAIN(TestBoard)
#include "tst_board.moc"
