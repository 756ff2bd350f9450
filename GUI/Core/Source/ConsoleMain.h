// ConsoleMain.h: the whole run of the operator console.
#ifndef ZT_CONSOLE_CONSOLEMAIN_H
#define ZT_CONSOLE_CONSOLEMAIN_H

/// Runs the console with the program's arguments (they go to the Qt application unchanged) and
/// ends the process with the console's exit code; never returns.
[[noreturn]] void ConsoleRun(int argc, char** argv);

#endif
