/*
 * Routes every message, question and modal window through one of three paths in turn: the
 * unattended flag, which answers without showing anything, then the hooks held in one
 * function-local static Hooks, and only then a real QMessageBox or QDialog::exec. The flag and the
 * hooks are process-wide, so whoever sets hooks has to clear them again with clearHooks(). Message
 * boxes are built by showBox, which widens them to fit their caption.
 */
#include "uiprompt.h"

#include "core/appsettings.h"

#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

using namespace Qt::StringLiterals;

UiPrompt::Hooks& UiPrompt::hooks() {
    // Built on the first call and shared by every prompt; clearHooks() replaces it with a Hooks
    // whose functions are all empty.
    static Hooks h;
    return h;
}

namespace {
bool g_unattended = false;
}

void UiPrompt::setUnattended(bool on) {
    g_unattended = on;
}
bool UiPrompt::unattended() {
    return g_unattended;
}

void UiPrompt::setHooks(Hooks h) {
    hooks() = std::move(h);
}
void UiPrompt::setModalHook(std::function<int(QDialog* dialog)> modal) {
    hooks().modal = std::move(modal);
}
void UiPrompt::clearHooks() {
    hooks() = Hooks();
}

namespace {

// A message box as wide as its title, so the window manager never cuts the caption.
int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton deflt) {
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(deflt);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer takes a new bottom row spanning every column, so the box is at least the
        // caption's pixel width plus 160 wide; a layout that is not a grid gets no spacer.
        const int width = box.fontMetrics().horizontalAdvance(caption) + 160;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box.exec();
}

} // namespace

QString UiPrompt::title() {
    return AppSettings::instance().productName + u"酒店客房管理系统"_s;
}

void UiPrompt::info(QWidget* parent, const QString& text) {
    if (g_unattended) {
        qWarning("%s", qPrintable(text));
        return;
    }
    if (hooks().info) {
        hooks().info(text);
        return;
    }
    showBox(parent, QMessageBox::Information, title(), text, QMessageBox::Ok, QMessageBox::Ok);
}

void UiPrompt::warn(QWidget* parent, const QString& text) {
    if (g_unattended) {
        qWarning("%s", qPrintable(text));
        return;
    }
    // Warnings go to the same info hook as plain messages, so a hook sees both in one list and
    // cannot tell them apart.
    if (hooks().info) {
        hooks().info(text);
        return;
    }
    showBox(parent, QMessageBox::Warning, title(), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool UiPrompt::confirm(QWidget* parent, const QString& caption, const QString& text) {
    if (g_unattended)
        return false;
    if (hooks().confirm)
        return hooks().confirm(caption, text);
    // Cancel is the default button, so Enter or closing the box yields false.
    return showBox(parent, QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                   QMessageBox::Cancel) == QMessageBox::Ok;
}

bool UiPrompt::yesNo(QWidget* parent, const QString& text) {
    if (g_unattended)
        return false;
    // Both kinds of question share the one confirm hook; yesNo passes the program title as its
    // caption.
    if (hooks().confirm)
        return hooks().confirm(title(), text);
    return showBox(parent, QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

int UiPrompt::runModal(QDialog* dialog) {
    if (g_unattended)
        return QDialog::Rejected;
    // The hook receives the dialog unshown, and its return value is taken as the dialog's result
    // in place of exec().
    if (hooks().modal)
        return hooks().modal(dialog);
    return dialog->exec();
}
