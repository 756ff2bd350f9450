// GuiBaseAg.h: the base of the GUI agents, which act on the services of one bound device.
#ifndef ZT_GUIENGINE_GUIBASEAG_H
#define ZT_GUIENGINE_GUIBASEAG_H

#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;

/// Base of the GUI agents: bound to the device whose services they use.
class CGuiBaseAg : public IZtPlugin {
 public:
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// The video-output service id of the online device `udn`; empty when there is none.
  virtual QString GetVideoOutputServiceID(QString udn) = 0;
};

#endif
