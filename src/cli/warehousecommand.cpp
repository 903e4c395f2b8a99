/*
 * Registers the hotelctl warehouse command, whose only accepted form is "rename OLD NEW". It opens
 * the hotel, applies the operator from the arguments and renames through WarehouseService. It then
 * prints one row with the action, the old name, the new name and this station's default warehouse.
 */
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "inventory/warehouseservice.h"

using namespace Qt::StringLiterals;

namespace {

// Renames a warehouse; its stock rows and the stored default follow.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {});
    const QStringList& p = a.positional;
    if (p.size() != 3 || p[0] != u"rename"_s)
        throw HotelError(u"用法：hotelctl warehouse rename OLD NEW"_s);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const WarehouseService svc(dm.main(), AppSettings::instance());
    svc.renameName(p[1], p[2]);
    CliTable t({u"操作"_s, u"原库房"_s, u"库房名称"_s, u"本机默认库房"_s});
    // The new name is shown trimmed, and the default warehouse is read after renameName, so the
    // row shows its value once the rename is done.
    t.addRow({p[0], p[1], p[2].trimmed(), svc.defaultWarehouse()});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"warehouse"_s, u"warehouse  rename OLD NEW  库房改名"_s, run);

} // namespace
