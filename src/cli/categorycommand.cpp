/*
 * Renames a service category through BaseDataService and echoes the verb, the old name and the new
 * name.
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

// Renames a service category; its items follow.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {});
    const QStringList& p = a.positional;
    // Exactly three positionals, the first being the literal rename; no options are declared.
    if (p.size() != 3 || p[0] != u"rename"_s)
        throw HotelError(u"用法：hotelctl category rename OLD NEW"_s);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    BaseDataService(dm.main(), AppSettings::instance(), Clock::instance()).renameCategory(p[1], p[2]);
    CliTable t({u"操作"_s, u"原类别"_s, u"类别"_s});
    // The table shows the new name trimmed, while the service was given the text as typed.
    t.addRow({p[0], p[1], p[2].trimmed()});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"category"_s, u"category   rename OLD NEW  服务类别改名"_s, run);

} // namespace
