// RelayConfigRoad.cpp: the relay agent's road on the agents' bench.
#include "RelayConfigRoad.h"

#include "GuiTesting/GuiTestHost.h"
#include "HostTestSupport.h"
#include "System/AlarmRelayConfigurationSimulation.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "ZtTesting/PrivateNetwork.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <cstdlib>

#include <algorithm>

namespace {

ZentorrControlPoint* g_controlPoint = nullptr;
QMutex g_linesMutex;
QStringList g_lines;

void KeepDebugLine(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type != QtDebugMsg) return;
  QMutexLocker lock(&g_linesMutex);
  g_lines.append(text);
}

}  // namespace

/// The bench's control point, for the fixture control-point plug-in.
extern "C" __attribute__((visibility("default"))) ZentorrControlPoint* RelayRoadControlPoint() {
  return g_controlPoint;
}

void RelayConfigRoad::SetUp() {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(bench.Start()) << bench.error;
  g_controlPoint = bench.ControlPoint();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_RELAY_AGENT_CATALOGUE)));
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES)));
  CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-7"));
  ZtGuiAgentBase::SetPingProgramForTesting("true");
  plugin = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
  ASSERT_NE(plugin, nullptr);
  agent = AsRelayCfgAg(plugin);
  device = std::make_unique<COnlineDeviceObj>(QString::fromStdString(bench.Udn()), QString(), ZtStringMap(),
                                              ZtStringMap());
  device->SetURLBase(QString::fromStdString(bench.DescriptionUrl()));
  device->SetState(ONLINE);
  qInstallMessageHandler(&KeepDebugLine);
  TakeDebugLines();
}

void RelayConfigRoad::TearDown() {
  qInstallMessageHandler(nullptr);
  if (plugin != nullptr) plugin->Release(-1);
  plugin = nullptr;
  device.reset();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  g_controlPoint = nullptr;
}

QStringList RelayConfigRoad::TakeDebugLines() {
  QMutexLocker lock(&g_linesMutex);
  QStringList lines = g_lines;
  g_lines.clear();
  return lines;
}

std::vector<agenttest::Recorded> RelayConfigRoad::TakeRecords() {
  // The board keeps every record of the case: the fresh ones are those after the last take.
  std::vector<agenttest::Recorded> records = agenttest::ScriptBoard::Instance().Records();
  const size_t from = records.size() < m_seen ? 0 : m_seen;
  std::vector<agenttest::Recorded> fresh(records.begin() + static_cast<std::ptrdiff_t>(from), records.end());
  m_seen = records.size();
  return fresh;
}

// ---- a device of the device runtime with the alarm relay configuration service ----------------

struct AlarmRelayDeviceRoad::Host {
  hosttest::HostDir dir{""};
  std::shared_ptr<devsim::AlarmRelayConfigurationSimulation> associations =
      std::make_shared<devsim::AlarmRelayConfigurationSimulation>();
  devsim::SimServiceManager* manager = new devsim::SimServiceManager();
  devsim::SimHost host{manager};
  ~Host() {
    host.Stop();
    manager->Release(-1);
  }
};

namespace {
constexpr const char* kRoadUdn = "uuid:relay-agent-road";
}  // namespace

AlarmRelayDeviceRoad::AlarmRelayDeviceRoad() = default;
AlarmRelayDeviceRoad::~AlarmRelayDeviceRoad() = default;

void AlarmRelayDeviceRoad::SetUp() {
  GUI_APP_OR_SKIP();
  // A network of the case's own; a configured system manager nobody answers, so no start waits.
  zttest::EnterPrivateNetwork();
  ::setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
  m_host = std::make_unique<Host>();
  ASSERT_TRUE(m_host->dir.Ok());
  m_host->manager->Attach(m_host->associations);
  m_host->dir.Write("Public/Device.xml",
                    hosttest::Description(hosttest::Device(
                        "urn:schemas-varno-com:device:RelayAgentRoad:1", kRoadUdn,
                        hosttest::Service("urn:schemas-varno-com:service:AlarmRelayConfiguration:1",
                                          "urn:varno-com:serviceId:AlarmRelayConfiguration-1"))));
  ASSERT_TRUE(m_host->host.Start("Public/Device.xml", "127.0.0.1", 30000)) << "the device did not start";
  ZentorrControlPoint* cp = m_host->host.Device()->GetControlPoint();
  ASSERT_NE(cp, nullptr);
  // The device holds it; the case borrows it.
  cp->Release(-1);
  g_controlPoint = cp;
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_RELAY_AGENT_CATALOGUE)));
  CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-8"));
  ZtGuiAgentBase::SetPingProgramForTesting("true");
  plugin = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
  ASSERT_NE(plugin, nullptr);
  agent = AsRelayCfgAg(plugin);
  device =
      std::make_unique<COnlineDeviceObj>(QLatin1String(kRoadUdn), QString(), ZtStringMap(), ZtStringMap());
  device->SetURLBase(QString::fromStdString(ZentorrDevice::urlBase + "/Device.xml"));
  device->SetState(ONLINE);
}

void AlarmRelayDeviceRoad::TearDown() {
  if (plugin != nullptr) plugin->Release(-1);
  plugin = nullptr;
  device.reset();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  g_controlPoint = nullptr;
  m_host.reset();
}

std::string AlarmRelayDeviceRoad::Held() const { return m_host->associations->Get().config; }

void AlarmRelayDeviceRoad::Hold(const std::string& xml) {
  devsim::WholeConfiguration::State state = m_host->associations->Get();
  state.config = xml;
  m_host->associations->Set(state);
}
