// UpnpActionRequestTest.cpp: building, rendering, rebuilding and answering action requests.
#include "System/UpnpActionRequest.h"

#include "System/XML.h"

#include "UpnpSdk.h"
#include "UpnpTestSupport.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>

namespace {

constexpr const char* kLens = "urn:schemas-varno-com:service:LensControl:1";
constexpr const char* kControlUrl = "http://127.0.0.1:49152/control/LensControl-1";

std::string Repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

TEST(UpnpActionRequestTest, NewWrapperAnswersEmpty) {
  UpnpActionRequest request;
  EXPECT_EQ(request.GetErrorCode(), 0);
  EXPECT_EQ(request.GetControlPointIP(), 0u);
  EXPECT_EQ(request.RequestIsValid(), 0);
  EXPECT_EQ(request.GetActionName(), "");
  EXPECT_EQ(request.GetUserID(), "");
  EXPECT_FALSE(request.IsAllocated());
  request.SetErrorCode(7);  // logs only
  request.SetErrorString("x");
  std::string text = "kept";
  EXPECT_EQ(request.ToStr(kControlUrl, kLens, text), 0);
  EXPECT_EQ(text, "kept");
}

TEST(UpnpActionRequestTest, CreateRequestBuildsRecordHeaderAndRequest) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  EXPECT_TRUE(request.IsAllocated());
  EXPECT_EQ(request.RequestIsValid(), 1);
  EXPECT_EQ(request.ResponseIsValid(), 0);
  EXPECT_EQ(request.GetActionName(), "Iris");
  EXPECT_EQ(PrintDoc(request.GetUpnpMessage()->SoapHeader),
            "<ztHeader><userID></userID><UCN></UCN></ztHeader>");
  request.SetUserID("alice");
  request.SetUCN("ucn-7");
  EXPECT_EQ(request.GetUserID(), "alice");
  EXPECT_EQ(request.GetUCN(), "ucn-7");
  request.SetControlPointIP(inet_addr("10.1.2.3"));
  EXPECT_EQ(request.GetControlPointIP(), inet_addr("10.1.2.3"));
}

TEST(UpnpActionRequestTest, NameLimitsAre99Characters) {
  UpnpActionRequest ok;
  ok.CreateRequest(kLens, Repeat('a', 99).c_str());
  EXPECT_EQ(ok.GetActionName().size(), 99u);

  UpnpActionRequest tooLong;
  zttest::Fault f = zttest::FaultFrom([&] { tooLong.CreateRequest(kLens, Repeat('a', 100).c_str()); });
  EXPECT_EQ(f.code, -7);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "actionName");
  EXPECT_EQ(f.params[1], "UpnpActionRequest::SetActionName");

  UpnpActionRequest empty;
  f = zttest::FaultFrom([&] { empty.CreateRequest(kLens, ""); });
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[1], "UpnpAction::CreateRequest");

  const struct {
    const char* what;
    void (UpnpActionRequest::*set)(const char*);
  } kSetters[] = {{"serviceID", &UpnpActionRequest::SetServiceID},
                  {"deviceUDN", &UpnpActionRequest::SetDeviceUDN}};
  for (const auto& s : kSetters) {
    SCOPED_TRACE(s.what);
    (ok.*s.set)(Repeat('s', 99).c_str());
    f = zttest::FaultFrom([&] { (ok.*s.set)(Repeat('s', 100).c_str()); });
    EXPECT_EQ(f.code, -7);
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(f.params[0], s.what);
  }
  EXPECT_EQ(ok.GetServiceID(), Repeat('s', 99));
  EXPECT_EQ(ok.GetDeviceUDN(), Repeat('s', 99));
}

TEST(UpnpActionRequestTest, ErrorStringOverflowIsReplaced) {
  UpnpActionRequest request;
  request.Create();
  request.SetErrorString(Repeat('e', 179).c_str());
  EXPECT_EQ(request.GetErrorString(), Repeat('e', 179));
  request.SetErrorString(Repeat('e', 180).c_str());
  EXPECT_EQ(request.GetErrorString(), "At UpnpActionRequest::SetErrorString errorString overflow.");
  request.SetErrorString(nullptr);
  EXPECT_EQ(request.GetErrorString(), "At UpnpActionRequest::SetErrorString errorString is NULL.");
}

TEST(UpnpActionRequestTest, HeaderSettersNeedAHeader) {
  UpnpActionRequest request;
  request.Create();
  zttest::Fault f = zttest::FaultFrom([&] { request.SetUserID("alice"); });
  EXPECT_EQ(f.code, -9);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "userId");
  EXPECT_EQ(f.throwLine, 299u);
  f = zttest::FaultFrom([&] { request.SetUCN(nullptr); });
  EXPECT_EQ(f.code, -7);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "uuid");

  // A header without the element: the XML layer's fault passes unchanged.
  Upnp_Action_Request record = {};
  record.SoapHeader = ParseDoc("<ztHeader><UCN>u</UCN></ztHeader>");
  UpnpActionRequest borrowed;
  borrowed.SetUpnpMessage(&record);
  f = zttest::FaultFrom([&] { borrowed.SetUserID("alice"); });
  EXPECT_EQ(f.code, -23);
  EXPECT_EQ(borrowed.GetUserID(), "");
  EXPECT_EQ(borrowed.GetUCN(), "u");
}

TEST(UpnpActionRequestTest, GetDocReportsMissingDocumentsAndBadModes) {
  UpnpActionRequest request;
  XMLDocument doc;
  int status = 0;
  request.GetDoc(UpnpAction::REQUEST, doc, &status);
  EXPECT_EQ(status, -20);
  zttest::Fault f = zttest::FaultFrom([&] { request.GetDoc(UpnpAction::REQUEST, doc, nullptr); });
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "message");
  request.CreateRequest(kLens, "Iris");
  f = zttest::FaultFrom([&] { request.GetDoc(UpnpAction::RESPONSE, doc, nullptr); });
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "message->ActionResult");
  EXPECT_EQ(f.throwLine, 734u);
  request.GetDoc(static_cast<UpnpAction::MODE>(2), doc, &status);
  EXPECT_EQ(status, -7);
  f = zttest::FaultFrom([&] { request.GetDoc(static_cast<UpnpAction::MODE>(2), doc, nullptr); });
  EXPECT_EQ(f.code, -7);
  request.GetDoc(UpnpAction::REQUEST, doc, &status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(doc.IsEmpty());
}

// The agent side: a typed and an object argument with the framework header,
// rendered as SOAP text and rebuilt from it.
TEST(UpnpActionRequestTest, RendersAndRebuildsTheFirstArgument) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  request.SetUserID("alice");
  LensPreset preset;
  preset.iris = 11;
  preset.label = "wide & \"open\"";
  request.AddRequestArgument("preset", &preset);
  request.AddReqInt32("level", 5);
  std::string text;
  ASSERT_EQ(request.ToStr(kControlUrl, kLens, text), 1);
  EXPECT_LT(text.find("SOAPACTION:"), text.find("USER-AGENT:"));
  EXPECT_NE(text.find("<userID>alice</userID>"), std::string::npos);

  UpnpActionRequest rebuilt;
  rebuilt.CreateRequestFromString(text.c_str());
  EXPECT_EQ(rebuilt.GetActionName(), "Iris");
  EXPECT_NE(PrintDoc(rebuilt.GetUpnpMessage()->ActionRequest).find(std::string("xmlns:u=\"") + kLens + "\""),
            std::string::npos);
  LensPreset read;
  ASSERT_EQ(rebuilt.GetRequestArgument("preset", &read), 1);
  EXPECT_EQ(read.iris, 11);
  EXPECT_EQ(read.label, "wide & \"open\"");
  std::string value;
  EXPECT_EQ(rebuilt.GetRequestArgument("level", value), 0);  // only the first argument
  EXPECT_EQ(rebuilt.GetUserID(), "");                        // the header is not carried
}

TEST(UpnpActionRequestTest, RebuiltTextArgumentKeepsItsValue) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  request.AddRequestArgument("note", "a&b<c\"d'e");
  std::string text;
  ASSERT_EQ(request.ToStr(kControlUrl, kLens, text), 1);
  UpnpActionRequest rebuilt;
  rebuilt.CreateRequestFromString(text.c_str());
  std::string value;
  ASSERT_EQ(rebuilt.GetRequestArgument("note", value), 1);
  EXPECT_EQ(value, "a&b<c\"d'e");

  // An action without arguments rebuilds without one.
  UpnpActionRequest bare;
  bare.CreateRequest(kLens, "Stop");
  ASSERT_EQ(bare.ToStr(kControlUrl, kLens, text), 1);
  UpnpActionRequest bareRebuilt;
  bareRebuilt.CreateRequestFromString(text.c_str());
  EXPECT_EQ(bareRebuilt.GetActionName(), "Stop");
  EXPECT_EQ(PrintDoc(bareRebuilt.GetUpnpMessage()->ActionRequest).find("<u:Stop"), 0u);
}

TEST(UpnpActionRequestTest, MalformedRequestTextIsRefused) {
  const std::string head =
      "POST /c HTTP/1.1\r\nSOAPACTION: \"urn:schemas-varno-com:service:Lens:1#Iris\"\r\n";
  const std::string envelope =
      "\r\n<s:Envelope xmlns:s=\"s\"><s:Body><u:Iris xmlns:u=\"x\"><v>1</v></u:Iris></s:Body></s:Envelope>";
  const struct {
    std::string text;
    int code;
    unsigned line;
  } kCases[] = {{"no action line", -7, 185},
                {head + envelope, -7, 188},
                {head + "USER-AGENT: t\r\n\r\n<x/>", -21, 229},
                {"SOAPACTION: \"Lens#Iris\"\r\nUSER-AGENT: t\r\n" + envelope, -21, 229}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    UpnpActionRequest request;
    zttest::Fault f = zttest::FaultFrom([&] { request.CreateRequestFromString(c.text.c_str()); });
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.throwLine, c.line);
  }
  UpnpActionRequest request;
  zttest::Fault f = zttest::FaultFrom([&] { request.CreateRequestFromString(nullptr); });
  EXPECT_EQ(f.throwLine, 176u);
}

TEST(UpnpActionRequestTest, SdkFailureLeavesTextUnchanged) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  std::string text = "kept";
  EXPECT_EQ(request.ToStr("not a url", kLens, text), 0);
  EXPECT_EQ(text, "kept");
}

// The device side: a record handed over by the SDK is read and answered;
// the wrapper frees only the header (ASan checks that nothing else goes).
TEST(UpnpActionRequestTest, DeviceReadsBorrowedRecordAndAnswers) {
  for (bool fault : {false, true}) {
    SCOPED_TRACE(fault);
    Upnp_Action_Request record = {};
    std::strcpy(record.ActionName, "Iris");
    std::strcpy(record.ServiceID, "urn:varno-com:serviceId:LensControl-1");
    record.ActionRequest =
        ParseDoc(std::string("<u:Iris xmlns:u=\"") + kLens +
                 "\"><level>5</level><preset><iris>2</iris><label>tele</label></preset></u:Iris>");
    record.SoapHeader = ParseDoc("<ztHeader><userID>alice</userID><UCN>u-1</UCN></ztHeader>");
    {
      UpnpActionRequest request;
      request.SetUpnpMessage(&record);
      EXPECT_FALSE(request.IsAllocated());
      EXPECT_EQ(request.GetReqInt32("level", nullptr), 5);
      LensPreset preset;
      EXPECT_EQ(request.GetRequestArgument("preset", &preset), 1);
      EXPECT_EQ(preset.label, "tele");
      EXPECT_EQ(request.GetUserID(), "alice");
      EXPECT_EQ(request.GetUCN(), "u-1");
      EXPECT_EQ(request.GetServiceID(), "urn:varno-com:serviceId:LensControl-1");
      if (fault) {
        request.SetErrorCode(500);
        request.SetErrorString("<exception><eResult>-7</eResult></exception>");
      } else {
        request.CreateResponse(kLens, request.GetActionName().c_str());
        request.AddRespInt32("level", 6);
      }
    }
    EXPECT_EQ(record.SoapHeader, nullptr);
    ASSERT_NE(record.ActionRequest, nullptr);
    if (fault) {
      EXPECT_EQ(record.ErrCode, 500);
      EXPECT_STREQ(record.ErrStr, "<exception><eResult>-7</eResult></exception>");
      EXPECT_EQ(record.ActionResult, nullptr);
    } else {
      EXPECT_EQ(PrintDoc(record.ActionResult),
                std::string("<u:IrisResponse xmlns:u=\"") + kLens + "\"><level>6</level></u:IrisResponse>");
      ixmlDocument_free(record.ActionResult);
    }
    ixmlDocument_free(record.ActionRequest);
  }
}

TEST(UpnpActionRequestTest, FreeOfOwnedRecordReleasesEverything) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  request.CreateResponse(kLens, "Iris");
  request.Free();
  EXPECT_EQ(request.GetUpnpMessage(), nullptr);
  EXPECT_FALSE(request.IsAllocated());
  // The wrapper can be used again after Free.
  request.CreateRequest(kLens, "Zoom");
  EXPECT_EQ(request.GetActionName(), "Zoom");
}
