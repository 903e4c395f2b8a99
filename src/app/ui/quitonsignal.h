#pragma once

// Desktop logout and shutdown end the program with SIGTERM, Ctrl+C in a terminal with SIGINT.
// Both close it as 退出系统 does, only without questions: the open windows close, the board's
// close handler runs (the automatic backup), the event loop ends and main() closes the databases.
namespace QuitOnSignal {

// Catches SIGTERM and SIGINT from now on; they reach the event loop through a pipe. Call once,
// after the application object exists.
void install();
// What a signal does: answers every question from now on unattended (UiPrompt), closes the
// dialogs from the innermost out, then every window, and ends the event loop. A second call
// while closing ends every event loop at once.
void closeAll();
// True once closeAll() has begun.
bool closing();

} // namespace QuitOnSignal
