/*
 * Keeps the tokens of `hotelctl login` on disk, one file per terminal session and hotel. folder
 * picks $XDG_RUNTIME_DIR/hotelctl from the value rememberRuntimeDir noted, or ~/.cache/hotelctl.
 * tokenFile names the file from getsid(0) and a hash of the hotel's absolute path. readToken
 * refuses a folder or file not owned by this user or carrying any group or other permission bit.
 * writeToken writes a ".new" file and renames it over the old token.
 */
#include "clisession.h"

#include "core/hotelerror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString g_runtimeDir;
bool g_remembered = false;

QString folder() {
    // If rememberRuntimeDir was never called, the environment is read here, at first use.
    if (!g_remembered)
        CliSession::rememberRuntimeDir();
    if (!g_runtimeDir.isEmpty())
        return g_runtimeDir + u"/hotelctl"_s;
    return QDir::homePath() + u"/.cache/hotelctl"_s;
}

// Owned by this user and open to nobody else.
bool privateTo(const struct stat& st) {
    // Masking with 077 keeps only the group and other bits; all of them must be clear.
    return st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

void checkPrivate(const QString& path, bool directory) {
    struct stat st {};
    // lstat does not follow links, so a symlink fails the directory or regular-file kind check
    // below. A path that cannot be stat'ed is left alone here.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    const bool kindOk = directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    if (!kindOk || !privateTo(st))
        throw HotelError(u"登录令牌%1 %2 其他用户可以读取或不属于本用户，已拒绝使用；"
                         "请删除它后重新运行 hotelctl login"_s.arg(directory ? u"目录"_s : u"文件"_s,
                                                                   QDir::toNativeSeparators(path)));
}

} // namespace

namespace CliSession {

void rememberRuntimeDir() {
    g_runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    g_remembered = true;
}

QString tokenFile(const QString& home) {
    const QString canonical = QFileInfo(home).absoluteFilePath();
    const QByteArray hotel =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // For example, session 4242 gives "session-4242-" followed by the first 16 hex digits of the
    // SHA-256 of the hotel's absolute path.
    return folder() + u"/session-%1-%2"_s.arg(qint64(getsid(0))).arg(QString::fromLatin1(hotel));
}

QString readToken(const QString& home) {
    const QString path = tokenFile(home);
    // A dangling symlink makes exists() false but isSymLink() true, so it still reaches
    // checkPrivate and is refused rather than ignored.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    checkPrivate(folder(), true);
    checkPrivate(path, false);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw HotelError(u"无法读取登录令牌文件 %1"_s.arg(QDir::toNativeSeparators(path)));
    // At most 256 bytes are read; trimmed drops the newline that writeToken appends.
    return QString::fromLatin1(f.read(256)).trimmed();
}

void writeToken(const QString& home, const QString& token) {
    const QString dir = folder();
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    checkPrivate(dir, true);
    const QString path = tokenFile(home);
    const QString temp = path + u".new"_s;
    const QByteArray tempName = QFile::encodeName(temp);
    ::unlink(tempName.constData());
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw HotelError(u"无法写入登录令牌文件 %1"_s.arg(QDir::toNativeSeparators(temp)));
    const QByteArray bytes = token.toLatin1() + '\n';
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    // rename replaces the old token in one step. A short write or failed rename removes the
    // temporary file before throwing.
    if (!written || ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tempName.constData());
        throw HotelError(u"无法写入登录令牌文件 %1"_s.arg(QDir::toNativeSeparators(path)));
    }
}

bool removeToken(const QString& home) {
    // Any unlink failure also returns false, not only a missing file.
    return ::unlink(QFile::encodeName(tokenFile(home)).constData()) == 0;
}

} // namespace CliSession
