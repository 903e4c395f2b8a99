/*
 * Fills a template's HTML from a ReportData. Bracketed placeholders are replaced by escaped
 * values, and each section between the 明细 comment markers is repeated once per data row, with that
 * row's cells available to it. expand walks the source band by band: a Substituter fills the text
 * between bands with no row and each band body with a row, collecting the names nothing supplies.
 * fillEmptyCells then pads empty table cells in the finished HTML. pathIn and load locate and read
 * the file a template is built from.
 */
#include "reporttemplate.h"

#include "core/hotelerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression& placeholderPattern() {
    // A name is 1 to 60 characters with no brackets, angle brackets, quotes or line breaks.
    // Bracketed text that spans a tag, such as [a<b>c], is therefore left as it is.
    static const QRegularExpression re(u"\\[([^\\[\\]<>\\r\\n\"]{1,60})\\]"_s);
    return re;
}

const QRegularExpression& bandPattern() {
    // The match is non-greedy, so several bands in one source are each matched separately. Spaces
    // around the markers are allowed.
    static const QRegularExpression re(u"<!--\\s*明细\\s*-->(.*?)<!--\\s*/\\s*明细\\s*-->"_s,
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Qt's rich text lays out whatever follows a table beside it, off the page, when the table's last
// cell is empty: the rule under a blank 证件号码 shrank to a dot at the edge. A cell with nothing but
// tags and spaces (as the designer saves it) gets a space inside its first element.
QString fillEmptyCells(const QString& html) {
    static const QRegularExpression cell(u"(<t[dh](?:\\s[^>]*)?>)(.*?)(</t[dh]\\s*>)"_s,
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(u"<[^>]*>"_s);
    QString out;
    out.reserve(html.size());
    qsizetype last = 0;
    auto it = cell.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        QString inner = m.captured(2);
        // Tags are stripped only from a copy, to test whether the cell is empty. The &nbsp; goes
        // before the first closing tag, so <td><b></b></td> becomes <td><b>&nbsp;</b></td>; when
        // there is no closing tag it goes at the end.
        if (QString(inner).remove(tag).trimmed().isEmpty()) {
            const qsizetype close = inner.indexOf(u"</"_s);
            inner.insert(close < 0 ? inner.size() : close, u"&nbsp;"_s);
        }
        out += QStringView(html).mid(last, m.capturedStart() - last);
        out += m.captured(1) + inner + m.captured(3);
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

const QString kSumPrefix = u"合计:"_s;
const QString kRowCount = u"行数"_s;
const QString kRowNumber = u"序号"_s;

struct Substituter {
    const ReportData& data;
    QStringList& unknown;

    // The value of a placeholder, or a null string when nothing supplies it.
    QString lookup(const QString& name, const QStringList* row, int rowNumber) const {
        // Inside a band, a data column wins over every other name, so a column called 序号 hides the
        // row number.
        if (row) {
            const int col = data.columnIndex(name);
            if (col >= 0) // an empty cell is a known, empty value
                return row->at(col).isNull() ? u""_s : row->at(col);
            if (name == kRowNumber)
                return QString::number(rowNumber);
        }
        if (data.hasVariable(name)) {
            const QString v = data.variable(name);
            return v.isNull() ? u""_s : v;
        }
        // Both colon widths are accepted. Both prefixes are three characters long, so one mid cuts
        // either: [合计： 应收] sums column 应收 after trimming.
        if (name.startsWith(kSumPrefix) || name.startsWith(u"合计："_s)) {
            const QString column = name.mid(kSumPrefix.size()).trimmed();
            if (data.columns().contains(column))
                return data.columnSum(column).toString();
        }
        if (name == kRowCount)
            return QString::number(data.rows().size());
        return {};
    }

    QString apply(const QString& text, const QStringList* row, int rowNumber) const {
        QString out;
        out.reserve(text.size());
        qsizetype last = 0;
        auto it = placeholderPattern().globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += QStringView(text).mid(last, m.capturedStart() - last);
            const QString name = m.captured(1).trimmed();
            const QString value = lookup(name, row, rowNumber);
            // An unknown placeholder prints nothing, and its name is listed once however often it
            // appears.
            if (value.isNull()) {
                if (!unknown.contains(name))
                    unknown << name;
            } else {
                // Values are text: a "<" in a guest's name must print as "<".
                out += value.toHtmlEscaped().replace(u'\n', u"<br>"_s);
            }
            last = m.capturedEnd();
        }
        out += QStringView(text).mid(last);
        return out;
    }
};

} // namespace

ReportTemplate::ReportTemplate(QString fileName, QString source)
    : m_fileName(std::move(fileName)), m_source(std::move(source)) {}

QString ReportTemplate::pathIn(const QString& home, const QString& fileName) {
    QString name = fileName;
    // An .frf name, in any letter case, is read as the .html file of the same base name: bill.FRF
    // becomes bill.html.
    if (name.endsWith(u".frf"_s, Qt::CaseInsensitive))
        name = name.left(name.size() - 4) + u".html"_s;
    // A name containing a slash, or an absolute path, is used as given instead of being joined to
    // the hotel folder.
    if (name.contains(u'/') || QDir::isAbsolutePath(name))
        return name;
    return QDir(home).filePath(name);
}

ReportTemplate ReportTemplate::load(const QString& home, const QString& fileName) {
    const QString path = pathIn(home, fileName);
    const QString shown = QFileInfo(path).fileName();
    QFile f(path);
    // Existence is checked separately from opening, so a missing file and an unreadable one give
    // different messages.
    if (!f.exists())
        throw HotelError(
            u"找不到报表模板文件“%1”（%2），未打印。"_s.arg(shown, QDir::toNativeSeparators(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw HotelError(u"无法读取报表模板文件“%1”：%2，未打印。"_s.arg(shown, f.errorString()));
    return ReportTemplate(shown, QString::fromUtf8(f.readAll()));
}

QStringList ReportTemplate::placeholders() const {
    QStringList names;
    auto it = placeholderPattern().globalMatch(m_source);
    while (it.hasNext()) {
        const QString name = it.next().captured(1).trimmed();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

ReportTemplate::Expansion ReportTemplate::expand(const ReportData& data) const {
    Expansion result;
    Substituter sub{data, result.unknownVariables};
    qsizetype last = 0;
    auto it = bandPattern().globalMatch(m_source);
    while (it.hasNext()) {
        const auto band = it.next();
        result.html += sub.apply(m_source.mid(last, band.capturedStart() - last), nullptr, 0);
        const QString body = band.captured(1);
        // Rows are numbered from 1 for [序号].
        for (int i = 0; i < data.rows().size(); ++i)
            result.html += sub.apply(body, &data.rows().at(i), i + 1);
        // A band without rows still reports the names it would need.
        if (data.rows().isEmpty()) {
            const QStringList noRow(data.columns().size());
            sub.apply(body, &noRow, 0);
        }
        last = band.capturedEnd();
    }
    result.html += sub.apply(m_source.mid(last), nullptr, 0);
    // This runs after substitution, so a cell left empty by an empty value is padded too.
    result.html = fillEmptyCells(result.html);
    return result;
}
