#include "clicommand.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "reports/reportcatalog.h"
#include "reports/reportdata.h"
#include "reports/reportdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The hotel's own name, phone and address from its database; empty when the folder holds none
// (a bare template folder) or it cannot be opened: the sample then names no hotel of its own.
ReportCatalog::SampleHotel sampleHotel(const QString& home) {
    const QDir dir(home);
    if (!dir.exists(u"mr.db"_s) && !dir.exists(u"kf.ini"_s))
        return {};
    try {
        TDM dm(home, u"cli"_s);
        dm.loadSettings();
        const AppSettings& s = AppSettings::instance();
        return {s.hotelName, s.hotelPhone, s.hotelAddress};
    } catch (const HotelError&) {
    } catch (const TDM::ConnectFailed&) {
    }
    return {};
}

// Renders any template to PDF: for support (does this template print?) and for tests.
int render(CliContext& ctx) {
    QStringList args = ctx.args;
    QString templateName, pdf, rowsFile;
    bool sample = false;
    QList<QPair<QString, QString>> vars;
    while (!args.isEmpty()) {
        QString a = args.takeFirst(), inlineValue;
        const bool hasInline = CliCommand::splitInline(a, &a, &inlineValue);
        auto value = [&]() {
            if (hasInline)
                return inlineValue;
            if (args.isEmpty())
                throw UsageError(a + u" 需要一个值"_s);
            return args.takeFirst();
        };
        if (a == u"--var"_s) {
            const QString v = value();
            const int eq = v.indexOf(u'=');
            if (eq <= 0)
                throw UsageError(u"--var 的格式是 名字=值："_s + v);
            vars.append({v.left(eq), v.mid(eq + 1)});
        } else if (a == u"--rows"_s)
            rowsFile = value();
        else if (a == u"--sample"_s && !hasInline)
            sample = true;
        else if (a == u"--pdf"_s)
            pdf = value();
        else if (a.startsWith(u"--"_s))
            throw UsageError(u"未知选项 "_s + a);
        else if (templateName.isEmpty())
            templateName = a;
        else
            throw UsageError(u"多余的参数 "_s + a);
    }
    if (templateName.isEmpty() || pdf.isEmpty())
        throw HotelError(
            u"用法：render TEMPLATE [--var 名字=值 …] [--rows FILE.tsv] [--sample] --pdf OUT.pdf"_s);

    ReportData data;
    // --sample starts from the designer's example values, so a template can be checked by eye.
    if (sample) {
        const ReportCatalog::Entry* entry = ReportCatalog::find(templateName);
        if (!entry)
            throw HotelError(u"没有“%1”的示例数据"_s.arg(templateName));
        data = ReportCatalog::sampleData(*entry, sampleHotel(ctx.home));
    }
    if (!rowsFile.isEmpty()) {
        QFile f(rowsFile);
        if (!f.open(QIODevice::ReadOnly))
            throw HotelError(u"无法读取明细文件“%1”：%2"_s.arg(rowsFile, f.errorString()));
        const ReportData table = ReportData::fromTsv(f.readAll());
        data.setColumns(table.columns());
        for (const QStringList& row : table.rows())
            data.addRow(row);
    }
    for (const auto& [name, value] : vars)
        data.setVariable(name, value);

    // A name that exists as given (a path) is used as it is, else it is looked up in the hotel folder.
    const QString source = QFileInfo(templateName).isFile() && templateName.contains(u'/')
                               ? QFileInfo(templateName).absoluteFilePath()
                               : templateName;
    const auto doc = ReportDocument::fromFile(ctx.home, source, data);
    doc->writePdf(pdf);
    ctx.out << u"模板\t纸张\t页数\t未知变量\n"_s;
    ctx.out << doc->templateName() << u'\t' << doc->pageSetup().paperName() << u'\t' << doc->pageCount()
            << u'\t' << doc->unknownVariables().join(u',') << u'\n';
    return 0;
}

const CliCommand::Registrar registrar(
    u"render"_s,
    u"render     TEMPLATE [--var 名字=值 …] [--rows FILE.tsv] [--sample] --pdf OUT.pdf  报表输出为PDF"_s,
    render);

} // namespace
