// The input-device base: who is called for which event, subscriptions added and removed, light
// templates stored, replaced and applied, and the writer a device event holds.
#include "System/IZtDeviceWriter.h"
#include "System/ZtDeviceBase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const auto kF1 = static_cast<Ostrel::KeyType>(0x01000030);
const auto kF2 = static_cast<Ostrel::KeyType>(0x01000031);

class Client : public IZtDeviceClient {
 public:
  void OnKeyDown(ZtKeyEvent*) override { calls.push_back("down"); }
  void OnKeyUp(ZtKeyEvent*) override { calls.push_back("up"); }
  void OnKeyPress(ZtKeyEvent*) override { calls.push_back("press"); }
  void OnMouseMove(ZtMouseEvent*) override { calls.push_back("mouse"); }
  void OnMouseDown(ZtMouseEvent*) override { calls.push_back("mouse"); }
  void OnMouseUp(ZtMouseEvent*) override { calls.push_back("mouse"); }
  void OnJoystick(ZtJoystickEvent*) override { calls.push_back("joystick"); }
  void OnJog(ZtJogShuttleEvent*) override { calls.push_back("jog"); }
  void OnShuttle(ZtJogShuttleEvent*) override { calls.push_back("shuttle"); }
  std::vector<std::string> calls;
};

// A device that raises events and records its own lamp calls.
class Device : public ZtDeviceBase {
 public:
  Device() : ZtDeviceBase(0x136A, 0x20F, -1) {}
  E_RESULT SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override {
    lamps.push_back({button, color});
    EXPECT_FALSE(autoSync);
    return 1;
  }
  void Key(KeyCall call, int32_t keyBit) {
    auto* event = new ZtKeyEvent(Ostrel::KeyPress, kF1, keyBit, Ostrel::NoButton, 527, nullptr);
    DispatchKey(call, event);
    event->Release(-1);
  }
  void Axis(int kind) {
    if (kind == 0) {
      auto* event =
          new ZtJoystickEvent(Ostrel::JoystickX, 1, 0, 0, Ostrel::UI, Ostrel::NoButton, 527, nullptr);
      DispatchJoystick(event);
      event->Release(-1);
      return;
    }
    auto* event = new ZtJogShuttleEvent(kind == 1 ? Ostrel::JogPlus : Ostrel::ShuttlePlus, 1,
                                        Ostrel::NoButton, 527, nullptr);
    if (kind == 1)
      DispatchJog(event);
    else
      DispatchShuttle(event);
    event->Release(-1);
  }
  std::vector<std::pair<Ostrel::KeyType, int>> lamps;
};

TEST(ZtHidDeviceBase, EventMasksSelectByKind) {
  struct Case {
    int32_t keyMask;
    int32_t eventMask;
    std::vector<std::string> want;  // for: down, press, up of key bit 4; joystick; jog; shuttle
  };
  const std::vector<Case> cases = {
      {-1, 0x02, {"down", "press"}},
      {-1, 0x01, {"up"}},
      {-1, 0x04, {"up"}},
      {0x04, 0x07, {"down", "press", "up"}},
      {0x08, 0x07, {}},
      // The key mask does not count for axis events.
      {0, 0x08, {"joystick"}},
      {0, 0x10, {"jog"}},
      {0, 0x20, {"shuttle"}},
      {-1, 63, {"down", "press", "up", "joystick", "jog", "shuttle"}},
  };
  for (const Case& c : cases) {
    Device device;
    Client client;
    ASSERT_EQ(device.AddClient(c.keyMask, c.eventMask, &client), 1);
    device.Key(ZtDeviceBase::KeyCall::kDown, 0x04);
    device.Key(ZtDeviceBase::KeyCall::kPress, 0x04);
    device.Key(ZtDeviceBase::KeyCall::kUp, 0x04);
    for (int kind = 0; kind < 3; ++kind) device.Axis(kind);
    EXPECT_EQ(client.calls, c.want) << c.keyMask << "/" << c.eventMask;
  }
}

TEST(ZtHidDeviceBase, SubscriptionsAreCountedAndRemovedOneExactMatchAtATime) {
  Device device;
  Client client;
  EXPECT_EQ(device.AddClient(-1, 63, nullptr), -9);
  ASSERT_EQ(device.AddClient(-1, 63, &client), 1);
  ASSERT_EQ(device.AddClient(-1, 63, &client), 1);
  device.Axis(1);
  EXPECT_EQ(client.calls.size(), 2u);
  EXPECT_EQ(device.RemoveClient(-1, 62, &client), -30);
  EXPECT_EQ(device.RemoveClient(0, 63, &client), -30);
  EXPECT_EQ(device.RemoveClient(-1, 63, nullptr), -30);
  EXPECT_EQ(device.RemoveClient(-1, 63, &client), 1);
  client.calls.clear();
  device.Axis(1);
  EXPECT_EQ(client.calls.size(), 1u);
  EXPECT_EQ(device.RemoveClient(-1, 63, &client), 1);
  EXPECT_EQ(device.RemoveClient(-1, 63, &client), -30);
  EXPECT_EQ(device.GetMode(), Ostrel::UI);
  EXPECT_EQ(device.GetDeviceHandle(), -1);
}

LIGHTTEMPLATE* Template(std::vector<std::pair<Ostrel::KeyType, uint8_t>> entries) {
  auto* lights = new LIGHTTEMPLATE();
  for (const auto& e : entries) lights->Push(new ZtKeyColor(e.first, e.second));
  return lights;
}

TEST(ZtHidDeviceBase, TemplatesAreStoredReplacedAndAppliedInEntryOrder) {
  Device device;
  EXPECT_EQ(device.CreateLightTemplate(3, nullptr), -7);
  EXPECT_EQ(device.ApplyLightTemplate(3), -7);
  EXPECT_TRUE(device.lamps.empty());

  LIGHTTEMPLATE* first = Template({{kF1, 2}, {kF2, 0}});
  ASSERT_EQ(device.CreateLightTemplate(3, first), 1);
  // An empty one is refused and stays the caller's; the earlier one stays.
  LIGHTTEMPLATE empty;
  EXPECT_EQ(device.CreateLightTemplate(3, &empty), -7);
  ASSERT_EQ(device.ApplyLightTemplate(3), 1);
  EXPECT_EQ(device.lamps, (std::vector<std::pair<Ostrel::KeyType, int>>{{kF1, 2}, {kF2, 0}}));

  // Storing the same object again keeps it; a different one replaces and frees it.
  EXPECT_EQ(device.CreateLightTemplate(3, first), 1);
  ASSERT_EQ(device.CreateLightTemplate(3, Template({{kF2, 7}})), 1);
  device.lamps.clear();
  ASSERT_EQ(device.ApplyLightTemplate(3), 1);
  EXPECT_EQ(device.lamps, (std::vector<std::pair<Ostrel::KeyType, int>>{{kF2, 7}}));
  ASSERT_EQ(device.CreateLightTemplate(4, Template({{kF1, 1}})), 1);
}

class Writer : public ZtDeviceWriter {
 public:
  void SetMode(Ostrel::OstrelDeviceMode) override {}
  void SetPause(const uint32_t&) override {}
  E_RESULT SyncLights() override { return 1; }
  E_RESULT SetLightOn(const uint32_t&, const uint8_t&, bool) override { return 1; }
  E_RESULT SetFlashingLightOn(const uint32_t&, const uint8_t&, bool) override { return 1; }
  E_RESULT SetDeviceBrightness(const uint8_t&, const int32_t&) override { return 1; }
  void Apply() override {}
};

TEST(ZtHidDeviceBase, AnEventGivesItsWriterReferenceBackOnceAndKeysMapToRows) {
  auto* writer = new Writer();
  EXPECT_EQ(writer->AddRef(1), 2);
  auto* event = new ZtKeyEvent(Ostrel::KeyRelease, kF2, 8, Ostrel::ShiftButton, 519, writer);
  EXPECT_EQ(event->GetDeviceWriter(), writer);
  EXPECT_EQ(event->DeviceID(), 519);
  EXPECT_EQ(event->GetType(), Ostrel::KeyRelease);
  EXPECT_EQ(event->AddRef(1), 2);
  EXPECT_EQ(event->Release(-1), 1);
  EXPECT_EQ(writer->AddRef(0), 2);
  EXPECT_EQ(event->Release(-1), 0);
  EXPECT_EQ(writer->AddRef(0), 1);
  writer->Release(-1);

  Device device;
  const OstrelCtrlMapping rows[] = {{1, 0x90001, kF1, -1, 2, 0, 0, 0},
                                    {2, 0x90002, kF2, -1, 2, 0, 1, 0},
                                    {4, 0x90003, kF2, -1, 2, 0, 2, 0}};
  EXPECT_EQ(device.getIndexFromOstrelKey(kF2, rows, 3), 1u);
  EXPECT_EQ(device.getIndexFromOstrelKey(kF1, rows, 3), 0u);
  EXPECT_EQ(device.getIndexFromOstrelKey(static_cast<Ostrel::KeyType>(0x20), rows, 3), 3u);
  EXPECT_EQ(device.getIndexFromOstrelKey(kF1, rows, 0), 0u);
}

}  // namespace
