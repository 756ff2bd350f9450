// UpnpEventNotificationTest.cpp: GENA notifications: system attributes, variables, NOTIFY text and copies.
#include "System/UpnpEventNotification.h"

#include "System/XML.h"

#include "UpnpSdk.h"
#include "UpnpTestSupport.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string DocText(UpnpEventNotification& n) { return PrintDoc(n.GetUpnpMessage()->ChangedVariables); }

const std::string kNotifyText =
    "NOTIFY /event/Alarm-1 HTTP/1.1\r\n"
    "HOST: 127.0.0.1:49152\r\n"
    "NT: upnp:event\r\n"
    "SID: uuid:1234-abcd\r\n"
    "SEQ: 17\r\n"
    "\r\n"
    "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\" status=\"-2\" requireAck=\"1\">"
    "<e:property><state>on</state></e:property></e:propertyset>";

}  // namespace

TEST(UpnpEventNotificationTest, CreateWritesTheDefaultAttributesInOrder) {
  UpnpEventNotification n;
  n.Create();
  EXPECT_TRUE(n.IsAllocated());
  EXPECT_EQ(
      DocText(n),
      "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\" osid=\"\" status=\"0\" isCombined=\"0\" "
      "requireAck=\"0\" eventURI=\"\" serviceType=\"\" deviceType=\"\"></e:propertyset>");
  EXPECT_EQ(n.GetStatus(), 0);
  EXPECT_EQ(n.GetEventId(), "");
  EXPECT_EQ(n.GetUTCEventTime(), "");
  EXPECT_EQ(n.GetSID(), "");
  EXPECT_EQ(n.GetEventKey(), 0);
}

TEST(UpnpEventNotificationTest, StatusAndFlagsReadAsTheyTravel) {
  UpnpEventNotification n;
  n.Create();
  const struct {
    const char* text;
    int status;
  } kCases[] = {{"-2", -2}, {"1", 1}, {"x", 0}, {"12ab", 12}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    n.SetArbiterAttribute("status", c.text);
    EXPECT_EQ(n.GetStatus(), c.status);
  }
  XMLAttribute status;
  ASSERT_EQ(n.GetArbiterAttribute("status", status), 1);
  XMLDocument doc;
  n.GetXMLDocument(doc);
  XMLElement root;
  ASSERT_EQ(doc.GetFirstElement(root), 1);
  root.RemoveAttribute(status);
  EXPECT_EQ(n.GetStatus(), -3);

  n.SetRequireAcknowledge(2);
  EXPECT_EQ(n.GetRequireAcknowledge(), 0);
  n.SetRequireAcknowledge(1);
  EXPECT_EQ(n.GetRequireAcknowledge(), 1);
  n.SetCombinedEvent(1);
  EXPECT_EQ(n.IsCombinedEvent(), 1);
  n.SetOriginSID("uuid:o");
  n.SetEventId("ev-1");
  n.SetServiceType("urn:s");
  n.SetDeviceType("urn:d");
  EXPECT_EQ(n.GetOriginSID(), "uuid:o");
  EXPECT_EQ(n.GetEventId(), "ev-1");
  EXPECT_EQ(n.GetServiceType(), "urn:s");
  EXPECT_EQ(n.GetDeviceType(), "urn:d");

  n.SetUTCEventTime();
  long seconds = 0;
  int millis = -1;
  EXPECT_EQ(n.GetUTCEventTime(seconds, millis), 1);
  EXPECT_GT(seconds, 1600000000L);
  EXPECT_EQ(n.GetUTCEventTime().size(), 23u);
}

TEST(UpnpEventNotificationTest, EventUriSplitsAtTheFirstSlash) {
  UpnpEventNotification n;
  n.Create();
  n.SetEventURI("uuid:dev", "urn:varno-com:serviceId:Alarm-1");
  std::string udn = "x", serviceId = "y";
  n.GetEventURI(udn, serviceId);
  EXPECT_EQ(udn, "uuid:dev");
  EXPECT_EQ(serviceId, "urn:varno-com:serviceId:Alarm-1");
  n.SetEventURI(std::string("no-slash"));
  n.GetEventURI(udn, serviceId);
  EXPECT_EQ(udn, "");
  EXPECT_EQ(serviceId, "");
}

TEST(UpnpEventNotificationTest, VariablesAreAddedRemovedAndMoved) {
  UpnpEventNotification n;
  n.Create();
  n.AddVariable("a", "1");
  n.AddVariable("b", "2");
  n.AddVariable("a", "3");
  EXPECT_EQ(n.HasVariable("a"), 1);
  EXPECT_EQ(n.RemoveVariable("a"), 1);
  std::string text;
  EXPECT_EQ(n.GetVariable("a", text), 1);
  EXPECT_EQ(text, "3");
  n.SetVariable("b", "4");
  const std::string doc = DocText(n);
  EXPECT_NE(doc.find("<e:property><a>3</a></e:property><e:property><b>4</b></e:property>"),
            std::string::npos);
  EXPECT_EQ(n.RemoveVariable("zzz"), 0);

  LensPreset preset;
  preset.iris = 5;
  preset.label = "l";
  n.AddVariable("preset", &preset);
  LensPreset read;
  EXPECT_EQ(n.GetVariable("preset", &read), 1);
  EXPECT_EQ(read.iris, 5);
  // A value that stops half way is not left in the property set.
  LensPreset broken;
  broken.failWrite = true;
  zttest::Fault f = zttest::FaultFrom([&] { n.AddVariable("broken", &broken); });
  EXPECT_EQ(f.code, -6);
  EXPECT_EQ(n.HasVariable("broken"), 0);
}

TEST(UpnpEventNotificationTest, VariableCursorWalksAndReadsObjectIds) {
  UpnpEventNotification n;
  n.Create();
  n.AddVariable("first", "x");
  XMLDocument doc;
  n.GetXMLDocument(doc);
  XMLElement root;
  ASSERT_EQ(doc.GetFirstElement(root), 1);
  root.AppendXmlStr("<e:property><obj><objId>330</objId></obj></e:property>");
  root.AppendXmlStr("<e:property><bad><objId>33x</objId></bad></e:property>");

  std::string name;
  int objId = -1;
  ASSERT_TRUE(n.GetNextVariableInfo(name, objId));
  EXPECT_EQ(name, "first");
  EXPECT_EQ(objId, 0);
  ASSERT_TRUE(n.GetNextVariableInfo(name, objId));
  EXPECT_EQ(name, "obj");
  EXPECT_EQ(objId, 330);
  ASSERT_TRUE(n.GetNextVariableInfo(name, objId));
  EXPECT_EQ(name, "bad");
  EXPECT_EQ(objId, 0);
  EXPECT_FALSE(n.GetNextVariableInfo(name, objId));
  name = "unknown";
  EXPECT_FALSE(n.GetNextVariableInfo(name, objId));
}

TEST(UpnpEventNotificationTest, SidHoldsAtMost43Characters) {
  UpnpEventNotification n;
  n.Create();
  n.SetSID(std::string(43, 's').c_str());
  EXPECT_EQ(n.GetSID(), std::string(43, 's'));
  zttest::Fault f = zttest::FaultFrom([&] { n.SetSID(std::string(44, 's').c_str()); });
  EXPECT_EQ(f.code, -7);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "sid");
  n.SetEventKey(9);
  EXPECT_EQ(n.GetEventKey(), 9);
}

TEST(UpnpEventNotificationTest, UnboundNotificationAnswersEmpty) {
  UpnpEventNotification n;
  n.SetEventKey(5);
  EXPECT_EQ(n.GetEventKey(), 0);
  EXPECT_EQ(n.GetSID(), "");
  EXPECT_EQ(n.GetStatus(), -3);
  zttest::Fault f = zttest::FaultFrom([&] { n.AddVariable("a", "1"); });
  EXPECT_EQ(f.code, -9);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[1], "UpnpEventNotification::AddVariable");
  std::string header = "h", body = "b", text = "t";
  n.ToStr(1, header, body);
  EXPECT_EQ(header, "");
  EXPECT_EQ(body, "");
  EXPECT_FALSE(n.ToStr("http://127.0.0.1:1/x", "uuid:s", 1, text));
  f = zttest::FaultFrom([&] { n.SetUpnpMessage(nullptr); });
  EXPECT_EQ(f.code, -7);
}

TEST(UpnpEventNotificationTest, RendersNotifyText) {
  UpnpEventNotification n;
  n.Create();
  n.SetSID("uuid:abc");
  n.SetEventKey(3);
  n.AddVariable("state", "on");
  std::string header, body;
  n.ToStr(1, header, body);
  EXPECT_EQ(header.rfind("NOTIFY  HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(header.find("HOST:"), std::string::npos);
  EXPECT_NE(header.find("SID: uuid:abc\r\n"), std::string::npos);
  EXPECT_NE(header.find("SEQ: 3\r\n"), std::string::npos);
  EXPECT_NE(body.find("<state>on</state>"), std::string::npos);

  std::string sdkHeader;
  n.ToStr(0, sdkHeader, body);
  n.SetDeliveryPath("/event/Alarm-1");
  n.SetHostURL("10.0.0.1:80");
  n.ToStr(1, header, body);
  EXPECT_EQ(header, "NOTIFY /event/Alarm-1 HTTP/1.1\r\nHOST: 10.0.0.1:80\r\n" + sdkHeader);

  const struct {
    const char* url;
    const char* start;
  } kCases[] = {
      {"http://127.0.0.1:49152", "NOTIFY / HTTP/1.1\r\nHOST: 127.0.0.1:49152\r\n"},
      {"http://127.0.0.1:49152/notify/x", "NOTIFY /notify/x HTTP/1.1\r\nHOST: 127.0.0.1:49152\r\n"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    std::string text;
    ASSERT_TRUE(n.ToStr(c.url, "uuid:zz", 8, text));
    EXPECT_EQ(text.rfind(c.start, 0), 0u);
    EXPECT_NE(text.find("SID: uuid:zz\r\nSEQ: 8\r\n"), std::string::npos);
  }
  std::string text = "kept";
  EXPECT_FALSE(n.ToStr("127.0.0.1:49152/x", "uuid:zz", 8, text));
}

TEST(UpnpEventNotificationTest, ReadsNotifyTextReceivedOutsideTheSdk) {
  UpnpEventNotification n;
  n.CreateFromString(kNotifyText);
  EXPECT_TRUE(n.IsAllocated());
  EXPECT_EQ(n.GetDeliveryPath(), "/event/Alarm-1");
  EXPECT_EQ(n.GetHostURL(), "127.0.0.1:49152");
  EXPECT_EQ(n.GetSID(), "uuid:1234-abcd");
  EXPECT_EQ(n.GetEventKey(), 17);
  EXPECT_EQ(n.GetStatus(), -2);
  EXPECT_EQ(n.GetRequireAcknowledge(), 1);
  std::string state;
  EXPECT_EQ(n.GetVariable("state", state), 1);
  EXPECT_EQ(state, "on");

  UpnpEventNotification twoBlanks;
  std::string text = kNotifyText;
  text.replace(0, text.find(" HTTP/"), "NOTIFY ");
  twoBlanks.CreateFromString(text);
  EXPECT_EQ(twoBlanks.GetDeliveryPath(), "");

  const struct {
    const char* drop;
    const char* item;
  } kCases[] = {{"SEQ: 17\r\n", "SEQ:"}, {"SID: uuid:1234-abcd\r\n", "SID"}, {"NOTIFY", "NOTIFY"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item);
    std::string broken = kNotifyText;
    broken.erase(broken.find(c.drop), std::string(c.drop).size());
    UpnpEventNotification failed;
    zttest::Fault f = zttest::FaultFrom([&] { failed.CreateFromString(broken); });
    EXPECT_EQ(f.code, -7);
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(f.params[0], c.item);
    EXPECT_EQ(failed.GetUpnpMessage(), nullptr);
  }
}

TEST(UpnpEventNotificationTest, CloneIsIndependent) {
  UpnpEventNotification source;
  source.Create();
  source.SetSID("uuid:src");
  source.AddVariable("a", "1");
  source.SetDeliveryPath("/p");
  UpnpEventNotification copy;
  copy = source;
  ASSERT_NE(copy.GetUpnpMessage(), nullptr);
  EXPECT_NE(copy.GetUpnpMessage(), source.GetUpnpMessage());
  EXPECT_TRUE(copy.IsAllocated());
  EXPECT_EQ(copy.GetSID(), "uuid:src");
  EXPECT_EQ(copy.GetDeliveryPath(), "/p");
  copy.SetVariable("a", "2");
  std::string value;
  source.GetVariable("a", value);
  EXPECT_EQ(value, "1");
  copy.GetVariable("a", value);
  EXPECT_EQ(value, "2");

  // A borrowed record is copied into one of the copy's own.
  Upnp_Event record = {};
  record.ChangedVariables = ParseDoc("<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"/>");
  UpnpEventNotification bound;
  bound.SetUpnpMessage(&record);
  UpnpEventNotification kept;
  kept.Clone(bound);
  bound.Free();
  ixmlDocument_free(record.ChangedVariables);
  EXPECT_TRUE(kept.IsAllocated());
  EXPECT_EQ(kept.GetStatus(), -3);
}

TEST(UpnpEventNotificationTest, FailedCloneLeavesNoHalfCopy) {
  Upnp_Event record = {};
  UpnpEventNotification empty;
  zttest::Fault f = zttest::FaultFrom([&] { empty.SetUpnpMessage(&record); });
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(empty.GetUpnpMessage(), &record);

  UpnpEventNotification copy;
  copy.Create();
  copy.Clone(empty);
  EXPECT_EQ(copy.GetUpnpMessage(), nullptr);
  EXPECT_FALSE(copy.IsAllocated());
}
