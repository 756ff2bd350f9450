// VideoTileTeardownTest.cpp: the tile's teardown in its depths, counted (no stream, agent or
// reference left), the transaction number, the restart and the reconnection from the kept device
// agent, the device notices for the tile's own UDN only, the drop check of cameras and recorders,
// the text describing the stream, the current tile's audio and set-current timer, and the overlay
// and analytics switches. The operator is logged in through the fixture device manager; the player
// and the overlay renderer are stand-ins recording what the tile asks of them.
#include "VideoWidget.h"

#include "RecordingPlayer.h"
#include "RecordingSyncGroup.h"
#include "VideoTileFakes.h"
#include "ZtRender.h"

#include "GuiStreamControlAg.h"
#include "GuiVideoOutputAg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DeviceEvents.h"
#include "System/InfoBar.h"
#include "System/Factory.h"
#include "System/RemoteUiMonitor.h"
#include "System/RkThrow.h"
#include "System/StreamControlAgent.h"
#include "System/Utility.h"
#include "System/VideoOutputAgent.h"
#include "System/ZtPopupMenu.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// These UDNs are told apart by the grants that SetUpTestSuite writes. The first camera may connect
// video and audio; kOtherUdn appears in no grant, so it serves both as a foreign device and as a
// camera without rights. The first recorder has the recorder's video right, and the second is
// listed under the camera's action instead.
constexpr const char* kCameraUdn = "uuid:cam-teardown";
constexpr const char* kOtherUdn = "uuid:cam-other";
constexpr const char* kRecorderUdn = "uuid:nvr-granted";
constexpr const char* kUngrantedRecorderUdn = "uuid:nvr-refused";
constexpr const char* kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder";
// Has to match the plugin name in the catalogue that SetUpTestSuite writes, since the tests pick
// the renderer by this name through the data store.
constexpr const char* kRenderer = "VideoTileTestOverlayRenderer";

// The player the stand-in forwards to: pipelines for every stream, on the recording stream.
class TeardownPlayer : public video_tile_test::HostPlayer {
 public:
  // The parameters are a member of this player, so each call returns the same object with one more
  // reference for the caller to give back. The arguments are ignored: what the tile passes here is
  // not under test.
  IAVStreamParams* CreateVideoStreamParams(VideoOutputAgent* /*vo*/, StreamControlAgent* /*sc*/,
                                           StreamParameters* /*p*/, COnlineDeviceObj* /*d*/, QWidget* /*s*/,
                                           QObject* /*t*/, const char* /*id*/) override {
    params.AddRef(1);
    return &params;
  }
  // Follows the same rule as the stream parameters: one shared group, one added reference per
  // call. Because the group is shared, all joins end up in a single list that the tests read
  // through m_host->group.
  IAVSyncGroup* CreateSyncGroup() override {
    group.AddRef(1);
    return &group;
  }
  // The tile's own group: the joins it is asked for, as "Join <primary> <pipelines>".
  struct JoinGroup : video_tile_test::RecordingGroup {
    // Writes down the primary flag and the pipeline flags and answers 1, so that the tile carries
    // on as after a join that worked. A member joining with both pipelines gives "Join 0 "
    // followed by the number of kPipelineBoth.
    RK_BOOL Join(IAVStream* /*s*/, RK_BOOL /*r*/, RK_BOOL primary, RK_UINT16 flags, RK_BOOL /*sp*/) override {
      joins.push_back("Join " + std::to_string(primary) + " " + std::to_string(flags));
      return 1;
    }
    std::vector<std::string> joins;
  };
  FakeStreamParams params;
  JoinGroup group;
};

// Borrowed from the fixture's m_host. SetUp sets it before the tile is made and TearDown clears it
// before the player is destroyed, so it is null between tests.
TeardownPlayer* g_host = nullptr;
// One log for the whole test program, which the fixture does not empty. A test that reads it
// clears it first, after creating the renderer, so that entries from the creation or from an
// earlier test do not count.
QStringList g_rendererLog;

}  // namespace

// C linkage and default visibility export this function under its plain name, so that a library
// loaded at run time can find it in the test program. The same holds for the renderer's log below.
extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_host; }
extern "C" __attribute__((visibility("default"))) QStringList* VideoTileRendererLog() {
  return &g_rendererLog;
}

namespace {

// The service agent, counting the clean-ups of the shared session refresh.
class CountingVideoOutputAgent : public VideoOutputAgent {
 public:
  // Counts instead of running the base class's clean-up, so the agent stays usable for the next
  // table row.
  void CleanUp() override { ++cleanUps; }
  int cleanUps = 0;
};

// The GUI agents handing out the test's service agents, a new reference each time; each tells
// when it is gone.
class CountingVideoOutputAg : public CGuiVideoOutputAg {
 public:
  // Raises a counter that the destructor lowers again. The stream control wrapper shares the same
  // counter, so one connected tile stands at 2, and 0 means that both wrappers were destroyed.
  CountingVideoOutputAg(VideoOutputAgent* agent, int* alive) : m_agent(agent), m_alive(alive) { ++*m_alive; }
  ~CountingVideoOutputAg() override { --*m_alive; }
  // A default copy would not raise the counter, but its destructor would lower it, and the count
  // would come out too small.
  CountingVideoOutputAg(const CountingVideoOutputAg&) = delete;
  CountingVideoOutputAg& operator=(const CountingVideoOutputAg&) = delete;
  // The added reference belongs to the caller. If the tile forgets to give one back, the reference
  // count stays above 1 and the check in TearDown fails.
  VideoOutputAgent* GetAgent() override {
    m_agent->AddRef(1);
    return m_agent;
  }

 private:
  // Held without a reference of its own. The fixture's reference keeps the service agent alive
  // until TearDown has destroyed the tile and with it the wrappers.
  VideoOutputAgent* m_agent;
  int* m_alive;
};

class CountingStreamControlAg : public CGuiStreamControlAg {
 public:
  CountingStreamControlAg(StreamControlAgent* agent, int* alive) : m_agent(agent), m_alive(alive) {
    ++*m_alive;
  }
  ~CountingStreamControlAg() override { --*m_alive; }
  CountingStreamControlAg(const CountingStreamControlAg&) = delete;
  CountingStreamControlAg& operator=(const CountingStreamControlAg&) = delete;
  // Like its video counterpart, hands the caller a reference to release, so that leaks of either
  // kind of agent are found by the same count.
  StreamControlAgent* GetAgent() override {
    m_agent->AddRef(1);
    return m_agent;
  }

 private:
  StreamControlAgent* m_agent;
  int* m_alive;
};

// The audio output object's calls, in order.
class RecordingAudio : public CAudioOutputMedia {
 public:
  explicit RecordingAudio(std::vector<std::string>* log) : m_log(log) {}
  // Logs the UDNs of the audio and the video device in that order, with "-" for a null device. A
  // tile with the camera bound for both logs "audio init uuid:cam-teardown uuid:cam-teardown".
  RK_BOOL Init(COnlineDeviceObj* audioDevice, CVideoWidget* /*tile*/, COnlineDeviceObj* videoDevice,
               DeviceAgent* /*agent*/) override {
    m_log->push_back("audio init " + (audioDevice != nullptr ? audioDevice->GetUdn().toStdString() : "-") +
                     " " + (videoDevice != nullptr ? videoDevice->GetUdn().toStdString() : "-"));
    return 1;
  }
  RK_BOOL StopStreaming() override {
    m_log->emplace_back("audio stop");
    return 1;
  }

 private:
  std::vector<std::string>* m_log;
};

// A tile recording what reaches its event handler and the tile operations the tests watch.
class TeardownTile : public CVideoWidget {
 public:
  explicit TeardownTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}

  // Does not call the base class, so a rebuild stops here: no connect is made and no new stream
  // appears. The tests can therefore expect zero stream references after a restart. The text tells
  // whether an agent was handed over.
  bool InitNetVideo(DeviceAgent* agent) override {
    calls.push_back(std::string("InitNetVideo ") + (agent != nullptr ? "kept" : "none"));
    return true;
  }
  // Unlike InitNetVideo, this goes on to the real method after logging, so that the tile's own
  // audio start still runs.
  bool InitAudio(DeviceAgent* agent) override {
    calls.push_back(std::string("InitAudio ") + (agent != nullptr ? "kept" : "none"));
    return CVideoWidget::InitAudio(agent);
  }
  // Replaces the real operation. Tests that compare the whole call list also show that no Sync
  // took place, since one would add an entry.
  bool Sync(int nGroup, int nFlags) override {
    calls.push_back("Sync " + std::to_string(nGroup) + " " + std::to_string(nFlags));
    return true;
  }

  // Holds the watched operations in call order. Start and the setters may add entries too, so a
  // test clears the list right before the step it checks.
  std::vector<std::string> calls;
  std::vector<int> posted;
  std::vector<QString> postedUdns;
  // Stored for comparing addresses; the tests do not dereference these pointers.
  std::vector<COnlineDeviceObj*> postedDevices;
  // While this is true, custom events are written down and dropped, so a device notice has no
  // effect on the tile. Set it back to false before relying on the tile's normal event handling
  // again.
  bool recordEvents = false;

 protected:
  // Qt deletes a posted event after delivery, so the fields of interest are copied out here rather
  // than keeping the event. Each cast is guarded by the event type it belongs to.
  void customEvent(QEvent* e) override {
    if (!recordEvents) {
      CVideoWidget::customEvent(e);
      return;
    }
    posted.push_back(static_cast<int>(e->type()));
    if (static_cast<int>(e->type()) == ZtDeviceEvent::kDeviceOffline)
      postedUdns.push_back(static_cast<CDeviceOffline*>(e)->m_strUdn);
    if (static_cast<int>(e->type()) == ZtDeviceEvent::kDeviceModified)
      postedDevices.push_back(static_cast<CDeviceModified*>(e)->m_pDevice);
  }
};

// A stream whose overlay and analytics switches are recorded, and may throw.
class SwitchStream : public FakeAVStream {
 public:
  // Throws before logging, so a refused call leaves no entry in the list. The tests rely on this
  // when they compare the calls after a refusal. The two switches below work the same way.
  void SetShowAnalytics(bool s) override {
    if (throws) RkThrowUnexpected(__LINE__, "VideoTileTeardownTest");
    calls << QStringLiteral("analytics %1").arg(s ? 1 : 0);
  }
  void SetShowMotion(bool s) override {
    if (throws) RkThrowUnexpected(__LINE__, "VideoTileTeardownTest");
    calls << QStringLiteral("motion %1").arg(s ? 1 : 0);
  }
  void SetOverlayPassThrough(bool p) override {
    if (throws) RkThrowUnexpected(__LINE__, "VideoTileTeardownTest");
    calls << QStringLiteral("passthrough %1").arg(p ? 1 : 0);
  }
  bool throws = false;
};

// Each test gets a fresh login, player, pair of service agents, tile and camera. TearDown is part
// of every test: it destroys the tile and then checks that each reference and wrapper has come
// back, so a leak fails the test even if its body does not look for one.
class VideoTileTeardownTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, because the files have to outlast this function: SetUp reads the catalogue again for
    // each test.
    static zttest::TempDir dir;
    // The credential line holds the user and password that SetUp logs on with. Each grant line
    // repeats that line's number and then names an action and the UDN it applies to. The last
    // grant pairs a camera action with a recorder's UDN on purpose.
    const std::string script = dir.Write(
        "script", std::string("credential tileop secret 23 en\n") +
                      "grant 23 urn:schemas-varno-com#action#Camera#VideoOutput#Connect " + kCameraUdn +
                      "\n" + "grant 23 urn:schemas-varno-com#action#Camera#AudioOutput#Connect " +
                      kCameraUdn + "\n" +
                      "grant 23 urn:schemas-varno-com#action#NetworkVideoRecorder#VideoOutput#Connect " +
                      kRecorderUdn + "\n" +
                      // A right on another device's type does not reach a recorder.
                      "grant 23 urn:schemas-varno-com#action#Camera#VideoOutput#Connect " +
                      kUngrantedRecorderUdn + "\n");
    // The engine reads only a script no one else may read or write.
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    s_catalogue = QString::fromStdString(dir.Write(
        "Private/GuiCatalogue.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" library=\"libVideoTileFixtureDM.so\"/>\n"
        "  <Plugin name=\"AVPlayer\" type=\"\" library=\"libVideoTileFakeAVPlayer.so\"/>\n"
        "  <Plugin name=\"VideoTileTestOverlayRenderer\" type=\"\" "
        "library=\"libVideoTileFakeOverlayRenderer.so\"/>\n"
        "</GuiCatalogue>\n"));
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }

  // The order matters: the catalogue names the device manager, so the factory comes before the
  // logon. A failing ASSERT returns at once and leaves m_host null, which TearDown uses to
  // recognise a set-up that did not finish.
  void SetUp() override {
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_catalogue));
    GuiTestHost::SetDMAnswer(1);
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("tileop"), QStringLiteral("secret")));
    m_host = std::make_unique<TeardownPlayer>();
    g_host = m_host.get();
    // Both agents start with one reference, which the fixture owns. They are plain pointers
    // because their life is governed by that count and not by a delete.
    m_videoOutput = new CountingVideoOutputAgent();
    m_streamControl = new StreamControlAgent();
    m_tile = std::make_unique<TeardownTile>(&m_cell);
    m_camera.reset(tile_test::MakeCamera(QString::fromLatin1(kCameraUdn)));
    // The 0 tells the holder to take over the reference that the new stream came with, without
    // adding another. Its own reference goes when SetUp returns.
    CZtAutoRef<StreamParameters> stream(tile_test::MakeStream("H.264", VIDEO::_CIF, 30.0), 0);
    m_camera->SetStreamParameters(stream.Raw());
  }

  void TearDown() override {
    // Covers a test that left the closing flag set. The flag is process-wide and changes how
    // ReleaseAgents treats the service agent, so it must not reach the tile's destruction or the
    // next test.
    CUtility::SetRunningFlag();
    if (m_tile) {
      CVideoWidgetTestAccess::SetOverlayData(m_tile.get(), CMotionDeviceOverlay(), nullptr, 0, false,
                                             nullptr);
      // The tile goes before the counts are read, since its destructor is what gives back whatever
      // it still holds. Read earlier, the counts would include references the tile may rightly
      // hold.
      m_tile.reset();
    }
    if (!m_host) return;  // SetUp stopped early
    EXPECT_EQ(m_host->stream.refs, 0) << "the tile gave its stream back";
    EXPECT_EQ(m_agentsAlive, 0) << "every GUI agent the tile held is gone";
    EXPECT_EQ(tile_test::Refs(m_videoOutput), 1) << "every video output agent reference given back";
    EXPECT_EQ(tile_test::Refs(m_streamControl), 1) << "every stream control agent reference given back";
    // Gives back the fixture's own reference, which may end the object. It therefore comes after
    // the reference checks above and after the tile that used the agents.
    m_videoOutput->Release(-1);
    m_streamControl->Release(-1);
    g_host = nullptr;
    // The renderer name, the login and the test periods live outside the fixture and would carry
    // over into the next test. Periods of 0 bring back the product's values.
    CDataStore::Instance()->SetOverlayRendererName(QString());
    CDataStore::Instance()->Logout();
    CVideoWidget::SetTestPeriods(0, 0);
  }

  // The camera bound, with the agents a connect would have given, and its stream started.
  bool Start() {
    // Binds the camera without a real connect, so the agents have to be planted by hand before
    // streaming starts. Answers false if the tile did not take the device, so that a caller's
    // ASSERT stops there.
    m_tile->SetNewDevice(m_camera.get(), false);
    if (m_tile->GetDevice() == nullptr) return false;
    // The tile takes over both wrappers. This pointer is a borrowed view of the newest one and
    // dangles once the tile releases its agents, so use it right after Start and before any
    // teardown.
    m_lastVideoAg = new CountingVideoOutputAg(m_videoOutput, &m_agentsAlive);
    CVideoWidgetTestAccess::SetAgents(m_tile.get(), m_lastVideoAg,
                                      new CountingStreamControlAg(m_streamControl, &m_agentsAlive));
    return m_tile->StartStreaming(true);
  }

  // Runs the event loop in slices of up to 10 ms, because timers and posted events are handled
  // only while it runs. The condition is asked once more at the end, so one that came true in the
  // last slice still counts.
  static bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }

  static QString s_catalogue;
  // Parent of the tile and declared before it, so it is destroyed later. Were it the first to go,
  // Qt would delete the tile as its child and m_tile would then delete it a second time.
  QFrame m_cell;
  std::unique_ptr<TeardownPlayer> m_host;
  CountingVideoOutputAgent* m_videoOutput = nullptr;
  StreamControlAgent* m_streamControl = nullptr;
  // The wrappers keep a pointer to this counter, so it has to outlive the tile that owns them.
  int m_agentsAlive = 0;
  // Outlives the tile, whose audio output object writes to it.
  std::vector<std::string> m_audioLog;
  CountingVideoOutputAg* m_lastVideoAg = nullptr;
  std::unique_ptr<TeardownTile> m_tile;
  std::unique_ptr<COnlineDeviceObj> m_camera;
};

QString VideoTileTeardownTest::s_catalogue;

// Runs one full start per row and compares what is left with the row's two flags. The agents and
// the device are independent: CleanUpPartialConnect drops the device but keeps the agents, while
// CleanUp and DisconnectDevice do the reverse.
TEST_F(VideoTileTeardownTest, EachDepthOfTeardownLeavesNothingOfWhatItEnds) {
  struct Case {
    const char* depth;
    std::function<void(CVideoWidget*)> run;
    // Decides three expectations at once: the wrapper count (2 or 0), whether the tile still holds
    // agents, and whether the transaction number stays or goes up by one.
    bool agentsKept;
    bool deviceKept;
  };
  const Case cases[] = {
      {"StopStreaming", [](CVideoWidget* t) { t->StopStreaming(); }, true, true},
      {"CleanUp", [](CVideoWidget* t) { t->CleanUp(); }, false, true},
      {"DisconnectDevice", [](CVideoWidget* t) { t->DisconnectDevice(); }, false, true},
      {"ReleaseDevice", [](CVideoWidget* t) { t->ReleaseDevice(false); }, false, false},
      {"CleanUpPartialConnect", [](CVideoWidget* t) { t->CleanUpPartialConnect(0); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    ASSERT_TRUE(Start());
    m_tile->SetAudioDevice(m_camera.get());
    ASSERT_EQ(m_host->stream.refs, 1);
    ASSERT_EQ(m_agentsAlive, 2);
    // Read after Start and before the teardown, so that the difference comes from the teardown
    // alone.
    const RK_UINT32 id = m_tile->AsyncId();
    const std::string depth = c.depth;
    c.run(m_tile.get());
    // CleanUp is the one depth in the table that leaves the stream running. A new row that also
    // keeps its stream has to be added to this condition.
    const bool streamGone = depth != "CleanUp";
    EXPECT_EQ(m_host->stream.refs, streamGone ? 0 : 1);
    EXPECT_EQ(m_agentsAlive, c.agentsKept ? 2 : 0);
    EXPECT_EQ(CVideoWidgetTestAccess::HoldsAgents(m_tile.get()), c.agentsKept);
    // This is 1 in the rows that keep the agents too, because the wrappers hold no reference; what
    // is counted here are the references the tile got from GetAgent.
    EXPECT_EQ(tile_test::Refs(m_videoOutput), 1);
    EXPECT_EQ(tile_test::Refs(m_streamControl), 1);
    // Releasing the agents ends the transaction: a late reply is dropped.
    EXPECT_EQ(m_tile->AsyncId(), c.agentsKept ? id : id + 1);
    EXPECT_EQ(m_tile->GetDevice() != nullptr, c.deviceKept);
    EXPECT_EQ(m_tile->GetAudioDevice() != nullptr, c.deviceKept);
    if (streamGone) {
      EXPECT_FALSE(m_tile->IsConnected());
      EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_STOPPED);
      EXPECT_EQ(m_tile->GetLastPlaySpeed(), 0.0F);
    }
    // Whatever is left goes before the next depth.
    m_tile->ReleaseDevice(false);
    EXPECT_EQ(m_host->stream.refs, 0);
    EXPECT_EQ(m_agentsAlive, 0);
    // In the rows that already dropped the agents, the ReleaseDevice just above finds none. A
    // counter lowered anyway would no longer be 0 here.
    EXPECT_EQ(CVideoWidget::VOAgCount(), 0) << "never below 0";
  }
}

// Sets the number by hand to reach the edge of its 32-bit range: 4294967294 still goes up to
// 4294967295, but one more would give 0, so the next number is 1. The last row sets the closing
// flag and expects a single clean-up of the service agent.
TEST_F(VideoTileTeardownTest, TheTransactionNumberWrapsToOneAndOnlyAClosingConsoleCleansUpTheServiceAgent) {
  struct Case {
    RK_UINT32 before;
    RK_UINT32 after;
    bool closing;
    int cleanUps;
  };
  const Case cases[] = {
      {5U, 6U, false, 0},
      {4294967294U, 4294967295U, false, 0},
      {4294967295U, 1U, false, 0},  // 0 is never used
      {7U, 8U, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    m_videoOutput->cleanUps = 0;
    // New wrappers for each row, since ReleaseAgents destroys the ones it finds. Both have to be
    // in place before the call, because without a video output agent the number does not move.
    CVideoWidgetTestAccess::SetAgents(m_tile.get(), new CountingVideoOutputAg(m_videoOutput, &m_agentsAlive),
                                      new CountingStreamControlAg(m_streamControl, &m_agentsAlive));
    CVideoWidgetTestAccess::SetAsyncId(m_tile.get(), c.before);
    if (c.closing) CUtility::SetClosingFlag();
    m_tile->ReleaseAgents();
    // Put back before the checks, so that the second release and the following rows run as in an
    // open console.
    CUtility::SetRunningFlag();
    EXPECT_EQ(m_tile->AsyncId(), c.after);
    EXPECT_EQ(m_videoOutput->cleanUps, c.cleanUps);
    EXPECT_EQ(tile_test::Refs(m_videoOutput), 1);
    EXPECT_EQ(m_agentsAlive, 0);
    // Without a video output agent the number stays.
    m_tile->ReleaseAgents();
    EXPECT_EQ(m_tile->AsyncId(), c.after);
  }
}

TEST_F(VideoTileTeardownTest, ACleanUpReleasesTheOverlayRendererInEveryState) {
  // Overlay mode and the renderer's name are set before the renderer is requested, because the
  // creation depends on them.
  m_tile->MetaData().SetOverlayMode(true);
  CDataStore::Instance()->SetOverlayRendererName(QString::fromLatin1(kRenderer));
  for (VIDEO_STATE state : {VIDEO_STATE_PLAYING, VIDEO_STATE_EXP_PAUSED}) {
    IZtRender* renderer = m_tile->CreateRendererForOverlays();
    ASSERT_NE(renderer, nullptr);
    // Gives back the reference that the creation handed to the test. The tile's reference is then
    // the last one, so "gone" in the log shows that CleanUp released it. The local pointer must
    // not be used after that.
    renderer->Release(-1);
    g_rendererLog.clear();
    m_tile->SetVideoState(state);
    m_tile->CleanUp();
    EXPECT_EQ(g_rendererLog, QStringList{QStringLiteral("gone")}) << state;
    EXPECT_EQ(CVideoWidgetTestAccess::OverlayRenderer(m_tile.get()), nullptr);
    EXPECT_EQ(m_tile->GetVideoState(), state) << "the state is the stream's, not the clean-up's";
  }
}

TEST_F(VideoTileTeardownTest, ARestartWithoutDeviceTakesTheConnectFailedCopyAndAnswersFalse) {
  // No device and no copy: only the speed changes.
  m_tile->MetaData().SetLastPlaySpeed(4.0F);
  EXPECT_FALSE(m_tile->RestartDevice());
  EXPECT_EQ(m_tile->GetDevice(), nullptr);
  EXPECT_EQ(m_tile->GetLastPlaySpeed(), 1.0F);
  EXPECT_TRUE(m_tile->calls.empty());

  // The tile takes over the clone. It is a separate object, so m_camera stays with the fixture.
  CVideoWidgetTestAccess::SetConnectFailedCopy(m_tile.get(), m_camera->Clone());
  // The answer is still false although the tile has a device afterwards: taking the copy is not a
  // rebuild, and the empty call list further down confirms that no connect was tried.
  EXPECT_FALSE(m_tile->RestartDevice());
  ASSERT_NE(m_tile->GetDevice(), nullptr);
  EXPECT_EQ(m_tile->GetDevice()->GetUdn(), QString::fromLatin1(kCameraUdn));
  EXPECT_EQ(m_tile->GetConnectFailedDeviceObj(), nullptr) << "the copy became the device";

  // A device that is not connected is not rebuilt.
  EXPECT_FALSE(m_tile->RestartDevice());
  EXPECT_TRUE(m_tile->calls.empty());
  m_tile->ReleaseDevice(false);
}

TEST_F(VideoTileTeardownTest, ALiveRestartRebuildsFromTheKeptDeviceAgentAndTheTimerRebuildsAgain) {
  // The holder takes over the reference from new. That explains the counts below: 2 while the tile
  // keeps the agent as well, and 1 after the tile is destroyed.
  CZtAutoRef<DeviceAgent> deviceAgent(new DeviceAgent(), 0);
  ASSERT_TRUE(Start());
  // Has to happen before the restart, which destroys this wrapper. The tile is expected to keep
  // the device agent beyond the wrapper's life and rebuild from it.
  m_lastVideoAg->SetDeviceAgentPtr(deviceAgent.Raw());
  m_tile->SetAudioDevice(m_camera.get());
  // Stopping a stream leaves the tile in the stopped state, so finding it playing after the
  // restart shows that the state was saved and put back.
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  m_tile->MetaData().SetShowZoiIndicators(true);
  m_tile->calls.clear();
  EXPECT_TRUE(m_tile->RestartDevice());
  // Stays 0 although the restart succeeded, because the test tile's InitNetVideo records the call
  // and opens no new stream.
  EXPECT_EQ(m_host->stream.refs, 0) << "the old stream went";
  EXPECT_EQ(m_agentsAlive, 0) << "and the agents with it";
  EXPECT_EQ(m_tile->GetDevice()->GetUdn(), QString::fromLatin1(kCameraUdn)) << "the device stays";
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING) << "restored for the rebuild";
  EXPECT_TRUE(m_tile->MetaData().GetShowZoiIndicators());
  EXPECT_EQ(CVideoWidgetTestAccess::KeptDeviceAgent(m_tile.get()), deviceAgent.Raw());
  EXPECT_EQ(tile_test::Refs(deviceAgent.Raw()), 2) << "the test's and the tile's";
  // Compares the order too: audio is set up before video, and both receive the kept device agent
  // instead of null.
  EXPECT_EQ(m_tile->calls, (std::vector<std::string>{"InitAudio kept", "InitNetVideo kept"}));

  // A failed connect released the device; the reconnect copies stand for it and the timer
  // rebuilds from the kept agent.
  m_tile->ReleaseDevice(false);
  std::unique_ptr<COnlineDeviceObj> audio(tile_test::MakeCamera(QString::fromLatin1(kOtherUdn)));
  // The tile takes over both clones. Audio and video have different UDNs, so a mix-up of the two
  // copies would show in the checks below.
  CVideoWidgetTestAccess::SetReconnectCopies(m_tile.get(), m_camera->Clone(), audio->Clone());
  m_tile->calls.clear();
  // Calls the slot directly, so this test does not depend on the timer's period.
  m_tile->ReconnectTimerSlot();
  EXPECT_FALSE(CVideoWidgetTestAccess::HasReconnectCopies(m_tile.get()));
  ASSERT_NE(m_tile->GetDevice(), nullptr);
  EXPECT_EQ(m_tile->GetDevice()->GetUdn(), QString::fromLatin1(kCameraUdn));
  ASSERT_NE(m_tile->GetAudioDevice(), nullptr);
  EXPECT_EQ(m_tile->GetAudioDevice()->GetUdn(), QString::fromLatin1(kOtherUdn));
  EXPECT_EQ(m_tile->calls, (std::vector<std::string>{"InitAudio kept", "InitNetVideo kept"}));

  // Without a device or copy there is nothing to rebuild.
  m_tile->ReleaseDevice(false);
  m_tile->calls.clear();
  m_tile->ReconnectTimerSlot();
  EXPECT_TRUE(m_tile->calls.empty());
  // Destroyed here and not in TearDown, so that the device agent's count can be read while the
  // test still holds its own reference. TearDown skips a tile that is already gone.
  m_tile.reset();
  EXPECT_EQ(tile_test::Refs(deviceAgent.Raw()), 1) << "the tile gave its reference back";
}

TEST_F(VideoTileTeardownTest, TheRestartRequestStartsTheRepeatingReconnectTimerInLiveVideoOnly) {
  // The first period belongs to the reconnect timer and the second to the set-current timer. A 0
  // leaves the product's value in place.
  CVideoWidget::SetTestPeriods(40, 0);
  QTimer* timer = CVideoWidgetTestAccess::ReconnectTimer(m_tile.get());
  // Playback has to come first: once live video has started the timer it keeps running, and an
  // inactive timer could no longer be shown.
  for (VIDEO_MODE mode : {MODE_PLAYBACK, MODE_LIVE}) {
    m_tile->SetVideoMode(mode);
    QCoreApplication::postEvent(static_cast<QLabel*>(m_tile.get()),
                                new QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kStreamRestartRequest)));
    QCoreApplication::processEvents();
    EXPECT_EQ(timer->isActive(), mode == MODE_LIVE) << mode;
  }
  EXPECT_FALSE(timer->isSingleShot());
  EXPECT_EQ(timer->interval(), 40);
  // The timer is still running from the loop above. The next request has to start it again with
  // the new period, or the interval would remain 40.
  CVideoWidget::SetTestPeriods(0, 0);
  m_tile->SetVideoMode(MODE_LIVE);
  QCoreApplication::postEvent(static_cast<QLabel*>(m_tile.get()),
                              new QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kStreamRestartRequest)));
  QCoreApplication::processEvents();
  EXPECT_EQ(timer->interval(), 30000) << "the product's period";
  // Streaming again stops it.
  ASSERT_TRUE(Start());
  EXPECT_FALSE(timer->isActive());
  m_tile->ReleaseDevice(false);
}

TEST_F(VideoTileTeardownTest, DeviceNoticesArePostedForTheTilesOwnUdnOnly) {
  std::unique_ptr<COnlineDeviceObj> other(tile_test::MakeCamera(QString::fromLatin1(kOtherUdn)));
  // Another object with the tile's UDN, in the offline state. It shows that notices are matched by
  // UDN and not by address.
  std::unique_ptr<COnlineDeviceObj> offline(tile_test::MakeCamera(QString::fromLatin1(kCameraUdn)));
  offline->SetState(OFFLINE);
  // Keeps the tile from acting on the notices, so the device stays bound and every row starts from
  // the same state.
  m_tile->recordEvents = true;
  struct Case {
    const char* what;
    std::function<void()> notice;
    std::vector<int> posted;
  };
  COnlineDeviceObj* own = m_camera.get();
  const Case cases[] = {
      {"offline, another UDN", [&] { m_tile->DeviceOffline(other.get(), false); }, {}},
      {"offline, own UDN", [&] { m_tile->DeviceOffline(own, true); }, {ZtDeviceEvent::kDeviceOffline}},
      {"modified locally, another UDN", [&] { m_tile->DeviceModified(other.get(), MODIFIED_LOCALLY); }, {}},
      {"modified locally",
       [&] { m_tile->DeviceModified(own, MODIFIED_LOCALLY); },
       {ZtDeviceEvent::kDeviceModified}},
      {"modified by the device manager",
       [&] { m_tile->DeviceModified(own, MODIFIED_DM); },
       {ZtDeviceEvent::kDeviceModified}},
      // The state decides at once: offline goes the offline way, online does nothing.
      {"state offline",
       [&] { m_tile->DeviceModified(offline.get(), MODIFIED_STATE_DM); },
       {ZtDeviceEvent::kDeviceOffline}},
      {"state online", [&] { m_tile->DeviceModified(own, MODIFIED_STATE_DM); }, {}},
      {"state, another UDN", [&] { m_tile->DeviceModified(other.get(), MODIFIED_STATE_DM); }, {}},
  };
  // A tile without a device takes no notice at all.
  m_tile->DeviceOffline(own, false);
  m_tile->DeviceModified(own, MODIFIED_DM);
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_tile->posted.empty());

  // Bound after the notices above, which were meant for an empty tile. From here on, the same
  // device serves all rows.
  m_tile->SetNewDevice(own, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_tile->posted.clear();
    m_tile->postedUdns.clear();
    m_tile->postedDevices.clear();
    // The list is checked before and after the event loop runs. An entry before it would mean that
    // the notice was handled inside the caller's call instead of being queued.
    c.notice();
    EXPECT_TRUE(m_tile->posted.empty()) << "posted, not handled at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_tile->posted, c.posted);
    EXPECT_NE(m_tile->GetDevice(), nullptr) << "nothing is released at once";
    for (const QString& udn : m_tile->postedUdns) EXPECT_EQ(udn, QString::fromLatin1(kCameraUdn));
    for (COnlineDeviceObj* d : m_tile->postedDevices) EXPECT_EQ(d, own) << "the notified device";
  }
  // Switched off before the release, so that events arriving from here on take their normal way
  // again.
  m_tile->recordEvents = false;
  m_tile->ReleaseDevice(false);
}

TEST_F(VideoTileTeardownTest, ADropIsCheckedForCamerasAndRecordersAlike) {
  // Makes a recorder owned by the caller. A null type leaves the type unset, which lets one row
  // test a recorder whose UDN is granted but whose type is unknown.
  auto recorder = [](const char* udn, const char* type) {
    COnlineDeviceObj* r = COnlineNVRDeviceObj::CreateNVRDevice(QString::fromLatin1(udn), QString(), {}, {});
    if (type != nullptr) r->SetDeviceType(QString::fromLatin1(type));
    return std::unique_ptr<COnlineDeviceObj>(r);
  };
  std::unique_ptr<COnlineDeviceObj> other(tile_test::MakeCamera(QString::fromLatin1(kOtherUdn)));
  std::unique_ptr<COnlineDeviceObj> granted = recorder(kRecorderUdn, kRecorderType);
  std::unique_ptr<COnlineDeviceObj> refused = recorder(kUngrantedRecorderUdn, kRecorderType);
  // Has the same UDN as the granted recorder, so its refusal shows that a matching UDN is not
  // enough: the device type takes part in the decision.
  std::unique_ptr<COnlineDeviceObj> untyped = recorder(kRecorderUdn, nullptr);
  std::unique_ptr<COnlineDeviceObj> noUdn = recorder("", kRecorderType);
  struct Case {
    const char* what;
    COnlineDeviceObj* device;
    bool allowed;
  };
  const Case cases[] = {
      {"no device", nullptr, false},
      {"a granted camera", m_camera.get(), true},
      {"a camera without the right", other.get(), false},
      {"a recorder with its video-output right", granted.get(), true},
      {"a recorder with a camera's right only", refused.get(), false},
      {"a recorder of no known type", untyped.get(), false},
      {"a recorder without UDN", noUdn.get(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(m_tile->dropHasAccess(c.device), c.allowed) << c.what;
  // Without a login the store answers no, for recorders too.
  CDataStore::Instance()->Logout();
  // Both devices were allowed in the table above, so their refusal here comes from the logout
  // alone.
  EXPECT_FALSE(m_tile->dropHasAccess(granted.get()));
  EXPECT_FALSE(m_tile->dropHasAccess(m_camera.get()));
}

// The text joins frame rate, size, bit rate and format with a comma and two spaces, and parts
// without a value drop out. The unit is picked before rounding: 999999 is below a million, so it
// is divided by 1000 and 999.999 is printed as "1000.00 kbps".
TEST_F(VideoTileTeardownTest, TheStreamsDescription) {
  struct Case {
    const char* what;
    const char* format;  // null: no video quality
    VIDEO::VIDEO_SIZE size;
    unsigned width;
    unsigned height;
    double fps;
    unsigned bitRate;
    const char* text;
  };
  // With a width of 0 the text uses the name of the size: 4SIF brings its own pixel numbers, while
  // a custom size has no name and the part vanishes. Frame rates are cut, so 29.97 gives 29 and
  // 0.99 gives 0. Negative rates, NaN and anything from 2147483647 upwards also give 0.
  const Case cases[] = {
      {"named size, rate and format", "H.264", VIDEO::_FOURCIF, 0, 0, 25.0, 2500000U,
       "25 fps,  704x480 (4SIF),  2.50 Mbps,  H.264"},
      {"no bit rate", "H.264", VIDEO::_FOURCIF, 0, 0, 25.0, 0U, "25 fps,  704x480 (4SIF),  H.264"},
      {"the frame rate cut to a whole number", "H.264", VIDEO::_FOURCIF, 0, 0, 29.97, 0U,
       "29 fps,  704x480 (4SIF),  H.264"},
      {"just below a megabit", "MPEG4", VIDEO::VS_CUSTOM, 640, 360, 30.0, 999999U,
       "30 fps,  640x360,  1000.00 kbps,  MPEG4"},
      {"a megabit", "MPEG4", VIDEO::VS_CUSTOM, 640, 360, 30.0, 1000000U,
       "30 fps,  640x360,  1.00 Mbps,  MPEG4"},
      {"a kilobit", "MPEG4", VIDEO::VS_CUSTOM, 640, 360, 30.0, 1000U, "30 fps,  640x360,  1.00 kbps,  MPEG4"},
      {"below a kilobit", "MPEG4", VIDEO::VS_CUSTOM, 640, 360, 30.0, 999U,
       "30 fps,  640x360,  999.00 bps,  MPEG4"},
      {"no width: the name instead of the size", "JPEG", VIDEO::VS_CUSTOM, 0, 360, 5.0, 64000U,
       "5 fps,  64.00 kbps,  JPEG"},
      {"no width and no bit rate", "JPEG", VIDEO::VS_CUSTOM, 0, 360, 5.0, 0U, "5 fps,  JPEG"},
      {"a frame rate no whole number holds", "H.264", VIDEO::VS_CUSTOM, 0, 0, 1e12, 0U, "0 fps,  H.264"},
      {"a negative frame rate", "H.264", VIDEO::VS_CUSTOM, 0, 0, -5.0, 0U, "0 fps,  H.264"},
      {"the largest rate kept", "H.264", VIDEO::VS_CUSTOM, 0, 0, 2147483646.0, 0U, "2147483646 fps,  H.264"},
      {"the first rate dropped", "H.264", VIDEO::VS_CUSTOM, 0, 0, 2147483647.0, 0U, "0 fps,  H.264"},
      {"not a number", "H.264", VIDEO::VS_CUSTOM, 0, 0, std::nan(""), 0U, "0 fps,  H.264"},
      {"just below a whole frame", "H.264", VIDEO::VS_CUSTOM, 0, 0, 0.99, 0U, "0 fps,  H.264"},
      {"the device's text is only text", "%s%n%d", VIDEO::VS_CUSTOM, 0, 0, 1.0, 0U, "1 fps,  %s%n%d"},
      {"no video quality", nullptr, VIDEO::_CIF, 0, 0, 0.0, 0U, "0 fps"},
  };
  EXPECT_EQ(m_tile->GetVideoInfo(), QString()) << "no device";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZtAutoRef<StreamParameters> stream(tile_test::MakeStream(c.format, c.size, c.fps, c.width, c.height), 0);
    if (c.format != nullptr) {
      // The changed quality is written back to the stream below, so the row does not depend on
      // whether the getter hands out the stream's own object or a copy.
      CZtAutoRef<VideoQuality> quality(stream->GetVideoQuality(), 0);
      quality->SetBitRate(c.bitRate);
      stream->SetVideoQuality(quality.Raw());
    }
    m_camera->SetStreamParameters(stream.Raw());
    // The device is bound again in each row after its stream parameters changed, so that the tile
    // describes the row's stream and not the one before.
    m_tile->SetNewDevice(m_camera.get(), false);
    EXPECT_EQ(m_tile->GetVideoInfo().toStdString(), c.text);
  }
  m_tile->ReleaseDevice(false);
}

TEST_F(VideoTileTeardownTest, TheStreamsDescriptionIsCutAt255Characters) {
  // "1 fps,  " and the format: 8 characters before it.
  for (int length : {246, 247, 248, 300}) {
    SCOPED_TRACE(length);
    // The lengths sit around the limit: 246 gives 254 characters and 247 gives exactly 255, both
    // uncut, while 248 would give 256 and loses one. 300 is far beyond the limit.
    const std::string format(static_cast<size_t>(length), 'F');
    CZtAutoRef<StreamParameters> stream(tile_test::MakeStream(format.c_str(), VIDEO::VS_CUSTOM, 1.0), 0);
    CZtAutoRef<VideoQuality> quality(stream->GetVideoQuality(), 0);
    // No bit rate and no size, so the eight characters of the frame rate part are all that stands
    // before the format.
    quality->SetBitRate(0);
    stream->SetVideoQuality(quality.Raw());
    m_camera->SetStreamParameters(stream.Raw());
    m_tile->SetNewDevice(m_camera.get(), false);
    const QString text = m_tile->GetVideoInfo();
    EXPECT_EQ(text.size(), std::min(8 + length, 255));
    EXPECT_TRUE(text.startsWith(QStringLiteral("1 fps,  FFF"))) << text.left(20).toStdString();
  }
  m_tile->ReleaseDevice(false);
}

TEST_F(VideoTileTeardownTest, BecomingCurrentStartsTheAudioAndTheSetCurrentTimer) {
  // A short set-current period keeps the waits in this test brief; the reconnect timer keeps its
  // normal period.
  CVideoWidget::SetTestPeriods(0, 20);
  std::vector<std::string>& audio = m_audioLog;
  // The tile takes over the recording object, which writes to the fixture's log. A local vector
  // would be gone by the time TearDown destroys the tile.
  CVideoWidgetTestAccess::SetAudioOutput(m_tile.get(), new RecordingAudio(&audio));
  m_tile->SetNewDevice(m_camera.get(), false);
  m_tile->SetAudioDevice(m_camera.get());
  m_tile->SetActive(true);
  QTimer* timer = CVideoWidgetTestAccess::SetCurrentTimer(m_tile.get());

  // Without a stream the audio object is started for the audio device; no timer.
  m_tile->SetCurrent(true);
  EXPECT_EQ(audio, std::vector<std::string>{std::string("audio init ") + kCameraUdn + " " + kCameraUdn});
  EXPECT_FALSE(timer->isActive());

  // An inactive tile, one with its audio switched off, or one without the audio right plays none.
  audio.clear();
  // Each condition is taken away alone and restored before the next. SetCurrent(true) is called
  // again every time, so the silence is due to that condition and not to a missing call.
  m_tile->SetActive(false);
  m_tile->SetCurrent(true);
  m_tile->SetActive(true);
  m_tile->MetaData().SetAudioEnabled(0);
  m_tile->SetCurrent(true);
  m_tile->MetaData().SetAudioEnabled(1);
  EXPECT_TRUE(audio.empty());
  // This camera has no grant at all, so here the missing audio right is what keeps the tile
  // silent.
  std::unique_ptr<COnlineDeviceObj> other(tile_test::MakeCamera(QString::fromLatin1(kOtherUdn)));
  m_tile->SetNewDevice(other.get(), false);
  m_tile->SetAudioDevice(other.get());
  audio.clear();  // the old audio stopped
  m_tile->SetCurrent(true);
  EXPECT_TRUE(audio.empty()) << ::testing::PrintToString(audio);
  m_tile->SetNewDevice(m_camera.get(), false);
  m_tile->SetAudioDevice(m_camera.get());

  // With a stream without audio pipeline: the tile's audio start, and the timer once, whose slot
  // joins the tile's group for the current tile.
  SwitchStream stream;
  // The stream is a local object, so it has to be detached before the test body ends; otherwise
  // the tile would hold a dangling pointer when TearDown destroys it.
  CVideoWidgetTestAccess::SetStream(m_tile.get(), &stream);
  m_tile->calls.clear();
  m_tile->SetCurrent(true);
  EXPECT_EQ(m_tile->calls, std::vector<std::string>{"InitAudio none"});
  EXPECT_TRUE(timer->isActive());
  EXPECT_TRUE(timer->isSingleShot());
  EXPECT_EQ(timer->interval(), 20);
  // The current tile at normal speed joins with its video and its audio, as a member.
  ASSERT_TRUE(WaitFor([&] { return !m_host->group.joins.empty(); }, 2000));
  EXPECT_EQ(m_host->group.joins,
            std::vector<std::string>{"Join 0 " + std::to_string(AVPLAYER::kPipelineBoth)});

  // Ceasing to be current stops the timer before it runs.
  m_tile->calls.clear();
  // Starts the timer and stops it before the event loop runs, so the timer has no chance to fire
  // in between.
  m_tile->SetCurrent(true);
  m_tile->SetCurrent(false);
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(m_tile->IsCurrent());
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Three timer periods have passed by now. The single entry comes from SetCurrent(true) itself; a
  // timer that was still running would have joined again.
  EXPECT_EQ(m_tile->calls, std::vector<std::string>{"InitAudio none"});
  EXPECT_EQ(m_host->group.joins.size(), 1U) << "no join";

  // The slot joins nothing for a tile that is not current.
  m_tile->SetCurrentSyncSlot();
  EXPECT_EQ(m_host->group.joins.size(), 1U);
  CVideoWidgetTestAccess::Detach(m_tile.get());
  m_tile->ReleaseDevice(false);
}

TEST_F(VideoTileTeardownTest, TheStatusMessageClosesAndATileWithoutWorkspaceHasNoWorkspaceData) {
  // The test's catalogue has no "MediaWorkspace".
  EXPECT_EQ(m_tile->GetWorkspaceDataForVW(), nullptr);

  // Looks the id up in the list shared by all messages, so a closed message is recognised by its
  // absence.
  const auto shown = [](int id) {
    for (const LMXInfoBar::Entry& entry : LMXInfoBar::entries())
      if (entry.id == id) return true;
    return false;
  };
  const int id = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("hint"), 0, 0);
  ASSERT_NE(id, LMXInfoBar::INVALID_INFO_BAR_ID);
  const int other = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("other"), 0, 0);
  // The accessor returns a reference to the tile's stored id, so the test can plant a message as
  // the tile's own.
  CVideoWidgetTestAccess::InfoBar(m_tile.get()) = id;
  m_tile->hideStatusBar();
  EXPECT_FALSE(shown(id));
  EXPECT_TRUE(shown(other)) << "only the tile's own message goes";
  EXPECT_EQ(CVideoWidgetTestAccess::InfoBar(m_tile.get()), LMXInfoBar::INVALID_INFO_BAR_ID);
  m_tile->hideStatusBar();  // nothing left to close
  EXPECT_TRUE(shown(other));
  // The list of messages is not tied to the tile, so the second message has to be closed here or
  // it would stay for later tests.
  LMXInfoBar::close(other);
}

TEST_F(VideoTileTeardownTest, TheAnalyticsAndMotionSwitchesReachTheStreamFirst) {
  SwitchStream stream;
  CVideoWidgetTestAccess::SetStream(m_tile.get(), &stream);
  m_tile->SetShowAnalytics(true);
  m_tile->SetShowMotion(true);
  EXPECT_EQ(stream.calls, (QStringList{QStringLiteral("analytics 1"), QStringLiteral("motion 1")}));
  EXPECT_TRUE(m_tile->GetShowAnalytics());
  EXPECT_TRUE(m_tile->GetShowMotion());
  // A stream that refuses leaves the tile's setting as it was.
  stream.throws = true;
  // The stream is asked before the tile stores the new value. If the order were reversed, the
  // setting would already be false when the stream throws.
  m_tile->SetShowAnalytics(false);
  m_tile->SetShowMotion(false);
  EXPECT_TRUE(m_tile->GetShowAnalytics());
  EXPECT_TRUE(m_tile->GetShowMotion());
  stream.throws = false;
  // The stream accepts calls again at this point, so a tracking call that reached it would be
  // recorded and raise the count above 2.
  m_tile->SetShowAnalyticsTracking(false);
  EXPECT_FALSE(m_tile->GetShowAnalyticsTracking());
  EXPECT_EQ(stream.calls.size(), 2) << "tracking is the tile's own";
  // Detached before the local stream goes out of scope, which also sets up the last case, a tile
  // without a stream.
  CVideoWidgetTestAccess::Detach(m_tile.get());
  // Without a stream only the tile's setting changes.
  m_tile->SetShowAnalytics(false);
  EXPECT_FALSE(m_tile->GetShowAnalytics());
}

TEST_F(VideoTileTeardownTest, TheOverlaySwitchesAndTheRemoteMonitorsUpdateReachTheRenderer) {
  m_tile->MetaData().SetOverlayMode(true);
  CDataStore::Instance()->SetOverlayRendererName(QString::fromLatin1(kRenderer));
  IZtRender* renderer = m_tile->CreateRendererForOverlays();
  ASSERT_NE(renderer, nullptr);
  renderer->Release(-1);
  g_rendererLog.clear();

  m_tile->SetShowOverlays(false);
  EXPECT_EQ(m_tile->MetaData().GetOverlayState(), 0x0FU) << "refreshed from the renderer";
  m_tile->SetOverlayState(0x3U);
  EXPECT_EQ(m_tile->GetOverlayState(), 0x3U);
  // Any value other than 0 counts as on: 7 is stored as 1, and the renderer's log reads "scale 1".
  m_tile->SetScaleImage(7);
  EXPECT_EQ(m_tile->GetScaleImageMode(), 1);
  m_tile->SetScaleImage(0);
  EXPECT_EQ(m_tile->GetScaleImageMode(), 0);
  // Pass-through only with a stream: the renderer first, then the stream.
  m_tile->SetOverlayPassThrough(true);
  SwitchStream stream;
  CVideoWidgetTestAccess::SetStream(m_tile.get(), &stream);
  m_tile->SetOverlayPassThrough(true);
  m_tile->SetOverlayPassThrough(false);
  EXPECT_EQ(stream.calls, (QStringList{QStringLiteral("passthrough 1"), QStringLiteral("passthrough 0")}));
  stream.throws = true;
  // The renderer has already been told when the stream throws. That is why the log below ends its
  // pass-through entries with a third "passthrough on", while the stream's list keeps two.
  m_tile->SetOverlayPassThrough(true);  // swallowed
  CVideoWidgetTestAccess::Detach(m_tile.get());

  // The remote monitor's overlay update; a still picture is drawn again.
  for (VIDEO_STATE state : {VIDEO_STATE_PLAYING, VIDEO_STATE_PAUSED, VIDEO_STATE_EXP_PAUSED}) {
    m_tile->SetVideoState(state);
    QCoreApplication::postEvent(static_cast<QLabel*>(m_tile.get()),
                                new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_UPDATEOVERLAYS));
    // An action other than the overlay update. The expected log has no entry for it, so it must
    // leave the renderer alone.
    QCoreApplication::postEvent(static_cast<QLabel*>(m_tile.get()),
                                new CRemoteUiMonitor(static_cast<CRemoteUiMonitor::ZT_REMOTEUI_ACTIONS>(4)));
    QCoreApplication::processEvents();
  }
  // Pass-through has three entries for four calls, because the first came without a stream and was
  // dropped. Playing then adds one "update", and each of the two paused states adds "update"
  // followed by "redraw".
  EXPECT_EQ(g_rendererLog,
            (QStringList{QStringLiteral("show 0 1"), QStringLiteral("state 3"), QStringLiteral("scale 1"),
                         QStringLiteral("scale 0"), QStringLiteral("passthrough on"),
                         QStringLiteral("passthrough off"), QStringLiteral("passthrough on"),
                         QStringLiteral("update"), QStringLiteral("update"), QStringLiteral("redraw"),
                         QStringLiteral("update"), QStringLiteral("redraw")}));
}

// Boards 0 to 3 with channel 0 count as high priority. The rows with boards 4 and -1 lie just
// outside that range on either side, and board 2 with channel 1 shows that the channel matters as
// well.
TEST_F(VideoTileTeardownTest, ThePriorityChannelIsChannelZeroOfEachOfFourBoards) {
  struct Case {
    int board;
    int channel;
    bool high;
  };
  const Case cases[] = {{0, 0, true}, {3, 0, true},  {2, 1, false},
                        {2, 0, true}, {4, 0, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    CVideoWidgetTestAccess::SetBoardAndChannel(m_tile.get(), c.board, c.channel);
    EXPECT_EQ(m_tile->IsHighPriority(), c.high) << c.board << "/" << c.channel;
  }
}

TEST_F(VideoTileTeardownTest, ThePolarityMenuIsMadeOnceWithItsThreeItems) {
  // The second round meets the menu made in the first. Without clearing, it would hold six items.
  for (int round = 0; round < 2; ++round) {
    m_tile->AddPolarityContextMenu();
    ZtPopupMenu* menu = CVideoWidgetTestAccess::PolarityMenu(m_tile.get());
    ASSERT_NE(menu, nullptr);
    // Without a parent, Qt's parent-child deletion does not cover this menu.
    EXPECT_EQ(menu->parent(), nullptr);
    ASSERT_EQ(menu->count(), 3) << "cleared before it is filled again";
    EXPECT_EQ(menu->text(menu->idAt(0)), CUtility::GetWhiteHotText());
    EXPECT_EQ(menu->text(menu->idAt(1)), CUtility::GetBlackHotText());
    EXPECT_EQ(menu->text(menu->idAt(2)), CUtility::GetRainbowText());
  }
}

}  // namespace
