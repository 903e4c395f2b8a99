#pragma once

#include "access/rights.h"

#include <QList>
#include <QString>
#include <QStyle>
#include <optional>

class TDM;
class Tmain;

// Every item of the room board in one table: the menu bar, the room menu, the tool bar and
// the keys. The board builds its menus from it, applies the rights by it and the window
// openers register the windows it names.
namespace BoardItems {

// Where an item sits. A key item has no menu entry of its own: the board's keys open it.
enum class Place { Menu, RoomMenu, ToolBar, Key };

// Opens the item's window for a room (and its main room); either may be empty.
using Open = void (*)(TDM& dm, Tmain& board, const QString& room, const QString& mainRoom);
// The room menu's checks on the selected room before the window opens.
using Check = void (Tmain::*)();

struct Item {
    QString name{};    // the action's object name: "N8", "actYuding", "ToolGuadan"
    QString caption{}; // with its mnemonic where the room menu gives one
    Place place = Place::Menu;
    QString menu{};                      // Place::Menu: the menu bar's menu
    std::optional<Rights::Need> right{}; // none: open to every operator
    Open open = nullptr;                 // none: acts through another item, or no window yet
    bool boardOwned = false;             // the board registers the opener itself, from the start
    QString through{};                   // tool button: the menu item it acts through
    Check check = nullptr;               // room menu: run on a click instead of opening at once
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase; // tool bar
    bool separatorBefore = false;                        // room menu
};

// In menu order: the menus and their items appear as listed.
const QList<Item>& all();
// The item of that object name, or nullptr.
const Item* find(const QString& name);

} // namespace BoardItems
