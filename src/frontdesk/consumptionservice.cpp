/*
 * Charges items to a room's open bill and edits the lines already there, reading the item
 * catalogue (酒店服务项目), the category flags (酒店美容类别) and the room row (酒店手牌表). add first validates
 * all input and reads the catalogue outside any transaction. Inside one transaction it then reads
 * (on PostgreSQL, locks) the room row, writes the line through OpenLines, issues stock, turns a
 * reserved room into an occupied one and records a ChangeFeed entry before committing. setPrice
 * and giveAway each rewrite one line in a transaction and log its fields before and after through
 * lineFields. add, setPrice, giveAway and markOld first call Rights::require with kConsumption;
 * the lookups do not.
 */
#include "consumptionservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "inventory/stockmovements.h"

using namespace Qt::StringLiterals;

namespace {

// The 使用状态 values that decide whether a room may take a charge; kOccupied is also written back
// when a reserved room takes its first line.
const QString kOccupied = u"占用"_s;
const QString kHourly = u"钟点房"_s;
const QString kReserved = u"预定"_s;

// stockKept is true only for the exact text "是" in 参与库存计算, so any other text, including an empty
// one, counts as not stock-kept.
ConsumptionService::Item itemRow(const SqlQuery& q) {
    ConsumptionService::Item it;
    it.code = q.text(u"项目编号"_s);
    it.name = q.text(u"项目名称"_s);
    it.category = q.text(u"项目类别"_s);
    it.pinyin = q.text(u"项目拼音"_s);
    it.price = q.money(u"项目价格"_s);
    it.stockKept = q.text(u"参与库存计算"_s) == u"是"_s;
    return it;
}

} // namespace

ConsumptionService::ConsumptionService(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

QList<ConsumptionService::Item> ConsumptionService::items(const QString& search) const {
    // like is case-sensitive on PostgreSQL and not on SQLite: compare lower case on both.
    SqlQuery q(m_db, u"select * from 酒店服务项目 where lower(项目拼音) like :项目拼音 order by 项目编号"_s);
    // The search is wrapped in % on both sides, so "ks" becomes "%ks%" and an empty search matches
    // every row whose pinyin is not null.
    q.bind(u"项目拼音"_s, u'%' + search.toLower() + u'%').exec();
    QList<Item> out;
    while (q.next())
        out << itemRow(q);
    return out;
}

// Exact match on 项目名称; when several rows share a name, the first row the database returns is used.
std::optional<ConsumptionService::Item> ConsumptionService::item(const QString& name) const {
    SqlQuery q(m_db, u"select * from 酒店服务项目 where 项目名称=:项目名称"_s);
    q.bind(u"项目名称"_s, name).exec();
    if (!q.next())
        return std::nullopt;
    return itemRow(q);
}

// An unknown item and a category with no row in 酒店美容类别 both give false; only the exact text "需要"
// gives true.
bool ConsumptionService::needsTechnician(const QString& itemName) const {
    const std::optional<Item> it = item(itemName);
    if (!it)
        return false;
    SqlQuery q(m_db, u"select 是否需要服务生 from 酒店美容类别 where 类别=:类别"_s);
    q.bind(u"类别"_s, it->category).exec();
    return q.next() && q.text(0) == u"需要"_s;
}

ConsumptionService::Added ConsumptionService::add(const QString& room, const QString& /*mainRoom*/,
                                                  const QString& itemName, const QString& quantityText,
                                                  const QString& technician,
                                                  const std::optional<QString>& priceText,
                                                  bool noDiscount) const {
    // The rights check and every validation run before Transaction::run, so refused input writes
    // nothing. A blank quantity gets its own message before parsing, and a parsed quantity must be
    // strictly above zero.
    Rights::require(m_settings, Rights::kConsumption);
    // Everything is checked before the transaction starts.
    if (quantityText.trimmed().isEmpty())
        throw HotelError(u"请填写消费数量"_s);
    Money quantity;
    if (!Money::tryParse(quantityText, &quantity))
        throw HotelError(u"消费数量必须是数字："_s + quantityText);
    if (quantity.isNegative() || quantity.isZero())
        throw HotelError(u"消费数量必须大于0"_s);
    const std::optional<Item> it = item(itemName);
    if (!it)
        throw HotelError(u"没有该服务项目："_s + itemName);
    // While room charges are computed automatically, an item named 房费 is refused.
    if (it->name == u"房费"_s && m_settings.roomChargesAutomatic())
        throw HotelError(u"自动计算房费时，项目名称不能设计为房费，请设置为其他名称"_s);
    // The catalogue price applies unless priceText is given; a given price may be zero but not
    // negative.
    Money price = it->price;
    if (priceText) {
        if (!Money::tryParse(*priceText, &price))
            throw HotelError(u"单价必须是数字："_s + *priceText);
        if (price.isNegative())
            throw HotelError(u"单价不能为负数："_s + *priceText);
    }
    // A category with no row here leaves the discount at "是" and asks for no technician; only the
    // exact "否" in 是否参与打折 turns the discount off.
    SqlQuery cat(m_db, u"select 是否需要服务生,是否参与打折 from 酒店美容类别 where 类别=:类别"_s);
    cat.bind(u"类别"_s, it->category).exec();
    QString discount = u"是"_s;
    if (cat.next()) {
        if (cat.text(0) == u"需要"_s && technician.trimmed().isEmpty())
            throw HotelError(u"该项目需要选择技师"_s);
        if (cat.text(1) == u"否"_s)
            discount = u"否"_s;
    }
    // noDiscount can only turn the discount off, never back on.
    if (noDiscount)
        discount = u"否"_s;
    // A line is credited only to a waiter of the list, as the window's chooser offers.
    if (!technician.trimmed().isEmpty()) {
        // The name is matched trimmed, which is also how the line stores it.
        SqlQuery w(m_db, u"select 1 from 服务员列表 where 姓名=:姓名"_s);
        w.bind(u"姓名"_s, technician.trimmed()).exec();
        if (!w.next())
            throw HotelError(u"没有该服务员："_s + technician.trimmed());
    }

    // The room row is read again inside the transaction because its state may have changed since
    // the checks above; the lambda's result becomes add's result.
    return Transaction::run(m_db, [&](Transaction& tx) {
        // The row lock makes the server wait for a check-out settling the group (SQLite's write
        // transaction already does).
        QString sql = u"select 使用状态,主牌 from 酒店手牌表 where 手牌号=:手牌号"_s;
        if (m_db.isPostgres())
            sql += u" for update"_s;
        SqlQuery r(m_db, sql);
        r.bind(u"手牌号"_s, room).exec();
        if (!r.next())
            throw HotelError(u"对不起，没有找到该房间号"_s);
        const QString state = r.text(0);
        // Only 占用, 钟点房 and 预定 rooms take a charge; any other state throws before anything is
        // written.
        if (state != kOccupied && state != kHourly && state != kReserved)
            throw HotelError(u"该手牌目前状态为："_s + state + u"，无法增加消费"_s);
        Added res;
        // The group as stored now: the window's may be stale (walked out or regrouped meanwhile). A
        // reserved room taking its first charge opens a bill of its own.
        res.mainRoom = state != kReserved && !r.text(1).isEmpty() ? r.text(1) : room;

        OpenLines::Line l;
        l.room = room;
        l.mainRoom = res.mainRoom;
        l.item = it->name;
        l.itemCode = it->code;
        l.price = price;
        l.quantity = quantity;
        // No discount is applied here, only the flag is stored; price 38 and quantity 2.5 give an
        // amount of 95.
        l.amount = price * quantity;
        l.technician = technician.trimmed();
        l.state = OpenLines::kServed;
        l.discount = discount;
        l.time = m_clock.now();
        l.operatorName = m_settings.operatorName;
        // The insert joins this transaction, and the new ID is returned to the caller in
        // res.lineId.
        res.lineId = OpenLines(m_db).insert(l);

        // The quantity is issued by item name from the configured default warehouse in the same
        // transaction as the line.
        StockMovements(m_db, m_settings.defaultWarehouse).issue(it->name, quantity);

        if (state == kReserved) {
            // Occupied from now, as its own main room, so that it can be checked out like any stay.
            SqlQuery u(m_db, u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:主牌,开单时间=:开单时间,"
                             "开单员=:开单员 where 手牌号=:手牌号"_s);
            // 开单时间 takes the line's own time, so the bill opens at the moment of its first charge.
            u.bind(u"使用状态"_s, kOccupied)
                .bind(u"主牌"_s, room)
                .bind(u"开单时间"_s, l.time)
                .bind(u"开单员"_s, m_settings.operatorName)
                .bind(u"手牌号"_s, room)
                .exec();
            res.roomWasReserved = true;
        }
        // The feed entry carries the room and the group it was charged to, stamped with the line's
        // time.
        ChangeFeed::record(m_db, m_settings, l.time, u"消费"_s, {room}, res.mainRoom);
        tx.commit();
        return res;
    });
}

// What the trail keeps of a line.
static QString lineFields(const OpenLines::Line& l) {
    // Only the ID, item, price, quantity and amount go into the trail; other fields of the line
    // are not logged.
    return OperationsLog::fields({{u"ID"_s, QString::number(l.id)},
                                  {u"消费项目"_s, l.item},
                                  {u"单价"_s, l.price.toString()},
                                  {u"消费数量"_s, l.quantity.toString()},
                                  {u"金额"_s, l.amount.toString()}});
}

// The price is parsed and checked before the transaction, and the line is read inside it, so a
// line deleted meanwhile is reported. The amount is recomputed from the stored quantity: quantity
// 3 at a new price of 12 gives 36. Discount flag, technician and state stay as they were.
OpenLines::Line ConsumptionService::setPrice(qint64 lineId, const QString& priceText) const {
    Rights::require(m_settings, Rights::kConsumption);
    Money price;
    if (!Money::tryParse(priceText, &price))
        throw HotelError(u"单价必须是数字："_s + priceText);
    if (price.isNegative())
        throw HotelError(u"单价不能为负数："_s + priceText);
    return Transaction::run(m_db, [&](Transaction& tx) {
        std::optional<OpenLines::Line> l = OpenLines(m_db).find(lineId);
        if (!l)
            throw HotelError(u"该消费记录已不存在"_s);
        // This copy, taken before the edit, lets the log show the old price and amount beside the
        // new ones.
        const OpenLines::Line was = *l;
        l->price = price;
        l->amount = price * l->quantity;
        SqlQuery(m_db, u"update 店内消费记录 set 单价=:单价,金额=:金额 where ID=:ID"_s)
            .bind(u"单价"_s, l->price)
            .bind(u"金额"_s, l->amount)
            .bind(u"ID"_s, lineId)
            .exec();
        OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kPrice, l->room, lineFields(was),
                             lineFields(*l));
        ChangeFeed::record(m_db, m_settings, m_clock.now(), OperationsLog::kPrice, {l->room});
        tx.commit();
        return *l;
    });
}

// Sets 金额 to a zero Money and leaves 单价 and 消费数量 as they were, so the line still shows what was
// given.
void ConsumptionService::giveAway(qint64 lineId) const {
    Rights::require(m_settings, Rights::kConsumption);
    Transaction::run(m_db, [&](Transaction& tx) {
        const std::optional<OpenLines::Line> was = OpenLines(m_db).find(lineId);
        SqlQuery q(m_db, u"update 店内消费记录 set 金额=:金额 where ID=:ID"_s);
        q.bind(u"金额"_s, Money()).bind(u"ID"_s, lineId).exec();
        // A missing row, in the update or in the read before it, means the line is gone; the throw
        // comes before anything is logged.
        if (q.rowsAffected() != 1 || !was)
            throw HotelError(u"该消费记录已不存在"_s);
        OpenLines::Line now = *was;
        now.amount = Money();
        OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kGiveAway, was->room,
                             lineFields(*was), lineFields(now));
        ChangeFeed::record(m_db, m_settings, m_clock.now(), OperationsLog::kGiveAway, {was->room});
        tx.commit();
    });
}

// Affects every line of the room in one statement, whatever its state; an unknown room updates
// nothing and raises no error.
void ConsumptionService::markOld(const QString& room) const {
    Rights::require(m_settings, Rights::kConsumption);
    SqlQuery(m_db, u"update 店内消费记录 set 新老=:新老 where 手牌号=:手牌号"_s)
        .bind(u"新老"_s, OpenLines::kOld)
        .bind(u"手牌号"_s, room)
        .exec();
}

// A room with no row gives a zero Money rather than an error.
Money ConsumptionService::deposit(const QString& room) const {
    SqlQuery q(m_db, u"select 押金 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next() ? q.money(0) : Money();
}

// Only 占用 and 钟点房 rooms are listed, so reserved rooms are left out. Each pair is (room, main
// room), in whatever order the database returns, since the query has no order by.
QList<QPair<QString, QString>> ConsumptionService::otherOccupiedRooms(const QString& except) const {
    SqlQuery q(m_db, u"select 手牌号,主牌 from 酒店手牌表 where (使用状态=:使用状态1 or "
                     "使用状态=:使用状态2) and 手牌号<>:手牌号"_s);
    q.bind(u"使用状态1"_s, kOccupied).bind(u"使用状态2"_s, kHourly).bind(u"手牌号"_s, except).exec();
    QList<QPair<QString, QString>> out;
    while (q.next())
        out << qMakePair(q.text(0), q.text(1));
    return out;
}

// A null line gets "删单F9"; an old line and any room charge, such as 原钟点房费, get "退单F9".
QString ConsumptionService::returnCaption(const OpenLines::Line* line) {
    return line && (line->isOld() || line->isRoomCharge()) ? u"退单F9"_s : u"删单F9"_s;
}
