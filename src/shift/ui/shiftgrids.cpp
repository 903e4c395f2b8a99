/*
 * Creates and fills the DataGrids used by the shift windows. make sets up columns, money columns
 * and optional footer sums once. show then replaces the rows, fits the columns to their contents
 * and recomputes the footer after every query.
 */
#include "shiftgrids.h"

#include "shift/queryrows.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace ShiftGrids {

DataGrid* make(QWidget* parent, const char* objectName, const QStringList& fields, const QStringList& titles,
               const QStringList& moneyFields, const QStringList& sumFields) {
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(objectName));
    // An empty title list makes the field names serve as column titles.
    g->model()->setColumns(fields, titles.isEmpty() ? fields : titles);
    g->model()->setMoneyColumns(moneyFields);
    // A footer is set up only when sum fields are given.
    if (!sumFields.isEmpty())
        g->setFooterSums(sumFields);
    return g;
}

void show(DataGrid* grid, const QueryRows& rows) {
    grid->model()->setRows(rows.rows);
    // Dates and times whole, not cut to "2026-03-…": the grid scrolls sideways instead.
    grid->view()->resizeColumnsToContents();
    // The footer is refreshed after the rows are replaced, so its sums are taken from the new
    // rows.
    grid->refreshFooter();
}

} // namespace ShiftGrids
