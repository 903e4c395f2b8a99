#pragma once

#include "app/roomboardservice.h"

#include <QHash>
#include <QStandardItemModel>

// One page of the room board: an item per room, carrying its number, state and main room, with
// the picture of its state and a caption that says who is in it (guest, group, hours, arrival).
class RoomPageModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Role { StateRole = Qt::UserRole + 1, MainRoomRole, RoomRole };

    explicit RoomPageModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}

    // The text under a tile: the room number, then what a receptionist looks for at a glance.
    static QString caption(const RoomBoardService::RoomTile& tile, const QDateTime& now);

    // `now` is read once by the caller for the whole board; without it, from the clock.
    void fill(const QList<RoomBoardService::RoomTile>& rooms, const QDateTime& now);
    void fill(const QList<RoomBoardService::RoomTile>& rooms);
    void clear();
    // Refreshes the items of room `tile.room`; a state without a picture keeps the old one.
    // Returns the row of the first such item, -1 when the page has none.
    int refresh(const RoomBoardService::RoomTile& tile, const QDateTime& now);
    int refresh(const RoomBoardService::RoomTile& tile);
    int rowOf(const QString& room) const;
    // The page's rooms per state, kept as tiles are filled and refreshed (the legend's counts).
    const QHash<QString, int>& stateCounts() const { return m_stateCounts; }
    QString roomAt(int row) const;
    QString stateAt(int row) const;
    QString mainRoomAt(int row) const;

private:
    // Where each room's items are: a room may stand on a page more than once.
    QHash<QString, QList<int>> m_rows;
    QHash<QString, int> m_stateCounts;
};
