/*
 * Implements `hotelctl customer` with three verbs: list searches customers, add creates one, and
 * edit changes one. run parses the options and opens the hotel, then requires a signed-in operator
 * and builds a Customers service on it. add and edit fill one Customers::Input; edit starts it
 * from the stored customer, so only the options given change anything. Both then print the saved
 * customer, read back through byId.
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
#include "members/customers.h"

using namespace Qt::StringLiterals;

namespace {

// Fourteen columns; an invalid birth date prints as an empty cell.
void print(const QList<Customers::Customer>& rows, QTextStream& out) {
    CliTable t({u"id"_s, u"卡号"_s, u"姓名"_s, u"性别"_s, u"联系电话"_s, u"出生日期"_s, u"身份证号"_s,
                u"客户单位"_s, u"联系地址"_s, u"会员卡类型"_s, u"折扣率"_s, u"储值金额"_s, u"当前积分"_s,
                u"办卡人"_s});
    for (const Customers::Customer& c : rows)
        t.addRow({QString::number(c.id), c.number, c.name, c.sex, c.phone,
                  c.birth.isValid() ? DateText::storageDate(c.birth) : QString(), c.idNumber, c.unit,
                  c.address, c.type, c.rate, c.balance.toString(), c.points.toString(), c.staff});
    t.print(out);
}

// 客户资料: list, add (with a card when a number is given) and edit customers.
int run(CliContext& ctx) {
    const QStringList fields{u"name"_s,  u"card"_s,  u"type"_s,  u"rate"_s,     u"balance"_s,
                             u"phone"_s, u"unit"_s,  u"id"_s,    u"birthday"_s, u"address"_s,
                             u"sex"_s,   u"staff"_s, u"search"_s};
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, fields, {});
    const QString usage = u"用法：hotelctl customer list [--search TEXT]\n"
                          "       hotelctl customer add --name N --phone P [--card NO --type T] [--rate R] "
                          "[--balance AMOUNT] [--unit U] [--id ID] [--birthday yyyy-MM-dd] [--address A] "
                          "[--sex 男|女] [--staff NAME]\n"
                          "       hotelctl customer edit ID --field value ..."_s;
    // The usage text starts with "用法：", so this and the other usage throws below count as
    // command-line mistakes.
    if (a.positional.isEmpty())
        throw HotelError(usage);
    const QString verb = a.positional[0];
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const Customers customers(dm.main(), AppSettings::instance(), Clock::instance());
    if (verb == u"list"_s && a.positional.size() == 1) {
        CliOperator::require(Rights::kMemberIssue); // the customer list's own right
        // The search text matches a part of the name, the telephone or the card number.
        const QString s = a.value(u"search"_s);
        QList<Customers::Customer> rows;
        QSet<qint64> seen;
        // The search text is passed in three different argument positions of list. seen keeps a
        // customer matched by more than one call only once, and the sort by id gives one order.
        for (const auto& part : {customers.list(s), customers.list({}, s), customers.list({}, {}, s)})
            for (const Customers::Customer& c : part)
                if (!seen.contains(c.id)) {
                    seen.insert(c.id);
                    rows << c;
                }
        std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.id < y.id; });
        print(rows, ctx.out);
        return 0;
    }
    Customers::Input in;
    qint64 id = 0;
    if (verb == u"edit"_s && a.positional.size() == 2) {
        bool ok = false;
        id = a.positional[1].toLongLong(&ok);
        if (!ok)
            throw HotelError(u"客户编号“%1”无效"_s.arg(a.positional[1]));
        // byId is called before any option is applied; the fields copied from it stay unless an
        // option below replaces them.
        const Customers::Customer c = customers.byId(id);
        in = {c.number, c.name, c.sex,  c.phone, c.address, c.idNumber,
              c.unit,   c.type, c.rate, c.staff, QString(), c.birth};
    } else if (verb != u"add"_s || a.positional.size() != 1) {
        throw HotelError(usage);
    }
    // Only options actually given overwrite a field; "--phone=" given empty clears it.
    auto take = [&a](const QString& option, QString& field) {
        if (a.has(option))
            field = a.value(option);
    };
    take(u"card"_s, in.number);
    take(u"name"_s, in.name);
    take(u"sex"_s, in.sex);
    take(u"phone"_s, in.phone);
    take(u"address"_s, in.address);
    take(u"id"_s, in.idNumber);
    take(u"unit"_s, in.unit);
    take(u"type"_s, in.type);
    take(u"staff"_s, in.staff);
    take(u"balance"_s, in.balance);
    if (a.has(u"birthday"_s))
        in.birth = FrontDeskArgs::day(a.value(u"birthday"_s));
    // An explicit --rate wins; otherwise a new --type brings that type's rate from rateOfType.
    // With neither, edit keeps the stored rate.
    if (a.has(u"rate"_s))
        in.rate = a.value(u"rate"_s);
    else if (a.has(u"type"_s))
        in.rate = customers.rateOfType(in.type);
    if (verb == u"add"_s) {
        // The default sex applies to add only; edit keeps the stored value.
        if (in.sex.isEmpty())
            in.sex = u"男"_s;
        id = customers.add(in);
    } else {
        // Refused here even though take already copied --balance into the input, so an edit never
        // changes the stored amount.
        if (a.has(u"balance"_s))
            throw HotelError(u"储值金额只能通过会员卡续费改变"_s);
        customers.edit(id, in);
    }
    // Read back from the store, so the row shows what the service saved rather than the input.
    print({customers.byId(id)}, ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"customer"_s,
        u"customer   list [--search TEXT] | add --name N --phone P [--card NO --type T] "
        "... | edit ID --field value ...  客户资料"_s,
        run);

} // namespace
