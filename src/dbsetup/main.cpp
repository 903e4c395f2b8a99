#include "core/commandline.h"
#include "core/hotelerror.h"
#include "core/hotelhome.h"
#include "dbsetupdialog.h"
#include "kfsettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

void addOptions(QCommandLineParser& p) {
    p.setApplicationDescription(
        u"酒店客房管理系统的数据库设置：运行模式（单机版、网络版）与网络版的服务器登录，写入 kf.ini。\n"
        "不带 --cli 时打开设置窗口；带 --cli 时按选项写入，没给的项保持原值。\n"
        "退出码：0 完成，1 被拒绝（如运行模式不对、文件写不进），2 命令行用法错误。"_s);
    p.addHelpOption();
    p.addVersionOption();
    p.addOptions({
        {u"home"_s, u"酒店数据目录"_s, u"DIR"_s},
        {u"cli"_s, u"不开窗口，按下列选项写入 kf.ini"_s},
        {u"mode"_s, u"运行模式：单机版 或 网络版"_s, u"MODE"_s},
        {u"server"_s, u"服务器：host、host:port 或套接字目录"_s, u"S"_s},
        {u"user"_s, u"数据库用户名"_s, u"U"_s},
        {u"password"_s, u"数据库密码（会出现在进程列表中，宜用 --password-stdin）"_s, u"P"_s},
        {u"password-stdin"_s, u"从标准输入读一行作为数据库密码；标准输入是终端时提示输入（不回显）"_s},
        {u"database"_s, u"数据库名"_s, u"D"_s},
    });
}

// One line of standard input: the terminal asks without echo, a pipe or file gives its first line.
std::optional<QString> passwordFromStdin() {
    if (const std::optional<QString> typed = CommandLine::askHidden(u"数据库密码："_s))
        return typed;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

int usageError(const QString& message) {
    QTextStream err(stderr);
    err.setEncoding(QStringConverter::Utf8);
    err << message << u"\n（dbsetup --help 查看用法）\n"_s;
    return CommandLine::kUsage;
}

} // namespace

int main(int argc, char** argv) {
    QCommandLineParser args;
    addOptions(args);
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    // Read before any application object: --help, --version and the mistakes need no display.
    if (!args.parse(words))
        return usageError(args.errorText());
    if (args.isSet(u"help"_s) || args.isSet(u"version"_s)) {
        QCoreApplication text(argc, argv);
        QCoreApplication::setApplicationName(u"dbsetup"_s);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(HOTEL_VERSION));
        if (args.isSet(u"help"_s))
            args.showHelp(CommandLine::kDone);
        args.showVersion();
    }
    if (!args.positionalArguments().isEmpty())
        return usageError(u"未知参数："_s + args.positionalArguments().join(u' '));
    const bool cli = args.isSet(u"cli"_s);
    for (const QString& option :
         {u"mode"_s, u"server"_s, u"user"_s, u"password"_s, u"password-stdin"_s, u"database"_s}) {
        if (!cli && args.isSet(option))
            return usageError(u"--%1 只用于 --cli"_s.arg(option));
    }
    if (args.isSet(u"password"_s) && args.isSet(u"password-stdin"_s))
        return usageError(u"--password 和 --password-stdin 只能给一个"_s);

    if (cli && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CommandLine::ensureRuntimeDir("dbsetup");
    QApplication app(argc, argv);
    // Grouped with the front-desk program that starts it: same WM_CLASS, desktop entry and icon.
    QApplication::setApplicationName(u"hotel"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(HOTEL_VERSION));
    QGuiApplication::setDesktopFileName(u"hotel"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/hotel.svg"_s));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    const QString home = HotelHome::resolve(args.value(u"home"_s));
    if (!cli) {
        DbSetupDialog dialog(home);
        return dialog.exec() == QDialog::Accepted ? CommandLine::kDone : CommandLine::kRefused;
    }

    try {
        const QString mode = args.value(u"mode"_s);
        if (!mode.isEmpty() && mode != u"单机版"_s && mode != u"网络版"_s)
            throw HotelError(u"运行模式只能是 单机版 或 网络版"_s);
        std::optional<QString> password;
        if (args.isSet(u"password"_s))
            password = args.value(u"password"_s);
        else if (args.isSet(u"password-stdin"_s) && !(password = passwordFromStdin()))
            throw HotelError(u"读不到标准输入上的密码"_s);
        // Options not given keep what the file holds, the mode included.
        KfSettings s = KfSettings::load(home);
        if (!mode.isEmpty())
            s.mode = mode;
        if (args.isSet(u"server"_s))
            s.server = args.value(u"server"_s);
        if (args.isSet(u"user"_s))
            s.user = args.value(u"user"_s);
        if (password)
            s.password = *password;
        if (args.isSet(u"database"_s))
            s.database = args.value(u"database"_s);
        s.save(home);
        out << u"名称\t值\n"_s;
        for (const QString& line : s.describe())
            out << line << '\n';
        out.flush();
    } catch (const HotelError& e) {
        err << e.message() << '\n';
        return CommandLine::kRefused;
    }
    return CommandLine::kDone;
}
