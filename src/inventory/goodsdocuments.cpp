/*
 * Saves, lists, pays off and deletes stock documents: purchases, purchase returns and loss
 * reports. save checks every line against the goods catalogue and takes the day's next document
 * number. In one transaction it then writes the header, a cash-register entry for purchases and
 * returns, the lines and the stock movements, and logs the whole document. pay and remove work
 * only on purchase and return headers and lock the row on the server; remove reverses the stock
 * movements before deleting the cash entries, lines and header. The other queries read the
 * catalogue, stock table, document tables and user list.
 */
#include "goodsdocuments.h"

#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "stockmovements.h"

using namespace Qt::StringLiterals;

namespace {

// The number of times takeNumber tries again after a number clash before it gives up and rethrows.
constexpr int kAttempts = 50;
// Far above any real delivery, and small enough that no sum of lines leaves the money range.
constexpr Money kMaxQuantity = Money::fromInt(1'000'000);
// The upper bound for a typed unit cost; checkLines applies it together with kMaxQuantity.
constexpr Money kMaxUnitCost = Money::fromInt(10'000'000);

const QString kPurchaseType = u"进货"_s;
const QString kReturnType = u"退货"_s;
const QString kLossType = u"报损"_s;

// The right that save requires for each kind of document. Loss leaves the switch with break so
// that every path ends in a return.
Rights::Need rightOf(GoodsDocuments::Kind kind) {
    switch (kind) {
    case GoodsDocuments::Kind::Purchase:
        return Rights::kPurchase;
    case GoodsDocuments::Kind::Return:
        return Rights::kPurchaseReturn;
    case GoodsDocuments::Kind::Loss:
        break;
    }
    return Rights::kLossReport;
}

// Purchases and returns share one header table and are told apart by 单据类型; loss documents have
// their own table.
QString headerTable(GoodsDocuments::Kind kind) {
    return kind == GoodsDocuments::Kind::Loss ? u"报损主表"_s : u"采购进货主表"_s;
}

// Unlike the headers, each kind has its own line table.
QString linesTable(GoodsDocuments::Kind kind) {
    switch (kind) {
    case GoodsDocuments::Kind::Purchase:
        return u"采购进货明细表"_s;
    case GoodsDocuments::Kind::Return:
        return u"采购退货明细表"_s;
    case GoodsDocuments::Kind::Loss:
        break;
    }
    return u"报损明细表"_s;
}

// A number typed by a person: refused unless it is a number within [least, most].
Money typedNumber(const QString& text, const QString& what, Money least, Money most) {
    Money v;
    // An empty or blank text fails as "not a number", so a missing field gets the same message as
    // a typo.
    if (text.trimmed().isEmpty() || !Money::tryParse(text, &v))
        throw HotelError(u"%1必须是数字：%2"_s.arg(what, text));
    if (v < least)
        throw HotelError(u"%1不能小于%2：%3"_s.arg(what, least.toString(), text));
    if (v > most)
        throw HotelError(u"%1不能超过%2：%3"_s.arg(what, most.toString(), text));
    return v;
}

// The loss flag selects the columns to read. A loss header has no supplier or payment columns, so
// those fields keep their defaults, and its type is set to 报损 rather than read.
GoodsDocuments::Header readHeader(SqlQuery& q, bool loss) {
    GoodsDocuments::Header h;
    h.number = q.text(u"货单编号"_s);
    h.date = q.text(u"填表日期"_s);
    h.employee = q.text(u"经手员工"_s);
    if (loss) {
        h.type = kLossType;
        h.remark = q.text(u"报损备注"_s);
        h.lossAmount = q.money(u"报损金额"_s);
        return h;
    }
    h.type = q.text(u"单据类型"_s);
    h.supplier = q.text(u"供货商"_s);
    h.remark = q.text(u"采购备注"_s);
    h.payable = q.money(u"应付货款"_s);
    h.paid = q.money(u"实付货款"_s);
    h.receivable = q.money(u"应收帐款"_s);
    h.received = q.money(u"实收帐款"_s);
    return h;
}

// Logs only the money fields that matter for the type: the loss amount, the receivable pair for a
// return, or the payable pair for a purchase. Both save and remove use it.
QString summary(const GoodsDocuments::Header& h) {
    QList<QPair<QString, QString>> f{{u"单据类型"_s, h.type}, {u"填表日期"_s, h.date}};
    if (h.type == kLossType) {
        f << qMakePair(u"报损金额"_s, h.lossAmount.toString());
    } else {
        f << qMakePair(u"供货商"_s, h.supplier);
        if (h.type == kReturnType)
            f << qMakePair(u"应收帐款"_s, h.receivable.toString())
              << qMakePair(u"实收帐款"_s, h.received.toString());
        else
            f << qMakePair(u"应付货款"_s, h.payable.toString())
              << qMakePair(u"实付货款"_s, h.paid.toString());
    }
    return OperationsLog::fields(f);
}

} // namespace

// The amount still open: for a return, the refund not yet received; otherwise, what is still to be
// paid. Example: payable 500 with 300 paid gives 200.
Money GoodsDocuments::Header::outstanding() const {
    return type == kReturnType ? receivable - received : payable - paid;
}

GoodsDocuments::GoodsDocuments(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

// The two letters in front of the digits. The insert in save strips exactly two characters to get
// 货单辅助编号, and header tells loss numbers apart by this prefix.
QString GoodsDocuments::prefix(Kind kind) {
    switch (kind) {
    case Kind::Purchase:
        return u"JH"_s;
    case Kind::Return:
        return u"TH"_s;
    case Kind::Loss:
        break;
    }
    return u"BS"_s;
}

QString GoodsDocuments::typeText(Kind kind) {
    switch (kind) {
    case Kind::Purchase:
        return kPurchaseType;
    case Kind::Return:
        return kReturnType;
    case Kind::Loss:
        break;
    }
    return kLossType;
}

// Numbers are yyyyMMdd followed by a two-digit counter. No maximum, or a maximum from another day,
// starts the day at 01. A maximum ending in 07 gives the same day's 08. A maximum ending in 99
// throws, because the day's counters are used up.
QString GoodsDocuments::following(const QString& maxOfDay, const QDate& day) {
    const QString date = day.toString(u"yyyyMMdd"_s);
    if (maxOfDay.isEmpty() || maxOfDay.left(8) != date)
        return date + u"01"_s;
    bool ok = false;
    const qlonglong n = maxOfDay.toLongLong(&ok);
    if (!ok)
        throw HotelError(u"货单编号“%1”不是数字"_s.arg(maxOfDay));
    if (n % 100 == 99)
        throw HotelError(u"今天的货单编号已经用完！！"_s);
    return QString::number(n + 1);
}

// Numbers of the day only: a document of another day can never make today's number repeat.
// A purchase counts every document of 采购进货主表, a return only the returns.
QString GoodsDocuments::maxOfDay(Kind kind, const QDate& day) const {
    // 货单辅助编号 holds the digits without the prefix, so the day's range runs from yyyyMMdd00 to
    // yyyyMMdd99.
    const qint64 first = day.toString(u"yyyyMMdd"_s).toLongLong() * 100;
    QString sql = u"select max(货单辅助编号) as cc from "_s + headerTable(kind) +
                  u" where 货单辅助编号 between :起 and :止"_s;
    if (kind == Kind::Return)
        sql += u" and 单据类型=:单据类型"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"起"_s, first).bind(u"止"_s, first + 99);
    if (kind == Kind::Return)
        q.bind(u"单据类型"_s, kReturnType);
    q.exec();
    // An empty string tells following that no document of this kind exists yet today.
    return q.next() && !q.value(0).isNull() ? QString::number(q.value(0).toLongLong()) : QString();
}

// Only a suggestion for display. save takes its own number, which can differ if another station
// saves first.
QString GoodsDocuments::proposedNumber(Kind kind) const {
    const QDate day = m_clock.now().date();
    return prefix(kind) + following(maxOfDay(kind, day), day);
}

// The unique index on 货单编号 turns a number another station took meanwhile into a conflict:
// the insert is undone behind a savepoint and tried again with a fresh number.
QString GoodsDocuments::takeNumber(Kind kind, const QDate& day,
                                   const std::function<void(const QString&)>& insertHeader) const {
    // On the server, document saves run one after another until their commit; this also keeps two
    // stations from both creating the stock row of new goods. (SQLite writers are one at a time.)
    if (m_db.isPostgres())
        m_db.exec(u"select pg_advisory_xact_lock(7355610)"_s);
    // The last digits tried, so a retry never reuses a number that has already clashed.
    QString tried;
    for (int attempt = 1;; ++attempt) {
        QString digits = following(maxOfDay(kind, day), day);
        // Example: counter 05 clashed, but the maximum still reads 04, so following returns 05
        // again; this step moves on to 06.
        if (!tried.isEmpty() && digits.toLongLong() <= tried.toLongLong())
            digits = following(tried, day); // the maximum does not see the taken number yet
        tried = digits;
        const QString number = prefix(kind) + digits;
        // The savepoint needs the caller's open transaction, which save opens before calling.
        m_db.exec(u"SAVEPOINT goods_document"_s);
        try {
            insertHeader(number);
            m_db.exec(u"RELEASE SAVEPOINT goods_document"_s);
            return number;
        } catch (const HotelError&) {
            m_db.exec(u"ROLLBACK TO SAVEPOINT goods_document"_s);
            m_db.exec(u"RELEASE SAVEPOINT goods_document"_s);
            // Only a clash on this exact number is retried. Any other insert failure, or a clash
            // on attempt kAttempts, is rethrown to the caller.
            SqlQuery c(m_db, u"select count(*) from "_s + headerTable(kind) + u" where 货单编号=:货单编号"_s);
            c.bind(u"货单编号"_s, number).exec();
            const bool taken = c.next() && c.value(0).toLongLong() > 0;
            if (!taken || attempt >= kAttempts)
                throw;
        }
    }
}

// Looks up each goods name in the catalogue and parses its quantity and cost within their bounds.
// A running total refuses the document as soon as the sum leaves plus or minus
// BoundedAdd::kMaxEntry, in either direction.
QList<GoodsDocuments::Line> GoodsDocuments::checkLines(const Draft& d) const {
    if (d.lines.isEmpty())
        throw HotelError(u"请先添加产品！！"_s);
    const bool loss = d.kind == Kind::Loss;
    QList<Line> out;
    Money total;
    for (const LineInput& in : d.lines) {
        Line l;
        l.goods = in.goods.trimmed();
        SqlQuery g(m_db, u"select 成本 from 酒店服务项目 where 项目名称=:项目名称"_s);
        g.bind(u"项目名称"_s, l.goods).exec();
        if (l.goods.isEmpty() || !g.next())
            throw HotelError(l.goods + u"没有在商品资料里设置，不能入库"_s);
        // An overage is a negative loss; a purchase or return of less than nothing is a typing error.
        l.quantity =
            typedNumber(in.quantity, l.goods + u" 的数量"_s, loss ? -kMaxQuantity : Money(), kMaxQuantity);
        // Only a loss line may leave the cost empty, and then it takes the catalogue cost.
        // Example: a loss of -2 units at a catalogue cost of 5 gives an amount of -10.
        l.unitCost = loss && in.unitCost.trimmed().isEmpty()
                         ? g.money(0)
                         : typedNumber(in.unitCost, l.goods + u" 的单位成本"_s, Money(), kMaxUnitCost);
        l.amount = l.unitCost * l.quantity;
        total = total + l.amount;
        if (total > BoundedAdd::kMaxEntry || -total > BoundedAdd::kMaxEntry)
            throw HotelError(u"单据金额不能超过"_s + BoundedAdd::kMaxEntry.toString() + u"元！！"_s);
        out << l;
    }
    return out;
}

GoodsDocuments::Saved GoodsDocuments::save(const Draft& d) const {
    Rights::require(m_settings, rightOf(d.kind));
    const bool loss = d.kind == Kind::Loss;
    Saved s;
    // The lines are checked before the transaction opens, so a typing error never touches the
    // database.
    s.lines = checkLines(d);
    for (const Line& l : s.lines)
        s.total = s.total + l.amount;
    // A blank paid amount means paid in full, and a loss always counts as paid in full. A typed
    // amount is capped at the total, so a document of 300 accepts 0 to 300.
    s.paid =
        loss || d.paid.trimmed().isEmpty()
            ? s.total
            : typedNumber(d.paid, d.kind == Kind::Return ? u"实收帐款"_s : u"实付货款"_s, Money(), s.total);
    // A blank employee falls back to the logged-in operator name.
    const QString employee = d.employee.trimmed().isEmpty() ? m_settings.operatorName : d.employee.trimmed();
    const QString remark = d.remark.trimmed();
    if (remark.size() > 255)
        throw HotelError(u"备注不能超过255个字！！"_s);
    const QDateTime now = m_clock.now();
    // An invalid draft date means today. The number, however, is always taken for now.date(),
    // whatever date is stored.
    const QString date = DateText::storageDate(d.date.isValid() ? d.date : now.date());

    Transaction tx(m_db);
    QString supplier;
    // The supplier must exist in 供货商信息; a loss document stores no supplier.
    if (!loss) {
        supplier = d.supplier.trimmed();
        SqlQuery q(m_db, u"select 1 from 供货商信息 where 单位全称=:单位全称"_s);
        q.bind(u"单位全称"_s, supplier).exec();
        if (supplier.isEmpty() || !q.next())
            throw HotelError(supplier.isEmpty() ? u"请选择供货商！！"_s : u"没有这个供货商："_s + supplier);
    }
    s.number = takeNumber(d.kind, now.date(), [&](const QString& number) {
        // Strips the two-letter prefix; the remaining digits go into 货单辅助编号, which maxOfDay reads.
        const qint64 digits = number.mid(2).toLongLong();
        if (loss) {
            SqlQuery(m_db,
                     u"insert into 报损主表 (货单编号,填表日期,报损金额,经手员工,报损备注,货单辅助编号) "
                     "values (:货单编号,:填表日期,:报损金额,:经手员工,:报损备注,:货单辅助编号)"_s)
                .bind(u"货单编号"_s, number)
                .bind(u"填表日期"_s, date)
                .bind(u"报损金额"_s, s.total)
                .bind(u"经手员工"_s, employee)
                .bind(u"报损备注"_s, remark)
                .bind(u"货单辅助编号"_s, digits)
                .exec();
            return;
        }
        // Purchase and return share the columns: a purchase fills the payable pair and zeroes the
        // receivable pair, and a return does the opposite.
        const bool ret = d.kind == Kind::Return;
        SqlQuery(m_db,
                 u"insert into 采购进货主表 (货单编号,填表日期,应付货款,实付货款,应收帐款,实收帐款,"
                 "经手员工,采购备注,货单辅助编号,供货商,单据类型) values (:货单编号,:填表日期,:应付货款,"
                 ":实付货款,:应收帐款,:实收帐款,:经手员工,:采购备注,:货单辅助编号,:供货商,:单据类型)"_s)
            .bind(u"货单编号"_s, number)
            .bind(u"填表日期"_s, date)
            .bind(u"应付货款"_s, ret ? Money() : s.total)
            .bind(u"实付货款"_s, ret ? Money() : s.paid)
            .bind(u"应收帐款"_s, ret ? s.total : Money())
            .bind(u"实收帐款"_s, ret ? s.paid : Money())
            .bind(u"经手员工"_s, employee)
            .bind(u"采购备注"_s, remark)
            .bind(u"货单辅助编号"_s, digits)
            .bind(u"供货商"_s, supplier)
            .bind(u"单据类型"_s, typeText(d.kind))
            .exec();
    });
    if (!loss) {
        // An outflow is a negative amount.
        const bool ret = d.kind == Kind::Return;
        // Records only what is paid now, not the full total; later instalments made through pay
        // get their own entries under the same document number.
        SqlQuery(m_db, u"insert into 费用登记表 (资金名称,金额,经手人,时间,资金类型,录入类型,单据编号) "
                       "values (:资金名称,:金额,:经手人,:时间,:资金类型,:录入类型,:单据编号)"_s)
            .bind(u"资金名称"_s, ret ? u"采购退货"_s : u"采购进货"_s)
            .bind(u"金额"_s, (ret ? s.paid : -s.paid).toString())
            .bind(u"经手人"_s, employee)
            .bind(u"时间"_s, date)
            .bind(u"资金类型"_s, ret ? u"收入"_s : u"支出"_s)
            .bind(u"录入类型"_s, u"自动生成"_s)
            .bind(u"单据编号"_s, s.number)
            .exec();
    }
    // All movements go to the default warehouse from the settings.
    const StockMovements stock(m_db, m_settings.defaultWarehouse);
    QStringList moved;
    for (const Line& l : s.lines) {
        SqlQuery(m_db, u"insert into "_s + linesTable(d.kind) +
                           u" (货单编号,项目名称,单位成本,数量,金额,填表日期) values "
                           "(:货单编号,:项目名称,:单位成本,:数量,:金额,:填表日期)"_s)
            .bind(u"货单编号"_s, s.number)
            .bind(u"项目名称"_s, l.goods)
            .bind(u"单位成本"_s, l.unitCost)
            .bind(u"数量"_s, l.quantity)
            .bind(u"金额"_s, l.amount)
            .bind(u"填表日期"_s, date)
            .exec();
        // Each kind has its own stock movement. The line's quantity, amount and unit cost are
        // passed through unchanged, including a negative loss quantity.
        if (d.kind == Kind::Purchase)
            stock.receive(l.goods, l.quantity, l.amount, l.unitCost);
        else if (d.kind == Kind::Return)
            stock.returnOut(l.goods, l.quantity, l.amount, l.unitCost);
        else
            stock.writeOff(l.goods, l.quantity, l.amount, l.unitCost);
        // Goods that are not stock-kept still get a line and a movement call but no entry in the
        // returned stock rows. Stock-kept goods appear once, even when they are on several lines.
        if (!moved.contains(l.goods) && stock.isStockKept(l.goods))
            moved << l.goods;
    }
    for (const QString& g : moved)
        s.stock << stockRow(g);
    // Read back inside the transaction, so the log shows the header as it was stored just above.
    const std::optional<Header> h = header(s.number);
    QStringList lineTexts;
    for (const Line& l : s.lines)
        lineTexts << u"%1 %2×%3"_s.arg(l.goods, l.quantity.toString(), l.unitCost.toString());
    OperationsLog::write(m_db, m_settings, now, OperationsLog::kStockDocument, s.number, QString(),
                         summary(*h) + u"；明细="_s + lineTexts.join(u'，'));
    // Nothing is committed until the document, its stock and its log entry have all been written.
    tx.commit();
    return s;
}

// Goods with no row in this warehouse come back with their name and zero values. A null unit cost
// keeps the default.
GoodsDocuments::StockRow GoodsDocuments::stockRow(const QString& goods) const {
    SqlQuery q(m_db, u"select 当前库存,库存总额,单位成本 from 库存总表 where 项目名称=:项目名称 "
                     "and 库房名称=:库房名称"_s);
    q.bind(u"项目名称"_s, goods).bind(u"库房名称"_s, m_settings.defaultWarehouse).exec();
    StockRow r;
    r.goods = goods;
    if (q.next()) {
        r.quantity = q.money(0);
        r.value = q.money(1);
        if (!q.value(2).isNull())
            r.unitCost = q.money(2);
    }
    return r;
}

std::optional<GoodsDocuments::Header> GoodsDocuments::header(const QString& number) const {
    // The prefix alone selects the table: a number starting with the loss prefix is looked up in
    // 报损主表, any other in 采购进货主表.
    const bool loss = number.startsWith(prefix(Kind::Loss));
    SqlQuery q(m_db, u"select * from "_s + (loss ? headerTable(Kind::Loss) : headerTable(Kind::Purchase)) +
                         u" where 货单编号=:货单编号"_s);
    q.bind(u"货单编号"_s, number).exec();
    if (!q.next())
        return std::nullopt;
    return readHeader(q, loss);
}

GoodsDocuments::Payment GoodsDocuments::pay(const QString& number, const QString& amountText) const {
    Rights::require(m_settings, Rights::kSupplierAccounts);
    Payment p;
    p.amount = typedNumber(amountText, u"付款金额"_s, Money(), BoundedAdd::kMaxEntry);
    // Zero passes typedNumber's lower bound, so it is refused separately here.
    if (p.amount.isZero())
        throw HotelError(u"付款金额必须大于0！！"_s);
    const QDateTime now = m_clock.now();
    Transaction tx(m_db);
    QString sql = u"select * from 采购进货主表 where 货单编号=:货单编号"_s;
    // On the server the row stays locked until commit, so two payments cannot both pass the
    // outstanding check.
    if (m_db.isPostgres())
        sql += u" for update"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"货单编号"_s, number).exec();
    if (number.trimmed().isEmpty() || !q.next())
        throw HotelError(u"没有找到该单据："_s + number);
    p.before = readHeader(q, false);
    const bool ret = p.before.type == kReturnType;
    // Paying more than is owed would leave the supplier owing money on a bill it was paid for.
    if (p.amount > p.before.outstanding())
        throw HotelError(u"本次%1不能超过未结金额%2！！"_s.arg(ret ? u"收款"_s : u"付款"_s,
                                                               p.before.outstanding().toString()));
    const QString column = ret ? u"实收帐款"_s : u"实付货款"_s;
    // Any outcome other than Done becomes an error before the cash entry or the log is written.
    if (BoundedAdd::add(m_db, {u"采购进货主表"_s, column, u"货单编号"_s}, number, p.amount) !=
        BoundedAdd::Outcome::Done)
        throw HotelError(u"付款金额超出范围！！"_s);
    // The money changes hands now: the cash register shows it like the one paid on saving.
    SqlQuery(m_db, u"insert into 费用登记表 (资金名称,金额,经手人,时间,资金类型,录入类型,单据编号) "
                   "values (:资金名称,:金额,:经手人,:时间,:资金类型,:录入类型,:单据编号)"_s)
        .bind(u"资金名称"_s, ret ? u"退货收款"_s : u"单据付款"_s)
        .bind(u"金额"_s, (ret ? p.amount : -p.amount).toString())
        .bind(u"经手人"_s, m_settings.operatorName)
        .bind(u"时间"_s, DateText::storageDate(now.date()))
        .bind(u"资金类型"_s, ret ? u"收入"_s : u"支出"_s)
        .bind(u"录入类型"_s, u"自动生成"_s)
        .bind(u"单据编号"_s, number)
        .exec();
    // Example: an outstanding 200 and a payment of 150 leave 50.
    p.outstanding = p.before.outstanding() - p.amount;
    // The log records the column's value before and after. Example: 300 already paid plus 150 logs
    // 300, then 450, and the amount of this payment.
    OperationsLog::write(m_db, m_settings, now, OperationsLog::kStockDocument, number,
                         column + u'=' + (ret ? p.before.received : p.before.paid).toString(),
                         column + u'=' + ((ret ? p.before.received : p.before.paid) + p.amount).toString() +
                             u"；本次="_s + p.amount.toString());
    tx.commit();
    return p;
}

// Deletes a purchase or return document. Only 采购进货主表 is read, so a loss number is reported as not
// found.
GoodsDocuments::Header GoodsDocuments::remove(const QString& number) const {
    Rights::require(m_settings, Rights::kSupplierAccounts);
    const QDateTime now = m_clock.now();
    Transaction tx(m_db);
    QString sql = u"select * from 采购进货主表 where 货单编号=:货单编号"_s;
    if (m_db.isPostgres())
        sql += u" for update"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"货单编号"_s, number).exec();
    if (number.trimmed().isEmpty() || !q.next())
        throw HotelError(u"没有找到该单据："_s + number);
    const Header h = readHeader(q, false);
    // The header query is finished before the line query runs on the same connection.
    q.raw().finish();
    // The kind comes from the stored type, not from the number's prefix. It selects both the line
    // table and the movement to undo.
    const Kind kind = h.type == kReturnType ? Kind::Return : Kind::Purchase;
    QList<Line> lines;
    {
        SqlQuery l(m_db, u"select 项目名称,单位成本,数量,金额 from "_s + linesTable(kind) +
                             u" where 货单编号=:货单编号"_s);
        l.bind(u"货单编号"_s, number).exec();
        while (l.next())
            lines << Line{l.text(0), l.money(1), l.money(2), l.money(3)};
    }
    const StockMovements stock(m_db, m_settings.defaultWarehouse);
    // Stock is reversed line by line, using the stored amounts, before anything is deleted.
    for (const Line& l : lines) {
        if (kind == Kind::Return)
            stock.undoReturn(l.goods, l.quantity, l.amount, l.unitCost);
        else
            stock.undoReceipt(l.goods, l.quantity, l.amount, l.unitCost);
    }
    // Removes every cash entry of the document: the one written by save and any written by pay.
    SqlQuery(m_db, u"delete from 费用登记表 where 单据编号=:单据编号"_s).bind(u"单据编号"_s, number).exec();
    SqlQuery(m_db, u"delete from "_s + linesTable(kind) + u" where 货单编号=:货单编号"_s)
        .bind(u"货单编号"_s, number)
        .exec();
    SqlQuery(m_db, u"delete from 采购进货主表 where 货单编号=:货单编号"_s).bind(u"货单编号"_s, number).exec();
    OperationsLog::write(m_db, m_settings, now, OperationsLog::kStockDocument, number, summary(h),
                         u"已删除"_s);
    tx.commit();
    return h;
}

QList<GoodsDocuments::Header> GoodsDocuments::headers(std::optional<Kind> kind, const QDate& from,
                                                      const QDate& to, const QString& supplier) const {
    const bool loss = kind && *kind == Kind::Loss;
    QString sql = u"select * from "_s + (loss ? headerTable(Kind::Loss) : headerTable(Kind::Purchase)) +
                  u" where 1=1"_s;
    // The date filter applies only when both ends are valid. to is inclusive, because the
    // comparison uses the start of the next day.
    const bool dated = from.isValid() && to.isValid();
    if (dated)
        sql += u" and 填表日期>=:起 and 填表日期<:止"_s;
    // With no kind, every purchase and return is listed. For a loss kind, the supplier filter is
    // ignored.
    if (kind && !loss)
        sql += u" and 单据类型=:单据类型"_s;
    if (!loss && !supplier.isEmpty())
        sql += u" and 供货商=:供货商"_s;
    sql += u" order by 货单编号"_s;
    SqlQuery q(m_db, sql);
    if (dated)
        q.bind(u"起"_s, DateText::storageDate(from)).bind(u"止"_s, DateText::storageDate(to.addDays(1)));
    if (kind && !loss)
        q.bind(u"单据类型"_s, typeText(*kind));
    if (!loss && !supplier.isEmpty())
        q.bind(u"供货商"_s, supplier);
    q.exec();
    QList<Header> out;
    while (q.next())
        out << readHeader(q, loss);
    return out;
}

// Lines of one kind dated from from to to inclusive, each returned with its document number and
// stored date.
QList<GoodsDocuments::LineRow> GoodsDocuments::lines(Kind kind, const QDate& from, const QDate& to) const {
    SqlQuery q(m_db, u"select 货单编号,项目名称,单位成本,数量,金额,填表日期 from "_s + linesTable(kind) +
                         u" where 填表日期>=:起 and 填表日期<:止 order by 货单编号"_s);
    q.bind(u"起"_s, DateText::storageDate(from)).bind(u"止"_s, DateText::storageDate(to.addDays(1))).exec();
    QList<LineRow> out;
    while (q.next())
        out << LineRow{q.text(0), q.text(5), Line{q.text(1), q.money(2), q.money(3), q.money(4)}};
    return out;
}

QStringList GoodsDocuments::categories() const {
    // 配料 always comes first, followed by each category that has stock-kept goods, without repeats.
    QStringList out{u"配料"_s};
    SqlQuery q(m_db, u"select 项目类别 from 酒店服务项目 where 参与库存计算=:参与库存计算 group by 项目类别 "
                     "order by 项目类别"_s);
    q.bind(u"参与库存计算"_s, u"是"_s).exec();
    while (q.next())
        if (!out.contains(q.text(0)))
            out << q.text(0);
    return out;
}

QStringList GoodsDocuments::goodsOf(const QString& category) const {
    // For 配料, every goods of that category is listed, stock-kept or not; other categories list
    // only stock-kept goods.
    const bool any = category == u"配料"_s;
    QString sql = u"select 项目名称 from 酒店服务项目 where 项目类别=:项目类别"_s;
    if (!any)
        sql += u" and 参与库存计算=:参与库存计算"_s;
    SqlQuery q(m_db, sql + u" order by 项目名称"_s);
    q.bind(u"项目类别"_s, category);
    if (!any)
        q.bind(u"参与库存计算"_s, u"是"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

Money GoodsDocuments::catalogueCost(const QString& goods) const {
    SqlQuery q(m_db, u"select 成本 from 酒店服务项目 where 项目名称=:项目名称"_s);
    q.bind(u"项目名称"_s, goods).exec();
    // Unknown goods cost zero instead of raising an error.
    return q.next() ? q.money(0) : Money();
}

QStringList GoodsDocuments::employees() const {
    // Every login user, in id order.
    SqlQuery q(m_db, u"select 用户 from 登陆 order by id"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}
