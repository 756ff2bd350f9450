// IBuffer.h: a pooled media buffer of the framework, the unit that travels between media objects.
#ifndef MPF_SDK_IBUFFER_H
#define MPF_SDK_IBUFFER_H

#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

/// A block of memory with an offset, a length of valid data, a sample time, a
/// discontinuity and a paceable flag, a reader/writer lock for its users and a metadata
/// store (MPF::IMetaData, answered by QueryInterface). Buffers come from the framework's
/// allocator and are shared by reference, never copied.
class MEDIAFLOWSDK_EXPORT IBuffer : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("40B4DEC5-7A7E-4064-9357-AA23DB412689");
    return kId;
  }

  /// The room from the offset to the end of the block.
  virtual unsigned GetSize() = 0;
  virtual void SetDataLength(unsigned length) = 0;
  virtual unsigned GetDataLength() = 0;
  /// The start of the memory plus the offset.
  virtual unsigned char* Map() = 0;
  virtual void Unmap() = 0;
  virtual void SetDiscontinuity(int discontinuity) = 0;
  virtual int GetPaceable() = 0;
  virtual void SetPaceable(int paceable) = 0;
  virtual unsigned GetOffset() = 0;
  /// Moves the start of the data and keeps its end in place.
  virtual void SetOffset(unsigned offset) = 0;
  virtual int GetDiscontinuity() = 0;
  virtual void SetSampleTime(unsigned long long time) = 0;
  virtual unsigned long long GetSampleTime() = 0;
  virtual void LockForReading() = 0;
  virtual void LockForWriting() = 0;
  virtual int TryLockForReading() = 0;
  virtual int TryLockForWriting() = 0;
  virtual void Unlock() = 0;
};

}  // namespace MPF

#endif
