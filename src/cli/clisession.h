#pragma once

#include <QString>

// The token file of `hotelctl login`: one per terminal session (the shell's session id) and hotel,
// in $XDG_RUNTIME_DIR/hotelctl (~/.cache/hotelctl when unset), readable by its owner only.
namespace CliSession {

// Takes note of $XDG_RUNTIME_DIR before the program sets one of its own for Qt.
void rememberRuntimeDir();

// The file for the hotel in `home`.
QString tokenFile(const QString& home);
// The token kept for the hotel; empty when there is none. HotelError when the file could be read
// or replaced by another user (its folder or itself open to others, or owned by someone else).
QString readToken(const QString& home);
// Writes the token (mode 0600, folder 0700), replacing an older one at once.
void writeToken(const QString& home, const QString& token);
// Removes the file; false when there was none.
bool removeToken(const QString& home);

} // namespace CliSession
