// ScriptSelectionDlg.h: the interface of the script selection dialog "ScriptSelectionDlg" as its
// callers use it.
#ifndef ZT_GUIENGINE_SCRIPTSELECTIONDLG_H
#define ZT_GUIENGINE_SCRIPTSELECTIONDLG_H

#include "System/ViewServiceHlpr.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

class QEvent;
class QWidget;

/// One per process. GUI thread.
class CScriptSelectionDlg : public IZtViewServiceHlpr {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  /// Runs the dialog modally, preselecting `*strScriptFile`; closed with OK it stores the choice in
  /// both texts, and in execute mode it has run the script. Answers the dialog's exit flag.
  virtual int Initialize(QWidget* pParent, QString* strScriptFile, QString* strScriptUID,
                         bool bExecuteScript) = 0;
  virtual QString GetScriptFileName(QString strScript) = 0;
  bool eventFilter(QObject* object, QEvent* event) override = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CScriptSelectionDlg::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CScriptSelectionDlg::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
