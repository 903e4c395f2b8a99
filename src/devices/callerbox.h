#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "serialline.h"

// The serial caller-ID box (one, two or four lines): only the calls the program relies on.
class CallerIdBox {
public:
    virtual ~CallerIdBox() = default;
    virtual int init() = 0; // 0: the box is not available
    // After a failed init(): why the box's port did not open, when that is known.
    virtual QString problem() const { return {}; }
    virtual void setType(int code) = 0;
    virtual int getCount() = 0; // lines; negative: none
    // -1: end this tick; 0: no new number; otherwise `number` holds the caller's number.
    virtual int receiveCid(int line, QString* number) = 0;

    // The type code for a line count ("一路", "二路", "四路") on serial port 1 … 4; 0 for none.
    static int typeCode(const QString& lines, int port);
};

// The USB box that shows the caller's number and records each call.
class RecordingBox {
public:
    static constexpr int kMaxRecordBytes = 6553600;
    virtual ~RecordingBox() = default;
    virtual int init() = 0;
    virtual QString problem() const { return {}; }
    virtual void setType(int code) = 0;
    virtual int getCount() = 0;
    virtual int checkOffHook(int line) = 0; // -1 box error, 1 lifted, 0 down
    virtual int startFileRecord(int line, const QString& file, int maxBytes) = 0; // -1 failed
    virtual int stopFileRecord(int line) = 0;                                     // -1 box error
    virtual int checkFileRecordEnd(int line) = 0; // -1 box error, 0 the recording must be stopped
    virtual int receiveCid(int line, QString* number) = 0;
    virtual int receiveDtmf(int line, QString* digits) = 0; // -1 box error, 0 nothing
    virtual void free() = 0;
};

// Both boxes on a serial device (the simulator's pseudo-terminal or a box with a serial link).
// The box reports events as lines ("CID n number", "HOOK n 1", "DTMF n digits", "RECEND n") that
// are gathered at each call; requests ("INIT", "TYPE c", "REC n file", "STOP n", "FREE") wait a
// bounded time for their answer.
class SerialBoxLink {
public:
    explicit SerialBoxLink(QString path, int timeoutMs = 2000)
        : m_path(std::move(path)), m_timeoutMs(timeoutMs) {}
    int init();
    QString problem() const { return m_line.openProblem(); }
    void send(const QByteArray& line);
    // Sends and waits for a line starting with `answer`; false on timeout.
    bool request(const QByteArray& line, const QList<QByteArray>& answers, QByteArray* reply);
    // Reads what arrived; false when the device is gone.
    bool pump();

    int lines = 0;
    QHash<int, QStringList> numbers, digits;
    QHash<int, bool> offHook, recordEnded;

private:
    void take(const QByteArray& line);

    QString m_path;
    int m_timeoutMs;
    SerialLine m_line;
};

class SerialCallerIdBox : public CallerIdBox {
public:
    explicit SerialCallerIdBox(QString path) : m_link(std::move(path)) {}
    int init() override { return m_link.init(); }
    QString problem() const override { return m_link.problem(); }
    void setType(int code) override;
    int getCount() override;
    int receiveCid(int line, QString* number) override;

private:
    SerialBoxLink m_link;
};

class SerialRecordingBox : public RecordingBox {
public:
    explicit SerialRecordingBox(QString path) : m_link(std::move(path)) {}
    int init() override { return m_link.init(); }
    QString problem() const override { return m_link.problem(); }
    void setType(int code) override;
    int getCount() override;
    int checkOffHook(int line) override;
    int startFileRecord(int line, const QString& file, int maxBytes) override;
    int stopFileRecord(int line) override;
    int checkFileRecordEnd(int line) override;
    int receiveCid(int line, QString* number) override;
    int receiveDtmf(int line, QString* digits) override;
    void free() override;

private:
    SerialBoxLink m_link;
};
