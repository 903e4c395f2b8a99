/*
 * Holds named text variables and a table of detail rows that templates are filled from. Columns
 * must be set before rows, because setColumns empties the row list. Every stored row is exactly as
 * wide as the columns.
 */
#include "reportdata.h"

#include "core/hotelerror.h"

using namespace Qt::StringLiterals;

void ReportData::setVariable(const QString& name, const QString& value) {
    m_variables.insert(name, value);
}

void ReportData::setColumns(const QStringList& columns) {
    m_columns = columns;
    m_rows.clear();
}

void ReportData::addRow(const QStringList& values) {
    // A row that is too long throws. A short row is padded with null strings: two values under
    // three columns give three cells, the last one null.
    if (values.size() > m_columns.size())
        throw HotelError(
            u"报表明细行的值比列多（%1 列，%2 个值）"_s.arg(m_columns.size()).arg(values.size()));
    QStringList row = values;
    while (row.size() < m_columns.size())
        row << QString();
    m_rows << row;
}

// The row starts as all null cells. A key that names no column throws before anything is appended.
void ReportData::addRow(const QMap<QString, QString>& values) {
    QStringList row(m_columns.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int i = m_columns.indexOf(it.key());
        if (i < 0)
            throw HotelError(u"报表明细没有列“%1”"_s.arg(it.key()));
        row[i] = it.value();
    }
    m_rows << row;
}

Money ReportData::columnSum(const QString& column) const {
    const int i = m_columns.indexOf(column);
    Money sum;
    // An unknown column gives a default-constructed Money. Cells that do not parse as money, such
    // as blanks or text, are skipped.
    if (i < 0)
        return sum;
    for (const QStringList& row : m_rows) {
        Money v;
        if (Money::tryParse(row.at(i), &v))
            sum += v;
    }
    return sum;
}

ReportData ReportData::fromTsv(const QByteArray& utf8) {
    ReportData data;
    QStringList lines = QString::fromUtf8(utf8).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // CRLF endings are accepted and trailing blank lines are dropped. The first line names the
    // columns, and any later line with more tabs than that line throws through addRow.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return data;
    data.setColumns(lines.takeFirst().split(u'\t'));
    for (const QString& l : lines)
        data.addRow(l.split(u'\t'));
    return data;
}
