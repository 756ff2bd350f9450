// SrvMotionDevicePlugin.h: the interface of the motion-detection service plug-in, as far as the
// administration's camera panel reaches it: the motion page of a camera placed in the panel's tab
// widget, its apply and cancel, the camera's motion-service switch and the motion attributes the
// panel stores in the registry.
#ifndef ZT_GUIENGINE_SRVMOTIONDEVICEPLUGIN_H
#define ZT_GUIENGINE_SRVMOTIONDEVICEPLUGIN_H

#include "System/MainViewNeighbours.h"

#include <QString>
#include <QTime>

class COnlineDeviceObj;
class QObject;
class QTabWidget;

/// One per process; created through the factory under the name the data store gives for the key
/// "MotionDetection". Every operation forwards to the plug-in's motion page and does nothing (or
/// answers false, empty, 0) while there is none. GUI thread.
///
/// It has no out-of-line function, so every caller has its type information and the sanitizers'
/// type check follows the calls without the plug-in's own class; reach it with
/// AsSrvMotionDevicePlugin.
class CSrvMotionDevicePlugin : public IZtService {
 public:
  /// Adds the camera's motion page to `tabs`; `notify` hears of its changes. True when added.
  virtual bool AddTab(COnlineDeviceObj* camera, QTabWidget* tabs, QObject* notify) = 0;
  virtual void RemoveTab() = 0;
  /// Sends a changed page's regions and enabled state to an online camera and keeps them.
  virtual bool ApplyChanges() = 0;
  /// Sends the kept regions and enabled state back when something changed; stops the preview.
  virtual void CancelChanges() = 0;
  /// The motion-service switch applies to `camera` (enabled) or to none.
  virtual void SetMotionServiceCB(bool enabled, COnlineDeviceObj* camera) = 0;
  /// Writes the switch into the camera object, before its configuration is sent.
  virtual void SaveMotionServiceCB(COnlineDeviceObj* camera) = 0;
  /// Whether the switch of `camera` changed (its configuration is then sent).
  virtual bool IsMotionServiceCBModified(COnlineDeviceObj* camera) = 0;
  /// Whether a motion attribute of the page changed.
  virtual bool AttributeHasChanged() = 0;
  // The page's current values.
  virtual QString GetMotionDetectionComment() = 0;
  virtual bool GetShowMotionFlag() = 0;
  virtual int GetMotionDetectionSeverity() = 0;
  virtual int GetMotionDetectionNumber() = 0;
  virtual QTime GetMotionPreAlarm() = 0;
  virtual QTime GetMotionPostAlarm() = 0;
};

/// The plug-in the factory handed out as the motion service, found by dynamic_cast; null for null
/// and for a plug-in under that name that is not one, which callers give back and take as missing.
inline CSrvMotionDevicePlugin* AsSrvMotionDevicePlugin(IZtPlugin* plugin) {
  return dynamic_cast<CSrvMotionDevicePlugin*>(plugin);
}

#endif
