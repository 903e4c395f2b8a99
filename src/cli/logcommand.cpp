/*
 * Runs the `log` command, which needs the kOperators right and lists OperationsLog entries between
 * two whole days, optionally filtered by operator and action. The date options default to today,
 * and a lone --to keeps today as its start.
 */
#include "access/operationslog.h"
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

// 操作日志: the trail from one day to another (both whole days; today without dates), of one
// operator and one action when given.
int run(CliContext& ctx) {
    const FrontDeskArgs a =
        FrontDeskArgs::parse(ctx.args, {u"from"_s, u"to"_s, u"operator"_s, u"action"_s}, {});
    if (!a.positional.isEmpty())
        throw HotelError(u"用法：hotelctl log [--from yyyy-MM-dd --to yyyy-MM-dd] [--operator USER] "
                         "[--action 操作]"_s);
    // The right is checked before dates are parsed or the hotel is opened.
    CliOperator::require(Rights::kOperators);
    const QDate today = Clock::instance().now().date();
    // Without --from, the range starts today.
    const QDate from = a.has(u"from"_s) ? FrontDeskArgs::day(a.value(u"from"_s)) : today;
    // Only --from gives that single day, only --to gives today through --to, and neither gives
    // today alone.
    const QDate to =
        a.has(u"to"_s) ? FrontDeskArgs::day(a.value(u"to"_s)) : (a.has(u"from"_s) ? from : today);
    // A lone --to earlier than today produces a reversed range, which goes to requireRange like
    // any other.
    DateText::requireRange(from, to);
    TDM& dm = ctx.openHotel();
    CliTable t({u"时间"_s, u"工作站"_s, u"操作员"_s, u"操作"_s, u"对象"_s, u"修改前"_s, u"修改后"_s});
    for (const OperationsLog::Entry& e :
         OperationsLog::query(dm.main(), from, to, a.value(u"operator"_s), a.value(u"action"_s)))
        t.addRow({CliTable::cell(e.time), e.station, e.operatorName, e.action, e.subject, e.before, e.after});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"log"_s,
                                u"log        [--from D --to D] [--operator USER] [--action 操作]  操作日志"
                                "（登录的 --operator 写在 log 之前）"_s,
                                run);

} // namespace
