// UpnpSdkBench.cpp: SOAP round trips per second of one client, this SDK layer against pupnp 1.8.4 on
// the same interface of the same machine, each stack's own client against its own server. The two
// run interleaved (ours, pupnp, ours, ...), and the ratio is given over the sample pairs.
// Usage: UpnpSdkBench [seconds-per-sample] [samples-per-stack]
//        UpnpSdkBench --serve <ip>: serves the bench device until stdin closes, after a line
//        "port=..." (UpnpSdkConcurrencyBench drives it).
//
// No discovery figure: the time until every device answered a search is set by the random
// delay each answering stack picks within the search's MX window (this layer spreads its
// answers over the whole second, pupnp rounds the delay to whole seconds and so answers MX 1 at
// once), not by the work of either stack.
#include "UpnpSdk.h"

#include "BenchCommon.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int DeviceCallback(Upnp_EventType type, void* event, void*) {
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = static_cast<Upnp_Action_Request*>(event);
    std::string text =
        std::string("<u:EchoResponse xmlns:u=\"") + bench::kServiceType + "\"><Out>x</Out></u:EchoResponse>";
    ixmlParseBufferEx(text.c_str(), &req->ActionResult);
  }
  return 0;
}

int ClientCallback(Upnp_EventType, void*, void*) { return 0; }

IXML_Document* Doc(const std::string& text) {
  IXML_Document* doc = nullptr;
  ixmlParseBufferEx(text.c_str(), &doc);
  return doc;
}

// Starts the SDK on `ip` with the bench device, on `port` if it is free (0: the first free
// one); its control URL, or "" when it did not start.
std::string StartOurs(const std::string& ip, unsigned short port) {
  if (UpnpInit(ip.c_str(), port) != UPNP_E_SUCCESS &&
      (port == 0 || UpnpInit(ip.c_str(), 0) != UPNP_E_SUCCESS)) {
    return std::string();
  }
  std::string base = "http://" + ip + ":" + std::to_string(UpnpGetServerPort());
  UpnpDevice_Handle host;
  IXML_Document* desc = Doc(bench::Description(bench::kHostType, bench::kHostUdn));
  int r = UpnpRegisterRootDeviceDoc(desc, (base + "/desc.xml").c_str(), DeviceCallback, nullptr, &host);
  ixmlDocument_free(desc);
  if (r != UPNP_E_SUCCESS) {
    UpnpFinish();
    return std::string();
  }
  return base + "/control/Bench";
}

// One sample of this layer: round trips per second, or -1 when it did not run.
double RunOurs(const std::string& ip, unsigned short port, int seconds) {
  std::string control = StartOurs(ip, port);
  if (control.empty()) return -1;
  UpnpClient_Handle client;
  UpnpRegisterClient(ClientCallback, nullptr, &client);
  int failures = 0;
  double rate = bench::Rate(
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
  std::printf("this layer:  actions_per_sec=%.1f action_failures=%d\n", rate, failures);
  UpnpFinish();
  return rate;
}

// One sample of pupnp, from its own program: round trips per second, or -1.
double RunPupnp(const std::string& ifName, unsigned short port, int seconds) {
  if (!*PUPNP_BENCH || access(PUPNP_BENCH, X_OK) != 0) return -1;
  std::string cmd =
      std::string(PUPNP_BENCH) + " " + ifName + " " + std::to_string(seconds) + " " + std::to_string(port);
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double rate = -1;
  char line[512] = {0};
  while (std::fgets(line, sizeof line, p)) {
    // NOLINTNEXTLINE(cert-err34-c): the line comes from our own pupnp benchmark program.
    if (std::sscanf(line, "actions_per_sec=%lf", &rate) == 1) std::printf("pupnp 1.8.4: %s", line);
  }
  pclose(p);
  return rate;
}

int Serve(const std::string& ip) {
  if (StartOurs(ip, 0).empty()) {
    std::printf("error=init\n");
    return 1;
  }
  bench::ServeUntilStdinCloses(UpnpGetServerPort());
  UpnpFinish();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) return Serve(argv[2]);
  int seconds = argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 2;
  int samples = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 5;
  if (seconds <= 0) seconds = 2;
  if (samples < 5) samples = 5;
  // pupnp refuses loopback, so both stacks run on the first other interface.
  char ip[64] = {0};
  char ifName[64] = {0};
  if (getlocalhostname(nullptr, ip, sizeof ip) != 0 || getinterfacename(ip, ifName, sizeof ifName) != 0 ||
      std::string(ifName) == "lo") {
    std::printf("no non-loopback interface: nothing to compare on\n");
    return 1;
  }
  std::printf("interface %s (%s), %d samples of %d s per stack, interleaved\n", ifName, ip, samples, seconds);
  std::vector<double> ours;
  std::vector<double> theirs;
  // Every sample on a server port of its own: the servers close first, so each connection stays
  // in TIME_WAIT for a minute, and a new one that happens to reuse such a port pair waits a
  // second for its SYN to be taken, which would be counted against whichever stack came next.
  const auto firstPort = static_cast<unsigned short>(50000 + (getpid() % 500) * 20);
  for (int i = 0; i < samples; ++i) {
    double a = RunOurs(ip, static_cast<unsigned short>(firstPort + 2 * i), seconds);
    double b = RunPupnp(ifName, static_cast<unsigned short>(firstPort + 2 * i + 1), seconds);
    if (a < 0 || b < 0) {
      std::printf("a stack did not run (this layer %d, pupnp %d)\n", a >= 0, b >= 0);
      return 1;
    }
    ours.push_back(a);
    theirs.push_back(b);
  }
  bench::Ratios r = bench::PairRatios(ours, theirs);
  std::printf("\n%-28s %12s %12s %24s\n", "median of samples", "this layer", "pupnp 1.8.4",
              "ratio min/median/max");
  std::printf("%-28s %12.1f %12.1f %10.2f/%.2f/%.2f\n", "SOAP round trips per second", bench::Median(ours),
              bench::Median(theirs), r.min, r.median, r.max);
  std::printf("(ratios above 1 mean this layer is faster)\n");
  return 0;
}
