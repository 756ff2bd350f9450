// Register.cpp: the entry of the control-point plug-in.
#include "ControlPtPlugin.h"

// Hands out the one control point, made on first use, with its plug-in name and empty type;
// returns 1 either way.
extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  IZtPlugin* p = ControlPtPlugin::Instance();
  *instance = p;
  if (p != nullptr) {
    *name = p->GetPluginName();
    *type = p->GetPluginType();
  }
  return 1;
}
