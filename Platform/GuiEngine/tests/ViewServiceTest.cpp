// ViewServiceTest.cpp: the view service's shut-down flag.
#include "System/ZtViewService.h"

#include <gtest/gtest.h>

namespace {

class FixtureViewService : public ZtPerRequestPlugin<FixtureViewService, IZtViewService> {
 public:
  QString GetPluginName() override { return QStringLiteral("FixtureViewService"); }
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

}  // namespace
