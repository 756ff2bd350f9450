// MainWindowStandIn.cpp: the "MainWindow" of the administration's tests: a main window whose
// streaming and recording calls are reported through the test host's GuiFixtureHook
// ("main:StartStreaming <udn>", "main:RecordButtonPressed <0|1>") and then act on the current tile:
// it shows the camera asked for, or records as asked.
#include "MainWindowStubs.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtMediaWidget.h"

#include <dlfcn.h>

namespace {

void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

class StandInMainWindow : public MainWindowStubs {
 public:
  using MainWindowStubs::StartStreaming;

  static StandInMainWindow* s_view;

  // One object while it is referenced; the last release forgets and deletes it, and lets the
  // factory unload this library afterwards.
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

  bool StartStreaming(COnlineDeviceObj* device, bool /*trigger*/, bool /*remote*/,
                      IVideoTile* /*tile*/) override {
    Hook(QStringLiteral("main:StartStreaming ") +
         (device != nullptr ? device->GetUDN() : QStringLiteral("-")));
    if (IZtMediaWidget* current = CDataStore::Instance()->GetCurrentVideoWidget()) {
      current->SetDevice(device);
      current->SetRecording(false);
    }
    return true;
  }
  bool RecordButtonPressed(bool record) override {
    Hook(QStringLiteral("main:RecordButtonPressed %1").arg(record ? 1 : 0));
    if (IZtMediaWidget* current = CDataStore::Instance()->GetCurrentVideoWidget())
      current->SetRecording(record);
    return true;
  }
};

StandInMainWindow* StandInMainWindow::s_view = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  if (StandInMainWindow::s_view == nullptr) StandInMainWindow::s_view = new StandInMainWindow();
  *instance = StandInMainWindow::s_view;
  *name = StandInMainWindow::s_view->GetPluginName();
  *type = StandInMainWindow::s_view->GetPluginType();
  return 1;
}
