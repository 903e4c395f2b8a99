/*
 * Checks in one room or corrects it, with optional group rooms, by filling a CheckInService input:
 * stored values first under --modify, then the options on top. The group rooms and their own ratio
 * or price are staged in the scratch table, and checkIn takes the staged group. The scratch group
 * is cleared before staging, after a failed staging and after the check-in. Each room written is
 * then read back from the service and printed, and a receipt PDF can follow.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/checkinservice.h"
#include "frontdeskargs.h"
#include "reports/reportdocument.h"

using namespace Qt::StringLiterals;

namespace {

// "102=0.8,103=0.9": the further rooms' own 折扣率 or 现房价, as the group page of the window sets them.
QList<QPair<QString, QString>> roomValues(const FrontDeskArgs& a, const QString& option) {
    QList<QPair<QString, QString>> out;
    for (const QString& part : a.value(option).split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // Rejects a part with no '=', with '=' first (empty room) or with '=' last (empty value).
        // For example "102=0.8" has eq 3 and is accepted, while "=0.8" (eq 0) and "102=" (eq 3,
        // size 4) throw.
        if (eq <= 0 || eq == part.size() - 1)
            throw UsageError(u"--%1 的格式为 房间=值[,房间=值]：%2"_s.arg(option, part));
        // Only the first '=' splits, and both sides are trimmed, so "102 = 0.8" gives the pair
        // ("102", "0.8").
        out << qMakePair(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
    }
    return out;
}

// Checks a room in (with further rooms as one group) or corrects an occupied room (--modify),
// through the same service and scratch table as the check-in window; lists the rooms written.
int run(CliContext& ctx) {
    const FrontDeskArgs a =
        FrontDeskArgs::parse(ctx.args,
                             {u"group"_s, u"group-ratio"_s, u"group-price"_s, u"price"_s, u"ratio"_s,
                              u"deposit"_s, u"guest"_s, u"sex"_s, u"phone"_s, u"id-type"_s, u"id"_s,
                              u"guests"_s, u"card"_s, u"company"_s, u"address"_s, u"remark"_s, u"receipt"_s},
                             {u"hourly"_s, u"modify"_s});
    if (a.positional.size() != 1)
        throw HotelError(u"用法：hotelctl checkin ROOM [选项]"_s);
    if (a.has(u"price"_s) && a.has(u"ratio"_s))
        throw HotelError(u"--price 和 --ratio 只能给一个"_s);
    const auto groupRatios = roomValues(a, u"group-ratio"_s);
    const auto groupPrices = roomValues(a, u"group-price"_s);
    {
        QStringList group;
        for (const QString& r : a.value(u"group"_s).split(u',', Qt::SkipEmptyParts))
            group << r.trimmed();
        QStringList priced;
        for (const auto& [room, value] : groupRatios + groupPrices) {
            if (!group.contains(room))
                throw UsageError(u"房间%1不在 --group 之中"_s.arg(room));
            if (priced.contains(room))
                throw UsageError(u"房间%1的折扣率和现房价只能给一个"_s.arg(room));
            priced << room;
        }
    }
    CliOperator::require(Rights::kCheckIn);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const AppSettings& s = AppSettings::instance();
    const CheckInService svc(dm.main(), dm.scratch(), s, Clock::instance());

    CheckInService::Input in;
    in.room = a.positional.first();
    in.mode = a.flags.contains(u"modify"_s) ? CheckInService::kModify : CheckInService::kNew;
    in.hourly = a.flags.contains(u"hourly"_s);
    const CheckInService::RoomInfo info = svc.room(in.room);
    if (in.mode == CheckInService::kModify) {
        // Fields not given keep what is stored, as the window shows them.
        in.guest = info.guest;
        in.deposit = info.deposit.toString();
        in.ratio = info.ratio.toString();
        in.price = info.price.toString();
    }
    // --deposit overrides the value filled in above; a new check-in without it keeps the default
    // of Input.
    in.deposit = a.value(u"deposit"_s, in.deposit);
    if (a.has(u"ratio"_s)) {
        in.ratio = a.value(u"ratio"_s);
        in.price.clear(); // preset × ratio
    } else if (a.has(u"price"_s)) {
        in.price = a.value(u"price"_s);
        Money price;
        if (Money::tryParse(in.price, &price))
            if (const auto r = CheckInService::ratioFromPrice(price, info.presetPrice))
                in.ratio = r->toString();
    }
    // Each guest field takes its option when given, else keeps what g already holds, which is the
    // stored guest under --modify.
    CheckInService::Guest& g = in.guest;
    g.name = a.value(u"guest"_s, g.name);
    g.sex = a.value(u"sex"_s, g.sex);
    g.phone = a.value(u"phone"_s, g.phone);
    g.idType = a.value(u"id-type"_s, g.idType);
    g.idNumber = a.value(u"id"_s, g.idNumber);
    g.guests = a.value(u"guests"_s, g.guests);
    g.cardNo = a.value(u"card"_s, g.cardNo);
    g.company = a.value(u"company"_s, g.company);
    g.address = a.value(u"address"_s, g.address);
    g.remark = a.value(u"remark"_s, g.remark);

    // Cleared before staging, so rooms already in the scratch group are not checked in along with
    // this room.
    svc.clearGroup();
    for (const QString& r : a.value(u"group"_s).split(u',', Qt::SkipEmptyParts))
        svc.addToGroup(r.trimmed());
    try {
        for (const auto& [room, ratio] : groupRatios)
            svc.setGroupRatio(room, ratio);
        for (const auto& [room, price] : groupPrices)
            svc.setGroupPrice(room, price);
    } catch (const HotelError&) {
        svc.clearGroup(); // nothing checked in, nothing left in the scratch table
        throw;
    }
    // The staged group is read back from the service and passed in with the input; the scratch is
    // cleared again right after.
    const CheckInService::Result res = svc.checkIn(in, svc.group());
    svc.clearGroup();

    CliTable t({u"手牌号"_s, u"主牌"_s, u"使用状态"_s, u"押金"_s, u"房费打折"_s, u"应收房费单价"_s,
                u"实收房费单价"_s, u"开单时间"_s});
    // Each written room is read back, so the table shows stored values. The expected-price column
    // shows the hourly price for a room in the 钟点房 state and the preset price otherwise.
    for (const QString& room : res.rooms) {
        const CheckInService::RoomInfo r = svc.room(room);
        t.addRow({r.room, r.mainRoom, r.state, r.deposit.toString(), r.ratio.toString(),
                  r.state == u"钟点房"_s ? r.hourlyPrice.toString() : r.presetPrice.toString(),
                  r.price.toString(), CliTable::cell(r.checkInTime)});
    }
    t.print(ctx.out);
    if (a.has(u"receipt"_s)) {
        // The receipt uses the deposit text as typed or as filled in above, not a value read back
        // after the check-in.
        const ReportData d = CheckInService::receipt(s, res.title, in.deposit, res.at, g.idNumber);
        ReportDocument::fromFile(dm.home(), u"客房开单小票.html"_s, d)->writePdf(a.value(u"receipt"_s));
    }
    return 0;
}

const CliCommand::Registrar
    reg(u"checkin"_s,
        u"checkin    ROOM [--group R2,R3 [--group-ratio R2=0.8,…] [--group-price R3=150,…]] [--hourly] "
        u"[--price P | --ratio R] [--deposit D] [--guest NAME] "
        "[--sex 男|女] [--phone TEL] [--id-type T] [--id NO] [--guests N] [--card NO] [--company C] "
        "[--address A] [--remark R] [--modify] [--receipt FILE.pdf] [--operator USER]  开单/修改登记"_s,
        run);

} // namespace
