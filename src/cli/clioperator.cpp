/*
 * Signs hotelctl in as an existing operator and puts that operator's name and rights into
 * AppSettings. setCredentials keeps the command-line user and password in file-level optionals.
 * signIn reads them, falling back to HOTEL_OPERATOR and HOTEL_PASSWORD. With no password known it
 * first tries this terminal's login token, and otherwise checks the password against the hotel
 * that CliContext::openHotel opens. password() returns what signIn kept, and require checks a
 * right against what apply wrote.
 */
#include "clioperator.h"

#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "access/operatorsessions.h"
#include "clicommand.h"
#include "clisession.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/commandline.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

// Filled by setCredentials; signIn also stores here the password it finally used (given, from the
// environment or typed), which password() returns.
std::optional<QString> g_user, g_password;

// AppSettings numbers rights 1 to 9 while op.rights is indexed from 0, so right i reads
// op.rights[i - 1]. A list shorter than nine yields default values for the rest.
void apply(const OperatorService::Operator& op) {
    AppSettings& s = AppSettings::instance();
    s.operatorName = op.user;
    for (int i = 1; i <= 9; ++i)
        s.setRight(i, op.rights.value(i - 1));
}

} // namespace

// The TDM is created and its settings loaded on the first call only, so signIn and the command
// that follows share one connection.
TDM& CliContext::openHotel() {
    if (!hotel) {
        hotel = std::make_unique<TDM>(home, u"cli"_s);
        hotel->loadSettings();
    }
    return *hotel;
}

namespace CliOperator {

void setCredentials(const std::optional<QString>& user, const std::optional<QString>& password) {
    g_user = user;
    g_password = password;
}

bool needsOperator(const QString& command) {
    // The patch upgrade runs whenever the hotel is opened, before anyone signs in, as at the
    // program's start; `upgrade` only reports it.
    // login and logout deal with the session themselves.
    return command != u"init"_s && command != u"render"_s && command != u"upgrade"_s &&
           command != u"login"_s && command != u"logout"_s;
}

void signIn(CliContext& ctx, bool passwordOnly) {
    OperationsLog::setStation(QSysInfo::machineHostName() + u"（hotelctl）"_s);
    const QString user = g_user.value_or(qEnvironmentVariable("HOTEL_OPERATOR"));
    std::optional<QString> password = g_password;
    if (!password && qEnvironmentVariableIsSet("HOTEL_PASSWORD"))
        password = qEnvironmentVariable("HOTEL_PASSWORD");

    // A token is tried only when no password came from --password or HOTEL_PASSWORD and the caller
    // is not `login` itself.
    if (!password && !passwordOnly) {
        const QString token = CliSession::readToken(ctx.home);
        if (!token.isEmpty()) {
            TDM& dm = ctx.openHotel();
            const OperatorService::Operator op =
                OperatorSessions(dm.main(), AppSettings::instance()).resume(token, Clock::instance().now());
            // Another operator named explicitly signs in with a password.
            if (user.isEmpty() || user == op.user) {
                apply(op);
                return;
            }
        }
    }

    if (user.isEmpty())
        throw HotelError(u"请用 --operator 指定操作员（或设置 HOTEL_OPERATOR）"_s);
    // Asked on the terminal only when neither --password nor HOTEL_PASSWORD gave one; if askHidden
    // yields nothing, the --password message follows.
    if (!password)
        password = CommandLine::askHidden(u"密码："_s);
    if (!password)
        throw HotelError(u"请用 --password 给出操作员的密码（或设置 HOTEL_PASSWORD）"_s);

    // Kept so commands that ask for the password again can get it through password().
    g_password = password;
    TDM& dm = ctx.openHotel();
    const OperatorService ops(dm.main());
    ops.fillMissingRights();
    if (!ops.checkPassword(user, *password))
        throw HotelError(u"您无权登陆本系统！！"_s);
    apply(ops.byUser(user));
}

QString password() {
    return g_password.value_or(QString());
}

void require(Rights::Need need) {
    Rights::require(AppSettings::instance(), need);
}

} // namespace CliOperator
