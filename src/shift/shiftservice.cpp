/*
 * Computes the takings of bills not yet handed over, records a handover, and reads back open and
 * past bills, lines and stock for the windows and reports. sums() builds a Figures from three
 * reads: the highest-numbered 交班管理 row, one aggregate over 消费主表 under a caller's condition, and
 * the room deposits. current() runs it over the open bills, and handOver() runs it over the bills
 * it has just claimed. handOver works in one transaction: it inserts a zeroed row, takes its
 * number, stamps the open bills, sums them again and compares with the shown figures, then either
 * rolls back or fills the row and closes the bills and lines. The read queries return QueryRows
 * over fixed field lists, and the static report builders turn Figures or QueryRows into
 * ReportData.
 */
#include "shiftservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "core/appsettings.h"

#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "reports/shiftbilllist.h"

using namespace Qt::StringLiterals;

namespace {

// Bound as :已交班 wherever openCondition() is used, and written into 交班完毕 when bills and lines are
// closed by a handover.
const QString kYes = u"是"_s;
const QString kNo = u"否"_s;

// A bill or line is open while its flag is not "是" (a missing flag counts as open). Written as
// ranges so that both engines answer it from the index on the flag instead of a full scan.
QString openCondition(const QString& column = u"交班完毕"_s) {
    // The column is substituted three times, and every query that uses this must bind :已交班 (always
    // kYes here), or the comparison has no value.
    return u"(%1<:已交班 or %1>:已交班 or %1 is null)"_s.arg(column);
}

} // namespace

// The start is the latest handover's 交班时间 or kFirstStart; the end is the reading time in storage
// form, for example "2000-01-01 01:00:00 至 " followed by `at`.
QString ShiftService::Figures::period() const {
    return periodStart + u" 至 "_s + DateText::storage(at);
}

// periodStart, at and deposits are not compared. A handover by another station changes
// latestNumber and previous, and a bill settled meanwhile changes openBills and the sums, so
// either forces the operator to confirm again.
bool ShiftService::Figures::sameAs(const Figures& o) const {
    return latestNumber == o.latestNumber && previous == o.previous && cash == o.cash && hang == o.hang &&
           stored == o.stored && voucher == o.voucher && credit == o.credit && oneCard == o.oneCard &&
           writeOff == o.writeOff && openBills == o.openBills;
}

ShiftService::ShiftService(const DbSession& db, const Clock& clock, QChar dateSeparator)
    : m_db(db), m_clock(clock), m_separator(dateSeparator) {}

// `where` must use :交班编号 when `number` is positive and :已交班 otherwise; exactly one of the two is
// bound below. With no 交班管理 row, latestNumber stays 0 and previous stays default.
ShiftService::Figures ShiftService::sums(const QString& where, qint64 number) const {
    Figures f;
    f.at = m_clock.now();
    SqlQuery last(m_db, u"select 编号,交班时间,交接金额 from 交班管理 order by 编号 desc limit 1"_s);
    last.exec();
    if (last.next()) {
        f.latestNumber = last.integer(u"编号"_s);
        f.periodStart = last.text(u"交班时间"_s);
        f.previous = last.money(u"交接金额"_s);
    } else {
        f.periodStart = kFirstStart;
    }
    // A hung bill counts what it still owes: 实收 holds the part its deposit paid, counted as cash.
    // A repaid one brings only its repayment when an earlier handover counted its deposit's share.
    SqlQuery q(
        m_db,
        u"select count(*) as 笔数,sum(现金收取)-coalesce(sum(已交班现金),0) as 现金收入,"
        "sum(会员卡收取) as 储值卡收入,sum(代金卷收取) as 代金卷收入,sum(信用卡收取) as 信用卡收入,"
        "sum(抹零) as 总抹零金额,sum(一卡通支付) as 一卡通收入,"
        "sum(case when 类型=:挂单 then 应收-coalesce(实收,0) else 0 end) as 挂单金额 from 消费主表 where "_s +
            where);
    q.bind(u"挂单"_s, u"挂单"_s);
    // A positive number means the caller filters on the stamped 交班编号; zero means the open-bill
    // condition.
    if (number > 0)
        q.bind(u"交班编号"_s, number);
    else
        q.bind(u"已交班"_s, kYes);
    q.exec();
    if (q.next()) {
        f.openBills = int(q.integer(u"笔数"_s));
        f.cash = q.money(u"现金收入"_s);
        f.stored = q.money(u"储值卡收入"_s);
        f.voucher = q.money(u"代金卷收入"_s);
        f.credit = q.money(u"信用卡收入"_s);
        f.writeOff = q.money(u"总抹零金额"_s);
        f.oneCard = q.money(u"一卡通收入"_s);
        f.hang = q.money(u"挂单金额"_s);
    }
    // Deposits are read independently of `where` from rooms in state 占用 or 钟点房. sameAs() ignores
    // them, so a changed deposit total never forces a new confirmation.
    SqlQuery d(m_db, u"select sum(押金) as 押金总额 from 酒店手牌表 where 使用状态=:使用状态1 or "
                     "使用状态=:使用状态2"_s);
    d.bind(u"使用状态1"_s, u"占用"_s).bind(u"使用状态2"_s, u"钟点房"_s).exec();
    if (d.next())
        f.deposits = d.money(u"押金总额"_s);
    return f;
}

ShiftService::Figures ShiftService::current() const {
    return sums(openCondition(), 0);
}

// Whitespace-only text skips parsing and goes on with the default Money. Text that fails to parse
// is refused, quoting its trimmed form. "-5" is refused as negative, and 100000001 as above
// kMaxEntryYuan; exactly 100000000 passes.
Money ShiftService::parseEntry(const QString& text, const QString& caption) {
    Money m;
    if (!text.trimmed().isEmpty() && !Money::tryParse(text, &m))
        throw HotelError(u"%1“%2”不是有效的金额！"_s.arg(caption, text.trimmed()));
    if (m.isNegative())
        throw HotelError(u"%1不能为负数！"_s.arg(caption));
    if (m > Money::fromInt(kMaxEntryYuan))
        throw HotelError(u"%1不能超过%2！"_s.arg(caption).arg(kMaxEntryYuan));
    return m;
}

ShiftService::Outcome ShiftService::handOver(const QString& operatorName, const Figures& shown,
                                             Money handedIn, Money floatReceived) const {
    // Checked again here because callers may pass amounts that did not come through parseEntry.
    // This throws before the try, so its message carries no "交班失败" prefix.
    const Money most = Money::fromInt(kMaxEntryYuan);
    if (handedIn.isNegative() || floatReceived.isNegative() || handedIn > most || floatReceived > most)
        throw HotelError(u"上交营业款和下放营业款须在0到%1之间！"_s.arg(kMaxEntryYuan));
    try {
        return Transaction::run(m_db, [&](Transaction& tx) {
            Outcome out;
            // One handover at a time: a second station waits here until the first has committed and
            // then reads its row as the previous one. SQLite writers are already serialised by the
            // immediate transaction.
            if (m_db.isPostgres())
                m_db.exec(u"lock table 交班管理 in share row exclusive mode"_s);
            const QDateTime now = m_clock.now();
            // The period shown and printed ends when the form opened; the record keeps that end, so
            // the next period starts exactly there.
            const QDateTime end = shown.at.isValid() && shown.at <= now ? shown.at : now;
            // The row is inserted with every money column bound to the single :零 value and an
            // empty 当班时间, only to obtain its 编号 before any bill is claimed; upd fills it in once
            // the figures are confirmed.
            SqlQuery ins(
                m_db, u"insert into 交班管理 (当班时间,交班时间,交班日期,交接员工,前班结余,现金收入,"
                      "挂帐金额,储值卡收入,代金卷收入,信用卡收入,营业款总额,上交营业款,下放营业款,交接金额,"
                      "一卡通收入) values (:当班时间,:交班时间,:交班日期,:交接员工,:零,:零,:零,:零,:零,:零,"
                      ":零,:零,:零,:零,:零)"_s);
            ins.bind(u"当班时间"_s, QString())
                .bind(u"交班时间"_s, DateText::storage(end))
                .bind(u"交班日期"_s, DateText::display(end.date(), m_separator))
                .bind(u"交接员工"_s, operatorName)
                .bind(u"零"_s, Money())
                .exec();
            // Under the table lock (PostgreSQL) or the immediate transaction (SQLite), no other
            // handover can insert meanwhile, so the maximum is the row just inserted.
            SqlQuery num(m_db, u"select max(编号) as jbbh from 交班管理"_s);
            num.exec();
            if (!num.next())
                throw HotelError(u"无法取得交班编号"_s);
            const qint64 number = num.integer(u"jbbh"_s);

            // Take the open bills first, then sum exactly what was taken: a bill another station
            // commits meanwhile is either among them and counted, or left open for the next shift.
            SqlQuery claim(m_db, u"update 消费主表 set 交班编号=:交班编号 where "_s + openCondition());
            // Open bills get the new number but keep their open 交班完毕 flag until the figures are
            // confirmed below.
            claim.bind(u"交班编号"_s, number).bind(u"已交班"_s, kYes).exec();
            // This sums only the bills stamped with this number. Its latest-row read now finds the
            // zero row just inserted, which is why the previous handover is read again below and
            // its values overwrite latestNumber, periodStart and previous.
            Figures f = sums(u"交班编号=:交班编号"_s, number);
            // The previous handover is the one before this row.
            SqlQuery prev(m_db,
                          u"select 编号,交班时间,交接金额 from 交班管理 where 编号<:编号 order by 编号 desc "
                          "limit 1"_s);
            prev.bind(u"编号"_s, number).exec();
            if (prev.next()) {
                f.latestNumber = prev.integer(u"编号"_s);
                f.periodStart = prev.text(u"交班时间"_s);
                f.previous = prev.money(u"交接金额"_s);
            } else {
                f.latestNumber = 0;
                f.periodStart = kFirstStart;
                f.previous = Money();
            }
            // The re-read time goes into the figures returned on a mismatch, so the form can show
            // when they were read; sameAs() ignores it.
            f.at = now;
            out.figures = f;
            // The rollback discards both the inserted row and the claim; done stays false and the
            // caller shows out.figures for a new confirmation.
            if (!f.sameAs(shown)) {
                tx.rollback();
                return out;
            }
            // Once confirmed, the period ends at the shown time, so r.period, r.time and the
            // printed form all agree.
            f.at = end;
            out.figures = f;

            Record& r = out.record;
            r.number = number;
            r.period = f.period();
            r.time = DateText::storage(end);
            r.date = DateText::display(end.date(), m_separator);
            r.operatorName = operatorName;
            r.previous = f.previous;
            r.cash = f.cash;
            r.hang = f.hang;
            r.stored = f.stored;
            r.voucher = f.voucher;
            r.credit = f.credit;
            r.oneCard = f.oneCard;
            r.takings = f.takings();
            r.handedIn = handedIn;
            r.floatReceived = floatReceived;
            // previous + takings + float − handed in: previous 200, takings 1000, float 100 and
            // handed in 900 give 400. Takings leave out hang and stored value (kNote).
            r.passedOn = f.passedOn(handedIn, floatReceived);
            SqlQuery upd(
                m_db,
                u"update 交班管理 set 当班时间=:当班时间,前班结余=:前班结余,现金收入=:现金收入,"
                "挂帐金额=:挂帐金额,储值卡收入=:储值卡收入,代金卷收入=:代金卷收入,信用卡收入=:信用卡收入,"
                "营业款总额=:营业款总额,上交营业款=:上交营业款,下放营业款=:下放营业款,交接金额=:交接金额,"
                "一卡通收入=:一卡通收入 where 编号=:编号"_s);
            upd.bind(u"当班时间"_s, r.period)
                .bind(u"前班结余"_s, r.previous)
                .bind(u"现金收入"_s, r.cash)
                .bind(u"挂帐金额"_s, r.hang)
                .bind(u"储值卡收入"_s, r.stored)
                .bind(u"代金卷收入"_s, r.voucher)
                .bind(u"信用卡收入"_s, r.credit)
                .bind(u"营业款总额"_s, r.takings)
                .bind(u"上交营业款"_s, r.handedIn)
                .bind(u"下放营业款"_s, r.floatReceived)
                .bind(u"交接金额"_s, r.passedOn)
                .bind(u"一卡通收入"_s, r.oneCard)
                .bind(u"编号"_s, number)
                .exec();
            // Setting the flag takes these bills out of openCondition(), so later current() calls
            // and handovers no longer see them.
            SqlQuery(m_db, u"update 消费主表 set 交班完毕=:交班完毕 where 交班编号=:交班编号"_s)
                .bind(u"交班完毕"_s, kYes)
                .bind(u"交班编号"_s, number)
                .exec();
            // Only lines of the claimed bills whose own flag is still open are stamped; lines
            // already flagged keep their earlier number. stampedLines counts the lines changed.
            SqlQuery lines(m_db, u"update 消费详细 set 交班完毕=:交班完毕,交班编号=:交班编号 where 流水号 in "
                                 "(select 流水号 from 消费主表 where 交班编号=:交班编号) and "_s +
                                     openCondition());
            lines.bind(u"交班完毕"_s, kYes).bind(u"交班编号"_s, number).bind(u"已交班"_s, kYes).exec();
            out.stampedLines = lines.rowsAffected();
            // The log entry and change-feed record are written with the commit time `now` (not
            // `end`) inside the same transaction, so they commit or roll back with the handover.
            OperationsLog::write(m_db, AppSettings::instance(), now, OperationsLog::kHandover,
                                 u"交班编号=%1"_s.arg(number), u"前班结余="_s + r.previous.toString(),
                                 OperationsLog::fields({{u"营业款总额"_s, r.takings.toString()},
                                                        {u"上交营业款"_s, r.handedIn.toString()},
                                                        {u"下放营业款"_s, r.floatReceived.toString()},
                                                        {u"交接金额"_s, r.passedOn.toString()}}));
            ChangeFeed::record(m_db, AppSettings::instance(), now, OperationsLog::kHandover, {});
            tx.commit();
            out.done = true;
            return out;
        });
    } catch (const HotelError& e) {
        // Every HotelError from inside, including "无法取得交班编号", is raised again with the prefix;
        // other exception types pass through unchanged.
        throw HotelError(u"交班失败，未做任何更改：%1"_s.arg(e.message()));
    }
}

// Names come in 登陆 id order, read by column index 0.
QStringList ShiftService::operators() const {
    SqlQuery q(m_db, u"select 用户 from 登陆 order by id"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

namespace {

// Expects a `select *` row of 交班管理. 接班人 is read into successor here only; handOver never writes
// it.
ShiftService::Record recordFrom(const SqlQuery& q) {
    ShiftService::Record r;
    r.number = q.integer(u"编号"_s);
    r.period = q.text(u"当班时间"_s);
    r.time = q.text(u"交班时间"_s);
    r.date = q.text(u"交班日期"_s);
    r.operatorName = q.text(u"交接员工"_s);
    r.successor = q.text(u"接班人"_s);
    r.previous = q.money(u"前班结余"_s);
    r.cash = q.money(u"现金收入"_s);
    r.hang = q.money(u"挂帐金额"_s);
    r.stored = q.money(u"储值卡收入"_s);
    r.voucher = q.money(u"代金卷收入"_s);
    r.credit = q.money(u"信用卡收入"_s);
    r.oneCard = q.money(u"一卡通收入"_s);
    r.takings = q.money(u"营业款总额"_s);
    r.handedIn = q.money(u"上交营业款"_s);
    r.floatReceived = q.money(u"下放营业款"_s);
    r.passedOn = q.money(u"交接金额"_s);
    return r;
}

} // namespace

// Both date strings are built from the same day, one with '-' and one with '/', so rows stored
// under either separator match.
QList<ShiftService::Record> ShiftService::history(const QString& operatorName, const QDate& date) const {
    // The day is matched in either short-date form, whatever the separator was when it was stored.
    QString sql = u"select * from 交班管理 where (交班日期=:日期1 or 交班日期=:日期2)"_s;
    // The operator filter and its binding are added together; an empty name lists every operator's
    // handovers, ordered by number.
    if (!operatorName.isEmpty())
        sql += u" and 交接员工=:交接员工"_s;
    sql += u" order by 编号"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"日期1"_s, DateText::display(date, u'-')).bind(u"日期2"_s, DateText::display(date, u'/'));
    if (!operatorName.isEmpty())
        q.bind(u"交接员工"_s, operatorName);
    q.exec();
    QList<Record> out;
    while (q.next())
        out << recordFrom(q);
    return out;
}

// No row with that 编号 gives nullopt rather than an empty Record.
std::optional<ShiftService::Record> ShiftService::record(qint64 number) const {
    SqlQuery q(m_db, u"select * from 交班管理 where 编号=:编号"_s);
    q.bind(u"编号"_s, number).exec();
    if (!q.next())
        return std::nullopt;
    return recordFrom(q);
}

// Positionally parallel to billTitles(): both hold 20 names, and title i heads field i.
QStringList ShiftService::billFields() {
    return {u"类型"_s,       u"总流水号"_s,   u"流水号"_s,   u"手牌号"_s,     u"会员姓名"_s,
            u"消费金额"_s,   u"优惠"_s,       u"抹零"_s,     u"找零"_s,       u"应收"_s,
            u"时间"_s,       u"打折比率"_s,   u"现金收取"_s, u"代金卷收取"_s, u"信用卡号"_s,
            u"信用卡收取"_s, u"会员卡收取"_s, u"会员卡号"_s, u"会员级别"_s,   u"一卡通支付"_s};
}

QStringList ShiftService::billTitles() {
    return {u"消费类型"_s,   u"总流水号"_s,   u"当日流水号"_s, u"手牌号"_s,     u"姓名"_s,
            u"消费金额"_s,   u"优惠金额"_s,   u"抹零金额"_s,   u"找零"_s,       u"应收"_s,
            u"时间"_s,       u"打折比率"_s,   u"现金收取"_s,   u"代金卷收取"_s, u"信用卡号"_s,
            u"信用卡收取"_s, u"会员卡收取"_s, u"会员卡号"_s,   u"会员级别"_s,   u"一卡通支付"_s};
}

// These ten columns are read as money (raw ten-thousandths); the other bill fields keep their
// stored form.
QStringList ShiftService::billMoneyFields() {
    return {u"消费金额"_s, u"优惠"_s,       u"抹零"_s,       u"找零"_s,       u"应收"_s,
            u"现金收取"_s, u"代金卷收取"_s, u"信用卡收取"_s, u"会员卡收取"_s, u"一卡通支付"_s};
}

QStringList ShiftService::lineFields() {
    return {u"总流水号"_s, u"流水号"_s,   u"手牌号"_s, u"消费项目"_s,
            u"单价"_s,     u"消费数量"_s, u"金额"_s,   u"消费日期"_s};
}

QStringList ShiftService::lineMoneyFields() {
    return {u"单价"_s, u"消费数量"_s, u"金额"_s};
}

// Open bills in settlement order, with the bill number breaking ties.
QueryRows ShiftService::openBills() const {
    SqlQuery q(m_db, u"select * from 消费主表 where "_s + openCondition() + u" order by 时间,流水号"_s);
    q.bind(u"已交班"_s, kYes).exec();
    return QueryRows::read(q, billFields(), billMoneyFields());
}

QueryRows ShiftService::openLines() const {
    // The lines of the open bills (not lines whose own flag says open): what the next handover takes.
    SqlQuery q(m_db, u"select * from 消费详细 where 流水号 in (select 流水号 from 消费主表 where "_s +
                         openCondition() + u") order by 流水号,ID"_s);
    q.bind(u"已交班"_s, kYes).exec();
    return QueryRows::read(q, lineFields(), lineMoneyFields());
}

// Only items whose stock is not zero are listed; cost, quantity and total are all read as money
// columns.
QueryRows ShiftService::stock() const {
    SqlQuery q(m_db, u"select 项目名称,单位成本,当前库存,库存总额 from 库存总表 where 当前库存<>0 "
                     "order by 项目名称"_s);
    q.exec();
    return QueryRows::read(q, {u"项目名称"_s, u"单位成本"_s, u"当前库存"_s, u"库存总额"_s},
                           {u"单位成本"_s, u"当前库存"_s, u"库存总额"_s});
}

// The bills a past handover stamped, in the same order and fields as openBills().
QueryRows ShiftService::handoverBills(qint64 number) const {
    SqlQuery q(m_db, u"select * from 消费主表 where 交班编号=:交班编号 order by 时间,流水号"_s);
    q.bind(u"交班编号"_s, number).exec();
    return QueryRows::read(q, billFields(), billMoneyFields());
}

QueryRows ShiftService::billLines(const QString& billNo) const {
    SqlQuery q(m_db, u"select * from 消费详细 where 流水号=:流水号 order by ID"_s);
    q.bind(u"流水号"_s, billNo).exec();
    return QueryRows::read(q, lineFields(), lineMoneyFields());
}

QueryRows ShiftService::handoverLines(qint64 number) const {
    // By bill number: a hang bill's lines carry no 总流水号.
    SqlQuery q(m_db, u"select * from 消费详细 where 流水号 in (select 流水号 from 消费主表 where "
                     "交班编号=:交班编号) order by 流水号,ID"_s);
    q.bind(u"交班编号"_s, number).exec();
    return QueryRows::read(q, lineFields(), lineMoneyFields());
}

// One row per item over the lines of the handover's bills; quantity and amount are summed and read
// as money columns.
QueryRows ShiftService::handoverTotals(qint64 number) const {
    SqlQuery q(
        m_db, u"select 消费项目,sum(消费数量) as 总数量,sum(金额) as 总金额 from 消费详细 where 流水号 in "
              "(select 流水号 from 消费主表 where 交班编号=:交班编号) group by 消费项目 order by 消费项目"_s);
    q.bind(u"交班编号"_s, number).exec();
    return QueryRows::read(q, {u"消费项目"_s, u"总数量"_s, u"总金额"_s}, {u"总数量"_s, u"总金额"_s});
}

// Only 房费 lines, grouped by unit price; roomFeeLines() opens one of these groups.
QueryRows ShiftService::roomFeeByPrice(qint64 number) const {
    SqlQuery q(m_db,
               u"select 单价,sum(消费数量) as 总数量,sum(金额) as 总金额 from 消费详细 where 流水号 in "
               "(select 流水号 from 消费主表 where 交班编号=:交班编号) and 消费项目=:消费项目 group by 单价 "
               "order by 单价"_s);
    q.bind(u"交班编号"_s, number).bind(u"消费项目"_s, u"房费"_s).exec();
    return QueryRows::read(q, {u"单价"_s, u"总数量"_s, u"总金额"_s}, {u"单价"_s, u"总数量"_s, u"总金额"_s});
}

// `price` is bound as Money and must equal the stored 单价 exactly, as the grouped rows from
// roomFeeByPrice() give it.
QueryRows ShiftService::roomFeeLines(qint64 number, Money price) const {
    SqlQuery q(m_db, u"select * from 消费详细 where 流水号 in (select 流水号 from 消费主表 where "
                     "交班编号=:交班编号) and 消费项目=:消费项目 and 单价=:单价 order by 流水号,ID"_s);
    q.bind(u"交班编号"_s, number).bind(u"消费项目"_s, u"房费"_s).bind(u"单价"_s, price).exec();
    return QueryRows::read(q, lineFields(), lineMoneyFields());
}

// Takings and passed-on amount are derived with the same Figures methods handOver uses, so a print
// of confirmed figures matches the stored row.
ReportData ShiftService::handoverReport(const Figures& f, Money handedIn, Money floatReceived,
                                        const QString& operatorName) {
    ReportData d;
    d.setVariable(u"当班时间"_s, f.period());
    d.setVariable(u"前班结余"_s, f.previous);
    d.setVariable(u"现金收入"_s, f.cash);
    d.setVariable(u"挂账金额"_s, f.hang);
    d.setVariable(u"储值卡收入"_s, f.stored);
    d.setVariable(u"代金卷收入"_s, f.voucher);
    d.setVariable(u"信用卡收入"_s, f.credit);
    d.setVariable(u"一卡通收入"_s, f.oneCard);
    d.setVariable(u"营业款总额"_s, f.takings());
    d.setVariable(u"上交营业款"_s, handedIn);
    d.setVariable(u"下放营业款"_s, floatReceived);
    d.setVariable(u"交接金额"_s, f.passedOn(handedIn, floatReceived));
    d.setVariable(u"交接员工"_s, operatorName);
    d.setVariable(u"总抹零金额"_s, f.writeOff);
    return d;
}

ReportData ShiftService::billListReport(const QueryRows& bills, const QString& operatorName,
                                        const QString& period) {
    // ShiftBillList::data supplies the report's built-in layout; the rows take the eleven source
    // columns below in the order listed in the comment.
    ReportData d = ShiftBillList::data(operatorName, period);
    // 消费类型, 总流水号, 姓名, 消费金额, 优惠金额, 抹零金额, 应收, 现金收取, 代金卷收取, 储值卡收取,
    // 信用卡收取
    bills.addTo(d, {u"类型"_s, u"总流水号"_s, u"会员姓名"_s, u"消费金额"_s, u"优惠"_s, u"抹零"_s, u"应收"_s,
                    u"现金收取"_s, u"代金卷收取"_s, u"会员卡收取"_s, u"信用卡收取"_s});
    return d;
}

ReportData ShiftService::linesReport(const QueryRows& lines) {
    ReportData d;
    // Line reports are headed by the raw field names, not by display titles.
    d.setColumns(lineFields());
    lines.addTo(d, lineFields());
    return d;
}

ReportData ShiftService::stockReport(const QueryRows& stock) {
    ReportData d;
    // Stock reports take whatever fields the QueryRows was read with, as both columns and row
    // order.
    d.setColumns(stock.fields);
    stock.addTo(d, stock.fields);
    return d;
}
