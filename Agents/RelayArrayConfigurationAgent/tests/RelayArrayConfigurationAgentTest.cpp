// RelayArrayConfigurationAgentTest.cpp: the relay array configuration agent: its entry, table order, sink
// check, own factory and reply dispatch, and every call against the bench's scripted device.
#include "System/RelayArrayConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "RelayArraySink.h"
#include "System/DeviceAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

// Tests the relay array agent along two routes. The plain tests make an agent through the plug-in
// entry and hand it ready-made replies, which shows how the dispatch decodes them without a
// device. The RelayArrayNetworkTest cases call a started agent against the ScriptBoard: a test
// scripts replies by action name, makes its calls, then compares the recorded requests.
// Asynchronous results arrive in a RelayArraySink as text lines, so those tests wait for the
// expected number of lines before comparing.
RelayArrayConfigurationAgent* NewAgent() {
  return NewAgentFromEntry<RelayArrayConfigurationAgent>("RelayArrayConfigurationAgent.so",
                                                         "NewRelayArrayConfiguration", kRelayArrayType);
}

/// Every reply says "asyncId" 0.
void Deliver(RelayArrayConfigurationAgent& agent, const char* action, const Arguments& reply,
             const Arguments& sent, int errorCode = 0) {
  // `sent` plays the request that the reply belongs to. The replies in these tests carry no
  // "relayID", so the index a callback reports can come only from there.
  DeliverReply(agent, kRelayArrayType, action, "0", reply, sent, errorCode);
}

const Arguments kConfigReply = {{"relayConfig", "<mode>5</mode><physicalOutput>2</physicalOutput>"}};
// Offset and length differ, so a mix-up of the two would show in the sink's line.
const Arguments kStatesReply = {{"relayStates", "<offset>8</offset><length>4</length>"}};

/// The bench with the relay array agent its device agent loaded and started.
class RelayArrayNetworkTest : public AgentOnBenchTest<RelayArrayConfigurationAgent, RelayArraySink> {
 protected:
  // "op-6" is the user id that the recorded requests are later compared with.
  RelayArrayNetworkTest() : AgentOnBenchTest(kRelayArrayType, "op-6") {}
  /// A new value of the agent's own factory, as the GUI makes one.
  template <class T>
  T* NewValue(int objectId) {
    // GetFactory is null before the first Start, so this works only with an agent that has been
    // started, as the fixture's is.
    return NewValueOf<T>(agent->GetFactory(), objectId);
  }
};

}  // namespace

TEST(RelayArrayConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  // A row holds the URN asked for, the entry's result and the version the agent then speaks.
  // Version 2 is accepted but lowered to "1", a URN without a version gives "0", and a foreign
  // domain or service type is refused with its own code.
  CheckEntry("RelayArrayConfigurationAgent.so", "NewRelayArrayConfiguration", "RelayArrayConfiguration",
             {
                 {"urn:schemas-varno-com:service:RelayArrayConfiguration:2", 1, "1"},
                 {"urn:schemas-varno-com:service:RelayArrayConfiguration", 1, "0"},
                 {"urn:schemas-other-com:service:RelayArrayConfiguration:1", -13, nullptr},
                 {"urn:schemas-varno-com:service:RelayControl:1", -14, nullptr},
             });
}

TEST(RelayArrayConfigurationAgentTest, TheClassKeepsItsOrderAndAnswersAsTheBase) {
  typedef RelayArrayConfigurationAgent A;
  // Callers reach these operations by table position, so adding, removing or reordering a virtual
  // method would make them call the wrong one.
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::GetArraySizeSync),       zttest::SlotOf(&A::GetArraySizeAsync),
      zttest::SlotOf(&A::GetRelayStatesSync),     zttest::SlotOf(&A::GetRelayStatesAsync),
      zttest::SlotOf(&A::TriggerRelaySync),       zttest::SlotOf(&A::TriggerRelayAsync),
      zttest::SlotOf(&A::GetConfigurationSync),   zttest::SlotOf(&A::GetConfigurationAsync),
      zttest::SlotOf(&A::SetConfigurationSync),   zttest::SlotOf(&A::SetConfigurationAsync),
      zttest::SlotOf(&A::ResetConfigurationSync), zttest::SlotOf(&A::ResetConfigurationAsync),
  };
  // The base fills slots 0 to 48, so the twelve operations must run from 49 to 60.
  ExpectSlotsFrom(classSlots, 49);
  typedef IRelayArrayConfigurationAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnGetArraySizeAsync),     zttest::SlotOf(&S::OnGetRelayStatesAsync),
      zttest::SlotOf(&S::OnTriggerRelayAsync),     zttest::SlotOf(&S::OnGetConfigurationAsync),
      zttest::SlotOf(&S::OnSetConfigurationAsync), zttest::SlotOf(&S::OnResetConfigurationAsync),
  };
  // The six callbacks must fill slots 2 to 7, in the order listed.
  ExpectSlotsFrom(sinkSlots, 2);

  Held<RelayArrayConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(30, &view), 1);
  EXPECT_EQ(view, static_cast<IResponse*>(agent.ptr));
  // `view` still holds the pointer of the query before, so finding null afterwards proves that a
  // refused query clears it.
  EXPECT_EQ(agent->QueryInterface(IRelayArrayConfigurationAsync::kInterfaceId, &view), -2);
  EXPECT_EQ(view, nullptr);

  Held<RelayArraySink> first(new RelayArraySink());
  Held<RelayArraySink> noSink(new RelayArraySink());
  // This object is not null but denies the sink interface, the second reason for a refusal besides
  // a null pointer.
  noSink->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "RelayArrayConfigurationAgent::SetControlAsync"};
  expected.throwFile = "RelayArrayConfigurationAgent";
  ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, expected);
  // The reported throw point is a fixed number that must survive moving the code.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(noSink.ptr); }).throwLine, 114u);
}

TEST(RelayArrayConfigurationAgentTest, TheFactoryComesWithTheFirstStartAndOutlivesStop) {
  Held<RelayArrayConfigurationAgent> agent(NewAgent());
  Held<RelayArraySink> sink(new RelayArraySink());
  agent->SetControlAsync(sink.ptr);
  EXPECT_EQ(agent->GetFactory(), nullptr);
  // No factory yet: the configuration has no object and no callback.
  Deliver(*agent.ptr, "GetConfiguration", kConfigReply, {{"relayID", "7"}});
  // Stopping at once shows that the factory depends on a Start having happened, not on the agent
  // still running.
  agent->Start();
  agent->Stop();
  Held<ZentorrFactory> one(agent->GetFactory());
  Held<ZentorrFactory> two(agent->GetFactory());
  ASSERT_NE(one.ptr, nullptr);
  // Both calls must give the same object, not a fresh factory per call.
  EXPECT_EQ(one.ptr, two.ptr);
  // The agent's, the loader's and these two.
  EXPECT_GE(one->AddRef(0), 3);
  Deliver(*agent.ptr, "GetConfiguration", kConfigReply, {{"relayID", "7"}});
  // The same reply was delivered twice, but there is one line: the delivery before Start ended
  // without a callback.
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnGetConfigurationAsync 7 mode=5"}));
}

// This agent accepts replies whatever their "asyncId", unlike the relay control agent, which drops
// those of another generation.
TEST(RelayArrayConfigurationAgentTest, RepliesOfAnyGenerationReachTheSinkAndErrorsOnlyWithOne) {
  Held<RelayArrayConfigurationAgent> agent(NewAgent());
  Held<RelayArraySink> sink(new RelayArraySink());
  // With no sink an error reply goes nowhere.
  Deliver(*agent.ptr, "ResetConfiguration", {}, {{"relayID", "1"}}, 402);
  agent->SetControlAsync(sink.ptr);
  agent->SetControlAsync(sink.ptr);
  // Two generations on from the replies' "asyncId" 0.
  Deliver(*agent.ptr, "GetArraySize", {{"size", " 12 outputs"}}, {});
  // The count is read as signed decimal: " 12 outputs" gives 12, skipping the blank and ignoring
  // the tail, and "-3" stays -3.
  Deliver(*agent.ptr, "GetArraySize", {{"size", "-3"}}, {});
  // The reply's mode 6 wins over the 4 that was sent, while the index 3 comes from the request,
  // giving "3 6".
  Deliver(*agent.ptr, "TriggerRelay", {{"mode", "6"}}, {{"relayID", "3"}, {"mode", "4"}});
  // Without a mode in the reply the sent 4 is used, and the index -2 passes through unchecked.
  Deliver(*agent.ptr, "TriggerRelay", {}, {{"relayID", "-2"}, {"mode", "4"}});
  Deliver(*agent.ptr, "SetConfiguration", {}, {{"relayID", "2"}});
  Deliver(*agent.ptr, "ResetConfiguration", {}, {{"relayID", "-1"}});
  // With an error code the same action reaches the error callback instead of
  // OnResetConfigurationAsync.
  Deliver(*agent.ptr, "ResetConfiguration", {}, {{"relayID", "1"}}, 402);
  // The name begins like a known action, but the whole name must match, so no line appears.
  Deliver(*agent.ptr, "GetRelayStatesNow", {}, {});
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{
                               "OnGetArraySizeAsync 12", "OnGetArraySizeAsync -3", "OnTriggerRelayAsync 3 6",
                               "OnTriggerRelayAsync -2 4", "OnSetConfigurationAsync 2",
                               "OnResetConfigurationAsync -1", "error 402 ResetConfiguration"}));
}

TEST_F(RelayArrayNetworkTest, TheGuiSequenceReadsEachOutputWritesOneAndResetsAll) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetArraySize", Row{{{"size", "3"}}});
  board.Script("GetConfiguration", Row{kConfigReply});
  board.Script("GetRelayStates", Row{kStatesReply});
  // Starting from -1 tells a size that was written from one left untouched.
  int size = -1;
  agent->GetArraySizeSync(&size);
  ASSERT_EQ(size, 3);
  Held<RelayConfig> config(NewValue<RelayConfig>(380));
  // One object serves all three reads and is filled again each time; size 3 gives the indexes 0, 1
  // and 2.
  for (int i = 0; i < size; ++i) agent->GetConfigurationSync(i, config.ptr);
  EXPECT_EQ(config->GetMode(), 5u);
  // The scripted reply has no pulses, so the 9 expected in the sent "relayConfig" can come only
  // from this change.
  config->SetPulses(9);
  agent->SetConfigurationSync(1, config.ptr);
  agent->ResetConfigurationSync(-1);
  agent->GetConfigurationSync(0, config.ptr);
  agent->TriggerRelaySync(3, 4);
  Held<RelayStates> states(NewValue<RelayStates>(1030));
  agent->GetRelayStatesSync(states.ptr);
  EXPECT_EQ(states->GetLength(), 4);
  // An empty reply turns the earlier 3 into 0: a missing size is written as zero, whereas a
  // missing configuration or states value leaves the object alone.
  board.Script("GetArraySize", Row());
  agent->GetArraySizeSync(&size);
  EXPECT_EQ(size, 0);

  // Synchronous calls finish one after the other, so the records can be compared in call order.
  const std::vector<std::pair<std::string, Arguments>> expected = {
      {"GetArraySize", {}},
      {"GetConfiguration", {{"relayID", "0"}}},
      {"GetConfiguration", {{"relayID", "1"}}},
      {"GetConfiguration", {{"relayID", "2"}}},
      {"SetConfiguration", {{"relayID", "1"}, {"relayConfig", "<pulses>9</pulses>"}}},
      {"ResetConfiguration", {{"relayID", "-1"}}},
      {"GetConfiguration", {{"relayID", "0"}}},
      {"TriggerRelay", {{"relayID", "3"}, {"mode", "4"}}},
      {"GetRelayStates", {}},
      {"GetArraySize", {}},
  };
  const std::vector<Recorded> seen = board.Records();
  // The count is asserted first because the loop indexes `seen` by the length of `expected`.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].action, expected[i].first);
    ExpectArguments(seen[i], expected[i].second, false);
    EXPECT_EQ(seen[i].userID, "op-6");
  }
}

TEST_F(RelayArrayNetworkTest, AsynchronousCallsComeBackWithTheIndexTheyWereSentFor) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetArraySize", Row{{{"size", "12"}}});
  board.Script("GetConfiguration", Row{kConfigReply});
  board.Script("GetRelayStates", Row{kStatesReply});
  Held<RelayConfig> config(NewValue<RelayConfig>(380));
  // The sink now takes its own reference, so the configuration outlives the callback and its count
  // can be checked below.
  sink->keep = true;
  agent->GetArraySizeAsync();
  agent->GetRelayStatesAsync();
  // The device answers TriggerRelay bare: the index and the mode come back
  // from the request.
  agent->TriggerRelayAsync(3, 4);
  agent->GetConfigurationAsync(7);
  agent->SetConfigurationAsync(2, config.ptr);
  agent->ResetConfigurationAsync(-1);
  ASSERT_TRUE(sink->WaitLines(6, 10));
  std::vector<std::string> heard = sink->Lines();
  // The replies may arrive in another order than the calls were made, so both sides are compared
  // sorted.
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnGetArraySizeAsync 12", "OnGetConfigurationAsync 7 mode=5",
                                             "OnGetRelayStatesAsync offset=8 length=4",
                                             "OnResetConfigurationAsync -1", "OnSetConfigurationAsync 2",
                                             "OnTriggerRelayAsync 3 4"}));
  // Replies are handed on one at a time: once a later one is in, the
  // agent has let its own reference go.
  agent->ResetConfigurationAsync(-1);
  ASSERT_TRUE(sink->WaitLines(7, 10));
  ASSERT_NE(sink->kept, nullptr);
  // A result of 0 means the sink held the last reference, so the agent has not leaked one.
  EXPECT_EQ(sink->kept->Release(-1), 0);
  // Cleared because the sink's destructor would otherwise release the same object again.
  sink->kept = nullptr;
  for (const Recorded& r : board.Records()) {
    // The fixture's sink is the first one set, so requests go out under generation 1.
    EXPECT_EQ(r.asyncId, "1") << r.action;
    if (r.action == "TriggerRelay") ExpectArguments(r, {{"relayID", "3"}, {"mode", "4"}}, true);
  }
}

TEST_F(RelayArrayNetworkTest, AReplySentUnderAnEarlierSinkReachesTheCurrentOne) {
  ScriptBoard& board = ScriptBoard::Instance();
  // The final `true` makes the device hold its reply back until Release, leaving time to change
  // the sink.
  board.Script("SetConfiguration", Row{{}, 0, 0, 0, true});
  Held<RelayConfig> config(NewValue<RelayConfig>(380));
  agent->SetConfigurationAsync(2, config.ptr);
  // The request leaves on another thread, so this polls up to 500 times 10 ms, about 5 s, until
  // the device holds it. Changing the sink earlier would not test a reply already under way.
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(board.Holding(), 1);
  Held<RelayArraySink> second(new RelayArraySink());
  agent->SetControlAsync(second.ptr);
  board.Release();
  ASSERT_TRUE(second->WaitLines(1, 10));
  EXPECT_EQ(second->Lines(), (std::vector<std::string>{"OnSetConfigurationAsync 2"}));
  // The sink that was set when the call was made hears nothing; the reply goes to whichever sink
  // is set on arrival.
  EXPECT_TRUE(sink->Lines().empty());

  board.Script("GetRelayStates", Row{{}, 501, -33});
  // The null object does not matter here: the device's error is thrown before any reply value is
  // read.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->GetRelayStatesSync(nullptr); }).code, -33);
  agent->GetRelayStatesAsync();
  ASSERT_TRUE(second->WaitLines(2, 10));
  // The same failure reaches the sink as the device's own -33, not as the 501 scripted beside it.
  EXPECT_EQ(second->Lines().back(), "error -33 GetRelayStates");
}
