#include "uiprompt.h"

#include "core/appsettings.h"

#include <QDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

UiPrompt::Hooks& UiPrompt::hooks() {
    static Hooks h;
    return h;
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

QString UiPrompt::title() {
    return AppSettings::instance().productName + u"酒店客房管理系统"_s;
}

void UiPrompt::info(QWidget* parent, const QString& text) {
    if (hooks().info) {
        hooks().info(text);
        return;
    }
    QMessageBox::information(parent, title(), text);
}

bool UiPrompt::confirm(QWidget* parent, const QString& caption, const QString& text) {
    if (hooks().confirm)
        return hooks().confirm(caption, text);
    return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

bool UiPrompt::yesNo(QWidget* parent, const QString& text) {
    if (hooks().confirm)
        return hooks().confirm(title(), text);
    return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

int UiPrompt::runModal(QDialog* dialog) {
    if (hooks().modal)
        return hooks().modal(dialog);
    return dialog->exec();
}
