#pragma once

#include <QDateTime>
#include <QString>

// hotelweb.log in the hotel folder: one tab-separated line per request (time, address, method,
// path, status, operator, refusal). Never a password, cookie or token. At kMaxBytes the file
// moves to hotelweb.log.1 (replacing the one before), so it cannot fill the disk.
class WebLog {
public:
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

    explicit WebLog(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    void write(const QDateTime& at, const QString& address, const QString& method, const QString& path,
               int status, const QString& user, const QString& refusal) const;

private:
    QString m_path;
};
