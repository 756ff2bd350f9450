// StorageAndConfigurationFaultsTest.cpp: where the storage, bank and configuration services fault without
// their managers.
#include "ServicesTestSupport.h"
#include "System/UpnpSubscriptionRequest.h"

#include <gtest/gtest.h>

using namespace servicestest;

namespace {

// Checks which fault a service raises when what it depends on is absent, using one table for seven
// services. The first test gives the device a service manager with nothing attached; the second
// builds the device without one. A row holds the names the fault must carry and the source lines
// it must be thrown from, so moving code in a service means updating its row.
struct Points {
  ServiceOf service;
  const char* type;
  const char* manager;
  unsigned noServiceManager;
  unsigned noManager;
  unsigned subscription;
};

const Points kPoints[] = {
    {kMvs, "MVSControl", "IMVSControlManager", 94, 102, 137},
    {kQvr, "QVRControl", "IQVRControlManager", 98, 107, 165},
    {kRelayArray, "RelayArrayConfiguration", "IRelayArrayConfigurationManager", 94, 100, 170},
    {kAlarmArray, "AlarmArrayConfiguration", "IAlarmArrayConfigurationManager", 97, 104, 168},
    {kEncoder, "EncoderConfiguration", "IEncoderConfigurationManager", 96, 102, 148},
    {kCamera, "CameraConfiguration", "ICameraConfigurationManager", 96, 102, 148},
    {kNvr, "NVRConfiguration", "INVRConfigurationManager", 94, 100, 146},
};

}  // namespace

TEST(StorageAndConfigurationFaultsTest, AMissingManagerFailsEveryActionEvenAnUnknownOne) {
  ServiceDevice bench(true, StorageAndConfigurationServices());
  ASSERT_TRUE(bench.dir.Ok());
  for (const Points& p : kPoints) {
    SCOPED_TRACE(p.type);
    // Looked up before the name is compared: even an unknown action fails so.
    const zttest::Fault fault = bench.Throw(p.service, "NoSuchAction");
    // The values are compared on the fault itself, since the reply checked below shows only the
    // general error 500.
    EXPECT_EQ(fault.code, -1);
    EXPECT_EQ(fault.msg, 0x23007537u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{p.manager, "managerPtr"}));
    EXPECT_EQ(fault.throwFile, p.type);
    EXPECT_EQ(fault.throwLine, p.noManager);
    // With its manager attached, MVSControl answers a misspelt action with 401, so 500 here means
    // the manager lookup came first.
    EXPECT_EQ(bench.Call(p.service, "NoSuchAction")->ErrorCode(), 500);
  }
}

TEST(StorageAndConfigurationFaultsTest, ADeviceWithoutServiceManagerFailsActionsAndSubscriptions) {
  ServiceDevice bench(false, StorageAndConfigurationServices());
  ASSERT_TRUE(bench.dir.Ok());
  for (const Points& p : kPoints) {
    SCOPED_TRACE(p.type);
    const zttest::Fault fault = bench.Throw(p.service, "GetConfiguration");
    EXPECT_EQ(fault.msg, 0x11007936u);
    EXPECT_EQ(fault.params, std::vector<std::string>{p.type});
    EXPECT_EQ(fault.throwFile, p.type);
    // This check sits before the manager lookup in all seven rows, for example 94 before 102 for
    // MVSControl.
    EXPECT_EQ(fault.throwLine, p.noServiceManager);

    ZentorrService* service = bench.device->GetService(p.service.id, 0, 1);
    ASSERT_NE(service, nullptr);
    UpnpSubscriptionRequest subscription;
    const zttest::Fault refused = zttest::FaultFrom([&] { service->OnSubscriptionRequest(subscription); });
    // Given back before the expectations, which need only the captured fault.
    service->Release(-1);
    EXPECT_EQ(refused.msg, 0x11007936u);
    EXPECT_EQ(refused.throwFile, p.type);
    EXPECT_EQ(refused.throwLine, p.subscription);
  }
}
