// SdkLog.h: the SDK layer's system log lines, with warnings rate-limited.
#ifndef ZT_PLATFORM_UPNPSDK_SDKLOG_H
#define ZT_PLATFORM_UPNPSDK_SDKLOG_H

namespace upnpsdk {

/// Writes one line to the system log (level 3 error, 4 warning, 6 info).
void Log(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace upnpsdk

#endif
