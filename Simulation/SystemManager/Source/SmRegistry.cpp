// SmRegistry.cpp: the device registry's records in the store.
#include "System/SmRegistry.h"

#include "System/SmStore.h"

#include <set>
#include <utility>
#include <vector>

namespace sm {

namespace {

// Writes device trees, their attributes and services, and configuration values to the store's
// tables, and reads them back. A number from one rising counter is stamped on the device rows that
// a report, a lapse or an attribute write touches, so a reader can ask for what came after a
// number it knows. Each number is taken inside the same store write as the rows it stamps.
// Renewals held in memory are written before lapses are judged, and once more when the registry is
// destroyed.
void PutAttribute(SmConnection& db, const std::string& udn, const std::string& name,
                  const std::string& value) {
  // A name written twice keeps one row with the later value; the conflict clause relies on udn and
  // name being unique together.
  SmStatement(db,
              "INSERT INTO attributes(udn, name, value) VALUES(?1, ?2, ?3) ON CONFLICT(udn, name) DO UPDATE "
              "SET value = ?3;")
      .Bind(1, udn)
      .Bind(2, name)
      .Bind(3, value)
      .Run();
}

}  // namespace

SmRegistry::SmRegistry(std::shared_ptr<SmStore> store) : m_store(std::move(store)) {}

SmRegistry::~SmRegistry() {
  // An exception that left a destructor would end the program, so a failing store is absorbed
  // here.
  try {
    WriteRenewals();
  } catch (...) {
    // A store that fails at the end loses the last second's renewals: the
    // devices then lapse that much early after a restart, as after a crash.
  }
}

// The first call inserts 1 and later calls add one, so three calls give 1, 2, 3. The value is
// stored as text, hence the cast before adding. Call it inside a store write, on the connection
// that then stamps the rows.
std::int64_t SmRegistry::NextNumber(SmConnection& db) {
  SmStatement(db,
              "INSERT INTO settings(name, value) VALUES('registry_seq', '1')"
              " ON CONFLICT(name) DO UPDATE SET value = CAST(value AS INTEGER) + 1;")
      .Run();
  return LastNumber(db);
}

std::int64_t SmRegistry::LastNumber(SmConnection& db) {
  SmStatement s(db, "SELECT CAST(value AS INTEGER) FROM settings WHERE name = 'registry_seq';");
  // Before the first change there is no row, and the answer 0 lies below every number NextNumber
  // gives out.
  return s.Step() ? s.Int(0) : std::int64_t{0};
}

std::int64_t SmRegistry::Sequence() {
  return m_store->Read([](SmConnection& db) { return LastNumber(db); });
}

// The first element of the tree is taken as its root, and its udn goes into root_udn of every
// device. The whole report shares one number, which is returned. A number is used even when the
// report repeats what is on record, so a repeated report shows up as a change.
std::int64_t SmRegistry::Report(const std::vector<SmDeviceRecord>& tree, int lapseSeconds, std::int64_t now) {
  // A lapse below the minimum is raised to it, so a device that announces a very short time is not
  // dropped almost at once.
  const std::int64_t lapse = lapseSeconds < kMinLapseSeconds ? kMinLapseSeconds : lapseSeconds;
  const std::int64_t changed = m_store->Write([&](SmConnection& db) {
    const std::int64_t seq = NextNumber(db);
    const std::string root = tree.empty() ? std::string() : tree.front().udn;
    for (const SmDeviceRecord& device : tree) {
      SmStatement put(db,
                      "INSERT INTO devices(udn, parent_udn, root_udn, state, lapse_s, last_report, seq)"
                      " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(udn) DO UPDATE SET parent_udn = ?2,"
                      " root_udn = ?3, state = ?4, lapse_s = ?5, last_report = ?6, seq = ?7;");
      put.Bind(1, device.udn);
      if (device.parentUdn.empty()) {
        // A device without a parent is stored with NULL, not with an empty text.
        put.BindNull(2);
      } else {
        put.Bind(2, device.parentUdn);
      }
      put.Bind(3, root).Bind(4, std::int64_t{kOnline}).Bind(5, lapse).Bind(6, now).Bind(7, seq).Run();
      // Attributes are added or replaced but not cleared first, so one that the description does
      // not name, such as an operator's, survives the report.
      for (const auto& attribute : device.attributes)
        PutAttribute(db, device.udn, attribute.first, attribute.second);
      // Services, unlike attributes, are replaced as a whole: one that the device no longer
      // describes disappears.
      SmStatement(db, "DELETE FROM services WHERE udn = ?1;").Bind(1, device.udn).Run();
      for (const SmServiceRecord& service : device.services) {
        SmStatement(db,
                    "INSERT INTO services(udn, service_id, service_type, control_url, event_url)"
                    " VALUES(?1, ?2, ?3, ?4, ?5);")
            .Bind(1, device.udn)
            .Bind(2, service.id)
            .Bind(3, service.type)
            .Bind(4, service.controlUrl)
            .Bind(5, service.eventUrl)
            .Run();
      }
    }
    // Devices the tree no longer describes stay on record, but offline.
    std::set<std::string> described;
    for (const SmDeviceRecord& device : tree) described.insert(device.udn);
    std::vector<std::string> gone;
    // Runs after the new rows are written. If R, A and B were online under R and the tree now
    // holds R and A, only B is left over and goes offline. A device that has meanwhile been
    // reported under another root carries that root and is not found here.
    SmStatement members(db, "SELECT udn FROM devices WHERE root_udn = ?1 AND state = ?2;");
    members.Bind(1, root).Bind(2, std::int64_t{kOnline});
    // The udns are collected first and updated afterwards, because the update changes the very
    // state this query selects by.
    while (members.Step()) {
      if (described.count(members.Text(0)) == 0) gone.push_back(members.Text(0));
    }
    for (const std::string& udn : gone) {
      SmStatement(db, "UPDATE devices SET state = ?2, seq = ?3 WHERE udn = ?1;")
          .Bind(1, udn)
          .Bind(2, std::int64_t{kOffline})
          .Bind(3, seq)
          .Run();
    }
    return seq;
  });
  // The report has just set lapse and time, so a kept renewal that is no newer must go; written
  // later, it would put its older lapse back.
  if (!tree.empty()) DropRenewal(tree.front().udn, now);
  return changed;
}

// Turns overdue trees offline and returns how many devices changed.
int SmRegistry::Lapse(std::int64_t now) {
  return WithTakenRenewals([&](const Renewals& renewals) {
    return m_store->Write([&](SmConnection& db) {
      // Must come before the query: a root renewed only in memory still has its old time in the
      // table and would be counted as late.
      PutRenewals(db, renewals);
      // A root's time decides for its whole tree.
      SmStatement late(
          db,
          "SELECT count(*) FROM devices WHERE state = ?1 AND root_udn IN (SELECT udn FROM devices"
          " WHERE udn = root_udn AND last_report + lapse_s + ?2 < ?3);");
      late.Bind(1, std::int64_t{kOnline}).Bind(2, std::int64_t{kGraceSeconds}).Bind(3, now);
      // Leaves before a number is taken, so a round that finds nothing late does not move the
      // sequence.
      if (!late.Step() || late.Int(0) == 0) return 0;
      const std::int64_t seq = NextNumber(db);
      // Repeats the condition of the count above; the two must stay alike, or a number is used for
      // no row or rows are missed.
      return SmStatement(
                 db,
                 "UPDATE devices SET state = ?1, seq = ?2 WHERE state = ?3 AND root_udn IN (SELECT udn FROM"
                 " devices WHERE udn = root_udn AND last_report + lapse_s + ?4 < ?5);")
          .Bind(1, std::int64_t{kOffline})
          .Bind(2, seq)
          .Bind(3, std::int64_t{kOnline})
          .Bind(4, std::int64_t{kGraceSeconds})
          .Bind(5, now)
          .Run();
    });
  });
}

// Returns false and leaves state untouched when the udn is not on record.
bool SmRegistry::StateOf(const std::string& udn, int& state) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT state FROM devices WHERE udn = ?1;");
    s.Bind(1, udn);
    if (!s.Step()) return false;
    state = static_cast<int>(s.Int(0));
    return true;
  });
}

bool SmRegistry::Attribute(const std::string& udn, const std::string& name, std::string& value) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT value FROM attributes WHERE udn = ?1 AND name = ?2;");
    s.Bind(1, udn).Bind(2, name);
    if (!s.Step()) return false;
    value = s.Text(0);
    return true;
  });
}

bool SmRegistry::SysConfig(const std::string& name, std::string& value) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT value FROM sys_config WHERE name = ?1;");
    s.Bind(1, name);
    if (!s.Step()) return false;
    value = s.Text(0);
    return true;
  });
}

// The result follows the order of names and leaves out those without a value, so it can be shorter
// than the request; pair by name, not by position.
std::vector<std::pair<std::string, std::string>> SmRegistry::SysConfigs(
    const std::vector<std::string>& names) {
  return m_store->Read([&](SmConnection& db) {
    std::vector<std::pair<std::string, std::string>> values;
    SmStatement s(db, "SELECT value FROM sys_config WHERE name = ?1;");
    for (const std::string& name : names) {
      // One statement serves all names, and it must be reset before it can take a new binding.
      s.Reset();
      s.Bind(1, name);
      if (s.Step()) values.emplace_back(name, s.Text(0));
    }
    return values;
  });
}

// False means either that the user lacks the right or that the device is not on record; nothing is
// written in both cases.
bool SmRegistry::SetAttribute(const std::string& userId, const std::string& udn, const std::string& name,
                              const std::string& value, const std::string& token) {
  if (!m_rights.MayWrite(userId, token)) return false;
  return m_store->Write([&](SmConnection& db) {
    SmStatement known(db, "SELECT 1 FROM devices WHERE udn = ?1;");
    known.Bind(1, udn);
    if (!known.Step()) return false;
    const std::int64_t seq = NextNumber(db);
    PutAttribute(db, udn, name, value);
    // Stamping the device row is what makes an attribute write visible to readers of the change
    // list.
    SmStatement(db, "UPDATE devices SET seq = ?2 WHERE udn = ?1;").Bind(1, udn).Bind(2, seq).Run();
    return true;
  });
}

// Checks no user right and also accepts a udn that has not reported yet.
void SmRegistry::PutOperatorAttribute(const std::string& udn, const std::string& name,
                                      const std::string& value) {
  m_store->Write([&](SmConnection& db) {
    const std::int64_t seq = NextNumber(db);
    // An unknown device gets a placeholder row: offline, its own root, last report 0. For a known
    // device only seq changes, so its state and place in a tree stay. A later Report fills in the
    // real values, and the attribute remains.
    SmStatement(db,
                "INSERT INTO devices(udn, parent_udn, root_udn, state, lapse_s, last_report, seq)"
                " VALUES(?1, NULL, ?1, ?2, ?3, 0, ?4) ON CONFLICT(udn) DO UPDATE SET seq = ?4;")
        .Bind(1, udn)
        .Bind(2, std::int64_t{kOffline})
        .Bind(3, std::int64_t{kMinLapseSeconds})
        .Bind(4, seq)
        .Run();
    PutAttribute(db, udn, name, value);
    return true;
  });
}

// Returns true only when the default was written; a value already there is kept, whatever it is.
bool SmRegistry::PutDefaultSysConfig(const std::string& name, const std::string& value) {
  return m_store->Write([&](SmConnection& db) {
    SmStatement s(db, "SELECT 1 FROM sys_config WHERE name = ?1;");
    s.Bind(1, name);
    if (s.Step()) return false;
    SmStatement(db, "INSERT INTO sys_config(name, value) VALUES(?1, ?2);").Bind(1, name).Bind(2, value).Run();
    return true;
  });
}

}  // namespace sm
