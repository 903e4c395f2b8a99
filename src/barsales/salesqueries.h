#pragma once

#include "core/money.h"
#include "reports/reportdata.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbSession;
struct AppSettings;

// The sales queries over the settled bill lines (消费详细) of bar sales and room bills alike: the
// summary per item (商品销售汇总) and the lines of the bills settled in a period (销售产品查询).
// Read-only. A range of days covers the first day 00:00 up to, not including, the day after the
// last; names are bound, never spliced into the statement.
class SalesQueries {
public:
    static inline const QString kAll = QStringLiteral("全部");

    struct Range {
        QDate from, to;
    };
    struct SummaryRow {
        QString item;
        Money quantity, amount;
    };
    struct LineRow {
        qint64 totalNo = 0;
        QString billNo, item, technician;
        Money price, quantity, amount;
        QDateTime date; // 消费日期
    };

    explicit SalesQueries(const DbSession& db) : m_db(db) {}

    // Quantity and amount per item, by 消费日期 within the range (all lines without one).
    QList<SummaryRow> summary(const std::optional<Range>& range) const;
    // The lines of the bills settled (消费主表.时间) within the range; with a category, only its
    // goods, or only `item` when it is neither empty nor "全部".
    QList<LineRow> lines(const Range& range, const QString& category = QString(),
                         const QString& item = QString()) const;

    QStringList categories() const;
    QStringList items(const QString& category) const;

    // The variables and rows of 商品销售汇总.
    static ReportData summaryReport(const QList<SummaryRow>& rows, const std::optional<Range>& range,
                                    const AppSettings& settings, const QDateTime& printedAt);

private:
    static void check(const Range& r);
    const DbSession& m_db;
};
