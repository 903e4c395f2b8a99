#pragma once

#include <QString>
#include <QStringList>

class TDM;
class DbSession;
struct AppSettings;
class Clock;

// The login: device choices of the workstation, the password check and the steps a good
// login runs on the databases and AppSettings, in their fixed order.
class LoginService {
public:
    // Caller-ID choices kept in temp.db.
    struct DeviceChoices {
        bool callerId = false;  // "来电显示"
        QString port;           // 串口 "1" … "20"
        QString lines;          // 类型 "一路", "二路", "四路"
        bool recording = false; // "来电显示及通话录音"
    };

    struct Outcome {
        QString recalcError; // the room-charge refresh message, empty when it ran cleanly
    };

    LoginService(const TDM& dm, AppSettings& settings, const Clock& clock);

    DeviceChoices deviceChoices() const;

    // The operator who last logged in on this station, kept in the hotel folder's station.ini
    // under the station's name (not in the shared database: each desk has its own); empty when none.
    QString lastUser() const;
    // Records `user` as that operator; the file is private to the hotel's account (0600).
    void rememberUser(const QString& user) const;

    // Exact check of user and password. A row that still holds a plain-text password is
    // rewritten as a hash once it has matched.
    bool checkPassword(const QString& user, const QString& password) const;

    // Operator, log row and rights (steps up to the rights; the window then applies them).
    void startSession(const QString& user) const;
    // Caller-ID choices, oem.ini and sz.ini, room charges, null fills, hotel settings. Column
    // types are the schema check's work at start (Schema::ensure), not the login's.
    Outcome finishSession(const DeviceChoices& choices) const;

private:
    const TDM& m_dm;
    AppSettings& m_settings;
    const Clock& m_clock;
};
