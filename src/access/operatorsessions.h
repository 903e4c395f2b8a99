#pragma once

#include "operatorservice.h"

#include <QDateTime>
#include <QString>

class DbSession;
struct AppSettings;

// Signed-in sessions of hotelctl (登陆令牌): a random token stands in for the password until it
// expires, is ended, or the operator's password or rights change. Only the token's digest is
// stored, with a digest of the password hash and rights it was given under.
class OperatorSessions {
public:
    static constexpr qint64 kDefaultSeconds = 8 * 3600;

    struct Started {
        QString token; // 64 hex digits; the only copy goes to the caller
        QDateTime expires;
    };

    OperatorSessions(const DbSession& db, const AppSettings& settings) : m_db(db), m_settings(settings) {}

    // A new session for the operator of `settings`, whose password the caller has just checked;
    // its trail line in the same transaction. Sessions that ended before `now` are cleared out.
    Started start(const QDateTime& now, qint64 seconds) const;
    // The operator `token` signs in at `now`. HotelError with the reason when it does not: no such
    // session (forged, mistyped or ended), expired, or the password or rights changed since.
    OperatorService::Operator resume(const QString& token, const QDateTime& now) const;
    // Ends the session of `token` with a trail line under its operator; false when there is none.
    bool end(const QString& token, const QDateTime& now) const;

    static QString digest(const QString& text);

private:
    QString credentials(const QString& user) const;
    const DbSession& m_db;
    const AppSettings& m_settings;
};
