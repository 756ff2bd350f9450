// VideoTileStartTest.cpp: the start of a granted stream when the AV stream cannot be made (no
// player in the catalogue, a player that gives nothing or throws): the tile shows the
// connect-failed text, is not connected, holds nothing of the attempt and takes a later device
// with a working player. Every service agent reference the tile takes for the player goes back.
// The operator is logged in through the fixture device manager with the live right on the camera.
#include "VideoWidget.h"

#include "RecordingPlayer.h"
#include "VideoTileFakes.h"

#include "GuiStreamControlAg.h"
#include "GuiVideoOutputAg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/RkThrow.h"
#include "System/StreamControlAgent.h"
#include "System/Utility.h"
#include "System/VideoOutputAgent.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QFrame>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kCameraUdn = "uuid:cam-start";
constexpr const char* kFailedText = "Connection failed";

// The player the stand-in forwards to, with the failure a case asks for.
class StartPlayer : public video_tile_test::HostPlayer {
 public:
  enum Mode { kWorks, kNoStream, kStreamThrows, kNoParams, kParamsThrow };

  IAVStream* CreateAVStream() override {
    if (mode == kNoStream) return nullptr;
    if (mode == kStreamThrows) RkThrowUnexpected(__LINE__, "VideoTileStartTest");
    return HostPlayer::CreateAVStream();
  }
  IAVStreamParams* CreateVideoStreamParams(VideoOutputAgent* vo, StreamControlAgent* sc,
                                           StreamParameters* /*p*/, COnlineDeviceObj* /*d*/, QWidget* /*s*/,
                                           QObject* /*t*/, const char* /*id*/) override {
    ++creates;
    givenVideoOutput = vo;
    givenStreamControl = sc;
    if (mode == kNoParams) return nullptr;
    if (mode == kParamsThrow) RkThrowUnexpected(__LINE__, "VideoTileStartTest");
    params.AddRef(1);
    return &params;
  }

  Mode mode = kWorks;
  int creates = 0;
  VideoOutputAgent* givenVideoOutput = nullptr;
  StreamControlAgent* givenStreamControl = nullptr;
  FakeStreamParams params;
};

StartPlayer* g_host = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_host; }

namespace {

// The GUI agents, handing out service agents the test counts; a new reference each time.
class CountingVideoOutputAg : public CGuiVideoOutputAg {
 public:
  explicit CountingVideoOutputAg(VideoOutputAgent* agent) : m_agent(agent) {}
  VideoOutputAgent* GetAgent() override {
    m_agent->AddRef(1);
    return m_agent;
  }

 private:
  VideoOutputAgent* m_agent;
};

// Whether the stream control agent's device agent cannot be had: its GetAgent throws.
bool g_streamControlThrows = false;

class CountingStreamControlAg : public CGuiStreamControlAg {
 public:
  explicit CountingStreamControlAg(StreamControlAgent* agent) : m_agent(agent) {}
  StreamControlAgent* GetAgent() override {
    if (g_streamControlThrows) RkThrowUnexpected(__LINE__, "VideoTileStartTest");
    m_agent->AddRef(1);
    return m_agent;
  }

 private:
  StreamControlAgent* m_agent;
};

// A catalogue of the fixture device manager, with or without the stand-in player.
std::string WriteCatalogue(const zttest::TempDir& dir, bool withPlayer) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
      "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" library=\"libVideoTileFixtureDM.so\"/>\n";
  if (withPlayer) xml += "  <Plugin name=\"AVPlayer\" type=\"\" library=\"libVideoTileFakeAVPlayer.so\"/>\n";
  xml += "</GuiCatalogue>\n";
  return dir.Write(withPlayer ? "with/Private/GuiCatalogue.xml" : "without/Private/GuiCatalogue.xml", xml);
}

class VideoTileStartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static zttest::TempDir dir;
    const std::string script = dir.Write("script",
                                         "credential tileop secret 23 en\n"
                                         "grant 23 urn:schemas-varno-com#action#Camera#VideoOutput#Connect " +
                                             std::string(kCameraUdn) + "\n");
    // The engine reads only a script no one else may read or write.
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    s_withPlayer = QString::fromStdString(WriteCatalogue(dir, true));
    s_withoutPlayer = QString::fromStdString(WriteCatalogue(dir, false));
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }

  void SetUp() override {
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_withPlayer));
    GuiTestHost::SetDMAnswer(1);
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("tileop"), QStringLiteral("secret")));
    m_host = std::make_unique<StartPlayer>();
    g_host = m_host.get();
    m_videoOutput = new VideoOutputAgent();
    m_streamControl = new StreamControlAgent();
    m_tile = std::make_unique<CVideoWidget>(nullptr, &m_cell, "VideoWidget_Cell0", Qt::WindowFlags());
    CVideoWidgetTestAccess::SetConnectFailedText(m_tile.get(), QString::fromLatin1(kFailedText));
    m_camera.reset(tile_test::MakeCamera(QString::fromLatin1(kCameraUdn)));
    CZtAutoRef<StreamParameters> stream(tile_test::MakeStream("H.264", VIDEO::_CIF, 30.0), 0);
    m_camera->SetStreamParameters(stream.Raw());
    ASSERT_TRUE(m_tile->HasLiveVideoAccess(m_camera.get())) << "the fixture grants the live right";
  }

  void TearDown() override {
    m_tile.reset();
    if (!m_host) return;  // SetUp stopped early
    EXPECT_EQ(m_host->stream.refs, 0) << "the tile gave its stream back";
    EXPECT_EQ(m_host->params.refs, 1) << "the tile gave its pipeline parameters back";
    EXPECT_EQ(tile_test::Refs(m_videoOutput), 1) << "every video output agent reference given back";
    EXPECT_EQ(tile_test::Refs(m_streamControl), 1) << "every stream control agent reference given back";
    m_videoOutput->Release(-1);
    m_streamControl->Release(-1);
    g_host = nullptr;
    CDataStore::Instance()->Logout();
  }

  // The camera bound and the connect granted: the agents the tile would have, and the start.
  bool Start() {
    m_tile->SetNewDevice(m_camera.get(), false);
    if (m_tile->GetDevice() == nullptr) return false;
    CVideoWidgetTestAccess::SetAgents(m_tile.get(), new CountingVideoOutputAg(m_videoOutput),
                                      new CountingStreamControlAg(m_streamControl));
    return m_tile->StartStreaming(true);
  }

  static QString s_withPlayer;
  static QString s_withoutPlayer;
  QFrame m_cell;
  std::unique_ptr<StartPlayer> m_host;
  VideoOutputAgent* m_videoOutput = nullptr;
  StreamControlAgent* m_streamControl = nullptr;
  std::unique_ptr<CVideoWidget> m_tile;
  std::unique_ptr<COnlineDeviceObj> m_camera;
};

QString VideoTileStartTest::s_withPlayer;
QString VideoTileStartTest::s_withoutPlayer;

TEST_F(VideoTileStartTest, AStartWithoutItsAVStreamFailsAndTheTileTakesTheNextDevice) {
  struct Case {
    const char* what;
    bool playerInCatalogue;
    StartPlayer::Mode mode;
    bool streamControlThrows;  // after the video output agent's reference was taken
    int creates;               // the player's calls for the pipeline parameters
  };
  const Case cases[] = {
      {"no player in the catalogue", false, StartPlayer::kWorks, false, 0},
      {"the player makes no stream", true, StartPlayer::kNoStream, false, 0},
      {"the stream's creation throws", true, StartPlayer::kStreamThrows, false, 0},
      {"the player makes no pipeline", true, StartPlayer::kNoParams, false, 1},
      {"the pipeline's creation throws", true, StartPlayer::kParamsThrow, false, 1},
      {"the stream control agent cannot be had", true, StartPlayer::kWorks, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(c.playerInCatalogue ? s_withPlayer : s_withoutPlayer));
    m_host->mode = c.mode;
    m_host->creates = 0;
    g_streamControlThrows = c.streamControlThrows;
    EXPECT_FALSE(Start());
    g_streamControlThrows = false;
    EXPECT_FALSE(m_tile->IsConnected());
    EXPECT_EQ(m_tile->GetDevice(), nullptr) << "released, as after a failed connect";
    EXPECT_TRUE(m_tile->GetOverlays()->IsConnectingMsgShown());
    EXPECT_EQ(m_tile->GetOverlays()->GetConnectingMsg(), QString::fromLatin1(kFailedText));
    EXPECT_EQ(m_host->creates, c.creates);
    EXPECT_EQ(m_host->stream.refs, 0) << "a half-made stream is not kept";
    EXPECT_EQ(m_host->params.refs, 1);
    EXPECT_EQ(tile_test::Refs(m_videoOutput), 1);
    EXPECT_EQ(tile_test::Refs(m_streamControl), 1);
    EXPECT_FALSE(CVideoWidgetTestAccess::HoldsAgents(m_tile.get()));

    // The tile is usable again: the same camera with a working player connects.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_withPlayer));
    m_host->mode = StartPlayer::kWorks;
    EXPECT_TRUE(Start());
    EXPECT_TRUE(m_tile->IsConnected());
    EXPECT_EQ(m_host->stream.refs, 1) << "the tile holds its stream";
    EXPECT_FALSE(m_tile->GetOverlays()->IsConnectingMsgShown());
    m_tile->ReleaseDevice(false);
    EXPECT_EQ(m_host->stream.refs, 0);
  }
}

TEST_F(VideoTileStartTest, ThePipelineGetsTheServiceAgentsAndTheTileKeepsNoneOfTheirReferences) {
  for (int stream = 0; stream < 3; ++stream) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_host->givenVideoOutput, m_videoOutput);
    EXPECT_EQ(m_host->givenStreamControl, m_streamControl);
    // The player keeps its own where it needs them; the tile's went back once the pipeline was made.
    EXPECT_EQ(tile_test::Refs(m_videoOutput), 1);
    EXPECT_EQ(tile_test::Refs(m_streamControl), 1);
    EXPECT_EQ(m_host->params.refs, 1) << "the tile keeps no reference to the parameters";
    m_tile->ReleaseDevice(false);
  }
}

}  // namespace
