#pragma once

#include <QFileDevice>
#include <QString>

// Files that hold guests' data or operators' password hashes (the databases, their backups,
// kf.ini) are readable by their owner only: 0600, or 0640 where the hotel has deliberately given
// its group read access (a file already 0640). Nothing wider survives a rewrite or an open.
namespace PrivateFile {

// The mode such a file at `path` gets: 0600, or 0640 when the file there now is group-readable
// and not readable by others.
QFileDevice::Permissions permissionsFor(const QString& path);

// Creates `path` empty with 0600 when it is missing; narrows an existing file's mode to
// permissionsFor(). False when the file cannot be created or its mode not changed.
bool ensure(const QString& path);

} // namespace PrivateFile
