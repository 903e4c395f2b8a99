/*
 * Applies each stock movement to the running 库存总表 row of one goods name in the warehouse given at
 * construction, and after averaging sets the catalogue cost in 酒店服务项目 to the new unit cost. The
 * public movements check that the goods are stock-kept, while undo relies on its two callers for
 * that check. Each movement then reads the row, works out the new figures through figures, and
 * writes them back with an update, or with an insert when the row was missing.
 */
#include "stockmovements.h"

#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The new figures of a stock row, worked out before anything is written: a result past the money
// range is refused with the goods' name instead of being stored wrong.
template <typename F> auto figures(const QString& goods, F&& work) {
    try {
        return work();
    } catch (const HotelError&) {
        // Any HotelError raised by the arithmetic is replaced, so the message names the goods.
        throw HotelError(u"库存数量或金额超出范围："_s + goods);
    }
}

} // namespace

StockMovements::StockMovements(const DbSession& db, QString warehouse)
    : m_db(db), m_warehouse(std::move(warehouse)) {}

bool StockMovements::isStockKept(const QString& goods) const {
    SqlQuery q(m_db, u"select 参与库存计算 from 酒店服务项目 where 项目名称=:项目名称"_s);
    q.bind(u"项目名称"_s, goods).exec();
    return q.next() && q.text(0) == u"是"_s;
}

StockMovements::Row StockMovements::read(const QString& goods) const {
    QString sql =
        u"select 当前库存, 库存总额, 单位成本 from 库存总表 where 项目名称=:项目名称 and 库房名称=:库房名称"_s;
    if (m_db.isPostgres())
        sql += u" for update"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"项目名称"_s, goods).bind(u"库房名称"_s, m_warehouse).exec();
    Row r;
    if (q.next()) {
        r.exists = true; // an empty number counts as 0
        r.quantity = q.money(0);
        r.value = q.money(1);
        r.unitCost = q.money(2);
        // hasCost tells an empty unit cost apart from a stored 0, which q.money reads the same
        // way.
        r.hasCost = !q.value(2).isNull();
    }
    return r;
}

void StockMovements::write(const QString& goods, const Row& before, Money quantity, Money value,
                           std::optional<Money> unitCost) const {
    // Whether this is an update or an insert depends only on before.exists, so `before` must be
    // the row just read for the same goods.
    const QString sql =
        before.exists ? u"update 库存总表 set 当前库存=:当前库存, 库存总额=:库存总额, 单位成本=:单位成本 "
                        "where 项目名称=:项目名称 and 库房名称=:库房名称"_s
                      : u"insert into 库存总表 (项目名称,库房名称,当前库存,库存总额,单位成本) "
                        "values (:项目名称,:库房名称,:当前库存,:库存总额,:单位成本)"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"项目名称"_s, goods)
        .bind(u"库房名称"_s, m_warehouse)
        .bind(u"当前库存"_s, quantity)
        .bind(u"库存总额"_s, value);
    if (unitCost)
        q.bind(u"单位成本"_s, *unitCost);
    else
        q.bindNull(u"单位成本"_s);
    q.exec();
}

void StockMovements::setCatalogueCost(const QString& goods, Money cost) const {
    SqlQuery(m_db, u"update 酒店服务项目 set 成本=:成本 where 项目名称=:项目名称"_s)
        .bind(u"成本"_s, cost)
        .bind(u"项目名称"_s, goods)
        .exec();
}

void StockMovements::openRow(const QString& goods, std::optional<Money> cost) const {
    if (!isStockKept(goods))
        return;
    write(goods, read(goods), Money(), Money(), cost);
}

void StockMovements::average(const QString& goods, Money n, Money a, Money c) const {
    const Row r = read(goods);
    // A missing row takes the movement's figures as given, already negated for returnOut, at its
    // own cost.
    if (!r.exists) {
        write(goods, r, n, a, c);
        return;
    }
    const auto [q, unit, value] = figures(goods, [&] {
        const Money q = r.quantity + n;
        // Averaging needs stock on hand before and after: over a shortfall (or nothing left) the
        // quotient is negative or inflated, so the movement's own cost stands instead.
        Money unit = c;
        if (r.quantity > Money() && q > Money()) {
            // With 10 on hand worth 50 and a receipt of 10 for 70, q is 20 and the cost is 120/20
            // = 6, and the value is stored as 6 × 20.
            const Money averaged = (r.value + a) / q;
            // A return refunded above the stock's value would leave a negative cost; what is
            // left keeps the cost it had.
            if (!averaged.isNegative())
                unit = averaged;
            else if (r.hasCost && !r.unitCost.isNegative())
                unit = r.unitCost;
        }
        return std::tuple{q, unit, unit * q};
    });
    write(goods, r, q, value, unit);
    setCatalogueCost(goods, unit);
}

void StockMovements::receive(const QString& goods, Money n, Money a, Money c) const {
    if (isStockKept(goods))
        average(goods, n, a, c);
}

void StockMovements::returnOut(const QString& goods, Money n, Money a, Money c) const {
    if (isStockKept(goods))
        average(goods, -n, -a, c);
}

void StockMovements::writeOff(const QString& goods, Money n, Money a, Money c) const {
    if (!isStockKept(goods))
        return;
    const Row r = read(goods);
    if (!r.exists) {
        const auto [q, value] = figures(goods, [&] { return std::pair{-n, -a}; });
        write(goods, r, q, value, c);
        return;
    }
    const auto [q, value] = figures(goods, [&] {
        // The remaining stock is revalued at the stored cost: 10 at 5, less a loss of 3, leaves 7
        // worth 35.
        const Money q = r.quantity - n;
        return std::pair{q, r.unitCost * q};
    });
    write(goods, r, q, value, r.hasCost ? std::optional<Money>(r.unitCost) : std::nullopt);
}

void StockMovements::issue(const QString& goods, Money n) const {
    if (!isStockKept(goods))
        return;
    const Row r = read(goods);
    if (!r.exists) {
        write(goods, r, figures(goods, [&] { return -n; }), Money(),
              std::nullopt); // a new row has no unit cost
        return;
    }
    const auto [q, value] = figures(goods, [&] {
        // The stored value is reduced by cost × n rather than recomputed, and the unit cost is
        // kept as it was.
        return std::pair{r.quantity - n, r.value - r.unitCost * n};
    });
    write(goods, r, q, value, r.hasCost ? std::optional<Money>(r.unitCost) : std::nullopt);
}

void StockMovements::undo(const QString& goods, Money n, Money a, Money c) const {
    const Row r = read(goods);
    // The sum is worked out first, so an overflow is refused before either branch writes anything.
    const auto q = figures(goods, [&] { return r.quantity + n; });
    // Goods put back (a deleted return) average like a receipt.
    if (n > Money() || (r.exists && r.quantity > Money() && q > Money())) {
        average(goods, n, a, c);
        return;
    }
    // Deleting a purchase of 5 from 3 on hand at cost 6 leaves −2 worth −12 at cost 6, and the
    // catalogue cost is left untouched.
    const Money unit = r.exists && r.hasCost ? r.unitCost : c;
    write(goods, r, q, figures(goods, [&] { return unit * q; }), unit);
}

void StockMovements::undoReceipt(const QString& goods, Money n, Money a, Money c) const {
    if (isStockKept(goods))
        undo(goods, -n, -a, c);
}

void StockMovements::undoReturn(const QString& goods, Money n, Money a, Money c) const {
    if (isStockKept(goods))
        undo(goods, n, a, c);
}
