/*
 * Finds and selects rows of a DataGrid by field value, translating between the model's row numbers
 * and the view's sorted rows through the grid's proxy. Values are compared through
 * RowsModel::text, so money fields are compared in their formatted form.
 */
#include "gridrows.h"

#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"

#include <QSortFilterProxyModel>
#include <QTableView>

namespace GridRows {

namespace {

void selectViewRow(DataGrid* grid, int viewRow) {
    QTableView* view = grid->view();
    const QModelIndex index = view->model()->index(viewRow, 0);
    // Setting the current index fires the grid's currentRowChanged; selectRow then highlights the
    // whole row.
    view->setCurrentIndex(index);
    view->selectRow(viewRow);
}

} // namespace

bool select(DataGrid* grid, const QString& field, const QString& value) {
    const int column = grid->model()->fieldIndex(field);
    if (column < 0)
        return false;
    // Rows are searched in model order, so "first" means the first row loaded, not the topmost row
    // in the current sort.
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->model()->text(r, field) != value)
            continue;
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(grid->view()->model());
        const QModelIndex source = grid->model()->index(r, column);
        // Without a proxy, the view shows the model's rows as they are.
        const int viewRow = proxy ? proxy->mapFromSource(source).row() : r;
        selectViewRow(grid, viewRow);
        return true;
    }
    return false;
}

void selectFirst(DataGrid* grid) {
    // Row 0 of the view's model is the topmost row under the current sort.
    if (grid->view()->model()->rowCount() > 0)
        selectViewRow(grid, 0);
}

QString current(const DataGrid* grid, const QString& field) {
    const int row = grid->currentSourceRow();
    return row < 0 ? QString() : grid->model()->text(row, field);
}

} // namespace GridRows
