#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DbSession;
struct AppSettings;

// What one station tells the others it changed: a row in 变更通知 written inside the change's
// own transaction (so a rolled-back or killed change tells nobody), and on the server a NOTIFY
// on one channel, which PostgreSQL delivers only at commit. Other stations read the rows after
// the last id they have seen and refresh just the rooms named.
class ChangeFeed {
public:
    static inline const QString kChannel = QStringLiteral("hotel_changes");
    static inline const QString kChangedElsewhere = QStringLiteral("该房间已被其他站点修改，请重新打开");

    struct Change {
        qint64 id = 0;
        QDateTime time;
        QString station, operatorName, kind, bill, source;
        QStringList rooms;
    };

    // This process's mark on its rows, so it can tell its own changes from another station's
    // (two programs on one machine share the station name).
    static QString source();

    // Writes one change inside the caller's transaction. `kind` is the trail's action name;
    // `rooms` the rooms whose tile or bill changed (empty: the takings or rules only).
    static void record(const DbSession& db, const AppSettings& settings, const QDateTime& at,
                       const QString& kind, const QStringList& rooms, const QString& bill = QString());

    // Changes after `afterId`, oldest first, at most `limit`.
    static QList<Change> since(const DbSession& db, qint64 afterId, int limit = 5000);
    // The newest id (0 when there is none).
    static qint64 lastId(const DbSession& db);
    // Where the feed stands as a window reads its room (-1 when the feed cannot be read: the
    // window then relies on its service's own checks).
    static qint64 mark(const DbSession& db);
    // Whether another process changed one of `rooms` (or a bill of one of them as main room)
    // after `mark`: a window that read the room then must not save over it.
    static bool changedElsewhere(const DbSession& db, qint64 mark, const QStringList& rooms);
    // Removes rows older than `before` (the feed is for stations that are running now).
    static void trim(const DbSession& db, const QDateTime& before);
};
