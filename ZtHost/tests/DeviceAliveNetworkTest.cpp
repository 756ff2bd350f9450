// DeviceAliveNetworkTest.cpp: a running device registers with the system manager within seconds
// although its first registration fails: the key server drops its key registration once, or the
// registry does not take its first report.
//
// The device runs on loopback beside a test installation (system manager with its registry, and
// its key server) on the same SDK.
#include "HostTestSupport.h"
#include "System/ExportedPublicKey.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "SystemLogAnswer.h"
#include "TestSystemManager.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "UpnpSdk.h"

#include <gcrypt.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace hosttest;

namespace {

// A name of this process alone: other tests announce on loopback too.
const std::string kRootUdn = "uuid:zthost-alive-" + std::to_string(getpid());

bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

/// The Base64 texts of the public part of a new key pair.
struct PeerKey {
  PeerKey() {
    gcry_sexp_t priv = nullptr;
    gcry_sexp_t pub = nullptr;
    ZentorrControlPoint::security.GenerateKeyPair(priv, pub);
    ExportedPublicKey* key = new ExportedPublicKey();
    key->FromSExp(pub);
    key->ToBase64(n, e);
    key->Release(-1);
    gcry_sexp_release(pub);
    gcry_sexp_release(priv);
  }
  std::string n, e;
};

class DeviceAliveNetworkTest : public ::testing::Test {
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
    if (root != nullptr) {
      root->Shutdown(0);
      if (run.valid()) {
        EXPECT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(run.get(), 0) << "a normal shutdown";
      }
      root->Release(-1);
    }
    if (sdkStarted) {
      keys.Stop();
      sm.Unregister();
      UpnpFinish();
    }
  }
  /// The device with the echo service, running until the tear-down.
  void RunDevice() {
    const std::string path =
        dir.Write("Public/Device.xml", Description(Device(kRootType, kRootUdn, Service(kEchoType, kEchoId))));
    root = new ZentorrDevice();
    ZentorrDevice* d = root;
    run = std::async(std::launch::async, [d, path] { return d->Run(path.c_str(), "127.0.0.1", 0, nullptr); });
    ASSERT_TRUE(WaitFor([this] { return log.HasPrefix(6, "Upnp Started Successfully"); }, 30));
  }
  int Reports() { return sm.CountCalls("DeviceAlive2"); }

  HostDir dir;
  zttest::LogCapture log;
  std::unique_ptr<SystemLogAnswer> systemLog;
  cptest::TestKeyServer keys;
  cptest::TestSystemManager sm;
  PeerKey dmKey;
  bool sdkStarted = false;
  ZentorrDevice* root = nullptr;
  std::future<int> run;
};

}  // namespace

// A site's devices starting together fill the key server's bound of connections from one address,
// and the one beyond it is dropped: its control point registers again within seconds, not after a
// minute, and the device's first report follows.
TEST_F(DeviceAliveNetworkTest, AKeyRegistrationDroppedOnceIsMadeAgainAndTheDeviceReportsWithinSeconds) {
  keys.DropNext(1);
  ASSERT_NO_FATAL_FAILURE(RunDevice());
  EXPECT_TRUE(WaitFor([this] { return keys.Dropped() == 1; }, 10));
  EXPECT_TRUE(log.Has(3, "Unable to complete configuration of SM based on environment variable"));
  EXPECT_TRUE(sm.WaitForCall("DeviceAlive2", 15)) << "no report within 15 s of the dropped registration";
  EXPECT_EQ(keys.Requests().size(), 1U);
}

// A first report the registry does not take (the description could not be had) comes again within
// seconds; once one is taken, the next waits for the renewal, half an hour away.
TEST_F(DeviceAliveNetworkTest, AFirstReportNotTakenComesAgainWithinSecondsAndATakenOneEndsTheRetries) {
  sm.SetAlivePages({}, 0);
  ASSERT_NO_FATAL_FAILURE(RunDevice());
  ASSERT_TRUE(sm.WaitForCall("DeviceAlive2", 15)) << "the first report reaches the registry";
  const auto first = std::chrono::steady_clock::now();
  sm.SetAlivePages({}, 1);
  ASSERT_TRUE(WaitFor([this] { return Reports() >= 2; }, 10)) << "the report was not sent again";
  EXPECT_LT(std::chrono::steady_clock::now() - first, std::chrono::seconds(5));
  EXPECT_TRUE(log.HasPrefix(6, "The system manager did not take the device's report (0); it goes again in "));
  const int taken = Reports();
  EXPECT_FALSE(WaitFor([&] { return Reports() > taken; }, 6)) << "reports went on after one was taken";
}
