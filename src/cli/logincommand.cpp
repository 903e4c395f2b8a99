/*
 * Implements the login and logout commands. login checks the operator's password once, starts a
 * timed session in the hotel database through OperatorSessions, and stores the session token with
 * CliSession under the hotel's home. logout reads that token back, ends the session and deletes
 * the token file. Both commands add themselves to CliCommand's registry through static Registrar
 * objects, so main can find them by name. durationSeconds turns the --for text into seconds and
 * keeps it between one minute and seven days.
 */
#include "access/operatorsessions.h"
#include "clicommand.h"
#include "clioperator.h"
#include "clisession.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "frontdeskargs.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kStamp = u"yyyy-MM-dd HH:mm:ss"_s;

// "90m", "8h", "2d" (or a bare number of hours): from a minute up to seven days.
qint64 durationSeconds(const QString& text) {
    // Up to six digits, then an optional unit letter; a missing unit means hours.
    static const QRegularExpression re(u"^(\\d{1,6})([mhd]?)$"_s);
    const QRegularExpressionMatch m = re.match(text.trimmed());
    // A text that does not match gives 0 seconds, so it gets the same range error below instead of
    // a message of its own.
    const qint64 n = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    const QString unit = m.captured(2);
    // Worked: "90m" is 90*60 = 5400, "8" is 8*3600 = 28800, "2d" is 2*86400 = 172800.
    const qint64 seconds = n * (unit == u"m"_s ? 60 : unit == u"d"_s ? 86400 : 3600);
    // 7d (604800) is still accepted; "8d" (691200), "0h" and "59" with unit m are refused.
    if (seconds < 60 || seconds > 7 * 86400)
        throw UsageError(u"--for 的时长不正确：%1（例如 30m、8h、2d，最长 7d）"_s.arg(text));
    return seconds;
}

// Signs in with the password once; later commands in this terminal use the session instead.
int login(CliContext& ctx) {
    // Only --for takes a value and there are no flags, so any other bare word is a usage error.
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"for"_s}, {});
    if (!a.positional.isEmpty())
        throw UsageError(u"用法：hotelctl login [--for 时长]"_s);
    const qint64 seconds =
        a.has(u"for"_s) ? durationSeconds(a.value(u"for"_s)) : OperatorSessions::kDefaultSeconds;
    // The password sign-in comes before the hotel is opened and before any old session is touched.
    CliOperator::signIn(ctx, true);
    TDM& dm = ctx.openHotel();
    const QDateTime now = Clock::instance().now();
    const OperatorSessions sessions(dm.main(), AppSettings::instance());
    // A second login in the same terminal replaces its session.
    try {
        // The terminal's previous session is ended before a new one is started, so it does not
        // stay valid next to the new one. A HotelError while reading or ending it does not stop
        // the login, because writeToken overwrites the file anyway.
        if (const QString old = CliSession::readToken(ctx.home); !old.isEmpty())
            sessions.end(old, now);
    } catch (const HotelError&) {
        // an unusable file is replaced below
    }
    // Only the token goes to disk; the expiry is used just for the message.
    const OperatorSessions::Started s = sessions.start(now, seconds);
    CliSession::writeToken(ctx.home, s.token);
    ctx.out << u"%1 已登录，到 %2 为止（hotelctl logout 退出）\n"_s.arg(AppSettings::instance().operatorName,
                                                                        s.expires.toString(kStamp));
    return 0;
}

// Takes no arguments. If no token is stored, it succeeds without opening the hotel.
int logout(CliContext& ctx) {
    if (!ctx.args.isEmpty())
        throw UsageError(u"用法：hotelctl logout"_s);
    const QString token = CliSession::readToken(ctx.home);
    if (token.isEmpty()) {
        ctx.out << u"本终端没有登录\n"_s;
        return 0;
    }
    TDM& dm = ctx.openHotel();
    // end returns false when the token no longer matches a live session. The file is deleted and
    // the exit code is 0 either way; only the message differs.
    const bool ended =
        OperatorSessions(dm.main(), AppSettings::instance()).end(token, Clock::instance().now());
    CliSession::removeToken(ctx.home);
    ctx.out << (ended ? u"已退出登录\n"_s : u"登录已经失效，令牌文件已删除\n"_s);
    return 0;
}

// The fourth argument is the long text that help login prints under the synopsis.
const CliCommand::Registrar regIn(
    u"login"_s, u"login      [--for 时长]  登录本终端（之后的命令不再需要密码）"_s, login,
    u"用 --operator 和密码登录一次；本终端之后的 hotelctl 命令以这个操作员身份执行，不再需要密码，\n"
    "直到 hotelctl logout、到期（默认 8 小时；--for 30m、8h、2d，最长 7d），或该操作员的密码或权限被修改。\n"
    "令牌保存在 $XDG_RUNTIME_DIR/hotelctl（未设置时 ~/.cache/hotelctl）中只有本用户能读的文件里，\n"
    "每个终端会话、每个酒店一个；数据库中只保存它的摘要。给出 --password（或 HOTEL_PASSWORD）的命令仍用密码登录。"_s);
const CliCommand::Registrar regOut(u"logout"_s, u"logout     退出本终端的登录"_s, logout);

} // namespace
