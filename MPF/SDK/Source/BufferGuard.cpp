// BufferGuard.cpp: forwarding a buffer's operations and undoing its map and lock.
#include "MPF/SDK/BufferGuard.h"

#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkThrow.h"

namespace MPF_SDK {

BufferGuard::BufferGuard(MPF::IBuffer* buffer) : BaseObject("MPF_SDK::BufferGuard"), m_buffer(buffer) {}

BufferGuard::~BufferGuard() {
  try {
    _Cleanup();
  } catch (const RK_BASE::RkException& e) {
    Log::Write(LOGLEVEL_ERROR, "[ERROR] BufferGuard: releasing the buffer failed. Error: %d, Msg: \"%s\"\n",
               e.GetErrorId(), e.GetMsg());
  }
}

int BufferGuard::AddRef() { return BaseObject::AddRef(); }

int BufferGuard::Release() { return BaseObject::Release(); }

int BufferGuard::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID BufferGuard::GetClassId() { return kClsIdBufferGuard; }

void BufferGuard::_Cleanup() {
  if (m_buffer) {
    MPF::IBuffer* buffer = m_buffer;
    const bool mapped = m_mapped != 0;
    const bool locked = m_readLocked != 0 || m_writeLocked != 0;
    // Forgotten first: a failure below must not make a later clean-up undo it twice.
    m_buffer = nullptr;
    m_mapped = m_readLocked = m_writeLocked = 0;
    try {
      if (mapped) buffer->Unmap();
    } catch (...) {
      // The lock is given back even when unmapping failed; the failure still passes.
      if (locked) buffer->Unlock();
      throw;
    }
    if (locked) buffer->Unlock();
  }
}

void BufferGuard::SetBuffer(MPF::IBuffer* buffer) {
  _Cleanup();
  m_buffer = buffer;
}

MPF::IBuffer* BufferGuard::Checked() {
  if (!m_buffer) MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Raw buffer pointer is NULL.");
  return m_buffer;
}

unsigned BufferGuard::GetSize() { return Checked()->GetSize(); }
unsigned BufferGuard::GetDataLength() { return Checked()->GetDataLength(); }
void BufferGuard::SetDataLength(unsigned length) { Checked()->SetDataLength(length); }
unsigned BufferGuard::GetOffset() { return Checked()->GetOffset(); }
void BufferGuard::SetOffset(unsigned offset) { Checked()->SetOffset(offset); }
int BufferGuard::GetPaceable() { return Checked()->GetPaceable(); }
void BufferGuard::SetPaceable(int paceable) { Checked()->SetPaceable(paceable); }
int BufferGuard::GetDiscontinuity() { return Checked()->GetDiscontinuity(); }
void BufferGuard::SetDiscontinuity(int discontinuity) { Checked()->SetDiscontinuity(discontinuity); }

unsigned char* BufferGuard::Map() {
  unsigned char* data = Checked()->Map();
  m_mapped = 1;
  return data;
}

void BufferGuard::Unmap() {
  Checked()->Unmap();
  m_mapped = 0;
}

void BufferGuard::LockForReading() {
  Checked()->LockForReading();
  m_readLocked = 1;
}

void BufferGuard::LockForWriting() {
  Checked()->LockForWriting();
  m_writeLocked = 1;
}

void BufferGuard::Unlock() {
  Checked()->Unlock();
  m_readLocked = 0;
  m_writeLocked = 0;
}

}  // namespace MPF_SDK
