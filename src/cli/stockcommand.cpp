/*
 * Lists the stock table from WarehouseService, one row per warehouse and item, after the
 * stock-query right is checked; it accepts no arguments.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "inventory/warehouseservice.h"

using namespace Qt::StringLiterals;

namespace {

int run(CliContext& ctx) {
    if (!ctx.args.isEmpty())
        throw HotelError(u"用法：hotelctl stock"_s);
    CliOperator::require(Rights::kStockQuery);
    TDM& dm = ctx.openHotel();
    CliTable t({u"库房名称"_s, u"项目名称"_s, u"单位成本"_s, u"当前库存"_s, u"库存总额"_s});
    // An item without a unit cost shows a blank cell rather than zero.
    for (const WarehouseService::StockRow& r : WarehouseService(dm.main(), AppSettings::instance()).stock())
        t.addRow({r.warehouse, r.goods, r.unitCost ? r.unitCost->toString() : QString(),
                  r.quantity.toString(), r.value.toString()});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"stock"_s, u"stock      列出库存总表（库房、商品、单位成本、数量、总额）"_s,
                                run);

} // namespace
