/*
 * Runs the 业务查询 queries through a DbSession: the settled bills of a period, one bill's lines, the
 * variables and lines for reprinting a bill, and the export of the bill grid. The static field
 * lists give one column order to the SQL, QueryRows::read and the export. billTitles pairs with
 * billFields by position. reprint fills a ReportData from one 消费主表 row, an optional 会员卡表 lookup
 * and the rows returned by lines().
 */
#include "businessquery.h"

#include "core/appsettings.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "reports/reportcatalog.h"
#include "reports/xlsxexport.h"

using namespace Qt::StringLiterals;

// Must stay in step with billTitles: both hold 26 entries, and exportXlsx matches the titles to
// the texts by position.
QStringList BusinessQuery::billFields() {
    return {u"类型"_s,     u"总流水号"_s,   u"流水号"_s,     u"手牌号"_s,   u"会员姓名"_s, u"押金"_s,
            u"消费金额"_s, u"优惠"_s,       u"抹零"_s,       u"找零"_s,     u"应收"_s,     u"实收"_s,
            u"发票金额"_s, u"开单时间"_s,   u"时间"_s,       u"打折比率"_s, u"现金收取"_s, u"代金卷收取"_s,
            u"信用卡号"_s, u"信用卡收取"_s, u"会员卡收取"_s, u"会员卡号"_s, u"会员级别"_s, u"一卡通支付"_s,
            u"结账备注"_s, u"证件号码"_s};
}

QStringList BusinessQuery::billTitles() {
    return {u"消费类型"_s, u"总流水号"_s,   u"当日流水号"_s, u"房间号"_s,   u"姓名"_s,     u"押金"_s,
            u"消费金额"_s, u"优惠金额"_s,   u"抹零金额"_s,   u"找零"_s,     u"应收"_s,     u"实收"_s,
            u"发票金额"_s, u"开单时间"_s,   u"结帐时间"_s,   u"打折比率"_s, u"现金收取"_s, u"代金卷收取"_s,
            u"信用卡号"_s, u"信用卡收取"_s, u"会员卡收取"_s, u"会员卡号"_s, u"会员级别"_s, u"一卡通支付"_s,
            u"结账备注"_s, u"证件号码"_s};
}

// These fields are read into QueryRows as raw Money and are shown through Money's formatting.
QStringList BusinessQuery::billMoneyFields() {
    return {u"押金"_s,       u"消费金额"_s,   u"优惠"_s,      u"抹零"_s,     u"找零"_s,
            u"应收"_s,       u"实收"_s,       u"发票金额"_s,  u"现金收取"_s, u"代金卷收取"_s,
            u"信用卡收取"_s, u"会员卡收取"_s, u"一卡通支付"_s};
}

// Every entry here is also in billMoneyFields.
QStringList BusinessQuery::sumFields() {
    return {u"消费金额"_s, u"优惠"_s,       u"抹零"_s,       u"应收"_s,       u"实收"_s,
            u"现金收取"_s, u"代金卷收取"_s, u"信用卡收取"_s, u"会员卡收取"_s, u"一卡通支付"_s};
}

QStringList BusinessQuery::lineFields() {
    return {u"消费项目"_s, u"单价"_s,     u"消费数量"_s, u"金额"_s,  u"技师"_s,
            u"消费日期"_s, u"退菜原因"_s, u"参与打折"_s, u"操作员"_s};
}

// 消费数量 is read as Money too, so quantities come out in Money's text form.
QStringList BusinessQuery::lineMoneyFields() {
    return {u"单价"_s, u"消费数量"_s, u"金额"_s};
}

QueryRows BusinessQuery::bills(const Filter& f) const {
    if (!f.from.isValid() || !f.to.isValid())
        throw HotelError(u"请选择正确的查询日期！"_s);
    // The grid's columns only: every value of a day's bills crosses the network in network mode.
    // The server sends its two stamps as text in the stored form: the driver's parsing of a
    // timestamp into a QDateTime that is then written back as text cost more than the query.
    QStringList columns = billFields();
    // On PostgreSQL the two stamps come as formatted text, aliased back to their own names so
    // QueryRows::read still finds them. Other drivers return the column as is, and read turns a
    // date value into text.
    if (m_db.isPostgres()) {
        for (QString& c : columns)
            if (c == u"开单时间"_s || c == u"时间"_s)
                c = u"to_char(消费主表.%1,'YYYY-MM-DD HH24:MI:SS') as %1"_s.arg(c);
    }
    QString sql = u"select "_s + columns.join(u',') +
                  u" from 消费主表 where 消费主表.时间>=:时间1 and 消费主表.时间<:时间2"_s;
    if (f.byRoom)
        sql += u" and 手牌号=:手牌号"_s;
    if (f.byName)
        sql += u" and 会员姓名 like :会员姓名 escape '!'"_s;
    sql += u" order by 消费主表.时间,流水号"_s;
    SqlQuery q(m_db, sql);
    // The range is half-open and runs to the start of the day after to. With from equal to to, it
    // covers exactly that one day.
    q.bind(u"时间1"_s, QDateTime(f.from, QTime(0, 0)));
    q.bind(u"时间2"_s, QDateTime(f.to.addDays(1), QTime(0, 0)));
    if (f.byRoom)
        q.bind(u"手牌号"_s, f.room.trimmed());
    if (f.byName) {
        // What was typed is matched as it is, wildcards included.
        QString name = f.name.trimmed();
        // '!' is doubled first, so the escapes added for % and _ are not escaped again. "50%_a"
        // becomes "50!%!_a" and is bound as "%50!%!_a%".
        name.replace(u"!"_s, u"!!"_s).replace(u"%"_s, u"!%"_s).replace(u"_"_s, u"!_"_s);
        q.bind(u"会员姓名"_s, u'%' + name + u'%');
    }
    q.exec();
    // Columns are looked up by the plain field names, which the to_char aliases keep.
    return QueryRows::read(q, billFields(), billMoneyFields());
}

QueryRows BusinessQuery::lines(const QString& billNo) const {
    // select * is narrowed to lineFields by read, which finds each field by name.
    SqlQuery q(m_db, u"select * from 消费详细 where 流水号=:流水号 order by ID"_s);
    q.bind(u"流水号"_s, billNo).exec();
    return QueryRows::read(q, lineFields(), lineMoneyFields());
}

QString BusinessQuery::reprintTemplate(const AppSettings& settings) {
    // An empty result for the style falls back to 结帐报表.frf.
    const QString styled = ReportCatalog::billTemplateForStyle(settings.billPrintStyle);
    return styled.isEmpty() ? u"结帐报表.frf"_s : styled;
}

ReportData BusinessQuery::reprint(const QString& billNo, const AppSettings& s) const {
    if (billNo.trimmed().isEmpty())
        throw HotelError(u"请先选择要补打的帐单！"_s);
    SqlQuery b(m_db, u"select * from 消费主表 where 流水号=:流水号"_s);
    b.bind(u"流水号"_s, billNo).exec();
    // Only the first matching row is used.
    if (!b.next())
        throw HotelError(u"帐单“%1”不存在！"_s.arg(billNo));
    ReportData d;
    // A null or invalid stamp gives an empty text rather than a formatted invalid date.
    auto when = [&](const QString& column) {
        const QDateTime t = b.dateTime(column);
        return t.isValid() ? DateText::displayDateTime(t, s.dateSeparator) : QString();
    };
    d.setVariable(u"酒店名称"_s, s.hotelName);
    d.setVariable(u"客房脚注1"_s, s.hotelPhone);
    d.setVariable(u"客房脚注2"_s, s.hotelAddress);
    d.setVariable(u"房间号"_s, b.text(u"手牌号"_s));
    d.setVariable(u"入住时间"_s, when(u"开单时间"_s));
    // 退房时间 and 结账日期 both come from the settlement stamp 时间.
    d.setVariable(u"退房时间"_s, when(u"时间"_s));
    d.setVariable(u"结账日期"_s, when(u"时间"_s));
    d.setVariable(u"押金"_s, b.money(u"押金"_s));
    d.setVariable(u"总计"_s, b.money(u"应收"_s));
    const QString cardNo = b.text(u"会员卡号"_s);
    d.setVariable(u"会员卡号"_s, cardNo);
    d.setVariable(u"账单号"_s, b.text(u"流水号"_s));
    d.setVariable(u"退款"_s, b.money(u"找零"_s));
    d.setVariable(u"找零"_s, b.money(u"找零"_s));
    d.setVariable(u"实收款"_s, b.money(u"实收"_s));
    // What of the deposit went back, as the check-out printed it.
    const QString kind = b.text(u"类型"_s);
    // beyond is what the deposit exceeds 应收 by; it is negative when more was owed than was
    // deposited.
    const Money deposit = b.money(u"押金"_s), beyond = deposit - b.money(u"应收"_s);
    // 免单 returns the whole deposit, and 会员卡 its 找零. 挂单, or any bill with 应收 above the deposit,
    // gives a default Money. Otherwise the excess is returned: a deposit of 500 against 应收 320
    // gives 180.
    d.setVariable(u"退还押金"_s, kind == u"免单"_s                          ? deposit
                                 : kind == u"会员卡"_s                      ? b.money(u"找零"_s)
                                 : kind == u"挂单"_s || beyond.isNegative() ? Money()
                                                                            : beyond);
    d.setVariable(u"客户姓名"_s, b.text(u"会员姓名"_s));
    d.setVariable(u"储值卡消费"_s, b.money(u"会员卡收取"_s));
    d.setVariable(u"现金收入"_s, b.money(u"现金收取"_s));
    d.setVariable(u"代金卷收入"_s, b.money(u"代金卷收取"_s));
    d.setVariable(u"信用卡收入"_s, b.money(u"信用卡收取"_s));
    d.setVariable(u"一卡通收入"_s, b.money(u"一卡通支付"_s));
    d.setVariable(u"收银员"_s, QString());
    d.setVariable(u"性别"_s, u"男"_s);
    // The bill stores no room price, balance or points of the time it was settled: those stay empty
    // rather than print a 0 or today's card figures under their names. Today's card figures have
    // names of their own.
    for (const QString& v : {u"预设房租单价"_s, u"实收房租单价"_s, u"房租打折"_s, u"会员余额"_s,
                             u"会员卡上次余额"_s, u"消费后积分"_s})
        d.setVariable(v, QString());
    // The current balance and points are set only when the bill has a card number and that card is
    // found; otherwise both variables are never set.
    if (!cardNo.isEmpty()) {
        SqlQuery c(m_db, u"select 储值金额,当前积分 from 会员卡表 where 卡号=:卡号"_s);
        c.bind(u"卡号"_s, cardNo).exec();
        if (c.next()) {
            d.setVariable(u"会员卡当前余额"_s, c.money(u"储值金额"_s));
            d.setVariable(u"会员卡当前积分"_s, c.money(u"当前积分"_s));
        }
    }
    // The column names and the line fields are the same four, so each added row lines up with
    // setColumns.
    d.setColumns({u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s});
    lines(billNo).addTo(d, {u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s});
    return d;
}

void BusinessQuery::exportXlsx(const QueryRows& bills, const QString& path) {
    QList<QStringList> rows;
    // texts() gives values in bills.fields order, which billTitles follows only when the rows were
    // read with billFields.
    for (int r = 0; r < bills.size(); ++r)
        rows << bills.texts(r);
    QList<bool> money;
    for (const QString& f : bills.fields)
        money << bills.moneyFields.contains(f);
    // Known money fields are flagged so that guessColumns types them as numbers. No Column gets
    // sum, so no totals row is written.
    XlsxExport::write(path, XlsxExport::sheetName(u"业务查询"_s),
                      XlsxExport::guessColumns(billTitles(), rows, money), rows);
}
