// SmKeyStore.cpp: device keys and the key-registration window.
#include "System/SmKeyStore.h"

#include "System/SmStore.h"
#include "System/ZtOS.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace sm {

namespace {

// Keeps device keys and registration settings in the SmStore database and decides what becomes of
// a key that a device sends in. Register is the device's way in and applies the window, per-peer
// and pending limits in one write transaction; SetKey is the way for a user with write rights and
// passes by those limits. The window's state and count are settings and outlast a restart, while
// the per-peer counts live in m_peers under m_countLock and start empty with a new object. Code
// that needs both takes the transaction first and the lock inside it; the other order could
// deadlock.
void SetSetting(SmConnection& db, const char* name, const std::string& value) {
  SmStatement(db,
              "INSERT INTO settings(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2;")
      .Bind(1, std::string(name))
      .Bind(2, value)
      .Run();
}

// Empty, over-long or partly numeric text gives the fallback, 12x for example. With at most nine
// characters the largest value is 999999999, which fits an int, so the cast loses nothing.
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

// An absent setting and one stored as empty text both come back as an empty string, which ToInt
// turns into its fallback.
std::string SmKeyStore::Setting(const char* name) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT value FROM settings WHERE name = ?1;");
    s.Bind(1, std::string(name));
    return s.Step() ? s.Text(0) : std::string();
  });
}

bool SmKeyStore::WindowOpen() { return Setting("key_window") == "1"; }

void SmKeyStore::SetWindowOpen(bool open) {
  m_store->Write([&](SmConnection& db) {
    SetSetting(db, "key_window", open ? "1" : "0");
    // Closing keeps the counts. They are cleared by the next opening, and opening a window that is
    // already open clears them as well.
    if (!open) return;
    // A new window: its own count of keys, from every peer.
    SetSetting(db, "key_window_taken", "0");
    std::lock_guard<std::mutex> lock(m_countLock);
    m_peers.clear();
    m_windowFullLogged = false;
  });
}

int SmKeyStore::MaxPending() { return ToInt(Setting("key_max_pending"), kDefaultMaxPending); }

// A negative count is stored as 0, which leaves no pending places: Register then refuses an
// unknown device while the window is closed.
void SmKeyStore::SetMaxPending(int count) {
  m_store->Write(
      [&](SmConnection& db) { SetSetting(db, "key_max_pending", std::to_string(count < 0 ? 0 : count)); });
}

int SmKeyStore::SecurityMode() { return ToInt(Setting("security_mode"), kDefaultSecurityMode); }

// Returns false and leaves the caller's record untouched when no row has the UDN.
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
  // Reads into a local first, so the caller's record is not filled with a pending key when the
  // answer is false.
  if (!Find(udn, found) || found.accepted != SmKeyRecord::kAccepted) return false;
  record = found;
  return true;
}

// Stores the key as accepted at once, replacing one already held, which Register refuses to do for
// an accepted device. An existing row keeps its name, since the update does not touch that column.
bool SmKeyStore::SetKey(const std::string& userId, const std::string& udn, const std::string& n,
                        const std::string& e) {
  if (!m_rights.MayWrite(userId)) return false;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  m_store->Write([&](SmConnection& db) {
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
                                         const std::string& n, const std::string& e,
                                         const std::string& peer) {
  // The check and the write in one transaction: two registrations at once
  // cannot both take the last pending place.
  return m_store->Write([&](SmConnection& db) {
    SmStatement window(db, "SELECT value FROM settings WHERE name = 'key_window';");
    const bool open = window.Step() && window.Text(0) == "1";
    SmStatement held(db, "SELECT n_buff, e_buff, accepted FROM keys WHERE udn = ?1;");
    held.Bind(1, udn);
    const bool known = held.Step();
    // An accepted device that repeats its key gets kAccepted with nothing written or counted. A
    // different key is refused, so registering again cannot replace an accepted one. The
    // comparison is of the Base64 text, not of decoded bytes.
    if (known && held.Int(2) == SmKeyRecord::kAccepted) {
      return held.Text(0) == n && held.Text(1) == e ? Outcome::kAccepted : Outcome::kRefused;
    }
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const int state = open ? SmKeyRecord::kAccepted : SmKeyRecord::kPending;
    // Held until the callback returns, so the peer's count and the log flags cannot change between
    // check and increment, and fromPeer stays valid.
    std::lock_guard<std::mutex> lock(m_countLock);
    PeerCount* fromPeer = nullptr;
    // An unknown device counts against its peer whether the window is open or closed; a known one,
    // or a call without a peer, does not.
    if (!known && !peer.empty()) {
      SmStatement max(db, "SELECT value FROM settings WHERE name = 'key_peer_max';");
      const int limit = max.Step() ? ToInt(max.Text(0), kDefaultPeerMax) : kDefaultPeerMax;
      const auto found = m_peers.find(peer);
      if (found != m_peers.end() && found->second.keys >= limit) {
        // The flag limits this to one log line per peer until the window is next opened, however
        // many registrations follow.
        if (!found->second.logged) {
          found->second.logged = true;
          ZtOS::ZtWriteLog(4,
                           "SystemManager: %s registered %d new device keys in this window; its further ones "
                           "(first %s) are refused",
                           peer.c_str(), found->second.keys, udn.c_str());
        }
        return Outcome::kRefused;
      }
      fromPeer = found != m_peers.end() ? &found->second : nullptr;
    }
    int taken = 0;
    if (open) {
      SmStatement max(db, "SELECT value FROM settings WHERE name = 'key_window_max';");
      const int limit = max.Step() ? ToInt(max.Text(0), kDefaultWindowMax) : kDefaultWindowMax;
      SmStatement count(db, "SELECT value FROM settings WHERE name = 'key_window_taken';");
      taken = count.Step() ? ToInt(count.Text(0), 0) : 0;
      // With a limit of 3 and 2 taken, this key is written and the count becomes 3; the next one
      // finds 3 >= 3 and is refused. A pending device that is accepted now takes a place too.
      if (taken >= limit) {
        if (!m_windowFullLogged) {
          m_windowFullLogged = true;
          ZtOS::ZtWriteLog(4,
                           "SystemManager: the key registration window accepted its %d keys; further ones "
                           "(first %s from %s) are refused until it opens again",
                           taken, udn.c_str(), peer.empty() ? "no address" : peer.c_str());
        }
        return Outcome::kRefused;
      }
    }
    // A device already pending may register again when the pending places are full: it overwrites
    // its own row and takes no new place.
    if (!known && !open) {
      SmStatement max(db, "SELECT value FROM settings WHERE name = 'key_max_pending';");
      const int limit = max.Step() ? ToInt(max.Text(0), kDefaultMaxPending) : kDefaultMaxPending;
      // The literal 1 here and in SetKey's statement has to stay equal to SmKeyRecord::kAccepted.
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
    if (open) SetSetting(db, "key_window_taken", std::to_string(taken + 1));
    // Counted once the record is written: a failed write takes no place.
    if (!known && !peer.empty()) {
      // The map entry is made here, so a first registration that was refused leaves nothing in
      // m_peers.
      if (fromPeer == nullptr) fromPeer = &m_peers[peer];
      ++fromPeer->keys;
    }
    return open ? Outcome::kAccepted : Outcome::kPending;
  });
}

}  // namespace sm
