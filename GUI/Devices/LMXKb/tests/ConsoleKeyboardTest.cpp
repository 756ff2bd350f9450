// The console keyboard on the simulated HID bus: its key table and light templates, its three
// nodes, its events and its lamps.
#include "LMXKbd.h"
#include "RecordingMainView.h"
#include "System/DataStore.h"
#include "System/GenericMsg.h"
#include "System/IZtDeviceWriter.h"
#include "System/LinuxHIDReader.h"
#include "System/OstrelKeys.h"
#include "System/Utility.h"
#include "System/ZtHidEvents.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"
#include "ZtTesting/LogCapture.h"

#include <GuiTesting/GuiTestHost.h>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <syslog.h>

using namespace lmxkb;
using namespace Ostrel;

namespace {

// Polls every 5 ms for at least 5 s (1000 rounds) and then asks once more, so a condition met
// during the last sleep still counts. A timeout is only a false result, so callers have to assert
// on it.
bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// ---------------------------------------------------------------------------------------------
// The key table, as the keyboard's hardware defines it.

struct Row {
  KeyType key;
  int unit;  // 0 keys, 1 jog-shuttle, 2 joystick
  int lightType;
  uint32_t structureIndex;
  uint32_t fieldIndex;
  // The value the row holds before a lamp is set. The table test compares it with the live table,
  // and the node fixture's TearDown writes it back, narrowed to uint8_t.
  int value;
};

// A row's position is its identity: row n answers to usage 0x90001 + n and to mask bit n.
// Key_Camera is row 10, hence usage 0x9000B and mask 0x400. Moving or inserting a row here shifts
// the usages and masks of the rows after it.
const std::vector<Row> kRows = {
    {Key_1, 0, MONO_LIGHT, 2, 0, 0},       {Key_2, 0, MONO_LIGHT, 2, 1, 0},
    {Key_3, 0, MONO_LIGHT, 2, 2, 0},       {Key_4, 0, MONO_LIGHT, 2, 3, 0},
    {Key_5, 0, MONO_LIGHT, 2, 4, 0},       {Key_6, 0, MONO_LIGHT, 2, 5, 0},
    {Key_7, 0, MONO_LIGHT, 2, 6, 0},       {Key_8, 0, MONO_LIGHT, 2, 7, 0},
    {Key_9, 0, MONO_LIGHT, 2, 8, 0},       {Key_0, 0, MONO_LIGHT, 2, 9, 0},
    {Key_Camera, 0, COLOR_LIGHT, 1, 0, 4}, {Key_Single, 0, COLOR_LIGHT, 1, 1, 4},
    {Key_Quad, 0, COLOR_LIGHT, 1, 2, 4},   {Key_Nine, 0, COLOR_LIGHT, 1, 3, 4},
    {Key_Hex, 0, COLOR_LIGHT, 1, 4, 4},    {Key_Monitor, 0, COLOR_LIGHT, 1, 5, 4},
    {Key_LMenu, 1, COLOR_LIGHT, 1, 6, 4},  {Key_RMenu, 1, COLOR_LIGHT, 1, 7, 4},
    {Key_Play, 1, COLOR_LIGHT, 1, 8, 0},   {Key_Record, 1, COLOR_LIGHT, 1, 9, 0},
    {Key_Live, 1, COLOR_LIGHT, 1, 10, 0},  {Key_F1, 1, COLOR_LIGHT, 1, 11, 4},
    {Key_F2, 1, COLOR_LIGHT, 1, 12, 4},    {Key_F3, 1, COLOR_LIGHT, 1, 13, 4},
    {Key_F4, 1, COLOR_LIGHT, 1, 14, 4},    {Key_Plus, 2, COLOR_LIGHT, 1, 15, 4},
    {Key_Minus, 2, COLOR_LIGHT, 1, 16, 4}, {Key_Aux, 2, COLOR_LIGHT, 1, 17, 4},
    {Key_Help, 2, COLOR_LIGHT, 1, 18, 4},  {Key_Enter, 2, NO_LIGHT, 0, 0, 0},
    {Key_Unused1, 2, NO_LIGHT, 0, 0, 0},   {Key_Unused2, 2, NO_LIGHT, 0, 0, 0},
};

// A device that records the lamp calls of applied templates.
class Recorder : public ZtDeviceBase {
 public:
  Recorder() : ZtDeviceBase(0x136A, 0x20F, -1) {}
  // Drops the autoSync flag and keeps key and colour in call order, so a template can be compared
  // as a plain ordered list. The colour is recorded as the template gives it, before the
  // one-or-zero reduction that the real keyboard applies to digits.
  E_RESULT SetLightOn(KeyType button, const uint8_t& color, bool) override {
    lamps.push_back({button, color});
    return 1;
  }
  std::vector<std::pair<KeyType, int>> lamps;
};

using Lamps = std::vector<std::pair<KeyType, int>>;

// Key_0 comes after Key_9, as in the key table. The order matters because lamp lists are compared
// element by element.
Lamps Digits(int c) {
  Lamps out;
  for (KeyType k : {Key_1, Key_2, Key_3, Key_4, Key_5, Key_6, Key_7, Key_8, Key_9, Key_0})
    out.push_back({k, c});
  return out;
}
// Joins the parts in the order given and keeps duplicates, so the result can stand for an exact
// sequence of lamp calls.
Lamps Cat(std::initializer_list<Lamps> parts) {
  Lamps out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(ConsoleKeyboardKeys, TheTableIsTheHardwaresAndLooksUpOnlyItsOwnKeys) {
  // Has to be an assertion that ends the test: the loop below indexes kRows up to kKeyRows and
  // would read past its end if the two sizes differed.
  ASSERT_EQ(kRows.size(), kKeyRows);
  for (uint32_t n = 0; n < kKeyRows; ++n) {
    SCOPED_TRACE(n);
    const OstrelCtrlMapping& row = stc_KeyMapping[n];
    EXPECT_EQ(row.internalKey, 1U << n);
    EXPECT_EQ(row.rawKey, 0x90001U + n);
    EXPECT_EQ(row.keyboardKey, kRows[n].key);
    EXPECT_EQ(row.lightType, kRows[n].lightType);
    EXPECT_EQ(row.structureIndex, kRows[n].structureIndex);
    EXPECT_EQ(row.fieldIndex, kRows[n].fieldIndex);
    EXPECT_EQ(row.value, kRows[n].value);
    EXPECT_EQ(row.deviceFD, 0);
  }
  LMXKbd keyboard;
  // Both outputs start at 7, a value no lookup should leave behind. A hit must overwrite it:
  // Key_Help is row 28, so the usage is 0x90001 + 28 = 0x9001D and the mask 1 << 28. A miss must
  // set the output to 0 rather than leave the previous result in it.
  uint32_t raw = 7;
  uint32_t mask = 7;
  EXPECT_EQ(keyboard.getDeviceKeyFromOstrelKey(Key_Help, raw), 1);
  EXPECT_EQ(raw, 0x9001DU);
  EXPECT_EQ(keyboard.getDeviceKeyMaskFromOstrelKey(Key_Help, mask), 1);
  EXPECT_EQ(mask, 0x10000000U);
  // The lens key is lit through plus but is no key of the table.
  EXPECT_EQ(keyboard.getDeviceKeyFromOstrelKey(Key_Iris, raw), 0);
  EXPECT_EQ(raw, 0U);
  EXPECT_EQ(keyboard.getDeviceKeyMaskFromOstrelKey(Key_A, mask), 0);
  EXPECT_EQ(mask, 0U);

  // Unit boundaries of the usages; anything else names no node.
  struct Case {
    uint32_t usage;
    int unit;
  };
  for (const Case& c : std::vector<Case>{{0x90001, 0},
                                         {0x90010, 0},
                                         {0x90011, 1},
                                         {0x90019, 1},
                                         {0x9001A, 2},
                                         {0x90020, 2},
                                         {0x90000, -1},
                                         {0x90021, -1},
                                         {0x10030, -1}}) {
    SCOPED_TRACE(c.usage);
    // No node is open here, so a key usage gives -1 whichever unit carries it, while a usage
    // outside 0x90001 to 0x90020 gives 0. Callers can thus tell a closed unit from a usage that is
    // no key.
    EXPECT_EQ(keyboard.getDeviceHandleFromRawKey(c.usage), c.unit < 0 ? 0 : -1);
  }
  EXPECT_EQ(keyboard.setMappingFD(0x90005), 1);
  EXPECT_EQ(keyboard.setMappingFD(0x10030), 0);
  // The usage is passed as 64 bits. Cut to 32 bits, this one would become 0x90005 and match row 4,
  // so the refusal shows that the upper half is compared too.
  EXPECT_EQ(keyboard.setMappingFD((1ULL << 32) | 0x90005), 0);
  stc_KeyMapping[3].value = 9;
  stc_KeyMapping[3].deviceFD = 12;
  // Clears the lamp value but leaves the node handle, so a row stays tied to its unit when the
  // values are wiped.
  clearMapValues();
  EXPECT_EQ(stc_KeyMapping[3].value, 0);
  EXPECT_EQ(stc_KeyMapping[3].deviceFD, 12);
  // The key table is shared by the whole process, so handles written here would be seen by later
  // tests. Row 3 was set by hand, and row 4 belongs to usage 0x90005, given to setMappingFD above.
  stc_KeyMapping[3].deviceFD = 0;
  stc_KeyMapping[4].deviceFD = 0;
}

TEST(ConsoleKeyboardKeys, TemplatesApplyTheirEntriesInOrderAndUnmadeOnesAreMissing) {
  // Expected for both DefaultTemplate and AllOn. Key_Play, Key_Record and Key_Live are not in it,
  // so these templates leave those three lamps as they were.
  const Lamps defaults =
      Cat({{{Key_F1, 6}, {Key_F2, 3}, {Key_F3, 2}, {Key_F4, 1}, {Key_LMenu, 4}, {Key_RMenu, 4}},
           Digits(7),
           {{Key_Camera, 6},
            {Key_Monitor, 2},
            {Key_Single, 2},
            {Key_Quad, 2},
            {Key_Nine, 2},
            {Key_Hex, 2},
            {Key_Plus, 7},
            {Key_Minus, 7},
            {Key_Help, 4},
            {Key_Aux, 7}}});
  // The nine lamps of the jog-shuttle unit. Joined with the ten digits, the six view keys and the
  // four joystick lamps they make up the 29 entries of AllOff.
  const Lamps jogOff = {{Key_LMenu, 0}, {Key_RMenu, 0}, {Key_Play, 0}, {Key_Record, 0}, {Key_Live, 0},
                        {Key_F1, 0},    {Key_F2, 0},    {Key_F3, 0},   {Key_F4, 0}};
  const Lamps padOff = {{Key_Camera, 0}, {Key_Monitor, 0}, {Key_Single, 0},
                        {Key_Quad, 0},   {Key_Nine, 0},    {Key_Hex, 0}};
  struct Case {
    uint16_t id;
    Lamps lamps;
  };
  // AllOff and DefaultTemplate have to stay first and second, because the size checks after the
  // loop address them by index.
  const std::vector<Case> cases = {
      {AllOff,
       Cat({jogOff, Digits(0), padOff, {{Key_Plus, 0}, {Key_Minus, 0}, {Key_Aux, 0}, {Key_Help, 0}}})},
      {DefaultTemplate, defaults},
      {Login, Cat({{{Key_F1, 6},
                    {Key_F2, 0},
                    {Key_F3, 0},
                    {Key_F4, 1},
                    {Key_Play, 0},
                    {Key_Record, 0},
                    {Key_Live, 0},
                    {Key_LMenu, 0},
                    {Key_RMenu, 0}},
                   Digits(7),
                   padOff,
                   {{Key_Plus, 7}, {Key_Minus, 7}, {Key_Help, 4}, {Key_Aux, 0}}})},
      {NumbersOn, Digits(7)},
      {NumbersOff, Digits(0)},
      {JogPadOff, jogOff},
      {JoyPadOff, {{Key_Plus, 0}, {Key_Minus, 0}, {Key_Aux, 0}, {Key_Help, 0}}},
      {NumPadOff, Cat({Digits(0), padOff})},
      {AllOn, defaults},
      {OkCancelOn, Cat({{{Key_F1, 0}, {Key_F2, 0}, {Key_F3, 2}, {Key_F4, 1}, {Key_LMenu, 0}, {Key_RMenu, 0}},
                        Digits(0),
                        padOff,
                        {{Key_Plus, 0}, {Key_Minus, 0}, {Key_Help, 0}, {Key_Aux, 0}}})},
      {MonitorSelect,
       Cat({{{Key_F1, 0}, {Key_F2, 0}, {Key_F3, 0}, {Key_F4, 1}, {Key_LMenu, 0}, {Key_RMenu, 0}},
            {{Key_1, 7},
             {Key_2, 7},
             {Key_3, 7},
             {Key_4, 0},
             {Key_5, 0},
             {Key_6, 0},
             {Key_7, 0},
             {Key_8, 0},
             {Key_9, 0},
             {Key_0, 0}},
            {{Key_Camera, 0},
             {Key_Monitor, 2},
             {Key_Single, 0},
             {Key_Quad, 0},
             {Key_Nine, 0},
             {Key_Hex, 0},
             {Key_Plus, 0},
             {Key_Minus, 0},
             {Key_Help, 0},
             {Key_Aux, 0}}})},
      {F1toF4On, {{Key_F1, 6}, {Key_F2, 3}, {Key_F3, 2}, {Key_F4, 1}}},
  };
  Recorder device;
  // The templates are loaded into a ZtDeviceBase passed in, not into the keyboard itself, which is
  // what lets a recording device stand in for the hardware.
  LoadKeyboardTemplates(device);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    device.lamps.clear();
    EXPECT_EQ(device.ApplyLightTemplate(c.id), 1);
    EXPECT_EQ(device.lamps, c.lamps);
  }
  // Guards the expected lists themselves, since an entry lost from a shared helper list would
  // shrink several cases at once: 9 + 10 + 6 + 4 = 29 and 6 + 10 + 10 = 26.
  EXPECT_EQ(cases[0].lamps.size(), 29U);
  EXPECT_EQ(cases[1].lamps.size(), 26U);
  // These ids exist but have no template, and applying one gives -7 instead of the 1 of an applied
  // template.
  for (uint16_t id :
       {MenuOpen, NumPadOn, JogPadOn, JoyPadOn, AllOnLow, CancelOn, F1toF4Off, F2toF4On, F2toF4Off}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(device.ApplyLightTemplate(id), -7);
  }
}

// ---------------------------------------------------------------------------------------------
// Nodes, on the simulated bus.

class ConsoleKeyboardNodes : public ::testing::Test {
 protected:
  void SetUp() override {
    m_keys = &m_bus.AddHidNode(kKeyUnitPath, 0x20F);
    m_bus.AddHidNode(kJogShuttlePath, 0x211);
    m_joystick = &m_bus.AddHidNode(kJoystickPath, 0x210);
    // The simulated system is installed before the keyboard and its reader are made, so that the
    // nodes they open are the bus's and not real devices.
    ZtHidSetSystem(&m_bus.ZtHid());
    // The key table outlives each keyboard, and a handle left in it would defeat the checks that
    // the rows are still untied.
    for (auto& row : stc_KeyMapping) row.deviceFD = 0;
    m_keyboard = new LMXKbd();
    ASSERT_EQ(m_keyboard->initialize(), 1);
  }
  void TearDown() override {
    // Deleted while the simulated bus is still installed, because the destructor writes the lamps
    // off through it. Tests that delete the keyboard themselves set the pointer to null or to a
    // new keyboard, so this delete is valid either way.
    delete m_keyboard;
    ZtHidSetSystem(nullptr);
    for (auto& row : stc_KeyMapping) row.deviceFD = 0;
    clearMapValues();
    // Puts the starting values back after the clear, for instance 4 for Key_Camera, because the
    // table is shared with the tests that follow.
    for (uint32_t n = 0; n < kKeyRows; ++n) stc_KeyMapping[n].value = static_cast<uint8_t>(kRows[n].value);
  }
  // Returns once no node-open thread is left, which happens after success and after giving up
  // alike, so the caller has to check the handle. A timeout fails the test but returns only from
  // this helper.
  void Report(const char* path) {
    m_keyboard->AddHotplugDevice(path);
    ASSERT_TRUE(WaitUntil([&] { return m_keyboard->OpenersRunning() == 0; }));
  }
  // Each open of a node asks for its device information first; the request log, unlike the list
  // of opened paths, may be read while node-open threads run.
  int Opens(const std::string& path) {
    int n = 0;
    // Counts attempts, not successes: a request that the unit refuses is logged as well, which the
    // retry tests depend on.
    for (const auto& r : m_bus.Requests(path)) n += r.request == HIDIOCGDEVINFO ? 1 : 0;
    return n;
  }

  hidsim::FakeHidBus m_bus{hidsim::FakeHidBus::Clock::kReal};
  LMXKbd* m_keyboard = nullptr;
  hidsim::Unit* m_keys = nullptr;
  hidsim::Unit* m_joystick = nullptr;
};

TEST_F(ConsoleKeyboardNodes, TheTableIsTiedToTheUnitsOnceAllThreeAreOpen) {
  Report(kKeyUnitPath);
  Report(kJogShuttlePath);
  EXPECT_NE(m_keyboard->KeyUnitHandle(), -1);
  EXPECT_NE(m_keyboard->JogShuttleHandle(), -1);
  // Two units are open and row 0's own unit is among them, yet the row has no handle. The column
  // is filled only when the third unit opens, in whatever order they come.
  EXPECT_EQ(stc_KeyMapping[0].deviceFD, 0);
  // The same node again opens nothing.
  Report(kKeyUnitPath);
  EXPECT_EQ(Opens(kKeyUnitPath), 1);
  // Adding an open node reports success without opening it a second time.
  EXPECT_EQ(m_keyboard->addDevice(kKeyUnitPath), 1);

  Report(kJoystickPath);
  ASSERT_NE(m_keyboard->JoystickHandle(), -1);
  for (uint32_t n = 0; n < kKeyRows; ++n) {
    SCOPED_TRACE(n);
    const ZTDEVICEHANDLE want = kRows[n].unit == 0   ? m_keyboard->KeyUnitHandle()
                                : kRows[n].unit == 1 ? m_keyboard->JogShuttleHandle()
                                                     : m_keyboard->JoystickHandle();
    EXPECT_EQ(stc_KeyMapping[n].deviceFD, want);
  }
  // Polled rather than checked once, because the reader runs on its own thread and may not have
  // started yet.
  EXPECT_TRUE(WaitUntil([&] { return m_keyboard->Reader()->IsRunning(); }));

  // Removal closes the node; the table keeps what it was given. It is traced at debug level through
  // the framework's logger, not printed to the console's output.
  const ZTDEVICEHANDLE keys = m_keyboard->KeyUnitHandle();
  const zttest::LogCapture log;
  EXPECT_EQ(m_keyboard->removeDevice(kKeyUnitPath), 1);
  EXPECT_EQ(log.LevelOf(std::string("LMXKbd::removeDevice [") + kKeyUnitPath + "]"), LOG_DEBUG);
  EXPECT_EQ(m_keyboard->KeyUnitHandle(), -1);
  // A second removal finds nothing open and returns 0, where the first returned 1.
  EXPECT_EQ(m_keyboard->removeDevice(kKeyUnitPath), 0);
  EXPECT_EQ(stc_KeyMapping[0].deviceFD, keys);
  // Other paths change nothing.
  EXPECT_EQ(m_keyboard->addDevice("/dev/varno/dvr-ctrl"), 1);
  EXPECT_EQ(m_keyboard->removeDevice("/dev/varno/dvr-ctrl"), 0);
}

TEST_F(ConsoleKeyboardNodes, ANodeThatCannotBeOpenedIsTriedThirtyOneTimesThirtyMillisecondsApart) {
  // The unit does not answer the device-information request, so the reader refuses it.
  m_joystick->failing.insert(HIDIOCGDEVINFO);
  Report(kJoystickPath);
  EXPECT_EQ(Opens(kJoystickPath), 31);
  // The pauses lie between the attempts, so 31 attempts make 30 of them, each 30000 microseconds,
  // and none follows the last failure.
  EXPECT_EQ(m_bus.HidSleeps(), std::vector<long>(30, 30000));
  EXPECT_EQ(m_keyboard->JoystickHandle(), -1);
}

TEST_F(ConsoleKeyboardNodes, TeardownStopsThreadsStillTrying) {
  m_keys->failing.insert(HIDIOCGDEVINFO);
  m_joystick->failing.insert(HIDIOCGDEVINFO);
  m_keyboard->AddHotplugDevice(kKeyUnitPath);
  m_keyboard->AddHotplugDevice(kJoystickPath);
  // Waiting for a second attempt on both nodes proves that both threads are inside their retry
  // loops when the keyboard is deleted.
  ASSERT_TRUE(WaitUntil([&] { return Opens(kKeyUnitPath) >= 2 && Opens(kJoystickPath) >= 2; }));
  const auto started = std::chrono::steady_clock::now();
  delete m_keyboard;
  m_keyboard = nullptr;
  // A full round of retries would pause for 30 x 30 ms = 900 ms. Finishing under 500 ms shows that
  // the destructor cuts the wait short instead of sitting it out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  const int attempts = Opens(kKeyUnitPath) + Opens(kJoystickPath);
  // Two nodes tried to the end would make 2 x 31 = 62 attempts.
  EXPECT_LT(attempts, 62);
  // Nothing tries after the teardown.
  m_keyboard = new LMXKbd();
  EXPECT_EQ(Opens(kKeyUnitPath) + Opens(kJoystickPath), attempts);
}

TEST_F(ConsoleKeyboardNodes, LongPathsAreCutAndTheKeyUnitIsAnnouncedToTheMainView) {
  // The unit path has 23 characters, so this one has 103 and is cut to 79: the path followed by 56
  // of the x's. That still names no unit, hence no open and no handle.
  std::string longPath = std::string(kKeyUnitPath) + std::string(80, 'x');
  m_keyboard->AddHotplugDevice(longPath.c_str());
  ASSERT_TRUE(WaitUntil([&] { return m_keyboard->OpenersRunning() == 0; }));
  EXPECT_EQ(m_keyboard->KeyUnitHandle(), -1);
  EXPECT_EQ(Opens(kKeyUnitPath), 0);
  // Placed after the path checks so that those still run where no GUI is available. Only the
  // notices below need an application.
  GUI_APP_OR_SKIP();
  RecordingMainView view;
  QWidget main;
  CUtility::SetMainWidget(&main);
  CDataStore::Instance()->SetMainView(&view);
  Report(kKeyUnitPath);
  Report(kJogShuttlePath);
  m_keyboard->RemoveHotplugDevice(kKeyUnitPath);
  m_keyboard->RemoveHotplugDevice(kKeyUnitPath);
  GuiTestHost::RunPostedEvents();
  // Only the key unit is announced; opening the jog-shuttle adds no entry. The second removal is
  // announced too, although the node was already closed, so a receiver must put up with repeated
  // notices.
  EXPECT_EQ(view.actions, (std::vector<int>{ZT_GENERIC_QRK2400_ADDED, ZT_GENERIC_QRK2400_REMOVED,
                                            ZT_GENERIC_QRK2400_REMOVED}));
  EXPECT_EQ(m_keyboard->KeyUnitHandle(), -1);
  CDataStore::Instance()->SetMainView(nullptr);
  m_keyboard->AddHotplugDevice(kKeyUnitPath);
  GuiTestHost::RunPostedEvents();
  // With no main view set, a report of the key unit leaves the recorded actions at three.
  EXPECT_EQ(view.actions.size(), 3U);
  CUtility::SetMainWidget(nullptr);
  ASSERT_TRUE(WaitUntil([&] { return m_keyboard->OpenersRunning() == 0; }));
}

// ---------------------------------------------------------------------------------------------
// Events.

class Client : public IZtDeviceClient {
 public:
  void OnKeyDown(ZtKeyEvent* e) override { Key("down", e); }
  void OnKeyUp(ZtKeyEvent* e) override { Key("up", e); }
  void OnKeyPress(ZtKeyEvent* e) override { Key("press", e); }
  void OnMouseMove(ZtMouseEvent*) override {}
  void OnMouseDown(ZtMouseEvent*) override {}
  void OnMouseUp(ZtMouseEvent*) override {}
  void OnJoystick(ZtJoystickEvent* e) override {
    calls.push_back("joy " + std::to_string(e->GetType()) + " " + std::to_string(e->X()) + "," +
                    std::to_string(e->Y()) + "," + std::to_string(e->Z()) + " m" + std::to_string(e->Mode()) +
                    " d" + std::to_string(e->DeviceID()) + (e->GetDeviceWriter() != nullptr ? " w" : ""));
    // Thrown after the call is recorded, so a test can see that this client was reached before the
    // dispatch ended.
    if (raise) throw std::runtime_error("subscriber fault");
  }
  void OnJog(ZtJogShuttleEvent* e) override { Axis("jog", e); }
  void OnShuttle(ZtJogShuttleEvent* e) override { Axis("shuttle", e); }
  // Writes a call as type, device and key bit, with a final w when the event carries a device
  // writer. The key bit is printed as it comes, signed, so the top bit 0x80000000 reads
  // -2147483648.
  void Key(const char* call, ZtKeyEvent* e) {
    calls.push_back(std::string(call) + " t" + std::to_string(e->GetType()) + " d" +
                    std::to_string(e->DeviceID()) + " b" + std::to_string(e->DeviceKeyID()) +
                    (e->GetDeviceWriter() != nullptr ? " w" : ""));
  }
  void Axis(const char* call, ZtJogShuttleEvent* e) {
    calls.push_back(std::string(call) + " " + std::to_string(e->GetType()) + " " +
                    std::to_string(e->Value()) + " d" + std::to_string(e->DeviceID()) +
                    (e->GetDeviceWriter() != nullptr ? " w" : ""));
  }
  // Empties the record as it reads it, so each check sees only the calls made since the previous
  // one.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  std::vector<std::string> calls;
  bool raise = false;
};

class ConsoleKeyboardEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    m_keyboard.SetClock([this] { return m_now; });
    m_keyboard.AddClient(-1, 0x3F, &m_client);
  }
  // Hands one record straight to Notify on the test's own thread, with no reader or node involved.
  // The subscribers' calls have therefore been made by the time it returns.
  E_RESULT Send(uint32_t usage, int32_t value) {
    const HIDDEVEVENT record{usage, value};
    ZtRawLinuxHIDEvent event(3, &record);
    return m_keyboard.Notify(&event);
  }

  LMXKbd m_keyboard;
  Client m_client;
  // The joystick pacing starts from a previous time of 0, so a start well above 100 ms lets the
  // first sample through.
  uint32_t m_now = 5000;
};

TEST_F(ConsoleKeyboardEvents, KeysCallByPhaseAndOnlyPlusAndMinusRepeat) {
  struct Case {
    uint32_t usage;
    int32_t value;
    E_RESULT result;
    std::vector<std::string> calls;
  };
  // Result 5 asks for repetition and comes only from pressing plus or minus; 4 means the usage is
  // not the keyboard's; 1 covers the rest, even when nobody was called. On release, F1, F2 and F4
  // (0x90016, 0x90017, 0x90019) make an up call while F3 (0x90018) makes none.
  const std::vector<Case> cases = {
      // The joystick's select key: down on press, press on release.
      {0x9001E, 1, 1, {"down t6 d527 b536870912 w"}},
      {0x9001E, 0, 1, {"press t7 d527 b536870912 w"}},
      {0x9000B, 1, 1, {"press t6 d527 b1024 w"}},
      {0x9000B, 0, 1, {}},
      {0x90017, 0, 1, {"up t7 d527 b4194304 w"}},
      {0x90018, 0, 1, {}},
      {0x90016, 0, 1, {"up t7 d527 b2097152 w"}},
      {0x90019, 0, 1, {"up t7 d527 b16777216 w"}},
      {0x9001A, 1, 5, {"press t6 d527 b33554432 w"}},
      {0x9001A, 0, 1, {"up t7 d527 b33554432 w"}},
      {0x9001B, 1, 5, {"press t6 d527 b67108864 w"}},
      {0x9001B, 0, 1, {"up t7 d527 b67108864 w"}},
      // A value other than 0 and 1 is a press event in the release phase.
      {0x9001A, 2, 1, {"up t6 d527 b33554432 w"}},
      {0x90001, 2, 1, {}},
      // The bounds of the key usages, and usages that are none of the keyboard's.
      {0x90020, 1, 1, {"press t6 d527 b-2147483648 w"}},
      {0x90021, 1, 4, {}},
      {0x90000, 1, 4, {}},
      {0x1002F, 1, 4, {}},
      {0x10033, 1, 4, {}},
      {0x10036, 1, 4, {}},
      {0x10039, 1, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.usage) + "=" + std::to_string(c.value));
    EXPECT_EQ(Send(c.usage, c.value), c.result);
    EXPECT_EQ(m_client.Take(), c.calls);
  }
  EXPECT_EQ(m_keyboard.Notify(nullptr), 1);
}

TEST_F(ConsoleKeyboardEvents, MasksChooseTheSubscribersAndPlusRepeatsOnlyWhenOneQualified) {
  m_keyboard.RemoveClient(-1, 0x3F, &m_client);
  Client other;
  // Only the camera key's bit; release calls only.
  m_keyboard.AddClient(0x400, 0x3F, &m_client);
  m_keyboard.AddClient(-1, 0x01, &other);
  // Plus is bit 25: the first client's mask 0x400 lacks it, and the second accepts the key but not
  // press calls. With no client reached, the result is 1 instead of 5 and the key does not repeat.
  EXPECT_EQ(Send(0x9001A, 1), 1);
  EXPECT_TRUE(m_client.Take().empty());
  EXPECT_TRUE(other.Take().empty());
  EXPECT_EQ(Send(0x9001A, 0), 1);
  EXPECT_EQ(other.Take(), (std::vector<std::string>{"up t7 d527 b33554432 w"}));
  EXPECT_EQ(Send(0x9000B, 1), 1);
  EXPECT_EQ(m_client.Take(), (std::vector<std::string>{"press t6 d527 b1024 w"}));
  EXPECT_TRUE(other.Take().empty());
}

TEST_F(ConsoleKeyboardEvents, TheJoystickInUiModeIsPacedAndIgnoresReturnsTowardsTheCentre) {
  m_keyboard.SetMode(UI);
  struct Step {
    uint32_t usage;
    int32_t value;
    uint32_t at;
    E_RESULT result;
    std::vector<std::string> calls;
  };
  // Result 5 goes with an accepted sample off the centre, 1 with a centred or dropped one. Each
  // event carries only the axis that moved: Z = 9 arrives as 0,0,9 although Y was last at -20.
  const std::vector<Step> steps = {
      {0x10030, 40, 5000, 5, {"joy 65010 40,0,0 m1 d528"}},
      // 99 ms later: too soon; at 100 ms it goes.
      {0x10030, 60, 5099, 1, {}},
      {0x10030, 60, 5100, 5, {"joy 65010 60,0,0 m1 d528"}},
      // Back towards the centre after a non-zero sample: nothing, however late.
      {0x10030, 30, 6000, 1, {}},
      // The centre at once.
      {0x10030, 0, 6001, 1, {"joy 65010 0,0,0 m1 d528"}},
      // Towards the centre from a centred previous sample may go (old X is 0 now: not towards).
      {0x10031, -20, 6200, 5, {"joy 65011 0,-20,0 m1 d528"}},
      // The spacing is shared: another axis 50 ms later makes nothing.
      {0x10032, 7, 6250, 1, {}},
      {0x10032, 9, 6300, 5, {"joy 65017 0,0,9 m1 d528"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.usage) + "=" + std::to_string(s.value) + "@" + std::to_string(s.at));
    m_now = s.at;
    EXPECT_EQ(Send(s.usage, s.value), s.result);
    EXPECT_EQ(m_client.Take(), s.calls);
  }
}

TEST_F(ConsoleKeyboardEvents, RawJoystickSamplesAllMakeEventsWithAllAxesAndJogAndShuttleGoBySign) {
  m_keyboard.SetMode(RAW);
  EXPECT_EQ(Send(0x10030, 25), 1);
  EXPECT_EQ(Send(0x10031, -8), 1);
  EXPECT_EQ(Send(0x10032, 3), 1);
  EXPECT_EQ(Send(0x10032, 3), 1);
  // The clock stands still, yet four samples make four events, even the repeated Z = 3, so raw
  // mode is not paced. Each event carries the latest value of the three axes, which is why the
  // third reads 25,-8,3.
  EXPECT_EQ(m_client.Take(),
            (std::vector<std::string>{"joy 65016 25,0,0 m0 d528", "joy 65016 25,-8,0 m0 d528",
                                      "joy 65017 25,-8,3 m0 d528", "joy 65017 25,-8,3 m0 d528"}));
  EXPECT_EQ(Send(0x10038, -3), 1);
  EXPECT_EQ(Send(0x10038, 0), 1);
  EXPECT_EQ(Send(0x10037, 0), 1);
  EXPECT_EQ(Send(0x10037, -1), 1);
  // Zero has the type of the non-negative side on both wheels: 65012 against 65013 for the jog,
  // 65014 against 65015 for the shuttle.
  EXPECT_EQ(m_client.Take(), (std::vector<std::string>{"jog 65013 -3 d529", "jog 65012 0 d529",
                                                       "shuttle 65014 0 d529", "shuttle 65015 -1 d529"}));
}

TEST_F(ConsoleKeyboardEvents, ASubscriberThatThrowsEndsTheDispatchOfThatEvent) {
  Client later;
  m_keyboard.AddClient(-1, 0x08, &later);
  m_client.raise = true;
  m_keyboard.SetMode(UI);
  // The exception does not leave Notify, and the result is still 5 because a subscriber had been
  // reached. The client registered later misses this event but stays subscribed and gets the next
  // one.
  EXPECT_EQ(Send(0x10030, 40), 5);
  EXPECT_EQ(m_client.Take().size(), 1U);
  EXPECT_TRUE(later.Take().empty());
  m_client.raise = false;
  m_now += 100;
  EXPECT_EQ(Send(0x10030, 0), 1);
  EXPECT_EQ(later.Take().size(), 1U);
}

// ---------------------------------------------------------------------------------------------
// Lamps and brightness.

class ConsoleKeyboardLamps : public ConsoleKeyboardNodes {
 protected:
  void OpenAll() {
    for (const char* path : {kKeyUnitPath, kJogShuttlePath, kJoystickPath}) Report(path);
    // Marked after the units are open, so that traffic caused by opening them does not count as
    // lamp writes of the test.
    Mark();
  }
  void Mark() {
    for (int i = 0; i < 3; ++i) m_marks[i] = m_bus.Requests(kPaths[i]).size();
  }
  // The writes each node saw since the mark: "u f,i=v" a usage, "r" a report.
  std::vector<std::string> Seen(int unit) { return m_bus.LampWrites(kPaths[unit], m_marks[unit]); }
  using Writes = std::vector<std::string>;
  const char* const kPaths[3] = {kKeyUnitPath, kJogShuttlePath, kJoystickPath};
  size_t m_marks[3] = {0, 0, 0};
};

TEST_F(ConsoleKeyboardLamps, LampsGoToTheirKeysUnitQueuedOrAtOnce) {
  OpenAll();
  // The lens key lights plus, queued until Apply.
  EXPECT_EQ(m_keyboard->SetLightOn(Key_Iris, 3, false), 1);
  // The table takes the colour at once, under plus (row 25), while the node sees nothing until
  // Apply sends the usage and then the report.
  EXPECT_EQ(stc_KeyMapping[25].value, 3);
  EXPECT_TRUE(Seen(2).empty());
  m_keyboard->Apply();
  EXPECT_EQ(Seen(2), (Writes{"u 1,15=3", "r"}));
  EXPECT_TRUE(Seen(0).empty());

  // A digit is on or off; written at once to the key unit.
  Mark();
  EXPECT_EQ(m_keyboard->SetLightOn(Key_5, 6, true), 1);
  // Digits have single-colour lamps, so colour 6 is stored and sent as 1.
  EXPECT_EQ(stc_KeyMapping[4].value, 1);
  EXPECT_EQ(Seen(0), (Writes{"u 2,4=1", "r"}));
  EXPECT_EQ(m_keyboard->SetLightOn(Key_Focus, 2, true), 1);
  EXPECT_EQ(stc_KeyMapping[26].value, 2);
  EXPECT_EQ(Seen(2), (Writes{"u 1,16=2", "r"}));

  // No lamp: stored only; no row: nothing.
  Mark();
  EXPECT_EQ(m_keyboard->SetLightOn(Key_Enter, 5, true), 1);
  EXPECT_EQ(stc_KeyMapping[29].value, 5);
  // A key without a row still returns 1, so the result does not tell a caller whether a lamp was
  // lit.
  EXPECT_EQ(m_keyboard->SetLightOn(Key_A, 5, true), 1);
  EXPECT_EQ(m_keyboard->SetFlashingLightOn(Key_F1, 5, true), 1);
  for (int unit = 0; unit < 3; ++unit) EXPECT_TRUE(Seen(unit).empty()) << unit;

  // An immediate write drops what was queued before it.
  EXPECT_EQ(m_keyboard->SetLightOn(Key_F1, 2, false), 1);
  EXPECT_EQ(m_keyboard->SetLightOn(Key_1, 1, true), 1);
  m_keyboard->Apply();
  EXPECT_TRUE(Seen(1).empty());
  EXPECT_EQ(Seen(0), (Writes{"u 2,0=1", "r"}));
}

TEST_F(ConsoleKeyboardLamps, BrightnessAddressesUnitsByIdAndWaitsForApply) {
  OpenAll();
  struct Case {
    int32_t id;
    std::vector<int> units;
  };
  // The ids are the product numbers in decimal, with -1 for the three units together. An id of 0
  // matches no unit and goes to the joystick.
  for (const Case& c : std::vector<Case>{{-1, {0, 1, 2}}, {527, {0}}, {529, {1}}, {528, {2}}, {0, {2}}}) {
    SCOPED_TRACE(c.id);
    Mark();
    EXPECT_EQ(m_keyboard->SetDeviceBrightness(200, c.id), 1);
    for (int unit = 0; unit < 3; ++unit) EXPECT_TRUE(Seen(unit).empty());
    m_keyboard->Apply();
    for (int unit = 0; unit < 3; ++unit) {
      const bool addressed = std::find(c.units.begin(), c.units.end(), unit) != c.units.end();
      const Writes want = addressed ? Writes{"u 0,0=200", "r"} : Writes{};
      EXPECT_EQ(Seen(unit), want) << unit;
    }
  }
}

TEST_F(ConsoleKeyboardLamps, ValuesSetBeforeTheUnitsOpenAreSentBySync) {
  EXPECT_EQ(m_keyboard->SetLightOn(Key_Camera, 6, true), 1);
  EXPECT_EQ(m_keyboard->SetLightOn(Key_F4, 1, false), 1);
  EXPECT_EQ(m_keyboard->SetLightOn(Key_Help, 2, true), 1);
  OpenAll();
  // Sends the stored values with no Apply after it: each unit gets its lamps in table order,
  // followed by one report.
  EXPECT_EQ(m_keyboard->SyncLights(), 1);
  Writes keys;
  Writes shuttle;
  Writes joystick;
  for (uint32_t n = 0; n < kKeyRows; ++n) {
    if (kRows[n].lightType == NO_LIGHT) continue;
    Writes& unit = kRows[n].unit == 0 ? keys : kRows[n].unit == 1 ? shuttle : joystick;
    unit.push_back("u " + std::to_string(kRows[n].structureIndex) + "," +
                   std::to_string(kRows[n].fieldIndex) + "=" + std::to_string(stc_KeyMapping[n].value));
  }
  for (Writes* w : {&keys, &shuttle, &joystick}) w->push_back("r");
  EXPECT_EQ(Seen(0), keys);
  EXPECT_EQ(Seen(1), shuttle);
  EXPECT_EQ(Seen(2), joystick);
  // The expected lists are built from the live table, so a value lost before the sync would be
  // missing from both sides and go unnoticed. These three checks name the colours set above
  // outright.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "u 1,0=6"), keys.end());
  EXPECT_NE(std::find(shuttle.begin(), shuttle.end(), "u 1,14=1"), shuttle.end());
  EXPECT_NE(std::find(joystick.begin(), joystick.end(), "u 1,18=2"), joystick.end());
}

TEST_F(ConsoleKeyboardLamps, TeardownTurnsEveryLampOffPausingAfterEachWrite) {
  OpenAll();
  // Leaves a queued lit value pending when the teardown starts; the jog-shuttle must still see its
  // nine lamps written off.
  m_keyboard->SetLightOn(Key_F1, 6, false);
  Mark();
  const auto started = std::chrono::steady_clock::now();
  delete m_keyboard;
  m_keyboard = nullptr;
  // 29 immediate writes and an Apply, each followed by a pause of a millisecond.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(30));
  const std::vector<size_t> lamps = {16, 9, 4};
  for (int unit = 0; unit < 3; ++unit) {
    SCOPED_TRACE(unit);
    const Writes seen = Seen(unit);
    size_t offs = 0;
    // The prefix test has to come first: a report is the single character r, and size() - 2 would
    // wrap round for it and make substr throw.
    for (const auto& w : seen) offs += w.rfind("u ", 0) == 0 && w.substr(w.size() - 2) == "=0" ? 1 : 0;
    EXPECT_EQ(offs, lamps[unit]);
  }
  m_keyboard = new LMXKbd();
}

TEST_F(ConsoleKeyboardLamps, LampsFromTwoThreadsEachReachTheirOwnUnit) {
  OpenAll();
  std::thread other([&] {
    // Alternates immediate and queued writes, so each thread keeps disturbing the queue that the
    // other one fills.
    for (int i = 0; i < 100; ++i) m_keyboard->SetLightOn(Key_Help, 7, i % 2 == 0);
  });
  for (int i = 0; i < 100; ++i) m_keyboard->SetLightOn(Key_Camera, 3, i % 2 == 0);
  other.join();
  m_keyboard->Apply();
  // How many writes arrive depends on how the threads interleave, since an immediate write drops
  // what is queued. Only the content is checked: a lamp sent to the wrong node, or with the other
  // thread's colour, would show up here.
  for (const auto& w : Seen(0)) EXPECT_TRUE(w == "r" || w == "u 1,0=3") << w;
  for (const auto& w : Seen(2)) EXPECT_TRUE(w == "r" || w == "u 1,18=7") << w;
  EXPECT_TRUE(Seen(1).empty());
}

}  // namespace
