// UpnpActionResponseTest.cpp: completions of actions: binding, action names and the two documents.
#include "System/UpnpActionResponse.h"

#include "System/XML.h"

#include "UpnpSdk.h"
#include "UpnpTestSupport.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kLens = "urn:schemas-varno-com:service:LensControl:1";

}  // namespace

TEST(UpnpActionResponseTest, NewWrapperAnswersEmpty) {
  UpnpActionResponse response;
  EXPECT_EQ(response.GetActionName(), "");
  EXPECT_EQ(response.GetDeviceUDN(), "");
  EXPECT_EQ(response.GetServiceID(), "");
  EXPECT_FALSE(response.IsAllocated());
  EXPECT_EQ(response.GetErrorCode(), 0);
  std::string url = "x";
  response.GetControlURL(url);
  EXPECT_EQ(url, "");
  zttest::Fault f = zttest::FaultFrom([&] { response.SetErrorCode(1); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.throwLine, 226u);
}

TEST(UpnpActionResponseTest, ActionNameIsTakenAfterTheFirstColon) {
  const struct {
    const char* root;
    const char* name;
  } kCases[] = {{"u:Iris", "Iris"}, {"Iris", "Iris"}, {"a:b:c", "b:c"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.root);
    Upnp_Action_Complete record = {};
    record.ActionRequest = ParseDoc(std::string("<") + c.root + " xmlns:u=\"x\" xmlns:a=\"y\"/>");
    ASSERT_NE(record.ActionRequest, nullptr);
    UpnpActionResponse response;
    response.SetUpnpMessage(&record);
    EXPECT_EQ(response.GetActionName(), c.name);
    EXPECT_FALSE(response.IsAllocated());
    response.Free();
    ixmlDocument_free(record.ActionRequest);
  }
  UpnpActionResponse response;
  zttest::Fault f = zttest::FaultFrom([&] { response.SetUpnpMessage(nullptr); });
  EXPECT_EQ(f.code, -7);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "message");
}

TEST(UpnpActionResponseTest, RecordWithoutRequestStaysBound) {
  Upnp_Action_Complete record = {};
  UpnpActionResponse response;
  response.SetActionName("Earlier");
  zttest::Fault f = zttest::FaultFrom([&] { response.SetUpnpMessage(&record); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(response.GetUpnpMessage(), &record);
  EXPECT_EQ(response.GetActionName(), "Earlier");
}

TEST(UpnpActionResponseTest, ReadsResultAndRequestAsSent) {
  Upnp_Action_Complete record = {};
  record.ErrCode = 0;
  std::strcpy(record.CtrlUrl, "http://127.0.0.1:1/control/Lens-1");
  record.ActionRequest = ParseDoc(std::string("<u:Iris xmlns:u=\"") + kLens + "\"><level>3</level></u:Iris>");
  record.ActionResult = ParseDoc(std::string("<u:IrisResponse xmlns:u=\"") + kLens +
                                 "\"><level>4</level><asyncId>a-9</asyncId></u:IrisResponse>");
  {
    UpnpActionResponse response;
    response.SetUpnpMessage(&record);
    EXPECT_EQ(response.GetRespInt32("level", nullptr), 4);
    EXPECT_EQ(response.GetReqInt32("level", nullptr), 3);
    std::string asyncId;
    EXPECT_EQ(response.GetResponseArgument("asyncId", asyncId), 1);
    EXPECT_EQ(asyncId, "a-9");
    std::string url;
    response.GetControlURL(url);
    EXPECT_EQ(url, "http://127.0.0.1:1/control/Lens-1");
    response.SetDeviceUDN("uuid:dev");
    response.SetServiceID("sid");
    EXPECT_EQ(response.GetDeviceUDN(), "uuid:dev");
    XMLDocument header;
    zttest::Fault f = zttest::FaultFrom([&] { response.GetHeaderDocument(header); });
    EXPECT_EQ(f.code, -9);
  }
  // The borrowed documents are still the SDK's.
  ixmlDocument_free(record.ActionRequest);
  ixmlDocument_free(record.ActionResult);
}

TEST(UpnpActionResponseTest, MissingResultIsReported) {
  Upnp_Action_Complete record = {};
  record.ActionRequest = ParseDoc("<u:Iris xmlns:u=\"x\"/>");
  UpnpActionResponse response;
  response.SetUpnpMessage(&record);
  std::string value = "stale";
  EXPECT_EQ(response.GetResponseArgument("level", value), 0);
  EXPECT_EQ(value, "");
  int status = 0;
  EXPECT_EQ(response.GetRespInt32("level", &status), 0);
  EXPECT_EQ(status, -20);
  zttest::Fault f = zttest::FaultFrom([&] { response.GetRespInt32("level", nullptr); });
  EXPECT_EQ(f.code, -9);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "message->ActionResult");
  EXPECT_EQ(f.throwLine, 320u);
  ixmlDocument_free(record.ActionRequest);
}

TEST(UpnpActionResponseTest, OwnedRecordIsReleasedAndTextsSurvive) {
  UpnpActionResponse flagOnly;
  flagOnly.Create();
  EXPECT_TRUE(flagOnly.IsAllocated());
  EXPECT_EQ(flagOnly.GetUpnpMessage(), nullptr);
  flagOnly.Free();
  EXPECT_FALSE(flagOnly.IsAllocated());

  UpnpActionResponse response;
  response.SetServiceID("sid");
  response.CreateResponse(kLens, "Iris");
  response.CreateRequest(kLens, "Iris");
  EXPECT_TRUE(response.IsAllocated());
  response.AddRespInt32("level", 9);
  EXPECT_EQ(response.GetRespInt32("level", nullptr), 9);
  response.SetErrorCode(402);
  EXPECT_EQ(response.GetErrorCode(), 402);
  response.Free();
  EXPECT_EQ(response.GetUpnpMessage(), nullptr);
  EXPECT_EQ(response.GetServiceID(), "sid");
  zttest::Fault f = zttest::FaultFrom([&] { response.CreateResponse(kLens, ""); });
  EXPECT_EQ(f.code, -7);
}
