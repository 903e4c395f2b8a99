/*
 * Runs a program to its end with no standard input and returns its exit code, standard output and
 * standard error as UTF-8 text. The environment is the current one with QT_QPA_PLATFORM=offscreen,
 * then `unset` is removed and `set` is added, so either can override that default.
 */
#include "processrun.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

ProcessRun runProcess(const QString& program, const QStringList& args, const QMap<QString, QString>& set,
                      const QStringList& unset, int timeoutMs) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    for (const QString& name : unset)
        e.remove(name);
    for (auto it = set.begin(); it != set.end(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    // On timeout the program is killed and reaped, and the default ProcessRun is returned: rc -1
    // and no output.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
