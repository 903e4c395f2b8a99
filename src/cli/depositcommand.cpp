/*
 * Implements `hotelctl deposit ROOM AMOUNT`. It checks the deposit right and opens the hotel, then
 * tops up the room's deposit through DepositService. It prints the room, the amount added and the
 * new total. With --receipt it renders the receipt template from the same result into the given
 * PDF.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/depositservice.h"
#include "frontdeskargs.h"
#include "reports/reportdocument.h"

using namespace Qt::StringLiterals;

namespace {

// 续交押金: adds the amount to the room's deposit and prints the new total.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"receipt"_s}, {});
    if (a.positional.size() != 2)
        throw HotelError(u"用法：hotelctl deposit ROOM AMOUNT [--receipt FILE.pdf]"_s);
    // Checked before the hotel is opened, against the rights that sign-in already put into
    // AppSettings.
    CliOperator::require(Rights::kDeposit);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const DepositService svc(dm.main(), AppSettings::instance(), Clock::instance());
    const DepositService::Result r = svc.topUp(a.positional[0], a.positional[1]);
    CliTable t({u"手牌号"_s, u"续交押金"_s, u"押金"_s});
    t.addRow({a.positional[0], r.added.toString(), r.total.toString()});
    t.print(ctx.out);
    // The PDF is written only after topUp returned, from the result r, so it shows the same
    // numbers as the table.
    if (a.has(u"receipt"_s))
        ReportDocument::fromFile(dm.home(), u"客房开单小票.html"_s,
                                 DepositService::receipt(AppSettings::instance(), a.positional[0], r))
            ->writePdf(a.value(u"receipt"_s));
    return 0;
}

const CliCommand::Registrar reg(u"deposit"_s, u"deposit    ROOM AMOUNT [--receipt FILE.pdf]  续交押金"_s,
                                run);

} // namespace
