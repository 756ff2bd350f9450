// The HID manager got by name from the factory: registration, forwarding to every device in order,
// per-device template copies and its teardown; and its bridge: device events raised on a device's
// own thread reach the focus widget as the console's Qt events.
#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/ZtDeviceBase.h"

#include <GuiTesting/GuiTestHost.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const auto kF1 = static_cast<Ostrel::KeyType>(Qt::Key_F1);

std::mutex g_logMutex;
std::vector<std::string> g_log;

void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.push_back(line);
}

std::vector<std::string> TakeLog() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  std::vector<std::string> log;
  log.swap(g_log);
  return log;
}

// A device of the test's own: it records what the manager forwards and raises events on a thread.
class Device : public ZtDeviceBase {
 public:
  explicit Device(std::string name) : ZtDeviceBase(0x136A, 0x20F, -1), m_name(std::move(name)) {}
  E_RESULT SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override {
    Log(m_name + ":SetLightOn " + std::to_string(button) + " " + std::to_string(color) + " " +
        std::to_string(autoSync));
    return 1;
  }
  E_RESULT SetFlashingLightOn(Ostrel::KeyType button, const uint8_t& color, bool) override {
    Log(m_name + ":SetFlashingLightOn " + std::to_string(button) + " " + std::to_string(color));
    return 1;
  }
  E_RESULT SetDeviceBrightness(const uint8_t& brightness, const int32_t& id) override {
    Log(m_name + ":SetDeviceBrightness " + std::to_string(brightness) + " " + std::to_string(id));
    return 1;
  }
  void Apply() override { Log(m_name + ":Apply"); }
  void SetPause(const uint32_t& pause) override { Log(m_name + ":SetPause " + std::to_string(pause)); }
  void LoadDefaultTemplates() override { Log(m_name + ":LoadDefaultTemplates"); }
  void SetMode(Ostrel::OstrelDeviceMode mode) override {
    Log(m_name + ":SetMode " + std::to_string(mode));
    ZtDeviceBase::SetMode(mode);
  }
  E_RESULT ApplyLightTemplate(const uint16_t& id) override {
    Log(m_name + ":ApplyLightTemplate " + std::to_string(id));
    return ZtDeviceBase::ApplyLightTemplate(id);
  }
  E_RESULT CreateLightTemplate(const uint16_t& id, LIGHTTEMPLATE* lights) override {
    given.push_back(lights);
    return ZtDeviceBase::CreateLightTemplate(id, lights);
  }
  size_t Subscriptions() {
    CZtMutexAutoLock lock(m_DeviceClients.GetLock());
    return m_DeviceClients.Size();
  }
  // Raises the events on a thread of the device's own, as its reader would.
  void Raise(const std::function<void(Device&)>& raise) {
    std::thread thread([&] { raise(*this); });
    thread.join();
  }
  void Key(ZtDeviceBase::KeyCall call, Ostrel::KeyType key, Ostrel::ButtonState state) {
    auto* event = new ZtKeyEvent(call == KeyCall::kUp ? Ostrel::KeyRelease : Ostrel::KeyPress, key, 1, state,
                                 519, nullptr);
    DispatchKey(call, event);
    event->Release(-1);
  }
  void Joystick(Ostrel::EventType type, int16_t x, int16_t y, int16_t z, Ostrel::OstrelDeviceMode mode) {
    auto* event = new ZtJoystickEvent(type, x, y, z, mode, Ostrel::NoButton, 527, nullptr);
    DispatchJoystick(event);
    event->Release(-1);
  }
  void JogShuttle(bool jog, int16_t value) {
    auto* event = new ZtJogShuttleEvent(jog ? Ostrel::JogPlus : Ostrel::ShuttlePlus, value,
                                        Ostrel::ShiftButton, 527, nullptr);
    if (jog)
      DispatchJog(event);
    else
      DispatchShuttle(event);
    event->Release(-1);
  }
  std::vector<LIGHTTEMPLATE*> given;

 private:
  std::string m_name;
};

class HidManager : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_HID_CATALOGUE)));
    m_hid = Get();
    ASSERT_NE(m_hid, nullptr);
    TakeLog();
  }
  void TearDown() override {
    if (m_hid != nullptr) m_hid->Release(-1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  static HIDManager* Get() { return static_cast<HIDManager*>(CFactory::Instance()->GetPlugin("HIDManager")); }

  HIDManager* m_hid = nullptr;
};

TEST_F(HidManager, RegistersEachDeviceOnceAndForwardsToEveryDeviceInOrder) {
  EXPECT_EQ(m_hid->GetPluginName(), QStringLiteral("HIDManager"));
  EXPECT_EQ(m_hid->GetPluginType(), QStringLiteral("hid_interface"));
  EXPECT_EQ(m_hid->GetPluginSubType(), QStringLiteral("hid_interface"));
  EXPECT_EQ(m_hid->GetMode(), Ostrel::UI);
  // Nothing registered: every call answers 0 and reaches no one.
  EXPECT_EQ(m_hid->SetLightOn(kF1, 1, true), 0);
  EXPECT_EQ(m_hid->AddClient(nullptr), -1);
  EXPECT_EQ(m_hid->RemoveClient(nullptr), -1);

  Device a("A"), b("B"), stranger("S");
  EXPECT_EQ(m_hid->AddClient(&a), 0);
  EXPECT_EQ(m_hid->AddClient(&a), 0);
  EXPECT_EQ(m_hid->AddClient(&b), 0);
  EXPECT_EQ(a.Subscriptions(), 1u);
  EXPECT_EQ(m_hid->RemoveClient(&stranger), 0);

  EXPECT_EQ(m_hid->SetLightOn(kF1, 3, false), 0);
  EXPECT_EQ(m_hid->SetFlashingLightOn(kF1, 4, false), 0);
  EXPECT_EQ(m_hid->SetDeviceBrightness(9, 527), 0);
  EXPECT_EQ(m_hid->ApplyLightTemplate(Ostrel::AllOff), 0);
  m_hid->SetPause(250);
  m_hid->LoadDefaultTemplates();
  m_hid->Apply();
  m_hid->SetMode(Ostrel::RAW);
  const std::string f1 = std::to_string(static_cast<int>(kF1));
  const std::vector<std::string> want = {"A:SetLightOn " + f1 + " 3 0",
                                         "B:SetLightOn " + f1 + " 3 0",
                                         "A:SetFlashingLightOn " + f1 + " 4",
                                         "B:SetFlashingLightOn " + f1 + " 4",
                                         "A:SetDeviceBrightness 9 527",
                                         "B:SetDeviceBrightness 9 527",
                                         "A:ApplyLightTemplate 11",
                                         "B:ApplyLightTemplate 11",
                                         "A:SetPause 250",
                                         "B:SetPause 250",
                                         "A:LoadDefaultTemplates",
                                         "B:LoadDefaultTemplates",
                                         "A:Apply",
                                         "B:Apply",
                                         "A:SetMode 0",
                                         "B:SetMode 0"};
  EXPECT_EQ(TakeLog(), want);
  EXPECT_EQ(m_hid->GetMode(), Ostrel::RAW);

  // A device registered later keeps its own mode.
  Device late("C");
  EXPECT_EQ(m_hid->AddClient(&late), 0);
  EXPECT_EQ(late.GetMode(), Ostrel::UI);

  EXPECT_EQ(m_hid->RemoveClient(&a), 0);
  EXPECT_EQ(a.Subscriptions(), 0u);
  m_hid->Apply();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"B:Apply", "C:Apply"}));
  m_hid->RemoveClient(&b);
  m_hid->RemoveClient(&late);
}

TEST_F(HidManager, EachDeviceGetsATemplateOfItsOwnAndTheCallerKeepsTheirs) {
  Device a("A"), b("B");
  m_hid->AddClient(&a);
  m_hid->AddClient(&b);
  LIGHTTEMPLATE mine;
  ZtKeyColor entry(kF1, 5);
  mine.Push(&entry);
  EXPECT_EQ(m_hid->CreateLightTemplate(Ostrel::Login, &mine), 0);
  ASSERT_EQ(a.given.size(), 1u);
  ASSERT_EQ(b.given.size(), 1u);
  EXPECT_NE(a.given[0], &mine);
  EXPECT_NE(a.given[0], b.given[0]);
  ASSERT_EQ(a.given[0]->Size(), 1u);
  EXPECT_EQ((*a.given[0])[0]->GetColor(), 5);
  EXPECT_NE((*a.given[0])[0], &entry);
  TakeLog();
  m_hid->ApplyLightTemplate(Ostrel::Login);
  const std::string f1 = std::to_string(static_cast<int>(kF1));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:ApplyLightTemplate 19", "A:SetLightOn " + f1 + " 5 0",
                                                 "B:ApplyLightTemplate 19", "B:SetLightOn " + f1 + " 5 0"}));
  // An empty template is refused by the devices, and the copies are not left behind.
  LIGHTTEMPLATE empty;
  EXPECT_EQ(m_hid->CreateLightTemplate(Ostrel::Login, &empty), 0);
  EXPECT_EQ(m_hid->CreateLightTemplate(Ostrel::Login, nullptr), 0);
  m_hid->RemoveClient(&a);
  m_hid->RemoveClient(&b);
}

TEST_F(HidManager, TheLastReleaseUnsubscribesEveryDeviceAndUnloadsAFreshOneComesNext) {
  Device a("A"), b("B");
  m_hid->AddClient(&a);
  m_hid->AddClient(&b);
  m_hid->SetMode(Ostrel::RAW);
  HIDManager* hid = m_hid;
  m_hid = nullptr;
  // The factory holds the first reference, the request the second.
  CFactory::Instance()->UnloadAll();
  hid->Release(-1);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(a.Subscriptions(), 0u);
  EXPECT_EQ(b.Subscriptions(), 0u);
  EXPECT_TRUE(GuiTestHost::WaitFor([] { return !GuiTestHost::IsMapped("libHidHub.so"); }, 10));

  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_HID_CATALOGUE)));
  m_hid = Get();
  ASSERT_NE(m_hid, nullptr);
  EXPECT_EQ(m_hid->GetMode(), Ostrel::UI);
  TakeLog();
  m_hid->Apply();
  EXPECT_TRUE(TakeLog().empty());
}

using HidBridge = HidManager;

// Records the console's input events a widget receives.
class Seen : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    const int type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      auto* device = dynamic_cast<ZtExtendedKeyEvent*>(event);
      lines.push_back(QStringLiteral("%1 %2 %3 %4")
                          .arg(type == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release"))
                          .arg(key->key(), 0, 16)
                          .arg(static_cast<unsigned>(key->modifiers()), 0, 16)
                          .arg(device != nullptr ? device->GetDeviceID() : -1)
                          .toStdString());
    } else if (type == 1925) {
      auto* axis = static_cast<CKBOneAxisEvent*>(event);
      lines.push_back("axis " + std::to_string(axis->axis) + " " + std::to_string(axis->value) + " " +
                      std::to_string(axis->state));
    } else if (type == 1926) {
      auto* xy = static_cast<CKBTwoAxisEvent*>(event);
      lines.push_back("xy " + std::to_string(xy->x_value) + " " + std::to_string(xy->y_value));
    }
    return false;
  }
  std::vector<std::string> lines;
};

TEST_F(HidBridge, EventsFromADeviceThreadReachTheFocusWidget) {
  QLineEdit edit;
  ASSERT_TRUE(GuiTestHost::Focus(edit, 10));
  Seen seen;
  edit.installEventFilter(&seen);
  Device panel("P");
  m_hid->AddClient(&panel);
  const auto state =
      static_cast<Ostrel::ButtonState>(Ostrel::ShiftButton | Ostrel::LeftButton | Ostrel::Keypad);
  panel.Raise([&](Device& d) {
    d.Key(ZtDeviceBase::KeyCall::kDown, static_cast<Ostrel::KeyType>(Qt::Key_A), state);
    d.Key(ZtDeviceBase::KeyCall::kPress, static_cast<Ostrel::KeyType>(Qt::Key_A), state);
    d.Key(ZtDeviceBase::KeyCall::kUp, static_cast<Ostrel::KeyType>(Qt::Key_A), state);
    d.Joystick(Ostrel::JoystickX, 5, 0, 0, Ostrel::UI);
    d.Joystick(Ostrel::JoystickX, 0, 7, 0, Ostrel::UI);
    d.Joystick(Ostrel::JoystickX, -5, 0, 0, Ostrel::UI);
    d.Joystick(Ostrel::JoystickY, 3, 2, 0, Ostrel::UI);
    d.Joystick(Ostrel::JoystickY, 3, 0, 0, Ostrel::UI);
    d.Joystick(Ostrel::JoystickY, 0, -2, 0, Ostrel::UI);
    d.Joystick(Ostrel::JoystickXY, 4, 4, 0, Ostrel::UI);
    d.Joystick(Ostrel::JoystickTwist, 0, 0, -3, Ostrel::UI);
    d.Joystick(Ostrel::JoystickY, 6, -8, 0, Ostrel::RAW);
    d.Joystick(Ostrel::JoystickTwist, 6, -8, 2, Ostrel::RAW);
    d.JogShuttle(true, -1);
    d.JogShuttle(false, 12);
  });
  const std::vector<std::string> want = {"press 41 22000000 519",
                                         "release 41 22000000 519",
                                         "press 1000014 4000000 -1",
                                         "press 1000012 4000000 -1",
                                         "press 1000013 4000000 -1",
                                         "press 1000015 4000000 -1",
                                         "axis 2 -3 0",
                                         "xy 6 -8",
                                         "axis 2 2 0",
                                         "axis 0 -1 33554432",
                                         "axis 1 12 33554432"};
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return seen.lines.size() >= want.size(); }, 10));
  EXPECT_EQ(seen.lines, want);
  m_hid->RemoveClient(&panel);
}

TEST_F(HidBridge, WithoutAnyReceiverTheBridgeDropsTheEvent) {
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ASSERT_EQ(CUtility::MainWidget(), nullptr);
  Device panel("P");
  m_hid->AddClient(&panel);
  // Nothing of Qt's is made on the device's thread (a key event there would make Qt's keyboard device
  // there, outside the GUI thread).
  panel.Raise([](Device& d) {
    d.JogShuttle(true, 1);
    d.Key(ZtDeviceBase::KeyCall::kPress, static_cast<Ostrel::KeyType>(Qt::Key_B), Ostrel::NoButton);
  });
  GuiTestHost::RunPostedEvents();
  m_hid->RemoveClient(&panel);
}

}  // namespace
