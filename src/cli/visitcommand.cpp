/*
 * Implements the "visit" command. add records one follow-up visit for a numeric customer id,
 * stamped with the clock's current date and time, and echoes it back as a table. list checks the
 * visit-query right and prints the visits matching optional date, name and staff filters. The
 * hotel is opened and the operator applied before the verb is validated, so a usage error still
 * opens the database.
 */
#include "clicommand.h"
#include "clioperator.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdeskargs.h"
#include "members/followups.h"

using namespace Qt::StringLiterals;

namespace {

// 客户回访: record a follow-up visit of one customer, list the visits.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args,
                                                 {u"content"_s, u"by"_s, u"result"_s, u"satisfaction"_s,
                                                  u"reason"_s, u"from"_s, u"to"_s, u"name"_s, u"staff"_s},
                                                 {});
    const QString usage =
        u"用法：hotelctl visit add CUSTOMER_ID --content TEXT [--by NAME] [--result 成功|失败] "
        "[--satisfaction 非常满意|基本满意|不满意] [--reason TEXT]\n"
        "       hotelctl visit list [--from yyyy-MM-dd --to yyyy-MM-dd] [--name N] [--staff S]"_s;
    if (a.positional.isEmpty())
        throw HotelError(usage);
    const QString verb = a.positional[0];
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const FollowUps visits(dm.main(), AppSettings::instance(), Clock::instance());
    // add needs exactly one argument after the verb; add with any other count falls through to the
    // usage error below.
    if (verb == u"add"_s && a.positional.size() == 2) {
        bool ok = false;
        // The customer id must parse as a 64-bit integer; otherwise it is refused with the given
        // text.
        const qint64 id = a.positional[1].toLongLong(&ok);
        if (!ok)
            throw HotelError(u"客户编号“%1”无效"_s.arg(a.positional[1]));
        // Date and time come from a single clock reading, so they cannot straddle midnight.
        const QDateTime now = Clock::instance().now();
        FollowUps::Visit v;
        v.date = now.date();
        v.time = now.time().toString(u"HH:mm:ss"_s);
        // Without --by, the visit is credited to the configured operator name.
        v.staff = a.value(u"by"_s, AppSettings::instance().operatorName);
        v.result = a.value(u"result"_s);
        v.satisfaction = a.value(u"satisfaction"_s);
        v.remark = a.value(u"content"_s);
        v.reason = a.value(u"reason"_s);
        // The visit is recorded for a list holding the one id.
        visits.record({id}, v);
        CliTable done(
            {u"回访日期"_s, u"回访时间"_s, u"回访人员"_s, u"客户编号"_s, u"成功失败"_s, u"回访备注"_s});
        done.addRow(
            {DateText::storageDate(v.date), v.time, v.staff, QString::number(id), v.result, v.remark});
        done.print(ctx.out);
        return 0;
    } else if (verb != u"list"_s || a.positional.size() != 1) {
        throw HotelError(usage);
    }
    FollowUps::Query q;
    {
        // Only listing checks a right; recording a visit above does not.
        CliOperator::require(Rights::kVisitQuery);
        // Without --from or --to, dayRange is empty, so dates stays unset.
        q.dates = a.dayRange();
        if (a.has(u"name"_s))
            q.customer = a.value(u"name"_s);
        if (a.has(u"staff"_s))
            q.staff = a.value(u"staff"_s);
    }
    CliTable t({u"回访日期"_s, u"回访时间"_s, u"回访人员"_s, u"客户姓名"_s, u"客户编号"_s, u"成功失败"_s,
                u"客户满意度"_s, u"回访备注"_s, u"失败原因"_s});
    for (const FollowUps::Record& r : visits.query(q))
        t.addRow({r.date, r.time, r.staff, r.customerName, r.customerId, r.result, r.satisfaction, r.remark,
                  r.reason});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"visit"_s,
        u"visit      add CUSTOMER_ID --content TEXT [--by NAME] | list [--from D --to D] "
        "[--name N]  客户回访"_s,
        run);

} // namespace
