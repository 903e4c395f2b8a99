#pragma once

#include "callerbox.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>

class DbSession;

// What a call window reports for the call row once it has looked the caller up.
struct CallRow {
    QString phone;
    QDateTime time;
    QString customer, customerId, address;
    QString result = QStringLiteral("直接关闭");
    QString recording;
};

// The windows side of the polling: the process-wide list of open call windows by name.
class CallWindows {
public:
    virtual ~CallWindows() = default;
    virtual bool isOpen(const QString& name) const = 0;
    virtual void raise(const QString& name) = 0;
    // Opens a call window under `name` for `number`, runs its look-up and gives the call's row.
    virtual CallRow open(const QString& name, const QString& number) = 0;
    virtual void setRecording(const QString& name, const QString& file) = 0;
    virtual void status(const QString& text) = 0;
    // The day's call list should be reloaded.
    virtual void callsChanged() = 0;
};

// The call rows (来电历史记录表).
class CallLog {
public:
    explicit CallLog(const DbSession& db) : m_db(db) {}
    // Inserts one call row; the database fills 来电日期. Gives the row's id.
    qint64 record(const CallRow& row) const;
    // The recording made for a call, on its row.
    void setRecording(qint64 id, const QString& file) const;

private:
    const DbSession& m_db;
};

// The once-a-second polling of the serial caller-ID box and of the USB recording box. Each
// tick runs on the caller's thread; a -1 from the box ends the tick.
class CallMonitor {
public:
    CallMonitor(const DbSession& db, CallWindows& windows, QString recordingDir)
        : m_db(db), m_windows(windows), m_recordingDir(std::move(recordingDir)) {}

    // Serial box: false (with the message to show) when it is not available.
    bool startSerial(CallerIdBox* box, const QString& lines, int port, QString* message);
    void pollSerial();

    // Recording box: polled even when its initialisation failed (the message is still shown).
    bool startRecording(RecordingBox* box, QString* message);
    void pollRecording();

    bool lineRecording(int line) const { return m_recording.value(line); }
    const QString& lastRecording() const { return m_lastRecording; }
    // The milliseconds that name a recording; tests fix it so names are predictable.
    void setTickSource(std::function<qint64()> ticks) { m_ticks = std::move(ticks); }

private:
    QString recordingFile();

    const DbSession& m_db;
    CallWindows& m_windows;
    QString m_recordingDir;
    CallerIdBox* m_serial = nullptr;
    RecordingBox* m_usb = nullptr;
    QHash<int, bool> m_recording;
    QHash<int, QString> m_lineFile;
    QHash<QString, qint64> m_callRows; // window name -> call row, for its recording
    QString m_lastRecording;
    std::function<qint64()> m_ticks;
};
