/*
 * Implements roomtype with add, rename and delete through BaseDataService, then echoes the action
 * and the type's name. amount reads a money option: a missing or blank value gives an empty Money,
 * and any other text must parse or the command is refused with the field's label.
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
    u"用法：hotelctl roomtype add NAME --price P [--hour-price H] | roomtype rename OLD NEW "
    "| roomtype delete NAME"_s;

// Example: no --hour-price gives Money(); "12.5" parses; "abc" is refused with a message naming
// 钟点房价.
Money amount(const FrontDeskArgs& a, const QString& option, const QString& what) {
    const QString text = a.value(option);
    // value() for an absent option is treated like a blank one here, so an omitted --hour-price is
    // not an error.
    if (text.trimmed().isEmpty())
        return Money();
    Money m;
    if (!Money::tryParse(text, &m))
        throw HotelError(u"%1“%2”不是有效的数字！！"_s.arg(what, text));
    return m;
}

// 增加类型, 修改类型 (the name) and 删除类型 of the basic data window, on the same service.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"price"_s, u"hour-price"_s}, {});
    const QStringList& p = a.positional;
    const QString action = p.value(0);
    const bool ok = (action == u"add"_s && p.size() == 2 && a.has(u"price"_s)) ||
                    (action == u"rename"_s && p.size() == 3) || (action == u"delete"_s && p.size() == 2);
    if (!ok)
        throw HotelError(kUsage);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const BaseDataService svc(dm.main(), AppSettings::instance(), Clock::instance());
    if (action == u"add"_s)
        svc.saveRoomType(QString(), p[1], amount(a, u"price"_s, u"单价"_s),
                         amount(a, u"hour-price"_s, u"钟点房价"_s));
    else if (action == u"rename"_s)
        svc.renameRoomType(p[1], p[2]);
    else
        svc.deleteRoomType(p[1]);
    CliTable t({u"操作"_s, u"包房类型"_s});
    // The name is echoed as given, trimmed, and not read back from the database.
    t.addRow({action, (action == u"rename"_s ? p[2] : p[1]).trimmed()});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"roomtype"_s,
        u"roomtype   add NAME --price P [--hour-price H] | rename OLD NEW | delete NAME  "
        "包房类型"_s,
        run);

} // namespace
