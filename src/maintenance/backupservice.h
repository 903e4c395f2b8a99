#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDM;
class Clock;
struct AppSettings;

// Backups and restores of the main database. On the embedded engine a backup is SQLite's online
// backup of the live file (a consistent snapshot while other stations write), checked and then
// moved into place; in network mode it is a pg_dump archive of the server database.
class BackupService {
public:
    static inline const QString kBackupFailed = QStringLiteral("数据文件备份失败！");
    static inline const QString kBackupDone = QStringLiteral("数据文件备份成功！");
    static inline const QString kRestoreDone =
        QStringLiteral("数据文件恢复成功，【退出系统】后【重新进入】后方可生效");
    static inline const QString kPatchRefused =
        QStringLiteral("危险操作，不可以将补丁数据库还原成正式数据库！！");

    // Steps done of the total (tables on the server), for a progress bar.
    using Progress = std::function<void(int done, int total)>;

    BackupService(TDM& dm, const AppSettings& settings, const Clock& clock);

    // ".db" on the embedded engine, ".dump" for a server archive.
    QString extension() const;
    // `path` ending in `extension` exactly once.
    static QString withExtension(const QString& path, const QString& extension);
    // Where automatic backups go: the folder set for them, else 备份 in the hotel folder.
    QString autoBackupFolder() const;

    // Backs up to `target` (the extension added once), replacing a file of that name only once
    // the new copy is complete and checked. Needs 数据备份; writes its trail line. Returns the path.
    QString backup(const QString& target, const Progress& progress = {}) const;
    // The automatic backup: "客房yyyy-MM-dd HH-mm-ss" in `folder`, with "(2)", "(3)" … when that
    // name is taken; never overwrites a file. Returns the path.
    QString autoBackup(const QString& folder, const Progress& progress = {}) const;

    // Checks any backup file by what it holds: a SQLite copy by its integrity check and a read of
    // every table, a server archive by its table of contents (pg_restore --list). Returns what it
    // found; throws HotelError with the reason otherwise.
    static QString verify(const QString& file);

    // Throws HotelError unless `file` holds a whole hotel database of this engine (not the
    // patch database).
    void checkRestorable(const QString& file) const;
    // Replaces the main database by the content of `file` after keeping a copy of the current
    // one in the folder 恢复前备份, then reopens the main connection. Needs 数据备份; writes its
    // trail line. Returns the copy's path.
    QString restore(const QString& file, const Progress& progress = {});

private:
    QString backupInto(const QString& target, bool replace, const Progress& progress) const;
    QString uniqueTarget(const QString& folder, const QString& prefix) const;

    TDM& m_dm;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
