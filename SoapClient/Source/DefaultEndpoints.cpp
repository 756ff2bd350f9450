#include "DefaultEndpoints.h"

#include "stdsoap2.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace {
const char kSmSetting[] = "VARNO_SM_NET_CONFIG";
// The system manager's registry listens here whatever port the setting names.
const char kRegistryPort[] = "60001";

std::mutex g_lock;
// Every URL handed out, so that a proxy's soap_endpoint stays valid; the
// set only grows by the distinct settings a process meets.
std::set<std::string> g_urls;
}  // namespace

namespace ztsoap {
const char* SystemManagerEndpoint(const char* path) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the library sets no variable; read as the control point reads it
  const char* const setting = std::getenv(kSmSetting);
  if (setting == nullptr) return nullptr;
  const std::string text(setting);
  const std::string address = text.substr(0, text.find(':'));
  in_addr parsed{};
  // Only a dotted IPv4 address: the text goes into the URL unchanged.
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return nullptr;
  const std::string url = "http://" + address + ":" + kRegistryPort + path;
  const std::lock_guard<std::mutex> lock(g_lock);
  return g_urls.insert(url).first->c_str();
}

int NoDefaultEndpoint(struct soap* context) {
  return soap_set_sender_error(context, "No endpoint",
                               "no endpoint set and no system-manager address in VARNO_SM_NET_CONFIG",
                               SOAP_TCP_ERROR);
}
}  // namespace ztsoap
