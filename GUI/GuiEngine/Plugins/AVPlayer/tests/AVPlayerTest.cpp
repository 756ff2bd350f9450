// AVPlayerTest.cpp: the player's events, its creation without the media framework, and the stream
// parameters' refusals: a plug-ins directory lacking a piece, and transports the player cannot open.
#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtAutoRef.h"
#include "System/ZtRtpPort.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"
#include "PlayerBoard.h"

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
    m_player = OpenPlayer(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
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

  static CZtAutoRef<StreamParameters> Granted(const char* transport, bool useSourceAddress = false) {
    CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
    CZtAutoRef<StreamSession> session(new StreamSession(), 0);
    session->SetTransportURL(transport);
    if (useSourceAddress) session->SetTransportUrlUseSourceAddress(1);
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
  COnlineDeviceObj camera(QStringLiteral("uuid:cam"), QString(), {}, {});
  camera.SetURLBase(QStringLiteral("http://127.0.0.2:80/"));
  COnlineDeviceObj named(QStringLiteral("uuid:named"), QString(), {}, {});
  named.SetURLBase(QStringLiteral("http://camera.example:80/"));
  const struct {
    const char* transport;
    bool useSource;
    COnlineDeviceObj* device;
    bool opened;
  } kCases[] = {{"rtsp://operator:s3cret@127.0.0.1:8554/cam", false, nullptr, true},
                {"rtp://127.0.0.1:50000", false, nullptr, true},
                {"RTP://239.1.2.3:50002", false, nullptr, true},
                {"rtp://127.0.0.1:0", false, nullptr, false},
                {"rtp://127.0.0.1:1", false, nullptr, true},
                {"rtp://127.0.0.1:65535", false, nullptr, true},
                {"rtp://127.0.0.1:65536", false, nullptr, false},
                {"rtp://127.0.0.1", false, nullptr, false},
                // The sender's address is kept only when it is one; without it any sender would do.
                {"rtp://127.0.0.1:50004", true, &camera, true},
                {"rtp://127.0.0.1:50004", true, nullptr, false},
                {"rtp://127.0.0.1:50004", true, &named, false},
                {"http://operator:s3cret@127.0.0.1/cam", false, nullptr, false},
                {"", false, nullptr, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.transport) + (c.useSource ? " from the device" : ""));
    CZtAutoRef<StreamParameters> granted = Granted(c.transport, c.useSource);
    try {
      CZtAutoRef<IAVStreamParams> made(
          m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), c.device, &m_surface, nullptr,
                                            AVPLAYER::kVideoPipelineId),
          0);
      EXPECT_TRUE(c.opened);
      EXPECT_EQ(made->GetMediaType(), AVPLAYER::VIDEO);
      EXPECT_TRUE(FrameworkLoaded()) << "the first parameters load the framework";
    } catch (const CRkException& e) {
      EXPECT_FALSE(c.opened) << Text(e);
      EXPECT_EQ(Text(e).find("s3cret"), std::string::npos) << "a refusal never shows the credentials";
    }
  }
}

// A port this console holds was named to one device for one session. An answer that names the port
// another session holds, of another device or of none, is refused with a line that says so, for
// video and audio alike and whatever the address; the session's own port, and a port no one holds
// (one the device chose), are opened.
TEST_F(AVPlayerTest, AnAnswerNamingAPortHeldForAnotherSessionIsRefused) {
  COnlineDeviceObj camera(QStringLiteral("uuid:cam"), QString(), {}, {});
  COnlineDeviceObj other(QStringLiteral("uuid:other"), QString(), {}, {});
  CZtRtpPort own;
  CZtRtpPort second;
  CZtRtpPort unnamed;
  ASSERT_NE(own.AllocatePort("uuid:cam"), 0);
  ASSERT_NE(second.AllocatePort("uuid:other"), 0);
  ASSERT_NE(unnamed.AllocatePort(), 0);
  int unheld = 0;
  {
    CZtRtpPort probe;  // a free pair, given back: held by no one
    ASSERT_NE(probe.AllocatePort(), 0);
    unheld = probe.Port();
  }
  const auto at = [](const char* host, int port) {
    return std::string("rtp://") + host + ":" + std::to_string(port);
  };
  const struct {
    std::string transport;
    COnlineDeviceObj* device;
    int named;  // the port the refusal names, 0 when the parameters are made
  } kCases[] = {
      {at("127.0.0.1", own.Port()), &camera, 0},
      {at("127.0.0.1", second.Port()), &other, 0},
      {at("127.0.0.1", unheld), &camera, 0},
      {at("127.0.0.1", unnamed.Port()), nullptr, 0},
      {at("127.0.0.1", second.Port()), &camera, second.Port()},
      {at("239.255.90.1", second.Port()), &camera, second.Port()},
      {at("127.0.0.1", own.Port()), &other, own.Port()},
      {at("127.0.0.1", own.Port()), nullptr, own.Port()},
      {at("127.0.0.1", unnamed.Port()), &camera, unnamed.Port()},
  };
  for (const bool video : {true, false}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.transport + (video ? " video" : " audio") + " for " +
                   (c.device != nullptr ? c.device->GetUdn().toStdString() : std::string("no device")));
      zttest::LogCapture log;
      CZtAutoRef<StreamParameters> granted = Granted(c.transport.c_str());
      try {
        CZtAutoRef<IAVStreamParams> made(
            video ? m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), c.device, &m_surface,
                                                      nullptr, AVPLAYER::kVideoPipelineId)
                  : m_player->CreateAudioStreamParams(nullptr, nullptr, granted.Raw(), c.device, nullptr,
                                                      AVPLAYER::kAudioPipelineId),
            0);
        EXPECT_EQ(c.named, 0) << "the port of another session was taken";
      } catch (const CRkException& e) {
        ASSERT_NE(c.named, 0) << Text(e);
        EXPECT_NE(Text(e).find("rtp_port"), std::string::npos) << Text(e);
        const std::string line = "names RTP port " + std::to_string(c.named) +
                                 ", which this console holds for another session: refused";
        EXPECT_EQ(log.LevelOf(line), ZtOS::LevelError);
      }
    }
  }
}

// The audio pipeline plays G.711 over plain RTP: its template has no RTSP receiver, and its plug-ins
// are checked as the video ones are.
TEST_F(AVPlayerTest, AudioParametersNeedRtpAndTheSinksPlugins) {
  const struct {
    const char* transport;
    const char* left;     // a file taken out of the plug-ins directory
    const char* refusal;  // what the refusal names, null when the parameters are made
  } kCases[] = {          // First: once loaded, the framework keeps the directory it was loaded from.
                {"rtp://127.0.0.1:50010", "dspSink.so", "dspSink.so"},
                {"rtp://127.0.0.1:50010", "template_definition.xml", "template_definition.xml"},
                {"rtp://127.0.0.1:50010", "rtpReceiver.so", "rtpReceiver.so"},
                {"rtp://127.0.0.1:50010", nullptr, nullptr},
                {"rtsp://127.0.0.1:8554/mic", nullptr, "rtsp"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.transport) + " without " + (c.left != nullptr ? c.left : "nothing"));
    std::filesystem::remove_all(m_dir.Path("Plugins"));
    if (c.left != nullptr) {
      // NOLINTNEXTLINE(concurrency-mt-unsafe): the player reads it on this thread only
      setenv("ZT_AVPLAYER_PLUGIN_DIR", Directory({c.left}).c_str(), 1);
    } else {
      unsetenv("ZT_AVPLAYER_PLUGIN_DIR");  // NOLINT(concurrency-mt-unsafe): as above
    }
    CZtAutoRef<StreamParameters> granted = Granted(c.transport);
    try {
      CZtAutoRef<IAVStreamParams> made(
          m_player->CreateAudioStreamParams(nullptr, nullptr, granted.Raw(), nullptr, nullptr,
                                            AVPLAYER::kAudioPipelineId),
          0);
      EXPECT_EQ(c.refusal, nullptr);
      EXPECT_EQ(made->GetMediaType(), AVPLAYER::AUDIO);
      EXPECT_EQ(made->GetPipelineId(), QLatin1String(AVPLAYER::kAudioPipelineId));
    } catch (const CRkException& e) {
      ASSERT_NE(c.refusal, nullptr) << Text(e);
      EXPECT_NE(Text(e).find(c.refusal), std::string::npos) << Text(e);
      if (c.left != nullptr) {
        EXPECT_FALSE(FrameworkLoaded()) << "nothing is left loaded";
      }
    }
  }
  CZtAutoRef<StreamParameters> granted = Granted("rtp://127.0.0.1:50010");
  EXPECT_THROW(m_player->CreateAudioStreamParams(nullptr, nullptr, granted.Raw(), nullptr, nullptr,
                                                 AVPLAYER::kVideoPipelineId),
               CRkException);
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
