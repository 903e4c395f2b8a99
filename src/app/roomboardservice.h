#pragma once

#include "core/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class DbSession;

// What the room board reads: room types and their rooms, one room's state and details,
// its open bill lines, the business totals, the room counts and today's calls.
class RoomBoardService {
public:
    static constexpr int kMaxPages = 10;

    struct RoomType {
        qint64 id = 0;
        QString name;
    };
    struct RoomTile {
        QString room;
        QString state;
        QString mainRoom;
        bool found = false;
        QString guest;     // the main room's guest while occupied, the booking's guest while reserved
        QDateTime since;   // check-in time of the group while occupied
        QDateTime arrival; // the earliest booked arrival while reserved
        int groupSize = 0; // occupied rooms sharing this room's main room
        QString phone;     // the booking's phone while reserved
    };
    struct RoomInfo {
        bool found = false;
        QString room, type, state, mainRoom;
        Money deposit;
        bool occupied = false; // 占用 or 钟点房: the guest fields come from the main room's row
        QString checkInTime, guestName, guests, idType, idNumber, phone, company, remark;
        // 预定: the guest fields come from the room's next booking (the earliest not voided).
        bool reserved = false;
        QDateTime arrival;
    };
    // A booking arriving on a day whose room is not yet taken up.
    struct Arrival {
        QString room, name, phone, guests, remark;
        QDateTime arrival;
    };
    struct BillLine {
        QString item;
        Money price, quantity, amount;
        QString mainRoom;
        QString time;
    };
    struct Takings {
        Money taken; // cash taken since the last shift handover
        Money open;  // all open bill lines
        Money total() const { return taken + open; }
    };
    struct Counts {
        qint64 rooms = 0;
        qint64 occupied = 0;
    };
    struct Call {
        QString phone, time, customer, result, recording;
    };

    explicit RoomBoardService(const DbSession& db) : m_db(db) {}

    static bool isOccupied(const QString& state);

    // The room types that get a page: the first ten by id.
    QList<RoomType> pageTypes() const;
    // The rooms of one type, by room number.
    QList<RoomTile> roomsOfType(const QString& type) const;
    // Every room of the hotel, by room number (the board's 全部 page).
    QList<RoomTile> allRooms() const;
    // One room as it is stored now (found = false when there is no such room).
    RoomTile room(const QString& room) const;
    RoomInfo roomInfo(const QString& room) const;
    // The open lines consumed in this room (not the whole bill of its group).
    QList<BillLine> billLines(const QString& room) const;
    Takings takings() const;
    // The statement behind takings(), with one parameter :已交班 = "是".
    static QString takingsSql();
    Counts counts() const;
    QList<Call> callsOn(const QDate& day) const;
    // Bookings (not voided) arriving on `day` whose room nobody is staying in yet, by arrival.
    QList<Arrival> arrivalsOn(const QDate& day) const;

private:
    QList<RoomTile> tiles(const QString& where, const QString& name, const QString& value) const;

    const DbSession& m_db;
};
