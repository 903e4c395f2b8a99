#pragma once

#include "core/money.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QVariant>

class SqlQuery;

// A read-only grid model filled from query rows. Money columns show their shortest form
// and sort by value; everything else sorts by its natural value (SortRole).
class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit RowsModel(QObject* parent = nullptr);

    // Column titles (what the header shows) and field names (what the rows hold).
    void setColumns(const QStringList& fields, const QStringList& titles = {});
    void setMoneyColumns(const QStringList& fields);
    // Rows whose money `quantityField` is below zero (the lines of a return) are drawn in red on
    // pink, so that they stand out by more than their minus sign.
    void setReturnMark(const QString& quantityField);
    bool isReturnRow(int row) const;
    static QColor returnText();
    static QColor returnBackground();
    // Replaces the rows with the query's remaining rows, by field name.
    void fill(SqlQuery& query);
    void setRows(const QList<QVariantList>& rows);

    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& field) const;
    QVariant raw(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    Money money(int row, const QString& field) const;
    Money columnSum(int column) const;
    bool isMoneyColumn(int column) const;
    // The columns the grid's footer sums, and its caption (kept here so exports can repeat them).
    void setFooterSums(const QStringList& fields, const QString& caption);
    const QStringList& footerSums() const { return m_footerSums; }
    const QString& footerCaption() const { return m_footerCaption; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_fields, m_titles;
    QStringList m_footerSums;
    QString m_footerCaption;
    QList<bool> m_money;
    int m_returnColumn = -1;
    QList<QVariantList> m_rows;
};
