#pragma once

#include "core/money.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class SqlQuery;
class ReportData;

// The rows of a read query as the windows, hotelctl and reports take them: money columns as raw
// ten-thousandths (what RowsModel shows), date-times as storage text, everything else as stored.
struct QueryRows {
    QStringList fields;
    QStringList moneyFields;
    QList<QVariantList> rows;

    // Reads the query's remaining rows; `fields` are result column names.
    static QueryRows read(SqlQuery& q, const QStringList& fields, const QStringList& moneyFields);

    int size() const { return int(rows.size()); }
    int indexOf(const QString& field) const { return int(fields.indexOf(field)); }
    QString text(int row, const QString& field) const;
    Money money(int row, const QString& field) const;
    Money sum(const QString& field) const;
    // One row of texts in the order of `fields`, money in its shortest form.
    QStringList texts(int row) const;
    // Report rows under the given column names, taken from `sourceFields` in the same order.
    void addTo(ReportData& data, const QStringList& sourceFields) const;
};
