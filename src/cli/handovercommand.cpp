/*
 * Runs the `handover` command in one of three forms. `show` prints the current shift figures from
 * ShiftService. `history` lists one day's recorded handovers, optionally for one operator. The
 * form with only options records a handover: it reads the current figures, passes them to handOver
 * with the two entered amounts, and prints the new record. If handOver reports it did nothing, it
 * prints the figures it returned instead and then fails. On success it can also render the
 * handover template to a PDF, using the figures handOver returned.
 */
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "reports/reportdocument.h"
#include "shift/shiftservice.h"

using namespace Qt::StringLiterals;

namespace {

// Thrown for any call that matches none of the three forms.
const QString kUsage =
    u"用法：hotelctl handover show\n"
    "       hotelctl handover --handed-in AMOUNT --float AMOUNT [--operator USER] [--pdf FILE.pdf]\n"
    "       hotelctl handover history [--operator USER] [--date yyyy-MM-dd]"_s;

// Used both by `show` and after a refused handover, so both print the same columns in the same
// order.
void printFigures(const ShiftService::Figures& f, QTextStream& out) {
    CliTable t({u"当班时间"_s, u"前班结余"_s, u"现金收入"_s, u"挂帐金额"_s, u"储值卡收入"_s, u"代金卷收入"_s,
                u"信用卡收入"_s, u"一卡通收入"_s, u"总抹零金额"_s, u"营业款总额"_s, u"未结账押金"_s,
                u"未交班帐单"_s});
    // Takings are computed by Figures::takings() rather than read from a stored field; openBills
    // is a count, so it is printed as a plain number.
    t.addRow({f.period(), f.previous.toString(), f.cash.toString(), f.hang.toString(), f.stored.toString(),
              f.voucher.toString(), f.credit.toString(), f.oneCard.toString(), f.writeOff.toString(),
              f.takings().toString(), f.deposits.toString(), QString::number(f.openBills)});
    t.print(out);
}

// 交班管理: the figures of the open bills, the handover itself, the history of handovers.
int run(CliContext& ctx) {
    const FrontDeskArgs a =
        FrontDeskArgs::parse(ctx.args, {u"handed-in"_s, u"float"_s, u"operator"_s, u"pdf"_s, u"date"_s}, {});
    TDM& dm = ctx.openHotel();
    const AppSettings& s = AppSettings::instance();
    // The date separator from the settings is handed to the service, so dates in its output follow
    // the hotel's setting.
    const ShiftService svc(dm.main(), Clock::instance(), s.dateSeparator);
    const QString verb = a.positional.value(0);
    // `show` must stand alone: `handover show x` skips this branch and ends at the usage error
    // below.
    if (verb == u"show"_s && a.positional.size() == 1) {
        printFigures(svc.current(), ctx.out);
        return 0;
    }
    if (verb == u"history"_s && a.positional.size() == 1) {
        // With no --date, history covers the clock's current day.
        QDate day = Clock::instance().now().date();
        if (a.has(u"date"_s)) {
            // The format is strict, so a month or day without its leading zero gives an invalid
            // date and is rejected.
            day = QDate::fromString(a.value(u"date"_s), u"yyyy-MM-dd"_s);
            if (!day.isValid())
                throw HotelError(u"日期“%1”无效"_s.arg(a.value(u"date"_s)));
        }
        CliTable t({u"编号"_s, u"交班时间"_s, u"交接员工"_s, u"接班人"_s, u"交接金额"_s, u"前班结余"_s,
                    u"现金收入"_s, u"挂帐金额"_s, u"储值卡收入"_s, u"代金卷收入"_s, u"信用卡收入"_s,
                    u"一卡通收入"_s, u"营业款总额"_s, u"上交营业款"_s, u"下放营业款"_s, u"当班时间"_s});
        // An absent --operator passes whatever a.value returns for a missing option.
        for (const ShiftService::Record& r : svc.history(a.value(u"operator"_s), day))
            t.addRow({QString::number(r.number), r.time, r.operatorName, r.successor, r.passedOn.toString(),
                      r.previous.toString(), r.cash.toString(), r.hang.toString(), r.stored.toString(),
                      r.voucher.toString(), r.credit.toString(), r.oneCard.toString(), r.takings.toString(),
                      r.handedIn.toString(), r.floatReceived.toString(), r.period});
        t.print(ctx.out);
        return 0;
    }
    // Any leftover positional means an unknown or malformed verb, so both amounts must be present
    // before a handover is tried.
    if (!a.positional.isEmpty() || !a.has(u"handed-in"_s) || !a.has(u"float"_s))
        throw HotelError(kUsage);
    // Comes after the usage check and before s.operatorName is read for handOver.
    a.applyOperator();
    // On the command line an amount is always written out: an empty one is a slip, not 0.
    for (const auto& [option, caption] :
         {std::pair{u"handed-in"_s, u"上交营业款"_s}, std::pair{u"float"_s, u"下放营业款"_s}})
        if (a.value(option).trimmed().isEmpty())
            throw HotelError(u"请填写%1（--%2）"_s.arg(caption, option));
    // Each amount is parsed with its caption, the same caption the empty-value check above uses in
    // its message.
    const Money handedIn = ShiftService::parseEntry(a.value(u"handed-in"_s), u"上交营业款"_s);
    const Money floatReceived = ShiftService::parseEntry(a.value(u"float"_s), u"下放营业款"_s);
    // These are the figures the handover is made against; handOver receives them as well as
    // computing its own.
    const ShiftService::Figures shown = svc.current();
    const ShiftService::Outcome out = svc.handOver(s.operatorName, shown, handedIn, floatReceived);
    // When done is false, out.figures holds the figures returned instead, printed just before the
    // error.
    if (!out.done) {
        // Another station settled or handed over in between: nothing was written.
        printFigures(out.figures, ctx.out);
        throw HotelError(u"交班数据已有变化（其他站点刚结帐或交班），未交班，请重新交班！"_s);
    }
    const ShiftService::Record& r = out.record;
    CliTable t({u"编号"_s, u"交班时间"_s, u"交接员工"_s, u"当班时间"_s, u"前班结余"_s, u"营业款总额"_s,
                u"挂帐金额"_s, u"储值卡收入"_s, u"上交营业款"_s, u"下放营业款"_s, u"交接金额"_s,
                u"帐单数"_s});
    // The bill count comes from out.figures, not from the record.
    t.addRow({QString::number(r.number), r.time, r.operatorName, r.period, r.previous.toString(),
              r.takings.toString(), r.hang.toString(), r.stored.toString(), r.handedIn.toString(),
              r.floatReceived.toString(), r.passedOn.toString(), QString::number(out.figures.openBills)});
    t.print(ctx.out);
    // The PDF is written only after the table, so a failing PDF still leaves the handover recorded
    // and printed.
    if (a.has(u"pdf"_s))
        ReportDocument::fromFile(
            dm.home(), ShiftService::handoverTemplate(),
            ShiftService::handoverReport(out.figures, handedIn, floatReceived, r.operatorName))
            ->writePdf(a.value(u"pdf"_s));
    return 0;
}

const CliCommand::Registrar reg(u"handover"_s,
                                u"handover   show | --handed-in AMOUNT --float AMOUNT [--operator USER] "
                                "[--pdf FILE.pdf] | history [--operator USER] [--date DATE]  交班管理"_s,
                                run);

} // namespace
