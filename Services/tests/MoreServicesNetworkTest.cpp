// MoreServicesNetworkTest.cpp: the alarm-relay configuration, presentation-URL, storage-node, schedule and
// script services on a running device, driven by their agents.
#include "ServicesNetworkSupport.h"
#include "System/AlarmRelayConfig.h"
#include "System/AlarmRelayConfigurationAgent.h"
#include "System/AlarmRelayConfigurationSimulation.h"
#include "System/GatewayConfigurationAgent.h"
#include "System/InformationSimulation.h"
#include "System/QVRInfo.h"
#include "System/QVRInformationAgent.h"
#include "System/RecordSchedule.h"
#include "System/RecordingInfo.h"
#include "System/RecordingScheduleAgent.h"
#include "System/RecordingScheduleSimulation.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/ScriptAction.h"
#include "System/ScriptActionList.h"
#include "System/ScriptControlAgent.h"
#include "System/ScriptControlSimulation.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/StringList.h"
#include "System/WirelessConfigurationAgent.h"
#include "ZtTesting/LinePeer.h"
#include "ZtTesting/Netns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace servicesnet;
using devsim::Simulation;

namespace {

constexpr const char* kAlarmRelayType = "urn:schemas-varno-com:service:AlarmRelayConfiguration:1";
constexpr const char* kWirelessType = "urn:schemas-varno-com:service:WirelessConfiguration:1";
constexpr const char* kGatewayType = "urn:schemas-varno-com:service:GatewayConfiguration:1";
constexpr const char* kQvrType = "urn:schemas-varno-com:service:QVRInformation:1";
// The only type here with version 2. The version does not enter the service id, which ends in "-1"
// for all six services.
constexpr const char* kScheduleType = "urn:schemas-varno-com:service:RecordingSchedule:2";
constexpr const char* kScriptType = "urn:schemas-varno-com:service:ScriptControl:1";
// Must equal the id that MoreServicesAt builds from kQvrType, because the pupnp test puts it into
// the control path.
constexpr const char* kQvrId = "urn:varno-com:serviceId:QVRInformation-1";
// Passed to the schedule agent's calls only; the other agents are called without a timeout.
constexpr int kTimeout = 10;

/// The running device with these services on its root, and their simulations.
class MoreServicesNetworkTest : public ServicesNetworkTest {
 protected:
  // The simulations are attached first, so they are on the manager by the time the base setup
  // runs. The pupnp fixture keeps the same order before its launch.
  void SetUp() override {
    AttachMore();
    ServicesNetworkTest::SetUp();
  }
  // Kept apart from SetUp so that the pupnp fixture, which replaces SetUp and does not call this
  // one, can still attach the same simulations.
  void AttachMore() {
    manager->Attach(alarmRelay);
    manager->Attach(wireless);
    manager->Attach(gateway);
    manager->Attach(node);
    manager->Attach(schedule);
    manager->Attach(scripts);
  }
  // Supplies the additional services for the device under the given prefix, deriving each id from
  // its type so that the two cannot drift apart.
  std::string MoreServicesAt(const std::string& prefix) override {
    std::string services;
    for (const char* type :
         {kAlarmRelayType, kWirelessType, kGatewayType, kQvrType, kScheduleType, kScriptType}) {
      // For the schedule type this leaves "RecordingSchedule:2", and the cut at the colon then
      // leaves "RecordingSchedule", giving the id "urn:varno-com:serviceId:RecordingSchedule-1".
      // The prefix is removed by length without being compared, so every type in the list must
      // begin with it.
      std::string name = std::string(type).substr(std::string("urn:schemas-varno-com:service:").size());
      name = name.substr(0, name.find(':'));
      services += ServiceAt(prefix, type, "urn:varno-com:serviceId:" + name + "-1");
    }
    return services;
  }
  /// The agent of `type` on the device, as its class.
  template <class Agent>
  Agent* AgentOf(Held<ServiceAgent>& held, const char* type) {
    // The agent is stored in the caller's holder, so the pointer returned is only borrowed and is
    // valid no longer than that holder keeps it. Callers pass a holder made with null.
    held.ptr = device->GetServiceAgent(type);
    // The cast is unchecked, so the class named by the caller must be the one that belongs to the
    // type. A null agent stays null, which the callers assert on before use.
    return static_cast<Agent*>(held.ptr);
  }

  std::shared_ptr<devsim::AlarmRelayConfigurationSimulation> alarmRelay =
      std::make_shared<devsim::AlarmRelayConfigurationSimulation>();
  std::shared_ptr<devsim::WirelessSimulation> wireless = std::make_shared<devsim::WirelessSimulation>();
  std::shared_ptr<devsim::GatewaySimulation> gateway = std::make_shared<devsim::GatewaySimulation>();
  std::shared_ptr<devsim::QVRInformationSimulation> node =
      std::make_shared<devsim::QVRInformationSimulation>();
  std::shared_ptr<devsim::RecordingScheduleSimulation> schedule =
      std::make_shared<devsim::RecordingScheduleSimulation>();
  std::shared_ptr<devsim::ScriptControlSimulation> scripts =
      std::make_shared<devsim::ScriptControlSimulation>();
};

}  // namespace

TEST_F(MoreServicesNetworkTest, TheConfigurationAndInformationAgentsDriveTheirServices) {
  Held<ServiceAgent> a(nullptr), w(nullptr), g(nullptr), q(nullptr);
  auto* relayAgent = AgentOf<AlarmRelayConfigurationAgent>(a, kAlarmRelayType);
  auto* wirelessAgent = AgentOf<CWirelessConfigurationAgent>(w, kWirelessType);
  auto* gatewayAgent = AgentOf<GatewayConfigurationAgent>(g, kGatewayType);
  auto* nodeAgent = AgentOf<QVRInformationAgent>(q, kQvrType);
  ASSERT_NE(relayAgent, nullptr);
  ASSERT_NE(wirelessAgent, nullptr);
  ASSERT_NE(gatewayAgent, nullptr);
  ASSERT_NE(nodeAgent, nullptr);

  Held<AlarmRelayConfig> config(new AlarmRelayConfig());
  config->SetRelay(1, "siren", 1);
  EXPECT_NO_THROW(relayAgent->SetConfigurationSync(config.ptr));
  // Comparing XML text covers the whole configuration at once, here on the device side and below
  // after the trip back through the agent.
  EXPECT_EQ(alarmRelay->Get().config, Simulation::XmlOf(config.ptr));
  Held<AlarmRelayConfig> back(new AlarmRelayConfig());
  EXPECT_NO_THROW(relayAgent->GetConfigurationSync(back.ptr));
  EXPECT_EQ(Simulation::XmlOf(back.ptr), Simulation::XmlOf(config.ptr));
  EXPECT_NO_THROW(relayAgent->ResetConfigurationSync());
  EXPECT_EQ(alarmRelay->Get().config, "");

  wireless->SetUrl("http://127.0.0.1/wireless");
  // The ampersand is special in XML, so this address comes back whole only if the reply escapes it
  // and the agent undoes that.
  gateway->SetUrl("http://127.0.0.1/gateway?x=1&y=2");
  std::string url;
  EXPECT_NO_THROW(wirelessAgent->GetPresentationUrlSync(url));
  EXPECT_EQ(url, "http://127.0.0.1/wireless");
  // The same string is used again, so the agent has to replace the first address and not append to
  // it.
  EXPECT_NO_THROW(gatewayAgent->GetPresentationUrlSync(url));
  EXPECT_EQ(url, "http://127.0.0.1/gateway?x=1&y=2");

  Held<QVRInfo> info(new QVRInfo());
  info->SetUDN("uuid:node-net");
  info->SetLoadCapacity(12);
  info->GetAssignedServices()->Push("Recording");
  // The agent reads the status as a signed 32-bit number (its own clamp);
  // the unsigned range on the wire is read by the pupnp peer below.
  node->Set({Simulation::XmlOf(info.ptr), 2147483647u});
  Held<QVRInfo> got(new QVRInfo());
  EXPECT_NO_THROW(nodeAgent->GetQVRInfoSync(*got.ptr));
  EXPECT_EQ(got->GetUDN(), "uuid:node-net");
  EXPECT_EQ(got->GetLoadCapacity(), 12u);
  // Starts at a value other than the expected one, so a status that the agent never writes is
  // noticed.
  unsigned int status = 0;
  EXPECT_NO_THROW(nodeAgent->GetQVRStatusSync(status));
  EXPECT_EQ(status, 2147483647u);
}

TEST_F(MoreServicesNetworkTest, TheScheduleAgentKeepsRealEntries) {
  Held<ServiceAgent> held(nullptr);
  auto* agent = AgentOf<RecordingScheduleAgent>(held, kScheduleType);
  ASSERT_NE(agent, nullptr);
  // Returns a new object that the caller must own, which both uses do by placing it in a holder at
  // once. Number 0 is given for entries to be added, as the service answers with the number it
  // assigned.
  const auto entry = [](const char* group, unsigned number) {
    auto* made = new ScheduleEntry();
    made->SetEntryGroup(group);
    made->SetEntryNumber(number);
    made->SetDailyStartTime("08:00:00");
    return made;
  };
  std::vector<unsigned> numbers;
  for (const char* group : {"day", "night", "day"}) {
    Held<ScheduleEntry> e(entry(group, 0));
    unsigned number = 0;
    EXPECT_NO_THROW(agent->AddScheduleEntrySync(e.ptr, &number, kTimeout));
    numbers.push_back(number);
  }
  // Numbers run on across groups: day gets 1, night 2 and the second day 3. The steps below rely
  // on this.
  EXPECT_EQ(numbers, (std::vector<unsigned>{1, 2, 3}));
  // Number 2 selects the entry to change, so the night entry becomes the weekend one and keeps its
  // number.
  Held<ScheduleEntry> changed(entry("weekend", 2));
  unsigned number = 0;
  EXPECT_NO_THROW(agent->ModifyScheduleEntrySync(changed.ptr, &number, kTimeout));
  EXPECT_EQ(number, 2u);
  EXPECT_EQ(schedule->Get().entries.at(2).group, "weekend");

  Held<ScheduleQuery> query(new ScheduleQuery());
  query->SetEntryGroup("day");
  Held<RecordSchedule> answered(new RecordSchedule());
  EXPECT_NO_THROW(agent->QueryScheduleSync(query.ptr, answered.ptr, kTimeout));
  // Entries 1 and 3 are both in the day group; entry 2 has moved to weekend.
  EXPECT_EQ(answered->GetNumberOfEntries(), 2);

  // Deleting number 1 and then the weekend group, which holds only number 2, leaves 3. That shows
  // deletion by number spares the other entry of the same group.
  EXPECT_NO_THROW(agent->DeleteScheduleEntrySync(1, kTimeout));
  EXPECT_NO_THROW(agent->DeleteScheduleEntryGroupSync("weekend", kTimeout));
  std::vector<RK_UINT32> left;
  for (const auto& kept : schedule->Get().entries) left.push_back(kept.first);
  EXPECT_EQ(left, std::vector<RK_UINT32>{3});
  EXPECT_NO_THROW(agent->DeleteAllScheduleEntriesSync(kTimeout));
  EXPECT_TRUE(schedule->Get().entries.empty());

  // The state is copied, edited and set back as a whole, so fields not touched here keep their
  // values.
  devsim::RecordingScheduleSimulation::State state = schedule->Get();
  state.channelsUsed = 5;
  state.numChannels = 16;
  state.recordings = {{"rtsp://127.0.0.1/a", 3}};
  schedule->Set(state);
  int used = 0;
  int channels = 0;
  EXPECT_NO_THROW(agent->GetChannelsUsedSync(&used, &channels, kTimeout));
  // The two counts differ, so swapped outputs would be caught.
  EXPECT_EQ(used, 5);
  EXPECT_EQ(channels, 16);
  Held<StringList> uris(new StringList());
  uris->Push("rtsp://127.0.0.1/a");
  RecordingInfoList recordings;
  EXPECT_NO_THROW(agent->GetActiveRecordingsSync(*uris.ptr, recordings, kTimeout));
  ASSERT_EQ(recordings.Size(), 1u);
  EXPECT_EQ(recordings[0]->GetUri(), "rtsp://127.0.0.1/a");
}

TEST_F(MoreServicesNetworkTest, TheScriptAgentDrivesEveryScriptAction) {
  Held<ServiceAgent> held(nullptr);
  auto* agent = AgentOf<ScriptControlAgent>(held, kScriptType);
  ASSERT_NE(agent, nullptr);
  int id = 0;
  // The result is assigned inside the macro, so the variable is declared before it. If the call
  // throws, it stays 0 and the next check fails as well.
  EXPECT_NO_THROW(id = agent->UploadScriptSync("tour", "night tour", "http://127.0.0.1/tour.xml", 30, 0));
  EXPECT_EQ(id, 1);
  std::string url;
  int timeOut = 0;
  // The timeout is the return value while the address comes back through the reference; both must
  // match the upload.
  EXPECT_NO_THROW(timeOut = agent->DownloadScriptSync("tour", url));
  EXPECT_EQ(url, "http://127.0.0.1/tour.xml");
  EXPECT_EQ(timeOut, 30);
  int pid = 0;
  EXPECT_NO_THROW(pid = agent->ExecuteScriptSync("tour"));
  EXPECT_EQ(pid, 100);
  Held<ScriptQuery> query(new ScriptQuery());
  Held<ScriptList> list(new ScriptList());
  EXPECT_NO_THROW(agent->QueryScriptsSync(query.ptr, list.ptr));
  EXPECT_EQ(list->GetNumberOfScripts(), 1);
  // Halting needs the process id that the execute call returned, and it removes that id from the
  // script's list.
  EXPECT_NO_THROW(agent->HaltScriptSync("tour", pid));
  EXPECT_TRUE(scripts->Get().scripts.at("tour").pids.empty());
  EXPECT_NO_THROW(agent->SetScriptOwnerSync("tour", 7));
  EXPECT_EQ(scripts->Get().scripts.at("tour").owner, 7);

  devsim::ScriptControlSimulation::State state = scripts->Get();
  state.actionNames[4] = "Wait";
  scripts->Set(state);
  Held<ScriptActionList> actions(new ScriptActionList());
  Held<ScriptAction> action(new ScriptAction());
  // Only the id is filled in, and the service has to add the name it knows for 4.
  action->SetId(4);
  actions->AddAction(action.ptr);
  EXPECT_NO_THROW(agent->QueryActionsSync(actions.ptr));
  // The list went out with one action and must still hold one, so the reply replaces the content
  // and does not add to it.
  ASSERT_EQ(actions->GetNumberOfActions(), 1);
  Held<ScriptAction> named(actions->GetAction(0));
  EXPECT_EQ(named->GetName(), "Wait");

  // An ended recording remains as a script and needs deleting. A cancelled one leaves nothing, as
  // the empty list at the end shows without "dropped" ever being deleted.
  EXPECT_NO_THROW(agent->BeginScriptSync("recorded"));
  EXPECT_NO_THROW(agent->EndScriptSync("recorded"));
  EXPECT_NO_THROW(agent->DeleteScriptSync("recorded"));
  EXPECT_NO_THROW(agent->BeginScriptSync("dropped"));
  EXPECT_NO_THROW(agent->CancelScriptSync("dropped"));
  EXPECT_NO_THROW(agent->DeleteScriptSync("tour"));
  EXPECT_TRUE(scripts->Get().scripts.empty());
  // Without message validation nothing on this road is verified: every
  // script action ran as login id 0.
  for (const auto& call : scripts->Calls()) {
    // The check takes the login id from the last recorded argument and leaves operations 5 and 11
    // out. The calls were never cleared, so it covers the whole test.
    if (call.operation == 5 || call.operation == 11) continue;
    EXPECT_EQ(call.arguments.back(), "0") << "operation " << call.operation;
  }
}

namespace {

/// The device on the host end of a veth pair, for Debian's pupnp.
class MoreServicesPupnpTest : public MoreServicesNetworkTest {
 protected:
  // A skip returns from here at once and googletest does not run the test body, so neither the
  // attaching nor the launch happens without the peer program or the namespace.
  void SetUp() override {
    if (std::string(ZT_PUPNP_PEER).empty()) GTEST_SKIP() << "pupnp is not installed";
    // The namespace pair is made from a network of the case's own.
    zttest::EnterPrivateNetwork();
    if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
    AttachMore();
    // The device is launched on the host end's address in place of the base setup, so that the
    // peer in the other namespace can reach it.
    Launch(net.hostIp);
  }
  zttest::Netns net;
};

}  // namespace

TEST_F(MoreServicesPupnpTest, PupnpReadsTheStorageNodesStatusAsAnUnsignedDecimal) {
  // 4294967295 is the largest unsigned 32-bit value. Written as a signed number it would read -1,
  // and the agent's own limit would stop at 2147483647, so only a foreign client can show the full
  // range.
  node->Set({"", 4294967295u});
  zttest::LinePeer peer;
  ASSERT_TRUE(peer.Start(
      net.InNamespace({ZT_PUPNP_PEER, "call", net.peerIf, ZentorrDevice::urlBase + "/root/control/" + kQvrId,
                       kQvrType, "GetQVRStatus"})));
  std::string line;
  // On failure the peer's whole output is printed, since the awaited line alone would not tell
  // what went wrong.
  ASSERT_TRUE(peer.WaitLine("REPLY", &line, 20)) << peer.All();
  EXPECT_EQ(line, "REPLY 0 status=4294967295");
}
