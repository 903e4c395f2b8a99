/*
 * Finds the hotel's data folder. An explicit command-line path wins, then HOTEL_HOME, then the
 * executable's folder when it already holds kf.ini or mr.db. Otherwise the result is a "hotel"
 * folder under XDG_DATA_HOME or ~/.local/share, returned as a path and not created.
 */
#include "hotelhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace HotelHome {

QString resolve(const QString& fromCommandLine) {
    if (!fromCommandLine.isEmpty())
        return QDir(fromCommandLine).absolutePath();
    const QString env = qEnvironmentVariable("HOTEL_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    // The executable's folder is consulted only once an application object exists, since
    // applicationDirPath depends on it.
    if (QCoreApplication::instance()) {
        const QDir exe(QCoreApplication::applicationDirPath());
        if (QFileInfo::exists(exe.filePath(u"kf.ini"_s)) || QFileInfo::exists(exe.filePath(u"mr.db"_s)))
            return exe.absolutePath();
    }
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::home().filePath(u".local/share"_s);
    return QDir(xdg).filePath(u"hotel"_s);
}

} // namespace HotelHome
