#pragma once

#include <QString>

class QApplication;

// The program's look: Fusion with a calm palette, a Chinese UI font and a light style sheet.
// A hotel's own skin.qss, when present, is applied on top.
namespace AppStyle {

// The text size follows the desktop's (the application font's point size before the program
// sets its own); a hotel may set its own in sz.ini: [界面字号] 类型=12.
inline constexpr double kMinPointSize = 6, kMaxPointSize = 32, kFallbackPointSize = 10;
inline const QString kFontSizeSection = QStringLiteral("界面字号");

// The point size to use: the configured one when it is a number from kMinPointSize to
// kMaxPointSize, else the desktop's (kFallbackPointSize when the desktop gives none).
qreal pointSize(qreal desktop, const QString& configured);

// Style, palette, the CJK font at the desktop's size and the program's style sheet.
void apply(QApplication& app);
// After apply, once the hotel folder is known and before its skin: the size from its sz.ini.
// Returns the size set.
qreal applyHotelFont(QApplication& app, const QString& szIniPath);
// Appends the style sheet file to the program's; returns false when it cannot be read.
bool applySkin(QApplication& app, const QString& path);

} // namespace AppStyle
