// ExportFromRecorderTest.cpp: a tile's recorded export through the real manager, the real video export
// service and the exporter SDK against the simulated installation: the recorder's recording played out
// as RTP becomes the playlist directory's file, its progress reaches the observer and the item goes to
// the log done, with the file's size. The exporter asks the registry on the system manager's fixed
// port, so the case runs again in a network namespace of its own.
#include "ExportManagerHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "RecorderOfOneCamera.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>

namespace {

std::string UtcText(long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

/// A preference's export format, the extension its file gets and whether it goes into a playlist
/// directory's "Data/" (the Varno formats) or straight into the export directory.
struct Format {
  const char* preference;
  const char* extension;
  bool playlist;
};

// The test names show the row by its preference, not by its bytes.
void PrintTo(const Format& format, std::ostream* out) { *out << format.preference; }

const Format kFormats[] = {{"FileFormatVarnoNoPlayer", "kvf", true}, {"FileFormatAVI", "avi", false}};

TEST(ExportFromRecorder, RunsInAPrivateNetwork) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  // One process per format: the manager and the factory are process-wide.
  for (const Format& format : kFormats) {
    std::string output;
    EXPECT_TRUE(zttest::RunInPrivateNetwork(
        std::string("Formats/ExportFromRecorderInside.ATileExportRunsToItsEnd/") + format.extension, &output))
        << output;
  }
}

class ExportFromRecorderInside : public ::testing::TestWithParam<Format> {};

TEST_P(ExportFromRecorderInside, ATileExportRunsToItsEnd) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by ExportFromRecorder.RunsInAPrivateNetwork";
  ASSERT_EQ(system("ip link set lo up"), 0);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
  setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
  simtest::SimInstallation installation;
  ASSERT_TRUE(installation.Start(simtest::RecorderOfOneCamera("-900", "-300"))) << installation.Error();
  const std::string cameraUdn = installation.Devices()[0].udn;
  const std::string recorderUdn = installation.Devices()[1].udn;

  // The operator may play the simulated camera back.
  ASSERT_TRUE(emtest::Start(
      "op", true, 0,
      "grant 23 urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback " + cameraUdn + "\n"))
      << GuiTestHost::SkipReason().toStdString();
  // The manager names the media plug-ins directory "MPF" of the device directory: here the build's.
  ASSERT_EQ(::symlink(ZT_EXPORT_TEST_MEDIA_PLUGINS, (emtest::DeviceDir() + "/MPF").c_str()), 0);
  zttest::TempDir exports("emrecorder");
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetExportDirectory(QString::fromStdString(exports.Path()) + QStringLiteral("/"));
  prefs->SetExportFormat(QString::fromLatin1(GetParam().preference));
  const long now = static_cast<long>(std::time(nullptr));
  // The camera as the session store keeps it: its recorded session on the recorder.
  std::unique_ptr<COnlineDeviceObj> device(
      emtest::AddCamera(cameraUdn.c_str(), UtcText(now - 900).c_str(), UtcText(now - 300).c_str()));
  {
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
    session->SetOutputURI(recorderUdn.c_str(), "urn:varno-com:serviceId:VideoOutput-1");
    auto* quality = new VideoQuality();  // NOLINT(cppcoreguidelines-owning-memory): handed on
    quality->SetMediaFormat("Mpeg-4");
    params->SetVideoQuality(quality);
    quality->Release(-1);
  }
  auto* manager = static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
  ASSERT_NE(manager, nullptr);
  QStringList log;
  emtest::RecordingObserver observer(&log, "o");
  manager->AddExportManagerUpdate(&observer);
  CZtTime start;
  start.SetUTC(UtcText(now - 800));
  CZtTime end;
  end.SetUTC(UtcText(now - 770));
  manager->StartRecordedExport(device.get(), start, end);

  ASSERT_TRUE(emtest::Wait(
      [&] { return manager->RecordedQueue()->Size() == 0 && manager->LogQueue()->Size() == 1; }, 150))
      << log.join(QLatin1Char('\n')).toStdString();
  CPlaylistItem* item = manager->LogQueue()->FirstItem();
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->m_clips.size(), 1);
  const CExportClips* clip = item->m_clips.first();
  EXPECT_EQ(clip->m_status, EXPORT_STATUS_SUCCESSFUL) << log.join(QLatin1Char('\n')).toStdString();
  // Progress reached the observer on the way, and the log shows the file's size.
  bool midway = false;
  for (const QString& line : log) {
    if (!line.startsWith(QStringLiteral("o UpdateRecExportItem "))) continue;
    const int percent = line.section(QLatin1Char(' '), 2).toInt();
    midway = midway || (percent > 0 && percent < 100);
  }
  EXPECT_TRUE(midway) << log.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(clip->m_sizeText.isEmpty());
  const QFileInfo file(clip->m_finalFilePath);
  EXPECT_TRUE(file.exists()) << clip->m_finalFilePath.toStdString();
  EXPECT_GT(file.size(), 100000);
  const QString exportDir = QDir(QString::fromStdString(exports.Path())).absolutePath();
  if (GetParam().playlist) {
    // The playlist directory holds the recorded file under "Data/".
    EXPECT_EQ(file.dir().dirName(), QStringLiteral("Data")) << clip->m_finalFilePath.toStdString();
  } else {
    EXPECT_EQ(file.absolutePath(), exportDir) << clip->m_finalFilePath.toStdString();
  }
  EXPECT_EQ(file.suffix(), QString::fromLatin1(GetParam().extension)) << clip->m_finalFilePath.toStdString();
  EXPECT_TRUE(file.absoluteFilePath().startsWith(exportDir));
  manager->RemoveExportManagerUpdate(&observer);
  manager->Release(-1);
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportFromRecorderInside, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           return std::string(info.param.extension);
                         });

}  // namespace
