// The recorder front panel on the simulated HID bus: its keys and modifiers, its joystick pacing,
// jog and shuttle, its lamps, brightness and templates.
#include "DVRCtrl.h"
#include "System/IZtDeviceWriter.h"
#include "System/OstrelKeys.h"
#include "System/ZtHidEvents.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dvrctrl;
using namespace Ostrel;

namespace {

// Drives a DVRCtrl through Notify and its lamp calls and checks two outputs: the events a client
// receives and the lamp requests the simulated bus records. The client turns each key, stick, jog
// or shuttle callback into one line of text, so a whole event is compared as a string. The fixture
// swaps the panel's clock for a plain number, which makes the pacing exact. Only the lamp test
// opens the node; the others hand records straight to the panel.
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
                    std::to_string(e->Y()) + " m" + std::to_string(e->Mode()) + " s" + Hex(e->ButtonState()) +
                    " d" + std::to_string(e->DeviceID()));
  }
  void OnJog(ZtJogShuttleEvent* e) override { Axis("jog", e); }
  void OnShuttle(ZtJogShuttleEvent* e) override { Axis("shuttle", e); }
  // Eight hex digits and the terminator fit easily into the 16 bytes.
  static std::string Hex(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", static_cast<unsigned>(v));
    return b;
  }
  // The letters mark event type, key, key bit, button state and device id; key and state are in
  // hex, the rest decimal, so id 0x207 reads d519. A trailing w means the event carries a writer.
  void Key(const char* call, ZtKeyEvent* e) {
    calls.push_back(std::string(call) + " t" + std::to_string(e->GetType()) + " k" + Hex(e->Key()) + " b" +
                    std::to_string(e->DeviceKeyID()) + " s" + Hex(e->ButtonState()) + " d" +
                    std::to_string(e->DeviceID()) + (e->GetDeviceWriter() != nullptr ? " w" : ""));
  }
  void Axis(const char* call, ZtJogShuttleEvent* e) {
    calls.push_back(std::string(call) + " " + std::to_string(e->GetType()) + " " +
                    std::to_string(e->Value()) + " s" + Hex(e->ButtonState()) + " d" +
                    std::to_string(e->DeviceID()) + (e->GetDeviceWriter() != nullptr ? " w" : ""));
  }
  // Empties the record as it returns it, so each step is compared with its own calls alone.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class RecorderPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    m_node = &m_bus.AddHidNode(kPanelPath, 0x207);
    ZtHidSetSystem(&m_bus.ZtHid());
    // The table is global and outlives the panel, so lamp values from one test would otherwise
    // show up in the next.
    for (auto& row : stc_KeyMapping) row.value = 0;
    m_panel = new DVRCtrl();
    // Setting the clock restarts the pacing at m_now = 100000, which makes 100250 the first moment
    // a UI stick event is due.
    m_panel->SetClock([this] { return m_now; });
    m_panel->AddClient(-1, 0x3F, &m_client);
  }
  void TearDown() override {
    // The panel goes first, because its destructor may still write lamps and close the node
    // through the simulated system.
    delete m_panel;
    ZtHidSetSystem(nullptr);
    for (auto& row : stc_KeyMapping) row.value = 0;
  }
  // Calls Notify on the test's own thread, so the client has seen everything by the time the
  // answer returns. That answer is what the reader would get.
  E_RESULT Send(uint32_t usage, int32_t value) {
    const HIDDEVEVENT record{usage, value};
    ZtRawLinuxHIDEvent event(3, &record);
    return m_panel->Notify(&event);
  }
  // Taken before an action and passed to Seen, it limits the comparison to the requests made
  // since.
  size_t Mark() { return m_bus.Requests(kPanelPath).size(); }
  Calls Seen(size_t from) { return m_bus.LampWrites(kPanelPath, from); }

  hidsim::FakeHidBus m_bus{hidsim::FakeHidBus::Clock::kReal};
  hidsim::Unit* m_node = nullptr;
  DVRCtrl* m_panel = nullptr;
  Client m_client;
  int64_t m_now = 100000;
};

TEST_F(RecorderPanel, KeysCarryThePanelsIdMetaAndEnterAsShift) {
  struct Case {
    uint32_t usage;
    int32_t value;
    E_RESULT result;
    Calls calls;
  };
  // The order matters, as the Shift state carries over from row to row. State 12000000 is Meta
  // with Shift and 10000000 is Meta alone; b16 for 0x90015 is 1 << 4.
  const std::vector<Case> cases = {
      {0x90011, 1, 1, {"press t6 k1000030 b1 s10000000 d519 w"}},
      {0x90011, 0, 1, {"up t7 k1000030 b1 s10000000 d519 w"}},
      // Enter goes down with Shift; keys while it is held carry Shift; its release clears it.
      {0x90017, 1, 1, {"down t6 k1000005 b64 s12000000 d519 w"}},
      {0x90015, 1, 5, {"press t6 k2b b16 s12000000 d519 w"}},
      {0x90015, 1, 5, {"press t6 k2b b16 s12000000 d519 w"}},
      {0x90015, 0, 1, {"up t7 k2b b16 s12000000 d519 w"}},
      {0x90017, 0, 1, {"press t7 k1000005 b64 s10000000 d519 w"}},
      {0x90016, 1, 5, {"press t6 k2d b32 s10000000 d519 w"}},
      // The menu key acts on press only.
      {0x90018, 1, 1, {"press t6 k1000042 b128 s10000000 d519 w"}},
      {0x90018, 0, 1, {}},
      // The ninth key has no row; usages off the panel are not its own.
      {0x90019, 1, 1, {}},
      {0x90010, 1, 4, {}},
      {0x9001A, 1, 4, {}},
      {0x10030, 1, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.usage) + "=" + std::to_string(c.value));
    EXPECT_EQ(Send(c.usage, c.value), c.result);
    EXPECT_EQ(m_client.Take(), c.calls);
  }
  EXPECT_EQ(m_panel->Notify(nullptr), 1);
  // Without a subscriber plus still answers 1.
  m_panel->RemoveClient(-1, 0x3F, &m_client);
  // The answer becomes 5 only inside the client loop, once a client has taken the press.
  EXPECT_EQ(Send(0x90015, 1), 1);
}

TEST_F(RecorderPanel, TheUiJoystickIsPacedAtAQuarterSecondAndIgnoresSpringingBack) {
  m_panel->SetMode(UI);
  struct Step {
    uint32_t usage;
    int32_t value;
    int64_t at;
    E_RESULT result;
    Calls calls;
  };
  // Each step builds on the last. At 100499 only 249 ms have passed since the event at 100250, so
  // it is withheld and the stamp stays; at 100500 the full 250 have passed.
  const std::vector<Step> steps = {
      {0x10043, 40, 100250, 5, {"joy 65010 40,0 m1 s10000000 d519"}},
      {0x10043, 40, 100499, 5, {}},
      {0x10043, 50, 100500, 5, {"joy 65010 50,0 m1 s10000000 d519"}},
      // Springing back: no event, the reader is still asked to repeat.
      {0x10043, 30, 101000, 5, {}},
      {0x10043, 0, 101001, 1, {}},
      {0x10044, -7, 101300, 5, {"joy 65011 0,-7 m1 s10000000 d519"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.usage) + "=" + std::to_string(s.value) + "@" + std::to_string(s.at));
    // Must be set before the record is sent, as the panel reads the clock while handling it.
    m_now = s.at;
    EXPECT_EQ(Send(s.usage, s.value), s.result);
    EXPECT_EQ(m_client.Take(), s.calls);
  }
  // A change of mode forgets the stick: RAW events carry both axes from zero.
  m_panel->SetMode(RAW);
  // Both records arrive at the same m_now, which shows that RAW is not paced. The second has value
  // 0 but still answers 5, because X remains at 12.
  EXPECT_EQ(Send(0x10043, 12), 5);
  EXPECT_EQ(Send(0x10044, 0), 5);
  EXPECT_EQ(m_client.Take(), (Calls{"joy 65010 12,0 m0 s10000000 d519", "joy 65011 12,0 m0 s10000000 d519"}));
  // Jog and shuttle events carry a writer even though this test never opens the node; the joystick
  // events above have none.
  EXPECT_EQ(Send(0x10038, -3), 1);
  EXPECT_EQ(Send(0x10037, 0), 1);
  EXPECT_EQ(m_client.Take(), (Calls{"jog 65013 -3 s10000000 d519 w", "shuttle 65014 0 s10000000 d519 w"}));
}

TEST_F(RecorderPanel, LampsBrightnessAndSyncOnTheOpenNode) {
  // Nothing is written before the node is open, and nothing is stored.
  EXPECT_EQ(m_panel->SetLightOn(Key_F1, 3, true), 1);
  EXPECT_EQ(m_panel->SetDeviceBrightness(100, -1), 1);
  m_panel->Apply();
  EXPECT_EQ(m_panel->SyncLights(), 1);
  // SetLightOn stores the value only after it has a write context, and a closed panel has none.
  EXPECT_EQ(stc_KeyMapping[0].value, 0);
  EXPECT_TRUE(Seen(0).empty());

  ASSERT_EQ(m_panel->initialize(), 1);
  for (const auto& row : stc_KeyMapping) EXPECT_NE(row.deviceFD, 0);
  size_t from = Mark();
  EXPECT_EQ(m_panel->SetLightOn(Key_Plus, 6, true), 1);
  // Plus has a one-colour lamp, so colour 6 is stored as 1.
  EXPECT_EQ(stc_KeyMapping[4].value, 1);
  EXPECT_EQ(m_panel->SetLightOn(Key_Aux, 6, true), 1);
  // Key_Aux has no row on this panel: the call answers 1 but adds no request.
  EXPECT_EQ(Seen(from), (Calls{"u 7,0=1", "r"}));

  from = Mark();
  EXPECT_EQ(m_panel->SetDeviceBrightness(15, 519), 1);
  m_panel->Apply();
  // 15 is never queued, so Apply has nothing to send.
  EXPECT_TRUE(Seen(from).empty());
  EXPECT_EQ(m_panel->SetDeviceBrightness(16, 0), 1);
  EXPECT_EQ(m_panel->SetLightOn(Key_F2, 5, false), 1);
  EXPECT_TRUE(Seen(from).empty());
  m_panel->Apply();
  // Both queued values go out in the order they were queued, closed by a single r.
  EXPECT_EQ(Seen(from), (Calls{"u 5,0=16", "u 6,1=5", "r"}));

  from = Mark();
  EXPECT_EQ(m_panel->SetLightOn(Key_LMenu, 2, true), 1);
  // Marked again so that the menu lamp's own immediate write is left out of the comparison.
  from = Mark();
  // F2 is sent as 5 again although its queued write has already gone, because the values come from
  // the table.
  EXPECT_EQ(m_panel->SyncLights(), 1);
  // '+' and menu lit: bits 0 and 3.
  EXPECT_EQ(Seen(from), (Calls{"u 6,0=0", "u 6,1=5", "u 6,2=0", "u 6,3=0", "u 7,0=9", "r"}));
}

TEST_F(RecorderPanel, TemplatesHoldThePanelsKeysInColumnOrder) {
  // Overriding SetLightOn captures what a template sets, and in which order, without a node.
  struct Recorder : DVRCtrl {
    E_RESULT SetLightOn(KeyType key, const uint8_t& color, bool) override {
      lamps.push_back(Client::Hex(key) + "=" + std::to_string(color));
      return 1;
    }
    Calls lamps;
  } device;
  // The constructor loads no templates; InitPlugin would, but it would also try to open the node.
  device.LoadDefaultTemplates();
  struct Case {
    uint16_t id;
    Calls lamps;
  };
  const std::vector<Case> cases = {
      {DefaultTemplate,
       {"1000030=7", "1000031=7", "1000032=7", "1000033=7", "2b=7", "2d=7", "1000005=7", "1000042=4"}},
      {MenuOpen,
       {"1000030=6", "1000031=3", "1000032=2", "1000033=1", "2b=0", "2d=0", "1000005=0", "1000042=4"}},
      {JogPadOff, {"1000030=0", "1000031=0", "1000032=0", "1000033=0", "2b=0", "2d=0", "1000042=0"}},
      {JoyPadOff, {"2b=0", "2d=0"}},
      {AllOff,
       {"1000030=0", "1000031=0", "1000032=0", "1000033=0", "2b=0", "2d=0", "1000005=0", "1000042=0"}},
      {Login, {"1000030=6", "1000031=0", "1000032=0", "1000033=1", "2b=0", "2d=0", "1000005=0", "1000042=4"}},
      {OkCancelOn,
       {"1000030=0", "1000031=0", "1000032=2", "1000033=1", "2b=0", "2d=0", "1000005=0", "1000042=0"}},
      {F1toF4On,
       {"1000030=6", "1000031=3", "1000032=2", "1000033=1", "2b=0", "2d=0", "1000005=0", "1000042=0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    device.lamps.clear();
    EXPECT_EQ(device.ApplyLightTemplate(c.id), 1);
    EXPECT_EQ(device.lamps, c.lamps);
  }
  // A template the panel never created is refused with a code of its own.
  EXPECT_EQ(device.ApplyLightTemplate(NumbersOn), -7);
  uint32_t raw = 0;
  EXPECT_EQ(device.getDeviceKeyFromOstrelKey(Key_Enter, raw), 1);
  EXPECT_EQ(raw, 0x90017U);
  EXPECT_EQ(device.getDeviceKeyFromOstrelKey(Key_Aux, raw), 0);
  // The failed lookup replaces the 0x90017 left by the call before.
  EXPECT_EQ(raw, 0xFFFFFFFFU);
  // The returned old state lacks Meta, while getButtonState adds it to the Shift just stored.
  EXPECT_EQ(device.setButtonState(ShiftButton), NoButton);
  EXPECT_EQ(device.getButtonState(), ShiftButton | MetaButton);
}

}  // namespace
