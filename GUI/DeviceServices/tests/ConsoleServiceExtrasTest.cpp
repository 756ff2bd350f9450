// ConsoleServiceExtrasTest.cpp: two behaviours of the console's services on the real main window
// that need its state arranged: a video "Connect" to a recorder's stream that ends its wait as soon
// as the tile's session appears, and the "REMOTE_UI" debug line that the main window's debug switch
// turns on.
#include "ConsoleServiceBench.h"

#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "VideoWidget.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using namespace consoletest;  // NOLINT(google-build-using-namespace)

constexpr const char* kOutput = "urn:varno-com:serviceId:VideoOutput-1";

/// A board's tile whose stream shows its session from the `sessionAt`-th read of its parameters on,
/// as a recorder's session appears once the tile set its stream up; it shows no video.
class SessionTile : public CVideoWidget {
 public:
  explicit SessionTile(int at) : sessionAt(at) {}
  void SetNewDevice(COnlineDeviceObj* device, bool /*bSetOverlays*/) override { shown = device; }
  COnlineDeviceObj* GetDevice() override { return shown; }
  StreamParameters* GetStreamParams() override {
    const int n = ++reads;
    auto* session = new StreamSession();
    session->SetOutputURI("uuid:tile-out", kOutput);
    if (n >= sessionAt) session->SetSessionId("sess-3");
    auto* params = new StreamParameters();
    params->SetStreamSession(session);
    session->Release(-1);
    return params;
  }
  int WaitForAudioToConnect(int /*milliseconds*/) override {
    ++audioWaits;
    return 1;
  }
  const int sessionAt;
  COnlineDeviceObj* shown = nullptr;
  std::atomic<int> reads{0};
  std::atomic<int> audioWaits{0};
};

class ConsoleServiceExtrasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(ConsoleBench::Load());
    CUtility::SetDevicesLoadedFlag();
    ASSERT_TRUE(ConsoleBench::View()->SetMonitorLayout(0, 1, false));
    ConsoleBench::View()->SetActiveChannel(0, 1, false, false);
  }
};

TEST_F(ConsoleServiceExtrasTest, AVideoConnectEndsItsWaitWhenTheTilesSessionAppearsAndLooksFiftyTimesAtMost) {
  ZentorrService* service = ConsoleBench::LoadService("urn:schemas-varno-com:service:VideoInput:1",
                                                      "urn:varno-com:serviceId:VideoInput-1");
  ASSERT_NE(service, nullptr);
  auto* recorder = new COnlineNVRDeviceObj(QStringLiteral("uuid:nvr-3"), QString(), ZtStringMap(), {});
  recorder->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NVR:1"));
  CDataStore::Instance()->AddOnlineDevice(1, recorder);
  CDataStore::Instance()->SetDeviceState(recorder, ONLINE);
  // The operator's right to the stream, and the remote caller's.
  const QString live = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#Connect uuid:nvr-3");
  TheAnswers().Set(QStringLiteral("grant ") + live, 1);
  TheAnswers().Set(QStringLiteral("grant remote-1 ") + live, 1);
  CWorkspaceData* data = ConsoleBench::View()->GetWorkspaceDataForVW(ConsoleBench::Tile(0, 0));
  ASSERT_NE(data, nullptr);

  const struct {
    int sessionAt;
    int looks;
    const char* answered;
  } kCases[] = {
      // Three looks of 100 ms, not fifty.
      {3, 3, "sess-3"},
      // The fiftieth look is the last: a session that appears then is answered, one later is not.
      {50, 50, "sess-3"},
      {51, 50, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sessionAt);
    // Board 0's active tile, channel 1, is the session tile while the case runs.
    SessionTile tile(c.sessionAt);
    IZtMediaWidget* kept = data->m_VideoWidget.take(1);
    ASSERT_NE(kept, nullptr);
    data->m_VideoWidget.insert(1, &tile);

    auto request = Request(service, "Connect", {}, "remote-1");
    auto* sent = new StreamParameters();
    auto* session = new StreamSession();
    session->SetOutputURI("uuid:nvr-3", kOutput);
    sent->SetStreamSession(session);
    session->Release(-1);
    request->request.AddRequestArgument("streamParameters", sent);
    sent->Release(-1);
    ConsoleBench::Recorder().Take();
    QElapsedTimer clock;
    clock.start();
    RunOn(service, *request);
    const qint64 took = clock.elapsed();
    data->m_VideoWidget.take(1);
    data->m_VideoWidget.insert(1, kept);

    EXPECT_EQ(request->ErrorCode(), 0);
    // The looks, then the audio wait, once.
    EXPECT_EQ(tile.reads.load(), c.looks);
    EXPECT_GE(took, c.looks * 100);
    EXPECT_LT(took, c.looks * 100 + 3700);
    EXPECT_EQ(tile.audioWaits.load(), 1);
    StreamParameters replied;
    ASSERT_NE(request->request.GetResponseArgument("streamParameters", &replied), 0);
    EXPECT_EQ(SessionIdOf(&replied), c.answered);
    const std::vector<Seen> seen = ConsoleBench::Recorder().Take();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].action, CRemoteUiMonitor::ZT_REMOTEUI_CONNECT);
    EXPECT_EQ(seen[0].channel, 1);
    EXPECT_EQ(seen[0].uid, QStringLiteral("uuid:nvr-3"));
  }
  CDataStore::Instance()->RemoveOnlineDevice(recorder);
  service->Release(-1);
}

QStringList g_lines;
void Collect(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& text) {
  g_lines.append(text);
}

TEST_F(ConsoleServiceExtrasTest, TheDebugSwitchWritesTheRemoteUiLineOfEveryServiceButAudioInput) {
  // The main window reads its switches from flag files in its directory, at its first tick.
  ConsoleBench::Write("debug_remote_all", "");
  ASSERT_TRUE(mainviewtest::WaitFor([] { return ConsoleBench::View()->IsDebugRemoteAll(); }, 10000));
  ZentorrService* stream = ConsoleBench::LoadService("urn:schemas-varno-com:service:StreamControl:1",
                                                     "urn:varno-com:serviceId:StreamControl-1");
  ZentorrService* audio = ConsoleBench::LoadService("urn:schemas-varno-com:service:AudioInput:1",
                                                    "urn:varno-com:serviceId:AudioInput-1");
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(audio, nullptr);
  g_lines.clear();
  QtMessageHandler previous = qInstallMessageHandler(&Collect);
  auto paused = Call(stream, "Pause", {{"sessionId", "S"}}, "remote-1", "UCN-5");
  auto counted = Call(audio, "GetActiveSessions", {}, "remote-1", "UCN-5");
  qInstallMessageHandler(previous);
  EXPECT_EQ(paused->ErrorCode(), 0);
  QStringList remote;
  for (const QString& line : g_lines)
    if (line.startsWith(QLatin1String("REMOTE_UI"))) remote.append(line);
  ASSERT_EQ(remote.size(), 1) << g_lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(
      remote[0].startsWith(QLatin1String("REMOTE_UI StreamControl: [nMonitorID=0, nChannelID=1, "
                                         "actionName=Pause, userID=remote-1, UCN=UCN-5] ")))
      << remote[0].toStdString();
  stream->Release(-1);
  audio->Release(-1);
}

}  // namespace
