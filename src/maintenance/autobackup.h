#pragma once

#include "backuphistory.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TDM;
class Clock;
struct AppSettings;

// The scheduled backup: every few hours while a program runs (and on leaving the board), a
// verified backup into the automatic backup folder, a verified copy of it in the second folder
// (a USB disk or network share), and the history in both trimmed to the days, weeks and months
// kept. One run at a time per hotel: a lock in the server database in network mode (held for
// the whole run), a lock file in the hotel folder otherwise. Each backup, copy and failure is a
// line of the operations trail, so every station reads the same health.
class AutoBackup {
public:
    static inline const QString kLocal = QStringLiteral("本机备份");
    static inline const QString kCopy = QStringLiteral("异地备份");

    struct Plan {
        int intervalHours = 4; // 0: only on leaving the board and when run by hand
        QString folder;        // the automatic backup folder
        QString copyFolder;    // empty: none set
        BackupHistory::Keep keep;
        QString station; // network mode: "服务器" (hotelctl on the server) or a station's name
    };
    // The plan of `settings` for the hotel of `dm`; out-of-range numbers take their defaults.
    static Plan plan(const TDM& dm, const AppSettings& settings);

    struct Outcome {
        bool ran = false;     // a backup was attempted
        QString skipped;      // why none was attempted
        QString file, copy;   // the verified backup and its verified copy
        QStringList problems; // failures, for the people
        QStringList notes;    // what they should know (no second folder, clock set back)
        QStringList removed;  // old backups the history let go
        bool ok() const { return ran && problems.isEmpty(); }
    };

    AutoBackup(TDM& dm, const AppSettings& settings, const Clock& clock);

    // Whether this program runs the schedule: always in the standalone mode; in network mode
    // only on the station named in the settings.
    bool runsHere() const;
    // A backup is due when the last verified one is older than the interval (or none exists).
    bool isDue() const;
    // Takes the lock and, when `force` or due, backs up, verifies, copies and trims. Never
    // throws for a failed backup or copy: the outcome and the trail carry it.
    Outcome run(bool force);

    struct Health {
        QString name;   // kLocal or kCopy
        QString folder; // empty: none set
        QDateTime lastOk;
        QString lastFile;
        QDateTime failedAt; // the last failure when it came after the last success
        QString failure;
        bool green = false;
        QString ageText; // "3小时前", "从未", "未设置"
        QString reason;  // for the hover text
    };
    // The two destinations, read from the trail: green when the last verified backup (copy) is
    // under 24 hours old and no failure came after it.
    QList<Health> health() const;

    // The age of `at` at `now` as people say it; a time after `now` counts as just now.
    static QString ageText(const QDateTime& at, const QDateTime& now);

private:
    QString copyOff(const QString& file, const QString& folder, QString* problem) const;
    void trail(const QString& action, const QString& subject, const QString& after) const;

    TDM& m_dm;
    const AppSettings& m_settings;
    const Clock& m_clock;
    Plan m_plan;
};
