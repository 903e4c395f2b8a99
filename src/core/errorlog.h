#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// bug.txt, the hotel's error log, shared by every program and station writing into the folder.
// Each entry is one line "yyyy-MM-dd HH:mm:ss：text" ending in LF, added with one append-mode
// write so that writers at the same moment keep each other's entries. Past kRotateBytes the file
// moves to bug.txt.1 (older ones to .2, .3); the last kKeep files are kept.
class ErrorLog {
public:
    static constexpr qint64 kRotateBytes = 1024 * 1024;
    static constexpr int kKeep = 3;

    // Appends one entry at `at` (the program's clock when invalid); line breaks inside the text
    // become " / ". False when the file cannot be written (the caller has its own message).
    static bool append(const QString& path, const QString& text, const QDateTime& at = QDateTime());
    // The lines of the log as they stand (GBK of an old program read as such), without line ends.
    static QStringList read(const QString& path);
    // bug.txt.1 … : the rotated files of `path`, newest first.
    static QString rotated(const QString& path, int n) { return path + u'.' + QString::number(n); }

private:
    static void rotateIfFull(int fd, const QString& path, qint64 limit);
};
