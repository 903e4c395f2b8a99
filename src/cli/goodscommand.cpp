/*
 * Implements the inventory commands. purchase, purchase-return and loss save a goods document
 * through GoodsDocuments; documents lists document headers; document pays or deletes one; supplier
 * lists and maintains suppliers through SupplierService. Each handler parses with FrontDeskArgs
 * and checks the operator's right, except supplier list, which needs none. It then opens the hotel
 * and, for changes, requires a signed-in operator before calling the service. Results print as
 * CliTable rows.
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
#include "inventory/goodsdocuments.h"
#include "inventory/supplierservice.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = GoodsDocuments::Kind;

// ITEM=QTY@PRICE (a loss line: ITEM=QTY); the service checks the numbers.
GoodsDocuments::LineInput parseLine(const QString& word, bool priced, const QString& usage) {
    // The last '=' splits, so a name may contain '=': "a=b=3@2" gives goods "a=b". eq <= 0 refuses
    // a word without '=' or with an empty name.
    const qsizetype eq = word.lastIndexOf(u'=');
    if (eq <= 0)
        throw HotelError(usage);
    GoodsDocuments::LineInput l;
    l.goods = word.left(eq);
    const QString rest = word.mid(eq + 1);
    if (!priced) {
        l.quantity = rest;
        return l;
    }
    const qsizetype at = rest.indexOf(u'@');
    if (at < 0)
        throw HotelError(usage);
    l.quantity = rest.left(at);
    l.unitCost = rest.mid(at + 1);
    return l;
}

int saveDocument(CliContext& ctx, Kind kind) {
    // A loss takes no --supplier or --paid, so its supplier and paid fields stay empty.
    const bool loss = kind == Kind::Loss;
    const QString usage =
        loss ? u"用法：hotelctl loss ITEM=QTY ... [--remark R]"_s
             : u"用法：hotelctl %1 --supplier S ITEM=QTY@PRICE ... [--paid AMOUNT] [--remark R]"_s.arg(
                   kind == Kind::Purchase ? u"purchase"_s : u"purchase-return"_s);
    const FrontDeskArgs a = FrontDeskArgs::parse(
        ctx.args, loss ? QStringList{u"remark"_s} : QStringList{u"supplier"_s, u"paid"_s, u"remark"_s}, {});
    if (a.positional.isEmpty())
        throw HotelError(usage);
    GoodsDocuments::Draft d;
    d.kind = kind;
    d.supplier = a.value(u"supplier"_s);
    d.paid = a.value(u"paid"_s);
    d.remark = a.value(u"remark"_s);
    // Every line is parsed before the rights check, so a malformed line is reported as a usage
    // error ahead of any refusal.
    for (const QString& w : a.positional)
        d.lines << parseLine(w, !loss, usage);
    // Purchase and Return have their own rights; any other kind reaching here, namely Loss, needs
    // the loss-report right.
    CliOperator::require(kind == Kind::Purchase ? Rights::kPurchase
                         : kind == Kind::Return ? Rights::kPurchaseReturn
                                                : Rights::kLossReport);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const GoodsDocuments::Saved s =
        GoodsDocuments(dm.main(), AppSettings::instance(), Clock::instance()).save(d);
    // Summary lines come before the stock table; the payment label depends on the kind, and a loss
    // has none.
    ctx.out << u"货单编号\t"_s << s.number << u"\n合计\t"_s << s.total.toString();
    if (!loss)
        ctx.out << (kind == Kind::Return ? u"\n实收帐款\t"_s : u"\n实付货款\t"_s) << s.paid.toString();
    ctx.out << u"\n"_s;
    CliTable t({u"项目名称"_s, u"单位成本"_s, u"当前库存"_s, u"库存总额"_s});
    for (const GoodsDocuments::StockRow& r : s.stock)
        t.addRow({r.goods, r.unitCost ? r.unitCost->toString() : QString(), r.quantity.toString(),
                  r.value.toString()});
    t.print(ctx.out);
    return 0;
}

int documents(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"from"_s, u"to"_s, u"supplier"_s}, {});
    // Unlike dayRange, --from and --to must be given together or not at all.
    if (!a.positional.isEmpty() || a.has(u"from"_s) != a.has(u"to"_s))
        throw HotelError(u"用法：hotelctl documents [--from D --to D] [--supplier S]"_s);
    const QDate from = a.has(u"from"_s) ? FrontDeskArgs::day(a.value(u"from"_s)) : QDate();
    const QDate to = a.has(u"to"_s) ? FrontDeskArgs::day(a.value(u"to"_s)) : QDate();
    DateText::requireRange(from, to);
    CliOperator::require(Rights::kSupplierAccounts);
    TDM& dm = ctx.openHotel();
    CliTable t({u"货单编号"_s, u"单据类型"_s, u"供货商"_s, u"填表日期"_s, u"应付货款"_s, u"实付货款"_s,
                u"应收帐款"_s, u"实收帐款"_s, u"未结金额"_s, u"经手员工"_s, u"备注"_s});
    for (const GoodsDocuments::Header& h :
         GoodsDocuments(dm.main(), AppSettings::instance(), Clock::instance())
             .headers(std::nullopt, from, to, a.value(u"supplier"_s)))
        t.addRow({h.number, h.type, h.supplier, h.date, h.payable.toString(), h.paid.toString(),
                  h.receivable.toString(), h.received.toString(), h.outstanding().toString(), h.employee,
                  h.remark});
    t.print(ctx.out);
    return 0;
}

int document(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {}, {});
    const QStringList& p = a.positional;
    // Each verb needs exactly its own arguments: pay takes a number and an amount, delete takes a
    // number.
    const bool pay = p.size() == 3 && p[0] == u"pay"_s, del = p.size() == 2 && p[0] == u"delete"_s;
    if (!pay && !del)
        throw HotelError(u"用法：hotelctl document pay NUMBER AMOUNT | document delete NUMBER"_s);
    CliOperator::require(Rights::kSupplierAccounts);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    const GoodsDocuments docs(dm.main(), AppSettings::instance(), Clock::instance());
    if (pay) {
        const GoodsDocuments::Payment r = docs.pay(p[1], p[2]);
        CliTable t({u"货单编号"_s, u"本次"_s, u"未结金额"_s});
        t.addRow({p[1], r.amount.toString(), r.outstanding.toString()});
        t.print(ctx.out);
    } else {
        const GoodsDocuments::Header h = docs.remove(p[1]);
        ctx.out << u"已删除\t"_s << h.number << u'\t' << h.type << u'\n';
    }
    return 0;
}

int supplier(CliContext& ctx) {
    const QString usage = u"用法：hotelctl supplier list [FILTER] | add NAME [--code C] [--contact P] "
                          "[--phone T] [--address A] [--remark R] | edit ID [--name N] [--code C] ... | "
                          "delete ID"_s;
    const QStringList fields{u"name"_s, u"code"_s, u"contact"_s, u"phone"_s, u"address"_s, u"remark"_s};
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, fields, {});
    const QStringList& p = a.positional;
    const QString verb = p.value(0);
    // list takes at most one filter word; add, edit and delete take exactly one argument.
    if (!((verb == u"list"_s && p.size() <= 2) ||
          (verb != u"list"_s && p.size() == 2 &&
           QStringList{u"add"_s, u"edit"_s, u"delete"_s}.contains(verb))))
        throw HotelError(usage);
    if (verb != u"list"_s)
        CliOperator::require(Rights::kSuppliers);
    TDM& dm = ctx.openHotel();
    const SupplierService svc(dm.main(), AppSettings::instance(), Clock::instance());
    if (verb == u"list"_s) {
        CliTable t(
            {u"编号"_s, u"单位编号"_s, u"单位全称"_s, u"联系人"_s, u"联系电话"_s, u"联系地址"_s, u"备注"_s});
        for (const SupplierService::Supplier& s : svc.list(p.value(1)))
            t.addRow({s.id, s.code, s.fullName, s.contact, s.phone, s.address, s.remark});
        t.print(ctx.out);
        return 0;
    }
    a.applyOperator();
    if (verb == u"delete"_s) {
        svc.remove(p[1]);
        return 0;
    }
    SupplierService::Supplier s;
    if (verb == u"edit"_s) {
        bool found = false;
        // Ids are compared as text over the full list; with duplicate ids the last match is used.
        for (const SupplierService::Supplier& e : svc.list())
            if (e.id == p[1]) {
                s = e;
                found = true;
            }
        if (!found)
            throw HotelError(u"没有找到该供货商！！"_s);
        // edit keeps each field whose option is absent. For add the name is the positional word,
        // and --name is not read.
        s.fullName = a.value(u"name"_s, s.fullName);
    } else {
        s.fullName = p[1];
    }
    s.code = a.value(u"code"_s, s.code);
    s.contact = a.value(u"contact"_s, s.contact);
    s.phone = a.value(u"phone"_s, s.phone);
    s.address = a.value(u"address"_s, s.address);
    s.remark = a.value(u"remark"_s, s.remark);
    if (verb == u"edit"_s) {
        svc.edit(s);
    } else {
        // add returns the stored supplier, whose new id is printed.
        s = svc.add(s);
        ctx.out << u"编号\t"_s << s.id << u'\n';
    }
    return 0;
}

// Each Registrar at namespace scope registers its command during static initialisation; all three
// document commands share saveDocument and differ only in Kind.
const CliCommand::Registrar
    r1(u"purchase"_s, u"purchase   --supplier S ITEM=QTY@PRICE ... [--paid AMOUNT] [--remark R]  采购进货"_s,
       [](CliContext& c) { return saveDocument(c, Kind::Purchase); });
const CliCommand::Registrar r2(u"purchase-return"_s,
                               u"purchase-return --supplier S ITEM=QTY@PRICE ... [--paid AMOUNT]  采购退货"_s,
                               [](CliContext& c) { return saveDocument(c, Kind::Return); });
const CliCommand::Registrar r3(u"loss"_s, u"loss       ITEM=QTY ... [--remark R]  库存报损（负数为报溢）"_s,
                               [](CliContext& c) { return saveDocument(c, Kind::Loss); });
const CliCommand::Registrar
    r4(u"documents"_s, u"documents  [--from D --to D] [--supplier S]  往来帐务：采购和退货单据"_s, documents);
const CliCommand::Registrar
    r5(u"document"_s, u"document   pay NUMBER AMOUNT | delete NUMBER  单据付款、删除单据"_s, document);
const CliCommand::Registrar
    r6(u"supplier"_s,
       u"supplier   list [FILTER] | add NAME [--code C ...] | edit ID [--name N ...] | "
       "delete ID  供货商管理"_s,
       supplier);

} // namespace
