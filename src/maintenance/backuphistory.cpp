/*
 * Reads the dated backup names in a folder, decides which ones the daily, weekly and monthly rule
 * keeps, and deletes the rest. prune runs list, then toRemove, then deletes each file toRemove
 * returns. toRemove depends on list's newest-first order, so the first file it sees in each period
 * is that period's newest.
 */
#include "backuphistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace BackupHistory {

QList<File> list(const QString& folder, const QString& ext) {
    // Capture 1 is the timestamp; capture 2 is the optional "(n)" number that separates backups
    // taken in the same second.
    static const QRegularExpression name(
        u"^客房(\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2})(?:\\((\\d+)\\))?$"_s);
    QList<File> out;
    QList<int> seq;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& fi : entries) {
        if (!fi.fileName().endsWith(ext, Qt::CaseInsensitive))
            continue;
        const auto m = name.match(fi.fileName().chopped(ext.size()));
        if (!m.hasMatch())
            continue;
        const QDateTime at = QDateTime::fromString(m.captured(1), u"yyyy-MM-dd HH-mm-ss"_s);
        if (!at.isValid())
            continue;
        out << File{fi.absoluteFilePath(), at, fi.size()};
        // A name without a suffix counts as number 1, so "(2)" ranks above it within the same
        // second.
        seq << (m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    }
    // Newest first; in one second the later copy ("(2)") first.
    QList<int> order(out.size());
    // Indices are sorted instead of the files because seq runs parallel to out and has to stay
    // matched to it.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return out[a].at != out[b].at ? out[a].at > out[b].at : seq[a] > seq[b]; });
    QList<File> sorted;
    for (int i : order)
        sorted << out[i];
    return sorted;
}

QStringList toRemove(const QList<File>& files, const Keep& keep, const QDateTime& now, QString* note) {
    if (files.isEmpty())
        return {};
    // A minute of tolerance lets a backup taken moments ago pass despite small clock differences.
    if (files.first().at > now.addSecs(60)) {
        if (note)
            *note = u"有备份的时间（%1）晚于现在：电脑时钟可能被调回，本次不删除任何旧备份。"_s.arg(
                files.first().at.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        return {};
    }
    QSet<QString> kept{files.first().path};
    auto pick = [&](int count, auto period) {
        QSet<qint64> seen;
        for (const File& f : files) {
            // The count limits distinct periods, not files. A count of 0 keeps nothing for that
            // rule.
            if (int(seen.size()) >= count)
                break;
            const qint64 p = period(f.at.date());
            if (!seen.contains(p)) {
                seen.insert(p);
                kept.insert(f.path);
            }
        }
    };
    pick(keep.daily, [](const QDate& d) { return d.toJulianDay(); });
    // A week is named by its Monday.
    pick(keep.weekly, [](const QDate& d) { return d.addDays(1 - d.dayOfWeek()).toJulianDay(); });
    pick(keep.monthly, [](const QDate& d) { return qint64(d.year()) * 12 + d.month(); });
    QStringList out;
    for (const File& f : files)
        if (!kept.contains(f.path))
            out << f.path;
    return out;
}

QStringList prune(const QString& folder, const QString& ext, const Keep& keep, const QDateTime& now,
                  QString* note) {
    QStringList removed;
    QStringList failed;
    for (const QString& path : toRemove(list(folder, ext), keep, now, note)) {
        if (QFile::remove(path))
            removed << path;
        else
            failed << QFileInfo(path).fileName();
    }
    // This note replaces any clock note set by toRemove.
    if (!failed.isEmpty() && note)
        *note = u"无法删除旧备份：%1"_s.arg(failed.join(u"、"_s));
    return removed;
}

} // namespace BackupHistory
