/*
 * Keeps top-level windows inside their screen's available area. install() puts one
 * application-wide Watcher event filter in place, and the Watcher calls fit() on each Show event
 * of a plain window or dialog. fit() first shrinks the size to the room left after the frame,
 * never below the minimum size, and then slides the framed rectangle back inside the area.
 * scrolling() wraps a body in a frameless, resizable scroll area, so a window whose minimum is
 * larger than the area can still be reached.
 */
#include "screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace ScreenFit {

namespace {

class Watcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            // Only windows and dialogs are fitted; popups, tool windows and other window types
            // pass untouched.
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                fit(w);
        }
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void install(QApplication& app) {
    // The static pointer makes every call after the first do nothing, so the filter is never
    // installed twice.
    static Watcher* watcher = nullptr;
    if (watcher)
        return;
    watcher = new Watcher(&app);
    app.installEventFilter(watcher);
}

void fit(QWidget* w) {
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QScreen* screen = w->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame, once known; before the first show there is none to go by.
    const QSize frame = w->frameGeometry().size() - w->size();
    const QSize room = area.size() - frame;
    const QSize least = w->minimumSize();
    // For example, a 1400×900 window on a 1280×720 area with a 0×30 frame gets room 1280×690 and
    // becomes 1280×690, unless its minimum size is larger.
    const QSize size = w->size().boundedTo(room).expandedTo(least);
    if (size != w->size())
        w->resize(size);
    QRect outer(w->pos(), size + frame);
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    // Left and top are checked last, so a framed window still larger than the area keeps its
    // top-left corner visible.
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    if (outer.topLeft() != w->pos())
        w->move(outer.topLeft());
}

QScrollArea* scrolling(QWidget* body, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(body->objectName().isEmpty() ? u"bodyScroll"_s : body->objectName() + u"Scroll"_s);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(body);
    area->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    return area;
}

} // namespace ScreenFit
