// MainViewIdentifyStub.h: an identify overlay that does nothing but name itself, the base of the
// tests' identify overlays, which add what they show or count.
#ifndef ZT_MAINVIEW_TESTS_MAINVIEWIDENTIFYSTUB_H
#define ZT_MAINVIEW_TESTS_MAINVIEWIDENTIFYSTUB_H

#include "System/MainViewNeighbours.h"

#include <QString>

namespace mainviewtest {

class QuietIdentify : public CDUIMonitorIdentify {
 public:
  QString GetPluginName() override { return QStringLiteral("VSrvDUIMonitorIdentifyPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
};

}  // namespace mainviewtest

#endif
