#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>

// Driving a window as a person does, for the window tests.
namespace WindowDriver {

// The child of that object name; a test that names a missing one stops at once, naming it.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Types into an edit the way a user does (textEdited fires), Chinese included.
inline void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    e->insert(text);
}

// With $HOTEL_TEST_SHOTS=DIR, keeps the window as drawn in DIR/name.png, for a person to look at.
inline void saveShot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("HOTEL_TEST_SHOTS");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents(); // let the layouts settle first
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace WindowDriver
