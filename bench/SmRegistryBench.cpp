// SmRegistryBench.cpp: the system manager's GetDevices of 500 devices in one page, and 1,000 signed
// DeviceAlive2 reports, each against an "Echo" action of a device on the same SDK layer whose reply is the
// same text, all asked over SOAP.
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
// The second pair: this process registers a key of its own over the key
// registration port, as a device does (the window is open on a first
// start), reports itself once with its description (served by the SDK
// layer's web server), then times 1,000 renewals, signed with that key and
// asking the device's system variables, against as many Echo calls with the
// same request arguments, signed the same way, answered with the renewal's
// reply body; ten samples a side in turns (target <= 2). From then on this
// process's SDK layer signs what it sends, the Echo device's replies too, as
// the system manager signs its own.
//
// Usage: SmRegistryBench [samples] [calls-per-sample] (of the first pair; the second always makes 1,000)
#include "SystemManagerProcess.h"

#include "System/ExportedPublicKey.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "UpnpSdk.h"
#include "ZtTesting/TempDir.h"

#include <gcrypt.h>
#include <unistd.h>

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
// The reporting device of the second pair: this process.
constexpr const char* kReporterUdn = "uuid:5e1e0000-0000-4000-8000-00000000000c";
constexpr int kAliveSamples = 10;
constexpr int kAliveCalls = 100;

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

// The whole reply body element of `answer` under `action`'s response name,
// renamed to the Echo action's; empty when there is none.
std::string EchoBodyOf(const std::string& answer, const std::string& action) {
  const std::string openTag = "<u:" + action + "Response";
  const std::string closeTag = "</u:" + action + "Response>";
  const std::size_t open = answer.find(openTag);
  const std::size_t close = answer.find(closeTag);
  if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
  const std::string inner = answer.substr(open, close - open);
  return std::string("<u:EchoResponse xmlns:u=\"") + kEchoType + "\"" + inner.substr(inner.find('>')) +
         "</u:EchoResponse>";
}

// The reporter's description, its root's UDN its own.
std::string ReporterDescription() {
  return std::string(
             "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
             "<major>1</major><minor>0</minor></specVersion><device><deviceType>"
             "urn:schemas-varno-com:device:BenchCamera:1</deviceType><friendlyName>Bench "
             "camera</friendlyName>"
             "<manufacturer>bench</manufacturer><modelName>bench</modelName><UDN>") +
         kReporterUdn + "</UDN></device></root>";
}

// A DeviceAlive2 request's arguments: the renewal with `flags` and the names a device asks.
std::string RenewalArguments(const std::string& url, int flags) {
  std::string names;
  for (const char* name : {"SYS_CFG_KeySeq", "SYS_CFG_NtpAddr", "SYS_CFG_PermSeq", "SYS_CFG_SecMode",
                           "SYS_CFG_TzInfo", "SYS_CFG_UPnPRenewal", "SYS_CFG_UPnPStartup"})
    names += std::string("<item><str>") + name + "</str></item>";
  return "<renewal><flags>" + std::to_string(flags) + "</flags><udn>" + kReporterUdn + "</udn><devDescUrl>" +
         url + "</devDescUrl><timeout>1800</timeout><sysCfgQuery>" + names +
         "</sysCfgQuery></renewal><pageReq></pageReq>";
}

// A new key for this process, registered with the system manager over its
// key port as a device registers its own; an error text, empty when done.
std::string RegisterOwnKey(int keyPort) {
  ZentorrSecurity& security = ZentorrControlPoint::security;
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  security.GenerateKeyPair(priv, pub);
  security.SetSignPrivKey(priv);
  security.SetUUID(kReporterUdn);
  ExportedPublicKey key;
  pub >> key;
  gcry_sexp_release(priv);
  gcry_sexp_release(pub);
  std::string n;
  std::string e;
  if (key.ToBase64(n, e) == 0) return "the key has no Base64 form";
  const std::string reply = smtest::Exchange("127.0.0.1", keyPort,
                                             std::string("[keyRegRequest]\ndevUdn=") + kReporterUdn +
                                                 "\ndeviceName=Bench camera\nkeyNBits=256\npubKeyEBuff=" + e +
                                                 "\npubKeyNBuff=" + n + "\n");
  if (reply.find("dmUdn=") == std::string::npos || reply.find("exception") != std::string::npos)
    return "the key was not accepted: " + reply;
  return std::string();
}

// `request` with this process's signature.
std::string Signed(std::string request) {
  if (ZentorrControlPoint::security.InsertSecurityPragma(request) != 1) return std::string();
  return request;
}

// The second pair; false (with a line printed) when it could not run.
bool DeviceAliveAgainstEcho(smtest::SystemManagerProcess& sm, int echoPort) {
  const std::string refused = RegisterOwnKey(sm.KeyPort());
  if (!refused.empty()) {
    std::printf("error=%s\n", refused.c_str());
    return false;
  }
  // The token's class comes through the library map, read from a device directory.
  if (chdir(ZT_TESTING_DEVICE_DIR) != 0) {
    std::printf("error=no device directory %s\n", ZT_TESTING_DEVICE_DIR);
    return false;
  }
  ZentorrControlPoint::security.Enable(0);
  zttest::TempDir web{"smbenchweb"};
  web.Write("camera.xml", ReporterDescription());
  if (UpnpSetWebServerRootDir(web.Path().c_str()) != UPNP_E_SUCCESS) {
    std::printf("error=the SDK layer serves no files\n");
    return false;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(echoPort) + "/camera.xml";
  auto report = [&](int flags) {
    return smtest::Exchange(
        "127.0.0.1", sm.HttpPort(),
        Signed(smtest::SoapRequest(sm.HttpPort(), "/control/DeviceRegistry-1", kRegistryType, "DeviceAlive2",
                                   RenewalArguments(url, flags))),
        30);
  };
  // First (1) and recursive (4): the description is read; then renewals (4) only.
  const std::string first = report(1 | 4);
  const std::string accepted = "<eResult>1</eResult>";
  if (!Ok(first) || first.find(accepted) == std::string::npos) {
    std::printf("error=the first report was not taken: %s\n", first.substr(0, 1200).c_str());
    return false;
  }
  const std::string renewal = report(4);
  g_echoBody = EchoBodyOf(renewal, "DeviceAlive2");
  if (!Ok(renewal) || renewal.find(accepted) == std::string::npos || g_echoBody.empty()) {
    std::printf("error=a renewal was not taken: %s\n", renewal.substr(0, 1200).c_str());
    return false;
  }
  const std::string echoArguments = RenewalArguments(url, 4);
  const std::string echoed = smtest::Exchange(
      "127.0.0.1", echoPort,
      Signed(smtest::SoapRequest(echoPort, "/control/Bench", kEchoType, "Echo", echoArguments)), 30);
  std::printf("devicealive2_reply_bytes=%zu echo_reply_bytes=%zu\n", g_echoBody.size(),
              EchoBodyOf(echoed, "Echo").size());

  std::vector<double> ratios;
  for (int s = 0; s < kAliveSamples; ++s) {
    const double alive = PerCall(kAliveCalls, [&] {
      const std::string answer = report(4);
      return Ok(answer) && answer.find(accepted) != std::string::npos;
    });
    const double echo = PerCall(kAliveCalls, [&] {
      return Ok(smtest::Exchange(
          "127.0.0.1", echoPort,
          Signed(smtest::SoapRequest(echoPort, "/control/Bench", kEchoType, "Echo", echoArguments)), 30));
    });
    if (alive < 0 || echo <= 0) {
      std::printf("error=a call failed in sample %d\n", s);
      return false;
    }
    std::printf("sample=%d devicealive2_ms=%.3f echo_ms=%.3f ratio=%.2f\n", s, alive * 1e3, echo * 1e3,
                alive / echo);
    ratios.push_back(alive / echo);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "DeviceAlive2 x%d (signed renewals) / Echo x%d (same request and reply): min=%.2f median=%.2f "
      "max=%.2f (target <= 2)\n",
      kAliveSamples * kAliveCalls, kAliveSamples * kAliveCalls, ratios.front(), ratios[ratios.size() / 2],
      ratios.back());
  return true;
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
  g_echoBody = EchoBodyOf(first, "GetDevices");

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
  const bool alive = DeviceAliveAgainstEcho(sm, echoPort);
  UpnpUnRegisterRootDevice(handle);
  UpnpFinish();
  return alive ? 0 : 1;
}
