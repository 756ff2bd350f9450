// MainViewIdentifyStub.h: view services that do nothing, the base of the tests' fakes of the view's
// neighbours, which add what they show, record or count.
#ifndef ZT_MAINVIEW_TESTS_MAINVIEWIDENTIFYSTUB_H
#define ZT_MAINVIEW_TESTS_MAINVIEWIDENTIFYSTUB_H

#include "System/MainViewNeighbours.h"

#include <QString>

namespace mainviewtest {

/// A view service of the interface `Base` whose life-cycle and device calls do nothing.
template <class Base>
class QuietViewService : public Base {
 public:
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

/// An identify overlay that only names itself; its meta-object is the plain object's.
class QuietIdentify : public QuietViewService<CDUIMonitorIdentify> {
 public:
  QString GetPluginName() override { return QStringLiteral("VSrvDUIMonitorIdentifyPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  const QMetaObject* metaObject() const override { return &QObject::staticMetaObject; }
  // The plain object's answers on purpose: the stub has no meta-object of the overlay's.
  // NOLINTNEXTLINE(bugprone-parent-virtual-call)
  void* qt_metacast(const char* name) override { return QObject::qt_metacast(name); }
  int qt_metacall(QMetaObject::Call call, int id, void** args) override {
    return QObject::qt_metacall(call, id, args);  // NOLINT(bugprone-parent-virtual-call)
  }
  void ToggleVisibility(int /*monitor*/) override {}
};

}  // namespace mainviewtest

#endif
