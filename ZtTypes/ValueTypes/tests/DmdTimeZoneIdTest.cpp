// DmdTimeZoneIdTest.cpp: the time-zone id record.
#include "System/DmdTimeZoneId.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;

// Checks a record that pairs a type number with an id text, where the setter used decides the
// type: 1 for a name, 2 for coordinates. Each setter replaces what the other stored. Reading
// clears old values, lets the last of repeated elements win, and stops at a malformed type with
// the fields read so far.
TEST(CDmdTimeZoneIdTest, WritesTypeAndId) {
  New<CDmdTimeZoneId> zone;
  EXPECT_TRUE(vttest::Written(*zone).empty());
  zone->SetNameId("Europe/Berlin");
  EXPECT_EQ(vttest::Written(*zone), (std::vector<std::string>{"type=1", "id=Europe/Berlin"}));
  zone->SetCoordId("+5230+01322");
  EXPECT_EQ(vttest::Written(*zone), (std::vector<std::string>{"type=2", "id=+5230+01322"}));
}

TEST(CDmdTimeZoneIdTest, ReadsTheLastTypeAndId) {
  // In the third row "1x" ends the read, so the later "b" is not taken. The type is parsed as a
  // signed number and stored unsigned: -1 becomes 4294967295, while the text 4294967295 is first
  // clamped to 2147483647.
  const struct {
    const char* xml;
    int result;
    unsigned int type;
    const char* id;
  } kCases[] = {
      {"<id>Europe/Berlin</id><type>1</type>", 1, 1, "Europe/Berlin"},
      {"<id>a</id><id>b</id><type>2</type><type>1</type>", 1, 1, "b"},
      {"<id>a</id><type>1x</type><id>b</id>", 0, 0, "a"},
      {"<type>-1</type>", 1, 4294967295u, ""},
      {"<type>4294967295</type>", 1, 2147483647u, ""},
      {"<flags>2</flags><other/>", 1, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdTimeZoneId> zone;
    zone->SetNameId("old");
    EXPECT_EQ(vttest::Read(*zone, c.xml), c.result);
    EXPECT_EQ(zone->GetType(), c.type);
    EXPECT_EQ(zone->GetId(), c.id);
  }
  New<CDmdTimeZoneId> zone;
  ASSERT_EQ(vttest::Read(*zone, "<type>-1</type>"), 1);
  // The writer prints the type as unsigned, so the minus sign does not come back.
  EXPECT_EQ(vttest::Written(*zone), std::vector<std::string>{"type=4294967295"});
}

TEST(CDmdTimeZoneIdTest, CopiesStopAtNul) {
  New<CDmdTimeZoneId> source;
  source->SetFlags(3, 0);
  source->SetNameId(std::string("Asia/Tokyo"));
  New<CDmdTimeZoneId> assigned;
  *assigned = *source;
  New<CDmdTimeZoneId> cloned;
  cloned->Clone(*source);
  for (CDmdTimeZoneId* copy : {assigned.p, cloned.p}) {
    EXPECT_EQ(copy->GetType(), 1u);
    EXPECT_EQ(copy->GetId(), "Asia/Tokyo");
    EXPECT_EQ(copy->GetFlags(), 3u);
  }
  // The setters already cut at the first NUL, so a copy can only see that.
  source->SetCoordId(std::string("+35\0x", 5));
  EXPECT_EQ(source->GetId(), "+35");
  CDmdTimeZoneId* copy = new CDmdTimeZoneId(*source.p);
  EXPECT_EQ(copy->GetId(), "+35");
  EXPECT_EQ(copy->AddRef(0), 1);
  copy->Release(-1);
}
