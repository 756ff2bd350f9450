// FakeScriptAgent.cpp: a script manager agent "GuiScriptManagerAg" that answers from the host's
// "PickerScripts" and reports each execute and halt through the host's GuiFixtureHook.
#include "GuiScriptManagerAg.h"
#include "PickerScripts.h"

#include <dlfcn.h>

namespace {

// Serves script queries from lists that the test host owns, and turns execute and halt calls into
// text events for the host. Both host functions are looked up by name on each call: without the
// hook events are dropped, and without the state queries fail. The state's lists are parallel, so
// one index gives a script's id, process ids, file and description.
void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

PickerScriptState* State() {
  using StateFn = PickerScriptState* (*)();
  auto fn = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "PickerScripts"));
  return fn != nullptr ? fn() : nullptr;
}

class FakeScriptAgent : public CGuiScriptManagerAg {
 public:
  // Hands out the same object with one more reference, so all users share it.
  IZtPlugin* Clone(IPluginParams*) override {
    AddRef(1);
    return this;
  }
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  bool QueryScriptsSync(int nScriptId, QString* pScriptNames, QString* pScriptDesc) override {
    *pScriptNames = QString();
    *pScriptDesc = QString();
    PickerScriptState* s = State();
    // With ids 4 and 7, asking for 7 gives index 1. An unknown id or a missing state gives -1, and
    // the caller gets false with both strings already emptied.
    const int at = s != nullptr ? static_cast<int>(s->ids.indexOf(nScriptId)) : -1;
    if (at < 0) return false;
    *pScriptNames = s->files.value(at);
    *pScriptDesc = s->descriptions.value(at);
    return true;
  }
  bool QueryScriptsSync(QList<int>* pScriptIds, QList<QStringList>* pPids, QList<QString>* pScriptNames,
                        QList<QString>* pScriptDesc) override {
    PickerScriptState* s = State();
    if (s == nullptr) return false;
    // Counted before the refusal below, so a test also sees the queries that were refused. A
    // refused query leaves the caller's lists untouched.
    ++s->queries;
    if (!s->answers) return false;
    *pScriptIds = s->ids;
    *pPids = s->pids;
    *pScriptNames = s->files;
    *pScriptDesc = s->descriptions;
    return true;
  }
  bool ExecuteScript(QString strScriptFileName) override {
    Hook(QStringLiteral("sm:execute ") + strScriptFileName);
    return true;
  }
  bool HaltScriptSync(QString strScriptFileName, int pid) override {
    Hook(QStringLiteral("sm:halt %1 %2").arg(strScriptFileName).arg(pid));
    return true;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  // Lives for the process: the factory's release never reaches 0 here.
  static FakeScriptAgent* agent = new FakeScriptAgent();
  *instance = agent;
  *name = agent->GetPluginName();
  *type = agent->GetPluginType();
  return 1;
}
