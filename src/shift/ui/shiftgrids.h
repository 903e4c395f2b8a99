#pragma once

#include <QString>
#include <QStringList>

class DataGrid;
class QWidget;
struct QueryRows;

// The grids of the handover and business query windows.
namespace ShiftGrids {

// A grid of these fields under these titles, money columns right-aligned, sums in the footer.
DataGrid* make(QWidget* parent, const char* objectName, const QStringList& fields, const QStringList& titles,
               const QStringList& moneyFields, const QStringList& sumFields = {});
// Replaces the grid's rows (the rows' fields are the grid's, in the same order).
void show(DataGrid* grid, const QueryRows& rows);

} // namespace ShiftGrids
