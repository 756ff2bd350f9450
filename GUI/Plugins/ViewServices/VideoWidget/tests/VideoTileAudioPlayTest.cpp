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
constexpr char kAoss[] = "/usr/lib/x86_64-linux-gnu/libaoss.so";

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
  if (access(kAoss, R_OK) != 0) GTEST_SKIP() << "alsa-oss (libaoss) is not installed";
  if (access(kFfmpeg, X_OK) != 0) GTEST_SKIP() << "ffmpeg is not installed";
  char pattern[] = "/tmp/zt-videotile-audio-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string out = dir + "/played.raw";
  {
    std::ofstream rc(dir + "/.asoundrc");
    rc << "pcm.dsp0 { type file slave.pcm \"null\" file \"" << out << "\" format \"raw\" }\n";
  }
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("LD_PRELOAD=", 0) == 0 ||
        entry.rfind("ASAN_OPTIONS=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back("HOME=" + dir);
  env.push_back(std::string("LD_PRELOAD=") + kAoss);
  env.push_back(std::string(kAudioChildVariable) + "=" + out);
  // The player's streams leave allocations the leak check cannot follow, as in the player's tests.
  env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                "verify_asan_link_order=0:detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", &self[0], self.size() - 1);
  ASSERT_GT(n, 0);
  self.resize(static_cast<size_t>(n));
  std::string filter = std::string("--gtest_filter=VideoTileAudioTest.") + kAudioChildCase;
  char* argv[] = {&self[0], &filter[0], nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;

  // The sine ffmpeg sent, through mu-law: 16-bit samples well away from silence.
  std::ifstream played(out, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(played)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 16000u);
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(peak, 1000) << "the played sound is silent";
  std::filesystem::remove_all(dir);
}

}  // namespace
