/*
 * Converts between QDateTime values and the "yyyy-MM-dd HH:mm:ss" storage text, and formats dates
 * for display with "-" or "/". For four-digit years, storage and storageDate write digits straight
 * into an uninitialised QString; other years fall back to toString. readStorage is the matching
 * strict reader, and parseDateTime tries it before a list of looser formats. The range helpers
 * share one error text, kRangeReversed.
 */
#include "datetext.h"

#include "hotelerror.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace DateText {

namespace {

// Writes n as `width` digits at p (n is never negative here).
void digits(char16_t* p, int n, int width) {
    // Positions are filled from the last back, each step taking n % 10 and then dividing by 10:
    // n=7, width 2 gives "07".
    for (int i = width - 1; i >= 0; --i, n /= 10)
        p[i] = char16_t(u'0' + n % 10);
}

// Only years 1000..9999 fit the four fixed digits the hand-written path emits; any other year goes
// through toString.
bool fourDigitYear(const QDate& d) {
    return d.year() >= 1000 && d.year() <= 9999;
}

// Writes "yyyy-MM-dd" at p (10 characters).
void putDate(char16_t* p, const QDate& d) {
    digits(p, d.year(), 4);
    p[4] = u'-';
    digits(p + 5, d.month(), 2);
    p[7] = u'-';
    digits(p + 8, d.day(), 2);
}

} // namespace

// Written by hand: a day's business query formats two stamps per bill, and toString() parses its
// format every time.
QString storage(const QDateTime& t) {
    if (!t.isValid())
        return {};
    const QDate d = t.date();
    if (!fourDigitYear(d))
        return t.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    const QTime tm = t.time();
    // 19 characters: 10 for the date, a space and 8 for the time; every position is written below,
    // so no uninitialised character is left.
    QString out(19, Qt::Uninitialized);
    auto* p = reinterpret_cast<char16_t*>(out.data());
    putDate(p, d);
    p[10] = u' ';
    digits(p + 11, tm.hour(), 2);
    p[13] = u':';
    digits(p + 14, tm.minute(), 2);
    p[16] = u':';
    digits(p + 17, tm.second(), 2);
    return out;
}

QString storageDate(const QDate& d) {
    if (!d.isValid())
        return {};
    if (!fourDigitYear(d))
        return d.toString(u"yyyy-MM-dd"_s);
    QString out(10, Qt::Uninitialized);
    putDate(reinterpret_cast<char16_t*>(out.data()), d);
    return out;
}

QString display(const QDate& d, QChar separator) {
    // Any separator other than "/" becomes "-", so a "." setting still shows 2026-12-11.
    const QString sep(separator == u'/' ? u'/' : u'-');
    return d.toString(u"yyyy"_s + sep + u"MM"_s + sep + u"dd"_s);
}

QString displayDateTime(const QDateTime& t, QChar separator) {
    return display(t.date(), separator) + u' ' + t.time().toString(u"HH:mm:ss"_s);
}

bool readStorage(QStringView s, QDate* date, QTime* time) {
    // Separator positions are checked first, so "2026-1-5 8:00:00" fails here and is left to the
    // looser formats of parseDateTime.
    if (s.size() != 19 || s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return false;
    bool ok = true;
    const auto part = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = s[i].unicode();
            // A non-digit only clears ok and the loop carries on; the resulting number is then
            // dropped by the ok check below.
            if (c < u'0' || c > u'9')
                ok = false;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    // QDate and QTime reject out-of-range parts, so "2026-02-30 10:00:00" fails even though every
    // character is a digit.
    const QDate d(part(0, 4), part(5, 2), part(8, 2));
    const QTime t(part(11, 2), part(14, 2), part(17, 2));
    if (!ok || !d.isValid() || !t.isValid())
        return false;
    *date = d;
    *time = t;
    return true;
}

QDateTime parseDateTime(const QString& input) {
    QDate fastDate;
    QTime fastTime;
    if (readStorage(input, &fastDate, &fastTime))
        return QDateTime(fastDate, fastTime);
    QString text = input.trimmed();
    // Slashes and the ISO "T" are normalised first, so "2026/12/11T08:30" then matches yyyy-MM-dd
    // HH:mm.
    text.replace(u'/', u'-');
    text.replace(u'T', u' ');
    static const QString formats[] = {
        u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd HH:mm:ss.zzz"_s, u"yyyy-MM-dd HH:mm"_s, u"yyyy-M-d H:m:s"_s,
        u"yyyy-M-d H:m"_s,
    };
    for (const QString& f : formats) {
        const QDateTime t = QDateTime::fromString(text, f);
        if (t.isValid())
            return t;
    }
    // A text holding only a date becomes that date at midnight.
    for (const QString& f : {u"yyyy-MM-dd"_s, u"yyyy-M-d"_s}) {
        const QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

QDate parseDate(const QString& input) {
    QString text = input.trimmed();
    text.replace(u'/', u'-');
    for (const QString& f : {u"yyyy-MM-dd"_s, u"yyyy-M-d"_s}) {
        const QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return d;
    }
    return {};
}

bool inOrder(const QDate& from, const QDate& to) {
    // Written as "not before" so that equal dates count as in order, giving a one-day range.
    return !(to < from);
}

void requireRange(const QDate& from, const QDate& to) {
    if (!inOrder(from, to))
        throw HotelError(kRangeReversed);
}

qint64 calendarDays(const QDate& a, const QDate& b) {
    return a.daysTo(b);
}

QChar systemDateSeparator() {
    // Takes the first character of the short format that is neither a letter nor a space:
    // "dd.MM.yyyy" gives ".", "M/d/yy" gives "/".
    const QString fmt = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : fmt) {
        if (!c.isLetter() && c != u' ')
            return c;
    }
    return u'-';
}

} // namespace DateText
