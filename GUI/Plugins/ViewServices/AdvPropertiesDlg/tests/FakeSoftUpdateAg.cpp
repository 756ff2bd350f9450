// FakeSoftUpdateAg.cpp: the software update agent "GuiSoftUpdateAg" of the dialog's tests: the
// catalog comes from the test that loaded it (its exported AdvPropertiesTestCatalog), which answers
// 1 filled, 0 failed, or -1 for an agent that throws.
#include "GuiSoftUpdateAg.h"

#include "System/RkThrow.h"

#include <dlfcn.h>

namespace {

int AskHost(COnlineDeviceObj* device, ModuleCatalog* catalog, bool warn) {
  using HostFn = int (*)(COnlineDeviceObj*, ModuleCatalog*, bool);
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "AdvPropertiesTestCatalog"));
  return fn != nullptr ? fn(device, catalog, warn) : 0;
}

}  // namespace

bool CGuiSoftUpdateAg::GetVersionNum(COnlineDeviceObj* pDevice, ModuleCatalog* pModuleCat, bool bWarnUser) {
  const int answer = AskHost(pDevice, pModuleCat, bWarnUser);
  if (answer < 0) RkThrowNullArg("device", "CGuiSoftUpdateAg::GetVersionNum", __LINE__, "FakeSoftUpdateAg");
  return answer == 1;
}

bool CGuiSoftUpdateAg::GetVersionNumStr(COnlineDeviceObj* /*pDevice*/, QString& /*strVersionNum*/,
                                        bool /*bWarnUser*/) {
  return false;
}

ZT_GUI_PLUGIN_ENTRY(CGuiSoftUpdateAg)
