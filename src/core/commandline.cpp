/*
 * Shared command-line helpers: reading a line with terminal echo off, and giving Qt a private
 * runtime folder when the session has none. askHidden saves the terminal state in g_saved. For
 * each ending signal not already ignored, it installs restoreAndResignal and keeps the previous
 * action in g_previous. The handler restores the terminal, puts the previous action back and
 * raises the signal again. On a normal return, askHidden restores the terminal and the actions
 * itself.
 */
#include "commandline.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <csignal>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int kSignalCount = int(sizeof kEndingSignals / sizeof kEndingSignals[0]);

// These live at file scope because the signal handler can reach them only through globals.
termios g_saved{};
struct sigaction g_previous[kSignalCount];

// Only async-signal-safe calls: put the terminal back, then let the signal do what it did before.
void restoreAndResignal(int sig) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    const char newline = '\n';
    (void)!write(STDERR_FILENO, &newline, 1);
    for (int i = 0; i < kSignalCount; ++i) {
        if (kEndingSignals[i] == sig)
            sigaction(sig, &g_previous[i], nullptr);
    }
    // With the previous action back in place, the re-raised signal acts as it would have without
    // askHidden, for example ending the process.
    raise(sig);
}

} // namespace

namespace CommandLine {

std::optional<QString> askHidden(const QString& prompt) {
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    QTextStream err(stderr);
    err.setEncoding(QStringConverter::Utf8);
    err << prompt;
    err.flush();
    const bool haveTerm = tcgetattr(STDIN_FILENO, &g_saved) == 0;
    bool handled[kSignalCount] = {};
    if (haveTerm) {
        // The handlers go in before the echo goes off, so no moment leaves it off for good.
        for (int i = 0; i < kSignalCount; ++i) {
            struct sigaction current {};
            sigaction(kEndingSignals[i], nullptr, &current);
            if (current.sa_handler == SIG_IGN) // a background run ignores Ctrl-C: keep it so
                continue;
            struct sigaction act {};
            act.sa_handler = restoreAndResignal;
            sigemptyset(&act.sa_mask);
            // All four ending signals are blocked while the handler runs, so a second one cannot
            // interrupt the restore halfway.
            for (const int s : kEndingSignals)
                sigaddset(&act.sa_mask, s);
            // handled records which handlers were actually installed, so only those are put back
            // afterwards.
            handled[i] = sigaction(kEndingSignals[i], &act, &g_previous[i]) == 0;
        }
        termios quiet = g_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH discards input that was typed but not yet read before the echo went off.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    const QString line = in.readLine();
    if (haveTerm) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
        for (int i = 0; i < kSignalCount; ++i) {
            if (handled[i])
                sigaction(kEndingSignals[i], &g_previous[i], nullptr);
        }
    }
    // Ends the prompt line because the typed Enter was not echoed; this also happens when
    // tcgetattr failed.
    err << u'\n';
    err.flush();
    return line;
}

void ensureRuntimeDir(const char* program) {
    // Any non-empty XDG_RUNTIME_DIR is left untouched.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // The user id keeps users apart: program "hotelctl" run by uid 1000 gets
    // <temp>/hotelctl-runtime-1000.
    const QString dir =
        QDir::tempPath() + u'/' + QString::fromLatin1(program) + u"-runtime-"_s + QString::number(getuid());
    QDir().mkpath(dir);
    // Owner-only permissions are applied every time, also to a folder that already existed.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
}

} // namespace CommandLine
