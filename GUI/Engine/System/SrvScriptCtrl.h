// SrvScriptCtrl.h: the interface of the script control service plug-in
// "urn:schemas-varno-com:service:ScriptControl:1": the presets, patterns, scans and aux outputs of
// pan-tilt-zoom cameras, and their PTZ lock. Callers get it from the factory by name and reach it
// with AsSrvScriptCtrl.
#ifndef ZT_GUIENGINE_SRVSCRIPTCTRL_H
#define ZT_GUIENGINE_SRVSCRIPTCTRL_H

#include "System/MainViewNeighbours.h"
#include "System/ZtUIBase.h"

#include "System/RkTypes.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_SCRIPTCTRL_SERVICE = "urn:schemas-varno-com:service:ScriptControl:1";

/// The operations act on the camera last set (`SetDevice`, `IsScriptableDevice`, a context menu,
/// or a UID operation). GUI thread; the camera calls block until it answers.
class CSrvScriptCtrl : public IZtService, public IZtUIBase {
 public:
  // The plug-in is a Qt object; its meta-object part answers these. A stand-in without one has
  // no meta-object.
  virtual const QMetaObject* metaObject() const { return nullptr; }
  virtual void* qt_metacast(const char* /*name*/) { return nullptr; }
  virtual int qt_metacall(QMetaObject::Call /*call*/, int id, void** /*args*/) { return id; }
  /// 1: a pan-tilt-zoom camera the user may position; -14 no usable device, -3 no positioning
  /// right, -10 no pan-tilt-zoom camera. The device becomes the current one.
  virtual E_RESULT IsScriptableDevice(COnlineDeviceObj* device) = 0;
  /// Refills the plug-in's counts and lists from the camera (not the device's cache).
  virtual void QueryCameraScripts(COnlineDeviceObj* /*device*/) {}
  virtual void SetDevice(COnlineDeviceObj* /*device*/) {}
  /// The numbers of the camera's patterns and presets, as decimal texts.
  virtual QStringList GetPatternStringList() { return {}; }
  virtual QStringList GetPresetStringList() { return {}; }
  virtual void ExecPattern(RK_INT32 id) = 0;
  /// Selects the camera by UID first; silent when it is no camera the user may position.
  virtual void ExecPattern(QString /*uid*/, RK_INT32 /*id*/) {}
  virtual void ExecPreset(RK_INT32 id) = 0;
  /// 0 random, 1 frame, 2 auto scan, -1 stop; other values do nothing.
  virtual void ExecScan(RK_INT32 id) = 0;
  virtual void StopPattern() = 0;
  virtual void StopPreset() = 0;
  virtual void StopScan() = 0;
  /// The process id of the script started, -1 when the script agent is missing or failed.
  virtual int ExecuteScript(QString name) = 0;
  /// Fills the device's script cache from the camera when it holds no answer.
  virtual void SetCameraScriptLists(COnlineDeviceObj* /*device*/) {}
  virtual void RunPreset(int /*preset*/) {}
  virtual void RunPreset(QString /*uid*/, int /*preset*/) {}
  virtual void SavePreset(int /*preset*/) {}
  /// Opens the preset (pattern) number dialog of the camera with that UID.
  virtual void ShowPresetDlg(QString uid) = 0;
  virtual void ShowPatternDlg(QString /*uid*/) {}
  /// Ends the pattern recording the camera runs.
  virtual void EndPattern() {}
  /// Ends the main view's camera control, then opens the PTZ lock dialog for the camera.
  virtual void LockSpecTime(QString uid) = 0;
  virtual void UnlockPTZ(QString /*uid*/) {}
};

/// The service the factory handed out, found by dynamic_cast (the class has no out-of-line function,
/// so each caller has its type information); null for null and for a plug-in under the service's
/// name that is not one, which callers give back and take as missing.
inline CSrvScriptCtrl* AsSrvScriptCtrl(IZtPlugin* plugin) { return dynamic_cast<CSrvScriptCtrl*>(plugin); }

#endif
