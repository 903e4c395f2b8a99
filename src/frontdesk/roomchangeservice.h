#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class DbSession;
class Clock;
struct AppSettings;

// Room change (更换房间): the guest of an occupied room moves, with the room's whole open bill, to
// an idle room; a group's main room takes its group along. A move to a room of another type
// restarts the room charge at the new price.
class RoomChangeService {
public:
    // What a room change leaves of the old room's charge: no longer recomputed.
    static inline const QString kKeptDayFee = QStringLiteral("原房费");
    static inline const QString kKeptHourlyFee = QStringLiteral("原钟点房费");

    struct Source {
        QString room, state, mainRoom, type, cardNo, guestName;
        Money deposit;
        QDateTime checkInTime;
    };
    struct Target {
        QString room, type;
        bool otherType = false; // the type differs from the source's: the fee restarts
        Money price;            // the type's day price, or its hourly price for an hourly source
    };
    struct Input {
        QString source, target;
        // The new price for a move to another type, as typed; none: the target type's price.
        std::optional<QString> price;
        bool keepFee = true; // 将原房费转至目标房: the old charge stays as "原房费"
    };
    struct Result {
        QString source, target;
        QString mainRoom;      // the group's main room after the change
        QString state;         // the target's state
        QStringList regrouped; // further rooms of a moved main room: they now name the target
        bool otherType = false;
        qint64 feeLineId = 0; // the new room-charge line (0: none)
        QDateTime at;
    };

    RoomChangeService(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // Idle rooms other than `source`, in room order.
    QStringList targets(const QString& source) const;
    // The occupied room to move; HotelError when it does not exist.
    Source source(const QString& room) const;
    // The chosen target seen from `source`: its type and the price a change of type starts at.
    Target target(const QString& source, const QString& target) const;

    // Checks the input, then writes the whole change in one transaction: the target taken (still
    // idle), every guest and price column carried over, the source left idle and empty, the group
    // and its lines re-pointed, the room charge kept, dropped or restarted, one trail line.
    // Nothing is written when anything is refused or fails.
    Result change(const Input& input) const;

private:
    Money startDays() const;

    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
