// RelaySelectionDlg.h: the interface of the relay selection dialog "RelaySelectionDlg" as its callers
// use it. Its Qt signal RelaySelected(COnlineDeviceObj*, int) names the confirmed relay device and the
// entry's array index (-1 for a relay of its own); connect to it by its signature.
#ifndef ZT_GUIENGINE_RELAYSELECTIONDLG_H
#define ZT_GUIENGINE_RELAYSELECTIONDLG_H

#include "System/ViewServiceHlpr.h"

#include <QMetaObject>
#include <QObject>

class COnlineDeviceObj;
class QEvent;
class QWidget;

/// One per process. GUI thread.
class CRelaySelectionDlg : public IZtViewServiceHlpr {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  /// Shows the dialog without waiting, preselecting `*pRelayDevice` with `nIndex`; in execute mode
  /// its OK emits RelaySelected. Answers the dialog's exit flag, false at this point.
  virtual bool Initialize(QWidget* pParent, COnlineDeviceObj** pRelayDevice, const int& nIndex,
                          bool bExecuteRelay) = 0;
  bool eventFilter(QObject* object, QEvent* event) override = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CRelaySelectionDlg::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CRelaySelectionDlg::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
