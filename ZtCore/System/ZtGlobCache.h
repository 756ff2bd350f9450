// ZtGlobCache.h: process-wide directory of framework objects by name.
#ifndef ZT_SYSTEM_ZTGLOBCACHE_H
#define ZT_SYSTEM_ZTGLOBCACHE_H

#include "System/MutexMap.h"
#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "System/ZtAutoRef.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>
#include <string>

/// Objects registered under a name for others in the same process to find.
/// The cache holds one reference to each registered object until it is
/// replaced or the process ends; there is no removal. Any thread may call;
/// the cache's mutex is recursive, so a holder of GetLock() may call too.
class ZTRUNTIME_EXPORT CZtGlobCache {
 public:
  /// Registers `object` under `name`, replacing (and releasing) an earlier
  /// one. 1; -7 for a null name or object; -6 on an exception.
  static E_RESULT AddEntry(const char* name, IZentorr* object);
  /// 1 with the registered object in `*out` and one new reference for the
  /// caller; a pointer already in `*out` is treated as a reference the caller
  /// holds and is released first. -1 for an unknown name (`*out` untouched),
  /// -7 for a null name, -9 for a null `out`, -6 on an exception.
  static E_RESULT GetEntry(const char* name, IZentorr** out);
  static pthread_mutex_t* GetLock();

 private:
  static MutexMap<std::string, CZtAutoRef<IZentorr>> m_container;
};

#endif
