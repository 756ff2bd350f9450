// GuiAgentRoad.cpp: the GUI agents' road fixture.
#include "GuiAgentRoad.h"

#include "ControlPtPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace guiagenttest {

namespace {

simtest::SimInstallation* g_installation = nullptr;
zttest::TempDir* g_dir = nullptr;
IZtDeviceManagerSeam* g_dm = nullptr;
std::string g_cwd;
// Written to the logger after each look at it: what follows the last one is new.
constexpr const char* kLogMark = "-- road: lines seen --";

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

bool AllOnline(const QStringList& udns) {
  for (const QString& udn : udns) {
    COnlineDeviceObj* object = CDataStore::Instance()->FindOnlineDevice(udn);
    if (object == nullptr || object->GetState() != ONLINE) return false;
  }
  return true;
}

}  // namespace

siminstall::PlannedDevice Planned(siminstall::PlannedDevice::Kind kind, const std::string& name) {
  siminstall::PlannedDevice device;
  device.kind = kind;
  device.name = name;
  return device;
}

bool WaitClosely(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    GuiTestHost::RunPostedEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  GuiTestHost::RunPostedEvents();
  return done();
}

bool Road::Start(const std::vector<siminstall::PlannedDevice>& devices, std::string* error,
                 const std::vector<std::string>& smExtra, const std::function<bool(std::string*)>& beside) {
  if (!GuiTestHost::EnsureApp()) return Fail(error, "no application");
  // Devices announce on SSDP's fixed group: a loopback of the process's own where the machine
  // gives one, so that other tests' installations are never heard and the console's system
  // actions reach only this one. Its multicast needs a route, or no device could join the group
  // of the system actions.
  if (zttest::EnterPrivateNetwork()) {
    bool ran = false;
    zttest::RunCommand("ip route add 224.0.0.0/4 dev lo 2>&1", &ran);
    if (!ran) return Fail(error, "no multicast route on the private loopback");
  }
  // The loader reads its library map once, from the working directory it starts in.
  if (!zttest::EnsureLibMap()) return Fail(error, "no library map");
  g_dir = new zttest::TempDir("guiagroad");
  char* was = ::getcwd(nullptr, 0);
  if (was != nullptr) g_cwd = was;
  std::free(was);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
  // The control point makes its "Public" and "Private" here.
  if (::chdir(g_dir->Path().c_str()) != 0) return Fail(error, "no working directory");
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_AGENT_ROAD_CATALOGUE)))
    return Fail(error, "no catalogue");
  if (!CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_GUI_AGENT_ROAD_DEVICE_TYPES)))
    return Fail(error, "no device types");
  g_installation = new simtest::SimInstallation();
  simtest::SimInstallation::Options options;
  options.devices = devices;
  options.smExtra = smExtra;
  // The devices come up while the console logs in.
  if (!g_installation->Launch(options)) return Fail(error, "installation: " + g_installation->Error());
  // NOLINTBEGIN(concurrency-mt-unsafe): before the control point's threads
  ::setenv("VARNO_SM_NET_CONFIG", g_installation->NetConfig().c_str(), 1);
  ::setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
  // NOLINTEND(concurrency-mt-unsafe)
  if (beside && !beside(error)) return false;
  // The device messages are shown only while the console runs.
  CUtility::SetRunningFlag();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
  g_dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  if (g_dm == nullptr) return Fail(error, "no \"DMAbstract\"");
  g_dm->StartRegistration();
  if (!GuiTestHost::WaitFor([] { return !g_dm->GetDmUDN().isEmpty(); }, 90))
    return Fail(error, "the system manager was not heard");
  // As the console's login does: the session store holds the operator, so that its rights are
  // asked of the system manager.
  if (!CDataStore::Instance()->LogonUser(Q(g_installation->AdminUser()),
                                         Q(g_installation->AdminPassword())) ||
      CDataStore::Instance()->GetPreferences()->GetUserID().isEmpty()) {
    return Fail(error, "the administrator could not log in");
  }
  if (!g_installation->AwaitDevices()) return Fail(error, "installation: " + g_installation->Error());
  QStringList udns;
  for (const simtest::Device& d : g_installation->Devices()) {
    for (const simtest::Described& e : simtest::DevicesOf(d)) udns << Q(e.udn);
  }
  // The registry lists a device once it has registered.
  if (!GuiTestHost::WaitFor(
          [&] {
            g_dm->GetDevicesSync(udns);
            return AllOnline(udns);
          },
          120)) {
    return Fail(error, "the devices did not come online");
  }
  CMsgLogger::Instance()->LogText(QLatin1String(kLogMark), 0);
  return true;
}

void Road::Stop() {
  CUtility::SetLoadingFlag();
  CDataStore::Instance()->Logout();
  if (g_dm != nullptr) {
    g_dm->Stop();
    g_dm->ResetAgents();
    // The devices' end and the control point's are both mostly waiting for a last log delivery to
    // the system manager, which stays: they wait side by side, the device manager no longer
    // listening.
    if (g_installation != nullptr) g_installation->AskDevicesToEnd();
    IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (cp != nullptr) {
      AsControlPoint(cp)->Stop();
      cp->Release(-1);
    }
    // The plug-in's events are delivered while its library is still loaded.
    GuiTestHost::RunPostedEvents();
    g_dm->Release(-1);
    g_dm = nullptr;
  }
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
  delete g_installation;
  g_installation = nullptr;
  if (!g_cwd.empty() && ::chdir(g_cwd.c_str()) != 0) g_cwd.clear();
  delete g_dir;
  g_dir = nullptr;
}

simtest::SimInstallation* Road::Installation() { return g_installation; }

COnlineDeviceObj* Road::Device(std::size_t index) {
  if (g_installation == nullptr || index >= g_installation->Devices().size()) return nullptr;
  return CDataStore::Instance()->FindOnlineDevice(Q(g_installation->Devices()[index].udn));
}

ServiceAgent* Road::Service(std::size_t index, const char* typeOrId) {
  if (g_installation == nullptr || index >= g_installation->Devices().size()) return nullptr;
  const simtest::Device& d = g_installation->Devices()[index];
  IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (cp == nullptr) return nullptr;
  ServiceAgent* service = nullptr;
  DeviceAgent* root = nullptr;
  try {
    root = AsControlPoint(cp)->GetDeviceAgent(d.udn.c_str(), d.descriptionUrl.c_str());
    if (root != nullptr) service = root->GetServiceAgent(typeOrId);
    if (service != nullptr) {
      const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
      service->SetUserID(user.constData());
    }
  } catch (const CRkException&) {
    service = nullptr;
  }
  if (root != nullptr) root->Release(-1);
  cp->Release(-1);
  return service;
}

QStringList Road::TakeLogLines() {
  const QStringList ring = CMsgLogger::Instance()->Ring();
  const qsizetype mark = ring.lastIndexOf(QLatin1String(kLogMark));
  CMsgLogger::Instance()->LogText(QLatin1String(kLogMark), 0);
  return ring.mid(mark + 1);
}

}  // namespace guiagenttest
