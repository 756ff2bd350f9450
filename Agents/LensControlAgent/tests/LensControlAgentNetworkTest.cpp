// LensControlAgentNetworkTest.cpp: every lens action against the bench's scripted device, both ways, and
// the agent against Debian's pupnp as its device.
#include "System/LensControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "LensSink.h"
#include "System/DeviceAgent.h"
#include "System/RkException.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LinePeer.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

typedef LensSinkOf<RecordingSink> LensSink;

/// The bench with its device agent and the lens agent the device agent
/// loaded, started and configured, as GUI agents get it.
class LensNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kLensType);
    ASSERT_NE(service.ptr, nullptr);
    lens = static_cast<LensControlAgent*>(service.ptr);
    lens->SetUserID("op-7");
    lens->SetControlAsync(sink.ptr);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  LensControlAgent* lens = nullptr;
  Held<LensSink> sink{new LensSink()};
};

struct Case {
  const char* action;
  std::function<void(LensControlAgent*, unsigned short*)> sync;
  std::function<void(LensControlAgent*)> async;
  Arguments sent;     // what goes out, both forms
  Arguments reply;    // what the device answers
  int value;          // the synchronous out-parameter, -1 for none
  const char* heard;  // the callback line
};

}  // namespace

TEST_F(LensNetworkTest, EveryActionGoesOutBothWaysAndComesBack) {
  const std::vector<Case> rows = {
      {"Iris",
       [](LensControlAgent* a, unsigned short*) { a->IrisSync(1); },
       [](LensControlAgent* a) { a->IrisAsync(1); },
       {{"openClose", "1"}},
       {},
       -1,
       "OnIrisAsync"},
      {"Focus",
       [](LensControlAgent* a, unsigned short*) { a->FocusSync(65535); },
       [](LensControlAgent* a) { a->FocusAsync(65535); },
       {{"nearFar", "65535"}},
       {},
       -1,
       "OnFocusAsync"},
      {"Zoom",
       [](LensControlAgent* a, unsigned short*) { a->ZoomSync(2); },
       [](LensControlAgent* a) { a->ZoomAsync(2); },
       {{"inOut", "2"}},
       {},
       -1,
       "OnZoomAsync"},
      {"Stop",
       [](LensControlAgent* a, unsigned short*) { a->StopSync(); },
       [](LensControlAgent* a) { a->StopAsync(); },
       {},
       {},
       -1,
       "OnStopAsync"},
      {"AutoIris",
       [](LensControlAgent* a, unsigned short*) { a->AutoIrisSync(-1); },
       [](LensControlAgent* a) { a->AutoIrisAsync(-1); },
       {{"onOff", "-1"}},
       {},
       -1,
       "OnAutoIrisAsync"},
      {"AutoFocus",
       [](LensControlAgent* a, unsigned short*) { a->AutoFocusSync(-1); },
       [](LensControlAgent* a) { a->AutoFocusAsync(-1); },
       {{"onOff", "-1"}},
       {},
       -1,
       "OnAutoFocusAsync"},
      {"GetMaxAOV",
       [](LensControlAgent* a, unsigned short* v) { a->GetMaxAOVSync(v); },
       [](LensControlAgent* a) { a->GetMaxAOVAsync(); },
       {},
       {{"aovMax", "70000"}},
       4464,
       "OnGetMaxAOVAsync 4464"},
      {"SetMag",
       [](LensControlAgent* a, unsigned short*) { a->SetMagSync(300); },
       [](LensControlAgent* a) { a->SetMagAsync(300); },
       {{"magnification", "300"}},
       {},
       -1,
       "OnSetMagAsync"},
      {"GetMag",
       [](LensControlAgent* a, unsigned short* v) { a->GetMagSync(v); },
       [](LensControlAgent* a) { a->GetMagAsync(); },
       {},
       {{"magnification", "65537"}},
       1,
       "OnGetMagAsync 1"},
      {"SetMaxMag",
       [](LensControlAgent* a, unsigned short*) { a->SetMaxMagSync(20); },
       [](LensControlAgent* a) { a->SetMaxMagAsync(20); },
       {{"magnification", "20"}},
       {},
       -1,
       "OnSetMaxMagAsync"},
      {"GetMaxMag",
       [](LensControlAgent* a, unsigned short* v) { a->GetMaxMagSync(v); },
       [](LensControlAgent* a) { a->GetMaxMagAsync(); },
       {},
       {{"magnification", "abc"}},
       0,
       "OnGetMaxMagAsync 0"},
      // No reply value at all reads 0; a wrong name is no value.
      {"GetMaxOpticalMag",
       [](LensControlAgent* a, unsigned short* v) { a->GetMaxOpticalMagSync(v); },
       [](LensControlAgent* a) { a->GetMaxOpticalMagAsync(); },
       {},
       {{"aovMax", "9"}},
       0,
       "OnGetMaxOpticalMagAsync 0"},
      {"GetMaxDigitalMag",
       [](LensControlAgent* a, unsigned short* v) { a->GetMaxDigitalMagSync(v); },
       [](LensControlAgent* a) { a->GetMaxDigitalMagAsync(); },
       {},
       {{"magnification", "12"}},
       12,
       "OnGetMaxDigitalMagAsync 12"},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  size_t records = 0;
  size_t lines = 0;
  for (const Case& row : rows) {
    board.Script(row.action, agenttest::Row{row.reply, 0, 0, 0, false});
    unsigned short value = 0xBEEF;
    row.sync(lens, &value);
    if (row.value >= 0) {
      EXPECT_EQ(value, row.value) << row.action;
    } else {
      EXPECT_EQ(value, 0xBEEF) << row.action;
    }
    row.async(lens);
    records += 2;
    ++lines;
    ASSERT_TRUE(board.WaitRecords(records, 10)) << row.action;
    ASSERT_TRUE(sink->WaitLines(lines, 10)) << row.action;
    EXPECT_EQ(sink->Lines().back(), row.heard);
    const std::vector<Recorded> seen = board.Records();
    for (size_t i = records - 2; i < records; ++i) {
      // No "asyncId": the lens agent sends through the control point itself.
      EXPECT_EQ(seen[i].action, row.action);
      EXPECT_EQ(seen[i].args, row.sent) << row.action << (i % 2 == 0 ? " sync" : " async");
      EXPECT_EQ(seen[i].userID, "op-7");
      EXPECT_EQ(seen[i].ucn, bench.ControlPoint()->GetDeviceUDN());
    }
  }
  // Callbacks run on the SDK's threads, never the caller's.
  for (const std::thread::id& id : sink->Threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(LensNetworkTest, FaultsReachCallersAsTheDevicesExceptionElseMinusNineteen) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("Zoom", agenttest::Row{{}, 501, -42, 0, false});
  board.Script("Focus", agenttest::Row{{}, 718, 0, 0, false});
  // Caught by type here although the agent's plug-in threw it on.
  try {
    lens->ZoomSync(1);
    ADD_FAILURE() << "no fault";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -42);
  }
  const zttest::Fault plain = zttest::FaultFrom([&] { lens->FocusSync(1); });
  EXPECT_EQ(plain.code, -19);
  EXPECT_EQ(plain.msg, 0x23007923u);
  EXPECT_EQ(plain.params, (std::vector<std::string>{"UpnpSendActionRequestEx", "718"}));

  lens->ZoomAsync(1);
  lens->FocusAsync(1);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"error -42 Zoom", "error 718 Focus"}));
}

// A key's press and release are two movements sent one after the other: the second waits for the
// first one's answer, so that the camera hears them in the order they were made and the lens stops.
// Queries are not held back by a movement.
TEST_F(LensNetworkTest, AMovementWaitsForTheAnswerToTheOneBeforeIt) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("Focus", agenttest::Row{{}, 0, 0, 0, true, 1});
  lens->FocusAsync(2);
  ASSERT_TRUE(board.WaitRecords(1, 10));
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(board.Holding(), 1);
  lens->FocusAsync(0);
  lens->ZoomAsync(1);
  lens->GetMagAsync();
  ASSERT_TRUE(board.WaitRecords(2, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 2u) << "a movement went out while the one before it was unanswered";
  EXPECT_EQ(seen[1].action, "GetMag");

  board.Release();
  ASSERT_TRUE(board.WaitRecords(4, 10));
  ASSERT_TRUE(sink->WaitLines(4, 10));
  seen = board.Records();
  ASSERT_EQ(seen.size(), 4u);
  const std::vector<std::pair<std::string, Arguments>> order = {
      {"Focus", {{"nearFar", "2"}}}, {"Focus", {{"nearFar", "0"}}}, {"Zoom", {{"inOut", "1"}}}};
  const std::vector<Recorded> movements = {seen[0], seen[2], seen[3]};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(movements[i].action, order[i].first) << i;
    EXPECT_EQ(movements[i].args, order[i].second) << i;
  }
  // Stopped, nothing waits: the next movement goes out (or fails) at once.
  lens->Stop();
  const zttest::Fault stopped = zttest::FaultFrom([&] { lens->FocusAsync(1); });
  EXPECT_EQ(stopped.code, -7);
}

TEST_F(LensNetworkTest, RepliesGoToTheSinkSetWhenTheyArriveAndNoneEntersAfterStop) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetMag", agenttest::Row{{{"magnification", "5"}}, 0, 0, 0, true});
  lens->GetMagAsync();
  ASSERT_TRUE(board.WaitRecords(1, 10));
  for (int i = 0; i < 200 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Held<LensSink> second(new LensSink());
  lens->SetControlAsync(second.ptr);
  board.Release();
  ASSERT_TRUE(second->WaitLines(1, 10));
  EXPECT_EQ(second->Lines(), (std::vector<std::string>{"OnGetMagAsync 5"}));
  EXPECT_TRUE(sink->Lines().empty());

  // A callback that throws is dropped with one log line; the agent goes on.
  zttest::LogCapture log;
  second->ThrowFromCallbacks(true);
  board.Script("GetMag", agenttest::Row{{{"magnification", "6"}}, 0, 0, 0, false});
  lens->GetMagAsync();
  ASSERT_TRUE(second->WaitLines(2, 10));
  for (int i = 0;
       i < 200 && !log.Has(3, "LensControl agent: an exception in the reply to GetMag was dropped"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(log.Has(3, "LensControl agent: an exception in the reply to GetMag was dropped"));
  second->ThrowFromCallbacks(false);
  lens->GetMagAsync();
  ASSERT_TRUE(second->WaitLines(3, 10));

  // A reply under way when the agent stops finds no agent.
  board.Script("GetMag", agenttest::Row{{{"magnification", "7"}}, 0, 0, 300, false});
  lens->GetMagAsync();
  ASSERT_TRUE(board.WaitRecords(4, 10));
  lens->Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(second->Lines().size(), 3u);
  // An asynchronous call of a stopped agent is the control point's -7 and
  // sends nothing.
  const zttest::Fault stopped = zttest::FaultFrom([&] { lens->ZoomAsync(1); });
  EXPECT_EQ(stopped.code, -7);
  EXPECT_EQ(stopped.params,
            (std::vector<std::string>{"agentPtr", "ZentorrControlPoint::SendActionRequestAsync"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(board.Records().size(), 4u);

  // The last reference goes while a reply is under way: the agent stops
  // first, and the reply finds nothing to enter.
  ServiceAgent* loose = bench.ControlPoint()->GetServiceAgent(kLensType);
  ASSERT_NE(loose, nullptr);
  loose->SetControlURL(bench.ControlUrl(kLensId).c_str());
  loose->Start();
  Held<LensSink> third(new LensSink());
  loose->SetControlAsync(third.ptr);
  static_cast<LensControlAgent*>(loose)->GetMagAsync();
  ASSERT_TRUE(board.WaitRecords(5, 10));
  EXPECT_EQ(loose->Release(-1), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_TRUE(third->Lines().empty());
  EXPECT_EQ(third->AddRef(0), 1);
}

// pupnp refuses loopback: it runs in a namespace the test makes, as the lens
// service of its own device, and the agent comes from the control point
// alone with the peer's control URL set by hand. pupnp takes a request only
// when the envelope's first child is the body, and every request of the
// agents opens with the framework's header (user id and UCN): pupnp answers
// HTTP 400 with an HTML page before its device sees the action, although the
// device would answer GetMag.
TEST(LensPupnpTest, PupnpRefusesTheAgentsRequestsAndTheRefusalArrivesAsMinusNineteenBothWays) {
  if (std::string(ZT_PUPNP_PEER).empty()) GTEST_SKIP() << "pupnp is not installed";
  // The namespace pair is made from a network of the case's own, where the
  // bench's device finds no other test's peers.
  zttest::EnterPrivateNetwork();
  zttest::Netns net;
  if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
  zttest::TempDir dir("lenspeer");
  ASSERT_FALSE(dir.Path().empty());
  zttest::LinePeer peer;
  ASSERT_TRUE(
      peer.Start(net.InNamespace({ZT_PUPNP_PEER, "device", net.peerIf, dir.Path(), "uuid:lens-pupnp-peer",
                                  "--type", kLensType, "--reply", "GetMag", "magnification=65537"})));
  std::string ready;
  ASSERT_TRUE(peer.WaitLine("READY ", &ready, 20)) << peer.All();

  AgentBench bench;
  ASSERT_TRUE(bench.Start(net.hostIp)) << bench.error;
  // pupnp signs nothing: its answers are taken unchecked (the bench checks
  // its own device's); the agent's requests are still signed.
  ZentorrControlPoint::security.Disable();
  Held<ServiceAgent> service(bench.ControlPoint()->GetServiceAgent(kLensType));
  ASSERT_NE(service.ptr, nullptr);
  service->SetControlURL((ready.substr(6) + "/control/Test").c_str());
  service->SetUserID("op-5");
  service->Start();
  Held<LensSink> sink(new LensSink());
  service->SetControlAsync(sink.ptr);
  auto* lens = static_cast<LensControlAgent*>(service.ptr);

  // An HTML page is no SOAP reply: the SDK's bad-response code, as a plain
  // -19, never a value read from it.
  unsigned short magnification = 0xBEEF;
  const zttest::Fault refused = zttest::FaultFrom([&] { lens->GetMagSync(&magnification); });
  EXPECT_EQ(refused.code, -19);
  EXPECT_EQ(refused.msg, 0x23007923u);
  EXPECT_EQ(refused.params, (std::vector<std::string>{"UpnpSendActionRequestEx", "-113"}));
  EXPECT_EQ(magnification, 0xBEEF);
  lens->GetMagAsync();
  ASSERT_TRUE(sink->WaitLines(1, 10)) << peer.All();
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"error -113 GetMag"}));
  EXPECT_FALSE(peer.WaitLine("ACTION", nullptr, 1)) << peer.All();
}
