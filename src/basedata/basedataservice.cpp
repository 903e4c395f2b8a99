/*
 * Validates and writes a hotel's basic data (rooms, room types, service categories, goods and
 * member card types) and the rule settings kept in an ini file and in AppSettings. Most database
 * writes follow one order: check the basic-data right, open a Transaction, validate against the
 * rows already stored, write, record the change with trail, then commit. A HotelError thrown
 * before commit leaves the transaction uncommitted. Rows refer to each other by name, so a rename
 * also updates the tables that hold the old name. The rule setters write their ini sections and
 * then copy the same values into the shared AppSettings. The listings read whole tables and sort
 * the rows in code.
 */
#include "basedataservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/pinyin.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "inventory/stockmovements.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The key written under every ini section by the rule setters. Each setting has its own section
// and uses this same key.
const QString kKey = u"类型"_s;

// Returns the trimmed text and throws the given message when only whitespace remains. For example,
// "  101 " becomes "101" and "   " throws.
QString required(const QString& value, const QString& message) {
    const QString v = value.trimmed();
    if (v.isEmpty())
        throw HotelError(message);
    return v;
}

// An hour of the day as typed, checked before it is written.
QString hourText(const QString& text, const QString& what) {
    bool ok = false;
    // toInt fails on text outside the int range, so an overflowing value is reported like a
    // non-number. The result is rebuilt from the number, so " 07" is stored as "7".
    const int h = text.trimmed().toInt(&ok);
    if (!ok || h < 0 || h > 23)
        throw HotelError(u"%1必须是0到23之间的整数！！"_s.arg(what));
    return QString::number(h);
}

// Like hourText, but with only a lower bound, which is inclusive. With minimum 1, "0" throws and "
// 30" is returned as "30".
QString wholeNumber(const QString& text, const QString& what, int minimum) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < minimum)
        throw HotelError(u"%1必须是不小于%2的整数！！"_s.arg(what).arg(minimum));
    return QString::number(n);
}

Money moneyField(const QString& text, const QString& what) {
    // Blank text is not an error. It yields a default-constructed Money, which callers then treat
    // like any other amount.
    if (text.trimmed().isEmpty())
        return Money();
    Money m;
    if (!Money::tryParse(text, &m))
        throw HotelError(u"%1“%2”不是有效的数字！！"_s.arg(what, text.trimmed()));
    return m;
}

// A price, cost or commission: never negative, and small enough that quantities times it cannot overflow.
Money boundedAmount(Money m, const QString& what, Money maximum = Money::fromInt(100000000)) {
    // Returns the amount unchanged, so callers can validate and assign in one expression. Both
    // bounds are inclusive: 0 and exactly the maximum pass. Commission passes a maximum of 100.
    if (m.isNegative())
        throw HotelError(u"%1不能为负数！！"_s.arg(what));
    if (m > maximum)
        throw HotelError(u"%1不能大于%2！！"_s.arg(what, maximum.toString()));
    return m;
}

// The room states in which a room holds no guest, no bill and no reservation. A room without
// a state (created before new rooms started idle) holds nothing either.
bool isVacantState(const QString& state) {
    return state.isEmpty() || state == u"空闲"_s || state == u"停用"_s;
}

// "房间 101、102、103、104、105 等 12 间": what still uses a name, for the refusal.
QString listOf(const QString& noun, const QStringList& names, const QString& unit) {
    // No more than five names are shown, and the count covers every name. Twelve rooms give the
    // first five joined by "、" followed by " 等 12 间". Five or fewer names get no suffix.
    constexpr int kShown = 5;
    QString out = noun + u' ' + names.mid(0, kShown).join(u"、"_s);
    if (names.size() > kShown)
        out += u" 等 %1 %2"_s.arg(names.size()).arg(unit);
    return out;
}

// Runs a query with one bound parameter and returns the first column of each row as text, in the
// query's own order. A query with no rows gives an empty list.
QStringList column(const DbSession& db, const QString& sql, const QString& name, const QString& value) {
    SqlQuery q(db, sql);
    q.bind(name, value).exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

} // namespace

// Only references are kept, so db, settings and clock must outlive the service. The settings are
// held non-const because the rule setters update them.
BaseDataService::BaseDataService(const DbSession& db, AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

// Matches the number exactly as given, with no trimming. Callers pass already-trimmed text where
// it matters.
bool BaseDataService::roomExists(const QString& room) const {
    SqlQuery q(m_db, u"select 1 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next();
}

// Any row in 店内消费记录 under this room counts. Both updateRoom and deleteRoom refuse while one
// exists.
bool BaseDataService::roomHasOpenLines(const QString& room) const {
    SqlQuery q(m_db, u"select 1 from 店内消费记录 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next();
}

// A basic data change in the trail, inside the caller's transaction.
static void trail(const DbSession& db, const AppSettings& s, const Clock& clock, const QString& subject,
                  const QString& before, const QString& after) {
    // The log entry and the change-feed entry share one timestamp, taken once. Callers run this
    // just before tx.commit, so the change and its trail are committed together.
    const QDateTime at = clock.now();
    OperationsLog::write(db, s, at, OperationsLog::kBaseData, subject, before, after);
    ChangeFeed::record(db, s, at, OperationsLog::kBaseData, {});
}

BaseDataService::BatchResult BaseDataService::createRoomBatch(const QString& fromText, const QString& toText,
                                                              const QString& prefix,
                                                              const QString& roomType) const {
    // The right is checked before any input is parsed.
    Rights::require(m_settings, Rights::kBasicData);
    if (fromText.trimmed().isEmpty() || toText.trimmed().isEmpty())
        throw HotelError(u"手牌范围填写错误！！"_s);
    if (roomType.trimmed().isEmpty())
        throw HotelError(u"包房类型填写错误！！"_s);
    bool okFrom = false, okTo = false;
    // Read as 64-bit numbers, so large room numbers parse. Negative numbers are refused below.
    const qint64 from = fromText.trimmed().toLongLong(&okFrom);
    const qint64 to = toText.trimmed().toLongLong(&okTo);
    if (!okFrom || !okTo || from < 0 || to < 0)
        throw HotelError(u"手牌范围填写错误！！手牌范围必须是整数。"_s);
    // At most 1000 rooms per call: from 1 to 1000 passes (the difference is 999), while from 1 to
    // 1001 throws. When to is below from, the difference is negative, the loop adds nothing and
    // the result is empty.
    if (to - from >= 1000)
        throw HotelError(u"手牌范围填写错误！！一次最多增加1000个房间。"_s);

    // Names are the trimmed prefix followed by the plain number, with no padding. Prefix "A" from
    // 8 to 10 gives A8, A9 and A10.
    BatchResult r;
    for (qint64 n = from; n <= to; ++n)
        r.created << prefix.trimmed() + QString::number(n);
    Transaction tx(m_db);
    // The type check and the existence checks run inside the transaction that does the inserts.
    requireRoomType(roomType);
    // Every name is checked before anything is inserted. A clash on the last room throws with no
    // row written.
    for (const QString& room : r.created) {
        if (roomExists(room))
            throw HotelError(u"房间 %1 已经存在，没有增加任何房间！！"_s.arg(room));
    }
    // A new room is idle at once: it shows on the board, counts and can be checked in.
    SqlQuery ins(m_db,
                 u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) values (:手牌号,:包房类型,:使用状态)"_s);
    // One prepared statement is rebound and executed for each room.
    for (const QString& room : r.created)
        ins.bind(u"手牌号"_s, room).bind(u"包房类型"_s, roomType).bind(u"使用状态"_s, u"空闲"_s).exec();
    // One trail entry covers the whole batch: the subject is the fixed word and the after-text is
    // the comma-joined list.
    trail(m_db, m_settings, m_clock, u"房间"_s, QString(),
          u"新增="_s + r.created.join(u',') + u"；包房类型="_s + roomType);
    tx.commit();
    return r;
}

void BaseDataService::addRoom(const QString& roomText, const QString& roomType) const {
    Rights::require(m_settings, Rights::kBasicData);
    // The room number is trimmed, but the type is not. requireRoomType matches the type exactly.
    const QString room = required(roomText, u"请输入手牌号！！"_s);
    Transaction tx(m_db);
    requireRoomType(roomType);
    if (roomExists(room))
        throw HotelError(u"房间 %1 已经存在！！"_s.arg(room));
    SqlQuery(m_db,
             u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) values (:手牌号,:包房类型,:使用状态)"_s)
        .bind(u"手牌号"_s, room)
        .bind(u"包房类型"_s, roomType)
        .bind(u"使用状态"_s, u"空闲"_s)
        .exec();
    trail(m_db, m_settings, m_clock, room, QString(), u"包房类型="_s + roomType);
    tx.commit();
}

void BaseDataService::updateRoom(const QString& room, const QString& newNumberText,
                                 const QString& roomType) const {
    Rights::require(m_settings, Rights::kBasicData);
    // The new number is trimmed, while the current number is used as given.
    const QString newNumber = required(newNumberText, u"请输入手牌号！！"_s);
    Transaction tx(m_db);
    if (!roomExists(room))
        throw HotelError(u"房间 %1 不存在！！"_s.arg(room));
    // Open bill lines block any edit, even a change of type alone.
    if (roomHasOpenLines(room))
        throw HotelError(u"此房间正在消费，不能修改"_s);
    requireRoomType(roomType);
    // Vacancy and the duplicate check apply only when the number changes. A type-only change of a
    // room in another state, with no open bill lines, is allowed.
    if (newNumber != room) {
        requireVacant(room, u"修改手牌号"_s);
        if (roomExists(newNumber))
            throw HotelError(u"房间 %1 已经存在！！"_s.arg(newNumber));
        // The room's reservations follow it to its new number.
        SqlQuery(m_db, u"update 预定信息 set 手牌号=:新号 where 手牌号=:手牌号"_s)
            .bind(u"新号"_s, newNumber)
            .bind(u"手牌号"_s, room)
            .exec();
    }
    // Number and type change in one statement. When the number is unchanged, 手牌号 is simply set to
    // itself. Reservations were moved first, in the same transaction.
    SqlQuery(m_db, u"update 酒店手牌表 set 手牌号=:新号, 包房类型=:包房类型 where 手牌号=:手牌号"_s)
        .bind(u"新号"_s, newNumber)
        .bind(u"包房类型"_s, roomType)
        .bind(u"手牌号"_s, room)
        .exec();
    trail(m_db, m_settings, m_clock, room, u"手牌号="_s + room,
          u"手牌号="_s + newNumber + u"；包房类型="_s + roomType);
    tx.commit();
}

void BaseDataService::requireVacant(const QString& room, const QString& action) const {
    SqlQuery q(m_db, u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    // A missing row gives an empty state, which isVacantState treats as vacant.
    const QString state = q.next() ? q.text(0) : QString();
    if (!isVacantState(state))
        throw HotelError(
            u"房间 %1 目前状态为：%2，只有空闲或停用的房间才能%3！！"_s.arg(room, state, action));
    // Another room whose bill this room heads (a group left behind) would lose its main room.
    const QStringList members =
        column(m_db, u"select 手牌号 from 酒店手牌表 where 主牌=:主牌 and 手牌号<>:主牌 order by 手牌号"_s,
               u"主牌"_s, room);
    if (!members.isEmpty())
        throw HotelError(
            u"房间 %1 是%2 的主牌，不能%3！！"_s.arg(room, listOf(u"房间"_s, members, u"间"_s), action));
}

void BaseDataService::requireRoomType(const QString& roomType) const {
    // An exact, case-sensitive match on the stored name.
    SqlQuery q(m_db, u"select 1 from 酒店包房类型 where 包房类型=:包房类型"_s);
    q.bind(u"包房类型"_s, roomType).exec();
    if (!q.next())
        throw HotelError(u"包房类型 %1 不存在！！"_s.arg(roomType));
}

void BaseDataService::deleteRoom(const QString& room) const {
    Rights::require(m_settings, Rights::kBasicData);
    Transaction tx(m_db);
    if (!roomExists(room))
        throw HotelError(u"房间 %1 不存在！！"_s.arg(room));
    if (roomHasOpenLines(room))
        throw HotelError(u"此房间正在消费，不能删除"_s);
    // The checks run in this order: existence, open bill lines, state and group head. The first
    // failing check decides the message.
    requireVacant(room, u"删除"_s);
    SqlQuery(m_db, u"delete from 酒店手牌表 where 手牌号=:手牌号"_s).bind(u"手牌号"_s, room).exec();
    trail(m_db, m_settings, m_clock, room, u"手牌号="_s + room, QString());
    tx.commit();
}

void BaseDataService::saveRoomType(const QString& oldName, const QString& nameText, Money dayPrice,
                                   Money hourPrice) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString name = required(nameText, u"请输入包房类型！！"_s);
    // The results are discarded; these calls only validate the prices before the transaction
    // opens.
    boundedAmount(dayPrice, u"单价"_s);
    boundedAmount(hourPrice, u"钟点房价"_s);
    Transaction tx(m_db);
    SqlQuery dup(m_db, u"select 1 from 酒店包房类型 where 包房类型=:包房类型"_s);
    dup.bind(u"包房类型"_s, name).exec();
    // The duplicate check is skipped when the name is unchanged, so re-saving a type passes. For a
    // new type (oldName empty), any existing row of that name throws.
    if (name != oldName && dup.next())
        throw HotelError(u"包房类型 %1 已经存在！！"_s.arg(name));
    // An empty oldName means create. Any other value edits the row that has that name.
    if (oldName.isEmpty()) {
        SqlQuery(m_db,
                 u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values (:包房类型,:单价,:钟点房价)"_s)
            .bind(u"包房类型"_s, name)
            .bind(u"单价"_s, dayPrice)
            .bind(u"钟点房价"_s, hourPrice)
            .exec();
    } else {
        SqlQuery upd(m_db, u"update 酒店包房类型 set 包房类型=:包房类型, 单价=:单价, "
                           "钟点房价=:钟点房价 where 包房类型=:原类型"_s);
        upd.bind(u"包房类型"_s, name)
            .bind(u"单价"_s, dayPrice)
            .bind(u"钟点房价"_s, hourPrice)
            .bind(u"原类型"_s, oldName)
            .exec();
        // No matched row means oldName was not found. The throw comes before rooms are moved to a
        // name that was never saved.
        if (upd.rowsAffected() == 0)
            throw HotelError(u"包房类型 %1 不存在！！"_s.arg(oldName));
        // Rooms know their type by name: they follow it, occupied ones too.
        if (name != oldName)
            SqlQuery(m_db, u"update 酒店手牌表 set 包房类型=:包房类型 where 包房类型=:原类型"_s)
                .bind(u"包房类型"_s, name)
                .bind(u"原类型"_s, oldName)
                .exec();
    }
    // The before-text is just the old name. The after-text lists all three saved fields.
    trail(m_db, m_settings, m_clock, name, oldName,
          OperationsLog::fields({{u"包房类型"_s, name},
                                 {u"单价"_s, dayPrice.toString()},
                                 {u"钟点房价"_s, hourPrice.toString()}}));
    tx.commit();
}

void BaseDataService::deleteRoomType(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    Transaction tx(m_db);
    // Every room still using the type is listed in room order, so the refusal can name them.
    const QStringList rooms =
        column(m_db, u"select 手牌号 from 酒店手牌表 where 包房类型=:包房类型 order by 手牌号"_s,
               u"包房类型"_s, name);
    if (!rooms.isEmpty())
        throw HotelError(
            u"包房类型 %1 还有%2 在用，不能删除！！"_s.arg(name, listOf(u"房间"_s, rooms, u"间"_s)));
    SqlQuery(m_db, u"delete from 酒店包房类型 where 包房类型=:包房类型"_s).bind(u"包房类型"_s, name).exec();
    trail(m_db, m_settings, m_clock, name, u"包房类型="_s + name, QString());
    tx.commit();
}

void BaseDataService::saveCategory(const QString& oldName, const QString& nameText,
                                   const QString& needsWaiter, const QString& discountable) const {
    Rights::require(m_settings, Rights::kBasicData);
    // The waiter choice is checked before the name. The discount flag is stored as given, without
    // a check.
    if (needsWaiter.trimmed().isEmpty())
        throw HotelError(u"请选择是否需要服务生！！"_s);
    const QString name = required(nameText, u"请输入类别！！"_s);
    Transaction tx(m_db);
    SqlQuery dup(m_db, u"select 1 from 酒店美容类别 where 类别=:类别"_s);
    dup.bind(u"类别"_s, name).exec();
    if (name != oldName && dup.next())
        throw HotelError(u"服务类别 %1 已经存在！！"_s.arg(name));
    if (oldName.isEmpty()) {
        SqlQuery(
            m_db,
            u"insert into 酒店美容类别 (类别,是否需要服务生,是否参与打折) values (:类别,:服务生,:打折)"_s)
            .bind(u"类别"_s, name)
            .bind(u"服务生"_s, needsWaiter)
            .bind(u"打折"_s, discountable)
            .exec();
    } else {
        SqlQuery upd(m_db, u"update 酒店美容类别 set 类别=:类别, 是否需要服务生=:服务生, "
                           "是否参与打折=:打折 where 类别=:原类别"_s);
        upd.bind(u"类别"_s, name)
            .bind(u"服务生"_s, needsWaiter)
            .bind(u"打折"_s, discountable)
            .bind(u"原类别"_s, oldName)
            .exec();
        // As with room types, zero matched rows means the old category is missing. Items are
        // renamed only after this check passes.
        if (upd.rowsAffected() == 0)
            throw HotelError(u"服务类别 %1 不存在！！"_s.arg(oldName));
        // Items find their waiter and discount rules through the category name.
        if (name != oldName)
            SqlQuery(m_db, u"update 酒店服务项目 set 项目类别=:类别 where 项目类别=:原类别"_s)
                .bind(u"类别"_s, name)
                .bind(u"原类别"_s, oldName)
                .exec();
    }
    trail(m_db, m_settings, m_clock, name, oldName,
          OperationsLog::fields(
              {{u"类别"_s, name}, {u"是否需要服务生"_s, needsWaiter}, {u"是否参与打折"_s, discountable}}));
    tx.commit();
}

void BaseDataService::deleteCategory(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    Transaction tx(m_db);
    // Items are ordered by code, then name, so the refusal lists them in the same order as the
    // item listing.
    const QStringList items =
        column(m_db, u"select 项目名称 from 酒店服务项目 where 项目类别=:类别 order by 项目编号, 项目名称"_s,
               u"类别"_s, name);
    if (!items.isEmpty())
        throw HotelError(
            u"服务类别 %1 还有%2 在用，不能删除！！"_s.arg(name, listOf(u"服务项目"_s, items, u"项"_s)));
    SqlQuery(m_db, u"delete from 酒店美容类别 where 类别=:类别"_s).bind(u"类别"_s, name).exec();
    trail(m_db, m_settings, m_clock, name, u"类别="_s + name, QString());
    tx.commit();
}

QStringList BaseDataService::stockHeld(const QString& goods) const {
    // Rows with both quantity and total at zero are skipped. A kept row is shown as "<warehouse>
    // <quantity>", so one with zero quantity but a nonzero total appears with quantity 0.
    SqlQuery q(m_db, u"select 库房名称, 当前库存, 库存总额 from 库存总表 where 项目名称=:项目名称 "
                     "order by 库房名称"_s);
    q.bind(u"项目名称"_s, goods).exec();
    QStringList out;
    while (q.next()) {
        if (!q.money(1).isZero() || !q.money(2).isZero())
            out << u"%1 %2"_s.arg(q.text(0), q.money(1).toString());
    }
    return out;
}

void BaseDataService::saveItem(const QString& oldName, const Item& item) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString name = required(item.name, u"请输入项目名称！！"_s);
    const QString code = item.code.trimmed();
    // Each amount is parsed and then bounded. Commission is capped at 100 instead of the default
    // maximum.
    const Money price = boundedAmount(moneyField(item.price, u"销售价格"_s), u"销售价格"_s);
    const Money cost = boundedAmount(moneyField(item.cost, u"成本"_s), u"成本"_s);
    const Money commission =
        boundedAmount(moneyField(item.commission, u"项目提成"_s), u"项目提成"_s, Money::fromInt(100));
    const QString stockFlag = item.stockKept ? u"是"_s : u"否"_s;
    Transaction tx(m_db);
    SqlQuery dup(m_db, u"select 1 from 酒店服务项目 where 项目名称=:项目名称"_s);
    dup.bind(u"项目名称"_s, name).exec();
    // The same rule as for room types: an unchanged name passes, and a new item may not reuse any
    // stored name.
    if (name != oldName && dup.next())
        throw HotelError(u"服务项目 %1 已经存在！！"_s.arg(name));
    // Items are looked up by code at the counter: a code names one item.
    if (!code.isEmpty()) {
        SqlQuery sameCode(m_db, u"select 项目名称 from 酒店服务项目 where 项目编号=:项目编号"_s);
        sameCode.bind(u"项目编号"_s, code).exec();
        // Any other item holding this code throws. While editing, the item's own row still carries
        // oldName, so its current code passes. For a new item, any holder of the code throws.
        while (sameCode.next()) {
            if (oldName.isEmpty() || sameCode.text(0) != oldName)
                throw HotelError(u"项目编码 %1 已被服务项目 %2 使用！！"_s.arg(code, sameCode.text(0)));
        }
    }
    const bool renamed = !oldName.isEmpty() && name != oldName;
    if (renamed) {
        // Stock rows left under the new name by goods deleted earlier: an empty one gives way,
        // one holding stock is not silently merged.
        const QStringList held = stockHeld(name);
        if (!held.isEmpty())
            throw HotelError(
                u"库存总表中“%1”还有库存（%2），不能改为此名称！！"_s.arg(name, held.join(u"、"_s)));
        SqlQuery(m_db, u"delete from 库存总表 where 项目名称=:项目名称"_s).bind(u"项目名称"_s, name).exec();
    }
    // The insert and the update bind the same placeholders. Only the update also needs :原名称.
    const QString sql =
        oldName.isEmpty()
            ? u"insert into 酒店服务项目 "
              "(项目编号,项目名称,项目拼音,项目类别,项目价格,成本,提成,项目描述,参与库存计算) "
              "values "
              "(:项目编号,:项目名称,:项目拼音,:项目类别,:项目价格,:成本,:提成,:项目描述,:参与库存计算)"_s
            : u"update 酒店服务项目 set 项目编号=:项目编号, 项目名称=:项目名称, 项目拼音=:项目拼音, "
              "项目类别=:项目类别, 项目价格=:项目价格, 成本=:成本, 提成=:提成, 项目描述=:项目描述, "
              "参与库存计算=:参与库存计算 where 项目名称=:原名称"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"项目编号"_s, code)
        .bind(u"项目名称"_s, name)
        .bind(u"项目拼音"_s, item.pinyin.trimmed().toLower().left(20))
        .bind(u"项目类别"_s, item.category)
        .bind(u"项目价格"_s, price)
        .bind(u"成本"_s, cost)
        .bind(u"提成"_s, commission.toDouble())
        .bind(u"项目描述"_s, item.description)
        .bind(u"参与库存计算"_s, stockFlag);
    if (!oldName.isEmpty())
        q.bind(u"原名称"_s, oldName);
    q.exec();
    // Zero matched rows on an edit means oldName is missing. The throw comes before any dependent
    // table is renamed.
    if (!oldName.isEmpty() && q.rowsAffected() == 0)
        throw HotelError(u"服务项目 %1 不存在！！"_s.arg(oldName));
    if (renamed) {
        // Everything that finds the goods by name follows: its stock rows, the open bill lines
        // (returns put stock back by name) and the stock documents (deleting one moves stock).
        for (const QString& update :
             {u"update 库存总表 set 项目名称=:项目名称 where 项目名称=:原名称"_s,
              u"update 店内消费记录 set 消费项目=:项目名称 where 消费项目=:原名称"_s,
              u"update 采购进货明细表 set 项目名称=:项目名称 where 项目名称=:原名称"_s,
              u"update 采购退货明细表 set 项目名称=:项目名称 where 项目名称=:原名称"_s,
              u"update 报损明细表 set 项目名称=:项目名称 where 项目名称=:原名称"_s})
            SqlQuery(m_db, update).bind(u"项目名称"_s, name).bind(u"原名称"_s, oldName).exec();
    }
    // Runs after the rename, so it matches bill lines by the new name and gives them the item's
    // current code.
    if (!oldName.isEmpty())
        SqlQuery(m_db, u"update 店内消费记录 set 项目编号=:项目编号 where 消费项目=:项目名称"_s)
            .bind(u"项目编号"_s, code)
            .bind(u"项目名称"_s, name)
            .exec();
    // Only a new stock-kept item opens its stock row; editing never touches stock. A row that
    // still holds stock (goods deleted and taken up again) is kept as it is, not reset to 0.
    if (oldName.isEmpty() && item.stockKept) {
        SqlQuery row(m_db, u"select 当前库存, 库存总额 from 库存总表 where 项目名称=:项目名称 and "
                           "库房名称=:库房名称"_s);
        row.bind(u"项目名称"_s, name).bind(u"库房名称"_s, m_settings.defaultWarehouse).exec();
        // A row counts as holding stock when it has a nonzero quantity or a nonzero total. With no
        // row, or an all-zero row, openRow is called.
        const bool holdsStock = row.next() && (!row.money(0).isZero() || !row.money(1).isZero());
        if (!holdsStock) {
            // A blank typed cost passes nullopt rather than the zero-valued Money, so openRow
            // leaves the unit cost empty.
            const std::optional<Money> stockCost =
                item.cost.trimmed().isEmpty() ? std::nullopt : std::optional<Money>(cost);
            StockMovements(m_db, m_settings.defaultWarehouse).openRow(name, stockCost);
        }
    }
    trail(m_db, m_settings, m_clock, name, oldName,
          OperationsLog::fields(
              {{u"项目名称"_s, name}, {u"项目价格"_s, price.toString()}, {u"成本"_s, cost.toString()}}));
    tx.commit();
}

void BaseDataService::deleteItem(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    Transaction tx(m_db);
    // Each room with a bill line for this goods item is listed once, in room order.
    const QStringList rooms =
        column(m_db, u"select distinct 手牌号 from 店内消费记录 where 消费项目=:项目名称 order by 手牌号"_s,
               u"项目名称"_s, name);
    if (!rooms.isEmpty())
        throw HotelError(u"服务项目 %1 还在%2 的未结账消费中，不能删除！！"_s.arg(
            name, listOf(u"房间"_s, rooms, u"间"_s)));
    // Stock is checked only after bill lines, so a goods item that is both billed and stocked is
    // refused for its bills.
    const QStringList held = stockHeld(name);
    if (!held.isEmpty())
        throw HotelError(u"服务项目 %1 还有库存（%2），不能删除！！"_s.arg(name, held.join(u"、"_s)));
    SqlQuery(m_db, u"delete from 酒店服务项目 where 项目名称=:项目名称"_s).bind(u"项目名称"_s, name).exec();
    trail(m_db, m_settings, m_clock, name, u"项目名称="_s + name, QString());
    tx.commit();
}

void BaseDataService::renameRoomType(const QString& oldName, const QString& newName) const {
    // The current prices are read before saveRoomType opens its own transaction and checks the
    // right. Everything except the name is kept.
    SqlQuery q(m_db, u"select 单价, 钟点房价 from 酒店包房类型 where 包房类型=:包房类型"_s);
    q.bind(u"包房类型"_s, oldName).exec();
    if (!q.next())
        throw HotelError(u"包房类型 %1 不存在！！"_s.arg(oldName));
    saveRoomType(oldName, newName, q.money(0), q.money(1));
}

void BaseDataService::renameCategory(const QString& oldName, const QString& newName) const {
    // Reads both flags as stored and passes them back unchanged, so only the name differs.
    SqlQuery q(m_db, u"select 是否需要服务生, 是否参与打折 from 酒店美容类别 where 类别=:类别"_s);
    q.bind(u"类别"_s, oldName).exec();
    if (!q.next())
        throw HotelError(u"服务类别 %1 不存在！！"_s.arg(oldName));
    saveCategory(oldName, newName, q.text(0), q.text(1));
}

std::optional<BaseDataService::Item> BaseDataService::item(const QString& name) const {
    // Loads every item through items() and returns the first exact name match, in that listing's
    // order.
    for (const Item& i : items()) {
        if (i.name == name)
            return i;
    }
    return std::nullopt;
}

void BaseDataService::renameItem(const QString& oldName, const QString& newName) const {
    std::optional<Item> i = item(oldName);
    if (!i)
        throw HotelError(u"服务项目 %1 不存在！！"_s.arg(oldName));
    // Only name and pinyin change. Price, cost and commission go back to saveItem as the text
    // items() produced, and are parsed again.
    i->name = newName;
    i->pinyin = Pinyin::abbreviation(newName.trimmed());
    saveItem(oldName, *i);
}

void BaseDataService::saveCardType(const QString& oldName, const QString& nameText, const QString& rateText,
                                   const QString& commissionText, const QString& description) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString name = required(nameText, u"请输入卡类型！！"_s);
    const Money rate = moneyField(rateText, u"折扣率"_s);
    // The range is inclusive at both ends: 10 means no discount, 0 passes, and 10.5 throws. A
    // blank rate passes as a default Money.
    if (rate.isNegative() || rate > Money::fromInt(10))
        throw HotelError(u"折扣率必须在0到10之间（10为不打折）！！"_s);
    const Money commission = moneyField(commissionText, u"办卡提成"_s);
    const QString sql =
        oldName.isEmpty()
            ? u"insert into 会员卡类型 (会员卡类型,折扣率,提成,描述) values (:类型,:折扣率,:提成,:描述)"_s
            : u"update 会员卡类型 set 会员卡类型=:类型, 折扣率=:折扣率, 提成=:提成, 描述=:描述 "
              "where 会员卡类型=:原类型"_s;
    Transaction tx(m_db);
    SqlQuery q(m_db, sql);
    q.bind(u"类型"_s, name)
        .bind(u"折扣率"_s, rate.toDouble())
        .bind(u"提成"_s, commission.toDouble())
        .bind(u"描述"_s, description);
    if (!oldName.isEmpty())
        q.bind(u"原类型"_s, oldName);
    q.exec();
    trail(m_db, m_settings, m_clock, name, oldName,
          OperationsLog::fields(
              {{u"会员卡类型"_s, name}, {u"折扣率"_s, rate.toString()}, {u"提成"_s, commission.toString()}}));
    tx.commit();
}

void BaseDataService::deleteCardType(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    // Deleting a name that is not stored removes nothing and raises no error.
    SqlQuery(m_db, u"delete from 会员卡类型 where 会员卡类型=:类型"_s).bind(u"类型"_s, name).exec();
}

void BaseDataService::setDirtyRoomRule(IniFile& sz, const QString& mode, const QString& minutesText) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString minutes = wholeNumber(minutesText, u"脏台变空闲时间"_s, 1);
    // Only the exact word 自动 is kept. Any other mode, including an empty one, is stored as 手工.
    const QString m = mode == u"自动"_s ? mode : u"手工"_s;
    // The ini file is written before AppSettings. A failed minutes check throws before either is
    // touched.
    sz.write(u"脏台变空闲"_s, kKey, m);
    sz.write(u"脏台变空闲时间"_s, kKey, minutes);
    m_settings.dirtyToIdle = m;
    m_settings.dirtyToIdleMinutes = minutes;
}

void BaseDataService::setRoomChargeRule(IniFile& sz, bool automatic, bool halfDayMinimum) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString mode = automatic ? u"自动计算"_s : u"不自动计算"_s;
    // The half-day option stores "0.5"; otherwise "1" is stored.
    const QString days = halfDayMinimum ? u"0.5"_s : u"1"_s;
    sz.write(u"房费自动计算"_s, kKey, mode);
    sz.write(u"起始天数"_s, kKey, days);
    m_settings.roomChargeMode = mode;
    m_settings.minimumDays = days;
}

void BaseDataService::setSurchargeHours(IniFile& sz, const QString& halfDay, const QString& fullDay) const {
    Rights::require(m_settings, Rights::kBasicData);
    // Both hours are validated before either is written, so a bad full-day hour leaves the
    // half-day setting unchanged too.
    const QString half = hourText(halfDay, u"追加半天时间"_s);
    const QString full = hourText(fullDay, u"追加一天时间"_s);
    sz.write(u"追加半天时间"_s, kKey, half);
    sz.write(u"追加一天时间"_s, kKey, full);
    m_settings.halfDayHour = half;
    m_settings.fullDayHour = full;
}

void BaseDataService::setPrecision(IniFile& sz, const QString& precision, const QString& process) const {
    Rights::require(m_settings, Rights::kBasicData);
    // No precision chosen (a stored word that matched none of the four): only the process is written.
    if (!precision.isEmpty()) {
        sz.write(u"计算精度"_s, kKey, precision);
        m_settings.roundingRule = precision;
    }
    sz.write(u"计算过程"_s, kKey, process);
    m_settings.discountRule = process;
}

void BaseDataService::setHourlyRule(IniFile& sz, const QString& minimumText, const QString& toDayText) const {
    Rights::require(m_settings, Rights::kBasicData);
    // Both values must be whole numbers of at least 1. Both are checked before anything is
    // written.
    const QString minimum = wholeNumber(minimumText, u"钟点房最短时间"_s, 1);
    const QString toDay = wholeNumber(toDayText, u"钟点房转全天房的小时数"_s, 1);
    sz.write(u"钟点房最短时间"_s, kKey, minimum);
    sz.write(u"钟点房几小时转全天房"_s, kKey, toDay);
    m_settings.hourlyMinimumHours = minimum;
    m_settings.hourlyToDayHours = toDay;
}

void BaseDataService::setBillStyle(IniFile& sz, const QString& style) const {
    Rights::require(m_settings, Rights::kBasicData);
    // The style text is stored as given, without validation.
    sz.write(u"默认自定义打印报表样式"_s, kKey, style);
    m_settings.billPrintStyle = style;
}

void BaseDataService::setHotelInfo(const QString& name, const QString& phone, const QString& address) const {
    Rights::require(m_settings, Rights::kBasicData);
    // The update has no where clause, so it sets every row of 酒店设置. AppSettings follows once the
    // statement has run.
    SqlQuery(m_db, u"update 酒店设置 set 酒店名称=:名称, 酒店电话=:电话, 酒店地址=:地址"_s)
        .bind(u"名称"_s, name)
        .bind(u"电话"_s, phone)
        .bind(u"地址"_s, address)
        .exec();
    m_settings.hotelName = name;
    m_settings.hotelPhone = phone;
    m_settings.hotelAddress = address;
}

void BaseDataService::setPointsRule(bool onlyRoomCharges) const {
    Rights::require(m_settings, Rights::kBasicData);
    // The flag is stored as the text 是 or 否, the same form AppSettings keeps.
    const QString v = onlyRoomCharges ? u"是"_s : u"否"_s;
    SqlQuery(m_db, u"update 酒店设置 set 只有房费计入积分=:只有房费计入积分"_s)
        .bind(u"只有房费计入积分"_s, v)
        .exec();
    m_settings.onlyRoomChargesEarnPoints = v;
}

void BaseDataService::setDoorLock(const QString& hotelId, const QString& password, const QString& model,
                                  const QString& port) const {
    Rights::require(m_settings, Rights::kBasicData);
    // The encoder takes each as an 8-byte text: a longer one would be cut on every card.
    if (hotelId.trimmed().toLocal8Bit().size() > 8)
        throw HotelError(u"酒店标识不能超过8个字符"_s);
    // The password is checked and stored untrimmed, while the hotel id is trimmed before both.
    if (password.toLocal8Bit().size() > 8)
        throw HotelError(u"酒店密码不能超过8个字符"_s);
    SqlQuery(m_db, u"update 门锁设置 set 酒店标识=:标识, 酒店密码=:密码, 门锁型号=:型号, 通讯端口=:端口"_s)
        .bind(u"标识"_s, hotelId.trimmed())
        .bind(u"密码"_s, password)
        .bind(u"型号"_s, model)
        .bind(u"端口"_s, port)
        .exec();
}

QList<BaseDataService::RoomRow> BaseDataService::rooms() const {
    SqlQuery q(m_db, u"select 手牌号,包房类型,使用状态 from 酒店手牌表"_s);
    q.exec();
    QList<RoomRow> out;
    while (q.next())
        out << RoomRow{q.text(0), q.text(1), q.text(2)};
    // Sorted here rather than by the server's collation, so both engines list alike.
    std::sort(out.begin(), out.end(), [](const RoomRow& a, const RoomRow& b) { return a.room < b.room; });
    return out;
}

QList<BaseDataService::Item> BaseDataService::items() const {
    SqlQuery q(m_db, u"select 项目编号,项目名称,项目类别,项目价格,成本,提成,参与库存计算,项目拼音,"
                     "项目描述 from 酒店服务项目"_s);
    q.exec();
    QList<Item> out;
    while (q.next()) {
        Item i;
        i.code = q.text(0);
        i.name = q.text(1);
        i.category = q.text(2);
        i.price = q.money(3).toString();
        i.cost = q.money(4).toString();
        // A null commission is shown as "0". Otherwise the column is read by name as a number and
        // formatted through Money.
        i.commission = q.value(5).isNull() ? u"0"_s : Money::fromDouble(q.number(u"提成"_s)).toString();
        i.stockKept = q.text(6) == u"是"_s;
        i.pinyin = q.text(7);
        i.description = q.text(8);
        out << i;
    }
    // Items sort by code first and by name only among equal codes, so items with an empty code
    // come first.
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
        return a.code != b.code ? a.code < b.code : a.name < b.name;
    });
    return out;
}

QStringList BaseDataService::roomTypeNames() const {
    // Ordered by id, so types appear in the order their rows were inserted.
    SqlQuery q(m_db, u"select 包房类型 from 酒店包房类型 order by id"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

BaseDataService::HotelInfo BaseDataService::hotelInfo() const {
    SqlQuery q(m_db, u"select 酒店名称,酒店电话,酒店地址 from 酒店设置"_s);
    q.exec();
    // Only the first row is read. With no row, all texts stay empty.
    if (!q.next())
        return {};
    return {q.text(0), q.text(1), q.text(2)};
}

BaseDataService::DoorLock BaseDataService::doorLock() const {
    SqlQuery q(m_db, u"select 酒店标识,酒店密码,门锁型号,通讯端口 from 门锁设置"_s);
    q.exec();
    // The same rule as hotelInfo: only the first row is used, and a missing row gives empty texts.
    if (!q.next())
        return {};
    return {q.text(0), q.text(1), q.text(2), q.text(3)};
}
