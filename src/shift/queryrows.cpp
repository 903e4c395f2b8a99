/*
 * Holds query results as a fixed list of fields with one QVariant row each: money fields are
 * stored as Money's raw integer and dates as text. Rows are handed back by row number and field
 * name as text, Money, sums, whole text rows, or rows for a ReportData. read fills the object from
 * an executed SqlQuery; the accessors find fields by name through indexOf.
 */
#include "queryrows.h"

#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "reports/reportdata.h"

using namespace Qt::StringLiterals;

QueryRows QueryRows::read(SqlQuery& q, const QStringList& fields, const QStringList& moneyFields) {
    QueryRows r;
    r.fields = fields;
    r.moneyFields = moneyFields;
    // Column positions once: looking a name up builds the result's record every time.
    const QStringList names = q.columnNames();
    QList<int> source;
    QList<bool> money;
    for (const QString& f : fields) {
        int at = -1;
        for (int i = 0; i < names.size() && at < 0; ++i)
            if (names[i].compare(f, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0)
            throw HotelError(u"查询结果中没有列 %1"_s.arg(f));
        source << at;
        money << moneyFields.contains(f);
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            // A null stays null, so text() gives empty and money() a default Money for it.
            const QVariant v = q.value(source[c]);
            if (v.isNull())
                row << QVariant();
            else if (money[c])
                row << QVariant::fromValue(SqlQuery::moneyFromVariant(v).raw());
            else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                row << SqlQuery::textFromVariant(v);
            else
                row << v;
        }
        r.rows << row;
    }
    return r;
}

QString QueryRows::text(int row, const QString& field) const {
    const int i = indexOf(field);
    if (i < 0 || row < 0 || row >= rows.size())
        return {};
    const QVariant& v = rows[row][i];
    if (v.isNull())
        return {};
    // Money fields go back through Money::toString, so the texts use Money's own formatting.
    return moneyFields.contains(field) ? Money::fromRaw(v.toLongLong()).toString() : v.toString();
}

Money QueryRows::money(int row, const QString& field) const {
    const int i = indexOf(field);
    if (i < 0 || row < 0 || row >= rows.size() || rows[row][i].isNull())
        return {};
    return Money::fromRaw(rows[row][i].toLongLong());
}

// An unknown field adds only default Money values.
Money QueryRows::sum(const QString& field) const {
    Money total;
    for (int r = 0; r < size(); ++r)
        total += money(r, field);
    return total;
}

QStringList QueryRows::texts(int row) const {
    QStringList out;
    for (const QString& f : fields)
        out << text(row, f);
    return out;
}

// Adds one ReportData row per result row, with the texts of sourceFields in their given order; an
// unknown field gives an empty text.
void QueryRows::addTo(ReportData& data, const QStringList& sourceFields) const {
    for (int r = 0; r < size(); ++r) {
        QStringList values;
        for (const QString& f : sourceFields)
            values << text(r, f);
        data.addRow(values);
    }
}
