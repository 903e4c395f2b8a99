#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "frontdesk/billmergeservice.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

// Each room's 主牌 afterwards, for the merge and split commands.
void printRooms(const TDM& dm, const QStringList& rooms, QTextStream& out) {
    CliTable t({u"手牌号"_s, u"主牌"_s, u"使用状态"_s});
    for (const QString& room : rooms) {
        SqlQuery q(dm.main(), u"select 手牌号,主牌,使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, room).exec();
        if (q.next())
            t.addRow({q.text(0), q.text(1), q.text(2)});
    }
    t.print(out);
}

// 合并帐单: the bills of the given rooms' groups under MAIN's, MAIN first in the merge area.
int merge(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {});
    if (a.positional.size() < 2)
        throw HotelError(u"用法：hotelctl merge MAIN ROOM..."_s);
    CliOperator::require(Rights::kSplitMerge);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    // A room stands for its group's bill, as the window lists bills by their main room.
    QStringList bills;
    for (const QString& room : a.positional) {
        SqlQuery q(dm.main(), u"select 主牌 from 酒店手牌表 where 手牌号=:手牌号"_s);
        q.bind(u"手牌号"_s, room).exec();
        if (!q.next())
            throw HotelError(u"对不起，没有找到该房间号："_s + room);
        bills << (q.text(0).isEmpty() ? room : q.text(0));
    }
    const BillMergeService::Result r =
        BillMergeService(dm.main(), AppSettings::instance(), Clock::instance()).merge(bills);
    printRooms(dm, r.rooms, ctx.out);
    return 0;
}

// 拆分帐单: each further room leaves its group as a bill of its own.
int split(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {});
    if (a.positional.isEmpty())
        throw HotelError(u"用法：hotelctl split ROOM..."_s);
    CliOperator::require(Rights::kSplitMerge);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    QList<BillMergeService::SplitRoom> rooms;
    for (const QString& room : a.positional)
        rooms << BillMergeService::SplitRoom{room, QString()};
    const BillMergeService::Result r =
        BillMergeService(dm.main(), AppSettings::instance(), Clock::instance()).split(rooms);
    printRooms(dm, r.rooms, ctx.out);
    return 0;
}

const CliCommand::Registrar regMerge(u"merge"_s, u"merge      MAIN ROOM...  合并帐单"_s, merge);
const CliCommand::Registrar regSplit(u"split"_s, u"split      ROOM...  拆分帐单"_s, split);

} // namespace
