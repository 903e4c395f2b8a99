/*
 * Turns any item model shown in a grid into an .xlsx file. table reads the header titles and
 * displayed cell texts through the model as it is seen, sorting proxies included. columns decides
 * each column's cell kind and which columns get a footer sum, and exportTo passes both to
 * XlsxExport::write. exportGrid wraps that with a save dialog, an error message and opening the
 * result.
 */
#include "gridexport.h"

#include "core/hotelerror.h"
#include "reports/xlsxexport.h"
#include "widgets/ui/filepicker.h"
#include "widgets/ui/rowsmodel.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

void GridExport::table(const QAbstractItemModel* model, QStringList* headers, QList<QStringList>* rows) {
    headers->clear();
    rows->clear();
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c)
        *headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << model->index(r, c).data(Qt::DisplayRole).toString();
        *rows << row;
    }
}

QList<XlsxExport::Column> GridExport::columns(const QAbstractItemModel* model, QString* sumCaption) {
    QStringList headers;
    QList<QStringList> rows;
    table(model, &headers, &rows);
    // Sorting proxies keep the columns; the grid's own model knows its amounts and footer.
    const QAbstractItemModel* source = model;
    // Proxies are unwrapped only to reach the RowsModel; headers and rows still come from the
    // outermost model, in its order.
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(source))
        source = proxy->sourceModel();
    const auto* rowsModel = qobject_cast<const RowsModel*>(source);
    QList<bool> money;
    for (int c = 0; c < headers.size(); ++c)
        money << (rowsModel && rowsModel->isMoneyColumn(c));
    QList<XlsxExport::Column> out = XlsxExport::guessColumns(headers, rows, money);
    if (sumCaption)
        sumCaption->clear();
    // Column c is matched to the source's field c only when the column counts agree. A proxy that
    // hides or adds columns leaves every sum off and the caption empty.
    if (rowsModel && rowsModel->columnCount() == headers.size()) {
        for (int c = 0; c < out.size(); ++c)
            out[c].sum = out[c].kind == XlsxExport::Kind::Number &&
                         rowsModel->footerSums().contains(rowsModel->fields().value(c));
        if (sumCaption)
            *sumCaption = rowsModel->footerCaption();
    }
    return out;
}

void GridExport::exportTo(const QAbstractItemModel* model, const QString& windowTitle, const QString& path) {
    QStringList headers;
    QList<QStringList> rows;
    table(model, &headers, &rows);
    QString caption;
    const QList<XlsxExport::Column> cols = columns(model, &caption);
    XlsxExport::write(path, windowTitle, cols, rows, caption);
}

bool GridExport::exportGrid(QWidget* parent, const QAbstractItemModel* model, const QString& windowTitle) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When there is no documents folder, the home folder is used instead.
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = FilePicker::saveFile(parent, u"导出到EXCEL"_s,
                                              QDir(folder).filePath(XlsxExport::fileName(windowTitle)),
                                              u"Excel 工作簿 (*.xlsx)"_s);
    if (path.isEmpty())
        return false;
    // A HotelError from the writer becomes a warning and a false return; other exceptions
    // propagate.
    try {
        exportTo(model, windowTitle, path);
    } catch (const HotelError& e) {
        QMessageBox::warning(parent, u"导出到EXCEL"_s, e.message());
        return false;
    }
    // Failing to open the file still returns true, because the file has been written and only a
    // program to view it is missing.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        QMessageBox::information(
            parent, u"导出到EXCEL"_s,
            u"已导出到“%1”，但没有找到打开表格文件的程序。"_s.arg(QDir::toNativeSeparators(path)));
    return true;
}
