// PipelineTestSupport.h: media objects, links, clocks and sinks that record every call, for the tests of
// pipelines and templates.
#ifndef MPF_FRAMEWORK_TESTS_PIPELINETESTSUPPORT_H
#define MPF_FRAMEWORK_TESTS_PIPELINETESTSUPPORT_H

#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IMediaSeeking.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace PipelineTest {

// Every call of the test objects, in the order they came.
class CallLog {
 public:
  // Safe to call from several threads at once: the mutex makes each entry land whole, and the
  // order of the vector is the order in which callers got the lock.
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
  }
  // Empties the log as it returns it, so each Take yields just the calls made since the previous
  // one. A test can take once to drop the set-up calls and then check the next step on its own.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> calls;
    // The swap leaves m_calls empty under the same lock that guards Add, so no call is lost or
    // returned twice between reading and clearing.
    calls.swap(m_calls);
    return calls;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

// A push-model output link whose entire state is the connected flag. It reports no media types and
// no peer, so a test judges a connection by that flag alone.
class TestLink : public MPF_SDK::BaseObject, public MPF::ILink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // Answers ILink itself and leaves other ids to BaseObject. The reference is taken before the
  // pointer is handed out, so the caller must release it. The cast matters because the ILink part
  // of the object can lie at another address than the object itself.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (out && RK_CORE::RkUuid(iid) == MPF::ILink::Uuid()) {
      AddRef();
      *out = static_cast<MPF::ILink*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  MPF::_LINK_TYPE GetLinkType() override { return MPF::LINKTYPE_OUTPUT; }
  MPF::_FLOW_MODEL GetFlowModel() override { return MPF::FLOWMODEL_PUSH; }
  MPF::ICollection<MPF::_MEDIA_TYPE>* GetMediaTypes() override { return nullptr; }
  MPF::_MEDIA_TYPE GetConnectedMediaType() override { return MPF::_MEDIA_TYPE{}; }
  // Marks both ends directly instead of going through ReceiveConnection. The peer must be a
  // non-null TestLink, since the static_cast is unchecked.
  void Connect(MPF::ILink* peer) override {
    connected = true;
    static_cast<TestLink*>(peer)->connected = true;
  }
  int ReceiveConnection(MPF::ILink*, MPF::_FLOW_MODEL, MPF::_MEDIA_TYPE&) override { return 1; }
  // Clears this end and leaves the peer's flag as it was; the peer needs its own Disconnect. A
  // second call on the same end raises F_LINK_NOT_CONNECTED, which exposes code that disconnects
  // twice.
  void Disconnect(int) override {
    if (!connected) MPF_SDK::ThrowError(__FILE__, __LINE__, "test", MPF::F_LINK_NOT_CONNECTED);
    connected = false;
  }
  int IsConnected() override { return connected ? 1 : 0; }
  MPF::ILink* GetConnectedLink() override { return nullptr; }
  void AssignLinkName(std::string) override {}
  std::string GetLinkName() override { return ""; }
  std::atomic<bool> connected{false};
};

// A media object that records every call; `subclass` -1 gives it no IObjectInfo.
class TestObject : public MPF_SDK::BaseObjectParams,
                   public MPF::IMediaObject,
                   public MPF::IObjectInfo,
                   public MPF::IMediaControl,
                   public MPF::IMediaConfig,
                   public MPF::IMediaEvent,
                   public MPF::IMediaSeeking {
 public:
  // The log is kept by reference and must outlive the object. With the defaults the object refuses
  // IMediaSeeking and reports an all-zero class id.
  TestObject(CallLog& log, std::string name, int subclass, bool seekable = false,
             _RK_UUID classId = _RK_UUID{})
      : BaseObjectParams("TestObject", "test"),
        m_log(log),
        m_name(std::move(name)),
        m_subclass(subclass),
        m_seekable(seekable),
        m_classId(classId) {}

  int AddRef() override { return BaseObjectParams::AddRef(); }
  int Release() override { return BaseObjectParams::Release(); }
  // Two answers depend on the constructor: IObjectInfo is refused for a negative subclass,
  // IMediaSeeking unless seekable is set. This lets a test build objects that lack an interface
  // the pipeline may ask for.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == MPF::IMediaObject::Uuid()) {
      *out = static_cast<MPF::IMediaObject*>(this);
    } else if (out && id == MPF::IObjectInfo::Uuid() && m_subclass >= 0) {
      *out = static_cast<MPF::IObjectInfo*>(this);
    } else if (out && id == MPF::IMediaControl::Uuid()) {
      *out = static_cast<MPF::IMediaControl*>(this);
    } else if (out && id == MPF::IMediaConfig::Uuid()) {
      *out = static_cast<MPF::IMediaConfig*>(this);
    } else if (out && id == MPF::IMediaEvent::Uuid()) {
      *out = static_cast<MPF::IMediaEvent*>(this);
    } else if (out && id == MPF::IMediaSeeking::Uuid() && m_seekable) {
      *out = static_cast<MPF::IMediaSeeking*>(this);
    } else {
      // Returns at once because the base call does its own counting; falling through to the AddRef
      // below would count the reference twice.
      return BaseObjectParams::QueryInterface(iid, out);
    }
    AddRef();
    return 1;
  }
  _RK_UUID GetClassId() override { return BaseObjectParams::GetClassId(); }

  // A null pipeline means leaving, and the name is not read then; when joining, the name must not
  // be null. Recording comes first, so a failure set for "Join" throws before pipelineHeld
  // changes.
  void JoinPipeline(MPF::IPipeline* pipeline, const std::string* name) override {
    Record(pipeline ? "Join " + *name : "Leave");
    pipelineHeld.RawPtrAssign(pipeline, 1);
  }
  // Builds a new collection on each call, so a caller can walk it while links are added to the
  // object. The caller owns the returned reference.
  MPF::ICollection<RK_BASE::IRkUnknown>* GetLinks() override {
    RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> links(new MPF_SDK::Collection<RK_BASE::IRkUnknown>(),
                                                              0);
    // The cast goes through BaseObject, so each link is listed by that base's IRkUnknown and a
    // reader has to query it for ILink.
    for (auto& link : m_links) links->Add(static_cast<MPF_SDK::BaseObject*>(link.RawPtr()));
    void* out = nullptr;
    // The query takes a reference for the caller; without it the collection would die with the
    // local links at the end of the function.
    links->QueryInterface(MPF::ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
    return static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(out);
  }
  std::string GetAssignedName() override { return m_name; }
  MPF::IDevice* GetDevice() override { return nullptr; }
  // Ignores the requested type and media types and makes a plain TestLink. The vector keeps one
  // reference and the returned holder a second, so the link stays reachable through Link(i) after
  // the caller drops its own.
  RkAutoRef<MPF::ILink> AddLink(MPF::_LINK_TYPE, MPF::ICollection<MPF::_MEDIA_TYPE>*) override {
    RkAutoRef<TestLink> link(new TestLink(), 0);
    m_links.push_back(link);
    return RkAutoRef<MPF::ILink>(link.RawPtr(), 1);
  }
  // Leaves m_links untouched, so indexes given to Link stay valid after a removal.
  void RemoveLink(MPF::ILink*) override {}

  MPF::_OBJECT_TYPE GetType() override {
    return {MPF::OBJCLS_MEDIA, static_cast<MPF::_OBJECT_SUBCLASS>(m_subclass), m_classId};
  }
  std::string GetName() override { return m_name; }

  // std::to_string writes six decimals, and the first three characters are kept: a rate of 1.0
  // becomes "1.000000" and is logged as "Run 1.0". A negative rate loses its decimal: -1.0 gives
  // "Run -1.".
  void Run(float rate) override { Record("Run " + std::to_string(rate).substr(0, 3)); }
  void Pause() override { Record("Pause"); }
  void Stop() override { Record("Stop"); }
  void Flush() override { Record("Flush"); }
  // Stays at stopped whatever was called before; the recorded calls, not the state, show what the
  // object was told.
  MPF::_OBJECT_STATE GetState() override { return MPF::OBJSTATE_STOPPED; }
  void SetSyncSource(MPF::IReferenceClock*) override { Record("SetSyncSource"); }
  MPF::IReferenceClock* GetSyncSource() override { return nullptr; }

  void RegisterForEvent(MPF::IMediaEventSink*, MPF::EVENT, void*) override { Record("Register"); }
  void UnregisterForEvent(MPF::IMediaEventSink*, MPF::EVENT) override { Record("Unregister"); }
  void UnregisterForAllEvents(MPF::IMediaEventSink*) override { Record("UnregisterAll"); }

  void SetRate(float) override { Record("SetRate"); }
  float GetRate() override { return 0; }
  // The duration 42 and the positions 7 and 8 differ so that a test can tell which getter an
  // answer came from. The duration query is logged, the position queries are not.
  MPF::MEDIA_TIME GetDuration() override {
    Record("GetDuration");
    return 42;
  }
  void SetPositions(MPF::MEDIA_TIME*, unsigned int, MPF::MEDIA_TIME*, unsigned int) override {
    Record("SetPositions");
  }
  MPF::MEDIA_TIME GetCurrentPosition() override { return 7; }
  MPF::MEDIA_TIME GetStopPosition() override { return 8; }
  void SetTimeFormat(MPF::_TIME_FORMAT) override { Record("SetTimeFormat"); }
  MPF::_TIME_FORMAT GetTimeFormat() override { return MPF::TIMEFORMAT_MEDIA_TIME; }
  MPF::_TIME_FORMAT GetPreferredTimeFormat() override { return MPF::TIMEFORMAT_MEDIA_TIME; }
  MPF::MEDIA_TIME ConvertTimeFormat(MPF::MEDIA_TIME& value, const MPF::_TIME_FORMAT*,
                                    const MPF::_TIME_FORMAT*) override {
    return value;
  }

  // Recorded before the base call, as in EndParams, so a failure set for this call throws before
  // the base class sees it.
  void BeginParams() override {
    Record("BeginParams");
    BaseObjectParams::BeginParams();
  }
  void EndParams() override {
    Record("EndParams");
    BaseObjectParams::EndParams();
  }
  // Reads the new value back from the parameter store and logs name, value and flag: a parameter
  // "gain" set to "5" with strict 1 gives "Param gain=5/1".
  void ParamsChanged(MPF::IObjectParams*, std::string name, int strict) override {
    Record("Param " + name + "=" + BaseObjectParams::GetString(name) + "/" + std::to_string(strict));
  }

  /// The call, by its first word, that raises `errorId`.
  void Fail(const std::string& call, int errorId) {
    // One failure is armed at a time: a second Fail replaces the first, and an empty string
    // disarms it.
    m_failing = call;
    m_errorId = errorId;
  }
  // Returns a borrowed pointer, in the order of the AddLink calls. The index must be below the
  // number of links added so far.
  TestLink* Link(size_t i) { return m_links[i].RawPtr(); }
  RkAutoRef<MPF::IPipeline> pipelineHeld;

 private:
  // Logs first and throws second, so a failing call still shows in the log. The match is on the
  // leading characters: "Run" catches "Run 1.0", and "Unregister" catches "UnregisterAll" too.
  void Record(const std::string& call) {
    m_log.Add(m_name + "." + call);
    if (!m_failing.empty() && call.compare(0, m_failing.size(), m_failing) == 0) {
      MPF_SDK::ThrowError(__FILE__, __LINE__, "test", m_errorId, "%s failed", call.c_str());
    }
  }

  CallLog& m_log;
  std::string m_name;
  int m_subclass;
  bool m_seekable;
  _RK_UUID m_classId;
  std::string m_failing;
  int m_errorId = 0;
  std::vector<RkAutoRef<TestLink>> m_links;
};

// A clock that stands at zero and makes no timers, for tests that care which clock was passed on
// and not what time it tells.
class TestClock : public MPF_SDK::BaseObject, public MPF::IReferenceClock {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (out && RK_CORE::RkUuid(iid) == MPF::IReferenceClock::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IReferenceClock*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  unsigned long long GetTime() override { return 0; }
  MPF::ITimer* CreateTimer() override { return nullptr; }
};

// Drops the events it is notified of; it serves as a sink pointer to register and unregister.
class TestSink : public MPF_SDK::BaseObject, public MPF::IMediaEventSink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Notify(MPF::EVENT, MPF::IEventData*, void*) override {}
};

}  // namespace PipelineTest

#endif
