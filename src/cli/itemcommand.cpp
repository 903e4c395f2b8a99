/*
 * Runs the `item` command, which adds, renames or deletes a service item through BaseDataService.
 * Afterwards it looks the item up under its resulting name and prints that row. If no item has
 * that name, for example after a delete, the row carries only the action and the name.
 */
#include "basedata/basedataservice.h"
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/pinyin.h"
#include "db/tdm.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUsage = u"用法：hotelctl item add NAME --category C --price P [--code X] [--cost C] "
                       "[--commission N] [--pinyin P] [--stock] | item rename OLD NEW | item delete NAME"_s;

// 服务项目设置 of the basic data window: add, rename, delete, on the same service.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(
        ctx.args, {u"category"_s, u"price"_s, u"code"_s, u"cost"_s, u"commission"_s, u"pinyin"_s},
        {u"stock"_s});
    const QStringList& p = a.positional;
    const QString action = p.value(0);
    // Add needs a name plus --price and --category, rename needs two names, and delete needs one.
    // Every accepted form therefore has p[1], which is read unconditionally below.
    const bool ok = (action == u"add"_s && p.size() == 2 && a.has(u"price"_s) && a.has(u"category"_s)) ||
                    (action == u"rename"_s && p.size() == 3) || (action == u"delete"_s && p.size() == 2);
    if (!ok)
        throw HotelError(kUsage);
    TDM& dm = ctx.openHotel();
    // Applied after the hotel is opened and before the service is built.
    a.applyOperator();
    const BaseDataService svc(dm.main(), AppSettings::instance(), Clock::instance());
    // The lookup after the change uses the trimmed name, not the raw argument.
    QString shown = p[1].trimmed();
    if (action == u"add"_s) {
        BaseDataService::Item i;
        i.name = p[1];
        i.category = a.value(u"category"_s);
        i.code = a.value(u"code"_s);
        i.price = a.value(u"price"_s);
        i.cost = a.value(u"cost"_s);
        i.commission = a.value(u"commission"_s);
        // Without --pinyin, the abbreviation of the trimmed name is used.
        i.pinyin = a.value(u"pinyin"_s, Pinyin::abbreviation(p[1].trimmed()));
        // --stock is a bare flag, so any presence sets stockKept.
        i.stockKept = a.flags.contains(u"stock"_s);
        svc.saveItem(QString(), i);
    } else if (action == u"rename"_s) {
        svc.renameItem(p[1], p[2]);
        // After a rename, the item is looked up under its new name.
        shown = p[2].trimmed();
    } else {
        svc.deleteItem(p[1]);
    }
    CliTable t({u"操作"_s, u"项目名称"_s, u"项目编号"_s, u"项目类别"_s, u"项目价格"_s, u"项目拼音"_s});
    const std::optional<BaseDataService::Item> i = svc.item(shown);
    if (i)
        t.addRow({action, i->name, i->code, i->category, i->price, i->pinyin});
    else
        t.addRow({action, shown, QString(), QString(), QString(), QString()});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"item"_s,
        u"item       add NAME --category C --price P [--code X] [--cost C] [--commission N] "
        "[--pinyin P] [--stock] | rename OLD NEW | delete NAME  服务项目"_s,
        run);

} // namespace
