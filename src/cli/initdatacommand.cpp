/*
 * Registers two maintenance commands. `init-data` resets the named data groups through
 * DataInitService, passing the operator's password and the auto-backup folder, and prints the
 * groups with the backup file that run returns. `logins` lists the login log, either unfiltered or
 * for a range of whole days.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "maintenance/backupservice.h"
#include "maintenance/datainitservice.h"
#include "maintenance/loginlog.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// 数据初始化: the operator's own password (--password, as for signing in) stands for the access code.
int initData(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"groups"_s}, {});
    // --groups is required, and no positionals are allowed.
    if (!a.positional.isEmpty() || !a.has(u"groups"_s))
        throw HotelError(u"用法：hotelctl init-data --groups 客房信息,业务数据,服务项目,库存及出入库数据 "
                         "--password P [--operator U]"_s);
    QStringList groups;
    // Groups may be separated by an ASCII comma, a full-width comma or an enumeration comma, and
    // empty pieces are dropped: "客房信息，,业务数据" gives two groups.
    for (const QString& g : a.value(u"groups"_s).split(QRegularExpression(u"[,，、]"_s), Qt::SkipEmptyParts))
        groups << g.trimmed();
    TDM& dm = ctx.openHotel();
    AppSettings& s = AppSettings::instance();
    // The folder is made before run receives it as the place for its backup.
    const QString folder = BackupService(dm, s, Clock::instance()).autoBackupFolder();
    QDir().mkpath(folder);
    const QString backup =
        DataInitService(dm, s, Clock::instance()).run(groups, CliOperator::password(), folder);
    CliTable t({u"初始化"_s, u"备份文件"_s});
    t.addRow({groups.join(u'、'), QDir::toNativeSeparators(backup)});
    t.print(ctx.out);
    return 0;
}

// 登陆日志: every login, or those of whole days from one date to another.
int logins(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"from"_s, u"to"_s}, {});
    // --from and --to must come together or not at all.
    if (!a.positional.isEmpty() || a.has(u"from"_s) != a.has(u"to"_s))
        throw HotelError(u"用法：hotelctl logins [--from yyyy-MM-dd --to yyyy-MM-dd]"_s);
    // Without the options both stay default-constructed (invalid) QDates and are passed to query
    // as they are.
    QDate from, to;
    if (a.has(u"from"_s)) {
        from = FrontDeskArgs::day(a.value(u"from"_s));
        to = FrontDeskArgs::day(a.value(u"to"_s));
        DateText::requireRange(from, to);
    }
    TDM& dm = ctx.openHotel();
    CliTable t({u"用户名"_s, u"类型"_s, u"时间"_s});
    // Times go through CliTable::cell for display.
    for (const LoginLog::Entry& e : LoginLog::query(dm.main(), from, to))
        t.addRow({e.user, e.kind, CliTable::cell(e.time)});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    regInit(u"init-data"_s,
            u"init-data  --groups 客房信息,业务数据,服务项目,库存及出入库数据  数据初始化"
            "（--password 为操作员自己的密码）"_s,
            initData);
const CliCommand::Registrar
    regLogins(u"logins"_s, u"logins     [--from D --to D]                              登陆日志"_s, logins);

} // namespace
