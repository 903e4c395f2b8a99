/*
 * Keeps a bar sale's lines in the scratch table 销售临时表, each row tagged with the service's key in
 * the 时间 column, so every select, update and delete touches only this sale's rows. add, setRate
 * and setQuantity reread the lines, recompute a line's amount as price times quantity times rate
 * over 100, and write it back with store. settle reads the lines and turns the payment prompt into
 * a CheckoutService::Settlement through settlementOf. In one transaction on the main database it
 * then debits the member card, issues stock, inserts the bill header and its 消费详细 rows, credits
 * points and logs the sale, clearing the lines only after the commit. Catalogue and member lookups
 * read the main database; receipt and the print switch are static and use no database.
 */
#include "barsaleservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "inventory/stockmovements.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The columns come in the order code, name, price, cost, which readGoods reads by index; each
// query appends its own where and order clauses.
const QString kGoodsColumns = u"select 项目编号,项目名称,项目价格,成本 from 酒店服务项目"_s;
// A rate of 100 percent: new lines start undiscounted, and setRate refuses anything above it.
const Money kFull = Money::fromInt(100);

// Consumes every remaining row of an already executed query; an empty result gives an empty list.
QList<BarSaleService::Goods> readGoods(SqlQuery& q) {
    QList<BarSaleService::Goods> out;
    while (q.next())
        out << BarSaleService::Goods{q.text(0), q.text(1), q.money(2), q.money(3)};
    return out;
}

// The rate is a percentage, so price 12.50, quantity 3 and rate 80 give 37.50 scaled by 80/100,
// which is 30.00; the discount applies to the whole line's product, not to the unit price.
Money amountOf(Money price, Money quantity, Money rate) {
    return (price * quantity).mulDiv(rate, 100);
}

} // namespace

BarSaleService::BarSaleService(const DbSession& main, const DbSession& scratch, const AppSettings& settings,
                               const Clock& clock, QString key)
    : m_main(main), m_scratch(scratch), m_settings(settings), m_clock(clock), m_key(std::move(key)) {}

// Built on the first call and reused afterwards, so every service in one process that takes the
// default key shares one set of rows.
QString BarSaleService::processKey() {
    static const QString key = newKey();
    return key;
}

// The process id plus the first 16 of the 32 hex digits that Id128 gives without braces or dashes,
// so two processes that reuse a pid after a crash still get different keys.
QString BarSaleService::newKey() {
    return u"%1-%2"_s.arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
}

QList<BarSaleService::Goods> BarSaleService::catalogue() const {
    SqlQuery q(m_main, kGoodsColumns + u" order by 项目编号,项目名称"_s);
    q.exec();
    return readGoods(q);
}

// Both values are wrapped in % for a substring match, and the pinyin is compared lower-cased.
QList<BarSaleService::Goods> BarSaleService::search(const QString& text) const {
    const QString t = text.trimmed();
    SqlQuery q(m_main, kGoodsColumns +
                           u" where 项目编号 like :编号 or 项目拼音 like :拼音 order by 项目编号,项目名称"_s);
    q.bind(u"编号"_s, u'%' + t + u'%').bind(u"拼音"_s, u'%' + t.toLower() + u'%').exec();
    return readGoods(q);
}

QList<BarSaleService::Goods> BarSaleService::exact(const QString& text) const {
    const QString t = text.trimmed();
    SqlQuery q(m_main,
               kGoodsColumns + u" where 项目编号=:编号 or 项目拼音=:拼音 order by 项目编号,项目名称"_s);
    q.bind(u"编号"_s, t).bind(u"拼音"_s, t.toLower()).exec();
    return readGoods(q);
}

// Code or pinyin is tried first, and the exact name only when that finds nothing, so a code that
// equals another item's name wins; either way, anything but exactly one match raises HotelError,
// with the count when there are several.
BarSaleService::Goods BarSaleService::only(const QString& text) const {
    QList<Goods> found = exact(text);
    if (found.isEmpty()) {
        SqlQuery q(m_main, kGoodsColumns + u" where 项目名称=:名称"_s);
        q.bind(u"名称"_s, text.trimmed()).exec();
        found = readGoods(q);
    }
    if (found.isEmpty())
        throw HotelError(u"没有找到商品“%1”！！"_s.arg(text));
    if (found.size() > 1)
        throw HotelError(u"“%1”对应%2个商品，请输入商品编码！！"_s.arg(text).arg(found.size()));
    return found.first();
}

// rowid is selected explicitly so that each Line carries the handle used by store, remove and
// line; ordering by rowid keeps the order in which lines were added.
QList<BarSaleService::Line> BarSaleService::lines() const {
    SqlQuery q(m_scratch, u"select rowid,条形码,品名,销售价,数量,打折,金额合计,进货价 from 销售临时表 "
                          "where 时间=:时间 order by rowid"_s);
    q.bind(u"时间"_s, m_key).exec();
    QList<Line> out;
    while (q.next())
        out << Line{q.value(0).toLongLong(),
                    q.text(1),
                    q.text(2),
                    q.money(3),
                    q.money(4),
                    q.money(5),
                    q.money(6),
                    q.money(7)};
    return out;
}

Money BarSaleService::total() const {
    Money sum;
    for (const Line& l : lines())
        sum += l.amount;
    return sum;
}

// Rereads all of this key's lines instead of querying one row, so an id that was removed or
// belongs to another key is reported as no longer on the sale.
BarSaleService::Line BarSaleService::line(qint64 row) const {
    for (const Line& l : lines())
        if (l.row == row)
            return l;
    throw HotelError(u"该商品已经不在销售单上"_s);
}

// The key in the where clause keeps a row id from reaching another sale's row; an id that matches
// nothing updates nothing.
void BarSaleService::store(const Line& l) const {
    SqlQuery(m_scratch, u"update 销售临时表 set 数量=:数量,打折=:打折,金额合计=:金额合计 "
                        "where rowid=:行 and 时间=:时间"_s)
        .bind(u"数量"_s, l.quantity)
        .bind(u"打折"_s, l.rate)
        .bind(u"金额合计"_s, l.amount)
        .bind(u"行"_s, l.row)
        .bind(u"时间"_s, m_key)
        .exec();
}

// Lines are matched by name, not by code, so adding an item again raises its existing line by one
// and keeps that line's rate; the limit is checked before the increment, so a line already at
// 99999 refuses the next add.
BarSaleService::Line BarSaleService::add(const Goods& g) const {
    for (Line l : lines()) {
        if (l.name != g.name)
            continue;
        if (!(l.quantity + Money::fromInt(1) <= kMaxQuantity))
            throw HotelError(u"数量不能超过"_s + kMaxQuantity.toString() + u"！！"_s);
        l.quantity += Money::fromInt(1);
        l.amount = amountOf(l.price, l.quantity, l.rate);
        store(l);
        return l;
    }
    // A new line has quantity 1 at full rate, so its amount is just the price; row stays 0 until
    // the insert's lastInsertId replaces it for later edits.
    Line l{0, g.code, g.name, g.price, Money::fromInt(1), kFull, g.price, g.cost};
    SqlQuery q(m_scratch,
               u"insert into 销售临时表 (条形码,品名,销售价,数量,金额合计,时间,打折,进货价) values "
               "(:条形码,:品名,:销售价,:数量,:金额合计,:时间,:打折,:进货价)"_s);
    q.bind(u"条形码"_s, l.code)
        .bind(u"品名"_s, l.name)
        .bind(u"销售价"_s, l.price)
        .bind(u"数量"_s, l.quantity)
        .bind(u"金额合计"_s, l.amount)
        .bind(u"时间"_s, m_key)
        .bind(u"打折"_s, l.rate)
        .bind(u"进货价"_s, l.cost)
        .exec();
    l.row = q.lastInsertId().toLongLong();
    return l;
}

// The range is checked before the line is fetched: 0 and negatives are refused, 100 is allowed;
// e.g. rate 50 on price 8 and quantity 2 stores amount 8.
void BarSaleService::setRate(qint64 row, Money rate) const {
    if (!(rate > Money()) || rate > kFull)
        throw HotelError(u"折扣率必须大于0，且不能超过100！！"_s);
    Line l = line(row);
    l.rate = rate;
    l.amount = amountOf(l.price, l.quantity, l.rate);
    store(l);
}

// Same steps as setRate: validate, reread the line, recompute the amount with the line's own rate,
// store; quantity is Money, so a fraction above 0 is accepted.
void BarSaleService::setQuantity(qint64 row, Money quantity) const {
    if (!(quantity > Money()) || quantity > kMaxQuantity)
        throw HotelError(u"数量必须大于0，且不能超过"_s + kMaxQuantity.toString() + u"！！"_s);
    Line l = line(row);
    l.quantity = quantity;
    l.amount = amountOf(l.price, l.quantity, l.rate);
    store(l);
}

// An id outside this sale's rows deletes nothing.
void BarSaleService::remove(qint64 row) const {
    SqlQuery(m_scratch, u"delete from 销售临时表 where rowid=:行 and 时间=:时间"_s)
        .bind(u"行"_s, row)
        .bind(u"时间"_s, m_key)
        .exec();
}

// Removes only this key's rows; the sales of other windows and processes keep theirs.
void BarSaleService::clear() const {
    SqlQuery(m_scratch, u"delete from 销售临时表 where 时间=:时间"_s).bind(u"时间"_s, m_key).exec();
}

// A blank member box means no member and yields nullopt instead of an error.
std::optional<MemberCards::Card> BarSaleService::member(const QString& cardNo) const {
    const QString no = cardNo.trimmed();
    if (no.isEmpty())
        return std::nullopt;
    // An exact match: a card whose number is part of other cards' numbers stays usable.
    const QList<MemberCards::Card> all = MemberCards(m_main, m_settings, m_clock).findAll(no);
    if (all.isEmpty())
        throw HotelError(u"没有找到相似的会员卡号"_s);
    if (all.size() > 1)
        throw HotelError(u"没有相似的会员卡号数为："_s + QString::number(all.size()) + u"个"_s);
    return all.first();
}

// The card number fills both the header and the detail, points are based on the full total, and
// received defaults to the total. Free and signed exclude each other, and a free sale returns
// before the payment page is looked at.
CheckoutService::Settlement BarSaleService::settlementOf(const Sale& sale, Money total,
                                                         const std::optional<MemberCards::Card>& card) const {
    CheckoutService::Settlement s;
    s.headerCardNo = card ? card->number : QString();
    s.cardNo = s.headerCardNo;
    s.pointsBase = total;
    s.received = total;
    const Payment& p = sale.payment;
    if (sale.free && p.page == Page::Signed)
        throw HotelError(u"挂单和免单只能选择一项！！"_s);
    if (sale.free) {
        // Nothing is taken for a free sale, whatever the prompt held: 实收 is 0 as for a waived room
        // bill, or the business query would count money nobody paid.
        s.kind = kRetailFree;
        s.received = Money();
        s.cash = Money();
        s.cashHanded = Money();
        return s;
    }
    // Cash must cover the total and stay within BoundedAdd::kMaxEntry; e.g. total 37 and 50
    // received give cash 37, handed 50, change 13.
    switch (p.page) {
    case Page::Cash:
        if (p.received.isNegative())
            throw HotelError(u"支付金额不能为负数！！"_s);
        if (p.received > BoundedAdd::kMaxEntry)
            throw HotelError(u"支付金额不能超过"_s + BoundedAdd::kMaxEntry.toString() + u"元！！"_s);
        if (p.received < total)
            throw HotelError(u"请输入宾客支付金额或者挂单处理！！"_s);
        s.kind = kRetail;
        s.cash = total;
        s.cashHanded = p.received;
        s.change = p.received - total;
        return s;
    case Page::Signed:
        // A signed sale is owed: a hang bill, repaid with the others.
        s.kind = u"挂单"_s;
        s.received = Money();
        return s;
    // CheckoutService checks the tenders against the total with the member's card number filled
    // in; cash kept is cash handed minus change, and the member-card part becomes the debit that
    // settle takes from the card.
    case Page::Mixed: {
        CheckoutService::Tenders t = p.tenders;
        t.memberCardNo = s.cardNo;
        CheckoutService(m_main, m_settings, m_clock).checkTenders(total, t);
        s.kind = kRetail;
        s.cash = t.cash - t.change;
        s.cashHanded = t.cash;
        s.voucher = t.voucher;
        s.card = t.member;
        s.creditCard = t.creditCard;
        s.oneCard = t.oneCard;
        s.creditCardNo = t.creditCardNo;
        s.change = t.change;
        s.debit = t.member;
        return s;
    }
    }
    // Reached only for a page value outside the three enumerators.
    return s;
}

// The member lookup runs before the lines are read, so an unknown card fails before the empty-sale
// check; the total is summed from the same lines that are later written, so header and detail
// agree.
BarSaleService::Result BarSaleService::settle(const Sale& sale) const {
    Result r;
    r.at = m_clock.now();
    r.free = sale.free;
    r.payment = sale.payment;
    const auto card = member(sale.cardNo);
    r.lines = lines();
    if (r.lines.isEmpty())
        throw HotelError(kEmpty);
    for (const Line& l : r.lines)
        r.total += l.amount;
    r.settlement = settlementOf(sale, r.total, card);
    const CheckoutService::Settlement& s = r.settlement;
    CheckoutService::BillHeader h;
    h.at = r.at;
    h.memberName = card ? card->name : QString();
    // A hung bill needs a name: the signer typed in the prompt wins over the member's name, and
    // with neither the sale is refused before any transaction starts.
    if (s.hung()) {
        h.memberName = sale.payment.signer.trimmed().isEmpty() ? h.memberName : sale.payment.signer.trimmed();
        if (h.memberName.isEmpty())
            throw HotelError(u"请填写非会员顾客姓名！！"_s);
    }
    h.memberLevel = card ? card->type : QString();
    // The free-sale note becomes the remark only on free sales.
    h.remark = sale.free ? sale.note : QString();
    h.due = r.total;
    h.consumption = r.total;
    r.cardNo = s.cardNo;
    r.memberName = h.memberName;
    // tx is committed only as the last step inside the block; a HotelError raised anywhere in it
    // is rethrown with the 销售结算失败 prefix, and the lines stay because clear is never reached.
    try {
        Transaction tx(m_main);
        // The card first: a card short of the amount refuses the sale before any number is taken.
        if (!s.cardNo.isEmpty())
            MemberCards::debit(m_main, s.cardNo, s.debit);
        // The stock before the bill numbers: other stations wait for the numbers until this commits.
        const StockMovements stock(m_main, m_settings.defaultWarehouse);
        // One issue per line, by name and quantity, from the default warehouse.
        for (const Line& l : r.lines)
            stock.issue(l.name, l.quantity);
        const BillNumbers::Numbers n = CheckoutService::insertBill(m_main, h, s);
        r.billNo = n.billNo;
        r.totalNo = n.totalNo;
        // Prepared once and rebound for each line; every row repeats the bill numbers, sale time
        // and operator, leaves technician, return fields and hand tag empty, and sets both flags
        // to 否.
        SqlQuery ins(m_main,
                     u"insert into 消费详细 (流水号,总流水号,消费项目,单价,消费数量,金额,技师,消费日期,"
                     "消费时间,退菜,退菜原因,操作员,手牌号,参与打折,交班完毕) values (:流水号,:总流水号,"
                     ":消费项目,:单价,:消费数量,:金额,:技师,:消费日期,:消费时间,:退菜,:退菜原因,:操作员,"
                     ":手牌号,:参与打折,:交班完毕)"_s);
        for (const Line& l : r.lines) {
            ins.bind(u"流水号"_s, r.billNo)
                .bind(u"总流水号"_s, r.totalNo)
                .bind(u"消费项目"_s, l.name)
                .bind(u"单价"_s, l.price)
                .bind(u"消费数量"_s, l.quantity)
                .bind(u"金额"_s, l.amount)
                .bind(u"技师"_s, QString())
                .bind(u"消费日期"_s, r.at)
                .bind(u"消费时间"_s, r.at)
                .bind(u"退菜"_s, QString())
                .bind(u"退菜原因"_s, QString())
                .bind(u"操作员"_s, m_settings.operatorName)
                .bind(u"手牌号"_s, QString())
                .bind(u"参与打折"_s, u"否"_s)
                .bind(u"交班完毕"_s, u"否"_s)
                .exec();
        }
        // Points are credited on the full total even when only part was paid from the card;
        // balance and points are then reread inside the transaction, so the result shows the
        // values the commit leaves.
        if (!s.cardNo.isEmpty()) {
            MemberCards::addPoints(m_main, s.cardNo, s.pointsBase);
            SqlQuery a(m_main, u"select 储值金额,当前积分 from 会员卡表 where 卡号=:卡号"_s);
            a.bind(u"卡号"_s, s.cardNo).exec();
            if (a.next()) {
                r.balanceAfter = a.money(0);
                r.pointsAfter = a.money(1);
            }
        }
        OperationsLog::write(m_main, m_settings, r.at, OperationsLog::kBarSale, r.billNo,
                             u"会员卡号="_s + s.cardNo,
                             OperationsLog::fields({{u"类型"_s, s.kind},
                                                    {u"应收"_s, r.total.toString()},
                                                    {u"实收"_s, s.received.toString()},
                                                    {u"会员卡收取"_s, s.debit.toString()},
                                                    {u"行数"_s, QString::number(r.lines.size())}}));
        // Logged and recorded in the same transaction as the bill, so a sale that fails leaves no
        // log row behind.
        ChangeFeed::record(m_main, m_settings, r.at, OperationsLog::kBarSale, {}, r.billNo);
        tx.commit();
    } catch (const HotelError& e) {
        throw HotelError(u"销售结算失败："_s + e.message());
    }
    // Only now: a sale that failed keeps its lines for another try.
    clear();
    return r;
}

// Formats only what the result holds: the amount handed and the change appear for cash or mixed
// pages of a sale that is not free, the voucher, stored-value and credit-card parts only for
// mixed, and zero otherwise.
ReportData BarSaleService::receipt(const Result& r, const AppSettings& st) {
    const CheckoutService::Settlement& s = r.settlement;
    ReportData d;
    const bool cashPage = !r.free && r.payment.page == Page::Cash;
    const bool mixed = !r.free && r.payment.page == Page::Mixed;
    d.setVariable(u"小票标题"_s, st.hotelName);
    d.setVariable(u"操作员"_s, st.operatorName);
    d.setVariable(u"合计金额"_s, r.total);
    d.setVariable(u"付款"_s, cashPage || mixed ? s.cashHanded.value_or(Money()) : Money());
    d.setVariable(u"找零"_s, cashPage || mixed ? s.change : Money());
    d.setVariable(u"代金卷支付"_s, mixed ? s.voucher.value_or(Money()) : Money());
    d.setVariable(u"储值卡支付"_s, mixed ? s.card.value_or(Money()) : Money());
    d.setVariable(u"信用卡支付"_s, mixed ? s.creditCard.value_or(Money()) : Money());
    d.setVariable(u"时间"_s, DateText::displayDateTime(r.at, st.dateSeparator));
    d.setVariable(u"小票编号"_s, r.billNo);
    d.setVariable(u"脚注1"_s, st.hotelPhone);
    d.setVariable(u"脚注2"_s, st.hotelAddress);
    d.setVariable(u"会员卡号"_s, r.cardNo);
    d.setVariable(u"会员姓名"_s, u'[' + r.memberName + u']');
    d.setColumns({u"条形码"_s, u"品名"_s, u"销售价"_s, u"数量"_s, u"打折"_s, u"金额合计"_s});
    for (const Line& l : r.lines)
        d.addRow(QStringList{l.code, l.name, l.price.toString(), l.quantity.toString(), l.rate.toString(),
                             l.amount.toString()});
    return d;
}

// Only the exact value 打印 turns printing on; any other value counts as off.
bool BarSaleService::printEnabled(const QString& home) {
    return IniFile(QDir(home).filePath(u"tsyq.ini"_s)).read(u"销售打印"_s, u"类型"_s) == u"打印"_s;
}

// Writes 打印 or 不打印 under the section and key that printEnabled reads.
void BarSaleService::setPrintEnabled(const QString& home, bool on) {
    IniFile(QDir(home).filePath(u"tsyq.ini"_s)).write(u"销售打印"_s, u"类型"_s, on ? u"打印"_s : u"不打印"_s);
}
