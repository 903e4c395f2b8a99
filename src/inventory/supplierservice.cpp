/*
 * Reads, adds, changes and deletes rows of the 供货商信息 table, and writes each change to the
 * operations log. Every write first checks the suppliers right and opens a Transaction. It reaches
 * commit only after its statements and the log entry have all run. The helpers in the anonymous
 * namespace share one field order: read builds a Supplier from a result row, bindAll binds every
 * named placeholder and fields renders the values for the log. add and edit both pass their input
 * through checked before they touch the table.
 */
#include "supplierservice.h"

#include "access/operationslog.h"
#include "access/rights.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace {

// Columns are read by name, so this works with "select *" whatever the table's column order is;
// the brace order must follow the member order of Supplier, id first and remark last.
SupplierService::Supplier read(SqlQuery& q) {
    return {q.text(u"编号"_s),     q.text(u"单位编号"_s), q.text(u"单位全称"_s), q.text(u"联系人"_s),
            q.text(u"联系电话"_s), q.text(u"联系地址"_s), q.text(u"备注"_s)};
}

QString fields(const SupplierService::Supplier& s) {
    // Leaves out 编号, so a log entry shows only the values a user types; edit logs this text for
    // both the old and the new row.
    return OperationsLog::fields({{u"单位编号"_s, s.code},
                                  {u"单位全称"_s, s.fullName},
                                  {u"联系人"_s, s.contact},
                                  {u"联系电话"_s, s.phone},
                                  {u"联系地址"_s, s.address},
                                  {u"备注"_s, s.remark}});
}

void bindAll(SqlQuery& q, const SupplierService::Supplier& s) {
    // Binds all seven placeholders, 编号 included, so one call serves both statements: in the insert
    // 编号 is the new value, and in the update it picks the row in the where clause.
    q.bind(u"编号"_s, s.id)
        .bind(u"单位编号"_s, s.code)
        .bind(u"单位全称"_s, s.fullName)
        .bind(u"联系人"_s, s.contact)
        .bind(u"联系电话"_s, s.phone)
        .bind(u"联系地址"_s, s.address)
        .bind(u"备注"_s, s.remark);
}

} // namespace

SupplierService::SupplierService(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

QList<SupplierService::Supplier> SupplierService::list(const QString& filter) const {
    QString sql = u"select * from 供货商信息"_s;
    // The trimmed filter is tested twice so the bind happens only when the like placeholder is in
    // the SQL; a filter of only spaces lists every supplier. Example: filter " 粮 " binds "%粮%".
    if (!filter.trimmed().isEmpty())
        sql += u" where 单位全称 like :单位全称"_s;
    SqlQuery q(m_db, sql + u" order by 编号"_s);
    if (!filter.trimmed().isEmpty())
        q.bind(u"单位全称"_s, u'%' + filter.trimmed() + u'%');
    q.exec();
    QList<Supplier> out;
    while (q.next())
        out << read(q);
    return out;
}

SupplierService::Supplier SupplierService::byName(const QString& fullName) const {
    SqlQuery q(m_db, u"select * from 供货商信息 where 单位全称=:单位全称"_s);
    q.bind(u"单位全称"_s, fullName.trimmed()).exec();
    // Matches the trimmed name exactly; if several rows share it, only the first is returned.
    if (!q.next())
        throw HotelError(u"没有这个供货商："_s + fullName);
    return read(q);
}

// Inside the caller's transaction: trimmed texts within the column widths, a unique full name.
SupplierService::Supplier SupplierService::checked(const Supplier& in, const QString& id) const {
    Supplier s{id,
               in.code.trimmed(),
               in.fullName.trimmed(),
               in.contact.trimmed(),
               in.phone.trimmed(),
               in.address.trimmed(),
               in.remark.trimmed()};
    // The texts are trimmed first, so a name of only spaces counts as empty.
    if (s.fullName.isEmpty())
        throw HotelError(u"请输入单位全称！！"_s);
    // The limit is QString::size, counted in UTF-16 code units, and the message quotes the
    // offending text itself.
    for (const QString& t : {s.code, s.fullName, s.contact, s.phone, s.address})
        if (t.size() > 50)
            throw HotelError(u"“%1”太长，不能超过50个字！！"_s.arg(t));
    if (s.remark.size() > 255)
        throw HotelError(u"备注信息不能超过255个字！！"_s);
    SqlQuery q(m_db, u"select 编号 from 供货商信息 where 单位全称=:单位全称"_s);
    q.bind(u"单位全称"_s, s.fullName).exec();
    // A row with the same full name is allowed only if it is the row being checked. On edit its
    // own 编号 is skipped; on add the fresh 编号 matches no row, so any existing name is a duplicate.
    while (q.next())
        if (q.text(0) != id)
            throw HotelError(u"供货商 %1 已经存在！！"_s.arg(s.fullName));
    return s;
}

SupplierService::Supplier SupplierService::add(const Supplier& in) const {
    Rights::require(m_settings, Rights::kSuppliers);
    Transaction tx(m_db);
    // The next 编号 is one more than the largest numeric 编号 and never below 1; a 编号 that does not
    // parse counts as 0. Example: 001 and 007 give 8.
    qint64 next = 1;
    {
        SqlQuery q(m_db, u"select 编号 from 供货商信息"_s);
        q.exec();
        while (q.next())
            next = std::max(next, q.text(0).toLongLong() + 1);
    }
    // Pads with zeros to at least three digits: 8 becomes "008", while 1000 stays "1000".
    const Supplier s = checked(in, u"%1"_s.arg(next, 3, 10, QChar(u'0')));
    SqlQuery q(m_db, u"insert into 供货商信息 (编号,单位编号,单位全称,联系人,联系电话,联系地址,备注) values "
                     "(:编号,:单位编号,:单位全称,:联系人,:联系电话,:联系地址,:备注)"_s);
    bindAll(q, s);
    q.exec();
    OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kBaseData, u"供货商 "_s + s.fullName,
                         QString(), fields(s));
    tx.commit();
    return s;
}

void SupplierService::edit(const Supplier& in) const {
    Rights::require(m_settings, Rights::kSuppliers);
    Transaction tx(m_db);
    // The old row is read before checked runs, so a missing 编号 fails early and its values are at
    // hand for the log.
    SqlQuery old(m_db, u"select * from 供货商信息 where 编号=:编号"_s);
    old.bind(u"编号"_s, in.id).exec();
    if (!old.next())
        throw HotelError(u"没有找到该供货商！！"_s);
    const Supplier before = read(old);
    // checked skips the row with in.id itself, so saving with an unchanged name passes the
    // uniqueness test.
    const Supplier s = checked(in, in.id);
    SqlQuery q(m_db, u"update 供货商信息 set 单位编号=:单位编号,单位全称=:单位全称,联系人=:联系人,"
                     "联系电话=:联系电话,联系地址=:联系地址,备注=:备注 where 编号=:编号"_s);
    bindAll(q, s);
    q.exec();
    OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kBaseData, u"供货商 "_s + s.fullName,
                         fields(before), fields(s));
    tx.commit();
}

void SupplierService::remove(const QString& id) const {
    Rights::require(m_settings, Rights::kSuppliers);
    Transaction tx(m_db);
    SqlQuery old(m_db, u"select * from 供货商信息 where 编号=:编号"_s);
    old.bind(u"编号"_s, id).exec();
    if (!old.next())
        throw HotelError(u"没有找到该供货商！！"_s);
    const Supplier before = read(old);
    // The log receives the values read before the delete, with 已删除 as the new state.
    SqlQuery(m_db, u"delete from 供货商信息 where 编号=:编号"_s).bind(u"编号"_s, id).exec();
    OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kBaseData,
                         u"供货商 "_s + before.fullName, fields(before), u"已删除"_s);
    tx.commit();
}
