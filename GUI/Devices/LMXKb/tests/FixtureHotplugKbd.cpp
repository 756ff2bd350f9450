// FixtureHotplugKbd.cpp: a keyboard hotplug device "HotplugKbd" whose device manager knows the
// console keyboard's three units: each listener hears them on its Check. Every call is reported
// through the host's GuiFixtureHook.
#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/ZtPlugin.h"

#include <dlfcn.h>

#include <QList>
#include <QString>

namespace {

void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

class FixtureHotplugKbd : public ZtProcessWidePlugin<FixtureHotplugKbd, ZtHotplugDevice> {
 public:
  ~FixtureHotplugKbd() override {
    for (IZtHotplugEventListener* listener : m_listeners) listener->Release(-1);
  }
  QString GetPluginName() override { return QStringLiteral("HotplugKbd"); }
  QString GetPluginType() override { return QStringLiteral("hotplug__interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hotplug__interface"); }
  void InitPlugin() override {}
  void AddListener(IZtHotplugEventListener* listener) override {
    if (listener == nullptr || m_listeners.contains(listener)) return;
    Hook(QStringLiteral("hotplug:add %1").arg(listener->GetPluginName()));
    listener->AddRef(1);
    m_listeners.append(listener);
  }
  void RemoveListener(IZtHotplugEventListener* listener) override {
    if (!m_listeners.removeOne(listener)) return;
    Hook(QStringLiteral("hotplug:remove %1").arg(listener->GetPluginName()));
    listener->Release(-1);
  }
  void Check() override {
    Hook(QStringLiteral("hotplug:check"));
    for (IZtHotplugEventListener* listener : m_listeners) {
      for (const char* unit :
           {"/dev/varno/kbd-keyboard", "/dev/varno/kbd-shuttle", "/dev/varno/kbd-joystick"})
        listener->AddHotplugDevice(unit);
    }
  }

 private:
  QList<IZtHotplugEventListener*> m_listeners;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FixtureHotplugKbd)
