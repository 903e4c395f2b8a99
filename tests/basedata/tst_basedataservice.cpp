/*
 * Exercises BaseDataService directly on an empty test hotel. Covered are batch and single room
 * creation; room edits and deletions guarded by state, open lines and group heads; renames carried
 * into every table that refers to a name; deletions refused while something is in use; item amount
 * checks; the case-insensitive item search; and rule settings written to an ini file. Helpers seed
 * room types and goods and read tables back as strings. Each test builds its own TestHotel and
 * service on the shared AppSettings instance, and tests that need a default warehouse set it
 * themselves. Stored amounts are 10000 times the entered value, so a price of 3 reads back as
 * 30000.
 */
#include "basedata/basedataservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "frontdesk/consumptionservice.h"
#include "inventory/warehouseservice.h"
#include "support/testhotel.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Room numbers come out in text order, so B10 sorts before B8.
QStringList rooms(const DbSession& db) {
    QStringList out;
    SqlQuery q(db, u"select 手牌号 from 酒店手牌表 order by 手牌号"_s);
    q.exec();
    while (q.next())
        out << q.text(0);
    return out;
}

// Two room types, each with a price and an hourly price; the empty first argument makes each one
// new rather than an edit.
void addTypes(const BaseDataService& svc) {
    svc.saveRoomType(QString(), u"标准间"_s, Money::fromInt(188), Money::fromInt(40));
    svc.saveRoomType(QString(), u"大床房"_s, Money::fromInt(238), Money::fromInt(50));
}

// Writes a room's state and its 主牌 straight into the table, without the service, so any state can
// be set up.
void setState(const DbSession& db, const QString& room, const QString& state, const QString& mainRoom = {}) {
    SqlQuery(db, u"update 酒店手牌表 set 使用状态=:s, 主牌=:m where 手牌号=:n"_s)
        .bind(u"s"_s, state)
        .bind(u"m"_s, mainRoom)
        .bind(u"n"_s, room)
        .exec();
}

// A 饮料 item priced 3 with cost 1.2; stock says whether the item keeps stock.
BaseDataService::Item goods(const QString& name, const QString& code, bool stock = true) {
    BaseDataService::Item i;
    i.name = name;
    i.code = code;
    i.category = u"饮料"_s;
    i.price = u"3"_s;
    i.cost = u"1.2"_s;
    i.stockKept = stock;
    return i;
}

// Every row of a query as "a|b|c", in the order given by the query.
QStringList rows(const DbSession& db, const QString& sql) {
    SqlQuery q(db, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i)
            cells << q.text(i);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestBaseDataService : public QObject {
    Q_OBJECT
private slots:
    void batchCreation_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QString>("error");
        // From 8 to 11 with prefix B makes four rooms, listed here in text order.
        QTest::newRow("prefix B 8 to 11") << u"8"_s << u"11"_s << u"B"_s << u"标准间"_s
                                          << QStringList{u"B10"_s, u"B11"_s, u"B8"_s, u"B9"_s} << QString();
        QTest::newRow("no prefix") << u"801"_s << u"803"_s << QString() << u"标准间"_s
                                   << QStringList{u"801"_s, u"802"_s, u"803"_s} << QString();
        // A to-number below the from-number is no error; it simply makes no rooms.
        QTest::newRow("to below from creates nothing")
            << u"5"_s << u"3"_s << QString() << u"标准间"_s << QStringList{} << QString();
        QTest::newRow("empty range") << QString() << u"3"_s << QString() << u"标准间"_s << QStringList{}
                                     << u"手牌范围填写错误！！"_s;
        QTest::newRow("no type") << u"1"_s << u"3"_s << QString() << QString() << QStringList{}
                                 << u"包房类型填写错误！！"_s;
        QTest::newRow("not a number")
            << u"1"_s << u"3a"_s << QString() << u"标准间"_s << QStringList{} << u"手牌范围填写错误！！"_s;
        // 101 exists beforehand, so 100 to 102 fails with a message naming 101, neither 100 nor
        // 102 is made, and only 101 is left.
        QTest::newRow("existing room refuses the whole batch")
            << u"100"_s << u"102"_s << QString() << u"标准间"_s << QStringList{u"101"_s} << u"101"_s;
    }
    void batchCreation() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, prefix);
        QFETCH(QString, type);
        QFETCH(QStringList, created);
        QFETCH(QString, error);
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        addTypes(svc);
        // Only this data row adds the clashing room first.
        if (QTest::currentDataTag() == QByteArray("existing room refuses the whole batch"))
            svc.addRoom(u"101"_s, u"大床房"_s);
        // Either the batch succeeds when no error is expected, or the HotelError message must
        // contain the expected text; the room list is checked either way.
        try {
            svc.createRoomBatch(from, to, prefix, type);
            QVERIFY2(error.isEmpty(), "expected an error");
        } catch (const HotelError& e) {
            QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
        }
        QCOMPARE(rooms(h.db()), created);
    }

    void roomWithOpenLinesCannotChangeOrGo() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        addTypes(svc);
        svc.createRoomBatch(u"1"_s, u"2"_s, u"A"_s, u"标准间"_s);
        // An open consumption line on A1 is what blocks both its deletion and its edit.
        SqlQuery(h.db(), u"insert into 店内消费记录 (手牌号,主牌,消费项目) values ('A1','A1','房费')"_s)
            .exec();
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.deleteRoom(u"A1"_s));
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.updateRoom(u"A1"_s, u"A9"_s, u"大床房"_s));
        try {
            svc.deleteRoom(u"A1"_s);
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"此房间正在消费，不能删除"_s);
        }
        // A2 has no open lines, so it takes a new number and type and can then be deleted.
        svc.updateRoom(u"A2"_s, u"A3"_s, u"大床房"_s);
        QCOMPARE(rooms(h.db()), (QStringList{u"A1"_s, u"A3"_s}));
        svc.deleteRoom(u"A3"_s);
        QCOMPARE(rooms(h.db()), QStringList{u"A1"_s});
    }

    void newStockKeptItemOpensItsStockRow() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        AppSettings::instance().defaultWarehouse = u"总库房"_s;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        BaseDataService::Item item;
        item.name = u"矿泉水"_s;
        item.price = u"3"_s;
        item.cost = QString(); // empty cost
        item.stockKept = true;
        svc.saveItem(QString(), item);
        // An empty cost is saved as 0; the stock row opens in the default warehouse with no unit
        // cost yet.
        QCOMPARE(h.scalar(u"select 成本 from 酒店服务项目"_s), u"0"_s);
        QCOMPARE(h.scalar(u"select 库房名称 from 库存总表 where 单位成本 is null"_s), u"总库房"_s);
        // Editing never touches stock.
        h.db().exec(u"update 库存总表 set 当前库存=50000"_s);
        item.cost = u"1.2"_s;
        svc.saveItem(u"矿泉水"_s, item);
        QCOMPARE(h.scalar(u"select 当前库存 from 库存总表"_s), u"50000"_s);
        // A price that is not a number is refused, and the stored price stays 30000, the 3 saved
        // earlier.
        item.price = u"三元"_s;
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.saveItem(u"矿泉水"_s, item));
        QCOMPARE(h.scalar(u"select 项目价格 from 酒店服务项目"_s), u"30000"_s);
    }

    // The windows list what the service reads: room types in the order they were made, and the
    // single rows of the hotel and the door lock as they were saved.
    void listsReadWhatWasSaved() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        addTypes(svc);
        svc.saveRoomType(QString(), u"单人间"_s, Money::fromInt(128), Money::fromInt(30));
        // Names come back in creation order, not sorted.
        QCOMPARE(svc.roomTypeNames(), (QStringList{u"标准间"_s, u"大床房"_s, u"单人间"_s}));
        svc.saveRoomType(u"大床房"_s, u"豪华大床房"_s, Money::fromInt(268), Money::fromInt(60));
        // Renaming 大床房 keeps its place in the list.
        QCOMPARE(svc.roomTypeNames(), (QStringList{u"标准间"_s, u"豪华大床房"_s, u"单人间"_s}));
        // Hotel info and door lock are read back field by field, exactly as saved.
        svc.setHotelInfo(u"湖畔酒店"_s, u"0571-8888"_s, u"西湖路1号"_s);
        const BaseDataService::HotelInfo info = svc.hotelInfo();
        QCOMPARE(QStringList({info.name, info.phone, info.address}),
                 (QStringList{u"湖畔酒店"_s, u"0571-8888"_s, u"西湖路1号"_s}));
        svc.setDoorLock(u"12345"_s, u"888888"_s, u"RF-57"_s, u"COM2"_s);
        const BaseDataService::DoorLock lock = svc.doorLock();
        QCOMPARE(QStringList({lock.hotelId, lock.password, lock.model, lock.port}),
                 (QStringList{u"12345"_s, u"888888"_s, u"RF-57"_s, u"COM2"_s}));
    }

    void newRoomsStartIdle() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        addTypes(svc);
        svc.addRoom(u"101"_s, u"标准间"_s);
        svc.createRoomBatch(u"1"_s, u"2"_s, u"B"_s, u"大床房"_s);
        QCOMPARE(rows(h.db(), u"select 手牌号,包房类型,使用状态 from 酒店手牌表 order by 手牌号"_s),
                 (QStringList{u"101|标准间|空闲"_s, u"B1|大床房|空闲"_s, u"B2|大床房|空闲"_s}));
        // A room of a type that does not exist would be on no page of the board.
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.addRoom(u"102"_s, u"总统套房"_s));
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.createRoomBatch(u"3"_s, u"4"_s, u"B"_s, u"总统套房"_s));
        // Neither refused call added a room; the three from above remain.
        QCOMPARE(h.scalar(u"select count(*) from 酒店手牌表"_s), u"3"_s);
    }

    void onlyVacantRoomsGoOrGetANewNumber_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("idle") << u"空闲"_s << true;
        QTest::newRow("out of service") << u"停用"_s << true;
        // A room with no state counts as vacant.
        QTest::newRow("no state yet") << QString() << true;
        QTest::newRow("occupied") << u"占用"_s << false;
        QTest::newRow("hourly") << u"钟点房"_s << false;
        QTest::newRow("reserved") << u"预定"_s << false;
        QTest::newRow("long stay") << u"长包房"_s << false;
        QTest::newRow("dirty") << u"脏台"_s << false;
    }
    void onlyVacantRoomsGoOrGetANewNumber() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, state);
        QFETCH(bool, allowed);
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        addTypes(svc);
        svc.addRoom(u"101"_s, u"标准间"_s);
        // In the occupied case the room names itself as 主牌; in other states it has none.
        setState(h.db(), u"101"_s, state, state == u"占用"_s ? u"101"_s : QString());
        // A reservation for 101 shows whether a new number is carried over to it.
        SqlQuery(h.db(), u"insert into 预定信息 (手牌号,宾客姓名) values ('101','张伟')"_s).exec();
        // The type may change in any state without open lines; the number only when vacant.
        svc.updateRoom(u"101"_s, u"101"_s, u"大床房"_s);
        QCOMPARE(h.scalar(u"select 包房类型 from 酒店手牌表"_s), u"大床房"_s);
        try {
            // Renumbering succeeds only in the allowed states; otherwise the catch checks the
            // message, the refused delete, and that the room and its reservation are unchanged.
            svc.updateRoom(u"101"_s, u"1010"_s, u"大床房"_s);
            QVERIFY2(allowed, "renumbered");
            QCOMPARE(h.scalar(u"select 手牌号 from 预定信息"_s), u"1010"_s); // the reservation follows
            svc.deleteRoom(u"1010"_s);
            QCOMPARE(h.scalar(u"select count(*) from 酒店手牌表"_s), u"0"_s);
        } catch (const HotelError& e) {
            QVERIFY2(!allowed, qPrintable(e.message()));
            QCOMPARE(e.message(),
                     u"房间 101 目前状态为：%1，只有空闲或停用的房间才能修改手牌号！！"_s.arg(state));
            // Deletion is refused in the same states as renumbering.
            QVERIFY_THROWS_EXCEPTION(HotelError, svc.deleteRoom(u"101"_s));
            QCOMPARE(rows(h.db(), u"select 手牌号,使用状态 from 酒店手牌表"_s),
                     QStringList{u"101|"_s + state});
            QCOMPARE(h.scalar(u"select 手牌号 from 预定信息"_s), u"101"_s);
        }
    }

    // An idle room still heading another room's bill keeps its number.
    void mainRoomOfAGroupStays() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        addTypes(svc);
        svc.createRoomBatch(u"101"_s, u"102"_s, QString(), u"标准间"_s);
        // 102 is occupied with 101 as its 主牌, so 101 heads that bill even though it is idle.
        setState(h.db(), u"102"_s, u"占用"_s, u"101"_s);
        try {
            svc.deleteRoom(u"101"_s);
            QFAIL("deleted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"房间 101 是房间 102 的主牌，不能删除！！"_s);
        }
        // Renumbering the head is refused as well, and both rooms remain.
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.updateRoom(u"101"_s, u"103"_s, u"标准间"_s));
        QCOMPARE(h.scalar(u"select count(*) from 酒店手牌表"_s), u"2"_s);
    }

    // Each rename reaches every row that finds the thing by its name, in the same transaction.
    void renamesCarryToEveryReferringRow() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // The default warehouse is set both in the settings and through the service, so the rename
        // below can be seen to update both.
        AppSettings& s = AppSettings::instance();
        s.defaultWarehouse = u"总库房"_s;
        WarehouseService stores(h.db(), s);
        stores.addName(u"总库房"_s);
        stores.setDefaultWarehouse(u"总库房"_s);
        BaseDataService svc(h.db(), s, Clock::instance());
        addTypes(svc);
        svc.createRoomBatch(u"101"_s, u"103"_s, QString(), u"标准间"_s);
        // 101 is occupied; the type rename must still reach it.
        setState(h.db(), u"101"_s, u"占用"_s, u"101"_s);
        svc.saveCategory(QString(), u"饮料"_s, u"需要"_s, u"否"_s);
        svc.saveItem(QString(), goods(u"矿泉水"_s, u"1001"_s));
        // 119 units worth 119 × 1.2 = 142.8 in the stored scale, so the item rename must carry a
        // row that holds stock.
        h.db().exec(u"update 库存总表 set 当前库存=1190000, 库存总额=1428000"_s);
        // An open line and a purchase line both refer to 矿泉水 by name, and the open line also by
        // code 1001.
        h.db().exec(u"insert into 店内消费记录 (手牌号,主牌,消费项目,项目编号,消费数量) values "
                    "('101','101','矿泉水','1001',20000)"_s);
        h.db().exec(
            u"insert into 采购进货明细表 (货单编号,项目名称,数量) values ('JH2026031501','矿泉水',10000)"_s);

        svc.saveRoomType(u"标准间"_s, u"商务标准间"_s, Money::fromInt(198), Money::fromInt(40));
        QCOMPARE(rows(h.db(), u"select 手牌号,包房类型 from 酒店手牌表 order by 手牌号"_s),
                 (QStringList{u"101|商务标准间"_s, u"102|商务标准间"_s, u"103|商务标准间"_s}));
        svc.saveCategory(u"饮料"_s, u"酒水饮料"_s, u"需要"_s, u"否"_s);
        QCOMPARE(h.scalar(u"select 项目类别 from 酒店服务项目"_s), u"酒水饮料"_s);
        BaseDataService::Item water = goods(u"农夫山泉"_s, u"1011"_s);
        water.category = u"酒水饮料"_s;
        // Saving under the old name 矿泉水 renames it to 农夫山泉 and changes its code to 1011.
        svc.saveItem(u"矿泉水"_s, water);
        // The stock row keeps its 1190000 under the new name, the open line takes both the new
        // name and the new code, and the purchase line takes the new name.
        QCOMPARE(rows(h.db(), u"select 项目名称,库房名称,当前库存 from 库存总表"_s),
                 QStringList{u"农夫山泉|总库房|1190000"_s});
        QCOMPARE(rows(h.db(), u"select 消费项目,项目编号 from 店内消费记录"_s),
                 QStringList{u"农夫山泉|1011"_s});
        QCOMPARE(h.scalar(u"select 项目名称 from 采购进货明细表"_s), u"农夫山泉"_s);
        // The warehouse rename reaches the stock rows, the local default table, the in-memory
        // setting and the list of names.
        stores.renameName(u"总库房"_s, u"一号库房"_s);
        QCOMPARE(h.scalar(u"select 库房名称 from 库存总表"_s), u"一号库房"_s);
        QCOMPARE(h.scalar(u"select 库房名称 from 本机默认库房"_s), u"一号库房"_s);
        QCOMPARE(s.defaultWarehouse, u"一号库房"_s);
        QCOMPARE(stores.names(), QStringList{u"一号库房"_s});
    }

    void inUseCannotBeDeleted_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("room type with rooms")
            << u"roomtype"_s
            << u"包房类型 标准间 还有房间 101、102、103、104、105 等 6 间 在用，不能删除！！"_s;
        QTest::newRow("category with items")
            << u"category"_s << u"服务类别 饮料 还有服务项目 矿泉水 在用，不能删除！！"_s;
        QTest::newRow("item on an open bill")
            << u"item-line"_s << u"服务项目 矿泉水 还在房间 103 的未结账消费中，不能删除！！"_s;
        // The stored 1190000 appears as 119 in the message.
        QTest::newRow("item holding stock")
            << u"item-stock"_s << u"服务项目 矿泉水 还有库存（总库房 119），不能删除！！"_s;
        // The stored 50000 appears as 5.
        QTest::newRow("warehouse holding stock")
            << u"warehouse"_s << u"库房 吧台库房 还有库存（矿泉水 5），不能删除！！"_s;
        QTest::newRow("default warehouse") << u"default"_s << u"库房 总库房 是本机默认库房，不能删除！！"_s;
    }
    void inUseCannotBeDeleted() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, what);
        QFETCH(QString, message);
        TestHotel h;
        AppSettings& s = AppSettings::instance();
        WarehouseService stores(h.db(), s);
        stores.addName(u"总库房"_s);
        stores.addName(u"吧台库房"_s);
        stores.setDefaultWarehouse(u"总库房"_s);
        BaseDataService svc(h.db(), s, Clock::instance());
        addTypes(svc);
        // Rooms 101 to 106 of 标准间 and one stock-kept item 矿泉水 in 饮料 are the things in use.
        svc.createRoomBatch(u"101"_s, u"106"_s, QString(), u"标准间"_s);
        svc.saveCategory(QString(), u"饮料"_s, u"需要"_s, u"否"_s);
        svc.saveItem(QString(), goods(u"矿泉水"_s, u"1001"_s));
        // Each case adds only the use it needs: an open line on 103, stock of the item, or stock
        // in 吧台库房.
        if (what == u"item-line"_s)
            h.db().exec(u"insert into 店内消费记录 (手牌号,主牌,消费项目) values ('103','103','矿泉水')"_s);
        if (what == u"item-stock"_s)
            h.db().exec(u"update 库存总表 set 当前库存=1190000"_s);
        if (what == u"warehouse"_s)
            h.db().exec(
                u"insert into 库存总表 (项目名称,库房名称,当前库存,库存总额) values ('矿泉水','吧台库房',50000,0)"_s);
        // Row counts of the four tables before the refusal, to show afterwards that nothing was
        // deleted.
        const QStringList before =
            rows(h.db(), u"select count(*) from 酒店包房类型 union all select count(*) from "
                         "酒店美容类别 union all select count(*) from 酒店服务项目 union all "
                         "select count(*) from 库房名称"_s);
        try {
            if (what == u"roomtype"_s)
                svc.deleteRoomType(u"标准间"_s);
            else if (what == u"category"_s)
                svc.deleteCategory(u"饮料"_s);
            else if (what.startsWith(u"item"_s))
                svc.deleteItem(u"矿泉水"_s);
            else
                stores.deleteName(what == u"warehouse"_s ? u"吧台库房"_s : u"总库房"_s);
            QFAIL("deleted");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(
            rows(h.db(),
                 u"select count(*) from 酒店包房类型 union all select count(*) from 酒店美容类别 "
                 "union all select count(*) from 酒店服务项目 union all select count(*) from 库房名称"_s),
            before);
        // Once nothing uses them they go.
        svc.deleteRoomType(u"大床房"_s);
        // Only 标准间 remains.
        QCOMPARE(h.scalar(u"select count(*) from 酒店包房类型"_s), u"1"_s);
    }

    // A stock row that outlived its goods keeps its stock when goods of that name come back.
    void newItemKeepsAStockRowHoldingStock() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        AppSettings::instance().defaultWarehouse = u"总库房"_s;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        // A stock row for 矿泉水 holding 119 units at unit cost 1.2 (stored 12000), with no item of
        // that name yet.
        h.db().exec(u"insert into 库存总表 (项目名称,库房名称,当前库存,单位成本,库存总额) values "
                    "('矿泉水','总库房',1190000,12000,1428000)"_s);
        svc.saveItem(QString(), goods(u"矿泉水"_s, u"1001"_s));
        // Creating the item keeps the existing row as it was instead of opening a fresh one.
        QCOMPARE(rows(h.db(), u"select 当前库存,单位成本,库存总额 from 库存总表"_s),
                 QStringList{u"1190000|12000|1428000"_s});
        // Renaming other goods onto a name whose row holds stock would merge two stocks: refused.
        svc.saveItem(QString(), goods(u"纯净水"_s, u"1002"_s));
        // Deleting the item row directly leaves its stock row behind, still holding stock.
        h.db().exec(u"delete from 酒店服务项目 where 项目名称='矿泉水'"_s);
        // Renaming 纯净水 to 矿泉水 is refused, and 纯净水 stays as it was.
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.saveItem(u"纯净水"_s, goods(u"矿泉水"_s, u"1002"_s)));
        QCOMPARE(h.scalar(u"select count(*) from 酒店服务项目 where 项目名称='纯净水'"_s), u"1"_s);
        // An empty row under the new name gives way.
        h.db().exec(u"update 库存总表 set 当前库存=0, 库存总额=0 where 项目名称='矿泉水'"_s);
        // With the old row emptied the rename goes through, and one stock row named 矿泉水 remains,
        // with unit cost 12000.
        svc.saveItem(u"纯净水"_s, goods(u"矿泉水"_s, u"1002"_s));
        QCOMPARE(rows(h.db(), u"select 项目名称,单位成本 from 库存总表"_s), QStringList{u"矿泉水|12000"_s});
    }

    void itemAmountsAndCodes_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        // Each row is tried first as a new item and then as an edit of an existing 可乐.
        QTest::newRow("plain") << u"3"_s << u"1.2"_s << u"5"_s << u"1002"_s << QString();
        QTest::newRow("empty cost and commission")
            << u"3"_s << QString() << QString() << QString() << QString();
        QTest::newRow("negative price")
            << u"-3"_s << u"1"_s << QString() << u"1002"_s << u"销售价格不能为负数！！"_s;
        QTest::newRow("negative cost")
            << u"3"_s << u"-0.01"_s << QString() << u"1002"_s << u"成本不能为负数！！"_s;
        QTest::newRow("negative commission")
            << u"3"_s << u"1"_s << u"-5"_s << u"1002"_s << u"项目提成不能为负数！！"_s;
        QTest::newRow("commission over 100 %")
            << u"3"_s << u"1"_s << u"101"_s << u"1002"_s << u"项目提成不能大于100！！"_s;
        // 900000000000 is above the 100000000 limit named in the message.
        QTest::newRow("price that would overflow")
            << u"900000000000"_s << u"1"_s << QString() << u"1002"_s << u"销售价格不能大于100000000！！"_s;
        QTest::newRow("duplicate code")
            << u"3"_s << u"1"_s << QString() << u"1001"_s << u"项目编码 1001 已被服务项目 矿泉水 使用！！"_s;
    }
    void itemAmountsAndCodes() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, price);
        QFETCH(QString, cost);
        QFETCH(QString, commission);
        QFETCH(QString, code);
        QFETCH(QString, error);
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        // 矿泉水 holds code 1001, the code the duplicate case clashes with; neither item keeps stock.
        svc.saveItem(QString(), goods(u"矿泉水"_s, u"1001"_s, false));
        BaseDataService::Item cola = goods(u"可乐"_s, code, false);
        cola.price = price;
        cola.cost = cost;
        cola.commission = commission;
        // The first pass saves a new 可乐; the second creates 可乐 with code 1003 and then edits it,
        // so edits are held to the same rules.
        for (const QString& old : {QString(), u"可乐"_s}) { // new, then an edit of an existing item
            if (!old.isEmpty())
                svc.saveItem(QString(), goods(u"可乐"_s, u"1003"_s, false));
            // The whole item table is read before the save so a refusal can be shown to leave
            // every column unchanged.
            const QStringList before = rows(h.db(), u"select * from 酒店服务项目 order by 项目名称"_s);
            try {
                svc.saveItem(old, cola);
                QVERIFY2(error.isEmpty(), "saved");
            } catch (const HotelError& e) {
                QCOMPARE(e.message(), error);
                QCOMPARE(rows(h.db(), u"select * from 酒店服务项目 order by 项目名称"_s), before);
            }
            // Removes 可乐 so the next pass starts without it.
            h.db().exec(u"delete from 酒店服务项目 where 项目名称='可乐'"_s);
        }
        // Its own code is no duplicate when the item is edited.
        svc.saveItem(u"矿泉水"_s, goods(u"矿泉水"_s, u"1001"_s, false));
    }

    // The consumption search finds "KQS" as "kqs" on both engines.
    void itemSearchIgnoresCase_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("found");
        QTest::newRow("upper") << u"KQS"_s << 1;
        QTest::newRow("lower") << u"kqs"_s << 1;
        // Qs matches inside kqs, so the search matches part of the pinyin regardless of case.
        QTest::newRow("mixed part") << u"Qs"_s << 1;
        QTest::newRow("stored upper, typed lower") << u"pj"_s << 1;
        QTest::newRow("none") << u"XYZ"_s << 0;
    }
    void itemSearchIgnoresCase() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, search);
        QFETCH(int, found);
        TestHotel h;
        BaseDataService svc(h.db(), AppSettings::instance(), Clock::instance());
        BaseDataService::Item water = goods(u"矿泉水"_s, u"1001"_s, false);
        // Stored in lower case through the service.
        water.pinyin = u"kqs"_s;
        svc.saveItem(QString(), water);
        // Inserted directly with upper-case pinyin, so the lower-case search pj must still find
        // it.
        h.db().exec(u"insert into 酒店服务项目 (项目编号,项目名称,项目拼音) values ('1002','啤酒','PJ')"_s);
        const ConsumptionService c(h.db(), AppSettings::instance(), Clock::instance());
        QCOMPARE(c.items(search).size(), found);
    }

    void eachRuleGroupWritesOnlyItsOwnSections() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        AppSettings& s = AppSettings::instance();
        BaseDataService svc(h.db(), s, Clock::instance());
        // A fresh ini file in the hotel home; rereading it after each setter shows what actually
        // reached the file.
        IniFile sz(QDir(h.home()).filePath(u"sz.ini"_s));
        // The room charge rule writes its two sections and the matching settings, and leaves 计算精度
        // at its default.
        svc.setRoomChargeRule(sz, true, false);
        IniFile reread(sz.path());
        QCOMPARE(reread.read(u"房费自动计算"_s, u"类型"_s), u"自动计算"_s);
        QCOMPARE(reread.read(u"起始天数"_s, u"类型"_s), u"1"_s);
        QCOMPARE(reread.read(u"计算精度"_s, u"类型"_s), IniFile::Default);
        QCOMPARE(s.roomChargeMode, u"自动计算"_s);
        QCOMPARE(s.minimumDays, u"1"_s);

        // Hour 25 is refused before anything is written.
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.setSurchargeHours(sz, u"25"_s, u"18"_s));
        QCOMPARE(IniFile(sz.path()).read(u"追加半天时间"_s, u"类型"_s), IniFile::Default);

        // With an empty precision the 计算精度 section stays at its default, while 计算过程 is written.
        svc.setPrecision(sz, QString(), u"单价折扣处理"_s);
        QCOMPARE(IniFile(sz.path()).read(u"计算精度"_s, u"类型"_s), IniFile::Default);
        QCOMPARE(IniFile(sz.path()).read(u"计算过程"_s, u"类型"_s), u"单价折扣处理"_s);

        // The dirty-room rule goes to both the settings and the ini file.
        svc.setDirtyRoomRule(sz, u"自动"_s, u"20"_s);
        QCOMPARE(s.dirtyToIdle, u"自动"_s);
        QCOMPARE(IniFile(sz.path()).read(u"脏台变空闲时间"_s, u"类型"_s), u"20"_s);

        // The points rule is kept in the 酒店设置 table, not the ini file, and is mirrored in the
        // settings.
        svc.setPointsRule(true);
        QCOMPARE(h.scalar(u"select 只有房费计入积分 from 酒店设置"_s), u"是"_s);
        QCOMPARE(s.onlyRoomChargesEarnPoints, u"是"_s);
    }
};

QTEST_GUILESS_MAIN(TestBaseDataService)
#include "tst_basedataservice.moc"
