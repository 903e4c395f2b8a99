#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// The signed-in phones: a random id (the cookie) per sign-in, kept in memory; a session unused
// for kIdleSeconds is gone. A restart of the server signs everyone out.
class WebSessions {
public:
    static constexpr qint64 kIdleSeconds = 12 * 3600;
    // Beyond this many sessions the oldest goes, so a flood of sign-ins cannot fill memory.
    static constexpr int kMaxSessions = 2000;

    struct Session {
        QString id;
        QString user;
        QString token; // sent back with every change, against requests from other sites
        QDateTime lastSeen;
        QString notice; // shown once on the next page (the result of a change)
    };

    Session& create(const QString& user, const QDateTime& now);
    // The live session of `id` (touched), or null when there is none or it has expired.
    Session* find(const QString& id, const QDateTime& now);
    void remove(const QString& id);
    int size() const { return int(m_sessions.size()); }

    // 32 random bytes from the system's generator, as 64 hex digits.
    static QString randomId();

private:
    void prune(const QDateTime& now);
    QHash<QString, Session> m_sessions;
};

// Wrong passwords per address: five within a minute make that address wait a minute before the
// next password is even checked.
class SignInGuard {
public:
    static constexpr int kFailures = 5;
    static constexpr qint64 kWindowSeconds = 60;
    static constexpr qint64 kWaitSeconds = 60;

    // Seconds the address still has to wait (0: it may try).
    qint64 waitFor(const QString& address, const QDateTime& now) const;
    void failed(const QString& address, const QDateTime& now);
    void succeeded(const QString& address);

private:
    struct Entry {
        QList<QDateTime> failures;
        QDateTime blockedUntil;
    };
    QHash<QString, Entry> m_entries;
};
