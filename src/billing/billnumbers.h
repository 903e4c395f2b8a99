#pragma once

#include <QDate>
#include <QString>
#include <functional>

class DbSession;

// Bill numbers of 消费主表: 流水号 is the day "yyyymmdd" followed by a four-digit serial of that
// day, 总流水号 a running integer. On SQLite both are max + 1 (writers are one at a time). On the
// server 总流水号 comes from the sequence 总流水号序列 and the day's serial is 总流水号 less the
// day's base in 流水号日基数, so stations settling at once never wait for each other's commit; a
// settlement that fails after taking its numbers leaves them unused. The unique indexes on the
// two columns keep a number from being stored twice: the header's insert writes nothing when its
// numbers are taken (on conflict do nothing), and it is tried again with fresh ones.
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
    // On the server: the next numbers from the sequence and the day's base.
    static Numbers fromSequence(const DbSession& db, const QDate& day);
    // On the server, after a conflict: sequence and the day's base move past the numbers stored.
    static void catchUp(const DbSession& db, const QDate& day);
    // After the bills have been cleared: numbering starts again at 1 and each day's 0001.
    static void restart(const DbSession& db);
    // The serial that follows `maxOfDay` (empty, or a number of another day: the day's 0001).
    static QString following(const QString& maxOfDay, const QDate& day);
};
