#include "app/ui/Tmain.h"
#include "app/ui/appstyle.h"
#include "apptestdata.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/inifile.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace AppTestData;

namespace {

// The smallest screen the board must fit: 1920×1080 at 150 % is 1280×720 logical pixels, less a
// desktop panel; 1366×768 at 100 % leaves more.
constexpr int kWidth = 1280, kHeight = 680;

// The whole rectangle of the widget on the screen.
QRect onScreen(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

// The room board on a small screen: nothing forces it taller or wider than the screen, and
// shown maximised its status bar and takings are on the screen.
class TestBoardSize : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        AppStyle::apply(*qApp);
        UiPrompt::setHooks({[](const QString&) {}, [](const QString&, const QString&) { return true; },
                            [](QDialog*) { return 0; }});
    }
    void cleanupTestCase() { UiPrompt::clearHooks(); }

    void fitsASmallScreen_data() {
        QTest::addColumn<int>("pointSize");
        // Desktop text sizes seen in the field: KDE / Xfce, the program's old fixed size, GNOME.
        QTest::newRow("9 pt") << 9;
        QTest::newRow("10 pt") << 10;
        QTest::newRow("11 pt") << 11;
    }
    void fitsASmallScreen() {
        QFETCH(int, pointSize);
        HOTEL_REQUIRE_ENGINE();
        const QString sz = m_dir.filePath(u"sz%1.ini"_s.arg(pointSize));
        IniFile(sz).write(AppStyle::kFontSizeSection, u"类型"_s, QString::number(pointSize));
        QCOMPARE(AppStyle::applyHotelFont(*qApp, sz), double(pointSize));

        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        TestHotel h;
        for (int i = 1; i <= 9; ++i)
            AppSettings::instance().setRight(i, QString(47, u'1'));
        roomType(h.db(), u"标准间"_s);
        for (int i = 1; i <= 30; ++i)
            room(h.db(), QString::number(100 + i), u"标准间"_s);

        Tmain main(h.dm());
        main.shuaxinmain();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QSize least = main.minimumSizeHint().expandedTo(main.minimumSize());
        QVERIFY2(least.width() <= kWidth && least.height() <= kHeight,
                 qPrintable(u"the board needs at least %1×%2"_s.arg(least.width()).arg(least.height())));

        // Maximised on the small screen, as the login shows it.
        QScreen* screen = main.screen();
        QCOMPARE(screen->availableGeometry().size(), QSize(kWidth, kHeight));
        main.setGeometry(screen->availableGeometry());
        main.showMaximized();
        QTest::qWait(100);
        const QRect area = screen->availableGeometry();
        QVERIFY2(
            area.contains(main.geometry()),
            qPrintable(
                u"board at %1,%2 %3×%4"_s.arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())));
        QStatusBar* bar = main.statusBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->height() > 0);
        QVERIFY(area.contains(onScreen(bar)));
        // The takings and the status bar's texts are on the screen, not clipped away.
        const QList<QLabel*> labels = main.findChildren<QLabel*>(u"moneyValue"_s);
        QCOMPARE(labels.size(), 3);
        for (QLabel* l : labels) {
            QVERIFY(l->isVisible());
            QVERIFY(area.contains(onScreen(l)));
            QCOMPARE(l->visibleRegion().boundingRect().size(), l->size());
        }
        for (int i = 1; i <= 4; ++i) {
            auto* panel = main.findChild<QLabel*>(u"StatusPanel%1"_s.arg(i));
            QVERIFY(panel);
            QVERIFY(area.contains(onScreen(panel)));
        }
    }
};

int main(int argc, char* argv[]) {
    // One small offscreen screen, before the application object exists.
    QTemporaryDir dir;
    const QString config = dir.filePath(u"screen.json"_s);
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    f.write(QByteArrayLiteral(R"({"screens":[{"name":"small","x":0,"y":0,"width":1280,"height":680,)"
                              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})"));
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestBoardSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardsize.moc"
