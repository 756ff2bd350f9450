// SmUsers.cpp: the system manager's users, roles, passwords, logins and access checks.
#include "System/SmUsers.h"

#include "System/Base64.h"
#include "System/RkThrow.h"
#include "System/SmDecimal.h"
#include "System/SmStore.h"
#include "System/ZtOS.h"

#include <gcrypt.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <regex.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sm {

namespace {

constexpr const char* kMsgSm = "System/MsgSystemManager";
constexpr const char* kSrc = "Source/SmUsers";
constexpr const char* kAdminName = "admin";
constexpr int kInitialPasswordChars = 20;
// A login's use is written back at most this often: checks must stay reads.
constexpr std::int64_t kUseGranularitySeconds = 60;
// Bounds OpenLogin's search: a draw of zero and an id already in use each spend one try, and after
// the eighth it throws.
constexpr int kLoginIdTries = 8;

// Throws, so nothing after a call to it runs: CreateUser, for instance, relies on this to leave
// before it decodes the password or touches the store. `what` names the refused action and `line`
// the place of the call.
[[noreturn]] void Refuse(const char* what, unsigned line) {
  RkThrow<0x13008538>(-3, kMsgSm, line, kSrc, what);
}

// Checks that the process has already initialised libgcrypt; it does not do so itself. Methods of
// SmUsers that hash or draw random bytes call it first. SmLoginThrottle hashes names without this
// check, so code that uses the throttle directly must have initialised the library before.
void RequireGcrypt(unsigned line) {
  if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
    RkThrow<0x23008535>(-1, kMsgSm, line, kSrc, "SmUsers", "libgcrypt is not initialised");
  }
}

// Two lower-case digits per byte, high half first: the bytes 0x0A, 0xF3 give "0af3".
// PasswordMatches compares hashes as this text, so a change of case or width would make stored
// hashes stop matching.
std::string Hex(const unsigned char* bytes, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

// The password bytes a Base64 "data" stands for; false for a bad text.
bool Decode(const std::string& data, std::vector<unsigned char>& bytes) {
  unsigned char* out = nullptr;
  int length = 0;
  // A result of 1 is success. The decoder hands over an array that this function must free with
  // delete[], which is why the bytes are copied into the vector first.
  if (Base64::Decode(data.c_str(), static_cast<unsigned>(data.size()), &out, &length) != 1) return false;
  bytes.assign(out, out + length);
  delete[] out;
  return true;
}

// PBKDF2 with SHA-256 over the password, where `cost` is the iteration count. The salt arrives as
// the hex text the passwords table holds and is turned back into bytes: "0a1f" becomes 0x0A, 0x1F.
// An odd last digit is ignored, and std::stoi throws if a pair does not begin with a hex digit.
std::string Derive(const std::vector<unsigned char>& password, const std::string& saltHex, int cost) {
  std::vector<unsigned char> salt;
  for (std::size_t i = 0; i + 1 < saltHex.size(); i += 2) {
    salt.push_back(static_cast<unsigned char>(std::stoi(saltHex.substr(i, 2), nullptr, 16)));
  }
  unsigned char out[SmUsers::kHashBytes] = {};
  // An empty password still derives: libgcrypt wants a non-null buffer.
  static const unsigned char kNone = 0;
  const gcry_error_t rc = gcry_kdf_derive(password.empty() ? &kNone : password.data(), password.size(),
                                          GCRY_KDF_PBKDF2, GCRY_MD_SHA256, salt.data(), salt.size(),
                                          static_cast<unsigned long>(cost), sizeof out, out);
  if (rc != 0) RkThrow<0x23008535>(-1, kMsgSm, __LINE__, kSrc, "gcry_kdf_derive", gcry_strerror(rc));
  return Hex(out, sizeof out);
}

// Looks at all bytes even after a difference, collecting the differing bits in `diff`, so the time
// taken does not show how much of a hash was right. Returning early on unequal lengths gives away
// no content.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Draws a new salt on each call, so the same password stored for two types gives two different
// hashes. The cost is kept in the row beside the hash, which lets PasswordMatches go on checking
// older rows after the configured cost changes. It runs on the caller's connection, inside the
// caller's Write.
void StorePassword(SmConnection& db, std::int64_t user, int type, const std::vector<unsigned char>& password,
                   int cost) {
  unsigned char salt[SmUsers::kSaltBytes];
  gcry_randomize(salt, sizeof salt, GCRY_STRONG_RANDOM);
  const std::string saltHex = Hex(salt, sizeof salt);
  SmStatement(db,
              "INSERT OR REPLACE INTO passwords(user_id, type, salt, hash, cost) VALUES(?1, ?2, ?3, ?4, ?5);")
      .Bind(1, user)
      .Bind(2, static_cast<std::int64_t>(type))
      .Bind(3, saltHex)
      .Bind(4, Derive(password, saltHex, cost))
      .Bind(5, static_cast<std::int64_t>(cost))
      .Run();
}

// The longest part of a user name a log line shows.
constexpr std::size_t kShownNameChars = 64;
// Doubling stops well before the delay's type overflows; the ceiling cuts it anyway.
constexpr int kMaxDoublings = 20;

// A user name as a log line may show it: printable ASCII only (a request's
// name is the peer's text), the quote escaped, cut to a bounded length.
std::string Shown(const std::string& name) {
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The limit counts characters of the name, not of the result: escapes can double the 64, and
    // "..." comes on top.
    if (i == kShownNameChars) {
      text += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += static_cast<char>(c);
    } else {
      // Works byte by byte, so a line break becomes one '?' and a two-byte UTF-8 letter becomes
      // two. No name can therefore start a log line of its own.
      text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
  }
  return text;
}

// A user name as a key of bounded size: a request's name may be as long as
// the SDK lets a body be.
std::string NameKey(const std::string& name) {
  unsigned char digest[32];
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest, name.data(), name.size());
  return Hex(digest, sizeof digest);
}

// The throttle's default clock. It does not jump when the system time is set, so a correction of
// the date neither ends a quiet period early nor stretches it.
std::int64_t SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Takes SteadySeconds when no clock is given, then brings the options into the ranges the other
// methods count on, such as a shift of a non-negative delay in Delay.
SmLoginThrottle::SmLoginThrottle(SmLoginThrottleOptions options, std::function<std::int64_t()> clock)
    : m_options(options), m_clock(clock ? std::move(clock) : SteadySeconds) {
  if (m_options.pairFailures < 0) m_options.pairFailures = 0;
  if (m_options.peerFailures < 0) m_options.peerFailures = 0;
  if (m_options.userFailures < 0) m_options.userFailures = 0;
  if (m_options.firstDelayMs < 0) m_options.firstDelayMs = 0;
  // Has to follow the clamp of firstDelayMs: the ceiling is raised to the corrected first delay,
  // so the first late answer is never cut below it.
  if (m_options.maxDelayMs < m_options.firstDelayMs) m_options.maxDelayMs = m_options.firstDelayMs;
  // With zero here, any count without an attempt under way would be quiet at once, and no failure
  // would be remembered.
  if (m_options.quietSeconds < 1) m_options.quietSeconds = 1;
  if (m_options.maxTracked < 1) m_options.maxTracked = 1;
}

// `user` is the fixed-length digest from NameKey, not the name itself. The last 64 characters are
// therefore the user part whatever the peer text holds, and two different pairs cannot share a
// key.
std::string SmLoginThrottle::PairKey(const std::string& user, const std::string& peer) {
  return peer + " " + user;
}

// Gets or creates the count for a key; the caller holds m_lock. The reference stays good until the
// entry is erased, and another Find on the same table may do that, so callers look up once per
// table and keep the three references side by side.
SmLoginThrottle::Count& SmLoginThrottle::Find(Table& table, const std::string& key, std::int64_t now) {
  const auto quiet = [&](const Count& count) {
    return count.busy == 0 && now - count.last >= m_options.quietSeconds;
  };
  const auto found = table.find(key);
  if (found != table.end()) {
    // A count that has been quiet long enough starts over as a whole, including its `logged` flag,
    // so a later series of failures is logged again.
    if (quiet(found->second)) found->second = Count();
    return found->second;
  }
  // Old entries are swept only when a new key meets a full table, so ordinary lookups do not scan.
  // If all entries have attempts under way, nothing can be removed and the table grows past
  // maxTracked for a time.
  if (table.size() >= m_options.maxTracked) {
    for (auto it = table.begin(); it != table.end();)
      it = quiet(it->second) ? table.erase(it) : std::next(it);
  }
  if (table.size() >= m_options.maxTracked) {
    // The count quiet the longest goes; one under way stays, so that its
    // end finds it.
    auto oldest = table.end();
    for (auto it = table.begin(); it != table.end(); ++it) {
      if (it->second.busy == 0 && (oldest == table.end() || it->second.last < oldest->second.last))
        oldest = it;
    }
    if (oldest != table.end()) table.erase(oldest);
  }
  return table[key];
}

// Attempts under way count like failures, so starting many at once does not get round the limit.
// With free = 3 and a first delay of 500 ms, three seen give 500, four give 1000 and five give
// 2000, up to maxDelayMs.
int SmLoginThrottle::Delay(const Count& count, int free) const {
  const int seen = count.failures + count.busy;
  if (seen < free) return 0;
  const int doublings = seen - free < kMaxDoublings ? seen - free : kMaxDoublings;
  // Widened to 64 bits before the shift: the largest int moved by 20 places stays below 2^51, so
  // the comparison with the ceiling sees the true value.
  const std::int64_t delay = static_cast<std::int64_t>(m_options.firstDelayMs) << doublings;
  return static_cast<int>(delay < m_options.maxDelayMs ? delay : m_options.maxDelayMs);
}

// The longest of the delays applies; they are not added up. If the peer's count asks for 1000 ms
// and the user's for 4000, a pair without failures waits 1000, and after its first failure 4000.
// The caller holds m_lock.
int SmLoginThrottle::DelayLocked(const Count& pair, const Count& peer, const Count& user) const {
  int delay = Delay(pair, m_options.pairFailures);
  const int byPeer = Delay(peer, m_options.peerFailures);
  if (byPeer > delay) delay = byPeer;
  // Guesses from elsewhere never slow a pair that has not failed itself.
  if (pair.failures > 0) {
    const int byUser = Delay(user, m_options.userFailures);
    if (byUser > delay) delay = byUser;
  }
  return delay;
}

// Opens an attempt, before the password is looked at. Unless it comes back refused, the three
// counts are marked busy and the caller owes exactly one End or Abandon; without that they would
// stay busy, never turn quiet and keep adding to the delay.
SmLoginThrottle::Attempt SmLoginThrottle::Begin(const std::string& user, const std::string& peer) {
  Attempt attempt;
  attempt.user = NameKey(user);
  attempt.shown = Shown(user);
  attempt.peer = peer;
  std::lock_guard<std::mutex> lock(m_lock);
  const std::int64_t now = m_clock();
  Count& pair = Find(m_pairs, PairKey(attempt.user, peer), now);
  Count& byPeer = Find(m_peers, peer, now);
  Count& byUser = Find(m_users, attempt.user, now);
  // Worked out before this attempt is marked busy, so an attempt does not add to its own delay.
  attempt.delayMs = DelayLocked(pair, byPeer, byUser);
  // When a wait is due, the pair and the peer get one attempt at a time; otherwise parallel
  // attempts would all sit out their delays together. The user's own busy count is left out of
  // this test, so a login under way from another peer does not cause a refusal.
  if (attempt.delayMs > 0 && (pair.busy > 0 || byPeer.busy > 0)) {
    // Answered at once, and counted: it adds to the wait of the next.
    attempt.refused = true;
    attempt.delayMs = 0;
    // The refused attempt is settled here as a failure. It never becomes busy, and for that reason
    // Finish ignores it.
    Failed(attempt, pair, byPeer, byUser, now);
    return attempt;
  }
  for (Count* count : {&pair, &byPeer, &byUser}) ++count->busy;
  return attempt;
}

void SmLoginThrottle::End(const Attempt& attempt, bool succeeded) { Finish(attempt, succeeded ? 1 : 0); }

// Gives back the busy marks and counts neither a success nor a failure.
void SmLoginThrottle::Abandon(const Attempt& attempt) { Finish(attempt, -1); }

// The common end of an attempt: outcome 1 is a success, 0 a failure and -1 neither. It looks the
// counts up again because m_lock was released while the password was being checked; Find does not
// drop busy counts, so the ones Begin marked are still there.
void SmLoginThrottle::Finish(const Attempt& attempt, int outcome) {
  if (attempt.refused) return;
  std::lock_guard<std::mutex> lock(m_lock);
  const std::int64_t now = m_clock();
  const std::string pairKey = PairKey(attempt.user, attempt.peer);
  Count& pair = Find(m_pairs, pairKey, now);
  Count& byPeer = Find(m_peers, attempt.peer, now);
  Count& byUser = Find(m_users, attempt.user, now);
  for (Count* count : {&pair, &byPeer, &byUser}) {
    if (count->busy > 0) --count->busy;
  }
  // A success forgets the pair's failures, but only once no other attempt of that pair is under
  // way, since that one still needs its count. The peer's and the user's failures stay until they
  // go quiet, so one good login does not wipe out the guesses made on other names.
  if (outcome == 0) {
    Failed(attempt, pair, byPeer, byUser, now);
  } else if (outcome > 0 && pair.busy == 0) {
    m_pairs.erase(pairKey);
  }
}

// Adds the failure to all three counts and restarts their quiet periods. Each count logs once, on
// reaching its own limit, and then stays silent until it is replaced or erased, so a long run of
// failures does not flood the log. The caller holds m_lock.
void SmLoginThrottle::Failed(const Attempt& attempt, Count& pair, Count& byPeer, Count& byUser,
                             std::int64_t now) {
  for (Count* count : {&pair, &byPeer, &byUser}) {
    ++count->failures;
    count->last = now;
  }
  const char* peerText = attempt.peer.c_str();
  const char* name = attempt.shown.c_str();
  if (!pair.logged && pair.failures >= m_options.pairFailures) {
    pair.logged = true;
    ZtOS::ZtWriteLog(
        4, "SystemManager: %d failed logins as \"%s\" from %s; its further attempts are answered late",
        pair.failures, name, peerText);
  }
  if (!byPeer.logged && byPeer.failures >= m_options.peerFailures) {
    byPeer.logged = true;
    ZtOS::ZtWriteLog(4,
                     "SystemManager: %d failed logins from %s, the last as \"%s\"; its further attempts are "
                     "answered late",
                     byPeer.failures, peerText, name);
  }
  if (!byUser.logged && byUser.failures >= m_options.userFailures) {
    byUser.logged = true;
    ZtOS::ZtWriteLog(4,
                     "SystemManager: %d failed logins as \"%s\", the last from %s; further failing attempts "
                     "as it are answered late",
                     byUser.failures, name, peerText);
  }
}

// Tells the delay the next attempt would get. `user` must be in the form Login gives to Begin: the
// name, or "#" and the number for a database id, such as "#7". Counts gone quiet are read as empty
// ones but left in place.
int SmLoginThrottle::DelayFor(const std::string& user, const std::string& peer) {
  const std::string key = NameKey(user);
  std::lock_guard<std::mutex> lock(m_lock);
  const std::int64_t now = m_clock();
  // A look only: nothing is added or forgotten.
  const auto peek = [&](const Table& table, const std::string& name) {
    const auto found = table.find(name);
    const bool live =
        found != table.end() && (found->second.busy > 0 || now - found->second.last < m_options.quietSeconds);
    return live ? found->second : Count();
  };
  return DelayLocked(peek(m_pairs, PairKey(key, peer)), peek(m_peers, peer), peek(m_users, key));
}

// Adds up three tables that are each held to maxTracked separately, so the sum can reach three
// times that option.
std::size_t SmLoginThrottle::Tracked() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pairs.size() + m_peers.size() + m_users.size();
}

// Owns one compiled regular expression and frees it with regfree. Copying is ruled out because two
// objects would then free the same pattern; sharing goes through shared_ptr instead.
struct SmUsers::Filter {
  regex_t compiled{};
  Filter() = default;
  ~Filter() { regfree(&compiled); }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;
};

std::string SmUsers::WriteToken(const std::string& serviceType, const std::string& action) {
  return "urn:schemas-varno-com#action#SystemManagerDevice#" + serviceType + "#" + action;
}

// The throttle is built from m_options, because `options` has already been moved from. Members are
// initialised in the order the class declares them, so m_options has to stay declared ahead of
// m_throttle. A clock given in the options serves both the logins and the throttle.
SmUsers::SmUsers(std::shared_ptr<SmStore> store, SmUsersOptions options)
    : m_store(std::move(store)),
      m_options(std::move(options)),
      m_throttle(m_options.throttle, m_options.clock) {
  // PBKDF2 needs at least one iteration, and this value goes to Derive unchecked.
  if (m_options.cost < 1) m_options.cost = 1;
}

// Defaults to the system clock, unlike the throttle: login times are kept in the store and must
// still mean something after a restart, while the throttle's counts live in memory.
std::int64_t SmUsers::Now() const {
  if (m_options.clock) return m_options.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Creates the first administrator with a random password and leaves that password in
// `passwordFile`. It returns false and changes nothing if there is any user already, and true once
// the account is made. An existing file at that path makes it throw before a user is created,
// because of O_EXCL.
bool SmUsers::SeedAdmin(const std::string& passwordFile) {
  RequireGcrypt(__LINE__);
  const bool any =
      m_store->Read([](SmConnection& db) { return SmStatement(db, "SELECT 1 FROM users;").Step(); });
  if (any) return false;
  // The alphabet leaves out I, O, l, 0 and 1, which are easily confused when the password is
  // copied by hand.
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  unsigned char random[kInitialPasswordChars];
  gcry_randomize(random, sizeof random, GCRY_STRONG_RANDOM);
  std::string password;
  // `sizeof` counts the terminating null, so one is taken off; otherwise that null could be picked
  // as a character.
  for (unsigned char b : random) password += kAlphabet[b % (sizeof kAlphabet - 1)];
  // The file first: a password nobody can read would lock the installation out.
  const int fd = ::open(passwordFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) RkThrow<0x23008534>(-1, kMsgSm, __LINE__, kSrc, passwordFile.c_str(), "cannot be created");
  const std::string line = password + "\n";
  // A partial write counts as a failure as well, since the file would then hold only part of the
  // password. The result is tested after the close, so the descriptor is released before the
  // throw.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  if (!written) RkThrow<0x23008534>(-1, kMsgSm, __LINE__, kSrc, passwordFile.c_str(), "cannot be written");
  // The bytes hashed are the password without the line break that ends it in the file.
  const std::vector<unsigned char> bytes(password.begin(), password.end());
  m_store->Write([&](SmConnection& db) {
    // A max_logins of 0 means no limit: OpenLogin removes older logins only for values above 0.
    SmStatement(db, "INSERT INTO users(name, max_logins) VALUES(?1, 0);")
        .Bind(1, std::string(kAdminName))
        .Run();
    SmStatement id(db, "SELECT id FROM users WHERE name = ?1;");
    id.Bind(1, std::string(kAdminName));
    id.Step();
    const std::int64_t user = id.Int(0);
    SmStatement(db, "INSERT INTO role_users(role_id, user_id) VALUES(?1, ?2);")
        .Bind(1, static_cast<std::int64_t>(kAdminRole))
        .Bind(2, user)
        .Run();
    // The same password is stored once for each type in kPasswordTypes, because PasswordMatches
    // looks up the row of the type asked for and falls back to no other.
    for (int type : SmUsers::kPasswordTypes) StorePassword(db, user, type, bytes, m_options.cost);
    BumpPermSeq(db);
  });
  return true;
}

// A positive dbId decides alone and the name is then ignored, even if the two disagree. The result
// is 0 when there is no such user, which callers must test for.
int SmUsers::FindUser(const SmUserRef& user) {
  return m_store->Read([&](SmConnection& db) {
    if (user.dbId > 0) {
      SmStatement s(db, "SELECT id FROM users WHERE id = ?1;");
      s.Bind(1, static_cast<std::int64_t>(user.dbId));
      return s.Step() ? static_cast<int>(s.Int(0)) : 0;
    }
    SmStatement s(db, "SELECT id FROM users WHERE name = ?1;");
    s.Bind(1, user.name);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
  });
}

// Compares a Base64 password with the stored hash of that type. `maxLogins` may be null; it is
// filled in as soon as a row is found, before the password is compared, so it has meaning only
// when the result is true.
bool SmUsers::PasswordMatches(int userId, int type, const std::string& data, std::int64_t* maxLogins) {
  std::string salt, hash;
  std::int64_t cost = 0;
  if (userId > 0) {
    m_store->Read([&](SmConnection& db) {
      SmStatement s(
          db,
          "SELECT p.salt, p.hash, p.cost, u.max_logins FROM passwords p JOIN users u ON u.id = p.user_id"
          " WHERE p.user_id = ?1 AND p.type = ?2;");
      s.Bind(1, static_cast<std::int64_t>(userId)).Bind(2, static_cast<std::int64_t>(type));
      if (s.Step()) {
        salt = s.Text(0);
        hash = s.Text(1);
        cost = s.Int(2);
        if (maxLogins != nullptr) *maxLogins = s.Int(3);
      }
    });
  }
  std::vector<unsigned char> bytes;
  // An unknown user or type still costs one derivation, so that timing
  // does not tell which names exist.
  const bool decoded = Decode(data, bytes);
  const std::string derived = Derive(bytes, salt.empty() ? std::string(kSaltBytes * 2, '0') : salt,
                                     cost > 0 ? static_cast<int>(cost) : m_options.cost);
  // All the tests wait until after the derivation. A missing row leaves `hash` empty, and an
  // undecodable text is refused here even though some bytes were derived for it.
  return userId > 0 && !hash.empty() && decoded && SameText(derived, hash);
}

// Returns a new login id, or 0 for a refused attempt, an unknown user or a wrong password, without
// saying which. It throws if `user` has neither id nor name, or if the store fails.
int SmUsers::Login(const SmUserRef& user, int type, const std::string& data, const std::string& peer) {
  RequireGcrypt(__LINE__);
  if (user.dbId <= 0 && user.name.empty()) RkThrowInvalidArg("user", "SmUsers::Login", __LINE__, kSrc);
  // Taken before the lookup and the derivation: with a delay of 1000 ms and 300 ms of work, the
  // sleep below lasts about 700 ms.
  const auto begun = std::chrono::steady_clock::now();
  const SmLoginThrottle::Attempt attempt =
      m_throttle.Begin(user.dbId > 0 ? "#" + std::to_string(user.dbId) : user.name, peer);
  if (attempt.refused) return 0;
  bool matched = false;
  std::int64_t maxLogins = 0;
  int id = 0;
  try {
    id = FindUser(user);
    matched = PasswordMatches(id, type, data, &maxLogins);
  } catch (...) {
    // A store failure is no guess.
    m_throttle.Abandon(attempt);
    throw;
  }
  // The answer waits whatever it is, so that its moment tells nothing; the
  // derivation's own time counts towards the wait.
  std::this_thread::sleep_until(begun + std::chrono::milliseconds(attempt.delayMs));
  // Comes after the sleep on purpose: the attempt stays busy while it waits, and Begin refuses
  // further ones from the same peer in the meantime.
  m_throttle.End(attempt, matched);
  return matched ? OpenLogin(id, maxLogins, peer) : 0;
}

int SmUsers::LoginById(const std::string& callerId, const std::string& token, int dbId,
                       const std::string& peer) {
  RequireGcrypt(__LINE__);
  // A login without a password: only for those who may act as any user.
  if (!MayWrite(callerId, token)) Refuse("UserLoginByDbId", __LINE__);
  std::int64_t maxLogins = 0;
  // The user is looked up first because OpenLogin takes the id as given. An unknown or
  // non-positive id gives 0, not an exception.
  const bool found = dbId > 0 && m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT max_logins FROM users WHERE id = ?1;");
    s.Bind(1, static_cast<std::int64_t>(dbId));
    if (!s.Step()) return false;
    maxLogins = s.Int(0);
    return true;
  });
  return found ? OpenLogin(dbId, maxLogins, peer) : 0;
}

// Records a login for a user already accepted by the caller and returns its id, a positive int.
// Zero is skipped because Login returns it for failure and LoginUser treats it as no login.
int SmUsers::OpenLogin(int id, std::int64_t maxLogins, const std::string& peer) {
  const std::int64_t now = Now();
  for (int attempt = 0; attempt < kLoginIdTries; ++attempt) {
    std::uint32_t nonce = 0;
    gcry_create_nonce(&nonce, sizeof nonce);
    // Clearing the top bit keeps the number within a positive int: 0x80000005 becomes 5.
    const std::int64_t login = nonce & 0x7FFFFFFFu;
    if (login == 0) continue;
    const bool made = m_store->Write([&](SmConnection& db) {
      // Looked up in the same Write as the insert. An id already in use ends this round with
      // false, and the loop draws another.
      if (SmStatement(db, "SELECT 1 FROM logins WHERE id = ?1;").Bind(1, login).Step()) return false;
      SmStatement(db, "INSERT INTO logins(id, user_id, peer, started, last_used) VALUES(?1, ?2, ?3, ?4, ?4);")
          .Bind(1, login)
          .Bind(2, static_cast<std::int64_t>(id))
          .Bind(3, peer)
          .Bind(4, now)
          .Run();
      // Runs after the insert, so the new login is among those counted. With a limit of 2 and two
      // logins present, the third stays and the oldest goes.
      if (maxLogins > 0) {
        // The oldest logins make room: the newest `maxLogins` stay.
        SmStatement(
            db,
            "DELETE FROM logins WHERE user_id = ?1 AND id NOT IN (SELECT id FROM logins WHERE user_id = ?1"
            " ORDER BY started DESC, rowid DESC LIMIT ?2);")
            .Bind(1, static_cast<std::int64_t>(id))
            .Bind(2, maxLogins)
            .Run();
      }
      return true;
    });
    if (made) return static_cast<int>(login);
  }
  RkThrow<0x23008535>(-1, kMsgSm, __LINE__, kSrc, "SmUsers::Login", "no free login id");
}

// A verified caller may end any login by its id; otherwise the login must belong to the given
// peer. The result is false if no row was removed, whether the id is unknown or the peer differs.
bool SmUsers::Logout(int loginId, const std::string& peer, bool verified) {
  return m_store->Write([&](SmConnection& db) {
    if (verified) {
      return SmStatement(db, "DELETE FROM logins WHERE id = ?1;")
                 .Bind(1, static_cast<std::int64_t>(loginId))
                 .Run() > 0;
    }
    return SmStatement(db, "DELETE FROM logins WHERE id = ?1 AND peer = ?2;")
               .Bind(1, static_cast<std::int64_t>(loginId))
               .Bind(2, peer)
               .Run() > 0;
  });
}

// Resolves a login to its user id, or 0 if there is none or it has expired. This is more than a
// lookup: it removes idle logins and renews the time of use, so each check that goes through it
// keeps the login alive.
int SmUsers::LoginUser(int loginId) {
  if (loginId <= 0) return 0;
  const std::int64_t now = Now();
  std::int64_t user = 0, lastUsed = 0;
  m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT user_id, last_used FROM logins WHERE id = ?1;");
    s.Bind(1, static_cast<std::int64_t>(loginId));
    if (s.Step()) {
      user = s.Int(0);
      lastUsed = s.Int(1);
    }
  });
  if (user == 0) return 0;
  // Expiry is tested before the use is written back; the other way round, a login idle for too
  // long would be revived by the request that should find it expired.
  if (now - lastUsed >= m_options.idleSeconds) {
    m_store->Write([&](SmConnection& db) {
      SmStatement(db, "DELETE FROM logins WHERE id = ?1;").Bind(1, static_cast<std::int64_t>(loginId)).Run();
    });
    return 0;
  }
  // last_used can lag behind the real use. If it was written at 100 and the login is used again at
  // 159, it stays at 100, and the idle time still runs from there.
  if (now - lastUsed >= kUseGranularitySeconds) {
    m_store->Write([&](SmConnection& db) {
      SmStatement(db, "UPDATE logins SET last_used = ?2 WHERE id = ?1;")
          .Bind(1, static_cast<std::int64_t>(loginId))
          .Bind(2, now)
          .Run();
    });
  }
  return static_cast<int>(user);
}

std::string SmUsers::LoginPeer(int loginId) {
  // Goes through LoginUser so that an expired login yields no peer. An empty result therefore
  // means there is no live login.
  if (LoginUser(loginId) == 0) return std::string();
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT peer FROM logins WHERE id = ?1;");
    s.Bind(1, static_cast<std::int64_t>(loginId));
    return s.Step() ? s.Text(0) : std::string();
  });
}

namespace {

// The context, then the registry's attributes of the device the context
// names (first) by "SYS_PERM_DeviceUdn".
std::vector<SmAttribute> WithDeviceAttributes(SmConnection& db, const std::vector<SmAttribute>& context) {
  // Registry values are appended after the context and replace nothing, so a name may occur twice,
  // with the context's value first.
  std::vector<SmAttribute> all = context;
  for (const SmAttribute& attribute : context) {
    if (attribute.first != "SYS_PERM_DeviceUdn") continue;
    SmStatement s(db, "SELECT name, value FROM attributes WHERE udn = ?1;");
    s.Bind(1, attribute.second);
    while (s.Step()) all.emplace_back(s.Text(0), s.Text(1));
    break;
  }
  return all;
}

}  // namespace

int SmUsers::AccessPriority(int loginId, const std::string& token, const std::vector<SmAttribute>& context) {
  return AccessPriorities(loginId, {token}, context).front();
}

// Gives one priority per token, in the order of `tokens`, with -1 for no access. A token is an
// exact permission name, or a filter if it starts with '^' and ends with '$'. The highest priority
// among the matching permissions wins.
std::vector<int> SmUsers::AccessPriorities(int loginId, const std::vector<std::string>& tokens,
                                           const std::vector<SmAttribute>& context) {
  std::vector<int> priorities(tokens.size(), -1);
  const int user = LoginUser(loginId);
  if (user == 0) return priorities;
  m_store->Read([&](SmConnection& db) {
    // Members of the admin role hold its priority for any token, even an empty one or an unusable
    // filter, so each token's search starts from this value.
    std::int64_t admin = -1;
    SmStatement adminRole(db,
                          "SELECT r.priority FROM role_users ru JOIN roles r ON r.id = ru.role_id"
                          " WHERE ru.user_id = ?1 AND r.id = ?2;");
    adminRole.Bind(1, static_cast<std::int64_t>(user)).Bind(2, static_cast<std::int64_t>(kAdminRole));
    if (adminRole.Step()) admin = adminRole.Int(0);
    // The user's permissions, read once: a multiple check asks for many tokens in one request.
    struct Held {
      std::string name;
      std::int64_t priority;
      std::string expression;
    };
    std::vector<Held> held;
    bool heldRead = false;
    // The context and the named device's registry attributes, read once
    // when a conditional permission is met.
    std::vector<SmAttribute> attributes;
    bool attributesRead = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const std::string& token = tokens[i];
      std::int64_t best = admin;
      // Stored before the search because the `continue` lines below leave early and must leave
      // this value behind.
      priorities[i] = static_cast<int>(best);
      if (token.empty()) continue;
      const bool isFilter = token.size() >= 2 && token.front() == '^' && token.back() == '$';
      const std::shared_ptr<const Filter> filter = isFilter ? FilterOf(token) : nullptr;
      if (isFilter && !filter) continue;
      if (!heldRead) {
        // A permission's own priority takes precedence over that of its role; COALESCE falls back
        // to the role's when the permission has none.
        SmStatement perm(
            db,
            "SELECT t.name, COALESCE(p.priority, r.priority), p.expression FROM role_users ru"
            " JOIN roles r ON r.id = ru.role_id JOIN perms p ON p.role_id = r.id"
            " JOIN token_set_members m ON m.set_id = p.token_set_id JOIN perm_tokens t ON t.id = m.token_id"
            " WHERE ru.user_id = ?1;");
        perm.Bind(1, static_cast<std::int64_t>(user));
        while (perm.Step()) held.push_back({perm.Text(0), perm.Int(1), perm.Text(2)});
        heldRead = true;
      }
      for (const Held& h : held) {
        const bool matches =
            filter ? regexec(&filter->compiled, h.name.c_str(), 0, nullptr, 0) == 0 : h.name == token;
        // Permissions that could not raise the result are passed over before their expression is
        // evaluated. If 10 and 50 both match but the expression of 50 does not hold, the result is
        // 10, whichever comes first.
        if (!matches || h.priority <= best) continue;
        if (!h.expression.empty()) {
          // Without an evaluator in the options, a conditional permission grants nothing.
          if (!m_options.expressionHolds) continue;
          if (!attributesRead) {
            attributes = WithDeviceAttributes(db, context);
            attributesRead = true;
          }
          if (!m_options.expressionHolds(h.expression, attributes)) continue;
        }
        best = h.priority;
      }
      priorities[i] = static_cast<int>(best);
    }
  });
  return priorities;
}

// Gives the compiled filter for a token, or null if it is too long or not a valid extended regular
// expression; the caller then matches no permission with it. The shared pointer lets the caller go
// on using the filter after m_filterLock is released.
std::shared_ptr<const SmUsers::Filter> SmUsers::FilterOf(const std::string& token) {
  if (token.size() > kMaxFilterLength) return nullptr;
  std::lock_guard<std::mutex> lock(m_filterLock);
  const auto found = m_filters.find(token);
  if (found != m_filters.end()) return found->second;
  auto made = std::make_shared<Filter>();
  // REG_NOSUB fits the use in AccessPriorities, which asks only whether a name matches and not
  // where.
  if (regcomp(&made->compiled, token.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
    // A failed compile keeps nothing; the empty pattern frees as nothing.
    made->compiled = regex_t{};
    return nullptr;
  }
  // Devices ask a fixed set of filters; past the cap they are compiled each time.
  if (m_filters.size() < kMaxCachedFilters) m_filters.emplace(token, made);
  return made;
}

std::size_t SmUsers::CachedFilters() {
  std::lock_guard<std::mutex> lock(m_filterLock);
  return m_filters.size();
}

// Advances a counter kept in sys_config: 1 on the first call, then one more each time. Methods
// here that change users' roles call it inside the same Write as the change, so that the number
// and the data move together.
void SmUsers::BumpPermSeq(SmConnection& db) {
  SmStatement(db,
              "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PermSeq', '1') ON CONFLICT(name)"
              " DO UPDATE SET value = CAST(value AS INTEGER) + 1;")
      .Run();
}

namespace {

// One value per thread, starting at 0. It stays set until the same thread sets it again, so a
// thread that serves several requests must reset it between them.
thread_local int tUnverifiedReader = 0;

}  // namespace

// Compares the exact action name with a fixed list. An action missing from it gives false, so a
// newly added one is not an open read until it is entered here.
bool SmUsers::IsOpenRead(const std::string& action) {
  static const char* const kReads[] = {"UserGetAll",
                                       "UserGetRoles",
                                       "UserPermGetAll",
                                       "UserAttrGetAll",
                                       "RoleAttrGetAll",
                                       "UserAttrGet",
                                       "RoleAttrGet",
                                       "RoleGetAll",
                                       "RoleGetUsers",
                                       "RolePermGetAll",
                                       "RolePermIsDefined",
                                       "PermTokenIsDefined",
                                       "PermTokenSetIsDefined",
                                       "PermTokenGetAll",
                                       "PermTokenSetGetAll",
                                       "PermTokenSetsByTokenFilter",
                                       "UserHasAccess",
                                       "UserHasMultiAccess",
                                       "UserLoginIdToDbId",
                                       "GetPage"};
  for (const char* read : kReads) {
    if (action == read) return true;
  }
  return false;
}

int SmUsers::UnverifiedReader() { return tUnverifiedReader; }

void SmUsers::SetUnverifiedReader(int login) { tUnverifiedReader = login; }

// The bound is the largest int and also the largest id OpenLogin can draw, so the cast loses
// nothing. On false, `login` is left as it was.
bool SmUsers::ParseLoginId(const std::string& text, int& login) {
  std::uint64_t value = 0;
  if (!SmDecimal(text, 10, 0x7FFFFFFF, value)) return false;
  login = static_cast<int>(value);
  return true;
}

// Gives 0 for a text that is no login id as well as for an unknown or expired login. Callers must
// not take that 0 for a user id.
int SmUsers::CallerUser(const std::string& callerId) {
  int login = 0;
  return ParseLoginId(callerId, login) ? LoginUser(login) : 0;
}

// The exact text "0" is accepted without looking up a login; OpenLogin skips 0, so no login
// carries it. Any other text must name a live login with access to the token.
bool SmUsers::MayWrite(const std::string& userId, const std::string& token) {
  if (userId == "0") return true;
  int login = 0;
  if (!ParseLoginId(userId, login)) return false;
  // Priority 0 still grants access; only -1 means none.
  return AccessPriority(login, token) >= 0;
}

// Checks access first, then the arguments, and makes the user, the role membership and the
// password in one Write. It throws on an empty or taken name, an undecodable password or an
// unknown role, and returns the new user's id.
int SmUsers::CreateUser(const std::string& callerId, const std::string& token, const SmUserRef& user,
                        int maxLogins, int type, const std::string& data, int roleId) {
  RequireGcrypt(__LINE__);
  if (!MayWrite(callerId, token)) Refuse("UserCreate", __LINE__);
  std::vector<unsigned char> bytes;
  if (user.name.empty()) RkThrowInvalidArg("user", "SmUsers::CreateUser", __LINE__, kSrc);
  if (!Decode(data, bytes)) RkThrowInvalidArg("pswd", "SmUsers::CreateUser", __LINE__, kSrc);
  return m_store->Write([&](SmConnection& db) {
    if (!SmStatement(db, "SELECT 1 FROM roles WHERE id = ?1;")
             .Bind(1, static_cast<std::int64_t>(roleId))
             .Step())
      RkThrowInvalidArg("roleDbId", "SmUsers::CreateUser", __LINE__, kSrc);
    if (SmStatement(db, "SELECT 1 FROM users WHERE name = ?1;").Bind(1, user.name).Step())
      RkThrowInvalidArg("user", "SmUsers::CreateUser", __LINE__, kSrc);
    // A negative limit is stored as 0, which OpenLogin reads as unlimited.
    SmStatement(db, "INSERT INTO users(name, max_logins) VALUES(?1, ?2);")
        .Bind(1, user.name)
        .Bind(2, static_cast<std::int64_t>(maxLogins < 0 ? 0 : maxLogins))
        .Run();
    // Must be read right after the insert into users: the insert into role_users below would
    // replace the connection's last row id with its own.
    const std::int64_t id = sqlite3_last_insert_rowid(db.Handle());
    SmStatement(db, "INSERT INTO role_users(role_id, user_id) VALUES(?1, ?2);")
        .Bind(1, static_cast<std::int64_t>(roleId))
        .Bind(2, id)
        .Run();
    StorePassword(db, id, type, bytes, m_options.cost);
    BumpPermSeq(db);
    return static_cast<int>(id);
  });
}

// Like FindUser, a positive dbId decides alone and 0 means not found. Unlike FindUser, a reference
// with neither id nor name throws.
int SmUsers::FindRole(const SmUserRef& role) {
  if (role.dbId <= 0 && role.name.empty()) RkThrowInvalidArg("role", "SmUsers::FindRole", __LINE__, kSrc);
  return m_store->Read([&](SmConnection& db) {
    if (role.dbId > 0) {
      SmStatement s(db, "SELECT id FROM roles WHERE id = ?1;");
      s.Bind(1, static_cast<std::int64_t>(role.dbId));
      return s.Step() ? static_cast<int>(s.Int(0)) : 0;
    }
    SmStatement s(db, "SELECT id FROM roles WHERE name = ?1;");
    s.Bind(1, role.name);
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
  });
}

void SmUsers::AddRoleMember(const std::string& callerId, const std::string& token, const SmUserRef& role,
                            const SmUserRef& user) {
  if (!MayWrite(callerId, token)) Refuse("RoleUserAdd", __LINE__);
  const int roleId = FindRole(role);
  // FindUser does not reject an empty reference, so that case is turned into 0 here and reported
  // below as an invalid user.
  const int userId = user.dbId > 0 || !user.name.empty() ? FindUser(user) : 0;
  if (roleId == 0) RkThrowInvalidArg("role", "SmUsers::AddRoleMember", __LINE__, kSrc);
  if (userId == 0) RkThrowInvalidArg("user", "SmUsers::AddRoleMember", __LINE__, kSrc);
  m_store->Write([&](SmConnection& db) {
    // Adding someone who is already a member is no error; the existing row stays, and the counter
    // moves on all the same.
    SmStatement(db, "INSERT OR IGNORE INTO role_users(role_id, user_id) VALUES(?1, ?2);")
        .Bind(1, static_cast<std::int64_t>(roleId))
        .Bind(2, static_cast<std::int64_t>(userId))
        .Run();
    BumpPermSeq(db);
  });
}

// Takes a user out of a role, but refuses to remove the last member of the admin role. Removing
// someone who is not a member of another role deletes nothing and raises no error.
void SmUsers::RemoveRoleMember(const std::string& callerId, const std::string& token, const SmUserRef& role,
                               const SmUserRef& user) {
  if (!MayWrite(callerId, token)) Refuse("RoleUserDelete", __LINE__);
  const int roleId = FindRole(role);
  const int userId = user.dbId > 0 || !user.name.empty() ? FindUser(user) : 0;
  if (roleId == 0) RkThrowInvalidArg("role", "SmUsers::RemoveRoleMember", __LINE__, kSrc);
  if (userId == 0) RkThrowInvalidArg("user", "SmUsers::RemoveRoleMember", __LINE__, kSrc);
  m_store->Write([&](SmConnection& db) {
    // Counted inside the write: two removals at once cannot both pass.
    if (roleId == kAdminRole) {
      // Counts the members who would remain. With users 1 and 2 as administrators, removing 2
      // finds one other and goes ahead; removing 1 after that finds none and is refused.
      SmStatement others(db, "SELECT count(*) FROM role_users WHERE role_id = ?1 AND user_id != ?2;");
      others.Bind(1, static_cast<std::int64_t>(kAdminRole)).Bind(2, static_cast<std::int64_t>(userId));
      if (others.Step() && others.Int(0) == 0) Refuse("RoleUserDelete", __LINE__);
    }
    SmStatement(db, "DELETE FROM role_users WHERE role_id = ?1 AND user_id = ?2;")
        .Bind(1, static_cast<std::int64_t>(roleId))
        .Bind(2, static_cast<std::int64_t>(userId))
        .Run();
    BumpPermSeq(db);
  });
}

// Returns false for an unknown role, while the admin role is refused whatever rights the caller
// has. The counter is advanced only if a row was really deleted.
bool SmUsers::DeleteRole(const std::string& callerId, const std::string& token, const SmUserRef& role) {
  if (!MayWrite(callerId, token)) Refuse("RoleDelete", __LINE__);
  const int roleId = FindRole(role);
  if (roleId == kAdminRole) Refuse("RoleDelete", __LINE__);
  if (roleId == 0) return false;
  return m_store->Write([&](SmConnection& db) {
    const bool deleted =
        SmStatement(db, "DELETE FROM roles WHERE id = ?1;").Bind(1, static_cast<std::int64_t>(roleId)).Run() >
        0;
    if (deleted) BumpPermSeq(db);
    return deleted;
  });
}

// Needs either write access to the action's token or the user's own login together with a current
// password. The current and the new type may differ, so a password of one type can vouch for
// setting another.
void SmUsers::ChangePassword(const std::string& callerId, const std::string& token, const SmUserRef& user,
                             int currentType, const std::string& current, int newType,
                             const std::string& data) {
  RequireGcrypt(__LINE__);
  if (user.dbId <= 0 && user.name.empty())
    RkThrowInvalidArg("user", "SmUsers::ChangePassword", __LINE__, kSrc);
  const int id = FindUser(user);
  // Comes before the test for an unknown user, so a caller without rights gets the same refusal
  // whether or not the name exists.
  RequireOwnPassword(callerId, token, id, currentType, current, "UserPswdSet");
  if (id <= 0) RkThrowInvalidArg("user", "SmUsers::ChangePassword", __LINE__, kSrc);
  std::vector<unsigned char> bytes;
  if (!Decode(data, bytes)) RkThrowInvalidArg("pswdNew", "SmUsers::ChangePassword", __LINE__, kSrc);
  m_store->Write([&](SmConnection& db) { StorePassword(db, id, newType, bytes, m_options.cost); });
}

void SmUsers::RequireOwnPassword(const std::string& callerId, const std::string& token, int id,
                                 int currentType, const std::string& current, const char* action) {
  if (MayWrite(callerId, token)) return;
  // The test for a positive id matters: FindUser gives 0 for an unknown user and CallerUser gives
  // 0 for no login, and those two zeros would otherwise count as the same person.
  const bool own = id > 0 && CallerUser(callerId) == id;
  // The password is checked only for the user's own account; a login of someone else is refused
  // before any derivation.
  if (!own || !PasswordMatches(id, currentType, current, nullptr)) Refuse(action, __LINE__);
}

// Follows the same access rule and order of checks as ChangePassword. Only the row of the given
// type goes, other types keep working, and a type with no stored password is no error.
void SmUsers::DeletePassword(const std::string& callerId, const std::string& token, const SmUserRef& user,
                             int currentType, const std::string& current, int type) {
  RequireGcrypt(__LINE__);
  if (user.dbId <= 0 && user.name.empty())
    RkThrowInvalidArg("user", "SmUsers::DeletePassword", __LINE__, kSrc);
  const int id = FindUser(user);
  RequireOwnPassword(callerId, token, id, currentType, current, "UserPswdDelete");
  if (id <= 0) RkThrowInvalidArg("user", "SmUsers::DeletePassword", __LINE__, kSrc);
  m_store->Write([&](SmConnection& db) {
    SmStatement(db, "DELETE FROM passwords WHERE user_id = ?1 AND type = ?2;")
        .Bind(1, static_cast<std::int64_t>(id))
        .Bind(2, static_cast<std::int64_t>(type))
        .Run();
  });
}

// Takes no caller id and makes no access check, so the calling code has to settle that beforehand.
// The password is decoded before the name is looked up, so a bad text is reported first; an
// unknown name throws and creates no user.
void SmUsers::SetPassword(const std::string& name, int type, const std::string& data) {
  RequireGcrypt(__LINE__);
  std::vector<unsigned char> bytes;
  if (!Decode(data, bytes)) RkThrowInvalidArg("pswd", "SmUsers::SetPassword", __LINE__, kSrc);
  SmUserRef ref;
  ref.name = name;
  const int id = FindUser(ref);
  if (id <= 0) RkThrowInvalidArg("user", "SmUsers::SetPassword", __LINE__, kSrc);
  m_store->Write([&](SmConnection& db) { StorePassword(db, id, type, bytes, m_options.cost); });
}

}  // namespace sm
