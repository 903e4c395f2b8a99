/*
 * Wraps a POSIX descriptor for a serial device in raw, non-blocking mode at 9600 baud and turns
 * its byte stream into text lines. open configures the port, and writeLine appends "\n" and
 * retries partial writes within one 2000 ms deadline. readLine and drain both collect bytes into
 * m_buffer through fill and cut lines out of it through takeLine, so a partial line left by one
 * call is completed by the next. Two free helpers map a port number to a device path through
 * sz.ini and turn an errno from a failed open into a message for the user.
 */
#include "serialline.h"

#include "core/inifile.h"

#include <QDeadlineTimer>
#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

SerialLine::~SerialLine() {
    close();
}

bool SerialLine::open(const QString& path) {
    // Closing first means reopening drops the previous descriptor and any bytes still buffered
    // from it.
    close();
    m_problem.clear();
    // O_NONBLOCK keeps reads and writes from stalling, because all waiting is done with poll
    // against a deadline. O_NOCTTY keeps the device from becoming the process's controlling
    // terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_problem = serialOpenProblem(path, errno);
        return false;
    }
    termios t{};
    // If the attributes cannot be read, the device stays open with its current settings. Raw mode
    // turns off echo and line editing, so bytes arrive exactly as the device sends them.
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        tcsetattr(fd, TCSANOW, &t);
    }
    m_fd = fd;
    m_buffer.clear();
    return true;
}

void SerialLine::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffer.clear();
}

bool SerialLine::writeLine(const QByteArray& line) {
    if (m_fd < 0)
        return false;
    QByteArray out = line + '\n';
    qsizetype done = 0;
    QDeadlineTimer deadline(2000);
    while (done < out.size()) {
        const ssize_t n = ::write(m_fd, out.constData() + done, size_t(out.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A zero result, EAGAIN or EINTR falls through to wait until the device can be written.
        // Any other error ends the call, possibly after part of the line was already sent.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        // All chunks of one line share the same 2000 ms budget; the budget is not reset for each
        // chunk.
        if (deadline.hasExpired() || ::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            return false;
    }
    return true;
}

// Does one poll and at most one read of 512 bytes. Returns false on timeout, on a read error, or
// at end-of-file (read returning 0).
bool SerialLine::fill(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char chunk[512];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    m_buffer.append(chunk, n);
    return true;
}

bool SerialLine::takeLine(QByteArray* line) {
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return false;
    *line = m_buffer.left(end);
    // Both "\n" and "\r\n" endings work: "OK\r\n" gives "OK".
    if (line->endsWith('\r'))
        line->chop(1);
    m_buffer.remove(0, end + 1);
    return true;
}

bool SerialLine::readLine(QByteArray* line, int timeoutMs) {
    if (m_fd < 0)
        return false;
    QDeadlineTimer deadline(timeoutMs);
    while (!takeLine(line)) {
        // Example: with timeoutMs 500 and a line arriving in two pieces 300 ms apart, the second
        // fill waits only for the remaining 200 ms.
        if (deadline.hasExpired() || !fill(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

QList<QByteArray> SerialLine::drain() {
    QList<QByteArray> out;
    if (m_fd < 0)
        return out;
    // fill(0) polls without waiting, so this loop reads until nothing more is pending.
    while (fill(0)) {
    }
    QByteArray line;
    // A trailing piece without '\n' stays in m_buffer for a later readLine or drain.
    while (takeLine(&line))
        out << line;
    return out;
}

QString serialDevicePath(const QString& home, int port) {
    const QString configured =
        IniFile(QDir(home).filePath(u"sz.ini"_s)).setting(u"COM%1"_s.arg(port), u"设备"_s, QString());
    if (!configured.isEmpty())
        return configured;
    // Ports count from 1 and devices from 0: port 1 with no setting in section "COM1" gives
    // /dev/ttyS0.
    return u"/dev/ttyS%1"_s.arg(port - 1);
}

QString serialOpenProblem(const QString& path, int error) {
    if (error == EACCES || error == EPERM) {
        // Serial ports belong to the group dialout on Debian; membership counts from the next login.
        const QString user = qEnvironmentVariable("USER", u"用户名"_s);
        return u"没有权限打开串口 %1：请把用户 %2 加入 dialout 组（sudo adduser %2 dialout），"
               "然后注销并重新登录"_s.arg(path, user);
    }
    if (error == ENOENT || error == ENODEV || error == ENXIO)
        return u"串口 %1 不存在：请检查设备是否连接，或在 sz.ini 中设置端口的设备"_s.arg(path);
    if (error == EBUSY)
        return u"串口 %1 正被其他程序使用"_s.arg(path);
    // Other errno values, such as EIO, give an empty message.
    return {};
}
