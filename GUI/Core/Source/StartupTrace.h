// StartupTrace.h: the times of the console's start-up and shut-down steps, for finding where
// they go.
#ifndef ZT_CONSOLE_STARTUPTRACE_H
#define ZT_CONSOLE_STARTUPTRACE_H

namespace StartupTrace {

/// Whether the environment variable "ZT_TRACE_STARTUP" asked for the trace (read once).
bool Enabled();
/// Writes "console: +<seconds since the process started> s <step>" to standard error when
/// enabled; nothing otherwise.
void Step(const char* step);

}  // namespace StartupTrace

#endif
