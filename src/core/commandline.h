#pragma once

#include <QString>
#include <optional>

// What the command-line programs (hotelctl, dbsetup --cli) share.
namespace CommandLine {

// The exit codes of every program, as the README lists them.
enum Exit : int {
    kDone = 0,
    kRefused = 1,    // the hotel said no: a rule, a right, a wrong password
    kUsage = 2,      // the command line itself is wrong
    kCannotOpen = 3, // the hotel's folder, database or server cannot be opened
};

// Prints `prompt` on standard error and reads one line from standard input without echo.
// nullopt when standard input is no terminal. The echo comes back however the prompt ends,
// also when the program is interrupted there (Ctrl-C, Ctrl-\, a hang-up, kill).
std::optional<QString> askHidden(const QString& prompt);

// Qt wants a private runtime folder ($XDG_RUNTIME_DIR) and complains on standard error without
// one; scripts, cron and services run without a session. Makes one under the temporary folder,
// for this user only, when none is set. Call before the application object.
void ensureRuntimeDir(const char* program);

} // namespace CommandLine
