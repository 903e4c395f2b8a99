// Report templates: any template text with any variables and rows fills without a crash, and
// a text with neither placeholders nor markup comes out as it went in.
#include "reports/reportdata.h"
#include "reports/reporttemplate.h"

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first line holds the data as name=value pairs separated by '|'; the rest is the template.
    const qsizetype cut = text.indexOf(u'\n');
    const QString head = cut < 0 ? QString() : text.left(cut);
    const QString source = cut < 0 ? text : text.mid(cut + 1);
    ReportData d;
    QStringList columns;
    QStringList values;
    for (const QString& pair : head.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString name = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        d.setVariable(name, value);
        if (!columns.contains(name)) {
            columns << name;
            values << value;
        }
    }
    d.setColumns(columns);
    d.addRow(values);
    d.addRow(QStringList{});
    const ReportTemplate t(u"模板.html"_s, source);
    const QStringList used = t.placeholders();
    const ReportTemplate::Expansion e = t.expand(d);
    if (!source.contains(u'[') && !source.contains(u'<') && e.html != source)
        abort();
    for (const QString& unknown : e.unknownVariables)
        if (!used.contains(unknown))
            abort();
    return 0;
}
