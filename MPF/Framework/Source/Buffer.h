// Buffer.h: the framework's pooled media buffer: a data block with offset and length, time stamps and
// flags, a reader/writer lock for its users and a metadata store.
#ifndef MPF_FRAMEWORK_SOURCE_BUFFER_H
#define MPF_FRAMEWORK_SOURCE_BUFFER_H

#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IMetaDataTransfer.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/MetaData.h"
#include "MPF/SDK/RkAutoRef.h"

#include <pthread.h>

#include <mutex>

namespace MPF {

class MemoryManager;

/// Made only by the memory manager, in a block of its smallest pool, and reused: its last
/// Release gives the data block back and returns the object to the manager. The data
/// region is not guarded; its users agree on the data lock, which the buffer never takes
/// itself and which is not recursive.
class Buffer : public IBuffer, public IObjectInfo, public IMetaData, public IMetaDataTransfer {
 public:
  Buffer();
  ~Buffer() override;

  /// Readies a new or recycled object: a reference on the manager, a new store and a
  /// data block of at least `size` bytes, both waiting up to `timeout` ms. On failure
  /// the object holds nothing again and the error passes on.
  void Initialize(MemoryManager* manager, unsigned size, unsigned timeout);

  int AddRef() override;
  int Release() override;
  /// 0 for a null `out`.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  unsigned GetSize() override;
  /// A length beyond GetSize() raises -22 and changes nothing.
  void SetDataLength(unsigned length) override;
  unsigned GetDataLength() override;
  unsigned char* Map() override;
  void Unmap() override;
  void SetDiscontinuity(int discontinuity) override;
  int GetPaceable() override;
  void SetPaceable(int paceable) override;
  unsigned GetOffset() override;
  void SetOffset(unsigned offset) override;
  int GetDiscontinuity() override;
  void SetSampleTime(unsigned long long time) override;
  unsigned long long GetSampleTime() override;
  void LockForReading() override;
  void LockForWriting() override;
  int TryLockForReading() override;
  int TryLockForWriting() override;
  void Unlock() override;

  _OBJECT_TYPE GetType() override;
  std::string GetName() override;

  unsigned GetHashCode() override;
  int HasValue(const std::string& key) override;
  std::string GetString(const std::string& key) override;
  RK_BASE::_RK_VARIANT GetVariant(const std::string& key) override;
  _RK_UUID GetUuid(const std::string& key) override;
  RK_BASE::IRkUnknown* GetIRkUnknown(const std::string& key) override;
  const void* GetBuffer(const std::string& key, unsigned* length) override;
  void SetString(const std::string& key, const std::string& value) override;
  void SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value) override;
  void SetUuid(const std::string& key, const _RK_UUID& value) override;
  void SetIRkUnknown(const std::string& key, RK_BASE::IRkUnknown* value) override;
  void SetBuffer(const std::string& key, const void* data, unsigned length) override;
  /// Takes the source's whole store; nothing is merged.
  void MigrateData(IMetaData* source) override;
  void MigrateData(IBuffer* source) override;
  /// Not supported: always -53.
  void CopyData(IMetaData* source) override;
  void CopyData(IBuffer* source) override;

  _RK_UUID GetStorageFormat() override;
  RK_BASE::IRkUnknown* GetRawData(const _RK_UUID& format, unsigned* size) override;

 private:
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  MPF_SDK::MetaData* Store(const char* operation);

  int m_refCount = 0;
  std::mutex m_countLock;
  RkAutoRef<MemoryManager> m_manager;
  RkAutoRef<IMemoryAllocator> m_allocator;
  unsigned m_offset = 0;
  unsigned m_size = 0;
  unsigned char* m_data = nullptr;
  unsigned m_dataLength = 0;
  int m_paceable = 1;
  int m_discontinuity = 0;
  unsigned long long m_sampleTime = 0;
  RkAutoRef<MPF_SDK::MetaData> _pMetaData;
  pthread_rwlock_t m_dataLock;
};

}  // namespace MPF

#endif
