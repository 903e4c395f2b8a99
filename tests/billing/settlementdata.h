#pragma once

#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QDateTime>
#include <QString>

using namespace Qt::StringLiterals;

// Small fixtures of the settlement tests: occupied rooms of a group, open lines, member cards.
namespace SettlementData {

inline Money m(const QString& text) {
    return Money::parse(text);
}

inline void room(const DbSession& db, const QString& no, const QString& mainRoom,
                 const QString& deposit = u"0"_s, const QString& card = QString(),
                 const QString& state = u"占用"_s) {
    SqlQuery(
        db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,开单时间,主客姓名,证件号码,会员卡号,押金,"
            "房费打折,应收房费单价,实收房费单价,开单员) values (:n,:t,:s,:main,:since,:g,:id,:card,:d,1,"
            ":p,:p,:op)"_s)
        .bind(u"n"_s, no)
        .bind(u"t"_s, u"标准间"_s)
        .bind(u"s"_s, state)
        .bind(u"main"_s, mainRoom)
        .bind(u"since"_s, QDateTime(QDate(2026, 3, 14), QTime(12, 0)))
        .bind(u"g"_s, u"客人"_s + no)
        .bind(u"id"_s, u"1101011990"_s + no)
        .bind(u"card"_s, card)
        .bind(u"d"_s, m(deposit))
        .bind(u"p"_s, m(u"168"_s))
        .bind(u"op"_s, u"admin"_s)
        .exec();
}

inline void line(const DbSession& db, const QString& room, const QString& mainRoom, const QString& item,
                 const QString& price, const QString& quantity, const QString& discount = u"是"_s) {
    SqlQuery(db, u"insert into 店内消费记录 "
                 "(手牌号,主牌,消费项目,单价,消费数量,金额,消费时间,参与打折,退菜,操作员) "
                 "values (:r,:main,:i,:p,:q,:a,:t,:d,:no,:op)"_s)
        .bind(u"r"_s, room)
        .bind(u"main"_s, mainRoom)
        .bind(u"i"_s, item)
        .bind(u"p"_s, m(price))
        .bind(u"q"_s, m(quantity))
        .bind(u"a"_s, m(price) * m(quantity))
        .bind(u"t"_s, QDateTime(QDate(2026, 3, 14), QTime(12, 0)))
        .bind(u"d"_s, discount)
        .bind(u"no"_s, u"否"_s)
        .bind(u"op"_s, u"admin"_s)
        .exec();
}

inline void card(const DbSession& db, const QString& no, const QString& rate, const QString& balance,
                 const QString& points = u"0"_s) {
    SqlQuery(db, u"insert into 会员卡表 (卡号,姓名,会员卡类型,折扣率,储值金额,当前积分,客户单位) "
                 "values (:n,:name,:type,:rate,:b,:p,:unit)"_s)
        .bind(u"n"_s, no)
        .bind(u"name"_s, u"会员"_s + no)
        .bind(u"type"_s, u"金卡"_s)
        .bind(u"rate"_s, rate)
        .bind(u"b"_s, m(balance))
        .bind(u"p"_s, m(points))
        .bind(u"unit"_s, u"某公司"_s)
        .exec();
}

inline QString value(const DbSession& db, const QString& sql, const QString& key = QString()) {
    SqlQuery q(db, sql);
    if (!key.isEmpty())
        q.bind(u"k"_s, key);
    q.exec();
    if (!q.next())
        return u"<none>"_s;
    return q.value(0).isNull() ? u"<null>"_s : q.text(0);
}

inline Money moneyOf(const DbSession& db, const QString& sql, const QString& key = QString()) {
    SqlQuery q(db, sql);
    if (!key.isEmpty())
        q.bind(u"k"_s, key);
    q.exec();
    return q.next() ? q.money(0) : Money::fromRaw(-1);
}

} // namespace SettlementData
