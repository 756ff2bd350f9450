// StorageAndConfigurationNetworkTest.cpp: the storage, bank and configuration services driven by their agents
// on loopback.
#include "EncoderConfigValue.h"
#include "ServicesNetworkSupport.h"
#include "System/AlarmArrayConfigurationAgent.h"
#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"
#include "System/ArraySimulation.h"
#include "System/CameraConfig.h"
#include "System/CameraConfigurationAgent.h"
#include "System/CollectRequest.h"
#include "System/ConfigurationSimulation.h"
#include "System/EncoderConfigurationAgent.h"
#include "System/MVSControlAgent.h"
#include "System/NVRConfig.h"
#include "System/NVRConfigurationAgent.h"
#include "System/QVRControlAgent.h"
#include "System/RelayArrayConfigurationAgent.h"
#include "System/RelayConfig.h"
#include "System/RelayStates.h"
#include "System/StorageControlSimulation.h"
#include "System/StringList.h"
#include "System/ZtNameValueSet.h"

#include <gtest/gtest.h>

using namespace servicesnet;
using devsim::Simulation;

namespace {

// Drives seven services over loopback through their agents and compares what the agents sent or
// read with what the simulations behind the services hold. A test takes an agent from the root
// device by its type, makes the call, and then looks into the simulation with Get or Calls.
// Attaching happens in SetUp, so the managers are in place before the first call of a test.
// Objects are compared by their XML text or by single values read back into fresh objects, which
// shows that they survived both directions of the wire.
class StorageAndConfigurationNetworkTest : public ServicesNetworkTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, because the loop below works on the fixture's inherited manager.
    ServicesNetworkTest::SetUp();
    // Listing the members as base pointers lets one loop attach seven unlike classes. The members
    // keep their own share of each simulation, so a test can still inspect it after the calls.
    for (const std::shared_ptr<Simulation>& s :
         std::vector<std::shared_ptr<Simulation>>{mvs, qvr, relays, alarms, encoder, camera, nvr})
      manager->Attach(s);
  }
  /// The agent of `type` on the root device, as its class.
  template <class A>
  A* Agent(Held<ServiceAgent>& held, const char* type) {
    // The result is stored in the caller's holder, which therefore has to outlive the pointer
    // returned here.
    held.ptr = device->GetServiceAgent(type);
    // The cast is not checked at run time, so A must be the class that belongs to the type string.
    // A null agent stays null through it, and the ASSERT_NE after each use stops the test there.
    return static_cast<A*>(held.ptr);
  }

  std::shared_ptr<devsim::MVSControlSimulation> mvs = std::make_shared<devsim::MVSControlSimulation>();
  std::shared_ptr<devsim::QVRControlSimulation> qvr = std::make_shared<devsim::QVRControlSimulation>();
  std::shared_ptr<devsim::RelayArraySimulation> relays = std::make_shared<devsim::RelayArraySimulation>();
  std::shared_ptr<devsim::AlarmArraySimulation> alarms = std::make_shared<devsim::AlarmArraySimulation>();
  std::shared_ptr<devsim::EncoderConfigurationSimulation> encoder =
      std::make_shared<devsim::EncoderConfigurationSimulation>();
  std::shared_ptr<devsim::CameraConfigurationSimulation> camera =
      std::make_shared<devsim::CameraConfigurationSimulation>();
  std::shared_ptr<devsim::NVRConfigurationSimulation> nvr =
      std::make_shared<devsim::NVRConfigurationSimulation>();
};

}  // namespace

TEST_F(StorageAndConfigurationNetworkTest, TheStorageAgentsReportAssignCollectAndSetTheWindow) {
  Held<ServiceAgent> mvsHeld(nullptr);
  auto* mvsAgent = Agent<MVSControlAgent>(mvsHeld, "urn:schemas-varno-com:service:MVSControl:1");
  ASSERT_NE(mvsAgent, nullptr);
  // The status is an enumeration at the agent and a plain number at the simulation, so 2 goes in
  // through a cast and is expected back as 2u.
  EXPECT_NO_THROW(
      mvsAgent->ReportStorageStatus("uuid:qvr-1", static_cast<NVR_COMMON::QVR_STORAGE_STATUS>(2), 30));
  ASSERT_EQ(mvs->Get().reports.size(), 1u);
  EXPECT_EQ(mvs->Get().reports[0].device, "uuid:qvr-1");
  EXPECT_EQ(mvs->Get().reports[0].status, 2u);
  EXPECT_EQ(mvs->Get().reports[0].retention, 30u);
  Held<CCollectRequest> request(new CCollectRequest());
  request->SetUdn("uuid:camera-9");
  EXPECT_NO_THROW(mvsAgent->RequestCollect(request.ptr));
  // The simulation keeps the request as XML text. Equality with the text of the sent object covers
  // its whole content, not just the UDN set above.
  EXPECT_EQ(mvs->Get().collectRequests, std::vector<std::string>{Simulation::XmlOf(request.ptr)});

  Held<ServiceAgent> qvrHeld(nullptr);
  auto* qvrAgent = Agent<QVRControlAgent>(qvrHeld, "urn:schemas-varno-com:service:QVRControl:1");
  ASSERT_NE(qvrAgent, nullptr);
  Held<CZtNameValueSet> pairs(new CZtNameValueSet());
  pairs->AddValue("uuid:camera-1", "uuid:encoder-1");
  EXPECT_NO_THROW(qvrAgent->AssignDevicesSync(pairs.ptr));
  // Expecting a vector of exactly one text also proves that the call arrived once.
  EXPECT_EQ(qvr->Get().assignments, std::vector<std::string>{Simulation::XmlOf(pairs.ptr)});
  Held<StringList> devices(new StringList());
  devices->Push("uuid:camera-1");
  EXPECT_NO_THROW(qvrAgent->RevokeDevicesSync(devices.ptr));
  EXPECT_EQ(qvr->Get().revocations, std::vector<std::string>{Simulation::XmlOf(devices.ptr)});
  // The simulation is given 3 while the local variable starts at 0, so the 3 seen after the call
  // can only have come from the reply.
  qvr->SetStatus(3);
  auto status = static_cast<NVR_COMMON::QVR_STORAGE_STATUS>(0);
  EXPECT_NO_THROW(qvrAgent->CollectSync(status, 0));
  EXPECT_EQ(static_cast<int>(status), 3);
  Held<CCollectWindow> window(new CCollectWindow());
  (*window.ptr)[0].endTime = 3600;
  // Only the end time of the first entry was changed; the comparison below still covers the other
  // entries, since it takes the text of the whole window.
  EXPECT_NO_THROW(qvrAgent->SetCollectionWindowSync(window.ptr));
  EXPECT_EQ(qvr->Get().windows, std::vector<std::string>{Simulation::XmlOf(window.ptr)});
}

TEST_F(StorageAndConfigurationNetworkTest, TheArrayAgentsDriveTheirBanks) {
  // The bank's size and its states are handed over separately and must be kept in step by hand: 2
  // for the size, and a snapshot of length 2.
  Held<RelayStates> snapshot(new RelayStates());
  snapshot->SetLength(2);
  relays->Set({2, Simulation::XmlOf(snapshot.ptr), {}, {}});
  // With three alarms the elements are 0 to 2, so the calls on element 2 below use the last one.
  alarms->Set({3, "", {}, {}});

  Held<ServiceAgent> relayHeld(nullptr);
  auto* relayAgent = Agent<RelayArrayConfigurationAgent>(
      relayHeld, "urn:schemas-varno-com:service:RelayArrayConfiguration:1");
  ASSERT_NE(relayAgent, nullptr);
  int relaySize = 0;
  EXPECT_NO_THROW(relayAgent->GetArraySizeSync(&relaySize));
  EXPECT_EQ(relaySize, 2);
  // Starts as a fresh object without the snapshot's length, so the 2 read below is the length that
  // came over the wire.
  Held<RelayStates> states(new RelayStates());
  EXPECT_NO_THROW(relayAgent->GetRelayStatesSync(states.ptr));
  EXPECT_EQ(states->GetLength(), 2);
  // Elements count from 0: in a bank of two, 1 is the last that exists, and the same call with 2
  // is refused at the end of this part.
  EXPECT_NO_THROW(relayAgent->TriggerRelaySync(1, 4));
  EXPECT_EQ(relays->Get().elementStates.at(1), 4);
  Held<RelayConfig> relayConfig(new RelayConfig());
  relayConfig->SetPulses(5);
  EXPECT_NO_THROW(relayAgent->SetConfigurationSync(1, relayConfig.ptr));
  // A second object receives the answer, so the 5 pulses are not simply those still held by the
  // one that was sent.
  Held<RelayConfig> relayBack(new RelayConfig());
  EXPECT_NO_THROW(relayAgent->GetConfigurationSync(1, relayBack.ptr));
  EXPECT_EQ(relayBack->GetPulses(), 5u);
  EXPECT_NO_THROW(relayAgent->ResetConfigurationSync(1));
  // Element 1 was the only one configured, so resetting it must leave no stored configuration at
  // all.
  EXPECT_TRUE(relays->Get().configs.empty());
  EXPECT_THROW(relayAgent->TriggerRelaySync(2, 1), CRkException) << "one past the bank";

  Held<ServiceAgent> alarmHeld(nullptr);
  auto* alarmAgent = Agent<AlarmArrayConfigurationAgent>(
      alarmHeld, "urn:schemas-varno-com:service:AlarmArrayConfiguration:1");
  ASSERT_NE(alarmAgent, nullptr);
  unsigned int alarmSize = 0;
  EXPECT_NO_THROW(alarmAgent->GetArraySizeSync(&alarmSize));
  EXPECT_EQ(alarmSize, 3u);
  Held<AlarmStates> alarmStates(new AlarmStates());
  EXPECT_NO_THROW(alarmAgent->GetAlarmStatesSync(alarmStates.ptr));
  EXPECT_NO_THROW(alarmAgent->SetAlarmStateSync(2, 1));
  EXPECT_EQ(alarms->Get().elementStates.at(2), 1);
  Held<AlarmConfig> alarmConfig(new AlarmConfig());
  alarmConfig->SetDwellTime(8);
  EXPECT_NO_THROW(alarmAgent->SetConfigurationSync(2, alarmConfig.ptr));
  Held<AlarmConfig> alarmBack(new AlarmConfig());
  EXPECT_NO_THROW(alarmAgent->GetConfigurationSync(2, alarmBack.ptr));
  EXPECT_EQ(alarmBack->GetDwellTime(), 8);
  EXPECT_NO_THROW(alarmAgent->ResetConfigurationSync(2));
  // As with the relays, one configuration was stored and one reset removes it, which leaves the
  // map empty.
  EXPECT_TRUE(alarms->Get().configs.empty());
  // The agent sends the number signed and the state as any number; the
  // service reads an unsigned number and a boolean.
  alarms->ClearCalls();
  // Clearing the calls first makes the final check cover these two attempts alone.
  EXPECT_THROW(alarmAgent->ResetConfigurationSync(-1), CRkException);
  // Element 2 exists, so it is the state 5 that is refused: it does not read as a boolean, while
  // the 1 sent earlier did.
  EXPECT_THROW(alarmAgent->SetAlarmStateSync(2, 5), CRkException);
  // An empty list shows that both values were turned down while the arguments were read, before
  // the manager was asked.
  EXPECT_TRUE(alarms->Calls().empty());
}

TEST_F(StorageAndConfigurationNetworkTest, TheConfigurationAgentsSetGetResetAndTheirFurtherCommand) {
  Held<ServiceAgent> encoderHeld(nullptr);
  auto* encoderAgent =
      Agent<EncoderConfigurationAgent>(encoderHeld, "urn:schemas-varno-com:service:EncoderConfiguration:1");
  ASSERT_NE(encoderAgent, nullptr);
  EncoderConfigValue encoderConfig(true);
  EXPECT_NO_THROW(encoderAgent->SetConfigurationSync(encoderConfig.ptr));
  // The stored text is checked before the reset further down, which empties it.
  EXPECT_EQ(encoder->Get().config, encoderConfig.Xml());
  EncoderConfigValue encoderBack(false);
  EXPECT_NO_THROW(encoderAgent->GetConfigurationSync(encoderBack.ptr));
  EXPECT_EQ(encoderBack.RelayFollowConfigurable(), 0);
  EXPECT_NO_THROW(encoderAgent->IdentifySync());
  EXPECT_NO_THROW(encoderAgent->ResetConfigurationSync());
  // The count belongs to the one command beyond set, get and reset, here IdentifySync. The reset
  // clears the configuration but not this count, so both can be checked after the last call.
  EXPECT_EQ(encoder->Get().further, 1u);
  EXPECT_TRUE(encoder->Get().config.empty());

  Held<ServiceAgent> cameraHeld(nullptr);
  auto* cameraAgent =
      Agent<CameraConfigurationAgent>(cameraHeld, "urn:schemas-varno-com:service:CameraConfiguration:1");
  ASSERT_NE(cameraAgent, nullptr);
  Held<CameraConfig> cameraConfig(new CameraConfig());
  cameraConfig->SetBrightness(1, 42);
  // The camera's calls carry a number that the encoder's do not; the same 10 is used in all four
  // so that they concern the same configuration.
  EXPECT_NO_THROW(cameraAgent->SetConfigurationSync(cameraConfig.ptr, 10));
  Held<CameraConfig> cameraBack(new CameraConfig());
  EXPECT_NO_THROW(cameraAgent->GetConfigurationSync(cameraBack.ptr, 10));
  // Comparing the two texts covers the whole configuration and not only the brightness set above.
  EXPECT_EQ(Simulation::XmlOf(cameraBack.ptr), Simulation::XmlOf(cameraConfig.ptr));
  EXPECT_NO_THROW(cameraAgent->ResetVideoQualitySync(10));
  EXPECT_NO_THROW(cameraAgent->ResetConfigurationSync(10));
  // For the camera the further command is ResetVideoQualitySync; ResetConfigurationSync does not
  // add to the count.
  EXPECT_EQ(camera->Get().further, 1u);
  EXPECT_TRUE(camera->Get().config.empty());

  Held<ServiceAgent> nvrHeld(nullptr);
  auto* nvrAgent = Agent<NVRConfigurationAgent>(nvrHeld, "urn:schemas-varno-com:service:NVRConfiguration:1");
  ASSERT_NE(nvrAgent, nullptr);
  Held<NVRConfig> nvrConfig(new NVRConfig());
  nvrConfig->SetStorageDays(21);
  EXPECT_NO_THROW(nvrAgent->SetConfigurationSync(nvrConfig.ptr));
  Held<NVRConfig> nvrBack(new NVRConfig());
  EXPECT_NO_THROW(nvrAgent->GetConfigurationSync(nvrBack.ptr));
  // The value was read into a separate object, so 21 has gone to the service and back.
  EXPECT_EQ(nvrBack->GetStorageDays(), 21u);
  EXPECT_NO_THROW(nvrAgent->IdentifySync());
  EXPECT_NO_THROW(nvrAgent->ResetConfigurationSync());
  EXPECT_EQ(nvr->Get().further, 1u);
  EXPECT_TRUE(nvr->Get().config.empty());
}
