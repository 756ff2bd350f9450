// ScriptedServiceEntry.cpp: the fixture library "SrvVideoExport" of the export manager's tests. It
// holds no service of its own: its entry hands the factory the test host's scripted service, so
// that the cases script each start and see every call and reference.
#include "System/ConsoleServices.h"

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  using HostFn = CSrvVideoExport* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "ExportManagerTestVideoExport"));
  CSrvVideoExport* host = fn != nullptr ? fn() : nullptr;
  *instance = host;
  if (host != nullptr) {
    host->AddRef(1);
    *name = host->GetPluginName();
    *type = host->GetPluginType();
  }
  return 1;
}
