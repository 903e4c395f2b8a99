#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A raw, line-oriented serial device (a port or a pseudo-terminal) opened without blocking.
// The encoders and caller-ID boxes speak text lines ending in "\n"; a read never waits longer
// than it is told, so a silent device cannot hang the user-interface thread.
class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // False when the device cannot be opened; openProblem() then says why, for people.
    bool open(const QString& path);
    const QString& openProblem() const { return m_problem; }
    void close();
    bool isOpen() const { return m_fd >= 0; }

    bool writeLine(const QByteArray& line);
    // The next whole line, waiting at most `timeoutMs`; false on timeout or a closed device.
    bool readLine(QByteArray* line, int timeoutMs);
    // Every whole line that has arrived, without waiting.
    QList<QByteArray> drain();

private:
    bool fill(int timeoutMs);
    bool takeLine(QByteArray* line);

    int m_fd = -1;
    QByteArray m_buffer;
    QString m_problem;
};

// Why a serial device did not open, as the user reads it: a missing permission names the
// dialout group the user must join; empty when errno says nothing useful.
QString serialOpenProblem(const QString& path, int error);

// The device path behind a port number: sz.ini section "COM<n>", key "设备", else the n-th
// serial port of the machine.
QString serialDevicePath(const QString& home, int port);
