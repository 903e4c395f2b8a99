/*
 * Implements move. It parses ROOM and TARGET with an optional --price value and a --drop-fee flag,
 * and checks the room-change right. It then passes the request to RoomChangeService, the same
 * service as the window. Afterwards it reads both rooms back from the room table and prints them,
 * so the result shows the state the service actually wrote.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "frontdesk/roomchangeservice.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

// 更换房间: moves ROOM's guest and bill to TARGET, as the window's "确定" does; a change of type
// when TARGET's type differs. Prints both rooms afterwards.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"price"_s}, {u"drop-fee"_s});
    if (a.positional.size() != 2)
        throw HotelError(u"用法：hotelctl move ROOM TARGET [--price P] [--drop-fee]"_s);
    // The right is checked before the hotel is opened.
    CliOperator::require(Rights::kRoomChange);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    RoomChangeService::Input in;
    in.source = a.positional[0];
    in.target = a.positional[1];
    // The fee is kept unless --drop-fee is given.
    in.keepFee = !a.flags.contains(u"drop-fee"_s);
    if (a.has(u"price"_s))
        in.price = a.value(u"price"_s);
    const RoomChangeService::Result r =
        RoomChangeService(dm.main(), AppSettings::instance(), Clock::instance()).change(in);
    CliTable t({u"手牌号"_s, u"主牌"_s, u"使用状态"_s, u"包房类型"_s, u"押金"_s, u"房费打折"_s,
                u"应收房费单价"_s, u"实收房费单价"_s, u"开单时间"_s, u"主客姓名"_s});
    // The rooms come from the service's result, not from the arguments. A room with no row in the
    // table is skipped.
    for (const QString& room : {r.source, r.target}) {
        SqlQuery q(dm.main(), u"select 手牌号,主牌,使用状态,包房类型,押金,房费打折,应收房费单价,实收房费单价,"
                              "开单时间,主客姓名 from 酒店手牌表 where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, room).exec();
        if (!q.next())
            continue;
        // The discount column can be null; it shows as an empty cell instead of 0.00.
        t.addRow({q.text(0), q.text(1), q.text(2), q.text(3), q.money(4).toString(),
                  q.isNull(u"房费打折"_s) ? QString() : Money::fromDouble(q.number(u"房费打折"_s)).toString(),
                  q.money(6).toString(), q.money(7).toString(), q.text(8), q.text(9)});
    }
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"move"_s, u"move       ROOM TARGET [--price P] [--drop-fee]  更换房间"_s,
                                run);

} // namespace
