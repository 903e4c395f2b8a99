#pragma once

class QApplication;
class QScrollArea;
class QWidget;

// Keeps every window of the program on its screen's free area (the screen less its panels): a
// window shown larger than that area is made as large as the area allows, and moved so that its
// frame starts inside it. A window whose layout cannot shrink that far puts its body in a scroll
// area (scrolling()).
namespace ScreenFit {

// Watches every top-level window of the application as it is shown.
void install(QApplication& app);

// Makes `w` fit the free area of its screen now (size first, then place).
void fit(QWidget* w);

// A frameless scroll area around `body` that scrolls only when the window is too small for it.
QScrollArea* scrolling(QWidget* body, QWidget* parent = nullptr);

} // namespace ScreenFit
