/*
 * Builds the program's Qt-drawn file dialogs in detail view, sizes them to the screen, and runs
 * them modally through UiPrompt::runModal. create sets the accept and file modes for each Kind. It
 * also hooks fitColumns to two triggers: the file system model finishing a folder, and a
 * ColumnFitter that watches the list's viewport for show and resize events. fitColumns sizes the
 * side columns to their contents and gives the name column the remaining width. Each wrapper
 * function owns its dialog through a unique_ptr for the length of one run.
 */
#include "filepicker.h"

#include "uiprompt.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <memory>

using namespace Qt::StringLiterals;

namespace FilePicker {

namespace {

// The largest the picker opens at: beyond this a longer name list is no easier to read.
constexpr int kMaxWidth = 1100, kMaxHeight = 700;

// Re-fits the columns whenever the list's viewport is shown or resized; it is parented to the
// dialog, so it is deleted together with it.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QFileDialog* d) : QObject(d), m_dialog(d) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Resize) {
            // After the view has its final width: the layout settles once the show is handled.
            QTimer::singleShot(0, m_dialog, [d = m_dialog] { fitColumns(d); });
        }
        // The filter only observes and passes every event on.
        return QObject::eventFilter(watched, e);
    }

private:
    QFileDialog* m_dialog;
};

void sizeForScreen(QFileDialog* d) {
    // Prefers the parent's screen so the picker is sized for the screen of the window it opens
    // over.
    QScreen* screen = d->parentWidget() ? d->parentWidget()->screen() : d->screen();
    if (!screen)
        return;
    const QSize area = screen->availableGeometry().size();
    // Takes 85% of the free area, capped at the maximum size. Example: 1920×1040 free gives
    // 1632×884, which is capped to 1100×700; 1280×680 free gives 1088×578.
    d->resize(qMin(area.width() * 85 / 100, kMaxWidth), qMin(area.height() * 85 / 100, kMaxHeight));
}

} // namespace

QFileDialog* create(QWidget* parent, Kind kind, const QString& caption, const QString& path,
                    const QString& filter) {
    auto* d = new QFileDialog(parent, caption, path, filter);
    d->setObjectName(u"filePicker"_s);
    // The tree view and file system model looked up below belong to the widget-based dialog, so
    // the native dialog would give fitColumns nothing to fit.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setViewMode(QFileDialog::Detail);
    switch (kind) {
    case Kind::Save:
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setFileMode(QFileDialog::AnyFile);
        break;
    case Kind::Open:
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::ExistingFile);
        break;
    case Kind::Folder:
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFileMode(QFileDialog::Directory);
        d->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    sizeForScreen(d);
    // A folder's entries arrive after it is read, so the columns are fitted again each time a
    // folder finishes loading.
    if (auto* model = d->findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, d, [d] { fitColumns(d); });
    if (QTreeView* tree = d->findChild<QTreeView*>(u"treeView"_s))
        tree->viewport()->installEventFilter(new ColumnFitter(d));
    return d;
}

void fitColumns(QFileDialog* d) {
    QTreeView* tree = d->findChild<QTreeView*>(u"treeView"_s);
    if (!tree || !tree->model())
        return;
    QHeaderView* header = tree->header();
    // With stretching on, leftover width would go to the last column; turning it off lets column 0
    // take that width instead.
    header->setStretchLastSection(false);
    const int columns = header->count();
    int others = 0;
    // Column 0 is the name column and is sized last; hidden columns are skipped and not counted in
    // `others`.
    for (int c = 1; c < columns; ++c) {
        if (header->isSectionHidden(c))
            continue;
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        tree->resizeColumnToContents(c);
        others += header->sectionSize(c);
    }
    // The name column takes the rest of the view, and never less than its longest name.
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    tree->resizeColumnToContents(0);
    const int need = header->sectionSize(0);
    // Example: a viewport of 900 with others at 300 and names needing 400 gives 600; if the names
    // need 700, the column gets 700 and the list scrolls sideways.
    header->resizeSection(0, qMax(need, tree->viewport()->width() - others));
}

QString run(QFileDialog* d, QString* selectedFilter) {
    // Cancelling and accepting with nothing selected both return an empty string, and
    // selectedFilter is then left untouched.
    if (UiPrompt::runModal(d) != QDialog::Accepted || d->selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = d->selectedNameFilter();
    // Only the first of the selected files is returned.
    return d->selectedFiles().constFirst();
}

QString saveFile(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                 QString* selectedFilter) {
    // The unique_ptr deletes the dialog on return, so each call builds a fresh picker.
    std::unique_ptr<QFileDialog> d(create(parent, Kind::Save, caption, path, filter));
    return run(d.get(), selectedFilter);
}

QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    std::unique_ptr<QFileDialog> d(create(parent, Kind::Open, caption, folder, filter));
    return run(d.get());
}

QString folder(QWidget* parent, const QString& caption, const QString& folder) {
    std::unique_ptr<QFileDialog> d(create(parent, Kind::Folder, caption, folder));
    return run(d.get());
}

} // namespace FilePicker
