// VideoTileCameraNumberTest.cpp: the menu's camera-number actions on the test recorder: a camera's
// live video by its number, and the jump to its recording, with the dialog plug-in
// "DisplayCameraNumDlg" answered by the engine's script and the recorder's Query scripted.
#include "TileRecorderFixture.h"

#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/GuiTestScript.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtIsoText.h"
#include "ZtTesting/TempDir.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

/// The tile's menu object, which only the tile's dialogs reach otherwise.
class CVideoWidgetTestAccess {
 public:
  static CVW_Menu& Menu(CVideoWidget* tile) { return tile->m_VWMenu; }
};

namespace {

using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;

/// The end of the recording the scripted recorder finds.
constexpr const char* kEntryEnd = "2026-12-21T01:30:00";
constexpr const char* kOtherCameraUdn = "uuid:tile-recorder-camera-2";
constexpr const char* kDeniedCameraUdn = "uuid:tile-recorder-camera-3";

// A listed online camera of the number, recorded by `recorderUdn`; the store owns it.
COnlineDeviceObj* AddCamera(const char* udn, int number, const QString& recorderUdn) {
  COnlineDeviceObj* camera =
      COnlineCameraDeviceObj::CreateCameraDevice(QString::fromLatin1(udn), QString(), {}, {});
  camera->AddAttribute(QStringLiteral("SYS_CameraNumber"), QString::number(number));
  camera->SetNVRUdn(recorderUdn);
  camera->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, camera);
  return camera;
}

// The engine's script, with the test recorder's operator, the dialogs' answers and the rights on the
// cameras: live video of cameras 1 and 2, recordings of camera 1; none on camera 3. The
// number dialog answers camera 7, the jump dialog takes what it proposes. The engine reads its
// script once per process: it is read here, before the test recorder names a script of its own.
void ReadScriptFirst() {
  static zttest::TempDir dir;
  static bool read = false;
  if (read) return;
  read = true;
  const std::string script = dir.Write(
      "script",
      "credential recop secret op-7 en\n"
      "grant op-7 urn:schemas-varno-com#action#Camera#VideoOutput#Connect uuid:tile-recorder-camera-1\n"
      "grant op-7 urn:schemas-varno-com#action#Camera#VideoOutput#Connect uuid:tile-recorder-camera-2\n"
      "grant op-7 urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback "
      "uuid:tile-recorder-camera-1\n"
      "answer CameraNumberDlg 7 OK\n"
      "answer CameraNumberStartDlg OK\n");
  ASSERT_EQ(chmod(script.c_str(), 0600), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts a thread of its own
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
  ASSERT_EQ(CGuiTestScript::Lines("answer").size(), 2);
}

// A recorder device object that counts the live copies of itself.
std::atomic<int> g_liveRecorders{0};
class CountedRecorder : public COnlineNVRDeviceObj {
 public:
  explicit CountedRecorder(const QString& udn) : COnlineNVRDeviceObj(udn, QString(), {}, {}) {
    ++g_liveRecorders;
  }
  CountedRecorder(const CountedRecorder& other) : COnlineNVRDeviceObj(other) { ++g_liveRecorders; }
  CountedRecorder& operator=(const CountedRecorder&) = delete;
  ~CountedRecorder() override { --g_liveRecorders; }
  COnlineDeviceObj* Clone() const override { return new CountedRecorder(*this); }
};

// Text between "<tag>" and "</tag>" in `xml`; empty without it.
std::string Field(const std::string& xml, const std::string& tag) {
  const std::string open = "<" + tag + ">";
  const std::string::size_type at = xml.find(open);
  if (at == std::string::npos) return std::string();
  const std::string::size_type end = xml.find("</" + tag + ">", at);
  return end == std::string::npos ? std::string() : xml.substr(at + open.size(), end - at - open.size());
}

class VideoTileCameraNumberTest : public tile_recorder_test::TileRecorderRoad {
 protected:
  void SetUp() override {
    ReadScriptFirst();
    if (HasFatalFailure()) return;
    StartRecorder(ZT_TILE_RECORDER_CATALOGUE);
    if (IsSkipped() || HasFatalFailure()) return;
    camera->AddAttribute(QStringLiteral("SYS_CameraNumber"), QStringLiteral("7"));
    // The recorder is the bench device again, as a counted object with the session it is listed with.
    auto* counted = new CountedRecorder(recorder->GetUdn());
    counted->SetURLBase(recorder->GetURLBase());
    counted->SetState(ONLINE);
    {
      CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
      CZtAutoRef<StreamSession> session(new StreamSession(), 0);
      session->SetStartTime(kListedStart);
      params->SetStreamSession(session.Raw());
      counted->SetStreamParameters(params.Raw());
    }
    CDataStore::Instance()->RemoveOnlineDevice(recorder);
    recorder = counted;
    CDataStore::Instance()->AddOnlineDevice(1, recorder);
    GuiTestHost::RunPostedEvents();
    ASSERT_EQ(g_liveRecorders.load(), 1);
  }

  // The recorder's Query answers one recording, ending at kEntryEnd.
  static void ScriptOneEntry() {
    CZtAutoRef<StreamCatalog> catalog(new StreamCatalog(), 0);
    CZtAutoRef<StreamParameters> entry(new StreamParameters(), 0);
    CZtAutoRef<StreamSession> session(new StreamSession(), 0);
    session->SetEndTime(kEntryEnd);
    entry->SetStreamSession(session.Raw());
    catalog->AddEntry(entry.Raw());
    ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", agenttest::ChildrenXml(*catalog.Raw())}}});
  }
  // The query the recorder received last, whole; empty when none.
  std::string LastQuery() {
    std::string text;
    for (const Recorded& r : VideoOutputActions()) {
      if (r.action != "Query") continue;
      text.clear();
      for (const std::string& raw : r.raw) text += raw;
    }
    return text;
  }
  // The session of the device the tile shows.
  static CZtAutoRef<StreamSession> ShownSession(CVideoWidget* tile) {
    COnlineDeviceObj* device = tile->GetDevice();
    if (device == nullptr) return CZtAutoRef<StreamSession>();
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    return CZtAutoRef<StreamSession>(params.IsEmpty() ? nullptr : params->GetStreamSession(), 0);
  }

  static constexpr const char* kListedStart = "2026-01-01T00:00:00";
};

TEST_F(VideoTileCameraNumberTest, JumpProposesTheCameraShownAndTenMinutesAgoAndBindsARecorderCopy) {
  CVideoWidget* tile = NewTile(0);
  ScriptOneEntry();
  VideoOutputActions();
  QDateTime earliest;
  CUtility::ConvertToUTC(CUtility::Now().addSecs(-600), &earliest, true);
  tile->DisplayJumpToRecordedDlg();
  QDateTime latest;
  CUtility::ConvertToUTC(CUtility::Now().addSecs(-600), &latest, true);

  // The recorder was asked for the camera shown, in the minute from the proposed start, without a zone.
  const std::string query = LastQuery();
  ASSERT_FALSE(query.empty()) << "no Query reached the recorder";
  EXPECT_NE(query.find(kCameraUdn), std::string::npos) << query;
  const QString start = QString::fromStdString(Field(query, "startTime"));
  const QString end = QString::fromStdString(Field(query, "endTime"));
  ASSERT_EQ(start.size(), 19) << query;
  EXPECT_FALSE(start.endsWith(QLatin1Char('Z')));
  const QDateTime asked(QDate::fromString(start.left(10), QStringLiteral("yyyy-MM-dd")),
                        QTime::fromString(start.mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
  // The text drops the milliseconds: the start is at most a second before the earliest proposal.
  EXPECT_GE(asked.msecsTo(QDateTime(latest.date(), latest.time(), Qt::UTC)), 0) << qPrintable(start);
  EXPECT_GT(QDateTime(earliest.date(), earliest.time(), Qt::UTC).msecsTo(asked), -1000) << qPrintable(start);
  EXPECT_EQ(end, ZtIsoText(asked.addSecs(60)));

  // The tile shows its own copy of the recorder, playing the camera's recording from the start
  // asked for to the end of the recording found.
  COnlineDeviceObj* shown = tile->GetDevice();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetClassName(), QStringLiteral("COnlineNVRDeviceObj"));
  EXPECT_EQ(shown->GetUdn(), recorder->GetUdn());
  EXPECT_NE(shown, recorder);
  CZtAutoRef<StreamSession> session = ShownSession(tile);
  ASSERT_FALSE(session.IsEmpty());
  std::string udn;
  std::string service;
  session->GetSourceURI(udn, service);
  EXPECT_EQ(udn, kCameraUdn);
  EXPECT_FALSE(service.empty());
  session->GetOutputURI(udn, service);
  EXPECT_EQ(udn, recorder->GetUdn().toStdString());
  EXPECT_EQ(QString::fromStdString(session->GetStartTime()), start);
  EXPECT_EQ(session->GetEndTime(), kEntryEnd);
  // The listed recorder keeps its own session; the jump's copy is gone, the tile's own is left.
  CZtAutoRef<StreamParameters> listed(recorder->GetStreamParameters(), 0);
  CZtAutoRef<StreamSession> listedSession(listed->GetStreamSession(), 0);
  EXPECT_EQ(listedSession->GetStartTime(), kListedStart);
  EXPECT_EQ(g_liveRecorders.load(), 2);

  // Playing the recording, the tile still proposes its camera's number.
  EXPECT_EQ(tile->ShownCameraNumber(), 7);
}

TEST_F(VideoTileCameraNumberTest, FailedJumpsLeaveTheTileAndDeleteTheCopy) {
  COnlineDeviceObj* denied = AddCamera(kDeniedCameraUdn, 9, recorder->GetUdn());
  CVideoWidget* tile = NewTile(0);
  const QDateTime start(QDate(2026, 12, 21), QTime(1, 0, 0), Qt::UTC);
  struct Case {
    const char* name;
    int number;
    QDateTime start;
    bool recorderListed;
    int queryAnswer;  // 1 one entry, 0 none, -1 a UPnP error
    const char* logged;
    bool asked;
  };
  const Case cases[] = {
      {"no camera has the number", 99, start, true, 1, nullptr, false},
      {"number -1", -1, start, true, 1, nullptr, false},
      {"no start time", 7, QDateTime(), true, 1, nullptr, false},
      {"recorder not online", 7, start, false, 1, "0x03013888", false},
      {"no recording in the minute", 7, start, true, 0, "0x03013894", true},
      {"the query fails", 7, start, true, -1, "0x03013894", true},
      {"no right to the camera's recordings", 9, start, true, 1, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.queryAnswer == 1) ScriptOneEntry();
    if (c.queryAnswer == 0) {
      CZtAutoRef<StreamCatalog> empty(new StreamCatalog(), 0);
      ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", agenttest::ChildrenXml(*empty.Raw())}}});
    }
    if (c.queryAnswer == -1) ScriptBoard::Instance().Script("Query", Row{{}, 501, 0, 0, false});
    camera->SetNVRUdn(c.recorderListed ? recorder->GetUdn() : QStringLiteral("uuid:no-such-recorder"));
    VideoOutputActions();
    const qsizetype logLines = CMsgLogger::Instance()->Ring().size();

    EXPECT_FALSE(CVideoWidgetTestAccess::Menu(tile).JumpToRecording(c.number, c.start));

    EXPECT_EQ(tile->GetDevice()->GetUdn(), QString::fromLatin1(kCameraUdn)) << "the tile keeps its camera";
    EXPECT_EQ(g_liveRecorders.load(), 1) << "the copy is deleted";
    EXPECT_EQ(!LastQuery().empty(), c.asked);
    const QStringList fresh = CMsgLogger::Instance()->Ring().mid(logLines);
    if (c.logged != nullptr) {
      EXPECT_FALSE(fresh.filter(QLatin1String(c.logged)).isEmpty())
          << qPrintable(fresh.join(QLatin1Char('\n')));
    } else {
      EXPECT_TRUE(fresh.filter(QStringLiteral("GUI/MsgGUIGen")).isEmpty());
    }
  }
  CDataStore::Instance()->RemoveOnlineDevice(denied);
}

TEST_F(VideoTileCameraNumberTest, DisplayCameraNumberPutsAnotherNumberedCameraIntoTheTile) {
  COnlineDeviceObj* other = AddCamera(kOtherCameraUdn, 8, recorder->GetUdn());
  COnlineDeviceObj* denied = AddCamera(kDeniedCameraUdn, 9, recorder->GetUdn());
  CVideoWidget* tile = NewTile(0);
  CVW_Menu& menu = CVideoWidgetTestAccess::Menu(tile);
  EXPECT_FALSE(menu.DisplayCameraNumber(7)) << "the camera shown already";
  EXPECT_FALSE(menu.DisplayCameraNumber(-1)) << "-1 is no camera's number";
  EXPECT_FALSE(menu.DisplayCameraNumber(10)) << "no camera has it";
  EXPECT_FALSE(menu.DisplayCameraNumber(9)) << "no live right on camera 3";
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QString::fromLatin1(kCameraUdn));
  EXPECT_TRUE(menu.DisplayCameraNumber(8));
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QString::fromLatin1(kOtherCameraUdn));
  // The dialog answers 7: camera 7 comes back.
  tile->DisplayCameraNumberDlg();
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QString::fromLatin1(kCameraUdn));
  // Numbers start at 1: a camera numbered 0 is nobody's choice, one numbered 1 is.
  other->AddAttribute(QStringLiteral("SYS_CameraNumber"), QStringLiteral("0"));
  EXPECT_FALSE(menu.DisplayCameraNumber(0));
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QString::fromLatin1(kCameraUdn));
  other->AddAttribute(QStringLiteral("SYS_CameraNumber"), QStringLiteral("1"));
  EXPECT_TRUE(menu.DisplayCameraNumber(1));
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QString::fromLatin1(kOtherCameraUdn));
  CDataStore::Instance()->RemoveOnlineDevice(other);
  CDataStore::Instance()->RemoveOnlineDevice(denied);
}

}  // namespace
