// AVPlayerMediaTest.cpp: streams a device sends straight to the console over RTP, by ffmpeg on loopback:
// H.264 drawn only when it comes from the device's own address, and G.711 mu-law played through the
// audio sink into an ALSA file over Debian's OSS emulation, while the video of the same stream goes on.
#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/AudioQuality.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "System/ZtRtpPort.h"

#include "GuiTesting/GuiTestHost.h"
#include "PeerProcess.h"
#include "PlayerBoard.h"
#include "TileStandIn.h"

#include <QApplication>
#include <QWidget>

#include "ZtTesting/AlsaFileChild.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

using rtsptest::PeerProcess;

namespace {

constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";
constexpr char kAudioChildVariable[] = "ZT_AVPLAYER_AOSS_CHILD";

// What the device grants: its own RTP transport to the console's port, sent from its address.
CZtAutoRef<StreamParameters> Granted(int port, MediaQuality* quality) {
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  CZtAutoRef<StreamSession> session(new StreamSession(), 0);
  const std::string url = "rtp://127.0.0.1:" + std::to_string(port);
  session->SetTransportURL(url.c_str());
  session->SetTransportUrlUseSourceAddress(1);
  params->SetStreamSession(session.Raw());
  params->SetMediaQuality(quality);
  return params;
}

CZtAutoRef<StreamParameters> GrantedVideo(int port) {
  CZtAutoRef<VideoQuality> quality(new VideoQuality(), 0);
  quality->SetMediaFormat("H.264");
  return Granted(port, quality.Raw());
}

CZtAutoRef<StreamParameters> GrantedAudio(int port) {
  CZtAutoRef<AudioQuality> quality(new AudioQuality(), 0);
  quality->SetMediaFormat("G711");
  return Granted(port, quality.Raw());
}

// ffmpeg on loopback, from `from`, to the console's port. The RTP muxer keeps the parameter sets out
// of band; dump_extra puts them before every key frame.
std::unique_ptr<PeerProcess> SendVideo(int port, const std::string& from) {
  return std::make_unique<PeerProcess>(
      std::vector<std::string>{kFfmpeg,
                               "-loglevel",
                               "error",
                               "-progress",
                               "pipe:1",
                               "-re",
                               "-f",
                               "lavfi",
                               "-i",
                               "testsrc2=size=640x480:rate=25",
                               "-t",
                               "60",
                               "-c:v",
                               "libx264",
                               "-bf",
                               "0",
                               "-g",
                               "25",
                               "-bsf:v",
                               "dump_extra",
                               "-f",
                               "rtp",
                               "rtp://127.0.0.1:" + std::to_string(port) + "?localaddr=" + from});
}

std::unique_ptr<PeerProcess> SendAudio(int port) {
  return std::make_unique<PeerProcess>(std::vector<std::string>{
      kFfmpeg, "-loglevel", "error", "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000", "-t",
      "60", "-c:a", "pcm_mulaw", "-ar", "8000", "-ac", "1", "-f", "rtp",
      "rtp://127.0.0.1:" + std::to_string(port) + "?localaddr=127.0.0.1"});
}

// Waits until ffmpeg reports `frames` frames sent, running the GUI thread's events meanwhile.
bool Sent(PeerProcess& ffmpeg, int frames, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::string line;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ffmpeg.WaitFor("frame=", 200, &line) && std::strtol(line.c_str() + 6, nullptr, 10) >= frames)
      return true;
    GuiTestHost::RunPostedEvents();
  }
  return false;
}

// What ffmpeg last said of the frames it sent, for a failure's message.
std::string LastProgress(PeerProcess& ffmpeg) {
  std::string last = "progress: none";
  for (const std::string& line : ffmpeg.Seen(100))
    if (line.rfind("frame=", 0) == 0) last = line;
  return last;
}

std::uintmax_t SizeOf(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

class AVPlayerMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
    if (access(kFfmpeg, X_OK) != 0) GTEST_SKIP() << "ffmpeg is not installed";
    // The cases run side by side, one on each server of the display pool, each in a process whose
    // port search would start at the same first port and find it free in all of them, so that one
    // case's receiver would hear another's sender. Each takes a range of its server's own, below
    // the ports the system hands out by itself.
    const char* slot = std::getenv("ZT_XVFB_SLOT");
    const int first = 24000 + (slot != nullptr ? static_cast<int>(std::strtol(slot, nullptr, 10)) : 0) * 100;
    ASSERT_TRUE(CZtRtpPort::SetPortRange(first, first + 99));
    m_player = OpenPlayer(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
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
    m_board.reset();
    // The player's posted hand-overs run before its library goes: they are its code.
    GuiTestHost::RunPostedEvents();
    CFactory::Instance()->UnloadAll();
  }

  static COnlineDeviceObj Device(const char* address) {
    COnlineDeviceObj device(QStringLiteral("uuid:device"), QString(), {}, {});
    device.SetURLBase(QStringLiteral("http://%1:80/").arg(QLatin1String(address)));
    return device;
  }

  // The video of a device at `address`, granted on `port`, playing into the board.
  void StartVideo(COnlineDeviceObj& device, int port, TileStandIn* tile) {
    CZtAutoRef<StreamParameters> granted = GrantedVideo(port);
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), &device, m_surface, tile,
                                          AVPLAYER::kVideoPipelineId),
        0);
    if (m_stream.IsEmpty() != 0) m_stream = CZtAutoRef<IAVStream>(m_player->CreateAVStream(), 0);
    m_stream->AddAsActive(params.Raw());
    m_stream->Resize(0, 0, 640, 480);
  }

  IAVPlayer* m_player = nullptr;
  std::unique_ptr<QWidget> m_board;
  QWidget* m_surface = nullptr;
  CZtAutoRef<IAVStream> m_stream;
};

// A pause before the pipeline ever ran leaves it stopped instead of failing on the media objects'
// refusal, and the stream still plays afterwards.
TEST_F(AVPlayerMediaTest, APauseBeforeThePipelineRanLeavesItStopped) {
  CZtRtpPort port;
  ASSERT_NE(port.AllocatePort("uuid:device"), 0);
  COnlineDeviceObj device = Device("127.0.0.1");
  TileStandIn tile;
  try {
    StartVideo(device, port.Port(), &tile);
  } catch (const CRkException& e) {
    FAIL() << e.ToStr("e");
  }
  try {
    m_stream->Pause(0);
  } catch (const CRkException& e) {
    ADD_FAILURE() << "the pause failed: " << e.ToStr("e");
  }
  try {
    m_stream->Play(1.0F);
    m_stream->Pause(0);
  } catch (const CRkException& e) {
    FAIL() << e.ToStr("e");
  }
}

struct SourceCase {
  const char* name;
  const char* device;  // the device's address, which the session says it sends from
  const char* sender;  // where ffmpeg sends from
  bool drawn;
};

// Named in the test's name, not dumped as bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class AVPlayerDirectRtpTest : public AVPlayerMediaTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(AVPlayerDirectRtpTest, OnlyTheDevicesOwnPacketsAreDrawn) {
  const SourceCase c = GetParam();
  CZtRtpPort port;
  ASSERT_NE(port.AllocatePort("uuid:device"), 0);
  COnlineDeviceObj device = Device(c.device);
  TileStandIn tile;
  try {
    StartVideo(device, port.Port(), &tile);
    m_stream->Play(1.0F);
  } catch (const CRkException& e) {
    FAIL() << e.ToStr("e");
  }
  std::unique_ptr<PeerProcess> ffmpeg = SendVideo(port.Port(), c.sender);
  ASSERT_TRUE(ffmpeg->Started());
  if (c.drawn) {
    ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() >= 5; }, 30))
        << tile.infos.size() << " stream reports, " << tile.times.size() << " frame times";
    ASSERT_FALSE(tile.infos.empty());
    EXPECT_EQ(tile.infos.front().width, 640u);
    EXPECT_EQ(tile.infos.front().height, 480u);
  } else {
    // A key frame leaves ffmpeg every second: three of them, and a second to decode, would show one
    // taken however slowly ffmpeg starts.
    ASSERT_TRUE(Sent(*ffmpeg, 75, 30)) << "ffmpeg sent nothing";
    GuiTestHost::WaitFor([] { return false; }, 1);
    EXPECT_EQ(tile.events, 0) << "a frame from another address was drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(Senders, AVPlayerDirectRtpTest,
                         ::testing::Values(SourceCase{"FromTheDevice", "127.0.0.1", "127.0.0.1", true},
                                           SourceCase{"DeviceElsewhere", "127.0.0.2", "127.0.0.1", false},
                                           SourceCase{"SenderElsewhere", "127.0.0.1", "127.0.0.2", false}),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                           return std::string(info.param.name);
                         });

// A recorder plays H.264 out as its byte stream cut into packets, as the simulated recorder's
// playback program does: a recorded session (one with a start time) is drawn, frame after frame.
TEST_F(AVPlayerMediaTest, ARecordedSessionsByteStreamIsDrawn) {
  CZtRtpPort port;
  ASSERT_NE(port.AllocatePort("uuid:device"), 0);
  COnlineDeviceObj device = Device("127.0.0.1");
  TileStandIn tile;
  try {
    CZtAutoRef<StreamParameters> granted = GrantedVideo(port.Port());
    CZtAutoRef<StreamSession> session(granted->GetStreamSession(), 0);
    session->SetStartTime("2026-12-28T10:00:00");
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateVideoStreamParams(nullptr, nullptr, granted.Raw(), &device, m_surface, &tile,
                                          AVPLAYER::kVideoPipelineId),
        0);
    m_stream = CZtAutoRef<IAVStream>(m_player->CreateAVStream(), 0);
    m_stream->AddAsActive(params.Raw());
    m_stream->Resize(0, 0, 704, 480);
    m_stream->Play(1.0F);
  } catch (const CRkException& e) {
    FAIL() << e.ToStr("e");
  }
  // The program sends what its input grants, and ends when the input closes.
  int grants[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, grants), 0);
  const std::string to = "127.0.0.1:" + std::to_string(port.Port());
  std::vector<std::string> args = {SIM_RTP_PLAYBACK, "--to",     to,    "--codec", "h264", "--from-ms",
                                   "1798452000000",  "--frames", "250", "--pace",  "1"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, grants[1], 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(grants[1]);
  ASSERT_EQ(spawned, 0);
  const std::string grant = "10000\n";
  EXPECT_EQ(write(grants[0], grant.data(), grant.size()), static_cast<ssize_t>(grant.size()));
  const bool drawn = GuiTestHost::WaitFor([&] { return tile.times.size() >= 5; }, 30);
  close(grants[0]);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(drawn) << tile.infos.size() << " stream reports, " << tile.times.size() << " frame times";
  ASSERT_FALSE(tile.infos.empty());
  EXPECT_EQ(tile.infos.front().width, 704u);
  EXPECT_EQ(tile.infos.front().height, 480u);
}

// Run only in the child the next test starts with libaoss preloaded and the ALSA file PCM set up.
TEST_F(AVPlayerMediaTest, AudioChildPlaysThenDisconnectsTheAudio) {
  const char* out = std::getenv(kAudioChildVariable);
  if (out == nullptr) GTEST_SKIP() << "run by AudioReachesTheSoundDeviceAndLeavesTheVideoPlaying";
  CZtRtpPort videoPort;
  CZtRtpPort audioPort;
  ASSERT_NE(videoPort.AllocatePort("uuid:device"), 0);
  ASSERT_NE(audioPort.AllocatePort("uuid:device"), 0);
  COnlineDeviceObj device = Device("127.0.0.1");
  TileStandIn tile;
  CZtAutoRef<IAVAudioMediaController> audio;
  try {
    StartVideo(device, videoPort.Port(), &tile);
    EXPECT_FALSE(m_stream->HasPipelineType(AVPLAYER::AUDIO));
    EXPECT_FALSE(m_stream->HasVideoAndAudioPipelines());
    CZtAutoRef<StreamParameters> granted = GrantedAudio(audioPort.Port());
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateAudioStreamParams(nullptr, nullptr, granted.Raw(), &device, &tile,
                                          AVPLAYER::kAudioPipelineId),
        0);
    m_stream->Add(params.Raw());
    audio = CZtAutoRef<IAVAudioMediaController>(m_stream->GetAVAudioMediaController(), 0);
    m_stream->Play(1.0F);
  } catch (const CRkException& e) {
    FAIL() << e.ToStr("e");
  }
  EXPECT_TRUE(m_stream->HasPipelineType(AVPLAYER::AUDIO));
  EXPECT_TRUE(m_stream->HasVideoAndAudioPipelines());
  EXPECT_TRUE(audio->IsPlaying());
  CZtAutoRef<IAVStreamParams> active(m_stream->GetAVStreamParams(), 0);
  EXPECT_EQ(active->GetMediaType(), AVPLAYER::VIDEO) << "the video stays the active pipeline";

  std::unique_ptr<PeerProcess> video = SendVideo(videoPort.Port(), "127.0.0.1");
  std::unique_ptr<PeerProcess> sound = SendAudio(audioPort.Port());
  ASSERT_TRUE(video->Started() && sound->Started());
  // A second of sound: 8000 samples of 16 bits.
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return SizeOf(out) >= 16000; }, 30))
      << SizeOf(out) << " bytes played";
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() >= 3; }, 30))
      << tile.times.size() << " frame times, " << tile.infos.size() << " stream reports; the sender's "
      << LastProgress(*video);

  m_stream->DisconnectAudioPipeline();
  EXPECT_FALSE(m_stream->HasPipelineType(AVPLAYER::AUDIO));
  EXPECT_FALSE(m_stream->HasVideoAndAudioPipelines());
  EXPECT_TRUE(m_stream->HasPipelineType(AVPLAYER::VIDEO));
  EXPECT_FALSE(audio->IsPlaying());
  const std::uintmax_t played = SizeOf(out);
  const size_t frames = tile.times.size();
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return tile.times.size() >= frames + 10; }, 30))
      << "the video stopped with the audio";
  EXPECT_EQ(SizeOf(out), played) << "sound went on after the audio was disconnected";
}

TEST(AVPlayerAudioTest, AudioReachesTheSoundDeviceAndLeavesTheVideoPlaying) {
  if (std::getenv(kAudioChildVariable) != nullptr) GTEST_SKIP() << "the child runs the other half";
  if (access(zttest::kAlsaOssLibrary, R_OK) != 0) GTEST_SKIP() << "alsa-oss (libaoss) is not installed";
  if (access(kFfmpeg, X_OK) != 0) GTEST_SKIP() << "ffmpeg is not installed";
  zttest::PlayInAlsaFileChild("zt-avplayer-audio", kAudioChildVariable,
                              "AVPlayerMediaTest.AudioChildPlaysThenDisconnectsTheAudio",
                              "verify_asan_link_order=0");
}

}  // namespace
