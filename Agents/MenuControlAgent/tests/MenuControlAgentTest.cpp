// MenuControlAgentTest.cpp: the menu control agent: its entry, table orders, sink check and reply dispatch,
// and every command sent through the control point to the bench's scripted device.
#include "System/MenuControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "MenuSink.h"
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

MenuControlAgent* NewAgent() {
  return NewAgentFromEntry<MenuControlAgent>("MenuControlAgent.so", "NewMenuControl", kMenuType);
}

/// The bench with the menu agent its device agent loaded and started,
/// sending through a recording control point.
class MenuNetworkTest : public AgentOnBenchTest<MenuControlAgent, MenuSink> {
 protected:
  MenuNetworkTest() : AgentOnBenchTest(kMenuType, "op-8") {}
  void SetUp() override {
    AgentOnBenchTest::SetUp();
    if (HasFatalFailure()) return;
    recorder.ptr = new RecordingControlPoint(bench.ControlPoint());
    agent->SetControlPoint(recorder.ptr);
  }

  Held<RecordingControlPoint> recorder{nullptr};
};

}  // namespace

TEST(MenuControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  CheckEntry("MenuControlAgent.so", "NewMenuControl", "MenuControl",
             {
                 {"urn:schemas-varno-com:service:MenuControl:2", 1, "1"},
                 {"urn:schemas-other-com:service:MenuControl:1", -13, nullptr},
                 {"urn:schemas-varno-com:service:Menucontrol:1", -14, nullptr},
             });
}

TEST(MenuControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  typedef MenuControlAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::EnterMenuSync), zttest::SlotOf(&A::EnterMenuAsync), zttest::SlotOf(&A::ExitMenuSync),
      zttest::SlotOf(&A::ExitMenuAsync), zttest::SlotOf(&A::VScrollSync),    zttest::SlotOf(&A::VScrollAsync),
      zttest::SlotOf(&A::HScrollSync),   zttest::SlotOf(&A::HScrollAsync),   zttest::SlotOf(&A::SelectSync),
      zttest::SlotOf(&A::SelectAsync),   zttest::SlotOf(&A::EscapeSync),     zttest::SlotOf(&A::EscapeAsync),
  };
  ExpectSlotsFrom(classSlots, 49);
  typedef IMenuControlAgent I;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::SetControlAsync), zttest::SlotOf(&I::EnterMenuSync),
      zttest::SlotOf(&I::EnterMenuAsync),  zttest::SlotOf(&I::ExitMenuSync),
      zttest::SlotOf(&I::ExitMenuAsync),   zttest::SlotOf(&I::VScrollSync),
      zttest::SlotOf(&I::VScrollAsync),    zttest::SlotOf(&I::HScrollSync),
      zttest::SlotOf(&I::HScrollAsync),    zttest::SlotOf(&I::SelectSync),
      zttest::SlotOf(&I::SelectAsync),     zttest::SlotOf(&I::EscapeSync),
      zttest::SlotOf(&I::EscapeAsync),
  };
  ExpectSlotsFrom(interfaceSlots, 2);
  typedef IMenuControlAsync S;
  const std::vector<long> sinkSlots = {
      zttest::SlotOf(&S::OnEnterMenuAsync), zttest::SlotOf(&S::OnExitMenuAsync),
      zttest::SlotOf(&S::OnVScrollAsync),   zttest::SlotOf(&S::OnHScrollAsync),
      zttest::SlotOf(&S::OnSelectAsync),    zttest::SlotOf(&S::OnEscapeAsync),
  };
  ExpectSlotsFrom(sinkSlots, 2);
}

TEST(MenuControlAgentTest, QueryInterfaceTheSinkCheckAndTheDispatch) {
  Held<MenuControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IMenuControlAgent::kInterfaceId, &view), 1);
  EXPECT_EQ(view, static_cast<IMenuControlAgent*>(agent.ptr));

  Held<MenuSink> first(new MenuSink());
  Held<MenuSink> noSink(new MenuSink());
  noSink->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007537u;
  expected.params = {" IMenuControlAsync", " menuPtr"};
  expected.throwFile = "MenuControlAgent";
  ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(noSink.ptr); }).throwLine, 113u);

  // Replies carry no "asyncId": none is stale, whatever the sink's generation.
  agent->SetControlAsync(first.ptr);
  for (const char* action : {"EnterMenu", "ExitMenu", "VScroll", "HScroll", "Select", "Escape", "Scroll"}) {
    DeliverReply(*agent.ptr, kMenuType, action, nullptr, {}, {});
  }
  EXPECT_EQ(first->Lines(), (std::vector<std::string>{"OnEnterMenuAsync", "OnExitMenuAsync", "OnVScrollAsync",
                                                      "OnHScrollAsync", "OnSelectAsync", "OnEscapeAsync"}));
}

TEST_F(MenuNetworkTest, EveryCommandGoesThroughTheControlPointWithTheUserIdAndComesBack) {
  ScriptBoard& board = ScriptBoard::Instance();
  // What the menu GUI sends, then each synchronous form.
  agent->EnterMenuAsync();
  agent->VScrollAsync(0);
  agent->VScrollAsync(1);
  agent->HScrollAsync(0);
  agent->HScrollAsync(1);
  agent->SelectAsync();
  agent->EscapeAsync();
  agent->ExitMenuAsync();
  ASSERT_TRUE(sink->WaitLines(8, 10));
  agent->EnterMenuSync();
  agent->VScrollSync(7);
  agent->HScrollSync(-2);
  agent->SelectSync();
  agent->EscapeSync();
  agent->ExitMenuSync();
  ASSERT_TRUE(board.WaitRecords(14, 10));

  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnEnterMenuAsync", "OnEscapeAsync", "OnExitMenuAsync",
                                             "OnHScrollAsync", "OnHScrollAsync", "OnSelectAsync",
                                             "OnVScrollAsync", "OnVScrollAsync"}));
  std::vector<std::string> scrolls;
  for (const Recorded& r : board.Records()) {
    EXPECT_EQ(r.userID, "op-8") << r.action;
    EXPECT_FALSE(r.hasAsyncId) << r.action;
    for (const auto& arg : r.args) scrolls.push_back(r.action + " " + arg.first + "=" + arg.second);
    if (r.action != "VScroll" && r.action != "HScroll") {
      EXPECT_TRUE(r.args.empty()) << r.action;
    }
  }
  std::sort(scrolls.begin(), scrolls.end());
  EXPECT_EQ(scrolls,
            (std::vector<std::string>{"HScroll leftRight=-2", "HScroll leftRight=0", "HScroll leftRight=1",
                                      "VScroll upDown=0", "VScroll upDown=1", "VScroll upDown=7"}));
  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  ASSERT_EQ(sends.size(), 14u);
  for (size_t i = 0; i < sends.size(); ++i) {
    EXPECT_EQ(sends[i].async, i < 8) << i;
    EXPECT_EQ(sends[i].timeout, 15);
    EXPECT_EQ(sends[i].userID, "op-8");
    EXPECT_EQ(sends[i].serviceType, kMenuType);
    EXPECT_EQ(sends[i].controlUrl, bench.ControlUrl(kMenuId));
  }
}

TEST_F(MenuNetworkTest, RepliesAreNeverStaleAndAStoppedAgentSendsOnlySynchronously) {
  ScriptBoard& board = ScriptBoard::Instance();
  // A reply to a request sent for the first sink reaches the second.
  board.Script("Select", Row{{}, 0, 0, 0, true});
  agent->SelectAsync();
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(board.Holding(), 1);
  Held<MenuSink> second(new MenuSink());
  agent->SetControlAsync(second.ptr);
  board.Script("Select", Row());
  board.Release();
  ASSERT_TRUE(second->WaitLines(1, 10));
  EXPECT_EQ(second->Lines(), (std::vector<std::string>{"OnSelectAsync"}));
  EXPECT_TRUE(sink->Lines().empty());

  board.Script("Escape", Row{{}, 501, -33});
  EXPECT_EQ(zttest::FaultFrom([&] { agent->EscapeSync(); }).code, -33);

  agent->Stop();
  const zttest::Fault stopped = zttest::FaultFrom([&] { agent->SelectAsync(); });
  EXPECT_EQ(stopped.code, -7);
  EXPECT_EQ(stopped.params,
            (std::vector<std::string>{"agentPtr", "ZentorrControlPoint::SendActionRequestAsync"}));
  agent->SelectSync();
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back().action, "Select");
}
