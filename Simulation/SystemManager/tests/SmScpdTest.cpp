// SmScpdTest.cpp: the service type read from a request's service id, and the action names a service
// takes, which decide whether a request reaches its service at all.
#include "System/SmScpd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SmScpdTest, TheTypeOfAServiceIdIsBetweenThePrefixAndTheLastDash) {
  const struct {
    const char* id;
    const char* type;
  } cases[] = {
      {"urn:varno-com:serviceId:DeviceRegistry-1", "DeviceRegistry"},
      {"urn:varno-com:serviceId:K-1", "K"},
      {"urn:varno-com:serviceId:A-B-12", "A-B"},
      // No type between the prefix and the dash; no dash after the prefix (the prefix has one).
      {"urn:varno-com:serviceId:-1", ""},
      {"urn:varno-com:serviceId:Key", ""},
      {"urn:varno-com:serviceId:", ""},
      {"urn:varno-com:serviceId", ""},
      {"urn:varno-com:serviceid:Key-1", ""},
      {"x:urn:varno-com:serviceId:Key-1", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sm::SmScpdTypeOfId(c.id), c.type) << c.id;
}

TEST(SmScpdTest, AServiceTakesItsActionsByTheirExactNames) {
  const sm::SmScpdService* key = sm::SmScpdFind("Key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(sm::SmScpdFind("key"), nullptr);
  EXPECT_EQ(sm::SmScpdFind(""), nullptr);
  for (const char* taken : {"GetKey", "SetKey"}) EXPECT_TRUE(sm::SmScpdTakes(*key, taken)) << taken;
  for (const char* refused : {"getkey", "GetKe", "GetKeys", "GetKey ", ""})
    EXPECT_FALSE(sm::SmScpdTakes(*key, refused)) << refused;
}

}  // namespace
