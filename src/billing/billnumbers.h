#pragma once

#include <QDate>
#include <QString>
#include <functional>

class DbSession;

// Bill numbers of 消费主表: 流水号 is the day "yyyymmdd" followed by a four-digit serial of that
// day, 总流水号 a running integer. Both are dense: one more than the largest stored, so that a
// missing number always means a deleted bill. On SQLite that is max + 1 (writers are one at a
// time). On the server the settling transaction moves the counter rows 总流水号计数 and
// 流水号日计数 (the day's row), never below the largest stored, and holds them until it commits:
// a settlement that rolls back or dies gives its numbers back, and stations take them one after
// another. Callers take the numbers last, just before the commit, so that little is written while
// they are held. The unique indexes on the two columns keep a number from being stored twice: the
// header's insert writes nothing when its numbers are taken (on conflict do nothing), and it is
// tried again with fresh ones.
class BillNumbers {
public:
    struct Numbers {
        QString billNo;
        qint64 totalNo = 0;
    };

    // The numbers max + 1 would give now.
    static Numbers next(const DbSession& db, const QDate& day);
    // Takes numbers and runs `insertHeader` with them, which returns whether it wrote the header
    // (an insert "on conflict do nothing" writes nothing when another bill holds the numbers); then
    // tries again with fresh numbers. Must run inside a transaction; a statement's failure is not
    // retried here (on the server it ends the transaction).
    static Numbers insertWithRetry(const DbSession& db, const QDate& day,
                                   const std::function<bool(const Numbers&)>& insertHeader);
    // On the server: moves the counters and returns the numbers, holding the counter rows until the
    // transaction ends.
    static Numbers fromCounters(const DbSession& db, const QDate& day);
    // After the bills have been cleared: numbering starts again at 1 and each day's 0001.
    static void restart(const DbSession& db);
    // The serial that follows `maxOfDay` (empty, or a number of another day: the day's 0001).
    static QString following(const QString& maxOfDay, const QDate& day);
};
