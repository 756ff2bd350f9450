// ServicesBench.cpp: "GetMag" round trips through the device runtime, the lens control plug-in and the
// lens simulation, against the same reply sent from the action callback of a bare device of the SDK
// layer.
//
// Both devices live in this process on one SDK instance on loopback and are called by one client of
// the SDK layer with the same request text; the only difference is what answers it. Five turns of
// 2,000 round trips a side (10,000 each), A B A B; the ratio is runtime time / bare time per turn
// (1 means the runtime and the plug-in cost nothing of their own; target <= 1.5), printed as min,
// median and max.
#include "HostTestSupport.h"
#include "RatioReporter.h"
#include "System/LensSimulation.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"
#include "UpnpSdk.h"
#include "ZtTesting/PrivateNetwork.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

constexpr const char* kLensType = "urn:schemas-varno-com:service:LensControl:1";
constexpr const char* kLensId = "urn:varno-com:serviceId:LensControl-1";
constexpr int kTurns = 5;
constexpr int kCalls = 2000;

int BareCallback(Upnp_EventType type, void* event, void* /*cookie*/) {
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* request = static_cast<Upnp_Action_Request*>(event);
    const std::string text = std::string("<u:GetMagResponse xmlns:u=\"") + kLensType +
                             "\"><magnification>1</magnification></u:GetMagResponse>";
    ixmlParseBufferEx(text.c_str(), &request->ActionResult);
  }
  return 0;
}

int ClientCallback(Upnp_EventType /*type*/, void* /*event*/, void* /*cookie*/) { return 0; }

/// `calls` round trips of "GetMag" to `control`; the seconds they took, -1 on a failure.
double RoundTrips(UpnpClient_Handle client, const std::string& control) {
  const std::string text = std::string("<u:GetMag xmlns:u=\"") + kLensType + "\"></u:GetMag>";
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCalls; ++i) {
    IXML_Document* action = nullptr;
    ixmlParseBufferEx(text.c_str(), &action);
    IXML_Document* response = nullptr;
    const int r = UpnpSendAction(client, control.c_str(), kLensType, nullptr, action, &response);
    ixmlDocument_free(action);
    ixmlDocument_free(response);
    if (r != UPNP_E_SUCCESS) return -1;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  // SSDP of the devices stays in a network of this process where one can be made.
  zttest::EnterPrivateNetwork();
  setenv("VARNO_SM_NET_CONFIG", "127.0.0.1:9", 1);  // NOLINT(concurrency-mt-unsafe): no thread yet
  hosttest::HostDir dir("");
  if (!dir.Ok()) return 1;
  dir.Write("Public/Device.xml", hosttest::Description(hosttest::Device(
                                     "urn:schemas-varno-com:device:ServicesBench:1", "uuid:services-bench",
                                     hosttest::Service(kLensType, kLensId))));
  auto* manager = new devsim::SimServiceManager();
  manager->Attach(std::make_shared<devsim::LensSimulation>());
  int code = 0;
  {
    devsim::SimHost host(manager);
    if (!host.Start("Public/Device.xml", "127.0.0.1", 30000)) {
      std::fprintf(stderr, "the device did not start\n");
      manager->Release(-1);
      return 1;
    }
    // The bare device on the same SDK instance, with a control URL of its own.
    const std::string base = ZentorrDevice::urlBase;
    std::string bare = hosttest::Description(
        hosttest::Device("urn:schemas-varno-com:device:ServicesBenchBare:1", "uuid:services-bench-bare",
                         "<service><serviceType>" + std::string(kLensType) +
                             "</serviceType><serviceId>urn:varno-com:serviceId:LensControl-9</"
                             "serviceId><SCPDURL>/bare/scpd.xml</"
                             "SCPDURL><controlURL>/bare/control</controlURL><eventSubURL>/bare/event</"
                             "eventSubURL></service>"));
    IXML_Document* description = nullptr;
    ixmlParseBufferEx(bare.c_str(), &description);
    UpnpDevice_Handle bareHandle = -1;
    const int registered = UpnpRegisterRootDeviceDoc(description, (base + "/bare.xml").c_str(), BareCallback,
                                                     nullptr, &bareHandle);
    ixmlDocument_free(description);
    UpnpClient_Handle client = -1;
    if (registered != UPNP_E_SUCCESS ||
        UpnpRegisterClient(ClientCallback, nullptr, &client) != UPNP_E_SUCCESS) {
      std::fprintf(stderr, "the bare device or the client could not be registered\n");
      code = 1;
    }
    std::vector<double> ratios;
    for (int turn = 0; code == 0 && turn < kTurns; ++turn) {
      const double runtime = RoundTrips(client, base + "/control/" + kLensId);
      const double sdk = RoundTrips(client, base + "/bare/control");
      if (runtime < 0 || sdk < 0) {
        std::fprintf(stderr, "a round trip failed\n");
        code = 1;
        break;
      }
      ratios.push_back(runtime / sdk);
      std::printf("turn %d: runtime and lens plug-in %.1f us, bare SDK device %.1f us\n", turn,
                  runtime / kCalls * 1e6, sdk / kCalls * 1e6);
    }
    if (code == 0) {
      PrintRatioSpread("GetMag runtime / bare SDK device (target <= 1.5)", ratios);
    }
    if (client >= 0) UpnpUnRegisterClient(client);
    if (bareHandle >= 0) UpnpUnRegisterRootDevice(bareHandle);
  }
  manager->Release(-1);
  return code;
}
