/*
 * Implements the "stats" command. It parses a required --from/--to range, a grouping (--by, day by
 * default) and an optional comparison (--compare). It asks StatsService for the daily figures and
 * groups them into periods. It then prints each period either as one JSON object per line or as a
 * table row. With a comparison, each period is paired with the figures of the same days a month or
 * year before. Those prior figures are nested under "compare" in JSON, or appear as an extra
 * labelled row in the table.
 */
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "shift/statsservice.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUsage =
    u"用法：hotelctl stats --from DATE --to DATE [--by day|week|month|year] [--compare month|year] [--json]"_s;

// Makes a JSON string by putting a backslash before each double quote and backslash, then wrapping
// the result in quotes.
QString jsonText(const QString& s) {
    QString out = u"\""_s;
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// Amounts as exact decimals: a JSON number needs no binary float.
QString jsonObject(const QMap<QString, Money>& m, const QStringList& order) {
    // Keys come out in the given order, not the map's order. A key missing from m is written as a
    // default-constructed Money.
    QStringList parts;
    for (const QString& k : order)
        parts << jsonText(k) + u':' + m.value(k).toString();
    return u"{"_s + parts.join(u',') + u'}';
}

QString json(const StatsService::Figures& f, const StatsService::Figures* before = nullptr) {
    // Each multi-string .arg fills the lowest remaining placeholders, so the four strings take %4
    // to %7. The nested compare object is built without its own before, so nesting goes only one
    // level deep.
    return u"{\"period\":%1,\"available\":%2,\"sold\":%3,\"occupancy\":%4,\"room_revenue\":%5,\"adr\":%6,"
           "\"revpar\":%7,\"hourly_stays\":%8,\"hourly_revenue\":%9,"_s.arg(jsonText(f.period))
               .arg(f.available)
               .arg(f.sold)
               .arg(f.occupancy().toString(), f.roomRevenue().toString(), f.adr().toString(),
                    f.revpar().toString())
               .arg(f.hourlyStays)
               .arg(f.hourlyRevenue.toString()) +
           u"\"takings\":"_s + jsonObject(f.takings, StatsService::tenders()) + u",\"sources\":"_s +
           jsonObject(f.sources, StatsService::sourceNames()) +
           (before ? u",\"compare\":"_s + json(*before) : QString()) + u'}';
}

// 经营分析: the figures per day, week, month or year of a range, both days included.
int run(CliContext& ctx) {
    const FrontDeskArgs a =
        FrontDeskArgs::parse(ctx.args, {u"from"_s, u"to"_s, u"by"_s, u"compare"_s}, {u"json"_s});
    // Both ends of the range are required, and positional words are refused.
    if (!a.positional.isEmpty() || !a.has(u"from"_s) || !a.has(u"to"_s))
        throw HotelError(kUsage);
    const QString byText = a.value(u"by"_s, u"day"_s);
    const QMap<QString, StatsService::By> bys = {{u"day"_s, StatsService::By::Day},
                                                 {u"week"_s, StatsService::By::Week},
                                                 {u"month"_s, StatsService::By::Month},
                                                 {u"year"_s, StatsService::By::Year}};
    if (!bys.contains(byText))
        throw HotelError(u"--by 只能是 day、week、month 或 year：%1"_s.arg(byText));
    // "none" is accepted explicitly and is also the default, even though the error text names only
    // month and year.
    const QMap<QString, StatsService::Compare> compares = {{u"none"_s, StatsService::Compare::None},
                                                           {u"month"_s, StatsService::Compare::Month},
                                                           {u"year"_s, StatsService::Compare::Year}};
    const QString compareText = a.value(u"compare"_s, u"none"_s);
    if (!compares.contains(compareText))
        throw HotelError(u"--compare 只能是 month 或 year：%1"_s.arg(compareText));
    const StatsService::Compare compare = compares.value(compareText);
    // The dates are parsed before the hotel is opened, so a malformed date fails without touching
    // the database.
    const QDate from = FrontDeskArgs::day(a.value(u"from"_s)), to = FrontDeskArgs::day(a.value(u"to"_s));
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const StatsService svc(dm.main(), AppSettings::instance(), Clock::instance());
    const QList<StatsService::Figures> periods = StatsService::group(svc.days(from, to), bys.value(byText));
    const QDate opened = svc.openedOn();
    // The range is refused only when it ends before the opening date; a range that merely starts
    // before it is still reported. An invalid opening date skips the check.
    if (opened.isValid() && to < opened)
        throw HotelError(
            u"所选时段在酒店开始营业（%1）之前，没有可统计的数据！"_s.arg(opened.toString(u"yyyy-MM-dd"_s)));
    // prior is treated as empty when there is no comparison. Otherwise it is indexed in step with
    // periods, so it must have the same length.
    const QList<StatsService::Figures> prior = svc.before(periods, compare);
    if (a.flags.contains(u"json"_s)) {
        // Each period is written as one JSON object per line, with the prior figures nested when
        // present.
        for (qsizetype i = 0; i < periods.size(); ++i)
            ctx.out << json(periods[i], prior.isEmpty() ? nullptr : &prior[i]) << u'\n';
        return 0;
    }
    // With a comparison each period is followed by the same days a month or a year before.
    QList<StatsService::Figures> rows;
    // The label is chosen only between month and year, because it is applied only when prior is
    // non-empty.
    const QString priorLabel = compare == StatsService::Compare::Month ? u"上月同期 "_s : u"上年同期 "_s;
    for (qsizetype i = 0; i < periods.size(); ++i) {
        rows << periods[i];
        if (!prior.isEmpty()) {
            rows << prior[i];
            // The label is prepended to the copy in rows, so prior keeps its own period text.
            rows.last().period.prepend(priorLabel);
        }
    }
    // Room-type columns are the union over every row, prior rows included, sorted by name. This
    // gives all rows the same set and order of columns.
    QStringList types;
    for (const StatsService::Figures& f : rows)
        for (auto it = f.roomTypes.begin(); it != f.roomTypes.end(); ++it)
            if (!types.contains(it.key()))
                types << it.key();
    types.sort();
    // The header runs fixed figures, then tenders, then sources, then one "房型·" column per type;
    // cells(types) has to produce its cells in this order for the table to line up.
    QStringList header = {u"时段"_s,     u"可售房晚"_s,       u"已售房晚"_s, u"出租率"_s,    u"客房收入"_s,
                          u"平均房价"_s, u"每间可售房收入"_s, u"钟点房数"_s, u"钟点房收入"_s};
    for (const QString& t : StatsService::tenders())
        header << t;
    for (const QString& s : StatsService::sourceNames())
        header << s;
    for (const QString& t : types)
        header << u"房型·"_s + t;
    CliTable t(header);
    for (const StatsService::Figures& f : rows) {
        t.addRow(f.cells(types));
    }
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"stats"_s,
        u"stats      --from DATE --to DATE [--by day|week|month|year] [--compare month|year] [--json]  "
        "经营分析"_s,
        run);

} // namespace
