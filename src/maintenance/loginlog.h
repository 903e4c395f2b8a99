#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class DbSession;

// The rows every successful login writes to 登陆日志.
namespace LoginLog {

struct Entry {
    QString user, kind;
    QDateTime time;
};

// Every row, or with valid dates those from `from` 00:00 up to, not including, the day after
// `to`. Oldest first.
QList<Entry> query(const DbSession& db, const QDate& from = {}, const QDate& to = {});

} // namespace LoginLog
