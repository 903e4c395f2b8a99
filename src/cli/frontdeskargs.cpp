/*
 * Splits hotelctl's command line. GlobalArgs::parse reads hotelctl's own options up to the command
 * name. It then collects the command's words and pulls --operator and --password out of them.
 * FrontDeskArgs::parse splits those words into positional words, valued options and flags.
 * splitInline handles the "--name=value" form for both parsers; day and dayRange turn option text
 * into dates.
 */
#include "frontdeskargs.h"

#include "clicommand.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"

using namespace Qt::StringLiterals;

bool CliCommand::splitInline(const QString& word, QString* name, QString* value) {
    // eq < 3 needs at least one character of name: "--=x" (eq 2) and words without "=" (eq -1) are
    // refused, while "--a=x" (eq 3) splits.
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
        // A bare "--" gives an empty name, which matches nothing and ends as an unknown option.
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

QDate FrontDeskArgs::day(const QString& text) {
    const QDate d = DateText::parseDate(text);
    if (!d.isValid())
        throw HotelError(u"日期“%1”无效（应为 yyyy-MM-dd）"_s.arg(text));
    return d;
}

std::optional<std::pair<QDate, QDate>> FrontDeskArgs::dayRange() const {
    if (!has(u"from"_s) && !has(u"to"_s))
        return std::nullopt;
    // With one of the two given, both ends take its value: --to alone makes a one-day range.
    const QDate from = day(value(u"from"_s, value(u"to"_s)));
    const QDate to = day(value(u"to"_s, value(u"from"_s)));
    DateText::requireRange(from, to);
    return std::pair{from, to};
}

void FrontDeskArgs::applyOperator() const {
    // hotelctl signed the operator in before the command ran (--operator and --password);
    // a name given here cannot replace that operator.
    if (AppSettings::instance().operatorName.isEmpty())
        throw HotelError(u"您无权登陆本系统！！"_s);
}

GlobalArgs GlobalArgs::parse(const QStringList& words) {
    GlobalArgs g;
    int i = 0;
    auto valueOf = [&](const QString& word, bool hasInline, QString inlineValue) {
        if (hasInline)
            return inlineValue;
        if (i >= words.size())
            throw UsageError(word + u" 需要一个值"_s);
        return words[i++];
    };
    // Options end at the first word not starting with '-', which becomes the command name.
    while (i < words.size() && words[i].startsWith(u'-')) {
        const QString word = words[i++];
        QString opt = word, value;
        const bool hasInline = CliCommand::splitInline(word, &opt, &value);
        // help and version return at once; words after them are not read or checked.
        if (opt == u"--help"_s || opt == u"-h"_s) {
            g.help = true;
            return g;
        }
        if (opt == u"--version"_s) {
            g.version = true;
            return g;
        }
        if (opt == u"--home"_s) {
            g.home = valueOf(word, hasInline, value);
        } else if (opt == u"--now"_s) {
            // A local Clock is used only to parse the text. Its HotelError becomes a UsageError
            // for exit code 2. UsageError, a HotelError itself, is caught first so it is rethrown
            // unchanged.
            Clock clock;
            try {
                clock.fixFromText(valueOf(word, hasInline, value));
            } catch (const UsageError&) {
                throw;
            } catch (const HotelError& e) {
                throw UsageError(e.message());
            }
            g.now = clock.now();
        } else if (opt == u"--operator"_s) {
            g.user = valueOf(word, hasInline, value);
        } else if (opt == u"--password"_s) {
            g.password = valueOf(word, hasInline, value);
        } else {
            throw UsageError(u"未知选项 "_s + opt);
        }
    }
    if (i >= words.size())
        return g;
    g.command = words[i++];
    // An empty word is no command: it must not read as "none given".
    if (g.command.isEmpty())
        throw UsageError(u"未知命令（命令名是空的）"_s);
    // `log` filters by operator with its own --operator: its credentials come first.
    if (g.command == u"log"_s) {
        g.args = words.mid(i);
        return g;
    }
    while (i < words.size()) {
        const QString word = words[i++];
        QString opt = word, value;
        const bool hasInline = CliCommand::splitInline(word, &opt, &value);
        // Credentials may sit anywhere after the command; every other word, "--x=y" included,
        // passes through unsplit.
        if (opt == u"--operator"_s)
            g.user = valueOf(word, hasInline, value);
        else if (opt == u"--password"_s)
            g.password = valueOf(word, hasInline, value);
        else
            g.args << word;
    }
    return g;
}
