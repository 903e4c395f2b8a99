/*
 * Runs read-only reports over 消费详细 and the catalogue tables, turning a range of days into a
 * half-open interval from the first day's midnight to the midnight after the last day. summary
 * groups lines by item, filtered on each line's 消费日期 when a range is given; lines keeps the lines
 * whose bill has its 消费主表.时间 in the range, optionally narrowed to one item or one category. check
 * validates a range before either query runs, and summaryReport only formats rows already fetched.
 */
#include "salesqueries.h"

#include "core/appsettings.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace {

// Midnight at the start of the day; e.g. a range from the 3rd to the 5th binds the 3rd 00:00 and
// the 6th 00:00, so all of the 5th is included.
QDateTime start(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

} // namespace

// Invalid dates are refused here, before requireRange judges the pair.
void SalesQueries::check(const Range& r) {
    if (!r.from.isValid() || !r.to.isValid())
        throw HotelError(u"日期不正确！！"_s);
    DateText::requireRange(r.from, r.to);
}

QList<SalesQueries::SummaryRow> SalesQueries::summary(const std::optional<Range>& range) const {
    // The 1=1 lets the date condition be appended with "and" or left out; without a range every
    // line is summed.
    QString sql = u"select 消费项目,sum(消费数量) as 总数量,sum(金额) as 总金额 from 消费详细 where 1=1"_s;
    if (range) {
        check(*range);
        sql += u" and 消费日期>=:sj1 and 消费日期<:sj2"_s;
    }
    sql += u" group by 消费项目 order by 消费项目"_s;
    SqlQuery q(m_db, sql);
    if (range)
        q.bind(u"sj1"_s, start(range->from)).bind(u"sj2"_s, start(range->to.addDays(1)));
    q.exec();
    QList<SummaryRow> out;
    while (q.next())
        out << SummaryRow{q.text(0), q.money(1), q.money(2)};
    return out;
}

QList<SalesQueries::LineRow> SalesQueries::lines(const Range& range, const QString& category,
                                                 const QString& item) const {
    check(range);
    QString sql =
        u"select 总流水号,流水号,消费项目,单价,消费数量,金额,技师,消费日期 from 消费详细 where 流水号 in "
        "(select 流水号 from 消费主表 where 时间>=:时间1 and 时间<:时间2)"_s;
    // An item other than 全部 takes precedence over the category, so passing both filters by the
    // item alone; 全部 together with a category filters by the category.
    const bool byItem = !item.isEmpty() && item != kAll;
    if (byItem)
        sql += u" and 消费项目=:消费项目"_s;
    else if (!category.isEmpty())
        sql += u" and 消费项目 in (select 项目名称 from 酒店服务项目 where 项目类别=:项目类别)"_s;
    // Ordering by 总流水号 then ID keeps each bill's lines together.
    sql += u" order by 总流水号,ID"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"时间1"_s, start(range.from)).bind(u"时间2"_s, start(range.to.addDays(1)));
    if (byItem)
        q.bind(u"消费项目"_s, item);
    else if (!category.isEmpty())
        q.bind(u"项目类别"_s, category);
    q.exec();
    QList<LineRow> out;
    while (q.next()) {
        LineRow r;
        r.totalNo = q.value(0).toLongLong();
        r.billNo = q.text(1);
        r.item = q.text(2);
        r.price = q.money(3);
        r.quantity = q.money(4);
        r.amount = q.money(5);
        r.technician = q.text(6);
        r.date = SqlQuery::dateTimeFromVariant(q.value(7));
        out << r;
    }
    return out;
}

QStringList SalesQueries::categories() const {
    SqlQuery q(m_db, u"select 类别 from 酒店美容类别 order by 类别"_s);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

QStringList SalesQueries::items(const QString& category) const {
    SqlQuery q(m_db,
               u"select 项目名称 from 酒店服务项目 where 项目类别=:项目类别 order by 项目编号,项目名称"_s);
    q.bind(u"项目类别"_s, category).exec();
    // 全部 always comes first, so the item list offers "all", which lines reads as no item filter.
    QStringList out{kAll};
    while (q.next())
        out << q.text(0);
    return out;
}

ReportData SalesQueries::summaryReport(const QList<SummaryRow>& rows, const std::optional<Range>& range,
                                       const AppSettings& s, const QDateTime& printedAt) {
    ReportData d;
    QString period;
    if (range) {
        period = DateText::display(range->from, s.dateSeparator);
        // A single-day range prints one date; otherwise it prints the first and last dates joined
        // by a dash.
        if (range->to != range->from)
            period += u'-' + DateText::display(range->to, s.dateSeparator);
    }
    d.setVariable(u"汇总日期"_s, period);
    d.setVariable(u"打印时间"_s, DateText::displayDateTime(printedAt, s.dateSeparator));
    d.setVariable(u"操作员"_s, s.operatorName);
    d.setColumns({u"序号"_s, u"消费项目"_s, u"总数量"_s, u"总金额"_s});
    for (int i = 0; i < rows.size(); ++i)
        d.addRow(QStringList{QString::number(i + 1), rows[i].item, rows[i].quantity.toString(),
                             rows[i].amount.toString()});
    return d;
}
