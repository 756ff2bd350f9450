// CameraConfigRoad.cpp: the camera configuration agent's road on the GUI agents' road.
#include "CameraConfigRoad.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/CameraConfig.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ICameraConfigurationAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/PrivateNetwork.h"

namespace cameraroad {

using guiagenttest::Road;

// The three statics carry the outcome of the suite's one setup to each case: SetUp skips when
// s_skip has text and fails with s_error when s_ready is false.
std::string CameraConfigRoad::s_error;
std::string CameraConfigRoad::s_skip;
bool CameraConfigRoad::s_ready = false;

namespace {

constexpr const char* kCameraType = "urn:schemas-varno-com:service:CameraConfiguration:1";

}  // namespace

void CameraConfigRoad::SetUpTestSuite() {
  // Leaves s_ready false; SetUp checks for the application first, so the cases skip there.
  if (!GuiTestHost::EnsureApp()) return;
  // The reset of every camera's picture quality is a multicast system action: the road's own
  // network keeps it, and the installation's announcements, off the host's.
  if (!zttest::PrivateNetworkAvailable()) {
    s_skip = "no private network namespace can be made here (needs root)";
    return;
  }
  siminstall::PlannedDevice fixed;
  fixed.name = "Road camera 1";
  fixed.codec = "h264";
  // Copied from the first camera, so it shares the codec and differs in its name and ptz.
  siminstall::PlannedDevice dome = fixed;
  dome.name = "Road camera 2";
  dome.ptz = true;
  s_ready = Road::Start({fixed, dome}, &s_error);
}

void CameraConfigRoad::TearDownTestSuite() {
  // The data store is a process-wide singleton, so what the cases listed or stored is cleared
  // before the road stops.
  CDataStore::Instance()->ClearPictureQualities();
  CDataStore::Instance()->SetSystemVideoPairXml(QString());
  Road::Stop();
}

void CameraConfigRoad::SetUp() {
  GUI_APP_OR_SKIP();
  if (!s_skip.empty()) GTEST_SKIP() << s_skip;
  ASSERT_TRUE(s_ready) << s_error;
  m_plugin = CFactory::Instance()->GetPlugin(STR_CAMERACFG_AGENT);
  ASSERT_NE(m_plugin, nullptr);
  m_agent = static_cast<CGuiCameraCfgAg*>(m_plugin);
  ASSERT_NE(m_agent, nullptr);
}

void CameraConfigRoad::TearDown() {
  // Gives back the factory's reference; m_agent is the same object and is not released separately.
  if (m_plugin != nullptr) m_plugin->Release(-1);
  m_plugin = nullptr;
  CDataStore::Instance()->ClearPictureQualities();
  CDataStore::Instance()->SetSystemVideoPairXml(QString());
  // Runs events still queued by the case, so that they do not arrive during the next one.
  GuiTestHost::RunPostedEvents();
}

COnlineDeviceObj* CameraConfigRoad::Camera(std::size_t index) { return Road::Device(index); }

CameraConfig* CameraConfigRoad::DeviceConfig(std::size_t index) {
  ServiceAgent* service = Road::Service(index, kCameraType);
  if (service == nullptr) return nullptr;
  // Starts with one reference, which passes to the caller on success and is released on both
  // failure paths.
  auto* config = new CameraConfig();
  try {
    void* view = nullptr;
    if (service->QueryInterface(ICameraConfigurationAgent::Guid(), &view) >= 0 && view != nullptr) {
      static_cast<ICameraConfigurationAgent*>(view)->GetConfigurationSync(config, 15);
    } else {
      config->Release(-1);
      config = nullptr;
    }
  } catch (const CRkException&) {
    config->Release(-1);
    config = nullptr;
  }
  // Reached after success and failure alike, because the catch above does not return.
  service->Release(-1);
  return config;
}

}  // namespace cameraroad
