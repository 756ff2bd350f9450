// Buffer.cpp: the pooled media buffer and its metadata store.
#include "Buffer.h"

#include "FrameworkInternal.h"
#include "MemoryManager.h"
#include "RkCore/RkUuid.h"

#include <cerrno>

namespace MPF {

// The object lives in one block of the smallest pool.
static_assert(sizeof(Buffer) <= 256, "a Buffer object must fit a block of the 256-byte pool");

// The data lock is made once per object, not in Initialize, so it stays valid through each
// recycling and is destroyed only with the object. A new object has a count of 0 and no data
// block, and is not usable until Initialize has succeeded.
Buffer::Buffer() { pthread_rwlock_init(&m_dataLock, nullptr); }

// After a normal last Release m_data is already null, so only the lock is left to destroy. The
// block is freed here when the object goes while it still holds one; m_allocator is a member and
// is still alive in this body.
Buffer::~Buffer() {
  if (m_data && m_allocator) {
    try {
      // An exception that left a destructor would end the process, so a framework exception is
      // logged and dropped here.
      m_allocator->Free(m_data, m_size);
    } catch (const RK_BASE::RkException&) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_NOTICE,
                          "[NOTICE] An exception was thrown while destroying a Buffer object.\n");
    }
    m_data = nullptr;
  }
  pthread_rwlock_destroy(&m_dataLock);
}

// Called for each use of the object, so every per-use field is set again and nothing carries over
// from the last user. The count becomes 1 only at the end, which gives the caller the first
// reference.
void Buffer::Initialize(MemoryManager* manager, unsigned size, unsigned timeout) {
  if (!manager) MPF_FW_THROW(F_NULL_POINTER, "The MemoryManager pointer is NULL.");
  m_manager.RawPtrAssign(manager, 1);
  m_sampleTime = 0;
  m_dataLength = 0;
  m_discontinuity = 0;
  m_paceable = 1;
  m_offset = 0;
  m_size = size;
  try {
    m_allocator.Query(manager);
    _pMetaData = MPF_SDK::MetaData::Allocate(m_allocator, timeout, Internal::kModuleId);
    // This is the last step that can fail, so the handler below has no data block to give back.
    // The allocator may write a larger figure to m_size than was asked for, and the same figure
    // goes back with the block in Free.
    m_data = static_cast<unsigned char*>(m_allocator->Allocate(size, timeout, &m_size));
  } catch (...) {
    // A recycled object holds nothing.
    _pMetaData.RawPtrRelease();
    m_allocator.RawPtrRelease();
    m_manager.RawPtrRelease();
    m_size = 0;
    throw;
  }
  std::lock_guard<std::mutex> guard(m_countLock);
  m_refCount = 1;
}

int Buffer::AddRef() {
  std::lock_guard<std::mutex> guard(m_countLock);
  return ++m_refCount;
}

// Only the call that brings the count to 0 goes on to take the buffer apart. The count lock is
// dropped before that, because ReturnBuffer makes the object available for reuse and no guard may
// still be holding its mutex then.
int Buffer::Release() {
  {
    std::lock_guard<std::mutex> guard(m_countLock);
    if (--m_refCount != 0) return m_refCount;
  }
  // The block goes back first, while m_allocator is still held; the pointer is cleared so that the
  // destructor does not free it again.
  if (m_data) {
    m_allocator->Free(m_data, m_size);
    m_data = nullptr;
  }
  if (_pMetaData) {
    // A failure to clear the metadata is only logged, so that the object still reaches the
    // manager.
    try {
      _pMetaData->Clear();
    } catch (const RK_BASE::RkException& e) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_NOTICE,
                          "[NOTICE] Buffer::Release: An exception occurred while attempting to clear the "
                          "buffer metadata. ex.Msg = %s.\n",
                          e.GetMsg());
    }
  }
  // The manager must outlive the hand-back even when this buffer held its last reference.
  RkAutoRef<MemoryManager> manager = m_manager;
  _pMetaData.RawPtrRelease();
  m_manager.RawPtrRelease();
  m_allocator.RawPtrRelease();
  // This must be the last use of the object's members, since the manager may hand the object out
  // again at once. The local reference keeps the manager alive through the call.
  manager->ReturnBuffer(this);
  return 0;
}

// A hit adds a reference that the caller must release; an unknown interface returns 0 and leaves
// *out as it was.
int Buffer::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) return 0;
  const RK_CORE::RkUuid id(iid);
  // Several bases can supply IRkUnknown, so it is always answered through IBuffer; callers that
  // compare IRkUnknown pointers then see one identity for the object.
  if (id == RK_BASE::IRkUnknown::Uuid() || id == IBuffer::Uuid()) {
    *out = static_cast<IBuffer*>(this);
  } else if (id == IObjectInfo::Uuid()) {
    *out = static_cast<IObjectInfo*>(this);
  } else if (id == IMetaData::Uuid()) {
    *out = static_cast<IMetaData*>(this);
  } else if (id == IMetaDataTransfer::Uuid()) {
    *out = static_cast<IMetaDataTransfer*>(this);
  } else {
    return 0;
  }
  AddRef();
  return 1;
}

_RK_UUID Buffer::GetClassId() { return kClsIdBuffer; }

// Gives the room from the offset to the end of the block, not the whole block: with m_size 1000
// and an offset of 100 it returns 900. The check keeps the unsigned subtraction from wrapping
// round.
unsigned Buffer::GetSize() {
  if (m_offset > m_size) MPF_FW_THROW(F_INVALID_VALUE, "Invalid offset, it overruns bufferSize.");
  return m_size - m_offset;
}

// The length counts from the current offset. With 1000 bytes and an offset of 100, 900 is accepted
// and 901 raises. This keeps m_offset + m_dataLength within m_size, which SetOffset relies on.
void Buffer::SetDataLength(unsigned length) {
  // Every consumer trusts the length when it reads Map(): it may not reach past the block.
  if (length > GetSize()) MPF_FW_THROW(F_INVALID_VALUE, "Invalid data length, it overruns bufferSize.");
  m_dataLength = length;
}

unsigned Buffer::GetDataLength() { return m_dataLength; }

// The pointer already includes the offset, so a pointer taken before a SetOffset call still refers
// to the old start.
unsigned char* Buffer::Map() {
  if (m_offset > m_size) MPF_FW_THROW(F_INVALID_VALUE, "Invalid offset, it overruns bufferSize.");
  return m_data + m_offset;
}

// Map gives out a plain pointer into the block and takes no lock, so there is nothing to undo.
void Buffer::Unmap() {}

void Buffer::SetDiscontinuity(int discontinuity) { m_discontinuity = discontinuity; }

int Buffer::GetPaceable() { return m_paceable; }

void Buffer::SetPaceable(int paceable) { m_paceable = paceable; }

unsigned Buffer::GetOffset() { return m_offset; }

// Moves the start of the data while its end stays put, so offset plus length does not change. From
// offset 0 and length 500, SetOffset(100) gives length 400, and SetOffset(40) after that gives
// 460. Both checks come before the first change, so a refused offset leaves the buffer untouched.
void Buffer::SetOffset(unsigned offset) {
  if (offset >= m_size) MPF_FW_THROW(F_INVALID_VALUE, "Invalid offset, would overrun bufferSize.");
  if (offset >= m_offset) {
    const unsigned delta = offset - m_offset;
    // The start may reach the end of the data but not pass it; otherwise the unsigned subtraction
    // below would wrap to a huge length.
    if (delta > m_dataLength)
      MPF_FW_THROW(F_INVALID_VALUE, "Invalid delta, would cause datalength to be invalid.");
    m_dataLength -= delta;
  } else {
    m_dataLength += m_offset - offset;
  }
  m_offset = offset;
}

int Buffer::GetDiscontinuity() { return m_discontinuity; }

void Buffer::SetSampleTime(unsigned long long time) { m_sampleTime = time; }

unsigned long long Buffer::GetSampleTime() { return m_sampleTime; }

void Buffer::LockForReading() {
  if (pthread_rwlock_rdlock(&m_dataLock) != 0) MPF_FW_THROW(F_LOCK_ERROR, "Failed to acquire the read lock.");
}

void Buffer::LockForWriting() {
  if (pthread_rwlock_wrlock(&m_dataLock) != 0)
    MPF_FW_THROW(F_LOCK_ERROR, "Failed to acquire the write lock.");
}

// Returns 0 both when the lock is busy and on any other error, and does not raise. The pthread
// calls return their error code instead of setting errno, so it is copied there for the caller to
// tell the cases apart.
int Buffer::TryLockForReading() {
  const int result = pthread_rwlock_tryrdlock(&m_dataLock);
  if (result != 0) errno = result;
  return result == 0 ? 1 : 0;
}

int Buffer::TryLockForWriting() {
  const int result = pthread_rwlock_trywrlock(&m_dataLock);
  if (result != 0) errno = result;
  return result == 0 ? 1 : 0;
}

// Releases a read lock as well as a write lock, since pthread has one call for both.
void Buffer::Unlock() {
  if (pthread_rwlock_unlock(&m_dataLock) != 0)
    MPF_FW_THROW(F_LOCK_ERROR, "An error occurred releasing the buffer lock.");
}

_OBJECT_TYPE Buffer::GetType() { return {OBJCLS_SERVICE, OBJSUBCLS_MEMORY_BUFFER, GetClassId()}; }

std::string Buffer::GetName() { return "Buffer"; }

// Gate for the metadata accessors below: it raises, naming the operation, when the buffer has no
// store, as before Initialize or after the last Release. Callers use the pointer at once and do
// not release it.
MPF_SDK::MetaData* Buffer::Store(const char* operation) {
  if (!_pMetaData) MPF_FW_THROW(F_NULL_POINTER, "_pMetaData is NULL in Buffer::%s().", operation);
  return _pMetaData.RawPtr();
}

unsigned Buffer::GetHashCode() { return Store("GetHashCode")->GetHashCode(); }

int Buffer::HasValue(const std::string& key) { return Store("HasValue")->HasValue(key); }

std::string Buffer::GetString(const std::string& key) { return Store("GetString")->GetString(key); }

RK_BASE::_RK_VARIANT Buffer::GetVariant(const std::string& key) {
  return Store("GetVariant")->GetVariant(key);
}

_RK_UUID Buffer::GetUuid(const std::string& key) { return Store("GetUuid")->GetUuid(key); }

RK_BASE::IRkUnknown* Buffer::GetIRkUnknown(const std::string& key) {
  return Store("GetIRkUnknown")->GetIRkUnknown(key);
}

// Reads a binary value kept in the metadata under `key`; it has nothing to do with the data block
// that Map returns.
const void* Buffer::GetBuffer(const std::string& key, unsigned* length) {
  return Store("GetBuffer")->GetBuffer(key, length);
}

void Buffer::SetString(const std::string& key, const std::string& value) {
  Store("SetString")->SetString(key, value);
}

void Buffer::SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value) {
  Store("SetVariant")->SetVariant(key, value);
}

void Buffer::SetUuid(const std::string& key, const _RK_UUID& value) { Store("SetUuid")->SetUuid(key, value); }

// The operation's name in this message has always read "SetIPUnknown".
void Buffer::SetIRkUnknown(const std::string& key, RK_BASE::IRkUnknown* value) {
  Store("SetIPUnknown")->SetIRkUnknown(key, value);
}

void Buffer::SetBuffer(const std::string& key, const void* data, unsigned length) {
  Store("SetBuffer")->SetBuffer(key, data, length);
}

void Buffer::MigrateData(IBuffer* source) {
  if (!source) MPF_FW_THROW(F_NULL_POINTER, "The buffer pointer passed to MigrateData is NULL.");
  void* out = nullptr;
  if (!source->QueryInterface(IMetaData::Uuid(), &out)) {
    MPF_FW_THROW(F_MISSING_INTERFACE,
                 "The source buffer passed to MigrateData doesn't support the IMetaData interface.");
  }
  // QueryInterface has already added a reference, so the 0 takes it over without adding another,
  // and it is dropped when this method ends.
  RkAutoRef<IMetaData> metaData(static_cast<IMetaData*>(out), 0);
  if (!_pMetaData) MPF_FW_THROW(F_NULL_POINTER, "_pMetaData is NULL in Buffer::MigrateData(IBuffer).");
  MigrateData(metaData.RawPtr());
}

void Buffer::MigrateData(IMetaData* source) {
  if (!_pMetaData) MPF_FW_THROW(F_NULL_POINTER, "_pMetaData is NULL in Buffer::MigrateData(IMetaData).");
  if (!source) MPF_FW_THROW(F_NULL_POINTER, "The meta data pointer passed to MigrateData is NULL.");
  // This comes before the source is examined, so the buffer's former metadata is gone even when a
  // later step raises.
  _pMetaData->Clear();
  void* out = nullptr;
  if (!source->QueryInterface(IMetaDataTransfer::Uuid(), &out)) {
    CopyData(source);
    return;
  }
  RkAutoRef<IMetaDataTransfer> transfer(static_cast<IMetaDataTransfer*>(out), 0);
  if (!transfer) MPF_FW_THROW(F_NULL_POINTER, "pMetaDataTransfer is NULL in Buffer::MigrateData(IMetaData).");
  const _RK_UUID format = GetStorageFormat();
  // A store can change owner only when both sides use the same format; any other source goes to
  // CopyData, which raises.
  if (RK_CORE::RkUuid(transfer->GetStorageFormat()) != format) {
    CopyData(source);
    return;
  }
  RK_BASE::IRkUnknown* raw = transfer->GetRawData(format, nullptr);
  if (!raw) MPF_FW_THROW(F_NULL_POINTER, "_pRaw is NULL in Buffer::MigrateData(IMetaData).");
  // The format names the store's class, so the object is a MetaData.
  _pMetaData.RawPtrAssign(static_cast<MPF_SDK::MetaData*>(raw), 0);
}

// Both overloads raise without looking at the source, so the fallback paths in MigrateData end in
// this exception.
void Buffer::CopyData(IMetaData*) {
  MPF_FW_THROW(F_NOT_SUPPORTED, "The CopyData feature is not supported at this time.");
}

void Buffer::CopyData(IBuffer*) {
  MPF_FW_THROW(F_NOT_SUPPORTED, "The CopyData feature is not supported at this time.");
}

_RK_UUID Buffer::GetStorageFormat() { return MPF_SDK::kClsIdMetaData; }

// Gives the store away and puts an empty one in its place, so this buffer stays usable but loses
// its metadata. The caller owns the returned reference; MigrateData takes it over without adding
// one.
RK_BASE::IRkUnknown* Buffer::GetRawData(const _RK_UUID& format, unsigned* size) {
  if (!_pMetaData) MPF_FW_THROW(F_NULL_POINTER, "_pMetaData is NULL in Buffer::GetRawData().");
  if (RK_CORE::RkUuid(format) != _pMetaData->GetClassId()) {
    MPF_FW_THROW(F_UNKNOWN_FORMAT, "The specified meta data format is not supported.");
  }
  RkAutoRef<MPF_SDK::MetaData> fresh;
  try {
    // The replacement is made before the old store is detached, so a failed allocation leaves this
    // buffer's metadata in place. The timeout of 0 differs from Initialize, which passes on its
    // caller's.
    fresh = MPF_SDK::MetaData::Allocate(m_allocator, 0, Internal::kModuleId);
  } catch (const RK_BASE::RkException&) {
    fresh.RawPtrRelease();
  }
  if (!fresh) MPF_FW_THROW_CRITICAL(F_MEM_ALLOCATION, "Failed to allocate a new MetaData object.");
  // The store is handed over whole: the size the allocator was asked for it.
  if (size) *size = sizeof(MPF_SDK::MetaData);
  // Detach gives up the pointer without releasing it, so the reference held here becomes the
  // caller's.
  MPF_SDK::MetaData* old = _pMetaData.Detach();
  _pMetaData = std::move(fresh);
  return static_cast<RK_BASE::IRkUnknown*>(old);
}

}  // namespace MPF
