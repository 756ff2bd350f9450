// PaneltestTest.cpp: the panel test tool run whole against the simulated bus, keys
// through a pipe (no terminal: its settings are left alone).
#include "ZtTesting/FakeHidBus.h"
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

using hidsim::FakeHidBus;
using hidsim::Unit;
using toolstest::Lines;

namespace {

// Feeds keys to RunPaneltest through a pipe and compares its printed text, exit status and the
// reports the simulated panel received. A test adds the panel if it wants one, queues its keys
// with Type, and then calls Run, which fills m_out. Times are read from the bus's own clock, where
// the search for the panel takes the first 1000 ms, so a first report is stamped 1000.
class PaneltestTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(m_keys, O_CLOEXEC), 0); }
  void TearDown() override {
    if (m_keys[0] >= 0) close(m_keys[0]);
    if (m_keys[1] >= 0) close(m_keys[1]);
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(m_keys[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Closing the only write end makes a read return end of input once the queued keys are used up;
  // with it open, a blocking read on the empty pipe would wait. The -1 keeps TearDown from closing
  // the descriptor twice.
  void EndInput() {
    close(m_keys[1]);
    m_keys[1] = -1;
  }
  int Run() {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    const int status = RunPaneltest(m_bus, m_keys[0], stream);
    // The memory stream settles buffer and size when it is flushed or closed, so the close comes
    // before the copy. The buffer then belongs to the caller, hence the free.
    std::fclose(stream);
    m_out = std::string(buffer, size);
    free(buffer);
    return status;
  }
  Unit& Panel() { return m_bus.AddHiddev("/dev/usb/hiddev1", 0x20B, 0x0105); }

  FakeHidBus m_bus;
  int m_keys[2] = {-1, -1};
  std::string m_out;
};

}  // namespace

TEST_F(PaneltestTest, VersionKeyLeavesThePanelAlone) {
  Unit& panel = Panel();
  Type("v");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m_out, "\npanel v0.07lmx\n");
  EXPECT_TRUE(panel.sent.empty());
  EXPECT_EQ(m_bus.OpenFiles(), 0u);
  // Its own search order: /dev/hiddev first.
  EXPECT_EQ(
      std::vector<std::string>(m_bus.OpenAttempts().begin(), m_bus.OpenAttempts().begin() + 4),
      (std::vector<std::string>{"/dev/hiddev0", "/dev/usb/hiddev0", "/dev/usb/hid/hiddev0", "/dev/hiddev1"}));
}

TEST_F(PaneltestTest, NotFoundQuestion) {
  // x asks again without a search, r searches again, a gives up.
  Type("xra");
  EXPECT_EQ(Run(), 1);
  const std::string question = "Device not found.  Abort or Retry?: \n";
  EXPECT_EQ(m_out, question + question + question);
  // One search tries 16 numbers under 3 path prefixes, 48 opens. Only the start and the r search,
  // so 96 opens go with three questions.
  EXPECT_EQ(m_bus.OpenAttempts().size(), 2u * 16 * 3);
}

TEST_F(PaneltestTest, NotFoundAtEndOfInputGivesUp) {
  EndInput();
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(m_out, "Device not found.  Abort or Retry?: \n");
}

TEST_F(PaneltestTest, WatchdogTimerAsksUntilInRange) {
  Unit& panel = Panel();
  // 256 is out of range and gets the message; abc is no number and only brings the prompt back;
  // 255 is the upper limit and is accepted. That makes three prompts and one message.
  Type("T256\nabc\n255\n");
  EXPECT_EQ(Run(), 0);
  const std::string prompt = "Enter watchdog time in seconds, 0 to disable: ";
  EXPECT_EQ(m_out, "\n" + prompt + "Value must be between 0 and 255\n" + prompt + prompt);
  ASSERT_EQ(panel.sent.size(), 1u);
  // Keys are {field, usage} pairs. {1, 1} holds the special function code, 5 for setting the
  // timer.
  const hidsim::Usages expected = {{{1, 0}, 255}, {{1, 1}, 5}, {{2, 0}, 255}, {{2, 1}, 0},
                                   {{3, 0}, 0},   {{3, 1}, 0}, {{4, 0}, 0},   {{4, 1}, 0}};
  EXPECT_EQ(panel.sent[0].usages, expected);
}

TEST_F(PaneltestTest, WatchdogTimerAtEndOfInputEnds) {
  Unit& panel = Panel();
  // The -1 is refused, and the next prompt meets the end of input, so the run ends with status 1
  // and nothing is sent.
  Type("t-1\n");
  EndInput();
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(panel.sent.empty());
}

TEST_F(PaneltestTest, WatchdogPulsesEachSecondUntilT) {
  Unit& panel = Panel();
  Type("w");
  // Keys arrive while it runs: the search took a second, the pulses one each.
  m_bus.At(3500, [this] { Type("xy"); });
  // Pulses go out at 1000, 2000, 3000, 4000 and 5000 ms. The t at 5500 stops the run before a
  // sixth at 6000.
  m_bus.At(5500, [this] { Type("t"); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(m_out, "\nPress T to terminate, watchdog should fire\n\n\n");
  EXPECT_EQ(panel.SpecialCodes(), std::vector<int>(5, 4));
  for (size_t i = 0; i < panel.sent.size(); ++i)
    EXPECT_EQ(panel.sent[i].atMs, 1000 + 1000 * static_cast<long>(i));
  // Standard input is blocking again.
  EXPECT_EQ(fcntl(m_keys[0], F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(PaneltestTest, BlinkRedThenLightsOff) {
  Unit& panel = Panel();
  Type("r");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(panel.sent.size(), 2u);
  EXPECT_EQ(panel.sent[0].usages, (hidsim::Usages{{{1, 0}, 1}, {{1, 1}, 1}, {{2, 0}, 0}, {{2, 1}, 0}}));
  EXPECT_EQ(panel.sent[1].usages, (hidsim::Usages{{{1, 0}, 4}, {{1, 1}, 4}, {{2, 0}, 4}, {{2, 1}, 4}}));
  EXPECT_EQ(panel.sent[1].atMs - panel.sent[0].atMs, 3000);
  // The search takes 1000 ms, the lights blink for 3000, and the run lasts another 1000 after the
  // report that turns them off.
  EXPECT_EQ(m_bus.NowMs(), 1000 + 3000 + 1000);
}

TEST_F(PaneltestTest, LightCheckSequence) {
  Unit& panel = Panel();
  Type("L");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(panel.sent.size(), 8u);
  // Each row names the one usage checked in that report and when it was sent. Steps last 3000 ms,
  // with a further 2000 ms pause between the off at 4000 and the next on at 6000. The last step
  // starts at 18000, which gives the end time of 21000.
  const struct {
    int field, usage, value;
    long long atMs;
  } kSteps[] = {{3, 1, 1, 1000}, {3, 1, 0, 4000},  {3, 0, 1, 6000},  {3, 0, 0, 9000},
                {1, 0, 1, 9000}, {1, 1, 2, 12000}, {2, 0, 3, 15000}, {2, 1, 4, 18000}};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(panel.sent[i].usages.at({kSteps[i].field, kSteps[i].usage}), kSteps[i].value);
    EXPECT_EQ(panel.sent[i].atMs, kSteps[i].atMs);
  }
  EXPECT_EQ(m_bus.NowMs(), 21000);
}

TEST_F(PaneltestTest, ForceResponseShowsEventsUpToTheKey) {
  Unit& panel = Panel();
  // Readings are in tenths: 312 prints as 31.2 and 51 as 5.1. The expected lines alternate between
  // fields 1 and 2, not in the order set here.
  panel.in[{1, 0}] = 312;
  panel.in[{1, 1}] = 456;
  panel.in[{2, 0}] = 51;
  panel.in[{2, 1}] = 119;
  Type("f");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Lines(m_out),
            (std::vector<std::string>{"", "Internal temperature: 31.2", " +5: 5.1", "Board temperature: 45.6",
                                      "+12: 11.9", "Response is on"}));
  EXPECT_EQ(panel.SpecialCodes(), std::vector<int>{6});
}

TEST_F(PaneltestTest, ReadValuesShowsUsagesThenOneEvent) {
  // An event's usage code has the page in its upper 16 bits. On page 9, usages 2 and 9 have names,
  // 0xA, 0xC and 0x10 are reported as an unknown key or alarm, and 0x11 falls outside that range
  // and is an unknown usage.
  const struct {
    hiddev_event event;
    std::string shown;
  } kCases[] = {
      {{0x90002, 1}, "Fan alarm 1 is on"},
      {{0x90009, 0}, "Supply is off"},
      {{0x9000A, 1}, "Unknown key or alarm, usage = 9000A"},
      {{0x9000C, 1}, "Unknown key or alarm, usage = 9000C"},
      {{0x90010, 1}, "Unknown key or alarm, usage = 90010"},
      {{0x90011, 1}, "Unknown usage, usage = 90011"},
      {{0x10031, 456}, "Board temperature: 45.6"},
      {{0x10041, 120}, "+12: 12.0"},
      {{0x10042, 1}, "Unknown usage, usage = 10042"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    FakeHidBus bus;
    Unit& panel = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0105);
    // Usage index 1 of field 0 is the second on/off line, Fan alarm 1. Inputs left unset show as
    // off or 0.0, so a value read from the wrong place changes the list.
    panel.in[{0, 1}] = 1;
    panel.in[{1, 0}] = 287;
    panel.in[{2, 1}] = 121;
    panel.events.push_back(c.event);
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(write(keys[1], "s", 1), 1);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    EXPECT_EQ(RunPaneltest(bus, keys[0], stream), 0);
    std::fclose(stream);
    const std::vector<std::string> lines = Lines(std::string(buffer, size));
    free(buffer);
    close(keys[0]);
    close(keys[1]);
    const std::vector<std::string> expected = {"",
                                               "Reset key is off",
                                               "Fan alarm 1 is on",
                                               "Response is off",
                                               "Configuration mode is off",
                                               "Reboot is off",
                                               "Default configuration is off",
                                               "Watchdog is off",
                                               "Voltage is off",
                                               "Supply is off",
                                               "Internal temperature: 28.7",
                                               "Board temperature: 0.0",
                                               " +5: 0.0",
                                               "+12: 12.1",
                                               c.shown};
    EXPECT_EQ(lines, expected);
  }
}
