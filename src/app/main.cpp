// The front-desk program: data module, room board, login.
#include "app/ui/Tlogin.h"
#include "app/ui/Tmain.h"
#include "app/ui/appstyle.h"
#include "app/ui/firststart.h"
#include "app/ui/quitonsignal.h"
#include "app/ui/windowopeners.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/hotelhome.h"
#include "db/cannotopen.h"
#include "db/tdm.h"
#include "widgets/ui/keyaccess.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// $HOTEL_SCREENSHOT=file.png (documentation and visual checks): with $HOTEL_SCREENSHOT_LOGIN=user:password
// the login is filled in (and checked as always) and pressed; the login window is saved as
// file-login.png, the screen with the board as file.png, then the program ends. The login alone
// (no file) signs in and leaves the program running, for tests that drive the real program.
void scheduleScreenshot(Tlogin& login, Tmain& board) {
    const QString file = qEnvironmentVariable("HOTEL_SCREENSHOT");
    const QString credentials = qEnvironmentVariable("HOTEL_SCREENSHOT_LOGIN");
    if (!credentials.contains(u':'))
        return;
    QTimer::singleShot(1200, &login, [&login, &board, file, credentials] {
        login.findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentText(credentials.section(u':', 0, 0));
        login.findChild<QLineEdit*>(u"Edit2"_s)->setText(credentials.section(u':', 1));
        QString loginFile = file;
        loginFile.replace(u".png"_s, u"-login.png"_s);
        if (!file.isEmpty())
            login.grab().save(loginFile);
        login.findChild<QPushButton*>(u"BitBtn1"_s)->click();
        const QString room = qEnvironmentVariable("HOTEL_SCREENSHOT_ROOM");
        if (!room.isEmpty())
            board.shuaxindan(room);
        if (file.isEmpty())
            return;
        QTimer::singleShot(2500, qApp, [file] {
            QScreen* screen = QGuiApplication::primaryScreen();
            screen->grabWindow(0).save(file);
            QApplication::exit(0);
        });
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QCommandLineParser args;
    args.setApplicationDescription(
        u"酒店客房管理系统：前台程序（房态、开单、结账、会员、吧台、库存、交班、查询）"_s);
    args.addHelpOption();
    args.addVersionOption();
    args.addOption({u"home"_s, u"酒店数据目录"_s, u"DIR"_s});
    args.addOption({u"now"_s, u"固定程序时间 yyyy-MM-dd HH:mm:ss"_s, u"T"_s});
    // Answered before the window system is asked for, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--help" || word == "-h" || word == "--help-all" || word == "--version" || word == "-v") {
            QCoreApplication text(argc, argv);
            QCoreApplication::setApplicationName(u"hotel"_s);
            QCoreApplication::setApplicationVersion(QString::fromLatin1(HOTEL_VERSION));
            args.process(text); // prints and ends the program
        }
    }
    QApplication app(argc, argv);
    // The name becomes the X11 WM_CLASS and the Wayland app id: ASCII, matching hotel.desktop.
    QApplication::setApplicationName(u"hotel"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(HOTEL_VERSION));
    QApplication::setApplicationDisplayName(u"酒店客房管理系统"_s);
    QGuiApplication::setDesktopFileName(u"hotel"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/hotel.svg"_s));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtbase);
    AppStyle::apply(app);
    KeyAccess::install(&app);
    QuitOnSignal::install();
    args.process(app);

    std::unique_ptr<TDM> dm;
    const QString home = HotelHome::resolve(args.value(u"home"_s));
    try {
        Clock::instance().fixFromEnvironment();
        if (args.isSet(u"now"_s))
            Clock::instance().fixFromText(args.value(u"now"_s));
        TDM::setExistingOnly(true);
        // No hotel here yet: the window offers to make one or to set up the server, then tries again.
        while (!dm) {
            try {
                dm = std::make_unique<TDM>(home);
            } catch (const CannotOpenHotel& e) {
                if (!e.missing())
                    throw;
                // The first line says what is missing; the window itself replaces the advice after it.
                FirstStart first(home, QApplication::applicationDirPath(), e.message().section(u'\n', 0, 0));
                if (UiPrompt::runModal(&first) == FirstStart::Quit)
                    return 0;
            }
        }
    } catch (const TDM::ConnectFailed&) {
        UiPrompt::warn(nullptr, TDM::kConnectFailed);
        if (!TDM::startDbsetup(QApplication::applicationDirPath(), home))
            QMessageBox::critical(nullptr, u"酒店客房管理系统"_s,
                                  u"找不到数据库设置程序 dbsetup，请在程序目录中运行 dbsetup --home %1"_s.arg(
                                      QDir::toNativeSeparators(home)));
        return 1;
    } catch (const HotelError& e) {
        QMessageBox::critical(nullptr, u"酒店客房管理系统"_s, e.message());
        return 1;
    }

    AppStyle::applyHotelFont(app, dm->path(u"sz.ini"_s));
    Tmain main(*dm);
    registerWindowOpeners(main, *dm);
    AppStyle::applySkin(app, dm->path(u"skin.qss"_s));
    Tlogin login(*dm, &main);
    main.setLoginWindow(&login);
    scheduleScreenshot(login, main);
    if (login.exec() != QDialog::Accepted)
        return 0;
    return app.exec();
}
