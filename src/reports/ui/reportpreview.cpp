/*
 * Shows reports in Qt's print preview or prints them on the default printer, turning each
 * HotelError into a warning box rather than letting it reach the caller. The file-based calls load
 * a ReportDocument and return false on failure. The document overload sets the dialog up through
 * arrange before running it.
 */
#include "reportpreview.h"

#include "core/hotelerror.h"
#include "reports/reportdocument.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

void showError(QWidget* parent, const HotelError& e) {
    QMessageBox::warning(parent, u"打印"_s, e.message());
}

} // namespace

void ReportPreview::preview(QWidget* parent, const ReportDocument& doc) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc.pageLayout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"打印预览 - "_s + doc.templateName());
    // The lambda holds doc and dialog by reference, which is valid because exec() below blocks
    // until the dialog closes; a print error is caught here and shown over the dialog, so it never
    // leaves the slot.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&doc, &dialog](QPrinter* p) {
        try {
            doc.print(p);
        } catch (const HotelError& e) {
            showError(&dialog, e);
        }
    });
    arrange(dialog);
    dialog.exec();
}

QAction* ReportPreview::arrange(QPrintPreviewDialog& dialog) {
    // The dialog's own tool bar ends with Page setup and Print; at a small size Print is cut off.
    QAction* print = nullptr;
    // Print is found by its text as Qt translates it for the dialog, so the match holds in the
    // program's installed language.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    auto* bar = dialog.findChild<QToolBar*>();
    if (bar) {
        for (QAction* a : bar->actions()) {
            if (a->text() == printText) {
                print = a;
                break;
            }
        }
        // Print is already on the bar, so insertAction moves it to the front; the separator then
        // goes before what is now the second tool.
        if (print && bar->actions().first() != print) {
            bar->insertAction(bar->actions().first(), print);
            bar->insertSeparator(bar->actions().at(1));
        }
    }
    // The zoom box is sized for "100%": a zoom such as 108.4% lost its first digit.
    if (bar) {
        for (auto* zoom : bar->findChildren<QComboBox*>()) {
            zoom->setMinimumContentsLength(7);
            zoom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // Wide enough for the text "1000.0%" plus a fixed 36 pixels.
            zoom->setMinimumWidth(zoom->fontMetrics().horizontalAdvance(u"1000.0%"_s) + 36);
        }
    }
    if (print) {
        print->setShortcut(QKeySequence::Print);
        print->setToolTip(print->text() + u" (Ctrl+P)"_s);
    }
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Nine tenths of the free area, e.g. 1920×1040 gives 1728×936; the dialog is then
        // maximized, so this is the size it returns to when restored.
        dialog.resize(avail.width() * 9 / 10, avail.height() * 9 / 10);
    }
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    return print;
}

bool ReportPreview::preview(QWidget* parent, const QString& home, const QString& fileName,
                            const ReportData& data) {
    try {
        const auto doc = ReportDocument::fromFile(home, fileName, data);
        preview(parent, *doc);
        return true;
    } catch (const HotelError& e) {
        showError(parent, e);
        return false;
    }
}

bool ReportPreview::printDirect(QWidget* parent, const QString& home, const QString& fileName,
                                const ReportData& data) {
    try {
        ReportDocument::fromFile(home, fileName, data)->printToDefaultPrinter();
        return true;
    } catch (const HotelError& e) {
        showError(parent, e);
        return false;
    }
}
