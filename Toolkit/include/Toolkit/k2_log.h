// k2_log.h: syslog lines with a level threshold that SIGUSR1 and SIGUSR2 move at run time.
#ifndef TOOLKIT_K2_LOG_H
#define TOOLKIT_K2_LOG_H

#include <atomic>

#include "ToolkitExport.h"

/// The threshold: the highest syslog priority that passes (6, informational, at start).
extern TOOLKIT_EXPORT std::atomic<int> debugLevel;
/// Whether every line is also printed to standard output (off at start).
extern TOOLKIT_EXPORT std::atomic<bool> printToTerm;

/// Sends "<level name>::<where>:<line> - <msg>" and a line feed to syslog at
/// `level` (the text is never read as a format), and to standard output when
/// the echo is on. A threshold moved by a signal takes effect here, before the
/// line is sent. Lines the mask drops are lost silently.
TOOLKIT_EXPORT void k2_log(const char* where, int line, int level, const char* msg);
TOOLKIT_EXPORT void k2_log_f(const char* where, int line, int level, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));
/// Lets priorities 0 to `level` through; the threshold is not changed. Always -1.
TOOLKIT_EXPORT int k2_log_set_mask(int level);
/// Installs log_level_handler for SIGUSR1 and SIGUSR2; -1 when one fails.
TOOLKIT_EXPORT int install_log_sig();
/// SIGUSR1 raises the threshold up to 6, then toggles the echo; SIGUSR2 lowers
/// it down to 2. Only the flags change here: the syslog mask is applied by the
/// next log call, since setting it inside a handler can deadlock with syslog.
TOOLKIT_EXPORT void log_level_handler(int sig);

#endif
