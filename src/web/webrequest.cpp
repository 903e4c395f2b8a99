/*
 * Pulls single headers, cookies and form fields out of a WebRequest, and single headers out of a
 * WebResponse. All lookups are linear scans with no parsing beyond splitting.
 */
#include "webrequest.h"

using namespace Qt::StringLiterals;

// The first match wins, so later values of a repeated header are never seen.
QByteArray WebRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString WebRequest::cookie(const QString& name) const {
    // Without a Cookie header the only part is empty and has no '=', so the result is empty. The
    // split is at the first '=', so "a=b=c" gives "b=c".
    const QList<QByteArray> parts = header("cookie").split(';');
    for (const QByteArray& part : parts) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            continue;
        if (QString::fromUtf8(part.left(eq).trimmed()) == name)
            return QString::fromUtf8(part.mid(eq + 1).trimmed());
    }
    return {};
}

QUrlQuery WebRequest::form() const {
    // A plus is a space in a form body; QUrlQuery keeps it as a plus.
    QByteArray text = body;
    // Done before QUrlQuery decodes, so an encoded %2B still arrives as a real plus.
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text));
}

QByteArray WebResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
