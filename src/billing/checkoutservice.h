#pragma once

#include "billing/billnumbers.h"
#include "core/money.h"
#include "members/membercards.h"
#include "reports/reportdata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbSession;
class Clock;
struct AppSettings;

// The settlement of a room's bill group (宾客结帐): totals with member discount, rounding and
// deposit, and the check-out itself — bill header and lines, rooms dirty, card debited and
// credited with points, open lines removed — in one transaction. The window and hotelctl both
// settle through here.
class CheckoutService {
public:
    struct Line {
        qint64 id = 0;
        QString room, item, technician, returned, returnReason, operatorName, discountFlag;
        Money price, quantity, amount;
        QDateTime time;
    };
    struct RoomInfo {
        QString room, mainRoom, state, cardNo, guestName, guestSex, idNumber, checkInOperator;
        QDateTime checkInTime;
        Money roomRatio, listPrice, paidPrice;
    };
    enum class PayMode { Cash, StoredValue };

    // What the cashier chose; everything else is read from the database.
    struct Options {
        QString room;
        bool memberMode = false; // 会员消费
        QString cardNo;          // 会员编号 (member mode only)
        QString writeOff = QStringLiteral("0");
        QString paid; // cash handed over (cash mode); empty counts as 0
        bool hang = false, waive = false;
        std::optional<QString> guestName; // default: the room's 主客姓名
        QString customerUnit, invoice = QStringLiteral("0"), remark;
        // The amount due the cashier saw; the settlement refuses when the bill changed since.
        std::optional<Money> expectedDue;
    };
    struct Quote {
        RoomInfo room;
        QList<Line> lines;
        std::optional<MemberCards::Card> card; // member mode and the card was found
        bool memberMode = false;
        PayMode mode = PayMode::Cash;
        QString rate = QStringLiteral("10");
        Money discountable, nonDiscountable, consumption, discountedValue, discount, writeOff;
        Money amountDue; // 应收金额
        Money deposit;   // 押    金
        Money netDue; // 实收金额 = 应收金额 − 押金 (what a hung bill still owes; 0 when waived)
        Money paid;   // cash handed over, or the part taken from the card
        Money paidTyped; // the paid amount as typed (refused when negative)
        Money deposited; // the part of 押金 that pays the bill: min(押金, 应收金额)
        Money change;    // 找    零 (a waived bill hands the deposit back)
        Money balance;   // 卡内余额
        QString cardNo, memberName, memberLevel, memberUnit, guestName;
        bool hang = false, waive = false;
        Money invoice;
        QString customerUnit, remark;
    };
    // The extra tenders of the mixed-tender settlement (联合结帐).
    struct Tenders {
        Money cash, voucher, creditCard, member, oneCard, change;
        QString creditCardNo, memberCardNo;
    };
    // How a bill was paid, as the bill header records it: the tenders as data. Every kind of
    // settlement is written from one of these by the same routine. An unset amount is stored as
    // null.
    struct Settlement {
        QString kind;                    // 类型: 现金, 会员卡, 挂单, 免单, 联合结帐
        std::optional<Money> cash;       // 现金收取
        std::optional<Money> cashHanded; // 收现金
        std::optional<Money> card;       // 会员卡收取
        std::optional<Money> voucher;    // 代金卷收取
        std::optional<Money> creditCard; // 信用卡收取
        std::optional<Money> oneCard;    // 一卡通支付
        QString creditCardNo;            // 信用卡号
        Money received;                  // 实收
        Money change;                    // 找零
        Money deposit;                   // 押金
        QString headerCardNo;            // 会员卡号 of the header
        QString customerUnit;            // 客户单位
        QString cardNo;                  // the card debited and credited with points
        Money debit;                     // taken from that card's stored value
        Money pointsBase;                // points earned when not only room charges count
        bool hung() const { return kind == QStringLiteral("挂单"); }
    };
    // The header columns besides the tenders: what the bill was for.
    struct BillHeader {
        QDateTime at;
        QString memberName, memberLevel, rate = QStringLiteral("10"), room, idNumber, remark;
        QDateTime checkInTime; // none: null
        Money due, consumption, discount, writeOff, invoice;
    };
    struct Result {
        QString billNo;
        qint64 totalNo = 0;
        QString type; // 类型 written
        Quote quote;
        QStringList rooms; // released, for the board
        QDateTime at;
        bool cardFound = false;
        Money balanceBefore, pointsAfter, balanceAfter;
        std::optional<Tenders> tenders; // set for a mixed-tender settlement
        Settlement settlement;          // what the header records
    };

    CheckoutService(const DbSession& db, const AppSettings& settings, const Clock& clock,
                    QString errorLogPath = QString());

    // The room's row; HotelError when there is no such room.
    RoomInfo room(const QString& room) const;
    // Every total the window shows, for these choices. Does not write.
    Quote quote(const Options& options) const;
    // The check-out. Validation messages come before anything is written; any error after that
    // rolls everything back, is appended to bug.txt and is raised as "结帐信息错误：" + its text.
    Result settle(const Options& options) const;
    // The mixed-tender check-out (Tlianhe_jiezhang) on the same bill group.
    Result settleMixed(const Options& options, const Tenders& tenders) const;

    // Takes the bill numbers and inserts the header of `h` paid as `s`, inside the caller's
    // transaction: the one routine every settlement (room or bar) writes its header with.
    static BillNumbers::Numbers insertBill(const DbSession& db, const BillHeader& h, const Settlement& s);
    // The checks of a mixed payment of `due`: the tenders add up to it exactly, none negative or
    // beyond an entry's bound, change only out of cash, a stored-value part only from an existing
    // card holding it. Does not write.
    void checkTenders(Money due, const Tenders& t) const;

    // The variables and lines of the bill template.
    static ReportData billReport(const Result& result, const AppSettings& settings);
    // The bill template file for the 默认自定义打印报表样式 setting (empty for an unknown style).
    static QString billTemplate(const AppSettings& settings);

    // What the tenders of a mixed-tender settlement cover: 应收金额 − 押金, none when the deposit
    // pays it all (what is left of the deposit is change).
    static Money tenderedDue(const Quote& q);
    // What of the deposit goes back to the guest: all of it on a waived bill, what the card left
    // unused of it when the card pays, else what it holds beyond the amount due.
    static Money depositBack(const Quote& q, bool mixedTenders);

    // 找零 of a quote for a given cash amount (what typing in the paid field shows).
    static Money changeFor(const Quote& q, Money paid) { return paid - q.netDue; }

private:
    // The group as its rows were locked for the check-out.
    struct Group {
        RoomInfo room;
        QStringList rooms; // in order
        Money deposit;     // of every room in the group
    };
    Quote quote(const Options& options, const Group* locked) const;
    Money discountedValue(const QList<Line>& lines, Money rateTenths) const;
    QList<Line> lines(const QString& mainRoom) const;
    static Money sumOf(const QList<Line>& lines, const QString& flag);
    Money roomChargeSum(const QString& mainRoom) const;
    void validateAmounts(const Quote& q) const;
    void validate(const Quote& q) const;
    void validateTenders(const Quote& q, const Tenders& t) const;
    Settlement settlementOf(const Quote& q, const std::optional<Tenders>& t) const;
    Result run(const Options& o, const std::optional<Tenders>& t) const;
    // Bill numbers, header, lines, rooms released, card debited and credited, open lines deleted.
    void write(const Quote& q, const Settlement& s, Result& r) const;
    Group lockGroup(const QString& room) const;
    // Copies the billed lines into 消费详细 under the bill's numbers and removes them from the open
    // lines (on the server also releasing the rooms, released at `at`).
    void moveLines(const Quote& q, const QString& billNo, qint64 totalNo, const QDateTime& at) const;
    [[noreturn]] void fail(const QString& text, const QDateTime& at, bool log) const;

    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
    QString m_errorLog;
};
