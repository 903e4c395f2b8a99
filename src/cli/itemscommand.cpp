/*
 * Runs the `items` command, which takes no arguments and prints every service item from
 * BaseDataService, with the stock flag shown as 是 or 否.
 */
#include "basedata/basedataservice.h"
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

using namespace Qt::StringLiterals;

namespace {

int run(CliContext& ctx) {
    // Any argument at all gives the usage error, before the database is opened.
    if (!ctx.args.isEmpty())
        throw HotelError(u"用法：hotelctl items"_s);
    TDM& dm = ctx.openHotel();
    CliTable t({u"项目编号"_s, u"项目名称"_s, u"项目类别"_s, u"项目价格"_s, u"成本"_s, u"提成"_s,
                u"参与库存计算"_s, u"项目拼音"_s});
    for (const BaseDataService::Item& i :
         BaseDataService(dm.main(), AppSettings::instance(), Clock::instance()).items())
        t.addRow({i.code, i.name, i.category, i.price, i.cost, i.commission, i.stockKept ? u"是"_s : u"否"_s,
                  i.pinyin});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"items"_s,
                                u"items      列出服务项目和商品（编号、名称、类别、价格、成本…）"_s, run);

} // namespace
