/*
 * Lists every room with its number, type and state in the order BaseDataService::rooms() returns
 * them. It takes no arguments and checks no right here.
 */
#include "basedata/basedataservice.h"
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

using namespace Qt::StringLiterals;

namespace {

int run(CliContext& ctx) {
    if (!ctx.args.isEmpty())
        throw HotelError(u"用法：hotelctl rooms"_s);
    TDM& dm = ctx.openHotel();
    CliTable t({u"手牌号"_s, u"包房类型"_s, u"使用状态"_s});
    for (const BaseDataService::RoomRow& r :
         BaseDataService(dm.main(), AppSettings::instance(), Clock::instance()).rooms())
        t.addRow({r.room, r.roomType, r.state});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"rooms"_s, u"rooms      列出房间（手牌号、包房类型、使用状态）"_s, run);

} // namespace
