/*
 * Names and sweeps the hidden partial-copy files. templateIn builds a name carrying the kind, the
 * sanitized host name and this process's id; removeStale reads those fields back out of each
 * matching name to decide whether the process that made the file may still be running.
 */
#include "partialfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList kKinds{u"备份"_s, u"恢复"_s};
// Files of another machine, or with the older names that carry no host and pid, are removed only
// after an hour without change, since their process cannot be checked from here.
constexpr qint64 kForeignAgeSeconds = 3600;

// The machine's name as it can stand in a file name.
QString host() {
    QString h = QSysInfo::machineHostName();
    // Characters outside this set are replaced so the name matches the host part of removeStale's
    // pattern.
    h.replace(QRegularExpression(u"[^A-Za-z0-9_.]"_s), u"_"_s);
    return h.isEmpty() ? u"host"_s : h;
}

bool running(qint64 pid) {
    // Signal 0 only probes: success, or EPERM (the process exists but belongs to another user),
    // both mean it is alive.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

namespace PartialFiles {

QString templateIn(const QString& folder, const QString& kind) {
    return QDir(folder).filePath(
        u".%1-%2-%3-XXXXXX"_s.arg(kind, host()).arg(QCoreApplication::applicationPid()));
}

int removeStale(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    // ".备份-HOST-PID-XXXXXX", or ".备份-XXXXXX" as older programs named them.
    // The journal files SQLite keeps beside one go with it.
    static const QRegularExpression name(
        u"^\\.(?:备份|恢复)-(?:([A-Za-z0-9_.]+)-(\\d+)-)?[A-Za-z0-9]{6}(?:-wal|-shm|-journal)?$"_s);
    QStringList filters;
    for (const QString& k : kKinds)
        filters << u"."_s + k + u"-*"_s;
    const QString me = host();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    for (const QFileInfo& f : dir.entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = name.match(f.fileName());
        if (!m.hasMatch())
            continue;
        bool stale;
        if (!m.captured(2).isEmpty() && m.captured(1) == me)
            stale = !running(m.captured(2).toLongLong());
        else
            stale = f.lastModified().toUTC().secsTo(now) > kForeignAgeSeconds;
        if (stale && QFile::remove(f.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace PartialFiles
