// Register.cpp: the entry of the console device plug-in.
#include "AppDevice.h"

extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  CConsoleDevice* p = CConsoleDevice::Instance();
  *instance = p;
  if (p != nullptr) {
    *name = p->GetPluginName();
    *type = p->GetPluginType();
  }
  return 1;
}
