// ViewServiceTest.cpp: the view service's shut-down flag, the actions its descriptions ask for, and
// the schedule receiver found among view services.
#include "GuiTesting/GuiTestHost.h"
#include "System/ZtViewScheduleService.h"
#include "System/ZtViewService.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QMainWindow>

namespace {

// A view service that does nothing, of interface `Face`.
template <class Self, class Face>
class FixtureService : public ZtPerRequestPlugin<Self, Face> {
 public:
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget*, QWidget*) override {}
  void InstallActionEventFilter(QWidget*) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget*) override {}
  void DeviceOnline(COnlineDeviceObj*) override {}
  void DeviceOffline(COnlineDeviceObj*, bool) override {}
  void DeviceModified(COnlineDeviceObj*, ZT_MODIFIED_STATE) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES) override {}
};

class FixtureViewService : public FixtureService<FixtureViewService, IZtViewService> {
 public:
  QString GetPluginName() override { return QStringLiteral("FixtureViewService"); }
};

class FixtureScheduleReceiver : public FixtureService<FixtureScheduleReceiver, IZtViewScheduleService> {
 public:
  QString GetPluginName() override { return QStringLiteral("FixtureScheduleReceiver"); }
  void AddScheduleFromNVR(CScheduleItem* /*item*/, bool /*motionOnly*/) override {}
};

// A view service that does not receive schedules is no receiver: callers take it as missing.
TEST(IZtViewServiceTest, OnlyAScheduleReceiverIsFoundAsOne) {
  IZtPlugin* receiver = FixtureScheduleReceiver::NewEntryInstance();
  IZtPlugin* other = FixtureViewService::NewEntryInstance();
  EXPECT_EQ(AsViewScheduleService(receiver), static_cast<FixtureScheduleReceiver*>(receiver));
  EXPECT_EQ(AsViewScheduleService(other), nullptr);
  EXPECT_EQ(AsViewScheduleService(nullptr), nullptr);
  other->Release(-1);
  receiver->Release(-1);
}

TEST(IZtViewServiceTest, ShutDownFlagGoesOnceToTrue) {
  IZtPlugin* p = FixtureViewService::NewEntryInstance();
  auto* vs = static_cast<FixtureViewService*>(p);
  EXPECT_FALSE(vs->GetShutDownFlag());
  vs->SetShutDownFlag();
  EXPECT_TRUE(vs->GetShutDownFlag());
  vs->SetShutDownFlag();
  EXPECT_TRUE(vs->GetShutDownFlag());
  EXPECT_EQ(vs->FindToolBar(QStringLiteral("none")), nullptr);
  p->Release(-1);
}

TEST(IZtViewServiceTest, DescriptionElementsMakeActionsOfTheMainWindow) {
  GUI_APP_OR_SKIP();
  QMainWindow window;
  IZtPlugin* p = FixtureViewService::NewEntryInstance();
  auto* vs = static_cast<FixtureViewService*>(p);
  const struct {
    const char* what;
    const char* xml;
    bool withWindow;
    const char* name;  // null: no action
    const char* text;
  } kCases[] = {
      {"name and text", "<ViewService name='executeRelay' text='Relay'/>", true, "executeRelay", "Relay"},
      {"no text", "<ViewService name='executeScript'/>", true, "executeScript", ""},
      {"no name", "<ViewService text='Relay'/>", true, nullptr, nullptr},
      {"empty name", "<ViewService name='' text='Relay'/>", true, nullptr, nullptr},
      {"no main window", "<ViewService name='executeRelay'/>", false, nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QString::fromLatin1(c.xml)));
    QDomElement element = doc.documentElement();
    const qsizetype before = window.actions().size();
    QAction* action =
        vs->GetViewServices(c.withWindow ? &window : nullptr, &element, QStringLiteral("ExecuteRelay"));
    if (c.name == nullptr) {
      EXPECT_EQ(action, nullptr);
      EXPECT_EQ(window.actions().size(), before);
      continue;
    }
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName(), QString::fromLatin1(c.name));
    EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(action->parent(), &window);
    EXPECT_TRUE(window.actions().contains(action));
  }
  QDomElement none;
  EXPECT_EQ(vs->GetViewServices(&window, &none, QString()), nullptr);
  EXPECT_EQ(vs->GetViewServices(&window, nullptr, QString()), nullptr);
  p->Release(-1);
}

}  // namespace
