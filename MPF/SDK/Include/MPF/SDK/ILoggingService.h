// ILoggingService.h: the sink that receives the finished lines of the media logging front end.
#ifndef MPF_SDK_ILOGGINGSERVICE_H
#define MPF_SDK_ILOGGINGSERVICE_H

#include "MPF/SDK/IRkUnknown.h"

#include <stdint.h>

namespace MPF_SDK {

/// Log levels, the numbers of syslog: lower is more severe (2 is not used).
enum _LOG_LEVEL : int32_t {
  LOGLEVEL_CRITICAL = 1,
  LOGLEVEL_ERROR = 3,
  LOGLEVEL_WARNING = 4,
  LOGLEVEL_NOTICE = 5,
  LOGLEVEL_INFO = 6,
  LOGLEVEL_DEBUG = 7
};

/// Prefix flags of the log lines (a bit mask).
constexpr unsigned kLogFileLine = 1;
constexpr unsigned kLogThreadId = 2;
constexpr unsigned kLogTimestamp = 4;

/// A registered receiver of log lines (the framework's syslog service, a test's capture).
class MEDIAFLOWSDK_EXPORT ILoggingService : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MakeUuid("F1DD7F4C-1A17-46EB-B3D8-1B6B000C367E");
    return kId;
  }

  /// Writes one finished line; 0 means it failed.
  virtual int Write(_LOG_LEVEL level, const char* text) = 0;
  /// Told of a new enabled flag; returns the value to use.
  virtual int OnSetLogState(int enabled) = 0;
  /// Told of a new level; returns the value to use.
  virtual _LOG_LEVEL OnSetLogLevel(_LOG_LEVEL level) = 0;
  /// Told of new prefix flags; returns the value to use.
  virtual unsigned OnSetLogFlags(unsigned flags) = 0;
};

}  // namespace MPF_SDK

#endif
