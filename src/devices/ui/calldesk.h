#pragma once

#include "devices/callerbox.h"
#include "devices/callmonitor.h"
#include "devices/ui/Txiaoshou2.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class TDM;

class QWidget;

// Owns the caller-ID box and the recording box of the run, polls them once a second and keeps
// the process-wide list of open call windows ("a" + number for the serial box, "a" + line for
// the recording box).
class CallDesk : public QObject, public CallWindows {
    Q_OBJECT
public:
    CallDesk(TDM& dm, QWidget* windowParent);
    ~CallDesk() override;

    // The box the login chose: "来电登陆" the serial box (the maker's library sz.ini names under
    // "来电盒动态库", else the modem under "来电猫", else the serial port), "录音登陆" the
    // recording box (the library under "录音盒动态库", else the device under "录音盒"), anything
    // else none. A box or library that does not open is reported once and the program carries
    // on without it.
    void startFromSettings();
    void startSerial(std::unique_ptr<CallerIdBox> box);
    void startRecording(std::unique_ptr<RecordingBox> box);
    void stop();
    // Starts the box of the login's choice each time `board` is shown (after each login).
    void attach(QWidget* board);

    void tick(); // one poll of each running box
    CallMonitor& monitor() { return m_monitor; }
    Txiaoshou2* window(const QString& name) const { return m_windows.value(name); }
    QList<Txiaoshou2*> windows() const;
    const QString& statusText() const { return m_status; }

    // CallWindows
    bool isOpen(const QString& name) const override;
    void raise(const QString& name) override;
    CallRow open(const QString& name, const QString& number) override;
    void setRecording(const QString& name, const QString& file) override;
    void status(const QString& text) override;
    void callsChanged() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDM& m_dm;
    QWidget* m_parent;
    CallMonitor m_monitor;
    std::unique_ptr<CallerIdBox> m_serial;
    std::unique_ptr<RecordingBox> m_usb;
    QHash<QString, QPointer<Txiaoshou2>> m_windows;
    QTimer m_timer;
    QString m_status;
    QString m_startedMode;
};
