// VideoTileAudioTest.cpp: a current tile's audio object on the agents' bench, whose scripted
// AudioOutput service answers: the first stream connected only when it is "G711", on a local RTP
// transport, then handed to the tile; a device without usable audio falls back once and stops
// with the video untouched; replies taken only with the current transaction number and in the
// state that awaits them; the number wrapping to 1; the recorded-stream test; the console device's
// reads of the audio state from its own threads while the GUI thread runs the replies.
// The bench before any Qt header: it names a variable as Qt names a keyword.
#include "VideoTileAudioBench.h"

#include "VideoWidgetMessages.h"

#include "System/DataStore.h"
#include "ZtTesting/TempDir.h"

#include <sys/stat.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace audiotest;  // NOLINT(google-build-using-namespace): the fixture's own names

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
  ReleaseHeld();
  GuiTestHost::RunPostedEvents();
  for (const Recorded& r : Sent()) EXPECT_NE(r.action, "Connect");
  EXPECT_TRUE(tile->calls.empty());
}

// While connecting, a connect reply of another number is dropped and the stream is not played; the
// current number's is taken.
TEST_F(VideoTileAudioTest, AConnectReplyIsTakenOnlyWithTheCurrentNumber) {
  ScriptQuery("G711");
  // The connect is held: the replies below are the test's own.
  ScriptBoard::Instance().Script("Connect", Row{{}, 0, 0, 0, true});
  ASSERT_EQ(audio->Init(device.get(), tile.get(), nullptr, nullptr), 1);
  ASSERT_TRUE(WaitState(State::AUDIO_STATE_CONNECTING));
  const RK_UINT32 id = audio->GetAsyncId();
  Held<StreamParameters> granted(Granted("late"));
  Deliver(new CAudioOutConnect(granted.ptr, id - 1));
  Deliver(new CAudioOutConnect(granted.ptr, id + 1));
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_CONNECTING);
  EXPECT_TRUE(tile->calls.empty());
  Held<StreamParameters> current(Granted("audio-1"));
  Deliver(new CAudioOutConnect(current.ptr, id));
  EXPECT_NE(audio->GetAudioState(), State::AUDIO_STATE_CONNECTING);
  EXPECT_FALSE(tile->calls.empty()) << "the granted stream goes to the tile";
  ReleaseHeld();
  audio->StopStreaming();
  GuiTestHost::RunPostedEvents();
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
  // The fallback's query, seen after the wait: the GUI thread sets it once the error was read, and
  // the wait begins only when it has, however late that thread runs, so that only the read after
  // the wait can see it.
  static CAudioOutputMedia* fallingBack;
  fallingBack = audio;
  CAudioOutputMedia::SetErrorRecheckHookForTesting([] {
    std::thread([] { CAudioOutputMediaTestAccess::SetState(fallingBack, State::AUDIO_STATE_QUERY); }).join();
  });
  EXPECT_TRUE(tile->IsAudioConnecting());
  CAudioOutputMedia::SetErrorRecheckHookForTesting(nullptr);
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

// The tile's own start of its audio, with the fixture device manager granting the audio right on
// the bench device to the operator logged on.
class VideoTileInitAudioTest : public VideoTileAudioTest {
 protected:
  static void SetUpTestSuite() {
    static zttest::TempDir dir;
    const std::string script =
        dir.Write("script",
                  "credential tileop secret 23 en\n"
                  "grant 23 urn:schemas-varno-com#action#Camera#AudioOutput#Connect\n");
    // The engine reads only a script no one else may read or write.
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
  }
  void SetUp() override {
    VideoTileAudioTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GuiTestHost::SetDMAnswer(1);
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("tileop"), QStringLiteral("secret")));
    CVideoWidgetTestAccess::SetAudioDevice(tile.get(), device->Clone());
    tile->SetActive(true);
    ScriptBoard::Instance().Script("Query", Row{{}, 0, 0, 0, true});
  }
};

TEST_F(VideoTileInitAudioTest, OnlyTheCurrentActiveTileWithAudioOnAndTheRightStartsItsAudio) {
  struct Case {
    const char* name;
    bool current;
    bool active;
    int enabled;
    bool granted;
  };
  const Case refused[] = {
      {"not current", false, true, 1, true},
      {"not active", true, false, 1, true},
      {"audio off", true, true, 0, true},
      {"no audio right", true, true, 1, false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    tile->MakeCurrent(c.current);
    tile->SetActive(c.active);
    tile->MetaData().SetAudioEnabled(c.enabled);
    GuiTestHost::SetDMAnswer(c.granted ? 1 : 0);
    if (!c.granted) CDataStore::Instance()->Logout();
    EXPECT_FALSE(tile->InitAudio(nullptr));
    EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_UNKNOWN);
    if (!c.granted) {
      GuiTestHost::SetDMAnswer(1);
      ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("tileop"), QStringLiteral("secret")));
    }
  }
  EXPECT_TRUE(Sent().empty());

  tile->MakeCurrent(true);
  tile->SetActive(true);
  tile->MetaData().SetAudioEnabled(1);
  EXPECT_TRUE(tile->InitAudio(nullptr));
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_QUERY);
  ASSERT_TRUE(ScriptBoard::Instance().WaitRecords(1, 20));
  ReleaseHeld();
  audio->StopStreaming();
}

TEST_F(VideoTileInitAudioTest, TheAudioTimerAsksTheTileThroughItsOwnEventLoop) {
  // What reaches the tile's dispatch, seen before it.
  class Watch : public QObject {
   public:
    bool eventFilter(QObject* /*watched*/, QEvent* e) override {
      if (static_cast<int>(e->type()) == VideoTileEvent::kGenericMsg)
        actions.push_back(static_cast<CGenericMsg*>(e)->m_nAction);
      return false;
    }
    std::vector<int> actions;
  } watch;
  tile->installEventFilter(&watch);
  tile->InitAudioTimerSlot();
  EXPECT_TRUE(watch.actions.empty()) << "posted, not sent";
  GuiTestHost::RunPostedEvents();
  tile->removeEventFilter(&watch);
  EXPECT_EQ(watch.actions, (std::vector<int>{ZT_GENERIC_AUDIO}));
}

}  // namespace
