#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DbSession;
struct AppSettings;

// The room status tools: setting the state of a room that is not occupied, the idle rooms.
class RoomStatusService {
public:
    // The rights and the trail's operator come from `settings`; the trail's station is `station`
    // (empty: this workstation's name), for a front end that serves several operators.
    RoomStatusService(const DbSession& db, const AppSettings& settings, const Clock& clock,
                      const QString& station = QString());

    struct Room {
        QString room, type, state;
        QDateTime dirtySince; // a dirty room: the later of its check-out and being set dirty by hand
    };

    // The five states the state changer may set, in button order.
    static QStringList settableStates();

    // Sets 使用状态 (and, for 脏台, the time it became dirty); occupied rooms are refused (their
    // state belongs to check-in and check-out).
    void setState(const QString& room, const QString& state) const;
    // The same, only while the room is still in `expected`: a room another station changed
    // meanwhile is refused with the state it is in now. A non-empty `reason` goes into the trail.
    void setState(const QString& room, const QString& state, const QString& expected,
                  const QString& reason = QString()) const;
    // Every room, by room number.
    QList<Room> rooms() const;
    QString state(const QString& room) const;
    // Every 包房类型, in table order.
    QStringList roomTypes() const;
    // Idle rooms, of one type or (empty type) of all, in the order the database returns them.
    QStringList idleRooms(const QString& type = QString()) const;
    QString checkInTime(const QString& room) const;

private:
    void change(const QString& room, const QString& state, const QString* expected,
                const QString& reason) const;

    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
    QString m_station;
};
