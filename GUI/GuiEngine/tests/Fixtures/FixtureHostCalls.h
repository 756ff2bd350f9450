// FixtureHostCalls.h: the calls a fake plug-in library makes into the test that loaded it. The
// host exports them as C functions; a fake loaded by a host without them reports nothing and is
// answered 0.
#ifndef ZT_GUIENGINE_TESTS_FIXTUREHOSTCALLS_H
#define ZT_GUIENGINE_TESTS_FIXTUREHOSTCALLS_H

#include <QByteArray>
#include <QString>

#include <dlfcn.h>

namespace FixtureHost {

/// Reports `event` to the host's GuiFixtureHook.
inline void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

/// The host's answer to `what` through its function `function`; 0 without a host function of that
/// name.
inline int Ask(const char* function, const char* what) {
  using AskFn = int (*)(const char*);
  auto fn = reinterpret_cast<AskFn>(dlsym(RTLD_DEFAULT, function));
  return fn != nullptr ? fn(what) : 0;
}

}  // namespace FixtureHost

#endif
