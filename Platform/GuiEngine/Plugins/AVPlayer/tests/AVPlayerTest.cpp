// AVPlayerTest.cpp: the player's events, its creation without the media framework, and the stream
// parameters' refusals: a plug-ins directory lacking a piece, and transports the player cannot open.
#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/Factory.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

bool FrameworkLoaded() {
  void* handle = dlopen("libMediaFlow.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

std::string Text(const CRkException& e) { return e.ToStr("e"); }

TEST(AVPlayerEventsTest, EachEventCarriesItsNumberAndValues) {
  static_assert(sizeof(TIME_INFO::time) == 8, "seconds past 2038 keep their meaning");
  EXPECT_EQ(StreamPositionUpdate(AVPLAYER::RESPONSE_TAIL_OF_STREAM).type(), 2004);
  EXPECT_EQ(StreamPositionUpdate(AVPLAYER::RESPONSE_TAIL_OF_STREAM).m_position, 1);
  EXPECT_EQ(StreamRestartRequest().type(), 2005);
  const TIME_INFO t{4102444800LL, 250000, 300, -60};
  GUIMPFDateTime time(t);
  EXPECT_EQ(time.type(), 2050);
  EXPECT_EQ(time.m_time.time, 4102444800LL);
  EXPECT_EQ(time.m_time.dstflag, -60);
  EXPECT_EQ(GUIMPFStreamInfoUpdate().type(), 2051);
}

class AVPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "AVPlayerTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives for the process
    (void)app;
  }
  void SetUp() override {
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml")));
    GenericPluginParams params("AVPlayer", nullptr);
    m_player = static_cast<IAVPlayer*>(CFactory::Instance()->CreatePlugin(&params));
    ASSERT_NE(m_player, nullptr);
  }
  void TearDown() override {
    unsetenv("ZT_AVPLAYER_PLUGIN_DIR");  // NOLINT(concurrency-mt-unsafe): no other thread reads it now
    if (m_player != nullptr) m_player->Release(-1);
    CFactory::Instance()->UnloadAll();
  }

  // A plug-ins directory of links to the build tree's files, without those named in `left`.
  std::string Directory(std::initializer_list<const char*> left) {
    std::string dir = m_dir.Path("Plugins");
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(ZT_MEDIA_PLUGIN_DIR)) {
      const std::string file = entry.path().filename().string();
      bool skip = false;
      for (const char* l : left) skip = skip || file == l;
      if (!skip) std::filesystem::create_symlink(entry.path(), dir + "/" + file);
    }
    return dir;
  }

  static CZtAutoRef<StreamParameters> Granted(const char* transport) {
    CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
    CZtAutoRef<StreamSession> session(new StreamSession(), 0);
    session->SetTransportURL(transport);
    params->SetStreamSession(session.Raw());
    return params;
  }

  IAVStreamParams* MakeVideo(StreamParameters* params) {
    return m_player->CreateVideoStreamParams(nullptr, nullptr, params, nullptr, &m_surface, nullptr,
                                             AVPLAYER::kVideoPipelineId);
  }

  zttest::TempDir m_dir{"zt-avplayer"};
  QWidget m_surface;
  IAVPlayer* m_player = nullptr;
};

TEST_F(AVPlayerTest, CreatingThePlayerLeavesTheFrameworkUnloaded) {
  EXPECT_EQ(m_player->GetPluginName(), QStringLiteral("AVPlayer"));
  EXPECT_FALSE(FrameworkLoaded());
  CZtAutoRef<IAVStream> stream(m_player->CreateAVStream(), 0);
  ASSERT_EQ(stream.IsEmpty(), 0);
  EXPECT_FALSE(stream->HasPipelineType(AVPLAYER::VIDEO));
  EXPECT_FALSE(stream->HasPipelineType(AVPLAYER::AUDIO));
  EXPECT_FALSE(FrameworkLoaded()) << "an empty stream needs no framework";
}

TEST_F(AVPlayerTest, AMissingPieceOfThePluginsDirectoryIsNamed) {
  const struct {
    const char* left;
    const char* named;
  } kCases[] = {{"glRenderer.so", "glRenderer.so"},
                {"template_definition.xml", "template_definition.xml"},
                {"avDecoder.so", "avDecoder.so"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.left);
    std::filesystem::remove_all(m_dir.Path("Plugins"));
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the player reads it on this thread only
    setenv("ZT_AVPLAYER_PLUGIN_DIR", Directory({c.left}).c_str(), 1);
    CZtAutoRef<StreamParameters> granted = Granted("rtsp://127.0.0.1:8554/cam");
    try {
      MakeVideo(granted.Raw());
      ADD_FAILURE() << "made parameters without " << c.left;
    } catch (const CRkException& e) {
      EXPECT_NE(Text(e).find(c.named), std::string::npos) << Text(e);
    }
    EXPECT_FALSE(FrameworkLoaded()) << "nothing is left loaded";
  }
}

TEST_F(AVPlayerTest, OnlyRtspAndRtpWithAPortAreOpened) {
  const struct {
    const char* transport;
    bool opened;
  } kCases[] = {{"rtsp://operator:s3cret@127.0.0.1:8554/cam", true},
                {"rtp://127.0.0.1:50000", true},
                {"RTP://239.1.2.3:50002", true},
                {"rtp://127.0.0.1", false},
                {"http://operator:s3cret@127.0.0.1/cam", false},
                {"", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.transport);
    CZtAutoRef<StreamParameters> granted = Granted(c.transport);
    try {
      CZtAutoRef<IAVStreamParams> made(MakeVideo(granted.Raw()), 0);
      EXPECT_TRUE(c.opened);
      EXPECT_EQ(made->GetMediaType(), AVPLAYER::VIDEO);
      EXPECT_TRUE(FrameworkLoaded()) << "the first parameters load the framework";
    } catch (const CRkException& e) {
      EXPECT_FALSE(c.opened) << Text(e);
      EXPECT_EQ(Text(e).find("s3cret"), std::string::npos) << "a refusal never shows the credentials";
    }
  }
}

TEST_F(AVPlayerTest, TheParametersKeepWhatTheTileSets) {
  CZtAutoRef<StreamParameters> granted = Granted("rtsp://127.0.0.1:8554/cam");
  CZtAutoRef<IAVStreamParams> made(MakeVideo(granted.Raw()), 0);
  EXPECT_EQ(made->GetStreamPosition(), AVPLAYER::RESPONSE_MID_OF_STREAM);
  AVPLAYER::STREAM_POS end = AVPLAYER::RESPONSE_END_OF_STREAM;
  made->SetStreamPosition(end);
  EXPECT_EQ(made->GetStreamPosition(), AVPLAYER::RESPONSE_END_OF_STREAM);
  double rate = 12.5;
  made->SetPlayoutFrameRate(rate);
  EXPECT_EQ(made->GetPlayoutFrameRate(), 12.5);
  made->SetPlayDirection(AVPLAYER::kFrameReverse);
  made->SetLastSpeed(300.0F);
  EXPECT_EQ(made->GetPlayDirection(), AVPLAYER::kFrameReverse);
  EXPECT_EQ(made->GetLastSpeed(), 300.0F);
}

TEST_F(AVPlayerTest, ParametersOfAnotherTemplateAreRefused) {
  CZtAutoRef<StreamParameters> granted = Granted("rtsp://127.0.0.1:8554/cam");
  EXPECT_THROW(m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), nullptr, &m_surface,
                                                 nullptr, AVPLAYER::kAudioPipelineId),
               CRkException);
  EXPECT_THROW(MakeVideo(nullptr), CRkException);
}

}  // namespace
