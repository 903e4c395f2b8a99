#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// A device simulator started for one test: it reports its pseudo-terminal on the first line of
// its output and is driven through its standard input. Every wait is bounded.
class SimProcess {
public:
    bool start(const QString& program, const QStringList& args) {
        m_p.setProgram(program);
        m_p.setArguments(args);
        m_p.start();
        if (!m_p.waitForStarted(5000))
            return false;
        QByteArray line;
        if (!waitFor("PTY ", &line, 5000))
            return false;
        m_pty = QString::fromLocal8Bit(line.mid(4));
        return true;
    }
    ~SimProcess() {
        if (m_p.state() == QProcess::NotRunning)
            return;
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(3000)) {
            m_p.kill();
            m_p.waitForFinished(3000);
        }
    }
    const QString& pty() const { return m_pty; }
    void send(const QByteArray& command) {
        m_p.write(command + '\n');
        m_p.waitForBytesWritten(2000);
    }
    // Waits for an output line starting with `prefix`; earlier lines are passed over.
    bool waitFor(const QByteArray& prefix, QByteArray* line = nullptr, int ms = 5000) {
        QDeadlineTimer deadline(ms);
        for (;;) {
            while (m_p.canReadLine()) {
                const QByteArray l = m_p.readLine().trimmed();
                if (l.startsWith(prefix)) {
                    if (line)
                        *line = l;
                    return true;
                }
            }
            if (deadline.hasExpired() ||
                !m_p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return false;
        }
    }
    // Sends a command and waits until the simulator has carried it out.
    bool command(const QByteArray& c) {
        send(c);
        return waitFor("OK " + c);
    }

private:
    QProcess m_p;
    QString m_pty;
};
