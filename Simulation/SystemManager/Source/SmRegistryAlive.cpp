// SmRegistryAlive.cpp: the registry's side of device-alive reports, bye-byes and its change list.
#include "System/SmRegistry.h"

#include "System/SmStore.h"

#include <algorithm>

namespace sm {

namespace {

// Handles the reports that a root is alive or leaving, and lists which devices changed after a
// given number. While a whole tree is online, a renewal is only noted in m_renewals and reaches
// the table later in one batch; when some device is not online, it is written at once. State
// changes take a new number, while changes of time or lapse take none. The gate m_lapseGate is
// taken before m_renewalsLock.
bool IsRoot(SmConnection& db, const std::string& udn) {
  SmStatement s(db, "SELECT 1 FROM devices WHERE udn = ?1 AND root_udn = ?1;");
  s.Bind(1, udn);
  return s.Step();
}

// Sets the state of the tree of `root` where it differs, under one new
// change number; whether anything changed.
bool SetTreeState(SmConnection& db, const std::string& root, int state) {
  // Looking first keeps the sequence still when nothing differs: a second bye-bye for the same
  // tree takes no number and adds nothing to the change list.
  SmStatement differs(db, "SELECT 1 FROM devices WHERE root_udn = ?1 AND state <> ?2 LIMIT 1;");
  differs.Bind(1, root).Bind(2, std::int64_t{state});
  if (!differs.Step()) return false;
  const std::int64_t seq = SmRegistry::NextNumber(db);
  // Only rows that differ are stamped. In a tree of three with one device already offline, going
  // offline gives the new number to the other two.
  SmStatement(db, "UPDATE devices SET state = ?2, seq = ?3 WHERE root_udn = ?1 AND state <> ?2;")
      .Bind(1, root)
      .Bind(2, std::int64_t{state})
      .Bind(3, seq)
      .Run();
  return true;
}

}  // namespace

// Takes the udn of any device in a tree, not just the root's. The left join keeps the row when the
// root has no description address, so the answer is still true.
bool SmRegistry::RootOf(const std::string& udn, std::string& root, std::string& descUrl) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db,
                  "SELECT d.root_udn, a.value FROM devices d LEFT JOIN attributes a ON a.udn = d.root_udn"
                  " AND a.name = 'SYS_UpnpDevDescUrl' WHERE d.udn = ?1;");
    s.Bind(1, udn);
    if (!s.Step()) return false;
    root = s.Text(0);
    descUrl = s.Text(1);
    return true;
  });
}

// Returns false when udn is not a root on record.
bool SmRegistry::Renew(const std::string& udn, int lapseSeconds, std::int64_t now) {
  {
    // Renewals share the gate and can run side by side. The state check and the note in m_renewals
    // fall under one hold, so an exclusive holder cannot slip in between them.
    std::shared_lock<std::shared_mutex> gate(m_lapseGate);
    // -1 no root here, 1 the whole tree online (nothing but times to write).
    const int online = m_store->Read([&](SmConnection& db) {
      if (!IsRoot(db, udn)) return -1;
      SmStatement off(db, "SELECT 1 FROM devices WHERE root_udn = ?1 AND state <> ?2 LIMIT 1;");
      off.Bind(1, udn).Bind(2, std::int64_t{kOnline});
      return off.Step() ? 0 : 1;
    });
    if (online < 0) return false;
    if (online == 1) {
      // The shared gate does not keep renewals apart from each other, so the map needs its own
      // lock.
      std::lock_guard<std::mutex> lock(m_renewalsLock);
      Renewal& kept = m_renewals[udn];
      kept.lapseSeconds = lapseSeconds;
      // Reports may arrive out of order: with 1000 kept, one stamped 990 leaves 1000 in place.
      kept.at = std::max(kept.at, now);
      return true;
    }
  }
  const bool renewed = m_store->Write([&](SmConnection& db) {
    // Asked again because the gate has been released and the tree may have changed since the read.
    if (!IsRoot(db, udn)) return false;
    SmStatement(db, "UPDATE devices SET lapse_s = ?2, last_report = ?3 WHERE root_udn = ?1;")
        .Bind(1, udn)
        .Bind(2, std::int64_t{lapseSeconds})
        .Bind(3, now)
        .Run();
    // The result is not needed: true from Renew means that the root is known, not that a state
    // changed.
    SetTreeState(db, udn, kOnline);
    return true;
  });
  // An older kept renewal would otherwise bring its old lapse back at the next batch.
  if (renewed) DropRenewal(udn, now);
  return renewed;
}

// Writes times and lapses only, so a tree that went offline stays offline. An entry whose root is
// no longer on record updates no row.
void SmRegistry::PutRenewals(SmConnection& db, const Renewals& renewals) {
  for (const auto& renewal : renewals) {
    // Never back: a report written meanwhile may have come later.
    SmStatement(db,
                "UPDATE devices SET lapse_s = ?2, last_report = max(last_report, ?3) WHERE root_udn = ?1;")
        .Bind(1, renewal.first)
        .Bind(2, std::int64_t{renewal.second.lapseSeconds})
        .Bind(3, renewal.second.at)
        .Run();
  }
}

SmRegistry::Renewals SmRegistry::TakeRenewals() {
  std::lock_guard<std::mutex> lock(m_renewalsLock);
  Renewals taken;
  // Swapping empties the shared map in one step, so the caller can write to the store without
  // holding this lock.
  taken.swap(m_renewals);
  return taken;
}

// Puts back renewals that had been taken out with TakeRenewals.
void SmRegistry::KeepRenewals(Renewals renewals) {
  std::lock_guard<std::mutex> lock(m_renewalsLock);
  // insert keeps an entry that came in since.
  m_renewals.insert(renewals.begin(), renewals.end());
}

void SmRegistry::DropRenewal(const std::string& root, std::int64_t now) {
  std::lock_guard<std::mutex> lock(m_renewalsLock);
  const auto kept = m_renewals.find(root);
  // A renewal later than now is kept, since the caller's write does not cover it.
  if (kept != m_renewals.end() && kept->second.at <= now) m_renewals.erase(kept);
}

void SmRegistry::WriteRenewals() {
  WithTakenRenewals([&](const Renewals& renewals) {
    // With nothing kept, no store write is started.
    if (!renewals.empty()) m_store->Write([&](SmConnection& db) { PutRenewals(db, renewals); });
  });
}

// Only a root can say goodbye for its tree. True also comes back when the tree was offline
// already.
bool SmRegistry::ByeBye(const std::string& udn) {
  return m_store->Write([&](SmConnection& db) {
    if (!IsRoot(db, udn)) return false;
    SetTreeState(db, udn, kOffline);
    return true;
  });
}

bool SmRegistry::Owns(const std::string& root, const std::vector<SmDeviceRecord>& tree) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT root_udn FROM devices WHERE udn = ?1;");
    for (const SmDeviceRecord& device : tree) {
      s.Reset();
      s.Bind(1, device.udn);
      // A device not on record does not count against the root; only one recorded under another
      // root does. An empty tree therefore passes.
      if (s.Step() && s.Text(0) != root) return false;
    }
    return true;
  });
}

std::vector<SmRegistry::Change> SmRegistry::ChangesAfter(std::int64_t seq) {
  return m_store->Read([&](SmConnection& db) {
    std::vector<Change> changes;
    // A row holds only its latest number. A device changed at 5 and again at 8 appears once, with
    // 8, for a caller asking after 4.
    SmStatement s(db, "SELECT udn, state, seq FROM devices WHERE seq > ?1 ORDER BY seq, udn;");
    s.Bind(1, seq);
    while (s.Step()) changes.push_back({s.Text(0), static_cast<int>(s.Int(1)), s.Int(2)});
    return changes;
  });
}

// Uses up a number without stamping a row, so numbers in the change list may have gaps.
std::int64_t SmRegistry::TakeNumber() {
  return m_store->Write([](SmConnection& db) { return NextNumber(db); });
}

int SmRegistry::LapseFor(const std::string& udn, int timeout) const {
  // Lapse adds the grace again, so subtracting it here makes the tree late after m_testLapse
  // seconds in total. The result may lie under the minimum: Report would raise it, while SetLapse
  // and Renew store it as given.
  if (m_testLapse > 0 && udn != m_ownRoot) return m_testLapse - kGraceSeconds;
  return timeout < kMinLapseSeconds ? kMinLapseSeconds : timeout;
}

// Needs the udn of a root, as rows are matched by root_udn. It applies no minimum and takes no
// change number.
void SmRegistry::SetLapse(const std::string& udn, int lapseSeconds) {
  m_store->Write([&](SmConnection& db) {
    SmStatement(db, "UPDATE devices SET lapse_s = ?2 WHERE root_udn = ?1;")
        .Bind(1, udn)
        .Bind(2, std::int64_t{lapseSeconds})
        .Run();
  });
}

}  // namespace sm
