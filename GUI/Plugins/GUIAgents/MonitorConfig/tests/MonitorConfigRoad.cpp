// MonitorConfigRoad.cpp: the fixture plug-ins of the monitor agent's road: the control point
// "ZentorrControlPoint" (ROAD_KIND 1), which hands out the bench's device agents, and the device
// manager "DMAbstract" (ROAD_KIND 2), which logs "operator" on as "op-7" and answers access checks
// as the host says. Calls are reported through the host's GuiFixtureHook ("cp:GetDeviceAgent
// <udn> <location>", "dm:CheckAccess <token> <attribute> <value>").
#include "MonitorConfigRoad.h"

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

}  // namespace

#if ROAD_KIND == 1
#include "ControlPtPlugin.h"
#include "System/DeviceAgent.h"

namespace {

class RoadControlPointBase : public IZtPlugin, public ZentorrControlPoint {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return CRefCnt::AddRef(n); }
};

class RoadControlPoint : public ZtProcessWidePlugin<RoadControlPoint, RoadControlPointBase> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_CTRLPOINT_PLUGIN); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  DeviceAgent* GetDeviceAgent(const char* udn, const char* location) override {
    Hook(std::string("cp:GetDeviceAgent ") + udn + " " + location);
    auto fn = reinterpret_cast<MonitorRoadControlPointFn>(dlsym(RTLD_DEFAULT, kMonitorRoadControlPoint));
    ZentorrControlPoint* bench = fn != nullptr ? fn() : nullptr;
    return bench != nullptr ? bench->GetDeviceAgent(udn, location) : nullptr;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(RoadControlPoint)
#elif ROAD_KIND == 2
#include "System/DeviceManagerSeam.h"

namespace {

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
#endif
