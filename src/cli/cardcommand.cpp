/*
 * Handles the card verbs topup, issue and show, each of which ends by reading the card back and
 * printing it. The verb alone picks the right that is checked. The verb and the positional count
 * are then checked together, and any other pairing throws the usage text. A top-up can also write
 * a receipt PDF from an HTML template.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "members/membercards.h"
#include "reports/reportdocument.h"

using namespace Qt::StringLiterals;

namespace {

// 会员卡: top-up (会员卡续费), issue and show.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(
        ctx.args, {u"name"_s, u"type"_s, u"rate"_s, u"balance"_s, u"phone"_s, u"receipt"_s}, {});
    const QString usage = u"用法：hotelctl card topup NUMBER AMOUNT [--receipt FILE.pdf]\n"
                          "       hotelctl card issue NUMBER --name NAME [--type TYPE] "
                          "[--rate R] [--balance AMOUNT] [--phone P]\n"
                          "       hotelctl card show NUMBER"_s;
    if (a.positional.size() < 2)
        throw HotelError(usage);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const MemberCards cards(dm.main(), AppSettings::instance(), Clock::instance());
    const QString verb = a.positional[0];
    const QString number = a.positional[1];
    // Any verb other than topup or issue, an unknown one included, needs only the query right. An
    // unknown verb is then rejected by the usage check below.
    CliOperator::require(verb == u"topup"_s   ? Rights::kMemberTopUp
                         : verb == u"issue"_s ? Rights::kMemberIssue
                                              : Rights::kMemberQuery);
    if (verb == u"topup"_s && a.positional.size() == 3) {
        if (number.isEmpty())
            throw HotelError(u"请输入卡号"_s);
        // The card is looked up before the top-up, so an unknown number fails before any change is
        // made. This record, read before the top-up, is what the receipt is built from.
        const auto card = cards.find(number);
        if (!card)
            throw HotelError(u"没有该卡信息！！"_s);
        // The amount is parsed here only for the receipt; the service receives the raw text.
        const Money added = Money::parse(a.positional[2]);
        cards.topUp(card->id, a.positional[2]);
        if (a.has(u"receipt"_s))
            ReportDocument::fromFile(dm.home(), u"会员卡办卡收据.html"_s, cards.topUpReceipt(*card, added))
                ->writePdf(a.value(u"receipt"_s));
    } else if (verb == u"issue"_s && a.positional.size() == 2) {
        MemberCards::Card c;
        c.number = number;
        c.name = a.value(u"name"_s);
        c.type = a.value(u"type"_s);
        // The rate defaults to the text "10" when --rate is absent. The balance goes through
        // parseOrZero, so a missing --balance gives zero.
        c.rate = a.value(u"rate"_s, u"10"_s);
        c.balance = Money::parseOrZero(a.value(u"balance"_s));
        c.phone = a.value(u"phone"_s);
        cards.issue(c, AppSettings::instance().operatorName);
    } else if (verb != u"show"_s || a.positional.size() != 2) {
        throw HotelError(usage);
    }
    // Read again after the top-up or issue, so the printed balance and points show the stored
    // result.
    const auto card = cards.find(number);
    if (!card)
        throw HotelError(u"没有该会员卡信息！！"_s);
    CliTable t({u"卡号"_s, u"姓名"_s, u"会员卡类型"_s, u"折扣率"_s, u"储值金额"_s, u"当前积分"_s,
                u"最后消费时间"_s});
    t.addRow({card->number, card->name, card->type, card->rate, card->balance.toString(),
              card->points.toString(), card->lastUse});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"card"_s,
        u"card       topup NUMBER AMOUNT | issue NUMBER --name NAME ... | show NUMBER  "
        "会员卡"_s,
        run);

} // namespace
