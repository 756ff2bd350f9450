// AVPlayerControlTest.cpp: the player's stream control on the shared display: a recorded stream's commands
// reach the bench's scripted StreamControl service before its pipelines, the end and the loss of a stream
// reach the tile once, sync groups carry every command to their members, and a rebuild, a freeze and a
// stop of all act on the pipelines that draw.
// The bench first: its header uses names that Qt's keywords would take.
#include "AgentBench/AgentBench.h"

#include "System/AVPlayer.h"
#include "System/AVPlayerEvents.h"
#include "System/AudioQuality.h"
#include "System/Factory.h"
#include "System/MediaQuality.h"
#include "System/StreamControlAgent.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "System/ZtRtpPort.h"

#include "ControlTile.h"
#include "GuiTesting/GuiTestHost.h"
#include "PeerProcess.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"
#include "PlayerBoard.h"
#include "SdkTestSupport.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using rtsptest::PeerProcess;

namespace {

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
constexpr const char* kSession = "rec-1";
constexpr const char* kStartTime = "2026-03-04T05:06:07Z";

CZtAutoRef<StreamParameters> Granted(const std::string& url, bool recorded) {
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  CZtAutoRef<StreamSession> session(new StreamSession(), 0);
  session->SetTransportURL(url.c_str());
  if (recorded) {
    session->SetSessionId(kSession);
    session->SetStartTime(kStartTime);
  }
  params->SetStreamSession(session.Raw());
  CZtAutoRef<VideoQuality> quality(new VideoQuality(), 0);
  quality->SetMediaFormat("H.264");
  params->SetMediaQuality(quality.Raw());
  return params;
}

/// The audio of a recording of session `sessionId`, sent to `url`.
CZtAutoRef<StreamParameters> RecordedAudio(const std::string& url, const char* sessionId) {
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
  CZtAutoRef<StreamSession> session(new StreamSession(), 0);
  session->SetTransportURL(url.c_str());
  session->SetSessionId(sessionId);
  session->SetStartTime(kStartTime);
  params->SetStreamSession(session.Raw());
  CZtAutoRef<AudioQuality> quality(new AudioQuality(), 0);
  quality->SetMediaFormat("G711");
  params->SetMediaQuality(quality.Raw());
  return params;
}

/// The player from the fixture catalogue, a board with native render surfaces, SimRtspServer started by
/// the case; with `bench`, the agents' bench and its StreamControl agent first, since the bench moves
/// the process into a network of its own where the server must then run too.
class AVPlayerControlTest : public ::testing::Test {
 protected:
  void Open(bool bench) {
    GUI_APP_OR_SKIP();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
    if (bench) {
      ASSERT_TRUE(m_bench.Start()) << m_bench.error;
      m_device = CZtAutoRef<DeviceAgent>(m_bench.NewDeviceAgent(), 0);
      ASSERT_TRUE(m_device.IsEmpty() == 0);
      m_service = CZtAutoRef<ServiceAgent>(m_device->GetServiceAgent(agenttest::kStreamType), 0);
      ASSERT_TRUE(m_service.IsEmpty() == 0);
      m_agent = static_cast<StreamControlAgent*>(m_service.Raw());
      m_agent->SetUserID("op-7");
    }
    m_player = OpenPlayer(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    ASSERT_NE(m_player, nullptr);
    m_board = std::make_unique<QWidget>();
    m_board->setGeometry(0, 0, 800, 600);
    for (int i = 0; i < 2; ++i) {
      m_surfaces.push_back(AddRenderSurface(m_board.get(), QRect(400 * i, 0, 400, 300)));
    }
    m_board->show();
    GuiTestHost::WaitFor([&] { return m_surfaces[1]->isVisible(); }, 5);
  }
  void Serve(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {SIM_RTSP_SERVER, "--port", "0"};
    argv.insert(argv.end(), args.begin(), args.end());
    m_server = std::make_unique<PeerProcess>(argv);
    std::string line;
    ASSERT_TRUE(m_server->WaitFor("PORT ", 60000, &line)) << "SimRtspServer did not start";
    m_base = "rtsp://127.0.0.1:" + line.substr(5) + "/";
  }
  void TearDown() override {
    m_streams.clear();
    m_server.reset();
    if (m_player != nullptr) m_player->Release(-1);
    m_board.reset();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  /// A playing stream of `mount` on surface `surface`, its events to `tile`.
  IAVStream* Start(const std::string& mount, int surface, ControlTile* tile, bool recorded) {
    CZtAutoRef<StreamParameters> granted = Granted(m_base + mount, recorded);
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateVideoStreamParams(nullptr, recorded ? m_agent : nullptr, granted.Raw(), nullptr,
                                          m_surfaces[static_cast<size_t>(surface)], tile,
                                          AVPLAYER::kVideoPipelineId),
        0);
    CZtAutoRef<IAVStream> stream(m_player->CreateAVStream(), 0);
    stream->AddAsActive(params.Raw());
    stream->Resize(0, 0, 320, 240);
    stream->Play(1.0F);
    m_streams.push_back(stream);
    return stream.Raw();
  }
  /// Added to `stream`: the audio of a recording of session `sessionId`, from a port of its own, its
  /// events to `tile`.
  void AddRecordedAudio(IAVStream* stream, const char* sessionId, ControlTile* tile) {
    auto port = std::make_unique<CZtRtpPort>();
    ASSERT_NE(port->AllocatePort(), 0);
    CZtAutoRef<StreamParameters> granted =
        RecordedAudio("rtp://127.0.0.1:" + std::to_string(port->Port()), sessionId);
    m_ports.push_back(std::move(port));
    CZtAutoRef<IAVStreamParams> params(
        m_player->CreateAudioStreamParams(nullptr, m_agent, granted.Raw(), nullptr, tile,
                                          AVPLAYER::kAudioPipelineId),
        0);
    stream->Add(params.Raw());
    ASSERT_TRUE(stream->HasVideoAndAudioPipelines());
  }
  /// The StreamControl actions since the last call.
  std::vector<Recorded> Sent() {
    std::vector<Recorded> all = ScriptBoard::Instance().Records();
    std::vector<Recorded> fresh;
    for (size_t i = m_seen; i < all.size(); ++i)
      if (all[i].type == "StreamControl") fresh.push_back(all[i]);
    m_seen = all.size();
    return fresh;
  }
  static std::string Arg(const Recorded& r, const char* name) {
    for (const auto& a : r.args)
      if (a.first == name) return a.second;
    return "<none>";
  }

  agenttest::AgentBench m_bench;
  CZtAutoRef<DeviceAgent> m_device;
  CZtAutoRef<ServiceAgent> m_service;
  StreamControlAgent* m_agent = nullptr;
  std::unique_ptr<PeerProcess> m_server;
  std::vector<std::unique_ptr<CZtRtpPort>> m_ports;
  std::string m_base;
  IAVPlayer* m_player = nullptr;
  std::unique_ptr<QWidget> m_board;
  std::vector<QWidget*> m_surfaces;
  std::vector<CZtAutoRef<IAVStream>> m_streams;
  size_t m_seen = 0;
};

TEST_F(AVPlayerControlTest, RecordedCommandsReachTheServiceWithTheirArgumentsBeforeThePipeline) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  IAVStream* stream = Start("cam", 0, &tile, true);
  ASSERT_TRUE(Moves(tile));
  const TIME_INFO at{1767323045, 0, 0, 0};  // 2026-01-02T03:04:05Z
  QString seekTo = QStringLiteral("2026-01-02T03:04:05Z");
  const struct {
    const char* name;
    std::function<void()> call;
    std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>> sent;
  } kCases[] = {
      {"Play(2.0)", [&] { stream->Play(2.0F); }, {{"Play", {{"speed", "2"}, {"maxBytes", "0"}}}}},
      {"Pause", [&] { stream->Pause(1); }, {{"Pause", {}}}},
      {"Reverse(1.0)", [&] { stream->Reverse(1.0F); }, {{"Reverse", {{"speed", "1"}}}}},
      {"Seek", [&] { stream->Seek(&seekTo); }, {{"Seek", {{"startTime", "2026-01-02T03:04:05Z"}}}}},
      {"SeekAndPlay",
       [&] { stream->SeekAndPlay(&seekTo); },
       {{"Seek", {{"startTime", "2026-01-02T03:04:05Z"}}}, {"Play", {{"speed", "1"}}}}},
      {"FrameAdvance", [&] { stream->FrameAdvance(); }, {{"FrameAdvance", {}}}},
      {"FrameReverse", [&] { stream->FrameReverse(); }, {{"FrameReverse", {}}}},
      {"SeekPreviousEvent",
       [&] { stream->SeekPreviousEvent(&at, 0); },
       {{"SeekEvent", {{"next", "0"}, {"timeStamp", "2026-01-02T03:04:05Z"}}}}},
      {"SeekNextEvent",
       [&] { stream->SeekNextEvent(&at, 0); },
       {{"SeekEvent", {{"next", "1"}, {"timeStamp", "2026-01-02T03:04:05Z"}}}}},
      {"MarkEvent",
       [&] { stream->MarkEvent(&at); },
       {{"MarkEvent", {{"mark", "MarkRecord"}, {"timeStamp", "2026-01-02T03:04:05Z"}}}}},
  };
  Sent();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_THROW(c.call());
    const std::vector<Recorded> sent = Sent();
    ASSERT_EQ(sent.size(), c.sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].action, c.sent[i].first);
      EXPECT_EQ(Arg(sent[i], "sessionId"), kSession);
      EXPECT_EQ(sent[i].userID, "op-7");
      for (const auto& a : c.sent[i].second) EXPECT_EQ(Arg(sent[i], a.first), a.second) << a.first;
    }
  }
  // The local pipeline followed: paused, then running again.
  stream->Pause(0);
  EXPECT_TRUE(Stalls(tile));
  stream->Play(1.0F);
  EXPECT_TRUE(Moves(tile));
}

// The audio and the video of one recording play in one session of the recorder: a command reaches
// it once. Audio of another session is told on its own.
TEST_F(AVPlayerControlTest, AudioAndVideoOfOneRecordingTellTheirSessionOnce) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  IAVStream* stream = Start("cam", 0, &tile, true);
  ASSERT_TRUE(Moves(tile));
  const struct {
    const char* audioSession;
    std::vector<std::string> told;
  } kCases[] = {{kSession, {kSession}}, {"rec-2", {kSession, "rec-2"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.audioSession);
    ASSERT_NO_FATAL_FAILURE(AddRecordedAudio(stream, c.audioSession, &tile));  // in place of the one before
    Sent();
    // Played first: the added audio pipeline has not run yet.
    for (const char* action : {"Play", "Pause"}) {
      SCOPED_TRACE(action);
      if (std::string(action) == "Pause") {
        stream->Pause(1);
      } else {
        stream->Play(1.0F);
      }
      std::vector<std::string> told;
      for (const Recorded& r : Sent()) {
        EXPECT_EQ(r.action, action);
        told.push_back(Arg(r, "sessionId"));
      }
      EXPECT_EQ(told, c.told);
    }
  }
}

// Pause right after an audio pipeline joins a playing stream, before the new pipeline ever ran:
// the audio stays stopped instead of failing the pause, the video stalls, and a play afterwards
// runs both.
TEST_F(AVPlayerControlTest, APauseRightAfterAnAudioPipelineIsAddedLeavesItStopped) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  IAVStream* stream = Start("cam", 0, &tile, true);
  ASSERT_TRUE(Moves(tile));
  ASSERT_NO_FATAL_FAILURE(AddRecordedAudio(stream, kSession, &tile));
  try {
    stream->Pause(1);
  } catch (const CRkException& e) {
    ADD_FAILURE() << "the pause failed: " << e.ToStr("e");
  }
  EXPECT_TRUE(Stalls(tile));
  ASSERT_NO_THROW(stream->Play(1.0F));
  EXPECT_TRUE(Moves(tile));
}

TEST_F(AVPlayerControlTest, AFailingServiceCallThrowsAndLeavesThePipelineAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  IAVStream* stream = Start("cam", 0, &tile, true);
  ASSERT_TRUE(Moves(tile));
  ScriptBoard::Instance().Script("Pause", Row{{}, 803, 803, 0, false, 0});
  EXPECT_THROW(stream->Pause(1), CRkException);
  EXPECT_TRUE(Moves(tile)) << "still running";
  CZtAutoRef<IAVStreamParams> params(stream->GetAVStreamParams(), 0);
  EXPECT_FLOAT_EQ(params->GetLastSpeed(), 1.0F);

  ScriptBoard::Instance().Script("Pause", Row{{}, 0, 0, 0, false, 0});
  stream->Pause(0);
  ASSERT_TRUE(Stalls(tile));
  ScriptBoard::Instance().Script("Play", Row{{}, 803, 803, 0, false, 0});
  EXPECT_THROW(stream->Play(2.0F), CRkException);
  EXPECT_TRUE(Stalls(tile)) << "still paused";
  EXPECT_EQ(params->GetPlayDirection(), AVPLAYER::kForward);
}

TEST_F(AVPlayerControlTest, APositionTheServiceReportsIsPostedOncePerChange) {
  ASSERT_NO_FATAL_FAILURE(Open(true));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  IAVStream* stream = Start("cam", 0, &tile, true);
  ASSERT_TRUE(Moves(tile));
  CZtAutoRef<IAVStreamParams> params(stream->GetAVStreamParams(), 0);
  // A position beyond the four known ones (as a device may send) is not one; 3 is the middle.
  for (const char* unknown : {"4", "-1", "3"}) {
    ScriptBoard::Instance().Script("Play", Row{{{"streamPos", unknown}}, 0, 0, 0, false, 0});
    stream->Play(1.0F);
  }
  ScriptBoard::Instance().Script("Play", Row{{{"streamPos", "0"}}, 0, 0, 0, false, 0});
  stream->Play(1.0F);
  EXPECT_EQ(params->GetStreamPosition(), AVPLAYER::RESPONSE_END_OF_STREAM);
  // A report of the middle is none: the end stays, and the same end again is no change.
  ScriptBoard::Instance().Script("Play", Row{{{"streamPos", "3"}}, 0, 0, 0, false, 0});
  stream->Play(1.0F);
  EXPECT_EQ(params->GetStreamPosition(), AVPLAYER::RESPONSE_END_OF_STREAM);
  ScriptBoard::Instance().Script("Play", Row{{{"streamPos", "0"}}, 0, 0, 0, false, 0});
  stream->Play(1.0F);
  // Back in the middle, as the tile puts it after an end, a position counts again; once.
  AVPLAYER::STREAM_POS middle = AVPLAYER::RESPONSE_MID_OF_STREAM;
  params->SetStreamPosition(middle);
  ScriptBoard::Instance().Script("Play", Row{{{"streamPos", "1"}}, 0, 0, 0, false, 0});
  stream->Play(2.0F);
  stream->Play(2.0F);
  EXPECT_EQ(params->GetStreamPosition(), AVPLAYER::RESPONSE_TAIL_OF_STREAM);
  params->SetStreamPosition(middle);
  stream->Play(2.0F);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.positions.size() >= 3; }, 10));
  GuiTestHost::WaitFor([] { return false; }, 1);
  EXPECT_EQ(tile.positions, (std::vector<AVPLAYER::STREAM_POS>{AVPLAYER::RESPONSE_END_OF_STREAM,
                                                               AVPLAYER::RESPONSE_TAIL_OF_STREAM,
                                                               AVPLAYER::RESPONSE_TAIL_OF_STREAM}));
}

TEST_F(AVPlayerControlTest, TheEndOfARecordingPostsItsPositionOnce) {
  if (access(kFfmpeg, X_OK) != 0) GTEST_SKIP() << "ffmpeg missing";
  ASSERT_NO_FATAL_FAILURE(Open(true));
  zttest::TempDir dir("avplayer-control");
  bool ran = false;
  zttest::RunCommand(
      std::string(kFfmpeg) +
          " -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -t 3 -c:v libx264 -bf 0 "
          "-g 25 -f h264 " +
          dir.Path("clip.h264"),
      &ran);
  ASSERT_TRUE(ran);
  ASSERT_NO_FATAL_FAILURE(Serve({"--file", dir.Path("clip.h264")}));
  ControlTile tile;
  Start("stream", 0, &tile, true);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return !tile.positions.empty(); }, 30))
      << tile.frames << " frames, " << tile.losses << " losses";
  EXPECT_EQ(tile.positions, std::vector<AVPLAYER::STREAM_POS>{AVPLAYER::RESPONSE_END_OF_STREAM});
  EXPECT_GT(tile.frames, 0);
  EXPECT_EQ(tile.losses, 0) << "an end is no loss";
}

TEST_F(AVPlayerControlTest, AKilledServerPostsOneLoss) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  // The receiver logs each report of its silence before it raises it: the case waits for the
  // repeat it must not pass on.
  RkAutoRef<SdkTest::CaptureService> log(new SdkTest::CaptureService, 0);
  MPF_SDK::Log::AddLoggingService("control-test", log.RawPtr());
  MPF_SDK::Log::SetLogState(1);
  MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_ERROR);
  struct Unregister {
    ~Unregister() { MPF_SDK::Log::RemoveLoggingService("control-test"); }
  } unregister;
  const char* const kSilence = "Stopped receiving packets";
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  Start("cam", 0, &tile, false);
  ASSERT_TRUE(Moves(tile));
  m_server.reset();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return tile.losses > 0; }, 30));
  // The receiver repeats its report every time-out while the silence lasts; a loss the player
  // passed on for the repeat reaches the tile soon after it.
  const int reports = log->Count(kSilence);
  EXPECT_TRUE(GuiTestHost::WaitFor([&] { return log->Count(kSilence) > reports; }, 30)) << "no repeat";
  GuiTestHost::WaitFor([&] { return tile.losses > 1; }, 1);
  EXPECT_EQ(tile.losses, 1);
  EXPECT_TRUE(tile.positions.empty());
}

TEST_F(AVPlayerControlTest, TheGroupsControllerReachesEveryMemberAndOneLeaveLeavesTheOtherPlaying) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "a:h264:A", "--mount", "b:h264:B"}));
  CZtAutoRef<IAVSyncGroup> shared(m_player->GetSyncGroup(AVPLAYER::kShared), 0);
  {
    CZtAutoRef<IAVSyncGroup> again(m_player->GetSyncGroup(AVPLAYER::kShared), 0);
    CZtAutoRef<IAVSyncGroup> playback(m_player->GetSyncGroup(AVPLAYER::kSyncPlayback), 0);
    CZtAutoRef<IAVSyncGroup> own(m_player->CreateSyncGroup(), 0);
    EXPECT_EQ(again.Raw(), shared.Raw());
    EXPECT_NE(playback.Raw(), shared.Raw());
    EXPECT_NE(own.Raw(), shared.Raw());
    EXPECT_THROW(m_player->GetSyncGroup(static_cast<AVPLAYER::SYNC_GROUP_TYPE>(2)), CRkException);
  }
  ControlTile tileA;
  ControlTile tileB;
  CZtAutoRef<IAVStream> a(Start("a", 0, &tileA, false), 1);
  CZtAutoRef<IAVStream> b(Start("b", 1, &tileB, false), 1);
  ASSERT_TRUE(Moves(tileA));
  ASSERT_TRUE(Moves(tileB));
  // Only the video and audio flags name pipelines.
  for (RK_UINT16 flags : {0, 4, 7})
    EXPECT_THROW(shared->Join(a.Raw(), 0, 0, flags, 0), CRkException) << flags;
  EXPECT_FALSE(a->IsSynced());
  EXPECT_EQ(shared->Join(a.Raw(), 0, 1, AVPLAYER::kPipelineVideo, 0), 1);
  EXPECT_EQ(shared->Join(b.Raw(), 0, 0, AVPLAYER::kPipelineBoth, 0), 1);
  EXPECT_TRUE(a->IsSynced());
  EXPECT_TRUE(b->IsSynced(AVPLAYER::VIDEO));
  EXPECT_FALSE(b->IsSynced(AVPLAYER::AUDIO));
  EXPECT_TRUE(shared->IsPlaying());

  IAVStream* raw = nullptr;
  EXPECT_EQ(shared->QueryInterface("{00000000-0000-0000-0000-000000000000}", reinterpret_cast<void**>(&raw)),
            0);
  ASSERT_EQ(shared->QueryInterface("1c42f992-3a67-4c62-9f4a-55a4555854c9", reinterpret_cast<void**>(&raw)),
            1);
  CZtAutoRef<IAVStream> controller(raw, 0);
  controller->Pause(0);
  EXPECT_TRUE(Stalls(tileA));
  EXPECT_TRUE(Stalls(tileB));
  EXPECT_FALSE(shared->IsPlaying());
  controller->Play(1.0F);
  EXPECT_TRUE(Moves(tileA));
  EXPECT_TRUE(Moves(tileB));

  EXPECT_EQ(shared->Leave(a.Raw(), 0, AVPLAYER::kPipelineBoth, 0, 0), 1);
  EXPECT_FALSE(a->IsSynced());
  controller->Pause(0);
  EXPECT_TRUE(Stalls(tileB));
  EXPECT_TRUE(Moves(tileA)) << "the stream that left plays on";
  EXPECT_FALSE(shared->IsPlaying());

  // A stream whose holders let it go leaves its group first.
  m_streams.erase(m_streams.begin() + 1);
  b.Clear();
  EXPECT_FALSE(shared->IsPlaying());
  CZtAutoRef<IAVStreamParams> none(controller->GetAVStreamParams(), 0);
  EXPECT_TRUE(none.IsEmpty() != 0) << "no member left";
  // Joining with the restore flag takes the group's last state: paused.
  EXPECT_EQ(shared->Join(a.Raw(), 1, 0, AVPLAYER::kPipelineVideo, 0), 1);
  EXPECT_EQ(shared->Join(a.Raw(), 1, 0, AVPLAYER::kPipelineVideo, 0), 0) << "already in";
  EXPECT_TRUE(Stalls(tileA));
  controller->Play(1.0F);
  EXPECT_TRUE(Moves(tileA));
  // A group's members go with LeaveAll, and play on.
  shared->LeaveAll();
  EXPECT_FALSE(a->IsSynced());
  EXPECT_TRUE(Moves(tileA));
}

TEST_F(AVPlayerControlTest, ReconfigureFreezeAndThePipelineActOnWhatDraws) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  IAVStream* stream = Start("cam", 0, &tile, false);
  ASSERT_TRUE(Moves(tile));
  CZtAutoRef<IAVSyncGroup> group(m_player->CreateSyncGroup(), 0);
  group->Join(stream, 0, 1, AVPLAYER::kPipelineVideo, 0);

  unsigned short flags = AVPLAYER::kPipelineVideo;
  EXPECT_EQ(stream->Reconfigure(flags), AVPLAYER::kReconfigurePending);
  RK_UINT32 answer = AVPLAYER::kReconfigurePending;
  GuiTestHost::WaitFor(
      [&] {
        answer = group->ReconfigureStream(stream, flags);
        return answer == 0;
      },
      30);
  EXPECT_EQ(answer, 0u);
  EXPECT_TRUE(Moves(tile)) << "the rebuilt pipeline draws";
  EXPECT_TRUE(stream->IsSynced(AVPLAYER::VIDEO));

  stream->Freeze(AVPLAYER::kPipelineVideo);
  EXPECT_EQ(stream->IsFrozen(AVPLAYER::VIDEO), 1);
  EXPECT_TRUE(Stalls(tile));
  EXPECT_TRUE(stream->IsSynced(AVPLAYER::VIDEO)) << "frozen, still in the group";
  stream->Thaw(AVPLAYER::kPipelineVideo);
  EXPECT_EQ(stream->IsFrozen(AVPLAYER::VIDEO), 0);
  EXPECT_TRUE(Moves(tile));

  EXPECT_EQ(stream->GetAVMPFPipelineByMediaType(AVPLAYER::AUDIO), nullptr);
  CZtAutoRef<IAVMPFPipeline> pipeline(stream->GetAVMPFPipelineByMediaType(AVPLAYER::VIDEO), 0);
  ASSERT_TRUE(pipeline.IsEmpty() == 0);
  pipeline->Pause();
  EXPECT_TRUE(Stalls(tile));
  pipeline->Run(1.0F);
  EXPECT_TRUE(Moves(tile));
  group->LeaveAll();
}

// A tile hidden by a full screen leaves its group frozen; shown again, it rejoins, and only the
// pipelines that rejoin draw again.
TEST_F(AVPlayerControlTest, AFrozenStreamDrawsAgainOnceItRejoinsAGroup) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  IAVStream* stream = Start("cam", 0, &tile, false);
  ASSERT_TRUE(Moves(tile));
  CZtAutoRef<IAVSyncGroup> group(m_player->CreateSyncGroup(), 0);
  ASSERT_EQ(group->Join(stream, 0, 1, AVPLAYER::kPipelineVideo, 0), 1);
  group->Leave(stream, 0, AVPLAYER::kPipelineVideo, AVPLAYER::kPipelineBoth, 0);
  EXPECT_EQ(stream->IsFrozen(AVPLAYER::VIDEO), 1);
  EXPECT_TRUE(Stalls(tile));
  EXPECT_EQ(group->Join(stream, 1, 1, AVPLAYER::kPipelineVideo, 0), 1);
  EXPECT_EQ(stream->IsFrozen(AVPLAYER::VIDEO), 0);
  EXPECT_TRUE(Moves(tile));
  group->LeaveAll();
}

TEST_F(AVPlayerControlTest, StopAllStopsEveryStream) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "a:h264:A", "--mount", "b:h264:B"}));
  ControlTile tileA;
  ControlTile tileB;
  IAVStream* a = Start("a", 0, &tileA, false);
  IAVStream* b = Start("b", 1, &tileB, false);
  ASSERT_TRUE(Moves(tileA));
  ASSERT_TRUE(Moves(tileB));
  m_player->StopAll();
  EXPECT_FALSE(a->HasPipelineType(AVPLAYER::VIDEO));
  EXPECT_FALSE(b->HasPipelineType(AVPLAYER::VIDEO));
  const int seenA = tileA.frames;
  const int seenB = tileB.frames;
  GuiTestHost::WaitFor([] { return false; }, 1);
  EXPECT_EQ(tileA.frames, seenA) << "no event after the stop";
  EXPECT_EQ(tileB.frames, seenB);
}

TEST_F(AVPlayerControlTest, ThePlayersLastReleaseStopsWhatIsStillAlive) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  ASSERT_NO_FATAL_FAILURE(Serve({"--mount", "cam:h264:Camera"}));
  ControlTile tile;
  CZtAutoRef<IAVStream> kept(Start("cam", 0, &tile, false), 1);
  ASSERT_TRUE(Moves(tile));
  CZtAutoRef<IAVSyncGroup> group(m_player->CreateSyncGroup(), 0);
  ASSERT_EQ(group->Join(kept.Raw(), 0, 1, AVPLAYER::kPipelineVideo, 0), 1);
  m_streams.clear();
  m_player->Release(-1);
  m_player = nullptr;
  // The factory's reference is the last: the framework is freed and the library unloaded now, with
  // a stream and a group still held. Their pipelines must have stopped first, or the media threads
  // would run on in freed code.
  CFactory::Instance()->UnloadAll();
  const int seen = tile.frames;
  GuiTestHost::WaitFor([] { return false; }, 2);
  EXPECT_EQ(tile.frames, seen) << "no event after the player went";
  // Their code went with the library: a tile releases its objects before the player, this case
  // cannot release them after it.
  kept.Raw() = nullptr;
  group.Raw() = nullptr;
}

}  // namespace
