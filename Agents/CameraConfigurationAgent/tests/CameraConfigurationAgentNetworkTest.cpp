// CameraConfigurationAgentNetworkTest.cpp: the camera configuration agent against the bench's scripted
// device: every call both ways, the caller's time-outs, stale replies, concurrent calls and the multicast
// system action.
#include "System/CameraConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "CameraSink.h"
#include "System/CameraConfig.h"
#include "System/DeviceAgent.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace agenttest;

namespace {

typedef std::chrono::steady_clock Clock;

/// The bench, its device agent and the camera agent it loaded and started.
class CameraNetworkTest : public ::testing::Test {
 protected:
  void Launch(const std::string& address) {
    ASSERT_TRUE(bench.Start(address)) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kCameraType);
    ASSERT_NE(service.ptr, nullptr);
    camera = static_cast<CameraConfigurationAgent*>(service.ptr);
    camera->SetUserID("op-3");
    camera->SetControlAsync(sink.ptr);
  }
  /// A new CameraConfig of the control point's factory.
  CameraConfig* NewConfig() {
    ZentorrFactory* factory = bench.ControlPoint()->GetFactory();
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(390, &value);
    factory->Release(-1);
    return static_cast<CameraConfig*>(value);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  CameraConfigurationAgent* camera = nullptr;
  Held<CameraSink> sink{new CameraSink()};
};

}  // namespace

TEST_F(CameraNetworkTest, EveryCallGoesOutWithTheCallersTimeOutAndComesBack) {
  Launch("127.0.0.1");
  ScriptBoard& board = ScriptBoard::Instance();
  Held<CameraConfig> config(NewConfig());
  // A reply without "cameraConfig" is no failure of either form.
  camera->GetConfigurationSync(config.ptr, 15);
  camera->GetConfigurationAsync(15);
  camera->SetConfigurationSync(config.ptr, 45);
  camera->SetConfigurationAsync(config.ptr, 45);
  camera->ResetConfigurationSync(15);
  camera->ResetConfigurationAsync(15);
  camera->ResetVideoQualitySync(15);
  ASSERT_TRUE(board.WaitRecords(7, 10));
  ASSERT_TRUE(sink->WaitLines(3, 10));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"OnGetConfigurationAsync value", "OnResetConfigurationAsync",
                                             "OnSetConfigurationAsync"}));
  struct Expected {
    const char* action;
    std::vector<std::string> names;
  };
  const std::vector<Expected> expected = {
      {"GetConfiguration", {}},
      {"GetConfiguration", {"asyncId"}},
      {"SetConfiguration", {"cameraConfig"}},
      {"SetConfiguration", {"cameraConfig", "asyncId"}},
      {"ResetConfiguration", {}},
      {"ResetConfiguration", {"asyncId"}},
      {"ResetVideoQuality", {}},
  };
  std::vector<Recorded> seen = board.Records();
  // The asynchronous requests may arrive in another order than sent.
  for (const Expected& e : expected) {
    bool found = false;
    for (const Recorded& r : seen) {
      if (r.action == e.action && NamesOf(r) == e.names) {
        found = true;
        EXPECT_EQ(r.userID, "op-3");
        // One SetControlAsync since the start: generation 1.
        EXPECT_EQ(r.asyncId, r.hasAsyncId ? "1" : "");
      }
    }
    EXPECT_TRUE(found) << e.action;
  }

  // The caller's time-out is the one sent: 1 s runs out while the reply is
  // held (until the test lets it go, 20 s at most), where the fixed 15
  // would not.
  board.Script("ResetConfiguration", agenttest::Row{{}, 0, 0, 0, true});
  const Clock::time_point start = Clock::now();
  const zttest::Fault late = zttest::FaultFrom([&] { camera->ResetConfigurationSync(1); });
  EXPECT_EQ(late.code, -19);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2900));
  camera->ResetConfigurationAsync(1);
  ASSERT_TRUE(sink->WaitLines(4, 10));
  EXPECT_EQ(sink->Lines().back().rfind("error ", 0), 0u) << sink->Lines().back();
  board.Release();
}

TEST_F(CameraNetworkTest, DeviceFaultsAndRepliesToAnEarlierSink) {
  Launch("127.0.0.1");
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("ResetVideoQuality", agenttest::Row{{}, 501, -33, 0, false});
  board.Script("ResetConfiguration", agenttest::Row{{}, 402, 0, 0, false});
  EXPECT_EQ(zttest::FaultFrom([&] { camera->ResetVideoQualitySync(15); }).code, -33);
  const zttest::Fault plain = zttest::FaultFrom([&] { camera->ResetConfigurationSync(15); });
  EXPECT_EQ(plain.code, -19);
  EXPECT_EQ(plain.params, (std::vector<std::string>{"UpnpSendActionRequestEx", "402"}));
  camera->ResetConfigurationAsync(15);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"error 402 ResetConfiguration"}));

  // A reply to a request sent for the first sink reaches neither sink.
  board.Script("SetConfiguration", agenttest::Row{{}, 0, 0, 0, true});
  Held<CameraConfig> config(NewConfig());
  camera->SetConfigurationAsync(config.ptr, 15);
  for (int i = 0; i < 500 && board.Holding() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(board.Holding(), 1);
  Held<CameraSink> second(new CameraSink());
  camera->SetControlAsync(second.ptr);
  board.Script("SetConfiguration", agenttest::Row());
  board.Release();
  camera->SetConfigurationAsync(config.ptr, 15);
  ASSERT_TRUE(second->WaitLines(1, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(second->Lines(), (std::vector<std::string>{"OnSetConfigurationAsync"}));
  EXPECT_EQ(sink->Lines().size(), 1u);
}

// Synchronous calls take no agent lock: sixteen run at once while the user id
// changes, and none waits for another (ThreadSanitizer sees the texts too).
TEST_F(CameraNetworkTest, SynchronousCallsRunConcurrentlyWhileTheUserIdChanges) {
  Launch("127.0.0.1");
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("ResetVideoQuality", agenttest::Row{{}, 0, 0, 500, false});
  std::atomic<int> failed{0};
  std::atomic<bool> done{false};
  std::thread setter([&] {
    for (int i = 0; !done; ++i) {
      camera->SetUserID(i % 2 == 0 ? "op-3" : "op-4");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> callers;
  for (int t = 0; t < 16; ++t) {
    callers.emplace_back([&] {
      try {
        camera->ResetVideoQualitySync(15);
      } catch (...) {
        ++failed;
      }
    });
  }
  for (std::thread& c : callers) c.join();
  const Clock::duration took = Clock::now() - start;
  done = true;
  setter.join();
  EXPECT_EQ(failed.load(), 0);
  // Sixteen answers 0.5 s late each, one after another, would take 8 s.
  EXPECT_LT(took, std::chrono::seconds(6));
  for (const Recorded& r : board.Records()) EXPECT_TRUE(r.userID == "op-3" || r.userID == "op-4") << r.userID;
}

TEST(CameraSystemActionTest, ResetSystemVideoQualityIsMulticastWithTheCallersUserId) {
  // The namespace pair is made from a network of the case's own, where the
  // bench's device finds no other test's peers.
  zttest::EnterPrivateNetwork();
  zttest::Netns net;
  if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
  AgentBench bench;
  ASSERT_TRUE(bench.Start(net.hostIp)) << bench.error;
  MulticastCapture capture(net.ns);
  ASSERT_TRUE(capture.Ready());

  // Made by the control point alone: no owner, never started, no sink.
  Held<ServiceAgent> loose(bench.ControlPoint()->GetServiceAgent(kCameraType));
  ASSERT_NE(loose.ptr, nullptr);
  EXPECT_EQ(loose->IsActive(), 0);
  loose->SetUserID("op-9");
  static_cast<CameraConfigurationAgent*>(loose.ptr)->ResetSystemVideoQuality();
  const std::vector<std::string> got = capture.Take(700);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], got[2]);
  EXPECT_EQ(got[0].rfind("POST /* HTTP/1.1\r\nPRAGMA: {UUID=", 0), 0u) << got[0];
  EXPECT_NE(got[0].find("HOST: 239.255.255.250:2900\r\n"), std::string::npos);
  EXPECT_NE(got[0].find(":ResetVideoQuality"), std::string::npos);
  EXPECT_NE(got[0].find(kCameraType), std::string::npos);
  EXPECT_NE(got[0].find("<userID>op-9</userID>"), std::string::npos) << got[0];
  EXPECT_EQ(got[0].find("deviceType"), std::string::npos);

  // Of a device's agent: "deviceType" names the device's type.
  Held<DeviceAgent> device(bench.NewDeviceAgent());
  Held<ServiceAgent> owned(device->GetServiceAgent(kCameraType));
  owned->SetUserID("op-9");
  static_cast<CameraConfigurationAgent*>(owned.ptr)->ResetSystemVideoQuality();
  const std::vector<std::string> more = capture.Take(700);
  ASSERT_EQ(more.size(), 6u);
  EXPECT_NE(more[5].find("<deviceType>" + bench.DeviceType() + "</deviceType>"), std::string::npos)
      << more[5];
}
