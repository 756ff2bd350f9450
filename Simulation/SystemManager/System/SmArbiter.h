// SmArbiter.h: the event arbiter's subscriptions: bounds, callbacks, sequence numbers, acknowledgements and
// resends.
#ifndef ZT_SYSTEMMANAGER_SMARBITER_H
#define ZT_SYSTEMMANAGER_SMARBITER_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sm {

/// `url` made absolute against the origin of `descriptionUrl` when it is
/// relative; empty when that has no origin.
SMCORE_EXPORT std::string SmAbsoluteUrl(const std::string& descriptionUrl, const std::string& url);

class SmStore;

/// One NOTIFY to send: where to, and its text before it is signed.
struct SMCORE_EXPORT SmDatagram {
  std::string address;
  unsigned short port = 0;
  std::string sid;
  std::uint32_t seq = 0;
  std::string text;
};

/// The subscriptions the arbiter holds for its requesters, in memory only.
/// A requester is named by its peer address; it may hold at most
/// kMaxPerRequester subscriptions, and all requesters kMaxTotal. Events go
/// out as NOTIFY datagrams with the arbiter's id as "SID" and a sequence
/// number per subscription from 0; a subscription with guaranteed delivery
/// has each datagram sent again after kResendMs without its
/// acknowledgement, kResends times. The clock (milliseconds) is injectable.
/// Thread-safe.
class SMCORE_EXPORT SmArbiter {
 public:
  /// Where the events of an event URI come from.
  struct Source {
    std::string udn;
    std::string serviceId;
    std::string eventUrl;
  };
  /// Resolves "<udn>/<serviceId>" (an optional "#" suffix aside) or the
  /// event URL of a registered device through the registry; false when the
  /// registry knows no such service.
  static bool Resolve(SmStore& store, const std::string& eventUri, Source& out);

  static constexpr std::size_t kMaxPerRequester = 256;
  static constexpr std::size_t kMaxTotal = 4096;
  static constexpr std::int64_t kResendMs = 1000;
  static constexpr int kResends = 3;
  static constexpr std::size_t kMaxBody = 60 * 1024;
  /// Events kept, in all, while shared subscriptions are being made.
  static constexpr std::size_t kMaxKept = 4096;
  /// And the bytes they hold, GENA ids and properties. The relay makes one shared subscription at a
  /// time (it holds its GENA lock over the call), and what that keeps is its publisher's first
  /// event or few: 1 MiB holds 17 bodies of the most a datagram takes.
  static constexpr std::size_t kMaxKeptBytes = 1024 * 1024;
  static constexpr const char* kGroupCallback = "httpmu://239.255.255.250:2902/";
  static constexpr const char* kGroup = "239.255.255.250";
  static constexpr unsigned short kGroupPort = 2902;
  static constexpr int kStatusEnded = -2;

  /// 4e0c7a52-93d1-4b6e-a8f4-2d5c19e7b306
  static CRkGuid Guid() { return CRkGuid(0x4E0C7A52u, 0x93D1, 0x4B6E, 0xA8F42D5C19E7B306ull); }

  enum class Result { kOk, kBadCallback, kRequesterFull, kFull };
  /// What became of an event of a shared subscription. kKeptFull: dropped as past kMaxKept or
  /// kMaxKeptBytes, the first since shared subscriptions began to be made (those after it are
  /// kDropped), so that the drop is told once.
  enum class Taken { kSent, kKept, kDropped, kTooLarge, kKeptFull };

  using Clock = std::function<std::int64_t()>;
  /// `clock` in milliseconds; the steady clock when empty.
  explicit SmArbiter(Clock clock = Clock());

  /// The delivery address of `url` for `requester`: the group URL exactly,
  /// or "httpu://" with the requester's own address, a port and a path.
  /// Any other host, even one the request names, is refused.
  static bool Callback(const std::string& url, const std::string& requester, std::string& address,
                       unsigned short& port);

  /// A new subscription of `requester` to `eventUri` (already resolved);
  /// `sid` is the arbiter's id for it when the result is kOk.
  Result Subscribe(const std::string& requester, const std::string& callbackUrl, const std::string& eventUri,
                   int durationSeconds, bool guaranteed, std::string& sid);
  /// False for an id unknown or of another requester.
  bool Renew(const std::string& requester, const std::string& sid, int durationSeconds);
  /// False for an id unknown or of another requester (nothing removed).
  bool Unsubscribe(const std::string& requester, const std::string& sid);
  /// The event URI of a subscription; empty when unknown.
  std::string EventUriOf(const std::string& sid);
  /// The event URIs some subscription holds.
  std::vector<std::string> EventUris();
  std::size_t Count();

  /// Records the GENA SID of the shared subscription to `eventUri`.
  void SetOrigin(const std::string& eventUri, const std::string& genaSid);
  /// The event URI whose shared subscription has `genaSid`; empty when none.
  std::string EventUriOfOrigin(const std::string& genaSid);
  /// A shared subscription is being made: its publisher may send its first event before the call
  /// that names its GENA id returns. Until the matching EndOrigin, an event of an id that is no
  /// event URI's origin is kept, at most kMaxKept in all holding at most kMaxKeptBytes.
  void BeginOrigin();
  /// The end of the call BeginOrigin announced: `genaSid` (empty when the call failed) becomes the
  /// origin of `eventUri`, and the events kept of it go out now, in their order, before any later
  /// one. Once no shared subscription is being made, the events kept of other ids are dropped.
  void EndOrigin(const std::string& eventUri, const std::string& genaSid, std::vector<SmDatagram>& out);
  /// One event of the shared subscription `genaSid`, its "e:property" elements as text: sent as
  /// Event sends it, for the event URI it is the origin of; kept while a shared subscription is
  /// being made (within the bound), else dropped. A body larger than kMaxBody is refused.
  Taken OriginEvent(const std::string& genaSid, const std::string& properties, std::vector<SmDatagram>& out);

  /// One event of `eventUri`, its "e:property" elements as text: one
  /// datagram per subscription. A body larger than kMaxBody sends nothing
  /// and answers false.
  bool Event(const std::string& eventUri, const std::string& properties, std::vector<SmDatagram>& out);
  /// The last event of the event URI of subscription `sid`, to it alone: the first event of a
  /// subscriber that joins a shared subscription, which had its own first event long before. False,
  /// sending nothing, for an id unknown or an event URI that has had no event yet.
  bool Initial(const std::string& sid, std::vector<SmDatagram>& out);
  /// The end of `eventUri` (the device left, the shared subscription
  /// lapsed): status -2 to each of its subscriptions, which are removed.
  void End(const std::string& eventUri, std::vector<SmDatagram>& out);
  /// The acknowledgement of datagram `seq` of `sid`; false when none waits.
  bool Acknowledge(const std::string& sid, std::uint32_t seq);
  /// The datagrams due again now; subscriptions past their duration are
  /// dropped silently (their requester stopped renewing).
  void Tick(std::vector<SmDatagram>& out);

 private:
  struct Pending {
    std::uint32_t seq;
    std::string text;
    std::int64_t sentAt;
    int resends;
  };
  struct Subscription {
    std::string requester;
    std::string eventUri;
    std::string address;
    unsigned short port = 0;
    bool guaranteed = false;
    std::uint32_t nextSeq = 0;
    std::int64_t expires = 0;
    std::deque<Pending> pending;
  };

  std::int64_t Now() const;
  SmDatagram Make(const std::string& sid, Subscription& subscription, const std::string& properties,
                  int status);
  /// Event, with m_lock held.
  void EventLocked(const std::string& eventUri, const std::string& properties, std::vector<SmDatagram>& out);
  /// The event URI whose origin is `genaSid`, with m_lock held; empty when none.
  std::string OriginLocked(const std::string& genaSid) const;

  Clock m_clock;
  std::mutex m_lock;
  std::map<std::string, Subscription> m_subscriptions;
  std::map<std::string, std::size_t> m_perRequester;
  std::map<std::string, std::string> m_origins;
  /// By event URI: the properties of its last event (the services send every evented variable with
  /// each event, so it is the publisher's state).
  std::map<std::string, std::string> m_lastEvents;
  /// Shared subscriptions being made, and the events kept meanwhile (GENA id, properties), in the
  /// order they came, with the bytes they hold and whether a drop past the bounds was answered
  /// kKeptFull since the first of those subscriptions began.
  int m_awaiting = 0;
  std::deque<std::pair<std::string, std::string>> m_kept;
  std::size_t m_keptBytes = 0;
  bool m_keptFullTold = false;
};

}  // namespace sm

#endif
