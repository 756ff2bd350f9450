// The console keyboard as the console loads it: made by the factory beside the HID manager and a
// keyboard hotplug device that knows the three units, it registers with both, opens the units on
// the simulated bus, tells the main view of its key unit, and its key records reach the focus
// widget with the keyboard's device id.
#include "ConsoleKeyboardPath.h"
#include "RecordingMainView.h"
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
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

TEST(ConsoleKeyboardFactory, TheKeyboardRegistersOpensItsUnitsAndItsKeysReachTheFocusWidget) {
  GUI_APP_OR_SKIP();
  hidsim::FakeHidBus bus(hidsim::FakeHidBus::Clock::kReal);
  bus.AddHidNode("/dev/varno/kbd-keyboard", 0x20F);
  bus.AddHidNode("/dev/varno/kbd-shuttle", 0x211);
  bus.AddHidNode("/dev/varno/kbd-joystick", 0x210);
  ZtHidSetSystem(&bus.ZtHid());
  QWidget main;
  CUtility::SetMainWidget(&main);
  RecordingMainView view;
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
  ASSERT_TRUE(GuiTestHost::Focus(edit, 10));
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

// What reaches the focus widget, as "key modifiers" lines of its key presses.
class Presses : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      lines.push_back(QString::number(key->key(), 16) + QLatin1Char(' ') +
                      QString::number(static_cast<unsigned>(key->modifiers()), 16));
    }
    return false;
  }
  QStringList lines;
};

TEST(ConsoleKeyboardFactory, AHeldPlusRepeatsUntilLetGoAndTheUiJoystickArrivesAsArrows) {
  GUI_APP_OR_SKIP();
  QWidget main;
  CUtility::SetMainWidget(&main);
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_KEYBOARD_CATALOGUE)));
  {
    ConsoleKeyboardPath keyboard(QStringLiteral(ZT_KEYBOARD_CATALOGUE));
    ASSERT_TRUE(keyboard.Ready());
    QLineEdit edit;
    ASSERT_TRUE(GuiTestHost::Focus(edit, 10));
    Presses presses;
    edit.installEventFilter(&presses);
    const QString plus = QString::number(Qt::Key_Plus, 16) + QStringLiteral(" 0");
    keyboard.Hold(0x9001A, 1);
    EXPECT_TRUE(GuiTestHost::WaitFor([&] { return presses.lines.count(plus) >= 3; }, 10))
        << "held, plus repeats";
    keyboard.Hold(0x9001A, 0);
    // Let go: the unit's next keys (aux, twice) come through and plus comes no more between them.
    const auto others = [&] { return presses.lines.size() - static_cast<size_t>(presses.lines.count(plus)); };
    keyboard.Press(0x9001C);
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return others() == 1; }, 10));
    const auto repeats = presses.lines.count(plus);
    keyboard.Press(0x9001C);
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return others() == 2; }, 10));
    EXPECT_EQ(presses.lines.count(plus), repeats);
    EXPECT_EQ(presses.lines.back(), presses.lines[presses.lines.size() - 2]);
    presses.lines.clear();
    // The joystick pushed right in the UI mode: the bridge's arrow, with Control.
    keyboard.Move(0x10030, 40);
    const QString right =
        QString::number(Qt::Key_Right, 16) + QLatin1Char(' ') + QString::number(Qt::ControlModifier, 16);
    EXPECT_TRUE(GuiTestHost::WaitFor([&] { return !presses.lines.isEmpty(); }, 10));
    EXPECT_EQ(presses.lines, QStringList{right});
    edit.removeEventFilter(&presses);
  }
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  CUtility::SetMainWidget(nullptr);
}

}  // namespace
