// DeviceAliveNetworkTest.cpp: a running device registers with the system manager within seconds
// although its first registration fails: the key server drops its key registration once, or the
// registry does not take its first report.
//
// The device runs on loopback beside a test installation (system manager with its registry, and
// its key server) on the same SDK.
#include "NetworkInstallation.h"

#include <unistd.h>

#include <chrono>
#include <string>

using namespace hosttest;

namespace {

// A name of this process alone: other tests announce on loopback too.
const std::string kRootUdn = "uuid:zthost-alive-" + std::to_string(getpid());

class DeviceAliveNetworkTest : public NetworkInstallationTest {
 protected:
  /// The device with the echo service, running until the tear-down.
  void RunDevice() {
    ASSERT_NO_FATAL_FAILURE(NetworkInstallationTest::RunDevice(
        Description(Device(kRootType, kRootUdn, Service(kEchoType, kEchoId)))));
  }
  int Reports() { return sm.CountCalls("DeviceAlive2"); }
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
