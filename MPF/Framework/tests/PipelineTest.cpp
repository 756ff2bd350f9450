// PipelineTest.cpp: the pipeline's objects and kinds, its walks for state, clock, events, seeking and
// parameters, its links, its destruction and the proxy its objects hold.
#include "Pipeline.h"

#include "FrameworkTestSupport.h"
#include "LogSrvSyslog.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkThrow.h"
#include "MPF/SDK/RkAutoRef.h"
#include "ObjectFactory.h"
#include "SyslogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using FrameworkTest::Raised;

namespace {

// Every call of the test objects, in the order they came.
class CallLog {
 public:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> calls;
    calls.swap(m_calls);
    return calls;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

class TestLink : public MPF_SDK::BaseObject, public MPF::ILink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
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
  void Connect(MPF::ILink* peer) override {
    connected = true;
    static_cast<TestLink*>(peer)->connected = true;
  }
  int ReceiveConnection(MPF::ILink*, MPF::_FLOW_MODEL, MPF::_MEDIA_TYPE&) override { return 1; }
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
  TestObject(CallLog& log, std::string name, int subclass, bool seekable = false)
      : BaseObjectParams("TestObject", "test"),
        m_log(log),
        m_name(std::move(name)),
        m_subclass(subclass),
        m_seekable(seekable) {}

  int AddRef() override { return BaseObjectParams::AddRef(); }
  int Release() override { return BaseObjectParams::Release(); }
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
      return BaseObjectParams::QueryInterface(iid, out);
    }
    AddRef();
    return 1;
  }
  _RK_UUID GetClassId() override { return BaseObjectParams::GetClassId(); }

  void JoinPipeline(MPF::IPipeline* pipeline, const std::string* name) override {
    Record(pipeline ? "Join " + *name : "Leave");
    pipelineHeld.RawPtrAssign(pipeline, 1);
  }
  MPF::ICollection<RK_BASE::IRkUnknown>* GetLinks() override {
    RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> links(new MPF_SDK::Collection<RK_BASE::IRkUnknown>(),
                                                              0);
    for (auto& link : m_links) links->Add(static_cast<MPF_SDK::BaseObject*>(link.RawPtr()));
    void* out = nullptr;
    links->QueryInterface(MPF::ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
    return static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(out);
  }
  std::string GetAssignedName() override { return m_name; }
  MPF::IDevice* GetDevice() override { return nullptr; }
  RkAutoRef<MPF::ILink> AddLink(MPF::_LINK_TYPE, MPF::ICollection<MPF::_MEDIA_TYPE>*) override {
    RkAutoRef<TestLink> link(new TestLink(), 0);
    m_links.push_back(link);
    return RkAutoRef<MPF::ILink>(link.RawPtr(), 1);
  }
  void RemoveLink(MPF::ILink*) override {}

  MPF::_OBJECT_TYPE GetType() override {
    return {MPF::OBJCLS_MEDIA, static_cast<MPF::_OBJECT_SUBCLASS>(m_subclass), _RK_UUID{}};
  }
  std::string GetName() override { return m_name; }

  void Run(float rate) override { Record("Run " + std::to_string(rate).substr(0, 3)); }
  void Pause() override { Record("Pause"); }
  void Stop() override { Record("Stop"); }
  void Flush() override { Record("Flush"); }
  MPF::_OBJECT_STATE GetState() override { return MPF::OBJSTATE_STOPPED; }
  void SetSyncSource(MPF::IReferenceClock*) override { Record("SetSyncSource"); }
  MPF::IReferenceClock* GetSyncSource() override { return nullptr; }

  void RegisterForEvent(MPF::IMediaEventSink*, MPF::EVENT, void*) override { Record("Register"); }
  void UnregisterForEvent(MPF::IMediaEventSink*, MPF::EVENT) override { Record("Unregister"); }
  void UnregisterForAllEvents(MPF::IMediaEventSink*) override { Record("UnregisterAll"); }

  void SetRate(float) override { Record("SetRate"); }
  float GetRate() override { return 0; }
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

  void BeginParams() override {
    Record("BeginParams");
    BaseObjectParams::BeginParams();
  }
  void EndParams() override {
    Record("EndParams");
    BaseObjectParams::EndParams();
  }
  void ParamsChanged(MPF::IObjectParams*, std::string name, int strict) override {
    Record("Param " + name + "=" + BaseObjectParams::GetString(name) + "/" + std::to_string(strict));
  }

  /// The call, by its first word, that raises `errorId`.
  void Fail(const std::string& call, int errorId) {
    m_failing = call;
    m_errorId = errorId;
  }
  TestLink* Link(size_t i) { return m_links[i].RawPtr(); }
  RkAutoRef<MPF::IPipeline> pipelineHeld;

 private:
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
  std::string m_failing;
  int m_errorId = 0;
  std::vector<RkAutoRef<TestLink>> m_links;
};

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

std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08" PRIXPTR, reinterpret_cast<uintptr_t>(p));
  return text;
}

class PipelineTest : public ::testing::Test {
 protected:
  RkAutoRef<TestObject> Add(const std::string& name, int subclass, bool seekable = false) {
    RkAutoRef<TestObject> object(new TestObject(m_log, name, subclass, seekable), 0);
    m_pipeline->AddObject(object.RawPtr(), &name);
    return object;
  }
  std::vector<std::string> Calls() { return m_log.Take(); }

  CallLog m_log;
  RkAutoRef<MPF::Pipeline> m_pipeline{new MPF::Pipeline(), 0};
};

const int kSource = MPF::OBJSUBCLS_INPUT_SOURCE;
const int kTransform = MPF::OBJSUBCLS_TRANSFORM;
const int kRenderer = MPF::OBJSUBCLS_OUTPUT_TARGET;

TEST_F(PipelineTest, ANewPipelineIsStoppedAndEmpty) {
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_STOPPED);
  EXPECT_EQ(m_pipeline->GetRate(), 0.0F);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> objects(m_pipeline->GetObjects(), 0);
  EXPECT_EQ(objects->Count(), 0);
  EXPECT_EQ(Raised([&] { m_pipeline->FindObjectByName("x"); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_EQ(Raised([&] { m_pipeline->QueryInterface(MPF::IPipeline::Uuid(), nullptr); }).GetErrorId(),
            MPF::F_NULL_POINTER);
  void* out = nullptr;
  ASSERT_EQ(m_pipeline->QueryInterface(MPF::IMediaSeeking::Uuid(), &out), 1);
  static_cast<MPF::IMediaSeeking*>(out)->Release();
  EXPECT_EQ(m_pipeline->QueryInterface(MPF::ILink::Uuid(), &out), 0);
  EXPECT_EQ(m_pipeline->GetName(), "MPF::Pipeline");
  EXPECT_EQ(m_pipeline->GetType().Subclass, MPF::OBJSUBCLS_PIPELINE);
}

TEST_F(PipelineTest, ObjectsJoinTheProxyUnderTheirNameAndAreFoundByExactName) {
  RkAutoRef<TestObject> decoder = Add("dec", kTransform);
  EXPECT_EQ(Calls(), std::vector<std::string>{"dec.Join dec"});
  EXPECT_NE(decoder->pipelineHeld.RawPtr(), static_cast<MPF::IPipeline*>(m_pipeline.RawPtr()));
  EXPECT_TRUE(RK_CORE::RkUuid(decoder->pipelineHeld->GetClassId()) == MPF::kClsIdPipeline);
  RkAutoRef<MPF::IMediaObject> found(m_pipeline->FindObjectByName("dec"), 0);
  EXPECT_EQ(found.RawPtr(), static_cast<MPF::IMediaObject*>(decoder.RawPtr()));
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(decoder.RawPtr())), 3);
  EXPECT_EQ(Raised([&] { m_pipeline->FindObjectByName("Dec"); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
}

TEST_F(PipelineTest, AddObjectRefusesWithoutLeavingAnythingBehind) {
  RkAutoRef<TestObject> first = Add("a", kSource);
  RkAutoRef<TestObject> clock(new TestObject(m_log, "clock", MPF::OBJSUBCLS_REFERENCE_CLOCK), 0);
  RkAutoRef<TestObject> twin(new TestObject(m_log, "twin", kSource), 0);
  const std::string clockName = "clock";
  const std::string taken = "a";
  const struct {
    const char* what;
    std::function<void()> call;
    int errorId;
  } kCases[] = {
      {"null object", [&] { m_pipeline->AddObject(nullptr, &taken); }, MPF::F_NULL_POINTER},
      {"null name", [&] { m_pipeline->AddObject(twin.RawPtr(), nullptr); }, MPF::F_NULL_POINTER},
      {"subclass", [&] { m_pipeline->AddObject(clock.RawPtr(), &clockName); }, MPF::F_INVALID_SUBCLASS},
      {"name taken", [&] { m_pipeline->AddObject(twin.RawPtr(), &taken); }, MPF::F_ALREADY_EXISTS},
  };
  Calls();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Raised(c.call).GetErrorId(), c.errorId);
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> objects(m_pipeline->GetObjects(), 0);
    EXPECT_EQ(objects->Count(), 1);
  }
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(clock.RawPtr())), 1);
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(twin.RawPtr())), 1);
  EXPECT_TRUE(Calls().empty());
  // The refused name can be used again.
  Add("clock", kRenderer);
}

TEST_F(PipelineTest, RunPauseAndStopReachRenderersThenTransformsLastFirstThenSources) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> t1 = Add("T1", kTransform);
  RkAutoRef<TestObject> t2 = Add("T2", kTransform);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  RkAutoRef<TestObject> plain = Add("plain", -1);  // no IObjectInfo: in no walk
  Calls();
  m_pipeline->Run(1.0F);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Run 1.0", "T2.Run 1.0", "T1.Run 1.0", "S.Run 1.0"}));
  m_pipeline->Run(1.0F);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_RUNNING);
  EXPECT_EQ(m_pipeline->GetRate(), 0.0F);
  m_pipeline->Flush();
  EXPECT_EQ(Calls(), std::vector<std::string>{"S.Flush"});
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_RUNNING);
  m_pipeline->Pause();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Pause", "T2.Pause", "T1.Pause", "S.Pause"}));
  RkAutoRef<TestClock> clock(new TestClock(), 0);
  m_pipeline->SetSyncSource(clock.RawPtr());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"S.SetSyncSource", "T1.SetSyncSource", "T2.SetSyncSource",
                                               "R.SetSyncSource"}));
  m_pipeline->Stop();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Stop", "T2.Stop", "T1.Stop", "S.Stop"}));
  m_pipeline->Stop();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PipelineTest, AFailedRunKeepsTheStateAndAFailedStopIsPassedOver) {
  RkAutoRef<MPF::LogSrvSyslog> service(new MPF::LogSrvSyslog(), 0);
  MPF_SDK::Log::AddLoggingService("default", service.RawPtr());
  MPF_SDK::Log::SetLogState(1);
  MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> decoder = Add("D", kTransform);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  Calls();
  decoder->Fail("Run", MPF::F_WRONG_STATE);
  EXPECT_EQ(Raised([&] { m_pipeline->Run(1.0F); }).GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Run 1.0", "D.Run 1.0"}));
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_STOPPED);
  decoder->Fail("", 0);
  m_pipeline->Run(1.0F);
  Calls();
  renderer->Fail("Stop", MPF::F_WRONG_STATE);
  SyslogCapture::Clear();
  m_pipeline->Stop();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Stop", "D.Stop", "S.Stop"}));
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_STOPPED);
  void* control = nullptr;
  renderer->QueryInterface(MPF::IMediaControl::Uuid(), &control);
  static_cast<MPF::IMediaControl*>(control)->Release();
  EXPECT_EQ(SyslogCapture::Count("MPF: [ERROR] Caught an exception stopping renderer media object " +
                                 Hex(control) + ".\n"),
            1);
  MPF_SDK::Log::RemoveAllServices();
}

TEST_F(PipelineTest, AddingIsRefusedWhileRunningAndLeavesAPausedPipelineAlone) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  m_pipeline->Run(1.0F);
  RkAutoRef<TestObject> late(new TestObject(m_log, "late", kRenderer), 0);
  const std::string name = "late";
  EXPECT_EQ(Raised([&] { m_pipeline->AddObject(late.RawPtr(), &name); }).GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_EQ(Raised([&] { m_pipeline->RemoveObject(source.RawPtr(), 0); }).GetErrorId(), MPF::F_WRONG_STATE);
  m_pipeline->Pause();
  RkAutoRef<TestClock> clock(new TestClock(), 0);
  m_pipeline->SetSyncSource(clock.RawPtr());
  Calls();
  m_pipeline->AddObject(late.RawPtr(), &name);
  // The clock arrives with the addition; the object is not paused.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"late.SetSyncSource", "late.Join late"}));
  RkAutoRef<MPF::IReferenceClock> held(m_pipeline->GetSyncSource(), 0);
  EXPECT_EQ(held.RawPtr(), static_cast<MPF::IReferenceClock*>(clock.RawPtr()));
  m_pipeline->Stop();
}

TEST_F(PipelineTest, RemoveObjectTellsTheObjectBeforeLettingGo) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> stranger(new TestObject(m_log, "X", kSource), 0);
  Calls();
  const RK_BASE::RkException e = Raised([&] { m_pipeline->RemoveObject(stranger.RawPtr(), 0); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_EQ(std::string(e.GetMsg()),
            "Media object " + Hex(static_cast<MPF::IMediaObject*>(stranger.RawPtr())) +
                " was not found in pipeline " + Hex(m_pipeline.RawPtr()) + " to remove.");
  EXPECT_TRUE(Calls().empty());
  m_pipeline->RemoveObject(source.RawPtr(), 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"S.Leave"});
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(source.RawPtr())), 1);
  m_pipeline->Run(1.0F);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PipelineTest, EventRegistrationsPassOverUnknownEventsExceptForUnregisteringAll) {
  RkAutoRef<TestObject> receiver = Add("a-receiver", kSource);
  RkAutoRef<TestObject> decoder = Add("b-decoder", kTransform);
  RkAutoRef<TestSink> sink(new TestSink(), 0);
  const MPF::EVENT event = MPF::MakeEvent(MPF::MakeEventCode(MPF::EVT_ID_COMPLETE));
  EXPECT_EQ(Raised([&] { m_pipeline->RegisterForEvent(nullptr, event, nullptr); }).GetErrorId(),
            MPF::F_NULL_POINTER);
  Calls();
  decoder->Fail("Register", MPF::F_UNKNOWN_EVENT);
  m_pipeline->RegisterForEvent(sink.RawPtr(), event, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a-receiver.Register", "b-decoder.Register"}));
  RkAutoRef<TestObject> late = Add("c-late", kRenderer);
  Calls();
  decoder->Fail("UnregisterAll", MPF::F_UNKNOWN_EVENT);
  EXPECT_EQ(Raised([&] { m_pipeline->UnregisterForAllEvents(sink.RawPtr()); }).GetErrorId(),
            MPF::F_UNKNOWN_EVENT);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a-receiver.UnregisterAll", "b-decoder.UnregisterAll"}));
}

TEST_F(PipelineTest, SeekingAsksTheFirstSeekableSourceAndSetsReachEveryOne) {
  EXPECT_EQ(Raised([&] { m_pipeline->GetDuration(); }).GetErrorId(), MPF::F_NO_DURATION_AVAILABLE);
  EXPECT_EQ(Raised([&] { m_pipeline->GetCurrentPosition(); }).GetErrorId(), MPF::F_NO_POSITION_AVAILABLE);
  EXPECT_STREQ(Raised([&] { m_pipeline->GetTimeFormat(); }).GetMsg(),
               "The pipeline line time format is unknown.");
  m_pipeline->SetRate(2.0F);
  EXPECT_EQ(m_pipeline->GetRate(), 2.0F);
  RkAutoRef<TestObject> s1 = Add("s1", kSource, true);
  RkAutoRef<TestObject> s2 = Add("s2", kSource, true);
  Calls();
  EXPECT_EQ(m_pipeline->GetDuration(), 42u);
  EXPECT_EQ(Calls(), std::vector<std::string>{"s1.GetDuration"});
  MPF::MEDIA_TIME position = 5;
  m_pipeline->SetPositions(&position, 0, nullptr, 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"s1.SetPositions", "s2.SetPositions"}));
  EXPECT_EQ(m_pipeline->GetStopPosition(), 8u);
}

TEST_F(PipelineTest, ParametersReachTheObjectsAsNotRequired) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  Calls();
  m_pipeline->BeginParams();
  m_pipeline->SetString("latency", "200", 1);
  m_pipeline->EndParams();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"S.BeginParams", "R.BeginParams", "S.Param latency=200/0",
                                               "R.Param latency=200/0", "S.EndParams", "R.EndParams"}));
  EXPECT_EQ(Raised([&] { m_pipeline->GetString("latency"); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
}

TEST_F(PipelineTest, LinksConnectAndDisconnectThroughThePipeline) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  RkAutoRef<MPF::ILink> out = source->AddLink(MPF::LINKTYPE_OUTPUT, nullptr);
  RkAutoRef<MPF::ILink> in = renderer->AddLink(MPF::LINKTYPE_INPUT, nullptr);
  EXPECT_EQ(Raised([&] { m_pipeline->Connect(out.RawPtr(), nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_EQ(Raised([&] { m_pipeline->Disconnect(out.RawPtr()); }).GetErrorId(), MPF::F_LINK_NOT_CONNECTED);
  m_pipeline->Disconnect(nullptr);
  m_pipeline->Connect(out.RawPtr(), in.RawPtr());
  EXPECT_TRUE(source->Link(0)->connected);
  m_pipeline->Disconnect(nullptr);
  EXPECT_FALSE(source->Link(0)->connected);
}

TEST_F(PipelineTest, TheLastReleaseLetsEveryObjectGoAndTheProxyRefusesFromThen) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  RkAutoRef<MPF::ILink> out = source->AddLink(MPF::LINKTYPE_OUTPUT, nullptr);
  RkAutoRef<MPF::ILink> in = renderer->AddLink(MPF::LINKTYPE_INPUT, nullptr);
  m_pipeline->Connect(out.RawPtr(), in.RawPtr());
  RkAutoRef<MPF::IPipeline> proxy = source->pipelineHeld;
  EXPECT_EQ(proxy->FindObjectByName("R"), static_cast<MPF::IMediaObject*>(renderer.RawPtr()));
  renderer->Release();  // the reference FindObjectByName handed out
  RkAutoRef<MPF::IMediaControl> control;
  control.Query(proxy.RawPtr());
  EXPECT_EQ(control->GetState(), MPF::OBJSTATE_STOPPED);
  Calls();
  m_pipeline.RawPtrRelease();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Leave", "S.Leave"}));
  EXPECT_FALSE(source->Link(0)->connected);
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(source.RawPtr())), 1);
  SyslogCapture::Clear();
  const RK_BASE::RkException e = Raised([&] { control->GetState(); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_STREQ(e.GetMsg(), "An error occurred invoking a pipeline method from the proxy.");
  EXPECT_EQ(Raised([&] { proxy->GetObjects(); }).GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_TRUE(RK_CORE::RkUuid(proxy->GetClassId()) == MPF::kClsIdPipeline);
}

TEST_F(PipelineTest, ObjectsReadTheStateThroughTheProxyWhileTheControllerDrivesIt) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<MPF::IMediaControl> control;
  control.Query(source->pipelineHeld.RawPtr());
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      const MPF::_OBJECT_STATE state = control->GetState();
      EXPECT_TRUE(state == MPF::OBJSTATE_RUNNING || state == MPF::OBJSTATE_STOPPED);
    }
  });
  for (int i = 0; i < 200; ++i) {
    m_pipeline->Run(1.0F);
    m_pipeline->Stop();
  }
  done = true;
  reader.join();
}

TEST(ObjectFactoryPipelineTest, TheFactoryMakesDistinctPipelines) {
  MPF::ObjectFactory factory;
  RkAutoRef<RK_BASE::IRkUnknown> first(factory.CreateObject(MPF::kClsIdPipeline), 0);
  RkAutoRef<RK_BASE::IRkUnknown> second(factory.CreateObject(MPF::kClsIdPipeline), 0);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.RawPtr(), second.RawPtr());
  EXPECT_EQ(FrameworkTest::RefCount(first.RawPtr()), 1);
  RkAutoRef<MPF::IPipeline> pipeline;
  pipeline.Query(first.RawPtr());
}

}  // namespace
