// RemoteUIConfigurationTest.cpp: the remote-UI configuration service's entry and its two actions,
// on a device of the device runtime reached through its dispatch.
#include "HostTestSupport.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUdn = "uuid:remote-ui-console";
constexpr const char* kType = "urn:schemas-varno-com:service:RemoteUIConfiguration:1";
// Not a monitor's: the service never reads its id.
constexpr const char* kId = "urn:varno-com:serviceId:RemoteUIConfiguration";

typedef int (*NewService)(ZentorrDevice*, const char*, ZentorrService**);

/// The service alone on a root device made from a description of the case's own.
class RemoteUIConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.Write(
        "Public/Device.xml", hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:Decoder:1",
                                                                    kUdn, hosttest::Service(kType, kId))));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    ZentorrService* service = device->GetService(kId, 0, 0);
    ASSERT_NE(service, nullptr) << "the plug-in was not loaded by its type";
    service->Start();
    service->Release(-1);
  }
  void TearDown() override {
    if (device != nullptr) device->Release(-1);
  }

  std::unique_ptr<zttest::ServiceRequest> Call(const std::string& action,
                                               const zttest::ServiceRequest::Arguments& arguments = {}) {
    auto request = std::make_unique<zttest::ServiceRequest>(kUdn, kType, kId, action, arguments);
    request->Dispatch(*device);
    return request;
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  ZentorrDevice* device = nullptr;
};

}  // namespace

TEST_F(RemoteUIConfigurationTest, EntryChecksTheUrnAndClearsItsOutputFirst) {
  const NewService entry =
      hosttest::Entry<NewService>("UpnpRemoteUIConfiguration.so", "NewRemoteUIConfiguration");
  const struct {
    const char* urn;
    int result;
  } kCases[] = {
      {"urn:schemas-varno-com:service:RemoteUIConfiguration:1", 1},
      {"urn:schemas-varno-com:service:RemoteUIConfiguration:2", -15},
      {"urn:schemas-other-com:service:RemoteUIConfiguration:1", -13},
      {"urn:schemas-varno-com:service:MonitorConfiguration:1", -14},
      {"urn:schemas-varno-com:service:remoteuiconfiguration:1", -14},
      {"RemoteUIConfiguration", -11},
      {nullptr, -11},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.urn != nullptr ? c.urn : "(null)");
    ZentorrService* made = reinterpret_cast<ZentorrService*>(0x1);
    EXPECT_EQ(entry(device, c.urn, &made), c.result);
    if (c.result == 1) {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->GetURN(), kType);
      made->Release(-1);
    } else {
      EXPECT_EQ(made, nullptr);
    }
  }
  // No place for the service: refused instead of written through.
  EXPECT_EQ(entry(device, kType, nullptr), -6);
}

TEST_F(RemoteUIConfigurationTest, ConfigurationIsAcceptedButNeverKept) {
  auto first = Call("GetConfiguration");
  ASSERT_TRUE(first->HasResponse());
  EXPECT_EQ(first->ResponseName(), "GetConfigurationResponse");
  EXPECT_EQ(first->ResponseNamespace(), kType);
  EXPECT_EQ(first->ResponseArgumentNames(), std::vector<std::string>{"configuration"});
  EXPECT_EQ(first->Response("configuration"), "");

  for (const zttest::ServiceRequest::Arguments& arguments :
       {zttest::ServiceRequest::Arguments{{"configuration", "<ui theme=\"dark\"/>"}},
        zttest::ServiceRequest::Arguments{}}) {
    SCOPED_TRACE(arguments.size());
    auto set = Call("SetConfiguration", arguments);
    ASSERT_TRUE(set->HasResponse());
    EXPECT_EQ(set->ErrorCode(), 0);
    EXPECT_EQ(set->ResponseName(), "SetConfigurationResponse");
    EXPECT_TRUE(set->ResponseArgumentNames().empty());
    EXPECT_EQ(Call("GetConfiguration")->Response("configuration"), "");
  }
}

TEST_F(RemoteUIConfigurationTest, OtherActionsAreRefusedAsInvalid) {
  for (const char* action : {"getConfiguration", "SETCONFIGURATION", "GetConfigurations", "Identify"}) {
    SCOPED_TRACE(action);
    auto reply = Call(action);
    EXPECT_FALSE(reply->HasResponse());
    EXPECT_EQ(reply->ErrorCode(), 401);
    EXPECT_EQ(reply->ErrorText(), "Invalid Action");
  }
}
