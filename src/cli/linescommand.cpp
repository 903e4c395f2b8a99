#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/consumptionservice.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

// The open lines of a room; --close does what closing the consumption window does: every line
// of the room becomes "老单" (old lines are returned, no longer deleted).
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {u"close"_s});
    if (a.positional.size() != 1)
        throw HotelError(u"用法：hotelctl lines ROOM [--close]"_s);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const QString& room = a.positional[0];
    if (a.flags.contains(u"close"_s))
        CliOperator::require(Rights::kConsumption);
    if (a.flags.contains(u"close"_s))
        ConsumptionService(dm.main(), AppSettings::instance(), Clock::instance()).markOld(room);
    CliTable t({u"ID"_s, u"手牌号"_s, u"主牌"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s,
                u"技师"_s, u"消费时间"_s, u"退菜"_s, u"新老"_s});
    for (const OpenLines::Line& l : OpenLines(dm.main()).ofRoom(room))
        t.addRow({QString::number(l.id), l.room, l.mainRoom, l.item, l.price.toString(),
                  l.quantity.toString(), l.amount.toString(), l.technician, CliTable::cell(l.time),
                  l.returned, l.newOld});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"lines"_s,
                                u"lines      ROOM [--close]  房间的消费清单（--close：转为老单）"_s, run);

} // namespace
