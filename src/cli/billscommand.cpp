/*
 * Lists either the lines of one settled bill (show BILLNO) or the settled bills of a period,
 * filtered by room or name. Both paths need the business-query right and print through the shared
 * helper below, which copies each result row's texts into a CliTable under the given titles.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "shift/businessquery.h"

using namespace Qt::StringLiterals;

namespace {

// Copies rows by index; the number of titles sets the table's columns.
void print(const QueryRows& rows, const QStringList& titles, QTextStream& out) {
    CliTable t(titles);
    for (int r = 0; r < rows.size(); ++r)
        t.addRow(rows.texts(r));
    t.print(out);
}

// 业务查询: the settled bills of today or of a period, of a room or a name; one bill's lines.
int run(CliContext& ctx) {
    const FrontDeskArgs a =
        FrontDeskArgs::parse(ctx.args, {u"from"_s, u"to"_s, u"room"_s, u"name"_s}, {u"today"_s});
    const QString usage =
        u"用法：hotelctl bills [--today | --from DATE --to DATE] [--room ROOM] [--name TEXT]\n"
        "       hotelctl bills show BILLNO"_s;
    CliOperator::require(Rights::kBusinessQuery);
    TDM& dm = ctx.openHotel();
    const BusinessQuery q(dm.main());
    // show is tested first, so its options are ignored; any other positional count falls through
    // to the usage check below.
    if (a.positional.size() == 2 && a.positional[0] == u"show"_s) {
        QStringList titles = BusinessQuery::lineFields();
        print(q.lines(a.positional[1]), titles, ctx.out);
        return 0;
    }
    // Rejects extra positionals, --today together with --from, and --from without --to or --to
    // without --from; --today alone needs no branch because today is the default.
    if (!a.positional.isEmpty() || (a.flags.contains(u"today"_s) && a.has(u"from"_s)) ||
        a.has(u"from"_s) != a.has(u"to"_s))
        throw HotelError(usage);
    BusinessQuery::Filter f;
    // The default period is one day: from and to both take the clock's current date.
    f.from = f.to = Clock::instance().now().date();
    if (a.has(u"from"_s)) {
        f.from = FrontDeskArgs::day(a.value(u"from"_s));
        f.to = FrontDeskArgs::day(a.value(u"to"_s));
        DateText::requireRange(f.from, f.to);
    }
    // byRoom and byName follow whether the option was given at all, not its text, so an empty
    // --room value still sets byRoom.
    f.byRoom = a.has(u"room"_s);
    f.room = a.value(u"room"_s);
    f.byName = a.has(u"name"_s);
    f.name = a.value(u"name"_s);
    print(q.bills(f), BusinessQuery::billTitles(), ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"bills"_s,
                                u"bills      [--today | --from DATE --to DATE] [--room ROOM] [--name TEXT] | "
                                "show BILLNO  业务查询"_s,
                                run);

} // namespace
