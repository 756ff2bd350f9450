// SmSystemLog.cpp: the system log's entries, queries, settings and pruning.
#include "System/SmSystemLog.h"

#include "System/LogEntry.h"
#include "System/RkException.h"
#include "System/SmStore.h"
#include "System/ZentorrUUID.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtOS.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace sm {

namespace {

// Keeps a system log in the store's syslog table: it writes entries, answers filtered queries and
// removes entries by age, number and size. Write filters by level and trims in the transaction of
// its insert, while an optional thread runs Prune at intervals. The settings live in the settings
// table and, guarded by m_settingsLock, in m_settings; operations work on a copy.
// SmSystemLogWriter wraps a log in a function that turns an event into an entry and writes it.
constexpr const char* kRoot = "logEntry";
constexpr const char* kMsgSm = "System/MsgSystemManager";
// "Reported from %1: %2."
constexpr unsigned kMsgEventReported = 0x23008539u;
constexpr std::int64_t kSecondsPerDay = 24 * 3600;

// A list as a JSON array of strings, so that any number of names reaches
// SQL as one bound parameter (read back by json_each).
std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += ',';
    out += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20;
    // they pass unchanged.
    for (const unsigned char c : items[i]) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out += escaped;
      } else {
        out += static_cast<char>(c);
      }
    }
    out += '"';
  }
  return out + "]";
}

// Ties a row of the settings table to a member of SmLogSettings. Loading and storing both walk
// kSettings, so a new setting must be listed there to be kept.
struct Setting {
  const char* name;
  unsigned SmLogSettings::*field;
};

constexpr Setting kSettings[] = {
    {"syslog.PrunePeriod", &SmLogSettings::prunePeriod}, {"syslog.PruneRecord", &SmLogSettings::pruneRecord},
    {"syslog.MaxLog", &SmLogSettings::maxLog},           {"syslog.MaxQuery", &SmLogSettings::maxQuery},
    {"syslog.MaxQue", &SmLogSettings::maxQue},           {"syslog.LogLevel", &SmLogSettings::logLevel},
};

}  // namespace

// Copies out the fields that queries filter on, beside the whole entry as text. On false the text
// could not be made, though the other fields are already filled.
bool SmLogRecord::FromEntry(LogEntry& entry, const std::string& logId, SmLogRecord& out) {
  out = SmLogRecord();
  out.logId = logId;
  out.time = entry.GetTime();
  out.user = entry.GetUserName();
  out.device = entry.GetDeviceUDN();
  out.deviceType = entry.GetDeviceURN();
  out.serviceType = entry.GetServiceURN();
  // An entry with both an exception and a message counts as an exception.
  out.kind = entry.HasException() != 0 ? kException : entry.HasMessage() != 0 ? kMessage : kNone;
  return entry.ToStr(kRoot, out.entry) != 0;
}

// Rebuilds the entry from its text alone; the separate fields are not consulted.
bool SmLogRecord::ToEntry(LogEntry& target) const { return target.FromStr(kRoot, entry) != 0; }

SmSystemLog::SmSystemLog(std::shared_ptr<SmStore> store, std::function<std::int64_t()> clock)
    : m_store(std::move(store)), m_clock(std::move(clock)) {
  m_store->Read([&](SmConnection& db) {
    for (const Setting& setting : kSettings) {
      SmStatement s(db, "SELECT value FROM settings WHERE name = ?1;");
      s.Bind(1, std::string(setting.name));
      // Without a row the default of SmLogSettings stays.
      if (!s.Step()) continue;
      const std::string text = s.Text(0);
      char* end = nullptr;
      const unsigned long value = std::strtoul(text.c_str(), &end, 10);
      // The whole text must be a number of at most 32 bits, or the default stays: 30 is taken, 30d
      // stops at the d and is ignored, and 4294967296 is one too large.
      if (!text.empty() && *end == '\0' && value <= 0xFFFFFFFFul)
        m_settings.*setting.field = static_cast<unsigned>(value);
    }
  });
}

// The pruning thread uses the members, so it is joined before they go.
SmSystemLog::~SmSystemLog() { StopPruning(); }

std::int64_t SmSystemLog::Now() const {
  return m_clock ? m_clock() : static_cast<std::int64_t>(std::time(nullptr));
}

bool SmSystemLog::Write(const SmLogRecord& record) {
  // One copy for the whole call, so that the level, the size check and the trimming agree even if
  // the settings change meanwhile.
  const SmLogSettings settings = Settings();
  const unsigned level = settings.logLevel;
  if (level == SmLogSettings::kLevelOff) return false;
  if (level == SmLogSettings::kLevelExceptions && record.kind != SmLogRecord::kException) return false;
  // The bytes of the text fields, not the space on disk. This figure goes into the size column,
  // from which the triggers keep the totals.
  const auto size = static_cast<std::int64_t>(record.entry.size() + record.logId.size() + record.time.size() +
                                              record.user.size() + record.device.size() +
                                              record.deviceType.size() + record.serviceType.size());
  // Stored, it would push out every other entry and then itself.
  if (settings.maxLog != 0 && size > SizeLimit(settings)) {
    NoteLimited(0, 1);
    return false;
  }
  const std::int64_t now = Now();
  const int removed = m_store->Write([&](SmConnection& db) {
    SmStatement(db,
                "INSERT INTO syslog(log_id, time, user, device, device_type, service_type, kind, entry, size,"
                " stored) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10);")
        .Bind(1, record.logId)
        .Bind(2, record.time)
        .Bind(3, record.user)
        .Bind(4, record.device)
        .Bind(5, record.deviceType)
        .Bind(6, record.serviceType)
        .Bind(7, static_cast<std::int64_t>(record.kind))
        .Bind(8, record.entry)
        .Bind(9, size)
        .Bind(10, now)
        .Run();
    // In the same transaction: the store never holds more than the limits,
    // and the pages freed are those the next entry is written to, so the
    // file stops growing once the log is full.
    return TrimToLimits(db, settings);
  });
  if (removed > 0) NoteLimited(removed, 0);
  return true;
}

std::int64_t SmSystemLog::SizeLimit(const SmLogSettings& settings) {
  // Widened before the multiplication, which could overflow 32 bits.
  return static_cast<std::int64_t>(settings.maxLog) * SmLogSettings::kBytesPerMaxLog;
}

// Deletes the oldest entries until both limits hold and returns how many went; it belongs inside a
// write transaction. The totals already include a row just inserted, and a log within its limits
// costs one small read.
int SmSystemLog::TrimToLimits(SmConnection& db, const SmLogSettings& settings) {
  std::int64_t records = 0;
  std::int64_t bytes = 0;
  {
    SmStatement totals(db, "SELECT records, bytes FROM syslog_totals WHERE id = 1;");
    if (!totals.Step()) return 0;
    records = totals.Int(0);
    bytes = totals.Int(1);
  }
  // A limit of 0 means no limit, so it yields no surplus.
  std::int64_t surplus = settings.pruneRecord != 0 ? records - settings.pruneRecord : 0;
  std::int64_t excess = settings.maxLog != 0 ? bytes - SizeLimit(settings) : 0;
  if (surplus <= 0 && excess <= 0) return 0;
  // The oldest entries go first, until what stays fits both limits.
  std::int64_t last = 0;
  {
    // Finds the last id to delete. With 12 records, a limit of 10 and no excess of bytes, surplus
    // is 2: two rows are read and last is the id of the second. Both counts fall together, so the
    // stricter limit decides.
    SmStatement oldest(db, "SELECT id, size FROM syslog ORDER BY id;");
    while ((surplus > 0 || excess > 0) && oldest.Step()) {
      last = oldest.Int(0);
      --surplus;
      excess -= oldest.Int(1);
    }
  }
  // SQLite gives a new row the highest id plus one, so id order is the order of insertion. The
  // delete trigger lowers the totals.
  return SmStatement(db, "DELETE FROM syslog WHERE id <= ?1;").Bind(1, last).Run();
}

// A full log may remove entries at every write, so the counts are added up and told at most once
// in kNoticeSeconds. What is held back goes into the next notice.
void SmSystemLog::NoteLimited(int removed, int refused) {
  const std::int64_t now = Now();
  std::lock_guard<std::mutex> lock(m_noticeLock);
  m_removedUntold += removed;
  m_refusedUntold += refused;
  // The flag lets the first notice out whatever the clock says.
  if (m_noticeTold && now - m_noticeAt < kNoticeSeconds) return;
  m_noticeTold = true;
  m_noticeAt = now;
  ZtOS::ZtWriteLog(
      ZtOS::LevelWarning,
      "SystemManager: the system log is at its limits: %lld oldest entries removed, %lld entries "
      "larger than the log refused",
      static_cast<long long>(m_removedUntold), static_cast<long long>(m_refusedUntold));
  m_removedUntold = 0;
  m_refusedUntold = 0;
}

std::size_t SmSystemLog::QueryBound() {
  const unsigned maxQuery = Settings().maxQuery;
  // A maxQuery of 0 stands for the default, not for an unlimited query.
  return static_cast<std::size_t>(maxQuery != 0 ? maxQuery : SmLogSettings().maxQuery) *
         SmLogSettings::kEntriesPerMaxQuery;
}

std::vector<SmLogRecord> SmSystemLog::Query(const SmLogFilter& filter) {
  const auto bound = static_cast<std::int64_t>(QueryBound());
  return m_store->Read([&](SmConnection& db) {
    // An empty text or a list size of 0 switches its condition off. Times are compared as text, so
    // start and end need the format of the stored times. The device type a:b matches a:b and
    // a:b:2, but not a:b:2x, a:bc or a:b: with nothing after the colon.
    SmStatement s(db,
                  "SELECT log_id, time, user, device, device_type, service_type, kind, entry FROM syslog"
                  " WHERE (?1 = '' OR log_id = ?1) AND (?2 = '' OR time >= ?2) AND (?3 = '' OR time <= ?3)"
                  " AND (?4 = 0 OR user IN (SELECT value FROM json_each(?5)))"
                  " AND (?6 = 0 OR device IN (SELECT value FROM json_each(?7)))"
                  // A type without its version (the console's filters name types so) stands for
                  // each version of it; nothing else of a type matches in part.
                  " AND (?8 = 0 OR EXISTS (SELECT 1 FROM json_each(?9) AS t WHERE device_type = t.value"
                  " OR (length(device_type) > length(t.value) + 1"
                  " AND substr(device_type, 1, length(t.value) + 1) = t.value || ':'"
                  " AND substr(device_type, length(t.value) + 2) NOT GLOB '*[^0-9]*')))"
                  " AND (?10 = 0 OR service_type IN (SELECT value FROM json_each(?11)))"
                  " ORDER BY id DESC LIMIT ?12;");
    s.Bind(1, filter.logId).Bind(2, filter.start).Bind(3, filter.end);
    const std::vector<std::string>* lists[] = {&filter.users, &filter.devices, &filter.deviceTypes,
                                               &filter.serviceTypes};
    // Each list takes two parameters, its size and its JSON: users 4 and 5, devices 6 and 7,
    // device types 8 and 9, service types 10 and 11. The order of lists must follow the SQL.
    int index = 4;
    for (const auto* list : lists) {
      s.Bind(index, static_cast<std::int64_t>(list->size()));
      s.Bind(index + 1, JsonArray(*list));
      index += 2;
    }
    s.Bind(12, bound);
    std::vector<SmLogRecord> records;
    while (s.Step()) {
      SmLogRecord record;
      // Columns count from 0, unlike parameters, and follow the SELECT list.
      record.logId = s.Text(0);
      record.time = s.Text(1);
      record.user = s.Text(2);
      record.device = s.Text(3);
      record.deviceType = s.Text(4);
      record.serviceType = s.Text(5);
      record.kind = static_cast<int>(s.Int(6));
      record.entry = s.Text(7);
      records.push_back(std::move(record));
    }
    return records;
  });
}

SmLogSettings SmSystemLog::Settings() {
  std::lock_guard<std::mutex> lock(m_settingsLock);
  return m_settings;
}

void SmSystemLog::Store(const SmLogSettings& settings) {
  m_store->Write([&](SmConnection& db) {
    for (const Setting& setting : kSettings) {
      SmStatement(
          db, "INSERT INTO settings(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2;")
          .Bind(1, std::string(setting.name))
          .Bind(2, std::to_string(settings.*setting.field))
          .Run();
    }
  });
  // Memory follows the database: if the write throws, m_settings keeps its old values.
  std::lock_guard<std::mutex> lock(m_settingsLock);
  m_settings = settings;
}

void SmSystemLog::SetSettings(const SmLogSettings& settings) { Store(settings); }

// The rows remain and now hold the defaults.
void SmSystemLog::ResetSettings() { Store(SmLogSettings()); }

int SmSystemLog::Prune() {
  const SmLogSettings settings = Settings();
  const std::int64_t now = Now();
  return m_store->Write([&](SmConnection& db) {
    int removed = 0;
    if (settings.prunePeriod != 0) {
      // With prunePeriod 30 and now 10000000, before is 10000000 - 2592000 = 7408000. An entry
      // stored in exactly that second stays. The age counts from storing, not from the entry's own
      // time.
      const std::int64_t before = now - static_cast<std::int64_t>(settings.prunePeriod) * kSecondsPerDay;
      removed += SmStatement(db, "DELETE FROM syslog WHERE stored < ?1;").Bind(1, before).Run();
    }
    // Writes keep the limits; limits lowered since are applied here.
    removed += TrimToLimits(db, settings);
    return removed;
  });
}

void SmSystemLog::StartPruning(std::chrono::seconds period) {
  // Assigning to a std::thread that is still joinable would end the program.
  StopPruning();
  {
    std::lock_guard<std::mutex> lock(m_pruneLock);
    // StopPruning left this true, and the new thread would end at once.
    m_stopPruning = false;
  }
  m_pruner = std::thread([this, period] {
    std::unique_lock<std::mutex> lock(m_pruneLock);
    // False means that the period ran out without a stop, so a pass is due; the first comes one
    // period after the start.
    while (!m_pruneWake.wait_for(lock, period, [this] { return m_stopPruning; })) {
      // Unlocked during the pass, so that StopPruning can set its flag; its join then waits for
      // the pass to end.
      lock.unlock();
      try {
        Prune();
      } catch (...) {
        // A failed pass is tried again at the next period.
      }
      lock.lock();
    }
  });
}

void SmSystemLog::StopPruning() {
  {
    std::lock_guard<std::mutex> lock(m_pruneLock);
    m_stopPruning = true;
  }
  m_pruneWake.notify_all();
  // Also fine when no thread was started or it was joined before.
  if (m_pruner.joinable()) m_pruner.join();
}

SmSystemLogEventWriter SmSystemLogWriter(std::shared_ptr<SmSystemLog> log, std::string serviceType) {
  // The function shares ownership of the log, which therefore lives as long as the function is
  // kept.
  return [log = std::move(log), serviceType = std::move(serviceType)](
             const std::string& udn, const std::string& userId, const std::string& peer,
             const std::string& text) {
    auto* entry = new LogEntry();
    try {
      entry->SetUserName(userId.c_str());
      entry->SetDeviceUDN(udn.c_str());
      entry->SetServiceURN(serviceType.c_str());
      entry->SetTime(ZtFormatDateTime::TimeToUTCString(static_cast<long>(std::time(nullptr))).c_str());
      CZtMsgDeprecated message(kMsgSm, kMsgEventReported, peer.c_str(), text.c_str());
      std::string logId;
      SmLogRecord record;
      // Stops at the first failure, so a record is built just when the message was set and an id
      // was made.
      if (entry->SetMessage(message) == 0 || ZentorrUUID::CreateUUID(logId) != 1 ||
          !SmLogRecord::FromEntry(*entry, logId, record)) {
        ZtOS::ZtWriteLog(3, "SystemManager: an event of %s could not be made a log entry", udn.c_str());
      } else {
        log->Write(record);
      }
    } catch (CRkException& e) {
      // The exception ends here, so the caller's work goes on without the log entry.
      ZtOS::ZtWriteLog(3, e);
    }
    entry->Release(-1);
  };
}

}  // namespace sm
