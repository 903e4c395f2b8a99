#include "frontdeskargs.h"

#include "clicommand.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"

using namespace Qt::StringLiterals;

bool CliCommand::splitInline(const QString& word, QString* name, QString* value) {
    const qsizetype eq = word.indexOf(u'=');
    if (!word.startsWith(u"--"_s) || eq < 3)
        return false;
    // `name` may be `word` itself.
    QString rest = word.mid(eq + 1);
    *name = word.left(eq);
    *value = std::move(rest);
    return true;
}

FrontDeskArgs FrontDeskArgs::parse(const QStringList& args, const QStringList& valued,
                                   const QStringList& flags) {
    FrontDeskArgs a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& w = args[i];
        if (!w.startsWith(u"--"_s)) {
            a.positional << w;
            continue;
        }
        QString option = w, inlineValue;
        const bool hasInline = CliCommand::splitInline(w, &option, &inlineValue);
        const QString name = option.mid(2);
        if (flags.contains(name)) {
            if (hasInline)
                throw UsageError(option + u" 不带值"_s);
            a.flags.insert(name);
        } else if (valued.contains(name) || name == u"operator"_s) {
            if (hasInline)
                a.options.insert(name, inlineValue);
            else if (i + 1 >= args.size())
                throw UsageError(w + u" 需要一个值"_s);
            else
                a.options.insert(name, args[++i]);
        } else {
            throw UsageError(u"未知选项 "_s + option);
        }
    }
    return a;
}

void FrontDeskArgs::applyOperator() const {
    // hotelctl signed the operator in before the command ran (--operator and --password);
    // a name given here cannot replace that operator.
    if (AppSettings::instance().operatorName.isEmpty())
        throw HotelError(u"您无权登陆本系统！！"_s);
}
