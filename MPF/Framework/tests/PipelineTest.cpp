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
#include "PipelineTestSupport.h"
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
using namespace PipelineTest;  // NOLINT(google-build-using-namespace): the doubles of this file

namespace {

// Formats an address as uppercase hexadecimal with at least eight digits, so 0xAB becomes
// 0x000000AB, while a wider pointer is printed in full. The tests compare this text character by
// character with addresses in error messages and log lines, so case and padding matter. The 32
// characters hold the prefix, sixteen digits and the terminator of a 64-bit pointer.
std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%08" PRIXPTR, reinterpret_cast<uintptr_t>(p));
  return text;
}

class PipelineTest : public ::testing::Test {
 protected:
  // Creates a double that records into m_log and adds it under the same name. The 0 makes the
  // holder take over the reference that new gave, so the caller's copy counts once and the
  // pipeline's once more. Adding records a Join entry, which is why many tests call Calls() and
  // drop the result before the step they check.
  RkAutoRef<TestObject> Add(const std::string& name, int subclass, bool seekable = false) {
    RkAutoRef<TestObject> object(new TestObject(m_log, name, subclass, seekable), 0);
    m_pipeline->AddObject(object.RawPtr(), &name);
    return object;
  }
  // Hands over the records gathered so far and empties the log, so each expectation sees just the
  // calls made since the previous one.
  std::vector<std::string> Calls() { return m_log.Take(); }

  // Must stay declared before m_pipeline. Members are destroyed in reverse order, and the
  // pipeline's last release makes its objects record Leave, which needs a live log.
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
  // A failed lookup raises instead of returning null.
  EXPECT_EQ(Raised([&] { m_pipeline->FindObjectByName("x"); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
  EXPECT_EQ(Raised([&] { m_pipeline->QueryInterface(MPF::IPipeline::Uuid(), nullptr); }).GetErrorId(),
            MPF::F_NULL_POINTER);
  void* out = nullptr;
  // A supported interface returns 1 and hands out a reference that the caller has to release; an
  // unsupported one returns 0 without raising. Only the null out pointer above is an error.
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
  // Three holders: the test's decoder, the pipeline, and found, which took over the reference from
  // FindObjectByName.
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(decoder.RawPtr())), 3);
  EXPECT_EQ(Raised([&] { m_pipeline->FindObjectByName("Dec"); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
}

// Each refusal must leave the object count at 1, the offered object's reference count unchanged,
// and no call made on any object.
TEST_F(PipelineTest, AddObjectRefusesWithoutLeavingAnythingBehind) {
  RkAutoRef<TestObject> first = Add("a", kSource);
  RkAutoRef<TestObject> clock(new TestObject(m_log, "clock", MPF::OBJSUBCLS_REFERENCE_CLOCK), 0);
  RkAutoRef<TestObject> twin(new TestObject(m_log, "twin", kSource), 0);
  const std::string clockName = "clock";
  const std::string taken = "a";
  const struct {
    const char* what;
    std::function<void()> call;
    // The name passed to AddObject decides, not the name the double was built with: twin is
    // refused because it is offered as "a".
    int errorId;
  } kCases[] = {
      {"null object", [&] { m_pipeline->AddObject(nullptr, &taken); }, MPF::F_NULL_POINTER},
      {"null name", [&] { m_pipeline->AddObject(twin.RawPtr(), nullptr); }, MPF::F_NULL_POINTER},
      {"subclass", [&] { m_pipeline->AddObject(clock.RawPtr(), &clockName); }, MPF::F_INVALID_SUBCLASS},
      {"name taken", [&] { m_pipeline->AddObject(twin.RawPtr(), &taken); }, MPF::F_ALREADY_EXISTS},
  };
  // Drops the Join of the first object, so the emptiness check after the loop speaks for the
  // refused additions alone.
  Calls();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Raised(c.call).GetErrorId(), c.errorId);
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> objects(m_pipeline->GetObjects(), 0);
    EXPECT_EQ(objects->Count(), 1);
  }
  // A count of 1 is the test's own reference, so the pipeline kept none from the refused calls.
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(clock.RawPtr())), 1);
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(twin.RawPtr())), 1);
  EXPECT_TRUE(Calls().empty());
  // The refused name can be used again.
  Add("clock", kRenderer);
}

// Stopping or starting the consumers before the producers is the order checked here: with T1 added
// before T2, the walk is R, T2, T1, S. SetSyncSource goes the other way, from S to R.
TEST_F(PipelineTest, RunPauseAndStopReachRenderersThenTransformsLastFirstThenSources) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> t1 = Add("T1", kTransform);
  RkAutoRef<TestObject> t2 = Add("T2", kTransform);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  RkAutoRef<TestObject> plain = Add("plain", -1);  // no IObjectInfo: in no walk
  Calls();
  m_pipeline->Run(1.0F);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Run 1.0", "T2.Run 1.0", "T1.Run 1.0", "S.Run 1.0"}));
  // Asking for the state the pipeline is already in reaches no object. The second Stop at the end
  // is checked for the same rule.
  m_pipeline->Run(1.0F);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_RUNNING);
  // The rate given to Run goes to the objects but does not change what GetRate reports; that value
  // comes from SetRate.
  EXPECT_EQ(m_pipeline->GetRate(), 0.0F);
  // Flush touches the source alone and leaves the state running.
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

// Run and Stop treat a failing object differently. Run ends at the first failure and raises it,
// with the state unchanged; Stop logs the failure, goes on to the remaining objects and still ends
// up stopped.
TEST_F(PipelineTest, AFailedRunKeepsTheStateAndAFailedStopIsPassedOver) {
  RkAutoRef<MPF::LogSrvSyslog> service(new MPF::LogSrvSyslog(), 0);
  MPF_SDK::Log::AddLoggingService("default", service.RawPtr());
  MPF_SDK::Log::SetLogState(1);
  MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> decoder = Add("D", kTransform);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  Calls();
  // From here the double raises this error when the named method is called, after recording the
  // call. The empty name further down switches the failure off.
  decoder->Fail("Run", MPF::F_WRONG_STATE);
  EXPECT_EQ(Raised([&] { m_pipeline->Run(1.0F); }).GetErrorId(), MPF::F_WRONG_STATE);
  // D fails, so S is never reached. R has already been run and gets no Stop in return.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Run 1.0", "D.Run 1.0"}));
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_STOPPED);
  decoder->Fail("", 0);
  m_pipeline->Run(1.0F);
  Calls();
  renderer->Fail("Stop", MPF::F_WRONG_STATE);
  // Empties the capture so that the count of 1 below covers this Stop alone.
  SyslogCapture::Clear();
  m_pipeline->Stop();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Stop", "D.Stop", "S.Stop"}));
  EXPECT_EQ(m_pipeline->GetState(), MPF::OBJSTATE_STOPPED);
  // The log line carries the address of the object's IMediaControl interface, which under multiple
  // inheritance can differ from the object's own address. The query obtains that same pointer; its
  // reference can be dropped at once because the renderer is still held and only the address is
  // printed.
  void* control = nullptr;
  renderer->QueryInterface(MPF::IMediaControl::Uuid(), &control);
  static_cast<MPF::IMediaControl*>(control)->Release();
  EXPECT_EQ(SyslogCapture::Count("MPF: [ERROR] Caught an exception stopping renderer media object " +
                                 Hex(control) + ".\n"),
            1);
  // Logging services are registered globally, so they are removed here to keep later tests from
  // logging through this one.
  MPF_SDK::Log::RemoveAllServices();
}

TEST_F(PipelineTest, AddingIsRefusedWhileRunningAndLeavesAPausedPipelineAlone) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  m_pipeline->Run(1.0F);
  RkAutoRef<TestObject> late(new TestObject(m_log, "late", kRenderer), 0);
  const std::string name = "late";
  EXPECT_EQ(Raised([&] { m_pipeline->AddObject(late.RawPtr(), &name); }).GetErrorId(), MPF::F_WRONG_STATE);
  // Removal is refused in the running state just as addition is. Pausing is enough to allow the
  // addition below; a full stop is not needed.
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
  // The message names the object by its IMediaObject address and the pipeline by its own address,
  // so the casts have to match for the text to be equal.
  EXPECT_EQ(std::string(e.GetMsg()),
            "Media object " + Hex(static_cast<MPF::IMediaObject*>(stranger.RawPtr())) +
                " was not found in pipeline " + Hex(m_pipeline.RawPtr()) + " to remove.");
  EXPECT_TRUE(Calls().empty());
  m_pipeline->RemoveObject(source.RawPtr(), 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"S.Leave"});
  // Leave has been recorded and the pipeline's reference is gone, which leaves the test's as the
  // only one. The Run that follows finds nobody to call.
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
  // An object that does not know the event is no error for a registration: the call returns
  // normally although b-decoder raised.
  decoder->Fail("Register", MPF::F_UNKNOWN_EVENT);
  m_pipeline->RegisterForEvent(sink.RawPtr(), event, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a-receiver.Register", "b-decoder.Register"}));
  RkAutoRef<TestObject> late = Add("c-late", kRenderer);
  Calls();
  // Unregistering from all events passes the same error on instead. The walk ends at b-decoder, so
  // c-late has no record.
  decoder->Fail("UnregisterAll", MPF::F_UNKNOWN_EVENT);
  EXPECT_EQ(Raised([&] { m_pipeline->UnregisterForAllEvents(sink.RawPtr()); }).GetErrorId(),
            MPF::F_UNKNOWN_EVENT);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a-receiver.UnregisterAll", "b-decoder.UnregisterAll"}));
}

TEST_F(PipelineTest, SeekingAsksTheFirstSeekableSourceAndSetsReachEveryOne) {
  // With no seekable source in the pipeline, each of these queries raises its own error rather
  // than returning zero.
  EXPECT_EQ(Raised([&] { m_pipeline->GetDuration(); }).GetErrorId(), MPF::F_NO_DURATION_AVAILABLE);
  EXPECT_EQ(Raised([&] { m_pipeline->GetCurrentPosition(); }).GetErrorId(), MPF::F_NO_POSITION_AVAILABLE);
  EXPECT_STREQ(Raised([&] { m_pipeline->GetTimeFormat(); }).GetMsg(),
               "The pipeline line time format is unknown.");
  // The pipeline keeps the rate itself, so setting and reading it works without any objects.
  m_pipeline->SetRate(2.0F);
  EXPECT_EQ(m_pipeline->GetRate(), 2.0F);
  RkAutoRef<TestObject> s1 = Add("s1", kSource, true);
  RkAutoRef<TestObject> s2 = Add("s2", kSource, true);
  Calls();
  EXPECT_EQ(m_pipeline->GetDuration(), 42u);
  // Queries go to the first seekable source only, so s2 is not asked. SetPositions below reaches
  // both.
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
  // The last argument is 1 here, but each object records it as the 0 after the slash in
  // "latency=200/0". Begin and End each reach both objects, around the value.
  m_pipeline->SetString("latency", "200", 1);
  m_pipeline->EndParams();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"S.BeginParams", "R.BeginParams", "S.Param latency=200/0",
                                               "R.Param latency=200/0", "S.EndParams", "R.EndParams"}));
  // A value just set cannot be read back through the pipeline here; the call raises the same error
  // as a failed name lookup.
  EXPECT_EQ(Raised([&] { m_pipeline->GetString("latency"); }).GetErrorId(), MPF::F_OBJECT_NOT_FOUND);
}

TEST_F(PipelineTest, LinksConnectAndDisconnectThroughThePipeline) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<TestObject> renderer = Add("R", kRenderer);
  RkAutoRef<MPF::ILink> out = source->AddLink(MPF::LINKTYPE_OUTPUT, nullptr);
  RkAutoRef<MPF::ILink> in = renderer->AddLink(MPF::LINKTYPE_INPUT, nullptr);
  EXPECT_EQ(Raised([&] { m_pipeline->Connect(out.RawPtr(), nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_EQ(Raised([&] { m_pipeline->Disconnect(out.RawPtr()); }).GetErrorId(), MPF::F_LINK_NOT_CONNECTED);
  // Null means every link, not a missing argument: it does nothing while nothing is connected, and
  // after Connect it takes the connection down. Naming one unconnected link raises instead.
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
  // Keeps the proxy alive past the pipeline, so its behaviour afterwards can be checked.
  RkAutoRef<MPF::IPipeline> proxy = source->pipelineHeld;
  EXPECT_EQ(proxy->FindObjectByName("R"), static_cast<MPF::IMediaObject*>(renderer.RawPtr()));
  renderer->Release();  // the reference FindObjectByName handed out
  RkAutoRef<MPF::IMediaControl> control;
  control.Query(proxy.RawPtr());
  EXPECT_EQ(control->GetState(), MPF::OBJSTATE_STOPPED);
  Calls();
  // Drops the last reference to the pipeline. The test still holds proxy and control at this
  // point, and the Leave records below show that neither keeps the pipeline alive.
  m_pipeline.RawPtrRelease();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Leave", "S.Leave"}));
  // Destruction also disconnects the links that were made through the pipeline.
  EXPECT_FALSE(source->Link(0)->connected);
  EXPECT_EQ(FrameworkTest::RefCount(static_cast<MPF::IMediaObject*>(source.RawPtr())), 1);
  SyslogCapture::Clear();
  const RK_BASE::RkException e = Raised([&] { control->GetState(); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_STREQ(e.GetMsg(), "An error occurred invoking a pipeline method from the proxy.");
  EXPECT_EQ(Raised([&] { proxy->GetObjects(); }).GetErrorId(), MPF::F_WRONG_STATE);
  // The class id is still answered without a pipeline behind the proxy, unlike the calls above
  // that have to be forwarded.
  EXPECT_TRUE(RK_CORE::RkUuid(proxy->GetClassId()) == MPF::kClsIdPipeline);
}

TEST_F(PipelineTest, ObjectsReadTheStateThroughTheProxyWhileTheControllerDrivesIt) {
  RkAutoRef<TestObject> source = Add("S", kSource);
  RkAutoRef<MPF::IMediaControl> control;
  control.Query(source->pipelineHeld.RawPtr());
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      // The loop below uses only Run and Stop, so running and stopped are the only states a reader
      // may see; any other value would mean it read a state in the middle of a change.
      const MPF::_OBJECT_STATE state = control->GetState();
      EXPECT_TRUE(state == MPF::OBJSTATE_RUNNING || state == MPF::OBJSTATE_STOPPED);
    }
  });
  for (int i = 0; i < 200; ++i) {
    m_pipeline->Run(1.0F);
    m_pipeline->Stop();
  }
  // Has to come before join, since the reader loops until it sees the flag. The join in turn has
  // to come before control and done go out of scope, because the thread uses both by reference.
  done = true;
  reader.join();
}

TEST(ObjectFactoryPipelineTest, TheFactoryMakesDistinctPipelines) {
  MPF::ObjectFactory factory;
  RkAutoRef<RK_BASE::IRkUnknown> first(factory.CreateObject(MPF::kClsIdPipeline), 0);
  RkAutoRef<RK_BASE::IRkUnknown> second(factory.CreateObject(MPF::kClsIdPipeline), 0);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.RawPtr(), second.RawPtr());
  // The one reference belongs to the caller, so the factory keeps none of its own to what it
  // creates.
  EXPECT_EQ(FrameworkTest::RefCount(first.RawPtr()), 1);
  RkAutoRef<MPF::IPipeline> pipeline;
  pipeline.Query(first.RawPtr());
}

}  // namespace
