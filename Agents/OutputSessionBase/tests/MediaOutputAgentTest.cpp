// MediaOutputAgentTest.cpp: the output agent base and the VideoOutput and AudioOutput agents: tables, views,
// actions, and the process's session registry and keep-alive on the test clock.
#include "KeepAliveTestClock.h"
#include "OutputSink.h"
#include "System/AudioOutputAgent.h"
#include "System/StreamCatalog.h"
#include "System/VideoOutputAgent.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

// The tests drive real output agents against a scripted device and compare the requests it
// recorded, the lines the sink heard and a copy of the session registry. Time for the keep-alive
// is virtual: a test moves the clock, the timer thread runs the passes that fall due, and the test
// looks once the thread has settled. Registry, timer and instance count are shared by the whole
// process, so the fixture empties the registry after each test. Real time, as in this clock,
// serves only for waits on threads and for the exit test.
typedef std::chrono::steady_clock Clock;

// A plain copy of one registry value. The agent pointer carries no reference, so it may be used
// only while the registry or the test still holds the agent.
struct Entry {
  std::string sessionId;
  MediaOutputAgent* agent;
  std::int64_t nextRefresh;
  int registrations;
  int failures;
};

std::vector<Entry> Registry() {
  // The timer thread changes these entries during a pass, so the copy is made under the registry's
  // lock. The lock is gone on return and assertions do not hold up a pass, but the call itself
  // waits while one is running.
  CZtMutexAutoLock lock(MediaOutputAgent::activeSessions.GetLock());
  std::vector<Entry> entries;
  for (auto it = MediaOutputAgent::activeSessions.First(); it != MediaOutputAgent::activeSessions.Last();
       ++it) {
    const MediaOutputAgent::SessionTimeoutPair& p = it->second;
    entries.push_back({p.m_sessionId, p.m_agent, p.m_nextRefresh, p.m_registrations, p.m_failures});
  }
  return entries;
}

int LivingAgents() {
  // The count has its own mutex, separate from the registry's.
  CZtMutexAutoLock lock(&MediaOutputAgent::instanceCountMutex);
  return MediaOutputAgent::instanceCount;
}

/// The RefreshSession requests the device took: session id and interval.
std::vector<std::string> Refreshes() {
  // Gives lines such as "s-1 900", in the order the device recorded them. Connects and other
  // actions are left out, so the size is the number of refreshes sent, failed ones included.
  std::vector<std::string> seen;
  for (const Recorded& r : ScriptBoard::Instance().Records())
    if (r.action == "RefreshSession")
      seen.push_back(ArgOf(r, "sessionId") + " " + ArgOf(r, "refreshInterval"));
  return seen;
}

// An interface id the output agents do not answer; the view test expects -2 for it.
const CRkGuid kInputAgent = ZENTORR::QiInterfaceIdToGuid(3120);

/// The bench with a VideoOutput agent loaded by service type, its sink set.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.Advance(0);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use device and
    // video without checking them.
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    // The cast down is valid because the device was asked for the VideoOutput type.
    video.ptr = static_cast<MediaOutputAgent*>(device->GetServiceAgent(kVideoOutputType));
    ASSERT_NE(video.ptr, nullptr);
    video->SetControlAsync(sink.ptr);
  }
  void TearDown() override {
    // Must come first: a pass waiting for a held answer keeps the registry's lock, and Registry()
    // below would wait behind it. The loop then unregisters once per registration, as an entry
    // goes only when its count reaches 0.
    ScriptBoard::Instance().Release();
    // What the test left registered goes before the bench.
    for (const Entry& e : Registry())
      for (int i = 0; i < e.registrations; ++i) MediaOutputAgent::UnregisterSession(e.sessionId, e.agent);
  }
  /// Connects session `id` synchronously.
  void Connect(MediaAgent* agent, const char* id) {
    // The scripted reply carries the session id, and that id is what ConnectSync registers.
    // Without a reply object nothing would be entered.
    ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", ParametersXml(id)}}});
    Held<StreamParameters> request(new StreamParameters());
    Held<StreamParameters> reply(new StreamParameters());
    agent->ConnectSync(request.ptr, reply.ptr);
  }

  // Declared first, so the test clock is installed before any agent of the fixture exists. Members
  // are destroyed in reverse order, which lets go of the sink and the agents before the bench.
  KeepAliveTestClock& clock = KeepAliveTestClock::Instance();
  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<MediaOutputAgent> video{nullptr};
  Held<OutputSink> sink{new OutputSink()};
};

}  // namespace

TEST(MediaOutputAgentTest, TheClassAndTheInterfacesKeepTheirOrders) {
  // MediaAgent's slots stay; its overriders take no new ones.
  EXPECT_EQ(zttest::SlotOf(&MediaOutputAgent::ConnectAsync), 51);
  // ConnectAsync to DisconnectSync fill 51 to 54, so an override that no longer matched its base
  // method would show up as a new slot.
  EXPECT_EQ(zttest::SlotOf(&MediaOutputAgent::DisconnectSync), 54);
  const std::vector<long> classSlots = {
      zttest::SlotOf(&MediaOutputAgent::SetRefreshInterval),
      zttest::SlotOf(&MediaOutputAgent::GetRefreshInterval),
      zttest::SlotOf(&MediaOutputAgent::SetCustomConfigurationAsync),
      zttest::SlotOf(&MediaOutputAgent::SetCustomConfigurationSync),
      zttest::SlotOf(&MediaOutputAgent::GetCustomConfigurationAsync),
      zttest::SlotOf(&MediaOutputAgent::GetCustomConfigurationSync),
      zttest::SlotOf(&MediaOutputAgent::SetStreamPriorityAsync),
      zttest::SlotOf(&MediaOutputAgent::SetStreamPrioritySync),
      zttest::SlotOf(&MediaOutputAgent::GetStreamPriorityAsync),
      zttest::SlotOf(&MediaOutputAgent::GetStreamPrioritySync),
      zttest::SlotOf(&MediaOutputAgent::RefreshSessionSync),
      zttest::SlotOf(&MediaOutputAgent::CleanUp),
  };
  // ServiceAgent's 49 operations and MediaAgent's twelve fill slots 0 to 60, so the first own one
  // is 61 and CleanUp, at index 11, is 72.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(61 + i)) << i;
  // The derived agent inherits CleanUp in the same place, so callers using the base's table reach
  // it there.
  EXPECT_EQ(zttest::SlotOf(&VideoOutputAgent::CleanUp), 72);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&IMediaOutputAgent::SetControlAsync),
      zttest::SlotOf(&IMediaOutputAgent::SetRefreshInterval),
      zttest::SlotOf(&IMediaOutputAgent::GetRefreshInterval),
      zttest::SlotOf(&IMediaOutputAgent::ConnectAsync),
      zttest::SlotOf(&IMediaOutputAgent::ConnectSync),
      zttest::SlotOf(&IMediaOutputAgent::DisconnectAsync),
      zttest::SlotOf(&IMediaOutputAgent::DisconnectSync),
      zttest::SlotOf(&IMediaOutputAgent::SetCustomConfigurationAsync),
      zttest::SlotOf(&IMediaOutputAgent::SetCustomConfigurationSync),
      zttest::SlotOf(&IMediaOutputAgent::GetCustomConfigurationAsync),
      zttest::SlotOf(&IMediaOutputAgent::GetCustomConfigurationSync),
      zttest::SlotOf(&IMediaOutputAgent::SetStreamPriorityAsync),
      zttest::SlotOf(&IMediaOutputAgent::SetStreamPrioritySync),
      zttest::SlotOf(&IMediaOutputAgent::GetStreamPriorityAsync),
      zttest::SlotOf(&IMediaOutputAgent::GetStreamPrioritySync),
      zttest::SlotOf(&IMediaOutputAgent::RefreshSessionSync),
  };
  // The virtual destructor takes the first two slots in the Itanium C++ ABI, so the sixteen
  // operations run from 2 to 17.
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&IMediaOutputAsync::OnConnectAsync),
      zttest::SlotOf(&IMediaOutputAsync::OnSetCustomConfigurationAsync),
      zttest::SlotOf(&IMediaOutputAsync::OnGetCustomConfigurationAsync),
      zttest::SlotOf(&IMediaOutputAsync::OnSetStreamPriorityAsync),
      zttest::SlotOf(&IMediaOutputAsync::OnGetStreamPriorityAsync),
  };
  // Same offset for the destructor: the five callbacks lie at 2 to 6.
  for (size_t i = 0; i < sinkSlots.size(); ++i) EXPECT_EQ(sinkSlots[i], static_cast<long>(2 + i)) << i;
}

TEST(MediaOutputAgentTest, EntriesViewsTheIntervalAndTheSinkCheck) {
  // This test has no fixture, so it installs the clock itself before the first agent is made.
  KeepAliveTestClock::Instance();
  CheckEntry("VideoOutputAgent.so", "NewVideoOutput", "VideoOutput",
             {
                 {"urn:schemas-varno-com:service:VideoOutput:4", 1, "1"},
                 {"urn:schemas-other-com:service:VideoOutput:1", -13, nullptr},
                 {"urn:schemas-varno-com:service:AudioOutput:1", -14, nullptr},
             });
  CheckEntry("AudioOutputAgent.so", "NewAudioOutput", "AudioOutput",
             {{"urn:schemas-varno-com:service:AudioOutput:1", 1, "1"}});
  typedef int (*OutputEntry)(DeviceAgent*, const char*, ServiceAgent**);
  // LoadEntryProc's pointer is const, which reinterpret_cast cannot remove, so the const goes
  // first. The signature must match the library's exported function, as nothing checks it.
  OutputEntry entry = reinterpret_cast<OutputEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("VideoOutputAgent.so", "NewVideoOutput", 1)));
  ServiceAgent* madeBase = nullptr;
  // A null owner is accepted here: the agent is made without a device.
  ASSERT_EQ(entry(nullptr, "urn:schemas-varno-com:service:VideoOutput:1", &madeBase), 1);
  MediaOutputAgent* made = static_cast<MediaOutputAgent*>(madeBase);
  Held<MediaOutputAgent> video(made);
  // The base class alone, to show that it answers its interface without a derived agent.
  Held<MediaOutputAgent> base(new MediaOutputAgent("schemas-varno-com", "AudioOutput", "1"));
  VideoOutputAgent* v = static_cast<VideoOutputAgent*>(made);
  // The view is the exact address expected. Each interface is a different base of the object, so
  // the casts in the table may give different pointers for one agent.
  struct Case {
    MediaOutputAgent* agent;
    CRkGuid guid;
    int result;
    void* view;
  };
  const std::vector<Case> cases = {
      {v, ZENTORR::QiInterfaceIdToGuid(3280), 1, static_cast<IVideoOutputAgent*>(v)},
      {v, IMediaOutputAgent::Guid(), 1, static_cast<IMediaOutputAgent*>(v)},
      {v, IMediaAgent::Guid(), 1, static_cast<IMediaAgent*>(v)},
      {v, IZentorr::Guid(), 1, static_cast<IZentorr*>(v)},
      {v, kInputAgent, -2, nullptr},
      {v, ZENTORR::QiInterfaceIdToGuid(3030), -2, nullptr},
      {v, IResponse::Guid(), -2, nullptr},
      {base.ptr, IMediaOutputAgent::Guid(), 1, static_cast<IMediaOutputAgent*>(base.ptr)},
      {base.ptr, IResponse::Guid(), -2, nullptr},
  };
  for (const Case& c : cases) {
    // Starts out non-null, pointing at itself, so a refused query passes only if it really writes
    // null.
    void* view = &view;
    EXPECT_EQ(c.agent->QueryInterface(c.guid, &view), c.result);
    EXPECT_EQ(view, c.view);
  }
  void* view = nullptr;
  // A default-made id is a bad argument (-7), unlike a well-formed id the agent does not know
  // (-2). A null out pointer gives -9.
  EXPECT_EQ(v->QueryInterface(CRkGuid(), &view), -7);
  EXPECT_EQ(v->QueryInterface(IMediaOutputAgent::Guid(), nullptr), -9);
  // Adding 0 reads the count. It is still 1 after the successful queries above, which shows that
  // they hand out views without a reference.
  EXPECT_EQ(v->AddRef(0), 1);

  EXPECT_EQ(video->GetRefreshInterval(), 900u);
  // 599 and 600 are the two sides of the limit; the refused call must leave 900 in place.
  const zttest::Fault low = zttest::FaultFrom([&] { video->SetRefreshInterval(599); });
  EXPECT_EQ(low.code, -7);
  EXPECT_EQ(low.params,
            (std::vector<std::string>{"refreshInterval", "MediaOutputAgent::SetRefreshInterval"}));
  EXPECT_EQ(video->GetRefreshInterval(), 900u);
  video->SetRefreshInterval(600);
  EXPECT_EQ(video->GetRefreshInterval(), 600u);

  Held<OutputSink> first(new OutputSink());
  video->SetControlAsync(first.ptr);
  Held<OutputSink> mediaOnly(new OutputSink());
  // This sink no longer answers IMediaOutputAsync, so it is refused just like a null one.
  mediaOnly->answersOutput = false;
  for (IZentorr* refused : {static_cast<IZentorr*>(nullptr), static_cast<IZentorr*>(mediaOnly.ptr)}) {
    const zttest::Fault f = zttest::FaultFrom([&] { video->SetControlAsync(refused); });
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
    EXPECT_EQ(f.params, (std::vector<std::string>{"zentorrPtr", "MediaOutputAgent::SetControlAsync"}));
  }
  // The getter's result comes with a reference, which is given back two lines on. The pointer
  // shows that neither refused call replaced the first sink.
  IZentorr* kept = video->GetControlAsync();
  EXPECT_EQ(kept, static_cast<IZentorr*>(first.ptr));
  kept->Release(-1);
  // A null request is refused before anything is written or sent.
  for (const auto& call : std::vector<std::function<void()>>{[&] { video->ConnectSync(nullptr, nullptr); },
                                                             [&] { video->ConnectAsync(nullptr); }}) {
    const zttest::Fault f = zttest::FaultFrom(call);
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.params, (std::vector<std::string>{"value", "UpnpAction::AddArgObj"}));
  }
  // The refused Connects registered nothing.
  EXPECT_TRUE(Registry().empty());
}

TEST_F(OutputTest, TheOwnActionsGoOutAndComeBackAndConnectUsesTheAgentsInterval) {
  ScriptBoard& board = ScriptBoard::Instance();
  // The sink's Get callbacks need a "streamCatalog" in the reply; without it an error would be
  // reported in their place.
  board.Script("GetStreamPriority", Row{{{"streamCatalog", ""}}});
  board.Script("GetCustomConfiguration", Row{{{"streamCatalog", ""}}});
  Held<StreamCatalog> catalog(new StreamCatalog());
  // 4000000000 lies above the signed 32-bit range and shows that the priority is written as
  // unsigned.
  video->SetStreamPrioritySync("uuid:cam-1", "2026-01-01T00:00:00", "2026-01-02T00:00:00", 4000000000u,
                               "night");
  video->GetStreamPrioritySync("uuid:cam-1", "a", "b", catalog.ptr);
  video->SetCustomConfigurationSync(catalog.ptr);
  video->GetCustomConfigurationSync(catalog.ptr);
  video->SetStreamPriorityAsync("uuid:cam-1", "a", "b", 7, "c");
  video->GetStreamPriorityAsync("uuid:cam-1", "a", "b");
  video->SetCustomConfigurationAsync(catalog.ptr);
  video->GetCustomConfigurationAsync();
  // Waits for the four asynchronous replies. They come on the SDK's threads in no fixed order,
  // hence the sort before comparing.
  ASSERT_TRUE(sink->WaitLines(4, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard,
            (std::vector<std::string>{"OnGetCustomConfigurationAsync value", "OnGetStreamPriorityAsync value",
                                      "OnSetCustomConfigurationAsync", "OnSetStreamPriorityAsync"}));
  const std::vector<Recorded> seen = board.Records();
  // Four synchronous requests and four asynchronous ones. The synchronous calls were answered one
  // after the other, so records 0 to 3 have a known order and only those are looked at.
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(NamesOf(seen[0]),
            (std::vector<std::string>{"sourceUDN", "startTime", "endTime", "priority", "comment"}));
  EXPECT_EQ(ArgOf(seen[0], "priority"), "4000000000");
  EXPECT_EQ(ArgOf(seen[0], "startTime"), "2026-01-01T00:00:00");
  EXPECT_EQ(NamesOf(seen[1]), (std::vector<std::string>{"sourceUDN", "startTime", "endTime"}));
  EXPECT_EQ(NamesOf(seen[2]), (std::vector<std::string>{"streamCatalog"}));
  EXPECT_TRUE(NamesOf(seen[3]).empty());

  // Connect writes the agent's interval into the caller's request.
  video->SetRefreshInterval(1200);
  board.Script("Connect", Row{{{"streamParameters", ParametersXml("s-1")}}});
  Held<StreamParameters> request(new StreamParameters());
  Held<StreamParameters> reply(new StreamParameters());
  video->ConnectSync(request.ptr, reply.ptr);
  // The caller's own object now holds the agent's 1200.
  EXPECT_EQ(request->GetRefreshInterval(), 1200u);
  // The other media replies reach the IMediaAsync view.
  board.Script("GetActiveSessions", Row{{{"activeSessions", "1"}, {"maxSessions", "2"}}});
  video->GetActiveSessionsAsync();
  // The fifth line, as the four heard earlier stay in the sink.
  ASSERT_TRUE(sink->WaitLines(5, 10));
  EXPECT_EQ(sink->Lines().back(), "OnGetActiveSessionsAsync 1 2");
}

TEST_F(OutputTest, ThroughTheClassTableOnlyAnOutputAgentsConnectKeepsTheSessionAlive) {
  // As a GUI agent calls: the media agent's ConnectSync slot.
  Held<ServiceAgent> input(device->GetServiceAgent(kVideoInputType));
  ASSERT_NE(input.ptr, nullptr);
  // The call goes through the MediaAgent table as in the helper for the output agent, so the
  // difference in the registry comes from the override alone.
  Connect(static_cast<MediaAgent*>(input.ptr), "s-in");
  EXPECT_TRUE(Registry().empty());
  Connect(video.ptr, "s-out");
  ASSERT_EQ(Registry().size(), 1u);
  EXPECT_EQ(Registry().at(0).sessionId, "s-out");
}

TEST_F(OutputTest, TheRegistryCountsRegistrationsPerAgentAndDisconnectUnregistersFirst) {
  // The virtual clock stands still unless the test moves it, so exact due times can be computed
  // from this value.
  const long start = clock.Now();
  // Adding 0 gives the count before the registry holds anything, as the base for the comparisons
  // below.
  const int references = video->AddRef(0);
  Connect(video.ptr, "s-1");
  Connect(video.ptr, "s-1");
  std::vector<Entry> entries = Registry();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].registrations, 2);
  // The default interval of 900 less the lead of 300.
  EXPECT_EQ(entries[0].nextRefresh, start + 600);
  // The same session through another agent object is another entry.
  Held<ServiceAgent> audio(device->GetServiceAgent(kAudioOutputType));
  MediaOutputAgent* second = static_cast<MediaOutputAgent*>(audio.ptr);
  // The agent's address is part of the key, so the same id gives a second entry instead of a third
  // registration.
  Connect(second, "s-1");
  EXPECT_EQ(Registry().size(), 2u);
  // The registry holds one reference per entry.
  EXPECT_EQ(video->AddRef(0), references + 1);

  // Unregistered before the send, even though the send fails.
  ScriptBoard::Instance().Script("Disconnect", Row{{}, 501});
  const zttest::Fault failed = zttest::FaultFrom([&] { video->DisconnectSync("s-1"); });
  EXPECT_NE(failed.code, 999);
  // The failed Disconnect took the first agent's count from 2 to 1, so its entry is still there
  // beside the second agent's.
  EXPECT_EQ(Registry().size(), 2u);
  ScriptBoard::Instance().Script("Disconnect", Row{});
  video->DisconnectSync("s-1");
  // Now the count reached 0: the entry went and its reference with it.
  EXPECT_EQ(Registry().size(), 1u);
  EXPECT_EQ(video->AddRef(0), references);
  // A session that is not registered is still sent.
  video->DisconnectSync("unknown");
  EXPECT_EQ(ScriptBoard::Instance().Records().back().action, "Disconnect");
  second->DisconnectAsync("s-1");
  // No waiting is needed, because DisconnectAsync unregisters on the calling thread before it
  // sends.
  EXPECT_TRUE(Registry().empty());
}

TEST_F(OutputTest, SessionsAreRefreshedOnScheduleRetriedAndDroppedAtTheFourthFailure) {
  const int references = video->AddRef(0);
  Connect(video.ptr, "s-1");
  // Lets the timer thread take up the new session before the clock moves.
  ASSERT_TRUE(clock.Settle());
  // This stops exactly at the due second and nothing is sent yet; the refresh goes out one second
  // later. That is why the steps below are 601, 301 and 61.
  ASSERT_TRUE(clock.Run(600));
  EXPECT_TRUE(Refreshes().empty());
  ASSERT_TRUE(clock.Run(1));
  EXPECT_EQ(Refreshes(), (std::vector<std::string>{"s-1 900"}));
  ASSERT_TRUE(clock.Run(600));
  EXPECT_EQ(Refreshes().size(), 1u);
  ASSERT_TRUE(clock.Run(1));
  EXPECT_EQ(Refreshes().size(), 2u);
  // A new interval shows in the next refresh and schedules the one after.
  video->SetRefreshInterval(600);
  // The pending refresh was still planned with 900, so it takes the full 601 s, yet it already
  // carries 600. The one after it is planned with 600 and comes 301 s later.
  ASSERT_TRUE(clock.Run(601));
  EXPECT_EQ(Refreshes().back(), "s-1 600");
  ASSERT_TRUE(clock.Run(300));
  EXPECT_EQ(Refreshes().size(), 3u);
  ASSERT_TRUE(clock.Run(1));
  EXPECT_EQ(Refreshes().size(), 4u);

  // Three failures are retried 60 s apart; a success starts the count again.
  ScriptBoard::Instance().Script("RefreshSession", Row{{}, 501, 0, 0, false, 3});
  // The fifth refresh, and the first of three scripted failures.
  ASSERT_TRUE(clock.Run(301));
  for (int failure = 1; failure <= 3; ++failure) {
    EXPECT_EQ(Registry().at(0).failures, failure);
    EXPECT_EQ(Registry().at(0).nextRefresh, clock.Now() + 60);
    ASSERT_TRUE(clock.Run(61));
  }
  // The last turn of the loop ran the third retry, which succeeded. Four refreshes before, three
  // failures and this success make the 8 expected next.
  EXPECT_EQ(Registry().at(0).failures, 0);
  EXPECT_EQ(Refreshes().size(), 8u);
  // The fourth failure in a row drops the session and the agent's reference.
  ScriptBoard::Instance().Script("RefreshSession", Row{{}, 501, 0, 0, false, 4});
  // With the interval at 600 the first failure comes after 301 s and the retries after 362, 423
  // and 484 s, so the fourth failure already falls within this run.
  ASSERT_TRUE(clock.Run(601));
  ASSERT_TRUE(clock.Run(61 * 3));
  EXPECT_TRUE(Registry().empty());
  EXPECT_EQ(Refreshes().size(), 12u);
  EXPECT_EQ(video->AddRef(0), references);
  // A session still registered would be refreshed again within 1200 s.
  ASSERT_TRUE(clock.Run(1200));
  EXPECT_EQ(Refreshes().size(), 12u);
}

TEST_F(OutputTest, ThePassThatDropsTheLastAgentsLastSessionEndsTheTimerThread) {
  Connect(video.ptr, "s-1");
  ASSERT_TRUE(clock.Settle());
  // From now on only the registry holds the agent.
  video->Release(-1);
  video.ptr = nullptr;
  device->Release(-1);
  device.ptr = nullptr;
  // The one agent left is alive through its registry entry alone.
  ASSERT_EQ(LivingAgents(), 1);
  ScriptBoard::Instance().Script("RefreshSession", Row{{}, 501});
  // First failure; the next run covers the second and third, and the last step brings the fourth.
  ASSERT_TRUE(clock.Run(601));
  ASSERT_TRUE(clock.Run(61 * 2));
  // Advance and not Run, because Run would wait for the timer thread to settle, and this pass ends
  // that thread.
  clock.Advance(61);
  // The pass released the agent on the timer thread, which detached itself.
  for (int i = 0; i < 5000 && MediaOutputAgent::eventTimer.RunningThreads() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop above polled for up to about five real seconds, since a detached thread cannot be
  // joined.
  EXPECT_EQ(MediaOutputAgent::eventTimer.RunningThreads(), 0);
  EXPECT_EQ(LivingAgents(), 0);
  EXPECT_TRUE(Registry().empty());
  EXPECT_EQ(Refreshes().size(), 4u);
}

TEST_F(OutputTest, AFailedRefreshEndsThePassAndTheNextPassFollowsAtOnce) {
  Connect(video.ptr, "s-a");
  Connect(video.ptr, "s-b");
  ASSERT_TRUE(clock.Settle());
  ScriptBoard::Instance().Script("RefreshSession", Row{{}, 501, 0, 0, false, 1});
  // Both sessions were connected in the same virtual second, so they fall due together.
  ASSERT_TRUE(clock.Run(601));
  // Key order: s-a failed and ended its pass, s-b came in the next one.
  EXPECT_EQ(Refreshes(), (std::vector<std::string>{"s-a 900", "s-b 900"}));
  // s-a waits for its retry while s-b goes on as planned: one session's failure does not count
  // against another.
  EXPECT_EQ(Registry().at(0).failures, 1);
  EXPECT_EQ(Registry().at(1).failures, 0);
}

TEST_F(OutputTest, AnAsyncConnectRegistersBeforeItsCallbackAndASinkMayDisconnectThere) {
  std::vector<size_t> seenInCallback;
  // Runs on an SDK thread inside the reply dispatch, so it looks at the registry at the very
  // moment the sink is called.
  sink->onConnect = [&](StreamParameters* parameters) {
    seenInCallback.push_back(Registry().size());
    // Works only because the session was entered before the callback; otherwise it would remain
    // registered afterwards.
    video->DisconnectSync(parameters->GetSessionId().c_str());
    seenInCallback.push_back(Registry().size());
  };
  ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", ParametersXml("s-7")}}});
  Held<StreamParameters> request(new StreamParameters());
  video->ConnectAsync(request.ptr);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines().at(0), "OnConnectAsync s-7");
  // One entry on arrival, none after the Disconnect made from within the callback.
  EXPECT_EQ(seenInCallback, (std::vector<size_t>{1, 0}));
  // Without "streamParameters" nothing is registered and the sink hears why.
  sink->onConnect = nullptr;
  ScriptBoard::Instance().Script("Connect", Row{});
  video->ConnectAsync(request.ptr);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  // The missing argument reaches the sink as an error naming the action, the argument and the
  // agent's type.
  EXPECT_EQ(sink->Lines().at(1), "error -7 Connect streamParameters,VideoOutput::OnActionResponse");
  EXPECT_TRUE(Registry().empty());
}

TEST_F(OutputTest, BothOutputAgentsShareOneTimerThreadWhichCleanUpStops) {
  Held<ServiceAgent> audio(device->GetServiceAgent(kAudioOutputType));
  ASSERT_NE(audio.ptr, nullptr);
  // Two agents are alive, yet there is a single thread.
  EXPECT_EQ(MediaOutputAgent::eventTimer.RunningThreads(), 1);
  EXPECT_GE(LivingAgents(), 2);
  Connect(video.ptr, "s-v");
  Connect(static_cast<MediaOutputAgent*>(audio.ptr), "s-a");
  EXPECT_EQ(Registry().size(), 2u);
  // Called on one agent, but it stops the timer and sets the count to 0 for the other as well.
  static_cast<MediaOutputAgent*>(audio.ptr)->CleanUp();
  EXPECT_EQ(MediaOutputAgent::eventTimer.RunningThreads(), 0);
  EXPECT_EQ(LivingAgents(), 0);
  // Well past both due times of 601 s. With no timer thread left there is nothing to settle, so
  // the clock is moved with Advance.
  clock.Advance(1200);
  // Real time in which a thread still running would have sent its refresh.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(Refreshes().empty());
  // The entries outlive the timer; TearDown takes them out.
  EXPECT_EQ(Registry().size(), 2u);
}

TEST_F(OutputTest, AHundredStaggeredSessionsCostOneWakeUpPerRefresh) {
  ASSERT_TRUE(clock.Settle());
  for (int i = 0; i < 100; ++i) {
    // Registers directly, without a Connect, and 3 s apart, so the due times are spread over 300
    // s. No session falls due in this loop, as the first refresh comes 601 s after its
    // registration.
    MediaOutputAgent::RegisterSession("s-" + std::to_string(1000 + i), video.ptr);
    ASSERT_TRUE(clock.Run(3));
  }
  const unsigned long wakeups = clock.Wakeups();
  // The clock goes from 300 to 1600 s. Session i is refreshed at 3i + 601 and 3i + 1202: the last
  // one at 898 and 1499, and the first would come a third time at 1803. That makes two for each of
  // the 100.
  ASSERT_TRUE(clock.Run(1300));
  const size_t refreshes = Refreshes().size();
  EXPECT_EQ(refreshes, 200u);
  const double ratio = static_cast<double>(clock.Wakeups() - wakeups) / static_cast<double>(refreshes);
  // At most 210 wake-ups for 200 refreshes; a thread waking up every second would need about 1300.
  EXPECT_LE(ratio, 1.05) << clock.Wakeups() - wakeups << " wake-ups";
}

TEST_F(OutputTest, ConnectAndDisconnectWaitForASlowRefreshAndGoOnOnceItAnswers) {
  Connect(video.ptr, "s-1");
  ASSERT_TRUE(clock.Settle());
  // The last flag makes the device hold its answer until Release is called.
  ScriptBoard::Instance().Script("RefreshSession", Row{{}, 0, 0, 0, true});
  // Run would wait for the thread to settle, which it cannot do while its refresh is unanswered.
  clock.Advance(601);
  // The Connect and the refresh. Once the second is recorded, the pass is inside its send and
  // holds the registry's lock.
  ASSERT_TRUE(ScriptBoard::Instance().WaitRecords(2, 10));
  // The pass holds the registry while the device holds its answer.
  std::atomic<bool> done{false};
  // A thread of its own, as this Connect cannot return before the held answer is released further
  // down.
  std::thread other([&] {
    Connect(video.ptr, "s-2");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The second Connect is stuck at its registration, behind the lock the pass holds.
  EXPECT_FALSE(done.load());
  ScriptBoard::Instance().Release();
  // Joined before the registry is read, so that s-2 has been entered.
  other.join();
  EXPECT_TRUE(done.load());
  EXPECT_EQ(Registry().size(), 2u);
}

TEST(MediaOutputAgentExitTest, AProcessWithRegisteredSessionsEndsPromptly) {
  KeepAliveTestClock::Instance();
  const Clock::time_point start = Clock::now();
  // gtest runs the block in a child process, so its agent and session do not appear in this one.
  // At the exit the agent is held by the registry alone, with the timer thread still set up.
  EXPECT_EXIT(
      {
        MediaOutputAgent* agent = new MediaOutputAgent("schemas-varno-com", "VideoOutput", "1");
        MediaOutputAgent::RegisterSession("s-1", agent);
        agent->Release(-1);
        std::exit(3);  // NOLINT(concurrency-mt-unsafe): the exit under test
      },
      ::testing::ExitedWithCode(3), "");
  // Well below the 15 s time-out of a request, so an exit that waited for one to run out would
  // fail here.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}
