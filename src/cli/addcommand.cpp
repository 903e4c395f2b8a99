/*
 * Charges an item to a room through ConsumptionService and then shows the new line. The line is
 * not taken from what the service returns: the room's open lines are read back, and only the one
 * whose id equals the returned line id is printed, so the table shows the line as it was stored.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/consumptionservice.h"
#include "frontdeskargs.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Charges an item to a room's open bill, as "添加" in the consumption window; the line stays new
// until the room's lines are closed (`lines ROOM --close`).
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"price"_s, u"staff"_s}, {u"no-discount"_s});
    if (a.positional.size() != 3)
        throw HotelError(u"用法：hotelctl add ROOM ITEM QTY [--price P] [--staff NAME]"_s);
    CliOperator::require(Rights::kConsumption);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const ConsumptionService svc(dm.main(), AppSettings::instance(), Clock::instance());
    // With no --price the optional stays empty rather than holding an empty string, so the service
    // is given no price at all.
    std::optional<QString> price;
    if (a.has(u"price"_s))
        price = a.value(u"price"_s);
    const ConsumptionService::Added added =
        svc.add(a.positional[0], QString(), a.positional[1], a.positional[2], a.value(u"staff"_s), price,
                a.flags.contains(u"no-discount"_s));
    CliTable t({u"ID"_s, u"手牌号"_s, u"主牌"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s,
                u"技师"_s, u"参与打折"_s});
    // The new line is picked from the room's open lines by id; if no line matches, the table
    // prints only its titles.
    for (const OpenLines::Line& l : OpenLines(dm.main()).ofRoom(a.positional[0]))
        if (l.id == added.lineId)
            t.addRow({QString::number(l.id), l.room, l.mainRoom, l.item, l.price.toString(),
                      l.quantity.toString(), l.amount.toString(), l.technician, l.discount});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"add"_s,
                                u"add        ROOM ITEM QTY [--price P] [--staff NAME] [--no-discount] "
                                "[--operator USER]  增加消费"_s,
                                run);

} // namespace
