#include "ServiceSoapClient/SoapRuntimeHooks.h"
#include "ServiceSoapClient/SoapSettings.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {
// Services whose namespace is "urn:schemas-varno-com:service:<name>:<version>",
// from table index 6 on; the imaging service (index 16) sits on the web-API base.
struct ServiceEntry {
  const char* name;
  int version;
};
constexpr ServiceEntry kServices[] = {
    {"AlarmArrayConfiguration", 1},
    {"AudioInput", 1},
    {"AudioInputRtsp", 1},
    {"AudioOutput", 1},
    {"CameraConfiguration", 1},
    {"RDX2200Registration", 1},
    {"DeviceRegistry", 1},
    {"DiagnosticReporting", 1},
    {"EncoderConfiguration", 1},
    {"EventArbitration", 1},
    {"ImagingConfiguration", 0},
    {"LensControl", 1},
    {"MenuControl", 1},
    {"MetaData", 1},
    {"MonitorConfiguration", 1},
    {"MotionDetection", 1},
    {"MotionRegionConfiguration", 1},
    {"NVRConfiguration", 1},
    {"PTZControl", 1},
    {"VarnoConfiguration", 1},
    {"PositioningControl", 1},
    {"RecordingSchedule", 2},
    {"RelayArrayConfiguration", 1},
    {"ScriptControl", 1},
    {"SoftwareUpdate", 1},
    {"StreamConfiguration", 1},
    {"StreamControl", 1},
    {"StreamDiscovery", 1},
    {"SystemLog", 1},
    {"SystemManagerLocator", 1},
    {"GDAConfiguration", 1},
    {"UserAndRole", 1},
    {"VideoAnalytics", 1},
    {"VideoInput", 1},
    {"VideoOutput", 1},
};
constexpr size_t kFixed = 6;
constexpr size_t kEntries = kFixed + sizeof(kServices) / sizeof(kServices[0]);
static_assert(kEntries == 41, "the table has 41 prefixes");

std::mutex g_settingsLock;
bool g_built = false;
std::string g_webApiBase = ztsoap::kDefaultWebApiBase;
// Backing store of the table's texts; written once, before the table is published.
std::string g_texts[kEntries];

bool IsWebApiBase(const char* base) {
  if (base == nullptr) return false;
  const size_t length = std::strlen(base);
  const bool http = std::strncmp(base, "http://", 7) == 0 && length > 7;
  const bool https = std::strncmp(base, "https://", 8) == 0 && length > 8;
  if (!http && !https) return false;
  if (base[length - 1] == '/') return false;
  // Namespace URIs go into attributes and SOAP actions into an HTTP header.
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(base[i]);
    if (c <= ' ' || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '&' || c == '\'') return false;
  }
  return true;
}

void Build() {
  const std::lock_guard<std::mutex> lock(g_settingsLock);
  const char* const fixed[kFixed][4] = {
      {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope", nullptr},
      {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding", nullptr},
      {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance", nullptr},
      {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
      {"ns2", nullptr, nullptr, nullptr},
      {"ns1", "urn:schemas-varno-com:fault", nullptr, nullptr},
  };
  for (size_t i = 0; i < kFixed; ++i) {
    namespaces[i].id = fixed[i][0];
    namespaces[i].ns = fixed[i][1];
    namespaces[i].in = fixed[i][2];
    namespaces[i].out = nullptr;
  }
  g_texts[4] = g_webApiBase + "/api/Varno/1";
  namespaces[4].ns = g_texts[4].c_str();
  for (size_t i = kFixed; i < kEntries; ++i) {
    const ServiceEntry& service = kServices[i - kFixed];
    if (service.version == 0)
      g_texts[i] = g_webApiBase + "/api/" + service.name + "/1";
    else
      g_texts[i] = std::string("urn:schemas-varno-com:service:") + service.name + ":" +
                   std::to_string(service.version);
    namespaces[i].id = service.name;
    namespaces[i].ns = g_texts[i].c_str();
    namespaces[i].in = nullptr;
    namespaces[i].out = nullptr;
  }
  g_built = true;
}
}  // namespace

// The runtime's default table of every context, filled in by the first
// proxy; the end entry stays zero.
struct Namespace namespaces[kEntries + 1] = {};

namespace ztsoap {
const char* const kDefaultWebApiBase = "http://api.varno.com";

bool SetWebApiBase(const char* base) {
  if (!IsWebApiBase(base)) return false;
  const std::lock_guard<std::mutex> lock(g_settingsLock);
  if (g_built) return false;
  g_webApiBase = base;
  return true;
}

const Namespace* ServiceNamespaces() {
  static std::once_flag once;
  std::call_once(once, Build);
  return namespaces;
}
}  // namespace ztsoap
