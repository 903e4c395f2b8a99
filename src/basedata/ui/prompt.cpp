/*
 * Shows message boxes, with an optional program-wide replacement. When a Handler is set, info,
 * yesNo and okCancel pass their Kind and text to it instead of opening a QMessageBox. When a
 * ModalHandler is set, runModal gives the dialog to it instead of calling exec. Both handlers are
 * function-local statics shared by every caller, and setting an empty one brings back the real
 * boxes.
 */
#include "prompt.h"

#include "core/appsettings.h"

#include <QDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

Prompt::Handler& handler() {
    static Prompt::Handler h;
    return h;
}

Prompt::ModalHandler& modalHandler() {
    static Prompt::ModalHandler h;
    return h;
}

// The product name from the settings, followed by a fixed suffix. info and yesNo use it as the
// title; okCancel takes its own caption.
QString title() {
    return AppSettings::instance().productName + u"酒店客房管理系统"_s;
}

} // namespace

void Prompt::setHandler(Handler h) {
    handler() = std::move(h);
}
void Prompt::setModalHandler(ModalHandler h) {
    modalHandler() = std::move(h);
}

void Prompt::info(QWidget* parent, const QString& text) {
    if (handler()) {
        // Whatever the handler returns is ignored for a plain notice.
        handler()(Kind::Info, text);
        return;
    }
    QMessageBox::information(parent, title(), text);
}

bool Prompt::yesNo(QWidget* parent, const QString& text) {
    if (handler())
        return handler()(Kind::YesNo, text);
    // No is the default button, so the answer is yes only when Yes is chosen explicitly.
    return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool Prompt::okCancel(QWidget* parent, const QString& caption, const QString& text) {
    if (handler())
        return handler()(Kind::OkCancel, text);
    return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

int Prompt::runModal(QDialog* dialog) {
    if (modalHandler())
        return modalHandler()(dialog);
    return dialog->exec();
}
