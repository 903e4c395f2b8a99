#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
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

QDate day(const QString& text) {
    const QDate d = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!d.isValid())
        throw HotelError(u"日期“%1”无效"_s.arg(text));
    return d;
}

// 数据初始化: the operator's own password (--password, as for signing in) stands for the access code.
int initData(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"groups"_s}, {});
    if (!a.positional.isEmpty() || !a.has(u"groups"_s))
        throw HotelError(u"用法：hotelctl init-data --groups 客房信息,业务数据,服务项目,库存及出入库数据 "
                         "--password P [--operator U]"_s);
    QStringList groups;
    for (const QString& g : a.value(u"groups"_s).split(QRegularExpression(u"[,，、]"_s), Qt::SkipEmptyParts))
        groups << g.trimmed();
    try {
        TDM dm(ctx.home, u"cli"_s);
        dm.loadSettings();
        AppSettings& s = AppSettings::instance();
        const QString folder = BackupService(dm, s, Clock::instance()).autoBackupFolder();
        QDir().mkpath(folder);
        const QString backup =
            DataInitService(dm, s, Clock::instance()).run(groups, CliOperator::password(), folder);
        CliTable t({u"初始化"_s, u"备份文件"_s});
        t.addRow({groups.join(u'、'), QDir::toNativeSeparators(backup)});
        t.print(ctx.out);
    } catch (const TDM::ConnectFailed& e) {
        throw HotelError(TDM::kConnectFailed + u' ' + e.databaseText);
    }
    return 0;
}

// 登陆日志: every login, or those of whole days from one date to another.
int logins(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"from"_s, u"to"_s}, {});
    if (!a.positional.isEmpty() || a.has(u"from"_s) != a.has(u"to"_s))
        throw HotelError(u"用法：hotelctl logins [--from yyyy-MM-dd --to yyyy-MM-dd]"_s);
    QDate from, to;
    if (a.has(u"from"_s)) {
        from = day(a.value(u"from"_s));
        to = day(a.value(u"to"_s));
        if (to < from)
            throw HotelError(u"结束日期不能早于开始日期"_s);
    }
    try {
        TDM dm(ctx.home, u"cli"_s);
        CliTable t({u"用户名"_s, u"类型"_s, u"时间"_s});
        for (const LoginLog::Entry& e : LoginLog::query(dm.main(), from, to))
            t.addRow({e.user, e.kind, CliTable::cell(e.time)});
        t.print(ctx.out);
    } catch (const TDM::ConnectFailed& e) {
        throw HotelError(TDM::kConnectFailed + u' ' + e.databaseText);
    }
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
