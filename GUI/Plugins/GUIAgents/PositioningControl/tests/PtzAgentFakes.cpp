// PtzAgentFakes.cpp: the recording positioning and lens service agents and their device agent.
#include "PtzAgentFakes.h"

#include "System/AxisParameters.h"
#include "System/ILensControlAgent.h"
#include "System/IPositioningControlAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#include <cstring>
#include <limits>

namespace ptztest {

namespace {

// Stands in for the camera side of the agents' tests: the control point gets a device agent from
// the exported function at the end, that agent makes positioning or lens services, and those write
// their recorded calls as text lines that tests take and compare. A script can make a named
// operation throw, and counts services made and deleted. One mutex guards the call list, the
// registered sink and the flags for the next device agent. It is not recursive, so no code holding
// it may call Calls::Add().
std::mutex g_mutex;
std::vector<std::string> g_calls;
IZentorr* g_sink = nullptr;
// Both flags are read when a device agent is asked for; agents already handed out keep what they
// were made with.
bool g_nextPresent = true;
bool g_nextServices = true;

constexpr const char* kPositioningType = "urn:schemas-varno-com:service:PositioningControl:1";
constexpr const char* kLensType = "urn:schemas-varno-com:service:LensControl:1";

// The line is added before the throw, so a failed attempt still shows in the list. The match is on
// the operation's name without its values, and it throws on every such call until the script is
// changed.
void Record(const std::string& op, const std::string& values = std::string()) {
  Calls::Add(values.empty() ? op : op + " " + values);
  if (TheScript().throwOn == op) RkThrowUnexpected(__LINE__, "PtzAgentFakes");
}

// A field left "not set" reads as "-".
std::string Field(int value) {
  // The largest int is the "not set" mark, so a field really holding that number would also read
  // as "-".
  return value == std::numeric_limits<int>::max() ? "-" : std::to_string(value);
}

// X, Y, then Z translation: a velocity of 140 and -44 reads "14000 -4400 -", as the agent scales
// it and leaves Z unset.
std::string Axes(AxisParameters* p) {
  return Field(p->GetXRotation()) + " " + Field(p->GetYRotation()) + " " + Field(p->GetZTranslation());
}

// The counts in the constructor and destructor let a test see that a replaced agent got its last
// release: after one replacement, two made and one deleted.
class FakeService : public ServiceAgent {
 public:
  explicit FakeService(const char* type) : ServiceAgent(nullptr, "schemas-varno-com", type, "1") {
    TheScript().servicesMade++;
  }
  ~FakeService() override { TheScript().servicesDeleted++; }
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;
  // Tests that look only at the agent's own calls filter these lines out by their prefix.
  void SetUserID(const char* userID) override { Calls::Add(std::string("SetUserID ") + userID); }
  void SetControlAsync(IZentorr* sink) override {
    std::lock_guard<std::mutex> lock(g_mutex);
    // One slot for all fakes, held as a plain pointer without a reference. The last registration
    // wins, so an agent must clear the old service before it registers with the new one.
    g_sink = sink;
  }
  void ClearControlAsync() override {
    // Recorded before the lock is taken, since Calls::Add() locks the same mutex and would
    // deadlock below it.
    Calls::Add("ClearControlAsync");
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = nullptr;
  }
};

// An empty override for operations that the tests do not follow: a call leaves no line and does
// not touch its output arguments. Commas inside the parameter list are fine, as its parentheses
// keep them within one macro argument.
#define ZT_NOOP(decl) \
  decl override {}

class FakePositioning : public FakeService, public IPositioningControlAgent {
 public:
  FakePositioning() : FakeService("PositioningControl") {}
  using ServiceAgent::QueryInterface;
  // The cast picks the interface's own part of the object, which the caller casts straight back
  // to; a plain `this` could be a different address under multiple inheritance. No reference is
  // added, and other interfaces are left to the base.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IPositioningControlAgent::Guid())) {
      *out = static_cast<IPositioningControlAgent*>(this);
      return 1;
    }
    return ServiceAgent::QueryInterface(iid, out);
  }
  void SetControlAsync(IZentorr* sink) override { FakeService::SetControlAsync(sink); }
  void Start() override {}
  void Stop() override {}
  ZentorrFactory* GetFactory() override { return nullptr; }
  ZT_NOOP(void SetPositionSync(AxisParameters*))
  void SetPositionAsync(AxisParameters* p) override { Record("SetPositionAsync", Axes(p)); }
  void GetPositionSync(AxisParameters* p) override {
    // A scripted throw leaves before the values are set, which lets a test check that the caller's
    // outputs stay as they were.
    Record("GetPositionSync");
    p->SetXRotation(321);
    p->SetYRotation(-12);
  }
  ZT_NOOP(void GetPositionAsync())
  ZT_NOOP(void SetPositionEventIntervalSync(AxisParameters*))
  ZT_NOOP(void SetPositionEventIntervalAsync(AxisParameters*))
  ZT_NOOP(void GetPositionEventIntervalSync(AxisParameters*))
  ZT_NOOP(void GetPositionEventIntervalAsync())
  ZT_NOOP(void SetPositionLimitsSync(AxisLimits*))
  ZT_NOOP(void SetPositionLimitsAsync(AxisLimits*))
  ZT_NOOP(void GetPositionLimitsSync(AxisLimits*))
  ZT_NOOP(void GetPositionLimitsAsync())
  ZT_NOOP(void SetVelocitySync(AxisParameters*))
  void SetVelocityAsync(AxisParameters* p) override { Record("SetVelocityAsync", Axes(p)); }
  ZT_NOOP(void GetVelocitySync(AxisParameters*))
  ZT_NOOP(void GetVelocityAsync())
  ZT_NOOP(void SetVelocityLimitsSync(AxisLimits*))
  ZT_NOOP(void SetVelocityLimitsAsync(AxisLimits*))
  ZT_NOOP(void GetVelocityLimitsSync(AxisLimits*))
  ZT_NOOP(void GetVelocityLimitsAsync())
  ZT_NOOP(void InitializePositionSync(AxisParameters*))
  ZT_NOOP(void InitializePositionAsync(AxisParameters*))
  ZT_NOOP(void ViewObjectSync(AxisParameters*, unsigned int))
  void ViewObjectAsync(AxisParameters* p, unsigned int radius) override {
    // The radius follows the three axes, so -100, 100, 250 with radius 7 reads "-100 100 250 7".
    Record("ViewObjectAsync", Axes(p) + " " + std::to_string(radius));
  }
  void SetVelocityUDP(AxisParameters* p) override { Record("SetVelocityUDP", Axes(p)); }
  void InitializeUDPSync(std::string* url) override {
    // One line per opened channel: tests count these to see that a binding opens it once and that
    // a failed opening is tried again.
    Record("InitializeUDPSync");
    *url = "http://127.0.0.1:1/velocity";
  }
  ZT_NOOP(void InitializeUDPAsync())
  ZT_NOOP(void CloseUDPConnection())
};

// Shares the recording, the sink slot and the counts with the positioning fake; its values are
// single numbers, written as they come.
class FakeLens : public FakeService, public ILensControlAgent {
 public:
  FakeLens() : FakeService("LensControl") {}
  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(ILensControlAgent::Guid())) {
      *out = static_cast<ILensControlAgent*>(this);
      return 1;
    }
    return ServiceAgent::QueryInterface(iid, out);
  }
  void SetControlAsync(IZentorr* sink) override { FakeService::SetControlAsync(sink); }
  ZT_NOOP(void IrisSync(unsigned short))
  void IrisAsync(unsigned short v) override { Record("IrisAsync", std::to_string(v)); }
  ZT_NOOP(void FocusSync(unsigned short))
  void FocusAsync(unsigned short v) override { Record("FocusAsync", std::to_string(v)); }
  ZT_NOOP(void ZoomSync(unsigned short))
  void ZoomAsync(unsigned short v) override { Record("ZoomAsync", std::to_string(v)); }
  ZT_NOOP(void StopSync())
  ZT_NOOP(void StopAsync())
  ZT_NOOP(void AutoFocusSync(int))
  void AutoFocusAsync(int v) override { Record("AutoFocusAsync", std::to_string(v)); }
  ZT_NOOP(void AutoIrisSync(int))
  void AutoIrisAsync(int v) override { Record("AutoIrisAsync", std::to_string(v)); }
  ZT_NOOP(void GetMaxAOVSync(unsigned short*))
  ZT_NOOP(void GetMaxAOVAsync())
  ZT_NOOP(void SetMagSync(unsigned short))
  ZT_NOOP(void SetMagAsync(unsigned short))
  ZT_NOOP(void GetMagSync(unsigned short*))
  ZT_NOOP(void GetMagAsync())
  ZT_NOOP(void SetMaxMagSync(unsigned short))
  ZT_NOOP(void SetMaxMagAsync(unsigned short))
  ZT_NOOP(void GetMaxMagSync(unsigned short*))
  ZT_NOOP(void GetMaxMagAsync())
  ZT_NOOP(void GetMaxOpticalMagSync(unsigned short*))
  ZT_NOOP(void GetMaxOpticalMagAsync())
  ZT_NOOP(void GetMaxDigitalMagSync(unsigned short*))
  ZT_NOOP(void GetMaxDigitalMagAsync())
};

class FakeDevice : public DeviceAgent {
 public:
  // With `services` false the device is there but gives null for every service, so an agent can
  // bind no service to it.
  explicit FakeDevice(bool services) : m_services(services) {}
  ServiceAgent* GetServiceAgent(const char* urn) override {
    if (!m_services) return nullptr;
    // Each lookup makes a new service whose first reference is the caller's to release.
    return MakeServiceAgent(urn);
  }

 private:
  bool m_services;
};

}  // namespace

void Calls::Add(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(line);
}

// Swapping empties the list, so each call returns only what was recorded since the last one. Tests
// also call it just to discard earlier lines.
std::vector<std::string> Calls::Take() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<std::string> calls;
  calls.swap(g_calls);
  return calls;
}

// Returns the one shared script by reference; a test resets flags and counts together by assigning
// a new Script.
Script& TheScript() {
  static Script script;
  return script;
}

// The type must match in full, version included; anything else gives null, like a device without
// that service.
ServiceAgent* MakeServiceAgent(const std::string& type) {
  if (type == kPositioningType) return new FakePositioning();
  if (type == kLensType) return new FakeLens();
  return nullptr;
}

// Null before a registration and after ClearControlAsync(). Tests call the agent through it to
// play the part of a reply.
IZentorr* RegisteredSink() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_sink;
}

DeviceAgent* MakeDeviceAgent(bool services) { return new FakeDevice(services); }

void SetNextDeviceAgent(bool present, bool services) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_nextPresent = present;
  g_nextServices = services;
}

// The caller owns the device. Tests hand the agent a plain pointer to it and let it go only after
// the agent is released.
std::unique_ptr<COnlineDeviceObj> MakeDevice() {
  auto device = std::make_unique<COnlineDeviceObj>(QStringLiteral("uuid:cam-ptz-1"), QString(), ZtStringMap(),
                                                   ZtStringMap());
  device->SetURLBase(QStringLiteral("http://127.0.0.1:1/desc.xml"));
  device->SetState(ONLINE);
  return device;
}

}  // namespace ptztest

/// The device agent the test's control point hands out, one reference for the caller.
extern "C" __attribute__((visibility("default"))) DeviceAgent* PtzAgentTestDeviceAgent(
    const char* /*udn*/, const char* /*location*/) {
  // The control point finds this function with dlsym by its plain name, which is why it has C
  // linkage and default visibility. The flags are copied under the lock and the agent is made
  // after it; null stands for a camera without a device agent.
  bool present = true;
  bool services = true;
  {
    std::lock_guard<std::mutex> lock(ptztest::g_mutex);
    present = ptztest::g_nextPresent;
    services = ptztest::g_nextServices;
  }
  return present ? ptztest::MakeDeviceAgent(services) : nullptr;
}
