#pragma once

#include "changefeed.h"
#include "db/dbsession.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TDM;

// Hears other stations' changes. It keeps a connection of its own (a transaction on the main
// connection never delays it). On SQLite it asks PRAGMA data_version, one cheap call that moves
// only when another connection committed, and reads the feed when it moved; on the server it
// LISTENs and reads the feed when a notification arrives. A lost server connection is opened
// again and the whole board read once (notifications sent meanwhile are gone).
class ChangeListener : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<DbSession(const QString& connectionName)>;

    // The same database as `dm`'s main connection.
    static Opener openerFor(const TDM& dm);

    explicit ChangeListener(Opener open, QObject* parent = nullptr);
    ~ChangeListener() override;

    // Starts after the newest change now in the feed (or after `afterId` when given).
    void start(qint64 afterId = -1);
    void stop();
    bool isListening() const { return m_session.isValid(); }
    qint64 lastSeen() const { return m_last; }
    // How often SQLite is asked, and how often the server connection is checked.
    void setPollInterval(int ms) { m_poll.setInterval(ms); }
    void setHealthInterval(int ms) { m_health.setInterval(ms); }
    // Also report this process's own changes (hotelctl watch shows everything).
    void setIncludeOwn(bool on) { m_includeOwn = on; }

signals:
    // Changes from other processes, oldest first, as one batch.
    void changed(const QList<ChangeFeed::Change>& changes);
    // The connection came back after a loss: what happened meanwhile is unknown.
    void resynced();
    // The connection is lost (text for the status bar); the listener keeps trying.
    void lost(const QString& why);

private:
    void open();
    void closeSession();
    void readFeed();
    void checkSqlite();
    void checkHealth();

    Opener m_open;
    DbSession m_session;
    QString m_name;
    QTimer m_poll, m_health;
    qint64 m_last = 0;
    qint64 m_dataVersion = -1;
    bool m_includeOwn = false;
    bool m_wasLost = false;
};
