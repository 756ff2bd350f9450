// The udev rules: every node the console opens under /dev/varno is made by exactly one rule, from
// the USB identity of its unit.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

TEST(HotplugRules, EachConsoleNodeIsMadeFromItsUnitsIdentity) {
  std::ifstream in(ZT_HOTPLUG_RULES);
  ASSERT_TRUE(in.good());
  const std::regex rule(
      R"re(^SUBSYSTEM=="usbmisc", KERNEL=="hiddev\*", ATTRS\{idVendor\}=="([0-9a-f]{4})", )re"
      R"re(ATTRS\{idProduct\}=="([0-9a-f]{4})", SYMLINK\+="varno/([a-z-]+)", MODE="0660".*$)re");
  std::map<std::string, std::string> made;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, rule)) << line;
    EXPECT_TRUE(made.emplace(m[3], m[1].str() + ":" + m[2].str()).second) << "made twice: " << m[3];
  }
  const std::map<std::string, std::string> expected{{"kbd-keyboard", "136a:020f"},
                                                    {"kbd-joystick", "136a:0210"},
                                                    {"kbd-shuttle", "136a:0211"},
                                                    {"dvr-ctrl", "136a:0207"}};
  EXPECT_EQ(made, expected);
}

}  // namespace
