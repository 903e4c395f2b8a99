#pragma once

#include <QDateTime>
#include <QString>

// Date and time texts: the storage form "yyyy-MM-dd HH:mm:ss" and the dates shown
// to people with the date separator of the settings.
namespace DateText {

QString storage(const QDateTime& t);                          // "2026-12-11 08:30:00"
QString storageDate(const QDate& d);                          // "2026-12-11"
QString display(const QDate& d, QChar separator);             // "2026-12-11" or "2026/12/11"
QString displayDateTime(const QDateTime& t, QChar separator); // date + " hh:mm:ss"
// Reads "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss", with or without seconds or the time,
// or the ISO form with "T"; an invalid QDateTime when the text is none of these.
QDateTime parseDateTime(const QString& text);
// A date alone: "yyyy-MM-dd" (or with "/", or without leading zeros); an invalid QDate otherwise.
QDate parseDate(const QString& text);
// The one refusal of a date range whose start comes after its end. A range includes its last
// day, so a start equal to the end is one day.
inline const QString kRangeReversed = QStringLiteral("开始日期不能大于结束日期");
bool inOrder(const QDate& from, const QDate& to);
// HotelError(kRangeReversed) unless inOrder(from, to).
void requireRange(const QDate& from, const QDate& to);
// Reads exactly the storage form "yyyy-MM-dd HH:mm:ss" into its wall-clock parts; false for any
// other text. Rows are read by the thousand, and QDateTime::fromString parses its format each time.
bool readStorage(QStringView text, QDate* date, QTime* time);
// Whole calendar days from a's date to b's date (negative when b is earlier).
qint64 calendarDays(const QDate& a, const QDate& b);
// The short-date separator of the system locale ("-" when it cannot be told).
QChar systemDateSeparator();

} // namespace DateText
