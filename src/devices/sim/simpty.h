#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The device side of a simulated serial device: a pseudo-terminal whose other end the program
// opens like a port. Commands from whoever drives the simulation arrive on standard input.
class SimPty {
public:
    // Opens the master and keeps the slave open in raw mode, so that nothing is echoed and the
    // master does not see end-of-file between two openings by the program.
    bool open();
    const QString& slavePath() const { return m_slavePath; }

    void writeLine(const QByteArray& line);
    // Waits until a line arrives from the program or from standard input (or `timeoutMs`
    // passes, -1 for ever); whole lines are appended to the lists. False when stdin is closed.
    bool wait(QList<QByteArray>* fromDevice, QList<QByteArray>* fromStdin, int timeoutMs = -1);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QByteArray m_deviceBuffer, m_stdinBuffer;
    bool m_stdinOpen = true;
};

// One line on standard output, flushed (the driver reads it).
void simSay(const QByteArray& line);
