#pragma once

#include <QList>
#include <QString>

class DbSession;
class Clock;
struct AppSettings;

// The suppliers of 供货商信息 that purchases and returns name by their full name.
class SupplierService {
public:
    struct Supplier {
        QString id; // 编号
        QString code, fullName, contact, phone, address, remark;
    };

    SupplierService(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // Every supplier whose full name contains `filter` (empty: all), by 编号.
    QList<Supplier> list(const QString& filter = QString()) const;
    Supplier byName(const QString& fullName) const;
    // Adds a supplier with the next 编号; the full name is required and unique.
    Supplier add(const Supplier& s) const;
    // Changes the supplier of `id`; documents keep the name they were saved with.
    void edit(const Supplier& s) const;
    // Deletes the supplier; documents that name it stay as they are.
    void remove(const QString& id) const;

private:
    Supplier checked(const Supplier& s, const QString& id) const;

    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
