// hotelctl's own options (--home, --now, --operator, --password, --help, --version) before the
// command's name, and the credentials after it: any words are read without a crash, a usage error
// is the only refusal, the credentials never reach a command other than `log`, and the result
// written back in the "--name=value" form reads back the same.
#include "clicommand.h"
#include "core/hotelerror.h"
#include "frontdeskargs.h"

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

bool isCredential(const QString& word) {
    QString name = word, value;
    CliCommand::splitInline(word, &name, &value);
    return name == u"--operator"_s || name == u"--password"_s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Words are separated by NUL, as the kernel hands them to a program.
    QStringList words;
    for (const QByteArray& w : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'))
        words << QString::fromUtf8(w);
    GlobalArgs g;
    try {
        g = GlobalArgs::parse(words);
    } catch (const UsageError&) {
        return 0;
    }
    if (g.help || g.version)
        return 0;
    if (g.command.startsWith(u'-'))
        abort(); // an option taken for the command
    if (g.command.isEmpty() && !g.args.isEmpty())
        abort();
    if (g.command != u"log"_s)
        for (const QString& a : g.args)
            if (isCredential(a))
                abort(); // a password passed on to a command
    if (g.now.isValid() && g.now.time().msec() != 0)
        abort();

    QStringList again{u"--home="_s + g.home};
    if (g.now.isValid())
        again << u"--now="_s + g.now.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (g.user)
        again << u"--operator="_s + *g.user;
    if (g.password)
        again << u"--password="_s + *g.password;
    if (!g.command.isEmpty())
        again << g.command << g.args;
    const GlobalArgs b = GlobalArgs::parse(again);
    if (b.home != g.home || b.now != g.now || b.user != g.user || b.password != g.password ||
        b.command != g.command || b.args != g.args || b.help || b.version)
        abort();
    return 0;
}
