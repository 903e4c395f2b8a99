/*
 * Registers the hotelctl walkout command. It takes exactly two positional arguments, checks the
 * check-out right, opens the hotel and has WalkoutService move the room's lines to the partner. It
 * then prints one row naming the room, the partner and the partner's main room.
 */
#include "billing/walkoutservice.h"
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

// 先走不结帐: the room leaves; its lines go to PARTNER of the same group.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {});
    if (a.positional.size() != 2)
        throw HotelError(u"用法：hotelctl walkout ROOM PARTNER"_s);
    CliOperator::require(Rights::kCheckOut);
    TDM& dm = ctx.openHotel();
    const WalkoutService svc(dm.main(), AppSettings::instance(), Clock::instance());
    svc.walkOut(a.positional[0], a.positional[1]);
    CliTable t({u"手牌号"_s, u"结帐伙伴"_s, u"主牌"_s});
    // The main room is read after walkOut, so the row shows the partner's group as it stands once
    // the room has left.
    t.addRow({a.positional[0], a.positional[1], svc.mainRoomOf(a.positional[1])});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"walkout"_s, u"walkout    ROOM PARTNER  先走不结帐"_s, run);

} // namespace
