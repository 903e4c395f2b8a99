/*
 * Works out paper size, orientation and margins in millimetres for printing a report, either from
 * a Paper value or from <meta> tags in a template's HTML. Sheets use the standard A4 and A5 sizes,
 * while the two roll widths get a custom page whose length follows the content height passed to
 * pageLayout. Margins start from per-paper defaults, and a template's 边距 value can replace all
 * four.
 */
#include "pagesetup.h"

#include <QRectF>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Margins are in millimetres in QMarginsF order (left, top, right, bottom), so A4 gets 15 on each
// side and 12 at top and bottom.
QMarginsF defaultMargins(PageSetup::Paper paper) {
    switch (paper) {
    case PageSetup::Paper::A4:
        return {15, 12, 15, 12};
    case PageSetup::Paper::A5:
        return {10, 10, 10, 10};
    case PageSetup::Paper::Roll80:
    case PageSetup::Paper::Roll58:
        return {3, 3, 3, 3};
    }
    return {};
}

// Returns the trimmed content of the first <meta> tag whose trimmed name equals name, or an empty
// string. Tags are found first and the attributes are matched inside each tag, which is what makes
// attribute order irrelevant. The first tag with that name ends the search, even if it has no
// content.
QString metaContent(const QString& html, const QString& name) {
    // <meta name="纸张" content="80mm">, attributes in either order, either quote.
    const QRegularExpression tag(u"<meta\\b[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression nameAttr(u"\\bname\\s*=\\s*[\"']([^\"']*)[\"']"_s,
                                      QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression contentAttr(u"\\bcontent\\s*=\\s*[\"']([^\"']*)[\"']"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QString t = it.next().captured(0);
        const auto n = nameAttr.match(t);
        if (n.hasMatch() && n.captured(1).trimmed() == name) {
            const auto c = contentAttr.match(t);
            return c.hasMatch() ? c.captured(1).trimmed() : QString();
        }
    }
    return {};
}

} // namespace

PageSetup::PageSetup(Paper paper) : m_paper(paper), m_margins(defaultMargins(paper)) {}

PageSetup PageSetup::fromTemplate(const QString& html) {
    // Case and spaces are removed, so "80 mm" matches 80MM. An absent or unknown 纸张 value keeps
    // A4.
    const QString paper = metaContent(html, u"纸张"_s).toUpper().remove(u' ');
    PageSetup setup(Paper::A4);
    if (paper == u"A5"_s)
        setup = PageSetup(Paper::A5);
    else if (paper == u"80MM"_s)
        setup = PageSetup(Paper::Roll80);
    else if (paper == u"58MM"_s)
        setup = PageSetup(Paper::Roll58);
    // Rolls never go landscape, and any paper other than a roll does so only when 方向 is exactly
    // 横向.
    setup.m_landscape = !setup.isRoll() && metaContent(html, u"方向"_s) == u"横向"_s;
    bool ok = false;
    const double margin = metaContent(html, u"边距"_s).toDouble(&ok);
    // The margin override must come after the paper choice, because assigning a new PageSetup
    // resets the margins to that paper's defaults. For example, 8 gives 8 mm on every side, while
    // 50 or non-numeric text keeps the defaults.
    if (ok && margin >= 0 && margin <= 40)
        setup.m_margins = QMarginsF(margin, margin, margin, margin);
    return setup;
}

QString PageSetup::paperName() const {
    switch (m_paper) {
    case Paper::A4:
        return u"A4"_s;
    case Paper::A5:
        return u"A5"_s;
    case Paper::Roll80:
        return u"80mm"_s;
    case Paper::Roll58:
        return u"58mm"_s;
    }
    return {};
}

double PageSetup::bodyWidthMm() const {
    // The width is the page width minus the left and right margins, and the roll length passed
    // does not affect it. For example, Roll80 with 3 mm margins gives 74.
    return pageLayout(100).paintRect(QPageLayout::Millimeter).width();
}

QPageLayout PageSetup::pageLayout(double rollContentHeightMm) const {
    QPageSize size;
    switch (m_paper) {
    case Paper::A4:
        size = QPageSize(QPageSize::A4);
        break;
    case Paper::A5:
        size = QPageSize(QPageSize::A5);
        break;
    case Paper::Roll80:
    case Paper::Roll58: {
        const double width = m_paper == Paper::Roll80 ? 80 : 58;
        // A roll is cut after its last line; a little slack keeps the last line off the edge.
        const double length = qMax(40.0, rollContentHeightMm + m_margins.top() + m_margins.bottom() + 2);
        size = QPageSize(QSizeF(width, length), QPageSize::Millimeter, paperName() + u" 小票"_s,
                         QPageSize::ExactMatch);
        break;
    }
    }
    return QPageLayout(size, m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait, m_margins,
                       QPageLayout::Millimeter);
}
