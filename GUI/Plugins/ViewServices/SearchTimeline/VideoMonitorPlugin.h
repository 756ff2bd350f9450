// VideoMonitorPlugin.h: an external video monitor ("VMPlugin"), which may take the playback of a
// recording over from the console's tiles. No deliverable of the console provides one.
#ifndef ZT_SEARCHTIMELINE_VIDEOMONITORPLUGIN_H
#define ZT_SEARCHTIMELINE_VIDEOMONITORPLUGIN_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;

class IZtVideoMonitorPlugin : public IZtPlugin {
 public:
  /// Whether the monitor takes playback now.
  virtual bool TakesPlayback() = 0;
  /// Plays `device` from its stream parameters; the monitor copies what it keeps.
  virtual void PlayDevice(COnlineDeviceObj* device) = 0;
};

#endif
