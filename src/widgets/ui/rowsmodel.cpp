/*
 * A flat table model of rows loaded from an SqlQuery or set directly, with columns chosen by field
 * name and optional titles. Money columns hold Money's raw integer: DisplayRole formats it, while
 * SortRole and columnSum use the integer as it is. Date and date-time values become text when they
 * are loaded. Rows with a negative value in the return-mark column are drawn in the return
 * colours. Call setColumns first, then setMoneyColumns and setReturnMark, then fill or setRows.
 */
#include "rowsmodel.h"

#include "db/sqlquery.h"

RowsModel::RowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowsModel::setColumns(const QStringList& fields, const QStringList& titles) {
    beginResetModel();
    m_fields = fields;
    // Titles are used only when they match the fields one for one; otherwise the field names serve
    // as headers.
    m_titles = titles.size() == fields.size() ? titles : fields;
    // m_money is sized to the field count, so column indexes used in data and isMoneyColumn exist
    // in it; setColumns also drops any loaded rows.
    m_money = QList<bool>(fields.size(), false);
    m_rows.clear();
    endResetModel();
}

void RowsModel::setMoneyColumns(const QStringList& fields) {
    // Relies on m_money having m_fields' size, which setColumns sets up; this emits no reset or
    // data change.
    for (int i = 0; i < m_fields.size(); ++i)
        m_money[i] = fields.contains(m_fields[i]);
}

int RowsModel::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        // Comparison ignores case, and the first match wins.
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void RowsModel::fill(SqlQuery& query) {
    QList<QVariantList> rows;
    QList<int> source;
    const QStringList names = query.columnNames();
    for (const QString& f : m_fields) {
        int idx = -1;
        for (int i = 0; i < names.size(); ++i) {
            // Without a break, the last matching query column wins when names repeat; a field the
            // query lacks stays at -1.
            if (names[i].compare(f, Qt::CaseInsensitive) == 0)
                idx = i;
        }
        source << idx;
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(m_fields.size());
        for (int c = 0; c < m_fields.size(); ++c) {
            if (source[c] < 0) {
                // A field missing from the query gets a null value, which displays empty and
                // counts as 0 in money sums.
                row << QVariant();
                continue;
            }
            const QVariant v = query.value(source[c]);
            if (m_money[c])
                row << QVariant::fromValue(SqlQuery::moneyFromVariant(v).raw());
            else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                row << SqlQuery::textFromVariant(v);
            else
                row << v;
        }
        rows << row;
    }
    // The loaded rows replace the old ones all at once, with a single reset.
    setRows(rows);
}

void RowsModel::setRows(const QList<QVariantList>& rows) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QVariant RowsModel::raw(int row, const QString& field) const {
    const int c = fieldIndex(field);
    // An unknown field or an out-of-range row gives an invalid QVariant.
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row].value(c);
}

QString RowsModel::text(int row, const QString& field) const {
    const int c = fieldIndex(field);
    if (c >= 0 && m_money[c])
        return money(row, field).toString();
    return raw(row, field).toString();
}

Money RowsModel::money(int row, const QString& field) const {
    // An invalid or null value converts to 0, giving Money::fromRaw(0).
    return Money::fromRaw(raw(row, field).toLongLong());
}

bool RowsModel::isMoneyColumn(int column) const {
    return column >= 0 && column < m_money.size() && m_money[column];
}

void RowsModel::setFooterSums(const QStringList& fields, const QString& caption) {
    m_footerSums = fields;
    m_footerCaption = caption;
}

Money RowsModel::columnSum(int column) const {
    Money sum;
    // A column that is not money gives the default-constructed Money.
    if (!isMoneyColumn(column))
        return sum;
    for (const QVariantList& r : m_rows)
        sum += Money::fromRaw(r.value(column).toLongLong());
    return sum;
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    // Valid parents have no children, which keeps the model a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}
int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

void RowsModel::setReturnMark(const QString& quantityField) {
    // An unknown field gives -1, which turns return marking off.
    m_returnColumn = fieldIndex(quantityField);
}

bool RowsModel::isReturnRow(int row) const {
    if (m_returnColumn < 0 || row < 0 || row >= m_rows.size())
        return false;
    const QVariant v = m_rows[row].value(m_returnColumn);
    // Null values never mark a row; a quantity of -2 marks it, while 0 does not.
    return !v.isNull() && v.toLongLong() < 0;
}

QColor RowsModel::returnText() {
    return QColor(0xb3, 0x26, 0x1e);
}

QColor RowsModel::returnBackground() {
    return QColor(0xfd, 0xe8, 0xe6);
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant v = m_rows[index.row()].value(index.column());
    const bool money = m_money[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A null cell shows empty, even in a money column, instead of a zero amount.
        if (v.isNull())
            return QString();
        return money ? Money::fromRaw(v.toLongLong()).toString() : v.toString();
    case SortRole:
        // Sorting uses the stored value: raw integers for money and text for dates.
        return v;
    case Qt::TextAlignmentRole:
        return money ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                     : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        return isReturnRow(index.row()) ? QVariant(returnText()) : QVariant();
    case Qt::BackgroundRole:
        return isReturnRow(index.row()) ? QVariant(returnBackground()) : QVariant();
    default:
        return {};
    }
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display titles come from m_titles; every other request goes to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
