/*
 * Tests the board's timers and the reminder lists they raise, on a TestHotel with
 * Clock::instance() fixed at chosen moments. Each test seeds its rows and ReminderService
 * settings, builds Tmain, then calls the TimerNTimer slots or emits a timer's timeout itself,
 * advancing the clock between calls so nothing waits on real time. init installs UiPrompt hooks
 * that record messages and modal windows instead of showing them, and cleanup removes them and
 * releases the clock, so each test starts from the same state.
 */
#include "app/reminderservice.h"
#include "app/roomstatusservice.h"
#include "app/ui/TFchakan_kongfang.h"
#include "app/ui/TFfangjian_tixing.h"
#include "app/ui/Tmain.h"
#include "app/ui/Ttixing_shezhi.h"
#include "app/ui/Tweixiaofei_tx.h"
#include "app/ui/roompagemodel.h"
#include "apptestdata.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace AppTestData;

// m_messages collects every text the message hook receives, in order; tests compare it whole, so
// one extra message fails them.
class TestTimers : public QObject {
    Q_OBJECT

    QStringList m_messages;
    QStringList m_windows; // title and listed rooms of each modal window

    // Builds a local moment in March 2026, e.g. at(15, 11, 59, 58) is 15 March 2026 at 11:59:58.
    static QDateTime at(int day, int h, int m, int s = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(h, m, s));
    }

    // Saves only the daily and hourly reminder fields; every other field keeps the value a
    // default-constructed Settings gives it.
    static void reminders(const DbSession& db, bool daily, const QTime& time, bool hourly, int minutes) {
        ReminderService::Settings s;
        s.daily = daily;
        s.dailyTime = time;
        s.hourly = hourly;
        s.hourlyMinutes = minutes;
        ReminderService(db).save(s);
    }
    // Marks the room 脏台 and sets its 结账时间; 脏台时间 is not written here.
    static void checkedOut(const DbSession& db, const QString& room, const QDateTime& when) {
        SqlQuery(db, u"update 酒店手牌表 set 使用状态='脏台', 结账时间=:t where 手牌号=:n"_s)
            .bind(u"t"_s, when)
            .bind(u"n"_s, room)
            .exec();
    }

private slots:
    void init() {
        m_messages.clear();
        m_windows.clear();
        // Messages go to m_messages, every confirmation is answered yes, and each modal dialog is
        // summarised into m_windows and returns 0 (QDialog::Rejected) without running, so no test
        // blocks on a window.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [](const QString&, const QString&) { return true; },
                            [this](QDialog* d) {
                                QString entry = d->windowTitle();
                                // Listed rooms follow the title, each after one space, so a daily
                                // list holding only room 101 reads 每日退房提醒 101.
                                if (auto* list = d->findChild<QListWidget*>(u"ListView1"_s)) {
                                    for (int i = 0; i < list->count(); ++i)
                                        entry += u' ' + list->item(i)->text();
                                }
                                if (auto* grid = d->findChild<QTableView*>(u"DBGrid1"_s))
                                    entry += u" rows=%1"_s.arg(grid->model()->rowCount());
                                m_windows << entry;
                                return 0;
                            }});
    }
    void cleanup() {
        UiPrompt::clearHooks();
        // Releases the moment the test fixed, so the next test fixes its own.
        Clock::instance().release();
    }

    // With the daily reminder at 12:00 the list comes on the first tick at 12:00:00 and only once;
    // of the three rooms only 101, taken at 05:59, is expected, not 102 taken at 06:01 nor the 钟点房
    // 103.
    void dailyReminderAtItsSecond() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s, u"占用"_s, at(15, 5, 59));
        room(h.db(), u"102"_s, u"标准间"_s, u"占用"_s, at(15, 6, 1));
        room(h.db(), u"103"_s, u"标准间"_s, u"钟点房"_s, at(15, 1, 0));
        reminders(h.db(), true, QTime(12, 0), false, 0);
        Clock::instance().fix(at(15, 11, 59, 58));
        Tmain main(h.dm());
        main.show();
        QVERIFY(main.timer(1)->isActive());
        // The braces pass QTimer's private-signal tag, so the test emits timeout itself instead of
        // waiting out the interval.
        main.timer(1)->timeout({}); // the one-shot after the show
        QVERIFY(!main.timer(1)->isActive());
        QVERIFY(main.timer(2)->isActive());
        QVERIFY(!main.timer(3)->isActive());
        main.Timer2Timer();
        QVERIFY(m_windows.isEmpty());
        Clock::instance().advance(2);
        main.Timer2Timer();
        QCOMPARE(m_windows, QStringList{u"每日退房提醒 101"_s});
        Clock::instance().advance(1);
        main.Timer2Timer();
        QCOMPARE(m_windows.size(), 1);
    }

    // The clock jumps from 11:59:59 straight to 12:00:01, so no tick ever sees 12:00:00; the
    // reminder must still come, which a check for equality with the set time would miss.
    void lateTickDoesNotSkipTheDailyReminder() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s, u"占用"_s, at(15, 1, 0));
        reminders(h.db(), true, QTime(12, 0), false, 0);
        Clock::instance().fix(at(15, 11, 59, 59));
        Tmain main(h.dm());
        main.show();
        main.Timer1Timer();
        main.Timer2Timer();
        Clock::instance().advance(2); // the tick of 12:00:00 came late
        main.Timer2Timer();
        QCOMPARE(m_windows, QStringList{u"每日退房提醒 101"_s});
    }

    // Hourly reminder set 30 minutes ahead: 105 is a 钟点房 taken at 10:00 and 106 an ordinary 占用
    // room from the same time; only 105 may be listed, and only once.
    void hourlyRoomDue() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"105"_s, u"标准间"_s, u"钟点房"_s, at(15, 10, 0));
        room(h.db(), u"106"_s, u"标准间"_s, u"占用"_s, at(15, 10, 0));
        reminders(h.db(), false, QTime(12, 0), true, 30);
        Clock::instance().fix(at(15, 12, 29, 59));
        Tmain main(h.dm());
        main.show();
        main.Timer1Timer();
        QVERIFY(main.timer(3)->isActive());
        QVERIFY(!main.timer(2)->isActive());
        main.Timer3Timer();
        QVERIFY(m_windows.isEmpty());
        Clock::instance().advance(1); // 12:30:00: three hours after 10:00 less thirty minutes
        main.Timer3Timer();
        QCOMPARE(m_windows, QStringList{u"钟点房到时提醒 105"_s});
        Clock::instance().advance(1);
        main.Timer3Timer();
        QCOMPARE(m_windows.size(), 1);
    }

    // Starts with the daily reminder off, so timer 2 is idle; OK in Ttixing_shezhi must save the
    // settings, show one message and start or stop timer 2 on the running board at once.
    void settingsWindowAppliesAtOnce() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        Clock::instance().fix(at(15, 9, 0));
        Tmain main(h.dm());
        main.show();
        main.Timer1Timer();
        QVERIFY(!main.timer(2)->isActive());
        Ttixing_shezhi w(h.dm());
        w.show();
        auto* daily = w.findChild<QCheckBox*>(u"CheckBox3"_s);
        auto* time = w.findChild<QTimeEdit*>(u"DateTimePicker1"_s);
        QVERIFY(!daily->isChecked());
        QVERIFY(time->parentWidget()->isHidden());
        daily->setChecked(true);
        QVERIFY(!time->parentWidget()->isHidden());
        time->setTime(QTime(12, 0));
        w.findChild<QSpinBox*>(u"SpinEdit1"_s)->setValue(7);
        w.okClick();
        QCOMPARE(m_messages, QStringList{u"提醒设置完毕！！"_s});
        QVERIFY(main.timer(2)->isActive());
        QCOMPARE(AppSettings::instance().dailyReminderTime, u"12:00:00"_s);
        const ReminderService::Settings stored = ReminderService(h.db()).load();
        QVERIFY(stored.daily);
        QCOMPARE(stored.dailyTime, QTime(12, 0));
        QVERIFY(!stored.birthday);
        QCOMPARE(stored.birthdayDays, 7); // written whether or not its box is checked
        // and back off
        Ttixing_shezhi again(h.dm());
        again.show();
        QVERIFY(again.findChild<QCheckBox*>(u"CheckBox3"_s)->isChecked());
        again.findChild<QCheckBox*>(u"CheckBox3"_s)->setChecked(false);
        again.okClick();
        QVERIFY(!main.timer(2)->isActive());
    }

    // The 自动 rule with 20 minutes goes both into sz.ini and into AppSettings::instance(). At
    // 10:00, 101 left at 09:40 is due exactly, so the bound is inclusive, while 102 left at 09:41
    // is one minute short.
    void dirtyRoomSweep() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        h.writeFile(u"sz.ini"_s, QByteArray("[脏台变空闲]\r\n类型=自动\r\n[脏台变空闲时间]\r\n类型=20\r\n"));
        AppSettings::instance().dirtyToIdle = u"自动"_s;
        AppSettings::instance().dirtyToIdleMinutes = u"20"_s;
        roomType(h.db(), u"标准间"_s);
        for (const char* r : {"101", "102", "103"})
            room(h.db(), QString::fromLatin1(r), u"标准间"_s);
        Clock::instance().fix(at(15, 10, 0));
        checkedOut(h.db(), u"101"_s, at(15, 9, 40)); // exactly 20 minutes ago
        checkedOut(h.db(), u"102"_s, at(15, 9, 41));
        Tmain main(h.dm());
        main.show(); // the sweep runs once at show
        QCOMPARE(m_messages, QStringList{u"修改了1个脏台"_s});
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"101"_s)), u"空闲"_s);
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"102"_s)), u"脏台"_s);
        QVERIFY(main.timer(4)->isActive());
        // Timer 4 repeats every configured 20 minutes, counted in milliseconds.
        QCOMPARE(main.timer(4)->interval(), 20 * 60000);
        // Sixty seconds on, at 10:01, 102 has waited its 20 minutes; emitting timeout runs the
        // same sweep as the show did.
        Clock::instance().advance(60);
        main.timer(4)->timeout({});
        QCOMPARE(m_messages.last(), u"修改了1个脏台"_s);
        QCOMPARE(main.pageModel(0)->stateAt(main.pageModel(0)->rowOf(u"102"_s)), u"空闲"_s);
        QCOMPARE(h.scalar(u"select count(*) from 酒店手牌表 where 使用状态='脏台'"_s), u"0"_s);
        // nothing to sweep: no message
        main.Timer4Timer();
        QCOMPARE(m_messages.size(), 2);
    }

    // Without an automatic rule set here, timer 4 never starts and a room dirty since 09:00 the
    // day before stays 脏台, with no message.
    void manualDirtyRuleNeverSweeps() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s);
        Clock::instance().fix(at(15, 10, 0));
        checkedOut(h.db(), u"101"_s, at(14, 9, 0));
        Tmain main(h.dm());
        main.show();
        QVERIFY(!main.timer(4)->isActive());
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表"_s), u"脏台"_s);
    }

    void birthdayListFromTimer1AndIdleMembers() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // Inserts a member with 50 in 储值金额; an invalid last moment stores NULL in 最后消费时间.
        auto member = [&h](const QString& name, const QString& birthday, const QDateTime& last) {
            SqlQuery q(h.db(), u"insert into 会员卡表 (卡号,姓名,生日3,最后消费时间,储值金额) values "
                               "(:k,:n,:b,:l,:m)"_s);
            q.bind(u"k"_s, name).bind(u"n"_s, name).bind(u"b"_s, birthday);
            if (last.isValid())
                q.bind(u"l"_s, last);
            else
                q.bindNull(u"l"_s);
            q.bind(u"m"_s, Money::fromInt(50)).exec();
        };
        member(u"今天"_s, u"2026-03-15"_s, at(14, 9, 0));
        member(u"明天"_s, u"2026-03-16"_s, at(1, 9, 0));
        member(u"从未"_s, u"2026-05-01"_s, QDateTime());
        // Birthdays within 0 days means today only, so of the three members only 今天 is listed.
        ReminderService::Settings s;
        s.birthday = true;
        s.birthdayDays = 0;
        s.idleCustomerDays = 10;
        ReminderService(h.db()).save(s);
        Clock::instance().fix(at(15, 9, 0));
        Tmain main(h.dm());
        main.show();
        main.Timer1Timer();
        QCOMPARE(m_windows, QStringList{u"生日提醒 rows=1"_s});
        // The title carries idleCustomerDays; a NULL 最后消费时间 counts as idle, while 今天, who spent on
        // the 14th, is within the 10 days.
        Tweixiaofei_tx idle(h.dm());
        QCOMPARE(idle.windowTitle(), u"10天未消费客户列表"_s);
        QCOMPARE(idle.grid()->model()->rowCount(), 2); // 明天 (last on the 1st) and 从未
    }

    // A room set dirty by hand is swept the configured minutes after that, not after its old check-out.
    void roomMadeDirtyByHandWaitsItsMinutes() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        for (const char* r : {"101", "102", "103"})
            room(h.db(), QString::fromLatin1(r), u"标准间"_s);
        Clock::instance().fix(at(15, 10, 0));
        checkedOut(h.db(), u"101"_s, at(15, 8, 0)); // checked out two hours ago, then cleaned
        checkedOut(h.db(), u"102"_s, at(15, 8, 0));
        // 101 is cleaned back to 空闲 before the service makes it dirty again.
        setState(h.db(), u"101"_s, u"空闲"_s);
        // RoomStatusService stamps 脏台时间 with the fixed clock, 10:00, as the check below shows.
        RoomStatusService(h.db(), AppSettings::instance(), Clock::instance())
            .setState(u"101"_s, u"脏台"_s); // found dirty again just now
        RoomStatusService(h.db(), AppSettings::instance(), Clock::instance())
            .setState(u"103"_s, u"脏台"_s); // never checked out
        QCOMPARE(h.scalar(u"select 脏台时间 from 酒店手牌表 where 手牌号='101'"_s), u"2026-03-15 10:00:00"_s);
        const ReminderService r(h.db());
        // At 10:00 with 20 minutes, 102, out since 08:00, is due; 101 counts from its 10:00 stamp
        // rather than its 08:00 check-out, and 103 from its stamp too.
        QCOMPARE(r.sweepDirtyRooms(Clock::instance().now(), 20), 1); // 102 only
        QCOMPARE(h.scalar(u"select 手牌号 from 酒店手牌表 where 使用状态='空闲'"_s), u"102"_s);
        // 10:19:59 is one second short for both stamped rooms; 10:20 sweeps 101 and 103 together.
        QCOMPARE(r.sweepDirtyRooms(at(15, 10, 19, 59), 20), 0);
        QCOMPARE(r.sweepDirtyRooms(at(15, 10, 20), 20), 2);
        QCOMPARE(h.scalar(u"select count(*) from 酒店手牌表 where 使用状态='空闲'"_s), u"3"_s);
        // A check-out after an old hand stamp counts from the check-out.
        RoomStatusService(h.db(), AppSettings::instance(), Clock::instance()).setState(u"101"_s, u"脏台"_s);
        // The new stamp is 10:00, as the clock is still fixed, and the check-out 11:00; the later
        // of the two counts, so 11:10 is early and 11:20 sweeps 101.
        checkedOut(h.db(), u"101"_s, at(15, 11, 0));
        QCOMPARE(r.sweepDirtyRooms(at(15, 11, 10), 20), 0);
        QCOMPARE(r.sweepDirtyRooms(at(15, 11, 20), 20), 1);
    }

    // Each row sets the three birthday columns and a window of days from today; only month and day
    // are compared, so birth years, a 生日3 from an earlier year, slashes, the year's turn and 29
    // February must all match.
    void birthdaysByMonthAndDay_data() {
        QTest::addColumn<QDateTime>("born");
        QTest::addColumn<QString>("birthday"); // 生日
        QTest::addColumn<QString>("thisYear"); // 生日3
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("reminded");
        const QDate d15(2026, 3, 15);
        QTest::newRow("birth date, tomorrow")
            << QDateTime(QDate(1990, 3, 16), QTime(0, 0)) << QString() << QString() << d15 << 1 << true;
        QTest::newRow("birth date, after the range")
            << QDateTime(QDate(1990, 3, 17), QTime(0, 0)) << QString() << QString() << d15 << 1 << false;
        QTest::newRow("birth date, today with 0 days")
            << QDateTime(QDate(1990, 3, 15), QTime(0, 0)) << QString() << QString() << d15 << 0 << true;
        QTest::newRow("yesterday is past")
            << QDateTime(QDate(1990, 3, 14), QTime(0, 0)) << QString() << QString() << d15 << 3 << false;
        QTest::newRow("生日3 of an earlier year")
            << QDateTime() << QString() << u"2024-03-16"_s << d15 << 3 << true;
        QTest::newRow("生日3 with slashes") << QDateTime() << QString() << u"2025/3/17"_s << d15 << 3 << true;
        QTest::newRow("生日 text only") << QDateTime() << u"1988-03-18"_s << QString() << d15 << 3 << true;
        // 30 December plus 5 days reaches 4 January, past the 2 January birthday.
        QTest::newRow("over the new year") << QDateTime(QDate(1980, 1, 2), QTime(0, 0)) << QString()
                                           << QString() << QDate(2026, 12, 30) << 5 << true;
        // 2027 has no 29 February, so that birthday falls on the 28th.
        QTest::newRow("29 February on the 28th without a leap day")
            << QDateTime(QDate(2000, 2, 29), QTime(0, 0)) << QString() << QString() << QDate(2027, 2, 28) << 0
            << true;
        QTest::newRow("no birthday at all") << QDateTime() << QString() << QString() << d15 << 366 << false;
    }
    // Queries birthdays from today to today plus days and expects one member or none.
    void birthdaysByMonthAndDay() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QDateTime, born);
        QFETCH(QString, birthday);
        QFETCH(QString, thisYear);
        QFETCH(QDate, today);
        QFETCH(int, days);
        QFETCH(bool, reminded);
        TestHotel h;
        SqlQuery q(h.db(),
                   u"insert into 会员卡表 (卡号,姓名,出生日期,生日,生日3) values ('001','张伟',:b,:s,:s3)"_s);
        if (born.isValid())
            q.bind(u"b"_s, born);
        else
            q.bindNull(u"b"_s);
        q.bind(u"s"_s, birthday).bind(u"s3"_s, thisYear).exec();
        QCOMPARE(ReminderService(h.db()).birthdays(today, today.addDays(days)).size(), reminded ? 1 : 0);
    }

    // Under a "/" date separator and a year after the one 生日3 was written for, Timer1 still shows the list.
    void birthdayListWhateverSeparatorAndYear() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        h.db().exec(
            u"insert into 会员卡表 (卡号,姓名,生日2,生日3) values ('001','去年写的','03-16','2025-03-16')"_s);
        ReminderService::Settings s;
        s.birthday = true;
        s.birthdayDays = 2;
        ReminderService(h.db()).save(s);
        Clock::instance().fix(at(15, 9, 0));
        Tmain main(h.dm());
        // The separator changes after the board is built but before show; 生日3 is 2025-03-16, and
        // on 15 March 2026 two days reach the 16th.
        AppSettings::instance().dateSeparator = u'/';
        main.show();
        main.Timer1Timer();
        QCOMPARE(m_windows, QStringList{u"生日提醒 rows=1"_s});
    }

    // The 全部 entry heads the type list, one entry per room type after it; rooms lists only 空闲
    // rooms, here 101 and 201, as 102 is 占用.
    void vacantRoomsAndReminderList() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        roomType(h.db(), u"标准间"_s);
        roomType(h.db(), u"大床房"_s);
        room(h.db(), u"101"_s, u"标准间"_s);
        room(h.db(), u"102"_s, u"标准间"_s, u"占用"_s, at(15, 8, 0));
        room(h.db(), u"201"_s, u"大床房"_s);
        TFchakan_kongfang w(h.dm());
        w.reload();
        QCOMPARE(w.types()->count(), 3);
        QCOMPARE(w.types()->item(0)->text(), u"全部"_s);
        QCOMPARE(w.rooms()->count(), 2);
        emit w.types()->itemClicked(w.types()->item(2));
        QCOMPARE(w.rooms()->count(), 1);
        QCOMPARE(w.rooms()->item(0)->text(), u"201"_s);
        // occupied elsewhere meanwhile: the message, and the list of all idle rooms again
        setState(h.db(), u"201"_s, u"占用"_s);
        w.rooms()->setCurrentRow(0);
        w.roomDoubleClicked();
        QCOMPARE(m_messages, QStringList{u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"_s});
        QCOMPARE(w.rooms()->count(), 1);
        QCOMPARE(w.rooms()->item(0)->text(), u"101"_s);

        // The reminder list shows the rooms handed to it; clicking one shows its check-in time,
        // 08:00 for 102.
        TFfangjian_tixing r(h.dm());
        r.setRooms({u"102"_s});
        emit r.list()->itemClicked(r.list()->item(0));
        QCOMPARE(r.detail(), u"入住时间：2026-03-15 08:00:00"_s);
    }
};

QTEST_MAIN(TestTimers)
#include "tst_timers.moc"
