// GuiAgentRoad.cpp: the GUI agents' road fixture.
#include "GuiAgentRoad.h"

#include "ControlPtPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace guiagenttest {
namespace {

constexpr int kTextPassword = 1;

struct State {
  bool tried = false;
  bool ready = false;
  std::string error;
  std::string cwd;
  std::unique_ptr<zttest::TempDir> dir;
  std::unique_ptr<simtest::SimInstallation> installation;
  QString loginId;
  // The plug-in "DMAbstract" as the engine's factory hands it out, one reference.
  IZtDeviceManagerSeam* dm = nullptr;
};

State& S() {
  static State s;
  return s;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Fail(const std::string& error) {
  S().error = error;
  return false;
}

bool StartOnce() {
  State& s = S();
  if (!GuiTestHost::EnsureApp()) return Fail("no application");
  // A loopback of the process's own where the machine gives one: the system actions and the
  // announcements stay in it. Its multicast needs a route, or no device could join the group of
  // the system actions.
  if (zttest::EnterPrivateNetwork()) {
    bool ran = false;
    zttest::RunCommand("ip route add 224.0.0.0/4 dev lo 2>&1", &ran);
    if (!ran) return Fail("no multicast route on the private loopback");
  }
  // The loader reads its library map once, from the working directory it starts in.
  if (!zttest::EnsureLibMap()) return Fail("no library map");
  s.dir = std::make_unique<zttest::TempDir>("guiagentroad");
  char* was = ::getcwd(nullptr, 0);
  if (was != nullptr) s.cwd = was;
  std::free(was);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
  // The control point and the console make their "Public" and "Private" here.
  if (::chdir(s.dir->Path().c_str()) != 0) return Fail("no directory of the case's own");
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_AGENT_ROAD_CATALOGUE)))
    return Fail("the installed plug-in catalogue could not be read");
  if (!CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_GUI_AGENT_ROAD_DEVICE_TYPES)))
    return Fail("the device types could not be read");
  s.installation = std::make_unique<simtest::SimInstallation>();
  if (!s.installation->Start(simtest::SimInstallation::Options()))
    return Fail("installation: " + s.installation->Error());
  // NOLINTBEGIN(concurrency-mt-unsafe): before the control point's threads
  ::setenv("VARNO_SM_NET_CONFIG", s.installation->NetConfig().c_str(), 1);
  ::setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
  // NOLINTEND(concurrency-mt-unsafe)
  CUtility::SetRunningFlag();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
  s.dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  if (s.dm == nullptr) return Fail("no plug-in \"DMAbstract\"");
  IZtDeviceManagerSeam* dm = s.dm;
  dm->StartRegistration();
  if (!GuiTestHost::WaitFor([&] { return dm->GetDmUDN() == Q(s.installation->Sm().RootUdn()); }, 90))
    return Fail("the device manager heard no system manager");
  QString loginId;
  if (!dm->LogonUser(Q(s.installation->AdminUser()), kTextPassword, Q(s.installation->AdminPassword()),
                     &loginId) ||
      loginId.isEmpty())
    return Fail("the administrator could not log in");
  CDataStore::Instance()->GetPreferences()->SetUserID(loginId);
  s.loginId = loginId;
  return true;
}

}  // namespace

bool Road::Start() {
  State& s = S();
  if (!s.tried) {
    s.tried = true;
    s.ready = StartOnce();
  }
  return s.ready;
}

const std::string& Road::Error() { return S().error; }

simtest::SimInstallation& Road::Installation() { return *S().installation; }

QString Road::LoginId() { return S().loginId; }

COnlineDeviceObj* Road::Device(const std::string& udn) {
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* found = nullptr;
  GuiTestHost::WaitFor(
      [&] {
        found = store->FindOnlineDevice(Q(udn));
        if (found != nullptr && found->GetState() == ONLINE) return true;
        if (S().dm != nullptr) S().dm->GetDevicesSync(nullptr, true, true, false, 0);
        found = store->FindOnlineDevice(Q(udn));
        return found != nullptr && found->GetState() == ONLINE;
      },
      120);
  return found != nullptr && found->GetState() == ONLINE ? found : nullptr;
}

void Road::Stop() {
  State& s = S();
  if (!s.tried) return;
  CUtility::SetLoadingFlag();
  CDataStore::Instance()->Logout();
  if (s.dm != nullptr) {
    s.dm->Stop();
    s.dm->ResetAgents();
  }
  // As the console's shut-down does: the control point's threads end before the installation.
  IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (cp != nullptr) {
    AsControlPoint(cp)->Stop();
    cp->Release(-1);
  }
  // The plug-in's events are delivered while its library is still loaded.
  GuiTestHost::RunPostedEvents();
  if (s.dm != nullptr) s.dm->Release(-1);
  s.dm = nullptr;
  s.installation.reset();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
  if (!s.cwd.empty() && ::chdir(s.cwd.c_str()) != 0) s.cwd.clear();
  s.dir.reset();
  s.tried = false;
  s.ready = false;
}

}  // namespace guiagenttest
