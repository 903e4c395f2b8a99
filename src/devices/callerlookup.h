#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DbSession;

// What the call window shows about a caller: the customers whose phone holds the number, their
// purchases and the earlier calls from the number.
class CallerLookup {
public:
    struct Customer {
        QString id, name, customerName, region, address, phone;
    };
    explicit CallerLookup(const DbSession& db) : m_db(db) {}

    QList<Customer> customers(const QString& phone) const;
    // 产品销售开票 of a customer, in the window's column order.
    static QStringList purchaseColumns();
    QList<QStringList> purchases(const QString& customerId) const;
    // Earlier calls from the number: 来电时间, 客户名称, 处理结果, 录音文件; newest first.
    QList<QStringList> calls(const QString& phone) const;

private:
    const DbSession& m_db;
};
