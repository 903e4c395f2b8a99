/*
 * Shows a RowsModel through a sort proxy in a read-only table where one row at a time is selected,
 * with an optional one-row footer table beneath it for column totals. Clicking a column header
 * steps that column through the grid's own sort states; the view's built-in sorting is not used.
 * The footer copies the view's column widths and horizontal scroll position, and it is rebuilt
 * whenever the model resets. Row signals report rows of the source model, so callers never deal
 * with proxy rows.
 */
#include "datagrid.h"

#include "rowsmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), m_model(new RowsModel(this)), m_proxy(new QSortFilterProxyModel(this)),
      m_view(new QTableView(this)), m_footer(new QTableWidget(this)) {
    // SortRole makes the proxy compare the model's stored values, so money sorts by its raw
    // integer and not by its formatted text.
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(RowsModel::SortRole);
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->setVisible(false);
    m_view->verticalHeader()->setDefaultSectionSize(26);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(true);
    // The indicator starts hidden because nothing is sorted until sortByTitle shows it.
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_footer->setRowCount(1);
    m_footer->horizontalHeader()->setVisible(false);
    m_footer->verticalHeader()->setVisible(false);
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->setFocusPolicy(Qt::NoFocus);
    // The footer's own scroll bars are off; it scrolls only through the connection to the view's
    // bar below.
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setFixedHeight(28);
    m_footer->setObjectName(u"footer"_s);
    m_footer->setStyleSheet(u"QTableWidget#footer { background: #eef3f8; font-weight: bold; }"_s);
    m_footer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // Header clicks go to sortByTitle; sorting is never enabled on the view itself, so this is the
    // only way the grid sorts.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::sortByTitle);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFooterWidths(); });
    // The footer's hidden bar follows the view's value, so footer cells stay under their columns
    // when the view scrolls sideways.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
    // A reset can change both the rows and the columns, so the sums and the footer's column count
    // are rebuilt.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::refreshFooter);
    // Both signals pass currentSourceRow(), which is -1 when no row is current.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&) { emit currentRowChanged(currentSourceRow()); });
    connect(m_view, &QTableView::activated, this,
            [this](const QModelIndex&) { emit activated(currentSourceRow()); });
}

// An empty list hides the footer, and refreshFooter then returns without touching it.
void DataGrid::setFooterSums(const QStringList& fields, const QString& caption) {
    m_sumFields = fields;
    m_caption = caption;
    m_model->setFooterSums(fields, caption);
    m_footer->setVisible(!fields.isEmpty());
    refreshFooter();
}

void DataGrid::refreshFooter() {
    if (m_sumFields.isEmpty())
        return;
    const int columns = m_model->columnCount();
    m_footer->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        QString text;
        if (c == 0)
            text = m_caption;
        // A summed column overwrites the caption, so the caption is lost when column 0 is summed.
        // Example: fields ["name","amount"] with sums ["amount"] give the caption in cell 0 and
        // the amount total in cell 1.
        if (m_sumFields.contains(m_model->fields().value(c)))
            text = m_model->columnSum(c).toString();
        auto* item = new QTableWidgetItem(text);
        // Total cells use the same alignment as the column's cells in the model, so totals line up
        // with the figures above them.
        item->setTextAlignment(m_model->isMoneyColumn(c) ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
        m_footer->setItem(0, c, item);
    }
    // The new footer columns are created at default width and must take the view's current widths.
    syncFooterWidths();
}

void DataGrid::syncFooterWidths() {
    // After refreshFooter the footer has as many columns as the view, and each width is copied by
    // index.
    for (int c = 0; c < m_footer->columnCount(); ++c)
        m_footer->setColumnWidth(c, m_view->columnWidth(c));
}

int DataGrid::currentSourceRow() const {
    const QModelIndex idx = m_view->currentIndex();
    // The view holds proxy indexes; mapping back gives the model row, which does not change with
    // sorting.
    return idx.isValid() ? m_proxy->mapToSource(idx).row() : -1;
}

void DataGrid::sortByTitle(int column) {
    if (column < 0 || column >= m_model->columnCount())
        return;
    // The wait cursor is always restored at the end, because nothing returns between the two
    // calls.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A second click on the same column advances the state through nextSortState; a new column
    // always starts at 1. State 0 is unsorted, 1 is ascending, and any other value is descending.
    m_sortState = column == m_sortColumn ? nextSortState(m_sortState) : 1;
    m_sortColumn = column;
    QHeaderView* header = m_view->horizontalHeader();
    if (m_sortState == 0) {
        // Sorting by column -1 returns the proxy to the source model's order, and invalidate
        // re-maps the rows.
        m_proxy->sort(-1);
        m_proxy->invalidate();
        header->setSortIndicatorShown(false);
    } else {
        const Qt::SortOrder order = m_sortState == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
        m_proxy->sort(column, order);
        header->setSortIndicator(column, order);
        header->setSortIndicatorShown(true);
    }
    QApplication::restoreOverrideCursor();
}
