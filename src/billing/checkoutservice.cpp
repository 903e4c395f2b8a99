#include "checkoutservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "billing/billnumbers.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/errorlog.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "reports/reportcatalog.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTooLarge = u"支付金额不能超过"_s + BoundedAdd::kMaxEntry.toString() + u"元！！"_s;

const QString kYes = u"是"_s;
const QString kNo = u"否"_s;

bool occupied(const QString& state) {
    return state == u"占用"_s || state == u"钟点房"_s;
}

QString stateMessage(const QString& state) {
    return u"该手牌目前状态为："_s + state + u"，无法结帐"_s;
}

} // namespace

CheckoutService::CheckoutService(const DbSession& db, const AppSettings& settings, const Clock& clock,
                                 QString errorLogPath)
    : m_db(db), m_settings(settings), m_clock(clock), m_errorLog(std::move(errorLogPath)) {}

namespace {
// What releasing the rooms writes: the deposit has been set against the bill, the rooms keep none.
const QString kRelease =
    u"使用状态=:使用状态,主牌=:空,开单时间=null,会员卡号=:空,押金=:押金,结账时间=:结账时间"_s;
const QString kRoomColumns =
    u"主牌,使用状态,开单时间,会员卡号,房费打折,应收房费单价,实收房费单价,主客姓名,主客性别,证件号码,开单员"_s;

CheckoutService::RoomInfo roomFrom(const SqlQuery& q, const QString& room) {
    CheckoutService::RoomInfo r;
    r.room = room;
    r.mainRoom = q.text(u"主牌"_s);
    r.state = q.text(u"使用状态"_s);
    r.checkInTime = q.dateTime(u"开单时间"_s);
    r.cardNo = q.text(u"会员卡号"_s);
    r.roomRatio = q.isNull(u"房费打折"_s) ? Money::fromInt(1) : Money::fromDouble(q.number(u"房费打折"_s));
    r.listPrice = q.money(u"应收房费单价"_s);
    r.paidPrice = q.money(u"实收房费单价"_s);
    r.guestName = q.text(u"主客姓名"_s);
    r.guestSex = q.text(u"主客性别"_s);
    r.idNumber = q.text(u"证件号码"_s);
    r.checkInOperator = q.text(u"开单员"_s);
    return r;
}
} // namespace

CheckoutService::RoomInfo CheckoutService::room(const QString& room) const {
    SqlQuery q(m_db, u"select "_s + kRoomColumns + u" from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    if (!q.next())
        throw HotelError(u"对不起，没有找到该房间号"_s);
    return roomFrom(q, room);
}

QList<CheckoutService::Line> CheckoutService::lines(const QString& mainRoom) const {
    // On the server the lines are held until the bill is written: a room-charge refresh elsewhere
    // waits instead of changing a line between the sums and its copy into the bill.
    QString sql = u"select ID,手牌号,消费项目,单价,消费数量,金额,技师,消费时间,操作员,参与打折,退菜,"
                  "退菜原因 from 店内消费记录 where 主牌=:主牌 order by ID"_s;
    if (m_db.isPostgres())
        sql += u" for update"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"主牌"_s, mainRoom).exec();
    QList<Line> out;
    while (q.next()) {
        Line l;
        l.id = q.value(0).toLongLong();
        l.room = q.text(1);
        l.item = q.text(2);
        l.price = q.money(3);
        l.quantity = q.money(4);
        l.amount = q.money(5);
        l.technician = q.text(6);
        l.time = SqlQuery::dateTimeFromVariant(q.value(7));
        l.operatorName = q.text(8);
        l.discountFlag = q.text(9);
        l.returned = q.text(10);
        l.returnReason = q.text(11);
        out << l;
    }
    return out;
}

Money CheckoutService::sumOf(const QList<Line>& lines, const QString& flag) {
    Money sum;
    for (const Line& l : lines)
        if (l.discountFlag == flag)
            sum += l.amount;
    return sum;
}

Money CheckoutService::roomChargeSum(const QString& mainRoom) const {
    SqlQuery q(m_db, u"select sum(金额) as cc from 店内消费记录 where 主牌=:主牌 and "
                     "(消费项目=:消费项目1 or 消费项目=:消费项目2)"_s);
    q.bind(u"主牌"_s, mainRoom).bind(u"消费项目1"_s, u"房费"_s).bind(u"消费项目2"_s, u"钟点房费"_s).exec();
    return q.next() ? q.money(0) : Money();
}

CheckoutService::Quote CheckoutService::quote(const Options& o) const {
    return quote(o, nullptr);
}

CheckoutService::Quote CheckoutService::quote(const Options& o, const Group* locked) const {
    Quote q;
    q.room = locked ? locked->room : room(o.room);
    const QString& main = q.room.mainRoom;
    q.lines = lines(main);
    if (locked) {
        q.deposit = locked->deposit;
    } else {
        SqlQuery d(m_db, u"select sum(押金) as cc from 酒店手牌表 where 主牌=:主牌"_s);
        d.bind(u"主牌"_s, main).exec();
        q.deposit = d.next() ? d.money(0) : Money();
    }
    q.discountable = sumOf(q.lines, kYes);
    q.nonDiscountable = sumOf(q.lines, kNo);
    q.consumption = q.discountable + q.nonDiscountable;
    q.writeOff = Money::parseOrZero(o.writeOff);
    q.memberMode = o.memberMode;
    q.guestName = o.guestName.value_or(q.room.guestName);
    q.hang = o.hang;
    q.waive = o.waive;
    q.invoice = Money::parseOrZero(o.invoice);
    q.customerUnit = o.customerUnit;
    q.remark = o.remark;
    if (o.memberMode) {
        q.cardNo = o.cardNo.trimmed();
        if (!q.cardNo.isEmpty())
            q.card = MemberCards(m_db, m_settings, m_clock).find(q.cardNo);
    }
    if (q.card) {
        q.rate = q.card->rate.trimmed().isEmpty() ? u"10"_s : q.card->rate.trimmed();
        q.memberName = q.card->name;
        q.memberLevel = q.card->type;
        q.memberUnit = q.card->unit;
        q.balance = q.card->balance;
        // The concession is money handed to the guest: to the fen, like the amount due.
        q.discount = (q.discountable - discountedValue(q.lines, q.card->rateValue())).roundToFenAway();
        q.discountedValue = q.discountable - q.discount;
        if (!q.balance.isZero())
            q.mode = PayMode::StoredValue;
    } else {
        q.discountedValue = discountedValue(q.lines, Money::fromInt(10));
    }
    q.amountDue =
        Money::parse(RoomCharges::roundAmountDue(q.consumption - q.discount - q.writeOff, m_settings))
            .roundToFenAway();
    q.netDue = q.amountDue - q.deposit;
    q.deposited = std::min(q.deposit, q.amountDue);
    q.paidTyped = Money::parseOrZero(o.paid);
    if (q.mode == PayMode::StoredValue) {
        q.paid = std::min(q.balance, q.amountDue);
        // The card pays what it can; the deposit covers the rest and what is left of it goes back.
        q.change = q.balance < q.amountDue ? q.deposit + q.balance - q.amountDue : q.deposit;
    } else {
        q.paid = Money::parseOrZero(o.paid);
        q.change = q.paid - q.netDue;
    }
    if (q.hang || q.waive) {
        // A hung bill owes what the deposit does not cover; a waived one hands the deposit back.
        q.netDue = q.hang ? q.amountDue - q.deposited : Money();
        q.paid = Money();
        q.change = q.waive ? q.deposit : Money();
    }
    return q;
}

void CheckoutService::validateAmounts(const Quote& q) const {
    if (q.room.mainRoom.isEmpty() || !occupied(q.room.state))
        throw HotelError(stateMessage(q.room.state));
    RoomCharges(m_db, m_settings, m_clock).checkGroup(q.room.mainRoom);
    if (q.writeOff.isNegative() || q.writeOff > q.consumption - q.discount)
        throw HotelError(u"抹零金额不能小于0，也不能大于消费金额减去优惠金额！！"_s);
    if (q.paidTyped.isNegative())
        throw HotelError(u"支付金额不能为负数！！"_s);
    if (q.invoice.isNegative())
        throw HotelError(u"发票金额不能为负数！！"_s);
    // Far above any real payment, and small enough that a shift's sums stay exact.
    if (q.paidTyped > BoundedAdd::kMaxEntry || q.invoice > BoundedAdd::kMaxEntry)
        throw HotelError(kTooLarge);
}

void CheckoutService::validate(const Quote& q) const {
    validateAmounts(q);
    if (q.hang && q.waive)
        throw HotelError(u"挂单和免单只能选择一项！！"_s);
    if (q.hang && !q.amountDue.isZero() && !(q.deposit < q.amountDue))
        throw HotelError(u"押金足够支付，不能挂单！！"_s);
    // The window takes the hang tick back at once, so its messages come before the balance check.
    if (q.hang && !q.balance.isZero())
        throw HotelError(q.balance < q.amountDue ? u"会员卡余额还有，不能挂单，您可以进行会员充值！！"_s
                                                 : u"会员卡余额完全可以支付，不能挂单！！"_s);
    // A waived bill takes nothing from the card, so the balance does not matter.
    if (q.mode == PayMode::StoredValue && !q.waive && q.amountDue > q.balance + q.deposit)
        throw HotelError(u"卡内余额不足！！"_s);
    if (q.hang) {
        if (q.cardNo.isEmpty() && q.guestName.trimmed().isEmpty())
            throw HotelError(u"请填写非会员顾客姓名！！"_s);
    } else if (!q.consumption.isZero() && !q.waive && q.change.isNegative()) {
        throw HotelError(u"请输入宾客支付金额或者挂单处理！！"_s);
    }
}

CheckoutService::Group CheckoutService::lockGroup(const QString& room) const {
    // Takes the group's rows first: a second station settling the same group waits here and then
    // finds the rooms released, instead of billing the same lines twice. The rows come back as
    // they are now, after any wait: the room, the group's rooms and their deposits.
    SqlQuery q(m_db, u"update 酒店手牌表 set 使用状态=使用状态 where 主牌<>'' and 主牌=(select 主牌 from "
                     "酒店手牌表 where 手牌号=:手牌号) returning 手牌号,押金,"_s +
                         kRoomColumns);
    q.bind(u"手牌号"_s, room).exec();
    Group g;
    bool found = false;
    while (q.next()) {
        const QString no = q.text(u"手牌号"_s);
        g.rooms << no;
        g.deposit += q.money(u"押金"_s);
        if (no == room) {
            g.room = roomFrom(q, room);
            found = true;
        }
    }
    if (!found || !occupied(g.room.state)) {
        // Why not: no such room, a room not in use, or one settled meanwhile.
        const RoomInfo info = this->room(room);
        if (info.mainRoom.isEmpty() || !occupied(info.state))
            throw HotelError(stateMessage(info.state));
        throw HotelError(u"该手牌已经结帐"_s);
    }
    g.rooms.sort();
    return g;
}

Money CheckoutService::discountedValue(const QList<Line>& lines, Money rateTenths) const {
    QList<RoomCharges::PricedLine> discountable;
    for (const Line& l : lines)
        if (l.discountFlag == kYes)
            discountable << RoomCharges::PricedLine{l.price, l.quantity, l.amount};
    return RoomCharges::discountedValueOf(discountable, rateTenths, m_settings);
}

void CheckoutService::moveLines(const Quote& q, const QString& billNo, qint64 totalNo,
                                const QDateTime& at) const {
    if (q.lines.isEmpty())
        return;
    // Exactly the lines billed, set-based: the group's lines up to the last one read. One added to
    // the group meanwhile stays open instead of vanishing unbilled; any other difference from what
    // was summed stops the check-out.
    qint64 last = 0;
    for (const Line& l : q.lines)
        last = std::max(last, l.id);
    const QString insert =
        u"insert into 消费详细 (流水号,消费项目,单价,消费数量,金额,技师,总流水号,消费日期,"
        "手牌号,退菜,退菜原因,交班完毕,消费时间,操作员,参与打折) select :流水号,coalesce(消费项目,''),"
        "coalesce(单价,0),coalesce(消费数量,0),coalesce(金额,0),coalesce(技师,''),:总流水号,"
        "消费时间,coalesce(手牌号,''),coalesce(退菜,''),coalesce(退菜原因,''),:交班完毕,"
        "消费时间,coalesce(操作员,''),coalesce(参与打折,'') from "_s;
    const auto run = [&](SqlQuery& s) {
        s.bind(u"流水号"_s, billNo)
            .bind(u"总流水号"_s, totalNo)
            .bind(u"交班完毕"_s, kNo)
            .bind(u"主牌"_s, q.room.mainRoom)
            .bind(u"最后"_s, last)
            .exec();
    };
    if (m_db.isPostgres()) {
        // One statement on the server, which also releases the rooms: each statement is a round trip.
        SqlQuery move(
            m_db,
            u"with moved as (delete from 店内消费记录 where 主牌=:主牌 and ID<=:最后 returning "
            "ID,消费项目,单价,消费数量,金额,技师,消费时间,手牌号,退菜,退菜原因,操作员,参与打折), released as "
            "(update 酒店手牌表 set "_s +
                kRelease + u" where 主牌=:主牌) "_s + insert + u"moved order by ID"_s);
        move.bind(u"使用状态"_s, u"脏台"_s)
            .bind(u"空"_s, QString())
            .bind(u"押金"_s, Money())
            .bind(u"结账时间"_s, at);
        run(move);
        if (move.rowsAffected() != q.lines.size())
            throw HotelError(u"账单已有变化，请重新打开结帐窗口！！"_s);
        return;
    }
    SqlQuery ins(m_db, insert + u"店内消费记录 where 主牌=:主牌 and ID<=:最后 order by ID"_s);
    run(ins);
    SqlQuery del(m_db, u"delete from 店内消费记录 where 主牌=:主牌 and ID<=:最后"_s);
    del.bind(u"主牌"_s, q.room.mainRoom).bind(u"最后"_s, last).exec();
    if (ins.rowsAffected() != q.lines.size() || del.rowsAffected() != q.lines.size())
        throw HotelError(u"账单已有变化，请重新打开结帐窗口！！"_s);
}

void CheckoutService::fail(const QString& text, const QDateTime& at, bool log) const {
    if (log)
        ErrorLog::append(m_errorLog, text, at);
    throw HotelError(log ? u"结帐信息错误："_s + text : u"结帐信息错误"_s);
}

// The trail of a check-out: the settlement itself, and apart each discount, write-off, waive
// and hang it carries, so that each can be looked up by its own action. A name of a bill column
// carries the value stored in it; what the desk still had to collect beyond the deposit (or hand
// back of it) has names of its own.
static void writeTrail(const DbSession& db, const AppSettings& s, const CheckoutService::Result& r,
                       const CheckoutService::Quote& q) {
    using L = OperationsLog;
    const QString bill = r.billNo;
    const QString due = u"应收="_s + q.amountDue.toString();
    const CheckoutService::Settlement& st = r.settlement;
    const Money back = CheckoutService::depositBack(q, r.tenders.has_value());
    const auto rest = !back.isZero() ? QPair<QString, QString>{u"退还押金"_s, back.toString()}
                                     : QPair<QString, QString>{u"尚需收取"_s, q.netDue.toString()};
    L::write(db, s, r.at, L::kCheckOut, bill, u"手牌="_s + r.rooms.join(u','),
             L::fields({{u"类型"_s, st.kind},
                        {u"消费金额"_s, q.consumption.toString()},
                        {u"应收"_s, q.amountDue.toString()},
                        {u"押金"_s, st.deposit.toString()},
                        {u"实收"_s, st.received.toString()},
                        {u"找零"_s, st.change.toString()},
                        rest}));
    if (!q.discount.isZero())
        L::write(db, s, r.at, L::kDiscount, bill, u"消费金额="_s + q.consumption.toString(),
                 L::fields({{u"打折比率"_s, q.rate}, {u"优惠"_s, q.discount.toString()}}));
    if (!q.writeOff.isZero())
        L::write(db, s, r.at, L::kWriteOff, bill, u"应收="_s + (q.amountDue + q.writeOff).toString(),
                 u"抹零="_s + q.writeOff.toString());
    if (q.waive)
        L::write(db, s, r.at, L::kWaive, bill, due, u"实收=0"_s);
    if (q.hang)
        L::write(db, s, r.at, L::kHang, bill, due, u"挂单="_s + q.guestName);
}

Money CheckoutService::depositBack(const Quote& q, bool mixedTenders) {
    if (q.waive)
        return q.deposit;
    // The card pays first; the deposit covers only what the card could not.
    if (q.mode == PayMode::StoredValue && !mixedTenders && !q.hang)
        return q.change;
    return q.netDue.isNegative() ? -q.netDue : Money();
}

Money CheckoutService::tenderedDue(const Quote& q) {
    return q.netDue.isNegative() ? Money() : q.netDue;
}

void CheckoutService::validateTenders(const Quote& q, const Tenders& t) const {
    validateAmounts(q);
    // Hung and waived bills take no tenders: they are settled by the check-out itself.
    if (q.hang || q.waive)
        throw HotelError(u"挂单或免单不能联合结帐！！"_s);
    // The deposit pays first; the tenders cover the rest.
    checkTenders(tenderedDue(q), t);
}

void CheckoutService::checkTenders(Money due, const Tenders& t) const {
    if (due != t.cash + t.voucher + t.creditCard + t.member + t.oneCard - t.change)
        throw HotelError(u"合计金额不正确！！"_s);
    if (t.member.isNegative() || t.cash.isNegative() || t.voucher.isNegative() || t.creditCard.isNegative() ||
        t.oneCard.isNegative())
        throw HotelError(u"合计金额不正确！！"_s);
    for (Money a : {t.member, t.cash, t.voucher, t.creditCard, t.oneCard})
        if (a > BoundedAdd::kMaxEntry)
            throw HotelError(kTooLarge);
    // Change comes out of the cash handed over: never negative, never more than that cash.
    if (t.change.isNegative() || t.change > t.cash)
        throw HotelError(u"合计金额不正确！！"_s);
    const QString cardNo = t.memberCardNo.trimmed();
    if (!cardNo.isEmpty()) {
        const auto card = MemberCards(m_db, m_settings, m_clock).find(cardNo);
        if (!card)
            throw HotelError(u"没有这个卡号！！"_s);
        if (t.member > card->balance)
            throw HotelError(u"会员卡支付金额大于会员卡余额"_s);
    } else if (!t.member.isZero()) {
        throw HotelError(u"没有这个卡号！！"_s);
    }
}

CheckoutService::Settlement CheckoutService::settlementOf(const Quote& q,
                                                          const std::optional<Tenders>& t) const {
    // Every bill adds up: 会员卡收取 + 现金收取 + the other tenders = 应收 − what is still owed, the
    // deposit's share counted as cash.
    Settlement s;
    s.deposit = q.deposit;
    s.received = q.waive ? Money() : q.hang ? q.deposited : q.amountDue;
    if (t) {
        const Money refund = q.netDue.isNegative() ? -q.netDue : Money();
        s.kind = u"联合结帐"_s;
        s.cash = t->cash - t->change + q.deposited;
        s.cashHanded = t->cash;
        s.card = t->member;
        s.voucher = t->voucher;
        s.creditCard = t->creditCard;
        s.oneCard = t->oneCard;
        s.creditCardNo = t->creditCardNo;
        s.change = t->change + refund;
        s.cardNo = t->memberCardNo.trimmed();
        s.headerCardNo = s.cardNo;
        s.customerUnit = q.memberUnit;
        s.debit = t->member;
        s.pointsBase = q.amountDue;
        return s;
    }
    const bool stored = q.mode == PayMode::StoredValue && !q.waive;
    s.kind = q.hang ? u"挂单"_s : q.waive ? u"免单"_s : stored ? u"会员卡"_s : u"现金"_s;
    s.change = q.change;
    s.cardNo = q.cardNo;
    s.debit = stored ? q.paid : Money();
    s.pointsBase = stored ? q.paid : q.amountDue;
    // A member's hung bill carries the card, so that the member search finds it.
    s.headerCardNo = q.hang && q.cardNo.isEmpty() ? q.room.cardNo : q.cardNo;
    if (q.hang) {
        s.customerUnit = q.mode == PayMode::StoredValue ? q.memberUnit : q.customerUnit;
        s.cash = q.deposited; // the deposit paid part of it
        return s;
    }
    if (q.waive) {
        s.cash = Money();
        s.card = Money();
        s.cashHanded = Money();
        return s;
    }
    if (stored) {
        s.card = q.paid;
        s.cash = q.amountDue - q.paid; // the deposit's share
        s.customerUnit = q.memberUnit;
        s.cashHanded = Money();
    } else {
        s.cash = q.amountDue;
        s.cashHanded = q.paid;
    }
    return s;
}

CheckoutService::Result CheckoutService::settle(const Options& o) const {
    return run(o, std::nullopt);
}

CheckoutService::Result CheckoutService::settleMixed(const Options& o, const Tenders& t) const {
    return run(o, t);
}

CheckoutService::Result CheckoutService::run(const Options& o, const std::optional<Tenders>& t) const {
    Rights::require(m_settings, Rights::kCheckOut);
    const QDateTime at = m_clock.now();
    bool writing = false; // validation messages are not check-out errors: no log, no prefix
    try {
        return Transaction::run(m_db, [&](Transaction&) {
            writing = false;
            Result r;
            r.at = at;
            r.tenders = t;
            // The group's rows first: a second station settling the same group waits here, then
            // finds the rooms released instead of billing the same lines twice.
            const Group group = lockGroup(o.room);
            const Quote q = quote(o, &group);
            if (t)
                validateTenders(q, *t);
            else
                validate(q);
            if (o.expectedDue && *o.expectedDue != q.amountDue)
                throw HotelError(u"账单已有变化，请重新打开结帐窗口！！"_s);
            writing = true;
            r.rooms = group.rooms;
            write(q, settlementOf(q, t), r);
            writeTrail(m_db, m_settings, r, q);
            ChangeFeed::record(m_db, m_settings, r.at, OperationsLog::kCheckOut, r.rooms, r.billNo);
            r.quote = q;
            return r;
        });
    } catch (const HotelError& e) {
        if (!writing)
            throw;
        // The mixed-tender window says only that the check-out failed.
        fail(e.message(), at, !t);
    }
}

void CheckoutService::write(const Quote& q, const Settlement& s, Result& r) const {
    const QDate today = r.at.date();
    r.type = s.kind;
    r.settlement = s;
    if (!s.cardNo.isEmpty()) {
        SqlQuery c(m_db, u"select 储值金额 from 会员卡表 where 卡号=:卡号"_s);
        c.bind(u"卡号"_s, s.cardNo).exec();
        if (c.next()) {
            r.cardFound = true;
            r.balanceBefore = c.money(0);
            SqlQuery(m_db, u"update 会员卡表 set 最后消费时间=:最后消费时间 where 卡号=:卡号"_s)
                .bind(u"最后消费时间"_s, QDateTime(today, QTime(0, 0)))
                .bind(u"卡号"_s, s.cardNo)
                .exec();
            if (!s.debit.isZero())
                MemberCards::debit(m_db, s.cardNo, s.debit);
            Money points = s.pointsBase;
            if (m_settings.onlyRoomChargesEarnPoints != kNo) {
                Money rate;
                if (!Money::tryParse(q.rate, &rate))
                    rate = Money::fromInt(10);
                points = roomChargeSum(q.room.mainRoom).mulDiv(rate, 10);
            }
            MemberCards::addPoints(m_db, s.cardNo, points);
            SqlQuery a(m_db, u"select 储值金额,当前积分 from 会员卡表 where 卡号=:卡号"_s);
            a.bind(u"卡号"_s, s.cardNo).exec();
            if (a.next()) {
                r.balanceAfter = a.money(0);
                r.pointsAfter = a.money(1);
            }
        }
    }
    // On the server the rooms are released by the statement that moves the lines.
    if (!m_db.isPostgres() || q.lines.isEmpty())
        SqlQuery(m_db, u"update 酒店手牌表 set "_s + kRelease + u" where 主牌=:主牌"_s)
            .bind(u"使用状态"_s, u"脏台"_s)
            .bind(u"空"_s, QString())
            .bind(u"押金"_s, Money())
            .bind(u"结账时间"_s, r.at)
            .bind(u"主牌"_s, q.room.mainRoom)
            .exec();

    // The bill numbers last, just before the commit: stations take them one after another, and
    // only the header, the lines and the trail are written while one holds them.
    BillHeader h;
    h.at = r.at;
    h.memberName = q.memberMode ? q.memberName : q.guestName;
    h.memberLevel = q.memberLevel;
    h.rate = q.rate;
    h.room = q.room.room;
    h.idNumber = q.room.idNumber;
    h.remark = q.remark;
    h.checkInTime = q.room.checkInTime;
    h.due = q.amountDue;
    h.consumption = q.consumption;
    h.discount = q.discount;
    h.writeOff = q.writeOff;
    h.invoice = q.invoice;
    const BillNumbers::Numbers n = insertBill(m_db, h, s);
    r.billNo = n.billNo;
    r.totalNo = n.totalNo;
    moveLines(q, n.billNo, n.totalNo, r.at);
}

BillNumbers::Numbers CheckoutService::insertBill(const DbSession& db, const BillHeader& b,
                                                 const Settlement& s) {
    const QDate today = b.at.date();
    const auto bindOptional = [](SqlQuery& h, const QString& name, const std::optional<Money>& m) {
        if (m)
            h.bind(name, *m);
        else
            h.bindNull(name);
    };
    // 结帐日期 and 最后消费时间 are date-time columns: the day is stored as its midnight, so that
    // both engines compare it alike against date-time bounds.
    return BillNumbers::insertWithRetry(db, today, [&](const BillNumbers::Numbers& n) {
        SqlQuery h(
            db,
            u"insert into 消费主表 "
            "(流水号,会员姓名,应收,实收,会员级别,类型,会员卡号,时间,年份,月份,挂单年份,挂单月份,"
            "打折比率,现金收取,会员卡收取,客户单位,优惠,抹零,结帐日期,代金卷收取,信用卡收取,"
            "信用卡号,消费金额,找零,发票金额,收现金,手牌号,开单时间,一卡通支付,结账备注,证件号码,"
            "押金,总流水号) values (:流水号,:会员姓名,:应收,:实收,:会员级别,:类型,:会员卡号,:时间,"
            ":年份,:月份,:挂单年份,:挂单月份,:打折比率,:现金收取,:会员卡收取,:客户单位,:优惠,"
            ":抹零,:结帐日期,:代金卷收取,:信用卡收取,:信用卡号,:消费金额,:找零,:发票金额,:收现金,"
            ":手牌号,:开单时间,:一卡通支付,:结账备注,:证件号码,:押金,:总流水号) on conflict do nothing"_s);
        h.bind(u"流水号"_s, n.billNo)
            .bind(u"会员姓名"_s, b.memberName)
            .bind(u"应收"_s, b.due)
            .bind(u"实收"_s, s.received)
            .bind(u"会员级别"_s, b.memberLevel)
            .bind(u"类型"_s, s.kind)
            .bind(u"会员卡号"_s, s.headerCardNo)
            .bind(u"时间"_s, b.at)
            .bind(u"打折比率"_s, b.rate)
            .bind(u"客户单位"_s, s.customerUnit)
            .bind(u"优惠"_s, b.discount)
            .bind(u"抹零"_s, b.writeOff)
            .bind(u"结帐日期"_s, QDateTime(today, QTime(0, 0)))
            .bind(u"信用卡号"_s, s.creditCardNo)
            .bind(u"消费金额"_s, b.consumption)
            .bind(u"找零"_s, s.change)
            .bind(u"发票金额"_s, b.invoice)
            .bind(u"手牌号"_s, b.room)
            .bind(u"开单时间"_s, b.checkInTime)
            .bind(u"结账备注"_s, b.remark)
            .bind(u"证件号码"_s, b.idNumber)
            .bind(u"押金"_s, s.deposit)
            .bind(u"总流水号"_s, n.totalNo);
        if (s.hung())
            h.bindNull(u"年份"_s)
                .bindNull(u"月份"_s)
                .bind(u"挂单年份"_s, today.year())
                .bind(u"挂单月份"_s, today.month());
        else
            h.bind(u"年份"_s, today.year())
                .bind(u"月份"_s, today.month())
                .bindNull(u"挂单年份"_s)
                .bindNull(u"挂单月份"_s);
        bindOptional(h, u"现金收取"_s, s.cash);
        bindOptional(h, u"收现金"_s, s.cashHanded);
        bindOptional(h, u"会员卡收取"_s, s.card);
        bindOptional(h, u"代金卷收取"_s, s.voucher);
        bindOptional(h, u"信用卡收取"_s, s.creditCard);
        bindOptional(h, u"一卡通支付"_s, s.oneCard);
        h.exec();
        return h.rowsAffected() == 1;
    });
}

QString CheckoutService::billTemplate(const AppSettings& settings) {
    return ReportCatalog::billTemplateForStyle(settings.billPrintStyle);
}

ReportData CheckoutService::billReport(const Result& r, const AppSettings& s) {
    const Quote& q = r.quote;
    ReportData d;
    d.setVariable(u"酒店名称"_s, s.hotelName);
    d.setVariable(u"客房脚注1"_s, s.hotelPhone);
    d.setVariable(u"客房脚注2"_s, s.hotelAddress);
    d.setVariable(u"房间号"_s, q.room.room);
    d.setVariable(u"预设房租单价"_s, q.room.listPrice);
    d.setVariable(u"实收房租单价"_s, q.room.paidPrice);
    d.setVariable(u"房租打折"_s, q.room.roomRatio.mulInt(100).toString() + u'%');
    d.setVariable(u"入住时间"_s, q.room.checkInTime.isValid()
                                     ? DateText::displayDateTime(q.room.checkInTime, s.dateSeparator)
                                     : QString());
    d.setVariable(u"退房时间"_s, DateText::displayDateTime(r.at, s.dateSeparator));
    d.setVariable(u"押金"_s, q.deposit);
    d.setVariable(u"总计"_s, q.amountDue);
    const Settlement& st = r.settlement;
    d.setVariable(u"会员卡号"_s, st.cardNo);
    d.setVariable(u"会员余额"_s, r.cardFound ? r.balanceAfter : Money());
    d.setVariable(u"账单号"_s, r.billNo);
    d.setVariable(u"退款"_s, r.tenders ? Money() : q.change);
    // A deposit larger than the bill is handed back: printed as such, never as a negative amount
    // received.
    d.setVariable(u"实收款"_s, q.netDue.isNegative() ? Money() : q.netDue);
    d.setVariable(u"退还押金"_s, depositBack(q, r.tenders.has_value()));
    d.setVariable(u"收银员"_s, s.operatorName);
    d.setVariable(u"结账日期"_s, DateText::display(r.at.date(), s.dateSeparator));
    d.setVariable(u"客户姓名"_s, q.memberMode ? q.memberName : q.guestName);
    d.setVariable(u"性别"_s, q.card ? q.card->sex : q.room.guestSex);
    d.setVariable(u"会员卡上次余额"_s, r.balanceBefore);
    d.setVariable(u"消费后积分"_s, r.pointsAfter);
    d.setVariable(u"消费金额"_s, q.consumption);
    d.setVariable(u"优惠"_s, q.discount);
    d.setVariable(u"抹零"_s, q.writeOff);
    // What was received, tender by tender (nothing for a hung bill beyond its deposit, nothing for a
    // waived one), and the kind of bill, so that a hung or waived bill says so.
    d.setVariable(u"结帐方式"_s, st.kind);
    d.setVariable(u"找零"_s, st.change);
    d.setVariable(u"储值卡消费"_s, st.card.value_or(Money()));
    d.setVariable(u"现金收入"_s, st.cash.value_or(Money()));
    d.setVariable(u"代金卷收入"_s, st.voucher.value_or(Money()));
    d.setVariable(u"信用卡收入"_s, st.creditCard.value_or(Money()));
    d.setVariable(u"一卡通收入"_s, st.oneCard.value_or(Money()));
    d.setColumns({u"手牌号"_s, u"消费时间"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s});
    for (const Line& l : q.lines)
        d.addRow(QStringList{l.room, l.time.isValid() ? DateText::storage(l.time) : QString(), l.item,
                             l.price.toString(), l.quantity.toString(), l.amount.toString(), l.technician});
    return d;
}
