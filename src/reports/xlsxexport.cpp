/*
 * Writes a grid of texts to an .xlsx workbook through libxlsxwriter, and guesses from column
 * titles and cell texts which columns should become numbers or date-times. guessColumns checks
 * every filled cell against the number and date patterns and the title word lists, and returns
 * Column descriptions. write takes those descriptions and builds one cell format and one bold
 * totals format per non-text column. It then writes the header row, then each row through a lambda
 * that falls back to a string cell when a text does not parse, then an optional totals row, then
 * column widths, a frozen header and an autofilter. The first libxlsxwriter error is kept in one
 * variable, which stops later writes; it is reported only after the workbook has been closed.
 */
#include "xlsxexport.h"

#include "core/hotelerror.h"
#include "core/money.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Each refused character and each control character below 32 becomes "_", and only then are the
// ends trimmed, so "a/b\t" with "/" refused gives "a_b_". The result can be empty; each caller
// substitutes its own default for that case.
QString sanitized(const QString& text, const QString& refused) {
    QString out;
    for (QChar c : text)
        out += (refused.contains(c) || c.unicode() < 32) ? u'_' : c;
    out = out.trimmed();
    return out;
}

// [[noreturn]] lets callers use fail() where a value or a return would otherwise be needed. The
// path is shown with the platform's separators.
[[noreturn]] void fail(const QString& path, const QString& why) {
    throw HotelError(u"无法导出到文件“%1”：%2"_s.arg(QDir::toNativeSeparators(path), why));
}

// Matched after plainNumber has removed commas, so "1,234.50" is accepted. "007" is refused, and
// so is any 13-digit whole part.
const QRegularExpression& numberPattern() {
    // No leading zero (those are codes) and at most twelve whole digits (longer ones are codes too).
    static const QRegularExpression re(u"^-?(0|[1-9][0-9]{0,11})(\\.([0-9]+))?$"_s);
    return re;
}

// Groups 4 to 6 take part only when a time follows the date, joined by a space or "T". The seconds
// are optional even when minutes are present.
const QRegularExpression& dateTimePattern() {
    static const QRegularExpression re(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?)?$"_s);
    return re;
}

// Shared by the guessing and by the writing, so a cell that guessColumns counted as a number
// parses the same way in put.
QString plainNumber(const QString& text) {
    QString t = text.trimmed();
    t.remove(u',');
    return t;
}

// The date-time a text shows; decimals as in Column (0 date, 1 minutes, 2 seconds), -1 when none.
int readDateTime(const QString& text, QDateTime* out) {
    // The text is trimmed before matching, so surrounding blanks do not turn a date-time column
    // into text.
    const QRegularExpressionMatch m = dateTimePattern().match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // An unmatched optional group can be reported as captured but empty, so emptiness is checked
    // as well.
    const bool hasTime = m.hasCaptured(4) && !m.captured(4).isEmpty();
    const bool hasSeconds = m.hasCaptured(6) && !m.captured(6).isEmpty();
    const QTime t =
        hasTime ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), hasSeconds ? m.captured(6).toInt() : 0)
                : QTime(0, 0);
    // A day that does not exist, such as day 30 of month 2, fails QDate::isValid. A year before
    // 1900 is refused as well. Either case makes the cell a string.
    if (!d.isValid() || !t.isValid() || d.year() < 1900)
        return -1;
    if (out)
        *out = QDateTime(d, t);
    // The result feeds Column::decimals and numberFormat directly: a text with seconds gives 2,
    // one with hh:mm gives 1, a bare date gives 0.
    return hasSeconds ? 2 : hasTime ? 1 : 0;
}

// A match anywhere in the title counts, so 单价 matches through 价 and 实收 through 收.
bool isMoneyTitle(const QString& title) {
    static const QRegularExpression re(u"金额|价|费|收|付|额|押金|找零|合计|总计|储值|抹零|优惠|房租"_s);
    return re.match(title).hasMatch();
}

bool isQuantityTitle(const QString& title) {
    return title.contains(u"数量"_s) || title.endsWith(u'数') || title.endsWith(u'量');
}

// Display width in character cells: CJK and other wide characters take two.
int displayWidth(const QString& text) {
    int w = 0;
    for (QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

// Bijective base 26: column 0 gives "A" and 25 gives "Z". For 26, c starts at 27 and emits 'A'; c
// then becomes 1 and emits another 'A', giving "AA".
QString columnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QByteArray numberFormat(const XlsxExport::Column& col) {
    if (col.kind == XlsxExport::Kind::DateTime)
        return col.decimals >= 2   ? "yyyy-mm-dd hh:mm:ss"
               : col.decimals == 1 ? "yyyy-mm-dd hh:mm"
                                   : "yyyy-mm-dd";
    QByteArray f = col.money ? "#,##0" : "0";
    if (col.decimals > 0)
        f += '.' + QByteArray(col.decimals, '0');
    return f;
}

} // namespace

// A leading apostrophe is replaced as well as the listed characters. The cut to 31 characters
// happens after sanitizing, and an empty result becomes "Sheet1".
QString XlsxExport::sheetName(const QString& windowTitle) {
    QString name = sanitized(windowTitle, u"[]:*?/\\"_s);
    if (name.startsWith(u'\''))
        name[0] = u'_';
    name = name.left(31);
    return name.isEmpty() ? u"Sheet1"_s : name;
}

// An empty title gives "导出.xlsx".
QString XlsxExport::fileName(const QString& windowTitle) {
    QString name = sanitized(windowTitle, u"<>:\"/\\|?*"_s);
    return (name.isEmpty() ? u"导出"_s : name) + u".xlsx"_s;
}

// Any listed word anywhere in the title counts, so 总流水号 and 信用卡号 stay text through 号.
bool XlsxExport::isCodeTitle(const QString& title) {
    static const QRegularExpression re(u"号|码|电话|手机|证件|房间|帐户|账户|编码|代码"_s);
    return re.match(title).hasMatch();
}

// Each column is judged on its own: empty cells are skipped, and every other cell must read as a
// number for Number, or as a date for DateTime.
QList<XlsxExport::Column> XlsxExport::guessColumns(const QStringList& titles, const QList<QStringList>& rows,
                                                   const QList<bool>& money) {
    QList<Column> out;
    for (int c = 0; c < titles.size(); ++c) {
        Column col;
        col.title = titles.at(c);
        // A money list shorter than titles leaves the remaining columns unflagged.
        const bool knownMoney = money.value(c, false);
        bool allNumbers = true, allDates = true, any = false;
        int decimals = 0, timeDecimals = 0;
        for (const QStringList& row : rows) {
            const QString text = row.value(c).trimmed();
            if (text.isEmpty())
                continue;
            any = true;
            const QRegularExpressionMatch m = numberPattern().match(plainNumber(text));
            Money parsed;
            // A flagged column is checked with Money::tryParse instead of the pattern. Decimals is
            // the longest fraction seen, so "12.5" and "3.125" give 3.
            if (knownMoney ? Money::tryParse(plainNumber(text), &parsed) : m.hasMatch()) {
                const int dot = plainNumber(text).indexOf(u'.');
                if (dot >= 0)
                    decimals = qMax(decimals, int(plainNumber(text).size()) - dot - 1);
            } else {
                allNumbers = false;
            }
            const int dt = readDateTime(text, nullptr);
            if (dt < 0)
                allDates = false;
            else
                timeDecimals = qMax(timeDecimals, dt);
        }
        // A flagged column becomes Number even when some of its cells failed to parse; put later
        // writes those cells as strings. A column with no filled cells stays Text unless it is
        // flagged.
        if (knownMoney || (any && allNumbers && !isCodeTitle(col.title))) {
            col.kind = Kind::Number;
            col.money = !isQuantityTitle(col.title) && (knownMoney || isMoneyTitle(col.title));
            // Money shows at least two places, and every column at most ten. So whole amounts give
            // 2, and a 12-digit fraction gives 10.
            col.decimals = qMin(col.money ? qMax(decimals, 2) : decimals, 10);
        } else if (any && allDates) {
            col.kind = Kind::DateTime;
            col.decimals = timeDecimals;
        }
        out << col;
    }
    return out;
}

void XlsxExport::write(const QString& path, const QString& sheet, const QStringList& headers,
                       const QList<QStringList>& rows) {
    // Every Column keeps Kind::Text and no sum, so each cell is written as a string and no totals
    // row appears.
    QList<Column> columns;
    for (const QString& h : headers)
        columns << Column{.title = h};
    write(path, sheet, columns, rows);
}

void XlsxExport::write(const QString& path, const QString& sheet, const QList<Column>& columns,
                       const QList<QStringList>& rows, const QString& sumCaption) {
    {
        // libxlsxwriter only tells at close time that the file cannot be written; find out first.
        QFile probe(path);
        // An existing file is kept after the probe; only a file the probe itself created is
        // removed.
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly))
            fail(path, probe.errorString());
        probe.close();
        if (!existed)
            probe.remove();
    }
    // A totals row is written only if some column sums or has its own formula and there is at
    // least one data row.
    bool sums = false;
    for (const Column& col : columns)
        sums = sums || col.sum || !col.totalFormula.isEmpty();
    sums = sums && !rows.isEmpty();
    // The header row and the totals row, when present, count against libxlsxwriter's row limit.
    if (rows.size() + (sums ? 2 : 1) > LXW_ROW_MAX)
        fail(path, u"行数超过表格上限"_s);
    // libxlsxwriter takes the path as bytes in the local file-name encoding.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        fail(path, u"无法创建工作簿"_s);
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName(sheet).toUtf8().constData());
    // A missing worksheet is turned into an error, so every later write, which checks err, is
    // skipped.
    lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // The three lists run parallel to columns. A Text column has a null cell format and plain bold
    // for its total.
    QList<lxw_format*> cellFormats, sumFormats;
    QList<int> widths;
    // The C locale parses with '.' as the decimal point, whatever the user's locale. The C locale
    // omits group separators by default; grouped clears that option, so shown money widths include
    // the commas that "#,##0" displays.
    const QLocale c = QLocale::c();
    for (const Column& col : columns) {
        lxw_format* f = nullptr;
        lxw_format* s = bold;
        if (col.kind != Kind::Text) {
            const QByteArray nf = numberFormat(col);
            f = workbook_add_format(wb);
            format_set_num_format(f, nf.constData());
            s = workbook_add_format(wb);
            format_set_num_format(s, nf.constData());
            format_set_bold(s);
        }
        cellFormats << f;
        sumFormats << s;
        widths << displayWidth(col.title);
    }
    // What a number cell shows, to size its column.
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions({});
    auto shown = [&](const Column& col, double v) {
        return (col.money ? grouped : c).toString(v, 'f', col.decimals);
    };
    // Row numbers are zero-based, with row 0 the header. Blank texts are skipped, and so are cells
    // beyond the last column.
    auto put = [&](int r, int col, const QString& text) {
        if (err != LXW_NO_ERROR || text.trimmed().isEmpty() || col >= columns.size())
            return;
        const Column& column = columns.at(col);
        const lxw_row_t row = lxw_row_t(r);
        const lxw_col_t cc = lxw_col_t(col);
        if (column.kind == Kind::Number) {
            bool ok = false;
            // A text that fails to parse falls through to the string write below rather than being
            // dropped.
            const double v = c.toDouble(plainNumber(text), &ok);
            if (ok) {
                err = worksheet_write_number(ws, row, cc, v, cellFormats.at(col));
                widths[col] = qMax(widths[col], displayWidth(shown(column, v)));
                return;
            }
        } else if (column.kind == Kind::DateTime) {
            QDateTime dt;
            if (readDateTime(text, &dt) >= 0) {
                lxw_datetime x{dt.date().year(), dt.date().month(),  dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                err = worksheet_write_datetime(ws, row, cc, &x, cellFormats.at(col));
                // A date cell's width is taken from its format length, e.g. 19 for "yyyy-mm-dd
                // hh:mm:ss".
                widths[col] = qMax(widths[col], int(numberFormat(column).size()));
                return;
            }
        }
        err = worksheet_write_string(ws, row, cc, text.toUtf8().constData(), nullptr);
        widths[col] = qMax(widths[col], displayWidth(text));
    };
    for (int col = 0; col < columns.size() && err == LXW_NO_ERROR; ++col)
        err = worksheet_write_string(ws, 0, lxw_col_t(col), columns.at(col).title.toUtf8().constData(), bold);
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows.at(r).size(); ++col)
            put(r + 1, col, rows.at(r).at(col));
    if (sums) {
        // last is the zero-based index of the totals row. With 3 data rows it is 4; that row is
        // numbered 5 in A1 terms, and the data are rows 2 to 4.
        const int last = int(rows.size()) + 1;
        // The caption goes in the first column only when that column has no total of its own.
        if (!columns.first().sum && columns.first().totalFormula.isEmpty() && !sumCaption.isEmpty() &&
            err == LXW_NO_ERROR)
            err = worksheet_write_string(ws, lxw_row_t(last), 0, sumCaption.toUtf8().constData(), bold);
        for (int col = 0; col < columns.size() && err == LXW_NO_ERROR; ++col) {
            const Column& column = columns.at(col);
            if (!column.totalFormula.isEmpty()) {
                QString own = column.totalFormula;
                // "{r}" becomes the totals row's A1 number, last + 1. totalValue is stored as the
                // cached result.
                own.replace(u"{r}"_s, QString::number(last + 1));
                const QByteArray formula = (u"="_s + own).toUtf8();
                err = worksheet_write_formula_num(ws, lxw_row_t(last), lxw_col_t(col), formula.constData(),
                                                  sumFormats.at(col), column.totalValue);
                widths[col] = qMax(widths[col], displayWidth(shown(column, column.totalValue)));
                continue;
            }
            if (!column.sum)
                continue;
            // The cached result is the exact sum, for readers that do not recalculate.
            Money exact;
            double total = 0;
            bool allExact = true;
            for (const QStringList& row : rows) {
                const QString t = plainNumber(row.value(col));
                if (t.isEmpty())
                    continue;
                Money m;
                if (allExact && Money::tryParse(t, &m)) {
                    try {
                        exact += m;
                    } catch (const HotelError&) {
                        allExact = false;
                    }
                } else {
                    allExact = false;
                }
                total += c.toDouble(t);
            }
            if (allExact)
                total = exact.toDouble();
            const QString name = columnName(col);
            // Column 3 with 3 data rows gives "=SUM(D2:D4)". %1 is replaced at both places by the
            // column letters.
            const QByteArray formula = u"=SUM(%1%2:%1%3)"_s.arg(name).arg(2).arg(last).toUtf8();
            err = worksheet_write_formula_num(ws, lxw_row_t(last), lxw_col_t(col), formula.constData(),
                                              sumFormats.at(col), total);
            widths[col] = qMax(widths[col], displayWidth(shown(column, total)));
        }
    }
    // The width is the widest content plus 2, bounded to 6 to 60 characters.
    for (int col = 0; col < columns.size() && err == LXW_NO_ERROR; ++col)
        err = worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), qBound(6, widths.at(col) + 2, 60),
                                   nullptr);
    if (err == LXW_NO_ERROR && ws) {
        worksheet_freeze_panes(ws, 1, 0);
        if (!columns.isEmpty())
            worksheet_autofilter(ws, 0, 0, lxw_row_t(rows.size()), lxw_col_t(columns.size() - 1));
    }
    // The workbook is closed even after an error, so it is always freed. An earlier write error is
    // reported before a close error.
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(err)));
    if (closed != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(closed)));
}
