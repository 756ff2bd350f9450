// HelpPlugin.h: the interface of the console's help "HelpPlugin", got from the factory by name and
// released with Release(-1) after the call. No plug-in of this system provides it: callers do
// nothing without it.
#ifndef ZT_GUIENGINE_HELPPLUGIN_H
#define ZT_GUIENGINE_HELPPLUGIN_H

#include "System/ZtPlugin.h"

class QWidget;

class CHelpPlugin : public IZtPlugin {
 public:
  /// Shows help topic `topic` beside `anchor`.
  virtual void ShowHelp(QWidget* anchor, int topic) = 0;
};

/// The help the factory handed out, found by dynamic_cast (the class has no out-of-line function, so
/// each caller has its type information); null for null and for a plug-in under the help's name
/// that is not one, which callers give back unused.
inline CHelpPlugin* AsHelpPlugin(IZtPlugin* plugin) { return dynamic_cast<CHelpPlugin*>(plugin); }

#endif
