/*
 * Converts report templates between their stored HTML, where the detail band is a pair of
 * comments, and an editable form in which the band shows as visible start and end marks.
 * toEditable, through load, places the marks inside the band's first and last table cell or in
 * paragraphs of their own. fromEditable turns the marks back into comments around whole rows or
 * paragraphs, and writes into the head the meta entries that metaOf read from the source before
 * editing.
 */
#include "visualtemplate.h"

#include "reports/pagesetup.h"
#include "reports/reportdocument.h"

#include <QRegularExpression>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression& bandPattern() {
    // Non-greedy and across lines, so each comment pair is one match with its inner HTML in group
    // 1.
    static const QRegularExpression re(u"<!--\\s*明细\\s*-->(.*?)<!--\\s*/\\s*明细\\s*-->"_s,
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression& metaPattern() {
    static const QRegularExpression re(
        u"<meta\\s+name\\s*=\\s*\"([^\"]*)\"\\s+content\\s*=\\s*\"([^\"]*)\"\\s*/?>"_s,
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A band of table rows keeps its table: "<tr><td>[a]</td><td>[b]</td></tr>" becomes
// "<tr><td>【明细】[a]</td><td>[b]【/明细】</td></tr>", with the start after the first cell's open tag and
// the end before the last cell's close. Any other band is wrapped in paragraphs of its own.
QString markedBand(const QString& body) {
    static const QRegularExpression firstCell(u"<t[dh]\\b[^>]*>"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cellEnd(u"</t[dh]\\s*>"_s, QRegularExpression::CaseInsensitiveOption);
    if (body.trimmed().startsWith(u"<tr"_s, Qt::CaseInsensitive)) {
        const QRegularExpressionMatch open = firstCell.match(body);
        qsizetype close = -1;
        for (auto it = cellEnd.globalMatch(body); it.hasNext();)
            close = it.next().capturedStart();
        if (open.hasMatch() && close > open.capturedEnd()) {
            // Inside the cell's first and last paragraph when it has them, so that no paragraph
            // is added to the cell.
            static const QRegularExpression firstPara(u"^\\s*<p\\b[^>]*>"_s,
                                                      QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression lastPara(u"</p>\\s*$"_s,
                                                     QRegularExpression::CaseInsensitiveOption);
            qsizetype startAt = open.capturedEnd();
            const QRegularExpressionMatch para = firstPara.match(body.mid(startAt, close - startAt));
            if (para.hasMatch())
                startAt += para.capturedEnd();
            qsizetype endAt = close;
            const QRegularExpressionMatch paraEnd = lastPara.match(body.left(close));
            // The closing paragraph counts only if it lies after the start point, so both marks
            // stay within the cells.
            if (paraEnd.hasMatch() && paraEnd.capturedStart() >= startAt)
                endAt = paraEnd.capturedStart();
            QString out = body;
            // The end goes in first, so that startAt, which lies before it, still points at the
            // right place.
            out.insert(endAt, VisualTemplate::bandEnd());
            out.insert(startAt, VisualTemplate::bandStart());
            return out;
        }
    }
    return u"<p>%1</p>%2<p>%3</p>"_s.arg(VisualTemplate::bandStart(), body, VisualTemplate::bandEnd());
}

bool insideCell(const QString& html, qsizetype pos) {
    const qsizetype open = html.lastIndexOf(u"<td"_s, pos);
    // True when the nearest "<td" at or before pos comes after the nearest "</td>", i.e. pos lies
    // in an open cell.
    return open >= 0 && open > html.lastIndexOf(u"</td>"_s, pos);
}

bool hasText(QString html) {
    static const QRegularExpression tag(u"<[^>]*>"_s);
    html.remove(tag);
    return !html.trimmed().isEmpty();
}

// Replaces one mark with its comment: a mark in a table cell takes the whole row into the band,
// one in a paragraph the paragraph, which goes away when the mark was all it held.
bool unmark(QString& html, const QString& mark, bool start) {
    const qsizetype pos = html.indexOf(mark);
    if (pos < 0)
        return false;
    const QString comment = start ? u"<!--明细-->"_s : u"<!--/明细-->"_s;
    html.remove(pos, mark.size());
    if (insideCell(html, pos)) {
        if (start) {
            const qsizetype row = html.lastIndexOf(u"<tr"_s, pos);
            html.insert(row >= 0 ? row : pos, comment);
        } else {
            const qsizetype row = html.indexOf(u"</tr>"_s, pos);
            // 5 is the length of "</tr>", so the end comment follows the whole row.
            html.insert(row >= 0 ? row + 5 : pos, comment);
        }
        return true;
    }
    const qsizetype open = html.lastIndexOf(u"<p"_s, pos);
    const qsizetype closeAt = html.indexOf(u"</p>"_s, pos);
    if (open < 0 || closeAt < 0) {
        html.insert(pos, comment);
        return true;
    }
    const qsizetype close = closeAt + 4;
    // A paragraph that held only the mark is replaced by the comment; otherwise the comment goes
    // before the paragraph for a start or after it for an end.
    if (!hasText(html.mid(open, close - open)))
        html.replace(open, close - open, comment);
    else
        html.insert(start ? open : close, comment);
    return true;
}

} // namespace

const QString& VisualTemplate::bandStart() {
    static const QString mark = u"【明细】"_s;
    return mark;
}

const QString& VisualTemplate::bandEnd() {
    static const QString mark = u"【/明细】"_s;
    return mark;
}

VisualTemplate::Meta VisualTemplate::metaOf(const QString& source) {
    Meta out;
    const qsizetype headEnd = source.indexOf(u"</head>"_s, 0, Qt::CaseInsensitive);
    const QString head = headEnd >= 0 ? source.left(headEnd) : source;
    for (auto it = metaPattern().globalMatch(head); it.hasNext();) {
        const auto m = it.next();
        // The editor's own qrichtext entry is left out, so only the template's entries are written
        // back.
        if (m.captured(1).compare(u"qrichtext"_s, Qt::CaseInsensitive) != 0)
            out << qMakePair(m.captured(1), m.captured(2));
    }
    return out;
}

QString VisualTemplate::toEditable(const QString& source) {
    QString out;
    qsizetype last = 0;
    for (auto it = bandPattern().globalMatch(source); it.hasNext();) {
        const auto band = it.next();
        out += QStringView(source).mid(last, band.capturedStart() - last);
        out += markedBand(band.captured(1));
        last = band.capturedEnd();
    }
    out += QStringView(source).mid(last);
    return out;
}

QString VisualTemplate::fromEditable(const QString& editedHtml, const Meta& meta) {
    QString html = editedHtml;
    // Marks come in pairs; a start left without its end closes at the end of the body.
    while (unmark(html, bandStart(), true)) {
        if (!unmark(html, bandEnd(), false)) {
            const qsizetype body = html.lastIndexOf(u"</body>"_s);
            html.insert(body >= 0 ? body : html.size(), u"<!--/明细-->"_s);
        }
    }
    while (html.contains(bandEnd()))
        html.remove(bandEnd());
    QString lines;
    for (const auto& [name, content] : meta)
        lines += u"\n<meta name=\"%1\" content=\"%2\">"_s.arg(name.toHtmlEscaped(), content.toHtmlEscaped());
    // 6 is the length of "<head>", so the meta lines follow the tag directly.
    const qsizetype head = html.indexOf(u"<head>"_s);
    if (head >= 0)
        html.insert(head + 6, lines);
    else
        html.prepend(u"<html><head>"_s + lines + u"</head>"_s);
    return html;
}

QString VisualTemplate::fromDocument(const QTextDocument& doc, const Meta& meta) {
    return fromEditable(doc.toHtml(), meta);
}

void VisualTemplate::load(QTextDocument* doc, const QString& source) {
    // 9 points for roll paper, 10.5 otherwise, set before the HTML so that text without a font of
    // its own takes it.
    doc->setDefaultFont(ReportDocument::font(PageSetup::fromTemplate(source).isRoll() ? 9 : 10.5));
    doc->setHtml(toEditable(source));
}
