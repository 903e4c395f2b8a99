/*
 * Drives the maintenance windows and the main board against a fresh test hotel per test, with the
 * clock fixed and the administrator as operator, checking backup and restore, the auto-backup
 * setting, the backup taken when the board closes, data initialisation and the login log query.
 * init builds the hotel with one room 101 in the 占用 state, and cleanup clears the hooks, drops the
 * hotel and releases the clock. UiPrompt hooks stand in for every dialog: info texts collect in
 * messages, confirmations collect in questions and return answer, and modal dialogs are rejected
 * at once, so tests check what the user would have been shown.
 */
#include "app/ui/Tmain.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "maintenance/backupservice.h"
#include "maintenance/datainitservice.h"
#include "maintenance/ui/TFdenglu_rizhi.h"
#include "maintenance/ui/TFshujv_chushihua.h"
#include "maintenance/ui/TFzidong_beifen.h"
#include "maintenance/ui/Tshujv_guanli.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMaintenanceWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHotel> h;
    // Filled only by the hooks from init: each info text, and each confirmation as its caption, a
    // bar and its text; both are cleared before every test.
    QStringList messages, questions;
    // What the confirm hook returns; a test sets it false to cancel the next question and back to
    // true afterwards.
    bool answer = true;

    // Reads every room as number:state, joined by commas in room-number order, for example
    // 101:占用,102:空闲, so one comparison checks the whole table.
    QString rooms() {
        SqlQuery q(h->db(), u"select 手牌号 || ':' || 使用状态 from 酒店手牌表 order by 手牌号"_s);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(0);
        return out.join(u',');
    }
    // Only a room added in the 占用 state gets its own number as 主牌; any other state stores an empty
    // 主牌.
    void addRoom(const QString& room, const QString& state = u"空闲"_s) {
        SqlQuery(h->db(),
                 u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌) values (:r,'标准间',:s,:m)"_s)
            .bind(u"r"_s, room)
            .bind(u"s"_s, state)
            .bind(u"m"_s, state == u"占用"_s ? room : QString())
            .exec();
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        // The clock is fixed before the hotel is built, so backup file names and the login log's
        // default date follow the fixed time.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(22, 0)));
        h = std::make_unique<TestHotel>();
        HotelSetup::addAdministrator(h->db());
        AppSettings::instance().operatorName = HotelSetup::kAdminUser;
        addRoom(u"101"_s, u"占用"_s);
        messages.clear();
        questions.clear();
        answer = true;
        UiPrompt::Hooks hk;
        hk.info = [this](const QString& t) { messages << t; };
        hk.confirm = [this](const QString& caption, const QString& t) {
            questions << caption + u'|' + t;
            return answer;
        };
        // Every modal dialog returns Rejected straight away, so no test waits for input.
        hk.modal = [](QDialog*) { return int(QDialog::Rejected); };
        UiPrompt::setHooks(hk);
    }
    void cleanup() {
        UiPrompt::clearHooks();
        h.reset();
        Clock::instance().release();
    }

    // setModes(true, false) leaves only backup enabled. The backup is taken while only room 101
    // exists and room 102 is added afterwards, so a cancelled restore must keep 102 and a
    // completed one must drop it.
    void backupAndRestoreWindow() {
        QTemporaryDir dir;
        Tshujv_guanli w(h->dm());
        w.setModes(true, false);
        QVERIFY(w.backupButton()->isEnabled());
        QVERIFY(!w.restoreButton()->isEnabled());
        // The extension comes from BackupService, so the file is named the way the service
        // expects.
        const QString ext = BackupService(h->dm(), AppSettings::instance(), Clock::instance()).extension();
        QVERIFY(w.backupTo(QDir(dir.path()).filePath(u"晚班"_s + ext)));
        QCOMPARE(messages, QStringList{BackupService::kBackupDone});
        QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath(u"晚班"_s + ext)));
        addRoom(u"102"_s);

        // the patch database is refused without asking anything
        QVERIFY(!w.restoreFrom(h->dm().path(u"buding.db"_s)));
        QCOMPARE(messages.last(), BackupService::kPatchRefused);
        QVERIFY(questions.isEmpty());
        // the operator is asked to close the other stations; cancelling changes nothing
        answer = false;
        QVERIFY(!w.restoreFrom(QDir(dir.path()).filePath(u"晚班"_s + ext)));
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().contains(u"其他工作站"_s));
        QCOMPARE(rooms(), u"101:占用,102:空闲"_s);
        answer = true;
        QVERIFY(w.restoreFrom(QDir(dir.path()).filePath(u"晚班"_s + ext)));
        QCOMPARE(messages.last(), BackupService::kRestoreDone);
        QCOMPARE(rooms(), u"101:占用"_s);
        // a failing backup says so
        QVERIFY(!w.backupTo(QDir(dir.path()).filePath(u"gone/x"_s)));
        QVERIFY(messages.last().startsWith(BackupService::kBackupFailed));
    }

    // Each row gives the box state, whether the folder exists, the single message expected, what
    // sz.ini should hold afterwards (empty means it stays 否) and whether the dialog accepts.
    void autoBackupSettings_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("closes");
        QTest::newRow("on, folder exists") << true << true << u"已经设置为自动备份"_s << u"是"_s << true;
        QTest::newRow("on, folder missing") << true << false << u"目录不存在"_s << QString() << false;
        QTest::newRow("off, folder missing") << false << false << u"取消自动备份"_s << u"否"_s << true;
    }
    void autoBackupSettings() {
        QFETCH(bool, checked);
        QFETCH(bool, folderExists);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        const QString folder = folderExists ? dir.path() : QDir(dir.path()).filePath(u"没有"_s);
        TFzidong_beifen w(h->dm());
        // Before any change the box may be checked only when the stored setting is not 否.
        QVERIFY(!w.autoBox()->isChecked() || AppSettings::instance().autoBackup != u"否"_s);
        w.autoBox()->setChecked(checked);
        w.folderEdit()->setText(folder);
        w.okClick();
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(w.result() == QDialog::Accepted, closes);
        // A fresh AppSettings loaded from sz.ini shows the choice reached the file, not just the
        // shared instance.
        AppSettings reread;
        reread.loadSz(IniFile(h->dm().path(u"sz.ini"_s)));
        QCOMPARE(reread.autoBackup, stored.isEmpty() ? u"否"_s : stored);
        if (stored == u"是"_s)
            QCOMPARE(reread.autoBackupPath, folder);
        // A second window must open with the box showing the stored choice.
        TFzidong_beifen again(h->dm());
        QCOMPARE(again.autoBox()->isChecked(), stored == u"是"_s);
    }

    // Closing the board backs up when set to, and ends even when the backup fails.
    void boardCloseBacksUp_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("folder exists") << true;
        QTest::newRow("folder deleted since") << false;
    }
    void boardCloseBacksUp() {
        QFETCH(bool, folderExists);
        QTemporaryDir dir;
        const QString folder = folderExists ? dir.path() : QDir(dir.path()).filePath(u"deleted"_s);
        // Auto backup is turned on in the shared settings and turned off again at the end, so
        // later tests do not back up on close.
        AppSettings::instance().autoBackup = u"是"_s;
        AppSettings::instance().autoBackupPath = folder;
        {
            Tmain board(h->dm());
            board.show();
            QVERIFY(board.close());
        }
        if (folderExists) {
            const QStringList files = QDir(folder).entryList(QDir::Files);
            QCOMPARE(files.size(), 1);
            // The one file's name starts with 客房 followed by the fixed clock time, with dashes in
            // place of colons.
            QVERIFY(files.first().startsWith(u"客房2026-03-15 22-00-00"_s));
            QVERIFY(!messages.contains(BackupService::kBackupFailed));
        } else {
            // close still returned true above, so a failed backup does not keep the board open.
            QCOMPARE(messages.last(), BackupService::kBackupFailed);
        }
        AppSettings::instance().autoBackup = u"否"_s;
    }

    void dataInitWindow() {
        QTemporaryDir dir;
        // After initialisation exactly one file is expected in this folder.
        AppSettings::instance().autoBackupPath = dir.path();
        TFshujv_chushihua w(h->dm());
        w.show();
        QVERIFY(w.passwordEdit()->text().isEmpty());
        QCOMPARE(w.passwordEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(w.groupBoxes().size(), 4);
        w.groupBoxes().at(1)->setChecked(true); // 业务数据
        // A wrong password is refused before any confirmation is asked.
        w.passwordEdit()->setText(u"402658"_s);
        w.initClick();
        QCOMPARE(messages, QStringList{DataInitService::kWrongPassword});
        QVERIFY(questions.isEmpty());
        w.passwordEdit()->setText(HotelSetup::kAdminPassword);
        answer = false;
        w.initClick();
        QCOMPARE(questions, QStringList{u"Qelvar酒店客房管理系统|确实要数据初始化吗？"_s});
        QCOMPARE(rooms(), u"101:占用"_s);
        answer = true;
        w.initClick();
        QCOMPARE(messages.last(), DataInitService::kDone);
        // Room 101 is kept but set back to 空闲.
        QCOMPARE(rooms(), u"101:空闲"_s);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        // Hiding and showing the window again must leave the password field empty.
        w.hide();
        w.show();
        QVERIFY(w.passwordEdit()->text().isEmpty());
    }

    // Three rows straddle the fixed day: one second before it starts, its first second and its
    // last second. All three show on opening; checking the range box with the from-date defaulting
    // to the fixed day leaves the last two, c second. A from-date later than the to-date is
    // refused with a message.
    void loginLogWindow() {
        SqlQuery(h->db(),
                 u"insert into 登陆日志 (类型,用户名,时间) values ('登陆','a','2026-03-14 23:59:59'),"
                 "('登陆','b','2026-03-15 00:00:00'),('登陆','c','2026-03-15 23:59:59')"_s)
            .exec();
        TFdenglu_rizhi w(h->dm());
        QCOMPARE(w.grid()->rowCount(), 3);
        QCOMPARE(w.fromEdit()->date(), QDate(2026, 3, 15));
        w.rangeBox()->setChecked(true);
        w.queryClick();
        QCOMPARE(w.grid()->rowCount(), 2);
        QCOMPARE(w.grid()->item(1, 0)->text(), u"c"_s);
        QCOMPARE(w.grid()->item(1, 2)->text(), u"2026-03-15 23:59:59"_s);
        w.fromEdit()->setDate(QDate(2026, 3, 16));
        w.queryClick();
        QCOMPARE(messages.last(), u"开始日期不能大于结束日期"_s);
    }
};

// QTEST_MAIN builds the application object and runs every private slot, with init before each test
// and cleanup after it.
QTEST_MAIN(TestMaintenanceWindows)
#include "tst_maintenancewindows.moc"
