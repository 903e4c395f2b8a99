#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DbSession;
class Clock;
struct AppSettings;

// Bill merge (帐单合并) and split (帐单拆分): they regroup open bills by rewriting 主牌 of rooms
// and lines, never touching a charge.
class BillMergeService {
public:
    // A bill that can be split: its main room and every room of the group, main room first.
    struct Bill {
        QString mainRoom;
        QStringList rooms;
    };
    // A room to split out, with the bill the caller saw it in (empty: whatever bill it is in now).
    struct SplitRoom {
        QString room, mainRoom;
    };
    struct Result {
        QString mainRoom;  // merge: the bill everything now names
        QStringList rooms; // the rooms whose 主牌 changed (their tiles need a redraw)
        QDateTime at;
    };

    BillMergeService(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // Every open bill (one per main room of the occupied rooms), by main room.
    QStringList bills() const;
    // The guest of each occupied room (主客姓名), by room: what the lists show beside the numbers.
    QHash<QString, QString> guestNames() const;
    // The bills of at least two rooms, with their rooms.
    QList<Bill> splittable() const;
    // HotelError "该房间为主单…" for a main room; HotelError for a room without a group to leave.
    void checkSplittable(const QString& room) const;

    // Merges the bills in order under the first: every room and line of each names it. One
    // transaction; a bill settled or regrouped meanwhile refuses the whole merge.
    Result merge(const QStringList& mainRooms) const;
    // Each room leaves its group and becomes its own bill with its own lines. One transaction;
    // a room settled, moved or regrouped meanwhile refuses the whole split.
    Result split(const QList<SplitRoom>& rooms) const;

private:
    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
