#pragma once

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class TDM;

// The arguments of the front-desk commands: positional words, "--name value" options and flags.
struct FrontDeskArgs {
    QStringList positional;
    QMap<QString, QString> options;
    QSet<QString> flags;

    // Splits `args` ("--name value" or "--name=value"); an option not in `valued` or `flags` (names
    // without "--") is a usage error.
    static FrontDeskArgs parse(const QStringList& args, const QStringList& valued, const QStringList& flags);
    bool has(const QString& name) const { return options.contains(name); }
    QString value(const QString& name, const QString& fallback = QString()) const {
        return options.value(name, fallback);
    }
    // A day given on the command line ("yyyy-MM-dd"); HotelError naming the text otherwise.
    static QDate day(const QString& text);
    // The days of --from and --to (one of them alone is that one day), in order or refused with the
    // one range message; none when neither was given.
    std::optional<std::pair<QDate, QDate>> dayRange() const;
    // Refuses when no operator was signed in (hotelctl signs in before any command runs).
    void applyOperator() const;
};

// hotelctl's own options, before the command's name ("--home DIR", "--now TIME", "--help",
// "--version"), and the credentials ("--operator USER", "--password PW"), which may also follow the
// command, except after `log`, whose --operator is its filter.
struct GlobalArgs {
    QString home;
    QDateTime now; // invalid when not given
    std::optional<QString> user, password;
    bool help = false;    // --help or -h: nothing after it is read
    bool version = false; // --version: likewise
    QString command;      // empty when none was given
    QStringList args;     // the command's own words

    // UsageError for an unknown option, an option without its value or a time that is not one.
    static GlobalArgs parse(const QStringList& words);
};
