/*
 * Runs the caller-ID or call-recording hardware for the program and keeps track of the call
 * windows its calls open. startFromSettings, run on each Show of an attached board, picks a box
 * from the login mode and sz.ini and hands it to CallMonitor, and the one-second timer then calls
 * tick to poll it. CallMonitor calls back through the CallWindows methods here to open, raise and
 * update one Txiaoshou2 window per name, held in m_windows as QPointers that go null when a window
 * deletes itself on close.
 */
#include "calldesk.h"

#include "Txiaoshou2.h"
#include "core/appsettings.h"
#include "core/inifile.h"
#include "db/tdm.h"
#include "devices/libraryboxes.h"
#include "devices/modemcallerid.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QDir>
#include <QEvent>

using namespace Qt::StringLiterals;

// The monitor gets this object as its CallWindows and the recording folder under the data path;
// the timer is only configured here and starts once a box is running.
CallDesk::CallDesk(TDM& dm, QWidget* windowParent)
    : QObject(windowParent), m_dm(dm), m_parent(windowParent),
      m_monitor(dm.main(), *this, dm.path(u"录音文件"_s)) {
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CallDesk::tick);
}

CallDesk::~CallDesk() {
    stop();
}

void CallDesk::startFromSettings() {
    const AppSettings& s = AppSettings::instance();
    // An unchanged mode does nothing, so showing the board again does not restart a running box.
    // The mode is stored before any box opens, so a box or library that fails is not tried again
    // until the mode changes or stop runs.
    if (s.callerIdMode == m_startedMode)
        return;
    stop();
    m_startedMode = s.callerIdMode;
    const IniFile sz(m_dm.path(u"sz.ini"_s));
    if (s.callerIdMode == u"来电登陆"_s) {
        const QString library = sz.setting(u"来电盒动态库"_s, u"路径"_s, QString());
        const QString modem = sz.setting(u"来电猫"_s, u"设备"_s, QString());
        if (!library.isEmpty()) {
            auto box = std::make_unique<LibraryCallerIdBox>(library);
            if (!box->load()) {
                UiPrompt::info(m_parent, box->errorText());
                return;
            }
            startSerial(std::move(box));
        } else if (!modem.isEmpty()) {
            startSerial(std::make_unique<ModemCallerId>(modem));
        } else {
            // With neither a library nor a modem set, the serial device for the configured port is
            // used.
            startSerial(std::make_unique<SerialCallerIdBox>(serialDevicePath(m_dm.home(), s.callerIdPort)));
        }
    } else if (s.callerIdMode == u"录音登陆"_s) {
        const QString library = sz.setting(u"录音盒动态库"_s, u"路径"_s, QString());
        if (!library.isEmpty()) {
            auto box = std::make_unique<LibraryRecordingBox>(library);
            // Without its calls the box cannot even be polled: the program goes on without it.
            if (!box->load()) {
                UiPrompt::info(m_parent, box->errorText());
                return;
            }
            startRecording(std::move(box));
        } else {
            startRecording(
                std::make_unique<SerialRecordingBox>(sz.setting(u"录音盒"_s, u"设备"_s, u"/dev/ttyACM0"_s)));
        }
    }
}

// If the monitor refuses the box, its message is shown and the box is destroyed as the unique_ptr
// leaves scope; the timer stays stopped.
void CallDesk::startSerial(std::unique_ptr<CallerIdBox> box) {
    QString message;
    const AppSettings& s = AppSettings::instance();
    if (!m_monitor.startSerial(box.get(), s.callerIdLines, s.callerIdPort, &message)) {
        UiPrompt::info(m_parent, message);
        return;
    }
    m_serial = std::move(box);
    m_timer.start();
}

void CallDesk::startRecording(std::unique_ptr<RecordingBox> box) {
    QString message;
    // The message is shown, but the box is still kept and the timer started.
    if (!m_monitor.startRecording(box.get(), &message))
        UiPrompt::info(m_parent, message);
    m_usb = std::move(box);
    m_timer.start();
}

// Works with nothing running, as each step is guarded or has no effect then. Clearing the mode
// lets the next startFromSettings open a box again, even for the same mode.
void CallDesk::stop() {
    m_timer.stop();
    // The monitor must not poll a box that is gone.
    QString ignored;
    m_monitor.startSerial(nullptr, QString(), 0, &ignored);
    // The recording box is freed before its object is destroyed.
    if (m_usb)
        m_usb->free();
    m_serial.reset();
    m_usb.reset();
    m_startedMode.clear();
}

void CallDesk::attach(QWidget* board) {
    board->installEventFilter(this);
}

bool CallDesk::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on unhandled, so the board still shows normally.
    if (event->type() == QEvent::Show)
        startFromSettings();
    return QObject::eventFilter(watched, event);
}

void CallDesk::tick() {
    if (m_serial)
        m_monitor.pollSerial();
    if (m_usb)
        m_monitor.pollRecording();
}

// Skips entries whose window has been deleted and so hold a null QPointer.
QList<Txiaoshou2*> CallDesk::windows() const {
    QList<Txiaoshou2*> out;
    for (const auto& w : m_windows) {
        if (w)
            out << w.data();
    }
    return out;
}

bool CallDesk::isOpen(const QString& name) const {
    // A name never opened gives a null QPointer from value, so false.
    return !m_windows.value(name).isNull();
}

void CallDesk::raise(const QString& name) {
    if (Txiaoshou2* w = m_windows.value(name)) {
        w->showNormal();
        w->raise();
        w->activateWindow();
    }
}

CallRow CallDesk::open(const QString& name, const QString& number) {
    // Each call gets a new window; inserting under a name in use replaces the entry, and the close
    // handler removes the entry only if it still points to this window, so an older window of the
    // same name closing leaves the newer one listed.
    auto* w = new Txiaoshou2(m_dm, m_parent);
    w->setObjectName(name);
    m_windows.insert(name, w);
    connect(w, &Txiaoshou2::closed, this, [this, name, w] {
        if (m_windows.value(name) == w)
            m_windows.remove(name);
        callsChanged();
    });
    w->setPhone(number);
    w->setRecording(QString());
    w->showNormal();
    // The lookup runs before callRow is taken, so the returned row carries the customer it found.
    w->queryClick();
    return w->callRow();
}

void CallDesk::setRecording(const QString& name, const QString& file) {
    if (Txiaoshou2* w = m_windows.value(name))
        w->setRecording(file);
}

void CallDesk::status(const QString& text) {
    // Only stored, for statusText to return.
    m_status = text;
}

void CallDesk::callsChanged() {
    emit HotelEvents::instance().callsChanged();
}
