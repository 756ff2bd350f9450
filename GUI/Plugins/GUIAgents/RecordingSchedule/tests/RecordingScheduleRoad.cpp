// RecordingScheduleRoad.cpp: the recording-schedule agent's road fixture.
#include "RecordingScheduleRoad.h"

#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/Factory.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace rsroad {

namespace {

// The console's message box's Ok.
constexpr int kOk = 0x400;
constexpr const char* kReceiverName = "AdminPlugin";

zttest::TempDir* g_dir = nullptr;
bool g_started = false;
bool g_ready = false;
std::string g_error;

bool Fail(std::string* error, const std::string& why) {
  g_error = why;
  if (error != nullptr) *error = why;
  return false;
}

std::size_t InstallationIndex(siminstall::PlannedDevice::Kind kind, int nth) {
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  if (installation == nullptr) return static_cast<std::size_t>(-1);
  int seen = 0;
  for (std::size_t i = 0; i < installation->Devices().size(); ++i) {
    if (installation->Devices()[i].plan.kind != kind) continue;
    if (seen++ == nth) return i;
  }
  return static_cast<std::size_t>(-1);
}

QString InstallationUdn(siminstall::PlannedDevice::Kind kind, int nth) {
  const std::size_t index = InstallationIndex(kind, nth);
  simtest::SimInstallation* installation = guiagenttest::Road::Installation();
  if (installation == nullptr || index >= installation->Devices().size()) return QString();
  return QString::fromStdString(installation->Devices()[index].udn);
}

// Stops the road once every suite of the process has run.
class RoadEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { Road::Stop(); }
};
[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RoadEnvironment());

}  // namespace

bool Road::Start(std::string* error) {
  if (g_started) {
    if (!g_ready && error != nullptr) *error = g_error;
    return g_ready;
  }
  g_started = true;
  // The console's message box answers Ok.
  g_dir = new zttest::TempDir("rsroad");
  const std::string script = g_dir->Path("script");
  std::ofstream(script) << "answer LMXMessageBox " << kOk << "\n";
  ::chmod(script.c_str(), 0600);
  ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  using Kind = siminstall::PlannedDevice::Kind;
  std::string why;
  if (!guiagenttest::Road::Start(
          {guiagenttest::Planned(Kind::Recorder, "Recorder A"),
           guiagenttest::Planned(Kind::Camera, "Camera 1"), guiagenttest::Planned(Kind::Camera, "Camera 2"),
           guiagenttest::Planned(Kind::AlarmArray, "Alarms")},
          &why)) {
    return Fail(error, why);
  }
  // The installed catalogue with the receiver and the message box of this road beside it.
  std::string catalogue = ZT_GUI_AGENT_ROAD_CATALOGUE;
  catalogue.replace(catalogue.rfind("/Private/"), std::string::npos,
                    "/RecordingScheduleRoadDevice/Private/GuiCatalogue.xml");
  if (!CFactory::Instance()->InitializeFrom(QString::fromStdString(catalogue)))
    return Fail(error, "no catalogue with the receiver");
  g_ready = true;
  TakeBoxes();
  TakeItems();
  return true;
}

void Road::Stop() {
  if (!g_started) return;
  TakeItems();
  guiagenttest::Road::Stop();
  delete g_dir;
  g_dir = nullptr;
  g_started = false;
  g_ready = false;
}

QString Road::RecorderUdn(Recorder recorder) {
  switch (recorder) {
    case kInstallationRecorder:
      return InstallationUdn(siminstall::PlannedDevice::Kind::Recorder, 0);
    case kUpdateRecorder:
    case kFailingRecorder:
      break;
  }
  return QString();
}

QString Road::CameraUdn(int index) { return InstallationUdn(siminstall::PlannedDevice::Kind::Camera, index); }

QString Road::AlarmArrayUdn() { return InstallationUdn(siminstall::PlannedDevice::Kind::AlarmArray, 0); }

bool Road::StoredEntries(Recorder /*recorder*/, std::vector<std::string>* entries) {
  if (entries != nullptr) entries->clear();
  return false;
}

bool Road::AddStoredEntry(Recorder /*recorder*/, const std::string& /*xml*/, unsigned* /*number*/) {
  return false;
}

bool Road::ClearStoredEntries(Recorder /*recorder*/) { return false; }

void Road::SetPageSize(int /*entries*/) {}

void Road::FailAction(const std::string& /*action*/, int /*okCalls*/) {}

void Road::SetChannels(Recorder /*recorder*/, unsigned /*used*/, unsigned /*total*/) {}

QStringList Road::TakeActions() { return QStringList(); }

std::vector<ReceivedItem> Road::TakeItems() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(kReceiverName);
  if (plugin == nullptr) return {};
  // The receiver is the road's own plug-in; its type information lives there.
  std::vector<ReceivedItem> items = static_cast<IRoadScheduleReceiver*>(plugin)->TakeItems();
  plugin->Release(-1);
  return items;
}

QStringList Road::TakeBoxes() {
  QStringList boxes;
  for (const QString& line : guiagenttest::Road::TakeLogLines()) {
    const qsizetype at = line.indexOf(QLatin1String("box "));
    if (at >= 0) boxes << line.mid(at + 4);
  }
  return boxes;
}

}  // namespace rsroad
