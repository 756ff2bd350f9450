// Trace.h: formatted diagnostic lines of the SDK libraries, to syslog and the console.
#ifndef APICOMMON_TRACE_H
#define APICOMMON_TRACE_H

#include "ApiCommonExport.h"

#include <cstdarg>
#include <string>

#if defined(__GNUC__)
#define VARNO_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define VARNO_PRINTF_FORMAT(fmt, first)
#endif

namespace VarnoAPI {

/// Writes "<file>,<line>: <message>" lines. A level whose bit is in the log
/// mask (default ERROR only) goes to syslog at LOG_INFO; one whose bit is in
/// the output mask (default INFO and ERROR) is printed to standard output,
/// ERROR in red. Callers end their messages with "\n" themselves. Safe on any
/// thread; the masks are meant to be set once at start-up.
class APICOMMON_EXPORT Trace {
 public:
  enum Level { MEMORY = 1, VERBOSE = 2, INFO = 4, ERROR = 8 };

  /// The message is cut at 64 KiB; a null file or format writes nothing.
  static void Write(Level level, const char* file, int line, const char* format, ...)
      VARNO_PRINTF_FORMAT(4, 5);
  static void Write(Level level, const char* file, int line, const char* format, va_list args);
  /// Hands text to syslog when the level is in the log mask.
  static void Syslog(Level level, const char* text);

  static void SetLogLevel(int mask);
  static void SetOutputLevel(int mask);
  /// "MEMORY", "VERBOSE", "INFO", "ERROR", or "?" for any other value.
  static const char* GetLogLevelString(int level);
  /// The SDK log file's name, built on the first call; the same text after.
  static std::string GetLogFileName();
  /// There is no registry here: always false, out unchanged.
  static bool ReadRegKey(const std::string& key, const std::string& value, std::string& out);

  /// Test seam: replaces the call that hands a finished line to syslog (null
  /// restores syslog); returns the previous writer.
  typedef void (*SyslogWriter)(int priority, const char* text);
  static SyslogWriter SetSyslogWriter(SyslogWriter writer);
};

}  // namespace VarnoAPI

#endif
