#pragma once

#include "weblog.h"
#include "webrequest.h"
#include "websessions.h"

#include <QString>
#include <memory>

class Clock;
class TDM;
class DbSession;
struct AppSettings;

// The housekeeping pages: sign-in, the rooms, one room and its state changes. Every change goes
// through RoomStatusService, which checks the operator's rights and writes the trail line under
// the station kStation. The database is opened on the first request that needs it and again
// after it was lost, so a server that was down is tried once more by the next request.
class WebApp {
public:
    static inline const QString kStation = QStringLiteral("客房手机");
    static inline const QString kCookie = QStringLiteral("hotelweb");
    // Forms are a few hundred bytes; anything far larger is not from these pages.
    static constexpr qsizetype kMaxBody = 16 * 1024;
    static constexpr int kMaxReason = 50;

    WebApp(const QString& home, const Clock& clock);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Answers one request and writes its line to the log.
    WebResponse handle(const WebRequest& request);
    const WebLog& log() const { return m_log; }
    int sessionCount() const { return m_sessions.size(); }

private:
    struct Signed {
        WebSessions::Session* session = nullptr;
        QString user;
        bool mayChange = false;
    };
    WebResponse route(const WebRequest& r, QString& user);
    const DbSession& database();
    void dropDatabase();
    bool databaseAlive();
    // The session of the cookie with its operator's rights read now; null when not signed in.
    bool signedIn(const WebRequest& r, Signed& who, AppSettings& settings);

    WebResponse signInPage(const WebRequest& r);
    WebResponse signIn(const WebRequest& r, QString& user);
    WebResponse signOut(const WebRequest& r, const Signed& who);
    WebResponse roomList(const WebRequest& r, const Signed& who);
    WebResponse roomPage(const QString& room, const Signed& who, const QString& error, int status);
    WebResponse change(const WebRequest& r, const Signed& who, const AppSettings& settings);
    // A change must carry the session's token and, when the browser names one, come from this site.
    QString forgeryCheck(const WebRequest& r, const Signed& who) const;

    QString m_home;
    const Clock& m_clock;
    std::unique_ptr<TDM> m_dm;
    WebSessions m_sessions;
    SignInGuard m_guard;
    WebLog m_log;
};
