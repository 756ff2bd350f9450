// UpnpSdkBench.cpp: SOAP round trips per second and the time to discover 100 devices, this
// SDK layer against pupnp 1.8.4 on the same interface of the same machine.
// Usage: UpnpSdkBench [seconds-per-action-run]
#include "UpnpSdk.h"

#include "BenchCommon.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bench::Discovered g_found;

int DeviceCallback(Upnp_EventType type, void* event, void*) {
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = static_cast<Upnp_Action_Request*>(event);
    std::string text =
        std::string("<u:EchoResponse xmlns:u=\"") + bench::kServiceType + "\"><Out>x</Out></u:EchoResponse>";
    ixmlParseBufferEx(text.c_str(), &req->ActionResult);
  }
  return 0;
}

int ClientCallback(Upnp_EventType type, void* event, void*) {
  if (type == UPNP_DISCOVERY_SEARCH_RESULT) {
    g_found.Add(static_cast<Upnp_Discovery*>(event)->DeviceId);
  }
  return 0;
}

IXML_Document* Doc(const std::string& text) {
  IXML_Document* doc = nullptr;
  ixmlParseBufferEx(text.c_str(), &doc);
  return doc;
}

struct Figures {
  double rate = 0;
  double ms = -1;
  bool ok = false;
};

Figures RunOurs(const std::string& ip, int seconds) {
  Figures f;
  if (UpnpInit(ip.c_str(), 0) != UPNP_E_SUCCESS) return f;
  std::string base = "http://" + ip + ":" + std::to_string(UpnpGetServerPort());
  UpnpDevice_Handle host;
  UpnpClient_Handle client;
  IXML_Document* desc = Doc(bench::Description("urn:schemas-varno-com:device:BenchHost:1",
                                               "uuid:5e1e0000-0000-4000-8000-000000000001"));
  UpnpRegisterRootDeviceDoc(desc, (base + "/desc.xml").c_str(), DeviceCallback, nullptr, &host);
  ixmlDocument_free(desc);
  UpnpRegisterClient(ClientCallback, nullptr, &client);
  std::string control = base + "/control/Bench";
  int failures = 0;
  f.rate = bench::Rate(
      [&] {
        IXML_Document* action =
            Doc(std::string("<u:Echo xmlns:u=\"") + bench::kServiceType + "\"><In>x</In></u:Echo>");
        IXML_Document* resp = nullptr;
        int r = UpnpSendActionEx(client, control.c_str(), bench::kServiceType, nullptr, nullptr, action, 10,
                                 &resp);
        ixmlDocument_free(action);
        ixmlDocument_free(resp);
        return r == UPNP_E_SUCCESS;
      },
      seconds, &failures);
  for (int i = 0; i < bench::kDevices; ++i) {
    IXML_Document* d = Doc(bench::Description(bench::kTargetType, bench::Udn(i)));
    UpnpDevice_Handle h;
    std::string location = base + "/target" + std::to_string(i) + ".xml";
    if (UpnpRegisterRootDeviceDoc(d, location.c_str(), DeviceCallback, nullptr, &h) == 0) {
      UpnpSendAdvertisement(h, 1800);
    }
    ixmlDocument_free(d);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  f.ms = bench::DiscoveryMs([&] { UpnpSearchAsync(client, 1, bench::kTargetType, nullptr, 0); }, g_found);
  std::printf("this layer: actions_per_sec=%.1f action_failures=%d discover100_ms=%.1f found=%zu\n", f.rate,
              failures, f.ms, g_found.Count());
  UpnpFinish();
  f.ok = true;
  return f;
}

Figures RunPupnp(const std::string& ifName, int seconds) {
  Figures f;
  if (!*PUPNP_BENCH || access(PUPNP_BENCH, X_OK) != 0) return f;
  std::string cmd = std::string(PUPNP_BENCH) + " " + ifName + " " + std::to_string(seconds);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return f;
  char line[512] = {0};
  while (std::fgets(line, sizeof line, p)) {
    // NOLINTNEXTLINE(cert-err34-c): the line comes from our own pupnp benchmark program.
    if (std::sscanf(line, "actions_per_sec=%lf %*s discover100_ms=%lf", &f.rate, &f.ms) == 2) {
      f.ok = true;
      std::printf("pupnp 1.8.4: %s", line);
    }
  }
  pclose(p);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 5;
  if (seconds <= 0) seconds = 5;
  // pupnp refuses loopback, so both stacks run on the first other interface.
  char ip[64] = {0};
  char ifName[64] = {0};
  if (getlocalhostname(nullptr, ip, sizeof ip) != 0 || getinterfacename(ip, ifName, sizeof ifName) != 0 ||
      std::string(ifName) == "lo") {
    std::printf("no non-loopback interface: nothing to compare on\n");
    return 1;
  }
  std::printf("interface %s (%s), %d s of actions per stack\n", ifName, ip, seconds);
  Figures ours = RunOurs(ip, seconds);
  Figures theirs = RunPupnp(ifName, seconds);
  if (!ours.ok || !theirs.ok) {
    std::printf("a stack did not run (this layer %d, pupnp %d)\n", ours.ok, theirs.ok);
    return 1;
  }
  std::printf("\n%-28s %14s %14s %10s\n", "", "this layer", "pupnp 1.8.4", "ratio");
  std::printf("%-28s %14.1f %14.1f %10.2f\n", "SOAP round trips per second", ours.rate, theirs.rate,
              theirs.rate > 0 ? ours.rate / theirs.rate : 0.0);
  std::printf("%-28s %14.1f %14.1f %10.2f\n", "discover 100 devices (ms)", ours.ms, theirs.ms,
              ours.ms > 0 ? theirs.ms / ours.ms : 0.0);
  std::printf("(ratios above 1 mean this layer is faster)\n");
  return 0;
}
