/*
 * Implements the "sales" command, with exactly one verb, summary or lines. summary prints one row
 * per item, with total quantity and amount over the optional --from/--to range. lines prints each
 * sale line, optionally filtered by --category and --item, and falls back to today when no dates
 * are given. Only the lines verb checks a right. Both verbs read through SalesQueries on the main
 * database.
 */
#include "barsales/salesqueries.h"
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUsage = u"用法：hotelctl sales summary [--from D --to D]\n"
                       "       hotelctl sales lines [--from D --to D] [--category C] [--item I]"_s;

// The range of --from and --to (one of them alone is that one day); none without either.
std::optional<SalesQueries::Range> range(const FrontDeskArgs& a) {
    const auto days = a.dayRange();
    if (!days)
        return std::nullopt;
    return SalesQueries::Range{days->first, days->second};
}

// 商品销售汇总 and 销售产品查询.
int run(CliContext& ctx) {
    const FrontDeskArgs a =
        FrontDeskArgs::parse(ctx.args, {u"from"_s, u"to"_s, u"category"_s, u"item"_s}, {});
    if (a.positional.size() != 1 || (a.positional[0] != u"summary"_s && a.positional[0] != u"lines"_s))
        throw HotelError(kUsage);
    const bool summary = a.positional[0] == u"summary"_s;
    // summary takes no filters, so --category or --item is refused with the usage text rather than
    // silently ignored.
    if (summary && (a.has(u"category"_s) || a.has(u"item"_s)))
        throw HotelError(kUsage);
    // The summary needs no right here; only the detailed line listing checks kSalesQuery.
    if (!summary)
        CliOperator::require(Rights::kSalesQuery);
    TDM& dm = ctx.openHotel();
    const SalesQueries q(dm.main());
    if (summary) {
        CliTable t({u"消费项目"_s, u"总数量"_s, u"总金额"_s});
        for (const auto& r : q.summary(range(a)))
            t.addRow({r.item, r.quantity.toString(), r.amount.toString()});
        t.print(ctx.out);
        return 0;
    }
    const QDate today = Clock::instance().now().date();
    // Without --from or --to the listing covers today alone. On 2024-03-05, for example, the range
    // is {2024-03-05, 2024-03-05}, whereas summary receives no range at all.
    const SalesQueries::Range r = range(a).value_or(SalesQueries::Range{today, today});
    CliTable t({u"总流水号"_s, u"流水号"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s});
    for (const auto& l : q.lines(r, a.value(u"category"_s), a.value(u"item"_s)))
        t.addRow({QString::number(l.totalNo), l.billNo, l.item, l.price.toString(), l.quantity.toString(),
                  l.amount.toString(), l.technician});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"sales"_s,
        u"sales      summary [--from D --to D] | lines [--from D --to D] [--category C] "
        "[--item I]  商品销售汇总 / 销售产品查询"_s,
        run);

} // namespace
