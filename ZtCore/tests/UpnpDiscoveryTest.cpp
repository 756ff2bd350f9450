// UpnpDiscoveryTest.cpp: SSDP discovery records: kinds, type URNs, texts and expiry.
#include "System/UpnpDiscovery.h"

#include "UpnpSdk.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

TEST(UpnpDiscoveryTest, KindAndPartsComeFromTheRecord) {
  const struct {
    const char* device;
    const char* service;
    UPNP::_AD_TYPE kind;
    const char* ns;
    const char* type;
    const char* version;
    const char* urn;
  } kCases[] = {{"urn:schemas-varno-com:device:Camera:1", "urn:schemas-varno-com:service:Lens:2",
                 UPNP::AD_SERVICE, "schemas-varno-com", "Lens", "2", "urn:schemas-varno-com:service:Lens:2"},
                {"urn:schemas-varno-com:device:Camera", "", UPNP::AD_DEVICE, "schemas-varno-com", "Camera",
                 "", "urn:schemas-varno-com:device:Camera:"},
                {"urn:a:device:T:1:beta", "", UPNP::AD_DEVICE, "a", "T", "1:beta", "urn:a:device:T:1:beta"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.device);
    Upnp_Discovery record = {};
    std::strcpy(record.DeviceType, c.device);
    std::strcpy(record.ServiceType, c.service);
    UpnpDiscovery discovery;
    discovery.SetUpnpMessage(&record);
    EXPECT_EQ(discovery.GetADType(), c.kind);
    EXPECT_EQ(discovery.GetNamespace(), c.ns);
    EXPECT_EQ(discovery.GetType(), c.type);
    EXPECT_EQ(discovery.GetVersion(), c.version);
    EXPECT_EQ(discovery.GetURN(), c.urn);
    EXPECT_FALSE(discovery.IsAllocated());
  }
}

TEST(UpnpDiscoveryTest, RecordWithoutTypesIsKindZero) {
  Upnp_Discovery record = {};
  std::strcpy(record.Location, "http://127.0.0.1:1/d.xml");
  UpnpDiscovery discovery;
  discovery.SetNamespace("ns");
  discovery.SetUpnpMessage(&record);
  EXPECT_EQ(discovery.GetADType(), UPNP::AD_NONE);
  EXPECT_EQ(discovery.GetType(), "");
  EXPECT_EQ(discovery.GetURN(), "urn:ns:service::");
  EXPECT_EQ(discovery.GetLocation(), "http://127.0.0.1:1/d.xml");
  EXPECT_EQ(record.ServiceType[0], '\0');
}

TEST(UpnpDiscoveryTest, UnsplittableUrnThrowsAfterBinding) {
  Upnp_Discovery record = {};
  std::strcpy(record.DeviceType, "urn:only-two");
  UpnpDiscovery discovery;
  zttest::Fault f = zttest::FaultFrom([&] { discovery.SetUpnpMessage(&record); });
  EXPECT_EQ(f.code, -11);
  EXPECT_EQ(f.msg, 0x1300791Fu);
  ASSERT_EQ(f.params.size(), 1u);
  EXPECT_EQ(f.params[0], "urn:only-two");
  EXPECT_EQ(discovery.GetADType(), UPNP::AD_DEVICE);
  EXPECT_EQ(discovery.GetDeviceUDN(), "");
  f = zttest::FaultFrom([&] { discovery.SetUpnpMessage(nullptr); });
  EXPECT_EQ(f.code, -7);
}

TEST(UpnpDiscoveryTest, TextsHoldAtMost179Characters) {
  UpnpDiscovery discovery;
  discovery.Create();
  const std::string fits(179, 'l');
  discovery.SetLocation(fits.c_str());
  discovery.SetDeviceUDN("uuid:dev");
  EXPECT_EQ(discovery.GetLocation(), fits);
  zttest::Fault f = zttest::FaultFrom([&] { discovery.SetLocation(std::string(180, 'x').c_str()); });
  EXPECT_EQ(f.code, -7);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "location");
  EXPECT_EQ(discovery.GetLocation(), fits);
  f = zttest::FaultFrom([&] { discovery.SetDeviceUDN(nullptr); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(discovery.GetDeviceUDN(), "uuid:dev");
}

TEST(UpnpDiscoveryTest, ExpirationIsSixteenBitsAndSaturates) {
  UpnpDiscovery discovery;
  discovery.Create();
  discovery.SetExpiration(65535);
  EXPECT_EQ(discovery.GetExpiration(), 65535);
  discovery.SetExpiration(3600);
  EXPECT_EQ(discovery.GetUpnpMessage()->Expires, 3600);
  // A common max-age of one day must not wrap to a short lifetime.
  discovery.GetUpnpMessage()->Expires = 86400;
  EXPECT_EQ(discovery.GetExpiration(), 65535);
}

TEST(UpnpDiscoveryTest, UnboundWrapperRefusesRecordAccess) {
  UpnpDiscovery discovery;
  EXPECT_EQ(discovery.GetADType(), UPNP::AD_UNSET);
  EXPECT_EQ(discovery.GetLocation(), "");
  const struct {
    const char* op;
    std::function<void()> call;
  } kCases[] = {{"UpnpDiscovery::SetLocation", [&] { discovery.SetLocation("x"); }},
                {"UpnpDiscovery::SetExpiration", [&] { discovery.SetExpiration(1); }},
                {"UpnpDiscovery::GetExpiration", [&] { discovery.GetExpiration(); }},
                {"UpnpDiscovery::GetUpnpMessage", [&] { discovery.GetUpnpMessage(); }}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.op);
    zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -9);
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(f.params[1], c.op);
  }
}

TEST(UpnpDiscoveryTest, TypeNeedsADeviceOrServiceKind) {
  UpnpDiscovery discovery;
  zttest::Fault f = zttest::FaultFrom([&] { discovery.SetType("Camera"); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.throwLine, 228u);
  discovery.SetADType(UPNP::AD_DEVICE);
  discovery.SetType("Camera");
  EXPECT_EQ(discovery.GetType(), "Camera");
}

TEST(UpnpDiscoveryTest, OwnRecordGetsTheRebuiltUrn) {
  UpnpDiscovery discovery;
  discovery.Create();
  EXPECT_TRUE(discovery.IsAllocated());
  discovery.SetADType(UPNP::AD_SERVICE);
  discovery.SetNamespace("schemas-varno-com");
  discovery.SetType("LensControl");
  discovery.SetVersion("1");
  Upnp_Discovery* record = discovery.GetUpnpMessage();
  EXPECT_STREQ(record->ServiceType, "urn:schemas-varno-com:service:LensControl:1");
  EXPECT_STREQ(record->DeviceType, "");
  discovery.SetRecurse(1);
  EXPECT_EQ(discovery.GetRecurse(), 1);
  discovery.Free();
  EXPECT_FALSE(discovery.IsAllocated());
}
