#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// A program run on a pseudo-terminal of its own, as from a shell: the terminal is its standard
// input, output and error and its controlling terminal, so Ctrl-C typed there interrupts it.
struct PtyRun {
    bool started = false;
    bool sawPrompt = false;       // `prompt` appeared on the terminal
    bool echoOffAtPrompt = false; // the terminal stopped echoing while the prompt waited
    bool echoOnAfter = false;     // the terminal echoes again once the program has ended
    int exitCode = -1;            // its exit code when it exited
    int signal = 0;               // the signal that ended it, when one did
    QByteArray output;            // everything it wrote to the terminal
};

// Runs `program` on a new terminal with `set` added to and `unset` taken out of the environment;
// waits for `prompt`, then types `typed` (a line, or a control character such as "\x03").
PtyRun runOnPty(const QString& program, const QStringList& args, const QMap<QString, QString>& set,
                const QStringList& unset, const QByteArray& prompt, const QByteArray& typed,
                int timeoutMs = 60000);
