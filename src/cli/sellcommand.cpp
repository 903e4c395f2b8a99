/*
 * Sells bar items from the command line through BarSaleService. Each positional word
 * ITEM=QTY[@RATE] adds one line to the service's pending sale. The options then choose one payment
 * page: signed, mixed tenders, or plain cash. When none is given, cash equal to the total is
 * assumed. The service is cleared before the items are added and again if anything fails, so a
 * refused sale leaves no pending lines. After settle, one result row is printed. With --receipt,
 * the template is checked before selling and the PDF is written last.
 */
#include "barsales/barsaleservice.h"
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

const QString kUsage =
    u"用法：hotelctl sell ITEM=QTY[@RATE] ... [--card NO] [--free NOTE] [--sign NAME] "
    "[--cash PAID | --tender 现金=A,储值=B,代金卷=C,信用卡=D,一卡通=E] [--receipt FILE.pdf]"_s;

// Parses a trimmed decimal into Money. The error names the field through what, for example "数量",
// followed by the offending text.
Money amount(const QString& text, const QString& what) {
    Money m;
    if (!Money::tryParse(text.trimmed(), &m))
        throw HotelError(what + u"“"_s + text + u"”不是数字"_s);
    return m;
}

// The tenders "现金=A,储值=B,代金卷=C,信用卡=D,一卡通=E" (any of them, in any order); cash beyond
// the total is change, as the payment prompt computes it.
CheckoutService::Tenders tenders(const QString& text, Money total) {
    CheckoutService::Tenders t;
    const QMap<QString, Money*> fields{{u"现金"_s, &t.cash},
                                       {u"储值"_s, &t.member},
                                       {u"代金卷"_s, &t.voucher},
                                       {u"信用卡"_s, &t.creditCard},
                                       {u"一卡通"_s, &t.oneCard}};
    // Empty parts from stray commas are skipped. A tender named twice keeps its last value. A
    // missing '=', an unknown name or a non-number rejects the whole option.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.section(u'=', 0, 0).trimmed();
        Money a;
        if (!fields.contains(name) || !part.contains(u'=') ||
            !Money::tryParse(part.section(u'=', 1).trimmed(), &a))
            throw HotelError(u"支付方式“%1”无效"_s.arg(part));
        *fields[name] = a;
    }
    const Money sum = t.cash + t.voucher + t.creditCard + t.oneCard + t.member;
    // Change is given only when some cash was tendered, and it never exceeds the cash itself. For
    // example, with a total of 100, cash 50 and card 70, the sum is 120 and the change is min(20,
    // 50) = 20. With cash 10 and card 100, the change is min(10, 10) = 10.
    if (!t.cash.isZero() && sum > total)
        t.change = std::min(sum - total, t.cash);
    return t;
}

// 吧台销售: one sale through the bar counter's own service, as the sale window's F5 does.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(
        ctx.args, {u"card"_s, u"free"_s, u"sign"_s, u"cash"_s, u"tender"_s, u"receipt"_s}, {});
    // At least one item is needed, and --cash and --tender exclude each other. --sign is not
    // checked against them: below, it simply takes precedence.
    if (a.positional.isEmpty() || (a.has(u"cash"_s) && a.has(u"tender"_s)))
        throw HotelError(kUsage);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const AppSettings& s = AppSettings::instance();
    const BarSaleService svc(dm.main(), dm.scratch(), s, Clock::instance());
    // A receipt that cannot be made is refused before anything is sold.
    if (a.has(u"receipt"_s))
        ReportDocument::fromFile(dm.home(), u"吧台报表1.html"_s, ReportData());
    BarSaleService::Result r;
    svc.clear();
    try {
        for (const QString& word : a.positional) {
            // The last '=' splits the word, so any earlier '=' stays in the item name. A result of
            // 0 or -1 means an empty name or no '=' at all, and both are refused.
            const int eq = word.lastIndexOf(u'=');
            if (eq <= 0)
                throw HotelError(kUsage);
            const QString item = word.left(eq);
            const QString rest = word.mid(eq + 1);
            const Money quantity = amount(rest.section(u'@', 0, 0), u"数量"_s);
            const BarSaleService::Line l = svc.add(svc.only(item));
            // The row is set to the quantity reported after add, less one, plus QTY. If add
            // reports 3 and QTY is 5, the row becomes 7.
            svc.setQuantity(l.row, l.quantity - Money::fromInt(1) + quantity);
            // The rate is everything after the first '@'; without '@' the rate set by add is kept.
            if (rest.contains(u'@'))
                svc.setRate(l.row, amount(rest.section(u'@', 1), u"折扣率"_s));
        }
        BarSaleService::Sale sale;
        sale.cardNo = a.value(u"card"_s);
        // --free both marks the sale free and supplies its note.
        sale.free = a.has(u"free"_s);
        sale.note = a.value(u"free"_s);
        BarSaleService::Payment& p = sale.payment;
        if (a.has(u"sign"_s)) {
            p.page = BarSaleService::Page::Signed;
            p.signer = a.value(u"sign"_s);
        } else if (a.has(u"tender"_s)) {
            p.page = BarSaleService::Page::Mixed;
            p.tenders = tenders(a.value(u"tender"_s), svc.total());
        } else {
            p.received = a.has(u"cash"_s) ? amount(a.value(u"cash"_s), u"收取金额"_s) : svc.total();
        }
        r = svc.settle(sale);
    } catch (...) {
        svc.clear(); // a refused sale leaves nothing behind
        throw;
    }
    CliTable t({u"流水号"_s, u"总流水号"_s, u"类型"_s, u"合计金额"_s, u"实收"_s, u"找零"_s, u"会员卡号"_s,
                u"卡内余额"_s, u"当前积分"_s});
    // The card balance and points columns stay blank when no card was used.
    const bool member = !r.cardNo.isEmpty();
    t.addRow({r.billNo, QString::number(r.totalNo), r.settlement.kind, r.total.toString(),
              r.settlement.received.toString(), r.settlement.change.toString(), r.cardNo,
              member ? r.balanceAfter.toString() : QString(), member ? r.pointsAfter.toString() : QString()});
    t.print(ctx.out);
    // The sale is already settled when the PDF is written, and nothing in this function reverses
    // it if writing fails.
    if (a.has(u"receipt"_s))
        ReportDocument::fromFile(dm.home(), u"吧台报表1.html"_s, BarSaleService::receipt(r, s))
            ->writePdf(a.value(u"receipt"_s));
    return 0;
}

const CliCommand::Registrar reg(u"sell"_s,
                                u"sell       ITEM=QTY[@RATE] ... [--card NO] [--free NOTE] [--sign NAME] "
                                "[--cash PAID | --tender 现金=A,储值=B,代金卷=C,信用卡=D,一卡通=E] "
                                "[--receipt FILE.pdf]  吧台销售"_s,
                                run);

} // namespace
