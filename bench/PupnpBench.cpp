// PupnpBench.cpp: the SDK benchmark's workload on Debian's pupnp 1.8.4, for comparison.
// Usage: PupnpBench <ifname> <seconds>; prints one line "actions_per_sec=... discover100_ms=...".
#include <upnp.h>
#include <upnptools.h>

#include "BenchCommon.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bench::Discovered g_found;

int DeviceCallback(Upnp_EventType type, const void* event, void*) {
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = const_cast<UpnpActionRequest*>(static_cast<const UpnpActionRequest*>(event));
    UpnpActionRequest_set_ActionResult(req,
                                       UpnpMakeActionResponse("Echo", bench::kServiceType, 1, "Out", "x"));
  }
  return 0;
}

int ClientCallback(Upnp_EventType type, const void* event, void*) {
  if (type == UPNP_DISCOVERY_SEARCH_RESULT) {
    g_found.Add(UpnpDiscovery_get_DeviceID_cstr(static_cast<const UpnpDiscovery*>(event)));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (UpnpInit2(argv[1], 0) != UPNP_E_SUCCESS) {
    std::printf("error=init\n");
    return 1;
  }
  std::string base =
      std::string("http://") + UpnpGetServerIpAddress() + ":" + std::to_string(UpnpGetServerPort());
  std::string desc = bench::Description("urn:schemas-varno-com:device:BenchHost:1",
                                        "uuid:5e1e0000-0000-4000-8000-000000000001");
  UpnpDevice_Handle host;
  UpnpClient_Handle client;
  if (UpnpRegisterRootDevice2(UPNPREG_BUF_DESC, desc.c_str(), desc.size(), 1, DeviceCallback, nullptr,
                              &host) != UPNP_E_SUCCESS ||
      UpnpRegisterClient(ClientCallback, nullptr, &client) != UPNP_E_SUCCESS) {
    std::printf("error=register\n");
    UpnpFinish();
    return 1;
  }
  std::string control = base + "/control/Bench";
  int failures = 0;
  double rate = bench::Rate(
      [&] {
        IXML_Document* action = UpnpMakeAction("Echo", bench::kServiceType, 1, "In", "x");
        IXML_Document* resp = nullptr;
        int r = UpnpSendAction(client, control.c_str(), bench::kServiceType, nullptr, action, &resp);
        ixmlDocument_free(action);
        ixmlDocument_free(resp);
        return r == UPNP_E_SUCCESS;
      },
      static_cast<int>(std::strtol(argv[2], nullptr, 10)), &failures);

  std::vector<UpnpDevice_Handle> targets;
  for (int i = 0; i < bench::kDevices; ++i) {
    std::string d = bench::Description(bench::kTargetType, bench::Udn(i));
    UpnpDevice_Handle h;
    if (UpnpRegisterRootDevice2(UPNPREG_BUF_DESC, d.c_str(), d.size(), 1, DeviceCallback, nullptr, &h) ==
        UPNP_E_SUCCESS) {
      UpnpSendAdvertisement(h, 1800);
      targets.push_back(h);
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double ms = bench::DiscoveryMs([&] { UpnpSearchAsync(client, 1, bench::kTargetType, nullptr); }, g_found);
  std::printf("actions_per_sec=%.1f action_failures=%d discover100_ms=%.1f registered=%zu found=%zu\n", rate,
              failures, ms, targets.size(), g_found.Count());
  for (auto h : targets) UpnpUnRegisterRootDevice(h);
  UpnpUnRegisterRootDevice(host);
  UpnpUnRegisterClient(client);
  UpnpFinish();
  return 0;
}
