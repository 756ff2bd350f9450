// AppDeviceSecurityTest.cpp: the console device with its security on: a request whose "userID" no
// verified signature stands behind is refused by the runtime before any of its services runs.
#include "AppDevice.h"
#include "GuiTesting/GuiTestHost.h"
#include "HostTestSupport.h"
#include "System/Factory.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrPermissions.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/SigningKeys.h"
#include "System/ZentorrService.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace hosttest;

namespace {

constexpr const char* kConsoleType = "urn:schemas-varno-com:device:Console:1";
constexpr const char* kMonitorUdn = "uuid:console-sec-monitor-1";

// Rules that would let user 7 run anything: only the runtime's check of the signer stands between
// a forged id and the service.
class AllowSeven : public IPermissionQuery {
 public:
  int queries = 0;
  int GetPermission(const char* user, const char*, const char*, int* priority) override {
    ++queries;
    if (std::string(user) != "7") return 0;
    *priority = 2;
    return 1;
  }
  int CheckPermission(int priority) override { return ZentorrPermissions::DefaultCheckPermission(priority); }
  int CheckPriority(int caller, int holder) override {
    return ZentorrPermissions::DefaultCheckPriority(caller, holder);
  }
};

class ConsoleDeviceSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE)));
    ASSERT_TRUE(dir.Ok());
    // The console's tree, with the tests' echo service standing in for a monitor's service.
    const std::string monitor =
        Device("urn:schemas-varno-com:device:Monitor:1", kMonitorUdn, Service(kEchoType, kEchoId));
    const std::string path = dir.Write(
        "Public/Decoder.xml", Description(Device(kConsoleType, "uuid:console-sec-root", "", monitor)));
    device = CConsoleDevice::Instance();
    device->Create(path.c_str(), nullptr);
    ZentorrDevice* sub = device->GetSubDevice(kMonitorUdn, 1);
    ASSERT_NE(sub, nullptr);
    ZentorrService* service = sub->GetService(kEchoId, 0, 1);
    service->Start();
    service->Release(-1);
    sub->Release(-1);
    device->GetPermissions()->SetPermissionQuery(&query);
    device->GetPermissions()->Enable();

    ZentorrSecurity& security = ZentorrControlPoint::security;
    zttest::UseOwnKeyAsPeers(security, "uuid:console-sec-own", "uuid:console-sec-peer");
  }
  void TearDown() override {
    ZentorrControlPoint::security.Reset();
    if (device != nullptr) {
      device->GetPermissions()->Disable(0);
      device->Free();
    }
    GuiTestHost::RunPostedEvents();
  }
  void VerifyAs(const char* signer) {
    ZentorrSecurity& security = ZentorrControlPoint::security;
    security.Disable();
    security.SetUUID(signer);
    std::string message = "POST /control HTTP/1.1\r\nHOST: 127.0.0.1\r\nCONTENT-LENGTH: 0\r\n\r\n";
    ASSERT_EQ(security.InsertSecurityPragma(message), 1);
    security.SetUUID("uuid:console-sec-own");
    security.Enable(1);
    ASSERT_EQ(security.ValidateSecurityPragma(message.c_str()), 1);
  }
  int Run(const char* user, std::string* out) {
    UpnpActionRequest request;
    request.Create();
    request.SetDeviceUDN(kMonitorUdn);
    request.SetServiceID(kEchoId);
    request.SetActionName("Echo");
    request.CreateRequest(kEchoType, "Echo");
    request.AddRequestArgument("In", "x");
    request.SetUserID(user);
    device->OnActionRequest(request);
    out->clear();
    request.GetResponseArgument("Out", *out);
    return request.GetErrorCode();
  }
  bool ServiceRan() const { return log.HasPrefix(6, "echo action Echo"); }

  HostDir dir;
  zttest::LogCapture log;
  AllowSeven query;
  CConsoleDevice* device = nullptr;
};

TEST_F(ConsoleDeviceSecurityTest, AForgedUserIdIsRefusedBeforeAnyServiceRuns) {
  ZentorrSecurity::ClearVerifiedSender();
  std::string out;
  EXPECT_EQ(Run("7", &out), 500);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(ServiceRan());
  EXPECT_EQ(query.queries, 0) << "an unverified id is never even looked up";

  // The same id behind a peer's verified signature runs.
  VerifyAs("uuid:console-sec-peer");
  EXPECT_EQ(Run("7", &out), 0);
  EXPECT_EQ(out, "zt:x");
  EXPECT_TRUE(ServiceRan());
}

}  // namespace
