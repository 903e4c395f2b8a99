/*
 * Sets the application's look: the Fusion style, a fixed palette, the first installed CJK font and
 * a built-in style sheet sized to a base point size. apply must run first, because it records the
 * desktop's font size before the program overrides it. applyHotelFont resizes the base font from a
 * hotel's sz.ini, and applySkin appends a skin sheet. Each base-font change rebuilds the whole
 * sheet, so a skin must be appended after the last resize or it is lost.
 */
#include "appstyle.h"

#include "core/inifile.h"
#include "widgets/ui/screenfit.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace AppStyle {

namespace {

// The @MONEY@, @HINT@ and @TITLE@ markers are placeholders for point sizes, which sheet() fills in
// from the base size. Every other size in the sheet is fixed.
const char kSheet[] = R"(
QMainWindow, QDialog { background: #f3f5f7; }
QMenuBar { background: #ffffff; border-bottom: 1px solid #dde2e7; padding: 2px 6px; }
QMenuBar::item { padding: 5px 12px; border-radius: 4px; }
QMenuBar::item:selected { background: #e6eef7; }
QMenu { background: #ffffff; border: 1px solid #d5dbe1; padding: 4px; }
QMenu::item { padding: 6px 26px 6px 22px; border-radius: 3px; }
QMenu::item:selected { background: #2f6fb0; color: white; }
QMenu::item:disabled { color: #a8b0b8; }
QToolBar { background: #ffffff; border: none; border-bottom: 1px solid #dde2e7; padding: 4px 8px; spacing: 4px; }
QToolBar QToolButton { padding: 5px 10px; border-radius: 5px; color: #2b3640; }
QToolBar QToolButton:hover { background: #e6eef7; }
QToolBar QToolButton:disabled { color: #a8b0b8; }
QGroupBox { background: #ffffff; border: 1px solid #dde2e7; border-radius: 6px; margin-top: 14px;
            padding: 12px 8px 8px 8px; font-weight: 600; color: #2b3640; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #2f6fb0; }
QGroupBox QLabel { font-weight: normal; }
QTabWidget::pane { border: 1px solid #dde2e7; border-radius: 6px; background: #ffffff; top: -1px; }
QTabBar::tab { background: #e9edf1; color: #4a5561; padding: 6px 16px; border: 1px solid #dde2e7;
               border-bottom: none; border-top-left-radius: 5px; border-top-right-radius: 5px; margin-right: 2px; }
QTabBar::tab:selected { background: #ffffff; color: #1f5f9e; font-weight: 600; }
QTabBar::tab:hover:!selected { background: #f4f7fa; }
QListView { background: #ffffff; border: none; outline: 0; }
QListView::item { color: #2b3640; border-radius: 6px; padding: 2px; }
QListView::item:hover { background: #eef3f8; }
QListView::item:selected { background: #d6e6f7; color: #10345a; }
QTableView { background: #ffffff; alternate-background-color: #f7f9fb; gridline-color: #e6eaee;
             border: 1px solid #dde2e7; selection-background-color: #d6e6f7; selection-color: #10345a; }
QHeaderView::section { background: #eef1f4; color: #4a5561; padding: 5px 6px; border: none;
                       border-right: 1px solid #dde2e7; border-bottom: 1px solid #dde2e7; }
QLineEdit, QComboBox, QPlainTextEdit { background: #ffffff; border: 1px solid #c9d1d9;
             border-radius: 4px; padding: 4px 6px; selection-background-color: #2f6fb0; }
QLineEdit:focus, QComboBox:focus { border: 1px solid #2f6fb0; }
QPushButton { background: #ffffff; border: 1px solid #c3ccd5; border-radius: 4px; padding: 6px 18px; min-width: 64px; }
QPushButton:hover { background: #eef3f8; }
QPushButton:default { background: #2f6fb0; color: white; border-color: #2a629c; }
QPushButton:default:hover { background: #2a629c; }
QPushButton:disabled { color: #a8b0b8; }
QStatusBar { background: #ffffff; border-top: 1px solid #dde2e7; color: #4a5561; }
QStatusBar QLabel { padding: 2px 14px; border-right: 1px solid #e3e7eb; }
QLabel#moneyValue { font-size: @MONEY@pt; font-weight: 600; color: #1f5f9e; }
QLabel#gridFooter { background: #eef1f4; border: 1px solid #dde2e7; border-top: none; padding: 5px 10px; font-weight: 600; }
QLabel#hintLabel { color: #7a8590; font-size: @HINT@pt; }
QLabel#infoValue { color: #1c2731; }
QLabel#loginTitle { font-size: @TITLE@pt; font-weight: 600; color: #1f5f9e; padding: 6px 0 4px 0; }
QLabel#legendCount { color: #4a5561; font-weight: 600; }
)";

// The desktop's point size, read before the program sets its own font.
qreal g_desktopPointSize = -1;

// The program's sheet with its larger and smaller texts in proportion to the base size.
QString sheet(qreal base) {
    // Each size is the base multiplied by its factor, written with one decimal. With a base of 10,
    // money text is 16.0, hints are 9.0 and titles are 17.0.
    auto pt = [base](double factor) { return QString::number(base * factor, 'f', 1); };
    return QString::fromUtf8(kSheet)
        .replace(u"@MONEY@"_s, pt(1.6))
        .replace(u"@HINT@"_s, pt(0.9))
        .replace(u"@TITLE@"_s, pt(1.7));
}

// The font size and the sheet are replaced together, which drops any sheet appended earlier, such
// as a skin.
void setBaseFont(QApplication& app, qreal size) {
    QFont f = app.font();
    f.setPointSizeF(size);
    app.setFont(f);
    app.setStyleSheet(sheet(size));
}

} // namespace

// For example, "12" gives 12, while " 40 ", "abc" or an empty string fall back to the desktop
// size. The check accepts both ends of the range, so 6 and 32 are used as given.
qreal pointSize(qreal desktop, const QString& configured) {
    bool ok = false;
    const double own = configured.trimmed().toDouble(&ok);
    if (ok && own >= kMinPointSize && own <= kMaxPointSize)
        return own;
    // A desktop that sets its font in pixels reports no point size.
    return desktop > 0 ? desktop : kFallbackPointSize;
}

void apply(QApplication& app) {
    // The desktop size is read only on the first call, before app.setFont below replaces the
    // application font. A later call keeps that first reading.
    if (g_desktopPointSize < 0)
        g_desktopPointSize = QApplication::font().pointSizeF();
    app.setStyle(QStyleFactory::create(u"Fusion"_s));
    QFont f;
    // The first installed family in this list wins. If none is installed, f stays a
    // default-constructed QFont.
    for (const QString& family : {u"Noto Sans CJK SC"_s, u"WenQuanYi Zen Hei"_s, u"WenQuanYi Micro Hei"_s}) {
        if (QFontDatabase::hasFamily(family)) {
            f = QFont(family);
            break;
        }
    }
    app.setFont(f);
    QPalette p = app.palette();
    p.setColor(QPalette::Window, QColor(0xf3f5f7));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2f6fb0));
    p.setColor(QPalette::Text, QColor(0x1c2731));
    p.setColor(QPalette::WindowText, QColor(0x2b3640));
    app.setPalette(p);
    // An empty configured size always falls through to the desktop size, or to the fallback size
    // when the desktop reports none.
    setBaseFont(app, pointSize(g_desktopPointSize, QString()));
    // A low screen (1366×768 with a panel, 1080 lines at 150 %) keeps every window on it.
    ScreenFit::install(app);
}

qreal applyHotelFont(QApplication& app, const QString& szIniPath) {
    // When the key is absent, the setting is an empty string, so the size stays the desktop's.
    const QString own = IniFile(szIniPath).setting(kFontSizeSection, u"类型"_s, QString());
    const qreal size = pointSize(g_desktopPointSize, own);
    setBaseFont(app, size);
    return size;
}

// A file that cannot be opened leaves the current sheet unchanged and returns false.
bool applySkin(QApplication& app, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The skin is appended after the program's sheet, so at equal specificity its rules take
    // precedence.
    app.setStyleSheet(app.styleSheet() + u'\n' + QString::fromUtf8(f.readAll()));
    return true;
}

} // namespace AppStyle
