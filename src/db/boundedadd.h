#pragma once

#include "core/money.h"

#include <QString>
#include <optional>

class DbSession;

// Relative updates of one money column (c = c + amount) that never leave what the store holds
// exactly. The bounds are part of the statement's condition, so the check and the write are one
// statement on both engines: a value past the int64 range would become a floating-point number on
// SQLite and an error on the server.
namespace BoundedAdd {

// The largest amount a person may type for one deposit, top-up or card issue: far above any real
// one, and small enough that the sums of a bill or a shift stay in range.
inline constexpr Money kMaxEntry = Money::fromInt(10'000'000'000);

enum class Outcome { Done, NoRow, OutOfRange, BelowFloor };

struct Target {
    QString table, column, keyColumn;
};

// Adds `amount` to the column of the rows whose key column equals `key` (a null column counts as
// 0); refused (nothing written) when a result would leave the money range or fall below `floor`.
// `rows`, when given, receives the number of rows changed.
Outcome add(const DbSession& db, const Target& t, const QString& key, Money amount,
            std::optional<Money> floor = std::nullopt, int* rows = nullptr);
Outcome add(const DbSession& db, const Target& t, qint64 key, Money amount,
            std::optional<Money> floor = std::nullopt, int* rows = nullptr);

// True when a + b stays in the money range.
bool fits(Money a, Money b);

} // namespace BoundedAdd
