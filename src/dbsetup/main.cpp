#include "core/hotelerror.h"
#include "core/hotelhome.h"
#include "dbsetupdialog.h"
#include "kfsettings.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

int usage(QTextStream& err) {
    err << u"用法：dbsetup [--home DIR]\n"
           "      dbsetup --cli [--home DIR] [--mode 单机版|网络版] --server S --user U --password P "
           "--database D\n"_s;
    err.flush();
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool cli = args.contains(u"--cli"_s);
    if (cli && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Grouped with the front-desk program that starts it: same WM_CLASS, desktop entry and icon.
    QApplication::setApplicationName(u"hotel"_s);
    QGuiApplication::setDesktopFileName(u"hotel"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/hotel.svg"_s));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QString home;
    QString mode, server, user, password, database;
    bool haveServer = false, haveUser = false, havePassword = false, haveDatabase = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--cli"_s)
            continue;
        if (a == u"--help"_s)
            return usage(err) - 2;
        if (i + 1 >= args.size() || !a.startsWith(u"--"_s)) {
            err << u"未知参数或缺少值："_s << a << '\n';
            return usage(err);
        }
        const QString v = args[++i];
        if (a == u"--home"_s)
            home = v;
        else if (a == u"--mode"_s)
            mode = v;
        else if (a == u"--server"_s)
            server = v, haveServer = true;
        else if (a == u"--user"_s)
            user = v, haveUser = true;
        else if (a == u"--password"_s)
            password = v, havePassword = true;
        else if (a == u"--database"_s)
            database = v, haveDatabase = true;
        else {
            err << u"未知参数："_s << a << '\n';
            return usage(err);
        }
    }
    home = HotelHome::resolve(home);

    if (!cli) {
        DbSetupDialog dialog(home);
        return dialog.exec() == QDialog::Accepted ? 0 : 1;
    }

    try {
        if (!mode.isEmpty() && mode != u"单机版"_s && mode != u"网络版"_s)
            throw HotelError(u"运行模式只能是 单机版 或 网络版"_s);
        // Options not given keep what the file holds, the mode included.
        KfSettings s = KfSettings::load(home);
        if (!mode.isEmpty())
            s.mode = mode;
        if (haveServer)
            s.server = server;
        if (haveUser)
            s.user = user;
        if (havePassword)
            s.password = password;
        if (haveDatabase)
            s.database = database;
        s.save(home);
        out << u"名称\t值\n"_s;
        for (const QString& line : s.describe())
            out << line << '\n';
        out.flush();
    } catch (const HotelError& e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
