// Log.h: the logging front end of the media framework and every media plug-in.
#ifndef MPF_SDK_LOG_H
#define MPF_SDK_LOG_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/ILoggingService.h"
#include "RkFoundation/RkException.h"

#include <cstdarg>
#include <string>

namespace MPF_SDK {

/// Process-wide logging: a level threshold (initially LOGLEVEL_WARNING), an enabled flag
/// (initially off), prefix flags (initially 0) and named services that receive the
/// finished lines. Nothing is written until a service is registered and has accepted
/// SetLogState(1). Any thread may log; the services are called one line at a time,
/// under a recursive lock, so a service may itself log.
class MEDIAFLOWSDK_EXPORT Log {
 public:
  /// Formats the line printf-style, puts the prefixes of the flags in front ("[%x %X] ",
  /// "[ThreadId: %u] ", and "%s(%d): " when a file is given) and hands it to every
  /// service in name order. Returns 1 when every service took it and also when the line
  /// is dropped (logging off, or a level above the threshold); 0 for a null format, a
  /// line that formats to nothing, a failed allocation (errno ENOMEM) or a service that
  /// reported a failure.
  static int Write(_LOG_LEVEL level, int line, const char* file, const char* format, ...)
      RK_PRINTF_FORMAT(4, 5);
  /// The same without a source position.
  static int Write(_LOG_LEVEL level, const char* format, ...) RK_PRINTF_FORMAT(2, 3);
  static int Write(_LOG_LEVEL level, int line, const char* file, const char* format, va_list args)
      RK_PRINTF_FORMAT(4, 0);

  static _LOG_LEVEL GetLogLevel();
  static int GetLogState();
  static unsigned GetLogFlags();
  /// Each offers the value to every service in name order; each service's answer
  /// becomes the current value. Without a service nothing changes.
  static void SetLogLevel(_LOG_LEVEL level);
  static void SetLogState(int enabled);
  static void SetLogFlags(unsigned flags);

  /// Registers `service` under `name` with a reference of its own, releasing a service
  /// registered under that name before. False for a null service or a library failure.
  static bool AddLoggingService(std::string name, ILoggingService* service);
  /// Removes and releases the named service; true also when there was none.
  static bool RemoveLoggingService(std::string name);
  /// Removes and releases every service.
  static bool RemoveAllServices();
};

}  // namespace MPF_SDK

#endif
