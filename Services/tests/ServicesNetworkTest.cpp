// ServicesNetworkTest.cpp: the service plug-ins on a running device, driven by their agents over loopback.
#include "HostTestSupport.h"
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/DeviceAgent.h"
#include "System/LensControlAgent.h"
#include "System/LensSimulation.h"
#include "System/PositioningControlAgent.h"
#include "System/PositioningSimulation.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using devsim::LensSimulation;
using devsim::PositioningSimulation;

namespace {

constexpr const char* kUdn = "uuid:services-net";
constexpr const char* kSubUdn = "uuid:services-net-sub";
constexpr const char* kLensType = "urn:schemas-varno-com:service:LensControl:1";
constexpr const char* kLensId = "urn:varno-com:serviceId:LensControl-1";
constexpr const char* kPositioningType = "urn:schemas-varno-com:service:PositioningControl:1";
constexpr const char* kPositioningId = "urn:varno-com:serviceId:PositioningControl-1";

template <class T>
struct Held {
  T* ptr;
  explicit Held(T* p) : ptr(p) {}
  ~Held() {
    if (ptr != nullptr) ptr->Release(-1);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() const { return ptr; }
};

/// A device of the real plug-ins with the simulated managers, running on
/// loopback in a network of its own where one can be made, and its control
/// point's agent of the device.
class ServicesNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    zttest::EnterPrivateNetwork();
    // A configured system manager nobody answers: no start waits for one.
    setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
    const std::string services =
        hosttest::Service(kLensType, kLensId) + hosttest::Service(kPositioningType, kPositioningId);
    const std::string sub =
        hosttest::Device("urn:schemas-varno-com:device:ServicesNetSub:1", kSubUdn, services);
    dir.Write("Public/Device.xml", hosttest::Description(hosttest::Device(
                                       "urn:schemas-varno-com:device:ServicesNet:1", kUdn, services, sub)));
    manager->Attach(lens);
    manager->Attach(head);
    ASSERT_TRUE(host.Start("Public/Device.xml", "127.0.0.1", 30000)) << "the device did not start";
    ZentorrControlPoint* cp = host.Device()->GetControlPoint();
    ASSERT_NE(cp, nullptr);
    device.ptr = cp->GetDeviceAgent(kUdn, (ZentorrDevice::urlBase + "/Device.xml").c_str());
    cp->Release(-1);
    ASSERT_NE(device.ptr, nullptr);
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  std::shared_ptr<LensSimulation> lens = std::make_shared<LensSimulation>();
  std::shared_ptr<PositioningSimulation> head = std::make_shared<PositioningSimulation>();
  Held<devsim::SimServiceManager> manager{new devsim::SimServiceManager()};
  devsim::SimHost host{manager.ptr};
  Held<DeviceAgent> device{nullptr};
};

}  // namespace

TEST_F(ServicesNetworkTest, TheLensAgentDrivesEveryLensAction) {
  Held<ServiceAgent> service(device->GetServiceAgent(kLensType));
  ASSERT_NE(service.ptr, nullptr);
  auto* agent = static_cast<LensControlAgent*>(service.ptr);
  LensSimulation::State state;
  state.maxAov = 77;
  state.maxMagnification = 30;
  state.maxOptical = 15;
  state.maxDigital = 2;
  lens->Set(state);
  const struct {
    const char* action;
    std::function<unsigned short()> call;  // the value answered, 0 for none
    int operation;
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
    lens->ClearCalls();
    unsigned short answered = 1;
    EXPECT_NO_THROW(answered = c.call());
    EXPECT_EQ(answered, c.answered);
    EXPECT_TRUE(lens->CalledWith(c.operation, c.passed));
    EXPECT_EQ(lens->Calls().size(), 1u);
  }
  EXPECT_EQ(lens->Get().autoFocus, 1);

  // The agent sends Iris, Focus and Zoom values as wide as 16 bits; the
  // service reads them as 8 bits: the wider ones are refused.
  lens->ClearCalls();
  EXPECT_EQ(zttest::FaultFrom([&] { agent->FocusSync(256); }).code, -7);
  EXPECT_TRUE(lens->Calls().empty());
}

TEST_F(ServicesNetworkTest, WithoutTheLensEveryActionFailsUntilItIsBack) {
  Held<ServiceAgent> service(device->GetServiceAgent(kLensType));
  ASSERT_NE(service.ptr, nullptr);
  auto* agent = static_cast<LensControlAgent*>(service.ptr);
  manager->Detach(ILensControlManager::Guid());
  const std::vector<std::function<void()>> calls = {[&] { agent->IrisSync(1); }, [&] { agent->StopSync(); },
                                                    [&] {
                                                      unsigned short v = 0;
                                                      agent->GetMagSync(&v);
                                                    },
                                                    [&] { agent->SetMaxMagSync(3); }};
  for (const auto& call : calls) EXPECT_EQ(zttest::FaultFrom(call).code, -1);
  EXPECT_TRUE(lens->Calls().empty());
  manager->Attach(lens);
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
  const std::string text = devsim::Simulation::XmlOf(position.ptr);
  EXPECT_NO_THROW(agent->SetPositionSync(position.ptr));
  EXPECT_EQ(head->Get().position, text);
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
  EXPECT_NO_THROW(agent->ViewObjectSync(position.ptr, 4000000000u));
  EXPECT_TRUE(head->CalledWith(13, {text, "4000000000"}));
}
