/*
 * Maintains the warehouse names in 库房名称 and this machine's default in 本机默认库房, and reads the 库存总表
 * stock rows that refer to those names. Each change first checks Rights::kWarehouses, then does
 * its checks and writes inside one Transaction::run callback, committing at the callback's end.
 * renameName and setDefaultWarehouse also update AppSettings::defaultWarehouse after the
 * transaction, keeping the process-wide default in step with the stored one.
 */
#include "warehouseservice.h"

#include "access/rights.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kName = u"库房名称"_s;

// Whitespace-only text is refused like empty text, and the trimmed name is what gets stored.
QString requiredName(const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty())
        throw HotelError(u"请输入库房名称！！"_s);
    return name;
}

} // namespace

WarehouseService::WarehouseService(const DbSession& db, AppSettings& settings)
    : m_db(db), m_settings(settings) {}

QStringList WarehouseService::names() const {
    SqlQuery q(m_db, u"select 库房名称 from 库房名称"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

bool WarehouseService::exists(const QString& name) const {
    SqlQuery q(m_db, u"select 1 from 库房名称 where 库房名称=:库房名称"_s);
    q.bind(kName, name).exec();
    return q.next();
}

void WarehouseService::addName(const QString& text) const {
    Rights::require(m_settings, Rights::kWarehouses);
    const QString name = requiredName(text);
    // The existence check runs inside the same transaction as the insert.
    Transaction::run(m_db, [&](Transaction& tx) {
        if (exists(name))
            throw HotelError(u"库房 %1 已经存在！！"_s.arg(name));
        SqlQuery(m_db, u"insert into 库房名称 (库房名称) values (:库房名称)"_s).bind(kName, name).exec();
        tx.commit();
    });
}

QStringList WarehouseService::stockHeldIn(const QString& warehouse) const {
    SqlQuery q(m_db, u"select 项目名称, 当前库存, 库存总额 from 库存总表 where 库房名称=:库房名称 "
                     "order by 项目名称"_s);
    q.bind(kName, warehouse).exec();
    QStringList out;
    while (q.next()) {
        // Rows with zero quantity and zero value do not count as stock: a row with quantity 0 and
        // value 0 is left out, while quantity 0 with value 5 is listed.
        if (!q.money(1).isZero() || !q.money(2).isZero())
            out << u"%1 %2"_s.arg(q.text(0), q.money(1).toString());
    }
    return out;
}

void WarehouseService::renameName(const QString& oldName, const QString& text) const {
    Rights::require(m_settings, Rights::kWarehouses);
    const QString name = requiredName(text);
    Transaction::run(m_db, [&](Transaction& tx) {
        // Renaming to the same trimmed name only commits the empty transaction.
        if (name == oldName) {
            tx.commit();
            return;
        }
        if (exists(name))
            throw HotelError(u"库房 %1 已经存在！！"_s.arg(name));
        if (!exists(oldName))
            throw HotelError(u"库房 %1 不存在！！"_s.arg(oldName));
        // Rows left under the new name by a warehouse deleted earlier: empty ones give way, stock is
        // never merged silently.
        const QStringList held = stockHeldIn(name);
        if (!held.isEmpty())
            throw HotelError(u"库存总表中库房“%1”还有库存（%2），不能改为此名称！！"_s.arg(
                name, held.mid(0, 5).join(u"、"_s)));
        // Only empty rows reach this delete, since any held stock threw above; removing them keeps
        // the update below from leaving two rows for the same warehouse and goods.
        SqlQuery(m_db, u"delete from 库存总表 where 库房名称=:库房名称"_s).bind(kName, name).exec();
        // The stock rows and this machine's default follow the name, in the same transaction.
        for (const QString& update : {u"update 库房名称 set 库房名称=:库房名称 where 库房名称=:原名称"_s,
                                      u"update 库存总表 set 库房名称=:库房名称 where 库房名称=:原名称"_s,
                                      u"update 本机默认库房 set 库房名称=:库房名称 where 库房名称=:原名称"_s})
            SqlQuery(m_db, update).bind(kName, name).bind(u"原名称"_s, oldName).exec();
        tx.commit();
    });
    // Reached only when Transaction::run returns without throwing.
    if (m_settings.defaultWarehouse == oldName)
        m_settings.defaultWarehouse = name;
}

void WarehouseService::deleteName(const QString& name) const {
    Rights::require(m_settings, Rights::kWarehouses);
    Transaction::run(m_db, [&](Transaction& tx) {
        // The check reads the stored default from 本机默认库房, not from AppSettings. Stock rows with
        // zero quantity and value do not block deletion and stay in 库存总表 under the old name, which
        // renameName clears when the name is reused.
        if (defaultWarehouse() == name)
            throw HotelError(u"库房 %1 是本机默认库房，不能删除！！"_s.arg(name));
        const QStringList held = stockHeldIn(name);
        if (!held.isEmpty()) {
            QString list = held.mid(0, 5).join(u"、"_s);
            // At most five entries are listed; for example, seven held rows give five names
            // followed by the count 7.
            if (held.size() > 5)
                list += u" 等 %1 项"_s.arg(held.size());
            throw HotelError(u"库房 %1 还有库存（%2），不能删除！！"_s.arg(name, list));
        }
        SqlQuery(m_db, u"delete from 库房名称 where 库房名称=:库房名称"_s).bind(kName, name).exec();
        tx.commit();
    });
}

QString WarehouseService::defaultWarehouse() const {
    SqlQuery q(m_db, u"select 库房名称 from 本机默认库房"_s);
    q.exec();
    return q.next() ? q.text(0) : QString();
}

void WarehouseService::setDefaultWarehouse(const QString& text) const {
    Rights::require(m_settings, Rights::kWarehouses);
    const QString name = text.trimmed();
    if (name.isEmpty())
        throw HotelError(u"请选择库房！！"_s);
    Transaction::run(m_db, [&](Transaction& tx) {
        SqlQuery probe(m_db, u"select count(*) from 本机默认库房"_s);
        probe.exec();
        // No row means an insert and one row means an update; with two rows, both are deleted
        // first and then, since rows is not 1, one is inserted.
        const qint64 rows = probe.next() ? probe.value(0).toLongLong() : 0;
        // The table holds one row; a stray second row would make the default ambiguous.
        if (rows > 1)
            m_db.exec(u"delete from 本机默认库房"_s);
        const QString sql = rows == 1 ? u"update 本机默认库房 set 库房名称=:库房名称"_s
                                      : u"insert into 本机默认库房 (库房名称) values (:库房名称)"_s;
        SqlQuery(m_db, sql).bind(kName, name).exec();
        tx.commit();
    });
    m_settings.defaultWarehouse = name;
}

QList<WarehouseService::StockRow> WarehouseService::stock() const {
    SqlQuery q(m_db, u"select 库房名称,项目名称,单位成本,当前库存,库存总额 from 库存总表"_s);
    q.exec();
    QList<StockRow> out;
    while (q.next()) {
        StockRow r;
        r.warehouse = q.text(0);
        r.goods = q.text(1);
        if (!q.value(2).isNull())
            r.unitCost = q.money(2);
        r.quantity = q.money(3);
        r.value = q.money(4);
        out << r;
    }
    // QString's operator< compares UTF-16 code units, so the order is not locale-aware.
    std::sort(out.begin(), out.end(), [](const StockRow& a, const StockRow& b) {
        return a.warehouse != b.warehouse ? a.warehouse < b.warehouse : a.goods < b.goods;
    });
    return out;
}
