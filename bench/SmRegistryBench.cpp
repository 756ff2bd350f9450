// SmRegistryBench.cpp: the system manager's GetDevices of 500 devices in one page against an "Echo" action
// of a device on the same SDK layer whose reply is the same text, both asked over plain SOAP.
//
// The SystemManager program runs as a child (the tests' fixture) on a store
// written beforehand with 500 devices (four attributes and two services
// each, listed with their states and attributes). The baseline is a device of this process on the SDK
// layer, whose callback answers "Echo" with the very reply body the system
// manager gave, so both replies carry the same bytes. One client POSTs both
// over new loopback connections, A B A B, several samples a side, each the
// mean of a number of calls; the ratio GetDevices / Echo is printed as min,
// median and max (target <= 3).
//
// The second figure of the pair, 1,000 DeviceAlive2 reports against as many
// Echo calls (target <= 2), needs the registry's DeviceAlive2, which this
// tree does not answer yet: its case is printed as not run.
//
// Usage: SmRegistryBench [samples] [calls-per-sample]
#include "SystemManagerProcess.h"

#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "UpnpSdk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDevices = 500;
constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kEchoType = "urn:schemas-varno-com:service:Bench:1";

using Clock = std::chrono::steady_clock;

// One POST to 127.0.0.1:`port` over a new connection, read to its end; the
// answer, empty on failure.
std::string Post(int port, const std::string& path, const std::string& type, const std::string& action,
                 const std::string& arguments) {
  return smtest::Exchange("127.0.0.1", port, smtest::SoapRequest(port, path, type, action, arguments), 30);
}

bool Ok(const std::string& answer) { return answer.rfind("HTTP/1.1 200", 0) == 0; }

// 500 cameras, each its own tree, as their reports would have left them; all
// of them fit the registry's one reply.
void Populate(const std::string& dir) {
  auto store = std::make_shared<sm::SmStore>(dir);
  sm::SmRegistry registry(store);
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  for (int i = 0; i < kDevices; ++i) {
    const std::string n = std::to_string(i);
    sm::SmDeviceRecord camera;
    camera.udn = "uuid:bench-camera-" + n;
    camera.attributes = {{"SYS_UpnpDeviceType", "urn:schemas-varno-com:device:Camera:1"},
                         {"SYS_UpnpDevDescUrl", "http://10.1." + std::to_string(i / 250) + "." +
                                                    std::to_string(i % 250) + ":49152/Camera.xml"},
                         {"SYS_UpnpFriendlyName", "Camera " + n},
                         {"SYS_UpnpSerialNumber", "SN" + n}};
    camera.services = {
        {"urn:varno-com:serviceId:PTZControl-1", "urn:schemas-varno-com:service:PTZControl:1",
         "/control/PTZControl-1", "/event/PTZControl-1"},
        {"urn:varno-com:serviceId:VideoOutput-1", "urn:schemas-varno-com:service:VideoOutput:1",
         "/control/VideoOutput-1", "/event/VideoOutput-1"}};
    registry.Report({camera}, 3600, now);
  }
}

// The reply body the Echo device answers with: the system manager's own.
std::string g_echoBody;

int DeviceCallback(Upnp_EventType type, void* event, void*) {
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* request = static_cast<Upnp_Action_Request*>(event);
    ixmlParseBufferEx(g_echoBody.c_str(), &request->ActionResult);
  }
  return 0;
}

std::string EchoDescription() {
  return std::string(
             "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
             "<major>1</major><minor>0</minor></specVersion><device><deviceType>"
             "urn:schemas-varno-com:device:BenchHost:1</deviceType><friendlyName>Bench</friendlyName>"
             "<manufacturer>bench</manufacturer><modelName>bench</modelName>"
             "<UDN>uuid:5e1e0000-0000-4000-8000-00000000000b</UDN><serviceList><service><serviceType>") +
         kEchoType +
         "</serviceType><serviceId>urn:varno-com:serviceId:Bench</serviceId><SCPDURL>/scpd.xml</SCPDURL>"
         "<controlURL>/control/Bench</controlURL><eventSubURL>/event/Bench</eventSubURL></service>"
         "</serviceList></device></root>";
}

const char* const kQuery =
    "<upnpDvcQuery><queryFlags>20</queryFlags><upnpStates><upnpState>3</upnpState><upnpState>2</upnpState>"
    "</upnpStates><dvcTypeQueryStrs><item><str>urn:schemas-varno-com:device:Camera:1</str></item>"
    "</dvcTypeQueryStrs></upnpDvcQuery><pageReq/>";

// Seconds per call of `calls` calls of `call`; negative when one failed.
template <class Call>
double PerCall(int calls, Call call) {
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    if (!call()) return -1;
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
  int samples = argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 7;
  int calls = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 20;
  if (samples < 5) samples = 5;
  if (calls < 1) calls = 20;

  smtest::SystemManagerProcess sm;
  Populate(sm.Dir());
  if (!sm.Start(120)) {
    std::printf("error=the system manager did not start: %s\n", sm.Error().c_str());
    return 1;
  }
  const std::string first =
      Post(sm.HttpPort(), "/control/DeviceRegistry-1", kRegistryType, "GetDevices", kQuery);
  const std::size_t body = first.find("\r\n\r\n");
  const std::size_t open = first.find("<u:GetDevicesResponse");
  const std::size_t close = first.find("</u:GetDevicesResponse>");
  if (!Ok(first) || body == std::string::npos || open == std::string::npos || close == std::string::npos ||
      first.find("pageResp") != std::string::npos) {
    const std::size_t resp = first.find("pageResp");
    std::printf(
        "error=GetDevices did not answer one page: %s\n",
        first.substr(resp == std::string::npos ? 0 : resp - std::min<std::size_t>(resp, 300), 600).c_str());
    return 1;
  }
  std::size_t items = 0;
  for (std::size_t at = first.find("<udn>"); at != std::string::npos; at = first.find("<udn>", at + 1))
    ++items;
  // The same element content under the Echo action's own name.
  const std::string inner = first.substr(open, close - open);
  g_echoBody = std::string("<u:EchoResponse xmlns:u=\"") + kEchoType + "\"" + inner.substr(inner.find('>')) +
               "</u:EchoResponse>";

  if (UpnpInit("127.0.0.1", 0) != UPNP_E_SUCCESS) {
    std::printf("error=the SDK layer did not start\n");
    return 1;
  }
  const int echoPort = UpnpGetServerPort();
  IXML_Document* description = nullptr;
  ixmlParseBufferEx(EchoDescription().c_str(), &description);
  UpnpDevice_Handle handle = -1;
  const std::string location = "http://127.0.0.1:" + std::to_string(echoPort) + "/desc.xml";
  if (UpnpRegisterRootDeviceDoc(description, location.c_str(), DeviceCallback, nullptr, &handle) !=
      UPNP_E_SUCCESS) {
    std::printf("error=the Echo device did not register\n");
    return 1;
  }
  ixmlDocument_free(description);
  const std::string echoed = Post(echoPort, "/control/Bench", kEchoType, "Echo", "<In>x</In>");
  const std::size_t echoBody = echoed.find("\r\n\r\n");
  std::printf("devices=%zu getdevices_reply_bytes=%zu echo_reply_bytes=%zu\n", items,
              first.size() - (body + 4), echoBody == std::string::npos ? 0 : echoed.size() - (echoBody + 4));

  std::vector<double> ratios;
  for (int s = 0; s < samples; ++s) {
    const double registry = PerCall(calls, [&] {
      return Ok(Post(sm.HttpPort(), "/control/DeviceRegistry-1", kRegistryType, "GetDevices", kQuery));
    });
    const double echo =
        PerCall(calls, [&] { return Ok(Post(echoPort, "/control/Bench", kEchoType, "Echo", "<In>x</In>")); });
    if (registry < 0 || echo <= 0) {
      std::printf("error=a call failed in sample %d\n", s);
      return 1;
    }
    std::printf("sample=%d getdevices_ms=%.3f echo_ms=%.3f ratio=%.2f\n", s, registry * 1e3, echo * 1e3,
                registry / echo);
    ratios.push_back(registry / echo);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "GetDevices(%d devices, one page) / Echo (same reply): min=%.2f median=%.2f max=%.2f (target <= 3)\n",
      kDevices, ratios.front(), ratios[ratios.size() / 2], ratios.back());
  std::printf(
      "DeviceAlive2 x1000 / Echo x1000: not run: the registry of this tree does not answer DeviceAlive2 "
      "yet (target <= 2)\n");
  UpnpUnRegisterRootDevice(handle);
  UpnpFinish();
  return 0;
}
