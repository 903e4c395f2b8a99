#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A program run to its end: its exit code (-1 when it crashed or did not finish in time) and what
// it wrote.
struct ProcessRun {
    int rc = -1;
    QString out, err;
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Runs `program` with `args` and no input, in the inherited environment with `set` added and
// `unset` taken out. Reports render without a display (QT_QPA_PLATFORM offscreen).
ProcessRun runProcess(const QString& program, const QStringList& args, const QMap<QString, QString>& set = {},
                      const QStringList& unset = {}, int timeoutMs = 120000);
