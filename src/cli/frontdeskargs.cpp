#include "frontdeskargs.h"

#include "core/appsettings.h"
#include "core/hotelerror.h"

using namespace Qt::StringLiterals;

FrontDeskArgs FrontDeskArgs::parse(const QStringList& args, const QStringList& valued,
                                   const QStringList& flags) {
    FrontDeskArgs a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& w = args[i];
        if (!w.startsWith(u"--"_s)) {
            a.positional << w;
            continue;
        }
        const QString name = w.mid(2);
        if (flags.contains(name)) {
            a.flags.insert(name);
        } else if (valued.contains(name) || name == u"operator"_s) {
            if (i + 1 >= args.size())
                throw HotelError(w + u" 需要一个值"_s);
            a.options.insert(name, args[++i]);
        } else {
            throw HotelError(u"未知选项 "_s + w);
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
