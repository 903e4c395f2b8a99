#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DbSession;

// What the call window shows about a caller: the customers whose phone holds the number, their
// purchases, the earlier calls and the earlier stays.
class CallerLookup {
public:
    struct Customer {
        QString id, name, customerName, region, address, phone;
    };
    // How many rows of calls and of stays the window shows at most.
    static constexpr int kHistoryRows = 50;

    explicit CallerLookup(const DbSession& db) : m_db(db) {}

    QList<Customer> customers(const QString& phone) const;
    // 产品销售开票 of a customer, in the window's column order.
    static QStringList purchaseColumns();
    QList<QStringList> purchases(const QString& customerId) const;
    // Earlier calls from the number or recorded for the customer (either may be empty):
    // 来电时间, 电话号码, 客户名称, 处理结果, 录音文件; newest first, at most `limit`.
    static QStringList callColumns();
    QList<QStringList> calls(const QString& phone, const QString& customerId = {},
                             int limit = kHistoryRows) const;
    // The customer's stays: the rooms he occupies now (酒店手牌表, by his card number, his ID
    // number or the calling number), then his settled room bills (消费主表 with a room, by his
    // card number or ID number), newest first, at most `limit`; columns of stayColumns().
    static QStringList stayColumns();
    QList<QStringList> stays(const QString& customerId, const QString& phone, int limit = kHistoryRows) const;

private:
    const DbSession& m_db;
};
