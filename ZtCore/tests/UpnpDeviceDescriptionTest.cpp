// UpnpDeviceDescriptionTest.cpp: reading, walking, stripping and editing device descriptions.
#include "System/UpnpDeviceDescription.h"

#include "System/XML.h"

#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string Service(const std::string& type, const std::string& id, const std::string& attr = "") {
  return "<service" + attr + "><serviceType>" + type + "</serviceType><serviceId>" + id +
         "</serviceId><controlURL>/c/" + id + "</controlURL><eventSubURL>/e/" + id +
         "</eventSubURL></service>";
}

// A root with two cameras and a relay array between them; the second camera
// is itself a parent.
const std::string kDescription =
    "<root><URLBase>http://10.0.0.1:80/</URLBase><device><deviceType>urn:d:device:Encoder:1</deviceType>"
    "<friendlyName>Enc</friendlyName><UDN>uuid:root</UDN><serialNumber>SN1</serialNumber>"
    "<modelName>E1</modelName><serviceList>" +
    Service("urn:d:service:Stream:1", "urn:d:serviceId:Stream-1") +
    Service("urn:d:service:Lens:1", "urn:d:serviceId:Lens-1", " disabled=\"true\"") +
    "</serviceList><deviceList>"
    "<device><deviceType>urn:d:device:Camera:1</deviceType><friendlyName>Cam1</friendlyName><UDN>uuid:cam1</"
    "UDN>"
    "<serviceList>" +
    Service("urn:d:service:Lens:1", "urn:d:serviceId:Lens-2") +
    "</serviceList></device>"
    "<device disabled=\"failed\"><deviceType>urn:d:device:Relay:1</deviceType><UDN>uuid:relay</UDN>"
    "<serviceList>" +
    Service("urn:d:service:Relay:1", "urn:d:serviceId:Relay-1", " disabled=\"failed\"") +
    "</serviceList></device>"
    "<device><deviceType>urn:d:device:Camera:1</deviceType><UDN>uuid:cam2</UDN>"
    "<deviceList><device disabled=\"true\"><deviceType>urn:d:device:Camera:1</deviceType><UDN>uuid:cam3</UDN>"
    "</device></deviceList>"
    "<serviceList>" +
    Service("urn:d:service:Lens:1", "urn:d:serviceId:Lens-3") +
    Service("urn:d:service:Lens:1", "urn:d:serviceId:Lens-4") +
    "</serviceList></device>"
    "</deviceList></device></root>";

class UpnpDeviceDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override { desc.CreateFromString(kDescription.c_str()); }
  std::string Text() {
    std::string t;
    t << desc;
    std::string out;
    for (char c : t)
      if (c != '\r' && c != '\n') out += c;
    return out;
  }
  UpnpDeviceDescription desc;
};

}  // namespace

TEST_F(UpnpDeviceDescriptionTest, ReadsTextsAndFindsItems) {
  EXPECT_EQ(desc.GetURLBase(), "http://10.0.0.1:80/");
  EXPECT_EQ(desc.GetSerialNumber(), "SN1");
  EXPECT_EQ(desc.GetMACAddress(), "");
  std::string udn = "x";
  EXPECT_EQ(desc.GetRootDeviceUDN(udn), 1);
  EXPECT_EQ(udn, "uuid:root");

  XMLElement device;
  ASSERT_EQ(desc.GetDeviceByUDN("uuid:cam1", device), 1);
  EXPECT_EQ(desc.GetFriendlyName(device), "Cam1");
  EXPECT_EQ(desc.GetDeviceType(device), "urn:d:device:Camera:1");
  ASSERT_EQ(desc.GetDeviceByFriendlyName("Enc", device), 1);
  EXPECT_EQ(desc.GetDeviceUDN(device), "uuid:root");
  XMLElement service;
  ASSERT_EQ(desc.GetServiceBySID("urn:d:serviceId:Lens-2", service), 1);
  EXPECT_EQ(desc.GetControlURL(service), "/c/urn:d:serviceId:Lens-2");
  EXPECT_EQ(desc.GetEventURL(service), "/e/urn:d:serviceId:Lens-2");
  EXPECT_EQ(desc.GetParentDeviceUDN(service), "uuid:cam1");
  EXPECT_EQ(desc.GetParentDeviceUDN("uuid:cam3"), "uuid:cam2");
  EXPECT_EQ(desc.GetParentDeviceUDN("uuid:root"), "");
  EXPECT_EQ(desc.GetDeviceByUDN(nullptr, device), 0);
  EXPECT_EQ(desc.GetDeviceByUDN("uuid:none", device), 0);

  EXPECT_EQ(desc.GetDeviceUDNByType("urn:d:device:Camera:1", "uuid:root"), "uuid:cam1");
  EXPECT_EQ(desc.GetDeviceUDNByType("urn:d:device:Camera:1", "uuid:none"), "");
  EXPECT_EQ(desc.GetServiceIDByType("urn:d:service:Lens:1", "uuid:cam2"), "urn:d:serviceId:Lens-3");
  EXPECT_EQ(desc.GetServiceIDByType("urn:d:service:Lens:1", nullptr), "urn:d:serviceId:Lens-1");
}

TEST_F(UpnpDeviceDescriptionTest, IndexesDevicesAmongTheirType) {
  EXPECT_EQ(desc.GetDeviceIndex("uuid:root"), -1);
  EXPECT_EQ(desc.GetDeviceIndex("uuid:cam1"), 1);
  EXPECT_EQ(desc.GetDeviceIndex("uuid:cam2"), 2);  // the relay between does not count
  EXPECT_EQ(desc.GetDeviceIndex("uuid:relay"), 1);
  EXPECT_EQ(desc.GetDeviceIndex("uuid:none"), -1);
  EXPECT_EQ(desc.GetDeviceUDNByTypeAndIndex("urn:d:device:Camera:1", 2, "uuid:root"), "uuid:cam2");
  EXPECT_EQ(desc.GetDeviceUDNByTypeAndIndex("urn:d:device:Camera:1", 1, "uuid:cam2"), "uuid:cam3");
  EXPECT_EQ(desc.GetDeviceUDNByTypeAndIndex("urn:d:device:Camera:1", 1, nullptr), "");
}

TEST_F(UpnpDeviceDescriptionTest, ListsServicesAndUris) {
  XMLElement root;
  ASSERT_EQ(desc.GetDeviceByUDN("uuid:root", root), 1);
  XMLObjectList devices;
  ASSERT_EQ(desc.GetDeviceList(root, devices), 1);
  EXPECT_EQ(devices.GetLength(), 4u);  // all depths
  XMLObjectList services;
  ASSERT_EQ(desc.GetServiceList(root, services), 1);
  EXPECT_EQ(services.GetLength(), 2u);
  EXPECT_EQ(UpnpDeviceDescription::HasDeviceGotService(root, "urn:d:service:Stream:1"), 1);
  EXPECT_EQ(UpnpDeviceDescription::HasDeviceGotService(root, "urn:d:service:Relay:1"), 0);
  zttest::Fault f = zttest::FaultFrom([&] { UpnpDeviceDescription::HasDeviceGotService(root, nullptr); });
  EXPECT_EQ(f.throwLine, 822u);
  XMLElement empty;
  f = zttest::FaultFrom([&] { UpnpDeviceDescription::HasDeviceGotService(empty, "x"); });
  EXPECT_EQ(f.throwLine, 824u);

  std::vector<std::string> uris = {"kept"};
  ASSERT_EQ(desc.GetServiceURIs(root, "urn:d:service:Lens:1", &uris), 1);
  const std::vector<std::string> expected = {
      "kept", "uuid:root/urn:d:serviceId:Lens-1", "uuid:cam1/urn:d:serviceId:Lens-2",
      "uuid:cam2/urn:d:serviceId:Lens-3", "uuid:cam2/urn:d:serviceId:Lens-4"};
  EXPECT_EQ(uris, expected);

  MutexMap<std::string, std::string> map = desc.GetServiceMap("uuid:cam2");
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_EQ(map.GetKeyValue("urn:d:service:Lens:1"), "urn:d:serviceId:Lens-4");
  EXPECT_EQ(desc.GetServiceMap("uuid:none").Size(), 0u);
}

TEST_F(UpnpDeviceDescriptionTest, StatesLiveInTheDisabledAttribute) {
  EXPECT_EQ(desc.GetDeviceState("uuid:relay"), ZENTORR::UPNP_STATE_FAILED);
  EXPECT_EQ(desc.GetServiceState("urn:d:serviceId:Lens-1"), ZENTORR::UPNP_STATE_DISABLED);
  EXPECT_EQ(desc.GetDeviceState("uuid:cam1"), ZENTORR::UPNP_STATE_ENABLED);
  EXPECT_EQ(desc.GetDeviceState("uuid:none"), ZENTORR::UPNP_STATE_NONE);
  XMLElement relay;
  ASSERT_EQ(desc.GetDeviceByUDN("uuid:relay", relay), 1);
  EXPECT_EQ(UpnpDeviceDescription::IsDeviceFailed(relay), 1);
  const struct {
    const char* text;
    ZENTORR::DYNAMIC_UPNP_STATE state;
  } kTexts[] = {{"false", ZENTORR::UPNP_STATE_ENABLED}, {"maybe", ZENTORR::UPNP_STATE_NONE}};
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.text);
    XMLAttribute attribute;
    ASSERT_EQ(relay.GetAttributeByName("disabled", attribute), 1);
    attribute.SetAttributeValue(t.text);
    EXPECT_EQ(desc.GetDisabledAttribute(relay), t.state);
  }

  for (int force : {0, 1}) {
    SCOPED_TRACE(force);
    std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE> states = {
        {"uuid:cam1", ZENTORR::UPNP_STATE_FAILED},
        {"urn:d:serviceId:Lens-1", ZENTORR::UPNP_STATE_ENABLED},
        {"plain-key", ZENTORR::UPNP_STATE_DISABLED}};
    desc.SetDeviceServiceState(&states, force);
    EXPECT_EQ(desc.GetDeviceState("uuid:cam1"),
              force ? ZENTORR::UPNP_STATE_DISABLED : ZENTORR::UPNP_STATE_FAILED);
    EXPECT_EQ(desc.GetServiceState("urn:d:serviceId:Lens-1"), ZENTORR::UPNP_STATE_ENABLED);
  }
  EXPECT_EQ(Text().find("plain-key"), std::string::npos);
  EXPECT_EQ(desc.SetDeviceState("uuid:none", ZENTORR::UPNP_STATE_DISABLED), 0);
}

TEST_F(UpnpDeviceDescriptionTest, StripsDevicesByFlagAndServicesMarkedTrue) {
  UpnpDeviceDescription kept;
  kept.CreateFromString(kDescription.c_str());
  EXPECT_EQ(kept.StripItems(0, 0), 0);
  XMLElement found;
  EXPECT_EQ(kept.GetDeviceByUDN("uuid:relay", found), 1);
  EXPECT_EQ(kept.GetDeviceByUDN("uuid:cam3", found), 1);
  EXPECT_EQ(kept.GetServiceBySID("urn:d:serviceId:Lens-1", found), 0);
  EXPECT_EQ(kept.GetServiceBySID("urn:d:serviceId:Relay-1", found), 1);

  EXPECT_EQ(desc.StripItems(1, 1), 0);
  EXPECT_EQ(desc.GetDeviceByUDN("uuid:relay", found), 0);
  EXPECT_EQ(desc.GetDeviceByUDN("uuid:cam3", found), 0);
  EXPECT_EQ(desc.GetDeviceByUDN("uuid:cam2", found), 1);
  EXPECT_EQ(desc.GetServiceBySID("urn:d:serviceId:Lens-1", found), 0);
}

TEST_F(UpnpDeviceDescriptionTest, FormatDocumentPutsServicesFirst) {
  EXPECT_EQ(desc.FormatDocument(), 1);
  EXPECT_NE(Text().find("<UDN>uuid:cam2</UDN><serviceList>"), std::string::npos);
  EXPECT_EQ(desc.FormatDocument(), 0);

  UpnpDeviceDescription bare;
  bare.CreateFromString(
      "<root><device><UDN>uuid:a</UDN><deviceList><device><UDN>uuid:b</UDN></device>"
      "</deviceList></device></root>");
  EXPECT_EQ(bare.FormatDocument(), 1);
  std::string t;
  t << bare;
  EXPECT_NE(t.find("<serviceList"), std::string::npos);
  EXPECT_LT(t.find("<serviceList"), t.find("<deviceList>"));
  UpnpDeviceDescription empty;
  EXPECT_EQ(empty.FormatDocument(), 0);
  std::string udn = "kept";
  EXPECT_EQ(empty.GetRootDeviceUDN(udn), 0);
  EXPECT_EQ(udn, "kept");
}

TEST_F(UpnpDeviceDescriptionTest, MacAddressIsSetOrInsertedBeforeModelName) {
  ASSERT_EQ(desc.SetMACAddress("00:11:22:33:44:55"), 1);
  EXPECT_NE(Text().find("<MAC>00:11:22:33:44:55</MAC><modelName>E1</modelName>"), std::string::npos);
  ASSERT_EQ(desc.SetMACAddress("66:77:88:99:aa:bb"), 1);
  EXPECT_EQ(desc.GetMACAddress(), "66:77:88:99:aa:bb");

  UpnpDeviceDescription noModel;
  noModel.CreateFromString("<root><device><UDN>uuid:a</UDN></device></root>");
  EXPECT_EQ(noModel.SetMACAddress("00:11:22:33:44:55"), 0);
  EXPECT_EQ(noModel.GetMACAddress(), "");
}
