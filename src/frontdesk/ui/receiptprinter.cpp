/*
 * Previews the room-opening receipt from its template. Once a hook is set, the template name and
 * data go to the hook instead and nothing is shown.
 */
#include "receiptprinter.h"

#include "reports/ui/reportpreview.h"

using namespace Qt::StringLiterals;

namespace {
const QString kTemplate = u"客房开单小票.html"_s;
}

ReceiptPrinter::Hook& ReceiptPrinter::hook() {
    static Hook h;
    return h;
}

void ReceiptPrinter::setHook(Hook h) {
    hook() = std::move(h);
}

void ReceiptPrinter::show(QWidget* parent, const QString& home, const ReportData& data) {
    if (hook()) {
        hook()(kTemplate, data);
        return;
    }
    ReportPreview::preview(parent, home, kTemplate, data);
}
