// AgentsTest.cpp: the agent registry, run-status delivery and signalling, system variables and status agents.
#include "HostAgents.h"
#include "HostTestSupport.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Builds a small device tree, registers recording agents on it and checks which of them are told,
// in what order and with what result. The agents and status listeners of a test append one line
// per call to a shared journal, so comparing the journal checks both content and order of
// delivery. Reference counts show whether a list took or dropped an agent: a count of 1 means that
// only the fixture still holds it. Some lists, the system variables and the control point pointer
// are static members of ZentorrDevice, so a test that swaps the pointer puts it back before it
// ends.
constexpr const char* kGenericType = "urn:schemas-varno-com:device:HostGeneric:1";

/// A created (not started) root "uuid:agents-root" with the echo service and
/// two embedded devices "uuid:agents-a" (itself holding "uuid:agents-a1")
/// and "uuid:agents-b", each with the echo service.
class AgentsTest : public ::testing::Test {
 protected:
  // The description is built from the inside out, because a device's text has to contain the
  // finished text of the devices embedded in it: a1 goes into a, then a and b go into the root.
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string textA1 = Device(kGenericType, "uuid:agents-a1", "", "", "", false);
    const std::string textA =
        Device(kGenericType, "uuid:agents-a", Service(kEchoType, kEchoId), textA1, "", false);
    const std::string textB =
        Device(kGenericType, "uuid:agents-b", Service(kEchoType, kEchoId), "", "", false);
    const std::string path = dir.Write(
        "Public/Device.xml",
        Description(Device(kRootType, "uuid:agents-root", Service(kEchoType, kEchoId), textA + textB)));
    root = new ZentorrDevice();
    root->Create(path.c_str(), nullptr);
    a = root->GetSubDevice("uuid:agents-a", 0);
    b = root->GetSubDevice("uuid:agents-b", 0);
    // a1 lies two levels below the root, and this lookup passes 1 where those for the direct
    // children pass 0.
    a1 = root->GetSubDevice("uuid:agents-a1", 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a1, nullptr);
  }
  // Gives back the references taken in SetUp, the embedded devices before the root. The null check
  // matters because the test framework also runs TearDown after an ASSERT has ended SetUp early,
  // when some pointers are still unset.
  void TearDown() override {
    for (ZentorrDevice* device : {a1, b, a, root}) {
      if (device != nullptr) device->Release(-1);
    }
  }
  // The fixture keeps the creating reference and drops it in its destructor, so a test uses the
  // returned pointer without releasing it, and may pass a new agent straight into a registration
  // call.
  RecordingAgent* Agent(const std::string& name) {
    agents.push_back(new RecordingAgent(journal, name));
    return agents.back();
  }
  // Runs after TearDown, so the agents are still held by the fixture while the devices are being
  // released.
  ~AgentsTest() override {
    for (RecordingAgent* agent : agents) agent->Release(-1);
  }

  // Declared first and therefore destroyed last, after the log capture and the journal.
  HostDir dir;
  zttest::LogCapture log;
  Journal journal;
  std::vector<RecordingAgent*> agents;
  ZentorrDevice* root = nullptr;
  ZentorrDevice* a = nullptr;
  ZentorrDevice* b = nullptr;
  ZentorrDevice* a1 = nullptr;
};

const CRkGuid kLoggable("045D6A19-8425-405e-8088-39CFBA022DE6");

}  // namespace

TEST_F(AgentsTest, RegistrationResultsInTheirOrder) {
  RecordingAgent* plain = Agent("plain");
  // With this flag cleared and no other one set, the agent is expected to be refused for the
  // interfaces tried below.
  plain->runStatus = false;
  struct Case {
    const char* what;
    int result;
    int got;
  };
  // The calls are made here, while the table is being filled, and braces guarantee that they run
  // from top to bottom; the loop below only compares. The two forms check in different orders: an
  // empty GUID gives -7 even with a null object, whereas by id a null object gives -9 even for
  // 5060, which gives -7 with a real object. A refused ISystemShutdown also differs, 0 by GUID and
  // -1 by id.
  const Case cases[] = {
      {"empty GUID and null object", -7, root->RegisterInterface(CRkGuid(), nullptr)},
      {"null object by GUID", -9, root->RegisterInterface(ISystemShutdown::Guid(), nullptr)},
      {"null object by id, whatever the id", -9, root->RegisterInterface(5060, nullptr)},
      {"id 5050 with null", -9, root->RegisterInterface(5050, nullptr)},
      {"id 5060", -7, root->RegisterInterface(5060, plain)},
      {"IInterfaceRegistration", -7, root->RegisterInterface(IInterfaceRegistration::Guid(), plain)},
      {"IZentorr", -7, root->RegisterInterface(IZentorr::Guid(), plain)},
      {"no ISystemShutdown by GUID", 0, root->RegisterInterface(ISystemShutdown::Guid(), plain)},
      {"no ISystemShutdown by id", -1, root->RegisterInterface(5040, plain)},
      {"no event-reporting service", -20, root->RegisterInterface(kLoggable, plain)},
      {"its withdrawal", -20, root->UnregisterInterface(kLoggable, plain)},
      {"withdrawal: empty GUID before null", -7, root->UnregisterInterface(CRkGuid(), nullptr)},
      {"withdrawal by id: null first", -9, root->UnregisterInterface(5060, nullptr)},
      {"withdrawal of one not there", 0, root->UnregisterInterface(5040, plain)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.result) << c.what;
  EXPECT_EQ(ZentorrDevice::systemShutdownAgents.Size(), 0u);
  // A refused registration must leave no reference behind, so the count is still the fixture's own
  // 1.
  EXPECT_EQ(plain->Count(), 1);
  EXPECT_TRUE(log.HasPrefix(3, "")) << "the integer form logs the refused interface";

  // Without a control point the presence and discovery kinds do nothing.
  ZentorrControlPoint* cp = ZentorrDevice::controlPtr;
  // The pointer is shared by the whole process. The checks up to its restoration are EXPECT and
  // not ASSERT, so a failing one cannot return early and leave it null for later tests.
  ZentorrDevice::controlPtr = nullptr;
  EXPECT_EQ(root->RegisterInterface(ISystemDeviceStatus::Guid(), plain), 0);
  EXPECT_EQ(root->RegisterInterface(40, plain), 0);
  EXPECT_EQ(root->UnregisterInterface(5000, plain), 0);
  ZentorrDevice::controlPtr = cp;
}

TEST_F(AgentsTest, OneReferencePerListAndProcessListsShared) {
  RecordingAgent* agent = Agent("x");
  agent->diagnostic = true;
  agent->timeServer = true;
  agent->variable = true;
  EXPECT_EQ(root->RegisterInterface(5020, agent), 1);
  // The second registration goes through another device and uses the GUID form, yet finds the
  // agent already listed. A duplicate adds no reference, so the count is 1 + 1 = 2.
  EXPECT_EQ(a->RegisterInterface(ZENTORR::QiInterfaceIdToGuid(5020), agent), 0) << "one list for the process";
  EXPECT_EQ(agent->Count(), 2);
  EXPECT_EQ(root->RegisterInterface(ITimeServer::Guid(), agent), 1);
  EXPECT_EQ(root->RegisterInterface(ISystemVariable::Guid(), agent), 1);
  // The time server and variable lists hold one reference each on top of the earlier two: 2 + 2 =
  // 4. The withdrawal below takes one away, and repeating it changes nothing.
  EXPECT_EQ(agent->Count(), 4);
  EXPECT_EQ(root->UnregisterInterface(5020, agent), 1);
  EXPECT_EQ(root->UnregisterInterface(5020, agent), 0);
  EXPECT_EQ(agent->Count(), 3);
}

TEST_F(AgentsTest, ClearingAnEmbeddedDeviceLeavesTheProcessLists) {
  RecordingAgent* onA = Agent("a");
  RecordingAgent* onRoot = Agent("root");
  RecordingAgent* shared = Agent("shared");
  shared->shutdown = true;
  shared->diagnostic = true;
  ASSERT_EQ(a->RegisterInterface(IRunStatus::Guid(), onA), 1);
  ASSERT_EQ(root->RegisterInterface(5010, onRoot), 1);
  // Registered through the embedded device, but both of these lists belong to the process, so the
  // agent's count becomes 1 + 2 = 3.
  ASSERT_EQ(a->RegisterInterface(5040, shared), 1);
  ASSERT_EQ(a->RegisterInterface(5020, shared), 1);

  // Stopping a clears its own run-status list only. The shared agent keeps its count of 3, because
  // the rest of the process still depends on those lists.
  a->SignalDeviceStopped();
  EXPECT_EQ(onA->Count(), 1);
  EXPECT_EQ(onRoot->Count(), 2) << "the root's list is its own";
  EXPECT_EQ(shared->Count(), 3);

  // Only the stop of the root empties the process-wide lists, which brings the shared agent from 3
  // back to 1.
  root->SignalDeviceStopped();
  EXPECT_EQ(onRoot->Count(), 1);
  EXPECT_EQ(shared->Count(), 1);
  EXPECT_EQ(ZentorrDevice::systemShutdownAgents.Size() + ZentorrDevice::diagnosticAgents.Size(), 0u);
}

TEST_F(AgentsTest, QueryInterfaceForms) {
  void* out = nullptr;
  EXPECT_EQ(root->QueryInterface(ISystemDeviceStatus::Guid(), nullptr), -9);
  EXPECT_EQ(root->QueryInterface(IInterfaceRegistration::Guid(), nullptr), -9);
  EXPECT_EQ(root->QueryInterface(IInterfaceRegistration::Guid(), &out), 1);
  // The cast is needed for a correct comparison: with several base classes the address of an
  // interface part can differ from the address of the device itself.
  EXPECT_EQ(out, static_cast<IInterfaceRegistration*>(root));
  EXPECT_EQ(root->QueryInterface(5000, &out), 1);
  EXPECT_EQ(out, static_cast<ISystemDeviceStatus*>(root));
}

TEST_F(AgentsTest, RunStatusServesEachAgentOnceWithLateComers) {
  RecordingAgent* first = Agent("first");
  RecordingAgent* late = Agent("late");
  RecordingAgent* gone = Agent("gone");
  ASSERT_EQ(root->RegisterInterface(IRunStatus::Guid(), first), 1);
  ASSERT_EQ(root->RegisterInterface(IRunStatus::Guid(), first), 0);
  ASSERT_EQ(root->RegisterInterface(IRunStatus::Guid(), gone), 1);
  gone->runStatus = false;  // in the list, no longer answering
  // Adds to the list from inside a delivery on that same list. The walk has to cope with the
  // growth: the newcomer gets the step too, and the first agent is not served a second time.
  first->onPreStart = [&] { root->RegisterInterface(IRunStatus::Guid(), late); };

  // Without a device there is nothing to report, so the call returns 0 before any agent is reached
  // and the callback above has not run yet.
  EXPECT_EQ(root->SendRunStatus(ZentorrDevice::RS_DEVICE_PRE_START, nullptr), 0);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(root->SendRunStatus(ZentorrDevice::RS_DEVICE_PRE_START, root), 1);
  // The agent that stopped answering is passed over without ending the walk, so the late one
  // behind it is still told.
  EXPECT_EQ(journal, (Journal{"first 100 uuid:agents-root", "late 100 uuid:agents-root"}));
  EXPECT_EQ(root->SendRunStatus(105, root), 0);
}

TEST_F(AgentsTest, ControlPointStepsReachTheDeepestFirst) {
  ASSERT_EQ(root->RegisterInterface(IRunStatus::Guid(), Agent("root")), 1);
  ASSERT_EQ(a->RegisterInterface(IRunStatus::Guid(), Agent("a")), 1);
  ASSERT_EQ(a1->RegisterInterface(IRunStatus::Guid(), Agent("a1")), 1);
  ASSERT_EQ(b->RegisterInterface(IRunStatus::Guid(), Agent("b")), 1);
  // This entry point accepts control point steps only; a device step is refused with 0 and reaches
  // nobody.
  EXPECT_EQ(root->SendControlPointRunStatus(ZentorrDevice::RS_DEVICE_PRE_START, root), 0);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(root->SendControlPointRunStatus(ZentorrDevice::RS_CP_PRE_START, root), 1);
  // Children come before their parent and siblings in document order. Each agent is told about the
  // device it is registered on, not about the root that was passed in.
  EXPECT_EQ(journal, (Journal{"a1 180 uuid:agents-a1", "a 180 uuid:agents-a", "b 180 uuid:agents-b",
                              "root 180 uuid:agents-root"}));
}

TEST_F(AgentsTest, SignallingStartAndStopInOrder) {
  RecordingAgent* onRoot = Agent("root");
  ASSERT_EQ(root->RegisterInterface(IRunStatus::Guid(), onRoot), 1);
  ASSERT_EQ(a->RegisterInterface(IRunStatus::Guid(), Agent("a")), 1);
  // Taken as a baseline, so that only events queued by the signal are counted.
  const int queued = ContainerQueued();
  root->SignalDeviceStarted();
  // Services are reported first, from the root downwards, then devices from the deepest up.
  // Devices b and a1 have no agent and leave no line here, though their online events are part of
  // the count below.
  EXPECT_EQ(journal, (Journal{"root 150 " + std::string(kEchoId), "a 150 " + std::string(kEchoId),
                              "a 110 uuid:agents-a", "root 110 uuid:agents-root"}));
  // An online event per device and per service: four devices, three services.
  EXPECT_EQ(ContainerQueued() - queued, 7);

  journal.clear();
  root->SignalDeviceStopped();
  EXPECT_EQ(journal, (Journal{"root 170 " + std::string(kEchoId), "a 170 " + std::string(kEchoId),
                              "a 130 uuid:agents-a", "root 130 uuid:agents-root"}))
      << "the fully-stopped step finds the root's list already empty";
  EXPECT_EQ(onRoot->Count(), 1);
}

TEST_F(AgentsTest, UpdateAvailableWithoutAgentsShutsDownForTheUpdate) {
  // Nobody is registered who could object, so the device goes ahead and sets the exit code for an
  // update.
  root->UpdateAvailable();
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 20);
  EXPECT_TRUE(log.Has(6, "ZentorrDevice: Shutting down to install a software update..."));
}

TEST_F(AgentsTest, OneRefusalKeepsTheUpdateBack) {
  RecordingStatus refuses(journal, "status");
  refuses.answer = 0;
  root->AddStatusAgent(&refuses);
  RecordingAgent* agrees = Agent("agrees");
  agrees->shutdown = true;
  agrees->answer = 1;
  ASSERT_EQ(root->RegisterInterface(ISystemShutdown::Guid(), agrees), 1);
  root->UpdateAvailable();
  EXPECT_EQ(ZentorrDevice::GetExitCode(), 0);
  // The refusal comes first and yet the second agent is still asked: one answer of 0 decides the
  // outcome but does not cut the round short.
  EXPECT_EQ(journal, (Journal{"status update", "agrees update"}));
  EXPECT_TRUE(log.Has(6, "ZentorrDevice: Shutdown not required for software update."));
  // The listener lives on the stack, so it has to leave the device's list before the test returns.
  root->RemoveStatusAgent(&refuses);
}

TEST_F(AgentsTest, SystemVariablesChangeOnlyOnANewValueOfAKnownName) {
  root->InitializeVarnoConfig();
  root->RegisterSystemVariable("SYS_CFG_UPnPRenewal");
  root->RegisterSystemVariable("Site");
  RecordingStatus status(journal, "status");
  root->AddStatusAgent(&status);
  RecordingAgent* variable = Agent("variable");
  variable->runStatus = false;
  variable->variable = true;
  ASSERT_EQ(root->RegisterInterface(ISystemVariable::Guid(), variable), 1);

  root->UpdateSystemVariable("Unknown", "1");
  // A name that was just registered has an empty value, so setting it to an empty text is no
  // change.
  root->UpdateSystemVariable("Site", "");
  EXPECT_TRUE(journal.empty()) << "unregistered names and equal values do nothing";
  root->UpdateSystemVariable("Site", "north");
  EXPECT_EQ(journal, (Journal{"status var Site=north", "variable var Site=north"}));
  // Registering a known name again must not reset the value it already has.
  root->RegisterSystemVariable("Site");
  EXPECT_EQ(ZentorrDevice::systemVariables.GetKeyValue("Site"), "north");

  VarnoConfig* config = root->GetVarnoConfig();
  ASSERT_NE(config, nullptr);
  // This name belongs to the device itself: the new value goes into the configuration instead of
  // to the agents.
  root->UpdateSystemVariable("SYS_CFG_UPnPRenewal", "600");
  EXPECT_EQ(config->GetRenewInterval(), 600u);
  root->UpdateSystemVariable("SYS_CFG_UPnPRenewal", "abc");
  EXPECT_EQ(config->GetRenewInterval(), 300u) << "letters read as 0, which the setter raises";
  // GetVarnoConfig handed out a reference, which is returned here.
  config->Release(-1);
  EXPECT_EQ(journal.size(), 2u) << "the device's own variables reach no agent";
  root->RemoveStatusAgent(&status);
}

TEST_F(AgentsTest, NewcomersHearTheKnownVariablesInNameOrder) {
  for (const char* name : {"SYS_CFG_TzInfo", "SYS_CFG_NtpAddr", "SYS_CFG_KeySeq", "Zone", "Area", "Empty"})
    root->RegisterSystemVariable(name);
  // The values are set directly in the table, not through UpdateSystemVariable, so nothing is
  // announced before a listener joins.
  ZentorrDevice::systemVariables.SetKeyValue("SYS_CFG_TzInfo", "-1,0,0");
  ZentorrDevice::systemVariables.SetKeyValue("SYS_CFG_NtpAddr", "ntp.example");
  ZentorrDevice::systemVariables.SetKeyValue("SYS_CFG_KeySeq", "4");
  ZentorrDevice::systemVariables.SetKeyValue("Zone", "z");
  ZentorrDevice::systemVariables.SetKeyValue("Area", "a");

  RecordingStatus status(journal, "status");
  root->AddStatusAgent(&status);
  // A second registration of the same listener is not filtered out: it is listed twice and hears
  // the whole replay again.
  root->AddStatusAgent(&status);
  // Empty is skipped because it has no value, and SYS_CFG_KeySeq is not passed on. The time zone
  // text holds change time, daylight offset and zone offset, so -1,0,0 arrives as zone 0 with 0 in
  // force.
  EXPECT_EQ(journal,
            (Journal{"status var Area=a", "status ntp ntp.example", "status tz 0,0", "status var Zone=z",
                     "status var Area=a", "status ntp ntp.example", "status tz 0,0", "status var Zone=z"}));
  journal.clear();
  root->RemoveStatusAgent(&status);
  root->UpdateSystemVariable("Zone", "y");
  EXPECT_TRUE(journal.empty()) << "one removal takes both entries";

  RecordingAgent* time = Agent("time");
  time->runStatus = false;
  time->timeServer = true;
  EXPECT_EQ(root->RegisterInterface(5030, time), 1);
  // A time server agent gets only the two values that concern time, at the moment it registers.
  EXPECT_EQ(journal, (Journal{"time ntp ntp.example", "time tz 0,0"}));

  ZentorrControlPoint* cp = ZentorrDevice::controlPtr;
  ZentorrDevice::controlPtr = nullptr;
  // FaultFrom catches the exception, so the line that restores the control point is still reached.
  const zttest::Fault fault = zttest::FaultFrom([&] { root->AddStatusAgent(&status); });
  EXPECT_EQ(fault.code, -9);
  EXPECT_EQ(fault.params, (std::vector<std::string>{"controlPtr", "ZentorrDevice::AddStatusAgent"}));
  ZentorrDevice::controlPtr = cp;
}

TEST_F(AgentsTest, SystemShutdownTellsStatusThenShutdownAgents) {
  RecordingStatus status(journal, "status");
  root->AddStatusAgent(&status);
  RecordingAgent* agent = Agent("agent");
  agent->shutdown = true;
  ASSERT_EQ(root->RegisterInterface(ISystemShutdown::Guid(), agent), 1);
  root->SendSystemShutdown();
  // Status listeners hear of the shutdown before the registered shutdown agents do.
  EXPECT_EQ(journal, (Journal{"status shutdown", "agent shutdown"}));
  root->RemoveStatusAgent(&status);
}
