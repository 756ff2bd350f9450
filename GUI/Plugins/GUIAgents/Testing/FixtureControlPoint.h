// FixtureControlPoint.h: the frame of the GUI agents' fixture "ZentorrControlPoint" plug-ins and the
// call into the host they report through.
#ifndef ZT_GUIAGENTS_TESTING_FIXTURECONTROLPOINT_H
#define ZT_GUIAGENTS_TESTING_FIXTURECONTROLPOINT_H

#include "ControlPtPlugin.h"

#include <QString>

#include <dlfcn.h>
#include <string>

namespace guiagenttest {

/// Reports `event` through the host's GuiFixtureHook, when the host has one.
inline void FixtureHook(const std::string& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.c_str());
}

class FixtureControlPointBase : public IZtPlugin, public ZentorrControlPoint {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return CRefCnt::AddRef(n); }
};

/// A process-wide "ZentorrControlPoint" of no type: `T` gives its device agents.
template <class T>
class FixtureControlPoint : public ZtProcessWidePlugin<T, FixtureControlPointBase> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_CTRLPOINT_PLUGIN); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

}  // namespace guiagenttest

#endif
