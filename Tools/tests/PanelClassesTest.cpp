// PanelClassesTest.cpp: discovery, versions, reports and names of the panel classes on the simulated bus.
#include "ZtTesting/FakeHidBus.h"
#include "HIDdownloadInterface.h"
#include "LedPanelInterface.h"
#include "PanelInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hidsim::FakeHidBus;
using hidsim::Unit;

namespace {

// Calls the panel interface classes directly on a simulated HID bus and checks their results
// against what the bus and its units recorded. The usual path is to attach units, let an interface
// search with FindFirst, FindNext or FindType, then send or read through the node it selected. The
// bus counts open files, open attempts, reads and simulated time, so leaks and waits can be
// checked exactly. Faults set on a unit after the search affect only the exchange under test, so
// the order of these steps matters.
std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
  std::vector<unsigned char> bytes;
  for (int v : values) bytes.push_back(static_cast<unsigned char>(v));
  return bytes;
}

// The search must come first, as Open works on the node it selected. A failed ASSERT leaves only
// this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void OpenFirst(CLedPanelInterface& panel) {
  unsigned product = 0;
  ASSERT_EQ(panel.FindFirst(&product), kHidOk);
  ASSERT_EQ(panel.Open(), kHidOk);
}

}  // namespace

TEST(CHIDinterfaceTest, TriesThreeNamesPerNumberAndClosesOtherVendors) {
  FakeHidBus bus;
  bus.AddHiddev("/dev/usb/hid/hiddev1", 0x20B, 0x0105, 0x046D);  // another vendor, same product
  bus.AddHiddev("/dev/hiddev2", 0x20B, 0x0105);
  CPanelInterface panel(bus);
  unsigned product = 0;
  ASSERT_EQ(panel.FindFirst(&product), kHidOk);
  EXPECT_EQ(product, 0x20Bu);
  EXPECT_EQ(panel.Path(), "/dev/hiddev2");
  // The first name that opens settles a number: "/dev/usb/hid/hiddev1" opens but belongs to
  // another vendor, and "/dev/hiddev1" is then not tried. That gives 3 + 2 + 3 = 8 attempts.
  const std::vector<std::string> expected = {
      "/dev/usb/hiddev0",     "/dev/usb/hid/hiddev0", "/dev/hiddev0",         "/dev/usb/hiddev1",
      "/dev/usb/hid/hiddev1", "/dev/usb/hiddev2",     "/dev/usb/hid/hiddev2", "/dev/hiddev2"};
  EXPECT_EQ(bus.OpenAttempts(), expected);
  // The other vendor's node was closed; only the match is open, after a one-second pause.
  EXPECT_EQ(bus.OpenFiles(), 1u);
  EXPECT_EQ(bus.Sleeps(), std::vector<long>{1000});
  EXPECT_EQ(panel.FindNext(&product), kHidNoDevice);
  EXPECT_EQ(bus.OpenFiles(), 0u);
  // The search goes on after the match, at number 3, and tries all three names for each of the
  // thirteen numbers 3 to 15. When it finds nothing, the earlier match has been closed too.
  EXPECT_EQ(bus.OpenAttempts().size(), expected.size() + 13 * 3);
}

// The two rows are the edges of the range: numbers run from 0 to 15, so a panel at 16 is not
// found.
TEST(CHIDinterfaceTest, SearchesSixteenNodeNumbers) {
  const struct {
    const char* path;
    int result;
  } kCases[] = {{"/dev/hiddev15", kHidOk}, {"/dev/hiddev16", kHidNoDevice}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    FakeHidBus bus;
    bus.AddHiddev(c.path, 0x20B, 0x0105);
    CPanelInterface panel(bus);
    unsigned product = 0;
    EXPECT_EQ(panel.FindFirst(&product), c.result);
  }
}

// One interface covers the three products 0x20F, 0x210 and 0x211. The result follows the node
// numbers, not the product numbers, and the front panel at node 3 is skipped without ending the
// search.
TEST(CHIDinterfaceTest, KeypadFamilyFindsEachUnitInNodeOrder) {
  FakeHidBus bus;
  bus.AddHiddev("/dev/hiddev1", 0x211, 0x0100);
  bus.AddHiddev("/dev/hiddev3", 0x20B, 0x0100);  // a front panel between them
  bus.AddHiddev("/dev/hiddev4", 0x20F, 0x0100);
  bus.AddHiddev("/dev/hiddev7", 0x210, 0x0100);
  CKbdInterface kbd(bus);
  std::vector<unsigned> found;
  unsigned product = 0;
  for (int r = kbd.FindFirst(&product); r == kHidOk; r = kbd.FindNext(&product)) found.push_back(product);
  EXPECT_EQ(found, (std::vector<unsigned>{0x211, 0x20F, 0x210}));
}

// Each hex digit stands for a decimal one: 0x0210 is major 2, minor 10, where plain binary would
// give a minor of 16. As a signed 16-bit field 0x9901 is -26367 and must still decode to 99 and 1.
TEST(CInterfaceTest, VersionIsDecodedFromBcd) {
  const struct {
    uint16_t bcd;
    int major, minor;
  } kCases[] = {{0x0210, 2, 10}, {0x1001, 10, 1}, {0x0123, 1, 23}, {0x9901, 99, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bcd);
    FakeHidBus bus;
    // From 0x8000 on the kernel's signed field turns negative.
    bus.AddHiddev("/dev/hiddev0", 0x20B, c.bcd);
    CPanelInterface panel(bus);
    unsigned product = 0;
    ASSERT_EQ(panel.FindFirst(&product), kHidOk);
    // Starting at -1, a value no version has, shows that both results were really written.
    int major = -1;
    int minor = -1;
    panel.GetVersion(&major, &minor);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
}

TEST(CInterfaceTest, RecordedDevicesAreVisitedInOrder) {
  FakeHidBus bus;
  bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0101);
  bus.AddHiddev("/dev/hiddev5", 0x20B, 0x0202);
  CPanelInterface panel(bus);
  unsigned product = 0;
  // The search loop records each match as it goes, since the interface holds one current device at
  // a time. SelectRecorded(true) then starts at the first recorded device and
  // SelectRecorded(false) steps to the next, bringing back its path and version.
  for (int r = panel.FindFirst(&product); r == kHidOk; r = panel.FindNext(&product)) panel.RecordCurrent();
  ASSERT_TRUE(panel.SelectRecorded(true));
  EXPECT_EQ(panel.Path(), "/dev/hiddev0");
  EXPECT_EQ(panel.Version(), 0x0101);
  ASSERT_TRUE(panel.SelectRecorded(false));
  EXPECT_EQ(panel.Path(), "/dev/hiddev5");
  EXPECT_EQ(panel.Version(), 0x0202);
  EXPECT_EQ(panel.Open(), kHidOk);
  // Stepping past the last recorded device answers false. Once the list is cleared, even a restart
  // from the beginning does.
  EXPECT_FALSE(panel.SelectRecorded(false));
  panel.ClearRecorded();
  EXPECT_FALSE(panel.SelectRecorded(true));
}

TEST(CHIDinterfaceTest, FunctionSwitchCodesByClass) {
  FakeHidBus bus;
  Unit& panelUnit = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0100);
  Unit& gizmoUnit = bus.AddHiddev("/dev/hiddev1", 0x207, 0x0100);
  Unit& kbdUnit = bus.AddHiddev("/dev/hiddev2", 0x20F, 0x0100);
  CPanelInterface panel(bus);
  CGizmoInterface gizmo(bus);
  CKbdInterface kbd(bus);
  CHIDdownloadInterface loader(bus);
  unsigned product = 0;
  ASSERT_EQ(panel.FindFirst(&product), kHidOk);
  ASSERT_EQ(gizmo.FindFirst(&product), kHidOk);
  ASSERT_EQ(kbd.FindFirst(&product), kHidOk);
  // Through the base class the same call sends different codes: on and off are 3 and 2 for panel
  // and gizmo, but 2 and 3 for the keypad. Sharing one pair of codes between the classes would
  // reverse the switch on some devices.
  for (CHIDinterface* device : std::vector<CHIDinterface*>{&panel, &gizmo, &kbd}) {
    EXPECT_EQ(device->SetFunctionSwitch(true), kHidOk);
    EXPECT_EQ(device->SetFunctionSwitch(false), kHidOk);
  }
  EXPECT_EQ(panelUnit.SpecialCodes(), (std::vector<int>{3, 2}));
  EXPECT_EQ(gizmoUnit.SpecialCodes(), (std::vector<int>{3, 2}));
  EXPECT_EQ(kbdUnit.SpecialCodes(), (std::vector<int>{2, 3}));
  // The boot loader interface refuses both calls with a bad argument; it has not even searched for
  // a device here.
  EXPECT_EQ(loader.SetFunctionSwitch(true), kHidBadArgument);
  EXPECT_EQ(loader.SwitchToDownload(), kHidBadArgument);
}

TEST(CPanelInterfaceTest, SpecialFunctionCarriesDataLowByteFirst) {
  FakeHidBus bus;
  Unit& unit = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0100);
  CPanelInterface panel(bus);
  unsigned product = 0;
  ASSERT_EQ(panel.FindFirst(&product), kHidOk);
  ASSERT_EQ(panel.SetWatchdogTime(0x1234), kHidOk);
  ASSERT_EQ(unit.sent.size(), 1u);
  // Elements are keyed by a pair of numbers. The first pair of entries holds the marker 0xFF and
  // the function code 5, the second the data, with 0x1234 split into 0x34 and then 0x12.
  const hidsim::Usages expected = {{{1, 0}, 0xFF}, {{1, 1}, 5}, {{2, 0}, 0x34}, {{2, 1}, 0x12}};
  EXPECT_EQ(unit.sent[0].usages, expected);
}

TEST(CPanelInterfaceTest, ElementsOfAFailedSendGoWithTheNext) {
  FakeHidBus bus;
  Unit& unit = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0100);
  // With this fault the unit refuses the switch to download but accepts other functions, so one
  // send fails and the next goes through on the same open node.
  unit.fault = hidsim::Fault::kRefuseSwitch;
  CPanelInterface panel(bus);
  unsigned product = 0;
  ASSERT_EQ(panel.FindFirst(&product), kHidOk);
  // Setting a light only stores its two elements, (3, 5) and (4, 5), until some report is sent.
  // The refused switch must not use them up: the watchdog pulse, code 4, has to deliver them.
  ASSERT_EQ(panel.SetOnOffLight(5, true, false), kHidOk);
  EXPECT_TRUE(unit.sent.empty());  // set, not sent
  EXPECT_EQ(panel.SwitchToDownload(), kHidIoFailed);
  ASSERT_EQ(panel.WatchdogPulse(), kHidOk);
  // Two reports for two calls also show that SwitchToDownload sends once per call, without
  // retrying by itself.
  ASSERT_EQ(unit.sent.size(), 2u);
  EXPECT_FALSE(unit.sent[0].delivered);
  EXPECT_EQ(unit.sent[1].usages.at({3, 5}), 1);
  EXPECT_EQ(unit.sent[1].usages.at({4, 5}), 0);
  EXPECT_EQ(unit.sent[1].usages.at({1, 1}), 4);
}

// Only the low 16 bits are compared: 0x1FFFF still ends in 0xFFFF and passes, while 0xFFFE is one
// off and fails.
TEST(CPanelInterfaceTest, SpecialResponseIsRecognisedByItsMarker) {
  const struct {
    int value;
    int result;
  } kCases[] = {{0xFFFF, kHidOk}, {0x1FFFF, kHidOk}, {0xFFFE, kHidIoFailed}, {456, kHidIoFailed}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    FakeHidBus bus;
    Unit& unit = bus.AddHiddev("/dev/hiddev0", 0x20B, 0x0100);
    unit.in[{1, 0}] = c.value;
    CPanelInterface panel(bus);
    unsigned product = 0;
    ASSERT_EQ(panel.FindFirst(&product), kHidOk);
    EXPECT_EQ(panel.ReadSpecialInputReport(), c.result);
    CGizmoInterface gizmo(bus);
    EXPECT_FALSE(gizmo.ReadSpecialInputReport());  // not open
  }
}

// Usages count from one and indices from zero, so usage 0x90010 and index 15 both give "Unknown
// 16". That text is a listed entry; "Unknown key or alarm" is the answer outside the list, as for
// 0x90000 and 0x90011. The range differs by class: the gizmo's keys and alarms end at index 9. The
// fallback text can differ between the lookup by index and by usage, as for the joystick axes.
TEST(CPanelInterfaceTest, NamesOnlyForListedIndicesAndUsages) {
  const struct {
    const char* name;
    const char* expected;
  } kCases[] = {
      {CPanelInterface::KeyAlarmNameByUsage(0x9000C), "Unknown 12"},
      {CPanelInterface::KeyAlarmNameByUsage(0x90010), "Unknown 16"},
      {CPanelInterface::KeyAlarmNameByUsage(0x90011), "Unknown key or alarm"},
      {CPanelInterface::KeyAlarmNameByUsage(0x90000), "Unknown key or alarm"},
      {CPanelInterface::KeyAlarmName(15), "Unknown 16"},
      {CGizmoInterface::KeyAlarmName(9), "Watchdog ack"},
      {CGizmoInterface::KeyAlarmName(10), "Unknown key or alarm"},
      {CGizmoInterface::KeyAlarmNameByUsage(0x9000B), "Unknown key or alarm"},
      {CPanelInterface::TemperatureNameByUsage(0x10031), "Board temperature"},
      {CPanelInterface::TemperatureName(2), "Unknown temperature"},
      {CPanelInterface::VoltageNameByUsage(0x10040), " +5"},
      {CPanelInterface::VoltageNameByUsage(0x10042), "Unknown voltage"},
      {CGizmoInterface::GizmoKeyNameByUsage(0x90019), "Gizmo key 9"},
      {CGizmoInterface::GizmoKeyName(9), "Unknown gizmo key"},
      {CGizmoInterface::JoystickAxisName(2), "Unknown joystick axis"},
      {CGizmoInterface::JoystickAxisNameByUsage(0x10044), "Joystick Y"},
      {CGizmoInterface::JoystickAxisNameByUsage(0x10045), "Unknown axis"},
      {CGizmoInterface::JogNameByUsage(0x10038), "Jog"},
      {CGizmoInterface::JogName(1), "Unknown jog"},
      {CGizmoInterface::ShuttleNameByUsage(0x10037), "Shuttle"},
      {CGizmoInterface::ShuttleNameByUsage(0x10038), "Unknown shuttle"},
      {CLedPanelInterface::TemperatureName(1), "Board temperature"},
      {CLedPanelInterface::TemperatureName(2), "Unknown temperature"},
  };
  // STREQ compares the characters; a plain equality would compare the two addresses.
  for (const auto& c : kCases) EXPECT_STREQ(c.name, c.expected);
}

TEST(CRawInterfaceTest, EachFindNextEnumeratesAnewAndPassesOverEarlierMatches) {
  FakeHidBus bus;
  // The first three entries each miss one condition and must be passed over without ending the
  // search: a vendor other than 136a, an empty device path, and empty product and version fields.
  bus.AddUdevEntry({"/dev/hidraw0", "046d", "021d", "0100"});  // another vendor
  bus.AddUdevEntry({"", "136a", "021d", "0100"});              // no device file
  bus.AddUdevEntry({"/dev/hidraw2", "136a", "", ""});          // not a USB device
  bus.AddHidraw("/dev/hidraw3", 0x21D, 0x0107);
  // At 65 characters this path shows that the interface keeps the whole name and does not cut it
  // to a short buffer.
  const std::string longPath = "/dev/" + std::string(60, 'x');
  bus.AddHidraw(longPath, 0x21D, 0x0210);
  CLedPanelInterface panel(bus);
  unsigned product = 0;
  ASSERT_EQ(panel.FindFirst(&product), kHidOk);
  EXPECT_EQ(panel.Path(), "/dev/hidraw3");
  EXPECT_EQ(panel.Version(), 0x0107);
  ASSERT_EQ(panel.FindNext(&product), kHidOk);
  EXPECT_EQ(product, 0x21Du);
  EXPECT_EQ(panel.Path(), longPath);
  EXPECT_EQ(panel.Version(), 0x0210);
  EXPECT_EQ(panel.Open(), kHidOk);
  EXPECT_EQ(panel.FindNext(&product), kHidNoDevice);
  // One listing for each of the three searches; Open adds none. The failed last search has also
  // closed the node opened just before it.
  EXPECT_EQ(bus.UdevListings(), 3);
  EXPECT_EQ(bus.OpenFiles(), 0u);
}

TEST(CLedPanelInterfaceTest, LedReportLayout) {
  // Two LEDs share a byte, the even one in the low half, and each LED has one place in bytes 1 to
  // 5 and another in bytes 6 to 10. LED 3 is therefore the high half of bytes 2 and 7. A half byte
  // is 8 plus the colour, so colour 2 gives 0xA. Mode 1 writes that to both places, mode 2 writes
  // 8 to the second, and mode 0 writes 8 to both. Mode 7 leaves all zeros, yet the report is
  // written and the call succeeds.
  const struct {
    unsigned led, colour, mode;
    int result;
    std::vector<unsigned char> report;  // empty: nothing written
  } kCases[] = {
      {3, 2, 2, kHidOk, Bytes({0, 0x00, 0xA0, 0, 0, 0, 0x00, 0x80, 0, 0, 0})},
      {3, 2, 1, kHidOk, Bytes({0, 0x00, 0xA0, 0, 0, 0, 0x00, 0xA0, 0, 0, 0})},
      {0, 1, 2, kHidOk, Bytes({0, 0x09, 0, 0, 0, 0, 0x08, 0, 0, 0, 0})},
      {9, 3, 0, kHidOk, Bytes({0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0x80})},
      {4, 3, 7, kHidOk, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {10, 0, 1, kHidBadArgument, {}},
      {0, 4, 1, kHidBadArgument, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.led << " " << c.colour << " " << c.mode);
    FakeHidBus bus;
    Unit& unit = bus.AddHidraw("/dev/hidraw0", 0x21D, 0x0100);
    CLedPanelInterface panel(bus);
    ASSERT_NO_FATAL_FAILURE(OpenFirst(panel));
    EXPECT_EQ(panel.SetLed(c.led, c.colour, c.mode), c.result);
    if (c.report.empty())
      EXPECT_TRUE(unit.rawWrites.empty());
    else
      EXPECT_EQ(unit.rawWrites, std::vector<std::vector<unsigned char>>{c.report});
  }
}

TEST(CLedPanelInterfaceTest, AllLedsAndShortWrites) {
  FakeHidBus bus;
  Unit& unit = bus.AddHidraw("/dev/hidraw0", 0x21D, 0x0100);
  CLedPanelInterface panel(bus);
  ASSERT_NO_FATAL_FAILURE(OpenFirst(panel));
  EXPECT_EQ(panel.AllLedsOff(), kHidOk);
  EXPECT_EQ(panel.AllLedsOn(), kHidOk);
  // With two LEDs to a byte, 0x88 is colour 0 for both and 0xBB is colour 3 for both. Byte 0 is no
  // LED byte and stays zero.
  std::vector<unsigned char> off(11, 0x88);
  std::vector<unsigned char> on(11, 0xBB);
  off[0] = on[0] = 0;
  EXPECT_EQ(unit.rawWrites, (std::vector<std::vector<unsigned char>>{off, on}));
  // A write that takes fewer bytes than the report counts as a failure, for a single LED and for
  // all of them.
  unit.fault = hidsim::Fault::kShortWrite;
  EXPECT_EQ(panel.SetLed(1, 1, 1), kHidIoFailed);
  EXPECT_EQ(panel.AllLedsOn(), kHidIoFailed);
  // The short-write fault is still set, so a bad argument instead of an I/O failure shows that
  // function 4 is refused before anything is written.
  EXPECT_EQ(panel.SendSpecialFunction(4), kHidBadArgument);
}

TEST(CLedPanelInterfaceTest, TemperaturesFromTheInputReport) {
  FakeHidBus bus;
  Unit& unit = bus.AddHidraw("/dev/hidraw0", 0x21D, 0x0100);
  unit.in[{1, 0}] = 0x0123;
  unit.in[{1, 1}] = 0x0456;
  CLedPanelInterface panel(bus);
  ASSERT_NO_FATAL_FAILURE(OpenFirst(panel));
  int value = 0;
  // The valid indices are 0 and 1. Index 2 is refused at once, without the long wait for a report.
  EXPECT_EQ(panel.GetTemperature(&value, 2), kHidBadArgument);
  // Without a report the read waits its ten seconds and gives up.
  const long long before = bus.NowMs();
  EXPECT_EQ(panel.GetTemperature(&value, 0), kHidTimeout);
  EXPECT_EQ(bus.NowMs() - before, 10000);
  for (unsigned index = 0; index < 2; ++index) {
    // The panel sends a report here only when asked, so each reading needs its own ForceResponse
    // before it. The request is function 6 behind the marker 0xFF, as the last check shows.
    ASSERT_EQ(panel.ForceResponse(), kHidOk);
    ASSERT_EQ(panel.GetTemperature(&value, index), kHidOk);
    EXPECT_EQ(value, index == 0 ? 0x0123 : 0x0456);
  }
  EXPECT_EQ(unit.rawWrites.back(), Bytes({0, 0xFF, 6, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The first chunk's command is 0xA0 plus its length and the later ones are 0xB0 plus theirs. A
// chunk shorter than 15 bytes marks the end, so 30 bytes need 15, 15 and an empty third, while 16
// need 15 and 1. Even an empty block sends one chunk of length 0. The list closes with the status
// query 0x00.
TEST(CHIDdownloadInterfaceTest, BlockWriteEndsWithAShortChunk) {
  const struct {
    int size;
    std::vector<int> commands;
  } kCases[] = {
      {30, {0x80, 0xAF, 0xBF, 0xB0, 0x00}}, {16, {0x80, 0xAF, 0xB1, 0x00}}, {0, {0x80, 0xA0, 0x00}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    FakeHidBus bus;
    Unit& unit = bus.AddBootLoader("/dev/hiddev0", 0x20B);
    CHIDdownloadInterface loader(bus);
    ASSERT_EQ(loader.FindType(0x20B), kHidOk);
    // FindType has sent its type query to the unit, which would otherwise stand in front of the
    // expected commands.
    unit.sent.clear();
    const std::vector<unsigned char> block(static_cast<size_t>(c.size), 0x5A);
    EXPECT_EQ(loader.WriteBlock(block.data(), c.size), 1);
    EXPECT_EQ(unit.LoaderCommands(), c.commands);
  }
}

// The count comes from the device: what is copied stops at the one chunk a report carries.
TEST(CHIDdownloadInterfaceTest, ReadBackTakesNoMoreThanOneChunk) {
  // The result tells the caller whether to go on: 1 for a chunk shorter than 15 bytes, the last
  // one, and 0 for a full one. A count of 16 or 0xFF is cut to 15, so it also reads as a full
  // chunk.
  const struct {
    int count;
    int taken;
    int result;
  } kCases[] = {{0, 0, 1}, {14, 14, 1}, {15, 15, 0}, {16, 15, 0}, {0xFF, 15, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count);
    FakeHidBus bus;
    Unit& unit = bus.AddBootLoader("/dev/hiddev0", 0x20B);
    CHIDdownloadInterface loader(bus);
    ASSERT_EQ(loader.FindType(0x20B), kHidOk);
    unit.readBack = {static_cast<unsigned char>(c.count)};
    for (unsigned char i = 1; i < 16; ++i) unit.readBack.push_back(static_cast<unsigned char>(0xA0 + i));
    // The buffer is larger than a chunk and filled with 0xEE, so any byte written past the taken
    // count is noticed.
    std::vector<unsigned char> out(32, 0xEE);
    int n = -1;
    EXPECT_EQ(loader.ReadBack(out.data(), &n), c.result);
    EXPECT_EQ(n, c.taken);
    for (size_t i = 0; i < out.size(); ++i) {
      const int expected = static_cast<int>(i) < c.taken ? 0xA1 + static_cast<int>(i) : 0xEE;
      EXPECT_EQ(out[i], expected) << i;
    }
  }
  // No answer: nothing is read back.
  FakeHidBus bus;
  Unit& unit = bus.AddBootLoader("/dev/hiddev0", 0x20B);
  CHIDdownloadInterface loader(bus);
  ASSERT_EQ(loader.FindType(0x20B), kHidOk);
  // Report mode has to be off here: with it on, a silent unit's report is fetched after the wait
  // all the same, and the call would not answer -1.
  loader.m_reportMode = false;
  unit.fault = hidsim::Fault::kSilent;
  unsigned char out[16] = {};
  int n = -1;
  EXPECT_EQ(loader.ReadBack(out, &n), -1);
  // On failure the count keeps the caller's value, so it must not be used without looking at the
  // result.
  EXPECT_EQ(n, -1);
}

TEST(CHIDdownloadInterfaceTest, ResponseWaitIsOneSecondAndReportModeGoesOn) {
  const struct {
    hidsim::Fault fault;
    int status;
  } kCases[] = {
      // Flags refused: no report mode, the wait's time-out fails the exchange.
      {hidsim::Fault::kRejectFlags, -1},
      // Report mode: after the wait the report is fetched anyway.
      {hidsim::Fault::kNone, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status);
    FakeHidBus bus;
    Unit& unit = bus.AddBootLoader("/dev/hiddev0", 0x20B);
    unit.fault = c.fault;
    CHIDdownloadInterface loader(bus);
    unsigned product = 0;
    ASSERT_EQ(loader.FindFirst(&product), kHidOk);
    // The first fault acts on this call and decides the mode. Only then is the unit made silent,
    // so both rows wait the same 1000 ms and differ just in what follows.
    loader.m_reportMode = loader.SetReportFlags() == kHidOk;
    unit.fault = hidsim::Fault::kSilent;
    const long long before = bus.NowMs();
    EXPECT_EQ(loader.GetStatus(), c.status);
    EXPECT_EQ(bus.NowMs() - before, 1000);
  }
}

TEST(CHIDdownloadInterfaceTest, DrainingGivesUpAfterSixFailedReads) {
  FakeHidBus bus;
  Unit& unit = bus.AddBootLoader("/dev/hiddev0", 0x20B);
  CHIDdownloadInterface loader(bus);
  unsigned product = 0;
  ASSERT_EQ(loader.FindFirst(&product), kHidOk);
  // Set after the search, so that the stuck input is met only when SendCommand6 empties it before
  // sending.
  unit.fault = hidsim::Fault::kStuckInput;
  EXPECT_EQ(loader.SendCommand6(), kHidOk);
  // Without a limit, draining would never end on input that cannot be emptied. After six failed
  // reads the command is sent anyway and the call succeeds. FindFirst sends no type query, unlike
  // FindType, so 0x60 is the only command recorded.
  EXPECT_EQ(bus.Reads(), 6);
  EXPECT_EQ(unit.LoaderCommands(), std::vector<int>{0x60});
}
