// Pipeline.cpp: the pipeline's objects and links, its state and clock, and the events, seeking and
// parameters it hands on to its objects.
#include "Pipeline.h"

#include "FrameworkInternal.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/ILink.h"
#include "PipelineProxy.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <exception>
#include <new>

namespace MPF {

namespace {

// Holds a graph of media objects and passes pipeline-wide calls on to them. AddObject enters an
// object in a table by name, which owns one reference, and in a list for its kind (source,
// transform or renderer), which borrows the pointer. Three walks over the table or the lists carry
// control, events, rate, clock and parameters to the objects that offer the matching interface,
// while position and format queries go to the first source that can seek. Changes to the table and
// lists are made under the recursive lock, and adding or removing is refused while the pipeline
// runs.
typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Guard;

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Asks the object for interface T. A nonzero QueryInterface result means success here. The 0
// adopts the reference that call added, so nothing leaks when the holder goes. A null object or a
// missing interface gives an empty holder, which lets the walks test and skip in one step.
template <class T>
RkAutoRef<T> Queried(RK_BASE::IRkUnknown* object) {
  void* out = nullptr;
  if (!object || !object->QueryInterface(T::Uuid(), &out)) return RkAutoRef<T>();
  return RkAutoRef<T>(static_cast<T*>(out), 0);
}

}  // namespace

Pipeline::Pipeline() : BaseObjectParams("MPF::Pipeline", Internal::kModuleId) {}

// Links come apart first, while the table can still name the objects that own them. Then each
// object is told it has left and loses the table's reference. Exceptions are swallowed because one
// leaving a destructor would end the process.
Pipeline::~Pipeline() {
  try {
    DisconnectAllLinks();
  } catch (...) {
    // Going away regardless; the objects are released below.
  }
  {
    Guard guard(m_lock);
    // These lists borrow their pointers, so they are emptied before the releases below can leave
    // them dangling.
    m_sources.clear();
    m_transforms.clear();
    m_renderers.clear();
    for (auto& entry : m_objects) {
      if (!entry.second) continue;
      try {
        entry.second->JoinPipeline(nullptr, nullptr);
      } catch (...) {
        // Its reference goes all the same.
      }
      entry.second->Release();
    }
    m_objects.clear();
  }
  if (m_proxy) {
    // Others may still hold references to the proxy, so it is cut off from this pipeline before
    // the pipeline's own reference goes.
    m_proxy->DisconnectFrom();
    m_proxy->Release();
    m_proxy = nullptr;
  }
  m_syncSource.RawPtrRelease();
}

int Pipeline::AddRef() { return BaseObjectParams::AddRef(); }

int Pipeline::Release() { return BaseObjectParams::Release(); }

int Pipeline::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == IPipeline::Uuid()) {
    *out = static_cast<IPipeline*>(this);
  } else if (id == IObjectInfo::Uuid()) {
    *out = static_cast<IObjectInfo*>(this);
  } else if (id == IMediaControl::Uuid()) {
    *out = static_cast<IMediaControl*>(this);
  } else if (id == IMediaEvent::Uuid()) {
    *out = static_cast<IMediaEvent*>(this);
  } else if (id == IMediaSeeking::Uuid()) {
    *out = static_cast<IMediaSeeking*>(this);
  } else if (id == IMediaConfig::Uuid()) {
    *out = static_cast<IMediaConfig*>(this);
  } else {
    // Returns at once, so that the AddRef below counts only for the faces chosen in this method.
    return BaseObjectParams::QueryInterface(iid, out);
  }
  AddRef();
  return 1;
}

_RK_UUID Pipeline::GetClassId() { return kClsIdPipeline; }

_OBJECT_TYPE Pipeline::GetType() { return {OBJCLS_SERVICE, OBJSUBCLS_PIPELINE, GetClassId()}; }

std::string Pipeline::GetName() { return "MPF::Pipeline"; }

// The proxy is made on first use and kept in m_proxy with its creation reference. Each call
// returns a further reference to that same proxy, so all objects added here join through one
// proxy.
RkAutoRef<IPipeline> Pipeline::ProxyPipeline() {
  if (!m_proxy) {
    auto* proxy = new (std::nothrow) _PipelineProxy();
    if (!proxy) MPF_FW_THROW_NOMEM("Failed to create a new pipeline proxy object.");
    proxy->ConnectTo(this);
    m_proxy = proxy;
  }
  void* out = nullptr;
  m_proxy->QueryInterface(IPipeline::Uuid(), &out);
  return RkAutoRef<IPipeline>(static_cast<IPipeline*>(out), 0);
}

// Picks the list from the subclass the object reports: OBJSUBCLS_TRANSFORM gives m_transforms, for
// instance. An object without IObjectInfo gives null and lives in the name table alone, so it is
// reached by the name-order walk but not by Run, Pause or Stop. Any other subclass raises with the
// caller's message.
std::vector<IMediaObject*>* Pipeline::KindList(IMediaObject* object, bool& described,
                                               const char* invalidSubclass) {
  RkAutoRef<IObjectInfo> info = Queried<IObjectInfo>(object);
  described = static_cast<bool>(info);
  if (!info) return nullptr;
  switch (info->GetType().Subclass) {
    case OBJSUBCLS_INPUT_SOURCE:
      return &m_sources;
    case OBJSUBCLS_TRANSFORM:
      return &m_transforms;
    case OBJSUBCLS_OUTPUT_TARGET:
      return &m_renderers;
    default:
      MPF_FW_THROW(F_INVALID_SUBCLASS, "%s", invalidSubclass);
  }
}

// Only the running state refuses an addition; a paused or stopped pipeline accepts one. The
// object's name is its key in the table and is also passed to it when it joins.
void Pipeline::AddObject(IMediaObject* object, const std::string* name) {
  Guard guard(m_lock);
  if (!object) MPF_FW_THROW(F_NULL_POINTER, "IMediaObject* is NULL, invalid object.");
  if (!name)
    MPF_FW_THROW(F_NULL_POINTER, "The name of the media object added to pipeline 0x%08" PRIXPTR " is NULL.",
                 Address(this));
  if (m_state.load() == OBJSTATE_RUNNING) {
    MPF_FW_THROW(F_WRONG_STATE, "_state == OBJSTATE_RUNNING, invalid state for this operation.");
  }
  // Obtained before the table changes, so a failure to create the proxy leaves nothing to undo.
  RkAutoRef<IPipeline> proxy = ProxyPipeline();
  // A second object under one name could never be found, removed or released.
  if (m_objects.count(*name)) {
    MPF_FW_THROW(F_ALREADY_EXISTS, "A media object named \"%s\" is already in pipeline 0x%08" PRIXPTR ".",
                 name->c_str(), Address(this));
  }
  std::vector<IMediaObject*>* list = nullptr;
  bool entered = false;
  try {
    m_objects.emplace(*name, object);
    entered = true;
    bool described = false;
    list = KindList(object, described,
                    "The subclass of the media object being added to the pipeline is invalid.");
    if (list) list->push_back(object);
    // An object that arrives after SetSyncSource still gets the clock. This happens inside the
    // try, so an object that raises on the clock is taken out again.
    if (m_syncSource) {
      if (RkAutoRef<IMediaConfig> config = Queried<IMediaConfig>(object))
        config->SetSyncSource(m_syncSource.RawPtr());
    }
  } catch (const RK_BASE::RkException&) {
    // The failure may have come before the push, when `list` is null or its last element is
    // another object, so the tail is checked before it is popped.
    if (list && !list->empty() && list->back() == object) list->pop_back();
    if (entered) m_objects.erase(*name);
    throw;
  } catch (const std::exception&) {
    // Standard library failures, such as running out of memory in emplace or push_back, get the
    // same undo but reach the caller as F_STL_EXCEPTION.
    if (list && !list->empty() && list->back() == object) list->pop_back();
    if (entered) m_objects.erase(*name);
    MPF_FW_THROW(F_STL_EXCEPTION,
                 "An STL exception occurred while attempting to add media object 0x%08" PRIXPTR
                 " to pipeline 0x%08" PRIXPTR ".",
                 Address(object), Address(this));
  }
  // The table's reference is taken only once both entries stand, so the undo paths above have no
  // reference to give back.
  object->AddRef();
  object->JoinPipeline(proxy.RawPtr(), name);
}

// The caller names the object by pointer while the table is keyed by name, hence the linear
// search. RemoveObject gives back the reference that AddObject took.
void Pipeline::RemoveObject(IMediaObject* object, unsigned int /*reserved*/) {
  Guard guard(m_lock);
  if (!object) MPF_FW_THROW(F_NULL_POINTER, "IMediaObject* is NULL, invalid object.");
  if (m_state.load() == OBJSTATE_RUNNING) {
    MPF_FW_THROW(F_WRONG_STATE, "_state == OBJSTATE_RUNNING, invalid state for this operation.");
  }
  auto entry = std::find_if(m_objects.begin(), m_objects.end(),
                            [object](const auto& e) { return e.second == object; });
  if (entry == m_objects.end()) {
    MPF_FW_THROW(F_OBJECT_NOT_FOUND,
                 "Media object 0x%08" PRIXPTR " was not found in pipeline 0x%08" PRIXPTR " to remove.",
                 Address(object), Address(this));
  }
  bool described = false;
  // The kind list is handled before the table: if the subclass is invalid or the object is not in
  // its list, the error leaves the table entry and its reference as they were.
  if (std::vector<IMediaObject*>* list =
          KindList(object, described, "The specified media object sub-class type is invalid.")) {
    auto node = std::find(list->begin(), list->end(), object);
    if (node == list->end()) {
      MPF_FW_THROW(F_OBJECT_NOT_FOUND, "Couldn't find media object 0x%08" PRIXPTR " in collection.",
                   Address(object));
    }
    list->erase(node);
  }
  m_objects.erase(entry);
  object->JoinPipeline(nullptr, nullptr);
  // Comes last because it may drop the final reference, after which `object` must not be touched.
  object->Release();
}

// Builds a new collection on each call, so later additions and removals do not show in one already
// handed out. An empty pipeline gives an empty collection, not null.
ICollection<RK_BASE::IRkUnknown>* Pipeline::GetObjects() {
  Guard guard(m_lock);
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> objects(
      MPF_FW_NEW_COLLECTION("Failed to allocate a new collection object."), 0);
  for (auto& entry : m_objects) {
    if (!entry.second) continue;
    RkAutoRef<RK_BASE::IRkUnknown> unknown(entry.second->GetInterface<RK_BASE::IRkUnknown>(), 0);
    objects->Add(unknown.RawPtr());
  }
  void* out = nullptr;
  // Adds the caller's reference before the local holder releases its own.
  objects->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

// Raises instead of returning null when the name is unknown. The result carries a reference that
// the caller must release.
IMediaObject* Pipeline::FindObjectByName(const std::string& name) {
  auto entry = m_objects.find(name);
  if (entry == m_objects.end() || !entry->second) {
    MPF_FW_THROW(F_OBJECT_NOT_FOUND,
                 "Pipeline::FindObjectByName: Failed to find object %s in pipeline 0x%08" PRIXPTR ".",
                 name.c_str(), Address(this));
  }
  entry->second->AddRef();
  return entry->second;
}

// The initiating link does the joining. The pipeline records nothing about the pair, which is why
// DisconnectAllLinks has to ask each object for its links.
void Pipeline::Connect(ILink* initiating, ILink* receiving) {
  if (!initiating || !receiving) {
    MPF_FW_THROW(
        F_NULL_POINTER,
        "One or more of the link pointers passed to Pipeline::Connect is NULL (pipeline 0x%08" PRIXPTR ").",
        Address(this));
  }
  initiating->Connect(receiving);
}

// A null link means every link in the pipeline. A single link that is not connected raises,
// whereas the form for all links passes over it.
void Pipeline::Disconnect(ILink* link) {
  if (!link) {
    DisconnectAllLinks();
    return;
  }
  if (!link->IsConnected()) {
    MPF_FW_THROW(F_LINK_NOT_CONNECTED,
                 "Trying to disconnect an unconnected link (0x%08" PRIXPTR ") in pipeline 0x%08" PRIXPTR ".",
                 Address(link), Address(this));
  }
  link->Disconnect(1);
}

void Pipeline::DisconnectAllLinks() {
  Guard guard(m_lock);
  for (auto& entry : m_objects) {
    if (!entry.second) continue;
    // Holds the object for the length of its turn, whatever its links do when they come apart.
    RkAutoRef<IMediaObject> object(entry.second, 1);
    RkAutoRef<ICollection<RK_BASE::IRkUnknown>> links(object->GetLinks(), 0);
    if (!links) continue;
    const int count = links->Count();
    for (int i = 0; i < count; ++i) {
      try {
        RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(static_cast<unsigned>(i)), 0);
        RkAutoRef<ILink> link = Queried<ILink>(item.RawPtr());
        if (link && link->IsConnected()) link->Disconnect(1);
      } catch (const RK_BASE::RkException& e) {
        // A link may come apart between the IsConnected test and the Disconnect call; that is the
        // result wanted, so the loop goes on. Other errors end the walk and reach the caller.
        if (e.GetErrorId() != F_LINK_NOT_CONNECTED) throw;
      }
    }
  }
}

void Pipeline::SetDefaultSyncSource() {}

// Visits renderers, then transforms last-added first, then sources. With S, T1, T2 and R added in
// that order, the calls go to R, T2, T1, S, so when transforms are added in the order data flows,
// a receiver is reached before what feeds it. The second argument names the kind, for log
// messages. An exception from `call` ends the walk.
template <class Interface, class Call>
void Pipeline::WalkControlOrder(Call call) {
  for (IMediaObject* object : m_renderers) {
    if (RkAutoRef<Interface> face = Queried<Interface>(object)) call(face.RawPtr(), "renderer");
  }
  for (auto it = m_transforms.rbegin(); it != m_transforms.rend(); ++it) {
    if (RkAutoRef<Interface> face = Queried<Interface>(*it)) call(face.RawPtr(), "transform");
  }
  for (IMediaObject* object : m_sources) {
    if (RkAutoRef<Interface> face = Queried<Interface>(object)) call(face.RawPtr(), "source");
  }
}

// Visits sources, transforms and renderers, each list in the order of addition: S, T1, T2, R for
// the same pipeline.
template <class Interface, class Call>
void Pipeline::WalkAdditionOrder(Call call) {
  for (const std::vector<IMediaObject*>* list : {&m_sources, &m_transforms, &m_renderers}) {
    for (IMediaObject* object : *list) {
      if (RkAutoRef<Interface> face = Queried<Interface>(object)) call(face.RawPtr());
    }
  }
}

// Goes through the name table instead of the kind lists, so it also reaches objects that have no
// IObjectInfo. Queried turns a null entry into an empty holder, so it needs no check here.
template <class Interface, class Call>
void Pipeline::WalkNameOrder(Call call) {
  for (auto& entry : m_objects) {
    if (RkAutoRef<Interface> face = Queried<Interface>(entry.second)) call(face.RawPtr());
  }
}

// The state changes only after every object has taken the call. If one raises, the state keeps its
// former value, so a repeated Run is not cut short by the first test and walks all the objects
// again.
void Pipeline::Run(float rate) {
  if (m_state.load() == OBJSTATE_RUNNING) return;
  WalkControlOrder<IMediaControl>([rate](IMediaControl* control, const char*) { control->Run(rate); });
  m_state.store(OBJSTATE_RUNNING);
}

void Pipeline::Pause() {
  if (m_state.load() == OBJSTATE_PAUSED) return;
  WalkControlOrder<IMediaControl>([](IMediaControl* control, const char*) { control->Pause(); });
  m_state.store(OBJSTATE_PAUSED);
}

// A framework exception from one object is logged and the walk goes on, so one failure does not
// keep the objects after it from being stopped. The state becomes stopped even then, unlike Run
// and Pause, where the exception passes through.
void Pipeline::Stop() {
  if (m_state.load() == OBJSTATE_STOPPED) return;
  WalkControlOrder<IMediaControl>([](IMediaControl* control, const char* kind) {
    try {
      control->Stop();
    } catch (const RK_BASE::RkException&) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                          "[ERROR] Caught an exception stopping %s media object 0x%08" PRIXPTR ".\n", kind,
                          Address(control));
    }
  });
  m_state.store(OBJSTATE_STOPPED);
}

// Calls the sources only, and neither looks at the state nor changes it.
void Pipeline::Flush() {
  for (IMediaObject* object : m_sources) {
    if (RkAutoRef<IMediaControl> control = Queried<IMediaControl>(object)) control->Flush();
  }
}

_OBJECT_STATE Pipeline::GetState() { return m_state.load(); }

// Passes the sink to the objects present now; AddObject does not repeat earlier registrations for
// an object that comes later.
void Pipeline::RegisterForEvent(IMediaEventSink* sink, EVENT event, void* context) {
  if (!sink) {
    MPF_FW_THROW(F_NULL_POINTER,
                 "The event sink pointer passed to RegisterForEvent on pipeline 0x%08" PRIXPTR " is NULL.",
                 Address(this));
  }
  Guard guard(m_lock);
  WalkNameOrder<IMediaEvent>([&](IMediaEvent* events) {
    try {
      events->RegisterForEvent(sink, event, context);
    } catch (const RK_BASE::RkException& e) {
      // Objects differ in the events they know, so one that rejects this event is passed over. The
      // call therefore succeeds even when no object knows the event.
      if (e.GetErrorId() != F_UNKNOWN_EVENT) throw;
    }
  });
}

void Pipeline::UnregisterForEvent(IMediaEventSink* sink, EVENT event) {
  if (!sink) {
    MPF_FW_THROW(F_NULL_POINTER,
                 "The event sink passed to UnregisterForEvent on pipeline 0x%08" PRIXPTR " is NULL.",
                 Address(this));
  }
  Guard guard(m_lock);
  WalkNameOrder<IMediaEvent>([&](IMediaEvent* events) {
    try {
      events->UnregisterForEvent(sink, event);
    } catch (const RK_BASE::RkException& e) {
      // Tolerated for the same reason as in RegisterForEvent: an object that does not know the
      // event has nothing to unregister.
      if (e.GetErrorId() != F_UNKNOWN_EVENT) throw;
    }
  });
}

void Pipeline::UnregisterForAllEvents(IMediaEventSink* sink) {
  // The operation's name in this message has always read "UnregisterForAllEvent".
  if (!sink) {
    MPF_FW_THROW(F_NULL_POINTER,
                 "The event sink passed to UnregisterForAllEvent on pipeline 0x%08" PRIXPTR " is NULL.",
                 Address(this));
  }
  Guard guard(m_lock);
  // No event is named here, so there is no unknown-event error to filter and any exception ends
  // the walk.
  WalkNameOrder<IMediaEvent>([&](IMediaEvent* events) { events->UnregisterForAllEvents(sink); });
}

// The rate is stored before the objects hear of it and stays stored if one of them raises. The
// rate given to Run goes to the objects without touching m_rate, so GetRate answers with the last
// SetRate.
void Pipeline::SetRate(float rate) {
  m_rate = rate;
  WalkNameOrder<IMediaSeeking>([rate](IMediaSeeking* seeking) { seeking->SetRate(rate); });
}

float Pipeline::GetRate() { return m_rate; }

// Only the first source with IMediaSeeking is asked, in order of addition. With sources A, B and C
// where A cannot seek, B answers, and an error from B reaches the caller without C being tried.
// `errorId` is raised only when no source can seek. The null in the return type is not evaluated;
// it just yields the type that `call` returns.
template <class Call>
auto Pipeline::FirstSeekingSource(int errorId, const char* message, Call call) -> decltype(call(nullptr)) {
  for (IMediaObject* object : m_sources) {
    if (RkAutoRef<IMediaSeeking> seeking = Queried<IMediaSeeking>(object)) return call(seeking.RawPtr());
  }
  MPF_FW_THROW(errorId, "%s", message);
}

MEDIA_TIME Pipeline::GetDuration() {
  return FirstSeekingSource(F_NO_DURATION_AVAILABLE, "No stream duration is available.",
                            [](IMediaSeeking* seeking) { return seeking->GetDuration(); });
}

// Every seekable source gets the same two pointers, so a value one source writes through them is
// what the next one reads. With no seekable source this does nothing, where the position getters
// raise.
void Pipeline::SetPositions(MEDIA_TIME* current, unsigned int currentFlags, MEDIA_TIME* stop,
                            unsigned int stopFlags) {
  for (IMediaObject* object : m_sources) {
    if (RkAutoRef<IMediaSeeking> seeking = Queried<IMediaSeeking>(object)) {
      seeking->SetPositions(current, currentFlags, stop, stopFlags);
    }
  }
}

MEDIA_TIME Pipeline::GetCurrentPosition() {
  return FirstSeekingSource(F_NO_POSITION_AVAILABLE, "No stream position is available.",
                            [](IMediaSeeking* seeking) { return seeking->GetCurrentPosition(); });
}

MEDIA_TIME Pipeline::GetStopPosition() {
  return FirstSeekingSource(F_NO_POSITION_AVAILABLE, "No stream stop position is available.",
                            [](IMediaSeeking* seeking) { return seeking->GetStopPosition(); });
}

// Goes to every object in the table that can seek, while GetTimeFormat asks only the first such
// source.
void Pipeline::SetTimeFormat(_TIME_FORMAT format) {
  WalkNameOrder<IMediaSeeking>([format](IMediaSeeking* seeking) { seeking->SetTimeFormat(format); });
}

// "pipeline line" has always been the wording of this message.
_TIME_FORMAT Pipeline::GetTimeFormat() {
  return FirstSeekingSource(F_TIME_FORMAT, "The pipeline line time format is unknown.",
                            [](IMediaSeeking* seeking) { return seeking->GetTimeFormat(); });
}

_TIME_FORMAT Pipeline::GetPreferredTimeFormat() {
  return FirstSeekingSource(F_TIME_FORMAT, "No preferred stream time format is available.",
                            [](IMediaSeeking* seeking) { return seeking->GetPreferredTimeFormat(); });
}

MEDIA_TIME Pipeline::ConvertTimeFormat(MEDIA_TIME& value, const _TIME_FORMAT* from, const _TIME_FORMAT* to) {
  return FirstSeekingSource(
      F_TIME_FORMAT, "Could not find an object to convert the time format.",
      [&](IMediaSeeking* seeking) { return seeking->ConvertTimeFormat(value, from, to); });
}

// The pipeline takes its own reference before passing the clock on, and AddObject later gives that
// same clock to new objects. A null clock raises, so this method cannot be used to clear the
// clock.
void Pipeline::SetSyncSource(IReferenceClock* clock) {
  if (!clock) MPF_FW_THROW(F_NULL_POINTER, "The reference clock pointer passed to the pipeline is NULL.");
  m_syncSource.RawPtrAssign(clock, 1);
  WalkAdditionOrder<IMediaConfig>([clock](IMediaConfig* config) { config->SetSyncSource(clock); });
}

// Raises when no clock was set; null means that the clock is there but does not offer
// IReferenceClock. Otherwise the caller owns the reference that QueryInterface added.
IReferenceClock* Pipeline::GetSyncSource() {
  if (!m_syncSource) {
    MPF_FW_THROW(F_OBJECT_NOT_FOUND,
                 "The reference clock has not been set on the pipeline (0x%08" PRIXPTR ").", Address(this));
  }
  void* out = nullptr;
  if (!m_syncSource->QueryInterface(IReferenceClock::Uuid(), &out)) return nullptr;
  return static_cast<IReferenceClock*>(out);
}

// The pipeline's own parameter block opens first, then those of its objects; EndParams keeps the
// same order.
void Pipeline::BeginParams() {
  BaseObjectParams::BeginParams();
  WalkAdditionOrder<IObjectParams>([](IObjectParams* params) { params->BeginParams(); });
}

void Pipeline::EndParams() {
  BaseObjectParams::EndParams();
  WalkAdditionOrder<IObjectParams>([](IObjectParams* params) { params->EndParams(); });
}

// The value goes to the objects and is not stored in the pipeline, so an object added later does
// not receive it. The caller's third argument is ignored and 0 is passed on in its place.
void Pipeline::SetString(std::string name, std::string value, int /*required*/) {
  // Objects are never made to reject a pipeline-wide name they do not know.
  WalkAdditionOrder<IObjectParams>([&](IObjectParams* params) { params->SetString(name, value, 0); });
}

}  // namespace MPF
