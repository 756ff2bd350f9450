// UpnpSubscriptionRequestTest.cpp: subscription requests to hosted services and the service callback base.
#include "System/UpnpSubscriptionRequest.h"

#include "System/RkUpnpService.h"

#include "UpnpSdk.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <string>

// Getters on an unbound request answer an empty string instead of throwing.
TEST(UpnpSubscriptionRequestTest, ReadsTheRecordAndAnswersEmptyWhenUnbound) {
  UpnpSubscriptionRequest request;
  EXPECT_EQ(request.GetSID(), "");
  EXPECT_EQ(request.GetServiceID(), "");
  EXPECT_EQ(request.GetDeviceUDN(), "");

  char serviceId[] = "urn:varno-com:serviceId:Alarm-1";
  Upnp_Subscription_Request record = {};
  record.ServiceId = serviceId;
  record.UDN = nullptr;
  // copy() writes the 8 characters without a terminator; the zeroed record supplies it.
  std::string("uuid:sub").copy(record.Sid, 8);
  request.SetUpnpMessage(&record);
  EXPECT_EQ(request.GetSID(), "uuid:sub");
  EXPECT_EQ(request.GetServiceID(), serviceId);
  // A null text in a bound record also reads as empty.
  EXPECT_EQ(request.GetDeviceUDN(), "");

  // A refused null leaves the earlier binding in place.
  zttest::Fault f = zttest::FaultFrom([&] { request.SetUpnpMessage(nullptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(request.GetUpnpMessage(), &record);
  // Create and Free do not detach a record that was bound from outside.
  request.Create();
  request.Free();
  EXPECT_EQ(request.GetSID(), "uuid:sub");
}

TEST(UpnpSubscriptionRequestTest, SettersKeepWithinTheRecord) {
  char serviceId[] = "urn:varno-com:serviceId:Alarm-1";
  Upnp_Subscription_Request record = {};
  record.ServiceId = serviceId;
  UpnpSubscriptionRequest request;
  // Unlike the getters, a setter needs a bound record. Without one it fails with -9 and names
  // itself in the second parameter.
  zttest::Fault f = zttest::FaultFrom([&] { request.SetSID("uuid:x"); });
  EXPECT_EQ(f.code, -9);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[1], "UpnpSubscriptionRequest::SetSID");
  request.SetUpnpMessage(&record);
  // The SID field holds 44 characters with its terminator, so 43 is the longest text that fits;
  // the 44-character one below is refused with -7.
  request.SetSID(std::string(43, 's').c_str());
  EXPECT_EQ(request.GetSID(), std::string(43, 's'));
  for (const char* bad :
       {static_cast<const char*>(nullptr), "uuid:44-characters-is-one-too-many-for-a-sid"}) {
    f = zttest::FaultFrom([&] { request.SetSID(bad); });
    EXPECT_EQ(f.code, -7);
  }
  // The service id is written into the caller's existing text, so a shorter one fits and the
  // 38-character one below does not fit the 31 characters there were at first.
  request.SetServiceID("urn:short");
  EXPECT_EQ(request.GetServiceID(), "urn:short");
  f = zttest::FaultFrom([&] { request.SetServiceID("urn:varno-com:serviceId:Alarm-1-longer"); });
  EXPECT_EQ(f.code, -7);
  f = zttest::FaultFrom([&] { request.SetDeviceUDN("uuid:x"); });  // no UDN text to write into
  EXPECT_EQ(f.code, -7);
}

TEST(UpnpSubscriptionRequestTest, DefaultServiceCallbackDoesNothing) {
  // Implements only the reference counting and query methods, so the call below reaches the
  // inherited OnSubscriptionRequest. The unbound request shows that it gets by without a record.
  struct Service : public IRkUpnpServiceImpl {
    RK_INT32 AddRef(RK_INT32) override { return 1; }
    RK_INT32 Release(RK_INT32) override { return 1; }
    E_RESULT QueryInterface(INTERFACE_ID, INTERFACE_ZT*) override { return -2; }
    E_RESULT QueryInterface(const CRkGuid&, INTERFACE_ZT*) override { return -2; }
  } service;
  UpnpSubscriptionRequest unbound;
  IRkUpnpService& callback = service;
  callback.OnSubscriptionRequest(unbound);
  EXPECT_EQ(unbound.GetUpnpMessage(), nullptr);
}
