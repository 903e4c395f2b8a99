#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "maintenance/backupservice.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

template <typename F> int withHotel(CliContext& ctx, F&& f) {
    try {
        TDM dm(ctx.home, u"cli"_s);
        dm.loadSettings();
        return f(dm);
    } catch (const TDM::ConnectFailed& e) {
        throw HotelError(TDM::kConnectFailed + u' ' + e.databaseText);
    }
}

// A consistent copy of the hotel's database (the server's in network mode).
int backup(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {u"auto"_s});
    if (a.positional.size() != (a.flags.contains(u"auto"_s) ? 0 : 1))
        throw HotelError(u"用法：hotelctl backup FILE | hotelctl backup --auto"_s);
    // The automatic backup on leaving the program is everyone's; run by hand it is 手工数据备份's.
    CliOperator::require(Rights::kBackup);
    return withHotel(ctx, [&](TDM& dm) {
        const BackupService svc(dm, AppSettings::instance(), Clock::instance());
        QString path;
        if (a.flags.contains(u"auto"_s)) {
            const QString folder = svc.autoBackupFolder();
            QDir().mkpath(folder);
            path = svc.autoBackup(folder);
        } else {
            path = svc.backup(a.positional.first());
        }
        CliTable t({u"备份文件"_s});
        t.addRow({QDir::toNativeSeparators(path)});
        t.print(ctx.out);
        return 0;
    });
}

// Replaces the hotel's database by a backup, keeping a copy of the current one.
int restore(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {u"yes"_s});
    if (a.positional.size() != 1)
        throw HotelError(u"用法：hotelctl restore FILE [--yes]"_s);
    return withHotel(ctx, [&](TDM& dm) {
        BackupService svc(dm, AppSettings::instance(), Clock::instance());
        svc.checkRestorable(a.positional.first());
        if (!a.flags.contains(u"yes"_s))
            throw HotelError(u"恢复会替换酒店的全部数据。请先关闭其他工作站上的程序，再加 --yes 运行。"_s);
        const QString kept = svc.restore(a.positional.first());
        CliTable t({u"恢复自"_s, u"原数据备份"_s});
        t.addRow({QDir::toNativeSeparators(a.positional.first()), QDir::toNativeSeparators(kept)});
        t.print(ctx.out);
        return 0;
    });
}

const CliCommand::Registrar
    regBackup(u"backup"_s, u"backup     FILE | --auto                                  数据备份"_s, backup);
const CliCommand::Registrar
    regRestore(u"restore"_s, u"restore    FILE [--yes]                                   数据恢复"_s,
               restore);

} // namespace
