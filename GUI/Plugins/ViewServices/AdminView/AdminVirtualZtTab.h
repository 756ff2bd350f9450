// AdminVirtualZtTab.h: the virtual-event tab object the administration dialog holds and forwards
// device notices and the arbiter's events to. The dialog installs no page for it; until its body
// lands it notes each call as the tabs do (AdminTabs.h).
#ifndef ZT_ADMINVIEW_ADMINVIRTUALZTTAB_H
#define ZT_ADMINVIEW_ADMINVIRTUALZTTAB_H

#include "AdminTabs.h"

#include "System/ZtViewService.h"

#include <QObject>
#include <QStringList>

class COnlineDeviceObj;
class CVirtualEvItem;
using CVirtualZtItem = CVirtualEvItem;

class CAdminVirtualZtTab : public QObject, protected admintabs::Recorder {
 public:
  virtual void DeviceOnline(COnlineDeviceObj* device);
  virtual void DeviceOffline(COnlineDeviceObj* device, bool deleted);
  virtual void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  virtual void DeviceListUpdated(ZT_DEVICE_TYPES type);
  virtual void AddVirtualZtFromArbiter(CVirtualZtItem* item);
  /// The cameras ticked in the association dialog for the event being edited.
  void SetNewCameraAssoc(QStringList cameras);
};

#endif
