// SmUsers.h: the system manager's users, roles, passwords, logins and access checks.
#ifndef ZT_SYSTEMMANAGER_SMUSERS_H
#define ZT_SYSTEMMANAGER_SMUSERS_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sm {

class SmConnection;
class SmStore;

/// A device attribute of an access check's context: its name and value.
using SmAttribute = std::pair<std::string, std::string>;
/// Whether a permission's attribute expression (its stored XML form) holds
/// on the attributes; anything it cannot read or decide does not hold.
using SmExpressionCheck = std::function<bool(const std::string& expression, const std::vector<SmAttribute>&)>;

/// How failed logins slow down the next attempts. Failures are counted for
/// one user name from one peer address (the pair), from one peer whatever
/// the names, and for one user name from every peer; each count forgets its
/// failures after `quietSeconds` without a new one. Past its free failures a
/// count delays the next answer by `firstDelayMs`, doubling with each further
/// failure up to `maxDelayMs`; an attempt waits for the longest of its
/// counts. The user name's count only delays attempts of a pair that failed
/// itself, so that guesses from elsewhere never slow the user's own clean
/// console.
struct SMCORE_EXPORT SmLoginThrottleOptions {
  static constexpr int kDefaultPairFailures = 5;
  static constexpr int kDefaultPeerFailures = 10;
  static constexpr int kDefaultUserFailures = 20;
  static constexpr int kDefaultFirstDelayMs = 250;
  static constexpr int kDefaultMaxDelayMs = 4000;
  static constexpr int kDefaultQuietSeconds = 300;
  /// Names, peers and pairs kept, each: beyond, the one quiet longest goes.
  static constexpr std::size_t kDefaultMaxTracked = 4096;
  int pairFailures = kDefaultPairFailures;
  int peerFailures = kDefaultPeerFailures;
  int userFailures = kDefaultUserFailures;
  int firstDelayMs = kDefaultFirstDelayMs;
  int maxDelayMs = kDefaultMaxDelayMs;
  int quietSeconds = kDefaultQuietSeconds;
  std::size_t maxTracked = kDefaultMaxTracked;
};

/// The tunables of the user manager: the PBKDF2 cost of new password
/// records, how long a login lives without use, the clock (seconds) and
/// the slowing of failed logins.
struct SMCORE_EXPORT SmUsersOptions {
  static constexpr int kDefaultCost = 100000;
  static constexpr std::int64_t kDefaultIdleSeconds = 12 * 3600;
  int cost = kDefaultCost;
  std::int64_t idleSeconds = kDefaultIdleSeconds;
  std::function<std::int64_t()> clock;
  SmLoginThrottleOptions throttle;
  /// Decides conditional permissions; without it only unconditional ones
  /// (an empty expression) hold.
  SmExpressionCheck expressionHolds;
};

/// A user (or a role) as a request names it: by database id or by name, whichever is set.
struct SMCORE_EXPORT SmUserRef {
  int dbId = 0;
  std::string name;
};

/// The failure counts of SmLoginThrottleOptions. An attempt begins (and is
/// told how long its answer waits, or that it is refused untried) and ends
/// with its outcome; while a delayed attempt of a pair or a peer is under
/// way, a further delayed one of the same is refused at once, so that a
/// guessing peer holds at most one waiting request and parallel connections
/// guess no faster than one. Failures are logged once per burst: when a
/// count first reaches its free failures after a quiet spell. Safe for use
/// from several threads.
class SMCORE_EXPORT SmLoginThrottle {
 public:
  struct Attempt {
    std::string user;   // the key of the user name
    std::string shown;  // the user name as the log shows it
    std::string peer;
    /// How long the answer waits from the attempt's begin.
    int delayMs = 0;
    /// Refused without trying the password: a delayed attempt of its pair
    /// or peer is under way.
    bool refused = false;
  };

  SmLoginThrottle(SmLoginThrottleOptions options, std::function<std::int64_t()> clock);

  /// `user` names the user as the request did ("#<dbId>" for an id).
  Attempt Begin(const std::string& user, const std::string& peer);
  void End(const Attempt& attempt, bool succeeded);
  /// Ends an attempt that could not be tried (a store failure): counted neither way.
  void Abandon(const Attempt& attempt);
  /// The delay an attempt of `user` from `peer` would be given now (nothing
  /// noted), for tests and diagnostics.
  int DelayFor(const std::string& user, const std::string& peer);
  /// How many pairs, peers and names are kept.
  std::size_t Tracked();

 private:
  struct Count {
    int failures = 0;
    int busy = 0;
    std::int64_t last = 0;
    bool logged = false;
  };
  using Table = std::map<std::string, Count>;
  Count& Find(Table& table, const std::string& key, std::int64_t now);
  /// `outcome`: 1 succeeded, 0 failed, -1 not tried.
  void Finish(const Attempt& attempt, int outcome);
  void Failed(const Attempt& attempt, Count& pair, Count& byPeer, Count& byUser, std::int64_t now);
  int Delay(const Count& count, int free) const;
  int DelayLocked(const Count& pair, const Count& peer, const Count& user) const;
  static std::string PairKey(const std::string& user, const std::string& peer);
  SmLoginThrottleOptions m_options;
  std::function<std::int64_t()> m_clock;
  std::mutex m_lock;
  Table m_pairs;
  Table m_peers;
  Table m_users;
};

/// Users, roles and logins in the store. Passwords are kept only as salted
/// PBKDF2-SHA256 records (one per type and user) of the bytes the caller's
/// Base64 "data" stands for. Login ids are random positive 31-bit numbers
/// bound to their user and to the peer that opened them; they end by logout,
/// by idleness, or when the user's login limit makes room for a newer one.
/// Role 1 is the administrators': its members hold every token. A refusal
/// throws CRkException -3 (the caller may not); store failures throw too.
/// libgcrypt must have been initialised by the process before use.
class SMCORE_EXPORT SmUsers {
 public:
  static constexpr int kAdminRole = 1;
  static constexpr int kSaltBytes = 16;
  static constexpr int kHashBytes = 32;
  /// The longest "^...$" token filter compiled, and how many stay cached.
  static constexpr std::size_t kMaxFilterLength = 512;
  static constexpr std::size_t kMaxCachedFilters = 1024;
  static constexpr const char* kInitialPasswordFile = "Private/initial-admin-password";
  /// The password types a record exists for: whichever a login dialog sends.
  static constexpr int kPasswordTypes[] = {0, 1, 2};
  /// The token a write of `action` on the system manager's `serviceType` needs.
  static std::string WriteToken(const std::string& serviceType, const std::string& action);

  explicit SmUsers(std::shared_ptr<SmStore> store, SmUsersOptions options = {});

  /// 7c1d55e2-0b4f-4a8e-9d31-6a2f3c8e41b9
  static CRkGuid Guid() { return CRkGuid(0x7C1D55E2u, 0x0B4F, 0x4A8E, 0x9D316A2F3C8E41B9ull); }

  /// First start: the user "admin" in role 1 with a random password written
  /// to `passwordFile` (owner-only, never over an existing file). False when
  /// any user exists already.
  bool SeedAdmin(const std::string& passwordFile);

  /// Counts a change of users, roles or rights in "SYS_CFG_PermSeq" (inside
  /// the change's write), so that devices clear their caches.
  static void BumpPermSeq(SmConnection& db);
  /// The login id that `text` names in decimal (0 included); false for any
  /// other text.
  static bool ParseLoginId(const std::string& text, int& login);
  /// Whether `action` of the user-and-role service is a read that an
  /// unverified request may make under a live login of its own peer.
  static bool IsOpenRead(const std::string& action);
  /// The live login an unverified request of this thread reads under, as
  /// the device's dispatch took it (0: none). Only reads look at it.
  static int UnverifiedReader();
  static void SetUnverifiedReader(int login);
  /// The user of the live login that `callerId` names; 0 for none (the
  /// system's "0" included).
  int CallerUser(const std::string& callerId);
  /// A new login of `user` when `data` (Base64) matches its password of
  /// `type`; 0 when the user or the password does not match. After repeated
  /// failures the answer comes late (SmLoginThrottle), whatever it is, and
  /// an attempt beside a delayed one of its peer is refused untried; the
  /// caller's thread waits, holding no lock.
  int Login(const SmUserRef& user, int type, const std::string& data, const std::string& peer);
  /// A new login of the user with database id `dbId`, without a password:
  /// `callerId` must hold `token`. 0 when there is no such user.
  int LoginById(const std::string& callerId, const std::string& token, int dbId, const std::string& peer);
  /// Ends `loginId`: a verified caller may end any, an unverified one only a
  /// login opened from its own `peer`. False when nothing was ended.
  bool Logout(int loginId, const std::string& peer, bool verified);
  /// The user of a live login (and its use noted); 0 for none.
  int LoginUser(int loginId);
  /// The peer that opened a live login; empty for none.
  std::string LoginPeer(int loginId);
  /// The highest priority a live login holds `token` with in `context`; -1
  /// when none. A token "^...$" is an anchored POSIX extended expression over
  /// token names (compiled once and cached; a longer or malformed one matches
  /// nothing). A permission with an attribute expression counts only where
  /// the expression holds on the context and on the registry's attributes of
  /// the device the context names by "SYS_PERM_DeviceUdn".
  int AccessPriority(int loginId, const std::string& token, const std::vector<SmAttribute>& context = {});
  /// `AccessPriority` of each of `tokens`, in their order, with the login
  /// resolved and the user's permissions read once for all of them.
  std::vector<int> AccessPriorities(int loginId, const std::vector<std::string>& tokens,
                                    const std::vector<SmAttribute>& context = {});
  /// Whether the request's verified `userId` may do what `token` names: the
  /// system "0" always, a live login when it holds the token; an empty
  /// token asks for an administrator.
  bool MayWrite(const std::string& userId, const std::string& token);
  /// How many compiled filters are cached.
  std::size_t CachedFilters();

  /// A new user in role `roleId` with a first password; `callerId` must
  /// hold `token`. The new user's id.
  int CreateUser(const std::string& callerId, const std::string& token, const SmUserRef& user, int maxLogins,
                 int type, const std::string& data, int roleId);
  /// Adds the user to the role (no change when it is a member already).
  void AddRoleMember(const std::string& callerId, const std::string& token, const SmUserRef& role,
                     const SmUserRef& user);
  /// Takes the user out of the role; the last member of role 1 is refused.
  void RemoveRoleMember(const std::string& callerId, const std::string& token, const SmUserRef& role,
                        const SmUserRef& user);
  /// Deletes the role with its memberships and permissions; role 1 is
  /// refused. False when there was no such role.
  bool DeleteRole(const std::string& callerId, const std::string& token, const SmUserRef& role);

  /// Sets `user`'s password of `newType` to `data`: a caller holding
  /// `token` sets any; a login its own user's, given its current password.
  void ChangePassword(const std::string& callerId, const std::string& token, const SmUserRef& user,
                      int currentType, const std::string& current, int newType, const std::string& data);

  /// Removes `user`'s password of `type` (none is no fault), under the
  /// rights of ChangePassword.
  void DeletePassword(const std::string& callerId, const std::string& token, const SmUserRef& user,
                      int currentType, const std::string& current, int type);

  /// Replaces the password of `type` of the user named `name` (the
  /// program's own use, such as setting a password from the command line).
  void SetPassword(const std::string& name, int type, const std::string& data);

 private:
  std::int64_t Now() const;
  int FindUser(const SmUserRef& user);
  int FindRole(const SmUserRef& role);
  /// Whether `data` is the user's password of `type` (one derivation even
  /// for no user); the user's login limit when wanted.
  bool PasswordMatches(int userId, int type, const std::string& data, std::int64_t* maxLogins);
  /// Refuses `action` on user `id`'s passwords unless `callerId` holds
  /// `token`, or is a login of that user that knows its current password.
  void RequireOwnPassword(const std::string& callerId, const std::string& token, int id, int currentType,
                          const std::string& current, const char* action);
  /// A new login id bound to `id` and `peer`, ending the oldest past `maxLogins` (0: no limit).
  int OpenLogin(int id, std::int64_t maxLogins, const std::string& peer);
  struct Filter;
  /// The compiled form of `token` when it is a filter; null when it is none or does not compile.
  std::shared_ptr<const Filter> FilterOf(const std::string& token);
  std::shared_ptr<SmStore> m_store;
  SmUsersOptions m_options;
  SmLoginThrottle m_throttle;
  std::mutex m_filterLock;
  std::map<std::string, std::shared_ptr<const Filter>> m_filters;
};

}  // namespace sm

#endif
