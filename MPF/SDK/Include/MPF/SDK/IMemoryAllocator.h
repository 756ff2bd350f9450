// IMemoryAllocator.h: the framework's memory allocator as the SDK and the plug-ins see it.
#ifndef MPF_SDK_IMEMORYALLOCATOR_H
#define MPF_SDK_IMEMORYALLOCATOR_H

#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/RkAutoRef.h"

namespace MPF {

/// Pooled blocks and buffers of the framework. A plug-in's host answers it; the SDK's
/// allocator-backed objects (the metadata store) take their memory from it.
class MEDIAFLOWSDK_EXPORT IMemoryAllocator : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("A76751BD-D436-41AD-A060-133EC97B6E57");
    return kId;
  }

  /// A block of at least `size` bytes, waiting up to `timeout` milliseconds (4294967295
  /// waits without limit); the pool's block size goes to *blockSize when it is not null.
  /// Failures raise an RkException.
  virtual void* Allocate(unsigned size, unsigned timeout, unsigned* blockSize) = 0;
  /// Gives a block back; size 0 makes the allocator find the block's pool itself.
  virtual void Free(void* block, unsigned size) = 0;
  /// A pooled buffer of at least `size` bytes, with one reference for the caller.
  virtual RkAutoRef<IBuffer> GetBuffer(unsigned size, unsigned timeout) = 0;
};

}  // namespace MPF

#endif
