#include "checkoutservice.h"

#include "app/operationslog.h"
#include "app/rights.h"
#include "billing/billnumbers.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "reports/reportcatalog.h"

#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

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

CheckoutService::RoomInfo CheckoutService::room(const QString& room) const {
    SqlQuery q(m_db, u"select 主牌,使用状态,开单时间,会员卡号,房费打折,应收房费单价,实收房费单价,主客姓名,"
                     "证件号码,开单员 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    if (!q.next())
        throw HotelError(u"对不起，没有找到该房间号"_s);
    RoomInfo r;
    r.room = room;
    r.mainRoom = q.text(u"主牌"_s);
    r.state = q.text(u"使用状态"_s);
    r.checkInTime = q.dateTime(u"开单时间"_s);
    r.cardNo = q.text(u"会员卡号"_s);
    r.roomRatio = q.isNull(u"房费打折"_s) ? Money::fromInt(1) : Money::fromDouble(q.number(u"房费打折"_s));
    r.listPrice = q.money(u"应收房费单价"_s);
    r.paidPrice = q.money(u"实收房费单价"_s);
    r.guestName = q.text(u"主客姓名"_s);
    r.idNumber = q.text(u"证件号码"_s);
    r.checkInOperator = q.text(u"开单员"_s);
    return r;
}

QList<CheckoutService::Line> CheckoutService::lines(const QString& mainRoom) const {
    SqlQuery q(m_db, u"select ID,手牌号,消费项目,单价,消费数量,金额,技师,消费时间,操作员,参与打折,退菜,"
                     "退菜原因 from 店内消费记录 where 主牌=:主牌 order by ID"_s);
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

Money CheckoutService::sumOf(const QString& mainRoom, const QString& flag) const {
    SqlQuery q(m_db, u"select sum(金额) as cc from 店内消费记录 where 主牌=:主牌 and 参与打折=:参与打折"_s);
    q.bind(u"主牌"_s, mainRoom).bind(u"参与打折"_s, flag).exec();
    return q.next() ? q.money(0) : Money();
}

Money CheckoutService::roomChargeSum(const QString& mainRoom) const {
    SqlQuery q(m_db, u"select sum(金额) as cc from 店内消费记录 where 主牌=:主牌 and "
                     "(消费项目=:消费项目1 or 消费项目=:消费项目2)"_s);
    q.bind(u"主牌"_s, mainRoom).bind(u"消费项目1"_s, u"房费"_s).bind(u"消费项目2"_s, u"钟点房费"_s).exec();
    return q.next() ? q.money(0) : Money();
}

CheckoutService::Quote CheckoutService::quote(const Options& o) const {
    Quote q;
    q.room = room(o.room);
    const QString& main = q.room.mainRoom;
    q.lines = lines(main);
    {
        SqlQuery d(m_db, u"select sum(押金) as cc from 酒店手牌表 where 主牌=:主牌"_s);
        d.bind(u"主牌"_s, main).exec();
        q.deposit = d.next() ? d.money(0) : Money();
    }
    q.discountable = sumOf(main, kYes);
    q.nonDiscountable = sumOf(main, kNo);
    q.consumption = q.discountable + q.nonDiscountable;
    q.writeOff = Money::parseOrZero(o.writeOff);
    q.memberMode = o.memberMode;
    q.guestName = o.guestName.value_or(q.room.guestName);
    q.hang = o.hang;
    q.waive = o.waive;
    q.invoice = Money::parseOrZero(o.invoice);
    q.customerUnit = o.customerUnit;
    q.remark = o.remark;
    const RoomCharges rc(m_db, m_settings, m_clock);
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
        q.discountedValue = rc.discountedValue(main, q.card->rateValue());
        q.discount = q.discountable - q.discountedValue;
        if (!q.balance.isZero())
            q.mode = PayMode::StoredValue;
    } else {
        q.discountedValue = rc.discountedValue(main, Money::fromInt(10));
    }
    q.amountDue =
        Money::parse(RoomCharges::roundAmountDue(q.consumption - q.discount - q.writeOff, m_settings));
    q.netDue = q.amountDue - q.deposit;
    if (q.mode == PayMode::StoredValue) {
        q.paid = std::min(q.balance, q.amountDue);
        // The card pays what it can; the deposit covers the rest and what is left of it goes back.
        q.change = q.balance < q.amountDue ? q.deposit + q.balance - q.amountDue : q.deposit;
    } else {
        q.paid = Money::parseOrZero(o.paid);
        q.change = q.paid - q.netDue;
    }
    if (q.hang || q.waive) {
        q.netDue = Money();
        q.paid = Money();
        q.change = Money();
    }
    return q;
}

void CheckoutService::validate(const Quote& q) const {
    if (q.room.mainRoom.isEmpty() || !occupied(q.room.state))
        throw HotelError(stateMessage(q.room.state));
    if (q.hang && q.waive)
        throw HotelError(u"挂单和免单只能选择一项！！"_s);
    // The window takes the hang tick back at once, so its messages come before the balance check.
    if (q.hang && !q.balance.isZero())
        throw HotelError(q.balance < q.amountDue ? u"会员卡余额还有，不能挂单，您可以进行会员充值！！"_s
                                                 : u"会员卡余额完全可以支付，不能挂单！！"_s);
    if (q.mode == PayMode::StoredValue && q.amountDue > q.balance + q.deposit)
        throw HotelError(u"卡内余额不足！！"_s);
    if (q.hang) {
        if (q.cardNo.isEmpty() && q.guestName.trimmed().isEmpty())
            throw HotelError(u"请填写非会员顾客姓名！！"_s);
    } else if (!q.consumption.isZero() && !q.waive && q.change.isNegative()) {
        throw HotelError(u"请输入宾客支付金额或者挂单处理！！"_s);
    }
}

void CheckoutService::lockGroup(const QString& mainRoom) const {
    // Takes the group's rows first: a second station settling the same group waits here and then
    // finds the rooms released, instead of billing the same lines twice.
    SqlQuery q(m_db, u"update 酒店手牌表 set 使用状态=使用状态 where 主牌=:主牌 and "
                     "(使用状态=:占用 or 使用状态=:钟点房)"_s);
    q.bind(u"主牌"_s, mainRoom).bind(u"占用"_s, u"占用"_s).bind(u"钟点房"_s, u"钟点房"_s).exec();
    if (q.rowsAffected() < 1)
        throw HotelError(u"该手牌已经结帐"_s);
}

void CheckoutService::insertLines(const Quote& q, const QString& billNo, std::optional<qint64> totalNo,
                                  const QDateTime&) const {
    const QString sql =
        totalNo ? u"insert into 消费详细 "
                  "(流水号,消费项目,单价,消费数量,金额,技师,总流水号,消费日期,手牌号,退菜,"
                  "退菜原因,交班完毕,消费时间,操作员) values (:流水号,:消费项目,:单价,:消费数量,:金额,:技师,"
                  ":总流水号,:消费日期,:手牌号,:退菜,:退菜原因,:交班完毕,:消费时间,:操作员)"_s
                : u"insert into 消费详细 (流水号,消费项目,单价,消费数量,金额,技师,消费日期,手牌号,退菜,"
                  "退菜原因,交班完毕,消费时间,操作员) values (:流水号,:消费项目,:单价,:消费数量,:金额,:技师,"
                  ":消费日期,:手牌号,:退菜,:退菜原因,:交班完毕,:消费时间,:操作员)"_s;
    SqlQuery ins(m_db, sql);
    for (const Line& l : q.lines) {
        ins.bind(u"流水号"_s, billNo)
            .bind(u"消费项目"_s, l.item)
            .bind(u"单价"_s, l.price)
            .bind(u"消费数量"_s, l.quantity)
            .bind(u"金额"_s, l.amount)
            .bind(u"技师"_s, l.technician)
            .bind(u"消费日期"_s, l.time)
            .bind(u"手牌号"_s, l.room)
            .bind(u"退菜"_s, l.returned)
            .bind(u"退菜原因"_s, l.returnReason)
            .bind(u"交班完毕"_s, kNo)
            .bind(u"消费时间"_s, l.time)
            .bind(u"操作员"_s, l.operatorName);
        if (totalNo)
            ins.bind(u"总流水号"_s, *totalNo);
        ins.exec();
    }
}

void CheckoutService::deleteBilledLines(const Quote& q) const {
    // Exactly the lines billed: one added to the group meanwhile stays open instead of vanishing unbilled.
    SqlQuery del(m_db, u"delete from 店内消费记录 where ID=:ID"_s);
    for (const Line& l : q.lines)
        del.bind(u"ID"_s, l.id).exec();
}

void CheckoutService::fail(const QString& text, const QDateTime& at, bool log) const {
    if (log && !m_errorLog.isEmpty()) {
        QFile f(m_errorLog);
        if (f.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream s(&f);
            s.setEncoding(QStringConverter::Utf8);
            s << DateText::storage(at) << u"："_s << text << u'\n';
        }
    }
    throw HotelError(log ? u"结帐信息错误："_s + text : u"结帐信息错误"_s);
}

// The trail of a check-out: the settlement itself, and apart each discount, write-off, waive
// and hang it carries, so that each can be looked up by its own action.
static void writeTrail(const DbSession& db, const AppSettings& s, const CheckoutService::Result& r,
                       const CheckoutService::Quote& q) {
    using L = OperationsLog;
    const QString bill = r.billNo;
    const QString due = u"应收="_s + q.amountDue.toString();
    L::write(db, s, r.at, L::kCheckOut, bill, u"手牌="_s + r.rooms.join(u','),
             L::fields({{u"类型"_s, r.type},
                        {u"消费金额"_s, q.consumption.toString()},
                        {u"应收"_s, q.amountDue.toString()},
                        {u"押金"_s, q.deposit.toString()},
                        {u"实收"_s, q.netDue.toString()}}));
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

CheckoutService::Result CheckoutService::settle(const Options& o) const {
    Rights::require(m_settings, Rights::kCheckOut);
    Result r;
    r.at = m_clock.now();
    const QDate today = r.at.date();
    // 结帐日期 and 最后消费时间 are date-time columns: the day is stored as its midnight, so that
    // both engines compare it alike against date-time bounds.
    bool writing = false; // validation messages are not check-out errors: no log, no prefix
    try {
        Transaction tx(m_db);
        // The group's rows first: a second station settling the same group waits here, then finds
        // the rooms released instead of billing the same lines twice.
        const RoomInfo info = room(o.room);
        if (info.mainRoom.isEmpty() || !occupied(info.state))
            throw HotelError(stateMessage(info.state));
        lockGroup(info.mainRoom);
        const Quote q = quote(o);
        validate(q);
        if (o.expectedDue && *o.expectedDue != q.amountDue)
            throw HotelError(u"账单已有变化，请重新打开结帐窗口！！"_s);
        writing = true;
        const bool stored = q.mode == PayMode::StoredValue;
        r.type = q.hang ? u"挂单"_s : q.waive ? u"免单"_s : stored ? u"会员卡"_s : u"现金"_s;
        const BillNumbers::Numbers n =
            BillNumbers::insertWithRetry(m_db, today, [&](const BillNumbers::Numbers& n) {
                SqlQuery h(m_db, u"insert into 消费主表 "
                                 "(流水号,会员姓名,应收,实收,会员级别,类型,会员卡号,时间,年份,月份,挂单年份,"
                                 "挂单月份,打折比率,现金收取,会员卡收取,客户单位,优惠,抹零,结帐日期,消费金额,"
                                 "找零,收现金,总流水号,"
                                 "发票金额,押金,手牌号,开单时间,结账备注,证件号码) values "
                                 "(:流水号,:会员姓名,:应收,:实收,:会员级别,"
                                 ":类型,:会员卡号,:时间,:年份,:月份,:挂单年份,:挂单月份,:打折比率,:现金收取,:"
                                 "会员卡收取,:客户单位,"
                                 ":优惠,:抹零,:结帐日期,:消费金额,:找零,:收现金,:总流水号,:发票金额,:押金,:"
                                 "手牌号,:开单时间,"
                                 ":结账备注,:证件号码)"_s);
                h.bind(u"流水号"_s, n.billNo)
                    .bind(u"会员姓名"_s, q.memberMode ? q.memberName : q.guestName)
                    .bind(u"应收"_s, q.amountDue)
                    .bind(u"实收"_s, q.hang || q.waive ? Money() : q.amountDue)
                    .bind(u"会员级别"_s, q.memberLevel)
                    .bind(u"类型"_s, r.type)
                    .bind(u"时间"_s, r.at)
                    .bind(u"打折比率"_s, q.rate)
                    .bind(u"优惠"_s, q.discount)
                    .bind(u"抹零"_s, q.writeOff)
                    .bind(u"结帐日期"_s, QDateTime(today, QTime(0, 0)))
                    .bind(u"消费金额"_s, q.consumption)
                    .bind(u"找零"_s, q.change)
                    .bind(u"总流水号"_s, n.totalNo)
                    .bind(u"发票金额"_s, q.invoice)
                    .bind(u"押金"_s, q.deposit)
                    .bind(u"手牌号"_s, q.room.room)
                    .bind(u"开单时间"_s, q.room.checkInTime)
                    .bind(u"结账备注"_s, q.remark)
                    .bind(u"证件号码"_s, q.room.idNumber);
                if (q.hang) {
                    h.bind(u"会员卡号"_s, QString())
                        .bindNull(u"年份"_s)
                        .bindNull(u"月份"_s)
                        .bind(u"挂单年份"_s, today.year())
                        .bind(u"挂单月份"_s, today.month())
                        .bindNull(u"现金收取"_s)
                        .bindNull(u"会员卡收取"_s)
                        .bind(u"客户单位"_s, stored ? q.memberUnit : q.customerUnit)
                        .bindNull(u"收现金"_s);
                } else {
                    h.bind(u"会员卡号"_s, q.cardNo)
                        .bind(u"年份"_s, today.year())
                        .bind(u"月份"_s, today.month())
                        .bindNull(u"挂单年份"_s)
                        .bindNull(u"挂单月份"_s);
                    if (stored)
                        h.bind(u"现金收取"_s, Money())
                            .bind(u"会员卡收取"_s, q.amountDue)
                            .bind(u"客户单位"_s, q.memberUnit)
                            .bind(u"收现金"_s, Money());
                    else
                        h.bind(u"现金收取"_s, q.amountDue)
                            .bindNull(u"会员卡收取"_s)
                            .bind(u"客户单位"_s, QString())
                            .bind(u"收现金"_s, q.paid);
                    if (q.waive)
                        h.bind(u"现金收取"_s, Money())
                            .bind(u"客户单位"_s, QString())
                            .bind(u"收现金"_s, Money());
                }
                h.exec();
            });
        r.billNo = n.billNo;
        r.totalNo = n.totalNo;
        insertLines(q, n.billNo, n.totalNo, r.at);

        // The rooms' list before their main room is cleared.
        SqlQuery rooms(m_db, u"select 手牌号 from 酒店手牌表 where 主牌=:主牌 order by 手牌号"_s);
        rooms.bind(u"主牌"_s, q.room.mainRoom).exec();
        while (rooms.next())
            r.rooms << rooms.text(0);

        if (!q.cardNo.isEmpty()) {
            SqlQuery c(m_db, u"select 储值金额 from 会员卡表 where 卡号=:卡号"_s);
            c.bind(u"卡号"_s, q.cardNo).exec();
            if (c.next()) {
                r.cardFound = true;
                r.balanceBefore = c.money(0);
                if (stored)
                    MemberCards::debit(m_db, q.cardNo, q.paid);
                Money points;
                if (m_settings.onlyRoomChargesEarnPoints != kNo) {
                    Money rate;
                    if (!Money::tryParse(q.rate, &rate))
                        rate = Money::fromInt(10);
                    points = roomChargeSum(q.room.mainRoom).mulDiv(rate, 10);
                } else {
                    points = stored ? q.paid : q.amountDue;
                }
                MemberCards::addPoints(m_db, q.cardNo, points);
            }
        }
        SqlQuery(m_db,
                 u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:空,开单时间=null,会员卡号=:空,押金=:押金,"
                 "结账时间=:结账时间 where 主牌=:主牌"_s)
            .bind(u"使用状态"_s, u"脏台"_s)
            .bind(u"空"_s, QString())
            .bind(u"押金"_s, Money())
            .bind(u"结账时间"_s, r.at)
            .bind(u"主牌"_s, q.room.mainRoom)
            .exec();
        deleteBilledLines(q);
        writeTrail(m_db, m_settings, r, q);
        if (!q.cardNo.isEmpty()) {
            SqlQuery(m_db, u"update 会员卡表 set 最后消费时间=:最后消费时间 where 卡号=:卡号"_s)
                .bind(u"最后消费时间"_s, QDateTime(today, QTime(0, 0)))
                .bind(u"卡号"_s, q.cardNo)
                .exec();
            SqlQuery c(m_db, u"select 储值金额,当前积分 from 会员卡表 where 卡号=:卡号"_s);
            c.bind(u"卡号"_s, q.cardNo).exec();
            if (c.next()) {
                r.balanceAfter = c.money(0);
                r.pointsAfter = c.money(1);
            }
        }
        tx.commit();
        r.quote = q;
    } catch (const HotelError& e) {
        if (!writing)
            throw;
        fail(e.message(), r.at, true);
    }
    return r;
}

CheckoutService::Result CheckoutService::settleMixed(const Options& o, const Tenders& t) const {
    Rights::require(m_settings, Rights::kCheckOut);
    const Quote before = quote(o);
    if (before.room.mainRoom.isEmpty() || !occupied(before.room.state))
        throw HotelError(stateMessage(before.room.state));
    if (before.amountDue != t.cash + t.voucher + t.creditCard + t.member + t.oneCard - t.change)
        throw HotelError(u"合计金额不正确！！"_s);
    if (t.member.isNegative() || t.cash.isNegative() || t.voucher.isNegative() || t.creditCard.isNegative() ||
        t.oneCard.isNegative())
        throw HotelError(u"合计金额不正确！！"_s);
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
    if (o.expectedDue && *o.expectedDue != before.amountDue)
        throw HotelError(u"账单已有变化，请重新打开结帐窗口！！"_s);

    Result r;
    r.at = m_clock.now();
    r.type = u"联合结帐"_s;
    r.tenders = t;
    const QDate today = r.at.date();
    try {
        Transaction tx(m_db);
        lockGroup(before.room.mainRoom);
        const Quote q = quote(o);
        if (q.amountDue != before.amountDue || q.lines.size() != before.lines.size())
            throw HotelError(u"账单已有变化，请重新打开结帐窗口！！"_s);
        const BillNumbers::Numbers n =
            BillNumbers::insertWithRetry(m_db, today, [&](const BillNumbers::Numbers& n) {
                SqlQuery h(m_db,
                           u"insert into 消费主表 "
                           "(流水号,会员姓名,应收,实收,会员级别,类型,会员卡号,时间,年份,月份,挂单年份,"
                           "挂单月份,打折比率,现金收取,会员卡收取,客户单位,优惠,抹零,结帐日期,代金卷收取,"
                           "信用卡收取,信用卡号,"
                           "消费金额,找零,发票金额,收现金,手牌号,开单时间,一卡通支付,结账备注,证件号码,"
                           "押金,总流水号) values ("
                           ":流水号,:会员姓名,:应收,:实收,:会员级别,:类型,:会员卡号,:时间,:年份,:月份,:"
                           "挂单年份,:挂单月份,"
                           ":打折比率,:现金收取,:会员卡收取,:客户单位,:优惠,:抹零,:结帐日期,:代金卷收取,:"
                           "信用卡收取,:信用卡号,"
                           ":消费金额,:找零,:发票金额,:收现金,:手牌号,:开单时间,:一卡通支付,:结账备注,:"
                           "证件号码,:押金,"
                           ":总流水号)"_s);
                h.bind(u"流水号"_s, n.billNo)
                    .bind(u"会员姓名"_s, q.memberMode ? q.memberName : q.guestName)
                    .bind(u"应收"_s, q.amountDue)
                    .bind(u"实收"_s, q.hang || q.waive ? Money() : q.amountDue)
                    .bind(u"会员级别"_s, q.memberLevel)
                    .bind(u"类型"_s, r.type)
                    .bind(u"会员卡号"_s, cardNo)
                    .bind(u"时间"_s, r.at)
                    .bind(u"年份"_s, today.year())
                    .bind(u"月份"_s, today.month())
                    .bindNull(u"挂单年份"_s)
                    .bindNull(u"挂单月份"_s)
                    .bind(u"打折比率"_s, q.rate)
                    .bind(u"现金收取"_s, t.cash - t.change)
                    .bind(u"会员卡收取"_s, t.member)
                    .bind(u"客户单位"_s, q.memberUnit)
                    .bind(u"优惠"_s, q.discount)
                    .bind(u"抹零"_s, q.writeOff)
                    .bind(u"结帐日期"_s, QDateTime(today, QTime(0, 0)))
                    .bind(u"代金卷收取"_s, t.voucher)
                    .bind(u"信用卡收取"_s, t.creditCard)
                    .bind(u"信用卡号"_s, t.creditCardNo)
                    .bind(u"消费金额"_s, q.consumption)
                    .bind(u"找零"_s, t.change)
                    .bind(u"发票金额"_s, q.invoice)
                    .bind(u"收现金"_s, t.cash)
                    .bind(u"手牌号"_s, q.room.room)
                    .bind(u"开单时间"_s, q.room.checkInTime)
                    .bind(u"一卡通支付"_s, t.oneCard)
                    .bind(u"结账备注"_s, q.remark)
                    .bind(u"证件号码"_s, q.room.idNumber)
                    .bind(u"押金"_s, q.deposit)
                    .bind(u"总流水号"_s, n.totalNo)
                    .exec();
            });
        r.billNo = n.billNo;
        r.totalNo = n.totalNo;
        insertLines(q, n.billNo, std::nullopt, r.at);
        SqlQuery rooms(m_db, u"select 手牌号 from 酒店手牌表 where 主牌=:主牌 order by 手牌号"_s);
        rooms.bind(u"主牌"_s, q.room.mainRoom).exec();
        while (rooms.next())
            r.rooms << rooms.text(0);
        if (!cardNo.isEmpty()) {
            SqlQuery c(m_db, u"select 储值金额 from 会员卡表 where 卡号=:卡号"_s);
            c.bind(u"卡号"_s, cardNo).exec();
            if (c.next()) {
                r.cardFound = true;
                r.balanceBefore = c.money(0);
                SqlQuery(m_db, u"update 会员卡表 set 最后消费时间=:最后消费时间 where 卡号=:卡号"_s)
                    .bind(u"最后消费时间"_s, QDateTime(today, QTime(0, 0)))
                    .bind(u"卡号"_s, cardNo)
                    .exec();
                MemberCards::debit(m_db, cardNo, t.member);
                Money points;
                if (m_settings.onlyRoomChargesEarnPoints != kNo) {
                    Money rate;
                    if (!Money::tryParse(q.rate, &rate))
                        rate = Money::fromInt(10);
                    points = roomChargeSum(q.room.mainRoom).mulDiv(rate, 10);
                } else {
                    points = q.amountDue;
                }
                MemberCards::addPoints(m_db, cardNo, points);
                SqlQuery a(m_db, u"select 储值金额,当前积分 from 会员卡表 where 卡号=:卡号"_s);
                a.bind(u"卡号"_s, cardNo).exec();
                if (a.next()) {
                    r.balanceAfter = a.money(0);
                    r.pointsAfter = a.money(1);
                }
            }
        }
        SqlQuery(m_db, u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:空,开单时间=null where 主牌=:主牌"_s)
            .bind(u"使用状态"_s, u"脏台"_s)
            .bind(u"空"_s, QString())
            .bind(u"主牌"_s, q.room.mainRoom)
            .exec();
        deleteBilledLines(q);
        writeTrail(m_db, m_settings, r, q);
        tx.commit();
        r.quote = q;
    } catch (const HotelError& e) {
        fail(e.message(), r.at, false);
    }
    return r;
}

QString CheckoutService::billTemplate(const AppSettings& settings) {
    return ReportCatalog::billTemplateForStyle(settings.billPrintStyle);
}

ReportData CheckoutService::billReport(const Result& r, const AppSettings& s) {
    const Quote& q = r.quote;
    ReportData d;
    const bool stored = q.mode == PayMode::StoredValue;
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
    d.setVariable(u"会员卡号"_s, r.tenders ? r.tenders->memberCardNo : q.cardNo);
    d.setVariable(u"会员余额"_s, r.cardFound ? r.balanceAfter : Money());
    d.setVariable(u"账单号"_s, r.billNo);
    d.setVariable(u"退款"_s, r.tenders ? Money() : q.change);
    d.setVariable(u"实收款"_s, q.netDue);
    d.setVariable(u"收银员"_s, s.operatorName);
    d.setVariable(u"结账日期"_s, DateText::display(r.at.date(), s.dateSeparator));
    d.setVariable(u"客户姓名"_s, q.memberMode ? q.memberName : q.guestName);
    d.setVariable(u"性别"_s, u"男"_s);
    d.setVariable(u"会员卡上次余额"_s, r.balanceBefore);
    d.setVariable(u"消费后积分"_s, r.pointsAfter);
    if (r.tenders) {
        d.setVariable(u"找零"_s, r.tenders->change);
        d.setVariable(u"储值卡消费"_s, r.tenders->member);
        d.setVariable(u"现金收入"_s, r.tenders->cash - r.tenders->change);
        d.setVariable(u"代金卷收入"_s, r.tenders->voucher);
        d.setVariable(u"信用卡收入"_s, r.tenders->creditCard);
        d.setVariable(u"一卡通收入"_s, r.tenders->oneCard);
    } else {
        d.setVariable(u"找零"_s, q.change);
        d.setVariable(u"储值卡消费"_s, stored ? q.amountDue : Money());
        d.setVariable(u"现金收入"_s, stored ? Money() : q.amountDue);
        d.setVariable(u"代金卷收入"_s, Money());
        d.setVariable(u"信用卡收入"_s, Money());
        d.setVariable(u"一卡通收入"_s, Money());
    }
    d.setColumns({u"手牌号"_s, u"消费时间"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s});
    for (const Line& l : q.lines)
        d.addRow(QStringList{l.room, l.time.isValid() ? DateText::storage(l.time) : QString(), l.item,
                             l.price.toString(), l.quantity.toString(), l.amount.toString(), l.technician});
    return d;
}
