#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbSession;
class Clock;
struct AppSettings;

// Follow-up visits (回访记录): the candidates of a batch entry, the entry itself and the query.
// Every condition is bound as a parameter.
class FollowUps {
public:
    struct Candidate {
        qint64 id = 0;
        QString number, name, type;
    };
    struct Visit {
        QDate date;
        QString time, staff, result, satisfaction, remark, reason;
    };
    struct Record {
        QString date, time, staff, customerName, customerId, result, satisfaction, remark, reason;
    };
    struct Query {
        std::optional<std::pair<QDate, QDate>> dates; // from D1 00:00 up to the day after D2
        std::optional<QString> staff;                 // exact
        std::optional<QString> customer;              // exact 客户姓名
    };

    FollowUps(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // Customers by card type (exact), name (contains) and card number (exact); nothing given: all.
    QList<Candidate> candidates(const std::optional<QString>& type = std::nullopt,
                                const std::optional<QString>& name = std::nullopt,
                                const std::optional<QString>& number = std::nullopt) const;
    // The same result for every chosen customer, in one transaction with one trail line each.
    // Refused without customers; `result` is "成功", "失败" or empty.
    void record(const QList<qint64>& customerIds, const Visit& visit) const;
    QList<Record> query(const Query& q) const;

private:
    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
