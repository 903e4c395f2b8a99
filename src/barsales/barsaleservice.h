#pragma once

#include "billing/checkoutservice.h"
#include "core/money.h"
#include "reports/reportdata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class DbSession;
class Clock;
struct AppSettings;

// A bar counter sale (吧台销售): the lines in progress live in the scratch table 销售临时表 under a
// key of their own (`时间`), so that windows, programs and hotelctl runs sharing the machine's
// scratch database never see each other's sale; the settlement writes the bill, issues the stock,
// takes a stored-value payment and credits points in one transaction on the main database, and
// empties the lines only after that has been committed.
class BarSaleService {
public:
    static inline const QString kRetail = QStringLiteral("吧台零售");
    static inline const QString kRetailFree = QStringLiteral("吧台零售免单");
    static inline const QString kEmpty = QStringLiteral("无购买商品记录！！");
    // Far above any real sale, and small enough that the products stay exact.
    static inline const Money kMaxQuantity = Money::fromInt(99999);

    struct Goods {
        QString code, name;
        Money price, cost;
    };
    struct Line {
        qint64 row = 0; // the line's place in the working table
        QString code, name;
        Money price, quantity, rate, amount, cost;
    };
    // The pages of the payment prompt.
    enum class Page { Cash = 0, Signed = 1, Mixed = 2 };
    struct Payment {
        Page page = Page::Cash;
        Money received;                   // cash page: 收取
        QString signer;                   // sign page: 签单人签字
        CheckoutService::Tenders tenders; // mixed page (the stored-value card is the member's)
    };
    struct Sale {
        QString cardNo; // the member box (empty: no member)
        bool free = false;
        QString note; // 免单说明
        Payment payment;
    };
    struct Result {
        QString billNo;
        qint64 totalNo = 0;
        QDateTime at;
        Money total;
        QList<Line> lines;
        Payment payment;
        bool free = false;
        CheckoutService::Settlement settlement;
        QString cardNo, memberName;
        Money pointsAfter, balanceAfter;
    };

    // `key` names this sale's rows in the working table; by default one of this process's own.
    BarSaleService(const DbSession& main, const DbSession& scratch, const AppSettings& settings,
                   const Clock& clock, QString key = processKey());

    // A key no other process shares (the process id alone could come back after a crash).
    static QString processKey();
    // A key of its own for each window of one program.
    static QString newKey();
    const QString& key() const { return m_key; }

    // Catalogue: every item; items whose code or pinyin contains `text`; items whose code or
    // pinyin is exactly `text`.
    QList<Goods> catalogue() const;
    QList<Goods> search(const QString& text) const;
    QList<Goods> exact(const QString& text) const;
    // The one item a code, pinyin or name finds; HotelError when none or several do.
    Goods only(const QString& text) const;

    // The working lines, first to last, and their total.
    QList<Line> lines() const;
    Money total() const;
    // One line per name: a new line of quantity 1, or one more on the existing line at its rate.
    Line add(const Goods& goods) const;
    // Rate in percent of the full price (above 0, at most 100).
    void setRate(qint64 row, Money rate) const;
    // Quantity above 0, at most kMaxQuantity.
    void setQuantity(qint64 row, Money quantity) const;
    void remove(qint64 row) const;
    void clear() const;

    // The member box's card, refused unless exactly one card carries the number.
    std::optional<MemberCards::Card> member(const QString& cardNo) const;

    // Settles the working lines in one transaction: bill header (numbers taken as check-out takes
    // them) and lines, stock issued from the default warehouse, stored value taken, points
    // credited. The lines are emptied only after the commit; any failure leaves them and the
    // database as they were and raises the reason.
    Result settle(const Sale& sale) const;

    // The variables and lines of 吧台报表1.
    static ReportData receipt(const Result& r, const AppSettings& settings);
    // The print switch 打印功能 of tsyq.ini in the hotel folder.
    static bool printEnabled(const QString& home);
    static void setPrintEnabled(const QString& home, bool on);

private:
    Line line(qint64 row) const;
    void store(const Line& l) const;
    CheckoutService::Settlement settlementOf(const Sale& sale, Money total,
                                             const std::optional<MemberCards::Card>& card) const;

    const DbSession& m_main;
    const DbSession& m_scratch;
    const AppSettings& m_settings;
    const Clock& m_clock;
    QString m_key;
};
