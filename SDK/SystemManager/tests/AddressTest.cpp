// The address and port rules, the service URLs, the SOAP header of a query and the public class without
// its private part.
#include "SmClientTestSupport.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "SystemManagerWrapperPrivate.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using smclienttest::ScriptedPeer;
using VarnoAPI::SystemManagerWrapperPrivate;

// Holds one output text for the length of a scope: the destructor passes it to xfree, so a text
// the client allocated is released even when a failed ASSERT leaves the test early.
struct Text {
  VarnoAPI::xstring x{nullptr, 0};
  ~Text() { VarnoAPI::xfree(&x); }
};

TEST(SmClientAddressTest, SetAndGetFollowThePortRules) {
  const struct {
    const char* name;
    const char* address;
    int port;
    const char* storedAddress;
    int reportedPort;  // what GetSMAddress leaves in a port preset to 7
    bool traced;
  } kCases[] = {
      {"port 1", "10.0.0.1", 1, "10.0.0.1", 1, false},
      {"port 65535", "10.0.0.1", 65535, "10.0.0.1", 65535, false},
      {"port 0 stores nothing", "10.0.0.1", 0, "192.168.0.9", 4000, true},
      {"port 65536 stores nothing", "10.0.0.1", 65536, "192.168.0.9", 4000, true},
      {"null address stores nothing", nullptr, 80, "192.168.0.9", 4000, true},
      {"port -1 keeps the port", "10.0.0.2", -1, "10.0.0.2", 4000, false},
      {"port -30 keeps the port", "", -30, "", 4000, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SystemManagerWrapperPrivate client;
    client.SetSMAddress("192.168.0.9", 4000);
    // Starts after the preset call, so the comparison below covers just the call under test.
    TraceCapture capture;
    client.SetSMAddress(c.address, c.port);
    EXPECT_EQ(capture.Joined(), c.traced ? "Invalid ip address and port\n" : "");
    Text address;
    // 7 is neither the preset port nor one of the rows' ports, so a getter that wrote nothing
    // would be noticed.
    int port = 7;
    EXPECT_EQ(client.GetSMAddress(&address.x, &port), 1);
    EXPECT_STREQ(address.x.data, c.storedAddress);
    EXPECT_EQ(port, c.reportedPort);
    EXPECT_EQ(client.ServiceUrl("DeviceRegistry"), std::string("http://") + c.storedAddress + ":" +
                                                       std::to_string(c.reportedPort) +
                                                       "/control/DeviceRegistry-1");
  }
}

TEST(SmClientAddressTest, UnsetPortIsNotReportedButUrlsUse60001) {
  SystemManagerWrapperPrivate client;
  Text address;
  int port = 7;
  // The getter answers 1 even when nothing was set: the address is then an allocated empty string
  // and the port variable is not written. A caller who needs to notice an unset port must preset
  // it.
  EXPECT_EQ(client.GetSMAddress(&address.x, &port), 1);
  ASSERT_NE(address.x.data, nullptr);
  EXPECT_STREQ(address.x.data, "");
  EXPECT_EQ(address.x.length, 0);
  EXPECT_EQ(port, 7);
  EXPECT_EQ(client.ServiceUrl("UserAndRole"), "http://:60001/control/UserAndRole-1");
  // Keeping the port here means keeping it unset, so the URL still falls back to 60001 and the
  // getter below still leaves 7 in place.
  client.SetSMAddress("10.1.2.3", -1);
  EXPECT_EQ(client.ServiceUrl("DeviceRegistry"), "http://10.1.2.3:60001/control/DeviceRegistry-1");
  Text again;
  EXPECT_EQ(client.GetSMAddress(&again.x, &port), 1);
  EXPECT_STREQ(again.x.data, "10.1.2.3");
  EXPECT_EQ(port, 7);
}

// Every query puts its login id into the header as one "userID" element; login and logout put "0".
TEST(SmClientAddressTest, QueriesCarryTheLoginIdInTheirHeader) {
  ScriptedPeer peer;
  ASSERT_TRUE(peer.Ok());
  peer.Answer(
      "GetDeviceAttributeValue",
      "<DeviceRegistry:GetDeviceAttributeValueResponse><found>1</found><attributeValue>x</attributeValue>"
      "</DeviceRegistry:GetDeviceAttributeValueResponse>");
  peer.Answer("UserLogout", "<UserAndRole:UserLogoutResponse/>");
  SystemManagerWrapperPrivate client;
  smclienttest::PointAt(client, peer);
  // Zero and a negative id are sent as they are; a query does not filter the id it is given.
  const int kIds[] = {0, 42, -3};
  for (const int id : kIds) {
    Text value;
    client.GetDeviceAttributeValue(id, "uuid:a", "friendlyName", &value.x);
  }
  client.UserLogout(77);
  const auto calls = peer.Calls();
  // Three queries and one logout. It is an ASSERT because the checks below index up to calls[3].
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Element("userID"), "0");
  EXPECT_EQ(calls[1].Element("userID"), "42");
  EXPECT_EQ(calls[2].Element("userID"), "-3");
  EXPECT_EQ(calls[3].Element("userID"), "0");
  // The id being logged out travels in the body as "loginId", apart from the "0" in the header.
  EXPECT_EQ(calls[3].Element("loginId"), "77");
  for (const auto& call : calls) {
    EXPECT_EQ(call.Markup("ztHeader"), "");
    EXPECT_EQ(call.path,
              call.service == "DeviceRegistry:1" ? "/control/DeviceRegistry-1" : "/control/UserAndRole-1");
  }
}

// Without its private part the public class answers the failure values and leaves the outputs alone.
TEST(SmClientAddressTest, WithoutItsPrivatePartEveryOperationFails) {
  ScriptedPeer peer;
  ASSERT_TRUE(peer.Ok());
  // Must come before the object is constructed, since it acts on the next creation; the first flag
  // makes the private part fail.
  SMWRAPPER::FailNextCreation(true, false);
  VarnoAPI::SystemManagerWrapper sm;
  // Points at a live peer, so an operation that got through would be recorded there. The empty
  // call list at the end therefore shows that nothing was sent.
  sm.SetSMAddress("127.0.0.1", peer.Port());
  // Null data with length 99 is a marker that no real answer would leave. It is a plain xstring
  // and not a Text, as nothing is allocated to free.
  VarnoAPI::xstring untouched{nullptr, 99};
  int port = 5;
  EXPECT_EQ(sm.GetSMAddress(&untouched, &port), 0);
  EXPECT_EQ(sm.AutoDiscoverSM(5), 0);
  // Login answers -1 on failure where the other operations answer 0.
  EXPECT_EQ(sm.UserLogin("admin", "pw"), -1);
  sm.UserLogout(3);
  smclienttest::RecordingStorage storage;
  int sequence = 0;
  EXPECT_EQ(sm.GetDevices(0, &sequence, nullptr, &storage), 0);
  VarnoAPI::AttributeValueInfoList list{nullptr, 9};
  EXPECT_EQ(sm.GetServiceInfo(0, 0, "uuid:a", &list), 0);
  EXPECT_EQ(sm.GetServiceInfoSync(0, 0, "uuid:a", &storage), 0);
  EXPECT_EQ(sm.GetServiceID(0, "uuid:a", "Video", &untouched), 0);
  EXPECT_EQ(sm.GetDeviceAttributeValue(0, "uuid:a", "friendlyName", &untouched), 0);
  EXPECT_EQ(sm.GetDeviceServiceAttribute(0, "uuid:a", "s", "n", &untouched), 0);
  EXPECT_EQ(sm.GetSystemAttribute(0, "TimeZone", &untouched), 0);
  EXPECT_EQ(untouched.data, nullptr);
  EXPECT_EQ(untouched.length, 99);
  EXPECT_EQ(port, 5);
  EXPECT_EQ(list.count, 9u);
  EXPECT_TRUE(storage.calls.empty());
  EXPECT_TRUE(peer.Calls().empty());
}

}  // namespace
