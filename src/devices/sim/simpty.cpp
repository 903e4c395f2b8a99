/*
 * Provides the device end of a simulated serial line on a pseudo-terminal. open creates the master
 * and its slave, and writeLine sends lines ending in "\r\n" on the master. wait polls the master
 * and standard input once and splits whatever arrived into lines. Each source keeps its own
 * buffer, so a line split across reads is completed on a later wait. simSay reports each event on
 * standard output to whatever drives the simulator.
 */
#include "simpty.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

void takeLines(QByteArray& buffer, QList<QByteArray>* out) {
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        QByteArray line = buffer.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        buffer.remove(0, end + 1);
        *out << line;
    }
}

// The modem's commands end in a carriage return alone.
void takeCrLines(QByteArray& buffer, QList<QByteArray>* out) {
    // Turning every CR into LF lets "AT\r" and "line\r\n" split the same way. The empty lines that
    // a CRLF pair then produces are dropped below.
    buffer.replace('\r', '\n');
    QList<QByteArray> lines;
    takeLines(buffer, &lines);
    for (const QByteArray& l : lines) {
        if (!l.isEmpty())
            *out << l;
    }
}

} // namespace

bool SimPty::open() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    // grantpt and unlockpt must both succeed before the slave can be opened.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return false;
    const char* name = ptsname(m_master);
    if (!name)
        return false;
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return false;
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    return true;
}

void SimPty::writeLine(const QByteArray& line) {
    const QByteArray out = line + "\r\n";
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(m_master, out.constData() + done, size_t(out.size() - done));
        // A zero write is retried. Any error other than EINTR or EAGAIN abandons the rest of the
        // line without reporting it.
        if (n > 0)
            done += n;
        else if (errno != EINTR && errno != EAGAIN)
            return;
    }
}

bool SimPty::wait(QList<QByteArray>* fromDevice, QList<QByteArray>* fromStdin, int timeoutMs) {
    pollfd p[2] = {{m_master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    // Once standard input has closed it is no longer polled, so later waits serve the device
    // alone.
    const int n = ::poll(p, m_stdinOpen ? 2 : 1, timeoutMs);
    // On timeout or a poll error nothing is read, and the result only says whether standard input
    // is still open.
    if (n <= 0)
        return m_stdinOpen;
    char chunk[1024];
    if (p[0].revents & POLLIN) {
        const ssize_t r = ::read(m_master, chunk, sizeof chunk);
        if (r > 0) {
            m_deviceBuffer.append(chunk, r);
            takeCrLines(m_deviceBuffer, fromDevice);
        }
    }
    // POLLHUP is included so that end-of-file on standard input is noticed, through read returning
    // 0.
    if (m_stdinOpen && (p[1].revents & (POLLIN | POLLHUP))) {
        const ssize_t r = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (r <= 0) {
            m_stdinOpen = false;
        } else {
            m_stdinBuffer.append(chunk, r);
            takeLines(m_stdinBuffer, fromStdin);
        }
    }
    return m_stdinOpen;
}

void simSay(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
