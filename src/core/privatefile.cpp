#include "privatefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace PrivateFile {

QFileDevice::Permissions permissionsFor(const QString& path) {
    QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileInfo info(path);
    if (info.exists()) {
        const QFileDevice::Permissions now = info.permissions();
        if ((now & QFileDevice::ReadGroup) && !(now & QFileDevice::ReadOther))
            mode |= QFileDevice::ReadGroup;
    }
    return mode;
}

bool ensure(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Created with its final mode: there is no moment at which another user could open it.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EEXIST)
        return false;
    const QFileDevice::Permissions wanted = permissionsFor(path);
    QFileDevice::Permissions now = QFileInfo(path).permissions();
    // QFileInfo reports the user's bits for the owner as well; compare the owner, group and other.
    const QFileDevice::Permissions relevant =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    if ((now & relevant) == (wanted & relevant))
        return true;
    return QFile::setPermissions(path, wanted);
}

} // namespace PrivateFile
