// PtzAgentsRoadTest.cpp: the positioning and lens agents against the simulated installation's
// pan-tilt-zoom camera. While the system manager's PTZ lock service answers, velocities and zooms go
// through it and reach the camera, and another user's hold on the camera is told the operator through
// the console's message box; otherwise velocities go as datagrams on the camera's velocity channel, the
// asynchronous ones one at a time with the newest waiting, and the lens steps reach the camera's lens.
#include "GuiAgentRoad.h"
#include "GuiLensCtrlAg.h"
#include "GuiPositioningCtrlAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "PTZControlProxy.h"
#include "PtzRoadSupport.h"
#include "SimInstallation.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using guiagenttest::Road;
using ptzroad::CarriesRotation;
using ptzroad::Count;
using ptzroad::VelocityReceiver;

constexpr int kPtzPort = 59876;
// The message box's button codes.
constexpr int kOk = 0x400;
constexpr int kYes = 0x4000;

std::string Control(const std::string& line) { return Road::Installation()->Control(0, line); }

// The boxes the console's message box was asked for since the last look, as "kind|caption|text -> answer".
QStringList TakeBoxes() {
  QStringList boxes;
  for (const QString& line : Road::TakeLogLines()) {
    const qsizetype at = line.indexOf(QLatin1String("box "));
    if (at >= 0) boxes << line.mid(at + 4);
  }
  return boxes;
}

class PtzAgentsRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The console's message box answers Yes where it may, else its first button.
    s_dir = new zttest::TempDir("ptzroad");
    const std::string script = s_dir->Path("script");
    std::ofstream(script) << "answer LMXMessageBox " << kYes << "\n";
    ::chmod(script.c_str(), 0600);
    ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    std::string error;
    s_ready = ptzroad::StartPtzCamera(kPtzPort, &s_lockService, &error);
    s_error = error;
    if (!s_ready) return;
    // The installed catalogue with the message box of this test beside it.
    std::string catalogue = ZT_GUI_AGENT_ROAD_CATALOGUE;
    catalogue.replace(catalogue.rfind("/Private/"), std::string::npos,
                      "/PtzRoadDevice/Private/GuiCatalogue.xml");
    s_ready = CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue));
    if (!s_ready) {
      s_error = "no catalogue with the message box";
      return;
    }
    s_ready = GuiTestHost::WaitFor([] { return Control("velocity?") == "0 0" && Camera() != nullptr; }, 60);
    if (!s_ready) s_error = "the camera does not answer";
  }
  static void TearDownTestSuite() {
    UtilityInternal::SetPtzPortForTests(0);
    Road::Stop();
    delete s_dir;
    s_dir = nullptr;
  }
  static COnlineDeviceObj* Camera() { return Road::Device(0); }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_positioningPlugin = CFactory::Instance()->GetPlugin(STR_POSITIONINGCTRL_AGENT);
    m_lensPlugin = CFactory::Instance()->GetPlugin(STR_LENSCTRL_AGENT);
    ASSERT_NE(m_positioningPlugin, nullptr);
    ASSERT_NE(m_lensPlugin, nullptr);
    m_positioning = static_cast<CGuiPositioningCtrlAg*>(m_positioningPlugin);
    m_lens = static_cast<CGuiLensCtrlAg*>(m_lensPlugin);
    ASSERT_NE(m_positioning, nullptr);
    ASSERT_NE(m_lens, nullptr);
    m_positioning->SetDevice(Camera());
    m_lens->SetDevice(Camera());
    Road::TakeLogLines();
  }
  void TearDown() override {
    if (m_positioningPlugin != nullptr) {
      m_positioning->PrepFinalRelease();
      m_positioningPlugin->Release(-1);
    }
    if (m_lensPlugin != nullptr) {
      m_lens->PrepFinalRelease();
      m_lensPlugin->Release(-1);
    }
    UtilityInternal::SetPtzPortForTests(0);
  }

  // The lock service taken for gone (a port where nothing listens) or asked again on its own.
  static int LockServiceAnswers(bool answers) {
    UtilityInternal::SetPtzPortForTests(answers ? 0 : 1);
    return CUtility::IsPTZServiceAvail(true);
  }
  static bool CameraVelocityIs(int x, int y) {
    return GuiTestHost::WaitFor(
        [&] { return Control("velocity?") == std::to_string(x) + " " + std::to_string(y); }, 30);
  }

  static zttest::TempDir* s_dir;
  static bool s_ready;
  static bool s_lockService;
  static std::string s_error;
  IZtPlugin* m_positioningPlugin = nullptr;
  IZtPlugin* m_lensPlugin = nullptr;
  CGuiPositioningCtrlAg* m_positioning = nullptr;
  CGuiLensCtrlAg* m_lens = nullptr;
};

zttest::TempDir* PtzAgentsRoadTest::s_dir = nullptr;
bool PtzAgentsRoadTest::s_ready = false;
bool PtzAgentsRoadTest::s_lockService = false;
std::string PtzAgentsRoadTest::s_error;

// Another user's requests to the lock service, with a login of its own.
class SecondUser {
 public:
  explicit SecondUser(const QString& camera) : m_camera(camera.toStdString()) {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("DMAbstract");
    if (plugin == nullptr) return;
    auto* dm = static_cast<IDMAbstract*>(plugin);
    int user = 0;
    dm->CreateUser(QStringLiteral("ann"), 1, QStringLiteral("Sesame-42"), 1, &user);
    m_login = dm->LoginUser(QStringLiteral("ann"), 1, QStringLiteral("Sesame-42")).toStdString();
    plugin->Release(-1);
  }
  bool LoggedIn() const { return !m_login.empty() && m_login != "0"; }
  int Drive() {
    return Call([](PTZControlProxy& proxy, PTZControl__CameraInformation* camera) {
      auto* request = soap_new__PTZControl__SetVelocity(&proxy);
      request->cameraInformation = camera;
      request->velocity = soap_new_PTZControl__Velocity(&proxy);
      request->velocity->rotation = soap_new_PTZControl__Xyz(&proxy);
      request->velocity->rotation->x = 100;
      return proxy.SetVelocity(request, soap_new__PTZControl__SetVelocityResponse(&proxy));
    });
  }
  int Lock(int seconds) {
    return Call([seconds](PTZControlProxy& proxy, PTZControl__CameraInformation* camera) {
      auto* request = soap_new__PTZControl__SetCameraLocked(&proxy);
      request->cameraInformation = camera;
      request->cameraLock = soap_new_PTZControl__CameraLock(&proxy);
      request->cameraLock->timeout = seconds;
      return proxy.SetCameraLocked(request, soap_new__PTZControl__SetCameraLockedResponse(&proxy));
    });
  }
  int Unlock() {
    return Call([](PTZControlProxy& proxy, PTZControl__CameraInformation* camera) {
      auto* request = soap_new__PTZControl__SetCameraUnlocked(&proxy);
      request->cameraInformation = camera;
      return proxy.SetCameraUnlocked(request, soap_new__PTZControl__SetCameraUnlockedResponse(&proxy));
    });
  }

 private:
  template <class Make>
  int Call(Make&& make) {
    auto proxy = std::make_unique<PTZControlProxy>();
    const std::string endpoint = "http://" + CUtility::GetSystemManagerIpAddress().toStdString() + ":" +
                                 std::to_string(kPtzPort) + "/ptzcontrol";
    CUtility::InitSoapHeader(proxy.get(), m_login);
    proxy->soap_endpoint = endpoint.c_str();
    auto* camera = soap_new_PTZControl__CameraInformation(proxy.get());
    camera->cameraId = m_camera;
    const int status = make(*proxy, camera);
    CUtility::FreeSoapHeader(proxy.get());
    proxy->soap_endpoint = nullptr;
    return status;
  }

  std::string m_camera;
  std::string m_login;
};

TEST_F(PtzAgentsRoadTest, WhileTheLockServiceAnswersVelocityAndZoomGoThroughItAndMoveTheCamera) {
  if (!s_lockService) GTEST_SKIP() << "the lock service's fixed port needs a network of the test's own";
  ASSERT_EQ(LockServiceAnswers(true), 1);
  const std::string before = Control("head?");
  EXPECT_TRUE(m_positioning->SetVelocityUDP(140, -44));
  EXPECT_TRUE(CameraVelocityIs(14000, -4400)) << Control("velocity?");
  // The service's own request, not the camera's velocity channel.
  EXPECT_EQ(Count(Control("head?"), "GetVelocityURL"), Count(before, "GetVelocityURL"));

  // Zoom's codes go as given; the camera's lens has them.
  EXPECT_TRUE(m_lens->ZoomAsync(1));
  EXPECT_TRUE(GuiTestHost::WaitFor([] { return Count(Control("lens?"), "Zoom:1") == 1; }, 30))
      << Control("lens?");
  EXPECT_TRUE(m_lens->ZoomAsync(0));
  EXPECT_TRUE(GuiTestHost::WaitFor([] { return Count(Control("lens?"), "Zoom:0") == 1; }, 30))
      << Control("lens?");
  EXPECT_TRUE(TakeBoxes().isEmpty());

  // Once the service is taken for gone the velocity goes on the camera's channel, and back through the
  // service once it answers again.
  VelocityReceiver receiver;
  ASSERT_GT(receiver.port, 0);
  ASSERT_EQ(Control("velocity-url udp://127.0.0.1:" + std::to_string(receiver.port) + "/"), "ok");
  ASSERT_EQ(LockServiceAnswers(false), 0);
  EXPECT_TRUE(m_positioning->SetVelocityUDP(-20, 10));
  const std::vector<std::string> got = receiver.Take(300);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_TRUE(CarriesRotation(got[0], -2000, 1000)) << got[0];
  ASSERT_EQ(LockServiceAnswers(true), 1);
  EXPECT_TRUE(m_positioning->SetVelocityUDP(3, 4));
  EXPECT_TRUE(CameraVelocityIs(300, 400)) << Control("velocity?");
  EXPECT_TRUE(receiver.Take(300, 1000).empty());
  ASSERT_EQ(Control("velocity-url "), "ok");
}

TEST_F(PtzAgentsRoadTest, AnotherUsersMoveOrLockIsToldTheOperatorAndTheCameraStays) {
  if (!s_lockService) GTEST_SKIP() << "the lock service's fixed port needs a network of the test's own";
  ASSERT_EQ(LockServiceAnswers(true), 1);
  SecondUser ann(Camera()->GetUdn());
  ASSERT_TRUE(ann.LoggedIn());
  TakeBoxes();

  // Ann drove the camera a moment ago: it is in use for everybody else. She may drive it once the
  // operator's own last move is some seconds old.
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&ann] {
        if (ann.Drive() == SOAP_OK) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return false;
      },
      30));
  ASSERT_TRUE(CameraVelocityIs(100, 0));
  EXPECT_FALSE(m_positioning->SetVelocityUDP(2, 2));
  EXPECT_FALSE(m_lens->ZoomAsync(2));
  QStringList boxes = TakeBoxes();
  const QString inUse =
      QStringLiteral("%1|Ostrel|%2 -> %3").arg(1).arg(CUtility::GetPTZFailedTr()).arg(kOk, 0, 16);
  EXPECT_EQ(boxes, QStringList({inUse, inUse}));

  // Ann's lock: the operator is asked with the fault; on Yes the take-over is tried, which her lock
  // refuses too, and the operator is told.
  ASSERT_EQ(ann.Lock(60), SOAP_OK);
  EXPECT_FALSE(m_positioning->SetVelocityUDP(3, 3));
  boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("3|Ostrel|"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(QLatin1String("CameraLockedFault"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].endsWith(QStringLiteral(" -> %1").arg(kYes, 0, 16))) << boxes[0].toStdString();
  EXPECT_EQ(boxes[1], inUse);
  EXPECT_EQ(Control("velocity?"), "100 0");
  // A lock fault is not a lost service.
  EXPECT_EQ(CUtility::GetPTZServiceFlag(), 1);
  EXPECT_EQ(ann.Unlock(), SOAP_OK);
}

TEST_F(PtzAgentsRoadTest, WithoutTheLockServiceVelocitiesGoOnTheCamerasChannelAfterOneUrlPerBinding) {
  ASSERT_EQ(LockServiceAnswers(false), 0);
  VelocityReceiver receiver;
  ASSERT_GT(receiver.port, 0);
  ASSERT_EQ(Control("velocity-url udp://127.0.0.1:" + std::to_string(receiver.port) + "/"), "ok");
  const int asked = Count(Control("head?"), "GetVelocityURL");
  const std::string velocity = Control("velocity?");

  EXPECT_TRUE(m_positioning->SetVelocityUDP(-20, 10));
  EXPECT_TRUE(m_positioning->SetVelocityUDP(140, -44));
  std::vector<std::string> got = receiver.Take(300);
  ASSERT_EQ(got.size(), 2U);
  EXPECT_TRUE(CarriesRotation(got[0], -2000, 1000)) << got[0];
  EXPECT_TRUE(CarriesRotation(got[1], 14000, -4400)) << got[1];
  EXPECT_EQ(Count(Control("head?"), "GetVelocityURL"), asked + 1);

  // A new agent binds anew and asks once more.
  IZtPlugin* other = CFactory::Instance()->GetPlugin(STR_POSITIONINGCTRL_AGENT);
  ASSERT_NE(other, nullptr);
  IGuiPositioningCtrlAg* otherAgent = AsPositioningCtrlAgent(other);
  ASSERT_NE(otherAgent, nullptr);
  otherAgent->SetDevice(Camera());
  EXPECT_TRUE(otherAgent->SetVelocityUDP(5, 6));
  got = receiver.Take(300);
  ASSERT_EQ(got.size(), 1U);
  EXPECT_TRUE(CarriesRotation(got[0], 500, 600)) << got[0];
  EXPECT_EQ(Count(Control("head?"), "GetVelocityURL"), asked + 2);
  otherAgent->PrepFinalRelease();
  other->Release(-1);
  // No velocity reached the camera's service: the datagrams went to the URL it gave.
  EXPECT_EQ(Control("velocity?"), velocity);
  ASSERT_EQ(Control("velocity-url "), "ok");
}

TEST_F(PtzAgentsRoadTest, AsynchronousVelocitiesKeepOneInFlightAndTheNewestArrives) {
  ASSERT_EQ(LockServiceAnswers(false), 0);
  const int sent = Count(Control("head?"), "SetVelocity");
  constexpr int kOffered = 40;
  // The camera holds its reply to the first while the others are offered, however fast the loop
  // and the replies would run: the others wait and replace each other, and once the reply comes the
  // newest alone follows.
  ASSERT_EQ(Control("velocity-hold on"), "ok");
  for (int i = 1; i <= kOffered; ++i) EXPECT_TRUE(m_positioning->SetVelocityAsync(i, -i));
  const bool first = CameraVelocityIs(100, -100);
  ASSERT_EQ(Control("velocity-hold off"), "ok");
  EXPECT_TRUE(first) << "the first did not reach the camera: " << Control("velocity?");
  EXPECT_TRUE(CameraVelocityIs(kOffered * 100, -kOffered * 100)) << Control("velocity?");
  EXPECT_EQ(Count(Control("head?"), "SetVelocity") - sent, 2) << Control("head?");
}

TEST_F(PtzAgentsRoadTest, LensStepsAndSwitchesReachTheCamerasLens) {
  ASSERT_EQ(LockServiceAnswers(false), 0);
  const std::string before = Control("lens?");
  EXPECT_TRUE(m_lens->IrisAsync(2));
  EXPECT_TRUE(m_lens->FocusAsync(1));
  EXPECT_TRUE(m_lens->ZoomAsync(2));
  EXPECT_TRUE(m_lens->AutoFocusAsync(true));
  EXPECT_TRUE(m_lens->AutoIrisAsync(false));
  // Codes of 3 or more never leave the console.
  EXPECT_FALSE(m_lens->IrisAsync(3));
  EXPECT_FALSE(m_lens->FocusAsync(3));
  EXPECT_FALSE(m_lens->ZoomAsync(3));
  const auto had = [&before](const char* call) {
    return Count(Control("lens?"), call) - Count(before, call);
  };
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        return had("Iris:2") == 1 && had("Focus:1") == 1 && had("Zoom:2") == 1 && had("AutoFocus:1") == 1 &&
               had("AutoIris:0") == 1;
      },
      30))
      << Control("lens?");
  EXPECT_EQ(had("Iris:3") + had("Focus:3") + had("Zoom:3"), 0);
}

}  // namespace
