// VideoTileAudioTest.cpp: a current tile's audio object on the agents' bench, whose scripted
// AudioOutput service answers: the first stream connected only when it is "G711", on a local RTP
// transport, then handed to the tile; a device without usable audio falls back once and stops
// with the video untouched; replies taken only with the current transaction number and in the
// state that awaits them; the number wrapping to 1; the playback test; the console device's
// reads of the audio state from its own threads while the GUI thread runs the replies.
// The bench before any Qt header: it names a variable as Qt names a keyword.
#include "GuiAgentBenchRoad.h"

#include "AudioOutputMedia.h"
#include "VideoWidget.h"

#include "GuiAudioOutputAg.h"
#include "GuiStreamControlAg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AudioQuality.h"
#include "System/GuiEvents.h"
#include "System/MediaEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "PeerProcess.h"
#include "ZtTesting/Held.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using agenttest::ChildrenXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

/// The audio object's inner state, for the cases the bench cannot reach.
class CAudioOutputMediaTestAccess {
 public:
  static void SetAsyncId(CAudioOutputMedia* audio, RK_UINT32 id) {
    QMutexLocker lock(&audio->m_asyncIdMutex);
    audio->m_asyncId = id;
  }
  static void SetState(CAudioOutputMedia* audio, CAudioOutputMedia::AUDIO_STATE state) {
    QMutexLocker lock(&audio->m_stateMutex);
    audio->m_audioState = state;
  }
  static COnlineDeviceObj* Backup(CAudioOutputMedia* audio) { return audio->m_pBackupDevice; }
};

/// The tile's audio object, which the tests read.
class CVideoWidgetTestAccess {
 public:
  static CAudioOutputMedia* Audio(CVideoWidget* tile) { return tile->m_pAudioOutputMedia; }
  static IAVStream* Stream(CVideoWidget* tile) { return tile->m_pAVStream.Raw(); }
};

namespace {

using State = CAudioOutputMedia::AUDIO_STATE;

constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";
constexpr char kAoss[] = "/usr/lib/x86_64-linux-gnu/libaoss.so";
constexpr char kAudioChildVariable[] = "ZT_VIDEOTILE_AOSS_CHILD";
constexpr char kAudioChildCase[] = "AudioChildPlaysTheDevicesG711ThroughThePlayer";

// A catalog whose first stream has `format` (none: an empty catalog).
StreamCatalog* AudioCatalog(const char* format) {
  auto* catalog = new StreamCatalog();
  if (format != nullptr) {
    Held<StreamParameters> entry(new StreamParameters());
    Held<AudioQuality> quality(new AudioQuality());
    quality->SetMediaFormat(format);
    quality->SetSampleRate(8000);
    entry->SetAudioQuality(quality.ptr);
    Held<StreamSession> session(new StreamSession());
    session->SetStartTime("NOW");
    entry->SetStreamSession(session.ptr);
    catalog->AddEntry(entry.ptr);
  }
  return catalog;
}

// The granted parameters of the connect reply, of session `id`.
StreamParameters* Granted(const char* id) {
  auto* params = new StreamParameters();
  Held<StreamSession> session(new StreamSession());
  session->SetSessionId(id);
  session->SetStartTime("NOW");
  session->SetStreamState("PLAYING");
  params->SetStreamSession(session.ptr);
  params->SetSessionId(id);
  Held<AudioQuality> quality(new AudioQuality());
  quality->SetMediaFormat("G711");
  params->SetAudioQuality(quality.ptr);
  return params;
}

// Records what the audio object asks of its tile; the video is the tile's own business.
class AudioTile : public CVideoWidget {
 public:
  explicit AudioTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}
  bool CreateAudioStream() override {
    calls.emplace_back("CreateAudioStream");
    return true;
  }
  void PlayAudioOnly() override { calls.emplace_back("PlayAudioOnly"); }
  void StopStreaming() override { calls.emplace_back("StopStreaming"); }
  // Only the flag: the tile's own current-tile work is not under test here.
  void MakeCurrent(bool current) {
    IZtMediaWidget::SetCurrent(current);  // NOLINT(bugprone-parent-virtual-call): the flag alone
  }
  std::vector<std::string> calls;
};

class VideoTileAudioTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    // The played case runs only as the child of its parent case: no bench for it otherwise.
    if (std::getenv(kAudioChildVariable) == nullptr &&
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) == kAudioChildCase)
      GTEST_SKIP() << "run by TheDevicesG711ReachesTheSoundDevice";
    StartRoad(ZT_VIDEOTILE_AUDIO_CATALOGUE, STR_AUDIOOUTPUT_AGENT);
    if (IsSkipped() || HasFatalFailure()) return;
    ScriptBoard::Instance().Clear();
    device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
    backup = std::make_unique<COnlineDeviceObj>(device->GetUdn(), QString(), ZtStringMap(), ZtStringMap());
    backup->SetURLBase(device->GetURLBase());
    backup->SetState(ONLINE);
    backup->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
    cell = std::make_unique<QFrame>();
    tile = std::make_unique<AudioTile>(cell.get());
    tile->MakeCurrent(true);
    audio = CVideoWidgetTestAccess::Audio(tile.get());
    ASSERT_NE(audio, nullptr);
  }
  void TearDown() override {
    tile.reset();
    cell.reset();
    backup.reset();
    guiagenttest::BenchRoad::TearDown();
  }

  // The AudioOutput actions since the last call.
  std::vector<Recorded> Sent() {
    std::vector<Recorded> sent;
    for (Recorded& r : TakeRecords()) {
      if (r.type == "AudioOutput") sent.push_back(r);
    }
    return sent;
  }
  static void ScriptQuery(const char* format) {
    Held<StreamCatalog> reply(AudioCatalog(format));
    ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", ChildrenXml(*reply.ptr)}}});
  }
  static void ScriptConnect(const char* id) {
    Held<StreamParameters> reply(Granted(id));
    ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", ChildrenXml(*reply.ptr)}}});
  }
  bool WaitState(State state) {
    return GuiTestHost::WaitFor([&] { return audio->GetAudioState() == state; }, 20);
  }
  // Runs the replies until the bench holds `count` records and the audio object is idle again.
  std::vector<Recorded> SettleAfter(size_t count) {
    EXPECT_TRUE(GuiTestHost::WaitFor(
        [&] {
          return ScriptBoard::Instance().Records().size() >= count &&
                 audio->GetAudioState() == State::AUDIO_STATE_UNKNOWN;
        },
        20));
    GuiTestHost::RunPostedEvents();
    return Sent();
  }
  // Delivers `e` to the audio object as the sink would.
  void Deliver(QEvent* e) {
    ZtMediaEvents::Post(audio, e);
    GuiTestHost::RunPostedEvents();
  }

  // Made once the road made the application.
  std::unique_ptr<QFrame> cell;
  std::unique_ptr<COnlineDeviceObj> backup;
  std::unique_ptr<AudioTile> tile;
  CAudioOutputMedia* audio = nullptr;
};

TEST_F(VideoTileAudioTest, AG711FirstStreamIsConnectedOnALocalTransportPlayedByTheTileAndDisconnectedOnce) {
  ScriptQuery("G711");
  ScriptConnect("audio-1");
  ASSERT_EQ(audio->Init(device.get(), tile.get(), backup.get(), nullptr), 1);
  // A second start while the query is out does nothing.
  EXPECT_EQ(audio->Init(device.get(), tile.get(), backup.get(), nullptr), 0);
  ASSERT_TRUE(WaitState(State::AUDIO_STATE_PLAY_CALLED));
  EXPECT_EQ(tile->calls, (std::vector<std::string>{"CreateAudioStream", "PlayAudioOnly"}));
  EXPECT_TRUE(audio->IsConnected());
  EXPECT_FALSE(audio->IsConnecting());
  EXPECT_EQ(audio->GetSessionId().toStdString(), "audio-1");
  EXPECT_EQ(tile->GetAudioSessionId().toStdString(), "audio-1");

  std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].action, "Query");
  EXPECT_EQ(sent[1].action, "Connect");
  ASSERT_FALSE(sent[1].raw.empty());
  // The request names this host's RTP port and asks the device to send from its own address.
  EXPECT_NE(sent[1].raw[0].find("rtp://"), std::string::npos) << sent[1].raw[0];
  EXPECT_NE(sent[1].raw[0].find("G711"), std::string::npos) << sent[1].raw[0];

  // A tile that is no longer current keeps no audio: the session goes, once.
  tile->MakeCurrent(false);
  const RK_UINT32 before = audio->GetAsyncId();
  EXPECT_EQ(audio->StartStreaming(), 0);
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_UNKNOWN);
  EXPECT_EQ(audio->GetAsyncId(), before + 1);
  EXPECT_FALSE(audio->hasDevice());
  audio->StopStreaming();
  ASSERT_TRUE(ScriptBoard::Instance().WaitRecords(3, 20));
  GuiTestHost::RunPostedEvents();
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "Disconnect");
  ASSERT_FALSE(sent[0].raw.empty());
  EXPECT_NE(sent[0].raw[0].find("audio-1"), std::string::npos) << sent[0].raw[0];
  EXPECT_EQ(Held<StreamParameters>(device->GetAudioStreamParameters())->GetStreamState(), "INVALID");
  EXPECT_EQ(audio->GetSessionId(), QString());
  // The video was never the audio's to stop.
  EXPECT_EQ(std::count(tile->calls.begin(), tile->calls.end(), "StopStreaming"), 0);
}

TEST_F(VideoTileAudioTest, NoUsableAudioTriesTheBackupOnceThenStopsWithTheVideoUntouched) {
  struct Case {
    const char* name;
    const char* format;  // none: an empty catalog
    bool withBackup;
    size_t queries;
  };
  const Case cases[] = {
      {"another format, with backup", "AAC", true, 2},
      {"empty catalog, with backup", nullptr, true, 2},
      {"another format, no backup", "G.711", false, 1},
      {"empty catalog, no backup", nullptr, false, 1},
  };
  size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptQuery(c.format);
    ASSERT_EQ(audio->Init(device.get(), tile.get(), c.withBackup ? backup.get() : nullptr, nullptr), 1);
    asked += c.queries;
    const std::vector<Recorded> sent = SettleAfter(asked);
    ASSERT_EQ(sent.size(), c.queries);
    for (const Recorded& r : sent) EXPECT_EQ(r.action, "Query");
    EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_UNKNOWN);
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_TRUE(tile->calls.empty());
  }
}

TEST_F(VideoTileAudioTest, RepliesAreTakenOnlyWithTheCurrentNumberInTheStateThatAwaitsThem) {
  // The query is held: the replies below are the test's own.
  ScriptBoard::Instance().Script("Query", Row{{}, 0, 0, 0, true});
  ASSERT_EQ(audio->Init(device.get(), tile.get(), nullptr, nullptr), 1);
  ASSERT_EQ(audio->GetAudioState(), State::AUDIO_STATE_QUERY);
  const RK_UINT32 id = audio->GetAsyncId();

  // A connect reply while querying, and a query reply of another number, change nothing; the
  // catalog's reference goes with the dropped event.
  Held<StreamCatalog> catalog(AudioCatalog("G711"));
  Held<StreamParameters> granted(Granted("x"));
  Deliver(new CAudioOutConnect(granted.ptr, id));
  Deliver(new CAudioOutQuery(catalog.ptr, id + 1));
  Deliver(new CAudioOutQuery(catalog.ptr, id - 1));
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_QUERY);
  EXPECT_EQ(catalog->AddRef(1), 2);
  catalog->Release(-1);
  // A failure of another number neither.
  Deliver(new CActionFailed(id + 1, QStringLiteral("Query")));
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_QUERY);

  // The current number's failure stops, and a late reply of the old number is dropped.
  Deliver(new CActionFailed(id, QStringLiteral("Query")));
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_UNKNOWN);
  EXPECT_EQ(audio->GetAsyncId(), id + 1);
  Deliver(new CAudioOutQuery(catalog.ptr, id));
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_UNKNOWN);
  ScriptBoard::Instance().Release();
  GuiTestHost::RunPostedEvents();
  for (const Recorded& r : Sent()) EXPECT_NE(r.action, "Connect");
  EXPECT_TRUE(tile->calls.empty());
}

TEST_F(VideoTileAudioTest,
       InitNeedsAnIdleObjectADeviceOfferingTheServiceAndGivesTheVideoAgentOnlyToItsDevice) {
  COnlineDeviceObj silent(QStringLiteral("uuid:no-audio"), QString(), ZtStringMap(), ZtStringMap());
  EXPECT_EQ(audio->Init(nullptr, tile.get(), backup.get(), nullptr), 0);
  EXPECT_EQ(audio->Init(&silent, tile.get(), nullptr, nullptr), 0);
  EXPECT_TRUE(Sent().empty());

  // Which device agent reaches the agents: recorded by a stand-in query.
  class Recording : public CAudioOutputMedia {
   public:
    RK_BOOL QueryPrivate(DeviceAgent* agent) override {
      agents.push_back(agent);
      return answer;
    }
    std::vector<DeviceAgent*> agents;
    RK_BOOL answer = 1;
  };
  int marker = 0;
  auto* videoAgent = reinterpret_cast<DeviceAgent*>(&marker);
  COnlineDeviceObj other(QStringLiteral("uuid:other-camera"), QString(), ZtStringMap(), ZtStringMap());
  other.AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
  {
    Recording same;
    EXPECT_EQ(same.Init(device.get(), tile.get(), backup.get(), videoAgent), 1);
    EXPECT_EQ(same.agents, (std::vector<DeviceAgent*>{videoAgent}));
  }
  {
    Recording elsewhere;
    EXPECT_EQ(elsewhere.Init(device.get(), tile.get(), &other, videoAgent), 1);
    EXPECT_EQ(elsewhere.agents, (std::vector<DeviceAgent*>{nullptr}));
  }
  {
    // A device whose query cannot go out hands over to the backup, with the backup's agent.
    Recording failing;
    failing.answer = 0;
    EXPECT_EQ(failing.Init(device.get(), tile.get(), &other, videoAgent), 0);
    EXPECT_EQ(failing.agents, (std::vector<DeviceAgent*>{nullptr, videoAgent}));
    EXPECT_EQ(failing.GetDevice(), &other);
  }
}

TEST_F(VideoTileAudioTest, TheNumberWrapsFromTheLargestValueToOneNeverZero) {
  CAudioOutputMediaTestAccess::SetAsyncId(audio, 0xFFFFFFFEu);
  audio->StopStreaming();
  EXPECT_EQ(audio->GetAsyncId(), 0xFFFFFFFFu);
  audio->StopStreaming();
  EXPECT_EQ(audio->GetAsyncId(), 1u);
  audio->StopStreaming();
  EXPECT_EQ(audio->GetAsyncId(), 2u);
}

TEST_F(VideoTileAudioTest, TheStreamIsRecordedWhenItsStartIsNeitherEmptyNorNow) {
  struct Case {
    const char* start;
    RK_BOOL playback;
  };
  for (const Case& c : {Case{"NOW", 0}, Case{"", 0}, Case{"2026-12-20T10:00:00Z", 1}, Case{"now", 1}}) {
    SCOPED_TRACE(c.start);
    Held<StreamParameters> params(new StreamParameters());
    Held<StreamSession> session(new StreamSession());
    session->SetStartTime(c.start);
    params->SetStreamSession(session.ptr);
    device->SetStreamParameters(params.ptr);
    audio->SetDevice(device.get());
    EXPECT_EQ(audio->CheckMode(), 1);
    EXPECT_EQ(audio->IsPlayback(), c.playback);
  }
  audio->SetDevice(nullptr);
  EXPECT_EQ(audio->CheckMode(), 0);
}

TEST_F(VideoTileAudioTest, AnErrorIsReadAgainAfterTheWaitAndOtherThreadsReadTheStateWhileRepliesRun) {
  CAudioOutputMedia::SetErrorRecheckMsForTesting(30);
  CAudioOutputMediaTestAccess::SetState(audio, State::AUDIO_STATE_ERROR);
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(tile->IsAudioConnecting());
  EXPECT_GE(timer.elapsed(), 30);
  // The fallback's query, seen after the wait.
  std::thread fallback([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CAudioOutputMediaTestAccess::SetState(audio, State::AUDIO_STATE_QUERY);
  });
  EXPECT_TRUE(tile->IsAudioConnecting());
  fallback.join();
  CAudioOutputMediaTestAccess::SetState(audio, State::AUDIO_STATE_UNKNOWN);

  // The console's device waits for the audio from its own thread while the replies run here.
  ScriptQuery("G711");
  ScriptConnect("audio-2");
  std::atomic<bool> done{false};
  std::atomic<int> connectingSeen{0};
  std::thread console([&] {
    while (!done.load()) {
      if (tile->IsAudioConnecting()) connectingSeen.fetch_add(1);
      tile->WaitForAudioToConnect(100);
      (void)tile->IsAudioConnected();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  ASSERT_EQ(audio->Init(device.get(), tile.get(), nullptr, nullptr), 1);
  const bool played = WaitState(State::AUDIO_STATE_PLAY_CALLED);
  done.store(true);
  console.join();
  CAudioOutputMedia::SetErrorRecheckMsForTesting(100);
  EXPECT_TRUE(played);
  EXPECT_TRUE(tile->IsAudioConnected());
  EXPECT_EQ(tile->WaitForAudioToConnect(250), 0);
  audio->StopStreaming();
}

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
