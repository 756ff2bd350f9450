// VideoTileAudioPlayTest.cpp: G.711 that ffmpeg sends to the port a current tile's audio object
// asked the bench's scripted AudioOutput service for is written through the real player to an ALSA
// file PCM, in a child run with libaoss preloaded; the session goes when the tile stops being
// current.
// The bench before any Qt header: it names a variable as Qt names a keyword.
#include "VideoTileAudioBench.h"

#include "PeerProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ZtTesting/AlsaFileChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace audiotest;  // NOLINT(google-build-using-namespace): the fixture's own names

constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

// The port of the "rtp://host:port" transport the console named in its connect request; 0 without.
int RequestedPort(const Recorded& request) {
  for (const std::string& raw : request.raw) {
    const std::string::size_type at = raw.find("rtp://");
    if (at == std::string::npos) continue;
    const std::string::size_type colon = raw.find(':', at + 6);
    if (colon != std::string::npos)
      return static_cast<int>(std::strtol(raw.c_str() + colon + 1, nullptr, 10));
  }
  return 0;
}

std::uintmax_t SizeOf(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// A tile of the real player: only the start of play, which the tile's video does, is the test's.
class PlayingTile : public CVideoWidget {
 public:
  explicit PlayingTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}
  // Only the flag: the tile's own current-tile work is not under test here.
  void MakeCurrent(bool current) {
    IZtMediaWidget::SetCurrent(current);  // NOLINT(bugprone-parent-virtual-call): the flag alone
  }
};

// Run only in the child the next test starts with libaoss preloaded and the ALSA file PCM set up.
TEST_F(VideoTileAudioTest, AudioChildPlaysTheDevicesG711ThroughThePlayer) {
  const char* out = std::getenv(kAudioChildVariable);
  ASSERT_NE(out, nullptr);
  // The device grants the transport the console asked for, sent from its own address.
  std::atomic<int> port{0};
  ScriptQuery("G711");
  ScriptBoard::Instance().Respond("Connect", [&port](const Recorded& request) {
    port.store(RequestedPort(request));
    Held<StreamParameters> granted(Granted("audio-e2e"));
    Held<StreamSession> session(granted->GetStreamSession());
    const std::string url = "rtp://127.0.0.1:" + std::to_string(port.load());
    session->SetTransportURL(url.c_str());
    session->SetTransportUrlUseSourceAddress(1);
    granted->SetStreamSession(session.ptr);
    return Row{{{"streamParameters", ChildrenXml(*granted.ptr)}}};
  });
  tile.reset();
  auto player = std::make_unique<PlayingTile>(cell.get());
  player->MakeCurrent(true);
  audio = CVideoWidgetTestAccess::Audio(player.get());
  ASSERT_EQ(audio->Init(device.get(), player.get(), nullptr, nullptr), 1);
  ASSERT_TRUE(WaitState(State::AUDIO_STATE_PLAY_CALLED));
  ASSERT_NE(port.load(), 0);
  IAVStream* stream = CVideoWidgetTestAccess::Stream(player.get());
  ASSERT_NE(stream, nullptr) << "the tile made no stream";
  EXPECT_TRUE(stream->HasPipelineType(AVPLAYER::AUDIO));
  stream->Play(1.0F, 0, nullptr);

  rtsptest::PeerProcess sound(std::vector<std::string>{
      kFfmpeg, "-loglevel", "error", "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000", "-t",
      "60", "-c:a", "pcm_mulaw", "-ar", "8000", "-ac", "1", "-f", "rtp",
      "rtp://127.0.0.1:" + std::to_string(port.load()) + "?localaddr=127.0.0.1"});
  ASSERT_TRUE(sound.Started());
  // A second of sound: 8000 samples of 16 bits.
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return SizeOf(out) >= 16000; }, 30))
      << SizeOf(out) << " bytes played";
  sound.Stop();
  // No longer current: the session goes.
  player->MakeCurrent(false);
  audio->StartStreaming();
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_UNKNOWN);
  player.reset();
}

TEST(VideoTileAudioPlayTest, TheDevicesG711ReachesTheSoundDevice) {
  if (std::getenv(kAudioChildVariable) != nullptr) GTEST_SKIP() << "the child runs the other half";
  if (access(zttest::kAlsaOssLibrary, R_OK) != 0) GTEST_SKIP() << "alsa-oss (libaoss) is not installed";
  if (access(kFfmpeg, X_OK) != 0) GTEST_SKIP() << "ffmpeg is not installed";
  zttest::PlayInAlsaFileChild("zt-videotile-audio", kAudioChildVariable,
                              std::string("VideoTileAudioTest.") + kAudioChildCase,
                              "verify_asan_link_order=0:detect_leaks=0");
}

}  // namespace
