#include "clioperator.h"

#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "clicommand.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/commandline.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

#include <QSysInfo>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> g_user, g_password;

} // namespace

namespace CliOperator {

QStringList takeCredentials(const QStringList& args) {
    QStringList rest;
    bool inCommand = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!inCommand && !a.startsWith(u"--"_s)) {
            // `log` filters by operator with its own --operator: its credentials come first.
            if (a == u"log"_s) {
                rest << args.mid(i);
                break;
            }
            inCommand = true;
        }
        if (!inCommand && (a == u"--home"_s || a == u"--now"_s) && i + 1 < args.size()) {
            rest << a << args[++i];
            continue;
        }
        QString option = a, value;
        const bool hasInline = CliCommand::splitInline(a, &option, &value);
        if (option != u"--operator"_s && option != u"--password"_s) {
            rest << a;
            continue;
        }
        if (!hasInline) {
            if (i + 1 >= args.size())
                throw UsageError(a + u" 需要一个值"_s);
            value = args[++i];
        }
        (option == u"--operator"_s ? g_user : g_password) = value;
    }
    return rest;
}

bool needsOperator(const QString& command) {
    // The patch upgrade runs whenever the hotel is opened, before anyone signs in, as at the
    // program's start; `upgrade` only reports it.
    return command != u"init"_s && command != u"render"_s && command != u"upgrade"_s;
}

void signIn(const QString& home) {
    QString user = g_user.value_or(qEnvironmentVariable("HOTEL_OPERATOR"));
    if (user.isEmpty())
        throw HotelError(u"请用 --operator 指定操作员（或设置 HOTEL_OPERATOR）"_s);
    std::optional<QString> password = g_password;
    if (!password && qEnvironmentVariableIsSet("HOTEL_PASSWORD"))
        password = qEnvironmentVariable("HOTEL_PASSWORD");
    if (!password)
        password = CommandLine::askHidden(u"密码："_s);
    if (!password)
        throw HotelError(u"请用 --password 给出操作员的密码（或设置 HOTEL_PASSWORD）"_s);

    g_password = password;
    AppSettings& s = AppSettings::instance();
    try {
        TDM dm(home, u"cli-login"_s);
        const OperatorService ops(dm.main());
        ops.fillMissingRights();
        if (!OperatorService(dm.main()).checkPassword(user, *password))
            throw HotelError(u"您无权登陆本系统！！"_s);
        const OperatorService::Operator op = ops.byUser(user);
        s.operatorName = op.user;
        for (int i = 1; i <= 9; ++i)
            s.setRight(i, op.rights.value(i - 1));
    } catch (const TDM::ConnectFailed& e) {
        throw HotelError(TDM::kConnectFailed + u' ' + e.databaseText);
    }
    OperationsLog::setStation(QSysInfo::machineHostName() + u"（hotelctl）"_s);
}

QString password() {
    return g_password.value_or(QString());
}

void require(Rights::Need need) {
    Rights::require(AppSettings::instance(), need);
}

} // namespace CliOperator
