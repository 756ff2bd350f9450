// TileRecorderFixture.cpp: the test recorder of the tile's recorded-playback cases.
#include "TileRecorderFixture.h"

#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "PeerProcess.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "ZtTesting/TempDir.h"

#include <QGuiApplication>
#include <QHBoxLayout>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

QWidget* g_surface = nullptr;

// The granted recording: the server's mount, the recorder's session, from a time in the past.
StreamParameters* Grant(const std::string& url) {
  auto* params = new StreamParameters();
  StreamSession* session = new StreamSession();
  session->SetTransportURL(url.c_str());
  session->SetSessionId("rec-1");
  session->SetStartTime("2026-03-04T05:06:07Z");
  params->SetStreamSession(session);
  session->Release(-1);
  auto* quality = new VideoQuality();
  quality->SetMediaFormat("H.264");
  quality->SetVideoSize(VIDEO::_CIF);
  quality->SetFrameRate(30);
  params->SetVideoQuality(quality);
  quality->Release(-1);
  return params;
}

}  // namespace

QWidget* TileRecorderRenderSurface() { return g_surface; }

namespace tile_recorder_test {

TileRecorderRoad::TileRecorderRoad() = default;
TileRecorderRoad::~TileRecorderRoad() = default;

void TileRecorderRoad::StartRecorder(const char* catalogue, const char* codec) {
  // The engine reads its script once, on first use: it is written before anything asks.
  // The operator, with the live and search rights on every device.
  static zttest::TempDir dir;
  const std::string script =
      dir.Write("script",
                "credential recop secret op-7 en\n"
                "grant op-7 urn:schemas-varno-com#action#Camera#VideoOutput#Connect\n"
                "grant op-7 urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback\n");
  // The engine reads only a script no one else may read or write.
  ASSERT_EQ(chmod(script.c_str(), 0600), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts a thread of its own
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
  GUI_APP_OR_SKIP();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on the X display";
  StartRoad(catalogue, "GuiStreamControlAg");
  if (IsSkipped() || HasFatalFailure()) return;

  GuiTestHost::SetDMAnswer(1);
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("recop"), QStringLiteral("secret")));

  // The recording's media, in the bench's network, where the player reaches it.
  m_server = std::make_unique<rtsptest::PeerProcess>(std::vector<std::string>{
      SIM_RTSP_SERVER, "--port", "0", "--mount", std::string("rec:") + codec + ":Recorder"});
  std::string line;
  ASSERT_TRUE(m_server->WaitFor("PORT ", 60000, &line)) << "SimRtspServer did not start";
  rtspBase = "rtsp://127.0.0.1:" + line.substr(5) + "/";
  {
    CZtAutoRef<StreamParameters> grant(Grant(rtspBase + "rec"), 0);
    agenttest::ScriptBoard::Instance().Script(
        "Connect", agenttest::Row{{{"streamParameters", agenttest::ChildrenXml(*grant.Raw())}}});
  }

  // The recorder is the bench device; the camera names it as its recorder.
  recorder = COnlineNVRDeviceObj::CreateNVRDevice(QString::fromStdString(bench.Udn()), QString(), {}, {});
  recorder->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
  recorder->SetState(ONLINE);
  camera = COnlineCameraDeviceObj::CreateCameraDevice(QString::fromLatin1(kCameraUdn), QString(), {}, {});
  camera->SetNVRUdn(recorder->GetUdn());
  camera->SetState(ONLINE);
  {
    CZtAutoRef<StreamParameters> live(Grant(rtspBase + "rec"), 0);
    camera->SetStreamParameters(live.Raw());
  }
  CDataStore::Instance()->AddOnlineDevice(1, recorder);
  CDataStore::Instance()->AddOnlineDevice(1, camera);

  // A board window with a native render surface under two cells, as the main view lays them out.
  board = std::make_unique<QWidget>();
  board->setGeometry(0, 0, 800, 300);
  surface = new QWidget(board.get());  // NOLINT(cppcoreguidelines-owning-memory): the board owns it
  surface->setAttribute(Qt::WA_NativeWindow);
  surface->setGeometry(0, 0, 800, 300);
  auto* row = new QHBoxLayout(surface);  // NOLINT(cppcoreguidelines-owning-memory): the surface owns it
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (QFrame*& cell : cells) {
    cell = new QFrame(surface);  // NOLINT(cppcoreguidelines-owning-memory): the surface owns it
    cell->setAttribute(Qt::WA_NativeWindow);
    row->addWidget(cell);
  }
  g_surface = surface;
  board->show();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return surface->isVisible() && cells[1]->width() > 100; }, 5));
  Take(nullptr, nullptr);
}

CVideoWidget* TileRecorderRoad::NewTile(int cell) {
  auto* tile = new CVideoWidget(nullptr, cells[cell], "VideoWidget_Cell", Qt::WindowFlags());
  // The engine base's binding: the camera without the live connect, which the cases do not need.
  tile->IZtMediaWidget::SetNewDevice(camera, false);
  tile->SetActive(true);
  tile->setGeometry(cells[cell]->contentsRect());
  tile->show();
  m_tiles.push_back(tile);
  return tile;
}

void TileRecorderRoad::TearDown() {
  // The cells take their tiles, whose streams end while the player is still loaded.
  for (CVideoWidget* tile : m_tiles) tile->StopStreaming();
  m_tiles.clear();
  board.reset();
  g_surface = nullptr;
  surface = nullptr;
  cells[0] = cells[1] = nullptr;
  GuiTestHost::RunPostedEvents();
  // The store deletes what it lists.
  if (camera != nullptr) CDataStore::Instance()->RemoveOnlineDevice(camera);
  if (recorder != nullptr) CDataStore::Instance()->RemoveOnlineDevice(recorder);
  camera = recorder = nullptr;
  GuiTestHost::RunPostedEvents();
  CDataStore::Instance()->Logout();
  m_server.reset();
  BenchRoad::TearDown();
  // The player, and with it the media framework and the renderer's threads, go now, as at the
  // console's shut-down, not at the process's exit.
  CFactory::Instance()->ProcessPendingUnloads();
}

void TileRecorderRoad::Take(std::vector<agenttest::Recorded>* streamControl,
                            std::vector<agenttest::Recorded>* videoOutput) {
  for (agenttest::Recorded& r : TakeRecords()) {
    if (r.type == "StreamControl" && streamControl != nullptr) streamControl->push_back(r);
    if (r.type == "VideoOutput" && videoOutput != nullptr) videoOutput->push_back(r);
  }
}

std::vector<agenttest::Recorded> TileRecorderRoad::StreamControlActions() {
  std::vector<agenttest::Recorded> fresh;
  Take(&fresh, &m_videoOutput);
  fresh.insert(fresh.begin(), m_streamControl.begin(), m_streamControl.end());
  m_streamControl.clear();
  return fresh;
}

std::vector<agenttest::Recorded> TileRecorderRoad::VideoOutputActions() {
  std::vector<agenttest::Recorded> fresh;
  Take(&m_streamControl, &fresh);
  fresh.insert(fresh.begin(), m_videoOutput.begin(), m_videoOutput.end());
  m_videoOutput.clear();
  return fresh;
}

std::string TileRecorderRoad::Arg(const agenttest::Recorded& record, const char* name) {
  for (const auto& a : record.args)
    if (a.first == name) return a.second;
  return "<none>";
}

}  // namespace tile_recorder_test
