// CameraConfigRoad.cpp: the simulated installation, the device manager and the login of the camera
// configuration agent's road.
#include "CameraConfigRoad.h"

#include "ControlPtPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/CameraConfig.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/ICameraConfigurationAgent.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <unistd.h>

namespace cameraroad {

using GuiTestHost::WaitFor;

simtest::SimInstallation* CameraConfigRoad::s_installation = nullptr;
IZtDeviceManagerSeam* CameraConfigRoad::s_dm = nullptr;
zttest::TempDir* CameraConfigRoad::s_dir = nullptr;
std::string CameraConfigRoad::s_cwd;
std::string CameraConfigRoad::s_error;
std::string CameraConfigRoad::s_skip;
bool CameraConfigRoad::s_ready = false;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kCameraType = "urn:schemas-varno-com:service:CameraConfiguration:1";

}  // namespace

void CameraConfigRoad::SetUpTestSuite() {
  if (!GuiTestHost::EnsureApp()) return;
  // The reset of every camera's picture quality is a multicast system action: the suite's own
  // network keeps it, and the installation's announcements, off the host's.
  if (!zttest::EnterPrivateNetwork()) {
    s_skip = "no private network namespace can be made here (needs root)";
    return;
  }
  if (!zttest::EnsureLibMap()) {
    s_error = "no library map";
    return;
  }
  s_dir = new zttest::TempDir("camcfgroad");
  char* was = ::getcwd(nullptr, 0);
  if (was != nullptr) s_cwd = was;
  std::free(was);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
  if (::chdir(s_dir->Path().c_str()) != 0) return;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE))) {
    s_error = "no catalogue";
    return;
  }
  if (!CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_GUI_DEVICE_TYPES))) return;
  s_installation = new simtest::SimInstallation();
  simtest::SimInstallation::Options options;
  siminstall::PlannedDevice fixed;
  fixed.name = "Road camera 1";
  fixed.codec = "h264";
  siminstall::PlannedDevice dome = fixed;
  dome.name = "Road camera 2";
  dome.ptz = true;
  options.devices = {fixed, dome};
  if (!s_installation->Start(options)) {
    s_error = "installation: " + s_installation->Error();
    return;
  }
  // NOLINTBEGIN(concurrency-mt-unsafe): before the control point's threads
  ::setenv("VARNO_SM_NET_CONFIG", s_installation->NetConfig().c_str(), 1);
  ::setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
  // NOLINTEND(concurrency-mt-unsafe)
  CUtility::SetRunningFlag();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
  // The device manager as the console and the engine reach it: its discovery records the system
  // manager, and the operator's login goes through it.
  s_dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  if (s_dm == nullptr) {
    s_error = "no device manager";
    return;
  }
  IZtDeviceManagerSeam* dm = s_dm;
  dm->StartRegistration();
  if (!WaitFor([&] { return dm->GetDmUDN() == Q(s_installation->Sm().RootUdn()); }, 90)) {
    s_error = "discovery recorded no system manager";
    return;
  }
  if (!CDataStore::Instance()->LogonUser(Q(s_installation->AdminUser()),
                                         Q(s_installation->AdminPassword()))) {
    s_error = "the administrator could not log in: " +
              CMsgLogger::Instance()->Ring().join(QLatin1Char('\n')).right(2000).toStdString();
    return;
  }
  if (!WaitFor(
          [&] {
            dm->GetDevicesSync(nullptr, true, true, false, 0);
            for (std::size_t i = 0; i < s_installation->Devices().size(); ++i) {
              COnlineDeviceObj* camera = Camera(i);
              if (camera == nullptr || camera->GetState() != ONLINE) return false;
            }
            return true;
          },
          120)) {
    s_error = "the cameras were not listed online";
    return;
  }
  // The registry's list names no description location, which the agents bind by: each camera gets
  // the one its own announcement carries.
  for (std::size_t i = 0; i < s_installation->Devices().size(); ++i) {
    COnlineDeviceObj* camera = Camera(i);
    if (camera->GetURLBase().isEmpty()) camera->SetURLBase(Q(s_installation->Devices()[i].descriptionUrl));
  }
  s_ready = true;
}

void CameraConfigRoad::TearDownTestSuite() {
  CUtility::SetLoadingFlag();
  if (s_dm != nullptr) {
    CDataStore::Instance()->Logout();
    s_dm->Stop();
    s_dm->ResetAgents();
    IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
    if (cp != nullptr) {
      AsControlPoint(cp)->Stop();
      cp->Release(-1);
    }
    // The plug-in's events are delivered while its library is still loaded.
    GuiTestHost::RunPostedEvents();
    s_dm->Release(-1);
    s_dm = nullptr;
  }
  delete s_installation;
  s_installation = nullptr;
  CDataStore::Instance()->ClearPictureQualities();
  CDataStore::Instance()->SetSystemVideoPairXml(QString());
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
  if (!s_cwd.empty() && ::chdir(s_cwd.c_str()) != 0) s_cwd.clear();
  delete s_dir;
  s_dir = nullptr;
}

void CameraConfigRoad::SetUp() {
  GUI_APP_OR_SKIP();
  if (!s_skip.empty()) GTEST_SKIP() << s_skip;
  ASSERT_TRUE(s_ready) << s_error;
  m_plugin = CFactory::Instance()->GetPlugin(STR_CAMERACFG_AGENT);
  ASSERT_NE(m_plugin, nullptr);
  m_agent = AsCameraCfgAg(m_plugin);
}

void CameraConfigRoad::TearDown() {
  if (m_plugin != nullptr) m_plugin->Release(-1);
  m_plugin = nullptr;
  CDataStore::Instance()->ClearPictureQualities();
  CDataStore::Instance()->SetSystemVideoPairXml(QString());
  GuiTestHost::RunPostedEvents();
}

COnlineDeviceObj* CameraConfigRoad::Camera(std::size_t index) {
  if (s_installation == nullptr || index >= s_installation->Devices().size()) return nullptr;
  return CDataStore::Instance()->FindOnlineDevice(Q(s_installation->Devices()[index].udn));
}

CameraConfig* CameraConfigRoad::DeviceConfig(std::size_t index) {
  const simtest::Device& d = s_installation->Devices()[index];
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (plugin == nullptr) return nullptr;
  CameraConfig* config = new CameraConfig();
  DeviceAgent* device = nullptr;
  ServiceAgent* service = nullptr;
  try {
    device = AsControlPoint(plugin)->GetDeviceAgent(d.udn.c_str(), d.descriptionUrl.c_str());
    service = device != nullptr ? device->GetServiceAgent(kCameraType) : nullptr;
    void* view = nullptr;
    if (service != nullptr && service->QueryInterface(ICameraConfigurationAgent::Guid(), &view) >= 0 &&
        view != nullptr) {
      static_cast<ICameraConfigurationAgent*>(view)->GetConfigurationSync(config, 15);
    } else {
      config->Release(-1);
      config = nullptr;
    }
  } catch (const CRkException&) {
    config->Release(-1);
    config = nullptr;
  }
  if (service != nullptr) service->Release(-1);
  if (device != nullptr) device->Release(-1);
  plugin->Release(-1);
  return config;
}

QStringList CameraConfigRoad::TakeMessages() {
  GuiTestHost::RunPostedEvents();
  QStringList texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || box->objectName() != QLatin1String(CMsgLogger::kBoxName) || !box->isVisible())
      continue;
    texts << box->text();
    box->close();
  }
  GuiTestHost::RunPostedEvents();
  return texts;
}

}  // namespace cameraroad
