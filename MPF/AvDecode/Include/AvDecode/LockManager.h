// LockManager.h: the process-wide recursive lock offered to libavcodec, and its C entries.
#ifndef AVDECODE_LOCKMANAGER_H
#define AVDECODE_LOCKMANAGER_H

#include "AvDecodeExport.h"

namespace AV_DECODE {

/// Holds the one recursive mutex of the process, made when the library is loaded and
/// destroyed when it is unloaded.
class AVDECODE_EXPORT Locky {
 public:
  Locky();
  virtual ~Locky();
  Locky(const Locky&) = delete;
  Locky& operator=(const Locky&) = delete;
  /// The pthread result.
  int Lock();
  int Unlock();
};

/// The operations of the lock callback.
enum LockOperation { kLockCreate = 0, kLockObtain = 1, kLockRelease = 2, kLockDestroy = 3 };

}  // namespace AV_DECODE

/// libavcodec serialises its own codec opening since it dropped lock managers: nothing is
/// registered any more, and the answer is always 0. Kept for the components that call it.
extern "C" AVDECODE_EXPORT int RegisterFFMpegThreadSafety();
/// Obtain (1) locks the process-wide mutex, release (2) unlocks it, create (0) and destroy
/// (3) do nothing; the handle is never touched. Always 0.
extern "C" AVDECODE_EXPORT int avlok_cb(void** mutex, int op);

#endif
