#include "clioperator.h"

#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

#include <QSysInfo>
#include <QTextStream>
#include <optional>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> g_user, g_password;

// Reads one line from the terminal without echo; nullopt when there is no terminal.
std::optional<QString> askPassword() {
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    QTextStream err(stderr);
    err << u"密码："_s;
    err.flush();
    termios old{};
    const bool haveTerm = tcgetattr(STDIN_FILENO, &old) == 0;
    if (haveTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (haveTerm)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    err << u'\n';
    err.flush();
    return line;
}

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
        if (a != u"--operator"_s && a != u"--password"_s) {
            rest << a;
            continue;
        }
        if (i + 1 >= args.size())
            throw HotelError(a + u" 需要一个值"_s);
        (a == u"--operator"_s ? g_user : g_password) = args[++i];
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
        password = askPassword();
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
