#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QTextDocument;

// A template as the visual editor holds it. QTextDocument keeps text, fonts, tables and images but
// drops comments and the head's page set-up, so the detail band is carried as visible marks in the
// text (【明细】 at the start of the band, 【/明细】 at its end) and the head's <meta> lines are kept
// aside; writing back turns the marks into the <!--明细--> … <!--/明细--> the printing reads.
class VisualTemplate {
public:
    static const QString& bandStart(); // 【明细】
    static const QString& bandEnd();   // 【/明细】

    // The head's named <meta> lines (纸张, 方向, 边距 …), in order.
    using Meta = QList<QPair<QString, QString>>;
    static Meta metaOf(const QString& source);

    // The HTML the editor loads: bands of table rows get their marks in their first and last
    // cells, other bands as paragraphs of their own around them.
    static QString toEditable(const QString& source);
    // The template source of an edited document: its HTML, the head's meta lines, the marks
    // turned back into band comments.
    static QString fromEditable(const QString& editedHtml, const Meta& meta);
    static QString fromDocument(const QTextDocument& doc, const Meta& meta);

    // Sets up a document as the printing lays the template out (font, size), then loads it.
    static void load(QTextDocument* doc, const QString& source);
};
