// BaseMediaObject.cpp: the media object base: description, pipeline, links, clock, events and parameters.
#include "MPF/SDK/BaseMediaObject.h"

#include "MPF/SDK/BaseInputLink.h"
#include "MPF/SDK/BaseOutputLink.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/ObjectAddress.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "SdkInternal.h"

#include <ace/Guard_T.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace MPF_SDK {

using Guard = ACE_Guard<ACE_Recursive_Thread_Mutex>;
using ListGuard = ACE_Guard<ACE_Thread_Mutex>;

// Carries what media objects share: description, pipeline membership, links, clock, event sinks
// and common parameters. Links made by AddLink have the command-queue lock as their lock, and
// input links call back into this object as their owner. Outgoing buffers pass from WriteBuffer
// through an output link to the WriteData of the connected peer. The object lock guards
// description, pipeline and clock, the event lock guards the sinks, and the link-list lock is held
// just long enough to copy or change the link lists. Initialize must run before the type or name
// is asked for.
BaseMediaObject::BaseMediaObject(const std::string& name, std::string moduleId, MPF::IFactory* factory,
                                 RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded, int reserved)
    : BaseObjectParams(name, std::move(moduleId)),
      m_factory(factory, 1),
      m_allocator(std::move(allocator)),
      m_stateCondition(m_stateLock),
      m_threaded(threaded),
      m_commandCondition(m_commandQueueLock),
      m_reserved(reserved) {
  Log::Write(LOGLEVEL_INFO, "[INFO] MediaObject \"%s\" created.\n", name.c_str());
  m_thread.SetParent(this);
}

BaseMediaObject::~BaseMediaObject() {
  {
    Guard guard(m_objectLock);
    Log::Write(LOGLEVEL_INFO, "[INFO] MediaObject \"%s\" being destroyed.\n", LogName().c_str());
  }
  m_controlQueue.clear();
  m_customQueue.clear();
  m_supportedEvents.clear();
  // Each registration holds a reference of its own, so a sink registered twice is released twice.
  for (auto& entry : m_sinks) entry.first->Release();
  m_sinks.clear();
  m_outputLinks.clear();
  m_inputLinks.clear();
  m_syncSource.RawPtrRelease();
  m_allocator.RawPtrRelease();
  m_factory.RawPtrRelease();
  m_pipeline.RawPtrRelease();
  m_info.RawPtrRelease();
}

// The address tells objects of equal name apart in the log.
std::string BaseMediaObject::LogName() const { return GetBaseObjectName() + "(0x" + AddressText(this) + ")"; }

int BaseMediaObject::AddRef() { return BaseObjectParams::AddRef(); }

int BaseMediaObject::Release() { return BaseObjectParams::Release(); }

int BaseMediaObject::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the object base answers these ids, as for every SDK object
  if (id == RK_BASE::IRkUnknown::Uuid()) return BaseObject::QueryInterface(iid, out);
  void* found = nullptr;
  if (id == MPF::IObjectInfo::Uuid()) {
    // The pointer goes out as void*, so it must first be converted to the very interface asked
    // for; different interface bases may lie at different addresses in the object.
    found = static_cast<MPF::IObjectInfo*>(this);
  } else if (id == MPF::IMediaObject::Uuid()) {
    found = static_cast<MPF::IMediaObject*>(this);
  } else if (id == MPF::IMediaControl::Uuid()) {
    found = static_cast<MPF::IMediaControl*>(this);
  } else if (id == MPF::IMediaConfig::Uuid()) {
    found = static_cast<MPF::IMediaConfig*>(this);
  } else if (id == MPF::IMediaEvent::Uuid()) {
    found = static_cast<MPF::IMediaEvent*>(this);
  } else if (id == MPF::IObjectParams::Uuid()) {
    found = static_cast<MPF::IObjectParams*>(this);
  }
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the object base answers these ids, as for every SDK object
  if (!found) return BaseObject::QueryInterface(iid, out);
  AddRef();
  *out = found;
  return 1;
}

_RK_UUID BaseMediaObject::GetClassId() { return kClsIdBaseMediaObject; }

void BaseMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  using namespace MPF_PLUGINS;
  if (name == _PARAM_OUTPUT_WRITE_BLOCKING) {
    m_outputWriteBlocking = params->GetUInt(name);
  } else if (name == _PARAM_INPUT_QUEUE_SIZE) {
    // The size goes to the first input link only, and has no effect while there is none.
    SetInputQueueSize(0, params->GetUInt(name));
  } else if (name == _PARAM_GET_BUFFER_BLOCKING) {
    m_getBufferBlocking = params->GetUInt(name);
  } else if (name == _PARAM_MEMORY_POOL_MIN_SIZE) {
    m_memoryPoolMinSize = params->GetUInt(name);
  } else if (name == _PARAM_MEMORY_POOL_MAX_SIZE) {
    m_memoryPoolMaxSize = params->GetUInt(name);
  } else if (name == _PARAM_MEMORY_POOL_BUFFER_SIZE) {
    m_memoryPoolBufferSize = params->GetUInt(name);
  } else if (strict) {
    MPF_THROW_MSG(ModuleId().c_str(), MPF::F_UNKNOWN_PARAMETER, "Parameter '%s' unrecognized by module %s",
                  name.c_str(), ModuleId().c_str());
  }
}

void BaseMediaObject::Initialize(MPF::IObjectInfo* info) {
  if (!info) MPF_THROW(ModuleId().c_str(), MPF::F_NULL_POINTER);
  {
    // The description is stored before the worker starts, and the lock is given back first, so
    // that the new thread can take it and find the description in place.
    Guard guard(m_objectLock);
    m_info.RawPtrAssign(info, 1);
  }
  StartWorker();
}

MPF::_OBJECT_TYPE BaseMediaObject::GetType() {
  Guard guard(m_objectLock);
  // The description arrives with Initialize; until then there is no type to report and the call
  // raises.
  if (!m_info) MPF_THROW(ModuleId().c_str(), MPF::F_NOT_INITIALIZED);
  return m_info->GetType();
}

std::string BaseMediaObject::GetName() {
  Guard guard(m_objectLock);
  if (!m_info) MPF_THROW(ModuleId().c_str(), MPF::F_NOT_INITIALIZED);
  return m_info->GetName();
}

void BaseMediaObject::JoinPipeline(MPF::IPipeline* pipeline, const std::string* name) {
  Guard guard(m_objectLock);
  // A null pipeline means leaving: the reference and the assigned name go together, and leaving
  // twice does no harm.
  if (!pipeline) {
    m_pipeline.RawPtrRelease();
    m_assignedName.clear();
    return;
  }
  // Joining while a pipeline is held raises, even for the same pipeline; the object has to leave
  // first.
  if (m_pipeline) MPF_THROW(ModuleId().c_str(), MPF::F_ALREADY_IN_USE);
  // The string is copied before anything changes, as the copy may throw; the swap at the end
  // cannot. Without a name the earlier one stays.
  std::string assigned = name ? *name : m_assignedName;
  m_pipeline.RawPtrAssign(pipeline, 1);
  m_assignedName.swap(assigned);
}

std::string BaseMediaObject::GetAssignedName() {
  Guard guard(m_objectLock);
  return m_assignedName;
}

MPF::IDevice* BaseMediaObject::GetDevice() {
  MPF_THROW_MSG(kSdkModuleId, MPF::F_NO_DEVICE_AVAILABLE,
                "The media object is not associated with a device.");
}

MPF::ICollection<RK_BASE::IRkUnknown>* BaseMediaObject::GetLinks() {
  Guard guard(m_objectLock);
  RkAutoRef<Collection<RK_BASE::IRkUnknown>> collection(Internal::NewObjectCollection(kFrameworkModuleId), 0);
  auto add = [&](RK_BASE::IRkUnknown* link) {
    RkAutoRef<RK_BASE::IRkUnknown> unknown;
    unknown.Query(link);
    collection->Add(unknown.RawPtr());
  };
  std::vector<RkAutoRef<MPF::IInputLink>> inputs;
  std::vector<RkAutoRef<MPF::IOutputLink>> outputs;
  {
    // The lists are copied under their lock and queried after it is given back, so no link is
    // called while it is held. Inputs come before outputs in the result.
    ListGuard lists(m_linkListLock);
    inputs = m_inputLinks;
    outputs = m_outputLinks;
  }
  for (auto& link : inputs) add(link.RawPtr());
  for (auto& link : outputs) add(link.RawPtr());
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> result;
  // The interface gets its own reference, which passes to the caller through Detach; the local
  // holder releases the first one.
  result.Query(collection.RawPtr());
  return result.Detach();
}

RkAutoRef<MPF::ILink> BaseMediaObject::AddLink(MPF::_LINK_TYPE type,
                                               MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes) {
  Guard guard(m_objectLock);
  RkAutoRef<MPF::ILink> result;
  if (type == MPF::LINKTYPE_INPUT) {
    // The nothrow form returns null when memory runs out, which is turned into an SDK exception
    // below. A null mediaTypes gives a link without types, which can match no peer.
    auto* link =
        new (std::nothrow) BaseInputLink("MPF_SDK::BaseInputLink", this, m_factory.RawPtr(), mediaTypes,
                                         kSdkModuleId, m_commandQueueLock, m_threaded, MPF::FLOWMODEL_PUSH);
    if (!link) {
      errno = ENOMEM;
      MPF_THROW_MSG(kSdkModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate an input link.");
    }
    // Adopts the reference the new link starts with. If the query or the insertion fails, the
    // holder releases it; on success the caller's and the list's references remain.
    RkAutoRef<BaseInputLink> created(link, 0);
    result.Query(link);
    ListGuard lists(m_linkListLock);
    m_inputLinks.emplace_back(static_cast<MPF::IInputLink*>(link), 1);
  } else if (type == MPF::LINKTYPE_OUTPUT) {
    auto* link = new (std::nothrow) BaseOutputLink("MPF_SDK::BaseOutputLink", mediaTypes, kSdkModuleId,
                                                   m_commandQueueLock, MPF::FLOWMODEL_PUSH);
    if (!link) {
      errno = ENOMEM;
      MPF_THROW_MSG(kSdkModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate an output link.");
    }
    RkAutoRef<BaseOutputLink> created(link, 0);
    result.Query(link);
    ListGuard lists(m_linkListLock);
    m_outputLinks.emplace_back(static_cast<MPF::IOutputLink*>(link), 1);
  } else {
    MPF_THROW_MSG(kSdkModuleId, MPF::F_INVALID_ARGUMENT,
                  "Link type passed is neither LINKTYPE_INPUT nor LINKTYPE_OUTPUT.");
  }
  return result;
}

namespace {

// Takes the first entry that is `link` out of the list, with the list's reference, which
// the caller drops once the list lock is given back.
template <class T>
RkAutoRef<T> RemoveFirst(std::vector<RkAutoRef<T>>& links, T* link) {
  RkAutoRef<T> removed;
  auto found = std::find_if(links.begin(), links.end(),
                            [&](const RkAutoRef<T>& held) { return held.RawPtr() == link; });
  if (found != links.end()) {
    // Moving the reference out first leaves an empty entry, so erase releases nothing. Otherwise
    // the last Release, and with it the link's destructor, could run under the list lock.
    removed = std::move(*found);
    links.erase(found);
  }
  return removed;
}

}  // namespace

void BaseMediaObject::RemoveLink(MPF::ILink* link) {
  if (!link) MPF_THROW(ModuleId().c_str(), MPF::F_NULL_POINTER);
  Guard guard(m_objectLock);
  if (link->GetLinkType() != MPF::LINKTYPE_INPUT) {
    void* out = nullptr;
    // The list stores output interface pointers, so the link has to be queried for that same
    // interface before the pointers can be compared.
    if (!link->QueryInterface(MPF::IOutputLink::Uuid(), &out))
      MPF_THROW(kSdkModuleId, MPF::F_INVALID_ARGUMENT);
    RkAutoRef<MPF::IOutputLink> output(static_cast<MPF::IOutputLink*>(out), 0);
    auto take = [&] {
      ListGuard lists(m_linkListLock);
      return RemoveFirst(m_outputLinks, output.RawPtr());
    };
    // Keeps the list's reference until the end of this block, after the list lock is gone. It is
    // empty when the link was not in the list, which is not an error.
    RkAutoRef<MPF::IOutputLink> removed = MPF_STL_GUARDED(kSdkModuleId, "%s", take);
    return;
  }
  void* out = nullptr;
  if (!link->QueryInterface(MPF::IInputLink::Uuid(), &out)) return;
  RkAutoRef<MPF::IInputLink> input(static_cast<MPF::IInputLink*>(out), 0);
  auto take = [&] {
    ListGuard lists(m_linkListLock);
    return RemoveFirst(m_inputLinks, input.RawPtr());
  };
  RkAutoRef<MPF::IInputLink> removed = MPF_STL_GUARDED(kSdkModuleId, "%s", take);
}

void BaseMediaObject::SetSyncSource(MPF::IReferenceClock* clock) {
  Log::Write(LOGLEVEL_INFO, "[INFO] MediaObject  \"%s\" got a reference clock.\n", LogName().c_str());
  Guard guard(m_objectLock);
  // A null clock is ignored and the one held before stays.
  if (clock) m_syncSource.RawPtrAssign(clock, 1);
}

MPF::IReferenceClock* BaseMediaObject::GetSyncSource() {
  Guard guard(m_objectLock);
  // The caller gets a reference to release, or null when no clock was set.
  if (m_syncSource) m_syncSource->AddRef();
  return m_syncSource.RawPtr();
}

void BaseMediaObject::AddSupportedEvent(MPF::EVENT event) {
  Guard guard(m_eventLock);
  // Registration accepts only events entered here. A repeated entry changes nothing, since the
  // list is merely searched for a match.
  m_supportedEvents.push_back(event);
}

void BaseMediaObject::RegisterForEvent(MPF::IMediaEventSink* sink, MPF::EVENT event, void* appData) {
  Guard guard(m_eventLock);
  const bool supported = std::any_of(m_supportedEvents.begin(), m_supportedEvents.end(),
                                     [&](MPF::EVENT known) { return known.eventWhole == event.eventWhole; });
  // An unsupported event or a null sink is dropped silently, so the caller is not told that no
  // notification will come.
  if (!supported || !sink) return;
  // A multimap inserts behind the entries of an equal key: registration order per sink.
  m_sinks.emplace(sink, EventAppData(event, appData));
  sink->AddRef();
}

void BaseMediaObject::UnregisterForEvent(MPF::IMediaEventSink* sink, MPF::EVENT event) {
  Guard guard(m_eventLock);
  auto range = m_sinks.equal_range(sink);
  for (auto it = range.first; it != range.second;) {
    if (it->second.m_event.eventWhole == event.eventWhole) {
      // Erasing from a multimap invalidates only the erased entry, so the returned iterator and
      // the end of the range stay usable. Entries still in the map keep the sink alive for the
      // next turn.
      it = m_sinks.erase(it);
      sink->Release();
    } else {
      ++it;
    }
  }
}

void BaseMediaObject::UnregisterForAllEvents(MPF::IMediaEventSink* sink) {
  Guard guard(m_eventLock);
  auto range = m_sinks.equal_range(sink);
  for (auto it = range.first; it != range.second;) {
    it = m_sinks.erase(it);
    sink->Release();
  }
}

void BaseMediaObject::Notify(MPF::EVENT event, MPF::IEventData* data) {
  Guard guard(m_eventLock);
  // The sinks are called with the event lock held, so registration from another thread waits until
  // the round is over. A sink registered twice for the event is called twice, each time with that
  // registration's data.
  for (auto& entry : m_sinks) {
    if (entry.second.m_event.eventWhole == event.eventWhole)
      entry.first->Notify(event, data, entry.second.m_appData);
  }
}

RkAutoRef<MPF::IInputLink> BaseMediaObject::InputLinkAt(std::size_t index) {
  ListGuard lists(m_linkListLock);
  // An index past the end gives an empty holder and no exception; with two links, index 2 is
  // empty.
  if (index >= m_inputLinks.size()) return RkAutoRef<MPF::IInputLink>();
  return m_inputLinks[index];
}

RkAutoRef<MPF::IOutputLink> BaseMediaObject::OutputLinkAt(std::size_t index) {
  ListGuard lists(m_linkListLock);
  // WriteBuffer relies on the empty holder to find the end of the list.
  if (index >= m_outputLinks.size()) return RkAutoRef<MPF::IOutputLink>();
  return m_outputLinks[index];
}

std::vector<RkAutoRef<MPF::IInputLink>> BaseMediaObject::InputLinks() {
  ListGuard lists(m_linkListLock);
  // Every copied entry holds a reference, so the caller can walk the result without the lock while
  // links are removed.
  return m_inputLinks;
}

int BaseMediaObject::WriteToLink(MPF::IBuffer* buffer, MPF::IOutputLink* link) {
  // The SDK's links are reached by a cast, which spares a counted query per buffer; other
  // links are queried.
  RkAutoRef<MPF::ILink> queried;
  auto* output = dynamic_cast<MPF::ILink*>(link);
  if (!output) {
    queried.Query(link);
    output = queried.RawPtr();
  }
  // An unconnected SDK link raises here. The reference returned for the peer is adopted, which
  // keeps the peer alive during a write that may block for long.
  RkAutoRef<MPF::ILink> peer(output->GetConnectedLink(), 0);
  if (auto* input = dynamic_cast<MPF::IInputLink*>(peer.RawPtr())) {
    return input->WriteData(buffer, static_cast<int>(m_outputWriteBlocking.load()));
  }
  RkAutoRef<MPF::IInputLink> input;
  input.Query(peer.RawPtr());
  return input->WriteData(buffer, static_cast<int>(m_outputWriteBlocking.load()));
}

int BaseMediaObject::WriteBuffer(MPF::IBuffer* buffer, MPF::IOutputLink* link) {
  // During a flush the buffer is refused before any link is touched.
  if (IsFlushing()) return 0;
  if (link) return WriteToLink(buffer, link);
  // No lock is held while writing: a full queue downstream blocks the write.
  int result = 1;
  for (std::size_t i = 0;; ++i) {
    RkAutoRef<MPF::IOutputLink> output = OutputLinkAt(i);
    if (!output) break;
    // A refusal does not stop the round: with results 1, 0 and 1 all three links are offered the
    // buffer and the call returns 0. With no output links it returns 1. An exception ends the
    // round at once.
    if (!WriteToLink(buffer, output.RawPtr())) result = 0;
  }
  return result;
}

RkAutoRef<MPF::IBuffer> BaseMediaObject::GetBuffer(unsigned size, unsigned timeout) {
  // The allocator is used without a check, so the object must have been constructed with one.
  return m_allocator->GetBuffer(size, timeout);
}

void BaseMediaObject::SetInputQueueSize(unsigned index, unsigned size) {
  // The queue is reached without the object lock: the link runs under the command-queue
  // lock, which input links hold while they call into this object.
  RkAutoRef<MPF::IInputLink> link = InputLinkAt(index);
  if (!link) return;
  void* out = nullptr;
  if (!link->QueryInterface(MPF::IQueueReader::Uuid(), &out))
    MPF_THROW(ModuleId().c_str(), MPF::F_MISSING_INTERFACE);
  RkAutoRef<MPF::IQueueReader> reader(static_cast<MPF::IQueueReader*>(out), 0);
  // For the SDK's input links a size of 0 removes the bound.
  reader->SetMaxItems(size);
}

int BaseMediaObject::IsAllQueuesEmpty() {
  // Works on a copy of the list and asks one queue after the other, so buffers may arrive at a
  // queue already checked. An object without input links counts as empty.
  for (auto& link : InputLinks()) {
    void* out = nullptr;
    if (!link->QueryInterface(MPF::IQueueReader::Uuid(), &out)) {
      MPF_THROW(ModuleId().c_str(), MPF::F_MISSING_INTERFACE);
    }
    RkAutoRef<MPF::IQueueReader> reader(static_cast<MPF::IQueueReader*>(out), 0);
    if (!reader->IsEmpty()) return 0;
  }
  return 1;
}

}  // namespace MPF_SDK
