#pragma once

#include "billing/settlementdata.h"

// Fixtures of the bar sale tests: goods of the catalogue and stock rows.
namespace BarSaleData {

using namespace SettlementData;

inline void goods(const DbSession& db, const QString& code, const QString& name, const QString& pinyin,
                  const QString& price, const QString& stockKept = u"是"_s,
                  const QString& category = u"酒水"_s, const QString& cost = u"2"_s) {
    SqlQuery(db, u"insert into 酒店服务项目 (项目编号,项目名称,项目拼音,项目类别,项目价格,成本,参与库存计算) "
                 "values (:c,:n,:p,:k,:pr,:co,:s)"_s)
        .bind(u"c"_s, code)
        .bind(u"n"_s, name)
        .bind(u"p"_s, pinyin)
        .bind(u"k"_s, category)
        .bind(u"pr"_s, m(price))
        .bind(u"co"_s, m(cost))
        .bind(u"s"_s, stockKept)
        .exec();
}

inline void stock(const DbSession& db, const QString& name, const QString& warehouse, const QString& quantity,
                  const QString& unitCost) {
    SqlQuery(db,
             u"insert into 库存总表 (项目名称,库房名称,当前库存,单位成本,库存总额) values (:n,:w,:q,:c,:v)"_s)
        .bind(u"n"_s, name)
        .bind(u"w"_s, warehouse)
        .bind(u"q"_s, m(quantity))
        .bind(u"c"_s, m(unitCost))
        .bind(u"v"_s, m(quantity) * m(unitCost))
        .exec();
}

// The demo counter: 可乐 (1001, kl, 5, stock-kept), 可乐大 (1002, kld, 8, stock-kept), 毛巾 (2001, mj,
// 20, not stock-kept), 花生, and 瓜子 whose pinyin is the code of 可乐 (so "1001" finds two items); 10 of
// 可乐 in 总库 at cost 2.
inline void counter(const DbSession& db) {
    goods(db, u"1001"_s, u"可乐"_s, u"kl"_s, u"5"_s);
    goods(db, u"1002"_s, u"可乐大"_s, u"kld"_s, u"8"_s);
    goods(db, u"2001"_s, u"毛巾"_s, u"mj"_s, u"20"_s, u"否"_s, u"用品"_s);
    goods(db, u"3001"_s, u"花生"_s, u"hs"_s, u"6"_s);
    goods(db, u"3002"_s, u"瓜子"_s, u"1001"_s, u"4"_s);
    stock(db, u"可乐"_s, u"总库"_s, u"10"_s, u"2"_s);
}

} // namespace BarSaleData
