// QtCleanup.h: flushing Qt's deferred deletions before a plug-in's code goes away.
#ifndef ZT_GUIENGINE_QTCLEANUP_H
#define ZT_GUIENGINE_QTCLEANUP_H

#include "GuiEngineExport.h"

/// Runs the deferred deletions (deleteLater) waiting on the GUI thread, so
/// that no object of a plug-in outlives its library. Does nothing off the GUI
/// thread or without an application.
class GUIENGINE_EXPORT CQtCleanup {
 public:
  static void QtCleanup();
};

#endif
