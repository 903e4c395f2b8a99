/*
 * Checks rooms in, either alone or as a group sharing the first room's bill, and corrects the stay
 * of an occupied room. Every typed field is validated before one transaction writes the rooms,
 * their first room-charge lines and, for a correction, the repriced lines. Group rooms are staged
 * beforehand in the scratch session's 客房开单临时表 under groupKey(), through clearGroup, addToGroup,
 * setGroupRatio, setGroupPrice and group, and checkIn receives them as a list. Member look-ups, an
 * ID-number region lookup and static helpers for prices, ratios, resident-ID checks and receipt
 * variables serve the same window. Room-charge quantities come from the minimum-days and
 * minimum-hours settings, which are parsed on each use.
 */
#include "checkinservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "openlines.h"

#include <QCoreApplication>
#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The 使用状态 values: a new check-in may take only 空闲 or 预定 rooms, and it writes 占用 or 钟点房.
const QString kIdle = u"空闲"_s;
const QString kReserved = u"预定"_s;
const QString kOccupied = u"占用"_s;
const QString kHourly = u"钟点房"_s;

// A numeric field of the window: a number of at most four places, not negative.
Money field(const QString& text, const QString& label, bool emptyIsZero) {
    // Empty text counts as zero only where emptyIsZero is set (the deposit); otherwise the text
    // goes to tryParse. Checks run in order: is it a number, is it negative, is it above
    // BoundedAdd::kMaxEntry.
    const QString t = text.trimmed();
    if (t.isEmpty() && emptyIsZero)
        return Money();
    Money v;
    if (!Money::tryParse(t, &v))
        throw HotelError(label + u"必须是数字："_s + text);
    if (v.isNegative())
        throw HotelError(label + u"不能为负数："_s + text);
    if (v > BoundedAdd::kMaxEntry)
        throw HotelError(label + u"不能超过"_s + BoundedAdd::kMaxEntry.toString() + u"："_s + text);
    return v;
}

void checkGuests(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0)
        throw HotelError(u"宾客人数必须是整数："_s + text);
}

// Reads the columns by name, so the select * in group() must return these five columns.
CheckInService::GroupRoom groupRow(const SqlQuery& q) {
    return {q.text(u"手牌号"_s), q.text(u"房间类型"_s), q.money(u"原房价"_s), q.money(u"折扣率"_s),
            q.money(u"现房价"_s)};
}

} // namespace

CheckInService::CheckInService(const DbSession& db, const DbSession& scratch, const AppSettings& settings,
                               const Clock& clock)
    : m_db(db), m_scratch(scratch), m_settings(settings), m_clock(clock) {}

// Reads every stay field of the room plus its type's prices; when no type row is found,
// presetPrice and hourlyPrice keep their default values.
CheckInService::RoomInfo CheckInService::room(const QString& room) const {
    SqlQuery q(m_db, u"select * from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    if (!q.next())
        throw HotelError(u"对不起，没有找到该房间号"_s);
    RoomInfo r;
    r.room = room;
    r.type = q.text(u"包房类型"_s);
    r.state = q.text(u"使用状态"_s);
    r.mainRoom = q.text(u"主牌"_s);
    r.checkInTime = q.dateTime(u"开单时间"_s);
    r.deposit = q.money(u"押金"_s);
    // A null 房费打折 reads as ratio 1, meaning no discount.
    r.ratio = q.isNull(u"房费打折"_s) ? Money::fromInt(1) : Money::fromDouble(q.number(u"房费打折"_s));
    r.price = q.money(u"实收房费单价"_s);
    Guest& g = r.guest;
    g.name = q.text(u"主客姓名"_s);
    g.sex = q.text(u"主客性别"_s);
    g.guests = q.text(u"宾客人数"_s);
    g.idType = q.text(u"证件类型"_s);
    g.idNumber = q.text(u"证件号码"_s);
    g.company = q.text(u"公司名称"_s);
    g.phone = q.text(u"联系电话"_s);
    g.address = q.text(u"联系地址"_s);
    g.remark = q.text(u"备注"_s);
    g.cardNo = q.text(u"会员卡号"_s);

    SqlQuery t(m_db, u"select 单价,钟点房价 from 酒店包房类型 where 包房类型=:包房类型"_s);
    t.bind(u"包房类型"_s, r.type).exec();
    if (t.next()) {
        r.presetPrice = t.money(u"单价"_s);
        r.hourlyPrice = t.money(u"钟点房价"_s);
    }
    return r;
}

// Returns only 空闲 rooms, not 预定 ones, even though a check-in accepts both.
QStringList CheckInService::idleRooms(const QString& except) const {
    SqlQuery q(m_db, u"select 手牌号 from 酒店手牌表 where 使用状态=:使用状态 and 手牌号<>:手牌号"_s);
    q.bind(u"使用状态"_s, kIdle).bind(u"手牌号"_s, except).exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

// Parses minimumDays on every call; a setting that does not parse or is negative raises
// HotelError, which checkIn uses to refuse before writing anything.
Money CheckInService::startDays() const {
    Money v;
    if (!Money::tryParse(m_settings.minimumDays, &v) || v.isNegative())
        throw HotelError(u"起始天数设置不正确："_s + m_settings.minimumDays);
    return v;
}

// Whole hours only: 2.5 fails toLongLong and is refused.
qint64 CheckInService::hourlyMinimum() const {
    bool ok = false;
    const qint64 n = m_settings.hourlyMinimumHours.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        throw HotelError(u"钟点房最短时间设置不正确："_s + m_settings.hourlyMinimumHours);
    return n;
}

// Example for hourly with a minimum of 3: a charge started 2 hours ago gives 3 and one started 5
// hours ago gives 5. An invalid start gives the minimum for hourly charges and the setting's start
// days for day charges.
Money CheckInService::switchedQuantity(const QDateTime& start, bool hourly, const QDateTime& now) const {
    if (hourly) {
        const qint64 least = hourlyMinimum();
        const qint64 h = start.isValid() ? RoomCharges::startedHours(start, now) : least;
        return Money::fromInt(h < least ? least : h);
    }
    return start.isValid() ? RoomCharges::dayQuantity(start, now, m_settings) : startDays();
}

// Writes the first room-charge line: quantity is the hourly minimum or the start days, and amount
// is price × quantity, e.g. 168 × 1 = 168. Returns the new line's id for Result.lineIds.
qint64 CheckInService::insertFeeLine(const QString& room, const QString& mainRoom, bool hourly, Money price,
                                     const QDateTime& at) const {
    OpenLines::Line l;
    l.room = room;
    l.mainRoom = mainRoom;
    l.item = hourly ? u"钟点房费"_s : u"房费"_s;
    l.price = price;
    l.quantity = hourly ? Money::fromInt(hourlyMinimum()) : startDays();
    l.amount = price * l.quantity;
    l.time = at;
    l.operatorName = m_settings.operatorName;
    return OpenLines(m_db).insert(l);
}

// What the trail keeps of a stay.
static QString stayFields(const CheckInService::Guest& g, Money deposit, Money ratio, Money price) {
    // These six fields form both sides of a modification's log entry and the new side of a
    // check-in's entry.
    return OperationsLog::fields({{u"主客姓名"_s, g.name},
                                  {u"宾客人数"_s, g.guests},
                                  {u"证件号码"_s, g.idNumber},
                                  {u"押金"_s, deposit.toString()},
                                  {u"房费打折"_s, ratio.toString()},
                                  {u"实收房费单价"_s, price.toString()}});
}

// Anything that can be refused without reading under a lock is checked before Transaction::run, so
// such a failure writes nothing.
CheckInService::Result CheckInService::checkIn(const Input& in, const QList<GroupRoom>& groupRooms) const {
    Rights::require(m_settings, Rights::kCheckIn);
    const bool modify = in.mode == kModify;
    if (!modify && in.mode != kNew)
        throw HotelError(u"未知的开单方式："_s + in.mode);
    // A modification never touches group rooms, so any group list passed in is ignored.
    const QList<GroupRoom> group = modify ? QList<GroupRoom>() : groupRooms;

    // Every field first: a refused check-in writes nothing.
    const Money deposit = field(in.deposit, u"押金"_s, true);
    const Money ratio = field(in.ratio, u"打折比率"_s, false);
    checkGuests(in.guest.guests);
    const RoomInfo info = room(in.room);
    // A blank price is derived from the preset: preset 225 at ratio 0.9 gives 202.5, which rounds
    // to 202.
    const Money price = in.price.trimmed().isEmpty() ? priceFromRatio(info.presetPrice, ratio)
                                                     : field(in.price, u"实际单价"_s, false);
    const bool automatic = m_settings.roomChargesAutomatic();
    // These setting parsers are called here only for their exception: a broken minimum refuses the
    // check-in before anything is written.
    if (automatic) {
        if (in.hourly)
            hourlyMinimum();
        else
            startDays();
    }
    // Seeded with the main room, so a group row that repeats it is refused as a duplicate too.
    QSet<QString> seen{in.room};
    for (const GroupRoom& g : group) {
        if (seen.contains(g.room))
            throw HotelError(u"房间"_s + g.room + u"重复开单"_s);
        seen.insert(g.room);
        if (g.ratio.isNegative() || g.price.isNegative())
            throw HotelError(u"房间"_s + g.room + u"的折扣率和现房价不能为负数"_s);
    }

    // An hourly stay always uses the type's hourly price and stores ratio 1; the typed price and
    // ratio are not used for it.
    const QString state = in.hourly ? kHourly : kOccupied;
    const Money listPrice = in.hourly ? info.hourlyPrice : info.presetPrice;
    const Money paidPrice = in.hourly ? info.hourlyPrice : price;
    const Money storedRatio = in.hourly ? Money::fromInt(1) : ratio;
    const QDateTime now = m_clock.now();
    const Guest& g = in.guest;

    Result base;
    base.at = now;
    base.title = in.room;
    // Title example: main room 101 with group rooms 102 and 103 gives 101，其他客房：102;103;.
    if (!group.isEmpty()) {
        base.title += u"，其他客房："_s;
        for (const GroupRoom& r : group)
            base.title += r.room + u';';
    }

    // Each run rebuilds its Result from base, and both branches commit at their end.
    return Transaction::run(m_db, [&](Transaction& tx) {
        Result res = base; // each run of the transaction lists its own rooms and lines
        if (modify) {
            // Only an occupied room has a stay to correct; its group stays as it is.
            if (info.state != kOccupied && info.state != kHourly)
                throw HotelError(u"该手牌目前状态为："_s + info.state + u"，无法修改登记"_s);
            // The deposit as stored now, under the row lock: a top-up made since the window loaded it
            // is kept, and a typed deposit may not overwrite one.
            QString read = u"select 押金 from 酒店手牌表 where 手牌号=:手牌号"_s;
            if (m_db.isPostgres())
                read += u" for update"_s;
            SqlQuery cur(m_db, read);
            cur.bind(u"手牌号"_s, in.room).exec();
            if (!cur.next())
                throw HotelError(u"对不起，没有找到该房间号"_s);
            const Money stored = cur.money(0);
            // Deposit rule, e.g. loaded 500 and a top-up made since then brought it to 800: typing
            // 500 (unchanged) writes 800, and typing 600 is refused; with no top-up, typing 600
            // writes 600. With no loadedDeposit, the deposit read by room() above is used instead.
            const Money loaded = in.loadedDeposit.value_or(info.deposit);
            if (deposit != loaded && stored != loaded)
                throw HotelError(u"押金已在其他地点修改，请重新打开修改登记！！"_s);
            // 主牌 is not written: a walk-out or regroup made meanwhile stays.
            SqlQuery q(m_db,
                       u"update 酒店手牌表 set 使用状态=:使用状态,主客姓名=:主客姓名,主客性别=:主客性别,"
                       "宾客人数=:宾客人数,证件类型=:证件类型,证件号码=:证件号码,公司名称=:公司名称,"
                       "联系电话=:联系电话,联系地址=:联系地址,房费打折=:房费打折,应收房费单价=:应收房费单价,"
                       "实收房费单价=:实收房费单价,押金=:押金,开单员=:开单员 where 手牌号=:手牌号 and "
                       "使用状态=:原状态"_s);
            // 原状态 is bound to the state room() read, so a state changed since then makes
            // rowsAffected 0.
            q.bind(u"使用状态"_s, state).bind(u"原状态"_s, info.state);
            q.bind(u"主客姓名"_s, g.name)
                .bind(u"主客性别"_s, g.sex)
                .bind(u"宾客人数"_s, g.guests.trimmed())
                .bind(u"证件类型"_s, g.idType)
                .bind(u"证件号码"_s, g.idNumber)
                .bind(u"公司名称"_s, g.company)
                .bind(u"联系电话"_s, g.phone)
                .bind(u"联系地址"_s, g.address)
                .bind(u"房费打折"_s, storedRatio.toDouble())
                .bind(u"应收房费单价"_s, listPrice)
                .bind(u"实收房费单价"_s, paidPrice)
                .bind(u"押金"_s, deposit == loaded ? stored : deposit)
                .bind(u"开单员"_s, m_settings.operatorName)
                .bind(u"手牌号"_s, in.room)
                .exec();
            if (q.rowsAffected() != 1)
                throw HotelError(u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"_s);
            // Item names by kind: the old one comes from the stored state and the new one from the
            // input.
            const QString oldItem = info.state == kHourly ? u"钟点房费"_s : u"房费"_s;
            const QString newItem = in.hourly ? u"钟点房费"_s : u"房费"_s;
            for (const OpenLines::Line& l : OpenLines(m_db).ofRoom(in.room)) {
                // Lines of other items, and hourly lines of a stay that stays hourly, are left
                // unchanged.
                if (automatic && oldItem != newItem && l.item == oldItem) {
                    // Switched between day and hourly: the open charge goes on as the new kind, at the
                    // new price, counted from the same start.
                    const Money q = switchedQuantity(l.time, in.hourly, now);
                    SqlQuery u(m_db,
                               u"update 店内消费记录 set 消费项目=:消费项目,单价=:单价,消费数量=:消费数量,"
                               "金额=:金额 where ID=:ID"_s);
                    u.bind(u"消费项目"_s, newItem).bind(u"单价"_s, paidPrice).bind(u"消费数量"_s, q);
                    u.bind(u"金额"_s, paidPrice * q).bind(u"ID"_s, l.id).exec();
                } else if (!in.hourly && l.item == u"房费"_s) {
                    // The day-fee lines follow the corrected price; the amount is worked out here, exactly.
                    SqlQuery u(m_db, u"update 店内消费记录 set 单价=:单价,金额=:金额 where ID=:ID"_s);
                    // In day mode price equals paidPrice; each line keeps its quantity, so 2 days
                    // at 188 becomes amount 376.
                    u.bind(u"单价"_s, price).bind(u"金额"_s, price * l.quantity);
                    u.bind(u"ID"_s, l.id).exec();
                }
            }
            // The old side is the stay as room() read it, but with the deposit as stored under the
            // lock.
            OperationsLog::write(m_db, m_settings, now, OperationsLog::kModify, in.room,
                                 stayFields(info.guest, stored, info.ratio, info.price),
                                 stayFields(g, deposit == loaded ? stored : deposit, storedRatio, paidPrice));
            ChangeFeed::record(m_db, m_settings, now, OperationsLog::kModify, {in.room});
            tx.commit();
            res.rooms << in.room;
            return res;
        }

        // The states are checked by the update itself, so a room taken meanwhile by another
        // workstation stops the whole check-in.
        auto occupy = [&](const QString& room, Money roomDeposit, Money roomRatio, Money list, Money paid,
                          const QString& remark, const QString& cardNo) {
            SqlQuery q(
                m_db,
                u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:主牌,主客姓名=:主客姓名,主客性别=:主客性别,"
                "宾客人数=:宾客人数,证件类型=:证件类型,证件号码=:证件号码,公司名称=:公司名称,"
                "联系电话=:联系电话,联系地址=:联系地址,押金=:押金,开单时间=:开单时间,备注=:备注,"
                "房费打折=:房费打折,应收房费单价=:应收房费单价,实收房费单价=:实收房费单价,"
                "会员卡号=:会员卡号,开单员=:开单员 where 手牌号=:手牌号 and "
                "(使用状态=:空闲 or 使用状态=:预定)"_s);
            q.bind(u"使用状态"_s, state)
                .bind(u"主牌"_s, in.room)
                .bind(u"主客姓名"_s, g.name)
                .bind(u"主客性别"_s, g.sex)
                .bind(u"宾客人数"_s, g.guests.trimmed())
                .bind(u"证件类型"_s, g.idType)
                .bind(u"证件号码"_s, g.idNumber)
                .bind(u"公司名称"_s, g.company)
                .bind(u"联系电话"_s, g.phone)
                .bind(u"联系地址"_s, g.address)
                .bind(u"押金"_s, roomDeposit)
                .bind(u"开单时间"_s, now)
                .bind(u"备注"_s, remark)
                .bind(u"房费打折"_s, roomRatio.toDouble())
                .bind(u"应收房费单价"_s, list)
                .bind(u"实收房费单价"_s, paid)
                .bind(u"会员卡号"_s, cardNo)
                .bind(u"开单员"_s, m_settings.operatorName)
                .bind(u"手牌号"_s, room)
                .bind(u"空闲"_s, kIdle)
                .bind(u"预定"_s, kReserved)
                .exec();
            // The state is re-read only to word the error, telling a missing room apart from the
            // state that blocked it; either throw abandons the whole transaction.
            if (q.rowsAffected() != 1) {
                SqlQuery s(m_db, u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
                s.bind(u"手牌号"_s, room).exec();
                if (!s.next())
                    throw HotelError(u"对不起，没有找到该房间号："_s + room);
                throw HotelError(u"房间"_s + room + u"：该手牌目前状态为："_s + s.text(0) +
                                 u"，无法开手牌"_s);
            }
            res.rooms << room;
        };

        // The main room comes first and takes the typed deposit. Group rooms get a zero deposit
        // and their own ratio and prices, and all of them get in.room as 主牌, so they form one
        // bill.
        occupy(in.room, deposit, storedRatio, listPrice, paidPrice, g.remark, g.cardNo);
        if (automatic)
            res.lineIds << insertFeeLine(in.room, in.room, in.hourly, paidPrice, now);
        for (const GroupRoom& r : group) {
            occupy(r.room, Money(), r.ratio, r.listPrice, r.price, g.remark, g.cardNo);
            // Group rooms' charge lines go under the main room's bill; hourly lines take the main
            // room type's hourly price instead of the row's price.
            if (automatic)
                res.lineIds << insertFeeLine(r.room, in.room, in.hourly,
                                             in.hourly ? info.hourlyPrice : r.price, now);
        }
        // The log's old value is the main room's state before the check-in.
        OperationsLog::write(m_db, m_settings, now, OperationsLog::kCheckIn, in.room, info.state,
                             stayFields(g, deposit, storedRatio, paidPrice) + u"；客房="_s +
                                 res.rooms.join(u',') + u"；使用状态="_s + state);
        ChangeFeed::record(m_db, m_settings, now, OperationsLog::kCheckIn, res.rooms);
        tx.commit();
        return res;
    });
}

// The key is initialised once per process, so every call in one run returns the same key.
QString CheckInService::groupKey() {
    // The process id alone could come back after a crash left rows behind: add a random part.
    static const QString key = u"%1-%2"_s.arg(QCoreApplication::applicationPid())
                                   .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return key;
}

// Deletes only this process's rows and leaves other programs' groups in the same scratch table
// alone.
void CheckInService::clearGroup() const {
    SqlQuery(m_scratch, u"delete from 客房开单临时表 where 工作组=:工作组"_s)
        .bind(u"工作组"_s, groupKey())
        .exec();
}

// Starts the row at the type's preset price with ratio 1. Whether the room is idle is not checked
// here; checkIn's conditional update decides that later.
CheckInService::GroupRoom CheckInService::addToGroup(const QString& roomNo) const {
    const RoomInfo info = room(roomNo);
    const GroupRoom g{roomNo, info.type, info.presetPrice, Money::fromInt(1), info.presetPrice};
    SqlQuery q(m_scratch, u"insert into 客房开单临时表 (手牌号,房间类型,原房价,折扣率,现房价,工作组) values "
                          "(:手牌号,:房间类型,:原房价,:折扣率,:现房价,:工作组)"_s);
    q.bind(u"工作组"_s, groupKey())
        .bind(u"手牌号"_s, g.room)
        .bind(u"房间类型"_s, g.type)
        .bind(u"原房价"_s, g.listPrice)
        .bind(u"折扣率"_s, g.ratio)
        .bind(u"现房价"_s, g.price)
        .exec();
    return g;
}

void CheckInService::removeFromGroup(const QString& roomNo) const {
    SqlQuery(m_scratch, u"delete from 客房开单临时表 where 手牌号=:手牌号 and 工作组=:工作组"_s)
        .bind(u"手牌号"_s, roomNo)
        .bind(u"工作组"_s, groupKey())
        .exec();
}

// Returns only the rows under this process's key, in rowid order.
QList<CheckInService::GroupRoom> CheckInService::group() const {
    SqlQuery q(m_scratch, u"select * from 客房开单临时表 where 工作组=:工作组 order by rowid"_s);
    q.bind(u"工作组"_s, groupKey()).exec();
    QList<GroupRoom> out;
    while (q.next())
        out << groupRow(q);
    return out;
}

CheckInService::GroupRoom CheckInService::setGroupRatio(const QString& roomNo,
                                                        const QString& ratioText) const {
    // The price follows the ratio with no rounding to whole yuan, unlike priceFromRatio: list 200
    // at 0.85 gives 170.
    const Money ratio = field(ratioText, u"折扣率"_s, false);
    for (GroupRoom g : group()) {
        if (g.room != roomNo)
            continue;
        g.ratio = ratio;
        g.price = g.listPrice * ratio;
        SqlQuery(m_scratch, u"update 客房开单临时表 set 折扣率=:折扣率,现房价=:现房价 where 手牌号=:手牌号 "
                            "and 工作组=:工作组"_s)
            .bind(u"折扣率"_s, g.ratio)
            .bind(u"现房价"_s, g.price)
            .bind(u"手牌号"_s, roomNo)
            .bind(u"工作组"_s, groupKey())
            .exec();
        return g;
    }
    // Reached when the room is not in this process's group.
    throw HotelError(u"团体开单中没有房间"_s + roomNo);
}

CheckInService::GroupRoom CheckInService::setGroupPrice(const QString& roomNo,
                                                        const QString& priceText) const {
    const Money price = field(priceText, u"现房价"_s, false);
    for (GroupRoom g : group()) {
        if (g.room != roomNo)
            continue;
        g.price = price;
        // Example: 150 against list 200 gives ratio 0.75; a zero list price leaves the old ratio
        // in place.
        if (const auto r = ratioFromPrice(price, g.listPrice))
            g.ratio = *r;
        SqlQuery(m_scratch, u"update 客房开单临时表 set 折扣率=:折扣率,现房价=:现房价 where 手牌号=:手牌号 "
                            "and 工作组=:工作组"_s)
            .bind(u"折扣率"_s, g.ratio)
            .bind(u"现房价"_s, g.price)
            .bind(u"手牌号"_s, roomNo)
            .bind(u"工作组"_s, groupKey())
            .exec();
        return g;
    }
    throw HotelError(u"团体开单中没有房间"_s + roomNo);
}

// A phone search matches anywhere in 联系电话 through %value%. With several matches the lowest id
// wins, and 证件类型 is always set to 身份证.
CheckInService::Guest CheckInService::lookupMember(LookupBy by, const QString& value) const {
    QString sql, name, message;
    QString bound = value;
    switch (by) {
    case LookupBy::Card:
        sql = u"select * from 会员卡表 where 卡号=:卡号"_s;
        name = u"卡号"_s;
        message = u"该会员卡号不存在"_s;
        break;
    case LookupBy::Name:
        sql = u"select * from 会员卡表 where 姓名=:姓名"_s;
        name = u"姓名"_s;
        message = u"该会员姓名不存在"_s;
        break;
    case LookupBy::IdNumber:
        sql = u"select * from 会员卡表 where 身份证号=:身份证号"_s;
        name = u"身份证号"_s;
        message = u"该身份证号不存在"_s;
        break;
    case LookupBy::Phone:
        sql = u"select * from 会员卡表 where 联系电话 like :联系电话"_s;
        name = u"联系电话"_s;
        message = u"该联系电话不存在"_s;
        bound = u'%' + value + u'%';
        break;
    }
    SqlQuery q(m_db, sql + u" order by id"_s);
    q.bind(name, bound).exec();
    if (!q.next())
        throw HotelError(message);
    Guest g;
    g.name = q.text(u"姓名"_s);
    g.sex = q.text(u"性别"_s);
    g.idType = u"身份证"_s;
    g.idNumber = q.text(u"身份证号"_s);
    g.phone = q.text(u"联系电话"_s);
    g.company = q.text(u"客户单位"_s);
    g.address = q.text(u"联系地址"_s);
    g.cardNo = q.text(u"卡号"_s);
    return g;
}

// Three outcomes: nullopt for five characters or fewer, an empty string when the six-character
// prefix has no row, and otherwise the region.
std::optional<QString> CheckInService::regionOf(const QString& idNumber) const {
    if (idNumber.size() <= 5)
        return std::nullopt;
    SqlQuery q(m_db, u"select 地区 from 身份证码 where 号码=:号码"_s);
    q.bind(u"号码"_s, idNumber.left(6)).exec();
    return q.next() ? q.text(0) : QString();
}

// Ties go to even: 202.5 becomes 202 and 203.5 becomes 204.
Money CheckInService::priceFromRatio(Money preset, Money ratio) {
    return (preset * ratio).roundToYuanEven();
}

namespace {

// isDigit also accepts digits of other scripts; the code-point bound keeps only ASCII 0 to 9.
bool idShape(const QString& id) {
    if (id.size() != 18)
        return false;
    for (int i = 0; i < 17; ++i)
        if (!id[i].isDigit() || id[i].unicode() > '9')
            return false;
    const QChar last = id[17];
    return (last.isDigit() && last.unicode() <= '9') || last == u'X' || last == u'x';
}

} // namespace

QString CheckInService::sexFromIdNumber(const QString& idNumber) {
    const QString id = idNumber.trimmed();
    if (!idShape(id))
        return {};
    // id[16] is the 17th character: odd gives 男 and even gives 女; an ID that fails the shape check
    // gives an empty string.
    return (id[16].unicode() - '0') % 2 ? u"男"_s : u"女"_s;
}

bool CheckInService::idCheckFits(const QString& idNumber) {
    const QString id = idNumber.trimmed();
    if (!idShape(id))
        return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (id[i].unicode() - '0') * weights[i];
    // The weighted sum modulo 11 indexes the string of check characters, so a remainder of 0
    // expects 1 and a remainder of 2 expects X; toUpper makes a lowercase x compare as X.
    return id[17].toUpper() == QStringLiteral("10X98765432")[sum % 11];
}

// There is no division when preset is zero; setGroupPrice then keeps the old ratio.
std::optional<Money> CheckInService::ratioFromPrice(Money price, Money preset) {
    if (preset.isZero())
        return std::nullopt;
    return price / preset;
}

// Fills the receipt template's variables; the check-in time is formatted with the configured date
// separator.
ReportData CheckInService::receipt(const AppSettings& settings, const QString& title, const QString& deposit,
                                   const QDateTime& at, const QString& idNumber) {
    ReportData d;
    d.setVariable(u"酒店名称"_s, settings.hotelName);
    d.setVariable(u"手牌名称"_s, title);
    d.setVariable(u"押金金额"_s, deposit);
    d.setVariable(u"押金合计"_s, deposit); // a top-up's receipt replaces it with the new total
    d.setVariable(u"开单时间"_s, DateText::displayDateTime(at, settings.dateSeparator));
    d.setVariable(u"时间名称"_s, u"开单时间"_s); // the caption of that time on the receipt
    d.setVariable(u"证件号码"_s, idNumber);
    return d;
}
