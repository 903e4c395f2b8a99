/*
 * Reads and writes member cards in 会员卡表 and their issue records in 会员卡明细表. Instance methods use
 * the session, settings and clock given to the constructor. debit and addPoints are static and
 * take a session, so they run inside a transaction the caller already holds. Every card row goes
 * through read, so all look-ups share one column mapping. Writes check rights and validate input
 * before opening a transaction, then add an OperationsLog line inside the transaction they commit.
 */
#include "membercards.h"

#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

MemberCards::MemberCards(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

// An empty or blank text, or one Money cannot parse, falls back to 10, the no-discount rate. This
// keeps a card with no usable rate from being charged at zero.
Money MemberCards::Card::rateValue() const {
    Money r;
    if (!Money::tryParse(rate, &r) || rate.trimmed().isEmpty())
        return Money::fromInt(10);
    return r;
}

// Maps the current row of a select * on 会员卡表 by column name. A null or invalid 出生日期 becomes an
// empty string instead of a date text.
MemberCards::Card MemberCards::read(SqlQuery& q) {
    Card c;
    c.id = q.integer(u"id"_s);
    c.number = q.text(u"卡号"_s);
    c.name = q.text(u"姓名"_s);
    c.sex = q.text(u"性别"_s);
    c.phone = q.text(u"联系电话"_s);
    const QDateTime birth = q.dateTime(u"出生日期"_s);
    c.birth = birth.isValid() ? DateText::storageDate(birth.date()) : QString();
    c.type = q.text(u"会员卡类型"_s);
    c.rate = q.text(u"折扣率"_s);
    c.unit = q.text(u"客户单位"_s);
    c.balance = q.money(u"储值金额"_s);
    c.points = q.money(u"当前积分"_s);
    c.lastUse = q.text(u"最后消费时间"_s);
    return c;
}

// Returns rows in id order, so a caller can tell a shared number (more than one row) from a unique
// one. An unknown number gives an empty list.
QList<MemberCards::Card> MemberCards::findAll(const QString& number) const {
    SqlQuery q(m_db, u"select * from 会员卡表 where 卡号=:卡号 order by id"_s);
    q.bind(u"卡号"_s, number).exec();
    QList<Card> out;
    while (q.next())
        out << read(q);
    return out;
}

// Because findAll orders by id, a shared number yields the row with the lowest id.
std::optional<MemberCards::Card> MemberCards::find(const QString& number) const {
    const QList<Card> all = findAll(number);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

// Unlike find, a missing id throws instead of returning nothing.
MemberCards::Card MemberCards::byId(qint64 id) const {
    SqlQuery q(m_db, u"select * from 会员卡表 where id=:id"_s);
    q.bind(u"id"_s, id).exec();
    if (!q.next())
        throw HotelError(u"没有该卡信息！！"_s);
    return read(q);
}

// Refuses blank text, text that is not money, a negative value or anything above 10. "10" passes,
// while "10.5" and "-1" throw. The result is Money's form of the parsed value, not the input as
// typed.
QString MemberCards::checkedRate(const QString& text) {
    Money r;
    if (text.trimmed().isEmpty() || !Money::tryParse(text, &r) || r.isNegative() || r > Money::fromInt(10))
        throw HotelError(u"折扣率必须在0到10之间（10为不打折）！！"_s);
    return r.toString();
}

qint64 MemberCards::issue(const Card& given, const QString& staff) const {
    Card card = given;
    Rights::require(m_settings, Rights::kMemberIssue);
    if (card.number.trimmed().isEmpty())
        throw HotelError(u"请输入卡号"_s);
    // An empty rate becomes "10" and then goes through the same check as a typed rate.
    card.rate = checkedRate(card.rate.trimmed().isEmpty() ? u"10"_s : card.rate);
    // The opening balance and points are capped by the same kMaxEntry that limits top-ups.
    if (card.balance.isNegative() || card.balance > BoundedAdd::kMaxEntry)
        throw HotelError(u"储值金额必须在0到"_s + BoundedAdd::kMaxEntry.toString() + u"之间！！"_s);
    if (card.points.isNegative() || card.points > BoundedAdd::kMaxEntry)
        throw HotelError(u"积分必须在0到"_s + BoundedAdd::kMaxEntry.toString() + u"之间！！"_s);
    // One timestamp feeds 年份, 月份, 办卡时间 and the log line, so they agree even when the issue crosses
    // midnight.
    const QDateTime now = m_clock.now();
    return Transaction::run(m_db, [&](Transaction& tx) {
        // One customer per card number: the server's table lock keeps two stations from issuing the
        // same number at once (SQLite's write transaction already does).
        if (m_db.isPostgres())
            m_db.exec(u"lock table 会员卡表 in share row exclusive mode"_s);
        // The count runs inside the transaction, after the lock, so no other station can insert
        // this number between the check and the insert below.
        SqlQuery dup(m_db, u"select count(*) from 会员卡表 where 卡号=:卡号"_s);
        dup.bind(u"卡号"_s, card.number).exec();
        if (dup.next() && dup.value(0).toLongLong() > 0)
            throw HotelError(u"该客户已经存在！！"_s);
        SqlQuery(m_db,
                 u"insert into 会员卡表 (卡号,姓名,性别,联系电话,会员卡类型,折扣率,储值金额,当前积分,"
                 "客户单位) values (:卡号,:姓名,:性别,:联系电话,:会员卡类型,:折扣率,:储值金额,:当前积分,"
                 ":客户单位)"_s)
            .bind(u"卡号"_s, card.number)
            .bind(u"姓名"_s, card.name)
            .bind(u"性别"_s, card.sex)
            .bind(u"联系电话"_s, card.phone)
            .bind(u"会员卡类型"_s, card.type)
            .bind(u"折扣率"_s, card.rate)
            .bind(u"储值金额"_s, card.balance)
            .bind(u"当前积分"_s, card.points)
            .bind(u"客户单位"_s, card.unit)
            .exec();
        // The issue record repeats the card's details with the year and month split out;
        // issueRecords filters on those two columns.
        SqlQuery(m_db,
                 u"insert into 会员卡明细表 (卡号,姓名,性别,联系电话,储值金额,会员卡类型,折扣率,年份,月份,"
                 "办卡人,办卡时间) values (:卡号,:姓名,:性别,:联系电话,:储值金额,:会员卡类型,:折扣率,"
                 ":年份,:月份,:办卡人,:办卡时间)"_s)
            .bind(u"卡号"_s, card.number)
            .bind(u"姓名"_s, card.name)
            .bind(u"性别"_s, card.sex)
            .bind(u"联系电话"_s, card.phone)
            .bind(u"储值金额"_s, card.balance)
            .bind(u"会员卡类型"_s, card.type)
            .bind(u"折扣率"_s, card.rate)
            .bind(u"年份"_s, now.date().year())
            .bind(u"月份"_s, now.date().month())
            .bind(u"办卡人"_s, staff)
            .bind(u"办卡时间"_s, now)
            .exec();
        // Reads the new id back as the highest id carrying this number; the duplicate check means
        // only one such row exists. It falls back to 0 if nothing is returned.
        SqlQuery q(m_db, u"select max(id) from 会员卡表 where 卡号=:卡号"_s);
        q.bind(u"卡号"_s, card.number).exec();
        const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
        OperationsLog::write(m_db, m_settings, now, OperationsLog::kCardIssue, card.number, QString(),
                             OperationsLog::fields({{u"姓名"_s, card.name},
                                                    {u"会员卡类型"_s, card.type},
                                                    {u"储值金额"_s, card.balance.toString()}}));
        // Committing after the log line keeps or drops the card, its record and the log together.
        tx.commit();
        return id;
    });
}

Money MemberCards::topUp(qint64 id, const QString& amountText) const {
    Rights::require(m_settings, Rights::kMemberTopUp);
    if (id <= 0)
        throw HotelError(u"没有该卡信息！！"_s);
    // Zero and negative amounts are refused before any transaction opens.
    const Money added = Money::parse(amountText);
    if (added.isNegative() || added.isZero())
        throw HotelError(u"本次储值必须大于0！！"_s);
    if (added > BoundedAdd::kMaxEntry)
        throw HotelError(u"本次储值不能超过"_s + BoundedAdd::kMaxEntry.toString() + u"元！！"_s);
    return Transaction::run(m_db, [&](Transaction& tx) {
        // Relative: a settlement debiting the card at the same moment keeps its effect.
        switch (BoundedAdd::add(m_db, {u"会员卡表"_s, u"储值金额"_s, u"id"_s}, id, added)) {
        case BoundedAdd::Outcome::Done:
            break;
        // A missing card, or a sum outside the money range, throws before commit.
        case BoundedAdd::Outcome::NoRow:
            throw HotelError(u"没有该卡信息！！"_s);
        case BoundedAdd::Outcome::OutOfRange:
        case BoundedAdd::Outcome::BelowFloor:
            throw HotelError(u"储值金额超出范围，无法充值！！"_s);
        }
        // The new balance is read back rather than computed, so the return value is what the row
        // holds after the relative update. The log's before value is derived from it: a new
        // balance of 70 after adding 20 logs 50.
        SqlQuery q(m_db, u"select 储值金额 from 会员卡表 where id=:id"_s);
        q.bind(u"id"_s, id).exec();
        const Money balance = q.next() ? q.money(0) : Money();
        OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kCardTopUp, byId(id).number,
                             u"储值金额="_s + (balance - added).toString(),
                             u"储值金额="_s + balance.toString());
        tx.commit();
        return balance;
    });
}

// Zero returns at once without touching the row. A negative amount is refused because subtracting
// it would raise the balance.
void MemberCards::debit(const DbSession& db, const QString& number, Money amount) {
    if (amount.isZero())
        return;
    if (amount.isNegative())
        throw HotelError(u"储值支付金额不能为负数"_s);
    // The balance test sits in the where clause, so check and subtraction are one statement. With
    // 30 on the card, a debit of 50 matches no row and changes nothing.
    SqlQuery up(db, u"update 会员卡表 set 储值金额=储值金额-:金额 where 卡号=:卡号 and 储值金额>=:金额"_s);
    up.bind(u"金额"_s, amount).bind(u"卡号"_s, number).exec();
    if (up.rowsAffected() < 1)
        throw HotelError(u"卡内余额不足！！"_s);
    // The count is only known after the update, so both shared rows are already debited when this
    // throws; the caller's transaction must discard them.
    if (up.rowsAffected() > 1)
        throw HotelError(u"该会员卡号对应多个客户资料"_s);
}

// Keyed by 卡号. Only OutOfRange is refused; every other outcome, including a number with no row,
// returns without error.
void MemberCards::addPoints(const DbSession& db, const QString& number, Money points) {
    if (BoundedAdd::add(db, {u"会员卡表"_s, u"当前积分"_s, u"卡号"_s}, number, points) ==
        BoundedAdd::Outcome::OutOfRange)
        throw HotelError(u"会员卡积分超出范围！！"_s);
}

QList<MemberCards::BillRow> MemberCards::bills(const QString& number) const {
    SqlQuery q(m_db, u"select 流水号,应收,实收 from 消费主表 where 会员卡号=:会员卡号 order by 流水号"_s);
    q.bind(u"会员卡号"_s, number).exec();
    QList<BillRow> out;
    while (q.next())
        out << BillRow{q.text(0), q.money(1), q.money(2)};
    return out;
}

QList<MemberCards::BillLine> MemberCards::billLines(const QString& billNo) const {
    SqlQuery q(m_db,
               u"select 消费项目,单价,消费数量,金额,技师 from 消费详细 where 流水号=:流水号 order by ID"_s);
    q.bind(u"流水号"_s, billNo).exec();
    QList<BillLine> out;
    while (q.next())
        out << BillLine{q.text(0), q.text(4), q.money(1), q.money(2), q.money(3)};
    return out;
}

QList<MemberCards::IssueRecord>
MemberCards::issueRecords(std::optional<std::pair<int, int>> yearMonth) const {
    // The where clause and its bindings both depend on yearMonth, so the placeholders are bound
    // only when they appear in the text.
    QString sql = u"select * from 会员卡明细表"_s;
    if (yearMonth)
        sql += u" where 年份=:年份 and 月份=:月份"_s;
    sql += u" order by id desc"_s;
    SqlQuery q(m_db, sql);
    if (yearMonth)
        q.bind(u"年份"_s, yearMonth->first).bind(u"月份"_s, yearMonth->second);
    q.exec();
    QList<IssueRecord> out;
    while (q.next()) {
        IssueRecord r;
        r.id = q.integer(u"id"_s);
        r.name = q.text(u"姓名"_s);
        r.sex = q.text(u"性别"_s);
        r.phone = q.text(u"联系电话"_s);
        const QDateTime birth = q.dateTime(u"出生日期"_s);
        r.birth = birth.isValid() ? DateText::storageDate(birth.date()) : QString();
        r.number = q.text(u"卡号"_s);
        r.balance = q.money(u"储值金额"_s);
        r.type = q.text(u"会员卡类型"_s);
        r.rate = q.text(u"折扣率"_s);
        r.staff = q.text(u"办卡人"_s);
        r.issuedAt = q.text(u"办卡时间"_s);
        r.year = int(q.integer(u"年份"_s));
        r.month = int(q.integer(u"月份"_s));
        out << r;
    }
    return out;
}

// Builds the receipt from the card passed in, without reading the database. 支付金额 and 入卡金额 both get
// the added amount, and 联系地址 stays empty because Card has no address.
ReportData MemberCards::topUpReceipt(const Card& card, Money added) const {
    ReportData d;
    d.setVariable(u"会员卡类型"_s, card.type);
    d.setVariable(u"会员卡号"_s, card.number);
    d.setVariable(u"支付金额"_s, added);
    d.setVariable(u"入卡金额"_s, added);
    d.setVariable(u"客户姓名"_s, card.name);
    d.setVariable(u"联系电话"_s, card.phone);
    d.setVariable(u"联系地址"_s, QString());
    d.setVariable(u"公司名称"_s, m_settings.hotelName);
    d.setVariable(u"办理时间"_s, DateText::storage(m_clock.now()));
    d.setVariable(u"操作员"_s, m_settings.operatorName);
    return d;
}
