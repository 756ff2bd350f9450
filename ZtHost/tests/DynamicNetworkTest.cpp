// DynamicNetworkTest.cpp: a running device switches a service and an embedded device off and on again;
// the network, the descriptions and the system manager's registry follow.
//
// The device runs on loopback beside a test installation (system manager
// with its registry, and its key server) on the same SDK; a client of that
// SDK hears the announcements.
#include "NetworkInstallation.h"
#include "SdkTestUtil.h"
#include "System/DynamicControl.h"
#include "System/UpnpDeviceDescription.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "UpnpSdk.h"

#include <unistd.h>

#include <map>
#include <string>
#include <utility>

using namespace hosttest;

namespace {

typedef std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE> StateMap;

// Types and names of this process alone: other tests announce on loopback too.
const std::string kTag = std::to_string(getpid());
const std::string kDynType = "urn:schemas-varno-com:device:HostDynNet" + kTag + ":1";
const std::string kLeafType = "urn:schemas-varno-com:device:HostDynLeaf" + kTag + ":1";
const std::string kDynUdn = "uuid:zthost-dyn-" + kTag;
const std::string kLeafUdn = "uuid:zthost-dyn-leaf-" + kTag;
const std::string kSvc = "urn:varno-com:serviceId:DynNet-1";

class DynamicNetworkTest : public NetworkInstallationTest {
 protected:
  void SetUp() override {
    NetworkInstallationTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(UpnpRegisterClient(sdktest::ClientCallback, &heard, &client), UPNP_E_SUCCESS);

    // The root controls nothing at run time: the device under test is an
    // embedded one, with a service and an embedded device of its own.
    const std::string leaf = Device(kLeafType, kLeafUdn, "", "", "", false);
    const std::string dyn = Device(kDynType, kDynUdn, Service(kEchoType, kSvc), leaf, "", false);
    ASSERT_NO_FATAL_FAILURE(
        RunDevice(Description(Device(kRootType, "uuid:zthost-dyn-root-" + kTag, "", dyn))));
    dyn_ = root->GetSubDevice(kDynUdn.c_str(), 0);
  }
  void TearDown() override {
    if (dyn_ != nullptr) dyn_->Release(-1);
    StopDevice();
    if (client >= 0) UpnpUnRegisterClient(client);
    StopInstallation();
  }
  /// Queues `changes` on the device under test and scans at once, rather
  /// than 5 seconds later as the queue's timer would.
  void Apply(const StateMap& changes) {
    for (const auto& change : changes) dyn_->AddDeviceServiceControlQ(change.first, change.second, 1);
    ZentorrDevice::m_dynamicControl->DynamicControlScan();
  }
  bool Heard(int type, const std::string& udn, const std::string& serviceType) {
    return heard.WaitFor(
        [&](const sdktest::Seen& s) {
          return s.type == type && s.udn == udn &&
                 (serviceType.empty() ? s.serviceType.empty() : s.serviceType == serviceType);
        },
        nullptr, 5);
  }
  /// The "disabled" marks of the service and the leaf in the live document.
  std::pair<int, int> LiveState() {
    UpnpHandleLockW();
    UpnpDeviceDescription live;
    IXML_Document* document = UpnpGetDescriptionDocument(ZentorrDevice::handle);
    if (document != nullptr) live.SetDOMObject(reinterpret_cast<IXML_Node*>(document));
    const std::pair<int, int> state(document != nullptr ? live.GetServiceState(kSvc.c_str()) : -2,
                                    document != nullptr ? live.GetDeviceState(kLeafUdn.c_str()) : -2);
    UpnpHandleUnlockW();
    return state;
  }

  UpnpClient_Handle client = -1;
  sdktest::Recorder heard;
  ZentorrDevice* dyn_ = nullptr;
};

}  // namespace

TEST_F(DynamicNetworkTest, ServiceAndDeviceGoOffAndOnAndEverythingFollows) {
  ASSERT_NE(dyn_, nullptr);
  ASSERT_TRUE(WaitFor([this] { return dyn_->IsActive() != 0; }, 10));
  ASSERT_TRUE(sm.WaitForCall("DeviceAlive2", 15)) << "the first report reaches the registry";
  const int reports = sm.CountCalls("DeviceAlive2");

  Apply({{kSvc, ZENTORR::UPNP_STATE_DISABLED}, {kLeafUdn, ZENTORR::UPNP_STATE_DISABLED}});
  EXPECT_TRUE(Heard(UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE, kDynUdn, kEchoType)) << "the service is withdrawn";
  EXPECT_TRUE(Heard(UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE, kLeafUdn, "")) << "the device is withdrawn";
  EXPECT_GT(sm.CountCalls("DeviceAlive2"), reports) << "a report after the change";
  ZentorrService* service = dyn_->GetService(kSvc.c_str(), 0, 0);
  EXPECT_EQ(service, nullptr);
  if (service != nullptr) service->Release(-1);
  EXPECT_EQ(dyn_->GetSubDevice(kLeafUdn.c_str(), 0), nullptr);
  const std::string runtime = ReadFile(ZentorrDevice::runtimeDescription);
  EXPECT_EQ(runtime.find(kSvc), std::string::npos);
  EXPECT_EQ(runtime.find(kLeafUdn), std::string::npos);
  UpnpDeviceDescription onDisk;
  onDisk.CreateFromFile(ZentorrDevice::description.c_str());
  EXPECT_EQ(onDisk.GetServiceState(kSvc.c_str()), ZENTORR::UPNP_STATE_DISABLED);
  EXPECT_EQ(onDisk.GetDeviceState(kLeafUdn.c_str()), ZENTORR::UPNP_STATE_DISABLED);
  EXPECT_EQ(LiveState(), std::make_pair(0, 0));

  const int afterOff = sm.CountCalls("DeviceAlive2");
  Apply({{kSvc, ZENTORR::UPNP_STATE_ENABLED}, {kLeafUdn, ZENTORR::UPNP_STATE_ENABLED}});
  EXPECT_TRUE(Heard(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, kDynUdn, kEchoType)) << "the service is announced";
  EXPECT_TRUE(Heard(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, kLeafUdn, "")) << "the device is announced";
  EXPECT_GT(sm.CountCalls("DeviceAlive2"), afterOff);
  service = dyn_->GetService(kSvc.c_str(), 0, 0);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->IsActive(), 1);
  service->Release(-1);
  ZentorrDevice* leaf = dyn_->GetSubDevice(kLeafUdn.c_str(), 0);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->IsActive(), 1);
  leaf->Release(-1);
  EXPECT_NE(ReadFile(ZentorrDevice::runtimeDescription).find(kSvc), std::string::npos);
  onDisk.CreateFromFile(ZentorrDevice::description.c_str());
  EXPECT_EQ(onDisk.GetServiceState(kSvc.c_str()), ZENTORR::UPNP_STATE_ENABLED);
  EXPECT_EQ(LiveState(), std::make_pair(1, 1));
}

namespace {

/// The same installation whose registry knows only "DeviceAlive".
class DynamicNetworkFallBackTest : public DynamicNetworkTest {
 protected:
  void SetUp() override {
    sm.RefuseDeviceAlive2(true);
    DynamicNetworkTest::SetUp();
  }
};

}  // namespace

TEST_F(DynamicNetworkFallBackTest, ARegistryWithoutDeviceAlive2GetsDeviceAliveFromThenOn) {
  ASSERT_NE(dyn_, nullptr);
  ASSERT_TRUE(sm.WaitForCall("DeviceAlive ", 20)) << "the fall-back report, in the same call";
  EXPECT_TRUE(log.Has(4, "Switching DeviceAlive to version 1"));
  EXPECT_EQ(sm.CountCalls("DeviceAlive2 "), 1);
  const int reports = sm.CountCalls("DeviceAlive ");
  Apply({{kSvc, ZENTORR::UPNP_STATE_DISABLED}});
  EXPECT_TRUE(WaitFor([&] { return sm.CountCalls("DeviceAlive ") > reports; }, 10))
      << "a report after the change";
  EXPECT_EQ(sm.CountCalls("DeviceAlive2 "), 1) << "version 2 is not tried again";
}
