/*
 * Adds a signed money amount to one column, with the range and floor checks written into the
 * UPDATE's WHERE clause. When no row changes, it reads the row back to classify why. The bounds
 * are computed in 128-bit integers so that deriving them cannot itself overflow.
 */
#include "boundedadd.h"

#include "dbsession.h"
#include "sqlquery.h"

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace BoundedAdd {

namespace {

using i128 = __int128;
constexpr i128 kMax = std::numeric_limits<qint64>::max();
constexpr i128 kMin = std::numeric_limits<qint64>::min();

Outcome run(const DbSession& db, const Target& t, const std::function<void(SqlQuery&)>& bindKey, Money amount,
            std::optional<Money> floor, int* rows) {
    if (rows)
        *rows = 0;
    // The stored value v may take the amount when lo <= v <= hi.
    const i128 a = amount.raw();
    // These are the bounds on the stored value v. With amount 100, hi = max - 100 and lo = min.
    // With amount -30 and floor 0, lo rises to 0 - (-30) = 30, so only v >= 30 is updated.
    i128 lo = a < 0 ? kMin - a : kMin;
    const i128 hi = a > 0 ? kMax - a : kMax;
    if (floor && i128(floor->raw()) - a > lo)
        lo = i128(floor->raw()) - a;
    const QString current = u"coalesce("_s + t.column + u",0)"_s;
    // When the floor lifts lo above hi, no value can qualify, so the update is skipped and only
    // the diagnosis runs.
    if (lo <= hi) {
        SqlQuery up(db, u"update "_s + t.table + u" set "_s + t.column + u'=' + current + u"+:增量 where "_s +
                            t.keyColumn + u"=:键 and "_s + current + u">=:下限 and "_s + current +
                            u"<=:上限"_s);
        up.bind(u"增量"_s, amount)
            .bind(u"下限"_s, Money::fromRaw(qint64(lo)))
            .bind(u"上限"_s, Money::fromRaw(qint64(hi)));
        bindKey(up);
        up.exec();
        if (up.rowsAffected() > 0) {
            if (rows)
                *rows = up.rowsAffected();
            return Outcome::Done;
        }
    }
    // Nothing written: say why.
    SqlQuery q(db, u"select "_s + current + u" from "_s + t.table + u" where "_s + t.keyColumn + u"=:键"_s);
    bindKey(q);
    q.exec();
    if (!q.next())
        return Outcome::NoRow;
    const Money v = q.money(0);
    // A range failure is reported before the floor, so a sum that both overflows and falls short
    // is reported as OutOfRange.
    if (!fits(v, amount))
        return Outcome::OutOfRange;
    if (floor && v + amount < *floor)
        return Outcome::BelowFloor;
    return Outcome::OutOfRange;
}

} // namespace

bool fits(Money a, Money b) {
    const i128 s = i128(a.raw()) + i128(b.raw());
    return s <= kMax && s >= kMin;
}

Outcome add(const DbSession& db, const Target& t, const QString& key, Money amount,
            std::optional<Money> floor, int* rows) {
    return run(
        db, t, [&](SqlQuery& q) { q.bind(u"键"_s, key); }, amount, floor, rows);
}

Outcome add(const DbSession& db, const Target& t, qint64 key, Money amount, std::optional<Money> floor,
            int* rows) {
    return run(
        db, t, [&](SqlQuery& q) { q.bind(u"键"_s, key); }, amount, floor, rows);
}

} // namespace BoundedAdd
