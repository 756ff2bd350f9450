// The simulated console panel: its units, what a key or an axis sends where, and a command with
// no console reading the unit.
#include "Panel.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// An unopenable file yields an empty string, so a missing text file shows up as a failed
// comparison. Pass regular files only: opening a FIFO here would block until a writer came.
std::string Text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PanelTest, TheUnitsAreFifosWithTheProductTextsTheConsoleFindsThemBy) {
  zttest::TempDir root("simpanel");
  const std::string dir = siminstall::PanelDir(root.Path());
  EXPECT_EQ(dir, root.Path() + "/hid");
  std::string error;
  ASSERT_TRUE(siminstall::MakePanel(dir, &error)) << error;
  // Made again over a run that left them.
  ASSERT_TRUE(siminstall::MakePanel(dir, &error)) << error;
  const struct {
    const char* node;
    const char* product;
  } units[] = {{"kbd-keyboard", "DUI joystick\n"},
               {"kbd-joystick", "DUI keyboard\n"},
               {"kbd-shuttle", "DUI jog shuttle\n"},
               {"dvr-ctrl", "DVR front panel\n"}};
  for (const auto& u : units) {
    struct stat st {};
    // lstat looks at the node itself, so a symbolic link to a FIFO does not pass the S_ISFIFO
    // check below.
    ASSERT_EQ(::lstat((dir + "/" + u.node).c_str(), &st), 0) << u.node;
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << u.node;
    EXPECT_EQ(Text(dir + "/" + u.node + ".product"), u.product);
  }
  siminstall::RemovePanel(dir);
  // RemovePanel has to take the directory away too, not just the nodes and texts in it.
  EXPECT_NE(::access(dir.c_str(), F_OK), 0);
}

TEST(PanelTest, EachKeyAndAxisGoesToTheUnitWhoseNodePassesItsUsage) {
  const struct {
    const char* word;
    const char* operand;
    // For a key, empty means press then release, "down" the press alone and "up" the release
    // alone. For an axis, this is the position as text, which must be a whole number from -32768
    // to 32767.
    const char* how;
    bool ok;
    const char* unit;
    // Pairs of usage and value in sending order. The usage holds the HID page in its high 16 bits
    // and the usage within the page in the low 16: 0x9000E is page 9, usage 0x0E. LMenu and
    // Front-F1 share 0x90011, so only the unit tells them apart.
    std::vector<std::pair<std::uint32_t, std::int32_t>> records;
  } cases[] = {
      {"key", "1", "", true, "kbd-keyboard", {{0x90001, 1}, {0x90001, 0}}},
      {"key", "Nine", "", true, "kbd-keyboard", {{0x9000E, 1}, {0x9000E, 0}}},
      {"key", "Quad", "down", true, "kbd-keyboard", {{0x9000D, 1}}},
      {"key", "Monitor", "up", true, "kbd-keyboard", {{0x90010, 0}}},
      {"key", "LMenu", "", true, "kbd-shuttle", {{0x90011, 1}, {0x90011, 0}}},
      {"key", "F4", "", true, "kbd-shuttle", {{0x90019, 1}, {0x90019, 0}}},
      {"key", "Plus", "", true, "kbd-joystick", {{0x9001A, 1}, {0x9001A, 0}}},
      {"key", "Enter", "", true, "kbd-joystick", {{0x9001E, 1}, {0x9001E, 0}}},
      {"key", "Front-F1", "", true, "dvr-ctrl", {{0x90011, 1}, {0x90011, 0}}},
      {"key", "Front-F4", "down", true, "dvr-ctrl", {{0x90014, 1}}},
      {"key", "Front-Menu", "up", true, "dvr-ctrl", {{0x90018, 0}}},
      {"key", "Front-Nine", "", false, "", {}},
      {"key", "nine", "", false, "", {}},
      {"key", "Nine", "held", false, "", {}},
      {"axis", "x", "-32768", true, "kbd-joystick", {{0x10030, -32768}}},
      {"axis", "y", "32767", true, "kbd-joystick", {{0x10031, 32767}}},
      {"axis", "twist", "0", true, "kbd-joystick", {{0x10032, 0}}},
      {"axis", "shuttle", "-3", true, "kbd-shuttle", {{0x10037, -3}}},
      {"axis", "jog", "1", true, "kbd-shuttle", {{0x10038, 1}}},
      {"axis", "jog", "32768", false, "", {}},
      {"axis", "jog", "-32769", false, "", {}},
      {"axis", "jog", "1x", false, "", {}},
      {"axis", "jog", "", false, "", {}},
      {"axis", "front-x", "-32768", true, "dvr-ctrl", {{0x10043, -32768}}},
      {"axis", "front-y", "5", true, "dvr-ctrl", {{0x10044, 5}}},
      {"axis", "front-shuttle", "-3", true, "dvr-ctrl", {{0x10037, -3}}},
      {"axis", "front-jog", "1", true, "dvr-ctrl", {{0x10038, 1}}},
      {"axis", "front-jog", "32768", false, "", {}},
      {"axis", "z", "1", false, "", {}},
  };
  // The table tries only some of the names, so the count is what notices one added or dropped
  // elsewhere.
  EXPECT_EQ(siminstall::PanelKeyNames().size(), 38U);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.operand + " " + c.how);
    siminstall::PanelInput input;
    std::string error;
    const bool ok = std::strcmp(c.word, "key") == 0 ? siminstall::PanelKey(c.operand, c.how, &input, &error)
                                                    : siminstall::PanelAxis(c.operand, c.how, &input, &error);
    ASSERT_EQ(ok, c.ok) << error;
    // A refused input has to give a reason; its unit and records are not looked at.
    if (!ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(input.unit, c.unit);
    std::vector<std::pair<std::uint32_t, std::int32_t>> records;
    for (const auto& r : input.records) records.emplace_back(r.usage, r.value);
    // The order counts as well: a release ahead of its press would fail here.
    EXPECT_EQ(records, c.records);
  }
}

TEST(PanelTest, ARecordReachesTheConsoleReadingTheUnitAndWithoutOneTheCommandFailsAtOnce) {
  zttest::TempDir root("simpanel");
  const std::string dir = siminstall::PanelDir(root.Path());
  std::string error;
  ASSERT_TRUE(siminstall::MakePanel(dir, &error)) << error;
  siminstall::PanelInput input;
  ASSERT_TRUE(siminstall::PanelKey("Nine", "", &input, &error));

  // The FIFO exists but nobody has it open. The call has to return instead of waiting for a
  // reader, or the test would hang here.
  EXPECT_FALSE(siminstall::SendToPanel(dir, input, &error));
  EXPECT_EQ(error, "no console has the unit kbd-keyboard open");

  // The console's reader holds the node open for reading and writing, as the HID reader does.
  const int reader = ::open((dir + "/kbd-keyboard").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(siminstall::SendToPanel(dir, input, &error)) << error;
  // Larger than the 16 bytes expected, so that surplus records would show in the count read.
  unsigned char bytes[32] = {};
  // Two records of 8 bytes, each a 4-byte usage and then a 4-byte value. The reader does not
  // block, so both must be in the FIFO by the time SendToPanel returns.
  ASSERT_EQ(::read(reader, bytes, sizeof bytes), 16);
  std::uint32_t usage = 0;
  // Starts at -1 so that the 0 expected below can only come from the bytes read.
  std::int32_t value = -1;
  // Offset 8 skips the press: the release has its usage in bytes 8 to 11 and its value in bytes 12
  // to 15.
  std::memcpy(&usage, bytes + 8, 4);
  std::memcpy(&value, bytes + 12, 4);
  EXPECT_EQ(usage, 0x9000EU);
  EXPECT_EQ(value, 0) << "the release follows the press";
  ::close(reader);

  // A link in a unit's place is not written through.
  const std::string elsewhere = root.Path() + "/elsewhere";
  ASSERT_EQ(::mkfifo(elsewhere.c_str(), 0600), 0);
  // Held open so that the link's target does have a reader: the refusal below cannot then be put
  // down to nobody listening.
  const int other = ::open(elsewhere.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(other, 0);
  ::unlink((dir + "/kbd-keyboard").c_str());
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dir + "/kbd-keyboard").c_str()), 0);
  EXPECT_FALSE(siminstall::SendToPanel(dir, input, &error));
  // This descriptor is also a writer, so an empty FIFO gives -1 at once instead of an end of file.
  // Any byte sent through the link would make the result positive.
  EXPECT_EQ(::read(other, bytes, sizeof bytes), -1);
  ::close(other);
}

}  // namespace
