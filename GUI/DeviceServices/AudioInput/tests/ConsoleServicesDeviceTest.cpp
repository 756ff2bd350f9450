// ConsoleServicesDeviceTest.cpp: the stream control, decoder configuration and audio input services on
// a running device of the device runtime, beside the real main window: subscriptions over loopback
// get their initial event, the runtime's empty reply stands for the actions that leave the request
// alone, and a caller id the runtime did not verify never reaches an event.
#include "ConsoleServiceBench.h"

#include "System/DataStore.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "UpnpSdk.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace {

using namespace consoletest;  // NOLINT(google-build-using-namespace)

constexpr const char* kUdn = "uuid:console-services";
const std::string kIdPrefix = "urn:varno-com:serviceId:";
const char* const kTypes[] = {"StreamControl", "DecoderConfiguration", "AudioInput"};

std::string Urn(const std::string& type) { return "urn:schemas-varno-com:service:" + type + ":1"; }
std::string Id(const std::string& type) { return kIdPrefix + type + "-1"; }

/// The console's device with the three services of monitor 1.
std::string Description() {
  std::string services;
  for (const char* type : kTypes) {
    const std::string id = Id(type);
    services += "<service><serviceType>" + Urn(type) + "</serviceType><serviceId>" + id +
                "</serviceId><SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/" + id +
                "</controlURL><eventSubURL>/event/" + id + "</eventSubURL></service>";
  }
  return "<?xml version=\"1.0\"?>\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></"
         "specVersion><device><deviceType>urn:schemas-varno-com:device:ConsoleServicesTest:1"
         "</deviceType><friendlyName>Console</friendlyName><manufacturer>Varno</"
         "manufacturer><modelName>LMX2600"
         "</modelName><modelNumber>1</modelNumber><UDN>" +
         std::string(kUdn) + "</UDN><serviceList>" + services + "</serviceList></device></root>\n";
}

/// The events each subscription heard.
struct Heard {
  std::mutex lock;
  std::map<std::string, int> events;
  int Of(const std::string& sid) {
    std::lock_guard<std::mutex> held(lock);
    return events[sid];
  }
};

int Hear(Upnp_EventType type, void* event, void* cookie) {
  if (type != UPNP_EVENT_RECEIVED) return 0;
  auto* heard = static_cast<Heard*>(cookie);
  std::lock_guard<std::mutex> held(heard->lock);
  ++heard->events[static_cast<const Upnp_Event*>(event)->Sid];
  return 0;
}

class ConsoleServicesDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Before any thread: the case's own network where one can be made.
    zttest::EnterPrivateNetwork();
    setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(ConsoleBench::Load());
    CUtility::SetDevicesLoadedFlag();
    ConsoleBench::Write("Public/Device.xml", Description());
    ASSERT_TRUE(host.Start("Public/Device.xml", "127.0.0.1", 30000));
  }
  void TearDown() override { host.Stop(); }

  /// `action` through the running device's own dispatch, from a thread of its own.
  std::unique_ptr<zttest::ServiceRequest> Dispatch(const std::string& type, const std::string& action,
                                                   const std::string& userId = "") {
    auto request = std::make_unique<zttest::ServiceRequest>(kUdn, Urn(type), Id(type), action,
                                                            zttest::ServiceRequest::Arguments{}, userId);
    std::atomic<bool> done{false};
    std::thread sdk([&] {
      request->Dispatch(*host.Device());
      done.store(true);
    });
    EXPECT_TRUE(mainviewtest::WaitFor([&] { return done.load(); }, 30000));
    sdk.join();
    return request;
  }

  zttest::Held<devsim::SimServiceManager> manager{new devsim::SimServiceManager()};
  devsim::SimHost host{manager.ptr};
};

TEST_F(ConsoleServicesDeviceTest, EverySubscriptionGetsItsInitialEvent) {
  Heard heard;
  UpnpClient_Handle client = -1;
  ASSERT_EQ(UpnpRegisterClient(Hear, &heard, &client), UPNP_E_SUCCESS);
  for (const char* type : kTypes) {
    SCOPED_TRACE(type);
    Upnp_SID sid;
    int timeout = 60;
    ASSERT_EQ(UpnpSubscribe(client, (ZentorrDevice::urlBase + "/event/" + Id(type)).c_str(), &timeout, sid),
              UPNP_E_SUCCESS);
    EXPECT_TRUE(mainviewtest::WaitFor([&] { return heard.Of(sid) == 1; }, 10000));
    UpnpUnSubscribe(client, sid);
  }
  UpnpUnRegisterClient(client);
}

TEST_F(ConsoleServicesDeviceTest, WhatTheServicesLeaveAloneGetsTheRuntimesEmptyReply) {
  // Without a current tile the audio input counts no sessions.
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  const struct {
    const char* type;
    const char* action;
  } kCases[] = {
      {"DecoderConfiguration", "ResetConfiguration"},
      {"DecoderConfiguration", "Identify"},
      {"AudioInput", "GetActiveSessions"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    auto reply = Dispatch(c.type, c.action);
    EXPECT_EQ(reply->ErrorCode(), 0);
    EXPECT_EQ(reply->ResponseName(), std::string(c.action) + "Response");
    EXPECT_EQ(reply->ResponseNamespace(), Urn(c.type));
    EXPECT_TRUE(reply->ResponseArgumentNames().empty());
  }
}

TEST_F(ConsoleServicesDeviceTest, AnUnverifiedCallerIdNeverReachesTheEvent) {
  ConsoleBench::Recorder().Take();
  auto reply = Dispatch("StreamControl", "Pause", "forged-admin");
  EXPECT_EQ(reply->ErrorCode(), 0);
  const std::vector<Seen> seen = ConsoleBench::Recorder().Take();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].userId, QString());
  EXPECT_EQ(seen[0].ucn, QString());
}

}  // namespace
