#pragma once

#include "core/money.h"
#include "queryrows.h"
#include "reports/reportdata.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DbSession;
class Clock;

// 交班管理: the takings of every settled bill not yet handed over, whoever settled it and on
// whichever station; the handover itself (one 交班管理 row, its number stamped on the bills it
// counted and on their lines); the open bills, lines and stock; the history of handovers.
class ShiftService {
public:
    // What the handover form shows; everything but the two entries comes from the database.
    struct Figures {
        qint64 latestNumber = 0; // 编号 of the latest handover, 0 when there is none
        QString periodStart;     // its 交班时间, or "2000-01-01 01:00:00"
        QDateTime at;            // when these figures were read
        Money previous;          // 前班结余
        Money cash;              // 现金收入
        Money hang;              // 挂帐金额
        Money stored;            // 储值卡收入
        Money voucher;           // 代金卷收入
        Money credit;            // 信用卡收入
        Money oneCard;           // 一卡通收入
        Money writeOff;          // 总抹零金额 (shown and printed, not stored)
        Money deposits;          // 未结账押金 (shown only)
        int openBills = 0;

        QString period() const;                                             // 当班时间
        Money takings() const { return cash + voucher + credit + oneCard; } // 营业款总额
        Money passedOn(Money handedIn, Money floatReceived) const {         // 交接金额
            return previous + takings() + floatReceived - handedIn;
        }
        // The same handover figures (time and deposits aside).
        bool sameAs(const Figures& o) const;
    };

    // One 交班管理 row.
    struct Record {
        qint64 number = 0;
        QString period, time, date, operatorName, successor;
        Money previous, cash, hang, stored, voucher, credit, oneCard, takings, handedIn, floatReceived,
            passedOn;
    };

    struct Outcome {
        bool done = false; // false: the figures changed since they were shown; nothing was written
        Figures figures;   // what was stored, or the new figures to show and ask again
        Record record;     // the stored row (done only)
        int stampedLines = 0;
    };

    static inline const QString kFirstStart = QStringLiteral("2000-01-01 01:00:00");
    static inline const QString kNote = QStringLiteral("注：挂帐金额、储值卡收入不包含在营业款总额内。");
    // Largest amount either entry takes.
    static constexpr qint64 kMaxEntryYuan = 100000000;

    ShiftService(const DbSession& db, const Clock& clock, QChar dateSeparator = u'-');

    // The figures of the open bills now (the form's opening).
    Figures current() const;

    // Reads "上交营业款" / "下放营业款": an empty text is 0; letters, a negative amount or more
    // than kMaxEntryYuan are refused with a message naming the caption.
    static Money parseEntry(const QString& text, const QString& caption);

    // 确定交班. In one transaction that no other handover runs beside (one station waits for the
    // other): takes every open bill, sums exactly the bills taken, and when those figures differ
    // from `shown` writes nothing and returns them (done = false) for the operator to confirm;
    // otherwise records the row with those figures and stamps the bills and their lines. The period
    // ends, and 交班时间 is, `shown.at`: the time the figures were read, as shown and printed.
    // Any error rolls everything back and is raised as a HotelError with its reason.
    Outcome handOver(const QString& operatorName, const Figures& shown, Money handedIn,
                     Money floatReceived) const;

    // Operators of 登陆, for the history's choice.
    QStringList operators() const;
    // Handovers by this operator on this day (an empty operator: everyone's).
    QList<Record> history(const QString& operatorName, const QDate& date) const;
    std::optional<Record> record(qint64 number) const;

    // The open bills, their lines, the stock on hand.
    QueryRows openBills() const;
    QueryRows openLines() const;
    QueryRows stock() const;
    // A past handover's bills, one bill's lines, all its lines, totals by item, room fee by price
    // and the room-fee lines of one price.
    QueryRows handoverBills(qint64 number) const;
    QueryRows billLines(const QString& billNo) const;
    QueryRows handoverLines(qint64 number) const;
    QueryRows handoverTotals(qint64 number) const;
    QueryRows roomFeeByPrice(qint64 number) const;
    QueryRows roomFeeLines(qint64 number, Money price) const;

    static QStringList billFields();
    static QStringList billTitles();
    static QStringList billMoneyFields();
    static QStringList lineFields();
    static QStringList lineMoneyFields();

    // The reports of "打印": 交接班记录, the built-in 交班帐单明细, 交班未结账菜品, 库存报表.
    static ReportData handoverReport(const Figures& f, Money handedIn, Money floatReceived,
                                     const QString& operatorName);
    static ReportData billListReport(const QueryRows& bills, const QString& operatorName,
                                     const QString& period);
    static ReportData linesReport(const QueryRows& lines);
    static ReportData stockReport(const QueryRows& stock);
    static QString handoverTemplate() { return QStringLiteral("交接班记录.frf"); }
    static QString linesTemplate() { return QStringLiteral("交班未结账菜品.frf"); }
    static QString stockTemplate() { return QStringLiteral("库存报表.frf"); }

private:
    Figures sums(const QString& where, qint64 number) const;

    const DbSession& m_db;
    const Clock& m_clock;
    QChar m_separator;
};
