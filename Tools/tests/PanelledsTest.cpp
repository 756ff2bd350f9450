// PanelledsTest.cpp: the panel LED tool run whole against the simulated bus.
#include "ZtTesting/FakeHidBus.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hidsim::FakeHidBus;
using hidsim::Unit;

namespace {

// Runs the tool in-process on a command line and a simulated bus, then checks its exit status and
// the raw reports the unit recorded. The statuses seen are 0 for a report written, 1 for refused
// arguments, 2 for a listed panel without a node, 3 for a short write and 4 for no panel found.
int Panelleds(HidSys& sys, std::vector<std::string> args) {
  args.insert(args.begin(), "panelleds");
  std::vector<char*> argv;
  // These pointers reach into args, so the program name has to be inserted first: an insert can
  // move the strings.
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  return RunPanelleds(static_cast<int>(args.size()), argv.data(), sys);
}

std::vector<unsigned char> Report(std::vector<int> data) {
  std::vector<unsigned char> report = {0};
  for (int v : data) report.push_back(static_cast<unsigned char>(v));
  return report;
}

}  // namespace

TEST(PanelledsTest, ArgumentsToReport) {
  const std::vector<int> off(10, 0x88);
  const std::vector<int> on(10, 0xBB);
  // LED n sits in byte n / 2 of both five-byte halves, odd n in the high nibble. Its nibble has 8
  // set, plus the colour in both halves when the third argument is 1, in the first half only when
  // it is 2, and in neither when it is 0. So 3 2 1 puts 0xA0 in bytes 1 and 6.
  const struct {
    std::vector<std::string> args;
    int status;
    std::vector<int> data;  // empty: nothing written
  } kCases[] = {
      {{"3", "2", "1"}, 0, {0x00, 0xA0, 0, 0, 0, 0x00, 0xA0, 0, 0, 0}},
      {{"0", "1", "2"}, 0, {0x09, 0, 0, 0, 0, 0x08, 0, 0, 0, 0}},
      {{"9", "3", "0"}, 0, {0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0x80}},
      {{"10", "0", "0"}, 0, off},
      {{"11", "7", "9"}, 0, on},
      {{"12", "0", "0"}, 1, {}},
      {{"1", "4", "1"}, 1, {}},
      {{"1", "3", "1"}, 0, {0xB0, 0, 0, 0, 0, 0xB0, 0, 0, 0, 0}},
      {{"1", "1"}, 1, {}},
      {{"1", "1", "1", "1"}, 1, {}},
      // Text is no number: refused rather than read as LED 0.
      {{"x", "y", "z"}, 1, {}},
      {{"1", "1", "1x"}, 1, {}},
      {{"", "1", "1"}, 1, {}},
      // Past the width of unsigned: must not wrap to LED 3 or colour 1.
      {{"4294967299", "1", "1"}, 1, {}},
      {{"3", "4294967297", "1"}, 1, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    FakeHidBus bus;
    Unit& panel = bus.AddHidraw("/dev/hidraw0", 0x21D, 0x0100);
    EXPECT_EQ(Panelleds(bus, c.args), c.status);
    if (c.data.empty())
      EXPECT_TRUE(panel.rawWrites.empty());
    else
      EXPECT_EQ(panel.rawWrites, std::vector<std::vector<unsigned char>>{Report(c.data)});
    EXPECT_EQ(bus.OpenFiles(), 0u);
  }
}

TEST(PanelledsTest, DeviceFailures) {
  {
    FakeHidBus bus;
    bus.AddHiddev("/dev/hiddev0", 0x21D, 0x0100);  // hiddev is not searched
    EXPECT_EQ(Panelleds(bus, {"3", "2", "1"}), 4);
  }
  {
    FakeHidBus bus;
    bus.AddUdevEntry({"/dev/hidraw7", "136a", "021d", "0100"});  // listed, but no node
    EXPECT_EQ(Panelleds(bus, {"3", "2", "1"}), 2);
  }
  {
    FakeHidBus bus;
    bus.AddHidraw("/dev/hidraw0", 0x21D, 0x0100).fault = hidsim::Fault::kShortWrite;
    EXPECT_EQ(Panelleds(bus, {"3", "2", "1"}), 3);
    EXPECT_EQ(Panelleds(bus, {"11", "0", "0"}), 3);
  }
}
