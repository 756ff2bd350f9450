// StatusBarRecorder.h: a main window that records the status-bar events it receives.
#ifndef ZT_DMABSTRACT_TESTS_STATUSBARRECORDER_H
#define ZT_DMABSTRACT_TESTS_STATUSBARRECORDER_H

#include "System/ZtPlugin.h"

#include <QStringList>

/// The main window "MainWindow" of the device manager's tests: one line per CUpdateStatusBar, in
/// arrival order, "text|total steps|update|hide" with the flags as 0 or 1.
class IStatusBarRecorder : public IZtMainView {
 public:
  virtual QStringList Seen() = 0;
  virtual void Clear() = 0;
};

#endif
