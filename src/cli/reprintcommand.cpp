/*
 * Implements reprint. Given a bill number and a --pdf path, it checks the business-query right and
 * builds the bill's report data through BusinessQuery. It renders that data on the template chosen
 * from the settings, writes the PDF, and prints the bill number with the template's name. Because
 * the word "reprint" is among the arguments, main starts a GUI application for the rendering.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "reports/reportdocument.h"
#include "shift/businessquery.h"

using namespace Qt::StringLiterals;

namespace {

// 补偿打印: a settled bill again, on the hotel's bill template.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"pdf"_s}, {});
    if (a.positional.size() != 1 || !a.has(u"pdf"_s))
        throw HotelError(u"用法：hotelctl reprint BILLNO --pdf FILE.pdf"_s);
    CliOperator::require(Rights::kBusinessQuery);
    TDM& dm = ctx.openHotel();
    const AppSettings& s = AppSettings::instance();
    const ReportData d = BusinessQuery(dm.main()).reprint(a.positional[0], s);
    // The hotel's folder is passed so the template name is looked up there.
    ReportDocument::fromFile(dm.home(), BusinessQuery::reprintTemplate(s), d)->writePdf(a.value(u"pdf"_s));
    ctx.out << u"账单号\t模板\n"_s << a.positional[0] << u'\t' << BusinessQuery::reprintTemplate(s) << u'\n';
    return 0;
}

const CliCommand::Registrar reg(u"reprint"_s, u"reprint    BILLNO --pdf FILE.pdf  补偿打印"_s, run);

} // namespace
