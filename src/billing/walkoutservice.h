#pragma once

#include <QString>
#include <QStringList>

class Clock;
class DbSession;
struct AppSettings;

// 先走不结帐: a room of a bill group leaves early; its open lines go to a partner room of the
// same group, which settles them later, and the room is freed at once.
class WalkoutService {
public:
    WalkoutService(const DbSession& db, const AppSettings& settings, const Clock& clock)
        : m_db(db), m_settings(settings), m_clock(clock) {}

    // The room's group (主牌).
    QString mainRoomOf(const QString& room) const;
    // The other rooms of the room's group: the possible settlement partners.
    QStringList partners(const QString& room) const;
    // Hands the lines and the deposit of `room` to `partner` and releases `room` ("脏台"); its room
    // charge, brought up to date, stays under its number and is no longer recomputed. When `room`
    // carried the bill, the group gets `partner` as its new main room. One transaction.
    void walkOut(const QString& room, const QString& partner) const;

private:
    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
