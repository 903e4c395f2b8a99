/*
 * Implements room with add, rename and delete, all through BaseDataService. The action and
 * argument count are checked before the hotel is opened. After the change, the room's row is read
 * back from rooms() and printed. A room that no longer exists is printed with blank columns.
 */
#include "basedata/basedataservice.h"
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUsage =
    u"用法：hotelctl room add NUMBER --type T | room rename OLD NEW | room delete NUMBER"_s;

// 单个增加, 修改手牌, 删除手牌 of the basic data window, on the same service.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"type"_s}, {});
    const QStringList& p = a.positional;
    // value(0) gives an empty string when there are no arguments, so ok is false and the usage
    // text is thrown.
    const QString action = p.value(0);
    const bool ok = (action == u"add"_s && p.size() == 2 && a.has(u"type"_s)) ||
                    (action == u"rename"_s && p.size() == 3) || (action == u"delete"_s && p.size() == 2);
    if (!ok)
        throw HotelError(kUsage);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const BaseDataService svc(dm.main(), AppSettings::instance(), Clock::instance());
    if (action == u"add"_s) {
        svc.addRoom(p[1], a.value(u"type"_s));
    } else if (action == u"rename"_s) {
        // The type stays as it is; only the number changes.
        QString type;
        bool found = false;
        // updateRoom takes a type, so the current type is looked up first. Every room is scanned,
        // and if the number occurred twice the last match would win.
        for (const BaseDataService::RoomRow& r : svc.rooms()) {
            if (r.room == p[1]) {
                type = r.roomType;
                found = true;
            }
        }
        if (!found)
            throw HotelError(u"房间 %1 不存在！！"_s.arg(p[1]));
        svc.updateRoom(p[1], p[2], type);
    } else {
        svc.deleteRoom(p[1]);
    }
    CliTable t({u"操作"_s, u"手牌号"_s, u"包房类型"_s, u"使用状态"_s});
    // After rename the new number is shown. The text is trimmed so that it compares with the
    // stored number.
    const QString shown = action == u"rename"_s ? p[2].trimmed() : p[1].trimmed();
    bool listed = false;
    for (const BaseDataService::RoomRow& r : svc.rooms()) {
        if (r.room == shown) {
            t.addRow({action, r.room, r.roomType, r.state});
            listed = true;
        }
    }
    // Example: "room delete 101" prints delete, 101 and two empty cells, because the row is gone.
    if (!listed)
        t.addRow({action, shown, QString(), QString()});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"room"_s, u"room       add NUMBER --type T | rename OLD NEW | delete NUMBER  增加、改号、删除房间"_s,
        run);

} // namespace
