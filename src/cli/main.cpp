#include "clicommand.h"
#include "clioperator.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/hotelhome.h"
#include "db/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Entry {
    QString usage;
    CliCommand::Handler handler;
};

QMap<QString, Entry>& registry() {
    static QMap<QString, Entry> r;
    return r;
}

void printUsage(QTextStream& err) {
    err << "usage: hotelctl [--home DIR] [--now \"yyyy-MM-dd HH:mm:ss\"] --operator USER [--password PW] "
           "COMMAND [ARGS...]\n"
           "       (or $HOTEL_OPERATOR and $HOTEL_PASSWORD; without a password it is asked on the terminal)\n"
           "\ncommands:\n";
    for (const QString& u : CliCommand::usages())
        err << "  " << u << "\n";
    err.flush();
}

} // namespace

CliCommand::Registrar::Registrar(const QString& name, const QString& usage, Handler handler) {
    registry().insert(name, {usage, std::move(handler)});
}

const CliCommand::Handler* CliCommand::find(const QString& name) {
    auto it = registry().constFind(name);
    return it == registry().constEnd() ? nullptr : &it->handler;
}

QStringList CliCommand::usages() {
    QStringList out;
    for (const Entry& e : registry())
        out << e.usage;
    return out;
}

namespace {

// Reports render through QTextDocument and fonts, which need a GUI application (without a
// display). Setting one up costs tens of milliseconds, so only the commands that write a PDF get it.
bool rendersReports(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "render" || a == "reprint" || a == "--pdf" || a == "--receipt" || a.startsWith("--pdf=") ||
            a.startsWith("--receipt="))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bool gui = rendersReports(argc, argv);
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; scripts and services often run without a session.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir =
            QDir::tempPath().toUtf8() + "/hotelctl-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromUtf8(dir));
        QFile::setPermissions(QString::fromUtf8(dir),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    std::unique_ptr<QCoreApplication> application;
    if (gui)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    QString home;
    try {
        args = CliOperator::takeCredentials(args);
        Clock::instance().fixFromEnvironment();
        while (!args.isEmpty() && args.first().startsWith(u"--"_s)) {
            const QString opt = args.takeFirst();
            if ((opt == u"--home"_s || opt == u"--now"_s) && args.isEmpty())
                throw HotelError(opt + u" 需要一个值"_s);
            if (opt == u"--home"_s)
                home = args.takeFirst();
            else if (opt == u"--now"_s)
                Clock::instance().fixFromText(args.takeFirst());
            else if (opt == u"--help"_s) {
                printUsage(err);
                return 0;
            } else
                throw HotelError(u"未知选项 "_s + opt);
        }
        if (args.isEmpty()) {
            printUsage(err);
            return 2;
        }
        const QString name = args.takeFirst();
        const CliCommand::Handler* handler = CliCommand::find(name);
        if (!handler) {
            err << u"未知命令 "_s << name << "\n";
            printUsage(err);
            return 2;
        }
        // Only init makes a hotel; every other command refuses a folder without one.
        TDM::setExistingOnly(name != u"init"_s);
        CliContext ctx{HotelHome::resolve(home), args, out, err};
        if (CliOperator::needsOperator(name))
            CliOperator::signIn(ctx.home);
        const int rc = (*handler)(ctx);
        out.flush();
        err.flush();
        return rc;
    } catch (const HotelError& e) {
        out.flush();
        err << e.message() << "\n";
        err.flush();
        return 1;
    }
}
