/*
 * Implements return. Without --delete it needs ROOM, LINE_ID, QTY and --reason, and calls
 * ReturnsService::returnLine. With --delete it needs ROOM and LINE_ID only, and calls deleteLine.
 * After either, it lists the room's open lines through OpenLines so the new return line or the
 * missing line can be seen.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/returnsservice.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

// 退单 of an old line (a negative return line with a reason) or, with --delete, 删单 of a new
// line; stock-kept goods go back either way. Lists the room's lines afterwards.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"reason"_s}, {u"delete"_s});
    const bool remove = a.flags.contains(u"delete"_s);
    // The number of bare arguments depends on the flag: 2 with --delete, 3 without. --reason is
    // required only without it.
    if (a.positional.size() != (remove ? 2 : 3) || (!remove && !a.has(u"reason"_s)))
        throw HotelError(
            u"用法：hotelctl return ROOM LINE_ID QTY --reason R  或  hotelctl return ROOM LINE_ID --delete"_s);
    bool ok = false;
    // The id is checked before the right check and before the hotel is opened, so a bad id fails
    // early.
    const qint64 id = a.positional[1].toLongLong(&ok);
    if (!ok)
        throw HotelError(u"消费记录编号必须是整数："_s + a.positional[1]);
    CliOperator::require(Rights::kConsumption);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const ReturnsService svc(dm.main(), AppSettings::instance(), Clock::instance());
    const QString& room = a.positional[0];
    if (remove)
        svc.deleteLine(id, room);
    else
        svc.returnLine(id, a.positional[2], a.value(u"reason"_s), room);
    CliTable t({u"ID"_s, u"手牌号"_s, u"主牌"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s,
                u"退菜"_s, u"退菜原因"_s, u"新老"_s, u"原消费ID"_s});
    for (const OpenLines::Line& l : OpenLines(dm.main()).ofRoom(room))
        t.addRow({QString::number(l.id), l.room, l.mainRoom, l.item, l.price.toString(),
                  l.quantity.toString(), l.amount.toString(), l.returned, l.returnReason, l.newOld,
                  l.returnOf > 0 ? QString::number(l.returnOf) : QString()});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"return"_s,
                                u"return     ROOM LINE_ID QTY --reason R | ROOM LINE_ID --delete  "
                                "退单（老单、房费）/删单（新单）"_s,
                                run);

} // namespace
