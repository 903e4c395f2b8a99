#include "datetext.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace DateText {

QString storage(const QDateTime& t) {
    return t.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString storageDate(const QDate& d) {
    return d.toString(u"yyyy-MM-dd"_s);
}

QString display(const QDate& d, QChar separator) {
    const QString sep(separator == u'/' ? u'/' : u'-');
    return d.toString(u"yyyy"_s + sep + u"MM"_s + sep + u"dd"_s);
}

QString displayDateTime(const QDateTime& t, QChar separator) {
    return display(t.date(), separator) + u' ' + t.time().toString(u"HH:mm:ss"_s);
}

QDateTime parseDateTime(const QString& input) {
    QString text = input.trimmed();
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
    for (const QString& f : {u"yyyy-MM-dd"_s, u"yyyy-M-d"_s}) {
        const QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

qint64 calendarDays(const QDate& a, const QDate& b) {
    return a.daysTo(b);
}

QChar systemDateSeparator() {
    const QString fmt = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : fmt) {
        if (!c.isLetter() && c != u' ')
            return c;
    }
    return u'-';
}

} // namespace DateText
