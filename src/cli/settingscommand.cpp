/*
 * Prints the loaded run settings as a two-column name and value table; it accepts no arguments.
 */
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

using namespace Qt::StringLiterals;

namespace {

int run(CliContext& ctx) {
    if (!ctx.args.isEmpty())
        throw HotelError(u"用法：hotelctl settings"_s);
    ctx.openHotel(); // loads the settings
    CliTable t({u"名称"_s, u"值"_s});
    // describe() yields lines with a tab between name and value, which are split into cells.
    for (const QString& line : AppSettings::instance().describe())
        t.addRow(line.split(u'\t'));
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar reg(u"settings"_s, u"settings   显示运行设置（sz.ini、oem.ini、酒店设置…）"_s,
                                run);

} // namespace
