#pragma once

#include <QList>
#include <QString>

class QAction;
class QApplication;
class QWidget;

// Keyboard and screen-reader access shared by every window: Alt+letter mnemonics from the
// captions' pinyin, and each input paired with the label beside it in its layout.
namespace KeyAccess {

// Adds "(&X)" to each caption without a mnemonic, X the first pinyin letter of its text not yet
// taken among `actions` (a menu bar's menus, one menu's items).
void addMnemonics(const QList<QAction*>& actions);

// For every input of `window` (line edits, combo and spin boxes, date boxes, text areas) that has
// no accessible name: the label before it in its layout (a form row, the cell to its left, the
// previous item of a row) becomes its buddy, with a mnemonic when a letter is free, and its text
// the input's accessible name. An input without such a label is named by its placeholder or tip.
void labelInputs(QWidget* window);

// Runs labelInputs on each window of the program the first time it is shown.
void install(QApplication* app);

} // namespace KeyAccess
