// LiveExportRoadTest.cpp: a live export of the simulated installation's MPEG-4 camera through the
// real manager, the real live exporter and the real GUI agents over the console's control point, in
// a network of the case's own: with a video export service that writes live files the camera's live
// stream is queried and connected, the audio side settles without a source and the service is asked
// for the file; the installed service writes none, and the export is refused before anything is
// connected, with a line in the log.
#include "ExportManagerHost.h"

#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaQuality.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/StreamQuery.h"
#include "System/VideoOutputAgent.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Held.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

using guiagenttest::Road;

constexpr const char* kVideoOutputType = "urn:schemas-varno-com:service:VideoOutput:1";

// Keeps the end events a tile would get: "1958 <type>".
class TileStandIn : public QObject {
 public:
  void customEvent(QEvent* e) override {
    if (static_cast<int>(e->type()) == ZtGuiEvent::kExportUpdate)
      events << QStringLiteral("1958 %1").arg(static_cast<CExportUpdateEvent*>(e)->m_type);
  }
  QStringList events;
};

std::string Text(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

class LiveExportRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    siminstall::PlannedDevice camera =
        guiagenttest::Planned(siminstall::PlannedDevice::Kind::Camera, "Camera 2");
    camera.codec = "mpeg4";
    std::string error;
    s_ready = Road::Start({camera}, &error);
    s_error = error;
    if (!s_ready) return;
    // The camera answers once it holds the control point's key.
    s_ready = GuiTestHost::WaitFor(
        [] {
          zttest::Held<ServiceAgent> service(Road::Service(0, kVideoOutputType));
          INTERFACE_ZT part = nullptr;
          if (service.ptr == nullptr || service->QueryInterface(IMediaAgent::Guid(), &part) < 0) return false;
          try {
            zttest::Held<StreamQuery> query(new StreamQuery());
            zttest::Held<StreamCatalog> catalog(new StreamCatalog());
            static_cast<IMediaAgent*>(part)->QuerySync(query.ptr, catalog.ptr, 15);
            return true;
          } catch (const CRkException&) {
            return false;
          }
        },
        90);
    if (!s_ready) s_error = "the camera does not answer";
  }
  static void TearDownTestSuite() { Road::Stop(); }

  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_camera = Road::Device(0);
    ASSERT_NE(m_camera, nullptr);
    emtest::Service().calls.clear();
    Road::TakeLogLines();
  }
  CExportManagerPlugin* Manager() {
    return static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
  }

  static bool s_ready;
  static std::string s_error;
  COnlineDeviceObj* m_camera = nullptr;
  TileStandIn m_tile;
};

bool LiveExportRoadTest::s_ready = false;
std::string LiveExportRoadTest::s_error;

TEST_F(LiveExportRoadTest, AServiceThatWritesLiveFilesGetsTheCamerasConnectedLiveVideo) {
  // The factory hands out the recording service by its name while it is shared.
  emtest::ScriptedVideoExport& service = emtest::Service();
  service.held = 1;
  service.canExportLive = true;
  service.liveResult = 1;
  CFactory::Instance()->ShareInstance("SrvVideoExport", &service);
  CExportManagerPlugin* manager = Manager();
  ASSERT_NE(manager, nullptr);
  QStringList log;
  emtest::RecordingObserver observer(&log, "o");
  manager->AddExportManagerUpdate(&observer);

  ASSERT_EQ(manager->StartLiveExport(m_camera, &m_tile), EXPORT_STATUS_SUCCESSFUL);
  ASSERT_EQ(manager->LiveQueue()->Size(), 1);
  CPlaylistItem* item = manager->LiveQueue()->FirstItem();
  ASSERT_TRUE(guiagenttest::WaitClosely(
      [&] { return !service.calls.filter(QStringLiteral("LiveStart")).isEmpty(); }, 60))
      << Text(service.calls) << "\n"
      << Text(Road::TakeLogLines());

  // The camera's one live stream was connected: the device holds the granted session, on the
  // camera's RTSP URL; the camera offers no audio, so the file is video only, into the default
  // directory with date and time and never over an existing file.
  const QStringList starts = service.calls.filter(QStringLiteral("LiveStart"));
  ASSERT_EQ(starts.size(), 1);
  EXPECT_TRUE(starts.at(0).endsWith(QLatin1String(" v1 a0 110"))) << starts.at(0).toStdString();
  {
    CZtAutoRef<StreamParameters> video(m_camera->GetStreamParameters(), 0);
    ASSERT_EQ(video.IsEmpty(), 0);
    EXPECT_FALSE(video->GetSessionId().empty()) << "not the catalog's entry: the connect's grant";
    CZtAutoRef<StreamSession> session(video->GetStreamSession(), 0);
    ASSERT_EQ(session.IsEmpty(), 0);
    EXPECT_EQ(session->GetTransportURL(), Road::Installation()->Devices()[0].rtspUrl);
    CZtAutoRef<MediaQuality> quality(video->GetMediaQuality(), 0);
    ASSERT_EQ(quality.IsEmpty(), 0);
    EXPECT_EQ(quality->GetMediaFormat(), "Mpeg-4");
    CZtAutoRef<StreamParameters> audio(m_camera->GetAudioStreamParameters(), 0);
    EXPECT_NE(audio.IsEmpty(), 0);
  }
  EXPECT_TRUE(item->m_fileName.startsWith(QLatin1String("/live/"))) << item->m_fileName.toStdString();
  EXPECT_EQ(item->GetFirstClip()->m_status, EXPORT_STATUS_INITING);

  // The service's progress comes back through the live exporter to the manager's item.
  ASSERT_NE(service.liveReceiver, nullptr);
  auto* progress = new CLiveExportUpdateEvent();
  progress->m_bVideoStartTimeSet = true;
  progress->m_videoStartTime = emtest::At(10, 0, 0);
  progress->m_videoEndTime = emtest::At(10, 0, 30);
  QCoreApplication::postEvent(service.liveReceiver, progress);
  ASSERT_TRUE(guiagenttest::WaitClosely(
      [&] { return item->GetFirstClip()->m_exportEndTime == emtest::At(10, 0, 30); }, 10));
  EXPECT_TRUE(log.contains(QStringLiteral("o UpdateLiveExportItem"))) << Text(log);

  // A successful stop has the service finish the file and moves the item into the log.
  service.calls.clear();
  manager->StopLiveExport(item);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(service.calls, (QStringList{QStringLiteral("Stop 0"), QStringLiteral("FinalLive")}));
  EXPECT_EQ(item->GetFirstClip()->m_status, EXPORT_STATUS_SUCCESSFUL);
  EXPECT_TRUE(manager->LogQueue()->Contains(item));
  EXPECT_EQ(manager->LiveQueue()->Size(), 0);
  EXPECT_EQ(m_tile.events,
            QStringList{QStringLiteral("1958 %1").arg(CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE)});

  manager->RemoveExportManagerUpdate(&observer);
  manager->Release(-1);
  CFactory::Instance()->WithdrawInstance(&service);
  service.canExportLive = false;
  service.liveResult = -1;
}

TEST_F(LiveExportRoadTest, TheInstalledServiceWritesNoLiveFileAndTheExportIsRefusedUpFront) {
  CExportManagerPlugin* manager = Manager();
  ASSERT_NE(manager, nullptr);
  const int logged = manager->LogQueue()->Size();
  // A live exporter's first step clears the camera's current streams: a marked one stays only
  // while none was started.
  CZtAutoRef<StreamParameters> marked(new StreamParameters(), 0);
  marked->SetSessionId("before-the-export");
  m_camera->SetStreamParameters(marked.Raw());
  EXPECT_EQ(manager->StartLiveExport(m_camera, &m_tile), EXPORT_STATUS_FAILED);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(manager->LiveQueue()->Size(), 0);
  EXPECT_EQ(manager->LogQueue()->Size(), logged) << "nothing was shown as recording";
  EXPECT_TRUE(m_tile.events.isEmpty());
  CZtAutoRef<StreamParameters> after(m_camera->GetStreamParameters(), 0);
  EXPECT_EQ(after.Raw(), marked.Raw()) << "a live exporter was started";
  m_camera->SetStreamParameters(nullptr);
  const QStringList lines = Road::TakeLogLines().filter(QStringLiteral("Live export of"));
  ASSERT_EQ(lines.size(), 1) << Text(Road::TakeLogLines());
  EXPECT_TRUE(lines.at(0).contains(QLatin1String("refused"))) << lines.at(0).toStdString();
  EXPECT_TRUE(emtest::Service().calls.isEmpty()) << "the recording service is not asked";
  manager->Release(-1);
}

}  // namespace
