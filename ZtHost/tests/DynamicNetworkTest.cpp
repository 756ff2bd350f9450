// DynamicNetworkTest.cpp: a running device switches a service and an embedded device off and on again;
// the network, the descriptions and the system manager's registry follow.
//
// The device runs on loopback beside a test installation (system manager
// with its registry, and its key server) on the same SDK; a client of that
// SDK hears the announcements.
#include "HostTestSupport.h"
#include "SdkTestUtil.h"
#include "System/DynamicControl.h"
#include "System/ExportedPublicKey.h"
#include "System/UpnpDeviceDescription.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrService.h"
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
#include <map>
#include <memory>
#include <string>
#include <thread>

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

class DynamicNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    // In a network of the case's own the device's own records fail at once
    // instead of searching for a system log until the stop. Before any thread.
    if (zttest::EnterPrivateNetwork()) systemLog = std::make_unique<SystemLogAnswer>();
    if (!cptest::StartKeyServerAndSdk(keys))
      GTEST_SKIP() << "no pair of free ports for the key server and the SDK";
    sdkStarted = true;
    ASSERT_TRUE(sm.Register("http://127.0.0.1:" + std::to_string(UpnpGetServerPort())));
    keys.SetReply(cptest::TestKeyServer::Reply(sm.smUdn, "0", dmKey.n, dmKey.e));
    // Set before the device's threads exist.
    const std::string smAddress = "127.0.0.1:" + std::to_string(keys.Port());
    ASSERT_EQ(setenv("VARNO_SM_NET_CONFIG", smAddress.c_str(), 1), 0);  // NOLINT(concurrency-mt-unsafe)
    ASSERT_EQ(UpnpRegisterClient(sdktest::ClientCallback, &heard, &client), UPNP_E_SUCCESS);

    // The root controls nothing at run time: the device under test is an
    // embedded one, with a service and an embedded device of its own.
    const std::string leaf = Device(kLeafType, kLeafUdn, "", "", "", false);
    const std::string dyn = Device(kDynType, kDynUdn, Service(kEchoType, kSvc), leaf, "", false);
    const std::string path = dir.Write(
        "Public/Device.xml", Description(Device(kRootType, "uuid:zthost-dyn-root-" + kTag, "", dyn)));
    root = new ZentorrDevice();
    ZentorrDevice* d = root;
    run = std::async(std::launch::async, [d, path] { return d->Run(path.c_str(), "127.0.0.1", 0, nullptr); });
    ASSERT_TRUE(WaitFor([this] { return log.HasPrefix(6, "Upnp Started Successfully"); }, 30));
    dyn_ = root->GetSubDevice(kDynUdn.c_str(), 0);
  }
  void TearDown() override {
    if (dyn_ != nullptr) dyn_->Release(-1);
    if (root != nullptr) {
      root->Shutdown(0);
      if (run.valid()) {
        EXPECT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(run.get(), 0) << "a normal shutdown";
      }
      root->Release(-1);
    }
    if (client >= 0) UpnpUnRegisterClient(client);
    if (sdkStarted) {
      keys.Stop();
      sm.Unregister();
      UpnpFinish();
    }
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

  HostDir dir;
  zttest::LogCapture log;
  std::unique_ptr<SystemLogAnswer> systemLog;
  cptest::TestKeyServer keys;
  cptest::TestSystemManager sm;
  PeerKey dmKey;
  bool sdkStarted = false;
  UpnpClient_Handle client = -1;
  sdktest::Recorder heard;
  ZentorrDevice* root = nullptr;
  ZentorrDevice* dyn_ = nullptr;
  std::future<int> run;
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
