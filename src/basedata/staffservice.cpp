/*
 * Manages rows of `服务员列表`, each action checked against the `kWaiters` right first. `add` and
 * `update` trim the name, refuse an empty one, and refuse a name already taken, checking and
 * writing inside one transaction. `remove` deletes by name, and `titles` lists `技师提成设置`.
 */
#include "staffservice.h"

#include "access/rights.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace {

// Returns the trimmed name, or throws when nothing but spaces was typed.
QString requiredName(const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty())
        throw HotelError(u"请输入姓名！！"_s);
    return name;
}

// Post and birthday are trimmed; sex and title are stored as given. The name arrives already
// trimmed by `requiredName`.
void bindWaiter(SqlQuery& q, const QString& name, const StaffService::Waiter& w) {
    q.bind(u"姓名"_s, name)
        .bind(u"性别"_s, w.sex)
        .bind(u"职务"_s, w.post.trimmed())
        .bind(u"职称"_s, w.title)
        .bind(u"生日"_s, w.birthday.trimmed());
}

} // namespace

StaffService::StaffService(const DbSession& db, const AppSettings& settings)
    : m_db(db), m_settings(settings) {}

// Reports whether a row with exactly this name exists.
bool StaffService::exists(const QString& name) const {
    SqlQuery q(m_db, u"select 1 from 服务员列表 where 姓名=:姓名"_s);
    q.bind(u"姓名"_s, name).exec();
    return q.next();
}

void StaffService::add(const Waiter& w) const {
    Rights::require(m_settings, Rights::kWaiters);
    const QString name = requiredName(w.name);
    Transaction tx(m_db);
    if (exists(name))
        throw HotelError(u"服务员 %1 已经存在！！"_s.arg(name));
    SqlQuery q(m_db, u"insert into 服务员列表 (姓名,性别,职务,职称,生日) "
                     "values (:姓名,:性别,:职务,:职称,:生日)"_s);
    bindWaiter(q, name, w);
    q.exec();
    tx.commit();
}

void StaffService::update(const QString& oldName, const Waiter& w) const {
    Rights::require(m_settings, Rights::kWaiters);
    const QString name = requiredName(w.name);
    Transaction tx(m_db);
    // Keeping the same name skips the duplicate check, so a row can be saved without renaming it.
    if (name != oldName && exists(name))
        throw HotelError(u"服务员 %1 已经存在！！"_s.arg(name));
    SqlQuery q(m_db, u"update 服务员列表 set 姓名=:姓名, 性别=:性别, 职务=:职务, 职称=:职称, "
                     "生日=:生日 where 姓名=:原姓名"_s);
    bindWaiter(q, name, w);
    // The old name is matched exactly as passed, without trimming.
    q.bind(u"原姓名"_s, oldName).exec();
    tx.commit();
}

// Deleting a name that isn't there changes no rows and raises no error.
void StaffService::remove(const QString& name) const {
    Rights::require(m_settings, Rights::kWaiters);
    SqlQuery(m_db, u"delete from 服务员列表 where 姓名=:姓名"_s).bind(u"姓名"_s, name).exec();
}

QStringList StaffService::titles() const {
    SqlQuery q(m_db, u"select 技师称号 from 技师提成设置"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}
