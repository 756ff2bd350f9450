// SmRegistryQueries.cpp: device listings, removals, service look-ups, configuration writes and key changes
// in the store.
#include "System/SmRegistryQueries.h"

#include "System/SmStore.h"
#include "System/SmUsers.h"
#include "System/ZtXmlPageMap.h"

#include <algorithm>
#include <map>
#include <regex.h>
#include <sys/stat.h>
#include <utility>

namespace sm {

namespace {

// Answers filtered device listings and look-ups of attributes, services, configuration and keys,
// and carries out the changes users ask for. The changes check the user's right before they open a
// store write. Removing a device empties its records but keeps its row in the state kOutOfSync
// under a new change number, so that a listing by number can still report the removal. The page
// map is separate from the store and is made on first use under its own lock.
constexpr const char* kServiceType = "DeviceRegistry";

bool AnyOf(const std::vector<SmPattern>& patterns, bool inverted, const std::string& value) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const SmPattern& p) {
    // The pattern is tried with its negation taken off, so the answer says whether the text itself
    // fits; the caller decides what a hit on a negated pattern means.
    return p.notMatch == inverted && SmMatches(SmPattern{p.text, p.regex, false}, value);
  });
}

// A type must fit at least one positive pattern, if there are any, and no negated one. With the
// regular expressions "^a" and negated "b", "ac" passes, "ab" fails on the second and "c" on the
// first. An empty list lets everything through.
bool TypePasses(const std::vector<SmPattern>& types, const std::string& type) {
  const bool anyPositive =
      std::any_of(types.begin(), types.end(), [](const SmPattern& p) { return !p.notMatch; });
  if (anyPositive && !AnyOf(types, false, type)) return false;
  return !AnyOf(types, true, type);
}

// Removes `udn` and every device below it (found breadth first), keeping
// each as a record out of sync; false when no such device is listed.
bool RemoveTree(SmConnection& db, const std::string& udn) {
  std::vector<std::string> tree;
  // A device already removed counts as not listed, so deleting it again returns false and takes no
  // number.
  SmStatement known(db, "SELECT 1 FROM devices WHERE udn = ?1 AND state != ?2;");
  known.Bind(1, udn).Bind(2, std::int64_t{SmRegistryQueries::kOutOfSync});
  if (!known.Step()) return false;
  tree.push_back(udn);
  // The list grows while it is walked, so it is indexed and its size is read on each turn. For R
  // with children A and B, and C below A, it becomes R, A, B, C.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    SmStatement children(db, "SELECT udn FROM devices WHERE parent_udn = ?1;");
    children.Bind(1, tree[i]);
    while (children.Step()) tree.push_back(children.Text(0));
  }
  // The whole tree shares one number and so appears as a single change.
  const std::int64_t seq = SmRegistry::NextNumber(db);
  for (const std::string& each : tree) {
    SmStatement(db, "DELETE FROM attributes WHERE udn = ?1;").Bind(1, each).Run();
    SmStatement(db, "DELETE FROM services WHERE udn = ?1;").Bind(1, each).Run();
    // The row stays on purpose: deleting it would leave nothing to carry the new number, and
    // readers would not learn of the removal.
    SmStatement(db, "UPDATE devices SET state = ?2, seq = ?3 WHERE udn = ?1;")
        .Bind(1, each)
        .Bind(2, std::int64_t{SmRegistryQueries::kOutOfSync})
        .Bind(3, seq)
        .Run();
  }
  return true;
}

}  // namespace

// Plain patterns must equal the whole value, while a regular expression may match any part of it
// unless it is anchored. A negated pattern turns the result round.
bool SmMatches(const SmPattern& pattern, const std::string& value) {
  bool matched = false;
  if (!pattern.regex) {
    matched = pattern.text == value;
  } else if (pattern.text.size() <= SmPattern::kMaxPatternLength) {
    regex_t compiled{};
    // A pattern that does not compile, like one that is too long, counts as not matched, so its
    // negated form answers true. The compiled form is freed only after regcomp succeeded, as only
    // then does it hold anything.
    if (regcomp(&compiled, pattern.text.c_str(), REG_EXTENDED | REG_NOSUB) == 0) {
      matched = regexec(&compiled, value.c_str(), 0, nullptr, 0) == 0;
      regfree(&compiled);
    }
  }
  return matched != pattern.notMatch;
}

SmRegistryQueries::SmRegistryQueries(std::shared_ptr<SmStore> store) : m_store(std::move(store)) {}

SmRegistryQueries::~SmRegistryQueries() {
  // The map exists only if Pages was called and its Init succeeded.
  if (m_pages != nullptr) m_pages->Release(-1);
}

// The directory matters only until the map has been made; later calls return the same map whatever
// dir they pass.
IZtXmlPageMap& SmRegistryQueries::Pages(const char* dir) {
  std::lock_guard<std::mutex> lock(m_pagesLock);
  if (m_pages == nullptr) {
    // Owner-only, as everything under "Private" is.
    ::mkdir(dir, 0700);
    auto* made = new CZtXmlPageMap();
    try {
      // Init runs before the map is stored in m_pages. If it throws, the half-made map is
      // released, m_pages stays null and the next call tries again.
      made->Init(dir, "/pages", 0, nullptr);
    } catch (...) {
      made->Release(-1);
      throw;
    }
    m_pages = made;
  }
  // Runs on each call, as no timer here does it.
  m_pages->TimeoutScan();
  return *m_pages;
}

// A null action stands for key changes and asks for the right without a token. Otherwise the token
// is built from the service type and the action name, so a right can be given for one action.
bool SmRegistryQueries::MayWrite(const std::string& userId, const char* action) const {
  // Key changes decide who is trusted: an administrator's.
  if (action == nullptr) return m_rights.MayWrite(userId);
  return m_rights.MayWrite(userId, SmUsers::WriteToken(kServiceType, action));
}

std::vector<SmDeviceRow> SmRegistryQueries::Devices(const SmDeviceQuery& query, std::int64_t& sequence) {
  return m_store->Read([&](SmConnection& db) {
    // Read before the rows: a device that changes later gets a higher number, so a caller that
    // passes this one as sinceSeq next time will not miss it.
    sequence = SmRegistry::LastNumber(db);

    std::vector<SmDeviceRow> rows;
    std::map<std::string, std::size_t> byUdn;
    SmStatement devices(
        db,
        "SELECT d.rowid, d.udn, d.state, d.seq, COALESCE(d.parent_udn, ''),"
        " COALESCE((SELECT value FROM attributes a WHERE a.udn = d.udn AND"
        " a.name = 'SYS_UpnpDeviceType'), '') FROM devices d WHERE d.seq > ?1 ORDER BY d.udn;");
    // A negative number counts as 0, which lists all devices, as numbers start at 1.
    devices.Bind(1, query.sinceSeq > 0 ? query.sinceSeq : std::int64_t{0});
    while (devices.Step()) {
      SmDeviceRow row;
      row.dbId = devices.Int(0);
      row.udn = devices.Text(1);
      row.state = static_cast<int>(devices.Int(2));
      row.seq = devices.Int(3);
      row.type = devices.Text(5);
      // The filters add up: a row must pass each one that is set, and an empty one lets all rows
      // through.
      if (!query.udns.empty() && std::find(query.udns.begin(), query.udns.end(), row.udn) == query.udns.end())
        continue;
      // Matches direct children only, not devices further down.
      if (!query.parentUdn.empty() && devices.Text(4) != query.parentUdn) continue;
      if (!query.states.empty() &&
          std::find(query.states.begin(), query.states.end(), row.state) == query.states.end())
        continue;
      // A removed device has no type left: it answers every type asked.
      if (row.state != kOutOfSync && !TypePasses(query.types, row.type)) continue;
      // Must come before the push: the row's future index is the current size, and its udn is gone
      // once the row has been moved.
      byUdn.emplace(row.udn, rows.size());
      rows.push_back(std::move(row));
    }
    if (rows.empty()) return rows;
    // One pass over the table serves all listed devices instead of a query for each; rows of
    // devices that were filtered out find no index and are skipped.
    SmStatement attributes(db, "SELECT udn, name, value FROM attributes ORDER BY udn, name;");
    while (attributes.Step()) {
      const auto found = byUdn.find(attributes.Text(0));
      if (found != byUdn.end())
        rows[found->second].attributes.emplace_back(attributes.Text(1), attributes.Text(2));
    }
    SmStatement services(db,
                         "SELECT udn, service_id, service_type, control_url, event_url FROM services"
                         " ORDER BY udn, service_id;");
    while (services.Step()) {
      const auto found = byUdn.find(services.Text(0));
      if (found != byUdn.end())
        rows[found->second].services.push_back(
            {services.Text(1), services.Text(2), services.Text(3), services.Text(4)});
    }
    return rows;
  });
}

// False covers both a user without the right and a device that is not listed.
bool SmRegistryQueries::DeleteDevice(const std::string& userId, const std::string& udn) {
  if (!MayWrite(userId, "DeleteDevice")) return false;
  return m_store->Write([&](SmConnection& db) { return RemoveTree(db, udn); });
}

// Returns -1 without the right, and otherwise a count, which may be 0.
int SmRegistryQueries::DeleteDevices(const std::string& userId, const std::vector<std::string>& udns) {
  if (!MayWrite(userId, "DeleteDevices")) return -1;
  // One transaction: a failure part way leaves every device in place.
  return m_store->Write([&](SmConnection& db) {
    int removed = 0;
    // Counts the udns that removed something, not the devices removed. For R and its child A, the
    // order R, A gives 1, because A went with R, while A, R gives 2.
    for (const std::string& udn : udns) removed += RemoveTree(db, udn) ? 1 : 0;
    return removed;
  });
}

std::vector<std::pair<std::string, std::string>> SmRegistryQueries::Attributes(const std::string& udn) {
  return m_store->Read([&](SmConnection& db) {
    std::vector<std::pair<std::string, std::string>> out;
    SmStatement s(db, "SELECT name, value FROM attributes WHERE udn = ?1 ORDER BY name;");
    s.Bind(1, udn);
    while (s.Step()) out.emplace_back(s.Text(0), s.Text(1));
    return out;
  });
}

bool SmRegistryQueries::DeleteAttribute(const std::string& userId, const std::string& udn,
                                        const std::string& name) {
  if (!MayWrite(userId, "DeleteDeviceAttribute")) return false;
  return m_store->Write([&](SmConnection& db) {
    // When there was no such attribute, this returns before a number is taken, so the device does
    // not appear as changed.
    if (SmStatement(db, "DELETE FROM attributes WHERE udn = ?1 AND name = ?2;")
            .Bind(1, udn)
            .Bind(2, name)
            .Run() == 0)
      return false;
    // The removal is a change of the device, as a write is.
    const std::int64_t seq = SmRegistry::NextNumber(db);
    SmStatement(db, "UPDATE devices SET seq = ?2 WHERE udn = ?1;").Bind(1, udn).Bind(2, seq).Run();
    return true;
  });
}

// A null value asks for devices that have the attribute at all; otherwise the value must be equal.
std::vector<std::string> SmRegistryQueries::DevicesWithAttribute(const std::string& name,
                                                                 const std::string* value) {
  return m_store->Read([&](SmConnection& db) {
    std::vector<std::string> out;
    SmStatement s(db,
                  "SELECT DISTINCT udn FROM attributes WHERE name = ?1 AND (?2 IS NULL OR value = ?2)"
                  " ORDER BY udn;");
    s.Bind(1, name);
    // Left unbound, the parameter is NULL in SQLite, which makes the IS NULL branch of the query
    // true for every value.
    if (value != nullptr) s.Bind(2, *value);
    while (s.Step()) out.push_back(s.Text(0));
    return out;
  });
}

std::vector<std::pair<std::string, std::string>> SmRegistryQueries::SysConfigs() {
  return m_store->Read([&](SmConnection& db) {
    std::vector<std::pair<std::string, std::string>> out;
    SmStatement s(db, "SELECT name, value FROM sys_config ORDER BY name;");
    while (s.Step()) out.emplace_back(s.Text(0), s.Text(1));
    return out;
  });
}

std::vector<SmServiceRecord> SmRegistryQueries::Services(const std::string& udn) {
  return m_store->Read([&](SmConnection& db) {
    std::vector<SmServiceRecord> out;
    SmStatement s(db,
                  "SELECT service_id, service_type, control_url, event_url FROM services WHERE udn = ?1"
                  " ORDER BY service_id;");
    s.Bind(1, udn);
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return out;
  });
}

// These values live in columns of the service's row, so the three known names are mapped to them
// by hand. An unknown service or name returns false and leaves value as it was.
bool SmRegistryQueries::ServiceAttribute(const std::string& udn, const std::string& serviceId,
                                         const std::string& name, std::string& value) {
  for (const SmServiceRecord& service : Services(udn)) {
    if (service.id != serviceId) continue;
    if (name == "SYS_UpnpServiceType") {
      value = service.type;
    } else if (name == "SYS_UpnpControlUrl") {
      value = service.controlUrl;
    } else if (name == "SYS_UpnpEventSubUrl") {
      value = service.eventUrl;
    } else {
      return false;
    }
    return true;
  }
  return false;
}

// Finds the services through the type attribute of their devices. Removed devices drop out, since
// their attributes and services are deleted with them.
std::vector<std::string> SmRegistryQueries::ServiceTypesOf(const std::string& deviceType) {
  return m_store->Read([&](SmConnection& db) {
    std::vector<std::string> out;
    SmStatement s(db,
                  "SELECT DISTINCT s.service_type FROM services s JOIN attributes a ON a.udn = s.udn"
                  " WHERE a.name = 'SYS_UpnpDeviceType' AND a.value = ?1 ORDER BY s.service_type;");
    s.Bind(1, deviceType);
    while (s.Step()) out.push_back(s.Text(0));
    return out;
  });
}

// Overwrites an existing value, unlike PutDefaultSysConfig. An empty name is refused with the same
// false as a lacking right. No change number is taken, as these settings belong to no device.
bool SmRegistryQueries::SetSysConfig(const std::string& userId, const std::string& name,
                                     const std::string& value) {
  if (name.empty() || !MayWrite(userId, "SysCfgSet")) return false;
  m_store->Write([&](SmConnection& db) {
    SmStatement(
        db, "INSERT INTO sys_config(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2;")
        .Bind(1, name)
        .Bind(2, value)
        .Run();
  });
  return true;
}

std::vector<SmKeyRecord> SmRegistryQueries::Keys() {
  return m_store->Read([&](SmConnection& db) {
    std::vector<SmKeyRecord> out;
    SmStatement s(db, "SELECT udn, name, n_buff, e_buff, accepted FROM keys ORDER BY udn;");
    while (s.Step()) {
      SmKeyRecord record;
      record.udn = s.Text(0);
      record.name = s.Text(1);
      record.n = s.Text(2);
      record.e = s.Text(3);
      record.accepted = static_cast<int>(s.Int(4));
      out.push_back(std::move(record));
    }
    return out;
  });
}

// The two flags choose what is written, so a name can change without touching the accepted state
// and the other way round. With neither set, the call only tells whether the key exists.
bool SmRegistryQueries::ChangeKey(const std::string& userId, const std::string& udn, bool setName,
                                  const std::string& name, bool setState, int state) {
  if (!MayWrite(userId, nullptr)) return false;
  return m_store->Write([&](SmConnection& db) {
    // The existence check shares the write with the updates, which would not by themselves tell
    // that no row matched.
    SmStatement known(db, "SELECT 1 FROM keys WHERE udn = ?1;");
    known.Bind(1, udn);
    if (!known.Step()) return false;
    if (setName)
      SmStatement(db, "UPDATE keys SET name = ?2 WHERE udn = ?1;").Bind(1, udn).Bind(2, name).Run();
    if (setState) {
      SmStatement(db, "UPDATE keys SET accepted = ?2 WHERE udn = ?1;")
          .Bind(1, udn)
          .Bind(2, std::int64_t{state})
          .Run();
    }
    return true;
  });
}

bool SmRegistryQueries::DeleteKey(const std::string& userId, const std::string& udn) {
  if (!MayWrite(userId, nullptr)) return false;
  return m_store->Write([&](SmConnection& db) {
    // The row count tells a removed key from one that was not there.
    return SmStatement(db, "DELETE FROM keys WHERE udn = ?1;").Bind(1, udn).Run() > 0;
  });
}

}  // namespace sm
