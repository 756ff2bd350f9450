// NetworkTest.cpp: a device found by outside tools, controlled and evented over UPnP.
//
// The device runs on loopback (the SDK layer's own client and gssdp-discover),
// or on the host end of a veth pair for Debian's pupnp, which refuses
// loopback and runs in a network namespace the test makes (root only).
#include "HostTestSupport.h"
#include "SdkTestUtil.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "SystemLogAnswer.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/LinePeer.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/Netns.h"
#include "ZtTesting/PrivateNetwork.h"
#include "UpnpSdk.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace hosttest;

namespace {

// A device type of these tests alone, so that searches on a shared host
// find no other helper's device.
const std::string kNetType = "urn:schemas-varno-com:device:HostNetTest" + std::to_string(getpid()) + ":1";

bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

/// A root device with the echo service, running on `address` until the test ends.
class NetworkTest : public ::testing::Test {
 protected:
  // A configured system-manager address that nothing answers: the start
  // skips its ten-second search for one. Set before any thread exists.
  void SetUp() override {
    ASSERT_EQ(setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1), 0);  // NOLINT(concurrency-mt-unsafe)
  }
  void Launch(const std::string& address) {
    ASSERT_TRUE(dir.Ok());
    // On loopback in a network of the case's own; in one (also one a case
    // made for its namespace pair) the device's own records fail at once
    // instead of searching for a system log until the stop. Before the
    // device's threads start.
    if (address == "127.0.0.1") zttest::EnterPrivateNetwork();
    if (InOwnNetwork())
      systemLog = std::make_unique<SystemLogAnswer>(SystemLogAnswer::kUnreachable, address.c_str());
    udn = "uuid:zthost-net-" + std::to_string(getpid());
    const std::string path =
        dir.Write("Public/Device.xml", Description(Device(kNetType, udn, Service(kEchoType, kEchoId))));
    device = new ZentorrDevice();
    ZentorrDevice* d = device;
    run = std::async(std::launch::async,
                     [d, path, address] { return d->Run(path.c_str(), address.c_str(), 0, nullptr); });
    ASSERT_TRUE(WaitFor([this] { return log.HasPrefix(6, "Varno Device Started"); }, 30));
    service = device->GetService(kEchoId, 0, 1);
  }
  void TearDown() override {
    if (service != nullptr) service->Release(-1);
    if (device != nullptr) {
      device->Shutdown(0);
      if (run.valid()) {
        EXPECT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(run.get(), 0);
      }
      device->Release(-1);
    }
  }
  /// Sends an event of the echo service with "Value" = `value`.
  void Emit(const std::string& value) {
    UpnpEventNotification event;
    event.Create();
    event.AddVariable("Value", value.c_str());
    event.SetRequireAcknowledge(1);
    service->SendEventNotification(event);
  }

  HostDir dir;
  zttest::LogCapture log;
  std::unique_ptr<SystemLogAnswer> systemLog;
  ZentorrDevice* device = nullptr;
  ZentorrService* service = nullptr;
  std::future<int> run;
  std::string udn;
};

std::string Url(const std::string& path) { return ZentorrDevice::urlBase + path; }

// Matches an event heard whose text is `text`.
std::function<bool(const sdktest::Seen&)> EventOf(const std::string& text) {
  return [text](const sdktest::Seen& s) { return s.type == UPNP_EVENT_RECEIVED && s.text == text; };
}

}  // namespace

TEST_F(NetworkTest, GssdpDiscoverFindsTheDevice) {
  bool ran = false;
  zttest::RunCommand("command -v gssdp-discover", &ran);
  if (!ran) GTEST_SKIP() << "gssdp-discover is not installed";
  Launch("127.0.0.1");
  const std::string out = zttest::RunCommand("gssdp-discover -i lo -n 4 -t " + kNetType + " 2>&1", &ran);
  EXPECT_NE(out.find(udn), std::string::npos) << out;
  EXPECT_NE(out.find(ZentorrDevice::runtimeLocation), std::string::npos) << out;
}

TEST_F(NetworkTest, ControlPointCallsSubscribesAndHearsEvents) {
  Launch("127.0.0.1");
  sdktest::Recorder seen;
  UpnpClient_Handle client = -1;
  ASSERT_EQ(UpnpRegisterClient(sdktest::ClientCallback, &seen, &client), UPNP_E_SUCCESS);
  const std::string control = Url(std::string("/control/") + kEchoId);
  const std::string events = Url(std::string("/event/") + kEchoId);

  IXML_Document* action = nullptr;
  ixmlParseBufferEx(
      (std::string("<u:Echo xmlns:u=\"") + kEchoType + "\"><In>hi</In><asyncId>5</asyncId></u:Echo>").c_str(),
      &action);
  IXML_Document* response = nullptr;
  EXPECT_EQ(UpnpSendAction(client, control.c_str(), kEchoType, nullptr, action, &response), UPNP_E_SUCCESS);
  EXPECT_EQ(sdktest::FirstText(response, "Out"), "zt:hi");
  EXPECT_EQ(sdktest::FirstText(response, "asyncId"), "5");
  ixmlDocument_free(action);
  ixmlDocument_free(response);

  int timeout = 60;
  Upnp_SID sid;
  ASSERT_EQ(UpnpSubscribe(client, events.c_str(), &timeout, sid), UPNP_E_SUCCESS);
  EXPECT_TRUE(seen.WaitFor(EventOf("zt-initial"), nullptr, 10));
  Emit("changed");
  EXPECT_TRUE(seen.WaitFor(EventOf("changed"), nullptr, 10));

  // The receiver's acknowledgement is taken without a service seeing it.
  IXML_Document* ack = nullptr;
  ixmlParseBufferEx((std::string("<u:AcknowledgeEvent xmlns:u=\"") + kEchoType +
                     "\"><eventId>0</eventId></u:AcknowledgeEvent>")
                        .c_str(),
                    &ack);
  IXML_Document* ackResponse = nullptr;
  UpnpSendAction(client, control.c_str(), kEchoType, nullptr, ack, &ackResponse);
  ixmlDocument_free(ack);
  ixmlDocument_free(ackResponse);
  EXPECT_FALSE(log.Has(6, "echo action AcknowledgeEvent requester [127.0.0.1]"));
  UpnpUnSubscribe(client, sid);
  UpnpUnRegisterClient(client);
}

// An event raised before a control point subscribed and sent by the queue after the subscription
// came: the subscription's initial event holds it already, and the older event would take back what
// that told, so it is not sent; one raised after the subscription is.
TEST_F(NetworkTest, AQueuedEventRaisedBeforeASubscriptionIsNotSentToIt) {
  Launch("127.0.0.1");
  sdktest::Recorder seen;
  UpnpClient_Handle client = -1;
  ASSERT_EQ(UpnpRegisterClient(sdktest::ClientCallback, &seen, &client), UPNP_E_SUCCESS);
  const std::string events = Url(std::string("/event/") + kEchoId);
  // The queue's passes skip an inactive device: the event waits in the queue meanwhile.
  device->SetActive(0);
  Emit("older");
  int timeout = 60;
  Upnp_SID sid;
  ASSERT_EQ(UpnpSubscribe(client, events.c_str(), &timeout, sid), UPNP_E_SUCCESS);
  EXPECT_TRUE(seen.WaitFor(EventOf("zt-initial"), nullptr, 10));
  device->SetActive(1);
  Emit("newer");
  // One pass sends both, the older first.
  EXPECT_TRUE(seen.WaitFor(EventOf("newer"), nullptr, 10));
  EXPECT_EQ(seen.Count(EventOf("older")), 0);
  UpnpUnSubscribe(client, sid);
  UpnpUnRegisterClient(client);
}

TEST_F(NetworkTest, PupnpControlPointFindsCallsAndHearsTheDevice) {
  if (std::string(ZT_PUPNP_PEER).empty()) GTEST_SKIP() << "pupnp is not installed";
  // The namespace pair is made from a network of the case's own.
  zttest::EnterPrivateNetwork();
  zttest::Netns net;
  if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
  Launch(net.hostIp);
  zttest::LinePeer peer;
  ASSERT_TRUE(peer.Start(net.InNamespace({ZT_PUPNP_PEER, "cp", net.peerIf, kNetType})));
  std::string line;
  ASSERT_TRUE(peer.WaitLine("FOUND", &line, 30)) << peer.All();
  ASSERT_TRUE(peer.WaitLine("ACTION", &line, 15)) << peer.All();
  EXPECT_EQ(line, "ACTION 0 zt:from-pupnp");
  ASSERT_TRUE(peer.WaitLine("SUBSCRIBED", &line, 15)) << peer.All();
  EXPECT_EQ(line.rfind("SUBSCRIBED 0 uuid:", 0), 0u) << line;
  ASSERT_TRUE(peer.WaitLine("EVENT 0 zt-initial", &line, 10)) << peer.All();
  int ticks = 0;
  EXPECT_TRUE(peer.WaitLine("EVENT 1 zt-changed", &line, 10, [&] {
    if (++ticks % 10 == 1) Emit("zt-changed");
  })) << peer.All();
}

TEST_F(NetworkTest, FrameworkControlPointGetsAnswersAndFaults) {
  Launch("127.0.0.1");
  ZentorrControlPoint* cp = device->GetControlPoint();
  ASSERT_NE(cp, nullptr);
  const std::string control = Url(std::string("/control/") + kEchoId);

  UpnpActionRequest echo;
  echo.Create();
  echo.CreateRequest(kEchoType, "Echo");
  echo.AddRequestArgument("In", "cp");
  cp->SendActionRequestSync(control.c_str(), kEchoType, echo, 10);
  std::string out;
  echo.GetResponseArgument("Out", out);
  EXPECT_EQ(out, "zt:cp");

  // The device's exception comes back whole enough to be thrown again.
  UpnpActionRequest fail;
  fail.Create();
  fail.CreateRequest(kEchoType, "Fail");
  try {
    cp->SendActionRequestSync(control.c_str(), kEchoType, fail, 10);
    ADD_FAILURE() << "no fault";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -42);
  }
  cp->Release(-1);
}
