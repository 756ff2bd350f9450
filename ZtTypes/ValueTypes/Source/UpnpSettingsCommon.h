// UpnpSettingsCommon.h: the SSDP port list and thread-pool settings that UpnpConfig and VarnoConfig share.
#ifndef ZT_VALUETYPES_SOURCE_UPNPSETTINGSCOMMON_H
#define ZT_VALUETYPES_SOURCE_UPNPSETTINGSCOMMON_H

#include "System/RkThrow.h"

#include <vector>

namespace UPNP_SETTINGS {

/// Port and flags of entry `index` of `ports` (each output only when given);
/// 0 when there is no such entry.
template <class Info>
int GetSsdpPort(const std::vector<Info>& ports, unsigned int index, unsigned short* port,
                unsigned char* flags) {
  if (index >= ports.size()) return 0;
  if (port != nullptr) *port = ports[index].port;
  if (flags != nullptr) *flags = ports[index].flags;
  return 1;
}

/// Refuses thread-pool values the SDK cannot run with, naming the first bad
/// one as the argument of `op` thrown in `src`.
inline void CheckThreadPool(const char* op, const char* src, unsigned int minThreads, unsigned int maxThreads,
                            unsigned int jobsPerThread, unsigned int threadIdleTime) {
  if (minThreads == 0 || maxThreads < minThreads) RkThrowInvalidArg("minThreads", op, __LINE__, src);
  if (maxThreads == 0) RkThrowInvalidArg("maxThreads", op, __LINE__, src);
  if (jobsPerThread == 0) RkThrowInvalidArg("jobsPerThread", op, __LINE__, src);
  if (threadIdleTime == 0) RkThrowInvalidArg("threadIdleTime", op, __LINE__, src);
}

/// Copies `value` to `out` when `out` is given.
inline void Put(unsigned int value, unsigned int* out) {
  if (out != nullptr) *out = value;
}

}  // namespace UPNP_SETTINGS

#endif
