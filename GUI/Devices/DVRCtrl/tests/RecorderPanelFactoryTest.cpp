// The recorder front panel as the console loads it: made by the factory on a simulated node, its
// key records reach the focus widget through the HID manager with the panel's device id.
#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"

#include <GuiTesting/GuiTestHost.h>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    }
    return false;
  }
  std::vector<std::string> lines;
};

TEST(RecorderPanelFactory, ThePanelsKeysReachTheFocusWidgetWithItsId) {
  GUI_APP_OR_SKIP();
  hidsim::FakeHidBus bus(hidsim::FakeHidBus::Clock::kReal);
  bus.AddHidNode("/dev/varno/dvr-ctrl", 0x207);
  ZtHidSetSystem(&bus.ZtHid());
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_PANEL_CATALOGUE)));
  IZtPlugin* panel = CFactory::Instance()->GetPlugin("DVRCtrl");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetPluginName(), QStringLiteral("DVRCtrl"));
  EXPECT_EQ(panel->GetPluginType(), QStringLiteral("OstrelDevice"));
  EXPECT_EQ(CFactory::Instance()->GetPlugin("DVRCtrl"), panel);

  QLineEdit edit;
  ASSERT_TRUE(GuiTestHost::Focus(edit, 10));
  Seen seen;
  edit.installEventFilter(&seen);
  // F1 pressed and let go; Enter held while F2 is pressed.
  bus.Feed("/dev/varno/dvr-ctrl",
           {{0x90011, 1}, {0x90011, 0}, {0x90017, 1}, {0x90012, 1}, {0x90012, 0}, {0x90017, 0}});
  // Enter acts once, on its release, and then carries Meta alone.
  const std::vector<std::string> want = {"press 1000030 10000000 519", "release 1000030 10000000 519",
                                         "press 1000031 12000000 519", "release 1000031 12000000 519",
                                         "press 1000005 10000000 519"};
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return seen.lines.size() >= want.size(); }, 10));
  EXPECT_EQ(seen.lines, want);

  panel->Release(-1);
  panel->Release(-1);
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ZtHidSetSystem(nullptr);
}

// The one-axis events and the arrows that reach a widget.
class SeenAxes : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kJogShuttle)) {
      auto* axis = static_cast<CKBOneAxisEvent*>(event);
      lines.push_back(QStringLiteral("axis %1 %2").arg(axis->axis).arg(axis->value).toStdString());
    } else if (event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kJoystick)) {
      auto* stick = static_cast<CKBTwoAxisEvent*>(event);
      lines.push_back(QStringLiteral("xy %1 %2").arg(stick->x_value).arg(stick->y_value).toStdString());
    } else if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      lines.push_back(QStringLiteral("press %1 %2")
                          .arg(key->key(), 0, 16)
                          .arg(static_cast<unsigned>(key->modifiers()), 0, 16)
                          .toStdString());
    }
    return false;
  }
  std::vector<std::string> lines;
};

TEST(RecorderPanelFactory, ThePanelsJoystickJogAndShuttleReachTheFocusWidget) {
  GUI_APP_OR_SKIP();
  hidsim::FakeHidBus bus(hidsim::FakeHidBus::Clock::kReal);
  bus.AddHidNode("/dev/varno/dvr-ctrl", 0x207);
  ZtHidSetSystem(&bus.ZtHid());
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_PANEL_CATALOGUE)));
  IZtPlugin* panel = CFactory::Instance()->GetPlugin("DVRCtrl");
  ASSERT_NE(panel, nullptr);
  QLineEdit edit;
  ASSERT_TRUE(GuiTestHost::Focus(edit, 10));
  SeenAxes seen;
  edit.installEventFilter(&seen);
  // The jog turned back, the shuttle turned on, the stick pushed right in the UI mode and held: the
  // stick is paced from the panel's start, so it arrives once the reader has repeated it long enough.
  bus.Feed("/dev/varno/dvr-ctrl", {{0x10038, -3}, {0x10037, 2}, {0x10043, 40}});
  const std::vector<std::string> want = {"axis 0 -3", "axis 1 2", "press 1000014 4000000"};
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return seen.lines.size() >= want.size(); }, 10));
  bus.Feed("/dev/varno/dvr-ctrl", {{0x10043, 0}});
  ASSERT_GE(seen.lines.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(seen.lines.begin(), seen.lines.begin() + 3), want);

  edit.removeEventFilter(&seen);
  panel->Release(-1);
  panel->Release(-1);
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ZtHidSetSystem(nullptr);
}

}  // namespace
