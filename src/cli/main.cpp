/*
 * Entry point of hotelctl and holder of the command registry. Each command file's static Registrar
 * puts a name, a usage line, details and a handler into one shared map. After parsing the global
 * options, main looks the command up in that map. Before the application object is built, main
 * decides whether it must be a GUI application. It then fixes the clock, stores the credentials,
 * signs in when the command needs an operator, and runs the handler. Every HotelError and
 * connection failure is turned into an exit code. The general usage text and each command's help
 * are both built from the registry.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clisession.h"
#include "core/clock.h"
#include "core/commandline.h"
#include "core/hotelerror.h"
#include "core/hotelhome.h"
#include "db/cannotopen.h"
#include "db/tdm.h"
#include "frontdeskargs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Entry {
    QString usage;
    QString details;
    CliCommand::Handler handler;
};

// A function-local static, so Registrars in other files can insert into it during static
// initialisation in any order. QMap keeps the keys sorted, so the command list comes out
// alphabetical.
QMap<QString, Entry>& registry() {
    static QMap<QString, Entry> r;
    return r;
}

const QString kGlobalUsage =
    u"usage: hotelctl [--home DIR] [--now \"yyyy-MM-dd HH:mm:ss\"] [--operator USER] [--password PW] "
    "COMMAND [ARGS...]\n"_s;

const QString kGlobalOptions =
    u"  --home DIR        the hotel's folder (else $HOTEL_HOME, the program's folder, $XDG_DATA_HOME/hotel)\n"
    "  --now TIME        fixes the clock (else $HOTEL_NOW, else the system clock)\n"
    "  --operator USER   the operator the command acts as (else $HOTEL_OPERATOR)\n"
    "  --password PW     that operator's password (else $HOTEL_PASSWORD, else asked on the terminal)\n"
    "                    without a password, the session of `hotelctl login` in this terminal signs in\n"
    "  --help, -h        this text on standard output;  hotelctl help COMMAND, hotelctl COMMAND --help: "
    "one command\n"
    "  --version         the program's version\n"
    "Every option can be written \"--name value\" or \"--name=value\".\n"_s;

const QString kExitCodes = u"exit codes: 0 done, 1 refused (a rule, a right, a wrong password), "
                           "2 usage (the command line is wrong), 3 cannot open the hotel (folder, database "
                           "or server)\n"_s;

// Goes to stdout for --help and for help with no argument, and to stderr when no command is given.
void printUsage(QTextStream& s) {
    s << kGlobalUsage << kGlobalOptions << kExitCodes << "\ncommands:\n";
    for (const QString& u : CliCommand::usages())
        s << "  " << u << "\n";
    s.flush();
}

} // namespace

// Registering a name twice replaces the earlier entry, because QMap::insert overwrites.
CliCommand::Registrar::Registrar(const QString& name, const QString& usage, Handler handler,
                                 const QString& details) {
    registry().insert(name, {usage, details, std::move(handler)});
}

// Returns nullptr for an unknown name. main relies on this to tell unknown commands from known
// ones.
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

QString CliCommand::help(const QString& name) {
    // operator[] would add an empty entry for an unknown name, so main calls this only after find
    // has accepted the name.
    const Entry& e = registry()[name];
    // "checkin    ROOM [--group …]  开单/修改登记": the arguments, then (after the last wide gap)
    // what the command does.
    const QString line = e.usage.trimmed();
    qsizetype gap = -1;
    // Looks for the last two spaces in a row, scanning from the right. Example: "move       ROOM
    // TARGET [--price P] [--drop-fee]  更换房间" splits before 更换房间. For "rooms      列出房间…" the only
    // double space follows "rooms", so the synopsis is just "rooms".
    for (qsizetype i = line.size() - 2; i > 0; --i) {
        if (line[i] == u' ' && line[i + 1] == u' ') {
            gap = i;
            break;
        }
    }
    QString synopsis = gap > 0 ? line.left(gap) : line;
    const QString what = gap > 0 ? line.mid(gap).trimmed() : QString();
    // simplified() collapses the column padding after the name into one space.
    synopsis = synopsis.simplified();
    // Usage lines that do not begin with the command's name get it put in front.
    if (!synopsis.startsWith(name))
        synopsis = name + u' ' + synopsis;
    QString text = u"usage: hotelctl [global options] "_s + synopsis + u'\n';
    if (!what.isEmpty())
        text += what + u'\n';
    if (!e.details.isEmpty())
        text += u'\n' + e.details + (e.details.endsWith(u'\n') ? u""_s : u"\n"_s);
    text += u"\nglobal options:\n"_s + kGlobalOptions + kExitCodes;
    return text;
}

namespace {

// Reports render through QTextDocument and fonts, which need a GUI application (without a
// display). Setting one up costs tens of milliseconds, so only the commands that write a PDF get it.
bool rendersReports(int argc, char** argv) {
    // Every argument is checked, not just the command word, so --pdf given to any command also
    // brings up the GUI application.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "render" || a == "reprint" || a == "--pdf" || a == "--receipt" || a.startsWith("--pdf=") ||
            a.startsWith("--receipt="))
            return true;
    }
    return false;
}

// What a refusal means for the exit code.
int exitCodeFor(const HotelError& e) {
    // A usage error is recognised either by its type or by the usage prefix on the message. So
    // commands that throw a plain HotelError with their usage text, such as move, still exit with
    // 2.
    if (dynamic_cast<const UsageError*>(&e) || e.message().startsWith(u"用法："_s))
        return CommandLine::kUsage;
    // Commands pass a failed connection on as a message of its own.
    if (dynamic_cast<const CannotOpenHotel*>(&e) || e.message().startsWith(TDM::kConnectFailed))
        return CommandLine::kCannotOpen;
    return CommandLine::kRefused;
}

} // namespace

int main(int argc, char** argv) {
    // This has to be decided before any application object exists. offscreen is set only when the
    // user has not chosen a platform.
    const bool gui = rendersReports(argc, argv);
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CliSession::rememberRuntimeDir();
    CommandLine::ensureRuntimeDir("hotelctl");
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

    QString name;
    try {
        // mid(1) drops the program's own name.
        const GlobalArgs g = GlobalArgs::parse(app.arguments().mid(1));
        if (g.help) {
            printUsage(out);
            return CommandLine::kDone;
        }
        if (g.version) {
            out << "hotelctl " << HOTEL_VERSION << "\n";
            return CommandLine::kDone;
        }
        // An explicit --now wins. Otherwise the environment is read further down, after the help
        // and version paths have returned.
        if (g.now.isValid())
            Clock::instance().fix(g.now);
        CliOperator::setCredentials(g.user, g.password);
        QStringList args = g.args;
        const QString home = g.home;
        if (g.command.isEmpty()) {
            printUsage(err);
            return CommandLine::kUsage;
        }
        name = g.command;
        if (name == u"help"_s) {
            if (args.isEmpty()) {
                printUsage(out);
                return CommandLine::kDone;
            }
            if (args.size() > 1 || !CliCommand::find(args.first())) {
                // Clearing the name makes the hint point to --help instead of help for a command
                // that does not exist.
                name.clear();
                throw UsageError(u"没有命令 "_s + args.join(u' '));
            }
            out << CliCommand::help(args.first());
            return CommandLine::kDone;
        }
        const CliCommand::Handler* handler = CliCommand::find(name);
        if (!handler) {
            const QString unknown = name;
            name.clear();
            throw UsageError(u"未知命令 "_s + unknown);
        }
        // --help or -h anywhere among the command's arguments prints its help without opening the
        // hotel or signing in.
        if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
            out << CliCommand::help(name);
            return CommandLine::kDone;
        }
        if (!Clock::instance().isFixed())
            Clock::instance().fixFromEnvironment();
        // Only init makes a hotel; every other command refuses a folder without one.
        TDM::setExistingOnly(name != u"init"_s);
        CliContext ctx{HotelHome::resolve(home), args, out, err, nullptr};
        // Whether a command needs an operator is decided per name, so some commands run without
        // any sign-in here.
        if (CliOperator::needsOperator(name))
            CliOperator::signIn(ctx);
        const int rc = (*handler)(ctx);
        out.flush();
        err.flush();
        return rc;
    } catch (const HotelError& e) {
        // Output already written is flushed first, so it comes before the error text.
        out.flush();
        const int rc = exitCodeFor(e);
        err << e.message() << "\n";
        // A command's own usage text says it all already.
        if (rc == CommandLine::kUsage && !e.message().startsWith(u"用法："_s))
            err << (name.isEmpty() ? u"（hotelctl --help 列出全部命令）"_s
                                   : u"（hotelctl help %1 查看用法）"_s.arg(name))
                << "\n";
        err.flush();
        return rc;
    } catch (const TDM::ConnectFailed& e) {
        out.flush();
        err << TDM::kConnectFailed << ' ' << e.databaseText << "\n";
        err.flush();
        return CommandLine::kCannotOpen;
    }
}
