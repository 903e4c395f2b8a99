/*
 * Qt Test suite that drives the front-desk windows (check-in, quick check-in, consumption, return
 * reason, deposit top-up, reservation and reservation query) against a fresh demo hotel database,
 * with the clock fixed at kNow. init builds the hotel, resets the settings and installs hooks:
 * messages and confirmation texts are collected in m_messages, confirmations are answered from
 * m_confirm, modal dialogs are handed to m_modal, and printed receipts are collected in
 * m_receipts. Each test operates the widgets found by object name, then checks the widgets, the
 * captured prompts and receipts, and the database through room(), lines() and stock(). cleanup
 * removes the hooks before it drops the hotel, so no captured lambda outlives the test.
 */
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/sqlquery.h"
#include "frontdesk/openlines.h"
#include "frontdesk/reservationservice.h"
#include "frontdesk/ui/TFkaidan2.h"
#include "frontdesk/ui/TFkuaisu_xiaofei.h"
#include "frontdesk/ui/TFtuidan_yuanyin.h"
#include "frontdesk/ui/TFxujiao_yajin.h"
#include "frontdesk/ui/TFyuyue_xinxi_chaxun.h"
#include "frontdesk/ui/Tkaidan.h"
#include "frontdesk/ui/Txiaofei.h"
#include "frontdesk/ui/Txuanze_jishi.h"
#include "frontdesk/ui/Tyuding.h"
#include "frontdesk/ui/receiptprinter.h"
#include "support/testhotel.h"
#include "support/windowdriver.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using WindowDriver::child;
using WindowDriver::saveShot;
using WindowDriver::type;

// The fixed time that init gives the clock; expected check-in times, arrival times and the
// reservation query all rest on it.
const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 0));

} // namespace

// Each private slot runs against the hotel that init builds, and the members below are the test's
// view of what the windows did through the prompt and printer hooks.
class TestFrontDeskWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> m_hotel;
    // Every text passed to the message hook and to the confirmation hook, in order; tests compare
    // it whole or check its last entry.
    QStringList m_messages;
    // Report data of each receipt the windows print; with printing switched off, nothing is added.
    QList<ReportData> m_receipts;
    // Set by a test to play a modal dialog that a window opens; its int result is what the window
    // sees from exec. When it is empty, the hook answers Rejected.
    std::function<int(QDialog*)> m_modal;
    bool m_confirm = true; // the answer to a confirmation

    // All queries in this class go to the hotel's session, so they see what the windows committed.
    const DbSession& db() const { return m_hotel->db(); }
    // Returns the four fields of the room's row joined by spaces: 使用状态, 主牌, 押金, 实收房费单价. For an
    // idle room the empty 主牌 leaves two spaces, as in "空闲  0 0".
    QString room(const QString& no) const {
        SqlQuery q(db(), u"select 使用状态,主牌,押金,实收房费单价 from 酒店手牌表 where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, no).exec();
        q.next();
        return QStringList{q.text(0), q.text(1), q.money(2).toString(), q.money(3).toString()}.join(u' ');
    }
    // Lists the open lines of the group whose main room is 101, one string per line: room, main
    // room, item, price, quantity, amount. A room opened with a group shows each member's lines
    // under the same main room.
    QStringList lines() const {
        QStringList out;
        for (const OpenLines::Line& l : OpenLines(db()).ofGroup(u"101"_s))
            out << QStringList{l.room,
                               l.mainRoom,
                               l.item,
                               l.price.toString(),
                               l.quantity.toString(),
                               l.amount.toString()}
                       .join(u' ');
        return out;
    }
    // Current stock of a goods item by its 项目名称, or "-" when the stock table has no such row.
    QString stock(const QString& goods) const {
        SqlQuery q(db(), u"select 当前库存 from 库存总表 where 项目名称=:名"_s);
        q.bind(u"名"_s, goods).exec();
        return q.next() ? q.money(0).toString() : u"-"_s;
    }
    // The room and mode must be set before show, so the window fills its fields for that room; the
    // wait makes key clicks reach a window that is on screen.
    void checkIn(Tkaidan& w, const QString& roomNo, const QString& mode) {
        w.setRoom(roomNo, mode);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private slots:
    // Runs before every test function and every data row, so each starts from the same seeded
    // hotel, settings and empty captures.
    void init() {
        m_hotel = std::make_unique<TestHotel>();
        // Fixing the clock before seeding lets the demo data and every later timestamp derive from
        // kNow.
        Clock::instance().fix(kNow);
        {
            // Basics and demo data are written in one transaction, so a test only ever sees a
            // fully seeded hotel.
            Transaction tx(db());
            HotelSetup::writeBasics(db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(db(), kNow);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        // Assigning a default-built object clears whatever an earlier test left in the singleton
        // before the fields the windows need are set.
        s = AppSettings();
        s.operatorName = u"admin"_s;
        s.defaultWarehouse = HotelSetup::kDefaultWarehouse;
        s.roomChargeMode = u"自动计算"_s;
        // minimumDays and hourlyMinimumHours feed the charge the check-in writes; with "3", an
        // hourly room at 30 is billed as 3 × 30 = 90.
        s.minimumDays = u"1"_s;
        s.hourlyMinimumHours = u"3"_s;
        s.hotelName = HotelSetup::kDemoHotelName;
        s.Right2 = HotelSetup::allRights();
        m_messages.clear();
        m_receipts.clear();
        m_modal = nullptr;
        m_confirm = true;
        // Three hooks: a plain message, a confirmation that also records its text and answers with
        // m_confirm, and a modal runner.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString&, const QString& t) {
                                m_messages << t;
                                return m_confirm;
                            },
                            [this](QDialog* d) { return m_modal ? m_modal(d) : int(QDialog::Rejected); }});
        // Receipts are captured rather than printed, so tests can read their variables.
        ReceiptPrinter::setHook([this](const QString&, const ReportData& d) { m_receipts << d; });
    }
    void cleanup() {
        // The hooks capture this; removing them first means no window callback can reach the test
        // object once the hotel is gone.
        UiPrompt::clearHooks();
        ReceiptPrinter::setHook({});
        m_hotel.reset();
    }

    // Opens room 101 with the daily rate, edits ratio and price both ways, fills the guest and
    // checks what the save writes.
    void singleCheckInWithRoomCharges() {
        HOTEL_REQUIRE_ENGINE();
        Tkaidan w(m_hotel->dm());
        checkIn(w, u"101"_s, u"新开"_s);
        QCOMPARE(child<QLabel>(&w, "lblType")->text(), u"标准间"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtPrice")->text(), u"168"_s);
        QVERIFY(!child<QLabel>(&w, "lblTime")->isVisible());
        // The ratio drives the price: 168 × 0.8 = 134.4, which is shown as 134.
        type(child<QLineEdit>(&w, "edtRatio"), u"0.8"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtPrice")->text(), u"134"_s);
        // The price drives the ratio back: 126 / 168 = 0.75.
        type(child<QLineEdit>(&w, "edtPrice"), u"126"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtRatio")->text(), u"0.75"_s);
        type(child<QLineEdit>(&w, "edtDeposit"), u"300"_s);
        type(child<QLineEdit>(&w, "edtName"), u"张三"_s);
        type(child<QLineEdit>(&w, "edtIdNumber"), u"330106199001010011"_s);
        // Return in the ID field fills the address from the ID number, as the next line checks.
        QTest::keyClick(child<QLineEdit>(&w, "edtIdNumber"), Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(&w, "edtAddress")->text(), u"浙江省杭州市西湖区"_s);
        saveShot(&w, u"Tkaidan"_s);
        // Saving must close the window without any message, mark the room occupied at the typed
        // price and deposit, post one room-charge line and print one receipt.
        child<QPushButton>(&w, "Button1")->click();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!w.isVisible());
        QCOMPARE(room(u"101"_s), u"占用 101 300 126"_s);
        QCOMPARE(lines(), QStringList{u"101 101 房费 126 1 126"_s});
        QCOMPARE(m_receipts.size(), 1);
        QCOMPARE(m_receipts[0].variable(u"手牌名称"_s), u"101"_s);
        QCOMPARE(m_receipts[0].variable(u"押金金额"_s), u"300"_s);
    }

    // An empty box starts with nothing chosen (Down gives the first entry); 证件类型 starts at 身份证.
    void guestBoxesStartEmpty() {
        HOTEL_REQUIRE_ENGINE();
        Tkaidan w(m_hotel->dm());
        checkIn(w, u"101"_s, u"新开"_s);
        // The second page holds the guest boxes; it is made current so the boxes can be seen and
        // take keys.
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
        auto* idType = child<QComboBox>(&w, "cbIdType");
        auto* sex = child<QComboBox>(&w, "cbSex");
        QCOMPARE(idType->currentText(), u"身份证"_s);
        QCOMPARE(sex->currentText(), QString());
        sex->setFocus();
        QTest::keyClick(sex, Qt::Key_Down);
        QCOMPARE(sex->currentText(), u"男"_s);
        QTest::keyClick(idType, Qt::Key_Down);
        QCOMPARE(idType->currentText(), u"驾驶证"_s);
    }

    // An 18-digit resident ID fills 性别 from its 17th digit and warns, beside the field, when its
    // check digit does not fit; the check-in still goes through with what was typed.
    void idNumberFillsSexAndWarns_data() {
        QTest::addColumn<QString>("idType");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("warning"); // a word of the warning, empty for none
        QTest::newRow("odd 17th, fits") << "身份证"
                                        << "440524188001010014"
                                        << "男"
                                        << "";
        QTest::newRow("even 17th, X fits") << "身份证"
                                           << "11010519491231002X"
                                           << "女"
                                           << "";
        QTest::newRow("lower-case x") << "身份证"
                                      << "11010519491231002x"
                                      << "女"
                                      << "";
        QTest::newRow("check digit off") << "身份证"
                                         << "440524188001010013"
                                         << "男"
                                         << "校验位";
        QTest::newRow("letter inside") << "身份证"
                                       << "4405241880010100A4"
                                       << ""
                                       << "17位";
        QTest::newRow("15 digits, old number") << "身份证"
                                               << "440524800101001"
                                               << ""
                                               << "";
        QTest::newRow("driving licence") << "驾驶证"
                                         << "440524188001010013"
                                         << ""
                                         << "";
    }
    // Whatever the warning, the save must still succeed and store the sex, the ID type and the
    // number exactly as typed.
    void idNumberFillsSexAndWarns() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, idType);
        QFETCH(QString, id);
        QFETCH(QString, sex);
        QFETCH(QString, warning);
        Tkaidan w(m_hotel->dm());
        checkIn(w, u"101"_s, u"新开"_s);
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
        child<QComboBox>(&w, "cbIdType")->setCurrentText(idType);
        type(child<QLineEdit>(&w, "edtName"), u"张三"_s);
        type(child<QLineEdit>(&w, "edtIdNumber"), id);
        QCOMPARE(child<QComboBox>(&w, "cbSex")->currentText(), sex);
        // The label is shown only for rows that expect a warning, and when shown its text is
        // printed if the check fails.
        QCOMPARE(w.idCheckLabel()->isVisible(), !warning.isEmpty());
        if (!warning.isEmpty())
            QVERIFY2(w.idCheckLabel()->text().contains(warning), qPrintable(w.idCheckLabel()->text()));
        // The screenshot name comes from the data tag with its spaces turned into underscores.
        saveShot(&w, u"Tkaidan_id_"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        child<QPushButton>(&w, "Button1")->click();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!w.isVisible());
        SqlQuery q(db(), u"select 主客性别,证件类型,证件号码 from 酒店手牌表 where 手牌号='101'"_s);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(0), sex);
        QCOMPARE(q.text(1), idType);
        QCOMPARE(q.text(2), id);
    }

    // A deposit that is not a number must stop the save at Return: one message naming the typed
    // text, the window still open, and the room and its lines untouched.
    void invalidDepositKeepsWindowOpen() {
        HOTEL_REQUIRE_ENGINE();
        Tkaidan w(m_hotel->dm());
        checkIn(w, u"101"_s, u"新开"_s);
        type(child<QLineEdit>(&w, "edtDeposit"), u"三百"_s);
        QTest::keyClick(child<QLineEdit>(&w, "edtDeposit"), Qt::Key_Return);
        QCOMPARE(m_messages, QStringList{u"押金必须是数字：三百"_s});
        QVERIFY(w.isVisible());
        QCOMPARE(room(u"101"_s), u"空闲  0 0"_s);
        QVERIFY(lines().isEmpty());
    }

    // Builds a group from idle rooms, removes one again, sets a per-room ratio and fills the guest
    // through member lookups before saving.
    void groupOfThreeAndMemberLookup() {
        HOTEL_REQUIRE_ENGINE();
        Tkaidan w(m_hotel->dm());
        checkIn(w, u"101"_s, u"新开"_s);
        child<QCheckBox>(&w, "chkGroup")->setChecked(true);
        auto* idle = child<QListWidget>(&w, "lstIdle");
        // The room being opened is not offered in the idle list.
        QVERIFY(!idle->findItems(u"101"_s, Qt::MatchExactly).size());
        for (const QString& r : {u"102"_s, u"103"_s, u"104"_s}) {
            idle->setCurrentItem(idle->findItems(r, Qt::MatchExactly).first());
            child<QPushButton>(&w, "btnToGroup")->click();
        }
        auto* grid = child<QTableWidget>(&w, "gridGroup");
        QCOMPARE(grid->rowCount(), 3);
        grid->setCurrentCell(2, 0);
        // Row 2 is 104, the last room added; removing it puts 104 back at the end of the idle
        // list.
        child<QPushButton>(&w, "btnFromGroup")->click();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(idle->item(idle->count() - 1)->text(), u"104"_s);
        // Column 3 of the group grid is the ratio and column 4 the price it yields: 168 × 0.5 =
        // 84.
        grid->item(1, 3)->setText(u"0.5"_s);
        QCOMPARE(grid->item(1, 4)->text(), u"84"_s);
        saveShot(&w, u"Tkaidan_group"_s);
        type(child<QLineEdit>(&w, "edtCard"), u"80019999"_s);
        child<QPushButton>(&w, "btnCardLookup")->click();
        // An unknown card number gives a single message and fills nothing.
        QCOMPARE(m_messages, QStringList{u"该会员卡号不存在"_s});
        type(child<QLineEdit>(&w, "edtPhone"), u"0001"_s);
        child<QPushButton>(&w, "btnPhoneLookup")->click();
        // The phone lookup fills both the name and the card number of the matching member.
        QCOMPARE(child<QLineEdit>(&w, "edtName")->text(), u"陈建国"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtCard")->text(), u"80010001"_s);
        type(child<QLineEdit>(&w, "edtDeposit"), u"500"_s);
        child<QPushButton>(&w, "Button1")->click();
        // Only the main room takes the deposit; the group rooms join under main room 101 at their
        // own prices, and the room taken out stays idle.
        QCOMPARE(room(u"101"_s), u"占用 101 500 168"_s);
        QCOMPARE(room(u"102"_s), u"占用 101 0 168"_s);
        QCOMPARE(room(u"103"_s), u"占用 101 0 84"_s);
        QCOMPARE(room(u"104"_s), u"空闲  0 0"_s);
        // The receipt names the main room, followed by the other rooms, each ending in a
        // semicolon.
        QCOMPARE(m_receipts.last().variable(u"手牌名称"_s), u"101，其他客房：102;103;"_s);
    }

    // Rooms picked for a group and then the tick taken off: only this room is checked in.
    void untickedGroupChecksInThisRoomAlone() {
        HOTEL_REQUIRE_ENGINE();
        Tkaidan w(m_hotel->dm());
        checkIn(w, u"101"_s, u"新开"_s);
        auto* tick = child<QCheckBox>(&w, "chkGroup");
        tick->setChecked(true);
        auto* idle = child<QListWidget>(&w, "lstIdle");
        for (const QString& r : {u"102"_s, u"103"_s}) {
            idle->setCurrentItem(idle->findItems(r, Qt::MatchExactly).first());
            child<QPushButton>(&w, "btnToGroup")->click();
        }
        QCOMPARE(child<QTableWidget>(&w, "gridGroup")->rowCount(), 2);
        // Clearing the tick after rooms were added must drop them from the save, even though the
        // grid still holds two rows.
        tick->setChecked(false);
        child<QPushButton>(&w, "Button1")->click();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!w.isVisible());
        QCOMPARE(room(u"101"_s), u"占用 101 0 168"_s);
        QCOMPARE(room(u"102"_s), u"空闲  0 0"_s);
        QCOMPARE(room(u"103"_s), u"空闲  0 0"_s);
        QCOMPARE(lines(), QStringList{u"101 101 房费 168 1 168"_s});
        QCOMPARE(m_receipts.last().variable(u"手牌名称"_s), u"101"_s);
    }

    // Opens 101 by the hour without printing, then reopens it in 修改 mode half an hour later and
    // switches it to the daily rate.
    void hourlyThenModify() {
        HOTEL_REQUIRE_ENGINE();
        Tkaidan w(m_hotel->dm());
        checkIn(w, u"101"_s, u"新开"_s);
        child<QCheckBox>(&w, "chkHourly")->setChecked(true);
        QCOMPARE(child<QLineEdit>(&w, "edtHourlyPrice")->text(), u"30"_s);
        child<QCheckBox>(&w, "chkPrint")->setChecked(false);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(room(u"101"_s), u"钟点房 101 0 30"_s);
        // The hourly charge is posted as a quantity of 3 hours (hourlyMinimumHours) at 30, so the
        // amount is 90.
        QCOMPARE(lines(), QStringList{u"101 101 钟点房费 30 3 90"_s});
        QVERIFY(m_receipts.isEmpty());

        // The clock moves on 1800 seconds; the label checked below must still show the original
        // start time kNow, not the current time.
        Clock::instance().advance(1800);
        checkIn(w, u"101"_s, u"修改"_s);
        QVERIFY(child<QLabel>(&w, "lblTime")->isVisible());
        QCOMPARE(child<QLabel>(&w, "lblTime")->text(), u"2025-03-10 14:00:00"_s);
        QVERIFY(child<QCheckBox>(&w, "chkHourly")->isChecked());
        child<QCheckBox>(&w, "chkHourly")->setChecked(false);
        // Taking the hourly tick off brings back the daily price of 168.
        QCOMPARE(child<QLineEdit>(&w, "edtPrice")->text(), u"168"_s);
        type(child<QLineEdit>(&w, "edtName"), u"李四"_s);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(room(u"101"_s), u"占用 101 0 168"_s);
        QCOMPARE(m_hotel->scalar(u"select 主客姓名 from 酒店手牌表 where 手牌号='101'"_s), u"李四"_s);
    }

    // TFkaidan2 takes a typed room number and hands a room it accepts to the callback, without
    // opening the check-in itself.
    void quickCheckIn() {
        HOTEL_REQUIRE_ENGINE();
        QString opened;
        TFkaidan2 w(m_hotel->dm(), [&opened](const QString& r) { opened = r; });
        w.show();
        type(w.edit(), u"999"_s);
        QTest::keyClick(w.edit(), Qt::Key_Return);
        type(w.edit(), u"208"_s);
        QTest::keyClick(w.edit(), Qt::Key_Return);
        // Two rejections in order: a room number that does not exist, then one that is not idle.
        QCOMPARE(m_messages, (QStringList{u"对不起，没有找到该房间号"_s, u"对不起，该房间非空闲状态"_s}));
        type(w.edit(), u"201"_s);
        QTest::keyClick(w.edit(), Qt::Key_Return);
        QCOMPARE(opened, u"201"_s);

        // An arrival with a booking: the reserved room opens too, with the booking's guest.
        const QDateTime arrive(QDate(2025, 3, 10), QTime(18, 0));
        // A booking for 202 arriving later the same day and held two hours beyond that; its name,
        // phone and guest count should carry into the check-in.
        ReservationService(db(), AppSettings::instance(), Clock::instance())
            .reserve({0,
                      u"202"_s,
                      u"赵敏"_s,
                      u"13900000000"_s,
                      u"3"_s,
                      arrive,
                      arrive.addSecs(7200),
                      u"晚到"_s,
                      {}});
        w.show();
        type(w.edit(), u"202"_s);
        QTest::keyClick(w.edit(), Qt::Key_Return);
        QCOMPARE(opened, u"202"_s);
        // A booked room is accepted silently: the message count is unchanged.
        QCOMPARE(m_messages.size(), 2);
        // A check-in window opened for the booked room starts with the booking's guest details.
        Tkaidan k(m_hotel->dm());
        checkIn(k, u"202"_s, u"新开"_s);
        QCOMPARE(child<QLineEdit>(&k, "edtName")->text(), u"赵敏"_s);
        QCOMPARE(child<QLineEdit>(&k, "edtPhone")->text(), u"13900000000"_s);
        QCOMPARE(child<QLineEdit>(&k, "edtGuests")->text(), u"3"_s);
    }

    // Enter Enter adds one: after 2 × one item the quantity goes back to 1, and Enter from the
    // search selects the quantity so that typing replaces it.
    void consumptionQuantityStartsAtOneForEachItem() {
        // The room is checked in first so the consumption window has an occupied room with its
        // room-charge line.
        HOTEL_REQUIRE_ENGINE();
        Tkaidan k(m_hotel->dm());
        checkIn(k, u"101"_s, u"新开"_s);
        child<QPushButton>(&k, "Button1")->click();
        Txiaofei w(m_hotel->dm());
        w.setRoom(u"101"_s, u"101"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        type(w.searchEdit(), u"kkkl"_s);
        QTest::keyClick(w.searchEdit(), Qt::Key_Return);
        // Return in the search adds nothing yet; it moves to the quantity with its default 1
        // selected.
        QCOMPARE(w.focusWidget(), w.quantityEdit());
        QCOMPARE(w.quantityEdit()->selectedText(), u"1"_s);
        QTest::keyClicks(w.quantityEdit(), u"2"_s);
        QCOMPARE(w.quantityEdit()->text(), u"2"_s);
        QTest::keyClick(w.quantityEdit(), Qt::Key_Return);
        // After the item is added, the quantity is back at 1 and the focus is back in the search
        // box.
        QCOMPARE(w.quantityEdit()->text(), u"1"_s);
        QCOMPARE(w.focusWidget(), w.searchEdit());
        type(w.searchEdit(), u"kqs"_s);
        QTest::keyClick(w.searchEdit(), Qt::Key_Return);
        QCOMPARE(w.quantityEdit()->selectedText(), u"1"_s);
        QTest::keyClick(w.quantityEdit(), Qt::Key_Return);
        QVERIFY(m_messages.isEmpty());
        // The room charge comes first, then cola at 5 × 2 = 10 and water at 3 × 1 = 3.
        QCOMPARE(lines(), (QStringList{u"101 101 房费 168 1 168"_s, u"101 101 可口可乐 5 2 10"_s,
                                       u"101 101 矿泉水 3 1 3"_s}));
    }

    // F1 in the consumption window moves to another occupied room in the same window: the
    // window stays open, the room shown is the chosen one and what is added goes to it.
    void consumptionSwitchesRoom() {
        HOTEL_REQUIRE_ENGINE();
        // Both rooms are checked in, so 201 is among the occupied rooms the F1 picker can offer.
        for (const QString& r : {u"101"_s, u"201"_s}) {
            Tkaidan k(m_hotel->dm());
            checkIn(k, r, u"新开"_s);
            child<QPushButton>(&k, "Button1")->click();
        }
        Txiaofei w(m_hotel->dm());
        w.setRoom(u"101"_s, u"101"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // With no bill line current, the delete/return button must be disabled.
        w.bill()->setCurrentCell(-1, -1);
        QVERIFY(!w.returnButton()->isEnabled()); // 删单F9 needs a line
        type(w.searchEdit(), u"kkkl"_s);
        w.addClick();
        // ready for the next item: the search box holds the focus with its text selected
        QCOMPARE(w.focusWidget(), w.searchEdit());
        QCOMPARE(w.searchEdit()->selectedText(), u"kkkl"_s);
        QVERIFY(w.returnButton()->isEnabled());
        // Plays the room picker that F1 opens: it selects 201 and picks it, or rejects when 201 is
        // not listed.
        m_modal = [](QDialog* d) {
            auto* pick = static_cast<TFkuaisu_xiaofei*>(d);
            const auto found = pick->grid()->findItems(u"201"_s, Qt::MatchExactly);
            if (found.isEmpty())
                return int(QDialog::Rejected);
            pick->grid()->setCurrentItem(found.first());
            pick->pick();
            return d->result();
        };
        // Run modally, as the board runs it: F1 must not end the window's loop.
        bool closedByTest = false;
        // The keys are queued so they run inside exec; the second timer closes the window only
        // after F1's handling is over, and closedByTest proves the test ended the loop, not F1.
        QTimer::singleShot(0, &w, [&] {
            QTest::keyClick(&w, Qt::Key_F1);
            QTimer::singleShot(0, &w, [&] {
                closedByTest = true;
                w.close();
            });
        });
        w.exec();
        QVERIFY(closedByTest);
        // After the switch, the window shows 201.
        QCOMPARE(child<QLabel>(&w, "lblRoom")->text(), u"201"_s);
        // the room left behind is finished as a close finishes it: its new lines become old
        QCOMPARE(
            m_hotel->scalar(u"select 新老 from 店内消费记录 where 手牌号='101' and 消费项目='可口可乐'"_s),
            u"老单"_s);
        // Adding cola now must post to 201 alone; 101 keeps its single cola line.
        w.show();
        type(w.searchEdit(), u"kkkl"_s);
        w.addClick();
        QCOMPARE(m_hotel->scalar(
                     u"select count(*) from 店内消费记录 where 手牌号='201' and 消费项目='可口可乐'"_s),
                 u"1"_s);
        QCOMPARE(m_hotel->scalar(
                     u"select count(*) from 店内消费记录 where 手牌号='101' and 消费项目='可口可乐'"_s),
                 u"1"_s);
    }

    // Works in group room 102 under main room 101: adding with stock, technician items, deleting
    // new lines, returning old ones, give-aways and price edits.
    void consumptionReturnAndDelete() {
        HOTEL_REQUIRE_ENGINE();
        {
            Tkaidan k(m_hotel->dm());
            checkIn(k, u"101"_s, u"新开"_s);
            child<QCheckBox>(&k, "chkGroup")->setChecked(true);
            auto* idle = child<QListWidget>(&k, "lstIdle");
            idle->setCurrentItem(idle->findItems(u"102"_s, Qt::MatchExactly).first());
            child<QPushButton>(&k, "btnToGroup")->click();
            child<QPushButton>(&k, "Button1")->click();
        }
        Txiaofei w(m_hotel->dm());
        // The first argument is the room to show, the second its main room; a group member shows a
        // deposit of 0 because the main room holds it.
        w.setRoom(u"102"_s, u"101"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(child<QLabel>(&w, "lblDeposit")->text(), u"0"_s);
        type(w.searchEdit(), u"kkkl"_s);
        QCOMPARE(w.items()->rowCount(), 1);
        type(w.quantityEdit(), u"3"_s);
        QTest::keyClick(w.quantityEdit(), Qt::Key_Return);
        QCOMPARE(lines().last(), u"102 101 可口可乐 5 3 15"_s);
        // Selling 3 colas lowers the stock by 3, to 93; the return of 2 below takes it to 95.
        QCOMPARE(stock(u"可口可乐"_s), u"93"_s);
        // On a line added in this session, the button reads 删单F9 (delete); on older lines it reads
        // 退单F9 (return).
        QCOMPARE(w.returnButton()->text(), u"删单F9"_s);

        // A technician item: cancelling the chooser adds nothing; choosing adds the line.
        type(w.searchEdit(), u"am"_s);
        type(w.quantityEdit(), u"1"_s);
        // The technician chooser is cancelled, so no line is added: the count stays at the two
        // room charges plus cola.
        m_modal = [](QDialog*) { return int(QDialog::Rejected); };
        w.addClick();
        QCOMPARE(lines().size(), 3);
        // Selects row 2 of the chooser and confirms; the line is then saved with that technician.
        m_modal = [](QDialog* d) {
            d->show();
            auto* c = static_cast<Txuanze_jishi*>(d);
            c->grid()->setCurrentCell(2, 0);
            c->Button1Click();
            return d->result();
        };
        w.addClick();
        QCOMPARE(lines().last(), u"102 101 按摩 168 1 168"_s);
        QCOMPARE(m_hotel->scalar(u"select 技师 from 店内消费记录 where 消费项目='按摩'"_s), u"赵敏"_s);
        // Deleting the new massage line.
        QTest::keyClick(&w, Qt::Key_F9);
        QCOMPARE(lines().size(), 3);
        saveShot(&w, u"Txiaofei"_s);
        // A quantity that is not a number stops the add with a message naming it, and no line is
        // written.
        type(w.quantityEdit(), u"两"_s);
        type(w.searchEdit(), u"kqs"_s);
        w.addClick();
        QCOMPARE(m_messages.last(), u"消费数量必须是数字：两"_s);
        QCOMPARE(lines().size(), 3);
        // Closing turns this session's lines into old ones, so after reopening the cola line can
        // only be returned.
        w.close();

        // Reopened: the cola line is old; F9 returns 2 with a reason, the stock goes back.
        w.show();
        w.bill()->setCurrentCell(1, 0);
        QCOMPARE(w.returnButton()->text(), u"退单F9"_s);
        // Plays the return dialog: quantity 2 and a reason from the list, then confirm.
        m_modal = [](QDialog* d) {
            d->show();
            auto* r = static_cast<TFtuidan_yuanyin*>(d);
            r->quantityEdit()->setText(u"2"_s);
            r->reasonBox()->setCurrentText(u"客人取消"_s);
            r->Button1Click();
            return d->result();
        };
        w.returnClick();
        // The return is a new line with negative quantity and amount: 5 × -2 = -10.
        QCOMPARE(lines().last(), u"102 101 可口可乐 5 -2 -10"_s);
        // The return line stands out by colour in the bill grid; the line it returns does not.
        const int last = w.bill()->rowCount() - 1;
        for (int c = 0; c < w.bill()->columnCount(); ++c) {
            QCOMPARE(w.bill()->item(last, c)->foreground().color(), RowsModel::returnText());
            QVERIFY(w.bill()->item(1, c)->foreground().color() != RowsModel::returnText());
        }
        QCOMPARE(stock(u"可口可乐"_s), u"95"_s);
        QCOMPARE(w.returnButton()->text(), u"删单F9"_s);
        // The return line is new, so F9 would delete it, but the window refuses because the
        // original line was already returned.
        QTest::keyClick(&w, Qt::Key_F9);
        QCOMPARE(m_messages.last(), u"已经退菜了，不能再退了"_s);
        // Give-away by its key, shown on its button, and a price edit in the grid.
        w.bill()->setCurrentCell(1, 0);
        const QList<QPushButton*> buttons = w.findChildren<QPushButton*>();
        QVERIFY(std::any_of(buttons.begin(), buttons.end(),
                            [](const QPushButton* b) { return b->text() == u"赠单F8"_s; }));
        QTest::keyClick(&w, Qt::Key_F8);
        // F8 gives the selected cola line away: the quantity stays 3 and the amount becomes 0.
        QCOMPARE(lines()[2], u"102 101 可口可乐 5 3 0"_s);
        // Column 1 of bill row 0 is the price of 102's room charge; editing the cell writes it
        // straight to the database.
        w.bill()->item(0, 1)->setText(u"150"_s);
        QCOMPARE(lines()[1], u"102 101 房费 150 1 150"_s);
        w.close();
    }

    // Enter walks the return dialog: quantity, then reason, then confirms; a typed reason is
    // taken as it is, not added to the list.
    void returnReasonByKeyboard() {
        HOTEL_REQUIRE_ENGINE();
        // The dialog is run on its own, so its keyboard flow is checked without a consumption
        // window.
        TFtuidan_yuanyin d(m_hotel->dm());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const int reasons = d.reasonBox()->count();
        type(d.quantityEdit(), u"2"_s);
        QTest::keyClick(d.quantityEdit(), Qt::Key_Return);
        QVERIFY(d.isVisible());
        // Return in the quantity moves on to the reason instead of closing the dialog.
        QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.reasonBox()));
        type(d.reasonBox()->lineEdit(), u"客人改主意"_s);
        QTest::keyClick(d.reasonBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.quantity(), u"2"_s);
        QCOMPARE(d.reason(), u"客人改主意"_s);
        // The reason list keeps its size after a typed reason is used.
        QCOMPARE(d.reasonBox()->count(), reasons);
    }

    // The check-in's room charge is returned with a reason, never deleted; deleting a new line asks first.
    void roomChargeIsReturnedAndDeleteAsks() {
        HOTEL_REQUIRE_ENGINE();
        {
            Tkaidan k(m_hotel->dm());
            checkIn(k, u"101"_s, u"新开"_s);
            child<QPushButton>(&k, "Button1")->click();
        }
        Txiaofei w(m_hotel->dm());
        w.setRoom(u"101"_s, u"101"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 0 is the check-in's room charge, for which the button offers return, not delete.
        w.bill()->setCurrentCell(0, 0);
        QCOMPARE(w.returnButton()->text(), u"退单F9"_s);
        m_modal = [](QDialog* d) {
            d->show();
            auto* r = static_cast<TFtuidan_yuanyin*>(d);
            r->quantityEdit()->setText(u"1"_s);
            r->reasonBox()->setCurrentText(u"开错房间"_s);
            r->Button1Click();
            return d->result();
        };
        QTest::keyClick(&w, Qt::Key_F9);
        // The room charge stays and is matched by a 房费[退] line of -1 × 168.
        QCOMPARE(lines(), (QStringList{u"101 101 房费 168 1 168"_s, u"101 101 房费[退] 168 -1 -168"_s}));

        type(w.searchEdit(), u"kqs"_s);
        type(w.quantityEdit(), u"2"_s);
        QTest::keyClick(w.quantityEdit(), Qt::Key_Return);
        QCOMPARE(lines().size(), 3);
        QCOMPARE(w.returnButton()->text(), u"删单F9"_s);
        m_messages.clear();
        // With the confirmation refused, F9 only records the question and deletes nothing.
        m_confirm = false;
        QTest::keyClick(&w, Qt::Key_F9);
        QCOMPARE(m_messages, QStringList{u"确实要删除该消费记录吗？"_s});
        QCOMPARE(lines().size(), 3);
        m_confirm = true;
        QTest::keyClick(&w, Qt::Key_F9);
        QCOMPARE(lines().size(), 2);
        w.close();
    }

    // Tops up a 200 deposit by 300 and checks the preview total, rejection of non-numeric input
    // and the receipt.
    void depositTopUp() {
        HOTEL_REQUIRE_ENGINE();
        {
            Tkaidan k(m_hotel->dm());
            checkIn(k, u"101"_s, u"新开"_s);
            type(child<QLineEdit>(&k, "edtDeposit"), u"200"_s);
            child<QPushButton>(&k, "Button1")->click();
        }
        // The check-in's own receipt is dropped, so the checks below see only the top-up's
        // receipt.
        m_receipts.clear();
        TFxujiao_yajin w(m_hotel->dm());
        w.setRoom(u"101"_s);
        w.show();
        // The amount starts at 0, so the total equals the current deposit until something is
        // typed.
        QCOMPARE(w.amountEdit()->text(), u"0"_s);
        QCOMPARE(child<QLabel>(&w, "lblCurrent")->text(), u"200"_s);
        QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), u"200"_s);
        type(w.amountEdit(), u"150.5"_s);
        // The total previews the sum as typed: 200 + 150.5 = 350.5.
        QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), u"350.5"_s);
        type(w.amountEdit(), u"abc"_s);
        QTest::keyClick(w.amountEdit(), Qt::Key_Return);
        QCOMPARE(m_messages, QStringList{u"续交押金必须是数字：abc"_s});
        // A rejected amount leaves the window open for another try.
        QVERIFY(w.isVisible());
        type(w.amountEdit(), u"300"_s);
        saveShot(&w, u"TFxujiao_yajin"_s);
        QTest::keyClick(w.amountEdit(), Qt::Key_Return);
        QCOMPARE(m_messages.last(), u"押金续交完毕"_s);
        QCOMPARE(room(u"101"_s), u"占用 101 500 168"_s);
        QCOMPARE(m_receipts.size(), 1);
        QCOMPARE(m_receipts[0].variable(u"押金金额"_s), u"300"_s);
        // The receipt gives the top-up itself and the new total deposit, 200 + 300 = 500.
        QCOMPARE(m_receipts[0].variable(u"押金合计"_s), u"500"_s);
    }

    // Enter takes the deposit wherever the cursor is, once, and the buttons say so.
    void depositTopUpByEnter_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the amount") << "edtAmount";
        QTest::newRow("on the print box") << "CheckBox1";
    }
    // Each row puts the focus on a different widget before Return; the top-up must be taken
    // exactly once either way.
    void depositTopUpByEnter() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, focus);
        Tkaidan k(m_hotel->dm());
        checkIn(k, u"101"_s, u"新开"_s);
        type(child<QLineEdit>(&k, "edtDeposit"), u"200"_s);
        child<QPushButton>(&k, "Button1")->click();
        QCOMPARE(room(u"101"_s), u"占用 101 200 168"_s);
        TFxujiao_yajin w(m_hotel->dm());
        w.setRoom(u"101"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(child<QPushButton>(&w, "Button1")->text(), u"确定Enter"_s);
        QCOMPARE(child<QPushButton>(&w, "Button2")->text(), u"取消Esc"_s);
        type(w.amountEdit(), u"300"_s);
        // The amount field is a line edit and the print box a check box; both are passed as a
        // plain QWidget.
        QWidget* target = focus == u"edtAmount"_s ? static_cast<QWidget*>(w.amountEdit())
                                                  : child<QCheckBox>(&w, "CheckBox1");
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(m_messages, QStringList{u"押金续交完毕"_s});
        QCOMPARE(room(u"101"_s), u"占用 101 500 168"_s);
        // m_receipts is not cleared in this test, so both receipts are counted.
        QCOMPARE(m_receipts.size(), 2); // the check-in's and the top-up's
    }

    // Tab walks the fields as they are seen, over hidden pages, and out of the remark box; Ctrl+Tab
    // from a field puts the cursor in the next page's first field.
    void tabOrder_data() {
        // Each row names the window, the widget that starts with the focus, whether Ctrl+Tab is
        // pressed first, and the named widgets Tab must reach in order.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("ctrlTab");
        QTest::addColumn<QStringList>("order");
        // The widgets below the pages come last in both check-in rows, whichever page is current.
        const QStringList bottom{u"chkGroup"_s, u"chkPrint"_s, u"Button1"_s, u"Button2"_s};
        QTest::newRow("check-in, 客房信息")
            << "checkin"
            << "edtDays" << false
            << (QStringList{u"edtDays"_s, u"edtDeposit"_s, u"edtGuests"_s, u"edtRatio"_s, u"edtPrice"_s,
                            u"edtRemark"_s, u"chkHourly"_s} +
                bottom);
        QTest::newRow("check-in, Ctrl+Tab to 宾客信息")
            << "checkin"
            << "edtDeposit" << true
            << (QStringList{u"edtCard"_s, u"btnCardLookup"_s, u"edtName"_s, u"btnNameLookup"_s, u"cbIdType"_s,
                            u"edtIdNumber"_s, u"btnIdLookup"_s, u"cbSex"_s, u"edtPhone"_s,
                            u"btnPhoneLookup"_s, u"edtCompany"_s, u"edtAddress"_s} +
                bottom);
        QTest::newRow("预定") << "reservation"
                              << "edtGuests" << false
                              << QStringList{u"edtGuests"_s,     u"edtName"_s,       u"edtPhone"_s,
                                             u"dtpArriveDate"_s, u"dtpArriveTime"_s, u"dtpHoldDate"_s,
                                             u"dtpHoldTime"_s,   u"Memo1"_s,         u"Button1"_s,
                                             u"Button2"_s};
    }
    // Builds the chosen window, presses Tab from the start widget and records each named widget
    // reached, until the expected count is reached.
    void tabOrder() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, window);
        QFETCH(QString, start);
        QFETCH(bool, ctrlTab);
        QFETCH(QStringList, order);
        // Both windows are owned through their QDialog base, so one pointer serves either row.
        std::unique_ptr<QDialog> w;
        if (window == u"checkin"_s) {
            auto* k = new Tkaidan(m_hotel->dm());
            k->setRoom(u"101"_s, u"新开"_s);
            w.reset(k);
        } else {
            auto* r = new Tyuding(m_hotel->dm());
            r->setRoom(u"201"_s);
            w.reset(r);
        }
        w->show();
        w->activateWindow();
        // Focus only moves while the window is active, so the test waits for activation, not just
        // for exposure.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The named widget that has the focus (a picker's or box's inner edit counts as the picker).
        auto focused = [] {
            QWidget* f = QApplication::focusWidget();
            // Walks up from the focus widget past unnamed widgets and Qt's internal qt_ ones, to
            // the nearest named ancestor.
            while (f && (f->objectName().isEmpty() || f->objectName().startsWith(u"qt_"_s)))
                f = f->parentWidget();
            return f ? f->objectName() : QString();
        };
        w->findChild<QWidget*>(start)->setFocus(Qt::TabFocusReason);
        if (ctrlTab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        // A date or time picker takes Tab through its sections first; it counts once.
        QStringList seen{focused()};
        // A repeat of the last name is not recorded, so a picker that takes several Tabs for its
        // sections counts once; 40 presses is the cap if focus never reaches the expected count.
        for (int i = 0; i < 40 && seen.size() < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (focused() != seen.last())
                seen << focused();
        }
        QCOMPARE(seen, order);
    }

    // The time pickers take a time typed straight through; a digit that makes no time is dropped.
    void timeTyped_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QTime>("time");
        QTest::newRow("1830") << "1830" << QTime(18, 30);
        QTest::newRow("18:30") << "18:30" << QTime(18, 30);
        QTest::newRow("930") << "930" << QTime(9, 30);
        QTest::newRow("0930") << "0930" << QTime(9, 30);
        QTest::newRow("9:05") << "9:05" << QTime(9, 5);
        QTest::newRow("183015") << "183015" << QTime(18, 30, 15);
        QTest::newRow("18:30:15") << "18:30:15" << QTime(18, 30, 15);
        QTest::newRow("1860, minute 60 dropped") << "1860" << QTime(18, 6);
        QTest::newRow("0000") << "0000" << QTime(0, 0);
        QTest::newRow("2359") << "2359" << QTime(23, 59);
    }
    // Types the keys into both time pickers of the reservation window, then saves and checks the
    // stored arrival time.
    void timeTyped() {
        HOTEL_REQUIRE_ENGINE();
        QFETCH(QString, keys);
        QFETCH(QTime, time);
        Tyuding w(m_hotel->dm());
        w.setRoom(u"201"_s);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (QTimeEdit* picker : {w.arriveTime(), w.holdTime()}) {
            picker->setFocus(Qt::TabFocusReason);
            // Keys go to the focus widget, the picker's inner edit, as they would from a keyboard.
            QTest::keyClicks(QApplication::focusWidget(), keys);
            QCOMPARE(picker->time(), time);
        }
        // Up still steps the section under the cursor once typing is over.
        if (time.hour() < 23) {
            w.holdTime()->setCurrentSection(QDateTimeEdit::HourSection);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QCOMPARE(w.holdTime()->time(), time.addSecs(3600));
        }
        type(w.nameEdit(), u"王五"_s);
        type(w.phoneEdit(), u"13800000000"_s);
        w.holdDate()->setDate(QDate(2025, 3, 11));
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages.last(), u"预定信息录入完毕"_s);
        // Only the last eight characters, the time part of 预抵时间, are compared with the typed time.
        QCOMPARE(m_hotel->scalar(u"select 预抵时间 from 预定信息"_s).right(8), time.toString(u"HH:mm:ss"_s));
    }

    // Books 201, then finds, edits, filters and cancels the booking through the query window.
    void reservationAndQuery() {
        HOTEL_REQUIRE_ENGINE();
        Tyuding w(m_hotel->dm());
        w.setRoom(u"201"_s);
        w.show();
        QCOMPARE(child<QLabel>(&w, "lblType")->text(), u"标准间"_s);
        QCOMPARE(w.guestsEdit()->text(), u"1"_s);
        type(w.nameEdit(), u"王五"_s);
        type(w.phoneEdit(), u"13800000000"_s);
        w.arriveTime()->setTime(QTime(18, 0));
        w.holdDate()->setDate(QDate(2025, 3, 11));
        w.holdTime()->setTime(QTime(12, 0));
        w.remarkEdit()->setPlainText(u"靠窗"_s);
        saveShot(&w, u"Tyuding"_s);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages.last(), u"预定信息录入完毕"_s);
        // Only the first field of room(), the room's state, is checked.
        QCOMPARE(room(u"201"_s).section(u' ', 0, 0), u"预定"_s);

        TFyuyue_xinxi_chaxun q(m_hotel->dm());
        q.show();
        q.showRoom(u"201"_s);
        QCOMPARE(q.grid()->rowCount(), 1);
        // Column 4 of the query grid is the arrival time, shown with seconds.
        QCOMPARE(q.grid()->item(0, 4)->text(), u"2025-03-10 18:00:00"_s);
        QCOMPARE(q.remarkEdit()->toPlainText(), u"靠窗"_s);
        q.grid()->item(0, 1)->setText(u"王六"_s);
        // saveRow writes the edited grid row back to 预定信息.
        q.saveRow(0);
        QCOMPARE(m_hotel->scalar(u"select 宾客姓名 from 预定信息"_s), u"王六"_s);
        // An edit is kept when the window closes; a hold before the arrival keeps it open.
        q.grid()->item(0, 5)->setText(u"2025-03-10 17:00:00"_s);
        // Closing saves pending edits first; a hold time earlier than arrival is refused with a
        // message and keeps the window open.
        q.close();
        QVERIFY(q.isVisible());
        QCOMPARE(m_messages.last(), u"保留时间不能早于预抵时间"_s);
        q.grid()->item(0, 5)->setText(u"2025-03-11 12:00:00"_s);
        q.grid()->item(0, 1)->setText(u"王七"_s);
        // With a valid hold time, the close saves the new name and the window shuts.
        q.close();
        QVERIFY(!q.isVisible());
        QCOMPARE(m_hotel->scalar(u"select 宾客姓名 from 预定信息"_s), u"王七"_s);
        q.show();
        q.showRoom(u"201"_s);
        q.roomBox()->setChecked(false);
        q.dateBox()->setChecked(true);
        q.fromDate()->setDate(QDate(2025, 3, 11));
        q.toDate()->setDate(QDate(2025, 3, 12));
        // The date filter excludes the booking, which arrives before the range; unticking the
        // filter finds it again.
        q.queryClick();
        QCOMPARE(q.grid()->rowCount(), 0);
        q.dateBox()->setChecked(false);
        q.queryClick();
        QCOMPARE(q.grid()->rowCount(), 1);
        saveShot(&q, u"TFyuyue_xinxi_chaxun"_s);
        q.grid()->setCurrentCell(0, 0);
        // The confirmation hook answers yes (m_confirm is true), so the booking leaves the grid;
        // the room's state is then checked to still read 预定.
        q.cancelClick();
        QCOMPARE(m_messages.last(), u"确实要取消预定吗？"_s);
        QCOMPARE(q.grid()->rowCount(), 0);
        QCOMPARE(room(u"201"_s).section(u' ', 0, 0), u"预定"_s);
    }
};

// Creates the QApplication that the widgets need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(TestFrontDeskWindows)
#include "tst_frontdeskwindows.moc"
