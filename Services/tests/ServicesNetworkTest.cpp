// ServicesNetworkTest.cpp: the service plug-ins on a running device, driven by their agents over loopback.
#include "ChildProcess.h"
#include "ServicesNetworkSupport.h"
#include "System/ArraySimulation.h"
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/LensControlAgent.h"
#include "SdkTestUtil.h"
#include "System/AlarmConfig.h"
#include "System/AlarmControlAgent.h"
#include "System/MenuControlAgent.h"
#include "System/PositioningControlAgent.h"
#include "System/RelayConfig.h"
#include "System/RelayControlAgent.h"
#include "ZtTesting/LinePeer.h"
#include "UpnpSdk.h"
#include "ZtTesting/Netns.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace servicesnet;
using devsim::LensSimulation;
using devsim::PositioningSimulation;

// Each row runs one agent call through the running device and compares what the simulated lens
// recorded. The rows share the lens state, so their order matters: SetMag(65535) must precede
// GetMag, which expects 65535 back, and SetMaxMag(40) must precede GetMaxMag.
TEST_F(ServicesNetworkTest, TheLensAgentDrivesEveryLensAction) {
  Held<ServiceAgent> service(device->GetServiceAgent(kLensType));
  ASSERT_NE(service.ptr, nullptr);
  // The cast is unchecked. It relies on the agent returned for kLensType being a LensControlAgent,
  // so the type string and the class must be changed together.
  auto* agent = static_cast<LensControlAgent*>(service.ptr);
  LensSimulation::State state;
  state.maxAov = 77;
  // This start value is never read back: the SetMaxMag row replaces it with 40 before GetMaxMag
  // runs. The other three maxima are what their getter rows expect.
  state.maxMagnification = 30;
  state.maxOptical = 15;
  state.maxDigital = 2;
  lens->Set(state);
  const struct {
    const char* action;
    // Rows for actions without an answer use the comma operator: the call runs, its result is
    // dropped and 0 is returned, so setters and getters fit one signature.
    std::function<unsigned short()> call;  // the value answered, 0 for none
    // The number under which the simulation records the call. It belongs to the action, not to the
    // row: SetMag is 9 and stands before GetMag, which is 8.
    int operation;
    // The arguments as text, in the form the simulation recorded them; an empty list means the
    // action passes none.
    std::vector<std::string> passed;
    unsigned short answered;
  } kCases[] = {
      {"Iris", [&] { return agent->IrisSync(1), 0; }, 1, {"1"}, 0},
      {"Focus", [&] { return agent->FocusSync(255), 0; }, 2, {"255"}, 0},
      {"Zoom", [&] { return agent->ZoomSync(2), 0; }, 3, {"2"}, 0},
      {"Stop", [&] { return agent->StopSync(), 0; }, 4, {}, 0},
      {"AutoFocus", [&] { return agent->AutoFocusSync(1), 0; }, 5, {"1"}, 0},
      {"AutoIris", [&] { return agent->AutoIrisSync(0), 0; }, 6, {"0"}, 0},
      {"GetMaxAOV",
       [&] {
         unsigned short v = 0;
         agent->GetMaxAOVSync(&v);
         return v;
       },
       7,
       {},
       77},
      {"SetMag", [&] { return agent->SetMagSync(65535), 0; }, 9, {"65535"}, 0},
      {"GetMag",
       [&] {
         unsigned short v = 0;
         agent->GetMagSync(&v);
         return v;
       },
       8,
       {},
       65535},
      {"SetMaxMag", [&] { return agent->SetMaxMagSync(40), 0; }, 11, {"40"}, 0},
      {"GetMaxMag",
       [&] {
         unsigned short v = 0;
         agent->GetMaxMagSync(&v);
         return v;
       },
       10,
       {},
       40},
      {"GetMaxOpticalMag",
       [&] {
         unsigned short v = 0;
         agent->GetMaxOpticalMagSync(&v);
         return v;
       },
       12,
       {},
       15},
      {"GetMaxDigitalMag",
       [&] {
         unsigned short v = 0;
         agent->GetMaxDigitalMagSync(&v);
         return v;
       },
       13,
       {},
       2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    // Dropping the earlier calls lets the size check below count this row alone.
    lens->ClearCalls();
    // Starts at 1 because no row expects 1. If the call throws, the value stays 1 and the
    // comparison below fails too, instead of passing by chance for the rows that expect 0.
    unsigned short answered = 1;
    EXPECT_NO_THROW(answered = c.call());
    EXPECT_EQ(answered, c.answered);
    EXPECT_TRUE(lens->CalledWith(c.operation, c.passed));
    // One action must lead to exactly one call on the lens, so an additional read or a repeated
    // call by the service would fail here.
    EXPECT_EQ(lens->Calls().size(), 1u);
  }
  // The AutoFocus row set this to 1, and the rows after it, AutoIris among them, must have left it
  // alone.
  EXPECT_EQ(lens->Get().autoFocus, 1);

  // The agent sends Iris, Focus and Zoom values as wide as 16 bits; the
  // service reads them as 8 bits: the wider ones are refused.
  lens->ClearCalls();
  // 256 is the first value that does not fit in 8 bits; the Focus row above showed that 255 still
  // passes. The empty call list then proves that the refusal came before the lens was reached.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->FocusSync(256); }).code, -7);
  EXPECT_TRUE(lens->Calls().empty());
}

// Removes the lens manager under a running service. The service stays reachable, so the agent
// remains usable and gets an error reply until the manager is attached again, with no restart of
// the device.
TEST_F(ServicesNetworkTest, WithoutTheLensEveryActionFailsUntilItIsBack) {
  Held<ServiceAgent> service(device->GetServiceAgent(kLensType));
  ASSERT_NE(service.ptr, nullptr);
  auto* agent = static_cast<LensControlAgent*>(service.ptr);
  // Detaching goes by interface id, not by object. The fixture's shared pointer keeps the
  // simulation alive, so its calls can still be inspected and the same object attached again
  // below.
  manager->Detach(ILensControlManager::Guid());
  // A mix of setters, a getter and an action without arguments, so that the missing manager is
  // noticed on each of these paths.
  const std::vector<std::function<void()>> calls = {[&] { agent->IrisSync(1); }, [&] { agent->StopSync(); },
                                                    [&] {
                                                      unsigned short v = 0;
                                                      agent->GetMagSync(&v);
                                                    },
                                                    [&] { agent->SetMaxMagSync(3); }};
  for (const auto& call : calls) EXPECT_EQ(zttest::FaultFrom(call).code, -1);
  EXPECT_TRUE(lens->Calls().empty());
  manager->Attach(lens);
  // Starts at 0 so that the 1 expected below, the magnification of a lens nobody has set, must
  // have come from the reply.
  unsigned short v = 0;
  EXPECT_NO_THROW(agent->GetMagSync(&v));
  EXPECT_EQ(v, 1);
}

TEST_F(ServicesNetworkTest, ThePositioningAgentMovesTheHead) {
  Held<ServiceAgent> service(device->GetServiceAgent(kPositioningType));
  ASSERT_NE(service.ptr, nullptr);
  auto* agent = static_cast<PositioningControlAgent*>(service.ptr);
  Held<AxisParameters> position(new AxisParameters());
  position->SetXTranslation(45);
  position->SetYRotation(-9);
  // Taken before the call, so the comparison shows that the head received the same XML the
  // caller's object yields. It is used again for ViewObject, which sends the same position.
  const std::string text = devsim::Simulation::XmlOf(position.ptr);
  EXPECT_NO_THROW(agent->SetPositionSync(position.ptr));
  EXPECT_EQ(head->Get().position, text);
  // A fresh object, so 45 and -9 can only come from the reply. The negative value also shows that
  // the sign survives both directions.
  Held<AxisParameters> back(new AxisParameters());
  EXPECT_NO_THROW(agent->GetPositionSync(back.ptr));
  EXPECT_EQ(back->GetXTranslation(), 45);
  EXPECT_EQ(back->GetYRotation(), -9);

  Held<AxisLimits> limits(new AxisLimits());
  limits->SetXTranslationMin(-100);
  EXPECT_NO_THROW(agent->SetVelocityLimitsSync(limits.ptr));
  Held<AxisLimits> limitsBack(new AxisLimits());
  EXPECT_NO_THROW(agent->GetVelocityLimitsSync(limitsBack.ptr));
  EXPECT_EQ(limitsBack->GetXTranslationMin(), -100);

  // Pairs the remaining calls with their operation numbers. Here the check is that the action
  // reaches the head under the right number; the arguments are not compared.
  const std::vector<std::pair<std::function<void()>, int>> others = {
      {[&] { agent->SetPositionEventIntervalSync(position.ptr); }, 3},
      {[&] { agent->GetPositionEventIntervalSync(back.ptr); }, 4},
      {[&] { agent->SetPositionLimitsSync(limits.ptr); }, 5},
      {[&] { agent->GetPositionLimitsSync(limitsBack.ptr); }, 6},
      {[&] { agent->SetVelocitySync(position.ptr); }, 7},
      {[&] { agent->GetVelocitySync(back.ptr); }, 8},
      {[&] { agent->InitializePositionSync(position.ptr); }, 12},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.second);
    EXPECT_NO_THROW(o.first());
    EXPECT_TRUE(head->Called(o.second));
  }
  // 4000000000 is above 2147483647, the largest signed 32-bit value. If any step treated it as
  // signed, the recorded text would be -294967296.
  EXPECT_NO_THROW(agent->ViewObjectSync(position.ptr, 4000000000u));
  EXPECT_TRUE(head->CalledWith(13, {text, "4000000000"}));
}

// Asks the embedded device's configuration service to withdraw its lens service and bring it back,
// and watches this in two ways: in the device's own service list and, where the tool is installed,
// in the multicast announcements.
TEST_F(ServicesNetworkTest, EnablingWithdrawsAndAdvertisesAServiceOfTheEmbeddedDevice) {
  bool ran = false;
  zttest::RunCommand("command -v gssdp-discover", &ran);
  // These paths must match the control URLs that ServiceAt writes into the description: prefix,
  // then "/control/", then the service id.
  const std::string subEnabling = std::string("/sub/control/") + kEnablingId;
  const std::string rootEnabling = std::string("/root/control/") + kEnablingId;
  // The root device's own services never change at run time.
  EXPECT_NE(Send(rootEnabling, kEnablingType, "DisableService", "serviceId", kLensId), 0);

  // Listens while the service goes and comes back (the runtime applies each
  // change a few seconds after it was asked for), until it has heard both;
  // line by line, so that each is seen as it is heard.
  const std::string usn = std::string(kSubUdn) + "::" + kLensType;
  // True once the output holds a withdrawal, after it an announcement, and after that the lens
  // service's name. Searching from the withdrawal onwards keeps an announcement made before it
  // from counting as the return.
  const auto heardBoth = [&usn](const std::string& out) {
    const std::string::size_type gone = out.find("unavailable");
    const std::string::size_type back =
        gone == std::string::npos ? gone : out.find("resource available", gone);
    return back != std::string::npos && out.find(usn, back) != std::string::npos;
  };
  std::unique_ptr<servicestest::ChildProcess> listener;
  if (ran) {
    // Output into a pipe is normally held back in blocks; stdbuf -oL makes the tool hand over each
    // line as it is printed.
    listener = std::make_unique<servicestest::ChildProcess>(std::vector<std::string>{
        "stdbuf", "-oL", "gssdp-discover", "-i", "lo", "-m", "all", "-n", "60", "-t", kLensType});
    // The listener must be up before the service is disabled, or the withdrawal could be announced
    // with nobody listening.
    ASSERT_TRUE(listener->ReadUntil(
        [](const std::string& out) { return out.find("Showing \"all\" messages\n") != std::string::npos; },
        10000))
        << listener->Output();
  }
  // Without this check, a lens service that was missing from the start would pass the wait for its
  // withdrawal at once.
  ASSERT_TRUE(SubHasLens());
  EXPECT_EQ(Send(subEnabling, kEnablingType, "DisableService", "serviceId", kLensId), 0);
  // Polls every 50 ms, up to 300 times for 15 seconds. The wait also keeps the two requests apart,
  // so the withdrawal has taken effect before the service is enabled again.
  EXPECT_TRUE(WaitFor([this] { return !SubHasLens(); }, 15)) << "the lens service is withdrawn";
  EXPECT_EQ(Send(subEnabling, kEnablingType, "EnableService", "serviceId", kLensId), 0);
  EXPECT_TRUE(WaitFor([this] { return SubHasLens(); }, 15)) << "the lens service is back";
  // The skip comes this late so that the requests and the service list are checked even where the
  // tool is missing.
  if (!ran) GTEST_SKIP() << "gssdp-discover is not installed: the advertisements were not watched";
  // The result is not checked here, because the searches below tell which part is missing and
  // print what was heard.
  listener->ReadUntil(heardBoth, 60000);
  const std::string out = listener->Output();
  const std::string::size_type gone = out.find("unavailable");
  ASSERT_NE(gone, std::string::npos) << out;
  EXPECT_NE(out.find(usn, gone), std::string::npos) << out;
  const std::string::size_type back = out.find("resource available", gone);
  ASSERT_NE(back, std::string::npos) << out;
  EXPECT_NE(out.find(usn, back), std::string::npos) << out;
}

TEST_F(ServicesNetworkTest, TheMenuRelayAndAlarmAgentsDriveTheirServices) {
  Held<ServiceAgent> menuService(device->GetServiceAgent(kMenuType));
  ASSERT_NE(menuService.ptr, nullptr);
  auto* menuAgent = static_cast<MenuControlAgent*>(menuService.ptr);
  // The position in this list is the operation number expected below, counted from 1: VScroll is
  // third and must be recorded as 3. Inserting or moving a row shifts the numbers of those after
  // it.
  const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> moves = {
      {[&] { menuAgent->EnterMenuSync(); }, {}},   {[&] { menuAgent->ExitMenuSync(); }, {}},
      {[&] { menuAgent->VScrollSync(1); }, {"1"}}, {[&] { menuAgent->HScrollSync(0); }, {"0"}},
      {[&] { menuAgent->SelectSync(); }, {}},      {[&] { menuAgent->EscapeSync(); }, {}},
  };
  int operation = 0;
  for (const auto& m : moves) {
    ++operation;
    SCOPED_TRACE(operation);
    EXPECT_NO_THROW(m.first());
    EXPECT_TRUE(menu->CalledWith(operation, m.second));
  }
  // The menu was entered and left by the first two rows; the scrolling, selecting and escaping
  // after that must not have opened it again.
  EXPECT_FALSE(menu->IsOpen());

  Held<ServiceAgent> relayService(device->GetServiceAgent(kRelayType));
  ASSERT_NE(relayService.ptr, nullptr);
  auto* relayAgent = static_cast<RelayControlAgent*>(relayService.ptr);
  relay->Set({1, ""});
  int state = 0;
  EXPECT_NO_THROW(relayAgent->GetRelayStateSync(&state));
  EXPECT_EQ(state, 1);
  // The service answers any signed state; the agent's synchronous form
  // reads only "1" as set.
  relay->Set({-2, ""});
  EXPECT_NO_THROW(relayAgent->GetRelayStateSync(&state));
  // The variable still held 1 from the previous read, so 0 shows that the agent wrote its answer
  // for -2.
  EXPECT_EQ(state, 0);
  EXPECT_NO_THROW(relayAgent->TriggerRelaySync(-1));
  EXPECT_TRUE(relay->CalledWith(2, {"-1"}));
  Held<RelayConfig> relayConfig(new RelayConfig());
  relayConfig->SetPulses(4);
  EXPECT_NO_THROW(relayAgent->SetConfigurationSync(relayConfig.ptr));
  Held<RelayConfig> relayBack(new RelayConfig());
  EXPECT_NO_THROW(relayAgent->GetConfigurationSync(relayBack.ptr));
  EXPECT_EQ(relayBack->GetPulses(), 4u);
  EXPECT_NO_THROW(relayAgent->ResetConfigurationSync());
  // The configuration with 4 pulses was stored just before, so an empty text here is the effect of
  // the reset.
  EXPECT_TRUE(relay->Get().config.empty());

  Held<ServiceAgent> alarmService(device->GetServiceAgent(kAlarmType));
  ASSERT_NE(alarmService.ptr, nullptr);
  auto* alarmAgent = static_cast<AlarmControlAgent*>(alarmService.ptr);
  EXPECT_NO_THROW(alarmAgent->SetAlarmStateSync(1));
  EXPECT_EQ(alarm->Get().state, 1);
  // Cleared because the relay part used the same variable; the 1 below must come from the alarm's
  // reply.
  state = 0;
  EXPECT_NO_THROW(alarmAgent->GetAlarmStateSync(&state));
  EXPECT_EQ(state, 1);
  Held<AlarmConfig> alarmConfig(new AlarmConfig());
  alarmConfig->SetDwellTime(11);
  EXPECT_NO_THROW(alarmAgent->SetConfigurationSync(alarmConfig.ptr));
  Held<AlarmConfig> alarmBack(new AlarmConfig());
  EXPECT_NO_THROW(alarmAgent->GetConfigurationSync(alarmBack.ptr));
  EXPECT_EQ(alarmBack->GetDwellTime(), 11);
  EXPECT_NO_THROW(alarmAgent->ResetConfigurationSync());
  EXPECT_TRUE(alarm->Called(5));
}

namespace {

/// The alarm states a subscriber heard, in order, per subscription.
struct AlarmEvents {
  // Guards the map: the UPnP library delivers events on threads of its own while the test thread
  // polls.
  std::mutex lock;
  std::map<std::string, std::vector<std::string>> heard;
  // Returns a copy taken under the lock, so the caller can compare it without holding the lock. A
  // subscription that has heard nothing yet gives an empty list.
  std::vector<std::string> Of(const std::string& sid) {
    std::lock_guard<std::mutex> held(lock);
    return heard[sid];
  }
};

/// What a subscription heard, less one repeat of its first event: the change
/// made just before subscribing may still wait in the device's event queue
/// when the subscription's initial event goes out, and then follows it with
/// the same state.
std::vector<std::string> HeardOnce(AlarmEvents& events, const std::string& sid) {
  // Works on the copy, so the record itself stays complete. For example, 3, 3, 1, 0 becomes 3, 1,
  // 0, while 3, 1, 1, 0 is left as it is: a repeat later in the list still counts as an error.
  std::vector<std::string> heard = events.Of(sid);
  if (heard.size() > 1 && heard[1] == heard[0]) heard.erase(heard.begin() + 1);
  return heard;
}

// Client callback of the UPnP library. The cookie is the AlarmEvents given at registration;
// notices other than received events are ignored, and events are filed under their subscription
// id, so the two services stay apart.
int HearAlarm(Upnp_EventType type, void* event, void* cookie) {
  if (type != UPNP_EVENT_RECEIVED) return 0;
  const auto* e = static_cast<const Upnp_Event*>(event);
  auto* events = static_cast<AlarmEvents*>(cookie);
  std::lock_guard<std::mutex> held(events->lock);
  events->heard[e->Sid].push_back(sdktest::FirstText(e->ChangedVariables, "alarmState"));
  return 0;
}

}  // namespace

TEST_F(ServicesNetworkTest, SubscribersOfBothAlarmServicesHearTheAlarmInput) {
  AlarmEvents events;
  UpnpClient_Handle client = -1;
  ASSERT_EQ(UpnpRegisterClient(HearAlarm, &events, &client), UPNP_E_SUCCESS);
  const std::string alarmId = "urn:varno-com:serviceId:AlarmControl-1";
  // Set before subscribing so that the initial event has a known value, and one that differs from
  // the 1 and 0 sent later.
  alarm->Set({3, ""});
  Upnp_SID rootSid;
  Upnp_SID subSid;
  int timeout = 60;
  ASSERT_EQ(
      UpnpSubscribe(client, (ZentorrDevice::urlBase + "/root/event/" + alarmId).c_str(), &timeout, rootSid),
      UPNP_E_SUCCESS);
  // The embedded device's own manager answers for its alarm service.
  ASSERT_EQ(
      UpnpSubscribe(client, (ZentorrDevice::urlBase + "/sub/event/" + alarmId).c_str(), &timeout, subSid),
      UPNP_E_SUCCESS);
  const std::vector<std::string> initial = {"3"};
  // Both initial events must have arrived before the state changes; otherwise a late one could
  // already carry the new state.
  EXPECT_TRUE(WaitFor(
      [&] { return HeardOnce(events, rootSid) == initial && HeardOnce(events, subSid) == initial; }, 10));

  // A change through the service, one without a change, one by the test.
  Held<ServiceAgent> alarmService(device->GetServiceAgent(kAlarmType));
  ASSERT_NE(alarmService.ptr, nullptr);
  EXPECT_NO_THROW(static_cast<AlarmControlAgent*>(alarmService.ptr)->SetAlarmStateSync(1));
  // The state is already 1, so this must cause no event. If it did, the list would read 3, 1, 1, 0
  // and never equal the expected one, since HeardOnce forgives a repeat of the first event alone.
  alarm->Set({1, ""});
  alarm->Set({0, ""});
  const std::vector<std::string> all = {"3", "1", "0"};
  EXPECT_TRUE(
      WaitFor([&] { return HeardOnce(events, rootSid) == all && HeardOnce(events, subSid) == all; }, 10))
      << testing::PrintToString(events.Of(rootSid)) << testing::PrintToString(events.Of(subSid));

  UpnpUnSubscribe(client, rootSid);
  UpnpUnSubscribe(client, subSid);
  // Done while the events object still exists, because the callback writes into it through the
  // cookie.
  UpnpUnRegisterClient(client);
}

namespace {

/// The device on the host end of a veth pair, for Debian's pupnp, which
/// refuses loopback and runs in a network namespace the test makes.
class ServicesPupnpTest : public ServicesNetworkTest {
 protected:
  // Does not call the base SetUp, which would start the device on loopback. A skip returns from
  // here before Launch, so no device is started for a case that cannot run.
  void SetUp() override {
    if (std::string(ZT_PUPNP_PEER).empty()) GTEST_SKIP() << "pupnp is not installed";
    // The namespace pair is made from a network of the case's own.
    zttest::EnterPrivateNetwork();
    if (!net.Create()) GTEST_SKIP() << "no network namespace (needs root)";
    // Must follow Create, which makes the pair whose host address the device is to use.
    Launch(net.hostIp);
  }
  /// The one line the peer prints for `action` of the root's lens service.
  std::string Call(const std::vector<std::string>& nameValues, const char* action) {
    // The peer takes its mode, interface, control URL, service type and action, followed by names
    // and values in turn, as in "SetMag magnification 321".
    std::vector<std::string> args = {ZT_PUPNP_PEER, "call",
                                     net.peerIf,    ZentorrDevice::urlBase + "/root/control/" + kLensId,
                                     kLensType,     action};
    args.insert(args.end(), nameValues.begin(), nameValues.end());
    zttest::LinePeer peer;
    if (!peer.Start(net.InNamespace(args))) return "not started";
    std::string line;
    if (peer.WaitLine("REPLY", &line, 20) || peer.WaitLine("UPNP_ERROR", &line, 1)) return line;
    // With neither line seen, the whole output is returned, so the failing comparison shows what
    // the peer printed instead.
    return peer.All();
  }
  zttest::Netns net;
};

}  // namespace

TEST_F(ServicesPupnpTest, PupnpSetsAndReadsTheMagnificationAndIsRefusedAnUnknownAction) {
  // 321 does not fit in 8 bits, so the magnification has to travel as a wider number than the
  // iris, focus and zoom values.
  EXPECT_EQ(Call({"magnification", "321"}, "SetMag"), "REPLY 0");
  EXPECT_EQ(lens->Get().magnification, 321);
  EXPECT_EQ(Call({}, "GetMag"), "REPLY 0 magnification=321");
  // 401 is the UPnP error code for an invalid action.
  EXPECT_EQ(Call({}, "SetZoomLevel"), "UPNP_ERROR 401");
  EXPECT_FALSE(lens->Called(1));
}

namespace {

/// pupnp on the relay and alarm banks, whose sizes fill all 32 bits.
class BankPupnpTest : public ServicesPupnpTest {
 protected:
  void SetUp() override {
    ServicesPupnpTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so this one has to stop by itself
    // before setting up the banks.
    if (IsSkipped()) return;
    // 4294967295 is the largest unsigned 32-bit value and would read as -1 if signed; 2147483648,
    // the alarm bank's size, is the first value that would turn negative.
    relays->Set({4294967295u, "", {}, {}});
    alarms->Set({2147483648u, "", {}, {}});
    // The device is already running at this point; the banks join the manager that it was started
    // with.
    manager->Attach(relays);
    manager->Attach(alarms);
  }
  /// The one line the peer prints for an action without arguments of the
  /// root's service `type` ("RelayArrayConfiguration").
  std::string CallBank(const std::string& type, const char* action) {
    // The short type name goes into both the service id, ending in "-1", and the service type,
    // ending in ":1", so the two cannot disagree.
    const std::vector<std::string> args = {
        ZT_PUPNP_PEER,
        "call",
        net.peerIf,
        ZentorrDevice::urlBase + "/root/control/urn:varno-com:serviceId:" + type + "-1",
        "urn:schemas-varno-com:service:" + type + ":1",
        action};
    zttest::LinePeer peer;
    if (!peer.Start(net.InNamespace(args))) return "not started";
    std::string line;
    if (peer.WaitLine("REPLY", &line, 20) || peer.WaitLine("UPNP_ERROR", &line, 1)) return line;
    return peer.All();
  }
  std::shared_ptr<devsim::RelayArraySimulation> relays = std::make_shared<devsim::RelayArraySimulation>();
  std::shared_ptr<devsim::AlarmArraySimulation> alarms = std::make_shared<devsim::AlarmArraySimulation>();
};

}  // namespace

TEST_F(BankPupnpTest, PupnpReadsBothBankSizesAsUnsignedDecimals) {
  EXPECT_EQ(CallBank("RelayArrayConfiguration", "GetArraySize"), "REPLY 0 size=4294967295");
  EXPECT_EQ(CallBank("AlarmArrayConfiguration", "GetArraySize"), "REPLY 0 size=2147483648");
  // The action name belongs to relays, so the alarm bank's service must refuse it as unknown.
  EXPECT_EQ(CallBank("AlarmArrayConfiguration", "GetRelayStates"), "UPNP_ERROR 401");
}
