// NoInstance.cpp: a plug-in that is catalogued but never delivered: the offscreen tile runs without
// its video output agent and control point, and so connects no stream.
#include "System/ZtPlugin.h"

extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* /*name*/,
                                                                  QString* /*type*/) {
  *instance = nullptr;
  return 1;
}
