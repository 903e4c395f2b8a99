#include "clicommand.h"
#include "clitable.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

using namespace Qt::StringLiterals;

namespace {

// Opening the data module runs the patch upgrade; this reports what it did.
int run(CliContext& ctx) {
    if (!ctx.args.isEmpty())
        throw HotelError(u"用法：hotelctl upgrade"_s);
    TDM& dm = ctx.openHotel();
    const PatchUpgrade::Result& r = dm.upgrade();
    CliTable t({u"原版本"_s, u"目标版本"_s, u"执行"_s, u"失败"_s});
    t.addRow({r.storedVersion, r.targetVersion, QString::number(r.executed), QString::number(r.failed)});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"upgrade"_s, u"upgrade   执行补丁库中待执行的升级命令"_s, run);

} // namespace
