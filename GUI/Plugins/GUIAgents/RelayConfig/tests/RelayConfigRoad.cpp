// RelayConfigRoad.cpp: the relay agent's road on a device of the device runtime.
#include "RelayConfigRoad.h"

#include "GuiTesting/GuiTestHost.h"
#include "GuiAgentDeviceHost.h"
#include "System/AlarmRelayConfigurationSimulation.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"

// ---- a device of the device runtime with the alarm relay configuration service ----------------

struct AlarmRelayDeviceRoad::Host {
  guiagenttest::DeviceHost device;
  std::shared_ptr<devsim::AlarmRelayConfigurationSimulation> associations =
      std::make_shared<devsim::AlarmRelayConfigurationSimulation>();
};

namespace {
constexpr const char* kRoadUdn = "uuid:relay-agent-road";
}  // namespace

AlarmRelayDeviceRoad::AlarmRelayDeviceRoad() = default;
AlarmRelayDeviceRoad::~AlarmRelayDeviceRoad() = default;

void AlarmRelayDeviceRoad::SetUp() {
  GUI_APP_OR_SKIP();
  // A network of the case's own; a configured system manager nobody answers, so no start waits.
  m_host = std::make_unique<Host>();
  m_host->device.manager->Attach(m_host->associations);
  ASSERT_TRUE(
      m_host->device.Start("urn:schemas-varno-com:device:RelayAgentRoad:1", kRoadUdn,
                           hosttest::Service("urn:schemas-varno-com:service:AlarmRelayConfiguration:1",
                                             "urn:varno-com:serviceId:AlarmRelayConfiguration-1")))
      << "the device did not start";
  ZentorrControlPoint* cp = m_host->device.host->Device()->GetControlPoint();
  ASSERT_NE(cp, nullptr);
  // The device holds it; the case borrows it.
  cp->Release(-1);
  guiagenttest::SetBenchControlPoint(cp);
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_RELAY_AGENT_CATALOGUE)));
  CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-8"));
  ZtGuiAgentBase::SetPingProgramForTesting("true");
  plugin = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
  ASSERT_NE(plugin, nullptr);
  agent = static_cast<CGuiRelayCfgAg*>(plugin);
  ASSERT_NE(agent, nullptr);
  device =
      std::make_unique<COnlineDeviceObj>(QLatin1String(kRoadUdn), QString(), ZtStringMap(), ZtStringMap());
  device->SetURLBase(QString::fromStdString(guiagenttest::DeviceHost::DescriptionUrl()));
  device->SetState(ONLINE);
}

void AlarmRelayDeviceRoad::TearDown() {
  if (plugin != nullptr) plugin->Release(-1);
  plugin = nullptr;
  device.reset();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  guiagenttest::SetBenchControlPoint(nullptr);
  m_host.reset();
}

std::string AlarmRelayDeviceRoad::Held() const { return m_host->associations->Get().config; }

void AlarmRelayDeviceRoad::Hold(const std::string& xml) {
  devsim::WholeConfiguration::State state = m_host->associations->Get();
  state.config = xml;
  m_host->associations->Set(state);
}
