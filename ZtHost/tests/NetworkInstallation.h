// NetworkInstallation.h: what the tests of a running device on the network share: a test
// installation (system manager with its registry, and its key server) on loopback, on the SDK the
// device runs on, and the device's run from its description until the tear-down.
#ifndef ZT_ZTHOST_TESTS_NETWORKINSTALLATION_H
#define ZT_ZTHOST_TESTS_NETWORKINSTALLATION_H

#include "HostTestSupport.h"
#include "PeerKey.h"
#include "System/ZentorrDevice.h"
#include "SystemLogAnswer.h"
#include "TestSystemManager.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "UpnpSdk.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace hosttest {

/// Whether `done` holds within `seconds`, looked at every 50 ms.
inline bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

/// The installation, set up before each case (skipped without a pair of free ports), the device
/// started by the case and both ended by the tear-down.
class NetworkInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    // In a network of the case's own the device's own records fail at once instead of searching
    // for a system log until the stop. Before any thread.
    if (zttest::EnterPrivateNetwork()) systemLog = std::make_unique<SystemLogAnswer>();
    if (!cptest::StartKeyServerAndSdk(keys))
      GTEST_SKIP() << "no pair of free ports for the key server and the SDK";
    sdkStarted = true;
    ASSERT_TRUE(sm.Register("http://127.0.0.1:" + std::to_string(UpnpGetServerPort())));
    keys.SetReply(cptest::TestKeyServer::Reply(sm.smUdn, "0", dmKey.n, dmKey.e));
    // Set before the device's threads exist.
    const std::string smAddress = "127.0.0.1:" + std::to_string(keys.Port());
    ASSERT_EQ(setenv("VARNO_SM_NET_CONFIG", smAddress.c_str(), 1), 0);  // NOLINT(concurrency-mt-unsafe)
  }
  void TearDown() override {
    StopDevice();
    StopInstallation();
  }
  /// The device of the description `description` ("Public/Device.xml"), running until the
  /// tear-down once its SDK has started.
  void RunDevice(const std::string& description) {
    const std::string path = dir.Write("Public/Device.xml", description);
    root = new ZentorrDevice();
    ZentorrDevice* d = root;
    run = std::async(std::launch::async, [d, path] { return d->Run(path.c_str(), "127.0.0.1", 0, nullptr); });
    ASSERT_TRUE(WaitFor([this] { return log.HasPrefix(6, "Upnp Started Successfully"); }, 30));
  }
  /// The device shut down, its run ended normally.
  void StopDevice() {
    if (root == nullptr) return;
    root->Shutdown(0);
    if (run.valid()) {
      EXPECT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
      EXPECT_EQ(run.get(), 0) << "a normal shutdown";
    }
    root->Release(-1);
    root = nullptr;
  }
  void StopInstallation() {
    if (!sdkStarted) return;
    keys.Stop();
    sm.Unregister();
    UpnpFinish();
    sdkStarted = false;
  }

  HostDir dir;
  zttest::LogCapture log;
  std::unique_ptr<SystemLogAnswer> systemLog;
  cptest::TestKeyServer keys;
  cptest::TestSystemManager sm;
  cptest::PeerKey dmKey;
  bool sdkStarted = false;
  ZentorrDevice* root = nullptr;
  std::future<int> run;
};

}  // namespace hosttest

#endif
