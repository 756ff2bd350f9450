// The recorder front panel as the console loads it: made by the factory on a simulated node, its
// key records reach the focus widget through the HID manager with the panel's device id.
#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/ZtHidSys.h"
#include "ZtTesting/FakeHidBus.h"

#include <GuiTesting/GuiTestHost.h>
#include <QApplication>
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
  edit.show();
  edit.activateWindow();
  QApplication::setActiveWindow(&edit);
  edit.setFocus();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return QApplication::focusWidget() == &edit; }, 10));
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

}  // namespace
