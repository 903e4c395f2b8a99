#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The file and folder pickers of the program (backup, restore, export, pictures). They are the
// program's own dialogs rather than the desktop's, so that they look and size the same on every
// desk: as large as the screen's free area comfortably allows, in the detail view, with the name
// column given what the names need and the size, type and date columns what theirs need.
// They run through UiPrompt::runModal, so window tests can answer them.
namespace FilePicker {

enum class Kind { Save, Open, Folder };

// The picker the functions below show; the caller owns it.
QFileDialog* create(QWidget* parent, Kind kind, const QString& caption, const QString& path,
                    const QString& filter = QString());

// Shows `d` modally; the chosen path, or empty when it was cancelled.
QString run(QFileDialog* d, QString* selectedFilter = nullptr);

QString saveFile(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                 QString* selectedFilter = nullptr);
QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString folder(QWidget* parent, const QString& caption, const QString& folder);

// Lays the detail view's columns out again for what it shows now (done by itself when the
// picker is shown and whenever a folder has been read).
void fitColumns(QFileDialog* d);

} // namespace FilePicker
