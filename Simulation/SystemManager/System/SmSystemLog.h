// SmSystemLog.h: the installation's system log: stored entries, filtered queries, settings and pruning.
#ifndef ZT_SYSTEMMANAGER_SMSYSTEMLOG_H
#define ZT_SYSTEMMANAGER_SMSYSTEMLOG_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LogEntry;

namespace sm {

class SmConnection;
class SmStore;

/// One stored entry: the fields a query filters on, copied out of the
/// entry, and the entry itself as the XML text of a "logEntry" element.
struct SMCORE_EXPORT SmLogRecord {
  enum Kind : int { kNone = 0, kException = 1, kMessage = 2 };
  std::string logId;
  std::string time;
  std::string user;
  std::string device;
  std::string deviceType;
  std::string serviceType;
  int kind = kNone;
  std::string entry;

  /// The record of `entry` under `logId`; false when the entry cannot be written out.
  static bool FromEntry(LogEntry& entry, const std::string& logId, SmLogRecord& out);
  /// Reads the stored entry back into `entry`.
  bool ToEntry(LogEntry& entry) const;
};

/// What a query asks for; an empty field or list does not filter. The time
/// texts are compared as the entries' UTC texts ("%Y-%m-%dT%H:%M:%S"), both
/// ends included.
struct SMCORE_EXPORT SmLogFilter {
  std::string logId;
  std::string start;
  std::string end;
  std::vector<std::string> users;
  std::vector<std::string> devices;
  std::vector<std::string> deviceTypes;
  std::vector<std::string> serviceTypes;
};

/// The service's settings and their units: entries older than
/// `prunePeriod` days go (0: none for age); the oldest go while more than
/// `pruneRecord` entries are stored (0: no bound) or while the stored
/// entries take more than `maxLog` MiB (0: no bound); a query answers at
/// most `maxQuery` thousand entries (0: the default); `logLevel` 0 stores
/// nothing, 1 exceptions only, 2 and above exceptions and messages.
/// `maxQue` is kept and answered only.
struct SMCORE_EXPORT SmLogSettings {
  static constexpr unsigned kLevelOff = 0;
  static constexpr unsigned kLevelExceptions = 1;
  static constexpr unsigned kLevelAll = 2;
  static constexpr unsigned kEntriesPerMaxQuery = 1000;
  static constexpr std::int64_t kBytesPerMaxLog = 1024 * 1024;
  unsigned prunePeriod = 30;
  unsigned pruneRecord = 1000000;
  unsigned maxLog = 10;
  unsigned maxQuery = 5;
  unsigned maxQue = 1000;
  unsigned logLevel = kLevelAll;
};

/// The system log in the store. Writing is one insert over indexed columns
/// (user, device, device type, service type, time, log id) and, in the same
/// transaction, the removal of the oldest entries past the record and size
/// limits, so that no flood grows the store beyond them. The settings
/// are read once and kept in memory. Pruning runs on a thread of its own
/// once per period while started, and on demand. Store failures throw
/// CRkException.
class SMCORE_EXPORT SmSystemLog {
 public:
  /// c3e8a5f2-4d71-4b09-8e26-1f5b9a7d3c40
  static CRkGuid Guid() { return CRkGuid(0xC3E8A5F2u, 0x4D71, 0x4B09, 0x8E261F5B9A7D3C40ull); }

  /// `clock` gives the present in seconds since the epoch (the system's when empty).
  explicit SmSystemLog(std::shared_ptr<SmStore> store, std::function<std::int64_t()> clock = {});
  ~SmSystemLog();
  SmSystemLog(const SmSystemLog&) = delete;
  SmSystemLog& operator=(const SmSystemLog&) = delete;

  /// Stores `record` when the log level takes its kind and it fits the size
  /// limit on its own; false when it is left out. The oldest entries make
  /// room; what the limits remove or refuse is logged at most once a minute.
  bool Write(const SmLogRecord& record);
  /// The newest entries that pass `filter`, newest first, at most the
  /// settings' query bound.
  std::vector<SmLogRecord> Query(const SmLogFilter& filter);
  /// How many entries a query answers at most.
  std::size_t QueryBound();

  SmLogSettings Settings();
  void SetSettings(const SmLogSettings& settings);
  /// Back to the defaults.
  void ResetSettings();

  /// One pruning pass (age, then the limits); the number of entries removed.
  int Prune();
  /// Prunes every `period` on a thread of its own until `StopPruning` or destruction.
  void StartPruning(std::chrono::seconds period);
  void StopPruning();

 private:
  /// How often the removals and refusals of a flood are logged.
  static constexpr std::int64_t kNoticeSeconds = 60;

  std::int64_t Now() const;
  void Store(const SmLogSettings& settings);
  static std::int64_t SizeLimit(const SmLogSettings& settings);
  /// Removes the oldest entries past the limits, in the caller's write
  /// transaction; the number removed.
  static int TrimToLimits(SmConnection& db, const SmLogSettings& settings);
  void NoteLimited(int removed, int refused);

  std::shared_ptr<SmStore> m_store;
  std::function<std::int64_t()> m_clock;
  std::mutex m_settingsLock;
  SmLogSettings m_settings;
  std::mutex m_pruneLock;
  std::condition_variable m_pruneWake;
  bool m_stopPruning = false;
  std::thread m_pruner;
  std::mutex m_noticeLock;
  bool m_noticeTold = false;
  std::int64_t m_noticeAt = 0;
  std::int64_t m_removedUntold = 0;
  std::int64_t m_refusedUntold = 0;
};

/// What the event arbiter's reports and the event router's batches are
/// written with: one event that `userId` at `peer` told of `udn`.
using SmSystemLogEventWriter = std::function<void(const std::string& udn, const std::string& userId,
                                                  const std::string& peer, const std::string& text)>;

/// A writer of events into `log`: each event one "logEntry" of service type
/// `serviceType`, the reporter's user id, the device, the present time and
/// a message of the peer and the text, under a new log id. A store failure
/// goes to the process log and the event is lost: a reporter never fails
/// for the log.
SMCORE_EXPORT SmSystemLogEventWriter SmSystemLogWriter(std::shared_ptr<SmSystemLog> log,
                                                       std::string serviceType);

}  // namespace sm

#endif
