/*
 * Opens the board's windows on one small offscreen screen and checks that each fits that screen's
 * free area. main writes a screen file and sets the offscreen platform before QApplication exists.
 * For each test, init builds a seeded hotel with a fixed clock. A test opens a board, fires an
 * action, and catches each dialog through the UiPrompt hooks, which measure it with misfits. A
 * window shown without going through the hooks is looked for among the top-level widgets
 * afterwards. The hooks capture test locals by reference, so they must be cleared before those
 * locals die.
 */
#include "app/ui/Tlogin.h"
#include "app/ui/Tmain.h"
#include "app/ui/appstyle.h"
#include "app/ui/roompagemodel.h"
#include "app/ui/windowopeners.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/reservationservice.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The free area of the smallest screens the desk uses: 1920×1080 at 150 % is 1280×720 logical
// pixels, less a 40-pixel panel; 1366×768 less its panel leaves more on both sides.
constexpr int kWidth = 1280, kHeight = 680;
// init fixes the clock to this moment before seeding, so the stay, the reservation and the demo
// data are all timed from it; the reservation arrives six hours after it and is held until eight
// hours after it.
const QDateTime kNow(QDate(2026, 3, 15), QTime(10, 0));

QRect onScreen(const QWidget* w) {
    // mapToGlobal of the top-left corner, plus the widget's own size, puts the widget in the same
    // screen coordinates as availableGeometry, so QRect::contains can compare the two.
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

bool insideScrollArea(const QWidget* w, const QWidget* window) {
    // Walks up the parents, stopping before the window itself. A button under a scroll area or an
    // item view may lie out of view and still be reached by scrolling, so such a button is not
    // judged.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    // Reaching the window without passing through either kind of view means the button sits in the
    // window's fixed layout.
    return false;
}

// What keeps `w` from fitting the free area: too large a least size, a frame outside the area,
// or a button (of the window itself, not of a scrolled part) off the area or cut by its parent.
QStringList misfits(QWidget* w) {
    QStringList out;
    const QRect area = w->screen()->availableGeometry();
    // Takes the larger value on each side; for example, a hint of 1300×600 and a minimum of 0×700
    // give 1300×700, which is wider than a 1280-pixel area.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (least.width() > area.width() || least.height() > area.height())
        out << u"needs at least %1×%2"_s.arg(least.width()).arg(least.height());
    // frameGeometry includes the window frame, so the title bar has to lie in the area as well.
    const QRect frame = w->frameGeometry();
    if (!area.contains(frame))
        out << u"at %1,%2 %3×%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // Hidden buttons and buttons without text are skipped, since the report names each button
        // by its text.
        if (!b->isVisible() || b->text().isEmpty() || insideScrollArea(b, w))
            continue;
        // visibleRegion is clipped by the parent widgets, so a bounding box smaller than the
        // button means part of the button is hidden, even when the button lies on the screen.
        if (!area.contains(onScreen(b)) || b->visibleRegion().boundingRect().size() != b->size())
            out << u"button %1 cut off"_s.arg(b->text());
    }
    return out;
}

} // namespace

// Every window the board opens fits a small screen's free area: nothing forces it larger than
// the area, it is placed inside it, and its buttons are all on it.
class TestWindowSizes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // init sets this to the lowest member card number in the demo data; room 101 is checked in on
    // it.
    QString m_card;

    // The board with its windows plugged in, the room selected on its 全部 page.
    void select(Tmain& board, const QString& room) {
        // Rows without a room leave the board on whatever page it opened with.
        if (room.isEmpty())
            return;
        // The last page is taken as the 全部 page. Reloading it fills its model before rowOf looks
        // up the room.
        const int page = board.pages()->count() - 1;
        board.pages()->setCurrentIndex(page);
        board.reloadPage(page);
        RoomPageModel* model = board.pageModel(page);
        // ClearAndSelect leaves this room as the only selected and current row.
        board.pageList(page)->selectionModel()->setCurrentIndex(model->index(model->rowOf(room), 0),
                                                                QItemSelectionModel::ClearAndSelect);
    }

    // Shows a window as the program does and lists what does not fit; with $WINDOW_SHOTS set,
    // leaves a picture of it there to look at.
    static QStringList shownMisfits(QWidget* w) {
        w->show();
        // A window that never becomes exposed fails the row with a single entry, rather than being
        // measured unshown.
        if (!QTest::qWaitForWindowExposed(w))
            return {u"never shown"_s};
        // Lets the pending layout and resize events run, so the grab and the measurements see the
        // settled window.
        QCoreApplication::processEvents();
        const QString shots = qEnvironmentVariable("WINDOW_SHOTS");
        if (!shots.isEmpty())
            w->grab().save(shots + u'/' + QString::fromLatin1(w->metaObject()->className()) + u".png"_s);
        return misfits(w);
    }

private slots:
    void initTestCase() {
        // The program's style is applied once for the whole run; the fonts and margins it sets
        // decide every size measured below.
        AppStyle::apply(*qApp);
        // $WINDOW_SCREEN ("1366x728") looks at another screen; the checks hold for any larger one.
        const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
        // Stops the run if the screen given to the offscreen platform is smaller than the target
        // area.
        QVERIFY(area.width() >= kWidth && area.height() >= kHeight);
    }
    void init() {
        HOTEL_REQUIRE_ENGINE();
        // The clock is fixed before the hotel is seeded, so that seeding, the check-in and the
        // reservation all read kNow.
        Clock::instance().fix(kNow);
        h = std::make_unique<TestHotel>();
        {
            // The basics and the demo seed commit together when tx.commit runs at the end of this
            // block.
            Transaction tx(h->db());
            HotelSetup::writeBasics(h->db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(h->db(), kNow);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        // Resets the settings singleton, so that the rights and the operator left by an earlier
        // test do not carry over.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        TestHotel::grantAllRights(s);
        m_card = h->scalar(u"select min(卡号) from 会员卡表"_s);
        // 101 and 102 one stay on a member card (the check-out shows every member field), 105 booked.
        CheckInService svc(h->db(), h->dm().scratch(), s, Clock::instance());
        // Room 102 is put in the group before 101 checks in, so both rooms share one stay. The
        // group is cleared afterwards so the reservation starts from an empty group.
        svc.clearGroup();
        svc.addToGroup(u"102"_s);
        CheckInService::Input in;
        in.room = u"101"_s;
        in.guest.name = u"王五"_s;
        in.guest.cardNo = m_card;
        svc.checkIn(in, svc.group());
        svc.clearGroup();
        ReservationService::Reservation r;
        r.room = u"105"_s;
        r.name = u"赵六"_s;
        r.phone = u"13800000000"_s;
        r.guests = u"2"_s;
        r.arrive = kNow.addSecs(6 * 3600);
        r.hold = kNow.addSecs(8 * 3600);
        ReservationService(h->db(), AppSettings::instance(), Clock::instance()).reserve(r);
        SqlQuery(h->db(), u"delete from 门锁设置"_s).exec(); // the door-card window needs its settings
        // Deleting first leaves exactly this one lock-settings row.
        SqlQuery(h->db(),
                 u"insert into 门锁设置 (酒店标识,酒店密码,门锁型号,通讯端口) values ('1','1','模拟','1')"_s)
            .exec();
    }
    void cleanup() {
        // A QVERIFY that fails returns before the test's own clearHooks, which would leave hooks
        // pointing at destroyed locals; clearing them here prevents that.
        UiPrompt::clearHooks();
        h.reset();
    }

    void boardWindowsFit_data() {
        // action is a board action name, or F1/F5 for keys. room is selected on the 全部 page, and
        // is empty for no selection. windowClass is the class that must open first.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("windowClass");
        // A button of that window that opens a further one, checked as well (empty: none).
        QTest::addColumn<QString>("inner");
        // This row also clicks btnMixed in the check-out, so two windows are expected.
        QTest::newRow("check-out") << u"N10"_s << u"101"_s << u"Tjiezhang"_s << u"btnMixed"_s;
        QTest::newRow("check-in") << u"N8"_s << u"103"_s << u"Tkaidan"_s << QString();
        QTest::newRow("registration change") << u"N54"_s << u"101"_s << u"Tkaidan"_s << QString();
        QTest::newRow("consumption") << u"N11"_s << u"101"_s << u"Txiaofei"_s << QString();
        QTest::newRow("deposit top-up") << u"N48"_s << u"101"_s << u"TFxujiao_yajin"_s << QString();
        QTest::newRow("room change") << u"N36"_s << u"101"_s << u"TFgenghuan_cantai"_s << QString();
        QTest::newRow("walk-out") << u"N46"_s << u"101"_s << u"TFxianzou_bujiezhang"_s << QString();
        QTest::newRow("reservation") << u"actYuding"_s << u"103"_s << u"Tyuding"_s << QString();
        QTest::newRow("door card") << u"actMenka"_s << u"101"_s << u"TFzhizuo_menka"_s << QString();
        // F1 and F5 are sent to the board as key presses instead of being looked up as actions.
        QTest::newRow("quick check-in") << u"F1"_s << QString() << u"TFkaidan2"_s << QString();
        QTest::newRow("quick check-out") << u"F5"_s << u"101"_s << u"TFkuaisu_jiezhang"_s << QString();
        QTest::newRow("shift handover")
            << u"ToolJiaoban"_s << QString() << u"TFjiaoban_guanli"_s << QString();
        QTest::newRow("business query") << u"N1"_s << QString() << u"Tdangri_yewu"_s << QString();
        QTest::newRow("basic data") << u"N4"_s << QString() << u"Tjichu_ziliao"_s << QString();
        QTest::newRow("waiters") << u"N5"_s << QString() << u"Tfuwuyuan_list"_s << QString();
        QTest::newRow("warehouses") << u"N45"_s << QString() << u"Tkufang_guanli"_s << QString();
        QTest::newRow("stock list") << u"N41"_s << QString() << u"TFkucun_zongbiao"_s << QString();
        QTest::newRow("suppliers") << u"N44"_s << QString() << u"TFgonghuoshang_xinxi"_s << QString();
        QTest::newRow("purchase") << u"N39"_s << QString() << u"TFcaigou_jinhuo"_s << QString();
        QTest::newRow("purchase return") << u"N40"_s << QString() << u"TFcaigou_tuihuo"_s << QString();
        QTest::newRow("loss report") << u"N42"_s << QString() << u"TFbaoshun"_s << QString();
        QTest::newRow("supplier accounts") << u"N43"_s << QString() << u"TFwanglai_zhangwu"_s << QString();
        QTest::newRow("reservation query") << u"N14"_s << QString() << u"TFyuyue_xinxi_chaxun"_s << QString();
        QTest::newRow("returns query")
            << u"actTuicaiChaxun"_s << QString() << u"TFtuicai_chaxun"_s << QString();
        QTest::newRow("hang bills") << u"N22"_s << QString() << u"Tguadan_chaxun"_s << QString();
        QTest::newRow("card top-up") << u"N17"_s << QString() << u"Thuiyuanka_banli"_s << QString();
        QTest::newRow("card query") << u"N19"_s << QString() << u"Thuiyuanka_chaxun"_s << QString();
        QTest::newRow("bill merge") << u"N15"_s << QString() << u"Tzhangdan_hebin"_s << QString();
        QTest::newRow("bill split") << u"N16"_s << QString() << u"Tzhangdan_chaifen"_s << QString();
        QTest::newRow("customers") << u"N31"_s << QString() << u"Tkehu_list"_s << QString();
        QTest::newRow("points redemption") << u"N18"_s << QString() << u"TFjifen_duihuan"_s << QString();
        QTest::newRow("redemption query")
            << u"N32"_s << QString() << u"TFjifen_duihuan_chaxun"_s << QString();
        QTest::newRow("follow-up entry") << u"N34"_s << QString() << u"TFkehu_huifang"_s << QString();
        QTest::newRow("follow-up query") << u"N35"_s << QString() << u"TFhuifang_chaxun"_s << QString();
        QTest::newRow("manual backup") << u"N50"_s << QString() << u"Tshujv_guanli"_s << QString();
        QTest::newRow("automatic backup")
            << u"actZidongBeifen"_s << QString() << u"TFzidong_beifen"_s << QString();
        // The file pickers these open, with the board's free area to fit.
        QTest::newRow("backup file picker") << u"N50"_s << QString() << u"Tshujv_guanli"_s << u"btnBackup"_s;
        QTest::newRow("restore file picker")
            << u"actShujuHuifu"_s << QString() << u"Tshujv_guanli"_s << u"btnRestore"_s;
        QTest::newRow("backup folder picker")
            << u"actZidongBeifen"_s << QString() << u"TFzidong_beifen"_s << u"btnChoose"_s;
        QTest::newRow("data initialisation") << u"N13"_s << QString() << u"TFshujv_chushihua"_s << QString();
        QTest::newRow("login log") << u"actDengluRizhi"_s << QString() << u"TFdenglu_rizhi"_s << QString();
        QTest::newRow("bar sale") << u"ToolBatai"_s << QString() << u"TFxiaoshou_fukuan"_s << QString();
        QTest::newRow("sales summary")
            << u"actXiaoshouHuizong"_s << QString() << u"TFxiaoshou_huizong"_s << QString();
        QTest::newRow("sold items") << u"N47"_s << QString() << u"TFxiaoshou_caipin_chaxun"_s << QString();
    }
    void boardWindowsFit() {
        QFETCH(QString, action);
        QFETCH(QString, room);
        QFETCH(QString, windowClass);
        QFETCH(QString, inner);
        Tmain board(h->dm());
        registerWindowOpeners(board, h->dm());
        board.ApplyRights();
        board.shuaxinmain();
        // The board is made to cover the free area exactly, as it does when maximised on the desk.
        board.setGeometry(board.screen()->availableGeometry());
        board.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        select(board, room);

        QStringList opened, problems;
        // The dialog hook records the class, measures the window and, for the expected window,
        // clicks the inner button. That opens a further dialog, which comes back through this same
        // hook, so opened gains a second entry. Hiding the window and returning Rejected makes the
        // caller go on as if the window had been cancelled.
        auto check = [&](QDialog* d) {
            const QString name = QString::fromLatin1(d->metaObject()->className());
            opened << name;
            for (const QString& p : shownMisfits(d))
                problems << name + u": "_s + p;
            if (name == windowClass && !inner.isEmpty()) {
                auto* b = d->findChild<QAbstractButton*>(inner);
                if (!b)
                    problems << u"no "_s + inner;
                else
                    b->click();
            }
            d->hide();
            return int(QDialog::Rejected);
        };
        // Any message becomes a problem, the two-string hook always answers false, and every
        // dialog goes to check.
        UiPrompt::setHooks({[&](const QString& t) { problems << u"message: "_s + t; },
                            [](const QString&, const QString&) { return false; }, check});
        if (action == u"F1"_s || action == u"F5"_s) { // the board's own keys
            QTest::keyClick(&board, action == u"F1"_s ? Qt::Key_F1 : Qt::Key_F5);
        } else {
            QAction* a = board.action(action);
            QVERIFY(a);
            QVERIFY(a->isEnabled());
            a->trigger();
        }
        // No dialog went through the hook, so the window was shown on its own; the visible
        // top-level widgets are searched for one of the expected class.
        if (opened.isEmpty()) { // a window of its own, not modal
            for (QWidget* w : QApplication::topLevelWidgets()) {
                const QString name = QString::fromLatin1(w->metaObject()->className());
                if (w->isVisible() && name == windowClass) {
                    opened << name;
                    QCoreApplication::processEvents();
                    if (const QString shots = qEnvironmentVariable("WINDOW_SHOTS"); !shots.isEmpty())
                        w->grab().save(shots + u'/' + name + u".png"_s);
                    for (const QString& p : misfits(w))
                        problems << name + u": "_s + p;
                    // Closing the window keeps it from staying on screen into the next row.
                    w->close();
                }
            }
        }
        // The hooks are cleared before the checks below, since any of those checks may return
        // early.
        UiPrompt::clearHooks();
        // The first window to open must be the expected one, so an unexpected dialog fails the
        // row; the failure message lists the classes that opened.
        QVERIFY2(!opened.isEmpty() && opened.first() == windowClass, qPrintable(opened.join(u',')));
        // With an inner button, exactly two windows are expected: the window and the one its
        // button opened.
        QVERIFY2(inner.isEmpty() || opened.size() == 2, qPrintable(opened.join(u',')));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }

    // The check-out shows its money, its ticks and its buttons at once at the desktop text sizes
    // seen at the desk; only an 11-point desktop may make its upper part scroll.
    void checkOutWholeOnScreen_data() {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("mayScroll");
        QTest::newRow("9 pt") << 9 << false;
        QTest::newRow("10 pt") << 10 << false;
        QTest::newRow("11 pt") << 11 << true;
    }
    void checkOutWholeOnScreen() {
        QFETCH(int, pointSize);
        QFETCH(bool, mayScroll);
        const QString sz = QDir(h->home()).filePath(u"sz.ini"_s);
        // Writes the desktop font size into an ini file in the hotel's home folder and applies it,
        // so the check-out is laid out at that size.
        IniFile(sz).write(AppStyle::kFontSizeSection, u"类型"_s, QString::number(pointSize));
        AppStyle::applyHotelFont(*qApp, sz);
        Tmain board(h->dm());
        registerWindowOpeners(board, h->dm());
        board.ApplyRights();
        board.shuaxinmain();
        board.setGeometry(board.screen()->availableGeometry());
        board.showMaximized();
        select(board, u"101"_s);
        QStringList problems;
        bool seen = false;
        UiPrompt::setHooks(
            {[&](const QString& t) { problems << t; }, [](const QString&, const QString&) { return false; },
             [&](QDialog* d) {
                 // Any other dialog is rejected without being measured.
                 if (QString::fromLatin1(d->metaObject()->className()) != u"Tjiezhang"_s)
                     return int(QDialog::Rejected);
                 seen = true;
                 // Runs the general fit checks first. After that, each named field must be visible
                 // and, unless scrolling is allowed, whole and on the screen.
                 problems << shownMisfits(d);
                 const QRect area = d->screen()->availableGeometry();
                 for (const char* name : {"edtNet", "edtPaid", "edtChange", "chkMember", "chkHang",
                                          "btnMixed", "btnSettle", "btnClose"}) {
                     auto* w = d->findChild<QWidget*>(QString::fromLatin1(name));
                     if (!w || !w->isVisible())
                         problems << QString::fromLatin1(name) + u" not shown"_s;
                     else if (!mayScroll && (w->visibleRegion().boundingRect().size() != w->size() ||
                                             !area.contains(onScreen(w))))
                         problems << QString::fromLatin1(name) + u" cut off"_s;
                 }
                 // The check-out's upper part sits in this scroll area. A vertical scroll maximum
                 // above zero means its content is taller than the view by that many pixels.
                 auto* body = d->findChild<QScrollArea*>(u"checkoutBodyScroll"_s);
                 if (!body)
                     problems << u"no scrolling body"_s;
                 else if (!mayScroll && body->verticalScrollBar()->maximum() > 0)
                     problems << u"scrolls by %1"_s.arg(body->verticalScrollBar()->maximum());
                 d->hide();
                 return int(QDialog::Rejected);
             }});
        // N10 opens the check-out for the selected room 101; seen confirms the hook actually
        // received Tjiezhang.
        board.action(u"N10"_s)->trigger();
        QVERIFY(seen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
        // Puts the desktop size back to default, so later tests measure at the normal font.
        IniFile(sz).write(AppStyle::kFontSizeSection, u"类型"_s, u"default"_s);
        AppStyle::applyHotelFont(*qApp, sz);
    }

    // The login comes before the board, on the same screen.
    void loginFits() {
        // The board only serves as the login's parent and is never shown; the login is shown and
        // measured alone.
        Tmain board(h->dm());
        Tlogin w(h->dm(), &board);
        const QStringList problems = shownMisfits(&w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"; "_s)));
    }
};

int main(int argc, char* argv[]) {
    // One small offscreen screen, before the application object exists.
    QTemporaryDir dir;
    // The screen file lives in a temporary folder that is removed when dir goes out of scope after
    // qExec.
    const QString config = dir.filePath(u"screen.json"_s);
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    int width = kWidth, height = kHeight;
    // WINDOW_SCREEN takes the form "WxH". Each side is raised to at least the target, so
    // "1366x728" gives 1366×728 while "1024x600" gives 1280×680; parts that are not numbers read
    // as 0 and fall back to the target.
    if (const QString s = qEnvironmentVariable("WINDOW_SCREEN"); s.contains(u'x')) {
        width = std::max(kWidth, s.section(u'x', 0, 0).toInt());
        height = std::max(kHeight, s.section(u'x', 1, 1).toInt());
    }
    // One screen at the origin with 96 dpi and a device pixel ratio of 1, so logical pixels equal
    // device pixels and the checks measure the configured size.
    f.write(QStringLiteral(R"({"screens":[{"name":"small","x":0,"y":0,"width":%1,"height":%2,)"
                           R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                .arg(width)
                .arg(height)
                .toUtf8());
    f.close();
    // Must be set before QApplication is constructed, because the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowSizes test;
    // qExec runs the private slots in order, calling init and cleanup around each one, and returns
    // nonzero when any test fails.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsizes.moc"
