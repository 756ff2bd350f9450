// ConfigurationInformationTest.cpp: the alarm-relay configuration, presentation-URL and storage-node services
// through the device's dispatch.
#include "MoreServicesSupport.h"
#include "System/AlarmRelayConfigurationSimulation.h"
#include "System/IAlarmRelayConfigurationManager.h"
#include "System/IGatewayConfigurationManager.h"
#include "System/IQVRInformationManager.h"
#include "System/IWirelessManager.h"
#include "System/InformationSimulation.h"
#include "System/QVRInfo.h"
#include "System/StringList.h"
#include "System/UpnpSubscriptionRequest.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::AlarmRelayConfigurationSimulation;
using devsim::GatewaySimulation;
using devsim::QVRInformationSimulation;
using devsim::Simulation;
using devsim::WirelessSimulation;

namespace {

class ConfigurationInformationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(alarmRelay);
    bench.manager->Attach(wireless);
    bench.manager->Attach(gateway);
    bench.manager->Attach(node);
  }
  ServiceDevice bench{true, MoreServices()};
  std::shared_ptr<AlarmRelayConfigurationSimulation> alarmRelay =
      std::make_shared<AlarmRelayConfigurationSimulation>();
  std::shared_ptr<WirelessSimulation> wireless = std::make_shared<WirelessSimulation>();
  std::shared_ptr<GatewaySimulation> gateway = std::make_shared<GatewaySimulation>();
  std::shared_ptr<QVRInformationSimulation> node = std::make_shared<QVRInformationSimulation>();
};

typedef int (*NewService)(ZentorrDevice*, const char*, ZentorrService**);

}  // namespace

TEST_F(ConfigurationInformationTest, ThePresentationUrlsComeFromTheirManagers) {
  wireless->SetUrl("http://127.0.0.1:8080/wireless?a=1&b=<2>");
  const struct {
    ServiceOf service;
    Simulation* simulation;
    std::string url;
  } kCases[] = {
      {kWireless, wireless.get(), "http://127.0.0.1:8080/wireless?a=1&b=<2>"},
      {kGateway, gateway.get(), ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.service.type);
    auto reply = bench.Call(c.service, "GetPresentationUrl");
    EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    EXPECT_EQ(reply->ResponseName(), "GetPresentationUrlResponse");
    EXPECT_EQ(reply->ResponseNamespace(), c.service.type);
    EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"presentationUrl"});
    EXPECT_EQ(reply->Response("presentationUrl"), c.url);
    EXPECT_TRUE(c.simulation->CalledWith(1, {""})) << "passed empty";
    // Refused as the frame refuses, and the manager is not called.
    c.simulation->ClearCalls();
    EXPECT_EQ(bench.Call(c.service, "GetPresentationURL")->ErrorCode(), 401);
    EXPECT_TRUE(c.simulation->Calls().empty());
  }
}

TEST_F(ConfigurationInformationTest, TheStorageNodeAnswersItsRecordAndStatus) {
  Held<QVRInfo> info(new QVRInfo());
  info->SetUDN("uuid:node-1");
  info->SetStorageCapacity(4000000000u);
  info->SetQvrVersion("2.1");
  // A record reads back whole only with its services.
  info->GetAssignedServices()->Push("Recording");
  QVRInformationSimulation::State state;
  state.info = Simulation::XmlOf(info.ptr);
  state.status = 4294967295u;
  node->Set(state);

  auto got = bench.Call(kQvrInformation, "GetQVRInfo");
  EXPECT_EQ(got->ErrorCode(), 0) << got->ErrorText();
  EXPECT_EQ(got->ResponseArgumentNames(), std::vector<std::string>{"info"});
  Held<QVRInfo> back(new QVRInfo());
  ASSERT_EQ(got->request.GetResponseArgument("info", back.ptr), 1);
  EXPECT_EQ(back->GetUDN(), "uuid:node-1");
  EXPECT_EQ(back->GetStorageCapacity(), 4000000000u);

  // Unsigned decimal, without a sign, at 2^31 and above.
  for (RK_UINT32 status : {0u, 2147483648u, 4294967295u}) {
    state.status = status;
    node->Set(state);
    auto reply = bench.Call(kQvrInformation, "GetQVRStatus");
    EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"status"});
    EXPECT_EQ(reply->Response("status"), std::to_string(status));
  }
  node->ClearCalls();
  EXPECT_EQ(bench.Call(kQvrInformation, "GetQVRInf")->ErrorCode(), 401);
  EXPECT_EQ(bench.Call(kQvrInformation, "GetQVRStatusX")->ErrorCode(), 401);
  EXPECT_TRUE(node->Calls().empty());
}

TEST_F(ConfigurationInformationTest, AMissingManagerFailsEveryRequestUnknownOnesIncluded) {
  const struct {
    ServiceOf service;
    CRkGuid iid;
    const char* action;
    std::vector<std::string> params;
    const char* source;
    unsigned line;
  } kCases[] = {
      {kAlarmRelayConfig,
       IAlarmRelayConfigurationManager::Guid(),
       "ResetConfiguration",
       {"IAlarmRelayConfigurationManager", "managerPtr"},
       "AlarmRelayConfiguration",
       102},
      {kWireless,
       IWirelessManager::Guid(),
       "Unknown",
       {"IWirelessManager", "managerPtr"},
       "WirelessConfiguration",
       102},
      {kGateway,
       IGatewayConfigurationManager::Guid(),
       "Unknown",
       {"IGatewayConfigurationManager", "managerPtr"},
       "GatewayConfiguration",
       100},
      {kQvrInformation,
       IQVRInformationManager::Guid(),
       "Unknown",
       {"IQVRInformationManager", "iQvrInformationManager"},
       "QVRInformation",
       189},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    bench.manager->Detach(c.iid);
    const zttest::Fault missing = bench.Throw(c.service, c.action);
    EXPECT_EQ(missing.code, -1);
    EXPECT_EQ(missing.msg, 0x23007537u);
    EXPECT_EQ(missing.params, c.params);
    EXPECT_EQ(missing.throwFile, c.source);
    EXPECT_EQ(missing.throwLine, c.line);
    EXPECT_EQ(bench.Call(c.service, c.action)->ErrorCode(), 500);
  }
  // Nothing is kept: once back, the next request finds the manager.
  bench.manager->Attach(wireless);
  EXPECT_EQ(bench.Call(kWireless, "GetPresentationUrl")->ErrorCode(), 0);
}

TEST_F(ConfigurationInformationTest, TheStorageNodeEntryHasChecksOfItsOwn) {
  const NewService entry = hosttest::Entry<NewService>("UpnpQVRInformation.so", "NewQVRInformation");
  const struct {
    const char* urn;
    int result;
  } kCases[] = {
      {"urn:schemas-varno-com:service:QVRInformation:1", 1},
      {"urn:schemas-varno-com:device:QVRInformation:1", -14},
      {"urn:schemas-varno-com:service:QVRInformations:1", -14},
      {"urn:schemas-other-com:service:QVRInformation:1", -13},
      {"urn:schemas-varno-com:service:QVRInformation:2", -15},
      {"not a urn", -11},
      {nullptr, -9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.urn != nullptr ? c.urn : "null");
    ZentorrService* made = reinterpret_cast<ZentorrService*>(0x1);
    EXPECT_EQ(entry(bench.device, c.urn, &made), c.result);
    if (c.result == 1) {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->GetURN(), "urn:schemas-varno-com:service:QVRInformation:1");
      made->Release(-1);
    } else {
      EXPECT_EQ(made, nullptr) << "cleared before the checks";
    }
  }
  ZentorrService* untouched = reinterpret_cast<ZentorrService*>(0x1);
  EXPECT_EQ(entry(nullptr, "urn:schemas-varno-com:service:QVRInformation:1", &untouched), -9);
  EXPECT_EQ(untouched, reinterpret_cast<ZentorrService*>(0x1));
  EXPECT_EQ(entry(bench.device, "urn:schemas-varno-com:service:QVRInformation:1", nullptr), -9);

  // The frame's entries accept the kind "device".
  const NewService wirelessEntry =
      hosttest::Entry<NewService>("UpnpWirelessConfiguration.so", "NewWirelessConfiguration");
  ZentorrService* made = nullptr;
  EXPECT_EQ(wirelessEntry(bench.device, "urn:schemas-varno-com:device:WirelessConfiguration:1", &made), 1);
  if (made != nullptr) made->Release(-1);
}

TEST(MoreServicesNoManagerTest, ADeviceWithoutServiceManagerFailsActionsAndSubscriptions) {
  ServiceDevice bench(false, MoreServices());
  ASSERT_TRUE(bench.dir.Ok());
  const struct {
    ServiceOf service;
    const char* type;
    unsigned actionLine;
    unsigned subscriptionLine;
  } kCases[] = {
      {kAlarmRelayConfig, "AlarmRelayConfiguration", 96, 140},
      {kWireless, "WirelessConfiguration", 95, 117},
      {kGateway, "GatewayConfiguration", 93, 115},
      {kQvrInformation, "QVRInformation", 180, 223},
      {kRecordingSchedule, "RecordingSchedule", 95, 227},
      {kScriptControl, "ScriptControl", 94, 239},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    const zttest::Fault fault = bench.Throw(c.service, "Unknown");
    EXPECT_EQ(fault.code, -1);
    EXPECT_EQ(fault.msg, 0x11007936u);
    EXPECT_EQ(fault.params, std::vector<std::string>{c.type});
    EXPECT_EQ(fault.throwFile, c.type);
    EXPECT_EQ(fault.throwLine, c.actionLine);

    ZentorrService* service = bench.device->GetService(c.service.id, 0, 1);
    ASSERT_NE(service, nullptr);
    UpnpSubscriptionRequest subscription;
    const zttest::Fault refused = zttest::FaultFrom([&] { service->OnSubscriptionRequest(subscription); });
    service->Release(-1);
    EXPECT_EQ(refused.msg, 0x11007936u);
    EXPECT_EQ(refused.throwFile, c.type);
    EXPECT_EQ(refused.throwLine, c.subscriptionLine);
  }
}
