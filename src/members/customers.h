#pragma once

#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DbSession;
class SqlQuery;
class Clock;
struct AppSettings;

// Customers (会员卡表): the customer list, adding and editing customers (a customer with a card
// number is a member card) and deleting them. Every change is one transaction with its trail line.
class Customers {
public:
    struct Customer {
        qint64 id = 0;
        QString number, name, sex, phone, address, idNumber, unit, type, rate, staff;
        QDate birth;
        Money balance, points;
        QString region; // 客户地区: read for the call window, never written here
    };
    // What the customer window gathers; the stored value as typed (empty: 0).
    struct Input {
        QString number, name, sex, phone, address, idNumber, unit, type, rate, staff, balance;
        QDate birth;
    };

    Customers(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // Sets every customer's 生日3 to this year's birthday (this year + separator + 生日2).
    void refreshBirthdays() const;
    // Customers whose name, telephone and card number contain the texts (empty: any), by id.
    QList<Customer> list(const QString& name = {}, const QString& phone = {},
                         const QString& number = {}) const;
    // Customers whose card number contains `number` (the points redemption's search).
    QList<Customer> byCardPart(const QString& number) const;
    Customer byId(qint64 id) const;
    // The drop-down lists: names and telephones of every customer, card types, staff.
    QStringList names() const;
    QStringList phones() const;
    QStringList cardTypes() const;
    QStringList staff() const;
    // The discount rate of a card type; "10" when the type is unknown.
    QString rateOfType(const QString& type) const;

    // A new customer and, when it carries a card number, its card issue record. Refused when the
    // name or telephone is empty, another customer has the same card number (an empty one
    // included), the rate is not 0-10 or the stored value is not an amount from 0 up.
    qint64 add(const Input& in) const;
    // Changes the customer's own data; the stored value and points change only by top-up,
    // settlement and redemption, so they are left as stored.
    void edit(qint64 id, const Input& in) const;
    // Deletes the customer; its card issue records and follow-up visits stay. Refused while its
    // card holds stored value.
    void remove(qint64 id) const;

    // 生日2: the month and day of the birth date text ("05-17").
    static QString monthDay(const QDate& birth, QChar separator);

private:
    static Customer read(SqlQuery& q);
    void check(const Input& in) const;
    QStringList column(const QString& sql) const;

    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
