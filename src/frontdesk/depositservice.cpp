/*
 * Tops up, or partly hands back, the deposit of an occupied room and builds the receipt for it.
 * topUp parses and bounds the amount, then in one transaction checks the room's state and applies
 * the change through BoundedAdd with a floor of zero. It then reads the new total back and writes
 * OperationsLog and ChangeFeed entries. receipt is static and turns that Result into a
 * CheckInService receipt.
 */
#include "depositservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "checkinservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

DepositService::DepositService(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

DepositService::Result DepositService::topUp(const QString& room, const QString& amountText) const {
    Rights::require(m_settings, Rights::kDeposit);
    Result r;
    // A blank text is refused before parsing; r.added keeps the parsed amount, positive or
    // negative.
    if (amountText.trimmed().isEmpty() || !Money::tryParse(amountText, &r.added))
        throw HotelError(u"续交押金必须是数字："_s + amountText);
    // The magnitude is checked against BoundedAdd::kMaxEntry, so an oversized refund is refused
    // just as an oversized top-up is.
    if (r.added > BoundedAdd::kMaxEntry || -r.added > BoundedAdd::kMaxEntry)
        throw HotelError(u"续交押金不能超过"_s + BoundedAdd::kMaxEntry.toString() + u"元！！"_s);
    return Transaction::run(m_db, [&](Transaction& tx) {
        SqlQuery s(m_db, u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
        s.bind(u"手牌号"_s, room).exec();
        if (!s.next())
            throw HotelError(u"对不起，没有找到该房间号"_s);
        const QString state = s.text(0);
        if (state != u"占用"_s && state != u"钟点房"_s)
            throw HotelError(u"该餐台目前状态为："_s + state + u"，无法续交押金"_s);
        // A negative amount hands some back, never more than the room holds.
        switch (BoundedAdd::add(m_db, {u"酒店手牌表"_s, u"押金"_s, u"手牌号"_s}, room, r.added, Money())) {
        case BoundedAdd::Outcome::Done:
            break;
        case BoundedAdd::Outcome::NoRow:
            throw HotelError(u"对不起，没有找到该房间号"_s);
        // Every outcome but Done throws, so nothing is logged or recorded for a refused change.
        case BoundedAdd::Outcome::OutOfRange:
            throw HotelError(u"押金超出范围，无法续交！！"_s);
        case BoundedAdd::Outcome::BelowFloor:
            throw HotelError(u"续交后押金不能为负数！！"_s);
        }
        // The total is read back after the update, not computed; the old total in the log is
        // derived as total − added, so adding 200 to reach 700 logs 押金=500 before.
        SqlQuery t(m_db, u"select 押金 from 酒店手牌表 where 手牌号=:手牌号"_s);
        t.bind(u"手牌号"_s, room).exec();
        t.next();
        r.total = t.money(0);
        r.at = m_clock.now();
        OperationsLog::write(m_db, m_settings, r.at, OperationsLog::kDeposit, room,
                             u"押金="_s + (r.total - r.added).toString(), u"押金="_s + r.total.toString());
        ChangeFeed::record(m_db, m_settings, r.at, OperationsLog::kDeposit, {room});
        tx.commit();
        return r;
    });
}

ReportData DepositService::receipt(const AppSettings& settings, const QString& room, const Result& r) {
    // The amount just added goes into the check-in receipt's amount slot, and the total and time
    // label are then overridden below.
    ReportData d = CheckInService::receipt(settings, room, r.added.toString(), r.at, QString());
    d.setVariable(u"押金合计"_s, r.total.toString());
    // The receipt's time is when the money was taken, not when the guest checked in.
    d.setVariable(u"时间名称"_s, u"续交时间"_s);
    return d;
}
