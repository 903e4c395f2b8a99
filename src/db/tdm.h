#pragma once

#include "dbsession.h"
#include "patchupgrade.h"

#include <QString>
#include <QStringList>

// The data module: owns the three database connections of the run (main, patch,
// scratch) and brings the main database up to date before any window opens.
class IniFile;

class TDM {
public:
    static inline const QString kConnectFailed = QStringLiteral("连接失败，请您先进行数据库设置！！");

    // Raised when network mode cannot reach the server; the program then starts dbsetup and ends.
    struct ConnectFailed {
        QString databaseText;
    };

    // Opens the hotel in `home`: reads kf.ini, connects (SQLite mr.db, or the server in network
    // mode), creates missing tables, runs the patch upgrade. Throws ConnectFailed in network
    // mode when the server does not answer, CannotOpenHotel (cannotopen.h) for anything else.
    explicit TDM(const QString& home, const QString& connectionPrefix = QStringLiteral("hotel"));
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // "单机版" or "网络版" from kf.ini; throws ConnectFailed for a value that is neither.
    static QString runMode(const IniFile& kf);

    // Set by the programs (all but `hotelctl init`): the hotel folder must already hold its
    // database. A missing or empty one is refused with a message naming the folder instead of
    // being created empty (the hotel would look empty). Tests and init leave it off.
    static void setExistingOnly(bool on);

    // The dbsetup program beside this one (installed, or in the build tree), or empty.
    static QString dbsetupProgram(const QString& programDir);
    static QStringList dbsetupArguments(const QString& home) { return {QStringLiteral("--home"), home}; }
    // Starts it for this hotel's folder; false when it is not found or does not start.
    static bool startDbsetup(const QString& programDir, const QString& home);

    // The instance of the running program (null before one is created).
    static TDM* instance();

    const QString& home() const { return m_home; }
    QString path(const QString& file) const;
    const DbSession& main() const { return m_main; }
    const DbSession& patch() const { return m_patch; }
    const DbSession& scratch() const { return m_scratch; }
    const PatchUpgrade::Result& upgrade() const { return m_upgrade; }

    // Closes and reopens the main connection (a restore replaced the database under it) and
    // brings its tables up to date as at start. Statements still open on the old one go with it.
    void reopenMain();
    // The server settings of network mode, from kf.ini (the password decoded).
    DbSession::ServerParams serverParams() const;

    // Re-reads sz.ini, oem.ini and the hotel settings rows into AppSettings.
    void loadSettings() const;

private:
    void openMain();

    QString m_home;
    QString m_prefix;
    DbSession m_main, m_patch, m_scratch;
    PatchUpgrade::Result m_upgrade;
};
