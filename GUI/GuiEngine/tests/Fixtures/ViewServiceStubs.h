// ViewServiceStubs.h: the plug-in and view-service operations a fake view service takes no part in,
// left empty once for every fake that stands in for one.
#ifndef ZT_GUIENGINE_TESTS_VIEWSERVICESTUBS_H
#define ZT_GUIENGINE_TESTS_VIEWSERVICESTUBS_H

#include "System/ZtViewService.h"

class QWidget;

/// `Interface` (a view service) with its start-up, main-window and device notices doing nothing;
/// the fake names itself and adds what its test looks at.
template <class Interface>
class ViewServiceStubs : public Interface {
 public:
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
};

#endif
