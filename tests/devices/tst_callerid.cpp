/*
 * Tests the caller-ID and call-recording side of the hotel program: report parsing and type codes,
 * serial, modem and library boxes driven by a simulator process on a pseudo-terminal, the call
 * desk that opens one call window per caller, the call and stay look-ups, and booking from a call
 * window. init fixes the clock and routes every user prompt into m_prompts, so each slot can
 * assert on the exact messages shown; cleanup removes those hooks. Helpers in the anonymous
 * namespace insert rows straight into the customer, bill, room and call tables. Simulator tests
 * start SimProcess first and hand its terminal path to the box or to sz.ini. They then drive
 * rings, lifts and hang-ups with command() and poll the desk until the effect shows.
 */
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "devices/callerbox.h"
#include "devices/callerlookup.h"
#include "devices/libraryboxes.h"
#include "devices/modemcallerid.h"
#include "devices/ui/Txiaoshou2.h"
#include "devices/ui/calldesk.h"
#include "members/ui/Tkehu_list.h"
#include "simprocess.h"
#include "support/testhotel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QAudioDevice>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Polls until `done` holds, at most five seconds: the simulator's lines cross a real terminal.
template <typename F> bool pollUntil(CallDesk& desk, F done) {
    // The deadline is fresh, so done is tried at least once; the loop returns false only after
    // five seconds without success.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        // tick comes before each check so the desk reads whatever the simulator has sent since the
        // last pass.
        desk.tick();
        if (done())
            return true;
        // qWait runs the event loop for 20 ms, so queued events such as window closes and signals
        // are delivered between ticks.
        QTest::qWait(20);
    }
    return false;
}

// The card number is "C" plus the last four characters of the phone, e.g. 13800001111 gives C1111.
// The name fills both name columns, and the region is always 城东, which pickCallerFromCustomerList
// reads back from the call window.
void addCustomer(const DbSession& db, const QString& name, const QString& phone, const QString& address) {
    SqlQuery(db, u"insert into 会员卡表 (卡号,姓名,客户姓名,联系电话,联系地址,客户地区) "
                 "values (:卡号,:姓名,:姓名,:电话,:地址,:地区)"_s)
        .bind(u"卡号"_s, u"C"_s + phone.right(4))
        .bind(u"姓名"_s, name)
        .bind(u"电话"_s, phone)
        .bind(u"地址"_s, address)
        .bind(u"地区"_s, u"城东"_s)
        .exec();
}

// Header fields as readWav found them; all stay zero when the file cannot be opened or does not
// start as a canonical RIFF/WAVE file.
struct Wav {
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0, riffSize = 0, dataSize = 0;
    qint64 fileSize = 0;
    qint64 ms() const {
        // Playing time is the data size divided by the byte rate (rate × channels × bits / 8). For
        // example, 24000 bytes at 8000 Hz, mono, 16 bits gives 24000·1000/16000 = 1500 ms. A zero
        // rate, channel count or bit depth gives -1 rather than a division by zero.
        return rate && channels && bits ? qint64(dataSize) * 1000 / (rate * channels * bits / 8) : -1;
    }
};

// Reads a WAV file's header the way a player does.
Wav readWav(const QString& path) {
    Wav w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    const QByteArray b = f.readAll();
    // fileSize is set before the header checks, so it is reported even for a file that then fails
    // them.
    w.fileSize = b.size();
    // A file shorter than 44 bytes, or one without RIFF at offset 0 and "WAVEfmt " at offset 8,
    // leaves every header field zero.
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt ")
        return w;
    // The RIFF size counts the bytes after the first eight, so for a well-formed file riffSize + 8
    // equals fileSize; recordingBox checks exactly that.
    w.riffSize = qFromLittleEndian<quint32>(b.constData() + 4);
    // The offsets follow the canonical 44-byte layout: format at 20, channels at 22, sample rate
    // at 24 and bits per sample at 34, all little-endian.
    w.format = qFromLittleEndian<quint16>(b.constData() + 20);
    w.channels = qFromLittleEndian<quint16>(b.constData() + 22);
    w.rate = qFromLittleEndian<quint32>(b.constData() + 24);
    w.bits = qFromLittleEndian<quint16>(b.constData() + 34);
    // The data chunk is looked for only right after a 16-byte fmt chunk. Any other layout leaves
    // dataSize at 0, so ms() then gives 0.
    if (b.mid(36, 4) == "data")
        w.dataSize = qFromLittleEndian<quint32>(b.constData() + 40);
    return w;
}

qint64 customerId(const DbSession& db, const QString& phone) {
    SqlQuery q(db, u"select id from 会员卡表 where 联系电话=:电话"_s);
    q.bind(u"电话"_s, phone).exec();
    // Gives 0 when no customer has this phone; with several matches, the first row the query
    // returns wins.
    return q.next() ? q.value(0).toLongLong() : 0;
}

void setCardAndId(const DbSession& db, const QString& phone, const QString& card, const QString& idNumber) {
    // Sets both numbers on every customer row holding this phone.
    SqlQuery(db, u"update 会员卡表 set 卡号=:卡号,身份证号=:证件 where 联系电话=:电话"_s)
        .bind(u"卡号"_s, card)
        .bind(u"证件"_s, idNumber)
        .bind(u"电话"_s, phone)
        .exec();
}

// A settled bill; a bar sale has no room.
void addBill(const DbSession& db, const QString& no, const QString& room, const QDateTime& in,
             const QDateTime& out, const QString& card, const QString& idNumber, const QString& name,
             Money due) {
    // 总流水号 is the number in the last four characters of the bill number (B0002 gives 2). The type
    // is always 现金 and the paid amount equals the amount due.
    SqlQuery(db,
             u"insert into 消费主表 (流水号,总流水号,手牌号,开单时间,时间,会员卡号,证件号码,会员姓名,类型,"
             "应收,实收) values (:流水号,:总流水号,:手牌号,:开单时间,:时间,:会员卡号,:证件号码,:会员姓名,"
             ":类型,:应收,:实收)"_s)
        .bind(u"流水号"_s, no)
        .bind(u"总流水号"_s, no.right(4).toInt())
        .bind(u"手牌号"_s, room)
        .bind(u"开单时间"_s, in)
        .bind(u"时间"_s, out)
        .bind(u"会员卡号"_s, card)
        .bind(u"证件号码"_s, idNumber)
        .bind(u"会员姓名"_s, name)
        .bind(u"类型"_s, u"现金"_s)
        .bind(u"应收"_s, due)
        .bind(u"实收"_s, due)
        .exec();
}

// A room row; an idle room keeps no check-in time but may keep its last guest's phone.
void addRoom(const DbSession& db, const QString& room, const QDateTime& in, const QString& phone,
             const QString& card, const QString& idNumber, const QString& guest) {
    SqlQuery q(
        db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,开单时间,联系电话,会员卡号,证件号码,主客姓名) "
            "values (:手牌号,:类型,:状态,:开单时间,:电话,:卡号,:证件,:姓名)"_s);
    // Every seeded room is of type 标准间. It is 占用 when a valid check-in time is given and 空闲
    // otherwise.
    q.bind(u"手牌号"_s, room)
        .bind(u"类型"_s, u"标准间"_s)
        .bind(u"状态"_s, in.isValid() ? u"占用"_s : u"空闲"_s);
    // An idle room stores NULL as its check-in time rather than an invalid QDateTime.
    if (in.isValid())
        q.bind(u"开单时间"_s, in);
    else
        q.bindNull(u"开单时间"_s);
    q.bind(u"电话"_s, phone).bind(u"卡号"_s, card).bind(u"证件"_s, idNumber).bind(u"姓名"_s, guest).exec();
}

void addCall(const DbSession& db, const QString& phone, const QDateTime& at, const QString& customer,
             const QString& id) {
    // Only phone, time, customer name and customer id are set; every other CallRow field keeps its
    // default before CallLog writes the row.
    CallRow row;
    row.phone = phone;
    row.time = at;
    row.customer = customer;
    row.customerId = id;
    CallLog(db).record(row);
}

// value() yields an empty string for a short row, so the result always has one entry per row.
QStringList column(const QList<QStringList>& rows, int c) {
    QStringList out;
    for (const QStringList& r : rows)
        out << r.value(c);
    return out;
}

QStringList column(const QTableWidget* t, int c) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

} // namespace

class TestCallerId : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // A slot stops here when the database engine it needs is not available.
        HOTEL_REQUIRE_ENGINE();
        // A fixed time makes booking and log times predictable; slots that need another time fix
        // the clock again.
        Clock::instance().fix(QDateTime(QDate(2025, 12, 13), QTime(10, 15, 0)));
        // Clearing first means each slot sees only the messages it caused itself.
        m_prompts.clear();
        // The first hook collects every message text. The second answers every question yes. The
        // third returns 0 for any dialog without showing it.
        UiPrompt::setHooks({[this](const QString& t) { m_prompts << t; },
                            [](const QString&, const QString&) { return true; }, [](QDialog*) { return 0; }});
    }
    // Removes the hooks so nothing captured by this slot reaches the next one.
    void cleanup() { UiPrompt::clearHooks(); }

    // The expected codes fit (port − 1) × 3 plus 1, 2 or 3 for one, two or four lines. For
    // example, two lines on port 3 gives 6 + 2 = 8. Port 5 and a missing line count both give 0.
    void typeCodes_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("code");
        QTest::newRow("one/1") << u"一路"_s << 1 << 1;
        QTest::newRow("two/1") << u"二路"_s << 1 << 2;
        QTest::newRow("four/1") << u"四路"_s << 1 << 3;
        QTest::newRow("one/4") << u"一路"_s << 4 << 10;
        QTest::newRow("two/3") << u"二路"_s << 3 << 8;
        QTest::newRow("four/4") << u"四路"_s << 4 << 12;
        QTest::newRow("port 5") << u"一路"_s << 5 << 0;
        QTest::newRow("no count") << QString() << 1 << 0;
    }
    void typeCodes() {
        QFETCH(QString, lines);
        QFETCH(int, port);
        QFETCH(int, code);
        QCOMPARE(CallerIdBox::typeCode(lines, port), code);
    }

    void modemReportLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("number");
        // Only NMBR lines carry a number, with or without spaces around '='. P and Private map to
        // kWithheld and O to kUnavailable; DATE, NAME and RING lines give no value at all.
        QTest::newRow("number") << QByteArray("NMBR = 5551234") << u"5551234"_s;
        QTest::newRow("tight") << QByteArray("NMBR=013800001111") << u"013800001111"_s;
        QTest::newRow("withheld") << QByteArray("NMBR = P") << ModemCallerId::kWithheld;
        QTest::newRow("private") << QByteArray("NMBR = Private") << ModemCallerId::kWithheld;
        QTest::newRow("out of area") << QByteArray("NMBR = O") << ModemCallerId::kUnavailable;
        QTest::newRow("date") << QByteArray("DATE = 1213") << QString();
        QTest::newRow("name") << QByteArray("NAME = ZHANG") << QString();
        QTest::newRow("ring") << QByteArray("RING") << QString();
    }
    void modemReportLines() {
        QFETCH(QByteArray, line);
        QFETCH(QString, number);
        const auto got = ModemCallerId::parseReportLine(line);
        QCOMPARE(got.value_or(QString()), number);
        // This tells "no value" apart from an empty value: rows expecting text must get a value,
        // and rows expecting nothing must get none.
        QCOMPARE(got.has_value(), !number.isEmpty());
    }

    // The modem is told to report caller ID, then each report gives one call; a withheld
    // number still gives a call.
    void modemThroughPty() {
        SimProcess sim;
        QVERIFY(sim.start(QString::fromUtf8(CALLERID_SIM_PATH), {u"--box"_s, u"modem"_s}));
        ModemCallerId modem(sim.pty());
        // init returns 1 once the terminal opens.
        QCOMPARE(modem.init(), 1);
        // The simulator echoes each AT command it receives, so this line proves caller-ID
        // reporting was switched on.
        QVERIFY(sim.waitFor("AT AT+VCID=1"));
        QCOMPARE(modem.getCount(), 1);
        QString number;
        QCOMPARE(modem.receiveCid(0, &number), 0);
        // The name sent with the ring is not part of the result; only the number is returned.
        QVERIFY(sim.command("ring 13800001111 ZHANG"));
        QVERIFY(sim.command("ring P"));
        QStringList got;
        QDeadlineTimer deadline(5000);
        while (got.size() < 2 && !deadline.hasExpired()) {
            modem.getCount();
            while (modem.receiveCid(0, &number) == 1)
                got << number;
            QTest::qWait(20);
        }
        // The withheld ring still yields an entry, kWithheld, in ring order after the first call.
        QCOMPARE(got, (QStringList{u"13800001111"_s, ModemCallerId::kWithheld}));
    }

    void modemMissing() {
        ModemCallerId modem(u"/nonexistent/modem"_s);
        // A missing device makes init report 0 and getCount -1 instead of a line count.
        QCOMPARE(modem.init(), 0);
        QCOMPARE(modem.getCount(), -1);
    }

    // A ring opens one window per number with the caller found and writes one row; a second
    // ring of the same number brings that window forward without another row.
    void serialBoxOpensCallWindows() {
        TestHotel hotel;
        addCustomer(hotel.db(), u"张三"_s, u"13800001111"_s, u"人民路8号"_s);
        SimProcess sim;
        QVERIFY(
            sim.start(QString::fromUtf8(CALLERID_SIM_PATH), {u"--box"_s, u"serial"_s, u"--lines"_s, u"2"_s}));
        // The login's choice (a hotel's settings are read when it opens).
        AppSettings::instance().callerIdLines = u"二路"_s;
        // Two lines on port 2 give type code 3 + 2 = 5, which the simulator reports as TYPE 5 once
        // the desk sets the box type.
        AppSettings::instance().callerIdPort = 2;
        CallDesk desk(hotel.dm(), nullptr);
        // The spy must show one callsChanged emission after the first call is logged.
        QSignalSpy changed(&HotelEvents::instance(), &HotelEvents::callsChanged);
        desk.startSerial(std::make_unique<SerialCallerIdBox>(sim.pty()));
        // A box that opens raises no prompt.
        QVERIFY(m_prompts.isEmpty());
        QVERIFY(sim.waitFor("TYPE 5")); // two lines on port 2

        QVERIFY(sim.command("ring 1 13800001111"));
        // A serial box names each window "a" plus the calling number.
        QVERIFY(pollUntil(desk, [&] { return desk.isOpen(u"a13800001111"_s); }));
        Txiaoshou2* w = desk.window(u"a13800001111"_s);
        QCOMPARE(w->windowTitle(), u"订水：13800001111"_s);
        QCOMPARE(w->nameEdit()->text(), u"张三"_s);
        QCOMPARE(w->addressEdit()->text(), u"人民路8号"_s);
        // The only match is the one seeded customer holding that phone.
        QCOMPARE(w->matches()->rowCount(), 1);
        QCOMPARE(hotel.scalar(u"select count(*) from 来电历史记录表"_s), u"1"_s);
        QCOMPARE(hotel.scalar(u"select 客户名称 from 来电历史记录表"_s), u"张三"_s);
        // The logged row already reads 直接关闭 while its window is still open.
        QCOMPARE(hotel.scalar(u"select 处理结果 from 来电历史记录表"_s), u"直接关闭"_s);
        // The customer id shown on the window is the one written to the log.
        QCOMPARE(hotel.scalar(u"select 客户编号 from 来电历史记录表"_s), w->customerIdLabel()->text());
        QCOMPARE(changed.size(), 1);

        // The same number again, and an unknown caller on the other line at once.
        QVERIFY(sim.command("ring 1 13800001111"));
        QVERIFY(sim.command("ring 0 02188886666"));
        QVERIFY(pollUntil(desk, [&] { return desk.isOpen(u"a02188886666"_s); }));
        QCOMPARE(desk.windows().size(), 2);
        // The repeat ring returned the same window object, and the count of 2 shows it wrote no
        // row.
        QCOMPARE(desk.window(u"a13800001111"_s), w);
        QCOMPARE(hotel.scalar(u"select count(*) from 来电历史记录表"_s), u"2"_s);
        // An unknown caller shows 空 in place of a customer id.
        QCOMPARE(desk.window(u"a02188886666"_s)->customerIdLabel()->text(), u"空"_s);

        // Closing a window takes it off the list: the number may open a new one.
        w->close();
        // Closing takes the window off the desk at once, without a tick.
        QVERIFY(!desk.isOpen(u"a13800001111"_s));
        QVERIFY(sim.command("ring 1 13800001111"));
        QVERIFY(pollUntil(desk, [&] { return desk.isOpen(u"a13800001111"_s); }));
        QCOMPARE(hotel.scalar(u"select count(*) from 来电历史记录表"_s), u"3"_s);
        // The caller's earlier call shows in his history (this one is written after the look-up).
        QCOMPARE(desk.window(u"a13800001111"_s)->calls()->rowCount(), 1);
        for (Txiaoshou2* open : desk.windows())
            open->close();
    }

    void boxThatDoesNotOpen() {
        TestHotel hotel;
        CallDesk desk(hotel.dm(), nullptr);
        desk.startSerial(std::make_unique<SerialCallerIdBox>(u"/nonexistent/tty"_s));
        // A serial box that fails to open gives exactly one prompt, which carries the loader's
        // reason including the device path.
        QCOMPARE(
            m_prompts,
            QStringList{u"发生错误，检查2路串口号码来电盒是否安装!\n"
                        "串口 /nonexistent/tty 不存在：请检查设备是否连接，或在 sz.ini 中设置端口的设备"_s});
        desk.tick(); // carries on without it
        QVERIFY(desk.windows().isEmpty());
        // A recording box that fails adds a second prompt, checked here by prefix only.
        desk.startRecording(std::make_unique<SerialRecordingBox>(u"/nonexistent/usb"_s));
        QCOMPARE(m_prompts.size(), 2);
        QVERIFY(m_prompts.last().startsWith(
            u"发生错误，检查USB电话录音盒是否安装!\n串口 /nonexistent/usb 不存在"_s));
        desk.tick();
        // After the failed recording box, a tick leaves a status line asking to check the box.
        QCOMPARE(desk.statusText(), u"检查USB电话录音盒是否安装!"_s);
    }

    // Two lines ringing at once open "a0" and "a1"; lifting records into a real WAV file of the
    // length the box sent; the box ending a recording stops it while the line stays recording.
    void recordingBox() {
        TestHotel hotel;
        addCustomer(hotel.db(), u"李四"_s, u"13911112222"_s, u"解放路1号"_s);
        SimProcess sim;
        QVERIFY(
            sim.start(QString::fromUtf8(CALLERID_SIM_PATH), {u"--box"_s, u"usb"_s, u"--lines"_s, u"2"_s}));
        CallDesk desk(hotel.dm(), nullptr);
        // The tick source starts at 1000 and counts up on each call. Recordings are named by it,
        // so the first file is 1000.wav and the next 1001.wav.
        qint64 tick = 1000;
        desk.monitor().setTickSource([&tick] { return tick++; });
        desk.startRecording(std::make_unique<SerialRecordingBox>(sim.pty()));
        QVERIFY(m_prompts.isEmpty());

        QVERIFY(sim.command("ring 0 13911112222"));
        QVERIFY(sim.command("ring 1 05718887777"));
        // A recording box names windows "a" plus the line number, not the phone.
        QVERIFY(pollUntil(desk, [&] { return desk.isOpen(u"a0"_s) && desk.isOpen(u"a1"_s); }));
        QCOMPARE(desk.window(u"a0"_s)->nameEdit()->text(), u"李四"_s);
        QCOMPARE(desk.window(u"a1"_s)->phoneEdit()->text(), u"05718887777"_s);
        QCOMPARE(hotel.scalar(u"select count(*) from 来电历史记录表"_s), u"2"_s);

        QVERIFY(sim.command("lift 1"));
        QVERIFY(pollUntil(desk, [&] { return desk.monitor().lineRecording(1); }));
        const QString file = QDir(hotel.home()).filePath(u"录音文件/1000.wav"_s);
        // The recording path is shown in the window on that line.
        QCOMPARE(desk.window(u"a1"_s)->recordingLabel()->text(), file);
        QCOMPARE(desk.statusText(), u"线1:正在录音..."_s);
        // The same path is stored on the call row for that number.
        QCOMPARE(hotel.scalar(u"select 录音文件 from 来电历史记录表 where 电话号码='05718887777'"_s), file);
        QVERIFY(sim.command("dtmf 1 123"));
        // Digits dialled on a line show in the status as 线1: followed by the digits.
        QVERIFY(pollUntil(desk, [&] { return desk.statusText() == u"线1:123"_s; }));
        QVERIFY(sim.command("talk 1 1500"));
        // The box ends the recording: it is stopped, but the line records until hung up.
        QVERIFY(sim.command("end 1"));
        QByteArray recorded;
        // A 10 ms waitFor inside pollUntil keeps ticking the desk while watching simulator output;
        // a plain long waitFor would block without ticking the desk.
        QVERIFY(pollUntil(desk, [&] { return sim.waitFor("RECORDED 1", &recorded, 10); }));
        // The box ending the file does not end the line's recording state; only the hang-up does.
        QVERIFY(desk.monitor().lineRecording(1));
        QVERIFY(sim.command("hang 1"));
        QVERIFY(pollUntil(desk, [&] { return !desk.monitor().lineRecording(1); }));
        QCOMPARE(desk.statusText(), u"线1: 电话挂机,停止录音!"_s);
        // 1500 ms at 8000 samples per second and 2 bytes per sample is 24000 bytes.
        QCOMPARE(recorded, "RECORDED 1 24000 " + file.toUtf8());

        const Wav wav = readWav(file);
        QCOMPARE(wav.format, quint16(1));
        QCOMPARE(wav.channels, quint16(1));
        QCOMPARE(wav.rate, 8000u);
        QCOMPARE(wav.bits, quint16(16));
        QCOMPARE(wav.dataSize, 24000u);
        QCOMPARE(qint64(wav.riffSize) + 8, wav.fileSize);
        QCOMPARE(wav.ms(), 1500);
        // lastRecording names the file just stopped.
        QCOMPARE(desk.monitor().lastRecording(), file);

        // A handset lifted with no call records too, into a new file.
        QVERIFY(sim.command("lift 0"));
        QVERIFY(pollUntil(desk, [&] { return desk.monitor().lineRecording(0); }));
        QVERIFY(sim.command("talk 0 250"));
        QVERIFY(sim.command("hang 0"));
        QVERIFY(pollUntil(desk, [&] { return !desk.monitor().lineRecording(0); }));
        // 250 ms is 4000 bytes, written to the second tick-named file.
        QCOMPARE(readWav(QDir(hotel.home()).filePath(u"录音文件/1001.wav"_s)).ms(), 250);
        for (Txiaoshou2* open : desk.windows())
            open->close();
    }

    // Booking a room from the call goes through the reservations.
    void bookFromCall() {
        TestHotel hotel;
        // The room type row must exist before a room of that type can be booked.
        SqlQuery(hotel.db(), u"insert into 酒店包房类型 (包房类型) values ('标准间')"_s).exec();
        SqlQuery(hotel.db(),
                 u"insert into 酒店手牌表 (手牌号,包房类型,使用状态) values ('0201','标准间','空闲')"_s)
            .exec();
        addCustomer(hotel.db(), u"王五"_s, u"13700000000"_s, u"东街"_s);
        Txiaoshou2 w(hotel.dm());
        // The window lives on the stack, so it must not delete itself when closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.setPhone(u"13700000000"_s);
        // Querying with the phone filled looks up the customer, whose name the booking then uses.
        w.queryClick();
        w.roomEdit()->setText(u"0201"_s);
        w.guestsEdit()->setText(u"2"_s);
        w.bookClick();
        QVERIFY2(m_prompts.isEmpty(), qPrintable(m_prompts.join(u'|')));
        // An idle room becomes 预定, and the reservation carries the caller's name and phone.
        QCOMPARE(hotel.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='0201'"_s), u"预定"_s);
        QCOMPARE(hotel.scalar(u"select 宾客姓名 from 预定信息 where 手牌号='0201'"_s), u"王五"_s);
        QCOMPARE(hotel.scalar(u"select 宾客电话 from 预定信息 where 手牌号='0201'"_s), u"13700000000"_s);

        // newCustomer clears phone and name and resets the id label to 空.
        w.newCustomer();
        QCOMPARE(w.customerIdLabel()->text(), u"空"_s);
        QVERIFY(w.phoneEdit()->text().isEmpty());
        QVERIFY(w.nameEdit()->text().isEmpty());
    }

    // The login's choice decides which box starts when the board shows; sz.ini says where it is.
    void boxChosenAtLogin_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("section");
        // heard is the first line the simulator prints once the chosen box has been set up,
        // proving that this box started.
        QTest::addColumn<QByteArray>("heard");
        QTest::addColumn<QString>("library"); // when set, sz.ini names it and it drives the box
        QTest::newRow("serial") << u"来电登陆"_s << u"serial"_s << u"COM2"_s << QByteArray("TYPE 5")
                                << QString();
        QTest::newRow("modem") << u"来电登陆"_s << u"modem"_s << u"来电猫"_s << QByteArray("AT AT+VCID=1")
                               << QString();
        QTest::newRow("recording") << u"录音登陆"_s << u"usb"_s << u"录音盒"_s << QByteArray("TYPE 2")
                                   << QString();
        // A caller-ID library needs only the caller-ID calls.
        QTest::newRow("serial library") << u"来电登陆"_s << u"serial"_s << u"来电盒动态库"_s
                                        << QByteArray("TYPE 5") << QString::fromUtf8(SWBOX_CID_LIB_PATH);
        QTest::newRow("recording library") << u"录音登陆"_s << u"usb"_s << u"录音盒动态库"_s
                                           << QByteArray("TYPE 2") << QString::fromUtf8(SWBOX_LIB_PATH);
    }
    void boxChosenAtLogin() {
        QFETCH(QString, mode);
        QFETCH(QString, box);
        QFETCH(QString, section);
        QFETCH(QByteArray, heard);
        QFETCH(QString, library);
        TestHotel hotel;
        SimProcess sim;
        QVERIFY(sim.start(QString::fromUtf8(CALLERID_SIM_PATH), {u"--box"_s, box, u"--lines"_s, u"2"_s}));
        // Without a library, sz.ini names the terminal under 设备. With one, 路径 names the library
        // and SWBOX_SIM_DEVICE carries the terminal path to it.
        if (library.isEmpty()) {
            IniFile(QDir(hotel.home()).filePath(u"sz.ini"_s)).write(section, u"设备"_s, sim.pty());
        } else {
            IniFile(QDir(hotel.home()).filePath(u"sz.ini"_s)).write(section, u"路径"_s, library);
            qputenv("SWBOX_SIM_DEVICE", sim.pty().toLocal8Bit());
        }
        // 来电登陆 picks a caller-ID box and 录音登陆 a recording box; line count and port match the
        // serial case.
        AppSettings::instance().callerIdMode = mode;
        AppSettings::instance().callerIdLines = u"二路"_s;
        AppSettings::instance().callerIdPort = 2;
        QWidget board;
        CallDesk desk(hotel.dm(), &board);
        // Attaching to the board means the box starts when the board is shown, not when the desk
        // is built.
        desk.attach(&board);
        board.show();
        QVERIFY(sim.waitFor(heard));
        QVERIFY(m_prompts.isEmpty());
        QVERIFY(sim.command(box == u"usb"_s     ? "ring 1 13500000000"
                            : box == u"modem"_s ? "ring 13500000000"
                                                : "ring 1 13500000000"));
        // A recording box names its window by line, the others by number.
        const QString name = box == u"usb"_s ? u"a1"_s : u"a13500000000"_s;
        QVERIFY(pollUntil(desk, [&] { return desk.isOpen(name); }));
        // Shown again after another login with the same choice: nothing restarts.
        board.hide();
        board.show();
        // Silence for 300 ms after the second show means the box was not set up again.
        QVERIFY(!sim.waitFor(heard, nullptr, 300));
        // AppSettings is a shared instance, so the mode is cleared to keep later slots from
        // starting a box.
        AppSettings::instance().callerIdMode.clear();
        for (Txiaoshou2* open : desk.windows())
            open->close();
    }

    // Playing the last recording needs a sound device; without one the receptionist is told.
    void playRecording() {
        TestHotel hotel;
        Txiaoshou2 w(hotel.dm());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // With no recording set, the window reports 没有录音文件.
        w.playClick();
        QCOMPARE(m_prompts, QStringList{u"没有录音文件"_s});
        const QString file = QDir(hotel.home()).filePath(u"call.wav"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(
            "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0",
            44));
        f.close();
        w.setRecording(file);
        m_prompts.clear();
        w.playClick();
        // The result depends on the machine: without an audio output a prompt appears, otherwise
        // playback starts with no prompt.
        if (QMediaDevices::audioOutputs().isEmpty())
            QCOMPARE(m_prompts, QStringList{u"本机没有放音设备，无法放音"_s});
        else
            QVERIFY(m_prompts.isEmpty());
        w.stopClick();
    }

    // The maker's library in place of the serial box: a ring on line 2 gives the number there
    // (cut to the 17 characters a box number has), the other lines stay quiet.
    void libraryCallerIdBox() {
        SimProcess sim;
        QVERIFY(
            sim.start(QString::fromUtf8(CALLERID_SIM_PATH), {u"--box"_s, u"serial"_s, u"--lines"_s, u"4"_s}));
        // The variable is set before loading so the library finds the simulator's terminal.
        qputenv("SWBOX_SIM_DEVICE", sim.pty().toLocal8Bit());
        LibraryCallerIdBox box(QString::fromUtf8(SWBOX_LIB_PATH));
        QVERIFY2(box.load(), qPrintable(box.errorText()));
        QVERIFY(box.errorText().isEmpty());
        QCOMPARE(box.init(), 1);
        // Four lines on port 3 give 6 + 3 = 9, which the simulator answers with TYPE 9.
        box.setType(CallerIdBox::typeCode(u"四路"_s, 3));
        QVERIFY(sim.waitFor("TYPE 9"));
        QCOMPARE(box.getCount(), 4);
        QString number;
        QCOMPARE(box.receiveCid(2, &number), 0);

        QVERIFY(sim.command("ring 2 13800001111"));
        QVERIFY(sim.command("ring 3 0086057188886666123"));
        QHash<int, QString> got;
        QDeadlineTimer deadline(5000);
        while (got.size() < 2 && !deadline.hasExpired()) {
            const int lines = box.getCount();
            // Every pass rereads the line count and asks every line. A line's number is kept as
            // soon as it returns 1.
            for (int line = 0; line < lines; ++line) {
                QString n;
                if (box.receiveCid(line, &n) == 1)
                    got[line] = n;
            }
            QTest::qWait(20);
        }
        QCOMPARE(got.value(2), u"13800001111"_s);
        // The 19-character number is cut to its first 17 characters.
        QCOMPARE(got.value(3), u"00860571888866661"_s);
        QCOMPARE(got.size(), 2);
        QCOMPARE(box.receiveCid(2, &number), 0);  // taken once
        QCOMPARE(box.receiveCid(4, &number), -1); // no such line
    }

    // A recording through the library: the handset, the digits, the file the box writes, a
    // recording the box ends by itself, and a file it cannot write.
    void libraryRecordingRoundTrip() {
        // The temporary directory and the recordings in it are removed when the slot ends.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SimProcess sim;
        QVERIFY(
            sim.start(QString::fromUtf8(CALLERID_SIM_PATH), {u"--box"_s, u"usb"_s, u"--lines"_s, u"2"_s}));
        qputenv("SWBOX_SIM_DEVICE", sim.pty().toLocal8Bit());
        LibraryRecordingBox box(QString::fromUtf8(SWBOX_LIB_PATH));
        QVERIFY2(box.load(), qPrintable(box.errorText()));
        QCOMPARE(box.init(), 1);
        box.setType(2);
        QVERIFY(sim.waitFor("TYPE 2"));
        QCOMPARE(box.getCount(), 2);
        QCOMPARE(box.checkOffHook(1), 0);

        QVERIFY(sim.command("lift 1"));
        QDeadlineTimer lifted(5000);
        while (box.checkOffHook(1) != 1 && !lifted.hasExpired())
            QTest::qWait(20);
        QCOMPARE(box.checkOffHook(1), 1);
        // A folder and a name the file system spells in UTF-8.
        const QString file = dir.filePath(u"录音 一.wav"_s);
        // startFileRecord returns 0 when the recording starts.
        QCOMPARE(box.startFileRecord(1, file, RecordingBox::kMaxRecordBytes), 0);
        QVERIFY(sim.waitFor("RECORDING 1 " + file.toUtf8()));
        QVERIFY(sim.command("talk 1 500"));
        QVERIFY(sim.command("dtmf 1 809"));
        QString digits;
        QDeadlineTimer dialled(5000);
        // receiveDtmf returns 1 once with all pending digits, then 0 while no new digits arrive.
        while (box.receiveDtmf(1, &digits) != 1 && !dialled.hasExpired())
            QTest::qWait(20);
        QCOMPARE(digits, u"809"_s);
        QCOMPARE(box.receiveDtmf(1, &digits), 0);
        // checkFileRecordEnd gives 1 while the recording runs and 0 once the box has ended it.
        QCOMPARE(box.checkFileRecordEnd(1), 1);
        QVERIFY(sim.command("end 1"));
        QDeadlineTimer ended(5000);
        while (box.checkFileRecordEnd(1) != 0 && !ended.hasExpired())
            QTest::qWait(20);
        QCOMPARE(box.checkFileRecordEnd(1), 0);
        // Stopping a recording the box already ended still returns 0 and makes the simulator
        // report RECORDED with its byte count.
        QCOMPARE(box.stopFileRecord(1), 0);
        QByteArray recorded;
        QVERIFY(sim.waitFor("RECORDED 1", &recorded));
        // 500 ms at 16 000 bytes per second is 8000 bytes.
        QCOMPARE(recorded, "RECORDED 1 8000 " + file.toUtf8());
        QCOMPARE(readWav(file).ms(), 500);
        QCOMPARE(box.checkFileRecordEnd(1), 1); // stopping clears the box's end

        // A file in a folder that does not exist cannot be started, so the call gives -1.
        QCOMPARE(box.startFileRecord(0, dir.filePath(u"无此目录/x.wav"_s), RecordingBox::kMaxRecordBytes),
                 -1);
        box.free();
        QVERIFY(sim.waitFor("FREE"));
        // After free, the line count and hook state both give -1.
        QCOMPARE(box.getCount(), -1);
        QCOMPARE(box.checkOffHook(1), -1);
    }

    // A library that does not load, or lacks a call the box needs, is refused with one message
    // when the board shows; the program goes on without the box and does not try again.
    void libraryRefused_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("message"); // "*" ends a prefix
        const QString cidOnly = QString::fromUtf8(SWBOX_CID_LIB_PATH);
        // The caller-ID-only library lacks SW_CheckOffHook, which the recording box requires, so
        // the message names that call.
        QTest::newRow("recording calls missing")
            << u"录音登陆"_s << u"录音盒动态库"_s << cidOnly
            << u"录音盒动态库 %1 中没有 SW_CheckOffHook，录音盒不能使用"_s.arg(cidOnly);
        // sz.ini itself is not a shared library, so loading it fails with the loader's own reason
        // after the prefix.
        QTest::newRow("not a library")
            << u"来电登陆"_s << u"来电盒动态库"_s << u"HOME/sz.ini"_s << u"来电盒动态库无法加载：*"_s;
        QTest::newRow("no such file")
            << u"录音登陆"_s << u"录音盒动态库"_s << u"HOME/libnone.so"_s << u"录音盒动态库无法加载：*"_s;
    }
    void libraryRefused() {
        QFETCH(QString, mode);
        QFETCH(QString, section);
        QFETCH(QString, library);
        QFETCH(QString, message);
        TestHotel hotel;
        // HOME stands for the test hotel's folder; replace changes library in place and path
        // receives the result.
        const QString path = library.replace(u"HOME"_s, hotel.home());
        IniFile(QDir(hotel.home()).filePath(u"sz.ini"_s)).write(section, u"路径"_s, path);
        AppSettings::instance().callerIdMode = mode;
        QWidget board;
        CallDesk desk(hotel.dm(), &board);
        desk.attach(&board);
        board.show();
        // Showing the board refuses the library with exactly one prompt.
        QCOMPARE(m_prompts.size(), 1);
        if (message.endsWith(u'*'))
            QVERIFY2(m_prompts.first().startsWith(message.chopped(1)), qPrintable(m_prompts.first()));
        else
            QCOMPARE(m_prompts.first(), message);
        desk.tick();
        QVERIFY(desk.windows().isEmpty());
        QVERIFY(desk.statusText().isEmpty()); // nothing is polled
        board.hide();
        board.show();
        // Showing the board again raises no second prompt, so no second load was attempted.
        QCOMPARE(m_prompts.size(), 1);
        AppSettings::instance().callerIdMode.clear();
        // The same library is fine where only the calls it has are needed.
        if (path == QString::fromUtf8(SWBOX_CID_LIB_PATH)) {
            LibraryCallerIdBox box(path);
            QVERIFY2(box.load(), qPrintable(box.errorText()));
        }
    }

    // The caller's earlier calls: from his number or recorded for him from another one; another
    // customer's calls stay out; newest first and bounded.
    void callHistory() {
        TestHotel hotel;
        const DbSession& db = hotel.db();
        const QDate d(2025, 12, 1);
        // Five calls are seeded out of date order. 李四's call (id 8) and the call from
        // 13800001111-2 must stay out of the results.
        addCall(db, u"13800001111"_s, QDateTime(d, QTime(9, 0)), QString(), QString());
        addCall(db, u"02188886666"_s, QDateTime(d.addDays(2), QTime(9, 0)), u"张三"_s, u"7"_s);
        addCall(db, u"02188886666"_s, QDateTime(d.addDays(3), QTime(9, 0)), u"李四"_s, u"8"_s);
        addCall(db, u"13800001111"_s, QDateTime(d.addDays(1), QTime(9, 0)), u"张三"_s, u"7"_s);
        addCall(db, u"13800001111-2"_s, QDateTime(d.addDays(4), QTime(9, 0)), QString(), QString());
        const CallerLookup lookup(db);
        // Results match the phone or customer id 7, newest first: 12-03 from another number but
        // recorded for id 7, then 12-02 and 12-01 from the number itself.
        const QList<QStringList> both = lookup.calls(u"13800001111"_s, u"7"_s);
        QCOMPARE(column(both, 0),
                 (QStringList{u"2025-12-03 09:00:00"_s, u"2025-12-02 09:00:00"_s, u"2025-12-01 09:00:00"_s}));
        QCOMPARE(column(both, 1), (QStringList{u"02188886666"_s, u"13800001111"_s, u"13800001111"_s}));
        // Phone alone gives the 12-01 and 12-02 calls.
        QCOMPARE(lookup.calls(u"13800001111"_s).size(), 2);
        // Id alone gives 12-02 and 12-03.
        QCOMPARE(lookup.calls(QString(), u"7"_s).size(), 2);
        // The limit of 2 cuts the three matches to two.
        QCOMPARE(lookup.calls(u"13800001111"_s, u"7"_s, 2).size(), 2);
        // With neither phone nor id, nothing matches.
        QVERIFY(lookup.calls(QString(), QString()).isEmpty());
        // Quote characters in the phone are matched as plain text and find nothing.
        QVERIFY(lookup.calls(u"13800001111' or '1'='1"_s).isEmpty());
    }

    // The caller's stays: rooms he holds now by card, ID number or telephone, then his settled
    // room bills by card or ID number, newest first. Bar sales, idle rooms that kept an old
    // telephone and other guests' bills stay out; a customer without card and ID number
    // matches no bill through his empty numbers.
    void stayHistory() {
        TestHotel hotel;
        const DbSession& db = hotel.db();
        addCustomer(db, u"张三"_s, u"13800001111"_s, u"人民路8号"_s);
        addCustomer(db, u"李四"_s, u"13911112222"_s, u"解放路1号"_s);
        setCardAndId(db, u"13800001111"_s, u"VIP8"_s, u"330106199001010011"_s);
        // 李四 has neither a card nor an ID number.
        setCardAndId(db, u"13911112222"_s, QString(), QString());
        const qint64 zhang = customerId(db, u"13800001111"_s);
        const qint64 li = customerId(db, u"13911112222"_s);
        const QDate d(2025, 11, 1);
        const auto at = [d](int day, int h) { return QDateTime(d.addDays(day), QTime(h, 0)); };
        // B0001 matches 张三 by card and B0002 by ID number. B0003 has no room, and B0004 belongs to
        // 王五 with empty numbers.
        addBill(db, u"B0001"_s, u"0101"_s, at(0, 14), at(2, 11), u"VIP8"_s, QString(), u"张三"_s,
                Money::fromInt(576));
        addBill(db, u"B0002"_s, u"0102"_s, at(5, 15), at(6, 10), QString(), u"330106199001010011"_s,
                u"张三"_s, Money::fromRaw(2885000));
        addBill(db, u"B0003"_s, QString(), QDateTime(), at(7, 20), u"VIP8"_s, QString(), u"张三"_s,
                Money::fromInt(30));
        addBill(db, u"B0004"_s, u"0103"_s, at(8, 14), at(9, 12), QString(), QString(), u"王五"_s,
                Money::fromInt(288));
        // 0201 is held under his phone and 0202 under his card. 0203 is idle with his old phone,
        // and 0204 is another guest's room.
        addRoom(db, u"0201"_s, at(10, 18), u"13800001111"_s, QString(), QString(), u"张三"_s);
        addRoom(db, u"0202"_s, at(11, 9), u"13700000000"_s, u"VIP8"_s, QString(), u"张三"_s);
        addRoom(db, u"0203"_s, QDateTime(), u"13800001111"_s, QString(), QString(), QString());
        addRoom(db, u"0204"_s, at(11, 10), u"13700000001"_s, QString(), QString(), u"王五"_s);

        const CallerLookup lookup(db);
        // Rooms held now come first, newest check-in first (0202 at 11-12 09:00, then 0201 at
        // 11-11 18:00), followed by bills, newest first (0102, 0101).
        const QList<QStringList> rows = lookup.stays(QString::number(zhang), u"13800001111"_s);
        QCOMPARE(CallerLookup::stayColumns().size(), 9);
        QCOMPARE(column(rows, 0), (QStringList{u"在住"_s, u"在住"_s, u"已结账"_s, u"已结账"_s}));
        QCOMPARE(column(rows, 1), (QStringList{u"0202"_s, u"0201"_s, u"0102"_s, u"0101"_s}));
        QCOMPARE(rows[1][2], u"2025-11-11 18:00"_s);
        // A bill row reads: state, room, check-in, check-out, name, payment type, due, paid, bill
        // number; times drop seconds.
        QCOMPARE(rows[2], (QStringList{u"已结账"_s, u"0102"_s, u"2025-11-06 15:00"_s, u"2025-11-07 10:00"_s,
                                       u"张三"_s, u"现金"_s, u"288.50"_s, u"288.50"_s, u"B0002"_s}));
        // A limit of 3 drops the oldest bill.
        QCOMPARE(column(lookup.stays(QString::number(zhang), u"13800001111"_s, 3), 1),
                 (QStringList{u"0202"_s, u"0201"_s, u"0102"_s}));
        // Without his number only what his card and ID number lead to.
        QCOMPARE(column(lookup.stays(QString::number(zhang), QString()), 1),
                 (QStringList{u"0202"_s, u"0102"_s, u"0101"_s}));
        // 王五's bill and room have no card and no ID number either.
        QVERIFY(lookup.stays(QString::number(li), u"13911112222"_s).isEmpty());
        // An unknown caller: only a room he holds under the calling number.
        QCOMPARE(column(lookup.stays(QString(), u"13800001111"_s), 1), QStringList{u"0201"_s});
        // 空 as the customer id, with no phone, finds nothing.
        QVERIFY(lookup.stays(u"空"_s, QString()).isEmpty());
    }

    // With the phone box empty, "查询" opens the customer list in its call-in mode with its
    // filters cleared; the customer picked there fills the call window and his history shows.
    void pickCallerFromCustomerList() {
        TestHotel hotel;
        const DbSession& db = hotel.db();
        addCustomer(db, u"张三"_s, u"13800001111"_s, u"人民路8号"_s);
        addCustomer(db, u"李四"_s, u"13911112222"_s, u"解放路1号"_s);
        setCardAndId(db, u"13911112222"_s, u"VIP9"_s, QString());
        const qint64 li = customerId(db, u"13911112222"_s);
        addCall(db, u"02100000000"_s, QDateTime(QDate(2025, 12, 1), QTime(8, 0)), u"李四"_s,
                QString::number(li));
        addBill(db, u"B0009"_s, u"0305"_s, QDateTime(QDate(2025, 11, 1), QTime(14, 0)),
                QDateTime(QDate(2025, 11, 2), QTime(12, 0)), u"VIP9"_s, QString(), u"李四"_s,
                Money::fromInt(288));

        Txiaoshou2 w(hotel.dm());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // The window is shown and exposed because the picked list is checked for visibility.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // With the phone box empty, 查询 opens the customer list instead of looking up a number.
        w.queryClick();
        QVERIFY2(m_prompts.isEmpty(), qPrintable(m_prompts.join(u'|')));
        Tkehu_list* list = w.pickList();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->mode(), u"销售2"_s);
        QVERIFY(list->codeEdit()->text().isEmpty());
        QVERIFY(list->nameBox()->currentText().isEmpty());
        QVERIFY(list->phoneBox()->currentText().isEmpty());
        QCOMPARE(list->customers().size(), 2);

        // The row is found by name, since the grid order is not fixed by this test.
        int row = -1;
        for (int r = 0; r < list->customers().size(); ++r) {
            if (list->customers()[r].name == u"李四"_s)
                row = r;
        }
        QVERIFY(row >= 0);
        // Emitting activated on the grid stands for the receptionist choosing that row.
        emit list->grid()->activated(row);
        // The list closes itself after a pick; QTRY_VERIFY waits for that.
        QTRY_VERIFY(!w.pickList());
        QCOMPARE(w.nameEdit()->text(), u"李四"_s);
        QCOMPARE(w.regionEdit()->text(), u"城东"_s);
        QCOMPARE(w.addressEdit()->text(), u"解放路1号"_s);
        QCOMPARE(w.phoneEdit()->text(), u"13911112222"_s);
        QCOMPARE(w.customerIdLabel()->text(), QString::number(li));
        QCOMPARE(w.callRow().customerId, QString::number(li));
        // His earlier call came from another number but was logged under his id.
        QCOMPARE(column(w.calls(), 1), QStringList{u"02100000000"_s});
        // The stay comes from the bill under his card VIP9.
        QCOMPARE(column(w.stays(), 1), QStringList{u"0305"_s});

        // A second empty "查询" replaces a list still open instead of stacking another.
        w.newCustomer();
        w.queryClick();
        QPointer<Tkehu_list> first = w.pickList();
        QVERIFY(first);
        w.queryClick();
        // The first list is deleted, and the QPointer turns null once that happens.
        QTRY_VERIFY(!first);
        QVERIFY(w.pickList());
        QCOMPARE(w.findChildren<Tkehu_list*>().size(), 1);
    }

    // A call taken in the evening offers a hold time the booking accepts; a room in use keeps
    // its state and the receptionist is told.
    void bookInTheEveningAndBusyRoom() {
        TestHotel hotel;
        // 20:40 replaces the morning time init fixed.
        Clock::instance().fix(QDateTime(QDate(2025, 12, 13), QTime(20, 40, 0)));
        SqlQuery(hotel.db(), u"insert into 酒店包房类型 (包房类型) values ('标准间')"_s).exec();
        // Room 0301 is occupied since noon by another guest.
        addRoom(hotel.db(), u"0301"_s, QDateTime(QDate(2025, 12, 13), QTime(12, 0)), u"1"_s, QString(),
                QString(), u"住客"_s);
        Txiaoshou2 w(hotel.dm());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // Even this late, the hold time offered is not earlier than the arrival time.
        QVERIFY(w.holdTimeEdit()->time() >= w.arriveTimeEdit()->time());
        w.setPhone(u"13600000000"_s);
        w.nameEdit()->setText(u"赵六"_s);
        w.roomEdit()->setText(u"0301"_s);
        w.bookClick();
        // The reservation is still written, but the occupied room keeps its state and one prompt
        // says so.
        QCOMPARE(m_prompts, QStringList{u"预定信息已录入，但该房间现在不是空闲状态，房态未改为预定"_s});
        QCOMPARE(hotel.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='0301'"_s), u"占用"_s);
        QCOMPARE(hotel.scalar(u"select 宾客姓名 from 预定信息 where 手牌号='0301'"_s), u"赵六"_s);
        // The stored arrival is 20:00 on the same day, with the clock at 20:40.
        QCOMPARE(hotel.scalar(u"select 预抵时间 from 预定信息 where 手牌号='0301'"_s).left(16),
                 u"2025-12-13 20:00"_s);
    }

    void screenshot() {
        const QByteArray dir = qgetenv("HOTEL_SCREENSHOT_DIR");
        // Without a target folder the slot is skipped, so ordinary runs save no images.
        if (dir.isEmpty())
            QSKIP("HOTEL_SCREENSHOT_DIR not set");
        TestHotel hotel;
        const DbSession& db = hotel.db();
        addCustomer(db, u"张三"_s, u"13800001111"_s, u"人民路8号"_s);
        // A second customer whose phone begins with the first one's number.
        addCustomer(db, u"张三丰"_s, u"13800001111-2"_s, u"武当山"_s);
        setCardAndId(db, u"13800001111"_s, u"VIP8"_s, u"330106199001010011"_s);
        const QString id = QString::number(customerId(db, u"13800001111"_s));
        addCall(db, u"13800001111"_s, QDateTime(QDate(2025, 12, 10), QTime(19, 5)), u"张三"_s, id);
        addCall(db, u"02188886666"_s, QDateTime(QDate(2025, 11, 28), QTime(9, 30)), u"张三"_s, id);
        addBill(db, u"B0001"_s, u"0101"_s, QDateTime(QDate(2025, 11, 1), QTime(14, 0)),
                QDateTime(QDate(2025, 11, 3), QTime(11, 0)), u"VIP8"_s, QString(), u"张三"_s,
                Money::fromInt(576));
        addBill(db, u"B0002"_s, u"0102"_s, QDateTime(QDate(2025, 11, 20), QTime(15, 0)),
                QDateTime(QDate(2025, 11, 21), QTime(10, 0)), QString(), u"330106199001010011"_s, u"张三"_s,
                Money::fromRaw(2885000));
        addRoom(db, u"0201"_s, QDateTime(QDate(2025, 12, 12), QTime(18, 0)), u"13800001111"_s, QString(),
                QString(), u"张三"_s);
        Txiaoshou2 w(hotel.dm());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.setPhone(u"13800001111"_s);
        w.setRecording(QDir(hotel.home()).filePath(u"录音文件/1000.wav"_s));
        w.show();
        // Querying fills the window with the customer, calls and stays before the grab.
        w.queryClick();
        QVERIFY(w.grab().save(QString::fromLocal8Bit(dir) + u"/call-window.png"_s));
        auto* tabs = w.findChild<QTabWidget*>();
        QVERIFY(tabs);
        // Each tab is selected in turn and grabbed into its own numbered image.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QVERIFY(w.grab().save(QString::fromLocal8Bit(dir) + u"/call-window-tab%1.png"_s.arg(i)));
        }
    }

private:
    // Every message text passed to the prompt hook since init, in order.
    QStringList m_prompts;
};

// QTEST_MAIN supplies main(), creating the application object the widgets need and running each
// private slot as a test.
QTEST_MAIN(TestCallerId)
#include "tst_callerid.moc"
