#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DbSession;
struct AppSettings;
class Clock;

// Room charge accrual of open bills ("房费" by the day, "钟点房费" by the hour) and the
// two settlement money rules (rounding of the amount due, member discount).
class RoomCharges {
public:
    enum class CallSite { Login, CheckOut };

    struct ChangedLine {
        qint64 id = 0;
        QString room;
        QString item; // the item after the run ("房费" for a converted hourly line)
        Money price;
        Money quantity;
        Money amount;
        bool converted = false; // an hourly line that became a day line; its room is now "占用"
    };
    // A line the run could not bring up to date; it keeps its old values.
    struct SkippedLine {
        qint64 id = 0;
        QString room;
        QString reason;
    };
    struct Result {
        QList<ChangedLine> changed; // every line the run wrote, in the order written
        QStringList convertedRooms; // rooms moved from "钟点房" to "占用" (their tiles need a redraw)
        QList<SkippedLine> skipped; // lines left as they were, with the reason
        QString error;              // empty, or the call site's message followed by every problem
    };

    // 状态 of a room-charge line frozen by a walk-out: the run leaves it as it is.
    static inline const QString kWalkedOut = QStringLiteral("先走");

    RoomCharges(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // RecalcRoomCharges: brings every open room-charge line of the hotel up to date, reading
    // the clock afresh for each line. Does nothing unless 房费自动计算 is "自动计算". The writes
    // run in one transaction; a line that cannot be worked out or written (an unreadable start or
    // price, a setting that is not a number, a refused write) is skipped with its reason and the
    // run carries on with the others; the problems are reported in Result::error.
    Result recalc(CallSite site) const;

    // For check-out: HotelError naming the room and the reason when a room-charge line of the
    // group `mainRoom` cannot be brought up to date, so that a stale charge is never settled.
    void checkGroup(const QString& mainRoom) const;

    // The message that starts an error report of the call site.
    static QString errorPrefix(CallSite site);

    // Day rule: days charged from `start` to `now` (calendar dates and the hour of `now` only).
    // Throws HotelError when 追加半天时间 or 追加一天时间 is not an integer.
    static Money dayQuantity(const QDateTime& start, const QDateTime& now, const AppSettings& settings);
    // Started hours from `start` to `now`: whole hours elapsed, truncated, plus one.
    static qint64 startedHours(const QDateTime& start, const QDateTime& now);

    // RoundAmountDue: the 计算精度 rule, as the text shown for the amount due.
    static QString roundAmountDue(Money amount, const AppSettings& settings);

    // The 计算过程 rule for a bill group: the discounted value of the lines of `mainRoom`
    // whose 参与打折 is "是", at rate `rateTenths` ("10" = none, "8" = 80 %).
    Money discountedValue(const QString& mainRoom, Money rateTenths) const;
    // The same rule over discountable lines already read, in their order.
    struct PricedLine {
        Money price, quantity, amount;
    };
    static Money discountedValueOf(const QList<PricedLine>& discountable, Money rateTenths,
                                   const AppSettings& settings);

private:
    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
