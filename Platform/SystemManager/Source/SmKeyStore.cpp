// SmKeyStore.cpp: device keys and the key-registration window.
#include "System/SmKeyStore.h"

#include "System/SmStore.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace sm {

namespace {

// Keeps device public keys and the settings of the registration window in the store's SQL tables,
// each access running as a callback inside the store's Read or Write. Register takes a device's
// own key: an open window accepts it at once, a closed one leaves it pending up to a limit. SetKey
// takes a key from a permitted user and bypasses both window and limit. Settings are held as text,
// so numbers pass through ToInt with a default.
void SetSetting(SmConnection& db, const char* name, const std::string& value) {
  SmStatement(db,
              "INSERT INTO settings(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2;")
      .Bind(1, std::string(name))
      .Bind(2, value)
      .Run();
}

// Nine characters at most keep the value within a 32-bit int. strtol stops at the first character
// it cannot use, so "12x" leaves end on the x and gives the fallback, while "12" reaches the
// terminator and gives 12.
int ToInt(const std::string& text, int fallback) {
  if (text.empty() || text.size() > 9) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0' ? static_cast<int>(value) : fallback;
}

}  // namespace

SmKeyStore::SmKeyStore(std::shared_ptr<SmStore> store) : m_store(std::move(store)) {
  // Only a first start finds no window setting: it opens then.
  m_store->Write([](SmConnection& db) {
    SmStatement(db, "INSERT OR IGNORE INTO settings(name, value) VALUES('key_window', '1');").Run();
  });
}

std::string SmKeyStore::Setting(const char* name) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT value FROM settings WHERE name = ?1;");
    s.Bind(1, std::string(name));
    return s.Step() ? s.Text(0) : std::string();
  });
}

bool SmKeyStore::WindowOpen() { return Setting("key_window") == "1"; }

void SmKeyStore::SetWindowOpen(bool open) {
  m_store->Write([&](SmConnection& db) { SetSetting(db, "key_window", open ? "1" : "0"); });
}

int SmKeyStore::MaxPending() { return ToInt(Setting("key_max_pending"), kDefaultMaxPending); }

// A negative count is stored as 0. With 0, Register refuses each unknown device while the window
// is closed, since even an empty pending list satisfies 0 >= 0.
void SmKeyStore::SetMaxPending(int count) {
  m_store->Write(
      [&](SmConnection& db) { SetSetting(db, "key_max_pending", std::to_string(count < 0 ? 0 : count)); });
}

int SmKeyStore::SecurityMode() { return ToInt(Setting("security_mode"), kDefaultSecurityMode); }

bool SmKeyStore::Find(const std::string& udn, SmKeyRecord& record) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT udn, name, n_buff, e_buff, accepted FROM keys WHERE udn = ?1;");
    s.Bind(1, udn);
    if (!s.Step()) return false;
    record.udn = s.Text(0);
    record.name = s.Text(1);
    record.n = s.Text(2);
    record.e = s.Text(3);
    record.accepted = static_cast<int>(s.Int(4));
    return true;
  });
}

bool SmKeyStore::FindAccepted(const std::string& udn, SmKeyRecord& record) {
  SmKeyRecord found;
  // Reads into a local first, so a key that is still pending leaves the caller's record untouched.
  if (!Find(udn, found) || found.accepted != SmKeyRecord::kAccepted) return false;
  record = found;
  return true;
}

bool SmKeyStore::SetKey(const std::string& userId, const std::string& udn, const std::string& n,
                        const std::string& e) {
  if (!m_rights.MayWrite(userId)) return false;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  m_store->Write([&](SmConnection& db) {
    // The conflict branch leaves name out, so a device that registered with one keeps it when its
    // key is replaced.
    SmStatement(db,
                "INSERT INTO keys(udn, n_buff, e_buff, accepted, registered) VALUES(?1, ?2, ?3, 1, ?4)"
                " ON CONFLICT(udn) DO UPDATE SET n_buff = ?2, e_buff = ?3, accepted = 1, registered = ?4;")
        .Bind(1, udn)
        .Bind(2, n)
        .Bind(3, e)
        .Bind(4, now)
        .Run();
  });
  return true;
}

SmKeyStore::Outcome SmKeyStore::Register(const std::string& udn, const std::string& name,
                                         const std::string& n, const std::string& e) {
  // The check and the write in one transaction: two registrations at once
  // cannot both take the last pending place.
  return m_store->Write([&](SmConnection& db) {
    // Reads the setting on this connection rather than through WindowOpen, so that it belongs to
    // the same transaction as the write.
    SmStatement window(db, "SELECT value FROM settings WHERE name = 'key_window';");
    const bool open = window.Step() && window.Text(0) == "1";
    SmStatement held(db, "SELECT n_buff, e_buff, accepted FROM keys WHERE udn = ?1;");
    held.Bind(1, udn);
    const bool known = held.Step();
    // An accepted key is not replaced here: the same n and e give kAccepted with no write, and a
    // difference in either gives kRefused.
    if (known && held.Int(2) == SmKeyRecord::kAccepted) {
      return held.Text(0) == n && held.Text(1) == e ? Outcome::kAccepted : Outcome::kRefused;
    }
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const int state = open ? SmKeyRecord::kAccepted : SmKeyRecord::kPending;
    // Only a device new to the table takes up a place; one already pending updates its own row.
    // With a limit of 3, a new device that finds 2 pending rows becomes the third, and one that
    // finds 3 is refused.
    if (!known && !open) {
      SmStatement max(db, "SELECT value FROM settings WHERE name = 'key_max_pending';");
      const int limit = max.Step() ? ToInt(max.Text(0), kDefaultMaxPending) : kDefaultMaxPending;
      SmStatement count(db, "SELECT count(*) FROM keys WHERE accepted != 1;");
      if (count.Step() && count.Int(0) >= limit) return Outcome::kRefused;
    }
    SmStatement(
        db,
        "INSERT INTO keys(udn, name, n_buff, e_buff, accepted, registered) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
        " ON CONFLICT(udn) DO UPDATE SET name = ?2, n_buff = ?3, e_buff = ?4, accepted = ?5, registered = "
        "?6;")
        .Bind(1, udn)
        .Bind(2, name)
        .Bind(3, n)
        .Bind(4, e)
        .Bind(5, static_cast<std::int64_t>(state))
        .Bind(6, now)
        .Run();
    return open ? Outcome::kAccepted : Outcome::kPending;
  });
}

}  // namespace sm
