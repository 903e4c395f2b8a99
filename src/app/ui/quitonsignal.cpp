#include "quitonsignal.h"

#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace QuitOnSignal {

namespace {

int g_pipe[2] = {-1, -1};
bool g_closing = false;
int g_steps = 0;
// A dialog that will not close (it asks again however it is answered) is given up after these
// many tries; the event loops then end under it.
constexpr int kMaxSteps = 200;

// Only async-signal-safe calls here: one byte into the pipe.
void onSignal(int) {
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    errno = saved;
}

void closeNext() {
    // The innermost modal window first: the windows under it close once its event loop has returned.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QTimer::singleShot(0, qApp, closeNext);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && ++g_steps < kMaxSteps) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, qApp, closeNext);
        return;
    }
    QApplication::closeAllWindows();
    // Also when no window was shown, or one would not close.
    QCoreApplication::quit();
}

} // namespace

void install() {
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        qWarning("QuitOnSignal: socketpair failed");
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char buf[16];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        closeAll();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void closeAll() {
    if (g_closing) {
        QCoreApplication::exit(0);
        return;
    }
    g_closing = true;
    UiPrompt::setUnattended(true);
    closeNext();
}

bool closing() {
    return g_closing;
}

} // namespace QuitOnSignal
