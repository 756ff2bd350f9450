// DiagnosticsTest.cpp: diagnostics made into states and sent as events of the diagnostic device, extra
// entries first, with one process-wide run of event ids.
#include "HostTestSupport.h"
#include "System/DiagnosticState.h"
#include "System/IDiagnostic.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagFans.h"
#include "System/RkDiagHardDrives.h"
#include "System/RkDiagInputStreams.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagTemperature.h"
#include "System/RkDiagUps.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrDevice.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <string>
#include <vector>

using namespace hosttest;

namespace {

constexpr const char* kRootUdn = "uuid:host-diag";
constexpr const char* kCamUdn = "uuid:host-diag-cam";
constexpr const char* kCamType = "urn:schemas-varno-com:device:Camera:1";

/// What one queued diagnostic event carried.
struct Sent {
  std::string eventId;
  bool rkDiagnostic = false;
  bool hasState = false;
  int id = 0;
  std::vector<std::string> params;
  std::string udn;
  std::string model;
};

CRkDiagnostic* PacketLoss(double value) {
  CRkDiagPacketLoss* d = new CRkDiagPacketLoss();
  d->SetCur(value);
  return d;
}

CRkDiagnostic* Ups(RK_DIAG::UPS_STATE state) {
  CRkDiagUps* d = new CRkDiagUps();
  d->SetUpsState(state);
  return d;
}

template <class T>
CRkDiagnostic* Threshold(unsigned int value) {
  T* d = new T();
  d->SetCur(value);
  return d;
}

CRkDiagnostic* DriverFailure(const char* name) {
  CRkDiagDriverFailure* d = new CRkDiagDriverFailure();
  d->SetName(name);
  return d;
}

/// Storage full: nothing to read but its id.
class StorageFull : public CRkDiagnostic {
 public:
  OBJECT_ID GetObjId() const override { return 20190; }
  int GetMsg(CRkTextFm&) const override { return 0; }
};

/// A diagnostic agent that notes what it is handed.
class DiagAgent : public Zentorr<DynamicRef<MultiLock>>, public IDiagnostic {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IDiagnostic::Guid()) != 0) {
      *out = static_cast<IDiagnostic*>(this);
      return 1;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  void OnDiagnosticQuery(int id, DiagnosticState* state) override {
    calls.push_back("query " + std::to_string(id) + (state != nullptr ? " state" : ""));
  }
  void OnDiagnosticSubscription(UpnpEventNotification* notification) override {
    calls.push_back(notification != nullptr ? "subscription" : "subscription null");
  }
  void OnClearDiagnostic(int id) override { calls.push_back("clear " + std::to_string(id)); }
  std::vector<std::string> calls;
};

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string cam = Device(kCamType, kCamUdn, "", "", "", true);
    const std::string path = dir.Write(
        "Public/Device.xml", Description(Device(kRootType, kRootUdn, Service(kEchoType, kEchoId), cam)));
    device = new ZentorrDevice();
    device->Create(path.c_str(), nullptr);
    ZentorrDevice::diagDvcPtr = device;
    device->SetActive(1);
  }
  void TearDown() override {
    device->SetActive(0);
    ZentorrDevice::clearEventQWait.store(0);
    device->ClearEventQ();
    ZentorrDevice::diagDvcPtr = nullptr;
    device->Release(-1);
  }
  /// The diagnostic events queued so far, in order, taken off the queue.
  std::vector<Sent> Take() {
    std::vector<Sent> sent;
    CZtMutexAutoLock lock(ZentorrDevice::eventQ.GetLock(), 1);
    for (auto it = ZentorrDevice::eventQ.First(); it != ZentorrDevice::eventQ.Last(); ++it) {
      UpnpEventNotification* event = (*it)->m_notification;
      Sent s;
      s.eventId = event->GetEventId();
      std::string udn, serviceId, text;
      event->GetEventURI(udn, serviceId);
      EXPECT_EQ(udn, kRootUdn);
      EXPECT_EQ(serviceId, "urn:varno-com:serviceId:DiagnosticReporting-1");
      s.rkDiagnostic = event->GetVariable("rkDiagnostic", text) != 0;
      if (event->GetVariable("diagnosticState", text) != 0) {
        Zentorr<DynamicRef<MultiLock>>* object = nullptr;
        ZentorrLoader::LoadClass(410, &object, 1);
        CZtAutoRef<DiagnosticState> state(static_cast<DiagnosticState*>(object), 0);
        s.hasState = event->GetVariable("diagnosticState", static_cast<IXMLSerializable*>(state.Raw())) != 0;
        s.id = state->GetDiagnosticId();
        for (int i = 0; i < state->NumberOfParameters(); ++i) s.params.push_back(state->GetParameter(i));
        s.udn = state->GetDeviceUDN();
        s.model = state->GetModelName();
      }
      sent.push_back(s);
    }
    lock.Unlock();
    ZentorrDevice::clearEventQWait.store(0);
    device->ClearEventQ();
    return sent;
  }

  HostDir dir;
  zttest::LogCapture log;
  ZentorrDevice* device = nullptr;
};

}  // namespace

TEST_F(DiagnosticsTest, HardDrivesSendTheLaterDriveFirstThenTheMainReport) {
  CRkDiagHardDrives* drives = new CRkDiagHardDrives();
  drives->SetContext(kCamUdn);
  for (unsigned i = 0; i < 4; ++i) drives->SetState(i, RK_DIAG::HD_STATE_0);
  drives->SetState(1, RK_DIAG::HD_STATE_2);
  drives->SetState(3, RK_DIAG::HD_STATE_2);
  ASSERT_EQ(device->SendDiagnosticReport(static_cast<CRkDiagnostic*>(drives)), 1);
  std::vector<Sent> sent = Take();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].eventId, "0");  // the process's first diagnostic event
  EXPECT_FALSE(sent[0].rkDiagnostic);
  EXPECT_EQ(sent[0].id, 0x100027BA);
  EXPECT_EQ(sent[0].params, (std::vector<std::string>{"4"}));
  EXPECT_EQ(sent[0].udn, kCamUdn);
  EXPECT_EQ(sent[1].eventId, "1");
  EXPECT_TRUE(sent[1].rkDiagnostic);
  EXPECT_EQ(sent[1].params, (std::vector<std::string>{"2"}));
  EXPECT_EQ(sent[1].udn, kCamUdn);
  EXPECT_EQ(sent[1].model, "HostModel");

  // Nothing newly in state 2: the diagnostic alone.
  drives->SetState(1, RK_DIAG::HD_STATE_2);
  drives->SetState(3, RK_DIAG::HD_STATE_2);
  ASSERT_EQ(device->SendDiagnosticReport(static_cast<CRkDiagnostic*>(drives)), 1);
  sent = Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].rkDiagnostic);
  EXPECT_FALSE(sent[0].hasState);
  EXPECT_EQ(sent[0].eventId, "2");
  drives->Release(-1);
}

TEST_F(DiagnosticsTest, ThreeFansGiveThreeStatesTheMainOneLast) {
  CRkDiagFans* fans = new CRkDiagFans();
  fans->SetContext(kCamUdn);
  fans->SetState(0, RK_DIAG::FAN_STATE_0);
  fans->SetState(1, RK_DIAG::FAN_STATE_1);
  fans->SetState(2, RK_DIAG::FAN_STATE_1);
  ASSERT_EQ(device->SendDiagnosticReport(static_cast<CRkDiagnostic*>(fans)), 1);
  const std::vector<Sent> sent = Take();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].params, (std::vector<std::string>{"0"}));
  EXPECT_EQ(sent[1].params, (std::vector<std::string>{"0"}));
  EXPECT_TRUE(sent[2].rkDiagnostic);
  EXPECT_EQ(sent[2].params, (std::vector<std::string>{"1"}));
  fans->Release(-1);
}

TEST_F(DiagnosticsTest, ValuesAreWrittenAsTheirKindsSay) {
  struct Case {
    CRkDiagnostic* diagnostic;
    int id;
    std::vector<std::string> params;
  };
  CRkDiagTemperature* cold = new CRkDiagTemperature();
  cold->SetCur(-5);
  const Case kCases[] = {{cold, 0x1000272E, {"-5"}},
                         {PacketLoss(0.125), 0x100027CE, {"0.125"}},
                         {PacketLoss(12.3456789), 0x100027CE, {"12.3457"}},
                         {Ups(RK_DIAG::UPS_STATE_2), 0x10002710, {"2"}},
                         {Threshold<CRkDiagStorageTime>(72), 0x100027D8, {"72"}},
                         {Threshold<CRkDiagLinkSpeed>(100), 0x1000274C, {"100"}},
                         {DriverFailure("eth0"), 0x1000280A, {"eth0"}},
                         {new StorageFull(), 0x27DD, {}},
                         {Ups(RK_DIAG::UPS_STATE_CLEARED), 0, {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    c.diagnostic->SetContext(kCamUdn);
    ASSERT_EQ(device->SendDiagnosticReport(c.diagnostic), 1);
    const std::vector<Sent> sent = Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].hasState, c.id != 0);
    EXPECT_EQ(sent[0].id, c.id);
    EXPECT_EQ(sent[0].params, c.params);
    c.diagnostic->Release(-1);
  }
}

TEST_F(DiagnosticsTest, OnlyEmbeddedDevicesAndTheirTypesMakeStates) {
  // The root device's own context is never found.
  CRkDiagTemperature* temperature = new CRkDiagTemperature();
  temperature->SetCur(40);
  temperature->SetContext(kRootUdn);
  ASSERT_EQ(device->SendDiagnosticReport(static_cast<CRkDiagnostic*>(temperature)), 1);
  std::vector<Sent> sent = Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].hasState);
  temperature->Release(-1);

  // A camera reports a video stream, an audio stream without texts, and
  // nothing for another media type.
  CRkDiagInputStreams* streams = new CRkDiagInputStreams();
  streams->SetContext(kCamUdn);
  void* other = streams->Get("s-other", MEDIA::DATA);
  streams->SetState(other, RK_DIAG::INPUT_STREAM_STATE_0);
  streams->SetState(other, RK_DIAG::INPUT_STREAM_STATE_4);
  ASSERT_EQ(device->SendDiagnosticReport(static_cast<CRkDiagnostic*>(streams)), 1);
  sent = Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].hasState);
  void* video = streams->Get("s-video", MEDIA::VIDEO);
  streams->SetState(video, RK_DIAG::INPUT_STREAM_STATE_0);
  streams->SetState(video, RK_DIAG::INPUT_STREAM_STATE_4);
  ASSERT_EQ(device->SendDiagnosticReport(static_cast<CRkDiagnostic*>(streams)), 1);
  sent = Take();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 0x100027E2);
  EXPECT_EQ(sent[0].params, (std::vector<std::string>{"s-video"}));
  streams->Release(-1);
}

TEST_F(DiagnosticsTest, IdsWithTextsAndTheErrorsOfAMissingOrIdleDevice) {
  ASSERT_EQ(device->SendDiagnosticReport(0x10002710, "2"), 1);
  ASSERT_EQ(device->SendDiagnosticReport(0x2729), 1);
  const std::vector<Sent> sent = Take();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, 0x10002710);
  EXPECT_EQ(sent[0].params, (std::vector<std::string>{"2"}));
  EXPECT_EQ(sent[0].udn, kRootUdn);
  EXPECT_EQ(sent[1].id, 0x2729);
  EXPECT_TRUE(sent[1].params.empty());

  const zttest::Fault noState = zttest::FaultFrom([&] { device->SendDiagnosticReport(0x2729 & 0); });
  EXPECT_EQ(noState.code, -7);
  EXPECT_EQ(noState.params[0], "diagState->m_DiagnosticId");
  device->SetActive(0);
  const zttest::Fault idle = zttest::FaultFrom([&] { device->SendDiagnosticReport(0x2729); });
  EXPECT_EQ(idle.code, -1);
  EXPECT_EQ(idle.msg, 0x13007551u);
  EXPECT_EQ(idle.params, (std::vector<std::string>{kRootUdn}));
  ZentorrDevice::diagDvcPtr = nullptr;
  StorageFull* full = new StorageFull();
  const zttest::Fault none = zttest::FaultFrom([&] { device->SendDiagnosticReport(full); });
  full->Release(-1);
  EXPECT_EQ(none.code, -7);
  EXPECT_EQ(none.params, (std::vector<std::string>{"diagDvcPtr", "ZentorrDevice::SendDiagnosticReport"}));
  EXPECT_EQ(
      zttest::FaultFrom([&] { device->SendDiagnosticReport(static_cast<CRkDiagnostic*>(nullptr)); }).code,
      -7);
}

TEST_F(DiagnosticsTest, QueriesSubscriptionsAndClearsReachTheDiagnosticAgents) {
  DiagAgent* agent = new DiagAgent();
  ASSERT_EQ(device->RegisterInterface(IDiagnostic::kInterfaceId, agent), 1);
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(410, &object, 1);
  CZtAutoRef<DiagnosticState> state(static_cast<DiagnosticState*>(object), 0);
  UpnpEventNotification notification;
  notification.Create();
  device->DiagnosticQuery(9, state.Raw());
  device->DiagnosticSubscription(&notification);
  device->ClearDiagnostic(7);
  EXPECT_EQ(agent->calls, (std::vector<std::string>{"query 9 state", "subscription", "clear 7"}));
  device->UnregisterInterface(IDiagnostic::kInterfaceId, agent);
  agent->Release(-1);
}
