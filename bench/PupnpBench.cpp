// PupnpBench.cpp: the SDK benchmark's workload on Debian's pupnp 1.8.4, for comparison.
// Usage: PupnpBench <ifname> <seconds> [port]: one line "actions_per_sec=... action_failures=...".
//        PupnpBench --serve <ifname>: serves the bench device until stdin closes, after a
//        line "port=..." (UpnpSdkConcurrencyBench drives it).
#include <upnp.h>
#include <upnptools.h>

#include "BenchCommon.h"

#include <cstdlib>
#include <cstring>

namespace {

// Runs on one of the library's own threads, for the served device in both modes. Event types other
// than an action request are ignored, so subscriptions get no answer from here.
int DeviceCallback(Upnp_EventType type, const void* event, void*) {
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = const_cast<UpnpActionRequest*>(static_cast<const UpnpActionRequest*>(event));
    // The response document passes to the library, which frees it after sending, so it must not be
    // freed or reused here.
    UpnpActionRequest_set_ActionResult(req,
                                       UpnpMakeActionResponse("Echo", bench::kServiceType, 1, "Out", "x"));
  }
  return 0;
}

// Registration needs a callback, but UpnpSendAction returns its reply directly, so nothing is
// handled here.
int ClientCallback(Upnp_EventType, const void*, void*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const bool serve = std::strcmp(argv[1], "--serve") == 0;
  // Port 0 lets the library choose; text that is not a number also gives 0.
  const auto port = static_cast<unsigned short>(argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0);
  // A requested port that cannot be had falls back to a chosen one, hence the address is read back
  // below instead of taken from argv.
  if (UpnpInit2(serve ? argv[2] : argv[1], port) != UPNP_E_SUCCESS &&
      (port == 0 || UpnpInit2(serve ? argv[2] : argv[1], 0) != UPNP_E_SUCCESS)) {
    std::printf("error=init\n");
    return 1;
  }
  std::string base =
      std::string("http://") + UpnpGetServerIpAddress() + ":" + std::to_string(UpnpGetServerPort());
  std::string desc = bench::Description(bench::kHostType, bench::kHostUdn);
  UpnpDevice_Handle host;
  UpnpClient_Handle client;
  if (UpnpRegisterRootDevice2(UPNPREG_BUF_DESC, desc.c_str(), desc.size(), 1, DeviceCallback, nullptr,
                              &host) != UPNP_E_SUCCESS ||
      UpnpRegisterClient(ClientCallback, nullptr, &client) != UPNP_E_SUCCESS) {
    std::printf("error=register\n");
    UpnpFinish();
    return 1;
  }
  if (serve) {
    bench::ServeUntilStdinCloses(UpnpGetServerPort());
    UpnpFinish();
    return 0;
  }
  // The control URL is built by hand, so the client measures actions without discovery or fetching
  // the description.
  std::string control = base + "/control/Bench";
  int failures = 0;
  double rate = bench::Rate(
      [&] {
        IXML_Document* action = UpnpMakeAction("Echo", bench::kServiceType, 1, "In", "x");
        IXML_Document* resp = nullptr;
        // Blocks until the reply; SOAP faults come back as positive codes and also count as
        // failures.
        int r = UpnpSendAction(client, control.c_str(), bench::kServiceType, nullptr, action, &resp);
        ixmlDocument_free(action);
        // resp can still be null after a failed call, which ixmlDocument_free accepts.
        ixmlDocument_free(resp);
        return r == UPNP_E_SUCCESS;
      },
      static_cast<int>(std::strtol(argv[2], nullptr, 10)), &failures);
  std::printf("actions_per_sec=%.1f action_failures=%d\n", rate, failures);
  UpnpUnRegisterRootDevice(host);
  UpnpUnRegisterClient(client);
  UpnpFinish();
  return 0;
}
