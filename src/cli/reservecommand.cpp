/*
 * Implements reserve in three modes chosen by options. --list queries reservations, --cancel voids
 * one by id and then lists them all, and otherwise reserve ROOM creates one. All three work
 * through one ReservationService. moment turns option text into a date-time or throws with the
 * field's label, and print lays out reservation rows as a table.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/reservationservice.h"
#include "frontdeskargs.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// what is the field's label that goes in front of the error message.
QDateTime moment(const QString& text, const QString& what) {
    const QDateTime t = DateText::parseDateTime(text);
    if (!t.isValid())
        throw HotelError(what + u"不是日期时间："_s + text);
    return t;
}

void print(const QList<ReservationService::Reservation>& rows, QTextStream& out) {
    CliTable t({u"id"_s, u"手牌号"_s, u"宾客姓名"_s, u"宾客电话"_s, u"人数"_s, u"预抵时间"_s, u"保留时间"_s,
                u"备注"_s, u"作废"_s});
    for (const ReservationService::Reservation& r : rows)
        t.addRow({QString::number(r.id), r.room, r.name, r.phone, r.guests, CliTable::cell(r.arrive),
                  CliTable::cell(r.hold), CliTable::cell(r.remark), r.voided});
    t.print(out);
}

// 宾客预定 (reserve ROOM …), 预约信息查询 (reserve --list [--room R] [--from D --to D]) and
// 取消预定 (reserve --cancel ID).
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args,
                                                 {u"name"_s, u"phone"_s, u"arrive"_s, u"hold"_s, u"guests"_s,
                                                  u"remark"_s, u"room"_s, u"from"_s, u"to"_s, u"cancel"_s},
                                                 {u"list"_s});
    // 宾客预定 is open to every operator; the query and its cancel need the query's right.
    if (a.flags.contains(u"list"_s) || a.has(u"cancel"_s))
        CliOperator::require(Rights::kReservationQuery);
    TDM& dm = ctx.openHotel();
    const ReservationService svc(dm.main(), AppSettings::instance(), Clock::instance());
    // --list is handled first, so "--list --cancel 5" only lists and cancels nothing.
    if (a.flags.contains(u"list"_s)) {
        std::optional<QString> room;
        std::optional<QDate> from, to;
        if (a.has(u"room"_s))
            room = a.value(u"room"_s);
        // Giving only one of --from and --to is refused; both or neither.
        if (a.has(u"from"_s) != a.has(u"to"_s))
            throw HotelError(u"--from 和 --to 要一起给"_s);
        if (a.has(u"from"_s)) {
            from = FrontDeskArgs::day(a.value(u"from"_s));
            to = FrontDeskArgs::day(a.value(u"to"_s));
            // Both days are read by FrontDeskArgs::day and checked together by requireRange before
            // the query.
            DateText::requireRange(*from, *to);
        }
        // Only the filters that were given are set; the others stay std::nullopt.
        print(svc.query(room, from, to), ctx.out);
        return 0;
    }
    if (a.has(u"cancel"_s)) {
        bool ok = false;
        // toLongLong with ok rejects text such as "12a" or an empty value.
        const qint64 id = a.value(u"cancel"_s).toLongLong(&ok);
        if (!ok)
            throw HotelError(u"预定编号必须是整数"_s);
        svc.cancel(id);
        // After a cancel, every reservation is listed unfiltered so the voided one can be seen.
        print(svc.query(std::nullopt, std::nullopt, std::nullopt), ctx.out);
        return 0;
    }
    // Only the room, --arrive and --hold are checked here; --name and --phone are passed on as
    // given.
    if (a.positional.size() != 1 || !a.has(u"arrive"_s) || !a.has(u"hold"_s))
        throw HotelError(u"用法：hotelctl reserve ROOM --name N --phone P --arrive \"yyyy-MM-dd HH:mm\" "
                         "--hold \"yyyy-MM-dd HH:mm\" [--guests N] [--remark R]"_s);
    ReservationService::Reservation r;
    r.room = a.positional[0];
    r.name = a.value(u"name"_s);
    r.phone = a.value(u"phone"_s);
    // Without --guests the party is "1".
    r.guests = a.value(u"guests"_s, u"1"_s);
    r.arrive = moment(a.value(u"arrive"_s), u"预抵时间"_s);
    r.hold = moment(a.value(u"hold"_s), u"保留时间"_s);
    r.remark = a.value(u"remark"_s);
    const ReservationService::Reserved res = svc.reserve(r);
    CliTable t({u"id"_s, u"手牌号"_s, u"使用状态"_s});
    // When roomReserved is false, the room's state is shown as unchanged instead of reserved.
    t.addRow({QString::number(res.id), r.room, res.roomReserved ? u"预定"_s : u"（状态未变）"_s});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"reserve"_s,
        u"reserve    ROOM --name N --phone P --arrive T --hold T [--guests N] [--remark R] | "
        "--list [--room R] "
        "[--from yyyy-MM-dd --to yyyy-MM-dd] | --cancel ID  宾客预定/预约信息查询/取消预定"_s,
        run);

} // namespace
