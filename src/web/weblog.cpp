/*
 * Appends one tab-separated line per request to the log file, moving the file to a single .1
 * backup once it reaches kMaxBytes. Every failure is silent, so writing the log never changes the
 * answer.
 */
#include "weblog.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Tabs and line ends would break the one-line-per-request layout.
QString flat(const QString& text) {
    // Cut to 300 characters first, so a long path or refusal cannot make one line huge.
    QString out = text.left(300);
    for (QChar& c : out) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return out;
}

} // namespace

void WebLog::write(const QDateTime& at, const QString& address, const QString& method, const QString& path,
                   int status, const QString& user, const QString& refusal) const {
    // An empty path turns logging off.
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    // A missing file reports size 0 and skips rotation; the old backup is removed first because
    // QFile::rename does not replace an existing target.
    if (file.size() >= kMaxBytes) {
        QFile::remove(m_path + u".1"_s);
        QFile::rename(m_path, m_path + u".1"_s);
    }
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    const QStringList fields = {at.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                flat(address),
                                flat(method),
                                flat(path),
                                QString::number(status),
                                flat(user),
                                flat(refusal)};
    file.write(fields.join(u'\t').toUtf8() + '\n');
}
