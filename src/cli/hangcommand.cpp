/*
 * Runs the `hang` command: `list` shows hang bills found by member card, by a range of days, or by
 * name, and `repay` settles one or more bills through HangBillService. The kHangBills right is
 * required before the hotel is opened. When several list filters are given, --card wins over
 * --from, and --name is used only when neither is given. A repay prints one summary row for all
 * the bills named.
 */
#include "billing/hangbillservice.h"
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

// 挂单管理: lists hang bills (by card, by name, or hung in a period) and repays them.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(
        ctx.args, {u"card"_s, u"name"_s, u"from"_s, u"to"_s, u"paid"_s, u"card-amount"_s}, {});
    const QString usage =
        u"用法：hotelctl hang list [--card NUMBER | --name TEXT | --from DATE --to DATE]\n"
        "       hotelctl hang repay BILL... (--paid AMOUNT | --card NUMBER [--card-amount AMOUNT] "
        "[--paid AMOUNT])"_s;
    // With no verb at all, the usage is shown before any rights check or database access.
    if (a.positional.isEmpty())
        throw HotelError(usage);
    // Checked once for both verbs, before the hotel is opened.
    CliOperator::require(Rights::kHangBills);
    TDM& dm = ctx.openHotel();
    const HangBillService svc(dm.main(), Clock::instance());
    const QString verb = a.positional[0];
    if (verb == u"list"_s && a.positional.size() == 1) {
        QList<HangBillService::Bill> bills;
        if (a.has(u"card"_s)) {
            bills = svc.byCard(a.value(u"card"_s));
        } else if (a.has(u"from"_s)) {
            const QDate from = FrontDeskArgs::day(a.value(u"from"_s));
            // --to defaults to --from, so `--from D` alone lists the single day D.
            const QDate to = FrontDeskArgs::day(a.value(u"to"_s, a.value(u"from"_s)));
            // Rejects the range before any query runs.
            DateText::requireRange(from, to);
            bills = svc.inPeriod(from, to);
        } else {
            // The fallback filter, reached whether or not --name was given.
            bills = svc.byName(a.value(u"name"_s));
        }
        CliTable t({u"流水号"_s, u"应收"_s, u"实收"_s, u"时间"_s, u"会员卡号"_s, u"会员姓名"_s});
        for (const HangBillService::Bill& b : bills)
            t.addRow({b.billNo, b.due.toString(), b.paid.toString(), b.time, b.cardNo, b.name});
        t.print(ctx.out);
        return 0;
    }
    // At least one bill number must follow `repay`; each positional after the verb is a bill.
    if (verb == u"repay"_s && a.positional.size() > 1) {
        std::optional<Money> cardAmount;
        // The card amount is parsed here, so a malformed value fails before repay runs; without
        // the option it stays empty and repay gets std::nullopt.
        if (a.has(u"card-amount"_s)) {
            Money m;
            if (!Money::tryParse(a.value(u"card-amount"_s), &m))
                throw HotelError(u"储值支付金额不正确！！"_s);
            cardAmount = m;
        }
        // Whether --card was given is passed separately from its value.
        const HangBillService::Repaid r = svc.repay(a.positional.mid(1), a.has(u"card"_s), a.value(u"card"_s),
                                                    a.value(u"paid"_s), cardAmount);
        CliTable t({u"笔数"_s, u"应收"_s, u"储值支付"_s, u"现金"_s, u"找零"_s});
        // The count is the number of positionals after the verb, so `repay A B` shows 2, and
        // `repay A A` also shows 2.
        t.addRow({QString::number(a.positional.size() - 1), r.due.toString(), r.card.toString(),
                  r.cash.toString(), r.change.toString()});
        t.print(ctx.out);
        return 0;
    }
    throw HotelError(usage);
}

const CliCommand::Registrar reg(u"hang"_s,
                                u"hang       list [--card N | --name TEXT | --from DATE --to DATE] | "
                                "repay BILL... --paid AMOUNT [--card N --card-amount B]  挂单管理"_s,
                                run);

} // namespace
