#include "errorlog.h"

#include "clock.h"
#include "datetext.h"
#include "textcodec.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

bool ErrorLog::append(const QString& path, const QString& text, const QDateTime& at) {
    if (path.isEmpty())
        return false;
    QString oneLine = text.trimmed();
    oneLine.replace(u"\r\n"_s, u" / "_s);
    oneLine.replace(u'\n', u" / "_s);
    oneLine.replace(u'\r', u" / "_s);
    const QDateTime when = at.isValid() ? at : Clock::instance().now();
    const QByteArray bytes = (DateText::storage(when) + u"："_s + oneLine + u'\n').toUtf8();

    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // One write of the whole line: with O_APPEND the kernel puts it at the end as one piece, so
    // another program appending at the same moment neither overwrites nor splits it.
    ssize_t written;
    do {
        written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    } while (written < 0 && errno == EINTR);
    const bool ok = written == bytes.size();
    if (ok)
        rotateIfFull(fd, path, kRotateBytes);
    ::close(fd);
    return ok;
}

void ErrorLog::rotateIfFull(int fd, const QString& path, qint64 limit) {
    struct stat own {};
    if (::fstat(fd, &own) != 0 || own.st_size < limit)
        return;
    if (::flock(fd, LOCK_EX) != 0)
        return;
    // Another writer may have rotated this file while we waited: then it is no longer bug.txt.
    struct stat named {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &named) == 0 && named.st_ino == own.st_ino && named.st_dev == own.st_dev) {
        for (int n = kKeep; n >= 1; --n) {
            const QByteArray from = QFile::encodeName(n == 1 ? path : rotated(path, n - 1));
            const QByteArray to = QFile::encodeName(rotated(path, n));
            ::rename(from.constData(), to.constData()); // a missing older file is no failure
        }
    }
    ::flock(fd, LOCK_UN);
}

QStringList ErrorLog::read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Line by line: entries of an older program may be GBK among the UTF-8 ones.
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << (TextCodec::isValidUtf8(line) ? QString::fromUtf8(line) : TextCodec::fromGbk(line));
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
