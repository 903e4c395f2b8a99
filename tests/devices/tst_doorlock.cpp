/*
 * Tests door card making end to end against a lock simulator process and a vendor library.
 * LockHotel builds a test hotel with room 0101 and its lock settings, starts the simulator, and
 * maps COM1 in sz.ini to the simulator's pty. The tests then drive DoorCardService through a
 * SerialDoorLockEncoder or a library encoder, through hotelctl, and through the TFzhizuo_menka
 * window. They check the encoder result codes and texts, the card number stored for the room, and
 * the cards file the simulator writes. init fixes the clock to 2025-12-13 09:30 and routes
 * UiPrompt messages into m_prompts, and cleanup removes those hooks.
 */
#include "basedata/basedataservice.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "devices/doorcardservice.h"
#include "devices/doorlockencoder.h"
#include "devices/ui/TFzhizuo_menka.h"
#include "simprocess.h"
#include "support/processrun.h"
#include "support/testhotel.h"
#include "widgets/ui/uiprompt.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A hotel with room 0101 (lock 0101), its lock settings, and COM1 leading to a running lock-sim.
struct LockHotel {
    // Supplies the database and the home directory whose sz.ini the encoders and hotelctl read.
    TestHotel hotel;
    // Started by start(); its pty() is only usable after start() has returned true.
    SimProcess sim;
    // Holds the simulator's cards file and any other per-test files, so each LockHotel starts from
    // an empty directory.
    QTemporaryDir dir;
    // Path of the file where the simulator records written cards. Tests treat an empty or missing
    // file as proof that nothing reached the encoder.
    QString cards;

    // Seeds the room and the lock settings, then starts the simulator. It returns false only if
    // the simulator fails to start. The room gets lock code 0101, card number 777 and status 入住,
    // so a later check for 777 shows whether a failed write left the row alone. hotelId and
    // password are written by raw SQL, so the length checks in BaseDataService::setDoorLock are
    // bypassed. This lets settingsRefuseCards store values setDoorLock would reject.
    bool start(const QString& hotelId = u"HT000001"_s, const QString& password = u"pw1234"_s) {
        const BaseDataService svc(hotel.db(), AppSettings::instance(), Clock::instance());
        svc.saveRoomType(QString(), u"标准间"_s, Money::fromInt(188), Money::fromInt(40));
        svc.addRoom(u"0101"_s, u"标准间"_s);
        SqlQuery(hotel.db(),
                 u"update 酒店手牌表 set 门锁码=:码, 门卡号=:卡, 使用状态=:状态 where 手牌号=:房"_s)
            .bind(u"码"_s, u"0101"_s)
            .bind(u"卡"_s, u"777"_s)
            .bind(u"状态"_s, u"入住"_s)
            .bind(u"房"_s, u"0101"_s)
            .exec();
        // There is no where clause, so every row of 门锁设置 gets these values.
        SqlQuery(hotel.db(), u"update 门锁设置 set 酒店标识=:标识, 酒店密码=:密码, 通讯端口=:端口"_s)
            .bind(u"标识"_s, hotelId)
            .bind(u"密码"_s, password)
            .bind(u"端口"_s, u"COM1"_s)
            .exec();
        cards = dir.filePath(u"cards.txt"_s);
        // Passes port 1, which matches COM1. Together with sz.ini this makes svc.setup report
        // params.port as 1.
        if (!sim.start(QString::fromUtf8(LOCK_SIM_PATH), {u"--cards"_s, cards, u"--port"_s, u"1"_s}))
            return false;
        // Written after the simulator starts, because the device path is only known from sim.pty()
        // once it runs.
        IniFile(QDir(hotel.home()).filePath(u"sz.ini"_s)).write(u"COM1"_s, u"设备"_s, sim.pty());
        return true;
    }
    // Returns room 0101's stored card number. It reads 777 until a write succeeds.
    QString cardNumber() const {
        return hotel.scalar(u"select 门卡号 from 酒店手牌表 where 手牌号='0101'"_s);
    }
    // Returns an empty array when the file cannot be opened, so "never written" and "written but
    // empty" look the same.
    QByteArray cardsFile() const {
        QFile f(cards);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Card number as given, zeros for the other numeric fields, and validity 2512141200. In
    // validityText's YYMMDDhhmm layout that is 2025-12-14 12:00, the day after the fixed clock.
    DoorCardService::CardFields fields(const QString& card) const {
        return {u"0"_s, u"0"_s, card, u"0"_s, u"2512141200"_s};
    }
};

using Run = ProcessRun;

// The --now value matches the clock fixed in init, so the command line computes the same times as
// the in-process tests.
Run hotelctl(const QString& home, const QStringList& args) {
    return runProcess(QString::fromUtf8(HOTELCTL_PATH),
                      QStringList{u"--home"_s, home, u"--now"_s, u"2025-12-13 09:30:00"_s} + args, {}, {},
                      60000);
}

} // namespace

class TestDoorLock : public QObject {
    Q_OBJECT
private slots:
    // The second hook always answers true and the third returns 0 for any dialog, so no test
    // blocks on user input. The first hook only records message texts.
    void init() {
        HOTEL_REQUIRE_ENGINE();
        Clock::instance().fix(QDateTime(QDate(2025, 12, 13), QTime(9, 30)));
        m_prompts.clear();
        UiPrompt::setHooks({[this](const QString& t) { m_prompts << t; },
                            [](const QString&, const QString&) { return true; }, [](QDialog*) { return 0; }});
    }
    void cleanup() { UiPrompt::clearHooks(); }

    // Format is two-digit year, month, day, hour, minute. For example, 2003-01-02 12:00 becomes 03
    // 01 02 12 00.
    void validityText() {
        QCOMPARE(DoorCardService::validityText(QDateTime(QDate(2003, 1, 2), QTime(12, 0))), u"0301021200"_s);
        QCOMPARE(DoorCardService::validityText(QDateTime(QDate(2026, 11, 30), QTime(23, 59))),
                 u"2611302359"_s);
    }

    // Codes 0–5, 10 and 11 have fixed texts. Any other code, including 7 and -1, falls back to the
    // generic failure text. The write failure text has no space after "-->", while the read
    // failure text keeps it.
    void resultTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("text");
        QTest::newRow("write ok") << 0 << true << u"0 --> 写客人卡成功！"_s;
        QTest::newRow("read ok") << 0 << false << u"0 --> 读客人卡成功！"_s;
        QTest::newRow("port") << 1 << true << u"1 --> 串口被占用或没发现！"_s;
        QTest::newRow("buffer") << 2 << false << u"2 --> 设置串口绶冲区大小错误！"_s;
        QTest::newRow("mask") << 3 << true << u"3 --> 设置串口事件掩码！"_s;
        QTest::newRow("not open") << 4 << false << u"4 --> 该串口没有打开！"_s;
        QTest::newRow("open") << 5 << true << u"5 --> 该串口已打开！"_s;
        QTest::newRow("address") << 10 << false << u"10 --> 卡地址错误！"_s;
        QTest::newRow("password") << 11 << true << u"11 --> 卡密码错误！"_s;
        QTest::newRow("write other") << 7 << true << u"7 -->写客人卡失败！"_s;
        QTest::newRow("read other") << 7 << false << u"7 --> 读客人卡失败！"_s;
        QTest::newRow("negative") << -1 << true << u"-1 -->写客人卡失败！"_s;
    }
    // The write column chooses between the write and read text tables for the same code.
    void resultTexts() {
        QFETCH(int, code);
        QFETCH(bool, write);
        QFETCH(QString, text);
        QCOMPARE(write ? DoorLockEncoder::writeResultText(code) : DoorLockEncoder::readResultText(code),
                 text);
    }

    // A card written through the simulated encoder reads back alike, and its number is kept.
    void writeAndReadThroughSimulator() {
        // The setup reads the lock code and room type from the room, and the port from the lock
        // settings.
        LockHotel h;
        QVERIFY(h.start());
        SerialDoorLockEncoder encoder(h.sim.pty());
        const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), encoder);
        const DoorCardService::Setup s = svc.setup(u"0101"_s);
        QVERIFY2(s.refusal.isEmpty(), qPrintable(s.refusal));
        QCOMPARE(s.lockNumber, u"0101"_s);
        QCOMPARE(s.roomType, u"标准间"_s);
        QCOMPARE(int(s.params.port), 1);
        DoorCardService::CardFields f = h.fields(u"123456"_s);
        f.firstSubRoom = u"258"_s; // passed as its low byte
        f.lastSubRoom = u"3"_s;
        f.subCardNumber = u"2"_s;
        // A return of 0 is the encoder's success code, and only then does the room's card number
        // change from 777.
        QCOMPARE(svc.write(s, f), 0);
        QCOMPARE(h.cardNumber(), u"123456"_s);
        // The simulator's line reads lock 101 (the leading zero of 0101 is gone), first sub-room
        // 2, last sub-room 3, card 123456, sub card 2.
        QVERIFY(h.cardsFile().contains("101 2 3 123456 2"));

        DoorLockEncoder::GuestCard card;
        // Reuses the same Setup for the read, so hotel id and password match the write.
        QCOMPARE(svc.read(s, &card), 0);
        QCOMPARE(card.lockNumber, 101);
        QCOMPARE(card.cardNumber, 123456);
        QCOMPARE(card.subCardNumber, 2);
        // 258 is 0x102, so its low byte is 2.
        QCOMPARE(card.firstSubRoom, 2);
        QCOMPARE(card.lastSubRoom, 3);
        QCOMPARE(card.validity, QByteArray("2512141200"));
        // Only one 制作门卡 log row exists after one successful write.
        QCOMPARE(h.hotel.scalar(u"select count(*) from 操作日志 where 操作='制作门卡'"_s), u"1"_s);
    }

    void failureLeavesCardNumber_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("other") << 7;
        QTest::newRow("port busy") << 1;
        QTest::newRow("password") << 11;
    }
    // The simulator is told to answer with the given code. The service must return that exact
    // code, keep 777 and leave the cards file empty.
    void failureLeavesCardNumber() {
        QFETCH(int, code);
        LockHotel h;
        QVERIFY(h.start());
        QVERIFY(h.sim.command("fail " + QByteArray::number(code)));
        SerialDoorLockEncoder encoder(h.sim.pty());
        const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), encoder);
        QCOMPARE(svc.write(svc.setup(u"0101"_s), h.fields(u"555"_s)), code);
        QCOMPARE(h.cardNumber(), u"777"_s);
        QVERIFY(h.cardsFile().isEmpty());
    }

    // Reads back with a password that differs from the written one. The encoder answers 11 and the
    // card's number stays 0.
    void wrongPasswordOnRead() {
        LockHotel h;
        QVERIFY(h.start());
        SerialDoorLockEncoder encoder(h.sim.pty());
        const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), encoder);
        DoorCardService::Setup s = svc.setup(u"0101"_s);
        QCOMPARE(svc.write(s, h.fields(u"42"_s)), 0);
        s.password = u"other"_s;
        DoorLockEncoder::GuestCard card;
        QCOMPARE(svc.read(s, &card), 11);
        QCOMPARE(card.cardNumber, 0);
    }

    // Nothing reaches the encoder when a field is not a number or the card number is missing.
    void badFieldsStopBeforeEncoder_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("message");
        // A card number of a single space counts as missing, not as a bad number.
        QTest::newRow("empty card") << u" "_s << u"101"_s << u"请输入门卡号"_s;
        QTest::newRow("letters") << u"12a"_s << u"101"_s << u"“12a”不是有效的整数"_s;
        QTest::newRow("lock") << u"12"_s << u"1O1"_s << u"“1O1”不是有效的整数"_s;
        QTest::newRow("no lock") << u"12"_s << u" "_s << u"房间 0101 没有设置门锁码，不能制卡"_s;
    }
    // Each row sets the room's lock code after setup() has run. The expected message therefore
    // proves that write() checks the room row at write time. It also shows the write stops with a
    // HotelError before any result code.
    void badFieldsStopBeforeEncoder() {
        QFETCH(QString, card);
        QFETCH(QString, lock);
        QFETCH(QString, message);
        LockHotel h;
        QVERIFY(h.start());
        SerialDoorLockEncoder encoder(h.sim.pty());
        const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), encoder);
        const DoorCardService::Setup setup = svc.setup(u"0101"_s);
        // The room's stored lock number is what goes to the card.
        SqlQuery(h.hotel.db(), u"update 酒店手牌表 set 门锁码=:码 where 手牌号='0101'"_s)
            .bind(u"码"_s, lock)
            .exec();
        // A write that returns instead of throwing fails the test.
        try {
            svc.write(setup, h.fields(card));
            QFAIL("written");
        } catch (const HotelError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(h.cardNumber(), u"777"_s);
        QVERIFY(h.cardsFile().isEmpty());
    }

    // A device path that does not exist yields code 1, the same code as a busy or missing port.
    void missingDeviceIsPortError() {
        LockHotel h;
        QVERIFY(h.start());
        SerialDoorLockEncoder encoder(u"/nonexistent/tty"_s);
        const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), encoder);
        QCOMPARE(svc.write(svc.setup(u"0101"_s), h.fields(u"9"_s)), 1);
        QCOMPARE(h.cardNumber(), u"777"_s);
    }

    // A port the user may not open (not in dialout) says what to do, where the result is shown:
    // the window's status line and hotelctl's error.
    void portWithoutPermissionNamesDialout() {
        // Owner gets full access; group and others can read and traverse the directory. A lowered
        // user can therefore reach ttyUSB0 and is refused by the file's own mode rather than by
        // the path.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                              QFile::ExeGroup);
        const QString port = dir.filePath(u"ttyUSB0"_s);
        QFile f(port);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Owner read and write only. A non-root run then clears even those bits below, so opening
        // fails for the current user.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        SerialDoorLockEncoder encoder(port, 200);
        int code = -1;
        {
            // root opens anything: the check runs as nobody for the moment of the call
            const bool root = ::geteuid() == 0;
            // Root ignores mode bits, so only a non-root run needs the bits cleared. A root run
            // instead switches its effective uid just for the call and restores 0 afterwards.
            if (!root)
                QVERIFY(f.setPermissions({}));
            QVERIFY(!root || ::seteuid(65534) == 0);
            code = encoder.writeGuestCard({}, "id", "pw", {});
            QVERIFY(!root || ::seteuid(0) == 0);
        }
        QCOMPARE(code, 1);
        // writeResult prefixes the plain text for code 1 and a newline, then names the port and
        // dialout.
        const QString text = encoder.writeResult(code);
        QVERIFY2(text.startsWith(DoorLockEncoder::writeResultText(1) + u'\n'), qPrintable(text));
        QVERIFY2(text.contains(u"没有权限打开串口 "_s + port) && text.contains(u"dialout"_s),
                 qPrintable(text));
        // readResult for code 0 is the plain success text with no added port detail.
        QCOMPARE(encoder.readResult(0), DoorLockEncoder::readResultText(0));

        // A missing device also gives code 1, but its explanation says the port does not exist and
        // does not mention dialout.
        SerialDoorLockEncoder missing(dir.filePath(u"ttyUSB9"_s), 200);
        QCOMPARE(missing.writeGuestCard({}, "id", "pw", {}), 1);
        QVERIFY(missing.writeResult(1).contains(u"不存在"_s));
        QVERIFY(!missing.writeResult(1).contains(u"dialout"_s));
    }

    // An empty identity, or an identity or password over 8 characters, makes setup() return a
    // refusal text.
    void settingsRefuseCards_data() {
        QTest::addColumn<QString>("hotelId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no identity") << QString() << u"x"_s << u"未设置门锁酒店标识，不能进行制卡"_s;
        QTest::newRow("long identity")
            << u"123456789"_s << u"x"_s
            << u"门锁酒店标识和酒店密码不能超过8个字符，请在基础资料的门锁设置中修改"_s;
        QTest::newRow("long password")
            << u"1"_s << u"123456789"_s
            << u"门锁酒店标识和酒店密码不能超过8个字符，请在基础资料的门锁设置中修改"_s;
    }
    void settingsRefuseCards() {
        QFETCH(QString, hotelId);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        LockHotel h;
        QVERIFY(h.start(hotelId, password));
        SerialDoorLockEncoder encoder(h.sim.pty());
        const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), encoder);
        QCOMPARE(svc.setup(u"0101"_s).refusal, refusal);
        // write() throws even though the caller was handed the refusal, so a caller that ignores
        // the refusal still cannot write a card.
        QVERIFY_THROWS_EXCEPTION(HotelError, svc.write(svc.setup(u"0101"_s), h.fields(u"1"_s)));
        QVERIFY(h.cardsFile().isEmpty());
    }

    // Exactly 8 characters are accepted. 9 characters are refused with a message naming the field
    // that is too long.
    void basedataRefusesLongLockTexts_data() {
        QTest::addColumn<QString>("hotelId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("identity 9") << u"123456789"_s << u"1"_s << u"酒店标识不能超过8个字符"_s;
        QTest::newRow("password 9") << u"1"_s << u"abcdefghi"_s << u"酒店密码不能超过8个字符"_s;
        QTest::newRow("both 8") << u"12345678"_s << u"abcdefgh"_s << QString();
    }
    void basedataRefusesLongLockTexts() {
        QFETCH(QString, hotelId);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TestHotel hotel;
        const BaseDataService svc(hotel.db(), AppSettings::instance(), Clock::instance());
        // Seeds known values, so the checks below can show a refused call changed nothing.
        svc.setDoorLock(u"OLD"_s, u"OLDPW"_s, u"必达门锁"_s, u"COM1"_s);
        QString error;
        try {
            svc.setDoorLock(hotelId, password, u"必达门锁"_s, u"COM2"_s);
        } catch (const HotelError& e) {
            error = e.message();
        }
        QCOMPARE(error, message);
        // On refusal both the identity and the port keep their old values (OLD, COM1), so the row
        // is not partly updated.
        QCOMPARE(hotel.scalar(u"select 酒店标识 from 门锁设置"_s), message.isEmpty() ? hotelId : u"OLD"_s);
        QCOMPARE(hotel.scalar(u"select 通讯端口 from 门锁设置"_s), message.isEmpty() ? u"COM2"_s : u"COM1"_s);
    }

    // The lock maker's library is loaded by the path sz.ini names, with the same two calls.
    void vendorLibrary() {
        // Setting the library path in sz.ini makes DoorLockEncoder::forHotel return a
        // LibraryDoorLockEncoder instead of a serial one.
        LockHotel h;
        QVERIFY(h.start());
        IniFile(QDir(h.hotel.home()).filePath(u"sz.ini"_s))
            .write(u"门锁动态库"_s, u"路径"_s, QString::fromUtf8(BTLOCK_LIB_PATH));
        const QString card = h.dir.filePath(u"libcard.txt"_s);
        // Tells the library's simulator where to keep the card, so the write and the read below
        // share it.
        qputenv("BTLOCK_SIM_CARD", QFile::encodeName(card));
        auto encoder = DoorLockEncoder::forHotel(h.hotel.home(), 1);
        QVERIFY(dynamic_cast<LibraryDoorLockEncoder*>(encoder.get()));
        const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), *encoder);
        const DoorCardService::Setup s = svc.setup(u"0101"_s);
        QCOMPARE(svc.write(s, h.fields(u"8801"_s)), 0);
        QCOMPARE(h.cardNumber(), u"8801"_s);
        DoorLockEncoder::GuestCard read;
        QCOMPARE(svc.read(s, &read), 0);
        QCOMPARE(read.cardNumber, 8801);
        QCOMPARE(read.validity, QByteArray("2512141200"));
        // Makes the library's write return 5. The variable is removed right after so later calls
        // and tests succeed again.
        qputenv("BTLOCK_SIM_FAIL", "5");
        QCOMPARE(svc.write(s, h.fields(u"8802"_s)), 5);
        qunsetenv("BTLOCK_SIM_FAIL");
        // The failed write with 5 leaves the number from the last good write, 8801.
        QCOMPARE(h.cardNumber(), u"8801"_s);
        QVERIFY(h.cardsFile().isEmpty()); // the serial encoder was not used
    }

    void commandLine() {
        LockHotel h;
        QVERIFY(h.start());
        // Adds an administrator to the database before hotelctl runs against it.
        HotelSetup::addAdministrator(h.hotel.db());
        Run r = hotelctl(h.hotel.home(), {u"lock"_s, u"write"_s, u"0101"_s, u"--card"_s, u"4711"_s,
                                          u"--until"_s, u"2025-12-15 12:00"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(u'\n').value(1), u"0101\t0101\t4711\t2512151200\t0 --> 写客人卡成功！"_s);
        QCOMPARE(h.cardNumber(), u"4711"_s);
        r = hotelctl(h.hotel.home(), {u"lock"_s, u"read"_s});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(u'\n').value(1), u"101\t4711\t0\t0\t0\t2512151200\t0 --> 读客人卡成功！"_s);

        // Simulator code 10 makes hotelctl exit non-zero and print the address error text on
        // stderr.
        QVERIFY(h.sim.command("fail 10"));
        r = hotelctl(h.hotel.home(), {u"lock"_s, u"write"_s, u"0101"_s, u"--card"_s, u"4712"_s, u"--until"_s,
                                      u"2025-12-15 12:00"_s});
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(u"10 --> 卡地址错误！"_s), qPrintable(r.err));
        QCOMPARE(h.cardNumber(), u"4711"_s);

        // Sets the room's status to 空闲, then resets the simulator to success with fail 0. The
        // refusal that follows therefore comes from the room's status, not the encoder.
        SqlQuery(h.hotel.db(), u"update 酒店手牌表 set 使用状态='空闲' where 手牌号='0101'"_s).exec();
        QVERIFY(h.sim.command("fail 0"));
        r = hotelctl(h.hotel.home(), {u"lock"_s, u"write"_s, u"0101"_s, u"--card"_s, u"4713"_s, u"--until"_s,
                                      u"2025-12-15 12:00"_s});
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(u"该手牌目前状态为：空闲，无法制卡"_s), qPrintable(r.err));
        QCOMPARE(h.cardNumber(), u"4711"_s);
    }

    // The window: defaults on show, the pickers, a failed and then a good card.
    void window() {
        // setRoom fills the lock code and derives the default validity from the fixed clock: the
        // next day at 12:00, 2512141200.
        LockHotel h;
        QVERIFY(h.start());
        TFzhizuo_menka w(h.hotel.dm());
        w.setRoom(u"0101"_s);
        QCOMPARE(w.findChild<QLineEdit*>(u"lockEdit"_s)->text(), u"0101"_s);
        QCOMPARE(w.validityEdit()->text(), u"2512141200"_s);
        QVERIFY(w.writeButton()->isEnabled());
        // Changing the time picker rewrites the validity text at once, to 14:30 → 2512141430.
        w.timePicker()->setTime(QTime(14, 30));
        QCOMPARE(w.validityEdit()->text(), u"2512141430"_s);

        // A failed write shows only the result text in the window. It raises no prompt and keeps
        // the card number 777.
        QVERIFY(h.sim.command("fail 7"));
        w.cardEdit()->setText(u"3001"_s);
        w.writeButton()->click();
        QCOMPARE(w.resultText(), u"7 -->写客人卡失败！"_s);
        QCOMPARE(h.cardNumber(), u"777"_s);
        QVERIFY(m_prompts.isEmpty());

        QVERIFY(h.sim.command("fail 0"));
        // After a successful write, the window shows 制卡成功 once and its result() becomes Accepted.
        w.show();
        w.writeButton()->click();
        QCOMPARE(w.resultText(), u"0 --> 写客人卡成功！"_s);
        QCOMPARE(m_prompts, QStringList{u"制卡成功"_s});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(h.cardNumber(), u"3001"_s);

        // A fresh window reads the card back and shows validity 2512141430 as the date and time
        // 2025-12-14 14:30.
        TFzhizuo_menka again(h.hotel.dm());
        again.setRoom(u"0101"_s);
        again.findChild<QPushButton*>(u"readButton"_s)->click();
        QCOMPARE(again.readField(u"卡号"_s), u"3001"_s);
        QCOMPARE(again.readField(u"有效期"_s), u"2025-12-14 14:30"_s);
        QCOMPARE(again.resultText(), u"0 --> 读客人卡成功！"_s);
    }

    // A card read first (another room's, valid longer) changes nothing of the card made next:
    // it opens this room's lock until the time the pickers show, and its number goes to this room.
    void cardMadeAfterReadingAnother() {
        // Room 0104 gets a card with sub card 3 and a later validity (2512151430). The 0101 window
        // then reads that card, which must not change what it writes next.
        LockHotel h;
        QVERIFY(h.start());
        const BaseDataService base(h.hotel.db(), AppSettings::instance(), Clock::instance());
        base.addRoom(u"0104"_s, u"标准间"_s);
        SqlQuery(h.hotel.db(), u"update 酒店手牌表 set 门锁码='0104', 门卡号='9104', 使用状态='占用' "
                               "where 手牌号='0104'"_s)
            .exec();
        {
            SerialDoorLockEncoder encoder(h.sim.pty());
            const DoorCardService svc(h.hotel.db(), AppSettings::instance(), Clock::instance(), encoder);
            DoorCardService::CardFields f = h.fields(u"9104"_s);
            f.subCardNumber = u"3"_s;
            f.validity = u"2512151430"_s;
            QCOMPARE(svc.write(svc.setup(u"0104"_s), f), 0);
        }

        TFzhizuo_menka w(h.hotel.dm());
        w.setRoom(u"0101"_s);
        auto* lock = w.findChild<QLineEdit*>(u"lockEdit"_s);
        QVERIFY(lock->isReadOnly());
        // The read fields show the other room's card: lock 104, card 9104, sub card 3, 2025-12-15
        // 14:30.
        w.findChild<QPushButton*>(u"readButton"_s)->click();
        QCOMPARE(w.resultText(), u"0 --> 读客人卡成功！"_s);
        QCOMPARE(w.readField(u"锁号"_s), u"104"_s);
        QCOMPARE(w.readField(u"卡号"_s), u"9104"_s);
        QCOMPARE(w.readField(u"子卡号"_s), u"3"_s);
        QCOMPARE(w.readField(u"有效期"_s), u"2025-12-15 14:30"_s);
        for (const char* name :
             {"readLockEdit", "readCardEdit", "readSubCardEdit", "readSubRoomsEdit", "readValidityEdit"})
            QVERIFY(w.findChild<QLineEdit*>(QString::fromLatin1(name))->isReadOnly());
        // what is to be written stays as the room and the pickers give it
        QCOMPARE(lock->text(), u"0101"_s);
        // The card edit stays empty and the pickers keep the default next-day 12:00, not the
        // validity just read.
        QCOMPARE(w.cardEdit()->text(), QString());
        QCOMPARE(w.datePicker()->date(), QDate(2025, 12, 14));
        QCOMPARE(w.timePicker()->time(), QTime(12, 0));

        w.cardEdit()->setText(u"5101"_s);
        w.writeButton()->click();
        QCOMPARE(w.resultText(), u"0 --> 写客人卡成功！"_s);
        // The simulator appends a line for each write, so the last line belongs to this write. It
        // must carry lock 101 and validity 2512141200, not 0104's values.
        const QList<QByteArray> lines = h.cardsFile().trimmed().split('\n');
        // hotel id, password and validity as the simulator keeps them (hex), lock, sub-rooms, card
        QCOMPARE(lines.last(), QByteArray("HT000001").toHex() + " " + QByteArray("pw1234").toHex() +
                                   " 101 0 0 5101 0 " + QByteArray("2512141200").toHex());
        QCOMPARE(h.cardNumber(), u"5101"_s);
        // Room 0104's stored number stays 9104. Only the room the window was opened for gets the
        // new card number.
        QCOMPARE(h.hotel.scalar(u"select 门卡号 from 酒店手牌表 where 手牌号='0104'"_s), u"9104"_s);
    }

    void windowWithoutIdentity() {
        LockHotel h;
        // Passing an empty identity makes setup refuse.
        QVERIFY(h.start(QString()));
        TFzhizuo_menka w(h.hotel.dm());
        w.setRoom(u"0101"_s);
        // setRoom shows the refusal once, disables writing and leaves reading enabled.
        QCOMPARE(m_prompts, QStringList{u"未设置门锁酒店标识，不能进行制卡"_s});
        QVERIFY(!w.writeButton()->isEnabled());
        QVERIFY(w.findChild<QPushButton*>(u"readButton"_s)->isEnabled());
    }

private:
    // Filled by the first UiPrompt hook set in init, and cleared at the start of each test.
    QStringList m_prompts;
};

// Runs every private slot of TestDoorLock, with init before and cleanup after each test.
QTEST_MAIN(TestDoorLock)
#include "tst_doorlock.moc"
