// MDSettingsTest.cpp: the motion-detection grid and the settings that share it with a zone list.
#include "System/MDSettings.h"

#include "System/MDConfig.h"
#include "System/MDRegion.h"
#include "System/MDRegionList.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/LogCapture.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using vttest::New;
using vttest::SlotOf;

namespace {

// The upper-left corner is left at its default 0,0, so the zone has 1 by 8 cells and its mask must
// be 1 byte.
const char kZone[] =
    "<region><coordinate position=\"lowerRight\"><row>1</row><column>8</column></coordinate><mask>/w==</mask>"
    "</region>";

// MDSettings has its parts made by the loader, which needs a library map to find them; the
// MDConfig tests create the grid directly and use plain TEST.
class MDSettingsTest : public zttest::LibMapFixture {};

}  // namespace

TEST(MDConfigTest, OperationsKeepTheirDeclaredOrder) {
  using C = MDConfig;
  vttest::ExpectOwnSlots({SlotOf(&C::SetRows), SlotOf(&C::GetRows), SlotOf(&C::SetColumns),
                          SlotOf(&C::GetColumns), SlotOf(&C::SetMaxSensitivity),
                          SlotOf(&C::GetMaxSensitivity), SlotOf(&C::SetMaxRegions), SlotOf(&C::GetMaxRegions),
                          SlotOf(&C::SetAlarmEnabled), SlotOf(&C::GetAlarmEnabled), SlotOf(&C::Clear),
                          SlotOf(&C::SetDefaults), SlotOf(&C::ToStr), SlotOf(&C::ToXML), SlotOf(&C::FromXML),
                          SlotOf(&C::Assign)});
  EXPECT_EQ(SlotOf(static_cast<C& (C::*)(C&)>(&C::operator=)), -1);
  using S = MDSettings;
  vttest::ExpectOwnSlots({SlotOf(&S::Clear), SlotOf(&S::SetDefaults), SlotOf(&S::SetMDConfig),
                          SlotOf(&S::GetMDConfig), SlotOf(&S::SetMDRegionList), SlotOf(&S::GetMDRegionList),
                          SlotOf(&S::ToXML), SlotOf(&S::FromXML)});
}

TEST(MDConfigTest, NewGridHoldsZerosAndWritesSensitivityBeforeZones) {
  New<MDConfig> config;
  EXPECT_EQ(vttest::Outline(*config), "rows=0 columns=0 maxSensitivity=0 maxRegions=0 alarmEnabled=0");
  config->SetDefaults();
  unsigned int rows = 0;
  // A getter answers the value and also stores it through the pointer, which may be null.
  EXPECT_EQ(config->GetRows(&rows), 30u);
  EXPECT_EQ(rows, 30u);
  EXPECT_EQ(config->GetColumns(nullptr), 45u);
  std::string text;
  ASSERT_EQ(config->ToStr("mdConfig", text), 1);
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  EXPECT_EQ(vttest::Outline(root),
            "mdConfig(rows=30 columns=45 maxSensitivity=100 maxRegions=3 alarmEnabled=1)");

  New<MDConfig> back;
  back->SetRows(7);
  // The reader clears first: rows, set to 7 before, fall to 0 because the text has none. The word
  // true does not switch the alarm on.
  ASSERT_EQ(vttest::Read(*back, "<maxRegions>4</maxRegions><alarmEnabled>true</alarmEnabled>"), 1);
  EXPECT_EQ(vttest::Outline(*back), "rows=0 columns=0 maxSensitivity=0 maxRegions=4 alarmEnabled=0");
  *back = *config;
  EXPECT_EQ(vttest::Outline(*back), vttest::Outline(*config));
}

TEST_F(MDSettingsTest, NewAndDefaultSettings) {
  New<MDSettings> settings;
  EXPECT_EQ(vttest::Outline(*settings),
            "mdConfig(rows=0 columns=0 maxSensitivity=0 maxRegions=0 alarmEnabled=0) regionList");
  settings->SetDefaults();
  EXPECT_EQ(vttest::Outline(*settings),
            "mdConfig(rows=30 columns=45 maxSensitivity=100 maxRegions=3 alarmEnabled=1) regionList");
}

TEST_F(MDSettingsTest, ReaderReplacesTheGridAndAppendsZones) {
  New<MDSettings> settings;
  ASSERT_EQ(vttest::Read(*settings, std::string("<regionList>") + kZone + kZone + "</regionList>"), 1);
  // The getter adds a reference for the caller, which is why the grid and the zone list are
  // released at the end of the test.
  MDConfig* grid = settings->GetMDConfig();
  grid->SetRows(5);
  grid->SetColumns(6);
  // A grid element replaces the grid; zones are added to those held.
  const std::string three = std::string("<mdConfig><rows>9</rows></mdConfig><regionList>") + kZone + kZone +
                            kZone + "</regionList>";
  ASSERT_EQ(vttest::Read(*settings, three), 1);
  // The grid obtained before the read shows the new rows, so the object is refilled in place, not
  // exchanged. Columns go from 6 to 0 since the element has none.
  EXPECT_EQ(grid->GetRows(nullptr), 9u);
  EXPECT_EQ(grid->GetColumns(nullptr), 0u);
  MDRegionList* zones = settings->GetMDRegionList();
  EXPECT_EQ(zones->regions.size(), 5u);
  // Without "mdConfig" the grid stays; a zone that fails ends the zones read
  // but not the settings' result.
  const std::string bad =
      "<regionList><region><mask>/w==</mask><coordinate position=\"lowerRight\"><row>4</row>"
      "<column>4</column></coordinate></region></regionList>";
  // The single mask byte suits neither a new zone, which has no cells, nor 4 by 4 cells, which
  // need 2 bytes, so the zone fails whichever is applied first. The good zone before it still
  // counts: 5 plus 1 is 6.
  EXPECT_EQ(vttest::Read(*settings, std::string("<regionList>") + kZone + "</regionList>" + bad), 1);
  EXPECT_EQ(zones->regions.size(), 6u);
  EXPECT_EQ(grid->GetRows(nullptr), 9u);
  zones->Release(-1);
  grid->Release(-1);
}

// The parts are shared: changes through a getter's object show in the
// settings, and destroying the settings empties what others still hold.
TEST_F(MDSettingsTest, PartsAreSharedAndClearedWithTheSettings) {
  // Held by plain pointer so that the Release below destroys the settings at a chosen point, while
  // the test still holds both parts.
  MDSettings* settings = new MDSettings();
  MDRegionList* zones = settings->GetMDRegionList();
  MDConfig* grid = settings->GetMDConfig();
  zones->regions.push_back(new MDRegion());
  grid->SetDefaults();
  EXPECT_EQ(vttest::Written(*settings).size(), 2u);
  EXPECT_NE(vttest::Outline(*settings).find("regionList(region("), std::string::npos);
  EXPECT_EQ(settings->Release(-1), 0);
  EXPECT_TRUE(zones->regions.empty());
  // SetDefaults had made this 30. The destructor clears the parts although references to them
  // remain, and each part then still needs its own Release.
  EXPECT_EQ(grid->GetRows(nullptr), 0u);
  EXPECT_EQ(zones->Release(-1), 0);
  EXPECT_EQ(grid->Release(-1), 0);
}

TEST_F(MDSettingsTest, SettersHoldTheObjectGiven) {
  New<MDSettings> settings;
  MDConfig* before = settings->GetMDConfig();
  vttest::ExpectInvalidArg([&] { settings->SetMDConfig(nullptr); }, "mdConfig", "MDSettings::SetMDConfig",
                           "MDSettings");
  vttest::ExpectInvalidArg([&] { settings->SetMDRegionList(nullptr); }, "regionList",
                           "MDSettings::SetMDRegionList", "MDSettings");
  // After the refused nulls the settings still hold the first grid. The getter's extra reference
  // is given back right after the comparison.
  MDConfig* same = settings->GetMDConfig();
  EXPECT_EQ(same, before);
  same->Release(-1);

  // Setting the part held already keeps it alive.
  settings->SetMDConfig(before);
  // AddRef(0) changes nothing and answers the count: one reference for the settings, one for
  // `before`. After the Release below, `before` has no claim of its own and must not be used once
  // the grid is replaced.
  EXPECT_EQ(before->AddRef(0), 2);
  before->Release(-1);

  New<MDConfig> grid;
  grid->SetRows(3);
  settings->SetMDConfig(grid.p);
  EXPECT_EQ(grid->AddRef(0), 2);
  New<MDRegionList> zones;
  settings->SetMDRegionList(zones.p);
  EXPECT_NE(vttest::Outline(*settings).find("rows=3"), std::string::npos);
  // Clear resets the caller's own grid, rows 3 to 0, because the settings share that object and
  // hold no copy.
  settings->Clear();
  EXPECT_EQ(grid->GetRows(nullptr), 0u);
}

// Runs in a process of its own, whose library map knows the grid but not
// the zone list: the grid made first is released again and the loader's
// failure leaves the constructor. The child ends with exit() while no other
// thread of it runs.
// NOLINTBEGIN(concurrency-mt-unsafe)
TEST(MDSettingsDeathTest, ConstructionFailsWithThePartThatCannotBeMade) {
  // The threadsafe style runs the test program anew for the child, so the loader there cannot
  // carry over a library map from an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code tells the outcome: 3 and 4 mean the map could not be written or its directory
  // entered, 5 that the constructor did not throw, 6 that the code or the log line was wrong, and
  // 0 the expected failure. The empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        char pattern[] = "/tmp/ztmdmapXXXXXX";
        const char* dir = mkdtemp(pattern);
        const std::string priv = std::string(dir != nullptr ? dir : "/nonexistent") + "/Private";
        mkdir(priv.c_str(), 0700);
        std::FILE* out = std::fopen((priv + "/Libmap.xml").c_str(), "w");
        if (out == nullptr) std::exit(3);
        std::fprintf(out,
                     "<libmap><class linlib=\"libZtValueTypes.so\" guid=\"%s\" id=\"970\">MDConfig</class>"
                     "</libmap>\n",
                     MDConfig::Guid().ToStr().c_str());
        std::fclose(out);
        if (chdir(dir) != 0) std::exit(4);
        zttest::LogCapture log;
        int code = 5;
        try {
          MDSettings settings;
        } catch (const CRkException& e) {
          const bool logged =
              log.HasPrefix(3, "ZentorrLoader: Unable to create an object using the object ID 70.");
          code = e.GetEResult() == -1 && logged ? 0 : 6;
        }
        std::remove((priv + "/Libmap.xml").c_str());
        rmdir(priv.c_str());
        rmdir(dir);
        std::exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}
// NOLINTEND(concurrency-mt-unsafe)
