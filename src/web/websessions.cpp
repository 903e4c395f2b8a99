/*
 * Keeps signed-in sessions in a hash keyed by a random id and counts failed sign-ins per address.
 * Sessions expire lazily: find drops an idle session when it is asked for, and create prunes idle
 * sessions, then the oldest ones beyond the cap, before adding a new one.
 */
#include "websessions.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

QString WebSessions::randomId() {
    quint32 words[8];
    // All eight 32-bit words (32 bytes) come from the system generator; hex encoding doubles this
    // to 64 characters.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

WebSessions::Session& WebSessions::create(const QString& user, const QDateTime& now) {
    // Pruning first brings the count down to at most kMaxSessions - 1, so after the insert there
    // are never more than kMaxSessions.
    prune(now);
    Session s;
    s.id = randomId();
    s.user = user;
    // The token is a second, independent random value, so knowing the id does not reveal it.
    s.token = randomId();
    s.lastSeen = now;
    return m_sessions.insert(s.id, s).value();
}

WebSessions::Session* WebSessions::find(const QString& id, const QDateTime& now) {
    auto it = m_sessions.find(id);
    if (id.isEmpty() || it == m_sessions.end())
        return nullptr;
    // The limit is exclusive: a session idle for exactly kIdleSeconds still lives, and touching it
    // restarts its count.
    if (it->lastSeen.secsTo(now) > kIdleSeconds) {
        m_sessions.erase(it);
        return nullptr;
    }
    it->lastSeen = now;
    return &it.value();
}

void WebSessions::remove(const QString& id) {
    m_sessions.remove(id);
}

void WebSessions::prune(const QDateTime& now) {
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->lastSeen.secsTo(now) > kIdleSeconds)
            it = m_sessions.erase(it);
        else
            ++it;
    }
    while (m_sessions.size() >= kMaxSessions) {
        auto oldest = m_sessions.begin();
        // A linear scan for each eviction; because create prunes every time, usually only one
        // session goes.
        for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
            if (it->lastSeen < oldest->lastSeen)
                oldest = it;
        }
        m_sessions.erase(oldest);
    }
}

qint64 SignInGuard::waitFor(const QString& address, const QDateTime& now) const {
    const auto it = m_entries.constFind(address);
    if (it == m_entries.constEnd() || !it->blockedUntil.isValid() || it->blockedUntil <= now)
        return 0;
    return now.secsTo(it->blockedUntil);
}

void SignInGuard::failed(const QString& address, const QDateTime& now) {
    // Forget addresses that have been quiet for a while, so the table stays small.
    if (m_entries.size() > 1000) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const bool quiet = (it->failures.isEmpty() || it->failures.last().secsTo(now) > kWindowSeconds) &&
                               (!it->blockedUntil.isValid() || it->blockedUntil <= now);
            it = quiet ? m_entries.erase(it) : std::next(it);
        }
    }
    Entry& e = m_entries[address];
    e.failures << now;
    // Failures at 0, 10, 20 and 30 s seen at 65 s: the first one drops out of the window and three
    // remain.
    while (!e.failures.isEmpty() && e.failures.first().secsTo(now) >= kWindowSeconds)
        e.failures.removeFirst();
    if (e.failures.size() >= kFailures) {
        e.blockedUntil = now.addSecs(kWaitSeconds);
        // Clearing the list means that after the wait the address starts again from zero failures.
        e.failures.clear();
    }
}

void SignInGuard::succeeded(const QString& address) {
    // A correct password forgets the address's failures and any block.
    m_entries.remove(address);
}
