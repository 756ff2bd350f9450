// VideoTileRecordingTest.cpp: a tile's manual recording on the agents' bench device as the camera's
// recorder: what its scripted VideoInput and AudioInput services are asked through the real agents,
// the session manager's record of the session, the renewal timer, and the refusals.
// The bench first: its header uses names that Qt's keywords would take.
#include "GuiAgentBenchRoad.h"

#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/SessionManager.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;

constexpr const char* kCamera = "uuid:manual-record-camera";
constexpr const char* kManualRecordRight = "urn:schemas-varno-com#gui#RemoteUI#ManualRecord";

StreamParameters* Granted(const char* sessionId) {
  auto* stream = new StreamParameters();
  zttest::Held<StreamSession> session(new StreamSession());
  session->SetSessionId(sessionId);
  stream->SetStreamSession(session.ptr);
  return stream;
}

void ScriptConnect(const char* sessionId) {
  zttest::Held<StreamParameters> answer(Granted(sessionId));
  ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", agenttest::ChildrenXml(*answer.ptr)}}});
}

std::string Raw(const Recorded& r) {
  std::string text;
  for (const std::string& part : r.raw) text += part;
  return text;
}

class VideoTileRecordingTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    // The engine reads its script once, on first use: the operator with the recording right, and
    // one without it.
    static zttest::TempDir dir;
    const std::string script = dir.Write("script",
                                         "credential recop secret op-7 en\n"
                                         "credential plain secret op-8 en\n"
                                         "grant op-7 " +
                                             std::string(kManualRecordRight) + "\n");
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts a thread of its own
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    StartRoad(ZT_VIDEOTILE_EXPORT_CATALOGUE, "GuiVideoInputAg");
    if (IsSkipped() || HasFatalFailure()) return;
    ScriptBoard::Instance().Clear();
    GuiTestHost::SetDMAnswer(1);
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("recop"), QStringLiteral("secret")));

    recorder = COnlineNVRDeviceObj::CreateNVRDevice(QString::fromStdString(bench.Udn()), QString(), {}, {});
    recorder->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
    recorder->SetState(ONLINE);
    camera =
        tile_test::MakeCamera(QLatin1String(kCamera),
                              ZtStringMap{{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate")}});
    camera->SetNVRUdn(recorder->GetUdn());
    CDataStore::Instance()->AddOnlineDevice(1, recorder);
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->GetPreferences()->SetManualRecordDuration(601);
    tile = std::make_unique<CVideoWidget>(nullptr, nullptr, "VideoWidget_Record", Qt::WindowFlags());
    TakeRecords();
  }
  void TearDown() override {
    tile.reset();
    for (const char* id : {"rec-7", "rec-8", "audio-7", ""})
      CSessionManager::Instance()->Remove(QLatin1String(id));
    if (camera != nullptr) CDataStore::Instance()->RemoveOnlineDevice(camera);
    if (recorder != nullptr) CDataStore::Instance()->RemoveOnlineDevice(recorder);
    camera = recorder = nullptr;
    CDataStore::Instance()->GetPreferences()->SetManualRecordDuration(0);
    CDataStore::Instance()->Logout();
    BenchRoad::TearDown();
  }
  void Bind() { tile->IZtMediaWidget::SetNewDevice(camera, false); }
  CVW_Export& Export() { return tile->Export(); }
  // The input services' actions since the last call, as "<service> <action>".
  std::vector<Recorded> Sent() {
    std::vector<Recorded> sent;
    for (Recorded& r : TakeRecords())
      if (r.type == "VideoInput" || r.type == "AudioInput") sent.push_back(r);
    return sent;
  }
  static QStringList LogSince(qsizetype before) { return CMsgLogger::Instance()->Ring().mid(before); }
  static qsizetype LogSize() { return CMsgLogger::Instance()->Ring().size(); }
  // Whether a line of `log` carries the catalogue message `number`.
  static bool Mentions(const QStringList& log, RK_UINT32 number) {
    const QString id = QStringLiteral("msgId(%1)").arg(number);
    for (const QString& line : log)
      if (line.contains(id)) return true;
    return false;
  }
  QString Session() const {
    return CSessionManager::Instance()->GetSessionId(QLatin1String(kCamera), recorder->GetUdn());
  }

  COnlineDeviceObj* camera = nullptr;
  COnlineDeviceObj* recorder = nullptr;
  std::unique_ptr<CVideoWidget> tile;
};

TEST_F(VideoTileRecordingTest, RecordConnectsTheRecorderToTheCameraAndRecordAgainDisconnects) {
  Bind();
  ScriptConnect("rec-7");
  tile->record(true);
  EXPECT_TRUE(tile->GetRecordingFlag());
  EXPECT_TRUE(tile->IsRecording());
  std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].type, "VideoInput");
  EXPECT_EQ(sent[0].action, "Connect");
  const std::string asked = Raw(sent[0]);
  EXPECT_NE(asked.find(kCamera), std::string::npos) << asked;
  EXPECT_NE(asked.find("urn:varno-com:serviceId:VideoOutput-1"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Gate"), std::string::npos) << "the camera's name is the display name: " << asked;
  EXPECT_EQ(Session(), QStringLiteral("rec-7"));
  const std::vector<QWidget*> tiles =
      CSessionManager::Instance()->Tiles(QLatin1String(kCamera), recorder->GetUdn());
  ASSERT_EQ(tiles.size(), 1U);
  EXPECT_EQ(tiles[0], static_cast<QLabel*>(tile.get()));
  // 601 s: renewed every 300 s.
  EXPECT_TRUE(Export().m_ManualRecordTimer.isActive());
  EXPECT_EQ(Export().m_ManualRecordTimer.interval(), 300000);

  // A renewal connects the granted parameters again.
  Export().RefreshManualRecord();
  sent = Sent();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].action, "Connect");
  EXPECT_NE(Raw(sent[0]).find("rec-7"), std::string::npos) << Raw(sent[0]);
  EXPECT_TRUE(tile->GetRecordingFlag());

  // The second press, here from another tile of the same camera, ends it.
  auto other = std::make_unique<CVideoWidget>(nullptr, nullptr, "VideoWidget_Other", Qt::WindowFlags());
  other->IZtMediaWidget::SetNewDevice(camera, false);
  EXPECT_TRUE(other->Export().StopManualRecord());
  sent = Sent();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].action, "Disconnect");
  EXPECT_EQ(agenttest::ArgOf(sent[0], "sessionId"), "rec-7");
  EXPECT_EQ(Session(), QString());
  EXPECT_EQ(CSessionManager::Instance()->Find(QLatin1String(kCamera)), 0);

  // Stopping with no session known sends nothing, and still resets the tile.
  tile->record(false);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(tile->GetRecordingFlag());
  EXPECT_FALSE(tile->IsRecording());
  EXPECT_FALSE(Export().m_ManualRecordTimer.isActive());
}

TEST_F(VideoTileRecordingTest, TheDurationSetsTheRenewal) {
  Bind();
  struct Case {
    int duration;
    int interval;  // 0: no timer
  };
  // Half the duration in whole seconds, never under one second (1 s would renew in a busy loop).
  for (const Case c : {Case{0, 0}, Case{-5, 0}, Case{1, 1000}, Case{2, 1000}, Case{3, 1000}, Case{4, 2000},
                       Case{5, 2000}, Case{600, 300000}}) {
    SCOPED_TRACE(c.duration);
    CDataStore::Instance()->GetPreferences()->SetManualRecordDuration(c.duration);
    ScriptConnect("rec-8");
    ASSERT_TRUE(Export().StartManualRecord());
    EXPECT_EQ(Export().m_ManualRecordTimer.isActive(), c.interval != 0);
    if (c.interval != 0) {
      EXPECT_EQ(Export().m_ManualRecordTimer.interval(), c.interval);
    }
    EXPECT_TRUE(Export().StopManualRecord());
  }
}

TEST_F(VideoTileRecordingTest, AFailedRenewalStopsTheRecordingAndSaysSo) {
  Bind();
  ScriptConnect("rec-7");
  tile->record(true);
  ASSERT_TRUE(tile->GetRecordingFlag());
  Sent();
  ScriptBoard::Instance().Script("Connect", Row{{}, 501});
  const qsizetype before = LogSize();
  Export().RefreshManualRecord();
  const std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].action, "Connect");
  EXPECT_EQ(sent[1].action, "Disconnect");
  EXPECT_EQ(agenttest::ArgOf(sent[1], "sessionId"), "rec-7");
  EXPECT_FALSE(tile->GetRecordingFlag());
  EXPECT_FALSE(tile->IsRecording());
  EXPECT_FALSE(Export().m_ManualRecordTimer.isActive());
  EXPECT_EQ(CSessionManager::Instance()->Find(QLatin1String(kCamera)), 0);
  const QStringList log = LogSince(before);
  EXPECT_TRUE(Mentions(log, 0x030138C5)) << qPrintable(log.join(QLatin1Char('\n')));
}

TEST_F(VideoTileRecordingTest, ARenewalFindingNoSessionOnTheCamerasRecorderAsksNothingAndStops) {
  Bind();
  ScriptConnect("rec-7");
  tile->record(true);
  ASSERT_TRUE(tile->GetRecordingFlag());
  Sent();
  // The camera's session is now known under another recorder only.
  CSessionManager::Instance()->Remove(QStringLiteral("rec-7"));
  CSessionManager::Instance()->Add(QLatin1String(kCamera), QStringLiteral("uuid:other-recorder"),
                                   QStringLiteral("rec-8"), nullptr);
  const qsizetype before = LogSize();
  Export().RefreshManualRecord();
  for (const Recorded& r : Sent()) EXPECT_NE(r.action, "Connect") << "nothing renewed";
  EXPECT_FALSE(tile->GetRecordingFlag());
  EXPECT_FALSE(Export().m_ManualRecordTimer.isActive());
  const QStringList log = LogSince(before);
  EXPECT_TRUE(Mentions(log, 0x030138C5)) << qPrintable(log.join(QLatin1Char('\n')));
}

TEST_F(VideoTileRecordingTest, ACameraWithSoundAlsoRecordsItsAudio) {
  QString audioType;
  ASSERT_TRUE(CDataStore::Instance()->GetServiceInfo(QStringLiteral("AudioOutput"), &audioType, nullptr));
  camera->AddService(audioType, QStringLiteral("urn:varno-com:serviceId:AudioOutput-1"));
  Bind();
  ScriptConnect("audio-7");
  tile->record(true);
  ASSERT_TRUE(tile->GetRecordingFlag());
  std::vector<Recorded> sent = Sent();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].type, "VideoInput");
  EXPECT_EQ(sent[1].type, "AudioInput");
  EXPECT_EQ(sent[1].action, "Connect");
  EXPECT_NE(Raw(sent[1]).find("AudioOutput-1"), std::string::npos) << Raw(sent[1]);
  tile->record(false);
  sent = Sent();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].type, "VideoInput");
  EXPECT_EQ(sent[0].action, "Disconnect");
  EXPECT_EQ(sent[1].type, "AudioInput");
  EXPECT_EQ(sent[1].action, "Disconnect");
  EXPECT_EQ(agenttest::ArgOf(sent[1], "sessionId"), "audio-7");
}

// A plug-in under an agent's name that is not that agent is given back and taken as missing: without
// the stream control the recording runs unbound to it; without the video input nothing is recorded,
// not even the camera's sound; without the audio input a camera with sound has its video recorded
// alone.
TEST_F(VideoTileRecordingTest, APluginOfAnotherClassUnderAnAgentsNameIsGivenBackAndTakenAsMissing) {
  const struct {
    const char* name;
    bool sound;
    bool recording;
    std::vector<std::string> sent;
  } kCases[] = {{"GuiStreamControlAg", false, true, {"VideoInput"}},
                {"GuiVideoInputAg", true, false, {}},
                {"GuiAudioInputAg", true, true, {"VideoInput"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.sound) {
      QString audioType;
      ASSERT_TRUE(CDataStore::Instance()->GetServiceInfo(QStringLiteral("AudioOutput"), &audioType, nullptr));
      camera->AddService(audioType, QStringLiteral("urn:varno-com:serviceId:AudioOutput-1"));
    }
    // The tile takes the camera's services as they are when it is bound.
    Bind();
    tile_test::ForeignPlugin foreign(c.name);
    ScriptConnect("rec-7");
    tile->record(true);
    EXPECT_EQ(tile->GetRecordingFlag(), c.recording);
    std::vector<std::string> sent;
    for (const Recorded& r : Sent()) sent.push_back(r.type);
    EXPECT_EQ(sent, c.sent);
    EXPECT_GT(foreign.handedOut, 0);
    EXPECT_EQ(foreign.RefCnt(), 1) << "every plug-in handed out was given back";
    tile->record(false);
    Sent();
  }
}

// The sound goes with a video that started only: a refused video leaves no session of the camera's
// sound on the recorder, which nothing would disconnect.
TEST_F(VideoTileRecordingTest, ARefusedVideoRecordsNoSound) {
  QString audioType;
  ASSERT_TRUE(CDataStore::Instance()->GetServiceInfo(QStringLiteral("AudioOutput"), &audioType, nullptr));
  camera->AddService(audioType, QStringLiteral("urn:varno-com:serviceId:AudioOutput-1"));
  Bind();
  ScriptConnect("");
  tile->record(true);
  EXPECT_FALSE(tile->GetRecordingFlag());
  std::vector<std::string> sent;
  for (const Recorded& r : Sent()) sent.push_back(r.type + " " + r.action);
  EXPECT_EQ(sent, std::vector<std::string>{"VideoInput Connect"});
}

TEST_F(VideoTileRecordingTest, RefusalsRecordNothing) {
  ScriptConnect("rec-7");
  // No device: false, and the tile shows no recording.
  tile->record(true);
  EXPECT_FALSE(tile->GetRecordingFlag());
  EXPECT_FALSE(tile->IsRecording());
  EXPECT_FALSE(Export().StartManualRecord());
  EXPECT_TRUE(Sent().empty());

  // The recorder refuses: no session id.
  Bind();
  ScriptConnect("");
  tile->record(true);
  EXPECT_FALSE(tile->GetRecordingFlag());
  EXPECT_FALSE(tile->IsRecording());
  EXPECT_EQ(Sent().size(), 1U);
  EXPECT_EQ(CSessionManager::Instance()->Find(QLatin1String(kCamera)), 0);

  // A session of the camera already runs: it is said, and nothing is asked.
  CSessionManager::Instance()->Add(QLatin1String(kCamera), recorder->GetUdn(), QStringLiteral("rec-8"),
                                   nullptr);
  qsizetype before = LogSize();
  tile->record(true);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(tile->GetRecordingFlag());
  QStringList log = LogSince(before);
  EXPECT_TRUE(Mentions(log, 0x030138C0)) << qPrintable(log.join(QLatin1Char('\n')));
  CSessionManager::Instance()->Remove(QStringLiteral("rec-8"));

  // The recorder is offline.
  ScriptConnect("rec-7");
  recorder->SetState(OFFLINE);
  before = LogSize();
  EXPECT_FALSE(Export().StartManualRecord());
  EXPECT_TRUE(Sent().empty());
  log = LogSince(before);
  EXPECT_TRUE(Mentions(log, 0x03013888)) << qPrintable(log.join(QLatin1Char('\n')));
  recorder->SetState(ONLINE);

  // An operator without the right.
  CDataStore::Instance()->Logout();
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("plain"), QStringLiteral("secret")));
  EXPECT_FALSE(Export().StartManualRecord());
  EXPECT_FALSE(tile->GetRecordingFlag());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
