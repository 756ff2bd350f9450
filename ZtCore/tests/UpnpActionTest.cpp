// UpnpActionTest.cpp: action documents, argument lookup and the typed argument accessors.
#include "System/UpnpAction.h"

#include "System/UpnpActionRequest.h"
#include "System/XML.h"

#include "UpnpSdk.h"
#include "UpnpTestSupport.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

constexpr const char* kLens = "urn:schemas-varno-com:service:LensControl:1";

std::string RootName(IXML_Document* doc) {
  IXML_Node* root = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(doc));
  return root ? ixmlNode_getNodeName(root) : "";
}

std::string RootAttr(IXML_Document* doc, const char* name) {
  IXML_Node* root = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(doc));
  const char* v = root ? ixmlElement_getAttribute(reinterpret_cast<IXML_Element*>(root), name) : nullptr;
  return v ? v : "";
}

// Text of the first element `name` of the request document.
std::string ArgText(UpnpActionRequest& request, const char* name) {
  std::string value;
  request.GetRequestArgument(name, value);
  return value;
}

}  // namespace

TEST(UpnpActionTest, CreatesRequestAndResponseRoots) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  request.CreateResponse(kLens, "Iris");
  Upnp_Action_Request* record = request.GetUpnpMessage();
  EXPECT_EQ(RootName(record->ActionRequest), "u:Iris");
  EXPECT_EQ(RootAttr(record->ActionRequest, "xmlns:u"), kLens);
  EXPECT_EQ(RootName(record->ActionResult), "u:IrisResponse");
  EXPECT_EQ(RootAttr(record->ActionResult, "xmlns:u"), kLens);
}

TEST(UpnpActionTest, RootCreationChecksUrnBeforeActionName) {
  const struct {
    const char* urn;
    const char* action;
    const char* arg;
  } kCases[] = {{kLens, "", "actionName"}, {"", "", "serviceURN"}, {nullptr, "Iris", "serviceURN"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arg);
    UpnpActionRequest request;
    request.Create();
    XMLDocument doc;
    doc.Create();
    zttest::Fault f = zttest::FaultFrom([&] { request.UpnpAction::CreateRequest(doc, c.urn, c.action); });
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.msg, 0x23007530u);
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(f.params[0], c.arg);
    EXPECT_EQ(f.params[1], "UpnpAction::CreateRequest");
  }
}

TEST(UpnpActionTest, TypedAddersWriteTheFrameworkTexts) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  request.AddReqInt8("i8", -5);
  request.AddReqUint64("u64", UINT64_MAX);
  request.AddReqFloat("f", 1.5f);
  request.AddReqDouble("d", 1.5);
  request.AddReqDouble("tenth", 0.1);
  request.AddReqBool("b", 7);
  request.AddRequestArgument("flag", 7);
  request.AddReqInt32("i32", -2147483647 - 1);
  request.AddReqUint16("u16", 65535);
  const struct {
    const char* name;
    const char* text;
  } kCases[] = {{"i8", "-5"},
                {"u64", "18446744073709551615"},
                {"f", "1.500000000e+00"},
                {"d", "1.5000000000000000e+00"},
                {"tenth", "1.0000000000000001e-01"},
                {"b", "1"},
                {"flag", "1"},
                {"i32", "-2147483648"},
                {"u16", "65535"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArgText(request, c.name), c.text);
  }
  int status = 0;
  EXPECT_EQ(request.GetReqInt8("i8", &status), -5);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(request.GetReqUint64("u64", &status), UINT64_MAX);
  EXPECT_DOUBLE_EQ(request.GetReqDouble("tenth", &status), 0.1);
  EXPECT_EQ(request.GetReqBool("flag", &status), 1);
  // Within text but out of the type's range: a conversion failure.
  EXPECT_EQ(request.GetReqInt8("u16", &status), 0);
  EXPECT_EQ(status, -7);
}

TEST(UpnpActionTest, Base64ArgumentsRoundTrip) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  const char bytes[] = {'a', 0, 'b', 'c'};
  request.AddReqBase64("blob", bytes, 4);
  int status = 0;
  CZtMemRef<char, 0> decoded = request.GetReqBase64("blob", &status);
  EXPECT_EQ(status, 1);
  ASSERT_NE(decoded.Ptr(), nullptr);
  EXPECT_EQ(std::string(decoded.Ptr(), 4), std::string(bytes, 4));
  CZtMemRef<char, 0> buffer = request.GetReqBase64("blob", &status);
  request.GetReqBase64("missing", buffer, &status);
  EXPECT_EQ(status, -30);
  EXPECT_EQ(buffer.Ptr(), nullptr);
}

TEST(UpnpActionTest, DuplicatesKeepOrderAndLookupFindsTheFirst) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  request.AddRequestArgument("a", "1");
  request.AddRequestArgument("b", "2");
  request.AddRequestArgument("a", "3");
  EXPECT_NE(PrintDoc(request.GetUpnpMessage()->ActionRequest).find("<a>1</a><b>2</b><a>3</a>"),
            std::string::npos);
  EXPECT_EQ(ArgText(request, "a"), "1");
  request.AddRequestArgument("empty", "");
  std::string value = "stale";
  EXPECT_EQ(request.GetRequestArgument("empty", value), 1);
  EXPECT_EQ(value, "");
}

TEST(UpnpActionTest, MissingArgumentReportsOrThrows) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  int status = 0;
  EXPECT_EQ(request.GetReqInt32("nope", &status), 0);
  EXPECT_EQ(status, -30);
  zttest::Fault f = zttest::FaultFrom([&] { request.GetReqInt32("nope", nullptr); });
  EXPECT_EQ(f.code, -30);
  EXPECT_EQ(f.msg, 0x030075DAu);
  EXPECT_EQ(f.throwLine, 1880u);
  EXPECT_EQ(f.throwFile, "UpnpAction");
  f = zttest::FaultFrom([&] { request.GetReqStr("nope", nullptr); });
  EXPECT_EQ(f.code, -30);
  EXPECT_EQ(f.throwLine, 1843u);

  std::string value = "stale";
  EXPECT_EQ(request.GetRequestArgument("nope", value), 0);
  EXPECT_EQ(value, "");
  // No response document yet: the document status, not -30.
  EXPECT_EQ(request.GetRespInt32("x", &status), 0);
  EXPECT_EQ(status, -20);
}

TEST(UpnpActionTest, ArgumentsMatchTheWholeTagName) {
  Upnp_Action_Request record = {};
  record.ActionRequest =
      ParseDoc("<u:Iris xmlns:u=\"urn:x\" xmlns:p=\"urn:p\"><p:x>1</p:x><y>2</y></u:Iris>");
  UpnpActionRequest request;
  request.SetUpnpMessage(&record);
  std::string value;
  EXPECT_EQ(request.GetRequestArgument("x", value), 0);
  EXPECT_EQ(request.GetRequestArgument("p:x", value), 1);
  EXPECT_EQ(value, "1");
  request.Free();
  ixmlDocument_free(record.ActionRequest);
}

TEST(UpnpActionTest, ObjectsTravelAsChildElementsOrEscapedText) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  LensPreset preset;
  preset.iris = 8;
  preset.label = "a&b";
  request.AddRequestArgument("preset", &preset);
  // Nested content reads as an empty text.
  EXPECT_EQ(ArgText(request, "preset"), "");

  LensPreset nested;
  EXPECT_EQ(request.GetRequestArgument("preset", &nested), 1);
  EXPECT_EQ(nested.seenElement, "preset");
  EXPECT_EQ(nested.iris, 8);
  EXPECT_EQ(nested.label, "a&b");

  request.AddRequestArgument("escaped", "<iris>4</iris><label>x &amp; y</label>");
  LensPreset escaped;
  EXPECT_EQ(request.GetRequestArgument("escaped", &escaped), 1);
  EXPECT_EQ(escaped.seenElement, "escaped");
  EXPECT_EQ(escaped.iris, 4);
  EXPECT_EQ(escaped.label, "x & y");

  int status = 0;
  request.GetReqObj("preset", nullptr, &status);
  EXPECT_EQ(status, -9);
  zttest::Fault f = zttest::FaultFrom([&] { request.GetReqObj("preset", nullptr, nullptr); });
  EXPECT_EQ(f.code, -7);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "pValue");
  request.AddRequestArgument("plain", "not xml");
  request.GetReqObj("plain", &escaped, &status);
  EXPECT_EQ(status, -30);
}

TEST(UpnpActionTest, HalfWrittenObjectIsRefused) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  LensPreset broken;
  broken.failWrite = true;
  zttest::Fault f = zttest::FaultFrom([&] { request.AddReqObj("preset", &broken); });
  EXPECT_EQ(f.code, -6);
  EXPECT_EQ(f.msg, 0x03007532u);
}

TEST(UpnpActionTest, TypedAdderFailureNamesArgumentAndAction) {
  UpnpActionRequest request;
  request.CreateRequest(kLens, "Iris");
  // No response document yet: the adder wraps GetDoc's -9.
  zttest::Fault f = zttest::FaultFrom([&] { request.AddRespInt32("level", 3); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(f.msg, 0x21007937u);
  EXPECT_EQ(f.throwLine, 1517u);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "level");
  EXPECT_EQ(f.params[1], "Iris");
  ASSERT_TRUE(f.cause);
  EXPECT_EQ(f.cause->code, -9);

  f = zttest::FaultFrom([&] { request.AddArgStr(UpnpAction::REQUEST, nullptr, "v"); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.throwLine, 1372u);
}

TEST(UpnpActionTest, CreateArgumentNeedsARoot) {
  UpnpActionRequest request;
  XMLDocument doc;
  doc.Create();
  XMLElement out;
  zttest::Fault f = zttest::FaultFrom([&] { request.CreateArgument(doc, "x", out); });
  EXPECT_EQ(f.code, -30);
  EXPECT_EQ(f.catalogue, "System/MsgSystemUpnp");
  EXPECT_EQ(f.msg, 0x03007939u);
  f = zttest::FaultFrom([&] { request.CreateArgument(doc, nullptr, out); });
  EXPECT_EQ(f.code, -9);
}
