#include "clock.h"

#include "datetext.h"
#include "hotelerror.h"

using namespace Qt::StringLiterals;

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

QDateTime Clock::now() const {
    if (m_fixed.isValid())
        return m_fixed;
    // The local time costs a read of the time-zone file each call; a board refresh asks once per
    // room within the same second, so the second's answer is kept (per thread: no locking).
    thread_local qint64 cachedSecond = -1;
    thread_local QDateTime cached;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != cachedSecond || !cached.isValid()) {
        QDateTime t = QDateTime::fromSecsSinceEpoch(second);
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
        cached = t;
        cachedSecond = second;
    }
    return cached;
}

void Clock::fix(const QDateTime& moment) {
    QDateTime t = moment;
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    m_fixed = t;
}

void Clock::advance(qint64 seconds) {
    if (!m_fixed.isValid())
        m_fixed = now();
    m_fixed = m_fixed.addSecs(seconds);
}

void Clock::fixFromText(const QString& text) {
    const QDateTime t = DateText::parseDateTime(text);
    if (!t.isValid())
        throw HotelError(u"时间格式不正确：%1（应为 yyyy-MM-dd HH:mm:ss）"_s.arg(text));
    fix(t);
}

void Clock::fixFromEnvironment() {
    const QString env = qEnvironmentVariable("HOTEL_NOW");
    if (!env.trimmed().isEmpty())
        fixFromText(env.trimmed());
}
