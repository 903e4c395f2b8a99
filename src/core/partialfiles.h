#pragma once

#include <QString>

// Hidden files a whole copy of the hotel's data grows in before it takes its name (a backup, a
// restore's private copy): ".备份-…", ".恢复-…". A program killed meanwhile leaves one behind;
// the next start or backup removes it.
namespace PartialFiles {

// A QTemporaryFile template in `folder` for a copy of `kind` ("备份", "恢复"), naming this machine
// and process so that a later run can tell a dead one's file from a live one's.
QString templateIn(const QString& folder, const QString& kind);

// Removes the partial files in `folder` whose process on this machine has ended, and those of
// other machines (or without a process) unchanged for an hour. Returns how many it removed.
int removeStale(const QString& folder);

} // namespace PartialFiles
