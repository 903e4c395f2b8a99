#include "basedata/basedataservice.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList rooms(const DbSession& db) {
    QStringList out;
    SqlQuery q(db, u"select 手牌号 from 酒店手牌表 order by 手牌号"_s);
    q.exec();
    while (q.next())
        out << q.text(0);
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
        QTest::newRow("prefix B 8 to 11") << u"8"_s << u"11"_s << u"B"_s << u"标准间"_s
                                          << QStringList{u"B10"_s, u"B11"_s, u"B8"_s, u"B9"_s} << QString();
        QTest::newRow("no prefix") << u"801"_s << u"803"_s << QString() << u"标准间"_s
                                   << QStringList{u"801"_s, u"802"_s, u"803"_s} << QString();
        QTest::newRow("to below from creates nothing")
            << u"5"_s << u"3"_s << QString() << u"标准间"_s << QStringList{} << QString();
        QTest::newRow("empty range") << QString() << u"3"_s << QString() << u"标准间"_s << QStringList{}
                                     << u"手牌范围填写错误！！"_s;
        QTest::newRow("no type") << u"1"_s << u"3"_s << QString() << QString() << QStringList{}
                                 << u"包房类型填写错误！！"_s;
        QTest::newRow("not a number")
            << u"1"_s << u"3a"_s << QString() << u"标准间"_s << QStringList{} << u"手牌范围填写错误！！"_s;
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
        BaseDataService svc(h.db(), AppSettings::instance());
        if (QTest::currentDataTag() == QByteArray("existing room refuses the whole batch"))
            svc.addRoom(u"101"_s, u"大床房"_s);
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
        BaseDataService svc(h.db(), AppSettings::instance());
        svc.createRoomBatch(u"1"_s, u"2"_s, u"A"_s, u"标准间"_s);
        SqlQuery(h.db(), u"insert into 店内消费记录 (手牌号,主牌,消费项目) values ('A1','A1','房费')"_s)
            .exec();
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.deleteRoom(u"A1"_s));
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.updateRoom(u"A1"_s, u"A9"_s, u"大床房"_s));
        try {
            svc.deleteRoom(u"A1"_s);
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), u"此房间正在消费，不能删除"_s);
        }
        svc.updateRoom(u"A2"_s, u"A3"_s, u"大床房"_s);
        QCOMPARE(rooms(h.db()), (QStringList{u"A1"_s, u"A3"_s}));
        svc.deleteRoom(u"A3"_s);
        QCOMPARE(rooms(h.db()), QStringList{u"A1"_s});
    }

    void newStockKeptItemOpensItsStockRow() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        AppSettings::instance().defaultWarehouse = u"总库房"_s;
        BaseDataService svc(h.db(), AppSettings::instance());
        BaseDataService::Item item;
        item.name = u"矿泉水"_s;
        item.price = u"3"_s;
        item.cost = QString(); // empty cost
        item.stockKept = true;
        svc.saveItem(QString(), item);
        QCOMPARE(h.scalar(u"select 成本 from 酒店服务项目"_s), u"0"_s);
        QCOMPARE(h.scalar(u"select 库房名称 from 库存总表 where 单位成本 is null"_s), u"总库房"_s);
        // Editing never touches stock.
        h.db().exec(u"update 库存总表 set 当前库存=50000"_s);
        item.cost = u"1.2"_s;
        svc.saveItem(u"矿泉水"_s, item);
        QCOMPARE(h.scalar(u"select 当前库存 from 库存总表"_s), u"50000"_s);
        item.price = u"三元"_s;
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.saveItem(u"矿泉水"_s, item));
        QCOMPARE(h.scalar(u"select 项目价格 from 酒店服务项目"_s), u"30000"_s);
    }

    void eachRuleGroupWritesOnlyItsOwnSections() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        AppSettings& s = AppSettings::instance();
        BaseDataService svc(h.db(), s);
        IniFile sz(QDir(h.home()).filePath(u"sz.ini"_s));
        svc.setRoomChargeRule(sz, true, false);
        IniFile reread(sz.path());
        QCOMPARE(reread.read(u"房费自动计算"_s, u"类型"_s), u"自动计算"_s);
        QCOMPARE(reread.read(u"起始天数"_s, u"类型"_s), u"1"_s);
        QCOMPARE(reread.read(u"计算精度"_s, u"类型"_s), IniFile::Default);
        QCOMPARE(s.roomChargeMode, u"自动计算"_s);
        QCOMPARE(s.minimumDays, u"1"_s);

        QVERIFY_THROWS_EXCEPTION(HotelError, svc.setSurchargeHours(sz, u"25"_s, u"18"_s));
        QCOMPARE(IniFile(sz.path()).read(u"追加半天时间"_s, u"类型"_s), IniFile::Default);

        svc.setPrecision(sz, QString(), u"单价折扣处理"_s);
        QCOMPARE(IniFile(sz.path()).read(u"计算精度"_s, u"类型"_s), IniFile::Default);
        QCOMPARE(IniFile(sz.path()).read(u"计算过程"_s, u"类型"_s), u"单价折扣处理"_s);

        svc.setDirtyRoomRule(sz, u"自动"_s, u"20"_s);
        QCOMPARE(s.dirtyToIdle, u"自动"_s);
        QCOMPARE(IniFile(sz.path()).read(u"脏台变空闲时间"_s, u"类型"_s), u"20"_s);

        svc.setPointsRule(true);
        QCOMPARE(h.scalar(u"select 只有房费计入积分 from 酒店设置"_s), u"是"_s);
        QCOMPARE(s.onlyRoomChargesEarnPoints, u"是"_s);
    }
};

QTEST_GUILESS_MAIN(TestBaseDataService)
#include "tst_basedataservice.moc"
