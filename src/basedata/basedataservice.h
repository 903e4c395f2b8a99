#pragma once

#include "core/money.h"

#include <QString>
#include <QStringList>
#include <optional>

class Clock;
class DbSession;
struct AppSettings;
class IniFile;

// Rooms, room types, categories, goods, card types, waiters and the rules of the
// basic data setup. Every write checks its input first and writes nothing on error.
class BaseDataService {
public:
    BaseDataService(const DbSession& db, AppSettings& settings, const Clock& clock);

    // Rooms
    struct BatchResult {
        QStringList created;
    };
    // Creates prefix+from … prefix+to in one transaction. Empty fields, a non-numeric or
    // negative range, no type, or a room number that already exists: HotelError naming it, nothing written.
    // A to-number below the from-number creates nothing and is no error.
    BatchResult createRoomBatch(const QString& from, const QString& to, const QString& prefix,
                                const QString& roomType) const;
    // A new room of an existing type, idle at once.
    void addRoom(const QString& room, const QString& roomType) const;
    // Changes a room's number and type in one transaction; refused while the room has open bill
    // lines. A new number only for an idle or out-of-service room heading no other room; its
    // reservations follow it.
    void updateRoom(const QString& room, const QString& newNumber, const QString& roomType) const;
    // Deletes an idle or out-of-service room without open bill lines that heads no other room.
    void deleteRoom(const QString& room) const;
    bool roomHasOpenLines(const QString& room) const;
    bool roomExists(const QString& room) const;

    // Room types (the key is the name). A rename carries the new name to the type's rooms in the
    // same transaction; a type that rooms still use cannot be deleted. Prices are not negative.
    void saveRoomType(const QString& oldName, const QString& name, Money dayPrice, Money hourPrice) const;
    void deleteRoomType(const QString& name) const;

    // Service categories: a rename carries to the category's items in the same transaction;
    // a category that items still use cannot be deleted.
    void saveCategory(const QString& oldName, const QString& name, const QString& needsWaiter,
                      const QString& discountable) const;
    void deleteCategory(const QString& name) const;

    // Goods and services. A new stock-kept item gets its stock row in the default warehouse
    // (empty cost: the stock row's unit cost stays empty, the item's cost is 0), unless a row of
    // that name still holds stock, which is kept. A rename carries the new name to the stock rows,
    // open bill lines and stock documents. Price, cost and commission (0-100 %) are not negative;
    // a code names one item. An item on open bills or holding stock cannot be deleted.
    // One transaction each.
    struct Item {
        QString code, name, category, pinyin, description;
        QString price, cost, commission; // as typed; empty cost and commission count as 0
        bool stockKept = false;
    };
    void saveItem(const QString& oldName, const Item& item) const;
    void deleteItem(const QString& name) const;

    // Renames keeping every other value (the item's pinyin follows its new name).
    void renameRoomType(const QString& oldName, const QString& newName) const;
    void renameCategory(const QString& oldName, const QString& newName) const;
    void renameItem(const QString& oldName, const QString& newName) const;
    std::optional<Item> item(const QString& name) const;

    // Member card types
    void saveCardType(const QString& oldName, const QString& name, const QString& rate,
                      const QString& commission, const QString& description) const;
    void deleteCardType(const QString& name) const;

    // Rules: each writes only its own sections of sz.ini and updates AppSettings at once.
    void setDirtyRoomRule(IniFile& sz, const QString& mode, const QString& minutes) const;
    void setRoomChargeRule(IniFile& sz, bool automatic, bool halfDayMinimum) const;
    void setSurchargeHours(IniFile& sz, const QString& halfDay, const QString& fullDay) const;
    void setPrecision(IniFile& sz, const QString& precision, const QString& process) const;
    void setHourlyRule(IniFile& sz, const QString& minimum, const QString& toDay) const;
    void setBillStyle(IniFile& sz, const QString& style) const;
    void setHotelInfo(const QString& name, const QString& phone, const QString& address) const;
    void setPointsRule(bool onlyRoomCharges) const;
    // The one row of 门锁设置.
    void setDoorLock(const QString& hotelId, const QString& password, const QString& model,
                     const QString& port) const;

    // Listings, ordered by room number / item code and name.
    struct RoomRow {
        QString room, roomType, state;
    };
    QList<RoomRow> rooms() const;
    QList<Item> items() const;
    // The room types in the order they were made (the order of the board's pages).
    QStringList roomTypeNames() const;
    // The one row of 酒店设置 and of 门锁设置; empty texts where the row is missing.
    struct HotelInfo {
        QString name, phone, address;
    };
    HotelInfo hotelInfo() const;
    struct DoorLock {
        QString hotelId, password, model, port;
    };
    DoorLock doorLock() const;

private:
    void requireVacant(const QString& room, const QString& action) const;
    void requireRoomType(const QString& roomType) const;
    // "warehouse quantity" of every stock row of the goods that holds stock.
    QStringList stockHeld(const QString& goods) const;

    const DbSession& m_db;
    AppSettings& m_settings;
    const Clock& m_clock;
};
