// DeviceServiceConfigurationTest.cpp: the enabling service hands its requests to the owning device's runtime.
#include "ServicesTestSupport.h"
#include "System/UpnpSubscriptionRequest.h"

#include <gtest/gtest.h>

using namespace servicestest;

namespace {

class EnablingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.dir.Ok()); }
  ServiceDevice bench;
};

}  // namespace

TEST_F(EnablingTest, EachActionQueuesItsChangeOnTheEmbeddedDeviceAndPrintsIt) {
  const struct {
    const char* action;
    const char* argument;
    std::string id;
  } kCases[] = {
      {"DisableDevice", "deviceUDN", kSubUdn},
      {"EnableDevice", "deviceUDN", kSubUdn},
      {"DisableService", "serviceId", kLens.id},
      {"EnableService", "serviceId", kLens.id},
      // Not checked here: the empty identity goes to the runtime.
      {"DisableDevice", nullptr, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    zttest::ServiceRequest::Arguments arguments;
    if (c.argument != nullptr) arguments.push_back({c.argument, c.id});
    testing::internal::CaptureStdout();
    auto reply = bench.Call(kEnabling, c.action, arguments, kSubUdn);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\n Received " + std::string(c.action) + ": " + c.id + "\n");
    EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    EXPECT_EQ(reply->ResponseName(), std::string(c.action) + "Response");
    EXPECT_EQ(reply->ResponseNamespace(), kEnabling.type);
    EXPECT_TRUE(reply->ResponseArgumentNames().empty());
  }
}

TEST_F(EnablingTest, TheRootDevicesRefusalIsTheActionsFault) {
  testing::internal::CaptureStdout();
  auto reply = bench.Call(kEnabling, "DisableService", {{"serviceId", kLens.id}});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, std::string("\n Received DisableService: ") + kLens.id + "\n");
  EXPECT_EQ(reply->ErrorCode(), 500);
  EXPECT_EQ(reply->FaultOfReply().code, -1);
  EXPECT_EQ(reply->Response("serviceId"), "");
  const zttest::Fault fault = bench.Throw(kEnabling, "EnableService", {{"serviceId", kLens.id}});
  EXPECT_EQ(fault.msg, 0x0300792Cu) << "the runtime's own refusal, unchanged";
}

TEST_F(EnablingTest, UnknownActionsAreRefusedAfterTheirNameIsPrinted) {
  testing::internal::CaptureStdout();
  auto reply = bench.Call(kEnabling, "enableDevice", {{"deviceUDN", kSubUdn}}, kSubUdn);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\n Received enableDevice: ");
  EXPECT_EQ(reply->ErrorCode(), 401);
  EXPECT_EQ(reply->ErrorText(), "Invalid Action");
}

TEST_F(EnablingTest, ASubscriptionIsNeitherRefusedNorAnswered) {
  ZentorrDevice* sub = bench.device->GetSubDevice(kSubUdn, 0);
  ASSERT_NE(sub, nullptr);
  ZentorrService* service = sub->GetService(kEnabling.id, 0, 1);
  UpnpSubscriptionRequest request;
  const size_t before = bench.log.Lines().size();
  EXPECT_NO_THROW(service->OnSubscriptionRequest(request));
  service->Release(-1);
  sub->Release(-1);
  EXPECT_EQ(bench.log.Lines().size(), before) << "nothing accepted, refused or logged";
}
