// SmDeviceAlive.h: device-alive reports and bye-byes: who may report, when the description is fetched, the
// answer.
#ifndef ZT_SYSTEMMANAGER_SMDEVICEALIVE_H
#define ZT_SYSTEMMANAGER_SMDEVICEALIVE_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sm {

class SmRegistry;

/// One report as both forms of the action carry it.
struct SMCORE_EXPORT SmAliveReport {
  enum Flags : unsigned { kFirst = 1, kSync = 2, kRecurse = 4, kForced = 8 };
  std::string udn;
  std::string descUrl;
  int timeout = 0;
  unsigned flags = 0;
  /// The system variables asked for, in their order.
  std::vector<std::string> query;
};

/// Takes device-alive reports into the registry. A report or bye-bye for a
/// UDN is taken only when its request was signed by that UDN's own key.
/// The description is fetched on a first report, a sync or forced report, a
/// device the registry does not hold, or a changed URL, and only from the
/// reporting peer's own address; its root must be the reporting device and
/// it may name no device of another tree. Other reports renew the tree.
class SMCORE_EXPORT SmDeviceAlive {
 public:
  /// The answer "eResult": 1 taken, kNotTaken when the description could
  /// not be had or was refused (the device asks for a sync next time),
  /// kRefused for a request not signed by the UDN's key.
  static constexpr int kNotTaken = 0;
  static constexpr int kRefused = -3;
  /// The description's text from `url`; false when none could be had.
  using Fetch = std::function<bool(const std::string& url, std::string& text)>;
  using Clock = std::function<std::int64_t()>;

  /// Bounds of the fetch: one mebibyte within five seconds.
  static constexpr std::size_t kMaxDescriptionBytes = 1 << 20;
  static constexpr int kFetchSeconds = 5;
  static constexpr std::size_t kMaxUrlLength = 1024;

  SmDeviceAlive(std::shared_ptr<SmRegistry> registry, Fetch fetch, Clock clock);

  /// 5c1f7a2e-93d4-4b6e-8a0f-2d7e4c9b1a36
  static CRkGuid Guid() { return CRkGuid(0x5C1F7A2Eu, 0x93D4, 0x4B6E, 0x8A0F2D7E4C9B1A36ull); }

  /// `signer` is the UDN whose key verified the request (empty when none
  /// did), `peer` the requester's IPv4 address in dotted form.
  int Report(const SmAliveReport& report, const std::string& signer, const std::string& peer);
  /// False (nothing changed) when not signed by `udn`'s key or `udn` is no
  /// root here.
  bool ByeBye(const std::string& udn, const std::string& signer);
  /// The values of the asked names the installation has, in the asked
  /// order; unknown names are left out.
  std::vector<std::pair<std::string, std::string>> Answer(const std::vector<std::string>& names);

  /// Whether `signer` is `udn` (with or without the "uuid:" prefix).
  static bool SignedBy(const std::string& udn, const std::string& signer);
  /// Whether `url` is "http://" `peer` [":" port] "/" path, in bounds.
  static bool FromPeer(const std::string& url, const std::string& peer);
  /// The bounded HTTP GET of the SDK.
  static bool HttpFetch(const std::string& url, std::string& text);

 private:
  std::shared_ptr<SmRegistry> m_registry;
  Fetch m_fetch;
  Clock m_clock;
};

}  // namespace sm

#endif
