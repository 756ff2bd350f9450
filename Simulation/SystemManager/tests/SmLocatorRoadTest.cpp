// SmLocatorRoadTest.cpp: a system manager in a network namespace, found by its announcement: the control
// point's locator road and key registration, gssdp-discover's listing and the SDK's plain SOAP proxies.
#include "SystemManagerProcess.h"

#include "DeviceRegistryProxy.h"
#include "SystemManagerLocatorProxy.h"
#include "System/ControlPointConfig.h"
#include "System/ZentorrControlPoint.h"
#include "UpnpSdk.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"
// The services' tests' header, which needs nothing of their folder.
#include "../../../Services/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;
using zttest::Held;

// The control point is asked for this type by IsSysDeviceAlive, so the announcement has to carry
// exactly this text.
constexpr const char* kSmType = "urn:schemas-varno-com:device:SystemManagerDevice:1";
// Used twice: as a text that gssdp-discover's output must contain, and as the registry query's
// filter, which exactly one device must match.
constexpr const char* kSystemLogType = "urn:schemas-varno-com:device:SystemLogDevice:1";

// The system manager announced and found: the port the SDK and the control
// point take for granted.
constexpr const char* kBasePort = "60000";

// The string is allocated in the soap context and released with the context's other managed data,
// so a caller must not delete it and must not use it after the proxy is gone.
std::string* Text(soap* context, const std::string& text) {
  auto* made = soap_new_std__string(context);
  *made = text;
  return made;
}

// Each case decides when the system manager starts, because the announcement case needs the
// control point listening first. The members' order matters, as they are destroyed in reverse: the
// control point goes before the directory it was given paths in, the system manager before the
// network namespace it runs in, and the log capture last.
class SmLocatorRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The control point takes the first system manager it hears of: the
    // namespace pair is made from a network of the case's own, where no other
    // test's program on the host's loopback can answer first.
    zttest::EnterPrivateNetwork();
    // A skip here leaves SetUp at once and the case's body does not run, but TearDown still does;
    // `started` is then false, so nothing is stopped that never ran.
    if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
    // The road starts from the announcement, not from a configured address.
    unsetenv("VARNO_SM_NET_CONFIG");  // NOLINT(concurrency-mt-unsafe): before any thread of the test
    // The prefix has to be set before StartSm, since it is what puts the launched program inside
    // the namespace, where peerIp is its own address.
    sm.SetCommandPrefix(net.InNamespace({}));
    // The HTTP port is the base port plus one: 60000 serves the keys and 60001 the SOAP endpoints.
    http = "http://" + net.peerIp + ":60001";
  }
  // A fatal assertion only returns from this function, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the case as well.
  void StartSm() {
    ASSERT_TRUE(sm.Start(120, {"--address", net.peerIp, "--base-port", kBasePort}, true)) << sm.Error();
  }
  void TearDown() override {
    // Only a case that started the control point has it to stop. UpnpFinish shuts down the UPnP
    // library for the whole process, so it comes after the control point's own Stop.
    if (started) {
      cp.ptr->Stop();
      UpnpFinish();
    }
  }

  zttest::LogCapture log;
  zttest::Netns net;
  smtest::SystemManagerProcess sm;
  zttest::TempDir tmp{"smlocator"};
  Held<ZentorrControlPoint> cp{new ZentorrControlPoint()};
  bool started = false;
  std::string http;
};

TEST_F(SmLocatorRoadTest, TheAnnouncedSystemManagerBecomesAliveAndItsDevicesAreListed) {
  ControlPointConfig config;
  cp.ptr->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
  cp.ptr->Start(net.hostIp.c_str(), 0, &config);
  // Set before the next assertion, so that TearDown stops the control point even when it did not
  // become active.
  started = true;
  ASSERT_EQ(cp.ptr->IsActive(), 1);
  // Announced once the control point listens.
  ASSERT_NO_FATAL_FAILURE(StartSm());
  bool alive = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!alive && std::chrono::steady_clock::now() < until) {
    ZentorrControlPoint::SYSDEVICE_INFO* record = nullptr;
    // Both conditions must hold in the same round: the device is alive and the key registration is
    // done. The registration is asked about only once the device is alive.
    alive =
        cp.ptr->IsSysDeviceAlive(kSmType, &record) == 1 && ZentorrControlPoint::security.IsRegistered() == 1;
    if (!alive) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The evidence is gathered before the assertion below, which leaves the case: what a discovery
  // on the same interface hears now, its error output included, and every captured log line.
  if (!alive) {
    bool ran = false;
    ADD_FAILURE() << zttest::RunCommand("gssdp-discover -i " + net.hostIf + " -m available -n 5 2>&1", &ran);
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.first << " " << line.second;
  }
  ASSERT_TRUE(alive) << "the system manager did not become alive through its announcement";
  // The registration must be with this very system manager, not merely with some key server.
  EXPECT_EQ(ZentorrControlPoint::security.GetKeyServerUdn(), sm.RootUdn());

  bool ran = false;
  zttest::RunCommand("command -v gssdp-discover", &ran);
  // The checks above have already run, and one that failed still fails the case; only the listing
  // goes unread.
  if (!ran) GTEST_SKIP() << "gssdp-discover is not installed (gupnp-tools): the listing was not read";
  // Listened to until all three are heard, line by line; ten seconds at most.
  const std::vector<std::string> wanted = {sm.RootUdn(), kSystemLogType,
                                           "urn:schemas-varno-com:service:SystemManagerLocator:1"};
  // Standard output to a pipe is normally held back in blocks, so stdbuf makes it come line by
  // line. The tool's own 30 seconds outlast the ten of the read below, which therefore sets the
  // bound.
  servicestest::ChildProcess discover(
      {"stdbuf", "-oL", "gssdp-discover", "-i", net.hostIf, "-m", "available", "-n", "30"});
  discover.ReadUntil(
      [&](const std::string& out) {
        for (const std::string& text : wanted)
          if (out.find(text) == std::string::npos) return false;
        return true;
      },
      10000);
  const std::string listed = discover.Output();
  // The texts are checked again one by one, so that a read that ran out of time shows which of
  // them was missing and what was heard instead.
  EXPECT_NE(listed.find(sm.RootUdn()), std::string::npos) << listed;
  EXPECT_NE(listed.find(kSystemLogType), std::string::npos) << listed;
  EXPECT_NE(listed.find("urn:schemas-varno-com:service:SystemManagerLocator:1"), std::string::npos) << listed;
}

TEST_F(SmLocatorRoadTest, TheSdkProxiesReadOverPlainSoapFromTheSameEndpoints) {
  ASSERT_NO_FATAL_FAILURE(StartSm());
  SystemManagerLocatorProxy locator;
  const std::string locatorUrl = http + "/control/SystemManagerLocator-1";
  // The proxy keeps the pointer, not a copy, so the URL string must live as long as the calls made
  // through it.
  locator.soap_endpoint = locatorUrl.c_str();
  auto* where = soap_new__SystemManagerLocator__GetLocationResponse(&locator);
  ASSERT_EQ(locator.GetLocation(soap_new__SystemManagerLocator__GetLocation(&locator), where), 0);
  EXPECT_EQ(where->address, net.peerIp);
  // The location names the base port as text, not the HTTP port that this call itself went to.
  EXPECT_EQ(where->port, kBasePort);

  DeviceRegistryProxy registry;
  const std::string registryUrl = http + "/control/DeviceRegistry-1";
  registry.soap_endpoint = registryUrl.c_str();
  auto* devices = soap_new__DeviceRegistry__GetDevices(&registry);
  devices->upnpDvcQuery = soap_new_DeviceRegistry__UpnpDvcQuery(&registry);
  // soap_malloc gives uninitialised memory owned by the context, so the value is written straight
  // afterwards.
  devices->upnpDvcQuery->queryFlags = static_cast<int*>(soap_malloc(&registry, sizeof(int)));
  *devices->upnpDvcQuery->queryFlags = 55;
  devices->upnpDvcQuery->upnpStates = soap_new_DeviceRegistry__UpnpStates(&registry);
  devices->upnpDvcQuery->upnpStates->upnpState = static_cast<int*>(soap_malloc(&registry, sizeof(int)));
  *devices->upnpDvcQuery->upnpStates->upnpState = 2;
  devices->upnpDvcQuery->dvcTypeQueryStrs = soap_new_DeviceRegistry__DvcTypeQueryStrs(&registry);
  devices->upnpDvcQuery->dvcTypeQueryStrs->item = soap_new_DeviceRegistry__DvcTypeItem(&registry);
  devices->upnpDvcQuery->dvcTypeQueryStrs->item->str = Text(&registry, kSystemLogType);
  auto* list = soap_new__DeviceRegistry__GetDevicesResponse(&registry);
  ASSERT_EQ(registry.GetDevices(devices, list), 0);
  // The number travels as text. strtoul gives 0 for an empty or non-numeric text, so those fail
  // here too.
  EXPECT_GT(std::strtoul(list->stateDeltaSeqNum.c_str(), nullptr, 10), 0UL);
  ASSERT_NE(list->page, nullptr);
  // One item shows that the type filter worked: the root device is registered as well but is not
  // of this type.
  ASSERT_EQ(list->page->item.size(), 1U);
  ASSERT_NE(list->page->item[0]->type, nullptr);
  EXPECT_EQ(*list->page->item[0]->type, kSystemLogType);
  EXPECT_EQ(list->page->pageResp, nullptr);

  auto* info = soap_new__DeviceRegistry__GetDeviceServiceInfo(&registry);
  info->deviceUdn = sm.RootUdn();
  info->svcInfoFlags = "0";
  auto* services = soap_new__DeviceRegistry__GetDeviceServiceInfoResponse(&registry);
  ASSERT_EQ(registry.GetDeviceServiceInfo(info, services), 0);
  ASSERT_NE(services->page, nullptr);
  ASSERT_EQ(services->page->item.size(), 3U);
  ASSERT_NE(services->page->item[0]->id, nullptr);
  EXPECT_EQ(*services->page->item[0]->id, "urn:varno-com:serviceId:DeviceRegistry-1");

  auto* attribute = soap_new__DeviceRegistry__GetDeviceAttributeValue(&registry);
  attribute->deviceUdn = sm.RootUdn();
  attribute->attributeName = "SYS_UpnpFriendlyName";
  auto* value = soap_new__DeviceRegistry__GetDeviceAttributeValueResponse(&registry);
  ASSERT_EQ(registry.GetDeviceAttributeValue(attribute, value), 0);
  EXPECT_EQ(value->attributeValue, "System manager");
  // `found` is what tells an attribute that exists with an empty value from one that does not
  // exist.
  EXPECT_EQ(value->found, "1");

  auto* key = soap_new__DeviceRegistry__SysCfgGet(&registry);
  key->name = "SYS_CFG_NoSuchKey";
  auto* keyValue = soap_new__DeviceRegistry__SysCfgGetResponse(&registry);
  // An unknown key is no SOAP fault: the call succeeds and the answer says so through `found` "0"
  // and an empty value.
  ASSERT_EQ(registry.SysCfgGet(key, keyValue), 0);
  EXPECT_EQ(keyValue->found, "0");
  EXPECT_EQ(keyValue->value, "");
}

}  // namespace
