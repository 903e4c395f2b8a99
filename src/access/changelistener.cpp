#include "changelistener.h"

#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QSqlDriver>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

ChangeListener::Opener ChangeListener::openerFor(const TDM& dm) {
    if (dm.main().isPostgres()) {
        const DbSession::ServerParams p = dm.serverParams();
        // The parameters and the file are captured by value, so the opener does not depend on dm
        // after this returns.
        return [p](const QString& name) { return DbSession::openPostgres(p, name); };
    }
    const QString file = dm.path(u"mr.db"_s);
    return [file](const QString& name) { return DbSession::openSqlite(file, name); };
}

ChangeListener::ChangeListener(Opener open, QObject* parent) : QObject(parent), m_open(std::move(open)) {
    static int serial = 0;
    // Each listener gets its own name: hotel_listen_1, hotel_listen_2 and so on. closeSession uses
    // this name to forget the statements kept for this connection.
    m_name = u"hotel_listen_%1"_s.arg(++serial);
    // Five reads a second of one pragma: well under a per cent of a core, and a change shows
    // within a fifth of a second.
    m_poll.setInterval(200);
    m_health.setInterval(3000);
    connect(&m_poll, &QTimer::timeout, this, &ChangeListener::checkSqlite);
    connect(&m_health, &QTimer::timeout, this, &ChangeListener::checkHealth);
}

ChangeListener::~ChangeListener() {
    stop();
}

void ChangeListener::start(qint64 afterId) {
    open();
    if (afterId >= 0)
        m_last = afterId;
    else if (m_session.isValid())
        m_last = ChangeFeed::lastId(m_session);
    m_health.start();
}

void ChangeListener::stop() {
    m_poll.stop();
    m_health.stop();
    closeSession();
}

void ChangeListener::closeSession() {
    if (!m_session.isValid())
        return;
    // The handler is disconnected before the close, so no notification from this driver reaches
    // readFeed afterwards.
    if (m_session.isPostgres()) {
        QSqlDriver* d = m_session.database().driver();
        if (d)
            disconnect(d, nullptr, this, nullptr);
    }
    SqlQuery::forgetStatements(m_name);
    m_session.close();
}

void ChangeListener::open() {
    closeSession();
    try {
        m_session = m_open(m_name);
    } catch (const HotelError& e) {
        m_session = DbSession();
        m_wasLost = true;
        emit lost(e.message());
        return;
    }
    if (m_session.isPostgres()) {
        QSqlDriver* d = m_session.database().driver();
        connect(d, &QSqlDriver::notification, this, [this](const QString& channel) {
            if (channel == ChangeFeed::kChannel)
                readFeed();
        });
        d->subscribeToNotification(ChangeFeed::kChannel);
        m_poll.stop();
    } else {
        // -1 marks the first check, which only records the version, so opening never reads the
        // feed.
        m_dataVersion = -1;
        checkSqlite();
        m_poll.start();
    }
}

void ChangeListener::readFeed() {
    if (!m_session.isValid())
        return;
    QList<ChangeFeed::Change> batch;
    try {
        // A burst may be larger than one read: read on until the feed is drained.
        for (;;) {
            const QList<ChangeFeed::Change> part = ChangeFeed::since(m_session, m_last, 2000);
            for (const ChangeFeed::Change& c : part) {
                // m_last also moves past this process's own rows, so they are skipped rather than
                // read again. A full part of 2000 leads to another read, which may come back
                // empty.
                m_last = c.id;
                if (m_includeOwn || c.source != ChangeFeed::source())
                    batch << c;
            }
            if (part.size() < 2000)
                break;
        }
    } catch (const HotelError& e) {
        m_wasLost = true;
        emit lost(e.message());
        return;
    }
    if (!batch.isEmpty())
        emit changed(batch);
}

void ChangeListener::checkSqlite() {
    if (!m_session.isValid() || !m_session.isSqlite())
        return;
    QSqlQuery q(m_session.database());
    if (!q.exec(u"PRAGMA data_version"_s) || !q.next())
        return;
    const qint64 v = q.value(0).toLongLong();
    q.finish();
    if (v != m_dataVersion) {
        const bool first = m_dataVersion < 0;
        m_dataVersion = v;
        if (!first)
            readFeed();
    }
}

void ChangeListener::checkHealth() {
    if (m_session.isValid() && m_session.isPostgres()) {
        QSqlQuery q(m_session.database());
        if (q.exec(u"select 1"_s) && q.next()) {
            q.finish();
            return;
        }
        m_wasLost = true;
        emit lost(u"与数据库服务器的连接已断开，正在重新连接……"_s);
    } else if (m_session.isValid()) {
        return;
    }
    // Lost (or never opened): try again; once back, what was missed is unknown.
    open();
    if (m_session.isValid() && m_wasLost) {
        m_wasLost = false;
        try {
            m_last = ChangeFeed::lastId(m_session);
        } catch (const HotelError&) {
            return;
        }
        emit resynced();
    }
}
