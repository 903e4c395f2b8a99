/*
 * Entry point of hotelweb. It reads the command-line options, finds the hotel's data folder and
 * loads the web settings from it. It then starts a WebServer around a WebApp and prints the
 * address it listens on to standard error. Any HotelError raised along the way, including an
 * unknown option, a missing folder or a port it cannot listen on, is printed to standard error and
 * ends the program with exit code 1. Otherwise the Qt event loop runs and serves requests until
 * the application quits.
 */
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/hotelhome.h"
#include "db/tdm.h"
#include "webapp.h"
#include "webconfig.h"
#include "webserver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // Messages are Chinese, so standard error is written as UTF-8 whatever the locale.
    err.setEncoding(QStringConverter::Utf8);
    QStringList args = app.arguments().mid(1);
    QString home;
    try {
        // The clock is fixed from the environment before the options are read, so a --now on the
        // command line overrides $HOTEL_NOW.
        Clock::instance().fixFromEnvironment();
        while (!args.isEmpty()) {
            const QString opt = args.takeFirst();
            // Asked for, help and version go to standard output (the manual page is made from them).
            if (opt == u"--help"_s || opt == u"-h"_s) {
                QTextStream out(stdout);
                out.setEncoding(QStringConverter::Utf8);
                out << "usage: hotelweb [--home DIR] [--now TIME]\n"
                       "  Serves the housekeeping pages (room states from a phone) of the hotel in DIR.\n"
                       "  sz.ini: 手机网页地址 / 手机网页端口 (default 127.0.0.1:8080),\n"
                       "          手机网页证书 / 手机网页私钥 (PEM files: HTTPS).\n"
                       "\n"
                       "  --home DIR    the hotel's folder (else $HOTEL_HOME, the program's folder,\n"
                       "                $XDG_DATA_HOME/hotel)\n"
                       "  --now TIME    fixes the clock, \"yyyy-MM-dd HH:mm:ss\" (else $HOTEL_NOW)\n"
                       "  --help, -h    this text\n"
                       "  --version     the program's version\n";
                return 0;
            }
            if (opt == u"--version"_s) {
                QTextStream(stdout) << "hotelweb " HOTEL_VERSION "\n";
                return 0;
            }
            // --home or --now given as the last argument, without a value, falls through to the
            // unknown-option error.
            if (opt == u"--home"_s && !args.isEmpty())
                home = args.takeFirst();
            else if (opt == u"--now"_s && !args.isEmpty())
                Clock::instance().fixFromText(args.takeFirst());
            else
                throw HotelError(u"未知选项或缺少值："_s + opt);
        }
        // An empty home, meaning no --home was given, is resolved through the fallbacks listed in
        // the help text.
        home = HotelHome::resolve(home);
        if (!QFileInfo(home).isDir())
            throw HotelError(u"酒店数据目录 %1 不存在（--home）"_s.arg(home));
        // Set before WebApp is created, since WebApp can open a TDM on its first request.
        TDM::setExistingOnly(true);
        const WebConfig config = WebConfig::load(home);
        WebApp web(home, Clock::instance());
        WebServer server(web);
        QString error;
        // A zero port means the server did not start, and error then holds the reason. Otherwise
        // the returned port is the one printed below.
        const quint16 port = server.start(config.address, config.port, config.tls, &error);
        if (!port)
            throw HotelError(
                u"无法在 %1:%2 上监听：%3"_s.arg(config.address.toString()).arg(config.port).arg(error));
        err << u"hotelweb: %1://%2:%3/ （酒店目录 %4，日志 %5）\n"_s
                   .arg(server.secure() ? u"https"_s : u"http"_s, config.address.toString())
                   .arg(port)
                   .arg(home, web.log().path());
        err.flush();
        // The event loop runs until the application quits, and its result becomes the exit code.
        return app.exec();
    } catch (const HotelError& e) {
        err << e.message() << "\n";
        return 1;
    }
}
