/*
 * Settles a room's bill group from the command line after bringing the room charges up to date; a
 * recalculation error is written to stderr and the checkout goes on. Options are built from the
 * flags. The settlement takes either the single-payment path or, with --tender, the mixed path
 * using a split parsed here against a fresh quote. One row with the bill numbers, the quote's
 * totals, what was paid and the change is printed, and the bill can be rendered to PDF with the
 * template chosen by the settings.
 */
#include "billing/checkoutservice.h"
#include "billing/roomcharges.h"
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "reports/reportdocument.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

// The tenders of a mixed-tender settlement, "现金=A,代金卷=B,信用卡=C,一卡通=D,会员卡=E" (any of
// them, in any order); the change comes out of the cash, as the window computes it.
CheckoutService::Tenders tenders(const FrontDeskArgs& a, const CheckoutService::Quote& q) {
    CheckoutService::Tenders t;
    const QMap<QString, Money*> fields{{u"现金"_s, &t.cash},
                                       {u"代金卷"_s, &t.voucher},
                                       {u"信用卡"_s, &t.creditCard},
                                       {u"一卡通"_s, &t.oneCard},
                                       {u"会员卡"_s, &t.member}};
    for (const QString& part : a.value(u"tender"_s).split(u',', Qt::SkipEmptyParts)) {
        // The name is the text before the first '='. A part with no '=' becomes a whole name and
        // is rejected by the contains check that follows.
        const QString name = part.section(u'=', 0, 0).trimmed();
        Money amount;
        // Each part needs a known tender name, an '=' and a parsable amount. A name given twice
        // keeps its last amount.
        if (!fields.contains(name) || !part.contains(u'=') ||
            !Money::tryParse(part.section(u'=', 1).trimmed(), &amount))
            throw HotelError(u"支付方式“%1”无效"_s.arg(part));
        *fields[name] = amount;
    }
    t.creditCardNo = a.value(u"credit-no"_s);
    // The member card number is carried only when a member amount was given.
    t.memberCardNo = t.member.isZero() ? QString() : a.value(u"card"_s);
    const Money total = t.cash + t.voucher + t.creditCard + t.oneCard + t.member;
    const Money due = CheckoutService::tenderedDue(q);
    // Change arises only when some cash was tendered and the total exceeds what is due, and it is
    // capped at the cash. For example, with 100 due, cash 10 and voucher 120, the total is 130,
    // the excess is 30 and the change is min(30, 10) = 10.
    if (!t.cash.isZero() && total > due)
        t.change = std::min(total - due, t.cash);
    return t;
}

// 结帐: settles the room's bill group as the check-out window's F5 does (after bringing the room
// charges up to date) and prints the bill number and totals.
int run(CliContext& ctx) {
    const FrontDeskArgs a =
        FrontDeskArgs::parse(ctx.args,
                             {u"cash"_s, u"card"_s, u"hang"_s, u"writeoff"_s, u"unit"_s, u"remark"_s,
                              u"invoice"_s, u"pdf"_s, u"tender"_s, u"credit-no"_s},
                             {u"waive"_s});
    if (a.positional.size() != 1)
        throw HotelError(u"用法：hotelctl checkout ROOM [--cash PAID] [--card NUMBER] [--hang NAME] "
                         "[--waive] [--writeoff AMOUNT] [--pdf FILE.pdf]\n"
                         "       hotelctl checkout ROOM --tender 现金=A,代金卷=B,信用卡=C,一卡通=D,会员卡=E "
                         "[--card NUMBER] [--credit-no NUMBER]"_s);
    CliOperator::require(Rights::kCheckOut);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const AppSettings& s = AppSettings::instance();
    // Recalculated before any quote, so the settled bill includes up-to-date room charges.
    const RoomCharges::Result rc =
        RoomCharges(dm.main(), s, Clock::instance()).recalc(RoomCharges::CallSite::CheckOut);
    if (!rc.error.isEmpty())
        ctx.err << rc.error << u'\n';
    const CheckoutService svc(dm.main(), s, Clock::instance(), dm.path(u"bug.txt"_s));
    CheckoutService::Options o;
    o.room = a.positional[0];
    // Member mode follows the presence of --card, also with --tender, where the same number serves
    // the member tender.
    o.memberMode = a.has(u"card"_s);
    o.cardNo = a.value(u"card"_s);
    o.paid = a.value(u"cash"_s);
    // Write-off and invoice default to the text "0" when not given.
    o.writeOff = a.value(u"writeoff"_s, u"0"_s);
    o.waive = a.flags.contains(u"waive"_s);
    if (a.has(u"hang"_s)) {
        o.hang = true;
        o.guestName = a.value(u"hang"_s);
    }
    o.customerUnit = a.value(u"unit"_s);
    o.remark = a.value(u"remark"_s);
    o.invoice = a.value(u"invoice"_s, u"0"_s);
    // An unknown card stops the run before settling. For the mixed path the quote is computed
    // again inside the call below.
    if (o.memberMode && !svc.quote(o).card)
        throw HotelError(u"没有找到这个卡号！！"_s);
    const CheckoutService::Result r =
        a.has(u"tender"_s) ? svc.settleMixed(o, tenders(a, svc.quote(o))) : svc.settle(o);
    const CheckoutService::Quote& q = r.quote;
    // 支付 is what was handed over (every tender of a mixed settlement, the card's part when the
    // card pays); 会员卡收取 what the bill stores as taken from the card.
    const std::optional<CheckoutService::Tenders>& td = r.tenders;
    const Money paid = td ? td->cash + td->voucher + td->creditCard + td->oneCard + td->member : q.paid;
    CliTable t({u"流水号"_s, u"总流水号"_s, u"类型"_s, u"消费金额"_s, u"优惠"_s, u"抹零"_s, u"应收"_s,
                u"押金"_s, u"实收金额"_s, u"支付"_s, u"找零"_s, u"卡内余额"_s, u"当前积分"_s, u"手牌"_s,
                u"会员卡收取"_s});
    // Balance and points are shown only when a card was found. 会员卡收取 shows the default Money when
    // the settlement holds no card part.
    t.addRow({r.billNo, QString::number(r.totalNo), r.type, q.consumption.toString(), q.discount.toString(),
              q.writeOff.toString(), q.amountDue.toString(), q.deposit.toString(), q.netDue.toString(),
              paid.toString(), r.settlement.change.toString(),
              r.cardFound ? r.balanceAfter.toString() : QString(),
              r.cardFound ? r.pointsAfter.toString() : QString(), r.rooms.join(u';'),
              r.settlement.card.value_or(Money()).toString()});
    t.print(ctx.out);
    if (a.has(u"pdf"_s)) {
        const QString tpl = CheckoutService::billTemplate(s);
        // A template is needed only when --pdf is asked for; an empty name means the configured
        // bill print style maps to no report.
        if (tpl.isEmpty())
            throw HotelError(u"默认自定义打印报表样式“%1”没有对应的报表"_s.arg(s.billPrintStyle));
        ReportDocument::fromFile(dm.home(), tpl, CheckoutService::billReport(r, s))
            ->writePdf(a.value(u"pdf"_s));
    }
    return 0;
}

const CliCommand::Registrar reg(u"checkout"_s,
                                u"checkout   ROOM [--cash PAID] [--card NUMBER] [--hang NAME] [--waive] "
                                "[--writeoff AMOUNT] [--unit TEXT] [--remark TEXT] [--pdf FILE.pdf] "
                                "[--tender 现金=A,代金卷=B,信用卡=C,一卡通=D,会员卡=E]  结帐"_s,
                                run);

} // namespace
