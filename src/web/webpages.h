#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The pages' frame, style and the small script, all served by hotelweb itself: a phone on the
// hotel's own network loads nothing from outside it.
namespace WebPages {

// A whole page: one narrow column, Chinese. `refresh` adds the script that reloads the room
// list while it is on screen.
QByteArray page(const QString& title, const QString& body, bool refresh = false);
QString esc(const QString& text);
// A hidden form field.
QString hidden(const QString& name, const QString& value);
// "25分钟", "3小时5分", "2天4小时" since `since`; "时间不详" without a time.
QString duration(const QDateTime& since, const QDateTime& now);
// The floor of a room number: all digits but the last two ("1203" → "12楼"), else "其他".
QString floorOf(const QString& room);

QByteArray styleSheet();
QByteArray script();

} // namespace WebPages
