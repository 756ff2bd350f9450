// ScriptSelectEventDlg.h: the interface of the script event selection dialog "ScriptSelectEventDlg"
// as its callers use it.
#ifndef ZT_GUIENGINE_SCRIPTSELECTEVENTDLG_H
#define ZT_GUIENGINE_SCRIPTSELECTEVENTDLG_H

#include "System/ViewServiceHlpr.h"

#include <QMetaObject>
#include <QString>

class QEvent;
class QWidget;

/// One per process. GUI thread.
class CScriptSelectEventDlg : public IZtViewServiceHlpr {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  /// Runs the dialog modally over `pParent`, preselecting the event of `*strAlarmUID`, `*nAlarmIndex`
  /// and `*bMotionFlag`; closed with OK (true) it stores the event's name, source UID, index and
  /// motion flag, else it leaves them.
  virtual bool Initialize(QWidget* pParent, QString strScriptName, QString* strAlarmName,
                          QString* strAlarmUID, int* nAlarmIndex, bool* bMotionFlag) = 0;
  bool eventFilter(QObject* object, QEvent* event) override = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CScriptSelectEventDlg::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CScriptSelectEventDlg::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
