// ScriptManagerWitness.h: the control point's own agent of the simulated system manager's script
// manager, apart from the GUI agents under test, with the operator's login id: where the script
// agents' road tests store scripts and check what the agents did.
#ifndef ZT_GUIAGENTS_TESTING_SCRIPTMANAGERWITNESS_H
#define ZT_GUIAGENTS_TESTING_SCRIPTMANAGERWITNESS_H

#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/IScriptControlAgent.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"

#include <QByteArray>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace guiagenttest {

class ScriptManagerWitness {
 public:
  static constexpr const char* kScriptManager = "urn:schemas-varno-com:device:ScriptManager:1";
  static constexpr const char* kScriptControl = "urn:schemas-varno-com:service:ScriptControl:1";

  ScriptManagerWitness() {
    IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (cp == nullptr) return;
    simtest::SimInstallation* install = Road::Installation();
    try {
      zttest::Held<DeviceAgent> root(AsControlPoint(cp)->GetDeviceAgent(install->Sm().RootUdn().c_str(),
                                                                        install->SmDescriptionUrl().c_str()));
      m_device.ptr = root.ptr != nullptr ? root->GetDeviceAgent(kScriptManager) : nullptr;
      if (m_device.ptr != nullptr) m_service.ptr = m_device->GetServiceAgent(kScriptControl);
      m_urlBase = AsControlPoint(cp)->GetURLBase();
    } catch (const CRkException&) {
      m_service.Reset();
    }
    cp->Release(-1);
    void* part = nullptr;
    if (m_service.ptr != nullptr && m_service->QueryInterface(IScriptControlAgent::Guid(), &part) >= 0) {
      m_scripts = static_cast<IScriptControlAgent*>(part);
      const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
      m_service->SetUserID(user.constData());
    }
  }
  bool Ready() const { return m_scripts != nullptr; }
  /// Whether the console's device manager has heard of the script manager within `seconds`. Its
  /// control point takes the script manager as its system device from a search answer that may
  /// come late; until that alive step is over, the control point refuses a look-up of the script
  /// manager's UDN (it counts as a system device offline, looked for just now), and the
  /// script-manager agent, which asks the device manager, has no UDN to look for.
  static bool ConsoleKnowsIt(int seconds) {
    IZtPlugin* dm = CFactory::Instance()->GetPlugin("DMAbstract");
    if (dm == nullptr) return false;
    const bool known = GuiTestHost::WaitFor(
        [dm] { return static_cast<IDMAbstract*>(dm)->ScriptManagerIsAvailable(); }, seconds);
    dm->Release(-1);
    return known;
  }
  std::string Udn() { return m_device->GetDeviceUDN(); }
  IScriptControlAgent* operator->() { return m_scripts; }
  /// The console's own URL base, under which its web server serves "/Script/".
  const std::string& UrlBase() const { return m_urlBase; }
  /// Writes `name` into `folder` (with its trailing "/"), the folder the console serves under "/Script/".
  static void Place(const std::string& folder, const std::string& name, const std::string& content) {
    ::mkdir(folder.c_str(), 0755);
    std::ofstream(folder + name) << content;
  }
  /// Places the script `name` in `folder` and has the script manager fetch it from the console.
  int Store(const std::string& folder, const std::string& name, const std::string& description) {
    Place(folder, name, "print 1\n");
    return m_scripts->UploadScriptSync(name, description, m_urlBase + "/Script/" + name, 30, 1);
  }

 private:
  zttest::Held<DeviceAgent> m_device;
  zttest::Held<ServiceAgent> m_service;
  IScriptControlAgent* m_scripts = nullptr;
  std::string m_urlBase;
};

}  // namespace guiagenttest

#endif
