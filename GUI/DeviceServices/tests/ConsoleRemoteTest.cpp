// ConsoleRemoteTest.cpp: the console's six services operated from another process through its own
// control point and the agents, as a peer of the installation operates them: the console's main
// window beside a running device, the other process signing what it sends, so that its user id is
// the one the runtime verified.
#include "ConsoleRemoteSide.h"

#include "VideoWidget.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

using consoleremote::Console;
using consoleremote::Reply;
using consoleremote::Seen;

const QString kVideo = QString::fromStdString(consoleremote::Id("VideoInput"));
const QString kAudio = QString::fromStdString(consoleremote::Id("AudioInput"));
const QString kMonitor = QString::fromStdString(consoleremote::Id("MonitorConfiguration"));
const QString kStream = QString::fromStdString(consoleremote::Id("StreamControl"));
const QString kDecoder = QString::fromStdString(consoleremote::Id("DecoderConfiguration"));
constexpr const char* kCamera = "uuid:sim-cam-1";
constexpr const char* kRecorder = "uuid:sim-nvr-1";

class ConsoleRemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = console.Start();
    if (why.startsWith(QLatin1String("skip: "))) GTEST_SKIP() << why.mid(6).toStdString();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    ASSERT_TRUE(console.StartClient(QStringLiteral(ZT_CONSOLE_REMOTE_CLIENT), consoleremote::kUdn,
                                    ZentorrDevice::urlBase + "/Device.xml"));
    console.Recorder().Take();
  }
  void TearDown() override {
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    console.Stop();
  }

  /// The events since the last look, once at least `count` arrived (bounded).
  std::vector<Seen> Events(size_t count) {
    std::vector<Seen> all;
    mainviewtest::WaitFor(
        [&] {
          for (const Seen& s : console.Recorder().Take()) all.push_back(s);
          return all.size() >= count;
        },
        10000);
    return all;
  }

  Console console;
};

TEST_F(ConsoleRemoteTest, MonitorLayoutChannelAndVideoInputFromAnotherProcess) {
  IDUIMainWindow* view = console.Window();
  // Monitor 1 in the four-channel layout, through the monitor agent.
  Reply layout = console.Send(QStringLiteral("layout %1 1").arg(kMonitor));
  ASSERT_TRUE(layout.answered) << layout.line.toStdString();
  EXPECT_EQ(layout.code, 0) << layout.line.toStdString();
  EXPECT_TRUE(mainviewtest::WaitFor([&] { return view->GetChannelCount(0) == 4; }, 10000));
  // The active channel: the reply comes once the main window reports it.
  Reply channel = console.Send(QStringLiteral("channel %1 2").arg(kMonitor));
  EXPECT_EQ(channel.code, 0) << channel.line.toStdString();
  int active = -1;
  ASSERT_TRUE(view->GetActiveChannel(0, active));
  EXPECT_EQ(active, 2);
  EXPECT_EQ(console.Send(QStringLiteral("active %1").arg(kMonitor)).Value("activeChannel"),
            QStringLiteral("2"));
  const std::vector<Seen> monitorEvents = Events(2);
  ASSERT_GE(monitorEvents.size(), 2U);
  for (const Seen& s : monitorEvents) {
    EXPECT_EQ(s.board, 0);
    // Verified: the signer's user id came through the runtime.
    EXPECT_EQ(s.userId, QStringLiteral("remote-7"));
  }

  // A camera of the installation on board 0's active channel.
  console.AddOnline(QString::fromLatin1(kCamera), false);
  Reply connect = console.Send(QStringLiteral("connect %1 %2").arg(kVideo, QLatin1String(kCamera)));
  EXPECT_EQ(connect.code, 0) << connect.line.toStdString();
  const std::vector<Seen> connected = Events(1);
  ASSERT_EQ(connected.size(), 1U);
  EXPECT_EQ(connected[0].action, CRemoteUiMonitor::ZT_REMOTEUI_CONNECT);
  EXPECT_EQ(connected[0].board, 0);
  EXPECT_EQ(connected[0].channel, 2);
  EXPECT_EQ(connected[0].uid, QString::fromLatin1(kCamera));
  EXPECT_EQ(connected[0].userId, QStringLiteral("remote-7"));
  COnlineDeviceObj* shown = static_cast<CVideoWidget*>(view->GetMediaWidget(0, 2))->GetDevice();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetUdn(), QString::fromLatin1(kCamera));
  // A camera's session is not waited for: the parameters come back as sent.
  EXPECT_EQ(connect.Value("output"), QString::fromLatin1(kCamera));

  // A recorder's stream is waited for (50 looks of 100 ms here: the fixture tile's parameters never
  // gain a session id); the reply carries the tile's parameters.
  console.AddOnline(QString::fromLatin1(kRecorder), true);
  CVideoWidget* tile = static_cast<CVideoWidget*>(view->GetMediaWidget(0, 2));
  tile->setProperty("outputUri", QStringLiteral("uuid:tile-out urn:varno-com:serviceId:VideoOutput-1"));
  tile->setProperty("sourceUri", QStringLiteral("uuid:sim-cam-1 urn:varno-com:serviceId:VideoOutput-1"));
  QElapsedTimer clock;
  clock.start();
  Reply recorded = console.Send(
      QStringLiteral("connect %1 %2 %3").arg(kVideo, QLatin1String(kRecorder), QLatin1String(kCamera)));
  EXPECT_EQ(recorded.code, 0) << recorded.line.toStdString();
  EXPECT_GE(clock.elapsed(), 5000);
  EXPECT_EQ(recorded.Value("output"), QStringLiteral("uuid:tile-out"));
  EXPECT_EQ(recorded.Value("sessionId"), QString());
  EXPECT_EQ(Events(1).size(), 1U);

  // One entry per channel of the layout, not per tile of the 16-tile workspace.
  Reply ids = console.Send(QStringLiteral("call %1 GetSessionIds -> #sessionIds").arg(kVideo));
  EXPECT_EQ(ids.code, 0) << ids.line.toStdString();
  EXPECT_EQ(ids.Value("sessionIds#"), QStringLiteral("4")) << ids.line.toStdString();
  tile->setProperty("outputUri", QVariant());
  tile->setProperty("sourceUri", QVariant());
}

TEST_F(ConsoleRemoteTest, StreamControlDecoderConfigurationAndAudioInputFromAnotherProcess) {
  IDUIMainWindow* view = console.Window();
  ASSERT_TRUE(view->SetMonitorLayout(0, 1, false));
  view->SetActiveChannel(0, 1, false, false);
  const struct {
    const char* command;
    int action;
  } kSteps[] = {
      {"Play sessionId=S speed=0.25 maxBytes=0", CRemoteUiMonitor::ZT_REMOTEUI_PLAY},
      {"Pause sessionId=S", CRemoteUiMonitor::ZT_REMOTEUI_PAUSE},
      {"Seek sessionId=S startTime=2026-12-21T05:00:00", CRemoteUiMonitor::ZT_REMOTEUI_SEEK},
      {"FrameAdvance sessionId=S", CRemoteUiMonitor::ZT_REMOTEUI_FRAMEFWD},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.command);
    Reply reply = console.Send(QStringLiteral("call %1 %2").arg(kStream, QLatin1String(step.command)));
    EXPECT_EQ(reply.code, 0) << reply.line.toStdString();
    const std::vector<Seen> seen = Events(1);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].action, step.action);
    EXPECT_EQ(seen[0].board, 0);
    EXPECT_EQ(seen[0].channel, 1);
    EXPECT_EQ(seen[0].userId, QStringLiteral("remote-7"));
    if (step.action == CRemoteUiMonitor::ZT_REMOTEUI_PLAY) {
      EXPECT_FLOAT_EQ(seen[0].playSpeed, 0.25F);
    }
    if (step.action == CRemoteUiMonitor::ZT_REMOTEUI_SEEK) {
      EXPECT_EQ(seen[0].seekTime, QStringLiteral("2026-12-21T05:00:00"));
    }
  }
  // Signed with a key the console does not hold for that signer, the same request is refused before
  // any service runs; signed with its own key again, it goes through.
  ASSERT_EQ(console.Send(QStringLiteral("foreign")).code, 0);
  Reply foreignPause = console.Send(QStringLiteral("call %1 Pause sessionId=S").arg(kStream));
  EXPECT_TRUE(foreignPause.answered) << foreignPause.line.toStdString();
  EXPECT_NE(foreignPause.code, 0) << foreignPause.line.toStdString();
  ASSERT_EQ(console.Send(QStringLiteral("own")).code, 0);
  EXPECT_EQ(console.Send(QStringLiteral("call %1 Pause sessionId=S").arg(kStream)).code, 0);
  const std::vector<Seen> afterForeign = Events(1);
  ASSERT_EQ(afterForeign.size(), 1U);
  EXPECT_EQ(afterForeign[0].userId, QStringLiteral("remote-7"));

  // The fixture tile renders no frame: the time is answered empty; a rendered one is 19 characters.
  Reply time = console.Send(QStringLiteral("call %1 GetStreamTime sessionId=S -> timeStamp").arg(kStream));
  EXPECT_EQ(time.code, 0) << time.line.toStdString();
  const QString stamp = time.Value("timeStamp");
  EXPECT_TRUE(stamp.isEmpty() ||
              QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                  .match(stamp)
                  .hasMatch())
      << stamp.toStdString();

  // Read and written, always empty.
  Reply read = console.Send(QStringLiteral("call %1 GetConfiguration -> decoderConfig").arg(kDecoder));
  EXPECT_EQ(read.code, 0) << read.line.toStdString();
  EXPECT_EQ(read.Value("decoderConfig"), QString());
  Reply written = console.Send(
      QStringLiteral("call %1 SetConfiguration decoderConfig=&lt;x/&gt; -> decoderConfig").arg(kDecoder));
  EXPECT_EQ(written.code, 0) << written.line.toStdString();
  EXPECT_EQ(written.Value("decoderConfig"), QString());

  // Audio: the store's current tile, whose parameters never gain a session here (20 polls).
  console.AddOnline(QString::fromLatin1(kCamera), false);
  CDataStore::Instance()->SetCurrentBoard(0);
  CDataStore::Instance()->SetCurrentVideoWidget(static_cast<CVideoWidget*>(view->GetMediaWidget(0, 1)));
  console.Recorder().Take();
  Reply audio = console.Send(QStringLiteral("connect %1 %2").arg(kAudio, QLatin1String(kCamera)));
  EXPECT_EQ(audio.code, 0) << audio.line.toStdString();
  const std::vector<Seen> heard = Events(1);
  ASSERT_EQ(heard.size(), 1U);
  EXPECT_EQ(heard[0].action, CRemoteUiMonitor::ZT_REMOTEUI_CONNECT);
  EXPECT_EQ(heard[0].uid, QString::fromLatin1(kCamera));
  EXPECT_EQ(heard[0].board, 0);
}

}  // namespace
