#pragma once

#include "app/roomboardservice.h"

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

    void fill(const QList<RoomBoardService::RoomTile>& rooms);
    // Refreshes the items of room `tile.room`; a state without a picture keeps the old one.
    // Returns the row of the first such item, -1 when the page has none.
    int refresh(const RoomBoardService::RoomTile& tile);
    int rowOf(const QString& room) const;
    QString roomAt(int row) const;
    QString stateAt(int row) const;
    QString mainRoomAt(int row) const;
};
