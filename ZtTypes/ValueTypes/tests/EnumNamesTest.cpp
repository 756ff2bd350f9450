// EnumNamesTest.cpp: the numbers behind the enumerator names that callers of the value types use.
#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/DecoderConfig.h"
#include "System/EncoderConfig.h"
#include "System/MonitorConfig.h"

#include <gtest/gtest.h>

namespace {

// Peers and stored configurations carry the numbers, so a name that moves
// by one silently addresses the next input, layout or location.
TEST(EnumNamesTest, NamesKeepTheirNumbers) {
  namespace MC = MONITOR_CONFIGURATION;
  const struct {
    const char* name;
    int value;
    int number;
  } kCases[] = {
      {"EncoderConfig::ALARM_1", EncoderConfig::ALARM_1, 0},
      {"EncoderConfig::ALARM_2", EncoderConfig::ALARM_2, 1},
      {"EncoderConfig::ALARM_3", EncoderConfig::ALARM_3, 2},
      {"DecoderConfig::ALARM_1", DecoderConfig::ALARM_1, 0},
      {"DecoderConfig::ALARM_2", DecoderConfig::ALARM_2, 1},
      {"DecoderConfig::ALARM_3", DecoderConfig::ALARM_3, 2},
      {"NONE", MC::NONE, 0},
      {"TOP_LEFT", MC::TOP_LEFT, 1},
      {"TOP_RIGHT", MC::TOP_RIGHT, 2},
      {"BOTTOM_LEFT", MC::BOTTOM_LEFT, 3},
      {"BOTTOM_RIGHT", MC::BOTTOM_RIGHT, 4},
      {"SMALLEST", MC::SMALLEST, 1},
      {"SMALL", MC::SMALL, 2},
      {"MEDIUM", MC::MEDIUM, 3},
      {"LARGE", MC::LARGE, 4},
      {"XLARGE", MC::XLARGE, 5},
      {"NTSC", MC::NTSC, 0},
      {"PAL", MC::PAL, 1},
      {"VGA", MC::VGA, 2},
      {"CUSTOM", MC::CUSTOM, 3},
      {"SINGLE", MC::SINGLE, 0},
      {"QUAD", MC::QUAD, 1},
      {"NANO", MC::NANO, 2},
      {"HEX", MC::HEX, 3},
      {"ONEBYFIVE", MC::ONEBYFIVE, 4},
      {"ONEBYTWELVE", MC::ONEBYTWELVE, 5},
      {"TWOBYEIGHT", MC::TWOBYEIGHT, 6},
      {"FOURBYTHREE", MC::FOURBYTHREE, 7},
      {"THREEBYTWO", MC::THREEBYTWO, 8},
      {"ALARM::NORMAL", ALARM::NORMAL, 1},
      {"AlarmStates::INACTIVE", AlarmStates::INACTIVE, 0},
      {"AlarmStates::ACTIVE", AlarmStates::ACTIVE, 1},
      {"AlarmStates::FAULT", AlarmStates::FAULT, 2},
      {"AlarmStates::SHORT", AlarmStates::SHORT, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value, c.number);
  }
  // The names of the types' own defaults stand for the same numbers.
  EXPECT_EQ(MC::STAMP_UPPER_LEFT, MC::TOP_LEFT);
  EXPECT_EQ(MC::STAMP_LOWER_RIGHT, MC::BOTTOM_RIGHT);
  EXPECT_EQ(MC::FONT_SIZE_DEFAULT, MC::SMALLEST);
  EXPECT_EQ(ALARM::ALARM_SEVERITY_DEFAULT, ALARM::NORMAL);
}

}  // namespace
