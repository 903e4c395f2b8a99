#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Message boxes, confirmations and modal windows of the program go through here, so that
// window tests can answer them instead of blocking on a modal loop.
class UiPrompt {
public:
    struct Hooks {
        std::function<void(const QString& text)> info;
        // Answers both OK/Cancel and Yes/No questions; true for OK / Yes.
        std::function<bool(const QString& caption, const QString& text)> confirm;
        std::function<int(QDialog* dialog)> modal;
    };

    // A modal message with the program's fixed text.
    static void info(QWidget* parent, const QString& text);
    // A refusal or an error: the same message with the warning icon.
    static void warn(QWidget* parent, const QString& text);
    // An OK/Cancel box; true on OK.
    static bool confirm(QWidget* parent, const QString& caption, const QString& text);
    // A Yes/No box titled with the program's name; true on Yes.
    static bool yesNo(QWidget* parent, const QString& text);
    // Shows a window modally and returns its result.
    static int runModal(QDialog* dialog);

    // The caption of the program's own message boxes.
    static QString title();

    // While the program closes unattended (a logout or shutdown signal) nothing may wait for a
    // person: messages go to the error output, questions are answered No / Cancel and modal
    // windows are not shown (Rejected). Callers that must not ask at all test unattended().
    static void setUnattended(bool on);
    static bool unattended();

    static void setHooks(Hooks hooks);
    // Replaces only the modal-window hook, keeping the message hooks.
    static void setModalHook(std::function<int(QDialog* dialog)> modal);
    static void clearHooks();

private:
    static Hooks& hooks();
};
