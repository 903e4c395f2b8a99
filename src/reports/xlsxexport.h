#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A grid written to an .xlsx workbook: one sheet named after the window, a header row of the
// column titles, then one row per record.
class XlsxExport {
public:
    enum class Kind {
        Text,     // written as shown: codes keep their leading zeros and every digit
        Number,   // a number with a format showing `decimals` places
        DateTime, // a date-time cell; `decimals` 0: date only, 1: minutes, 2: seconds
    };
    struct Column {
        QString title;
        Kind kind = Kind::Text;
        int decimals = 0;
        bool money = false; // thousands separators, at least two places
        bool sum = false;   // the last row sums this column with a formula
        // Instead of the sum: the last row's own formula, "{r}" standing for that row's number
        // (a ratio of two summed columns), and the value it gives.
        QString totalFormula = {};
        double totalValue = 0;
    };

    // Every value as text, exactly as shown.
    static void write(const QString& path, const QString& sheetName, const QStringList& headers,
                      const QList<QStringList>& rows);
    // Cells of the columns' kinds, columns as wide as their content, and when any column sums,
    // a last row of SUM formulas captioned `sumCaption`. Throws a HotelError naming the file when
    // it cannot be written.
    static void write(const QString& path, const QString& sheetName, const QList<Column>& columns,
                      const QList<QStringList>& rows, const QString& sumCaption = QString());

    // The kinds the shown texts allow: `money` marks columns known to hold amounts or quantities.
    // Codes (bill, room, card, phone, ID numbers) stay text by their title or by a leading zero;
    // a column is a number or a date-time only when every filled cell reads as one.
    static QList<Column> guessColumns(const QStringList& titles, const QList<QStringList>& rows,
                                      const QList<bool>& money = {});
    // True for titles of columns holding codes that must keep their digits.
    static bool isCodeTitle(const QString& title);

    // A sheet name the spreadsheet accepts: at most 31 characters, none of []:*?/\ .
    static QString sheetName(const QString& windowTitle);
    // A file name made of the window's title: characters a file system refuses become "_".
    static QString fileName(const QString& windowTitle);
};
