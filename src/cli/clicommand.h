#pragma once

#include "core/hotelerror.h"
#include "db/tdm.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

// hotelctl's commands. Each command lives in its own file and registers itself with
// a static CliCommand::Registrar, so adding one touches no shared list.
struct CliContext {
    QString home;     // the hotel folder (already resolved)
    QStringList args; // the command's own arguments, after its name
    QTextStream& out; // tab-separated rows, header first
    QTextStream& err; // messages

    // The hotel with its settings loaded, opened once per run: the sign-in and the command share
    // it. A failed connection is hotelctl's exit code 3.
    TDM& openHotel();

    std::unique_ptr<TDM> hotel;
};

// A mistake in the command line itself: hotelctl exits with 2. A command's own HotelError whose
// text starts with "用法：" (its usage) counts the same.
class UsageError : public HotelError {
public:
    using HotelError::HotelError;
};

class CliCommand {
public:
    using Handler = std::function<int(CliContext&)>;
    struct Registrar {
        // `usage`: the name, its arguments and, after two spaces, what it does; `details`: more
        // for `hotelctl help NAME`.
        Registrar(const QString& name, const QString& usage, Handler handler, const QString& details = {});
    };
    static const Handler* find(const QString& name);
    static QStringList usages();
    // What `hotelctl help NAME` and `hotelctl NAME --help` print.
    static QString help(const QString& name);

    // "--name=value" as "--name" and "value"; false (and nothing set) for any other word.
    static bool splitInline(const QString& word, QString* name, QString* value);
};
