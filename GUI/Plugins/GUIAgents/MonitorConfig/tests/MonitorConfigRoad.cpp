// MonitorConfigRoad.cpp: the device manager "DMAbstract" of the monitor agent's road, beside the
// agents' bench control point: it logs "operator" on as "op-7" and answers access checks as the host
// says. Checks are reported through the host's GuiFixtureHook ("dm:CheckAccess <token> <attribute>
// <value>").
#include "MonitorConfigRoad.h"

#include "System/DeviceManagerSeam.h"
#include "System/ZtPlugin.h"

#include <QString>

#include <dlfcn.h>
#include <string>

namespace {

void Hook(const std::string& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.c_str());
}

class RoadDM : public ZtProcessWidePlugin<RoadDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    return user == QLatin1String("operator") ? QStringLiteral("op-7") : QString();
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& loginId, const QString& token, const QString& name,
                   const QString& value) override {
    Hook((QStringLiteral("dm:CheckAccess ") + token + QLatin1Char(' ') + name + QLatin1Char(' ') + value)
             .toStdString());
    auto fn = reinterpret_cast<MonitorRoadGrantFn>(dlsym(RTLD_DEFAULT, kMonitorRoadGrant));
    return loginId == QLatin1String("op-7") && fn != nullptr && fn() != 0;
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(RoadDM)
