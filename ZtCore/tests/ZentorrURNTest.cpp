// ZentorrURNTest.cpp: building, splitting and comparing type URNs.
#include "System/ZentorrURN.h"

#include <gtest/gtest.h>

TEST(ZentorrURNTest, MakesUrnFromItsFourParts) {
  EXPECT_EQ(ZentorrURN::MakeURN("schemas-varno-com", "service", "LensControl", "1"),
            "urn:schemas-varno-com:service:LensControl:1");
}

TEST(ZentorrURNTest, ParsesWhatItReachesBeforeFailing) {
  const struct {
    const char* urn;
    E_RESULT result;
    const char* domain;
    const char* kind;
    const char* type;
    const char* version;
  } kCases[] = {
      {"urn:schemas-varno-com:device:Camera:2", 1, "schemas-varno-com", "device", "Camera", "2"},
      {"urn:schemas-varno-com:device:Camera", 1, "schemas-varno-com", "device", "Camera", ""},
      {"urn:schemas-varno-com:device", -11, "schemas-varno-com", "-", "-", "-"},
      {"urn:a:b:c:1:x", 1, "a", "b", "c", "1:x"},
      {"x:a:b:c", 1, "a", "b", "c", ""},
      {"urn:only", -11, "-", "-", "-", "-"},
      {"urn::::", 1, "", "", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.urn);
    std::string domain = "-", kind = "-", type = "-", version = "-";
    EXPECT_EQ(ZentorrURN::ParseURN(c.urn, domain, kind, type, version), c.result);
    EXPECT_EQ(domain, c.domain);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(version, c.version);
  }
}

TEST(ZentorrURNTest, ParseRefusesNullText) {
  std::string domain, kind, type, version;
  EXPECT_EQ(ZentorrURN::ParseURN(nullptr, domain, kind, type, version), -11);
}

TEST(ZentorrURNTest, ComparesVersionsAsNumbers) {
  const struct {
    const char* offered;
    const char* required;
    bool supported;
    const char* lowest;
  } kCases[] = {
      {"2", "1", true, "1"},  {"1", "2", false, "1"}, {"0", "0", false, "0"},  {"3", "abc", false, "0"},
      {"x", "3", false, "0"}, {"10", "9", true, "9"}, {" 4", "4x", true, "4"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.offered) + " / " + c.required);
    EXPECT_EQ(ZentorrURN::VersionIsSupported(c.offered, c.required), c.supported);
    EXPECT_EQ(ZentorrURN::GetLowestVersion(c.offered, c.required), c.lowest);
  }
}

TEST(ZentorrURNTest, RecognisesServiceTypes) {
  EXPECT_TRUE(ZentorrURN::IsServiceTypeURN("urn:schemas-varno-com:service:LensControl:1"));
  EXPECT_TRUE(ZentorrURN::IsServiceTypeURN("urn:my-schemas-x:service:LensControl"));
  EXPECT_FALSE(ZentorrURN::IsServiceTypeURN("urn:schemas-varno-com:device:LensControl:1"));
  EXPECT_FALSE(ZentorrURN::IsServiceTypeURN("urn:varno-com:service:LensControl:1"));
  EXPECT_FALSE(ZentorrURN::IsServiceTypeURN("urn:schemas-varno-com"));
}

TEST(ZentorrURNTest, MatchesServiceUrnAgainstPattern) {
  const std::string urn = "urn:schemas-varno-com:service:LensControl:2";
  EXPECT_TRUE(ZentorrURN::IsServiceUrnInUrn(urn, "urn:schemas-varno-com:service:LensControl"));
  EXPECT_TRUE(ZentorrURN::IsServiceUrnInUrn(urn, urn));
  EXPECT_FALSE(ZentorrURN::IsServiceUrnInUrn(urn, "urn:schemas-varno-com:service:LensControl:1"));
  EXPECT_FALSE(ZentorrURN::IsServiceUrnInUrn(urn, "urn:schemas-varno-com:service:Relay:2"));
  // Parts a failed parse did not reach compare as empty texts.
  EXPECT_TRUE(ZentorrURN::IsServiceUrnInUrn("urn:a", "urn:a"));
}
