#pragma once

#include "billing/settlementdata.h"

// Fixtures of the bar sale tests: goods of the catalogue and stock rows.
namespace BarSaleData {

using namespace SettlementData;

inline void goods(const DbSession& db, const QString& code, const QString& name, const QString& pinyin,
                  const QString& price, const QString& stockKept = QStringLiteral("是"),
                  const QString& category = QStringLiteral("酒水"),
                  const QString& cost = QStringLiteral("2")) {
    SqlQuery(db,
             QStringLiteral(
                 "insert into 酒店服务项目 (项目编号,项目名称,项目拼音,项目类别,项目价格,成本,参与库存计算) "
                 "values (:c,:n,:p,:k,:pr,:co,:s)"))
        .bind(QStringLiteral("c"), code)
        .bind(QStringLiteral("n"), name)
        .bind(QStringLiteral("p"), pinyin)
        .bind(QStringLiteral("k"), category)
        .bind(QStringLiteral("pr"), m(price))
        .bind(QStringLiteral("co"), m(cost))
        .bind(QStringLiteral("s"), stockKept)
        .exec();
}

inline void stock(const DbSession& db, const QString& name, const QString& warehouse, const QString& quantity,
                  const QString& unitCost) {
    SqlQuery(
        db,
        QStringLiteral(
            "insert into 库存总表 (项目名称,库房名称,当前库存,单位成本,库存总额) values (:n,:w,:q,:c,:v)"))
        .bind(QStringLiteral("n"), name)
        .bind(QStringLiteral("w"), warehouse)
        .bind(QStringLiteral("q"), m(quantity))
        .bind(QStringLiteral("c"), m(unitCost))
        .bind(QStringLiteral("v"), m(quantity) * m(unitCost))
        .exec();
}

// The demo counter: 可乐 (1001, kl, 5, stock-kept), 可乐大 (1002, kld, 8, stock-kept), 毛巾 (2001, mj,
// 20, not stock-kept), 花生, and 瓜子 whose pinyin is the code of 可乐 (so "1001" finds two items); 10 of
// 可乐 in 总库 at cost 2.
inline void counter(const DbSession& db) {
    goods(db, QStringLiteral("1001"), QStringLiteral("可乐"), QStringLiteral("kl"), QStringLiteral("5"));
    goods(db, QStringLiteral("1002"), QStringLiteral("可乐大"), QStringLiteral("kld"), QStringLiteral("8"));
    goods(db, QStringLiteral("2001"), QStringLiteral("毛巾"), QStringLiteral("mj"), QStringLiteral("20"),
          QStringLiteral("否"), QStringLiteral("用品"));
    goods(db, QStringLiteral("3001"), QStringLiteral("花生"), QStringLiteral("hs"), QStringLiteral("6"));
    goods(db, QStringLiteral("3002"), QStringLiteral("瓜子"), QStringLiteral("1001"), QStringLiteral("4"));
    stock(db, QStringLiteral("可乐"), QStringLiteral("总库"), QStringLiteral("10"), QStringLiteral("2"));
}

} // namespace BarSaleData
