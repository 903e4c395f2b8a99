#pragma once

#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbSession;
class Clock;
class SqlQuery;

// Hang bills (挂单): settled bills whose money is still owed, their search and repayment.
class HangBillService {
public:
    struct Bill {
        QString billNo;
        Money due, paid; // 应收 and 实收: a deposit set against the bill has paid part of it
        QString time, cardNo, name;
        Money owed() const { return due - paid; }
    };
    struct Repaid {
        Money due, change;     // due: what the bills still owed
        Money card, cash;      // taken from the card, and in cash (before change)
        bool fromCard = false; // part or all taken from the card's stored value
    };

    HangBillService(const DbSession& db, const Clock& clock) : m_db(db), m_clock(clock) {}

    // A member's hang bills (by card number).
    QList<Bill> byCard(const QString& cardNo) const;
    // Hang bills without a card whose name contains `name` (all of them for an empty name).
    QList<Bill> byName(const QString& name) const;
    // Hang bills hung from `from` to `to` (both days included).
    QList<Bill> inPeriod(const QDate& from, const QDate& to) const;

    // Repays every bill of `billNos` in full, in one transaction: each becomes "会员卡" (member
    // mode) or "现金", counted in this month and the next shift handover, for what it still owes
    // (应收 − 实收). In member mode with a card holding stored value, `cardAmount` (by default as
    // much as the card holds, up to the debt) is taken from the card and the card recorded on the
    // bills; `paidText` must cover the rest in cash ("请输入正确的付款金额！！"). A card pays only
    // its own bills and bills without a card. A bill another station repaid meanwhile stops the
    // whole repayment.
    Repaid repay(const QStringList& billNos, bool member, const QString& cardNo, const QString& paidText,
                 std::optional<Money> cardAmount = std::nullopt) const;

private:
    QList<Bill> list(SqlQuery& q) const;
    const DbSession& m_db;
    const Clock& m_clock;
};
