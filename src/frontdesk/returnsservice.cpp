/*
 * Returns and deletes a room's open consumption lines, and keeps the list of return reasons.
 * returnLine checks the right and the typed quantity. Then, in one transaction, it locks the
 * room's row, reads the line again and works out how much of it is still unreturned. It inserts a
 * negative return line that names the original, then writes a stock movement, a trail entry and a
 * change-feed record. deleteLine removes a new line that is not a room charge outright and
 * reverses its stock issue instead. line() is the lookup both share, and settledReturns lists
 * returned lines from 消费详细.
 */
#include "returnsservice.h"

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

// Shared by returnLine and deleteLine when the chosen line is itself a return.
const QString kAlreadyReturned = u"已经退菜了，不能再退了"_s;

// A returned room fee must not be recomputed as a room fee.
QString returnedItem(const QString& item) {
    // "房费" becomes "房费[退]" and "钟点房费" becomes "钟点房费[退]"; every other item, such as a dish, keeps
    // its name unchanged.
    return item == u"房费"_s || item == u"钟点房费"_s ? item + u"[退]"_s : item;
}

// A return line written before returns recorded their line: it is told apart only by what it copies.
bool untiedReturnOf(const OpenLines::Line& r, const OpenLines::Line& l) {
    // The item is compared through returnedItem, so an old return of "房费" matches by "房费[退]".
    // returnOf == 0 keeps out returns that name a line, because returnsOf counts those. The
    // quantity is not compared.
    return r.isReturn() && r.returnOf == 0 && r.item == returnedItem(l.item) && r.room == l.room &&
           r.mainRoom == l.mainRoom && r.price == l.price && r.technician == l.technician &&
           r.taste == l.taste;
}

} // namespace

ReturnsService::ReturnsService(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

// What the trail keeps of a line.
static QString trailFields(const OpenLines::Line& l) {
    // Used for both sides of a return's trail, so the original and the return line show the same
    // five fields.
    return OperationsLog::fields({{u"ID"_s, QString::number(l.id)},
                                  {u"消费项目"_s, l.item},
                                  {u"单价"_s, l.price.toString()},
                                  {u"消费数量"_s, l.quantity.toString()},
                                  {u"金额"_s, l.amount.toString()}});
}

// An empty room skips the ownership check; any other room must match the line's own room. Both
// refusals are HotelErrors raised before anything is written.
OpenLines::Line ReturnsService::line(qint64 lineId, const QString& room) const {
    const std::optional<OpenLines::Line> l = OpenLines(m_db).find(lineId);
    if (!l)
        throw HotelError(u"该消费记录已不存在"_s);
    if (!room.isEmpty() && l->room != room)
        throw HotelError(u"该消费记录不属于房间"_s + room);
    return *l;
}

// Returns the new return line's id, or 0 when the quantity is zero and nothing is written.
qint64 ReturnsService::returnLine(qint64 lineId, const QString& quantityText, const QString& reason,
                                  const QString& room) const {
    Rights::require(m_settings, Rights::kConsumption);
    Money quantity;
    // Blank text is refused before parsing, with the text echoed in the message.
    if (quantityText.trimmed().isEmpty() || !Money::tryParse(quantityText, &quantity))
        throw HotelError(u"退单数量必须是数字："_s + quantityText);
    if (quantity.isZero())
        return 0;
    if (quantity.isNegative())
        throw HotelError(u"退单数量不能为负数"_s);

    return Transaction::run(m_db, [&](Transaction& tx) {
        // The room's row lock makes the server wait for a check-out settling the group; the line is
        // read again once it is held.
        QString lock = u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s;
        // Only PostgreSQL gets the row-lock clause; on other databases this is a plain read.
        if (m_db.isPostgres())
            lock += u" for update"_s;
        // The first line() read only finds the room to lock. The line is read again below, so any
        // change made while waiting for the lock is seen.
        SqlQuery(m_db, lock).bind(u"手牌号"_s, line(lineId, room).room).exec();
        const OpenLines::Line l = line(lineId, room);
        if (l.isReturn())
            throw HotelError(kAlreadyReturned);
        // A room charge is returned even when new: it is never deleted.
        if (!l.isOld() && !l.isRoomCharge())
            throw HotelError(u"新增加的消费请直接删单"_s);
        if (l.isRoomCharge() && reason.trimmed().isEmpty())
            throw HotelError(u"请填写退单原因！！"_s);
        if (quantity > l.quantity)
            throw HotelError(u"退单数量不能大于消费数量"_s);
        // What is left of this line: its quantity less the returns that name it, whatever its price has
        // become since. Returns from before lines were named count against every line they match.
        Money remaining = l.quantity;
        const OpenLines lines(m_db);
        for (const OpenLines::Line& o : lines.returnsOf(l.id))
            remaining += o.quantity;
        for (const OpenLines::Line& o : lines.ofRoom(l.room)) {
            if (untiedReturnOf(o, l))
                remaining += o.quantity;
        }
        if (remaining.isNegative())
            remaining = Money();
        if (quantity > remaining)
            throw HotelError(u"退单数量不能超过未退数量："_s + remaining.toString());

        OpenLines::Line r;
        r.room = l.room;
        r.mainRoom = l.mainRoom;
        r.item = returnedItem(l.item);
        r.itemCode = l.itemCode;
        r.price = l.price;
        r.quantity = -quantity;
        // The refund is the returned share of what the line charges: a given-away line refunds nothing.
        r.amount =
            l.amount == l.price * l.quantity ? -(l.price * quantity) : -((l.amount * quantity) / l.quantity);
        r.technician = l.technician;
        r.taste = l.taste;
        r.discount = l.discount;
        r.returned = OpenLines::kReturned;
        r.state = OpenLines::kReturned;
        r.returnReason = reason;
        r.time = m_clock.now();
        r.operatorName = m_settings.operatorName;
        r.returnOf = l.id;
        const qint64 id = lines.insert(r);
        // Passes the return's negative quantity, the same sign deleteLine uses when it reverses a
        // line.
        StockMovements(m_db, m_settings.defaultWarehouse).issue(l.item, r.quantity);
        OperationsLog::write(m_db, m_settings, r.time, OperationsLog::kReturn, l.room, trailFields(l),
                             trailFields(r) + u"；退菜原因="_s + reason);
        ChangeFeed::record(m_db, m_settings, r.time, OperationsLog::kReturn, {l.room});
        // The commit comes after the insert, the stock movement, the trail and the feed, so a
        // throw from any of them leaves it uncommitted.
        tx.commit();
        return id;
    });
}

// Only a new line that is neither a return nor a room charge may be deleted; the other cases are
// sent to returnLine by the messages.
void ReturnsService::deleteLine(qint64 lineId, const QString& room) const {
    Rights::require(m_settings, Rights::kConsumption);
    Transaction::run(m_db, [&](Transaction& tx) {
        const OpenLines::Line l = line(lineId, room);
        // This check comes first, so a return line always gets kAlreadyReturned rather than the
        // room-charge or old-line message.
        if (l.isReturn())
            throw HotelError(kAlreadyReturned);
        if (l.isRoomCharge())
            throw HotelError(u"房费不能删单，只能退单并填写原因！！"_s);
        if (l.isOld())
            throw HotelError(u"该消费已是老单，只能退单"_s);
        // The stock is reversed with the line's negated quantity before the row goes.
        StockMovements(m_db, m_settings.defaultWarehouse).issue(l.item, -l.quantity);
        SqlQuery(m_db, u"delete from 店内消费记录 where ID=:ID"_s).bind(u"ID"_s, lineId).exec();
        // The after-side of the trail is empty, because nothing replaces the deleted line.
        OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kDelete, l.room, trailFields(l),
                             QString());
        ChangeFeed::record(m_db, m_settings, m_clock.now(), OperationsLog::kDelete, {l.room});
        tx.commit();
    });
}

// Every stored reason, in the order the database returns them, since no order is given.
QStringList ReturnsService::reasons() const {
    SqlQuery q(m_db, u"select 退菜原因 from 退菜原因"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

// The reason is stored trimmed, and a blank one is refused.
void ReturnsService::addReason(const QString& reason) const {
    if (reason.trimmed().isEmpty())
        throw HotelError(u"请填写退菜原因"_s);
    SqlQuery(m_db, u"insert into 退菜原因 (退菜原因) values (:退菜原因)"_s)
        .bind(u"退菜原因"_s, reason.trimmed())
        .exec();
}

void ReturnsService::removeReason(const QString& reason) const {
    // Matches the exact text, untrimmed. When no row matches, nothing changes and no error is
    // raised.
    SqlQuery(m_db, u"delete from 退菜原因 where 退菜原因=:退菜原因"_s).bind(u"退菜原因"_s, reason).exec();
}

// from is inclusive and toExclusive is not. Rows are those flagged 退菜 = kReturned, ordered by date
// and then ID.
QList<ReturnsService::SettledReturn> ReturnsService::settledReturns(const QDateTime& from,
                                                                    const QDateTime& toExclusive) const {
    SqlQuery q(m_db, u"select * from 消费详细 where 消费日期>=:sj1 and 消费日期<:sj2 and 退菜=:退菜 "
                     "order by 消费日期,ID"_s);
    q.bind(u"sj1"_s, from).bind(u"sj2"_s, toExclusive).bind(u"退菜"_s, OpenLines::kReturned).exec();
    QList<SettledReturn> out;
    while (q.next()) {
        SettledReturn r;
        r.billNo = q.text(u"流水号"_s);
        r.totalNo = q.integer(u"总流水号"_s);
        r.room = q.text(u"手牌号"_s);
        r.item = q.text(u"消费项目"_s);
        r.reason = q.text(u"退菜原因"_s);
        r.price = q.money(u"单价"_s);
        r.quantity = q.money(u"消费数量"_s);
        r.amount = q.money(u"金额"_s);
        r.technician = q.text(u"技师"_s);
        r.date = q.dateTime(u"消费日期"_s);
        out << r;
    }
    return out;
}
