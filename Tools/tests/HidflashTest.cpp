// HidflashTest.cpp: the firmware downloader run whole against the simulated bus.
#include "ZtTesting/FakeHidBus.h"
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using hidsim::FakeHidBus;
using hidsim::Fault;
using hidsim::Unit;
using toolstest::Hidflash;
using toolstest::Image;
using toolstest::Lines;

namespace {

// Runs the whole firmware downloader on argument strings against a simulated HID bus and checks
// its exit status, its printed lines and what the simulated units received. A test attaches units
// in a chosen state, optionally sets a fault on one, writes an image file and calls Hidflash,
// which fills a string that Lines splits. Time is simulated too: the bus records the pauses, so
// waits of many seconds can be checked as lists of milliseconds. The exit statuses seen are 0 for
// success, 2 for bad arguments and 4 for a failed download. Tables of cases mostly build a new bus
// per row, because a load changes a unit's version.
const std::vector<std::string> kUsage = {
    "Usage is binfile devtype force [showflags]",
    "\tbinfile is binary firmware filename",
    "\tdevtype is device type being downloaded:",
    "\t\t0 - front panel",
    "\t\t1 - gizmo",
    "\t\t2 - keypad",
    "\t\t3 - joystick",
    "\t\t4 - jog shuttle",
    "\t\t5 - LED front panel",
    "\tforce is 1 to force download (despite version numbers),",
    "\t\t0 otherwise",
    "\tshowflags bit flags:",
    "\t\tbit 0 - send messages to syslog",
    "\t\tbit 1 - send messages to stdout",
    "\t\tdefault value is 3 (send to both)",
};

// Takes the first list by value and appends to that copy, so the shared usage text and start line
// stay unchanged and calls can be nested.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// GoogleTest builds a new fixture object for each test, so bus, folder and image counter start
// afresh. The log mask belongs to the process instead, so the old one is kept in m_mask and put
// back at the end.
class HidflashTest : public testing::Test {
 protected:
  // Runs with the default show flags would reach the host's log: masked here.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
  void SetUp() override { m_mask = setlogmask(LOG_MASK(LOG_EMERG)); }
  void TearDown() override { setlogmask(m_mask); }  // NOLINT(concurrency-mt-unsafe): one thread
  // The counter gives each image its own file name (fp0.bin, fp1.bin), so one test can write
  // several. The default of 31 bytes is two full data reports of 15 bytes plus one of a single
  // byte, which exercises the partial last report.
  std::string Image(unsigned product, int major, int minor, size_t size = 31) {
    return m_folder.Write("fp" + std::to_string(m_images++) + ".bin",
                          toolstest::Image(product, major, minor, size));
  }
  int Run(const std::vector<std::string>& args) { return Hidflash(m_bus, args, &m_out); }
  std::vector<std::string> Out() const { return Lines(m_out); }

  toolstest::TempFolder m_folder;
  FakeHidBus m_bus;
  std::string m_out;
  int m_images = 0;
  int m_mask = 0;
};

}  // namespace

TEST_F(HidflashTest, ArgumentErrors) {
  const std::string image = Image(0x20B, 1, 5);
  // Eleven bytes is the longest length refused; TwelveByteImageIsEnough holds the other side of
  // this limit.
  const std::string shortFile = m_folder.Write("short.bin", std::vector<unsigned char>(11, 0x0B));
  const std::string missing = m_folder.Path() + "/missing.bin";
  const std::vector<std::string> started = {"Version 0.04 started"};
  // The rows also pin the order of the checks. Argument count and show flags are judged before the
  // start line is printed, the file and the remaining arguments after it. With "2x" the kept
  // number 2 sends the warning to the output; with "0x" the kept 0 silences it, yet the status is
  // still 2. With "x" there is no number to keep, and the warning does appear.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> out;
  } kCases[] = {
      {{image, "0", "0", "2", "2"}, Join({"Wrong number of arguments"}, kUsage)},
      {{image, "0"}, Join({"Wrong number of arguments"}, kUsage)},
      // Text after a number: the number is kept and decides where the warning goes.
      {{image, "0", "0", "2x"}, Join({"Bad show flags"}, kUsage)},
      {{image, "0", "0", "0x"}, {}},
      {{image, "0", "0", "x"}, Join({"Bad show flags"}, kUsage)},
      {{missing, "0", "0", "2"}, {"Version 0.04 started", "Could not open file " + missing}},
      {{image, "6", "0", "2"}, Join(Join(started, {"Bad device type"}), kUsage)},
      {{image, "0x", "0", "2"}, Join(Join(started, {"Bad device type"}), kUsage)},
      {{image, "", "0", "2"}, Join(Join(started, {"Bad device type"}), kUsage)},
      {{image, "0", "x", "2"}, Join(Join(started, {"Bad force load flag"}), kUsage)},
      {{shortFile, "0", "0", "2"}, {"Version 0.04 started", "File " + shortFile + " too short"}},
      {{image, "1", "0", "2"}, {"Version 0.04 started", "Device types from argument and file do not match"}},
  };
  // The panel is at 1.00 and the image at 1.05, so a case that slipped past the argument checks
  // would find something to upgrade and show up in the open attempts.
  m_bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0100);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Run(c.args), 2);
    // The comparison is exact, so it also relies on a run's output replacing the text of the run
    // before.
    EXPECT_EQ(Out(), c.out);
  }
  // No device was touched by any of them.
  EXPECT_TRUE(m_bus.OpenAttempts().empty());
}

// With no unit attached the run gets past the length check and ends in status 4, which separates a
// failed download from the status 2 of a file that is too short.
TEST_F(HidflashTest, TwelveByteImageIsEnough) {
  const std::string image = m_folder.Write("twelve.bin", toolstest::Image(0x20B, 1, 5, 12));
  EXPECT_EQ(Run({image, "0", "0", "2"}), 4);
  EXPECT_EQ(Out(), (std::vector<std::string>{"Version 0.04 started", "No devices found", "Download failed"}));
}

// Declining to load an equal version counts as success: status 0, with nothing sent to the panel.
// The second run differs just in its force argument.
TEST_F(HidflashTest, SameVersionIsNotLoadedUnlessForced) {
  Unit& panel = m_bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0105);
  const std::string image = Image(0x20B, 1, 5);
  EXPECT_EQ(Run({image, "0", "0", "2"}), 0);
  EXPECT_EQ(Out(), (std::vector<std::string>{
                       "Version 0.04 started", "Device and file versions are the same (1.05)",
                       "New version already installed, no download done", "", "Download successful"}));
  EXPECT_TRUE(panel.sent.empty());

  EXPECT_EQ(Run({image, "0", "1", "2"}), 0);
  EXPECT_EQ(Out(), (std::vector<std::string>{"Version 0.04 started",
                                             "Device and file versions are the same (1.05), forcing load",
                                             "Download successful"}));
  // Type query of the search; start, status, three data reports, status (report
  // mode), end, status, finish.
  EXPECT_EQ(panel.LoaderCommands(),
            (std::vector<int>{0x90, 0x22, 0x00, 0x3F, 0x3F, 0x31, 0x00, 0x40, 0x00, 0x50}));
  EXPECT_EQ(panel.loaded, toolstest::Image(0x20B, 1, 5, 31));
  // Report 0 is the switch to the boot loader and report 1 the type query, so the start command is
  // at index 2. It carries the product number low byte first: 0x20B becomes 0x0B, 0x02.
  const std::vector<unsigned char> start = Unit::LoaderBytes(panel.sent[2]);
  EXPECT_EQ(start[1], 0x0B);
  EXPECT_EQ(start[2], 0x02);
  EXPECT_EQ(panel.SpecialCodes(), std::vector<int>{1});
  // Back from its boot loader with the image's version.
  m_bus.SleepMs(static_cast<long>(panel.returnDelayMs));
  EXPECT_EQ(panel.state, Unit::State::kApp);
  EXPECT_EQ(panel.version, 0x0105);
}

// The image has 30 bytes, an exact multiple of the 15 a data report holds, so there are two pauses
// of 40 ms. Another size would change the expected list.
TEST_F(HidflashTest, PausesAreThoseOfTheProtocol) {
  m_bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
  EXPECT_EQ(Run({Image(0x20B, 1, 5, 30), "0", "0", "2"}), 0);
  // Found panel, switch, found boot loader, its settling time, start, two data
  // reports (the empty third take sends nothing), end.
  EXPECT_EQ(m_bus.Sleeps(), (std::vector<long>{1000, 5000, 1000, 2000, 50, 40, 40, 50}));
}

// When the unit refuses the report flags, the status query between the last data report and the
// end command disappears. The two 0x00 left in the list follow the start and the end commands.
TEST_F(HidflashTest, DataStatusOnlyInReportMode) {
  Unit& panel = m_bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
  panel.fault = Fault::kRejectFlags;
  EXPECT_EQ(Run({Image(0x20B, 1, 5, 30), "0", "0", "2"}), 0);
  EXPECT_EQ(panel.LoaderCommands(), (std::vector<int>{0x90, 0x22, 0x00, 0x3F, 0x3F, 0x40, 0x00, 0x50}));
}

// A refused downgrade or an equal version still gives status 0, so the finished downloads are what
// tell a load from none. Force counts as set for 7 as well as for 1, and makes no difference to an
// upgrade. Read as a signed 16-bit number, 0x9000 would be -28672, lower than 0x0105, and the
// later device would be overwritten.
TEST_F(HidflashTest, VersionComparison) {
  const struct {
    uint16_t device;
    const char* force;
    std::string message;
    bool loads;
  } kCases[] = {
      {0x0104, "0", "Upgrading device from version 1.04 to version 1.05", true},
      {0x0104, "1", "Upgrading device from version 1.04 to version 1.05", true},
      {0x0105, "0", "Device and file versions are the same (1.05)", false},
      {0x0105, "7", "Device and file versions are the same (1.05), forcing load", true},
      {0x0200, "0", "Device version (2.00) is later than file version (1.05)", false},
      {0x0200, "1", "Forcing load from version 2.00 to earlier version 1.05", true},
      // Versions compare by major first: 0.99 is older than 1.05.
      {0x0099, "0", "Upgrading device from version 0.99 to version 1.05", true},
      // The signed header field would make 90.00 negative.
      {0x9000, "0", "Device version (90.00) is later than file version (1.05)", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    FakeHidBus bus;
    Unit& panel = bus.AddHiddev("/dev/hiddev0", 0x20B, c.device);
    std::string out;
    EXPECT_EQ(Hidflash(bus, {Image(0x20B, 1, 5), "0", c.force, "2"}, &out), 0);
    EXPECT_EQ(Lines(out)[1], c.message);
    EXPECT_EQ(panel.downloadsFinished, c.loads ? 1 : 0);
  }
}

// Both units need the upgrade but only the first has the fault. The second must still end at 1.05,
// while a single failure is enough to make the whole run answer 4.
TEST_F(HidflashTest, OneDeviceFailingDoesNotStopTheNext) {
  const struct {
    Fault fault;
    std::string warning;
  } kCases[] = {
      {Fault::kRefuseSwitch, "Could not send switch to download command"},
      {Fault::kNeverAppear, "Could not find download device after switch"},
      {Fault::kBadStartStatus, "Bad status at download start"},
      {Fault::kBadEndStatus, "Bad status at end of download"},
      {Fault::kFailDataIoctl, "I/O error during download"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.warning);
    FakeHidBus bus;
    Unit& first = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
    Unit& second = bus.AddHiddev("/dev/hiddev1", 0x20B, 0x0104);
    first.fault = c.fault;
    std::string out;
    EXPECT_EQ(Hidflash(bus, {Image(0x20B, 1, 5), "0", "0", "2"}, &out), 4);
    const std::vector<std::string> lines = Lines(out);
    EXPECT_TRUE(Has(lines, c.warning)) << out;
    EXPECT_EQ(lines.back(), "Download failed");
    EXPECT_EQ(first.downloadsFinished, 0);
    EXPECT_EQ(second.downloadsFinished, 1);
    // Where the boot loader was reached, each of the three attempts began with the start command.
    const std::vector<int> commands = first.LoaderCommands();
    const long starts = std::count(commands.begin(), commands.end(), 0x22);
    if (c.fault != Fault::kRefuseSwitch && c.fault != Fault::kNeverAppear) {
      // A multiple of three is asked for, not exactly three: a unit left in its boot loader can be
      // picked up again by the search for waiting boot loaders, which brings three more attempts.
      EXPECT_EQ(starts % 3, 0);
    }
    if (c.fault == Fault::kBadStartStatus) {
      // A bad status right after the start ends the attempt, so there is one status query per
      // start and none from the later stages.
      EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x00), starts);
    }
    EXPECT_EQ(second.version, 0x0105);
  }
}

TEST_F(HidflashTest, SwitchIsTriedThreeTimesWithoutPause) {
  Unit& panel = m_bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
  panel.fault = Fault::kRefuseSwitch;
  EXPECT_EQ(Run({Image(0x20B, 1, 5), "0", "0", "2"}), 4);
  EXPECT_EQ(panel.sent.size(), 3u);
  // The single pause is the one after finding the panel. The 5000 ms pause belongs to a switch
  // that was accepted, so it must not show up here.
  EXPECT_EQ(m_bus.Sleeps(), std::vector<long>{1000});
}

TEST_F(HidflashTest, DownloadIsTriedThreeTimesFromTheStart) {
  Unit& panel = m_bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
  panel.fault = Fault::kBadStartStatus;
  EXPECT_EQ(Run({Image(0x20B, 1, 5), "0", "0", "2"}), 4);
  // Three attempts after the switch; the boot loader stays, and the search for
  // waiting boot loaders gives it three more.
  const std::vector<int> attempts = {0x22, 0x00, 0x22, 0x00, 0x22, 0x00};
  std::vector<int> expected = {0x90};
  expected.insert(expected.end(), attempts.begin(), attempts.end());
  // The second type query marks the new search, which finds the same unit still in its boot
  // loader.
  expected.push_back(0x90);
  expected.insert(expected.end(), attempts.begin(), attempts.end());
  EXPECT_EQ(panel.LoaderCommands(), expected);
  const std::vector<std::string> lines = Out();
  // The warning comes once per group of three attempts, so six failed starts give two lines.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Bad status at download start"), 2);
}

TEST_F(HidflashTest, BootLoaderIsAwaitedTwentyPasses) {
  // The switch pause, then passes one second apart: the last pass starts 24 s after the switch.
  const std::vector<long> passes(19, 1000);
  std::vector<long> found = {1000, 5000};
  found.insert(found.end(), passes.begin(), passes.end());
  // This copy must be taken before the next line appends to found, since the two lists share just
  // the beginning.
  std::vector<long> missed = found;
  found.insert(found.end(), {1000, 2000});
  missed.insert(missed.end(), {1000});
  const struct {
    long long delayMs;
    int status;
    std::vector<long> sleeps;
  } kCases[] = {{24000, 0, found}, {24001, 4, missed}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.delayMs);
    FakeHidBus bus;
    Unit& panel = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
    panel.loaderDelayMs = c.delayMs;
    std::string out;
    EXPECT_EQ(Hidflash(bus, {Image(0x20B, 1, 5), "0", "0", "2"}, &out), c.status);
    const std::vector<long> sleeps = bus.Sleeps();
    // Checked first because the next check forms an iterator that many places in, which would be
    // undefined on a shorter list. Only the start of the run is compared; the pauses of the data
    // transfer come after it.
    ASSERT_GE(sleeps.size(), c.sleeps.size());
    EXPECT_EQ(std::vector<long>(sleeps.begin(), sleeps.begin() + static_cast<long>(c.sleeps.size())),
              c.sleeps);
    EXPECT_EQ(Has(Lines(out), "Could not find download device after switch"), c.status == 4);
  }
}

TEST_F(HidflashTest, EachDeviceTypeLoadsOnlyItsOwnDevices) {
  const struct {
    int devtype;
    unsigned product;
  } kCases[] = {{0, 0x20B}, {1, 0x207}, {2, 0x20F}, {3, 0x210}, {4, 0x211}, {5, 0x21D}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.devtype);
    FakeHidBus bus;
    // One unit of each type is attached at 1.00, so a wrong match would show as a second unit at
    // 2.00. The LED front panel is added as a hidraw node, unlike the other five.
    std::vector<Unit*> units = {&bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0100),
                                &bus.AddHiddev("/dev/hiddev1", 0x207, 0x0100),
                                &bus.AddHiddev("/dev/hiddev2", 0x20F, 0x0100),
                                &bus.AddHiddev("/dev/hiddev3", 0x210, 0x0100),
                                &bus.AddHiddev("/dev/hiddev4", 0x211, 0x0100),
                                &bus.AddHidraw("/dev/hidraw0", 0x21D, 0x0100, "/dev/hiddev5")};
    std::string out;
    EXPECT_EQ(Hidflash(bus, {Image(c.product, 2, 0), std::to_string(c.devtype), "0", "2"}, &out), 0) << out;
    for (Unit* unit : units) {
      EXPECT_EQ(unit->downloadsFinished, unit->product == c.product ? 1 : 0) << std::hex << unit->product;
      EXPECT_EQ(unit->version, unit->product == c.product ? 0x0200 : 0x0100);
    }
    EXPECT_EQ(bus.OpenFiles(), 0u);
  }
}

TEST_F(HidflashTest, DevicesWaitingInTheBootLoaderAreLoadedWithoutVersionCheck) {
  // The product must match even in the boot loader: the waiting gizmo is left alone by a front
  // panel image.
  Unit& waiting = m_bus.AddBootLoader("/dev/hiddev2", 0x20B);
  Unit& gizmo = m_bus.AddBootLoader("/dev/hiddev3", 0x207);
  EXPECT_EQ(Run({Image(0x20B, 1, 5), "0", "0", "2"}), 0);
  EXPECT_EQ(Out(), (std::vector<std::string>{"Version 0.04 started", "Download successful"}));
  EXPECT_EQ(waiting.downloadsFinished, 1);
  EXPECT_EQ(gizmo.downloadsFinished, 0);
}

TEST_F(HidflashTest, NoDevice) {
  m_bus.AddHiddev("/dev/hiddev0", 0x207, 0x0100);
  // Force is set here to show that it overrides the version check but not the choice of device:
  // the gizmo is not loaded with a front panel image.
  EXPECT_EQ(Run({Image(0x20B, 1, 5), "0", "1", "2"}), 4);
  EXPECT_EQ(Out(), (std::vector<std::string>{"Version 0.04 started", "No devices found", "Download failed"}));
}

TEST_F(HidflashTest, ShowFlagsZeroIsSilent) {
  m_bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0104);
  EXPECT_EQ(Run({Image(0x20B, 1, 5), "0", "0", "0"}), 0);
  EXPECT_EQ(m_out, "");
}

TEST_F(HidflashTest, SyslogGetsTheMessagesWithShowFlagsOne) {
  // In a child of its own, which logs to its standard error only (no log daemon is asked).
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::string image = Image(0x20B, 1, 5);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner. It reports through its exit status, and _exit
  // ends it without running the destructors of the fixture it shares by copy.
  if (child == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    openlog("hidflash-test", LOG_PERROR, LOG_USER);
    // The child inherits the mask from SetUp, which lets through emergencies only, so it has to be
    // opened up again before the run.
    setlogmask(LOG_UPTO(LOG_DEBUG));  // NOLINT(concurrency-mt-unsafe): the child has one thread
    FakeHidBus bus;
    std::string out;
    const int status = Hidflash(bus, {image, "6", "0", "1"}, &out);
    _exit(status == 2 && out.empty() ? 0 : 1);
  }
  // The parent has to close its write end, or read would never report the end of the data after
  // the child exits. Waiting comes after reading, so a child blocked on a full pipe cannot stall
  // both.
  close(pipeEnds[1]);
  std::string logged;
  char buf[512];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buf, sizeof buf)) > 0) logged.append(buf, static_cast<size_t>(got));
  close(pipeEnds[0]);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<std::string> lines = Lines(logged);
  ASSERT_EQ(lines.size(), 2 + kUsage.size()) << logged;
  // The text is searched for within the line, because syslog puts the name given to openlog in
  // front of each message.
  EXPECT_NE(lines[0].find("Version 0.04 started"), std::string::npos);
  EXPECT_NE(lines[1].find("Bad device type"), std::string::npos);
  EXPECT_NE(lines.back().find("default value is 3 (send to both)"), std::string::npos);
}
