// DUICamCtrlPlugin.h: the interface of the camera control "VSrvDUICamCtrlPlugin": the focus, iris and
// lens feedback dialogs, whose lens commands go to the session's active video tile. Reached through
// this table only.
#ifndef ZT_GUIENGINE_DUICAMCTRLPLUGIN_H
#define ZT_GUIENGINE_DUICAMCTRLPLUGIN_H

#include "System/LMXEventFilter.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>

/// The camera control, one per process. Lens values: focus 0 stop, 1 far, 2 near; iris 0 stop,
/// 1 close, 2 open. One of its three dialogs is active at a time. GUI thread.
class CDUICamCtrlPlugin : public IZtViewService, public IZtUIBase, public LMXEventFilter {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// The console keyboard's lights for the focus and iris dialogs.
  virtual void UpdateKeyBoardBtns() = 0;
  virtual void ShowFocusDlg() = 0;
  virtual void ShowIrisDlg() = 0;
  virtual void HideFocusDlg() = 0;
  virtual void HideIrisDlg() = 0;
  bool eventFilter(QObject* object, QEvent* event) override = 0;
  virtual void Focus(int iNearFarStop) = 0;
  virtual void Iris(int iOpenCloseStop) = 0;
  /// The lens feedback panel for focus (true) or iris (false).
  virtual void ShowFeedbackDlg(bool bFocusFeedback) = 0;
  virtual void HideFeedbackDlg() = 0;
  virtual void ShowFeedbackDirection(bool bPlus) = 0;
  virtual void ShowFeedbackControl(bool bFocusFeedback) = 0;
  virtual void ShowFocusDirection(int direction) = 0;
  virtual void ShowIrisDirection(int direction) = 0;
  /// Whether the feedback panel shows focus.
  virtual bool FeedbackFocusShown() = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CDUICamCtrlPlugin::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CDUICamCtrlPlugin::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
