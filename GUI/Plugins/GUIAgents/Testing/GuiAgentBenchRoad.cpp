// GuiAgentBenchRoad.cpp: the GUI agents' road on the agents' bench.
#include "GuiAgentBenchRoad.h"

#include "BenchControlPoint.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <atomic>

namespace {

// Lets a test case drive one agent plug-in, loaded through the engine's factory, against the
// bench's device. The bench's control point sits in a process-wide pointer, which the bench
// control point plug-in reads through the exported function whenever it is asked for a device
// agent. StartRoad sets this up and TearDown releases it. Debug lines and bench records are handed
// out in takes, each returning what has arrived since the previous one.
std::atomic<ZentorrControlPoint*> g_controlPoint{nullptr};
QMutex g_linesMutex;
QStringList g_lines;

// Qt calls the handler on whichever thread logs, hence the mutex. While it is installed, messages
// of other types are dropped, not printed.
void KeepDebugLine(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type != QtDebugMsg) return;
  QMutexLocker lock(&g_linesMutex);
  g_lines.append(text);
}

}  // namespace

/// For the bench control point plug-in.
extern "C" __attribute__((visibility("default"))) ZentorrControlPoint* GuiAgentBenchControlPoint() {
  return g_controlPoint.load();
}

namespace guiagenttest {

void SetBenchControlPoint(ZentorrControlPoint* controlPoint) { g_controlPoint.store(controlPoint); }

IZtPlugin* OpenBenchAgent(agenttest::AgentBench& bench, const char* catalogue, const char* agentName,
                          std::string* error) {
  if (!bench.Start()) {
    *error = "bench device: " + bench.error;
    return nullptr;
  }
  // The pointer stays set when a later step fails: BenchRoad::TearDown clears it, and any other
  // caller has to do so itself.
  SetBenchControlPoint(bench.ControlPoint());
  if (!CFactory::Instance()->InitializeFrom(QString::fromUtf8(catalogue))) {
    *error = std::string("no catalogue ") + catalogue;
    return nullptr;
  }
  if (!CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES))) {
    *error = "no device types";
    return nullptr;
  }
  CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-7"));
  ZtGuiAgentBase::SetPingProgramForTesting("true");
  IZtPlugin* agent = CFactory::Instance()->GetPlugin(agentName);
  if (agent == nullptr) *error = std::string("no ") + agentName;
  return agent;
}

void BenchRoad::StartRoad(const char* catalogue, const char* agentName) {
  GUI_APP_OR_SKIP();
  std::string error;
  plugin = OpenBenchAgent(bench, catalogue, agentName, &error);
  // A failed assertion returns from StartRoad only, leaving `device` null, so the calling case
  // must check before it goes on.
  ASSERT_NE(plugin, nullptr) << error;
  device = std::make_unique<COnlineDeviceObj>(QString::fromStdString(bench.Udn()), QString(), ZtStringMap(),
                                              ZtStringMap());
  device->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
  device->SetState(ONLINE);
  qInstallMessageHandler(&KeepDebugLine);
  // The line list outlives a case; this take discards what an earlier one left behind.
  TakeDebugLines();
}

std::unique_ptr<COnlineDeviceObj> BenchRoad::MulticastCamera() const {
  std::unique_ptr<COnlineCameraDeviceObj> camera(COnlineCameraDeviceObj::CreateCameraDevice(
      QString::fromStdString(bench.Udn()), QString(), ZtStringMap(), ZtStringMap()));
  camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
  camera->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
  camera->SetState(ONLINE);
  camera->SetMulticastEnabled(true);
  return camera;
}

void BenchRoad::TearDown() {
  qInstallMessageHandler(nullptr);
  // Null when StartRoad failed. The reference goes back before UnloadAll, while the plug-in's
  // library is still loaded.
  if (plugin != nullptr) plugin->Release(-1);
  plugin = nullptr;
  device.reset();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  SetBenchControlPoint(nullptr);
}

QStringList BenchRoad::TakeDebugLines() {
  QMutexLocker lock(&g_linesMutex);
  QStringList lines = g_lines;
  g_lines.clear();
  return lines;
}

std::vector<agenttest::Recorded> BenchRoad::TakeRecords() {
  // The board keeps every record of the case: the fresh ones are those after the last take.
  std::vector<agenttest::Recorded> records = agenttest::ScriptBoard::Instance().Records();
  // With 3 records seen and 5 on the board, the last 2 are returned. A board holding fewer than
  // were seen has been emptied since, so all its records count as fresh.
  const std::size_t from = records.size() < m_seen ? 0 : m_seen;
  std::vector<agenttest::Recorded> fresh(records.begin() + static_cast<std::ptrdiff_t>(from), records.end());
  m_seen = records.size();
  return fresh;
}

}  // namespace guiagenttest
