#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The automatic backups kept in one folder: "客房yyyy-MM-dd HH-mm-ss.ext" (with "(2)", "(3)" … for
// a second one in the same second). Only whole, verified backups carry such a name; a copy still
// growing is a hidden partial file. Their age is the time in the name, the clock of the moment
// they were taken, so a copy to another disk keeps it.
namespace BackupHistory {

struct Keep {
    int daily = 7;
    int weekly = 4;
    int monthly = 12;
};

struct File {
    QString path;
    QDateTime at;
    qint64 size = 0;
};

// The backups in `folder` with extension `ext` (".db", ".dump"), newest first.
QList<File> list(const QString& folder, const QString& ext);

// Which of `files` (newest first) the rule lets go: kept are the newest of each of the last
// `daily` days, `weekly` weeks (Monday to Sunday) and `monthly` months that hold a backup, and
// the newest of all. Nothing goes when a backup is dated after `now` (the clock was set back and
// "newest" cannot be told); `note` then says so.
QStringList toRemove(const QList<File>& files, const Keep& keep, const QDateTime& now, QString* note);

// Applies toRemove in `folder`. Returns the files removed; `note` tells what could not be done.
QStringList prune(const QString& folder, const QString& ext, const Keep& keep, const QDateTime& now,
                  QString* note);

} // namespace BackupHistory
