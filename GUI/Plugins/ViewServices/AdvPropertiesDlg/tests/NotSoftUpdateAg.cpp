// NotSoftUpdateAg.cpp: an agent "GuiSoftUpdateAg" that is not the software update agent. Its first
// operation of its own asks the test as the stand-in agent does, so that a dialog taking it for the
// agent shows in what the test was asked.
#include "System/GuiBaseAg.h"

#include <QString>

#include <dlfcn.h>

class ModuleCatalog;

namespace {

class NotSoftUpdateAg : public ZtProcessWidePlugin<NotSoftUpdateAg, CGuiBaseAg> {
 public:
  QString GetPluginName() override { return QStringLiteral("GuiSoftUpdateAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  virtual bool AskTheTest(COnlineDeviceObj* pDevice, ModuleCatalog* pModuleCat, bool bWarnUser) {
    using HostFn = int (*)(COnlineDeviceObj*, ModuleCatalog*, bool);
    auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "AdvPropertiesTestCatalog"));
    return fn != nullptr && fn(pDevice, pModuleCat, bWarnUser) == 1;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(NotSoftUpdateAg)
