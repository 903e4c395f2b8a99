#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "maintenance/autobackup.h"
#include "maintenance/backupservice.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The scheduled backup, as the board runs it (for a systemd timer on a server): when due, a
// verified backup, its verified copy in the second folder, and the history trimmed.
int autoBackup(CliContext& ctx) {
    TDM& dm = ctx.openHotel();
    AutoBackup ab(dm, AppSettings::instance(), Clock::instance());
    const AutoBackup::Outcome o = ab.run(false);
    CliTable t({u"项目"_s, u"结果"_s});
    if (!o.ran)
        t.addRow({u"跳过"_s, o.skipped});
    if (!o.file.isEmpty())
        t.addRow({AutoBackup::kLocal, QDir::toNativeSeparators(o.file)});
    if (!o.copy.isEmpty())
        t.addRow({AutoBackup::kCopy, QDir::toNativeSeparators(o.copy)});
    for (const QString& r : o.removed)
        t.addRow({u"删除旧备份"_s, QDir::toNativeSeparators(r)});
    t.print(ctx.out);
    for (const QString& n : o.notes)
        ctx.err << u"注意："_s << n << Qt::endl;
    for (const QString& p : o.problems)
        ctx.err << p << Qt::endl;
    return o.problems.isEmpty() ? 0 : 1;
}

// Each destination: where, how many backups, the newest, and its health from the trail.
int backupStatus(CliContext& ctx) {
    TDM& dm = ctx.openHotel();
    const AutoBackup ab(dm, AppSettings::instance(), Clock::instance());
    const QString ext = dm.main().isPostgres() ? u".dump"_s : u".db"_s;
    CliTable t(
        {u"位置"_s, u"目录"_s, u"备份数"_s, u"最新备份"_s, u"最近成功"_s, u"距今"_s, u"状态"_s, u"说明"_s});
    bool healthy = true;
    for (const AutoBackup::Health& h : ab.health()) {
        const QList<BackupHistory::File> files =
            h.folder.isEmpty() ? QList<BackupHistory::File>() : BackupHistory::list(h.folder, ext);
        const bool reachable = !h.folder.isEmpty() && QFileInfo(h.folder).isDir();
        QString why = h.reason;
        if (!h.folder.isEmpty() && !reachable)
            why = u"目录不存在或无法访问。"_s + (h.green ? QString() : u' ' + h.reason);
        t.addRow({h.name, QDir::toNativeSeparators(h.folder), QString::number(files.size()),
                  files.isEmpty() ? QString() : QFileInfo(files.first().path).fileName(),
                  h.lastOk.isValid() ? h.lastOk.toString(u"yyyy-MM-dd HH:mm:ss"_s) : QString(), h.ageText,
                  h.green && reachable ? u"正常"_s : u"异常"_s, why});
        healthy = healthy && h.green && reachable;
    }
    t.print(ctx.out);
    return healthy ? 0 : 1;
}

// A consistent copy of the hotel's database (the server's in network mode).
int backup(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {u"auto"_s});
    const QString usage =
        u"用法：hotelctl backup FILE | hotelctl backup --auto | hotelctl backup status | hotelctl backup verify FILE"_s;
    const bool isAuto = a.flags.contains(u"auto"_s);
    const QString sub = a.positional.value(0);
    if (!isAuto && sub == u"verify"_s) {
        if (a.positional.size() != 2)
            throw HotelError(usage);
        // Any file, of either engine; the hotel is not touched.
        CliTable t({u"文件"_s, u"检查结果"_s});
        t.addRow({QDir::toNativeSeparators(a.positional[1]), BackupService::verify(a.positional[1])});
        t.print(ctx.out);
        return 0;
    }
    if (!isAuto && sub == u"status"_s && a.positional.size() == 1)
        return backupStatus(ctx);
    if (a.positional.size() != (isAuto ? 0 : 1))
        throw HotelError(usage);
    // The automatic backup on leaving the program is everyone's; run by hand it is 手工数据备份's.
    CliOperator::require(Rights::kBackup);
    if (isAuto)
        return autoBackup(ctx);
    TDM& dm = ctx.openHotel();
    const BackupService svc(dm, AppSettings::instance(), Clock::instance());
    const QString path = svc.backup(a.positional.first());
    CliTable t({u"备份文件"_s});
    t.addRow({QDir::toNativeSeparators(path)});
    t.print(ctx.out);
    return 0;
}

// Replaces the hotel's database by a backup, keeping a copy of the current one.
int restore(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {u"yes"_s});
    if (a.positional.size() != 1)
        throw HotelError(u"用法：hotelctl restore FILE [--yes]"_s);
    TDM& dm = ctx.openHotel();
    BackupService svc(dm, AppSettings::instance(), Clock::instance());
    svc.checkRestorable(a.positional.first());
    if (!a.flags.contains(u"yes"_s))
        throw HotelError(u"恢复会替换酒店的全部数据。请先关闭其他工作站上的程序，再加 --yes 运行。"_s);
    const QString kept = svc.restore(a.positional.first());
    CliTable t({u"恢复自"_s, u"原数据备份"_s});
    t.addRow({QDir::toNativeSeparators(a.positional.first()), QDir::toNativeSeparators(kept)});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    regBackup(u"backup"_s, u"backup     FILE | --auto | status | verify FILE           数据备份"_s, backup);
const CliCommand::Registrar
    regRestore(u"restore"_s, u"restore    FILE [--yes]                                   数据恢复"_s,
               restore);

} // namespace
