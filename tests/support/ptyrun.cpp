/*
 * Starts a program on a fresh pseudo-terminal with forkpty, waits for a prompt in its output,
 * types an answer and collects the outcome. Throughout, the parent reads the master side with
 * drain and keeps its own descriptor on the slave side to watch the ECHO flag. Every wait is
 * bounded by one timer started at launch, and the child is killed when time runs out.
 */
#include "ptyrun.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads what is there within `ms` milliseconds; false at the end of the terminal.
bool drain(int master, QByteArray& into, int ms) {
    // A poll that times out or fails counts as "nothing yet" rather than the end; only a read of
    // zero bytes or a read error ends the terminal.
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return true;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0)
        return false;
    into.append(buf, n);
    return true;
}

bool echoes(int fd) {
    termios t{};
    return tcgetattr(fd, &t) == 0 && (t.c_lflag & ECHO);
}

} // namespace

PtyRun runOnPty(const QString& program, const QStringList& args, const QMap<QString, QString>& set,
                const QStringList& unset, const QByteArray& prompt, const QByteArray& typed, int timeoutMs) {
    PtyRun r;
    // Everything the child needs is made before the fork.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::pair<QByteArray, QByteArray>> env;
    for (auto it = set.begin(); it != set.end(); ++it)
        env.emplace_back(it.key().toLocal8Bit(), it.value().toLocal8Bit());
    std::vector<QByteArray> gone;
    for (const QString& name : unset)
        gone.push_back(name.toLocal8Bit());

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return r;
    if (pid == 0) {
        // A core-file limit of zero keeps a program killed by a signal from dumping core.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        for (const QByteArray& name : gone)
            unsetenv(name.constData());
        for (const auto& [name, value] : env)
            setenv(name.constData(), value.constData(), 1);
        // execv does not search PATH, so `program` must be a path; exit code 127 reports that it
        // could not be run.
        execv(argv[0], argv.data());
        _exit(127);
    }
    r.started = true;
    // The parent keeps the terminal open too, to read its settings after the program has gone.
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);

    QElapsedTimer clock;
    clock.start();
    bool open = true;
    while (open && !r.output.contains(prompt) && clock.elapsed() < timeoutMs)
        open = drain(master, r.output, 50);
    r.sawPrompt = r.output.contains(prompt);
    if (r.sawPrompt) {
        // Waits until the program turns echo off before typing, so the typed text is not echoed
        // back. The assignment in the condition records whether that happened before the timeout.
        while (!(r.echoOffAtPrompt = !echoes(slave)) && clock.elapsed() < timeoutMs)
            drain(master, r.output, 10);
        (void)!write(master, typed.constData(), size_t(typed.size()));
    }

    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && clock.elapsed() < timeoutMs)
        drain(master, r.output, 20);
    // If the program is still running at the timeout, it is killed and reaped, and exitCode and
    // signal keep their defaults.
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else {
        if (WIFEXITED(status))
            r.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            r.signal = WTERMSIG(status);
    }
    // Collects whatever is still buffered, stopping as soon as poll shows nothing more to read.
    while (drain(master, r.output, 20) && clock.elapsed() < timeoutMs + 5000) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            break;
    }
    // Read from the parent's own slave descriptor, so the flag can still be checked after the
    // child has exited.
    r.echoOnAfter = slave >= 0 && echoes(slave);
    if (slave >= 0)
        close(slave);
    close(master);
    return r;
}
