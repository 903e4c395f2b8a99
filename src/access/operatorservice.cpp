/*
 * Keeps the operators in 登陆: listing them, looking them up by name or id, adding, renaming and
 * deleting them, setting one of nine right columns and checking passwords. add and update run
 * their name check and their write in one transaction after lockNames, so two stations cannot both
 * pass the check for one name. Passwords are stored through PasswordHash, and checkPassword stores
 * a fresh hash when the kept one needs it.
 */
#include "operatorservice.h"

#include "core/hotelerror.h"
#include "core/passwordhash.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "rights.h"

using namespace Qt::StringLiterals;

QStringList OperatorService::users() const {
    QStringList out;
    SqlQuery q(m_db, u"select * from 登陆 order by id"_s);
    q.exec();
    while (q.next())
        out << q.text(u"用户"_s);
    return out;
}

OperatorService::Operator OperatorService::read(const QString& sql, const QString& param,
                                                const QVariant& value) const {
    Operator op;
    SqlQuery q(m_db, sql);
    // byId passes a qlonglong, so ids bind as integers; every other value binds as text.
    if (value.typeId() == QMetaType::LongLong)
        q.bind(param, qint64(value.toLongLong()));
    else
        q.bind(param, value.toString());
    q.exec();
    // No row gives the default Operator, with found false.
    if (!q.next())
        return op;
    op.found = true;
    op.id = q.integer(u"id"_s);
    op.user = q.text(u"用户"_s);
    op.name = q.text(u"姓名"_s);
    // Nine texts in column order, so rights[0] holds right1.
    for (int i = 1; i <= 9; ++i)
        op.rights << q.text(u"right%1"_s.arg(i));
    return op;
}

OperatorService::Operator OperatorService::byUser(const QString& user) const {
    return read(u"select * from 登陆 where 用户=:用户"_s, u"用户"_s, user);
}

OperatorService::Operator OperatorService::byId(qint64 id) const {
    return read(u"select * from 登陆 where id=:id"_s, u"id"_s, QVariant(qlonglong(id)));
}

QString OperatorService::fullName(const QString& user) const {
    SqlQuery q(m_db, u"select 姓名 from 登陆 where 用户=:用户"_s);
    q.bind(u"用户"_s, user).exec();
    return q.next() ? q.text(0) : QString();
}

int OperatorService::fillMissingRights() const {
    // Only rows whose right1 is null get all nine columns set to allGranted. The count of rows
    // changed is returned.
    SqlQuery q(m_db, u"update 登陆 set right1=:right1,right2=:right2,right3=:right3,right4=:right4,"
                     "right5=:right5,right6=:right6,right7=:right7,right8=:right8,right9=:right9 "
                     "where right1 is null"_s);
    for (int i = 1; i <= 9; ++i)
        q.bind(u"right%1"_s.arg(i), Rights::allGranted());
    q.exec();
    return q.rowsAffected();
}

void OperatorService::setRight(const QString& user, int string, const QString& value) const {
    if (string < 1 || string > 9)
        throw HotelError(u"权限类别不正确：%1"_s.arg(string));
    // For example, string 3 gives the column right3 and a mark of the same name, :right3.
    const QString column = u"right%1"_s.arg(string);
    // The column name comes from the fixed list above, never from input.
    SqlQuery q(m_db, u"update 登陆 set "_s + column + u"=:"_s + column + u" where 用户=:用户"_s);
    q.bind(column, value).bind(u"用户"_s, user).exec();
}

void OperatorService::add(const QString& user, const QString& password, const QString& repeat,
                          const QString& name) const {
    if (user.isEmpty())
        throw HotelError(u"请输入用户名"_s);
    if (password.isEmpty())
        throw HotelError(u"请输入密码"_s);
    if (password != repeat)
        throw HotelError(u"两次密码输入的不一致！！"_s);
    Transaction tx(m_db);
    lockNames();
    // The name is checked after the lock and inside the transaction, so the insert below cannot
    // meet a name another station added meanwhile.
    if (byUser(user).found)
        throw HotelError(u"此用户名已经存在！！"_s);
    SqlQuery q(m_db, u"insert into 登陆 (用户,密码,姓名,right1,right2,right3,right4,right5,right6,"
                     "right7,right8,right9) values (:用户,:密码,:姓名,:right1,:right2,:right3,"
                     ":right4,:right5,:right6,:right7,:right8,:right9)"_s);
    q.bind(u"用户"_s, user).bind(u"密码"_s, PasswordHash::hash(password)).bind(u"姓名"_s, name);
    // A new operator starts with no rights in any of the nine columns.
    for (int i = 1; i <= 9; ++i)
        q.bind(u"right%1"_s.arg(i), Rights::noneGranted());
    q.exec();
    tx.commit();
}

void OperatorService::lockNames() const {
    // Two stations adding or renaming at once: SQLite writers are serialised by BEGIN
    // IMMEDIATE; PostgreSQL needs the table lock so that both cannot pass the name check.
    if (m_db.isPostgres())
        m_db.exec(u"LOCK TABLE 登陆 IN SHARE ROW EXCLUSIVE MODE"_s);
}

void OperatorService::update(qint64 id, const QString& user, const QString& password, const QString& repeat,
                             const QString& name) const {
    // A duplicate name would log in with the other operator's rights, and deleting by name
    // would remove both.
    if (user.isEmpty())
        throw HotelError(u"请输入用户名"_s);
    if (password != repeat)
        throw HotelError(u"两次密码输入的不一致！！"_s);
    Transaction tx(m_db);
    lockNames();
    const Operator same = byUser(user);
    // A row with this name is allowed only if it is the row being changed, so an operator keeping
    // their own name passes.
    if (same.found && same.id != id)
        throw HotelError(u"此用户名已经存在！！"_s);
    // An empty password, with an empty repeat, keeps the stored hash and changes only the name and
    // full name.
    if (password.isEmpty()) {
        SqlQuery(m_db, u"update 登陆 set 用户=:用户,姓名=:姓名 where id=:id"_s)
            .bind(u"用户"_s, user)
            .bind(u"姓名"_s, name)
            .bind(u"id"_s, id)
            .exec();
        tx.commit();
        return;
    }
    SqlQuery(m_db, u"update 登陆 set 用户=:用户,密码=:密码 ,姓名=:姓名 where id=:id"_s)
        .bind(u"用户"_s, user)
        .bind(u"密码"_s, PasswordHash::hash(password))
        .bind(u"姓名"_s, name)
        .bind(u"id"_s, id)
        .exec();
    tx.commit();
}

bool OperatorService::remove(const QString& user) const {
    // Returns false when no row has this name; otherwise every row with it is deleted.
    if (!byUser(user).found)
        return false;
    SqlQuery(m_db, u"delete from 登陆 where 用户=:用户"_s).bind(u"用户"_s, user).exec();
    return true;
}

bool OperatorService::checkPassword(const QString& user, const QString& password) const {
    SqlQuery q(m_db, u"select * from 登陆 where 用户=:nm"_s);
    q.bind(u"nm"_s, user).exec();
    // Every row under this name is tried, and the first whose stored password verifies wins.
    while (q.next()) {
        const QString stored = q.text(u"密码"_s);
        if (!PasswordHash::verify(password, stored))
            continue;
        // Plain text of an older database, or a hash at another setting than today's.
        if (PasswordHash::needsRehash(stored)) {
            // The plain password is only at hand here, so the new hash is written at login, for
            // the row that matched.
            SqlQuery(m_db, u"update 登陆 set 密码=:密码 where id=:id"_s)
                .bind(u"密码"_s, PasswordHash::hash(password))
                .bind(u"id"_s, q.integer(u"id"_s))
                .exec();
        }
        return true;
    }
    return false;
}
