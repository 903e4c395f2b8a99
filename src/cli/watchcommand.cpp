/*
 * Implements hotelctl watch. It starts a ChangeListener on the opened hotel, prints each reported
 * change as one tab-separated or compact JSON line, and runs the Qt event loop until something
 * quits it. Lost connections and resyncs are written to standard error, so standard output carries
 * only the header and change lines. With --count the loop is quit once that many lines are
 * printed.
 */
#include "access/changelistener.h"
#include "clicommand.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// With json the change becomes one compact JSON object whose rooms field is an array; otherwise
// the fields are tab-joined, rooms comma-joined, in the same order as the text header printed by
// run.
QString line(const ChangeFeed::Change& c, bool json) {
    const QString time = c.time.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (json) {
        QJsonObject o{{u"id"_s, c.id},           {u"time"_s, time},
                      {u"station"_s, c.station}, {u"operator"_s, c.operatorName},
                      {u"kind"_s, c.kind},       {u"rooms"_s, QJsonArray::fromStringList(c.rooms)},
                      {u"bill"_s, c.bill}};
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    return QStringList{time, c.station, c.operatorName, c.kind, c.rooms.join(u','), c.bill}.join(u'\t');
}

// Other stations' changes as they are committed, a line each, until Ctrl+C (or --count lines).
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"count"_s}, {u"json"_s});
    if (!a.positional.isEmpty())
        throw HotelError(u"用法：hotelctl watch [--json] [--count N]"_s);
    // A limit of 0 means no limit; --count must parse as an integer of at least 1, so "0" or "abc"
    // is refused.
    int limit = 0;
    if (a.has(u"count"_s)) {
        bool ok = false;
        limit = a.value(u"count"_s).toInt(&ok);
        if (!ok || limit < 1)
            throw HotelError(u"--count 应为正整数"_s);
    }
    const bool json = a.has(u"json"_s);
    ChangeListener listener(ChangeListener::openerFor(ctx.openHotel()));
    listener.setIncludeOwn(true);
    int printed = 0;
    // The limit is checked inside a batch: with --count 3 and a batch of five changes, three lines
    // are printed, the stream is flushed and the event loop is asked to quit.
    QObject::connect(&listener, &ChangeListener::changed, [&](const QList<ChangeFeed::Change>& changes) {
        for (const ChangeFeed::Change& c : changes) {
            ctx.out << line(c, json) << "\n";
            if (limit > 0 && ++printed >= limit)
                break;
        }
        ctx.out.flush();
        if (limit > 0 && printed >= limit)
            QCoreApplication::quit();
    });
    QObject::connect(&listener, &ChangeListener::lost, [&](const QString& why) {
        ctx.err << why << "\n";
        ctx.err.flush();
    });
    QObject::connect(&listener, &ChangeListener::resynced, [&] {
        ctx.err << u"已重新连接数据库；断开期间的变更未能显示"_s << "\n";
        ctx.err.flush();
    });
    listener.start();
    // When start leaves the listener not listening, the command fails before any header is
    // printed.
    if (!listener.isListening())
        throw HotelError(u"无法打开数据库，不能监听变更"_s);
    // The header says it listens: a change committed from now on is printed.
    if (!json)
        ctx.out << QStringList{u"时间"_s, u"工作站"_s, u"操作员"_s, u"类型"_s, u"房间"_s, u"流水号"_s}.join(
                       u'\t')
                << "\n";
    ctx.out.flush();
    // Blocks until QCoreApplication::quit is called by the count limit, or until the process is
    // ended by a signal such as Ctrl+C.
    QCoreApplication::exec();
    return 0;
}

const CliCommand::Registrar
    reg(u"watch"_s,
        u"watch      [--json] [--count N]                   其他站点的变更，逐行显示（Ctrl+C 结束）"_s, run);

} // namespace
