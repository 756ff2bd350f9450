// AVPlayerLiveAgentTest.cpp: the player draws what the video output agent granted: against the
// simulated installation with the operator logged in, each camera (H.264, MPEG-4 Part 2, JPEG) is
// connected through the agent, unicast and set to multicast, and the tile stand-in hears the stream's
// size and format, then rising frame times.
#include "GuiAgentRoad.h"
#include "GuiStreamControlAg.h"
#include "GuiVideoOutputAg.h"
#include "SimInstallation.h"
#include "System/AVPlayer.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/GuiStreamControlAg.h"
#include "System/MediaQuality.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamControlAgent.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoOutputAgent.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Held.h"

#include "GuiTesting/GuiTestHost.h"
#include "PlayerBoard.h"
#include "TileStandIn.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using guiagenttest::Road;
using zttest::Held;

struct Camera {
  const char* codec;   // the installation's codec of the camera
  const char* format;  // the format its granted stream names
};

const Camera kCameras[] = {{"h264", "H.264"}, {"mpeg4", "Mpeg-4"}, {"jpeg", "JPEG"}};

// The camera's live stream as its catalog offers it; null when the agent has none yet.
StreamParameters* LiveEntry(CGuiVideoOutputAg* agent, COnlineDeviceObj* device) {
  Held<StreamCatalog> catalog(agent->Query(device, nullptr, 15, 1));
  if (catalog.ptr == nullptr || catalog->GetNumberOfEntries() == 0) return nullptr;
  StreamParameters* entry = nullptr;
  catalog->GetEntry(0, &entry);
  return entry;
}

// The stand-in that also keeps the order of what it heard and when the first stream report came.
class OrderedTile : public TileStandIn {
 public:
  std::vector<int> order;
  std::chrono::steady_clock::time_point firstInfo;

 protected:
  bool event(QEvent* e) override {
    const int type = e->type();
    const bool taken = TileStandIn::event(e);
    if (type == ZtGuiEvent::kMPFStreamInfoUpdate || type == ZtGuiEvent::kMPFDateTime) order.push_back(type);
    if (type == ZtGuiEvent::kMPFStreamInfoUpdate && infos.size() == 1)
      firstInfo = std::chrono::steady_clock::now();
    return taken;
  }
};

bool Rising(const std::vector<TIME_INFO>& times) {
  for (size_t i = 1; i < times.size(); ++i) {
    const long long a = times[i - 1].time * 1000000LL + times[i - 1].microtm;
    const long long b = times[i].time * 1000000LL + times[i].microtm;
    if (b <= a) return false;
  }
  return times.size() >= 3;
}

class AVPlayerLiveAgentTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    std::vector<siminstall::PlannedDevice> devices;
    for (const Camera& camera : kCameras) {
      siminstall::PlannedDevice device = guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera,
                                                               std::string("Camera ") + camera.codec);
      device.codec = camera.codec;
      devices.push_back(device);
    }
    std::string error;
    s_ready = Road::Start(devices, &error);
    s_error = error;
    if (!s_ready) return;
  }
  static void TearDownTestSuite() { Road::Stop(); }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
    ASSERT_TRUE(s_ready) << s_error;
    m_device = Road::Device(static_cast<size_t>(GetParam()));
    ASSERT_NE(m_device, nullptr);
    m_videoPlugin = CFactory::Instance()->GetPlugin(STR_VIDEOOUTPUT_AGENT);
    ASSERT_NE(m_videoPlugin, nullptr);
    // The agent's type information is linked in: the conversion is checked.
    m_video = static_cast<CGuiVideoOutputAg*>(m_videoPlugin);
    m_video->SetRetryWait([](unsigned /*seconds*/) {});
    m_video->SetDevice(m_device);
    m_controlPlugin = CFactory::Instance()->GetPlugin(STR_STREAMCONTROL_AGENT);
    ASSERT_NE(m_controlPlugin, nullptr);
    m_control = AsGuiStreamControl(m_controlPlugin);
    ASSERT_NE(m_control, nullptr);
    m_control->SetDevice(m_device);
    m_player = OpenPlayer();
    ASSERT_NE(m_player, nullptr);
    m_board = std::make_unique<QWidget>();
    m_board->setGeometry(0, 0, 800, 600);
    m_surface = AddRenderSurface(m_board.get(), QRect(0, 0, 800, 600));
    m_board->show();
    GuiTestHost::WaitFor([&] { return m_surface->isVisible(); }, 5);
  }
  void TearDown() override {
    if (m_stream.IsEmpty() == 0) m_stream->Stop();
    m_stream.Clear();
    if (m_player != nullptr) m_player->Release(-1);
    if (m_granted.ptr != nullptr) m_video->Disconnect(m_granted->GetSessionId().c_str());
    m_board.reset();
    if (m_controlPlugin != nullptr) m_controlPlugin->Release(-1);
    if (m_videoPlugin != nullptr) m_videoPlugin->Release(-1);
    GuiTestHost::RunPostedEvents();
  }

  void ConnectAndDraw(std::string* granted);

  static bool s_ready;
  static std::string s_error;
  COnlineDeviceObj* m_device = nullptr;
  IZtPlugin* m_videoPlugin = nullptr;
  CGuiVideoOutputAg* m_video = nullptr;
  IZtPlugin* m_controlPlugin = nullptr;
  IGuiStreamControlAg* m_control = nullptr;
  IAVPlayer* m_player = nullptr;
  std::unique_ptr<QWidget> m_board;
  QWidget* m_surface = nullptr;
  Held<StreamParameters> m_granted;
  CZtAutoRef<IAVStream> m_stream;
};

bool AVPlayerLiveAgentTest::s_ready = false;
std::string AVPlayerLiveAgentTest::s_error;

// Connects the camera's live stream through the agent and has the player draw what was granted:
// the stream's size and format, then rising frame times; `granted` is the transport the grant
// named.
void AVPlayerLiveAgentTest::ConnectAndDraw(std::string* granted) {
  const Camera& camera = kCameras[GetParam()];
  // The camera answers once it holds the control point's key.
  Held<StreamParameters> entry;
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] {
        entry.Reset();
        entry.ptr = LiveEntry(m_video, m_device);
        return entry.ptr != nullptr;
      },
      90))
      << "the camera offers no stream";
  try {
    m_granted.ptr = m_video->Connect(entry.ptr);
  } catch (const CRkException& e) {
    FAIL() << "connect: " << e.ToStr("e");
  }
  ASSERT_NE(m_granted.ptr, nullptr);
  {
    CZtAutoRef<StreamSession> session(m_granted->GetStreamSession(), 0);
    ASSERT_EQ(session.IsEmpty(), 0);
    *granted = session->GetTransportURL();
  }
  CZtAutoRef<MediaQuality> quality(m_granted->GetMediaQuality(), 0);
  ASSERT_EQ(quality.IsEmpty(), 0);
  EXPECT_EQ(quality->GetMediaFormat(), std::string(camera.format));

  Held<VideoOutputAgent> videoAgent(m_video->GetAgent());
  ASSERT_NE(videoAgent.ptr, nullptr);
  Held<StreamControlAgent> controlAgent;
  try {
    controlAgent.ptr = m_control->GetAgent();
  } catch (const CRkException&) {
    // A live camera may offer no stream control: the player takes none then.
  }

  OrderedTile tile;
  std::chrono::steady_clock::time_point played;
  try {
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateVideoStreamParams(videoAgent.ptr, controlAgent.ptr, m_granted.ptr, m_device,
                                          m_surface, &tile, AVPLAYER::kVideoPipelineId),
        0);
    m_stream = CZtAutoRef<IAVStream>(m_player->CreateAVStream(), 0);
    m_stream->AddAsActive(params.Raw());
    m_stream->Play(1.0F);
    played = std::chrono::steady_clock::now();
  } catch (const CRkException& e) {
    FAIL() << "the player: " << e.ToStr("e");
  }

  // A generous wait under load; the stream report itself is due within 10 s of the play.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() >= 3; }, 30))
      << camera.codec << ": " << tile.infos.size() << " stream reports, " << tile.times.size()
      << " frame times";
  ASSERT_FALSE(tile.infos.empty());
  EXPECT_EQ(tile.infos.front().width, 640u);
  EXPECT_EQ(tile.infos.front().height, 480u);
  EXPECT_EQ(tile.infos.front().format, QLatin1String(camera.format));
  EXPECT_TRUE(Rising(tile.times));
  // The stream report comes before the first frame time.
  ASSERT_FALSE(tile.order.empty());
  EXPECT_EQ(tile.order.front(), static_cast<int>(ZtGuiEvent::kMPFStreamInfoUpdate));
  EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(tile.firstInfo - played).count(), 10000);

  QImage shot;
  CZtAutoRef<IAVVideoMediaController> video(m_stream->GetAVVideoMediaController(), 0);
  video->Snapshot(shot);
  EXPECT_EQ(shot.size(), QSize(640, 480));
  m_stream->Stop();
}

TEST_P(AVPlayerLiveAgentTest, TheGrantedStreamIsDrawnWithItsSizeFormatAndRisingFrameTimes) {
  std::string granted;
  ASSERT_NO_FATAL_FAILURE(ConnectAndDraw(&granted));
  EXPECT_EQ(granted.rfind("rtsp://", 0), 0u) << granted;
}

// Set to multicast as the devices page sets it, an H.264 camera streams to its group: the agent
// sends the session as the catalog gave it, the grant names the group and the player joins it. The
// simulated cameras of the other codecs serve their RTSP stream as before, and are drawn all the same.
TEST_P(AVPlayerLiveAgentTest, ACameraThatStreamsMulticastIsDrawnFromItsGroup) {
  const Camera& camera = kCameras[GetParam()];
  CZtAutoRef<IZtPlugin> dm(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  ASSERT_EQ(dm.IsEmpty(), 0);
  auto* object = dynamic_cast<COnlineCameraDeviceObj*>(m_device);
  ASSERT_NE(object, nullptr) << "the camera's object is no camera object";
  ASSERT_TRUE(static_cast<IDMAbstract*>(dm.Raw())->SetDeviceAttributeValue(
      m_device->GetDeviceUDN(), QStringLiteral("enable"), QStringLiteral("1")));
  object->SetMulticastEnabled(true);
  std::string granted;
  ASSERT_NO_FATAL_FAILURE(ConnectAndDraw(&granted));
  EXPECT_EQ(m_video->HeldPort(), 0) << "a port was taken for a camera that names its group";
  if (std::string(camera.codec) == "h264") {
    EXPECT_EQ(granted, Road::Installation()->Devices()[static_cast<size_t>(GetParam())].multicastUrl);
  } else {
    EXPECT_EQ(granted.rfind("rtsp://", 0), 0u) << granted;
  }
  static_cast<IDMAbstract*>(dm.Raw())->SetDeviceAttributeValue(m_device->GetDeviceUDN(),
                                                               QStringLiteral("enable"), QStringLiteral("0"));
  object->SetMulticastEnabled(false);
}

INSTANTIATE_TEST_SUITE_P(Cameras, AVPlayerLiveAgentTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kCameras[info.param].codec);
                         });

}  // namespace
