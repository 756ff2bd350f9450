// ModelMainWindow.cpp: the "MainWindow" of the models' directory: a main window whose monitor
// configuration calls are reported through the test host's GuiFixtureHook:
// "main:GetMonitorConfiguration <board>" (it answers PAL) and "main:SetMonitorConfiguration <board>
// <display type> <object>", after which it releases the object it took over.
#include "MainWindowStubs.h"

#include "System/Factory.h"
#include "System/MonitorConfig.h"

#include <dlfcn.h>

namespace {

void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

class ModelMainWindow : public MainWindowStubs {
 public:
  static ModelMainWindow* s_view;

  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = CountRelease(n, &reachedZero);
    if (reachedZero) {
      CFactory::Instance()->ForgetPlugin("MainWindow");
      QLibrary* library = GetQLibrary();
      s_view = nullptr;
      delete this;
      if (library != nullptr) CFactory::Instance()->UnloadLibrary(library);
    }
    return count;
  }
  bool GetMonitorConfiguration(int board, MonitorConfig* config) override {
    Hook(QStringLiteral("main:GetMonitorConfiguration %1").arg(board));
    if (config == nullptr) return false;
    config->SetDisplayType(MONITOR_CONFIGURATION::PAL);
    return true;
  }
  bool SetMonitorConfiguration(int board, MonitorConfig* config) override {
    if (config == nullptr) return false;
    Hook(QStringLiteral("main:SetMonitorConfiguration %1 %2 %3")
             .arg(board)
             .arg(static_cast<int>(config->GetDisplayType()))
             .arg(reinterpret_cast<quintptr>(config), 0, 16));
    config->Release(-1);
    return true;
  }
};

ModelMainWindow* ModelMainWindow::s_view = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  if (ModelMainWindow::s_view == nullptr) ModelMainWindow::s_view = new ModelMainWindow();
  *instance = ModelMainWindow::s_view;
  *name = ModelMainWindow::s_view->GetPluginName();
  *type = ModelMainWindow::s_view->GetPluginType();
  return 1;
}
