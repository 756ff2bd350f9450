// BufferGuard.h: a scope guard that unmaps and unlocks a media buffer however its scope ends.
#ifndef MPF_SDK_BUFFERGUARD_H
#define MPF_SDK_BUFFERGUARD_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IBuffer.h"

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBufferGuard = MakeUuid("4A3C1B49-8989-4352-92F3-CE539D964B28");

/// Forwards a buffer's operations and remembers whether Map, LockForReading or
/// LockForWriting was entered (not how often); leaving the scope, or SetBuffer, unmaps
/// once and then unlocks once. The guard holds no reference on the buffer. Every
/// forwarding operation without a buffer raises -2 "Raw buffer pointer is NULL."
/// ("/MPF/SDK"). A clean-up failure passes out of SetBuffer; in the destructor it is
/// logged at level 3, since a throwing destructor would end the program.
class MEDIAFLOWSDK_EXPORT BufferGuard : public BaseObject {
 public:
  explicit BufferGuard(MPF::IBuffer* buffer);
  ~BufferGuard() override;

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface" ("/MPF/SDK").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  void SetBuffer(MPF::IBuffer* buffer);
  MPF::IBuffer* GetBuffer() const { return m_buffer; }

  unsigned GetSize();
  unsigned GetDataLength();
  void SetDataLength(unsigned length);
  unsigned GetOffset();
  void SetOffset(unsigned offset);
  int GetPaceable();
  void SetPaceable(int paceable);
  int GetDiscontinuity();
  void SetDiscontinuity(int discontinuity);
  unsigned char* Map();
  void Unmap();
  void LockForReading();
  void LockForWriting();
  void Unlock();

 private:
  MPF::IBuffer* Checked();
  void _Cleanup();

  MPF::IBuffer* m_buffer;
  unsigned char m_readLocked = 0;
  unsigned char m_writeLocked = 0;
  unsigned char m_mapped = 0;
};

}  // namespace MPF_SDK

#endif
