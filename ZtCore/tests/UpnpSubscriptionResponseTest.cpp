// UpnpSubscriptionResponseTest.cpp: completions of subscribe, renewal and cancellation.
#include "System/UpnpSubscriptionResponse.h"

#include "UpnpSdk.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <string>

// SID and error code have neutral answers without a record, but the timeout has none and fails
// with -9.
TEST(UpnpSubscriptionResponseTest, UnboundResponseAnswersOrRefuses) {
  UpnpSubscriptionResponse response;
  EXPECT_EQ(response.GetSID(), "");
  EXPECT_EQ(response.GetErrorCode(), 0);
  zttest::Fault f = zttest::FaultFrom([&] { response.GetTimeout(); });
  EXPECT_EQ(f.code, -9);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[1], "UpnpSubscriptionResponse::GetTimeout");
  f = zttest::FaultFrom([&] { response.SetUpnpMessage(nullptr); });
  EXPECT_EQ(f.code, -7);
}

TEST(UpnpSubscriptionResponseTest, ReadsAndWritesTheRecord) {
  Upnp_Event_Subscribe record = {};
  // Copies 6 characters without a terminator, which the zeroed record provides.
  std::string("uuid:s").copy(record.Sid, 6);
  record.ErrCode = -301;
  record.TimeOut = 1800;
  UpnpSubscriptionResponse response;
  response.SetUpnpMessage(&record);
  EXPECT_EQ(response.GetSID(), "uuid:s");
  EXPECT_EQ(response.GetErrorCode(), -301);
  EXPECT_EQ(response.GetTimeout(), 1800);
  response.SetTimeout(60);
  response.SetErrorCode(0);
  // 43 characters plus the terminator fill the field exactly; 44 are refused below with -7.
  response.SetSID(std::string(43, 'x').c_str());
  // Read from the record itself, to show that the setters write through to it.
  EXPECT_EQ(record.TimeOut, 60);
  EXPECT_EQ(record.ErrCode, 0);
  EXPECT_EQ(std::string(record.Sid), std::string(43, 'x'));
  zttest::Fault f = zttest::FaultFrom([&] { response.SetSID(std::string(44, 'x').c_str()); });
  EXPECT_EQ(f.code, -7);
  // The pair leaves the caller's record bound and unchanged, so the timeout is still 60.
  response.Create();
  response.Free();
  EXPECT_EQ(response.GetTimeout(), 60);
}
