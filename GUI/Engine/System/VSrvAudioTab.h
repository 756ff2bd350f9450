// VSrvAudioTab.h: the interface of the audio tab "VSrvAudioTab": the audio page of a camera's
// property pages in the administration's devices tab, with the audio agents' controls and the
// camera's audio switch. Reached through this table only.
#ifndef ZT_GUIENGINE_VSRVAUDIOTAB_H
#define ZT_GUIENGINE_VSRVAUDIOTAB_H

#include "System/RkTypes.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>

class IAdminDevicesTab;
class QTabWidget;

/// One per process. GUI thread. Every device handed in is taken as a camera.
class CVSrvAudioTab : public IZtViewService, public IZtUIBase {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// The agents' results or-ed, the input agent's first.
  virtual RK_BOOL ApplyChanges() = 0;
  virtual void CancelChanges() = 0;
  /// Puts the page for the device into `pTabWidget` or takes it out; true when it is in afterwards.
  virtual bool AddTab(COnlineDeviceObj* pOnlineDeviceObj, QTabWidget* pTabWidget,
                      IAdminDevicesTab* pAdminDevicesTab) = 0;
  virtual void CreateAgents() = 0;
  virtual void CreateAudioTab() = 0;
  /// Shows the switch, enabled or not, set from the device.
  virtual void SetAudioServiceCB(bool bEnabled, COnlineDeviceObj* pDevice) = 0;
  /// Writes the switch into the device object; a change is logged.
  virtual void SaveAudioServiceCB(COnlineDeviceObj* pDevice) = 0;
  virtual bool IsAudioServiceCBModified(COnlineDeviceObj* pDevice) = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CVSrvAudioTab::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CVSrvAudioTab::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
