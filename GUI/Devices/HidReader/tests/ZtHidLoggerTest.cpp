// The keyboard event logger: silent while closed, its event text and its date stamp.
#include "System/KBDLogger.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ZtHidLogger, WritesNothingWhileClosedAndChains) {
  KBDLogger log;
  const HIDDEVEVENT record = {0x90001, 1};
  const ZtRawLinuxHIDEvent raw(3, &record);
  const ZtRawLinuxHIDEvent* event = &raw;
  KBDLogger& same = log << "text" << std::string("more") << 5 << 7u << event << record;
  EXPECT_EQ(&same, &log);
  EXPECT_EQ(&endl(log), &log);
  EXPECT_FALSE(log.Stream().is_open());
  EXPECT_TRUE(log.Stream().good());
}

TEST(ZtHidLogger, NamesUnknownEventsAndStampsWithoutLeadingZeros) {
  zttest::TempDir dir;
  const std::string path = dir.Path() + "/kbd.log";
  setenv("TZ", "UTC", 1);  // NOLINT(concurrency-mt-unsafe): no thread of the test yet
  tzset();
  {
    KBDLogger log;
    log.init_event_names();
    log.Stream().open(path);
    const HIDDEVEVENT record = {0x90001, 1};
    const ZtRawLinuxHIDEvent raw(3, &record);
    const ZtRawLinuxHIDEvent* event = &raw;
    endl(log << event);
    // 5 March 2026, 14:07:09.042 UTC.
    tm when = {};
    when.tm_year = 126;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    const long long ms = static_cast<long long>(timegm(&when)) * 1000 + 42;
    log.timeStamp("pre", ms);
    hex(log);
    log << 255;
    dec(log);
    log << 255 << static_cast<const char*>(nullptr);
    EXPECT_TRUE(log.Stream().bad());
  }
  EXPECT_EQ(Read(path),
            "I don't know this one yet. event with the value 1\n"
            "{pre)3-5-2026 14:7:9.42\n"
            "ff255");
  std::string name;
  KBDLogger log;
  EXPECT_FALSE(log.getEventName(0x90001, name));
  EXPECT_EQ(name, "I don't know this one yet.");
}

}  // namespace
