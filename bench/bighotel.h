#pragma once

// The benchmarks' hotel of three years: 1,000,000 settled bills of 5 lines each (the first a 房费
// line), all handed over but the last 200, one bill every 94 seconds from 2024-01-01. SQLite in a
// temporary folder, or a new database on a PostgreSQL server when HOTEL_BENCH_PGHOST (a host or
// socket folder), HOTEL_BENCH_PGPORT and HOTEL_BENCH_PGUSER are set. The database generates the
// rows itself (one INSERT … SELECT over a recursive CTE or generate_series per table).

#include "core/clock.h"
#include "db/dbsession.h"
#include "db/tdm.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace BigHotel {

constexpr qint64 kBills = 1000000;
constexpr qint64 kOpen = 200;
constexpr qint64 kBillsPerHandover = 300;
constexpr qint64 kSecondsApart = 94;

struct Hotel {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    Clock clock;
    QString pgDatabase;
    DbSession::ServerParams pg;
};

struct Shape {
    // The lines' 消费日期 as an expression over the bill `b` (default: the bill's time).
    QString lineTime;
    // Further statements run in the generating transaction.
    QStringList extra;
};

bool usePostgres();
DbSession::ServerParams serverParams(const QString& database);
// A new hotel named `name` (the server database gets the process id appended), generated once.
Hotel* create(const QString& name, const Shape& shape = {});
// Closes the hotel and drops its server database.
void drop(Hotel& h);

} // namespace BigHotel
