/*
 * Implements the points command with two verbs. redeem finds the member by the exact card number,
 * records the redemption through PointsRedemption, and prints the balance that is left. list needs
 * the points-query right and filters redemptions by day range, name and goods. One parse accepts
 * every option for both verbs, and one PointsRedemption object serves either path.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "members/customers.h"
#include "members/pointsredemption.h"

using namespace Qt::StringLiterals;

namespace {

// 积分兑换: redeem a member's points for goods, list the redemptions.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(
        ctx.args, {u"goods"_s, u"points"_s, u"remark"_s, u"from"_s, u"to"_s, u"name"_s}, {});
    const QString usage = u"用法：hotelctl points redeem CARD --goods NAME --points N [--remark R]\n"
                          "       hotelctl points list [--from yyyy-MM-dd --to yyyy-MM-dd] [--name N] "
                          "[--goods G]"_s;
    // No verb at all is a usage error, and the 用法 prefix makes it exit with 2.
    if (a.positional.isEmpty())
        throw HotelError(usage);
    const QString verb = a.positional[0];
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const PointsRedemption points(dm.main(), AppSettings::instance(), Clock::instance());
    CliTable t({u"客户编号"_s, u"客户姓名"_s, u"兑换日期"_s, u"兑换礼品"_s, u"兑换积分"_s, u"备注"_s});
    // redeem needs exactly one card argument. redeem with any other count falls through to the
    // list check below and gets the usage text.
    if (verb == u"redeem"_s && a.positional.size() == 2) {
        // The card number exactly: a part that fits several members would pick the wrong one.
        const QString card = a.positional[1].trimmed();
        QList<Customers::Customer> found;
        // byCardPart matches part of a card number, so only exact matches are kept. Example: for
        // card "12", members "123" and "312" are dropped and only "12" remains.
        for (const Customers::Customer& c :
             Customers(dm.main(), AppSettings::instance(), Clock::instance()).byCardPart(card))
            if (c.number == card)
                found << c;
        // An empty card would match every member through byCardPart, so it is refused here as not
        // found.
        if (card.isEmpty() || found.isEmpty())
            throw HotelError(u"没有找到该客户信息！！"_s);
        // Two members with the same exact card number are refused instead of picking one of them.
        if (found.size() > 1)
            throw HotelError(u"该会员卡号对应多个客户资料"_s);
        PointsRedemption::Redemption r;
        r.customerId = QString::number(found.first().id);
        r.date = Clock::instance().now().date();
        r.goods = a.value(u"goods"_s);
        r.points = a.value(u"points"_s);
        r.remark = a.value(u"remark"_s);
        // redeem returns the member's points left after the redemption. Points travel as text and
        // are parsed only for display.
        const Money left = points.redeem(r);
        CliTable done({u"卡号"_s, u"姓名"_s, u"兑换礼品"_s, u"兑换积分"_s, u"当前积分"_s});
        done.addRow({card, found.first().name, r.goods.trimmed(), Money::parse(r.points).toString(),
                     left.toString()});
        done.print(ctx.out);
        return 0;
    }
    if (verb != u"list"_s || a.positional.size() != 1)
        throw HotelError(usage);
    // Only list checks a right here; redeem runs with whatever the signed-in operator has.
    CliOperator::require(Rights::kPointsQuery);
    PointsRedemption::Query q;
    q.dates = a.dayRange();
    if (a.has(u"name"_s))
        q.name = a.value(u"name"_s);
    if (a.has(u"goods"_s))
        q.goods = a.value(u"goods"_s);
    for (const PointsRedemption::Record& r : points.query(q))
        t.addRow({r.customerId, r.customerName, r.date, r.goods, r.points.toString(), r.remark});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"points"_s,
        u"points     redeem CARD --goods NAME --points N [--remark R] | list [--from D "
        "--to D] [--name N] [--goods G]  积分兑换"_s,
        run);

} // namespace
