// ControlPointNetworkTest.cpp: a control point finds, describes and calls a test device over the UPnP SDK,
// also while system devices it hears of are dead.
//
// The device is the SDK layer's own, registered in this process on loopback;
// the control point shares the SDK with it, as a control point shares it
// with the device runtime. Multicast system commands leave only into a
// network namespace the test makes.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "SdkTestUtil.h"
#include "System/DeviceAgent.h"
#include "System/ServiceAgent.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtMutex.h"
#include "TestAgent.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/TempDir.h"

#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace cptest;
using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;

namespace {

typedef std::chrono::steady_clock Clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The test device: "Echo" answers "In|UCN" (and echoes "asyncId" as the
/// device runtime does), "Fail" a fault carrying a framework exception,
/// "Plain" a fault without one.
int DeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  if (type != UPNP_CONTROL_ACTION_REQUEST) return 0;
  auto* request = static_cast<Upnp_Action_Request*>(event);
  const std::string name = request->ActionName;
  if (name == "Echo") {
    const std::string asyncId = sdktest::FirstText(request->ActionRequest, "asyncId");
    const std::string text = std::string("<u:EchoResponse xmlns:u=\"") + sdktest::kServiceType + "\"><Out>" +
                             sdktest::FirstText(request->ActionRequest, "In") + "|" +
                             sdktest::FirstText(request->SoapHeader, "UCN") + "</Out>" +
                             (asyncId.empty() ? "" : "<asyncId>" + asyncId + "</asyncId>") +
                             "</u:EchoResponse>";
    ixmlParseBufferEx(text.c_str(), &request->ActionResult);
  } else if (name == "Fail") {
    request->ErrCode = 701;
    std::strcpy(request->ErrStr, "<exception><eResult>-33</eResult></exception>");
  } else {
    request->ErrCode = 702;
    std::strcpy(request->ErrStr, "plain failure");
  }
  return 0;
}

// The test agent's own operations. Its type information lives in its plug-in, which this test
// links under the type check (the loader opens the same copy).
std::string EchoSync(ServiceAgent* agent, const char* in, const char* action) {
  return static_cast<TestAgent*>(agent)->EchoSync(in, action);
}
void EchoAsync(ServiceAgent* agent, const char* in) { static_cast<TestAgent*>(agent)->EchoAsync(in); }
int TakeEcho(ServiceAgent* agent, int seconds, std::string& out) {
  return static_cast<TestAgent*>(agent)->TakeEcho(seconds, out);
}
int EchoCount(ServiceAgent* agent) { return static_cast<TestAgent*>(agent)->EchoCount(); }

class ControlPointNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Searches and look-ups here expect no system device but the test's: a
    // system manager that another test process runs on the host's loopback
    // would answer them, so the cases run in a network of their own where
    // they can.
    zttest::EnterPrivateNetwork();
    ASSERT_FALSE(tmp.Path().empty());
    ASSERT_NO_FATAL_FAILURE(StartSdkWithTestDevice(udn, &DeviceCallback, base, deviceHandle));
    cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
    // A known system manager: the start does not listen for one.
    config.SetSmIpAddr("127.0.0.1:60000");
  }
  void TearDown() override {
    cp->Stop();
    EXPECT_EQ(UpnpUnRegisterRootDevice(deviceHandle), UPNP_E_SUCCESS);
    // The control point gave back exactly the count it took: this finish
    // stops the SDK.
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    EXPECT_EQ(UpnpGetServerPort(), 0);
  }

  void StartPoint() { cp->Start("127.0.0.1", 0, &config); }

  ScopedEnv smEnv{"VARNO_SM_NET_CONFIG", nullptr};
  ScopedEnv intervalEnv{"VARNO_STARTUP_INTERVAL", nullptr};
  zttest::LogCapture log;
  zttest::TempDir tmp{"ztclient"};
  std::string base;
  std::string udn = sdktest::NewUdn();
  UpnpDevice_Handle deviceHandle = -1;
  ControlPointConfig config;
  Held<ZentorrControlPoint> cp{new ZentorrControlPoint()};
};

}  // namespace

TEST_F(ControlPointNetworkTest, StartsAsAClientOfTheSharedSdkAndStops) {
  // No system device is followed: the search for missing ones, which holds
  // the control point while it runs, finds nothing to look for.
  cp->DisableSystemCache(nullptr);
  StartPoint();
  EXPECT_EQ(cp->IsActive(), 1);
  EXPECT_EQ(cp->GetURLBase(), base);
  // A started control point is a discovery interface of its own.
  EXPECT_EQ(cp->AddRef(0), 2);
  cp->Start("127.0.0.1", 0, &config);
  EXPECT_EQ(cp->AddRef(0), 2);
  cp->Stop();
  EXPECT_EQ(cp->GetState(), ZENTORR::DEVICE_STOPPED);
  EXPECT_EQ(cp->AddRef(0), 1);
  StartPoint();
  EXPECT_EQ(cp->IsActive(), 1);
}

// The start without a configuration listens up to 10 s for a locator when no system manager is
// known (the case below), but only for one it follows: without the system manager in its cache it
// starts at once.
TEST_F(ControlPointNetworkTest, AStartThatFollowsNoSystemManagerWaitsForNoLocator) {
  cp->DisableSystemCache("urn:schemas-varno-com:device:SystemManagerDevice:1");
  const Clock::time_point start = Clock::now();
  cp->Start("127.0.0.1", 0);
  EXPECT_EQ(cp->IsActive(), 1);
  EXPECT_LT(SecondsSince(start), 5.0);
}

TEST_F(ControlPointNetworkTest, AFailedStartStopsAndGivesBackOnlyItsOwnCountOfTheSdk) {
  cp->Create(nullptr, "", tmp.Path("Private").c_str());
  const zttest::Fault f = zttest::FaultFrom([&] { StartPoint(); });
  EXPECT_EQ(f.code, -19);
  EXPECT_EQ(f.params, (std::vector<std::string>{"UpnpSetWebServerRootDir", "-101"}));
  EXPECT_EQ(cp->GetState(), ZENTORR::DEVICE_STOPPED);
  EXPECT_EQ(cp->AddRef(0), 1);
  // The device's count still holds the SDK up; TearDown's finish ends it.
  EXPECT_NE(UpnpGetServerPort(), 0);
}

TEST_F(ControlPointNetworkTest, TheFrameworkConfigurationStartsItToo) {
  Held<VarnoConfig> varno(ZentorrLoader::LoadClass<VarnoConfig>(nullptr));
  varno->SetSmIpAddr("127.0.0.1");
  cp->Start("127.0.0.1", 0, varno.ptr);
  EXPECT_EQ(cp->IsActive(), 1);
}

TEST_F(ControlPointNetworkTest, AStartupIntervalOfZeroOverridesTheConfiguredDelay) {
  ScopedEnv zero("VARNO_STARTUP_INTERVAL", "0");
  config.SetStartupDelay(30);
  const Clock::time_point start = Clock::now();
  StartPoint();
  EXPECT_LT(SecondsSince(start), 5.0);
  EXPECT_EQ(cp->IsActive(), 1);
}

TEST_F(ControlPointNetworkTest, StartingWithoutConfigurationWaitsForTheLocator) {
  const Clock::time_point start = Clock::now();
  cp->Start("127.0.0.1", 0);
  EXPECT_GE(SecondsSince(start), 9.0);
  EXPECT_EQ(cp->IsActive(), 1);
}

TEST_F(ControlPointNetworkTest, FindsTheDeviceByUdnAndCallsItsServiceAgentBothWays) {
  StartPoint();
  // Devices spread their answers over at most five seconds of the MX
  // window (time-out + 2), and the wait ends at a whole second: a time-out of
  // 5 leaves every answer a second at least.
  Held<DeviceAgent> device(cp->GetDeviceAgent(udn.c_str(), 5u));
  EXPECT_EQ(device->GetURN(), sdktest::kDeviceType);
  EXPECT_EQ(device->GetURLBase(), base);
  Held<ServiceAgent> service(device->GetServiceAgent(sdktest::kServiceType));
  EXPECT_EQ(service->GetControlURL(), base + "/control/Test-1");
  // The control point stamps its own UDN on every unicast request.
  EXPECT_EQ(EchoSync(service.ptr, "hello", "Echo"), "hello|" + cp->GetDeviceUDN());

  Held<Probe> sink(new Probe({IControlAsync::kInterfaceId}));
  service->SetControlAsync(sink.ptr);
  EchoAsync(service.ptr, "later");
  std::string reply;
  ASSERT_EQ(TakeEcho(service.ptr, 10, reply), 1);
  EXPECT_EQ(reply, "later|" + cp->GetDeviceUDN());
  EXPECT_EQ(EchoCount(service.ptr), 1);
}

TEST_F(ControlPointNetworkTest, FindsTheDeviceByTypeAndDescribesItFromItsUrl) {
  StartPoint();
  Held<Probe> client(new Probe({IDiscovery::kInterfaceId}));
  cp->SendSearch(sdktest::kDeviceType, 1, client.ptr, 1900);
  EXPECT_EQ(client->Refs(), 2);
  ASSERT_TRUE(client->heard.WaitFor("response " + udn, 10));
  ASSERT_TRUE(client->heard.WaitFor("complete", 10));
  // The search's reference goes right after the end is told.
  for (int i = 0; i < 100 && client->Refs() != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(client->Refs(), 1);
  Held<DeviceAgent> device(cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str()));
  EXPECT_EQ(device->GetURLBase(), base);
  EXPECT_EQ(device->GetFriendlyName(), "Test");
  Held<DeviceAgent> again(device->GetDeviceAgent(sdktest::kDeviceType));
  EXPECT_EQ(again->GetDeviceUDN(), udn);
}

TEST_F(ControlPointNetworkTest, AFailedActionThrowsTheDevicesExceptionElseMinusNineteen) {
  StartPoint();
  Held<DeviceAgent> device(cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str()));
  Held<ServiceAgent> service(device->GetServiceAgent(sdktest::kServiceType));
  EXPECT_EQ(zttest::FaultFrom([&] { EchoSync(service.ptr, "x", "Fail"); }).code, -33);
  const zttest::Fault plain = zttest::FaultFrom([&] { EchoSync(service.ptr, "x", "Plain"); });
  EXPECT_EQ(plain.code, -19);
  EXPECT_EQ(plain.msg, 0x23007923u);
  EXPECT_EQ(plain.params, (std::vector<std::string>{"UpnpSendActionRequestEx", "702"}));
  // The request holds the fault after the failure.
  UpnpActionRequest request;
  request.CreateRequest(sdktest::kServiceType, "Plain");
  EXPECT_THROW(
      cp->SendActionRequestSync(service->GetControlURL().c_str(), sdktest::kServiceType, request, 15),
      CRkException);
  EXPECT_EQ(request.ResponseIsValid(), 1);
  std::string code;
  EXPECT_EQ(request.GetResponseArgument("errorCode", code), 1);
  EXPECT_EQ(code, "702");

  Held<Probe> sink(new Probe({IControlAsync::kInterfaceId}));
  service->SetControlAsync(sink.ptr);
  UpnpActionRequest failing;
  failing.CreateRequest(sdktest::kServiceType, "Fail");
  service->SendActionRequestAsync(failing, 15);
  EXPECT_TRUE(sink->heard.WaitFor("actionerror -33 " + udn, 10));
}

TEST_F(ControlPointNetworkTest, AnAsynchronousActionThatCannotBeSentHoldsNoReference) {
  StartPoint();
  Held<Probe> target(new Probe({IResponse::kInterfaceId}));
  UpnpActionRequest request;
  request.CreateRequest(sdktest::kServiceType, "Echo");
  EXPECT_EQ(zttest::FaultFrom([&] {
              cp->SendActionRequestAsync("http://x/", sdktest::kServiceType, request, nullptr, 15);
            }).params,
            (std::vector<std::string>{"agentPtr", "ZentorrControlPoint::SendActionRequestAsync"}));
  const zttest::Fault f = zttest::FaultFrom(
      [&] { cp->SendActionRequestAsync(nullptr, sdktest::kServiceType, request, target.ptr, 15); });
  EXPECT_EQ(f.code, -19);
  EXPECT_EQ(f.params, (std::vector<std::string>{"UpnpSendActionRequest", "-101"}));
  EXPECT_EQ(target->Refs(), 1);
  cp->SendActionRequestAsync((base + "/control/Test-1").c_str(), sdktest::kServiceType, request, target.ptr,
                             15);
  EXPECT_TRUE(target->heard.WaitFor("action 0", 10));
  for (int i = 0; i < 100 && target->Refs() != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(target->Refs(), 1);
}

TEST_F(ControlPointNetworkTest, AsynchronousLookUpsAnswerOnAThreadOfTheirOwn) {
  StartPoint();
  Held<Probe> sink(new Probe({IDeviceAgentAsync::kInterfaceId}));
  cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str(), sink.ptr);
  const std::string nobody = "uuid:nobody-" + std::to_string(getpid());
  cp->GetDeviceAgent(nobody.c_str(), sink.ptr, 0u);
  EXPECT_TRUE(sink->heard.WaitFor("agent " + udn + " " + udn, 10));
  // A search of 0 seconds waits two.
  EXPECT_TRUE(sink->heard.WaitFor("lookuperror " + nobody + " -19", 10));
  for (const std::thread::id& id : sink->heard.Threads()) EXPECT_NE(id, std::this_thread::get_id());
  for (int i = 0; i < 100 && sink->Refs() != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(sink->Refs(), 1);
}

TEST_F(ControlPointNetworkTest, AsynchronousLookUpsCheckTheirArgumentsBeforeAnyThread) {
  Held<Probe> sink(new Probe({IDeviceAgentAsync::kInterfaceId}));
  Held<Probe> plain(new Probe({}));
  const std::string tooLong = "uuid:" + std::string(175, 'a');
  const struct {
    const char* name;
    std::function<void()> call;
    int code;
    std::vector<std::string> params;
  } kCases[] = {
      {"null udn",
       [&] { cp->GetDeviceAgent(nullptr, "http://x/", sink.ptr); },
       -7,
       {"udn", "ZentorrControlPoint::GetDeviceAgent"}},
      {"null location",
       [&] { cp->GetDeviceAgent("uuid:a", static_cast<const char*>(nullptr), sink.ptr); },
       -7,
       {"url", "ZentorrControlPoint::GetDeviceAgent"}},
      {"null sink",
       [&] { cp->GetDeviceAgent("uuid:a", static_cast<IZentorr*>(nullptr), 1u); },
       -7,
       {"asyncPtr", "ZentorrControlPoint::GetDeviceAgent"}},
      {"sink without 810",
       [&] { cp->GetDeviceAgent("uuid:a", plain.ptr, 1u); },
       -2,
       {"IDeviceAgentAsync", "asyncPtr"}},
      {"udn of 180 characters",
       [&] { cp->GetDeviceAgent(tooLong.c_str(), sink.ptr, 1u); },
       -7,
       {"deviceUDN", "UpnpDiscovery::SetDeviceUDN"}},
  };
  ASSERT_EQ(tooLong.size(), 180u);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.params, c.params);
  }
  EXPECT_EQ(sink->Refs(), 1);
  EXPECT_TRUE(sink->heard.Lines().empty());
}

TEST_F(ControlPointNetworkTest, SearchesRefuseClientsWithoutIDiscoveryAndGiveBackRefusedOnes) {
  StartPoint();
  Held<Probe> plain(new Probe({}));
  Held<Probe> client(new Probe({IDiscovery::kInterfaceId}));
  EXPECT_EQ(zttest::FaultFrom([&] { cp->SendSearch(sdktest::kDeviceType, 1, nullptr, 1900); }).params,
            (std::vector<std::string>{"clientPtr", "ZentorrControlPoint::SendSearch"}));
  const zttest::Fault noFace =
      zttest::FaultFrom([&] { cp->SendSearch(sdktest::kDeviceType, 1, plain.ptr, 1900); });
  EXPECT_EQ(noFace.code, -2);
  EXPECT_EQ(noFace.params, (std::vector<std::string>{"IDiscovery", "clientPtr"}));
  const zttest::Fault refused = zttest::FaultFrom([&] { cp->SendSearch(nullptr, 1, client.ptr, 1900); });
  EXPECT_EQ(refused.code, -19);
  EXPECT_EQ(refused.params, (std::vector<std::string>{"UpnpSearchAsync", "-101"}));
  EXPECT_EQ(client->Refs(), 1);
}

TEST_F(ControlPointNetworkTest, ASearchNobodyAnswersFailsAfterItsWait) {
  StartPoint();
  const std::string nobody = "uuid:nobody-" + std::to_string(getpid());
  const Clock::time_point start = Clock::now();
  const zttest::Fault f = zttest::FaultFrom([&] { cp->GetDeviceAgent(nobody.c_str(), 0u); });
  EXPECT_EQ(f.code, -19);
  EXPECT_EQ(f.msg, 0x13007925u);
  EXPECT_EQ(f.params, std::vector<std::string>{nobody});
  EXPECT_GE(SecondsSince(start), 1.0);
  EXPECT_LT(SecondsSince(start), 6.0);
}

TEST_F(ControlPointNetworkTest, ALookUpWhoseSearchTheAgentsClearingDropsFailsAtOnce) {
  StartPoint();
  const std::string nobody = "uuid:nobody-" + std::to_string(getpid());
  const Clock::time_point start = Clock::now();
  std::atomic<double> failedAfter{-1.0};
  std::atomic<int> code{0};
  // Its own wait would be four seconds.
  std::thread lookUp([&] {
    code = zttest::FaultFrom([&] { cp->GetDeviceAgent(nobody.c_str(), 2u); }).code;
    failedAfter = SecondsSince(start);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // As a device does before its stop: no answer can reach the search after this.
  cp->ClearAllAgents();
  lookUp.join();
  EXPECT_EQ(code.load(), -19);
  EXPECT_LT(failedAfter.load(), 2.0);
}

TEST_F(ControlPointNetworkTest, AStopEndsItsLastLogPassesSearchForTheSystemLogAfterItsSecond) {
  StartPoint();
  ZentorrControlPoint::SYSDEVICE_INFO& systemLog = ZentorrControlPoint::sysDeviceInfo[2];
  {
    CZtMutexAutoLock lock(&systemLog.lock);
    systemLog.lastLookup = 0;
  }
  // The record's pass looks for the system log, which nobody here answers for: four seconds.
  CZtMsgDeprecated message;
  message.Set("System/MsgSystemGen", 0x030075BDu);
  ASSERT_EQ(cp->LogMessage(message, nullptr, nullptr, nullptr, "unheard", -1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Clock::time_point start = Clock::now();
  cp->Stop();
  const double took = SecondsSince(start);
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 2.0);
  bool kept = false;
  for (const auto& line : log.Lines())
    kept = kept || (line.first == 3 && line.second.find("unheard") != std::string::npos);
  EXPECT_TRUE(kept) << "the record did not reach the local log";
  CZtMutexAutoLock lock(&systemLog.lock);
  systemLog.lastLookup = 0;
}

TEST_F(ControlPointNetworkTest, AnOfflineSystemDeviceIsLookedForAtMostOnceIn180Seconds) {
  StartPoint();
  ZentorrControlPoint::SYSDEVICE_INFO& record = ZentorrControlPoint::sysDeviceInfo[2];
  const char* type = "urn:schemas-varno-com:device:SystemLogDevice:1";
  const RK_UINT32 now = static_cast<RK_UINT32>(std::time(nullptr));
  record.lastLookup = now - 180;
  const zttest::Fault recent = zttest::FaultFrom([&] { cp->GetDeviceAgent(type, 0u); });
  EXPECT_EQ(recent.code, -11);
  EXPECT_EQ(recent.msg, 0x13007927u);
  EXPECT_EQ(recent.params, std::vector<std::string>{type});
  EXPECT_EQ(record.lastLookup, now - 180);
  // One second older: the look-up goes to the network and is stamped.
  record.lastLookup = now - 181;
  EXPECT_EQ(zttest::FaultFrom([&] { cp->GetDeviceAgent(type, 0u); }).code, -19);
  EXPECT_GE(record.lastLookup, now);
  EXPECT_EQ(zttest::FaultFrom([&] { cp->GetDeviceAgent(type, 0u); }).code, -11);
  record.lastLookup = 0;
}

TEST(ControlPointSsdpPortTest, ConfiguredPortsServeSearchesOfTheStartedSdk) {
  ScopedEnv smEnv("VARNO_SM_NET_CONFIG", nullptr);
  zttest::LogCapture log;
  zttest::TempDir tmp("ztclient");
  // A port of this process keeps parallel test processes out of the search.
  const unsigned short extra = static_cast<unsigned short>(20000 + getpid() % 20000);
  ControlPointConfig config;
  config.SetSmIpAddr("127.0.0.1:60000");
  config.SetSsdpPortFlags(extra, UPNP_SSDP_PORT_IN | UPNP_SSDP_PORT_OUT);
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
  cp->Start("127.0.0.1", 0, &config);
  const std::string udn = sdktest::NewUdn();
  IXML_Document* description = nullptr;
  ixmlParseBufferEx(sdktest::Description(udn, sdktest::NewUdn()).c_str(), &description);
  UpnpDevice_Handle handle = -1;
  ASSERT_EQ(UpnpRegisterRootDeviceDoc(description, (cp->GetURLBase() + "/d.xml").c_str(), &DeviceCallback,
                                      nullptr, &handle),
            UPNP_E_SUCCESS);
  ixmlDocument_free(description);
  ASSERT_EQ(UpnpSendAdvertisement(handle, 100), UPNP_E_SUCCESS);
  Held<Probe> client(new Probe({IDiscovery::kInterfaceId}));
  cp->SendSearch(sdktest::kDeviceType, 1, client.ptr, extra);
  EXPECT_TRUE(client->heard.WaitFor("response " + udn, 10));
  EXPECT_TRUE(client->heard.WaitFor("complete", 10));
  EXPECT_EQ(UpnpUnRegisterRootDevice(handle), UPNP_E_SUCCESS);
  cp->Stop();
  EXPECT_EQ(UpnpGetServerPort(), 0);
}

TEST(ControlPointCommandTest, SystemCommandsAreMulticastCountTimesIntoTheNamespace) {
  zttest::Netns net;
  if (!net.Create()) GTEST_SKIP() << "no right to make a network namespace";
  ScopedEnv smEnv("VARNO_SM_NET_CONFIG", nullptr);
  zttest::LogCapture log;
  zttest::TempDir tmp("ztclient");
  // This process hears its own datagrams on the interface they leave by.
  int listener = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(listener, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in any = {};
  any.sin_family = AF_INET;
  any.sin_port = htons(2900);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  ip_mreq join = {};
  inet_pton(AF_INET, "239.255.255.250", &join.imr_multiaddr);
  inet_pton(AF_INET, net.hostIp.c_str(), &join.imr_interface);
  ASSERT_EQ(setsockopt(listener, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join), 0);
  // Only the groups this socket joined, and only datagrams of this control
  // point: test processes beside this one multicast to the same group and
  // port from addresses of their own.
  int all = 0;
  setsockopt(listener, IPPROTO_IP, IP_MULTICAST_ALL, &all, sizeof all);
  in_addr ours = {};
  inet_pton(AF_INET, net.hostIp.c_str(), &ours);
  auto receive = [&](int milliseconds) {
    std::vector<std::string> got;
    for (;;) {
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, milliseconds) <= 0) return got;
      char buffer[8192];
      sockaddr_in from = {};
      socklen_t fromLength = sizeof from;
      const ssize_t n =
          recvfrom(listener, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (n > 0 && from.sin_addr.s_addr == ours.s_addr) got.emplace_back(buffer, static_cast<size_t>(n));
    }
  };

  ControlPointConfig config;
  config.SetSmIpAddr("127.0.0.1:60000");
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  cp->Create(nullptr, tmp.Path("Public").c_str(), tmp.Path("Private").c_str());
  cp->Start(net.hostIp.c_str(), 0, &config);
  UpnpActionRequest request;
  request.CreateRequest(sdktest::kServiceType, "Reset");
  request.AddRequestArgument("level", "2");
  cp->SendSystemActionRequest(sdktest::kServiceType, request, 0);
  EXPECT_TRUE(receive(500).empty());
  cp->SendSystemActionRequest(sdktest::kServiceType, request, 3);
  const std::vector<std::string> got = receive(1000);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[1], got[2]);
  EXPECT_EQ(got[0].rfind("POST /* HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(got[0].find("HOST: 239.255.255.250:2900\r\n"), std::string::npos);
  EXPECT_NE(got[0].find("<level>2</level>"), std::string::npos);
  // Signed: the token names the control point right after the request
  // line, and the command carries no UCN of its own besides.
  const std::string pragma =
      "POST /* HTTP/1.1\r\nPRAGMA: {UUID=" + cp->GetDeviceUDN() + ";HASH=SHA1;ENC=RSA;SIG=";
  EXPECT_EQ(got[0].rfind(pragma, 0), 0u);
  EXPECT_EQ(got[0].find(cp->GetDeviceUDN(), pragma.size()), std::string::npos);

  // A key whose numbers disagree (n is not p * q) is refused when it is
  // set, and commands go on being signed with the key before it.
  gcry_sexp_t weak = nullptr;
  ASSERT_EQ(gcry_sexp_new(
                &weak, "(private-key (rsa (n #0F4243#) (e #03#) (d #07#) (p #03#) (q #05#) (u #01#)))", 0, 1),
            0);
  gcry_sexp_t weakPublic = nullptr;
  ASSERT_EQ(gcry_sexp_new(&weakPublic, "(public-key (rsa (n #0F4243#) (e #03#)))", 0, 1), 0);
  const zttest::Fault refused =
      zttest::FaultFrom([&] { ZentorrControlPoint::security.SetLocalKeyPair(weak, weakPublic); });
  gcry_sexp_release(weak);
  gcry_sexp_release(weakPublic);
  EXPECT_NE(refused.code, 999);
  EXPECT_NE(refused.code, 0);
  cp->SendSystemActionRequest(sdktest::kServiceType, request, 3);
  const std::vector<std::string> after = receive(1000);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], got[0]);
  cp->Stop();
  close(listener);
}

TEST(ControlPointLocatorTest, TheEndOfASearchEndsTheWaitForTheLocator) {
  Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  std::atomic<bool> done{false};
  const Clock::time_point start = Clock::now();
  std::thread waiter([&] {
    cp->WaitForDmLocator(10);
    done = true;
  });
  // One wait without a predicate: a signal before it begins is lost, so the
  // end of a search is told until the wait is over.
  while (!done && SecondsSince(start) < 12.0) {
    cp->OnSearchComplete();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  waiter.join();
  EXPECT_LT(SecondsSince(start), 5.0);
}

namespace {

/// Ends searches no client has (id `unknown`) on a thread of its own, as the SDK's threads do,
/// until destroyed: each end takes the newest control point's locator lock, finds nothing and
/// returns. Made, it has heard its first end.
class UnknownSearchEnds {
 public:
  explicit UnknownSearchEnds(uintptr_t unknown)
      : m_thread([this, unknown] {
          void* const id = reinterpret_cast<void*>(unknown);
          while (!m_done) {
            ZentorrControlPoint::UpnpCallback(UPNP_DISCOVERY_SEARCH_TIMEOUT, nullptr, id);
            ++m_heard;
          }
        }) {
    for (int i = 0; i < 1000 && m_heard.load() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~UnknownSearchEnds() {
    m_done = true;
    m_thread.join();
  }
  /// Returns once two more ends were heard, or after a bounded number of turns.
  void AwaitTwoMore() {
    const int seen = m_heard.load();
    for (int j = 0; j < 1000 && m_heard.load() < seen + 2; ++j) std::this_thread::yield();
  }

 private:
  std::atomic<bool> m_done{false};
  std::atomic<int> m_heard{0};
  std::thread m_thread;
};

}  // namespace

// The end of a search takes the locator lock of the newest control point, which a control point
// being made must not be before its locks are made (ThreadSanitizer sees the lock taken while it is
// made otherwise). The control points stay until the callbacks are over.
TEST(ControlPointLocatorTest, TheEndOfASearchHeardWhileAControlPointIsMadeTakesOnlyAMadeLock) {
  std::vector<ZentorrControlPoint*> made{new ZentorrControlPoint()};
  // As while a started control point is there.
  made[0]->EnableUpnpCallback();
  {
    UnknownSearchEnds ends(0x7ffffff0u);
    for (int i = 0; i < 500; ++i) {
      made.push_back(new ZentorrControlPoint());
      // Each one is the newest while the callbacks go on.
      ends.AwaitTwoMore();
    }
  }
  made[0]->DisableUpnpCallback();
  for (ZentorrControlPoint* cp : made) cp->Release(-1);
}

namespace {

/// A search client whose end of search runs what the test gives it, on the thread that tells it.
class EndingProbe : public Probe {
 public:
  explicit EndingProbe(std::function<void()> onEnd)
      : Probe({IDiscovery::kInterfaceId}), m_onEnd(std::move(onEnd)) {}
  void OnSearchComplete() override { m_onEnd(); }

 private:
  std::function<void()> m_onEnd;
};

// Ends search `id` of `client` as the SDK does, the map's reference given with it.
void EndSearchOf(Probe* client, unsigned id) {
  client->AddRef(1);
  {
    CZtMutexAutoLock lock(RecordingPoint::Searches().GetLock());
    RecordingPoint::Searches().SetKeyValue(id, client);
  }
  ZentorrControlPoint::UpnpCallback(UPNP_DISCOVERY_SEARCH_TIMEOUT, nullptr,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
}

}  // namespace

// The end of a search holds the newest control point's locator lock across its handler, and the
// handler may let that control point go, on its own thread or while another lets it go: the lock
// and what it guards outlive the control point until the handler is over (a freed lock is left
// locked or unlocked otherwise). A handler may make and let go of control points of its own too.
TEST(ControlPointLocatorTest, AControlPointLetGoWhileTheEndOfASearchHoldsItsLockLeavesTheLockUntilItIsOver) {
  const char* const kCases[] = {"on the handler's thread", "on another thread", "made and let go inside"};
  // Turns the callbacks on and off; each case's control point is newer.
  Held<ZentorrControlPoint> keeper(new ZentorrControlPoint());
  keeper->EnableUpnpCallback();
  unsigned id = 0x7fffff00u;
  for (const char* what : kCases) {
    SCOPED_TRACE(what);
    ZentorrControlPoint* cp = new ZentorrControlPoint();
    std::mutex m;
    std::condition_variable changed;
    bool entered = false;
    bool letGo = false;
    std::function<void()> onEnd;
    if (std::strcmp(what, "on the handler's thread") == 0) {
      onEnd = [&] { cp->Release(-1); };
    } else if (std::strcmp(what, "on another thread") == 0) {
      onEnd = [&] {
        std::unique_lock<std::mutex> g(m);
        entered = true;
        changed.notify_all();
        changed.wait_for(g, std::chrono::seconds(10), [&] { return letGo; });
      };
    } else {
      onEnd = [&] {
        ZentorrControlPoint* inner = new ZentorrControlPoint();
        inner->Release(-1);
        cp->Release(-1);
      };
    }
    Held<EndingProbe> client(new EndingProbe(onEnd));
    std::thread sdk([&] { EndSearchOf(client.ptr, ++id); });
    if (std::strcmp(what, "on another thread") == 0) {
      std::unique_lock<std::mutex> g(m);
      // Not a fatal check: the control point is let go and the thread joined whatever happened.
      EXPECT_TRUE(changed.wait_for(g, std::chrono::seconds(10), [&] { return entered; }));
      g.unlock();
      cp->Release(-1);
      g.lock();
      letGo = true;
      changed.notify_all();
    }
    sdk.join();
    EXPECT_EQ(client->Refs(), 1);
  }
  keeper->DisableUpnpCallback();
}

// The mirror of the case above it: control points let go while the ends of searches take the
// newest one's locator lock on another thread.
TEST(ControlPointLocatorTest, TheEndOfASearchHeardWhileAControlPointIsLetGoTakesOnlyALiveLock) {
  Held<ZentorrControlPoint> keeper(new ZentorrControlPoint());
  keeper->EnableUpnpCallback();
  {
    UnknownSearchEnds ends(0x7ffffff1u);
    for (int i = 0; i < 500; ++i) {
      ZentorrControlPoint* cp = new ZentorrControlPoint();
      ends.AwaitTwoMore();
      cp->Release(-1);
    }
  }
  keeper->DisableUpnpCallback();
}

namespace {

constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr const char* kLogType = "urn:schemas-varno-com:device:SystemLogDevice:1";
constexpr const char* kScriptType = "urn:schemas-varno-com:device:ScriptManager:1";
constexpr const char* kLocatorType = "urn:schemas-varno-com:service:SystemManagerLocator:1";

/// A peer on loopback whose description never comes: `kSilent` is accepted
/// (by the kernel) and never answers; `kNoAccept` never completes a
/// connection, its accept queue being held full.
class DeadPeer {
 public:
  enum Mode { kSilent, kNoAccept };
  explicit DeadPeer(Mode mode) {
    m_listen = ListenLoopback(mode == kSilent ? 64 : 0, m_port);
    if (m_listen < 0) return;
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(m_port);
    // A queue of length 0 holds one connection (the kernel takes one more
    // than asked); a later SYN is dropped, so its connect never completes.
    // The second filler makes sure, and is itself left pending.
    for (int i = 0; mode == kNoAccept && i < 2; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) continue;
      m_fillers.push_back(fd);
      if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 && errno != EINPROGRESS) m_port = 0;
    }
    if (mode == kNoAccept) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~DeadPeer() {
    for (int fd : m_fillers)
      if (fd >= 0) close(fd);
    if (m_listen >= 0) close(m_listen);
  }
  DeadPeer(const DeadPeer&) = delete;
  DeadPeer& operator=(const DeadPeer&) = delete;
  bool Ok() const { return m_port != 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/desc.xml"; }

 private:
  int m_listen = -1;
  unsigned short m_port = 0;
  std::vector<int> m_fillers;
};

/// Threads of the process, and those among them named `name`.
int Threads(const char* name = nullptr) {
  int count = 0;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    if (name == nullptr) {
      ++count;
      continue;
    }
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string text;
    std::getline(comm, text);
    if (text == name) ++count;
  }
  closedir(dir);
  return count;
}

// The alive workers' threads still listed after a stop. A worker counts itself out under the
// workers' lock, which is what the stop waits for, and its thread ends just after that: on a loaded
// machine its name can still be listed for a moment. A worker still at work stays listed; the look
// lasts at most a second.
int AliveThreadsAfterStop() {
  int left = Threads("ztAlive");
  for (int i = 0; i < 100 && left > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = Threads("ztAlive");
  }
  return left;
}

/// An announcement as the SDK hands it to the control point's callback.
void HearAlive(ZentorrControlPoint* cp, const char* type, const std::string& udn,
               const std::string& location) {
  Upnp_Discovery d = {};
  const bool service = std::strstr(type, ":service:") != nullptr;
  std::snprintf(service ? d.ServiceType : d.DeviceType, LINE_SIZE, "%s", type);
  std::snprintf(d.DeviceId, LINE_SIZE, "%s", udn.c_str());
  std::snprintf(d.Location, LINE_SIZE, "%s", location.c_str());
  d.Expires = 1800;
  sockaddr_in from = {};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  d.DestAddr = &from;
  ZentorrControlPoint::UpnpCallback(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, &d, cp);
}

/// A started control point that follows the script manager too, without
/// a system manager: a host name configures none and leaves the locator road
/// open. The test device stays there to be searched for and looked up.
class AliveStepsNetworkTest : public ControlPointNetworkTest {
 protected:
  void SetUp() override {
    // These cases count alive workers and time downloads: the base's network
    // of its own keeps other processes' system devices from taking workers.
    ASSERT_NO_FATAL_FAILURE(ControlPointNetworkTest::SetUp());
    config.SetSmIpAddr("smhost:60000");
    cp->EnableSystemCache(kScriptType);
    StartPoint();
    ASSERT_EQ(cp->IsActive(), 1);
  }
  bool Alive(const char* type) {
    ZentorrControlPoint::SYSDEVICE_INFO* record = nullptr;
    return cp->IsSysDeviceAlive(type, &record) != 0;
  }
  /// A search for the test device and a look-up of its description both
  /// answer; false (with the reason in `why`) otherwise.
  bool SearchAndLookUpAnswer(std::string& why) {
    const Clock::time_point start = Clock::now();
    const zttest::Fault searched =
        zttest::FaultFrom([&] { Held<DeviceAgent> a(cp->GetDeviceAgent(udn.c_str(), 5u)); });
    const double searchSeconds = SecondsSince(start);
    const Clock::time_point lookUp = Clock::now();
    const zttest::Fault described = zttest::FaultFrom(
        [&] { Held<DeviceAgent> a(cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str())); });
    const double lookUpSeconds = SecondsSince(lookUp);
    why = "search " + std::to_string(searched.code) + " in " + std::to_string(searchSeconds) +
          " s, look-up " + std::to_string(described.code) + " in " + std::to_string(lookUpSeconds) + " s";
    return searched.code == 999 && described.code == 999 && lookUpSeconds < 2.0;
  }
};

}  // namespace

TEST_F(AliveStepsNetworkTest, ThreeDeadSystemDevicesHoldNeitherTheCallbacksNorSearchesNorTheStop) {
  DeadPeer arbiter(DeadPeer::kSilent);
  DeadPeer systemLog(DeadPeer::kSilent);
  DeadPeer scripts(DeadPeer::kNoAccept);
  ASSERT_TRUE(arbiter.Ok() && systemLog.Ok() && scripts.Ok());
  const int before = Threads();
  // Each on a thread of its own, as the SDK's workers deliver them.
  const struct {
    const char* type;
    const DeadPeer* peer;
  } kDead[] = {{kArbiterType, &arbiter}, {kLogType, &systemLog}, {kScriptType, &scripts}};
  std::vector<double> took(3, -1);
  std::vector<std::thread> heard;
  for (size_t i = 0; i < 3; ++i) {
    heard.emplace_back([&, i] {
      const Clock::time_point start = Clock::now();
      HearAlive(cp.ptr, kDead[i].type, "uuid:dead-" + std::to_string(i), kDead[i].peer->Url());
      took[i] = SecondsSince(start);
    });
  }
  // The network goes on: the test device announces itself again.
  ASSERT_EQ(UpnpSendAdvertisement(deviceHandle, 100), UPNP_E_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int most = Threads();
  std::string why;
  EXPECT_TRUE(SearchAndLookUpAnswer(why)) << why;
  most = std::max(most, Threads());
  // The downloads are under way (5 and 10 s): the stop cancels them.
  const int workers = Threads("ztAlive");
  const Clock::time_point stopping = Clock::now();
  cp->Stop();
  const double stopSeconds = SecondsSince(stopping);
  const int workersAfter = AliveThreadsAfterStop();
  for (std::thread& t : heard) t.join();
  std::printf(
      "callbacks returned after %.3f %.3f %.3f s; %s; threads %d before, %d at most; "
      "%d alive workers, %d after a stop of %.3f s\n",
      took[0], took[1], took[2], why.c_str(), before, most, workers, workersAfter, stopSeconds);
  for (double seconds : took) EXPECT_LT(seconds, 0.5);
  // The SDK's own workers follow whatever SSDP traffic the host carries
  // (other processes' too): the bound is loose, the alive workers' exact.
  EXPECT_LE(most, before + 30);
  EXPECT_EQ(workers, 3);
  EXPECT_EQ(workersAfter, 0);
  EXPECT_LT(stopSeconds, 2.0);
  for (const char* type : {kArbiterType, kLogType, kScriptType}) EXPECT_FALSE(Alive(type)) << type;
}

TEST_F(AliveStepsNetworkTest, DeadPeersHoldAWorkerFiveSecondsToConnectAndTenInAll) {
  DeadPeer silent(DeadPeer::kSilent);
  DeadPeer refusing(DeadPeer::kNoAccept);
  DeadPeer locator(DeadPeer::kSilent);
  ASSERT_TRUE(silent.Ok() && refusing.Ok() && locator.Ok());
  const Clock::time_point start = Clock::now();
  // Four kinds, four workers at once: none waits for another.
  HearAlive(cp.ptr, kArbiterType, "uuid:silent", silent.Url());
  HearAlive(cp.ptr, kLogType, "uuid:refusing", refusing.Url());
  HearAlive(cp.ptr, kScriptType, "uuid:refusing-too", refusing.Url());
  HearAlive(cp.ptr, kLocatorType, "uuid:locator", locator.Url());
  EXPECT_LT(SecondsSince(start), 0.5);
  const struct {
    std::string url;
    int count;
    double low;
    double high;
  } kEnds[] = {{refusing.Url(), 2, 5.0, 6.0}, {silent.Url(), 1, 10.0, 11.0}, {locator.Url(), 1, 10.0, 11.0}};
  for (const auto& end : kEnds) {
    SCOPED_TRACE(end.url);
    const std::string line = "Unable to download the XML document found at URL \"" + end.url + "\"";
    auto count = [&] {
      int n = 0;
      for (const auto& l : log.Lines()) n += l.first == 3 && l.second == line ? 1 : 0;
      return n;
    };
    for (int i = 0; i < 1200 && count() < end.count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double seconds = SecondsSince(start);
    EXPECT_EQ(count(), end.count);
    EXPECT_GE(seconds, end.low - 0.05);
    EXPECT_LT(seconds, end.high);
  }
  EXPECT_TRUE(log.HasPrefix(3, "OnAlive - Exception Occured Attempting to Cache System Device: ("));
}

TEST_F(AliveStepsNetworkTest, TenThousandAnnouncementsHoldNeitherTheCallbacksNorSearchesNorTheStop) {
  DeadPeer silent(DeadPeer::kSilent);
  DeadPeer refusing(DeadPeer::kNoAccept);
  ASSERT_TRUE(silent.Ok() && refusing.Ok());
  const int before = Threads();
  constexpr int kSenders = 4;
  constexpr int kEach = 2500;
  const char* const kSystemTypes[] = {kArbiterType, kLogType, kScriptType};
  std::atomic<int> sent{0};
  std::atomic<int> most{before};
  std::vector<std::thread> senders;
  const Clock::time_point start = Clock::now();
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      for (int i = 0; i < kEach; ++i) {
        const int n = s * kEach + i;
        // Three in ten of a system type, from 300 devices, all dead.
        if (n % 10 < 3) {
          const int device = n % 300;
          HearAlive(cp.ptr, kSystemTypes[device % 3], "uuid:dead-" + std::to_string(device),
                    device % 2 == 0 ? silent.Url() : refusing.Url());
        } else {
          HearAlive(cp.ptr, "urn:schemas-varno-com:device:Camera:1", "uuid:camera-" + std::to_string(n),
                    "http://127.0.0.1:1/desc.xml");
        }
        ++sent;
        if (n % 500 == 0) {
          const int now = Threads();
          int seen = most.load();
          while (now > seen && !most.compare_exchange_weak(seen, now)) {
          }
        }
      }
    });
  }
  std::string why;
  EXPECT_TRUE(SearchAndLookUpAnswer(why)) << why;
  for (int i = 0; i < 3000 && sent.load() < kSenders * kEach; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const double sendSeconds = SecondsSince(start);
  const int count = sent.load();
  const int workers = Threads("ztAlive");
  const Clock::time_point stopping = Clock::now();
  cp->Stop();
  const double stopSeconds = SecondsSince(stopping);
  for (std::thread& t : senders) t.join();
  std::printf(
      "%d announcements heard in %.3f s; %s; threads %d before, %d at most; %d alive workers; "
      "stop %.3f s\n",
      count, sendSeconds, why.c_str(), before, most.load(), workers, stopSeconds);
  EXPECT_EQ(count, kSenders * kEach);
  EXPECT_LE(most.load(), before + kSenders + 30);
  EXPECT_LE(workers, 3);
  EXPECT_LT(stopSeconds, 2.0);
  EXPECT_EQ(AliveThreadsAfterStop(), 0);
  EXPECT_TRUE(log.HasPrefix(4, "The announcement of uuid:dead-"));
}

namespace {

/// A probe whose search answers and look-up outcomes wait at a gate the test
/// opens (10 s at most), and which notes when one has left it.
class GatedProbe : public Probe {
 public:
  GatedProbe() : Probe({IDiscovery::kInterfaceId, IDeviceAgentAsync::kInterfaceId}) {}
  void OnSearchResponse(UpnpDiscovery&) override { Hold("response"); }
  void OnGetDeviceAgentAsync(const char*, DeviceAgent*) override { Hold("agent"); }
  void Open() {
    std::lock_guard<std::mutex> g(m_lock);
    m_open = true;
    m_opened.notify_all();
  }
  std::atomic<bool> left{false};

 private:
  void Hold(const char* what) {
    heard.Add(std::string(what) + " entered");
    std::unique_lock<std::mutex> g(m_lock);
    m_opened.wait_for(g, std::chrono::seconds(10), [this] { return m_open; });
    left = true;
  }
  std::mutex m_lock;
  std::condition_variable m_opened;
  bool m_open = false;
};

}  // namespace

// Nothing of the control point may run once its stop has returned: the process may go on to its
// static destructors then. A search answer or a look-up's outcome still being handled is waited for.
TEST_F(ControlPointNetworkTest, AStopReturnsOnlyOnceTheSearchAnswersAndLookUpsUnderWayHaveEnded) {
  const struct {
    const char* what;
    std::function<void(GatedProbe*)> start;
  } kCases[] = {
      {"response",
       [&](GatedProbe* probe) {
         // What the registry's answer to a search hands over.
         auto* info = new ZentorrControlPoint::SearchInfo();
         info->client.RawPtrAssign(probe, 1);
         info->response = 1;
         info->discovery.SetDeviceUDN(udn.c_str());
         cp->StartSearchResponseThread(info);
       }},
      {"agent",
       [&](GatedProbe* probe) { cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str(), probe); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StartPoint();
    Held<GatedProbe> probe(new GatedProbe());
    c.start(probe.ptr);
    ASSERT_TRUE(probe->heard.WaitFor(std::string(c.what) + " entered", 10));
    std::atomic<bool> stopped{false};
    std::atomic<bool> leftBefore{false};
    std::thread stopper([&] {
      cp->Stop();
      leftBefore = probe->left.load();
      stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(stopped.load()) << "the stop returned while the handler still ran";
    probe->Open();
    stopper.join();
    EXPECT_TRUE(leftBefore.load());
    // The thread's references went with it.
    EXPECT_EQ(probe->Refs(), 1);
  }
}

namespace {

/// A probe that stops the control point from within the search answer it is handed, so on one of
/// the control point's own request threads.
class StoppingProbe : public Probe {
 public:
  explicit StoppingProbe(ZentorrControlPoint* cp) : Probe({IDiscovery::kInterfaceId}), m_cp(cp) {}
  void OnSearchResponse(UpnpDiscovery&) override {
    const Clock::time_point start = Clock::now();
    m_cp->Stop();
    seconds = SecondsSince(start);
    heard.Add("stopped");
  }
  std::atomic<double> seconds{-1};

 private:
  ZentorrControlPoint* m_cp;
};

}  // namespace

// The stop waits for the request threads, but not for the one it runs on: that one ends only once
// the stop has returned to it.
TEST_F(ControlPointNetworkTest, AStopFromTheControlPointsOwnRequestThreadDoesNotWaitForThatThread) {
  StartPoint();
  Held<StoppingProbe> probe(new StoppingProbe(cp.ptr));
  auto* info = new ZentorrControlPoint::SearchInfo();
  info->client.RawPtrAssign(probe.ptr, 1);
  info->response = 1;
  info->discovery.SetDeviceUDN(udn.c_str());
  cp->StartSearchResponseThread(info);
  ASSERT_TRUE(probe->heard.WaitFor("stopped", 40));
  EXPECT_LT(probe->seconds.load(), 3.0);
  EXPECT_EQ(cp->GetState(), ZENTORR::DEVICE_STOPPED);
  EXPECT_TRUE(probe->heard.WaitFor("complete", 5));
  EXPECT_FALSE(log.HasPrefix(3, "1 of the control point's request threads still run"));
  for (int i = 0; i < 100 && probe->Refs() != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(probe->Refs(), 1);
}

// A look-up whose description never comes (30 s) or whose search nobody answers (22 s) is ended
// by the stop, and hears so before the stop returns.
TEST_F(ControlPointNetworkTest, AStopEndsTheLookUpsUnderWayRatherThanWaitingThemOut) {
  DeadPeer silent(DeadPeer::kSilent);
  ASSERT_TRUE(silent.Ok());
  StartPoint();
  Held<Probe> sink(new Probe({IDeviceAgentAsync::kInterfaceId}));
  const std::string nobody = "uuid:nobody-" + std::to_string(getpid());
  cp->GetDeviceAgent("uuid:silent", silent.Url().c_str(), sink.ptr);
  cp->GetDeviceAgent(nobody.c_str(), sink.ptr, 20u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Clock::time_point start = Clock::now();
  cp->Stop();
  EXPECT_LT(SecondsSince(start), 3.0);
  EXPECT_EQ(sink->heard.Count("lookuperror uuid:silent -19"), 1);
  EXPECT_EQ(sink->heard.Count("lookuperror " + nobody + " -19"), 1);
  EXPECT_EQ(sink->Refs(), 1);
}

// A request whose answer never comes holds its target until the stop: the SDK calls back no
// unregistered client, so the stop gives the references back itself.
TEST_F(ControlPointNetworkTest, AStopGivesBackTheTargetsOfRequestsWhoseAnswersNeverCame) {
  Held<Probe> target(new Probe({IResponse::kInterfaceId}));
  {
    DeadPeer silent(DeadPeer::kSilent);
    ASSERT_TRUE(silent.Ok());
    StartPoint();
    UpnpActionRequest request;
    request.CreateRequest(sdktest::kServiceType, "Echo");
    cp->SendActionRequestAsync(silent.Url().c_str(), sdktest::kServiceType, request, target.ptr, 15);
    cp->SendSubscriptionAsync(silent.Url().c_str(), sdktest::kServiceType, 1800, target.ptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(target->Refs(), 3);
    cp->Stop();
    EXPECT_EQ(target->Refs(), 1);
  }
  // The peer gone, the SDK's workers end both requests; nobody hears of them.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(target->Refs(), 1);
  EXPECT_TRUE(target->heard.Lines().empty());
}

namespace {

/// A control point that counts the searches its timer sends before its start has reached the SDK
/// (it is among the discovery agents from then on).
class EarlySearchWatch : public ZentorrControlPoint {
 public:
  void SendSearch(const char* target, int mx, IZentorr* client, unsigned short port) override {
    {
      CZtMutexAutoLock lock(discoveryAgents.GetLock());
      if (!discoveryAgents.HasValue(this)) ++early;
    }
    ZentorrControlPoint::SendSearch(target, mx, client, port);
  }
  std::atomic<int> early{0};
};

}  // namespace

// The search for missing system devices that a start arms belongs to that start: stopped before
// it ran, the next start must not run it before its own SDK client is there (ThreadSanitizer sees
// the client handle read while the start writes it). A stop right after its start leaves it armed
// often, not always, hence the rounds.
TEST_F(ControlPointNetworkTest, AStopDisarmsWhatItsStartLeftForTheTimer) {
  Held<EarlySearchWatch> watched(new EarlySearchWatch());
  watched->Create(nullptr, tmp.Path("WatchedPublic").c_str(), tmp.Path("WatchedPrivate").c_str());
  for (int round = 0; round < 12; ++round) {
    watched->Start("127.0.0.1", 0, &config);
    watched->Stop();
  }
  EXPECT_EQ(watched->early.load(), 0);
}

TEST_F(ControlPointNetworkTest, AStoppedControlPointStartsNoRequestThreadUntilItsNextStart) {
  StartPoint();
  cp->Stop();
  Held<Probe> sink(new Probe({IDeviceAgentAsync::kInterfaceId, IDiscovery::kInterfaceId}));
  EXPECT_EQ(zttest::FaultFrom([&] {
              cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str(), sink.ptr);
            }).code,
            -6);
  auto* info = new ZentorrControlPoint::SearchInfo();
  info->client.RawPtrAssign(sink.ptr, 1);
  EXPECT_EQ(zttest::FaultFrom([&] { cp->StartSearchResponseThread(info); }).code, -6);
  EXPECT_EQ(sink->Refs(), 1);
  EXPECT_TRUE(sink->heard.Lines().empty());
  StartPoint();
  cp->GetDeviceAgent(udn.c_str(), (base + "/desc.xml").c_str(), sink.ptr);
  EXPECT_TRUE(sink->heard.WaitFor("agent " + udn, 10));
}

// Synchronous calls take no agent lock: a caller may set the user id or a URL
// while other threads' calls read them (ThreadSanitizer sees any unguarded
// text here).
TEST(ServiceAgentTextsTest, TextsAreSetWhileOtherThreadsReadThem) {
  Held<ServiceAgent> agent(new ServiceAgent(nullptr, "schemas-varno-com", "Test", "1"));
  const std::string longId(100, 'u');
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      agent->SetUserID(i % 2 == 0 ? longId.c_str() : "7");
      agent->SetControlURL(i % 2 == 0 ? "http://127.0.0.1:1/a-control-url-long-enough-to-be-allocated" : "");
    }
  });
  int odd = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = agent->GetUserID();
    const std::string url = agent->GetControlURL();
    if (id != "0" && id != "7" && id != longId) ++odd;
    if (!url.empty() && url.back() != 'd') ++odd;
  }
  writer.join();
  EXPECT_EQ(odd, 0);
}
