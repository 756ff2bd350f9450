// SdkLog.cpp: the SDK layer's system log lines, with warnings rate-limited.
#include "SdkLog.h"

#include "Deadline.h"

#include <syslog.h>

#include <chrono>
#include <cstdarg>
#include <mutex>

namespace upnpsdk {

void Log(int level, const char* fmt, ...) {
  // A peer that floods us with bad messages must not flood the log too:
  // warnings pass at most 20 per minute, and the count dropped is told.
  static std::mutex lock;
  static Clock::time_point windowStart;
  static int inWindow = 0;
  static int dropped = 0;
  if (level >= LOG_WARNING) {
    std::lock_guard<std::mutex> g(lock);
    auto now = Clock::now();
    if (now - windowStart > std::chrono::minutes(1)) {
      if (dropped > 0) syslog(LOG_WARNING, "UPnP SDK: %d similar messages not logged", dropped);
      windowStart = now;
      inWindow = 0;
      dropped = 0;
    }
    if (++inWindow > 20) {
      ++dropped;
      return;
    }
  }
  va_list args;
  va_start(args, fmt);
  vsyslog(level, fmt, args);
  va_end(args);
}

}  // namespace upnpsdk
