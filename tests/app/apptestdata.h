#pragma once

#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QDateTime>
#include <QString>

using namespace Qt::StringLiterals;

// Small fixtures of the room board tests: room types, rooms, operators, open lines.
namespace AppTestData {

inline void roomType(const DbSession& db, const QString& name) {
    SqlQuery(db, u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values (:t,:p,:p)"_s)
        .bind(u"t"_s, name)
        .bind(u"p"_s, Money::fromInt(100))
        .exec();
}

inline void room(const DbSession& db, const QString& no, const QString& type,
                 const QString& state = u"空闲"_s, const QDateTime& since = {}, const QString& guest = {}) {
    SqlQuery q(db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,开单时间,主客姓名,押金) "
                   "values (:n,:t,:s,:n,:since,:g,:d)"_s);
    q.bind(u"n"_s, no).bind(u"t"_s, type).bind(u"s"_s, state);
    if (since.isValid())
        q.bind(u"since"_s, since);
    else
        q.bindNull(u"since"_s);
    q.bind(u"g"_s, guest).bind(u"d"_s, Money::fromInt(200)).exec();
}

inline void line(const DbSession& db, const QString& room, const QString& item, Money amount) {
    SqlQuery(db, u"insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折) "
                 "values (:r,:r,:i,:a,:q,:a,:t,:d)"_s)
        .bind(u"r"_s, room)
        .bind(u"i"_s, item)
        .bind(u"a"_s, amount)
        .bind(u"q"_s, Money::fromInt(1))
        .bind(u"t"_s, QDateTime(QDate(2026, 3, 15), QTime(9, 0)))
        .bind(u"d"_s, QString())
        .exec();
}

inline void setState(const DbSession& db, const QString& room, const QString& state) {
    SqlQuery(db, u"update 酒店手牌表 set 使用状态=:s where 手牌号=:n"_s)
        .bind(u"s"_s, state)
        .bind(u"n"_s, room)
        .exec();
}

inline void operatorRow(const DbSession& db, const QString& user, const QString& password, bool nullRights,
                        const QString& rights = QString(47, u'1')) {
    if (nullRights) {
        SqlQuery(db, u"insert into 登陆 (用户,密码,姓名) values (:u,:p,:n)"_s)
            .bind(u"u"_s, user)
            .bind(u"p"_s, password)
            .bind(u"n"_s, user + u"姓名"_s)
            .exec();
        return;
    }
    SqlQuery q(db, u"insert into 登陆 (用户,密码,姓名,right1,right2,right3,right4,right5,right6,right7,"
                   "right8,right9) values (:u,:p,:n,:r,:r,:r,:r,:r,:r,:r,:r,:r)"_s);
    q.bind(u"u"_s, user).bind(u"p"_s, password).bind(u"n"_s, user + u"姓名"_s).bind(u"r"_s, rights).exec();
}

} // namespace AppTestData
