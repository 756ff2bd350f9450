// The console keyboard as the console loads it: made by the factory beside the HID manager and a
// keyboard hotplug device that knows the three units, it registers with both, opens the units on
// the simulated bus, tells the main view of its key unit, and its key records reach the focus
// widget with the keyboard's device id.
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GenericMsg.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/ZtHidSys.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/FakeHidBus.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <linux/hiddev.h>

#include <vector>

namespace {

class Seen : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* device = dynamic_cast<ZtExtendedKeyEvent*>(event);
      ids.push_back(device != nullptr ? device->GetDeviceID() : -1);
    }
    return false;
  }
  std::vector<int> ids;
};

class View : public IZtMainView {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams*) override { return this; }
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QWidget* LoadView() override { return nullptr; }
  QString GetAlarmSound() override { return QString(); }
  QString GetDeviceOnlineSound() override { return QString(); }
  QString GetDeviceOfflineSound() override { return QString(); }
  bool event(QEvent* e) override {
    if (e->type() == CGenericMsg::Type()) actions.push_back(static_cast<CGenericMsg*>(e)->GetAction());
    return QObject::event(e);
  }
  std::vector<int> actions;
};

TEST(ConsoleKeyboardFactory, TheKeyboardRegistersOpensItsUnitsAndItsKeysReachTheFocusWidget) {
  GUI_APP_OR_SKIP();
  hidsim::FakeHidBus bus(hidsim::FakeHidBus::Clock::kReal);
  bus.AddHidNode("/dev/varno/kbd-keyboard", 0x20F);
  bus.AddHidNode("/dev/varno/kbd-shuttle", 0x211);
  bus.AddHidNode("/dev/varno/kbd-joystick", 0x210);
  ZtHidSetSystem(&bus.ZtHid());
  QWidget main;
  CUtility::SetMainWidget(&main);
  View view;
  CDataStore::Instance()->SetMainView(&view);
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_KEYBOARD_CATALOGUE)));
  GuiTestHost::TakeEvents();

  IZtPlugin* keyboard = CFactory::Instance()->GetPlugin("LMXKb");
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->GetPluginType(), QStringLiteral("OstrelDevice"));
  EXPECT_EQ(GuiTestHost::TakeEvents(),
            QStringList({QStringLiteral("hotplug:add LMXKb"), QStringLiteral("hotplug:check")}));
  // Each unit is opened, its device information asked first.
  auto opened = [&](const char* path) {
    for (const auto& r : bus.Requests(path))
      if (r.request == HIDIOCGDEVINFO) return true;
    return false;
  };
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] {
        return opened("/dev/varno/kbd-keyboard") && opened("/dev/varno/kbd-shuttle") &&
               opened("/dev/varno/kbd-joystick");
      },
      10));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(view.actions, std::vector<int>{ZT_GENERIC_QRK2400_ADDED});

  QLineEdit edit;
  edit.show();
  edit.activateWindow();
  QApplication::setActiveWindow(&edit);
  edit.setFocus();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return QApplication::focusWidget() == &edit; }, 10));
  Seen seen;
  edit.installEventFilter(&seen);
  // A key of the key unit pressed and let go: the HID manager, which the keyboard registered with,
  // posts it to the focus widget.
  bus.Feed("/dev/varno/kbd-keyboard", {{0x9000B, 1}, {0x9000B, 0}});
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return !seen.ids.empty(); }, 10));
  EXPECT_EQ(seen.ids, std::vector<int>{527});

  // Ours, the factory's and the hotplug device's, which holds one on its listener: the keyboard
  // goes with the last of them.
  EXPECT_EQ(keyboard->RefCnt(), 3);
  keyboard->Release(-1);
  keyboard->Release(-1);
  EXPECT_TRUE(GuiTestHost::IsMapped("libConsoleKeyboard.so"));
  IZtPlugin* hotplug = CFactory::Instance()->GetPlugin("HotplugKbd");
  ASSERT_NE(hotplug, nullptr);
  hotplug->Release(-1);
  hotplug->Release(-1);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libConsoleKeyboard.so"));
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  CDataStore::Instance()->SetMainView(nullptr);
  CUtility::SetMainWidget(nullptr);
  ZtHidSetSystem(nullptr);
}

}  // namespace
