// BaseInputLink.cpp: delivery of written buffers to the owner or its queue, the bound, flushing and the queue
// reader.
#include "MPF/SDK/BaseInputLink.h"

#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkThrow.h"
#include "RecursiveWait.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

namespace MPF_SDK {

// Receives buffers from the upstream link and either hands them straight to the owner or, when
// threaded, queues them for the owner to fetch through the queue reader methods. WriteData is the
// producer side: it waits while the queue is full, lets the owner peek at the buffer, queues it
// and signals the owner. Pop, flushing and UnBlock signal the condition that a blocked writer
// waits on. The lock comes from the creator and is also the one the condition is built on, so
// queue, flags and waiting share it.
BaseInputLink::BaseInputLink(const std::string& className, InputLinkOwner* owner, MPF::IFactory* factory,
                             MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes, std::string moduleId,
                             ACE_Recursive_Thread_Mutex& lock, int threaded, MPF::_FLOW_MODEL model)
    : BaseLink(className, MPF::LINKTYPE_INPUT, model, mediaTypes, lock, std::move(moduleId)),
      m_threaded(threaded),
      m_factory(factory, 1),
      m_condition(lock),
      m_owner(owner) {}

BaseInputLink::~BaseInputLink() {
  // The queue owns one reference for each buffer in it, given back here for those nobody fetched.
  for (MPF::IBuffer* buffer : m_queue) buffer->Release();
  m_queue.clear();
}

int BaseInputLink::AddRef() { return BaseLink::AddRef(); }

int BaseInputLink::Release() { return BaseLink::Release(); }

int BaseInputLink::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == MPF::IInputLink::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IInputLink*>(this);
    return 1;
  }
  // The queue reader is the same object under another interface, so holding it keeps the whole
  // link alive.
  if (id == MPF::IQueueReader::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IQueueReader*>(this);
    return 1;
  }
  if (id == MPF::ILink::Uuid()) {
    AddRef();
    *out = static_cast<MPF::ILink*>(this);
    return 1;
  }
  return BaseLink::QueryInterface(iid, out);
}

_RK_UUID BaseInputLink::GetClassId() { return kClsIdBaseInputLink; }

int BaseInputLink::WriteData(MPF::IBuffer* buffer, int wait) {
  if (!buffer) MPF_THROW(GetModuleId().c_str(), MPF::F_NULL_POINTER);
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  if (m_flushing) Log::Write(LOGLEVEL_INFO, "[INFO] Got a buffer while _flushing....\n");
  if (m_owner->GetState() != MPF::OBJSTATE_RUNNING) return 0;
  // Without a thread the owner does its work inside this call, on the writer's thread and under
  // the lock, and its result is returned unchanged.
  if (!m_threaded) return m_owner->PeekBuffer(static_cast<MPF::IInputLink*>(this), buffer);

  // The bound holds only between connected links; the maximum is read again after every
  // wake-up, since SetMaxItems may change it meanwhile.
  while (m_maxItems != 0 && IsConnected() && m_queue.size() >= m_maxItems) {
    // A writer that must not wait gets an exception for a full queue, not 0, which stands for a
    // stopped owner or a refused buffer.
    if (!wait) {
      MPF_THROW_MSG(kSdkModuleId, MPF::F_NO_POSITION_AVAILABLE,
                    "Unable to add buffer to the input link's queue.");
    }
    Internal::WaitReleasingAllLevels(m_condition, GetLock());
    // The owner may have been stopped during the wait, so its state is checked again before the
    // bound. With a maximum of 3, the loop ends once a Pop leaves 2 buffers.
    if (m_owner->GetState() != MPF::OBJSTATE_RUNNING) return 0;
  }

  const int result = m_owner->PeekBuffer(static_cast<MPF::IInputLink*>(this), buffer);
  if (!result) return 0;
  try {
    m_queue.push_back(buffer);
  } catch (const std::exception& e) {
    MPF_THROW_MSG(kSdkModuleId, MPF::F_STL_EXCEPTION, "Exception while adding buffer to the queue - %s.",
                  e.what());
  }
  // Counted after the insertion, so that a failed push_back leaves the count untouched; the lock
  // keeps readers away in between.
  buffer->AddRef();
  m_owner->SignalProcessBuffer();
  return result;
}

void BaseInputLink::EndOfStream() {
  MPF_THROW_MSG(GetModuleId().c_str(), MPF::F_NOT_IMPLEMENTED, "EndOfStream not implemented.");
}

void BaseInputLink::BeginFlush() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  m_flushing = 1;
  // The owner passes the flush on first; what is still queued is then discarded.
  m_owner->BeginFlush();
  // The flag is read again on each turn, so a flush ended from within the owner's call or a
  // Release leaves the remaining buffers queued.
  while (!m_queue.empty() && m_flushing) {
    MPF::IBuffer* buffer = m_queue.front();
    m_queue.pop_front();
    buffer->Release();
    m_condition.signal();
  }
}

void BaseInputLink::EndFlush() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  m_flushing = 0;
  m_owner->EndFlush();
}

int BaseInputLink::IsEmpty() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  return m_queue.empty() ? 1 : 0;
}

void BaseInputLink::Pop(MPF::IBuffer** out) {
  if (!out) MPF_THROW(GetModuleId().c_str(), MPF::F_NULL_POINTER);
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  if (!m_queue.empty()) {
    *out = m_queue.front();
    // The queue's reference passes to the caller with the buffer, so no count changes. On an empty
    // queue the caller's pointer is not written.
    m_queue.pop_front();
  }
  // Also on an empty queue: a waiting writer checks the owner's state again.
  m_condition.signal();
}

void BaseInputLink::Push(MPF::IBuffer* buffer) {
  if (!buffer) MPF_THROW(GetModuleId().c_str(), MPF::F_NULL_POINTER);
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  try {
    // Goes to the front, so the next Pop returns this buffer first. The maximum is not applied,
    // and the caller keeps its own reference.
    m_queue.push_front(buffer);
  } catch (const std::exception& e) {
    MPF_THROW_MSG(kSdkModuleId, MPF::F_STL_EXCEPTION, "Unable to access buffer queue - %s", e.what());
  }
  buffer->AddRef();
  m_condition.signal();
}

unsigned BaseInputLink::Count() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  return static_cast<unsigned>(m_queue.size());
}

void BaseInputLink::SetMaxItems(unsigned count) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  m_maxItems = count;
}

void BaseInputLink::UnBlock() {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(GetLock());
  // The woken writer checks the owner's state and the bound again, so it goes on waiting if the
  // queue is still full and the owner runs.
  m_condition.signal();
}

}  // namespace MPF_SDK
