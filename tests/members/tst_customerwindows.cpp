/*
 * Drives the member windows through their widgets against a seeded demo hotel database, with the
 * clock fixed at kNow, and checks both what the windows show and what is written to the member
 * tables. Each test runs between init, which builds a fresh TestHotel, resets AppSettings and
 * installs UiPrompt hooks, and cleanup, which removes the hooks and the hotel. The hooks collect
 * message and confirmation texts in m_messages and answer confirmations with m_confirm. They also
 * pass any modal dialog to m_modal, which a test sets to fill and accept the dialog in place of a
 * user; while m_modal is unset, dialogs are rejected.
 */
#include "../billing/settlementdata.h"
#include "basedata/hotelsetup.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/sqlquery.h"
#include "frontdesk/ui/Tkaidan.h"
#include "frontdesk/ui/receiptprinter.h"
#include "members/ui/TFhuifang_chaxun.h"
#include "members/ui/TFjifen_duihuan.h"
#include "members/ui/TFjifen_duihuan_chaxun.h"
#include "members/ui/TFkehu_huifang.h"
#include "members/ui/Tkehu_add.h"
#include "members/ui/Tkehu_list.h"
#include "support/testhotel.h"
#include "support/windowdriver.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

using namespace SettlementData;

namespace {

using WindowDriver::child;
using WindowDriver::saveShot;
using WindowDriver::type;

// Fixed current time installed on the Clock in init; the default dates in the windows and the
// dates written to records, such as the follow-up date checked later, come from it.
const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 0));

// Linear scan of the grid's model for the first row whose text in the named column equals value;
// returns -1 when nothing matches, so callers check row >= 0 before using the result.
int rowOf(const DataGrid* grid, const QString& field, const QString& value) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->text(r, field) == value)
            return r;
    return -1;
}

} // namespace

class TestCustomerWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHotel> h;
    // Message and confirmation texts received by the UiPrompt hooks, in order; tests compare it
    // with the exact list of expected messages.
    QStringList m_messages;
    // Acts as the user of a modal dialog: it receives the dialog, may fill and accept it, and
    // returns the result code.
    std::function<int(QDialog*)> m_modal;
    // Answer given to each confirmation question; init sets it back to true.
    bool m_confirm = true;

    const DbSession& db() const { return h->db(); }

    // Fills the customer window the way the receptionist does.
    static void fillCustomer(Tkehu_add* w, const QString& name, const QString& phone, const QString& card,
                             const QString& balance = {}) {
        type(w->nameEdit(), name);
        type(w->phoneEdit(), phone);
        type(w->cardEdit(), card);
        // Address, unit and ID number are always the same, so the check-in test can compare the ID
        // number and company copied into Tkaidan.
        type(w->addressEdit(), u"杭州市西湖路1号"_s);
        type(w->unitEdit(), u"西湖公司"_s);
        type(w->idNumberEdit(), u"330106199001010099"_s);
        // The balance is typed even when empty, which clears the field; the refusal test passes
        // letters here to reach the number check.
        type(w->balanceEdit(), balance);
        w->sexBox()->setCurrentText(u"女"_s);
        w->birthEdit()->setDate(QDate(1990, 1, 1));
    }

private slots:
    void init() {
        HOTEL_REQUIRE_ENGINE();
        h = std::make_unique<TestHotel>();
        // The clock is fixed before seeding, so seedDemo and the windows both see kNow.
        Clock::instance().fix(kNow);
        {
            // Basics and demo data are written in one transaction that is committed before any
            // window opens.
            Transaction tx(db());
            HotelSetup::writeBasics(db(), HotelSetup::kDemoHotelName);
            HotelSetup::seedDemo(db(), kNow);
            tx.commit();
        }
        AppSettings& s = AppSettings::instance();
        // Replaces the shared settings singleton with a default-constructed one, so no value set
        // by an earlier test carries over.
        s = AppSettings();
        TestHotel::grantAllRights(s);
        s.operatorName = u"admin"_s;
        s.defaultWarehouse = HotelSetup::kDefaultWarehouse;
        s.hotelName = HotelSetup::kDemoHotelName;
        m_messages.clear();
        m_modal = nullptr;
        m_confirm = true;
        // The three hooks, in order: plain message; confirmation, which records its text and
        // returns m_confirm; modal dialog, which is handed to m_modal or rejected when m_modal is
        // unset. The lambdas capture this, and cleanup clears them.
        UiPrompt::setHooks({[this](const QString& t) { m_messages << t; },
                            [this](const QString&, const QString& t) {
                                m_messages << t;
                                return m_confirm;
                            },
                            [this](QDialog* d) { return m_modal ? m_modal(d) : int(QDialog::Rejected); }});
        // Receipt printing is replaced by a hook that does nothing.
        ReceiptPrinter::setHook([](const QString&, const ReportData&) {});
    }
    void cleanup() {
        // Hooks are cleared before the hotel is reset.
        UiPrompt::clearHooks();
        ReceiptPrinter::setHook({});
        h.reset();
    }

    // A customer created from the check-in window's empty "查询" is listed, picked back into the
    // check-in window and checked in with its card.
    void newCustomerPickedIntoCheckIn() {
        Tkaidan w(h->dm());
        w.setRoom(u"101"_s, u"新开"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The name is empty when the lookup is pressed, so the list opens unfiltered in 开单 mode.
        // Only the prefix of the count label is checked, because the count depends on the demo
        // data.
        QVERIFY(child<QLineEdit>(&w, "edtName")->text().isEmpty());
        child<QPushButton>(&w, "btnNameLookup")->click();
        auto* list = w.findChild<Tkehu_list*>();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->mode(), u"开单"_s);
        QVERIFY(list->countLabel()->text().startsWith(u"查询结果：共有"_s));

        // The list's New button opens Tkehu_add through the modal hook. This hook shows the
        // dialog, fills it with a name mixing an apostrophe and Chinese letters and a stored value
        // of 100, presses OK directly and returns the dialog's result. Any other dialog is
        // rejected.
        m_modal = [this](QDialog* d) {
            auto* add = qobject_cast<Tkehu_add*>(d);
            if (!add)
                return int(QDialog::Rejected);
            d->show();
            fillCustomer(add, u"O'Neil 林"_s, u"13712345678"_s, u"VIP0001"_s, u"100"_s);
            saveShot(d, u"Tkehu_add"_s);
            add->Button1Click();
            return d->result();
        };
        child<QPushButton>(list, "btnNew")->click();
        // An empty message list means the add went through with no refusal or warning.
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
        const int row = rowOf(list->grid(), u"卡号"_s, u"VIP0001"_s);
        QVERIFY(row >= 0);
        // The stored value typed as 100 comes back through the list as money.
        QCOMPARE(list->grid()->model()->money(row, u"储值金额"_s), m(u"100"_s));
        saveShot(list, u"Tkehu_list"_s);
        // Activating the row picks the customer into the check-in window.
        emit list->grid()->activated(row);
        // Lets queued events run so the list can close before it is checked.
        QCoreApplication::processEvents();
        // The list counts as closed whether it was deleted or only hidden.
        QVERIFY(!w.findChild<Tkehu_list*>() || !w.findChild<Tkehu_list*>()->isVisible());
        QCOMPARE(child<QLineEdit>(&w, "edtName")->text(), u"O'Neil 林"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtCard")->text(), u"VIP0001"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtPhone")->text(), u"13712345678"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtIdNumber")->text(), u"330106199001010099"_s);
        QCOMPARE(child<QLineEdit>(&w, "edtCompany")->text(), u"西湖公司"_s);

        // The named look-up finds the new customer too.
        type(child<QLineEdit>(&w, "edtCard"), QString());
        // With the card cleared, the lookup runs on the name now filled in, and the single match
        // puts the card back.
        child<QPushButton>(&w, "btnNameLookup")->click();
        QCOMPARE(child<QLineEdit>(&w, "edtCard")->text(), u"VIP0001"_s);
        // Button1 checks the guest into room 101. The 酒店手牌表 row for 101 is expected to carry the
        // apostrophe name unchanged and the card, and 会员卡明细表 is expected to hold exactly one row
        // for VIP0001.
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(value(db(), u"select 主客姓名 from 酒店手牌表 where 手牌号='101'"_s), u"O'Neil 林"_s);
        QCOMPARE(value(db(), u"select 会员卡号 from 酒店手牌表 where 手牌号='101'"_s), u"VIP0001"_s);
        QCOMPARE(value(db(), u"select count(*) from 会员卡明细表 where 卡号='VIP0001'"_s), u"1"_s);
    }

    // The customer window refuses with its messages and stays open; nothing is written.
    void customerWindowRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        // Each row leaves exactly one field bad, and the window must report only that field's
        // message.
        QTest::newRow("no name") << QString() << u"1"_s << QString() << u"请填写客户姓名！！"_s;
        QTest::newRow("no phone") << u"甲"_s << QString() << QString() << u"请填写电话号码！！"_s;
        QTest::newRow("balance in letters")
            << u"甲"_s << u"1"_s << u"一百"_s << u"“一百”不是有效的数字！！"_s;
    }
    void customerWindowRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, balance);
        QFETCH(QString, message);
        // Card count taken before the attempt, to show that nothing was inserted.
        const QString before = value(db(), u"select count(*) from 会员卡表"_s);
        Tkehu_add w(h->dm());
        w.setAdd();
        w.show();
        fillCustomer(&w, name, phone, u"NEW1"_s, balance);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{message});
        // After a refusal the window stays open.
        QVERIFY(w.isVisible());
        QCOMPARE(value(db(), u"select count(*) from 会员卡表"_s), before);
    }

    // Choosing a card type sets its rate (unknown types: "10"); editing keeps the stored value.
    void editAndDeleteFromTheList() {
        // Card types are cut down to 银卡 with rate 9, so any other type name counts as unknown.
        SqlQuery(db(), u"delete from 会员卡类型"_s).exec();
        SqlQuery(db(), u"insert into 会员卡类型 (会员卡类型,折扣率) values ('银卡',9)"_s).exec();
        // E1 has no stored value and 40 points; E2 has 25 stored, which matters for the delete
        // check below.
        card(db(), u"E1"_s, u"10"_s, u"0"_s, u"40"_s);
        card(db(), u"E2"_s, u"10"_s, u"25"_s);
        Tkehu_list list(h->dm());
        // The search text E matches both cards.
        list.setSearchText(u"E"_s);
        list.show();
        QCOMPARE(list.customers().size(), 2);
        QCOMPARE(list.countLabel()->text(), u"查询结果：共有2条记录符合查询条件"_s);
        list.grid()->view()->setCurrentIndex(list.grid()->view()->model()->index(0, 0));
        // The edit hook returns -1 or -2 when a rate check fails, so the comparison with Accepted
        // fails with a value that shows which check failed.
        m_modal = [](QDialog* d) {
            auto* add = qobject_cast<Tkehu_add*>(d);
            d->show();
            type(add->phoneEdit(), u"0571-1"_s);
            add->typeBox()->setCurrentText(u"银卡"_s);
            emit add->typeBox()->textActivated(u"银卡"_s);
            if (add->rateEdit()->text() != u"9"_s)
                return -1;
            // An unknown type falls back to rate 10, and the balance field is read-only while
            // editing.
            emit add->typeBox()->textActivated(u"钻石卡"_s);
            if (add->rateEdit()->text() != u"10"_s || !add->balanceEdit()->isReadOnly())
                return -2;
            add->typeBox()->setCurrentText(u"银卡"_s);
            emit add->typeBox()->textActivated(u"银卡"_s);
            // The 99999 typed here has no effect: after saving, E1's stored value is still 0.
            type(add->balanceEdit(), u"99999"_s);
            add->Button1Click();
            return d->result();
        };
        // -100 means the dialog was never opened.
        int edited = -100;
        // The current hook is copied first, so the wrapper calls the copy and not itself through
        // m_modal.
        const auto hook = m_modal;
        // Wraps the hook to record its return value, which the button's own handling doesn't
        // expose.
        m_modal = [&edited, hook](QDialog* d) { return edited = hook(d); };
        child<QPushButton>(&list, "btnEdit")->click();
        QCOMPARE(edited, int(QDialog::Accepted));
        QCOMPARE(value(db(), u"select 联系电话 from 会员卡表 where 卡号='E1'"_s), u"0571-1"_s);
        QCOMPARE(value(db(), u"select 折扣率 from 会员卡表 where 卡号='E1'"_s), u"9"_s);
        // The edit leaves points unchanged.
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表 where 卡号='E1'"_s), m(u"40"_s));
        QCOMPARE(moneyOf(db(), u"select 储值金额 from 会员卡表 where 卡号='E1'"_s), m(u"0"_s));

        // Delete asks first; a card holding stored value stays.
        const int funded = rowOf(list.grid(), u"卡号"_s, u"E2"_s);
        // E2 holds 25 in stored value.
        list.grid()->view()->setCurrentIndex(list.grid()->view()->model()->index(funded, 0));
        // First delete: the confirmation is answered no, so only the question is recorded and
        // nothing is removed.
        m_confirm = false;
        child<QPushButton>(&list, "btnDelete")->click();
        QCOMPARE(m_messages, QStringList{u"确实要删除吗？"_s});
        m_confirm = true;
        m_messages.clear();
        // Second delete, answered yes: the question is followed by a refusal that names the 25
        // still on the card.
        child<QPushButton>(&list, "btnDelete")->click();
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_messages[1].startsWith(u"该客户的会员卡还有储值金额25元"_s));
        const int plain = rowOf(list.grid(), u"卡号"_s, u"E1"_s);
        list.grid()->view()->setCurrentIndex(list.grid()->view()->model()->index(plain, 0));
        // E1, with nothing stored, is deleted, leaving one of the two cards.
        child<QPushButton>(&list, "btnDelete")->click();
        QCOMPARE(value(db(), u"select count(*) from 会员卡表 where 卡号 in ('E1','E2')"_s), u"1"_s);
    }

    // Redemption: a partial number matching two members opens the list to pick one; 200 of 500
    // leaves 300; a missing member and letters for points are refused.
    void redemptionWindow() {
        // JF-01 holds 500 points and JF-02 holds 80; both numbers start with JF-0.
        card(db(), u"JF-01"_s, u"10"_s, u"0"_s, u"500"_s);
        card(db(), u"JF-02"_s, u"10"_s, u"0"_s, u"80"_s);
        TFjifen_duihuan w(h->dm());
        w.show();
        // With no member chosen, the customer id shows 无 and the date defaults to the day of the
        // fixed clock.
        QCOMPARE(w.customerIdEdit()->text(), u"无"_s);
        QCOMPARE(w.dateEdit()->date(), kNow.date());
        type(w.goodsEdit(), u"毛巾"_s);
        type(w.costEdit(), u"200"_s);
        // Saving without a member is refused before anything else is checked.
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"请先选择兑换积分的会员！！"_s});
        m_messages.clear();

        // Button3 looks up the partial number. Because it matches both cards, it reports the
        // ambiguity and opens the pick list in 积分兑换 mode, with the typed text copied into its code
        // field.
        type(w.cardEdit(), u"JF-0"_s);
        child<QPushButton>(&w, "Button3")->click();
        QCOMPARE(m_messages,
                 QStringList{
                     u"对不起，您设置的搜索条件太简单，找到的客户数量不唯一，无法进行准确的客户定位！！"_s});
        Tkehu_list* list = w.pickList();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->mode(), u"积分兑换"_s);
        QCOMPARE(list->codeEdit()->text(), u"JF-0"_s);
        QCOMPARE(list->customers().size(), 2);
        // Picking JF-01 fills the name, points and card fields.
        emit list->grid()->activated(rowOf(list->grid(), u"卡号"_s, u"JF-01"_s));
        QCOMPARE(w.nameEdit()->text(), u"会员JF-01"_s);
        QCOMPARE(w.pointsEdit()->text(), u"500"_s);
        QCOMPARE(w.cardEdit()->text(), u"JF-01"_s);
        saveShot(&w, u"TFjifen_duihuan"_s);

        m_messages.clear();
        // Letters and then more points than held (600 > 500) are each refused, and no redemption
        // record is written.
        type(w.costEdit(), u"两百"_s);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"“两百”不是有效的数字！！"_s});
        type(w.costEdit(), u"600"_s);
        m_messages.clear();
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"该会员当前积分只有500，不足以兑换600积分！！"_s});
        QCOMPARE(value(db(), u"select count(*) from 积分兑换记录"_s), u"0"_s);

        // 200 of 500 is accepted: the window closes and 300 points remain.
        type(w.costEdit(), u"200"_s);
        m_messages.clear();
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"录入完毕"_s});
        QVERIFY(!w.isVisible());
        QCOMPARE(moneyOf(db(), u"select 当前积分 from 会员卡表 where 卡号='JF-01'"_s), m(u"300"_s));
        QCOMPARE(value(db(), u"select 兑换礼品 from 积分兑换记录"_s), u"毛巾"_s);

        // An unknown number: the member is cleared to "无".
        w.show();
        // The window is shown again; an unknown number resets the member to 无.
        type(w.cardEdit(), u"ZZZ"_s);
        m_messages.clear();
        child<QPushButton>(&w, "Button3")->click();
        QCOMPARE(w.customerIdEdit()->text(), u"无"_s);
        QCOMPARE(m_messages,
                 QStringList{u"没有找到该客户信息，自动识别为新客户，如果您认为是老客户，请重新选择"_s});
        // Exactly one match fills the fields without the list.
        type(w.cardEdit(), u"JF-02"_s);
        // With exactly one match, the lookup fills the fields directly.
        child<QPushButton>(&w, "Button3")->click();
        QCOMPARE(w.pointsEdit()->text(), u"80"_s);
    }

    // The query lists every record without conditions; a one-day range covers the whole day.
    void redemptionQueryWindow() {
        card(db(), u"Q1"_s, u"10"_s, u"0"_s, u"500"_s);
        // Three records: one on the day before kNow and two on kNow's day, one of those under a
        // name with an apostrophe. Points are inserted as raw stored integers, so 3000000 reads
        // back through money() as 300, a scale of 10000.
        SqlQuery(
            db(),
            u"insert into 积分兑换记录 (客户编号,客户姓名,兑换日期,兑换礼品,兑换积分,备注) values "
            "('1','会员Q1','2025-03-09','毛巾',1000000,''),('1','会员Q1','2025-03-10','杯子',2000000,''),"
            "('1','O''Hara','2025-03-10','毛巾',3000000,'')"_s)
            .exec();
        TFjifen_duihuan_chaxun w(h->dm());
        w.show();
        // With no condition ticked, all three rows are listed.
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 3);
        // Ticking the date range with its default dates keeps only the two rows of kNow's day.
        w.dateCheck()->setChecked(true);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        // The name filter, which contains an apostrophe, leaves the single O'Hara row, 300 points.
        w.nameCheck()->setChecked(true);
        type(w.nameEdit(), u"O'Hara"_s);
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(w.grid()->model()->money(0, u"兑换积分"_s), m(u"300"_s));
        saveShot(&w, u"TFjifen_duihuan_chaxun"_s);
    }

    // Batch follow-up: ticked candidates move over and back; one record each; the query's
    // customer box matches 客户姓名.
    void followUpEntryAndQuery() {
        // H2 is renamed D'Arcy so that name searches and saved records pass through a quote.
        card(db(), u"H1"_s, u"10"_s, u"0"_s);
        card(db(), u"H2"_s, u"10"_s, u"0"_s);
        SqlQuery(db(), u"update 会员卡表 set 姓名='D''Arcy' where 卡号='H2'"_s).exec();
        TFkehu_huifang w(h->dm());
        w.show();
        w.nameCheck()->setChecked(true);
        type(w.nameEdit(), u"D'Ar"_s);
        // Button3 fills the candidate table: the name D'Ar matches only H2 and the card H1 matches
        // only H1. With nothing ticked, the whole list is loaded for the next steps.
        child<QPushButton>(&w, "Button3")->click();
        QCOMPARE(w.candidates()->rowCount(), 1);
        w.nameCheck()->setChecked(false);
        w.cardCheck()->setChecked(true);
        type(w.cardEdit(), u"H1"_s);
        child<QPushButton>(&w, "Button3")->click();
        QCOMPARE(w.candidates()->rowCount(), 1);
        w.cardCheck()->setChecked(false);
        child<QPushButton>(&w, "Button3")->click();
        // Ticks the check box in column 0 of every row whose column 2 holds the given name.
        auto tick = [](QTableWidget* t, const QString& name) {
            for (int r = 0; r < t->rowCount(); ++r)
                if (t->item(r, 2)->text() == name)
                    t->item(r, 0)->setCheckState(Qt::Checked);
        };
        tick(w.candidates(), u"会员H1"_s);
        tick(w.candidates(), u"D'Arcy"_s);
        // Button4 moves ticked candidates into the chosen table and Button5 moves ticked chosen
        // rows back, leaving only D'Arcy.
        child<QPushButton>(&w, "Button4")->click();
        QCOMPARE(w.chosen()->rowCount(), 2);
        tick(w.chosen(), u"会员H1"_s);
        child<QPushButton>(&w, "Button5")->click();
        QCOMPARE(w.chosen()->rowCount(), 1);
        // The staff name contains an apostrophe; the failure result and its reason are expected to
        // be saved with the record.
        w.staffBox()->setCurrentText(u"小'李"_s);
        w.failureRadio()->setChecked(true);
        type(w.reasonEdit(), u"无人接听"_s);
        w.remarkEdit()->setPlainText(u"再打"_s);
        saveShot(&w, u"TFkehu_huifang"_s);
        // Saving writes one 回访记录 row for each chosen customer, dated from the fixed clock, and
        // empties the chosen table.
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"成批回访录入完毕"_s});
        QCOMPARE(w.chosen()->rowCount(), 0);
        QCOMPARE(value(db(), u"select 客户姓名 from 回访记录"_s), u"D'Arcy"_s);
        QCOMPARE(value(db(), u"select 成功失败 from 回访记录"_s), u"失败"_s);
        QCOMPARE(value(db(), u"select 回访日期 from 回访记录"_s), u"2025-03-10"_s);
        // Nobody chosen: refused.
        m_messages.clear();
        // A second save with nobody chosen is refused and adds no row.
        child<QPushButton>(&w, "Button1")->click();
        QCOMPARE(m_messages, QStringList{u"请先选择回访的客户！！"_s});
        QCOMPARE(value(db(), u"select count(*) from 回访记录"_s), u"1"_s);

        TFhuifang_chaxun q(h->dm());
        q.show();
        q.dateCheck()->setChecked(true);
        // The date range alone finds the record; adding the customer and staff filters still finds
        // it with its failure reason.
        child<QPushButton>(&q, "Button1")->click();
        QCOMPARE(q.grid()->model()->rowCount(), 1);
        q.customerCheck()->setChecked(true);
        q.customerBox()->setCurrentText(u"D'Arcy"_s);
        q.staffCheck()->setChecked(true);
        q.staffBox()->setCurrentText(u"小'李"_s);
        child<QPushButton>(&q, "Button1")->click();
        QCOMPARE(q.grid()->model()->rowCount(), 1);
        QCOMPARE(q.grid()->model()->text(0, u"失败原因"_s), u"无人接听"_s);
        saveShot(&q, u"TFhuifang_chaxun"_s);
        // Switching the customer to 会员H1 finds nothing.
        q.customerBox()->setCurrentText(u"会员H1"_s);
        child<QPushButton>(&q, "Button1")->click();
        QCOMPARE(q.grid()->model()->rowCount(), 0);
        // A range covering only the day after kNow leaves the record out even with the customer
        // filter off.
        q.fromEdit()->setDate(kNow.date().addDays(1));
        q.toEdit()->setDate(kNow.date().addDays(1));
        q.customerCheck()->setChecked(false);
        child<QPushButton>(&q, "Button1")->click();
        QCOMPARE(q.grid()->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestCustomerWindows)
#include "tst_customerwindows.moc"
