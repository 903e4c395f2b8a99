/*
 * Tests the login window Tlogin and the LoginService behind it, against a TestHotel whose operator
 * rows are written by the test helpers. Each test fixes the clock and routes prompts into
 * m_messages. Questions are answered yes and dialogs return 0. The tests cover how showing the
 * window fills rights and the user list, and what a refused or an accepted login stores: log row,
 * rehashed password, filled nulls, caller-ID choices, status bar and rights. They also cover the
 * per-station last operator, the repair of column types, and a check that a login issues no
 * statement that changes or inspects structure.
 */
#include "access/operationslog.h"
#include "app/loginservice.h"
#include "app/ui/Tlogin.h"
#include "app/ui/Tmain.h"
#include "apptestdata.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/passwordhash.h"
#include "db/schema.h"
#include "db/sqlquery.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace AppTestData;

class TestLogin : public QObject {
    Q_OBJECT

    QStringList m_messages;

    // Clears earlier messages and installs the hooks; the question hook returns true, so any
    // confirmation the login asks for is accepted.
    void hook() {
        m_messages.clear();
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [](const QString&, const QString&) { return true; }, [](QDialog*) { return 0; }});
    }
    // Sets the combo's editable text rather than picking an item, so a user missing from the list
    // can still be typed.
    static void type(Tlogin& w, const QString& user, const QString& password) {
        w.findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentText(user);
        w.findChild<QLineEdit*>(u"Edit2"_s)->setText(password);
    }
    static void press(Tlogin& w) { w.findChild<QPushButton*>(u"BitBtn1"_s)->click(); }

private slots:
    void init() {
        // The fixed clock is where the login time stored in 登陆日志 comes from.
        Clock::instance().fix(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        hook();
    }
    void cleanup() { UiPrompt::clearHooks(); }

    void showFillsMissingRightsAndListsOperators() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"admin"_s), true);
        operatorRow(h.db(), u"前台"_s, PasswordHash::hash(u"1"_s), false, u"0101"_s);
        Tmain main(h.dm());
        // The user list is filled when the window is built, before show.
        Tlogin w(h.dm(), &main);
        auto* users = w.findChild<QComboBox*>(u"ComboBox1"_s);
        QCOMPARE(users->count(), 2);
        QCOMPARE(users->itemText(0), u"admin"_s);
        QCOMPARE(users->itemText(1), u"前台"_s);
        w.show();
        // Showing the window fills the rights: each of admin's nine right columns becomes 47 ones,
        // while 前台 keeps the 0101 it was given.
        for (int i = 1; i <= 9; ++i) {
            QCOMPARE(h.scalar(u"select right%1 from 登陆 where 用户='admin'"_s.arg(i)), QString(47, u'1'));
            QCOMPARE(h.scalar(u"select right%1 from 登陆 where 用户='前台'"_s.arg(i)), u"0101"_s);
        }
        QVERIFY(w.findChild<QLabel*>(u"Label4"_s)->text() == u"初始密码为：admin"_s);
        // choosing a user shows the name and moves on to the password
        users->setCurrentIndex(1);
        // Emitting textActivated stands in for a user's pick; Edit1 then shows the name the helper
        // wrote for that operator.
        emit users->textActivated(users->currentText());
        QCOMPARE(w.findChild<QLineEdit*>(u"Edit1"_s)->text(), u"前台姓名"_s);
    }

    void wrongPasswordStaysAndLogsNothing() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"admin"_s), false);
        Tmain main(h.dm());
        Tlogin w(h.dm(), &main);
        w.show();
        // The stored hash is of "admin", so "Admin", which differs only in case, must be refused.
        type(w, u"admin"_s, u"Admin"_s);
        press(w);
        QCOMPARE(m_messages, QStringList{u"您无权登陆本系统！！"_s});
        QVERIFY(!main.isVisible());
        QVERIFY(w.findChild<QPushButton*>(u"BitBtn1"_s)->isEnabled());
        // A refused login writes no row to 登陆日志.
        QCOMPARE(h.scalar(u"select count(*) from 登陆日志"_s), u"0"_s);
        // and again, any number of times
        press(w);
        // A second press gives a second message, so the button stays usable after a refusal.
        QCOMPARE(m_messages.size(), 2);
    }

    void goodLoginRunsTheSteps() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // an old database: plain-text password, typed by hand (the list is filled before the row exists)
        Tmain main(h.dm());
        Tlogin w(h.dm(), &main);
        // The password is stored as plain text "secret", as an older database holds it.
        operatorRow(h.db(), u"老王"_s, u"secret"_s, false, u"1011"_s);
        roomType(h.db(), u"标准间"_s);
        room(h.db(), u"101"_s, u"标准间"_s, u"占用"_s, QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        line(h.db(), u"101"_s, u"房费"_s, Money::fromInt(188));
        // Null room prices, which the login should fill with 0.
        h.db().exec(u"update 酒店手牌表 set 应收房费单价=null, 实收房费单价=null"_s);
        w.show();
        auto* cb1 = w.findChild<QCheckBox*>(u"cb1"_s);
        auto* cb2 = w.findChild<QCheckBox*>(u"cb2"_s);
        QVERIFY(!cb1->isChecked());
        QVERIFY(!cb2->isChecked());
        type(w, u"老王"_s, u"secret"_s);
        press(w);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
        QVERIFY(main.isVisible());
        QVERIFY(!w.isVisible());
        const AppSettings& s = AppSettings::instance();
        QCOMPARE(s.operatorName, u"老王"_s);
        QCOMPARE(s.Right2, u"1011"_s);
        // Neither caller-ID box was ticked, so the mode stays empty.
        QCOMPARE(s.callerIdMode, QString());
        QCOMPARE(h.scalar(u"select 类型 from 登陆日志"_s), u"登陆"_s);
        QCOMPARE(h.scalar(u"select 用户名 from 登陆日志"_s), u"老王"_s);
        QCOMPARE(h.scalar(u"select 时间 from 登陆日志"_s), u"2026-03-15 10:00:00"_s);
        // the plain text became a hash that still verifies
        const QString stored = h.scalar(u"select 密码 from 登陆 where 用户='老王'"_s);
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(u"secret"_s, stored));
        // null fills; room charges not automatic: the line is untouched
        QCOMPARE(h.scalar(u"select 参与打折 from 店内消费记录"_s), u"是"_s);
        QCOMPARE(h.scalar(u"select 应收房费单价 from 酒店手牌表"_s), u"0"_s);
        QCOMPARE(h.scalar(u"select 实收房费单价 from 酒店手牌表"_s), u"0"_s);
        // Amounts are stored in ten-thousandths: 188 becomes 1880000, unchanged by the login.
        QCOMPARE(h.scalar(u"select 金额 from 店内消费记录"_s), QString::number(188 * 10000));
        // caller-ID choices stored in temp.db
        SqlQuery port(h.dm().scratch(), u"select 编号 from 串口编号"_s);
        port.exec();
        QVERIFY(port.next());
        QCOMPARE(port.text(0), u"0"_s);
        SqlQuery rec(h.dm().scratch(), u"select 录音设备 from 录音设备"_s);
        rec.exec();
        QVERIFY(rec.next());
        QCOMPARE(rec.text(0), QString());
        // status bar panels 1 and 4
        QCOMPARE(main.findChild<QLabel*>(u"StatusPanel1"_s)->text(), u"操作员：老王"_s);
        QCOMPARE(main.findChild<QLabel*>(u"StatusPanel4"_s)->text(), u"当前房费计算方式：不自动计算"_s);
        // rights applied: 开单 needs an explicit "1" at right2 position 3, which "1011" has
        QVERIFY(main.action(u"N8"_s)->property("granted").toBool());
        QVERIFY(!main.action(u"N37"_s)->property("granted").toBool());
    }

    void callerIdBoxesExcludeEachOtherAndAreStored() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"admin"_s), false);
        Tmain main(h.dm());
        {
            Tlogin w(h.dm(), &main);
            w.show();
            auto* cb1 = w.findChild<QCheckBox*>(u"cb1"_s);
            auto* cb2 = w.findChild<QCheckBox*>(u"cb2"_s);
            auto* port = w.findChild<QComboBox*>(u"ComboBox2"_s);
            // The port box stays hidden until cb1 is ticked.
            QVERIFY(port->isHidden());
            cb2->setChecked(true);
            // Ticking cb1 unticks cb2 and shows the port box.
            cb1->setChecked(true);
            QVERIFY(!cb2->isChecked());
            QVERIFY(!port->isHidden());
            port->setCurrentText(u"5"_s);
            w.findChild<QComboBox*>(u"ComboBox3"_s)->setCurrentText(u"四路"_s);
            type(w, u"admin"_s, u"admin"_s);
            press(w);
            // After the login the settings hold the mode 来电登陆, port 5 and the lines 四路.
            QCOMPARE(AppSettings::instance().callerIdMode, u"来电登陆"_s);
            QCOMPARE(AppSettings::instance().callerIdPort, 5);
            QCOMPARE(AppSettings::instance().callerIdLines, u"四路"_s);
        }
        // the next login window starts with the stored choices
        Tlogin again(h.dm(), &main);
        again.show();
        QVERIFY(again.findChild<QCheckBox*>(u"cb1"_s)->isChecked());
        QCOMPARE(again.findChild<QComboBox*>(u"ComboBox2"_s)->currentText(), u"5"_s);
        QCOMPARE(again.findChild<QComboBox*>(u"ComboBox3"_s)->currentText(), u"四路"_s);
        QVERIFY(!again.findChild<QCheckBox*>(u"cb2"_s)->isChecked());
    }

    void enterKeysMoveAndLogIn() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"admin"_s), false);
        Tmain main(h.dm());
        Tlogin w(h.dm(), &main);
        w.show();
        auto* user = w.findChild<QComboBox*>(u"ComboBox1"_s);
        auto* pw = w.findChild<QLineEdit*>(u"Edit2"_s);
        user->setCurrentText(u"admin"_s);
        // Return in the combo's own line edit fills Edit1 with the operator's name.
        QTest::keyClick(user->lineEdit(), Qt::Key_Return);
        QCOMPARE(w.findChild<QLineEdit*>(u"Edit1"_s)->text(), u"admin姓名"_s);
        pw->setText(u"admin"_s);
        // Return in the password box logs in, which shows the main window.
        QTest::keyClick(pw, Qt::Key_Return);
        QVERIFY(main.isVisible());
    }

    // The user box starts with the operator who last logged in on this desk; another desk of the
    // same hotel folder keeps its own, and a wrong password changes nothing.
    void userBoxStartsWithThisStationsLastOperator_data() {
        QTest::addColumn<QString>("nextStation");
        QTest::addColumn<bool>("goodPassword");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("name");
        // The last good login on 前台一 was 前台, so its name and its stored name come back.
        QTest::newRow("same desk") << u"前台一"_s << true << u"前台"_s << u"前台姓名"_s;
        // 前台二 has no last operator, so both boxes start empty.
        QTest::newRow("other desk") << u"前台二"_s << true << QString() << QString();
        // The refused 前台 login leaves admin from the first login.
        QTest::newRow("refused login") << u"前台一"_s << false << u"admin"_s << u"admin姓名"_s;
    }
    void userBoxStartsWithThisStationsLastOperator() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, nextStation);
        QFETCH(bool, goodPassword);
        QFETCH(QString, preset);
        QFETCH(QString, name);
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"admin"_s), true);
        operatorRow(h.db(), u"前台"_s, PasswordHash::hash(u"1"_s), true);
        Tmain main(h.dm());
        // The station name is static and is reset to empty at the end of the test.
        OperationsLog::setStation(u"前台一"_s);
        {
            Tlogin w(h.dm(), &main);
            w.show();
            type(w, u"admin"_s, u"admin"_s);
            press(w);
        }
        {
            Tlogin w(h.dm(), &main);
            w.show();
            // The second window already starts with admin from the first login.
            QCOMPARE(w.findChild<QComboBox*>(u"ComboBox1"_s)->currentText(), u"admin"_s);
            type(w, u"前台"_s, goodPassword ? u"1"_s : u"2"_s);
            press(w);
        }
        OperationsLog::setStation(nextStation);
        Tlogin w(h.dm(), &main);
        w.show();
        QCOMPARE(w.findChild<QComboBox*>(u"ComboBox1"_s)->currentText(), preset);
        QCOMPARE(w.findChild<QLineEdit*>(u"Edit1"_s)->text(), name);
        // With a name there, the cursor waits in the password box.
        QCOMPARE(w.focusWidget() == w.findChild<QLineEdit*>(u"Edit2"_s), !preset.isEmpty());
        // Kept in the hotel folder, not in the shared database, readable by the owner alone.
        const QFileInfo file(h.dm().path(u"station.ini"_s));
        QVERIFY(file.exists());
        // Masks the group and other read bits; neither may be set.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        OperationsLog::setStation(QString());
    }

    void columnTypesChangeNothingWhenRight() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        // A fresh database needs no conversion, so the returned list is empty.
        QCOMPARE(Schema::ensureColumnTypes(h.db()), QStringList());
        // Only PostgreSQL keeps a column's declared type, so SQLite stops here.
        if (!h.db().isPostgres())
            return;
        // a server database whose column lost its type gets it back, with its values (an older
        // database, without the yuan view on the table)
        h.db().exec(u"drop view 消费主表_元"_s);
        h.db().exec(u"alter table 消费主表 alter column 时间 type text"_s);
        h.db().exec(
            u"insert into 消费主表 (流水号,总流水号,时间) values ('202603150001',1,'2026-03-15 08:00:00')"_s);
        // Returns table.column for each column it converted, keeps the text value, and a second
        // run finds nothing to do.
        QCOMPARE(Schema::ensureColumnTypes(h.db()), QStringList{u"消费主表.时间"_s});
        QCOMPARE(h.scalar(u"select data_type from information_schema.columns where table_name='消费主表' "
                          "and column_name='时间'"_s),
                 u"timestamp without time zone"_s);
        QCOMPARE(h.scalar(u"select 时间 from 消费主表"_s), u"2026-03-15 08:00:00"_s);
        QCOMPARE(Schema::ensureColumnTypes(h.db()), QStringList());
    }

    // A database that is behind gets its column types at start, under the schema check.
    void startConvertsColumnTypesOfADatabaseBehind() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        if (!h.db().isPostgres())
            QSKIP("the declared type of a SQLite column does not hold its values");
        h.db().exec(u"drop view 酒店手牌表_元"_s); // an older database has no views yet
        // A price held as numeric(18,4) yuan: 168.5 should become the bigint 1685000, that is
        // 168.5 times 10000.
        h.db().exec(u"alter table 酒店手牌表 alter column 实收房费单价 type numeric(18,4)"_s);
        h.db().exec(u"insert into 酒店手牌表 (手牌号,实收房费单价) values ('909',168.5)"_s);
        // ensure returns false while the stored version matches; setting 结构版本 to 'older' makes it
        // run and return true.
        QVERIFY(!Schema::ensure(h.db(), Schema::Database::Main)); // the digest says up to date
        h.db().exec(u"update 结构版本 set 结构版本='older'"_s);
        QVERIFY(Schema::ensure(h.db(), Schema::Database::Main));
        QCOMPARE(h.scalar(u"select data_type from information_schema.columns where table_name='酒店手牌表' "
                          "and column_name='实收房费单价'"_s),
                 u"bigint"_s);
        QCOMPARE(h.scalar(u"select 实收房费单价 from 酒店手牌表 where 手牌号='909'"_s), u"1685000"_s);
    }

    // A login on an up-to-date database changes no structure and does not even look at it: other
    // stations' work never waits on a login's table locks.
    void loginRunsNoSchemaWork() {
        HOTEL_REQUIRE_ENGINE();
        TestHotel h;
        operatorRow(h.db(), u"admin"_s, PasswordHash::hash(u"admin"_s), true);
        // On PostgreSQL an event trigger raises on every DDL statement, so any structure change
        // during the login fails it.
        if (h.db().isPostgres()) {
            h.db().exec(u"create function 不许改结构() returns event_trigger language plpgsql as "
                        "$$ begin raise exception '登录时修改了数据库结构：%', tg_tag; end $$"_s);
            h.db().exec(
                u"create event trigger 不许改结构 on ddl_command_start execute function 不许改结构()"_s);
        }
        QStringList seen;
        // Records the SQL of every statement while the login runs.
        DbSession::setStatementObserver([&seen](const QString&, const QString& sql) { seen << sql; });
        AppSettings settings;
        // The service is driven directly with a fresh AppSettings, in the order checkPassword,
        // startSession, finishSession.
        LoginService login(h.dm(), settings, Clock::instance());
        try {
            QVERIFY(login.checkPassword(u"admin"_s, u"admin"_s));
            login.startSession(u"admin"_s);
            login.finishSession(login.deviceChoices());
        } catch (const HotelError& e) {
            // The observer is cleared before QFAIL, which returns at once, so later tests are not
            // observed.
            DbSession::setStatementObserver({});
            QFAIL(qPrintable(e.message()));
        }
        DbSession::setStatementObserver({});
        if (h.db().isPostgres())
            h.db().exec(u"drop event trigger 不许改结构"_s);
        // Statements must have been seen, or the check below would pass without testing anything.
        QVERIFY(!seen.isEmpty());
        // Matches DDL at the start of a statement, the catalog queries of either engine, and
        // statements starting with "table exists" or "columns of".
        static const QRegularExpression schemaWork(
            u"^\\s*(alter|create|drop)\\b|information_schema|pragma_table_info|^table exists|^columns of"_s,
            QRegularExpression::CaseInsensitiveOption);
        for (const QString& sql : std::as_const(seen))
            QVERIFY2(!schemaWork.match(sql).hasMatch(), qPrintable(sql));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
