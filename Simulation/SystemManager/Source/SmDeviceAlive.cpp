// SmDeviceAlive.cpp: device-alive reports and bye-byes into the registry.
#include "System/SmDeviceAlive.h"

#include "System/SmDecimal.h"
#include "System/SmDescription.h"
#include "System/SmRegistry.h"
#include "UpnpSdk.h"

#include <chrono>
#include <cstdlib>

namespace sm {

namespace {

std::string Bare(const std::string& udn) { return udn.compare(0, 5, "uuid:") == 0 ? udn.substr(5) : udn; }

}  // namespace

SmDeviceAlive::SmDeviceAlive(std::shared_ptr<SmRegistry> registry, Fetch fetch, Clock clock)
    : m_registry(std::move(registry)), m_fetch(std::move(fetch)), m_clock(std::move(clock)) {}

bool SmDeviceAlive::SignedBy(const std::string& udn, const std::string& signer) {
  return !udn.empty() && !signer.empty() && Bare(udn) == Bare(signer);
}

bool SmDeviceAlive::FromPeer(const std::string& url, const std::string& peer) {
  constexpr const char* kScheme = "http://";
  if (peer.empty() || url.size() > kMaxUrlLength || url.compare(0, 7, kScheme) != 0) return false;
  const std::string::size_type hostEnd = url.find_first_of(":/", 7);
  if (hostEnd == std::string::npos || url.compare(7, hostEnd - 7, peer) != 0) return false;
  std::string::size_type path = hostEnd;
  if (url[hostEnd] == ':') {
    path = url.find('/', hostEnd + 1);
    std::uint64_t port = 0;
    if (path == std::string::npos || !SmPort(url.substr(hostEnd + 1, path - hostEnd - 1), port)) return false;
  }
  // Nothing that would end the request line or start another header.
  for (std::string::size_type i = path; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

bool SmDeviceAlive::HttpFetch(const std::string& url, std::string& text) {
  text.clear();
  UpnpHttpGetBounds bounds{};
  bounds.maxBytes = kMaxDescriptionBytes;
  bounds.connectSeconds = kFetchSeconds;
  bounds.seconds = kFetchSeconds;
  void* handle = nullptr;
  char* contentType = nullptr;
  int length = 0;
  int status = 0;
  if (UpnpOpenHttpGetEx(url.c_str(), &handle, &contentType, &length, &status, &bounds) != UPNP_E_SUCCESS ||
      handle == nullptr) {
    return false;
  }
  bool ok = status == 200;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kFetchSeconds);
  char buffer[8192];
  while (ok) {
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      ok = false;
      break;
    }
    std::size_t size = sizeof buffer;
    if (UpnpReadHttpGet(handle, buffer, &size, static_cast<int>(left)) != UPNP_E_SUCCESS) {
      ok = false;
      break;
    }
    if (size == 0) break;
    if (text.size() + size > kMaxDescriptionBytes) {
      ok = false;
      break;
    }
    text.append(buffer, size);
  }
  UpnpCloseHttpGet(handle);
  if (!ok) text.clear();
  return ok;
}

int SmDeviceAlive::Report(const SmAliveReport& report, const std::string& signer, const std::string& peer) {
  if (!SignedBy(report.udn, signer)) return kRefused;
  const std::int64_t now = m_clock();
  const int lapse = m_registry->LapseFor(report.udn, report.timeout);
  std::string root;
  std::string knownUrl;
  const bool known = m_registry->RootOf(report.udn, root, knownUrl) && root == report.udn;
  const unsigned fetchFlags = SmAliveReport::kFirst | SmAliveReport::kSync | SmAliveReport::kForced;
  // The own tree keeps what the program recorded from its description (the
  // URL control points are given), whatever its runtime reports; a report
  // that comes before that record is not taken, and the runtime asks again.
  const bool own = !m_registry->OwnRoot().empty() && report.udn == m_registry->OwnRoot();
  if (own ||
      (known && (report.flags & fetchFlags) == 0 && (report.descUrl.empty() || report.descUrl == knownUrl))) {
    return m_registry->Renew(report.udn, lapse, now) ? 1 : kNotTaken;
  }
  std::string text;
  std::vector<SmDeviceRecord> tree;
  if (!FromPeer(report.descUrl, peer) || !m_fetch(report.descUrl, text) ||
      !SmReadDescription(text, report.descUrl, tree) || tree.front().udn != report.udn ||
      !m_registry->Owns(report.udn, tree)) {
    return kNotTaken;
  }
  m_registry->Report(tree, lapse, now);
  if (lapse < SmRegistry::kMinLapseSeconds) m_registry->SetLapse(report.udn, lapse);
  return 1;
}

bool SmDeviceAlive::ByeBye(const std::string& udn, const std::string& signer) {
  return SignedBy(udn, signer) && m_registry->ByeBye(udn);
}

std::vector<std::pair<std::string, std::string>> SmDeviceAlive::Answer(
    const std::vector<std::string>& names) {
  return m_registry->SysConfigs(names);
}

}  // namespace sm
