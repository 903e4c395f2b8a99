#pragma once

#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class DbSession;
class Clock;
struct AppSettings;

// Points redemption (积分兑换记录): goods given for a member's points, and the query of the records.
class PointsRedemption {
public:
    struct Redemption {
        QString customerId; // 会员卡表.id as text; "无" or empty: no member chosen
        QDate date;
        QString goods;
        QString points; // as typed
        QString remark;
    };
    struct Record {
        QString customerId, customerName, date, goods, remark;
        Money points;
    };
    struct Query {
        std::optional<std::pair<QDate, QDate>> dates; // from D1 up to, not including, the day after D2
        std::optional<QString> name;                  // exact 客户姓名
        std::optional<QString> goods;                 // exact 兑换礼品
    };

    PointsRedemption(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // Writes the record and lowers the member's points in one transaction and returns the points
    // left. The update is conditional, so points never go below zero even when two stations
    // redeem at once. Refused, writing nothing: no member, points not a number above 0, goods
    // empty, or fewer points than asked.
    Money redeem(const Redemption& r) const;
    QList<Record> query(const Query& q) const;

private:
    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
