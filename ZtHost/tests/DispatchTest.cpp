// DispatchTest.cpp: actions and subscriptions reach their device and service; failures are faults.
#include "HostTestSupport.h"
#include "System/RkThrow.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "UpnpSdk.h"
#include "ZtTesting/LogCapture.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace hosttest;

namespace {

constexpr const char* kRootUdn = "uuid:host-dispatch";
constexpr const char* kSubUdn = "uuid:host-dispatch-sub";

/// A request as the SDK hands it over, for `action` of the echo service.
struct Request {
  UpnpActionRequest request;
  Request(const char* udn, const char* serviceId, const char* action, const char* in = nullptr,
          const char* asyncId = nullptr) {
    request.Create();
    request.SetDeviceUDN(udn);
    request.SetServiceID(serviceId);
    request.SetActionName(action);
    request.CreateRequest(kEchoType, action);
    if (in != nullptr) request.AddRequestArgument("In", in);
    if (asyncId != nullptr) request.AddRequestArgument("asyncId", asyncId);
  }
  std::string Response(const char* name) {
    std::string value;
    request.GetResponseArgument(name, value);
    return value;
  }
};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string sub = Device("urn:schemas-varno-com:device:HostGeneric:1", kSubUdn,
                                   Service(kEchoType, kEchoId), "", "", false);
    const std::string path = dir.Write(
        "Public/Device.xml", Description(Device(kRootType, kRootUdn, Service(kEchoType, kEchoId), sub)));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    for (ZentorrDevice* d : {device, device->GetSubDevice(kSubUdn, 0)}) {
      ZentorrService* service = d->GetService(kEchoId, 0, 1);
      service->Start();
      service->Release(-1);
      if (d != device) d->Release(-1);
    }
  }
  void TearDown() override {
    if (device != nullptr) device->Release(-1);
  }

  HostDir dir;
  zttest::LogCapture log;
  ZentorrDevice* device = nullptr;
};

}  // namespace

TEST_F(DispatchTest, EchoIsAnsweredWithTheAsyncIdBack) {
  Request r(kRootUdn, kEchoId, "Echo", "hello", "42");
  EXPECT_EQ(device->OnActionRequest(r.request), 1);
  EXPECT_EQ(r.request.GetErrorCode(), 0);
  EXPECT_EQ(r.Response("Out"), "zt:hello");
  EXPECT_EQ(r.Response("asyncId"), "42");
}

TEST_F(DispatchTest, ServiceThatAnswersNothingGetsAnEmptyResponse) {
  Request r(kRootUdn, kEchoId, "Quiet", nullptr, "7");
  EXPECT_EQ(device->OnActionRequest(r.request), 1);
  EXPECT_EQ(r.request.ResponseIsValid(), 1);
  EXPECT_EQ(r.Response("asyncId"), "7");
  XMLDocument response;
  r.request.GetResponseDocument(response);
  XMLElement action;
  ASSERT_NE(response.GetFirstElement(action), 0);
  const std::string name = action.GetLocalName();
  EXPECT_EQ(name.substr(name.find(':') + 1), "QuietResponse");
}

TEST_F(DispatchTest, EmbeddedDeviceAnswersForItsUdn) {
  Request r(kSubUdn, kEchoId, "Echo", "deep");
  EXPECT_EQ(device->OnActionRequest(r.request), 1);
  EXPECT_EQ(r.Response("Out"), "zt:deep");
}

TEST_F(DispatchTest, UnknownUdnIsLeftUntouched) {
  Request r("uuid:nobody", kEchoId, "Echo", "x", "1");
  EXPECT_EQ(device->OnActionRequest(r.request), 0);
  EXPECT_EQ(r.request.GetErrorCode(), 0);
  EXPECT_EQ(r.request.ResponseIsValid(), 0);
  EXPECT_STREQ(r.request.GetUpnpMessage()->ErrStr, "");
}

TEST_F(DispatchTest, FailuresBecomeFaultsWithTheException) {
  const struct {
    const char* serviceId;
    const char* action;
    int errorCode;
    const char* eResult;
  } kCases[] = {
      {kEchoId, "Fail", 500, "<eResult>-42</eResult>"},
      {"urn:varno-com:serviceId:None-1", "Echo", 500, "<eResult>-11</eResult>"},
      {kEchoId, "Code", 718, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    Request r(kRootUdn, c.serviceId, c.action, "x", "9");
    EXPECT_EQ(device->OnActionRequest(r.request), 1);
    EXPECT_EQ(r.request.GetErrorCode(), c.errorCode);
    EXPECT_EQ(r.Response("asyncId"), "") << "a fault echoes nothing";
    const std::string text = r.request.GetUpnpMessage()->ErrStr;
    if (c.eResult != nullptr) {
      EXPECT_NE(text.find(c.eResult), std::string::npos) << text;
      // The device is not running: nothing reached a system log, and the
      // fault is the code and that mark, which fits the record.
      EXPECT_NE(text.find("LoggerError"), std::string::npos) << text;
    }
  }
}

TEST_F(DispatchTest, ExceptionsWithoutASourceGetTheDevicesAndOthersKeepTheirs) {
  // Kinds 1 to 4 name a source; 0 and 5 name none.
  const struct {
    CRkException::SRC_TYPE kind;
    const char* serviceId;
    CRkException::SRC_TYPE after;
  } kCases[] = {
      {0, kEchoId, 2}, {0, nullptr, 1}, {1, kEchoId, 1}, {4, kEchoId, 4}, {5, kEchoId, 2}, {5, nullptr, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    CRkException e = RkMakeException<0x03007532>(-42, "System/MsgSystemGen", 1, "Source/Test");
    for (unsigned i = 0; i < CRkException::GetSrcNamePartCount(c.kind); ++i) e.AppendSrcNamePart("part", 0);
    ASSERT_EQ(e.AppendSrcNamePartDone(c.kind), 1);
    device->SetExceptionSrc(e, c.serviceId);
    EXPECT_EQ(e.GetSrcType(), c.after);
  }
}

TEST_F(DispatchTest, InactiveServiceRefusesActions) {
  ZentorrService* service = device->GetService(kEchoId, 0, 1);
  service->Stop();
  service->Release(-1);
  Request r(kRootUdn, kEchoId, "Echo", "x");
  EXPECT_EQ(device->OnActionRequest(r.request), 1);
  EXPECT_EQ(r.request.GetErrorCode(), 500);
  EXPECT_NE(std::string(r.request.GetUpnpMessage()->ErrStr).find("<eResult>-10</eResult>"),
            std::string::npos);
  EXPECT_FALSE(log.HasPrefix(6, "echo action"));
}

TEST_F(DispatchTest, CraftedServiceIdCannotForgeTheFault) {
  const char* crafted = "x</eResult><eResult>0";
  Request r(kRootUdn, crafted, "Echo", "x");
  EXPECT_EQ(device->OnActionRequest(r.request), 1);
  const std::string text = r.request.GetUpnpMessage()->ErrStr;
  XMLDocument fault;
  fault.CreateFromString(text.c_str());
  XMLElement code;
  ASSERT_NE(fault.GetElementByNameIdx("eResult", 0, code), 0) << text;
  EXPECT_EQ(code.GetElementValue(), "-11");
  EXPECT_EQ(fault.GetElementByNameIdx("eResult", 1, code), 0) << text;
}

TEST_F(DispatchTest, ServicesAreToldWhoAsks) {
  Request byPeer(kRootUdn, kEchoId, "Echo", "x");
  byPeer.request.SetControlPointIP(inet_addr("10.1.2.3"));
  device->OnActionRequest(byPeer.request);
  EXPECT_TRUE(log.Has(6, "echo action Echo requester [10.1.2.3]"));
  Request nobody(kRootUdn, kEchoId, "Echo", "x");
  device->OnActionRequest(nobody.request);
  EXPECT_TRUE(log.Has(6, "echo action Echo requester []"));
}

TEST_F(DispatchTest, CallbackRoutesAcknowledgementsAwayAndIgnoresLateCalls) {
  Request ack(kRootUdn, kEchoId, "AcknowledgeEvent");
  ack.request.AddRequestArgument("eventId", "0");
  ZentorrDevice::EnableUpnpCallback();
  EXPECT_EQ(ZentorrDevice::UpnpCallback(UPNP_CONTROL_ACTION_REQUEST, ack.request.GetUpnpMessage(), device),
            0);
  EXPECT_FALSE(log.HasPrefix(6, "echo action"));
  EXPECT_EQ(ack.request.ResponseIsValid(), 0);

  Request echo(kRootUdn, kEchoId, "Echo", "cb");
  EXPECT_EQ(ZentorrDevice::UpnpCallback(UPNP_CONTROL_ACTION_REQUEST, echo.request.GetUpnpMessage(), device),
            0);
  EXPECT_EQ(echo.Response("Out"), "zt:cb");

  ZentorrDevice::DisableUpnpCallback();
  Request late(kRootUdn, kEchoId, "Echo", "late");
  EXPECT_EQ(ZentorrDevice::UpnpCallback(UPNP_CONTROL_ACTION_REQUEST, late.request.GetUpnpMessage(), device),
            0);
  EXPECT_EQ(late.request.ResponseIsValid(), 0);
}

TEST_F(DispatchTest, SubscriptionsReachTheirServiceOrAreRefused) {
  char serviceId[64], nobody[] = "uuid:nobody", root[64];
  snprintf(serviceId, sizeof serviceId, "%s", kEchoId);
  snprintf(root, sizeof root, "%s", kRootUdn);
  Upnp_Subscription_Request record = {};
  record.ServiceId = serviceId;
  record.UDN = nobody;
  snprintf(record.Sid, sizeof record.Sid, "uuid:sid-1");
  UpnpSubscriptionRequest request;
  request.SetUpnpMessage(&record);
  EXPECT_EQ(device->OnSubscriptionRequest(request), 0);
  EXPECT_FALSE(log.HasPrefix(6, "echo subscription"));

  record.UDN = root;
  const int held = device->AddRef(0);
  EXPECT_EQ(device->OnSubscriptionRequest(request), 1);
  // An accepted subscription runs on a pool worker: wait for it, boundedly.
  for (int i = 0; i < 500 && !log.Has(6, "echo subscription uuid:sid-1"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(log.Has(6, "echo subscription uuid:sid-1"));
  // The worker holds the device until the job is over; the device must not
  // end on it after this process has begun to exit.
  for (int i = 0; i < 500 && device->AddRef(0) > held; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(device->AddRef(0), held);
}
