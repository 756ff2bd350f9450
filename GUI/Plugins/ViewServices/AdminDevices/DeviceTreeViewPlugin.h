// DeviceTreeViewPlugin.h: the device tree dialog "DeviceTreeView", a plug-in of the installation's
// own: it shows the devices connected around one device and answers the one the operator picks.
#ifndef ZT_ADMINDEVICES_DEVICETREEVIEWPLUGIN_H
#define ZT_ADMINDEVICES_DEVICETREEVIEWPLUGIN_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class QWidget;

class IZtDeviceTreeView : public IZtPlugin {
 public:
  /// Runs the dialog over `parent` for `device`; the device picked, `device` itself or none.
  /// May throw CRkException.
  virtual COnlineDeviceObj* ShowDeviceTree(QWidget* parent, COnlineDeviceObj* device, int flags) = 0;
};

#endif
