// SyncEventAgentTest.cpp: the sync-event agent's entry, tables, views, sink checks, reply dispatch, and its
// calls on the bench.
#include "System/SyncEventAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/ISyncEventAsync.h"
#include "System/RkException.h"
#include "System/UpnpActionResponse.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

/// Lines "OnAckAsync" and "OnSnoozeAsync" besides the recording sink's own.
/// `nullView` makes it answer ISyncEventAsync with 1 and a null pointer;
/// `onAck` runs inside OnAckAsync.
class SyncSink : public RecordingSink, public ISyncEventAsync {
 public:
  void OnAckAsync() override {
    if (onAck) onAck();
    Hear("OnAckAsync");
  }
  void OnSnoozeAsync() override { Hear("OnSnoozeAsync"); }

  bool nullView = false;
  std::function<void()> onAck;

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = ISyncEventAsync::Guid();
    return guid;
  }
  void* SinkView() override { return nullView ? nullptr : static_cast<ISyncEventAsync*>(this); }
};

SyncEventAgent* NewAgent() {
  typedef int (*SyncEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const SyncEntry entry = reinterpret_cast<SyncEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("SyncEventAgent.so", "NewSyncEvent", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, SYNC_EVENT::SERVICE_URN, &agentBase), 1);
  SyncEventAgent* agent = static_cast<SyncEventAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(SyncEventAgentTest, TheEntryAndTheThreeTables) {
  CheckEntry("SyncEventAgent.so", "NewSyncEvent", "SyncEvent",
             {
                 {"urn:schemas-varno-com:service:SyncEvent:1", 1, "1"},
                 {"urn:schemas-varno-com:service:SyncEvent:9", 1, "1"},
                 {"urn:schemas-varno-com:service:SyncEvent", 1, "0"},
                 {"urn:schemas-varno-com:service:Syncevent:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:SyncEvent:1", -13, nullptr},
                 {"SyncEvent", -11, nullptr},
             });
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&SyncEventAgent::AckSync), 49},
      {zttest::SlotOf(&SyncEventAgent::AckAsync), 50},
      {zttest::SlotOf(&SyncEventAgent::SnoozeSync), 51},
      {zttest::SlotOf(&SyncEventAgent::SnoozeAsync), 52},
      // Overriders of ServiceAgent's operations keep its slots.
      {zttest::SlotOf(static_cast<E_RESULT (SyncEventAgent::*)(const CRkGuid&, INTERFACE_ZT*)>(
           &SyncEventAgent::QueryInterface)),
       5},
      {zttest::SlotOf(&SyncEventAgent::SetControlAsync), 32},
      {zttest::SlotOf(&SyncEventAgent::OnActionResponse), 46},
      // The interface, after its two destructors.
      {zttest::SlotOf(&ISyncEventAgent::AckSync), 2},
      {zttest::SlotOf(&ISyncEventAgent::AckAsync), 3},
      {zttest::SlotOf(&ISyncEventAgent::SnoozeSync), 4},
      {zttest::SlotOf(&ISyncEventAgent::SnoozeAsync), 5},
      {zttest::SlotOf(&ISyncEventAgent::OnActionResponse), 6},
      {zttest::SlotOf(&ISyncEventAsync::OnAckAsync), 2},
      {zttest::SlotOf(&ISyncEventAsync::OnSnoozeAsync), 3},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

TEST(SyncEventAgentTest, QueryInterfaceAnswersItsGuidOnlyAndNothingIsSentBeforeStart) {
  Held<SyncEventAgent> agent(NewAgent());
  ASSERT_NE(agent.ptr, nullptr);
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(ISyncEventAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<ISyncEventAgent*>(agent.ptr));
  EXPECT_EQ(agent->AddRef(0), 1);
  for (const CRkGuid& other : {ISyncEventAsync::Guid(), IXMLSerializable::Guid()}) {
    view = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(agent->QueryInterface(other, &view), -2);
    EXPECT_EQ(view, nullptr);
  }
  // Neither started nor given a control point: the asynchronous forms
  // return before they would need one.
  agent->AckAsync("uuid:x", 1, 2);
  agent->SnoozeAsync("uuid:x", 1, 2, 3);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->AckSync("uuid:x", 1, 2); }).code, -7);
}

TEST(SyncEventAgentTest, SetControlAsyncHasItsOwnCodesThenTheBasesAndKeepsTheOldSink) {
  Held<SyncEventAgent> agent(NewAgent());
  Held<SyncSink> first(new SyncSink());
  agent->SetControlAsync(first.ptr);
  EXPECT_EQ(first->AddRef(0), 2);

  const zttest::Fault none = zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); });
  EXPECT_EQ(none.code, -9);
  EXPECT_EQ(none.catalogue, "System/MsgSystemGen");
  EXPECT_EQ(none.msg, 0x23007531u);
  EXPECT_EQ(none.params, (std::vector<std::string>{"pZentorr", "CSyncEventAgent::SetControlAsync()"}));
  EXPECT_EQ(none.throwFile, "SyncEventAgent");
  EXPECT_EQ(none.throwLine, 139u);

  Held<SyncSink> refuses(new SyncSink());
  refuses->answersSink = false;
  const zttest::Fault refused = zttest::FaultFrom([&] { agent->SetControlAsync(refuses.ptr); });
  EXPECT_EQ(refused.code, -10);
  EXPECT_EQ(refused.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(refused.msg, 0x13007922u);
  EXPECT_EQ(refused.params, (std::vector<std::string>{"urn:schemas-varno-com:service:SyncEvent:1"}));
  EXPECT_EQ(refused.throwLine, 151u);

  // A null view with a non-negative answer passes this agent's check and
  // meets the base's.
  Held<SyncSink> noControl(new SyncSink());
  noControl->nullView = true;
  noControl->answersControl = false;
  const zttest::Fault control = zttest::FaultFrom([&] { agent->SetControlAsync(noControl.ptr); });
  EXPECT_EQ(control.code, -7);
  EXPECT_EQ(control.msg, 0x23007530u);
  EXPECT_EQ(control.params, (std::vector<std::string>{"zentorrPtr", "ServiceAgent::SetControlAsync"}));

  IZentorr* kept = agent->GetControlAsync();
  EXPECT_EQ(kept, static_cast<IZentorr*>(first.ptr));
  kept->Release(-1);
  for (SyncSink* s : {refuses.ptr, noControl.ptr}) EXPECT_EQ(s->AddRef(0), 1);

  // Taken with a null view: its replies then call nothing.
  Held<SyncSink> nullView(new SyncSink());
  nullView->nullView = true;
  agent->SetControlAsync(nullView.ptr);
  UpnpActionResponse reply;
  BuildReply(reply, SYNC_EVENT::SERVICE_URN, "Ack", nullptr);
  agent->OnActionResponse(reply);
  EXPECT_TRUE(nullView->Lines().empty());
}

TEST(SyncEventAgentTest, TheDispatchCallsOneSinkOperationByNameAndDropsStaleReplies) {
  Held<SyncEventAgent> agent(NewAgent());
  Held<SyncSink> sink(new SyncSink());
  // One SetControlAsync after construction: generation 1.
  agent->SetControlAsync(sink.ptr);
  struct Case {
    const char* action;
    const char* asyncId;
    int error;
    const char* heard;  // null: nothing
  };
  const std::vector<Case> rows = {
      {"Ack", "1", 0, "OnAckAsync"},
      {"Snooze", "1", 0, "OnSnoozeAsync"},
      {"Ack", nullptr, 0, "OnAckAsync"},
      {"Ack", "0", 0, nullptr},
      {"Ack", "2", 0, nullptr},
      {"Unknown", "1", 0, nullptr},
      // Error replies reach IControlAsync whatever their "asyncId".
      {"Ack", "1", 501, "error 501 Ack"},
      {"Snooze", "0", 718, "error 718 Snooze"},
  };
  std::vector<std::string> expected;
  for (const Case& row : rows) {
    UpnpActionResponse reply;
    BuildReply(reply, SYNC_EVENT::SERVICE_URN, row.action, row.asyncId, row.error);
    agent->OnActionResponse(reply);
    if (row.heard != nullptr) expected.push_back(row.heard);
  }
  EXPECT_EQ(sink->Lines(), expected);

  // Through the interface, the same dispatch; the sink may call the agent
  // on its own thread (the agent lock is recursive) and finds itself
  // registered.
  IZentorr* seenBySink = nullptr;
  sink->onAck = [&] { seenBySink = agent->GetControlAsync(); };
  void* view = nullptr;
  ASSERT_EQ(agent->QueryInterface(ISyncEventAgent::Guid(), &view), 1);
  UpnpActionResponse reply;
  BuildReply(reply, SYNC_EVENT::SERVICE_URN, "Ack", "1");
  static_cast<ISyncEventAgent*>(view)->OnActionResponse(reply);
  EXPECT_EQ(seenBySink, static_cast<IZentorr*>(sink.ptr));
  if (seenBySink != nullptr) seenBySink->Release(-1);
  sink->onAck = nullptr;

  // A sink that throws: dropped, with one line naming the type and action.
  zttest::LogCapture log;
  sink->ThrowFromCallbacks(true);
  UpnpActionResponse thrown;
  BuildReply(thrown, SYNC_EVENT::SERVICE_URN, "Snooze", "1");
  agent->OnActionResponse(thrown);
  EXPECT_TRUE(log.Has(3, "SyncEvent agent: an exception in the reply to Snooze was dropped"));
  // A replaced sink: the old generation's replies go nowhere.
  Held<SyncSink> second(new SyncSink());
  agent->SetControlAsync(second.ptr);
  UpnpActionResponse stale;
  BuildReply(stale, SYNC_EVENT::SERVICE_URN, "Ack", "1");
  agent->OnActionResponse(stale);
  EXPECT_TRUE(second->Lines().empty());
}

namespace {

/// The bench with the sync-event agent its device agent loaded and started.
class SyncEventNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kSyncEventType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-3");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(ISyncEventAgent::Guid(), &view), 1);
    events = static_cast<ISyncEventAgent*>(view);
    service->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  ISyncEventAgent* events = nullptr;
  Held<SyncSink> sink{new SyncSink()};
};

}  // namespace

TEST_F(SyncEventNetworkTest, BothActionsGoOutBothWaysWithTheirArgumentsAndComeBack) {
  ScriptBoard& board = ScriptBoard::Instance();
  Held<RecordingControlPoint> recorder(new RecordingControlPoint(bench.ControlPoint()));
  service->SetControlPoint(recorder.ptr);
  // A reply argument is read by nobody.
  board.Script("Ack", Row{{{"ignored", "x"}}, 0, 0, 0, false});
  events->AckSync("uuid:cam-1", 4294967295u, 0);
  events->AckAsync("uuid:cam-1", 7, 1700000000u);
  // In order at the device: an asynchronous request may still be under way.
  ASSERT_TRUE(board.WaitRecords(2, 10));
  events->SnoozeSync("uuid:cam-2", 8, 9, 15);
  events->SnoozeAsync("uuid:cam-2", 8, 9, 15);
  ASSERT_TRUE(board.WaitRecords(4, 10));
  ASSERT_TRUE(sink->WaitLines(2, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnAckAsync", "OnSnoozeAsync"}));

  const std::vector<Arguments> sent = {
      {{"udn", "uuid:cam-1"}, {"eventId", "4294967295"}, {"timeSec", "0"}},
      {{"udn", "uuid:cam-1"}, {"eventId", "7"}, {"timeSec", "1700000000"}, {"asyncId", "1"}},
      {{"udn", "uuid:cam-2"}, {"eventId", "8"}, {"timeSec", "9"}, {"snoozeMin", "15"}},
      {{"udn", "uuid:cam-2"}, {"eventId", "8"}, {"timeSec", "9"}, {"snoozeMin", "15"}, {"asyncId", "1"}},
  };
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(seen[i].action, i < 2 ? "Ack" : "Snooze");
    EXPECT_EQ(seen[i].ns, kSyncEventType);
    EXPECT_EQ(seen[i].userID, "op-3");
    EXPECT_EQ(seen[i].args, sent[i]) << i;
  }
  for (const std::thread::id& id : sink->Threads()) EXPECT_NE(id, std::this_thread::get_id());
  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  ASSERT_EQ(sends.size(), 4u);
  for (size_t i = 0; i < sends.size(); ++i) {
    EXPECT_EQ(sends[i].controlUrl, bench.ControlUrl(kSyncEventId)) << i;
    EXPECT_EQ(sends[i].serviceType, kSyncEventType) << i;
    EXPECT_EQ(sends[i].timeout, 15) << i;
    EXPECT_EQ(sends[i].async, i % 2 == 1) << i;
  }
}

TEST_F(SyncEventNetworkTest, FaultsRepliesForAnOldSinkAndAStoppedAgent) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("Ack", Row{{}, 501, -42, 0, false});
  try {
    events->AckSync("uuid:cam-1", 1, 2);
    ADD_FAILURE() << "no fault";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -42);
  }
  events->AckAsync("uuid:cam-1", 1, 2);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"error -42 Ack"}));

  // Two requests held at the device, then a new sink: both replies are
  // dropped; one sent after the change is delivered.
  board.Script("Snooze", Row{{}, 0, 0, 0, true});
  events->SnoozeAsync("uuid:cam-1", 1, 2, 3);
  events->SnoozeAsync("uuid:cam-1", 1, 2, 4);
  for (int i = 0; i < 500 && board.Holding() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(board.Holding(), 2);
  Held<SyncSink> second(new SyncSink());
  service->SetControlAsync(second.ptr);
  board.Release();
  board.Script("Snooze", Row{});
  events->SnoozeAsync("uuid:cam-1", 1, 2, 5);
  ASSERT_TRUE(second->WaitLines(1, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(second->Lines(), (std::vector<std::string>{"OnSnoozeAsync"}));
  EXPECT_EQ(sink->Lines().size(), 1u);
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(ArgOf(seen[4], "asyncId"), "2");

  // After Stop nothing is sent and the call returns normally.
  service->Stop();
  events->AckAsync("uuid:cam-1", 1, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(board.Records().size(), 5u);
}
