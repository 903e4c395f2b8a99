// hotelctl's command arguments: any words split without a crash into positional words, options
// and flags; a usage error is the only refusal; and the result written back in the "--name=value"
// form reads back the same.
#include "clicommand.h"
#include "core/hotelerror.h"
#include "frontdeskargs.h"

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Words are separated by NUL, as the kernel hands them to a program.
    QStringList words;
    for (const QByteArray& w : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'))
        words << QString::fromUtf8(w);
    const QStringList valued = {u"price"_s, u"staff"_s, u"card"_s, u"tender"_s};
    const QStringList flags = {u"hourly"_s, u"waive"_s, u"no-discount"_s};
    FrontDeskArgs a;
    try {
        a = FrontDeskArgs::parse(words, valued, flags);
    } catch (const UsageError&) {
        return 0;
    }
    for (const QString& p : a.positional)
        if (p.startsWith(u"--"_s))
            abort(); // an option taken for a word
    for (auto it = a.options.begin(); it != a.options.end(); ++it)
        if (!valued.contains(it.key()) && it.key() != u"operator"_s)
            abort();
    for (const QString& f : a.flags)
        if (!flags.contains(f))
            abort();
    QStringList again = a.positional;
    for (auto it = a.options.begin(); it != a.options.end(); ++it)
        again << u"--%1=%2"_s.arg(it.key(), it.value());
    for (const QString& f : a.flags)
        again << u"--"_s + f;
    const FrontDeskArgs b = FrontDeskArgs::parse(again, valued, flags);
    if (b.positional != a.positional || b.options != a.options || b.flags != a.flags)
        abort();
    return 0;
}
