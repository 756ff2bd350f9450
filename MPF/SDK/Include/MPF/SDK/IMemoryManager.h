// IMemoryManager.h: the limits and usage of the framework's pooled memory.
#ifndef MPF_SDK_IMEMORYMANAGER_H
#define MPF_SDK_IMEMORYMANAGER_H

#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

class MEDIAFLOWSDK_EXPORT IMemoryManager : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("F19DD98C-3650-48FD-9F74-C61BDD19105A");
    return kId;
  }

  /// The ceiling of the memory held, in bytes; 0 raises -47. Nothing already held is
  /// taken away.
  virtual void SetMaxMemUsage(unsigned size) = 0;
  virtual unsigned GetMaxMemUsage() = 0;
  /// Bytes held in slabs, free slabs included until FreeUnusedMemory.
  virtual unsigned GetCurrentMemUsage() = 0;
  /// Gives recycled buffers and wholly free slabs back to the heap.
  virtual void FreeUnusedMemory() = 0;
};

}  // namespace MPF

#endif
