#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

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
    // Refuses when no operator was signed in (hotelctl signs in before any command runs).
    void applyOperator() const;
};
