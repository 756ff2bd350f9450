// SmRouter.h: the event router's sources and their one poll thread; the sync events' records.
#ifndef ZT_SYSTEMMANAGER_SMROUTER_H
#define ZT_SYSTEMMANAGER_SMROUTER_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sm {

class SmStore;

/// What the system log takes from the arbiter and the router: one line of
/// an event reported by `userId` at `peer` about `udn`.
using SmEventLogWriter = std::function<void(const std::string& udn, const std::string& userId,
                                            const std::string& peer, const std::string& text)>;

/// One device that reports its events to the router: polled at the address
/// of the peer that registered it, never at one its registration names.
struct SMCORE_EXPORT SmEventSource {
  std::string udn;
  std::string location;
  std::string peer;
  /// The sequence number the next poll carries.
  std::uint32_t sequence = 0;
  unsigned pollSeconds = 0;
  int failures = 0;
};

/// The router's sources. One thread polls each source every poll interval
/// (at least kMinPollSeconds) through `poll`, which answers whether the
/// source took the poll; kMaxFailures failed polls in a row drop the
/// source. A delivered batch for the sequence number polled advances it, so
/// that the next poll acknowledges the batch; a repeated number makes the
/// source resend. The clock (milliseconds) is injectable. Thread-safe.
class SMCORE_EXPORT SmRouter {
 public:
  static constexpr unsigned kMinPollSeconds = 5;
  static constexpr int kMaxFailures = 3;
  static constexpr int kEventsPerPoll = 100;

  /// 2b7e9d14-6c3a-4f58-9e01-d4a85c37b6f2
  static CRkGuid Guid() { return CRkGuid(0x2B7E9D14u, 0x6C3A, 0x4F58, 0x9E01D4A85C37B6F2ull); }

  using Poll = std::function<bool(const SmEventSource&)>;
  using Clock = std::function<std::int64_t()>;
  /// True when the UDN belongs to the device tree whose root signed.
  using TreeCheck = std::function<bool(const std::string& udn, const std::string& signer)>;

  explicit SmRouter(Poll poll, Clock clock = Clock());
  /// Whether `udn` is of the device tree whose root `signer` is, by the registry.
  static bool InTree(SmStore& store, const std::string& udn, const std::string& signer);
  ~SmRouter();
  SmRouter(const SmRouter&) = delete;
  SmRouter& operator=(const SmRouter&) = delete;

  /// Registers (or registers again) `udn` from `peer`; the first poll is
  /// due at once and carries a number other than the source's `sequence`.
  void Register(const std::string& udn, const std::string& location, const std::string& peer,
                std::uint32_t sequence, unsigned pollSeconds);
  /// Polls `udn` now; false when it is no source.
  bool RequestPoll(const std::string& udn);
  /// A batch of `udn` delivered for `sequence`; false (nothing advanced)
  /// for an unknown source or another number than the one polled.
  bool Delivered(const std::string& udn, std::uint32_t sequence);
  bool Source(const std::string& udn, SmEventSource& out);
  /// Replaces the poll; polls under way finish first.
  void SetPoll(Poll poll);
  void SetLog(SmEventLogWriter log);
  /// Writes one event line through the log writer set.
  void Log(const std::string& udn, const std::string& userId, const std::string& peer,
           const std::string& text);

  /// Polls every source that is due now, on the calling thread.
  void PollDue();
  /// The poll thread: started once, joined by Stop (and the destructor).
  void Start();
  void Stop();

 private:
  struct Entry {
    SmEventSource source;
    std::int64_t due = 0;
  };
  std::int64_t Now() const;
  void Run();

  Poll m_poll;
  SmEventLogWriter m_log;
  std::mutex m_pollLock;
  std::mutex m_logLock;
  Clock m_clock;
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::map<std::string, Entry> m_sources;
  bool m_stop = false;
  std::thread m_thread;
};

/// The acknowledgements and snoozes of events, recorded with the caller.
class SMCORE_EXPORT SmSyncEvents {
 public:
  /// 5d92c0a7-1e64-4b3f-8a7d-93f6e1b2c048
  static CRkGuid Guid() { return CRkGuid(0x5D92C0A7u, 0x1E64, 0x4B3F, 0x8A7D93F6E1B2C048ull); }

  explicit SmSyncEvents(std::shared_ptr<SmStore> store);

  /// `snoozeMinutes` < 0 records an acknowledgement.
  void Record(const std::string& udn, std::uint32_t eventId, std::uint32_t timeSec,
              std::int64_t snoozeMinutes, const std::string& userId, const std::string& peer);
  /// "ack udn eventId timeSec user peer" or "snooze … minutes", oldest first (tests and logs).
  std::vector<std::string> Records();

 private:
  std::shared_ptr<SmStore> m_store;
};

}  // namespace sm

#endif
