// ExportHandOverTest.cpp: a tile's recorded export through the real manager, the real video export
// service and the exporter SDK against scripted recorders and a scripted device registry on the
// system manager's fixed port: the operator's id in the registry's requests, the camera and the cut
// range in the recorder's, and the failed clip's clean-up. The registry must own 127.0.0.1:60001, so
// the case runs again in a network namespace of its own.
#include "ExportManagerHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "RecorderServer.h"
#include "SoapTestServer.h"
#include "SystemTestServer.h"
#include "TraceCapture.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "VideoOutputTestServer.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_usersLock;
std::vector<std::string> g_users;

// The registry, noting the user id of each request's header from its raw bytes.
int ServeRegistry(struct soap* context) {
  const int result = soaptest::ServeSystem(context);
  const std::string& raw = soaptest::SoapTestServer::RawRequest(context);
  const size_t open = raw.find("userID");
  const size_t start = open == std::string::npos ? open : raw.find('>', open);
  std::lock_guard<std::mutex> lock(g_usersLock);
  g_users.push_back(start == std::string::npos ? "none"
                                               : raw.substr(start + 1, raw.find('<', start) - start - 1));
  return result;
}

std::vector<std::string> Users() {
  std::lock_guard<std::mutex> lock(g_usersLock);
  return g_users;
}

TEST(ExportHandOver, RunsInAPrivateNetwork) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateNetwork(
      "ExportHandOverInside.ATileExportReachesTheRecorderWithTheOperatorsId", &output))
      << output;
}

TEST(ExportHandOverInside, ATileExportReachesTheRecorderWithTheOperatorsId) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by ExportHandOver.RunsInAPrivateNetwork";
  ASSERT_EQ(system("ip link set lo up"), 0);
  // This host, as the recorders are to send to it: the loopback of the namespace.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
  setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
  ASSERT_TRUE(emtest::Start("op", true, 1500)) << GuiTestHost::SkipReason().toStdString();
  // The manager names the media plug-ins directory "MPF" of the device directory: here the build's.
  ASSERT_EQ(::symlink(ZT_EXPORT_TEST_MEDIA_PLUGINS, (emtest::DeviceDir() + "/MPF").c_str()), 0);
  soaptest::ResetRegistry();
  soaptest::ResetVideoOutput();
  soaptest::SoapTestServer registry(ServeRegistry, 60001);
  soaptest::SoapTestServer recorder(soaptest::ServeRecorder);
  ASSERT_TRUE(registry.Ok());
  ASSERT_TRUE(recorder.Ok());
  soaptest::RegistryScript script;
  script.pages = {{"uuid:nvr-a"}};
  script.attributes["uuid:nvr-a SYS_UpnpDevDescUrl"] = recorder.Url("/a/description.xml");
  script.serviceIds["uuid:cam-1"] = {"urn:varno-com:serviceId:VideoOutput-7"};
  soaptest::ScriptRegistry(script);

  zttest::TempDir exports("emhandover");
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetExportDirectory(QString::fromStdString(exports.Path()) + QStringLiteral("/"));
  prefs->SetExportFormat(QStringLiteral("FileFormatVarnoNoPlayer"));
  // The camera as the session store keeps it: its video session names its recorder.
  std::unique_ptr<COnlineDeviceObj> camera(
      emtest::AddCamera("uuid:cam-1", "2026-12-28T09:00:00.250", "2026-12-28T12:00:00"));
  {
    CZtAutoRef<StreamParameters> params(camera->GetStreamParameters(), 0);
    CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
    session->SetOutputURI("uuid:nvr-a", "urn:varno-com:serviceId:VideoOutput-1");
    auto* quality = new VideoQuality();  // NOLINT(cppcoreguidelines-owning-memory): handed on
    quality->SetMediaFormat("Mpeg-4");
    params->SetVideoQuality(quality);
    quality->Release(-1);
  }
  TraceCapture trace;
  auto* manager = static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
  ASSERT_NE(manager, nullptr);
  QStringList log;
  emtest::RecordingObserver observer(&log, "o");
  manager->AddExportManagerUpdate(&observer);
  CZtTime start = emtest::At(10, 0, 0);
  CZtTime end = emtest::At(10, 30, 0);
  manager->StartRecordedExport(camera.get(), start, end);

  // The recorder is asked for the camera's recording over the requested range.
  const std::string window = " startTime=2026-12-28T10:00:00 endTime=2026-12-28T10:30:00";
  const auto asked = [&] {
    const std::vector<std::string> calls = soaptest::VideoOutputPathCalls();
    return std::find(calls.begin(), calls.end(), "/a/control/VideoOutput-1 Query" + window) != calls.end();
  };
  EXPECT_TRUE(emtest::Wait(asked, 30)) << ::testing::PrintToString(soaptest::VideoOutputPathCalls()) << "\n"
                                       << trace.Joined();
  // The set-up's own recorder list goes out before the operator is named; the export's requests
  // carry the operator's id.
  // The export's own registry requests may still be on their way when the recorder is asked, and
  // once its clip has failed the next set-up's list goes out unnamed again: only the export's
  // requests carry the id.
  std::vector<std::string> users;
  EXPECT_TRUE(emtest::Wait(
      [&] {
        users = Users();
        return std::find(users.begin(), users.end(), "23") != users.end();
      },
      10))
      << ::testing::PrintToString(users);

  // No recorded playback answers: the clip fails (the exporter's end, or the watchdog), its export
  // is stopped and the playlist directory goes again.
  EXPECT_TRUE(emtest::Wait(
      [&] { return manager->RecordedQueue()->Size() == 0 && manager->LogQueue()->Size() == 1; }, 60));
  CPlaylistItem* item = manager->LogQueue()->FirstItem();
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->m_clips.size(), 1);
  EXPECT_EQ(item->m_clips.first()->m_status, EXPORT_STATUS_FAILED);
  EXPECT_TRUE(QDir(QString::fromStdString(exports.Path()))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                  .isEmpty());
  manager->RemoveExportManagerUpdate(&observer);
  manager->Release(-1);
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

}  // namespace
