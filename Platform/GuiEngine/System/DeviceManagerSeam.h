// DeviceManagerSeam.h: what the GUI engine asks of the device manager plug-in "DMAbstract".
#ifndef ZT_GUIENGINE_DEVICEMANAGERSEAM_H
#define ZT_GUIENGINE_DEVICEMANAGERSEAM_H

#include "System/ZtPlugin.h"

/// The device manager's operations the engine calls, in the slots that
/// follow the plug-in model's seventeen. The engine reaches "DMAbstract" only
/// through this class.
class IZtDeviceManagerSeam : public IZtPlugin {
 public:
  /// Whether the device manager reaches its system manager.
  virtual bool DMIsAvailable() = 0;
};

#endif
