// ZentorrPermissions.h: the process's action-permission check, asked before a service runs an action.
#ifndef ZT_ZTHOST_ZENTORRPERMISSIONS_H
#define ZT_ZTHOST_ZENTORRPERMISSIONS_H

#include "System/DmUserAndRoleService.h"
#include "System/MutexFixedMap.h"
#include "System/MutexMap.h"
#include "System/Zentorr.h"
#include "ZtHostExport.h"

#include <pthread.h>

#include <atomic>
#include <string>

class ServiceAgent;
class ZentorrFactory;

namespace DM_USER_AND_ROLE_SERVICE {
/// The attribute that names the device a permission is asked for.
inline constexpr const char* SYS_PERM_DEVICE_UDN = "SYS_PERM_DeviceUdn";
}  // namespace DM_USER_AND_ROLE_SERVICE

/// Replacement rules a host may install; nothing in the framework implements
/// it. The object that installs it keeps it alive.
class IPermissionQuery {
 public:
  virtual ~IPermissionQuery() = default;
  /// 1 with the user's priority in `*priority`, 0 when none can be had.
  virtual int GetPermission(const char* user, const char* deviceUdn, const char* token, int* priority) = 0;
  /// Non-zero permits the priority.
  virtual int CheckPermission(int priority) = 0;
  /// Non-zero lets the caller proceed against the holder.
  virtual int CheckPriority(int callerPriority, int holderPriority) = 0;
};

/// The priority recorded for the holder of an action (-1: none) and when it
/// was recorded (seconds since the epoch).
class ZTHOST_EXPORT TokenState {
 public:
  TokenState() : m_priority(-1), m_timeout(0) {}
  TokenState(int priority, unsigned timeout) : m_priority(priority), m_timeout(timeout) {}
  void Clear() {
    m_priority = -1;
    m_timeout = 0;
  }
  void SetPriority(int priority) { m_priority = priority; }
  int GetPriority() const { return m_priority; }
  void SetTimeout(unsigned timeout) { m_timeout = timeout; }
  unsigned GetTimeout() const { return m_timeout; }

 private:
  int m_priority;
  unsigned m_timeout;
};

/// Holder priorities per key (device UDN followed by the action token).
/// No operation locks by itself: callers hold GetLock().
class ZTHOST_EXPORT TokenCache {
 public:
  pthread_mutex_t* GetLock() { return m_tokens.GetLock(); }
  int GetTokenPriority(std::string key, int* priority);
  void SetTokenPriority(std::string key, int priority);
  void ClearToken(std::string& key);
  /// Frees every entry recorded `timeout` seconds ago or more; a time in the
  /// future counts as expired.
  void Clean(unsigned timeout);
  void Clear();
  /// The entry's recorded time, for tests of the clean rule.
  int GetTokenState(const std::string& key, TokenState* state);
  void SetTokenState(const std::string& key, const TokenState& state);

 private:
  MutexMap<std::string, TokenState> m_tokens;
};

/// Priorities obtained per user and key: at most 32 users of at most 32
/// keys each; storing into a full map first drops its smallest key (byte
/// order), even when the key stored is already there. Callers hold GetLock().
class ZTHOST_EXPORT UserCache {
 public:
  static constexpr unsigned kMaxEntries = 32;

  UserCache();
  pthread_mutex_t* GetLock() { return m_users.GetLock(); }
  int HasUser(std::string& user);
  int GetTokenPriority(std::string user, std::string key, int* priority);
  void SetTokenPriority(std::string user, std::string key, int priority);
  void ClearUser(std::string user);
  void Clear();
  unsigned UserCount() { return m_users.Size(); }
  unsigned KeyCount(const std::string& user);

 private:
  MutexFixedMap<std::string, MutexFixedMap<std::string, int>> m_users;
};

/// One object per process, inside the device runtime. While checks are not
/// enabled every action is allowed. A refusal is a thrown CRkException.
///
/// Arbitration between callers of the same action: the holder is looked up
/// and recorded under the same key; a caller who finds no holder proceeds
/// and becomes the holder; a caller passes when its priority is at least
/// the holder's. A caller that passes against a holder leaves the entry as
/// it is, so the holder's hold lapses at the clean thread's next pass after
/// the time-out.
class ZTHOST_EXPORT ZentorrPermissions : public Zentorr<StaticRef<MultiLock>> {
 public:
  ZentorrPermissions();
  ~ZentorrPermissions() override;
  ZentorrPermissions(const ZentorrPermissions&) = delete;
  ZentorrPermissions& operator=(const ZentorrPermissions&) = delete;

  // ---- virtual operations, in their fixed order ---------------------------
  virtual void Enable();
  /// Stops checking; a non-zero `keepDisabled` makes Enable do nothing
  /// until Disable(0).
  virtual void Disable(int keepDisabled);
  /// Returns when `user` may run the action `token` names on the device
  /// `deviceUdn`; throws -3 (no permission) or -4 (a holder of higher
  /// priority). An empty user id is no user and is refused while checks
  /// are on; "0" is the system login.
  virtual void CheckPermissionAndPriority(const char* user, const char* deviceUdn, const char* token);
  virtual void ClearCache();
  virtual void SetServiceAgent(ServiceAgent* agent);
  virtual void SetUserTimeout(unsigned seconds);
  virtual void SetPermissionQuery(IPermissionQuery* query);
  // ---- end of the virtual operations ----------------------------------------

  /// As CheckPermissionAndPriority, except that the user's priority is asked for each time and
  /// neither read from nor kept in the user cache: the system manager tells nobody of a logout, so
  /// only a fresh answer shows that the login behind an action that changes something has not ended.
  /// The system manager is asked without the caches' locks held, so other checks go on meanwhile.
  void CheckPermissionAndPriorityAfresh(const char* user, const char* deviceUdn, const char* token);

  int GetPermission(const char* user, const char* deviceUdn, const char* token, int* priority);
  int DefaultGetPermission(const char* user, const char* deviceUdn, const char* token, int* priority);
  int CheckPermission(int priority);
  static int DefaultCheckPermission(int priority);
  int CheckPriority(int callerPriority, int holderPriority);
  static int DefaultCheckPriority(int callerPriority, int holderPriority);

  void StartCleanThread();
  void StopCleanThread();
  void CleanThread();
  static void* CleanThreadEntry(void* object);

  /// Reads a user id as a login number: digits only, at most INT_MAX.
  /// 1 with the number, 0 for anything else (the empty text included).
  static int ParseLoginId(const char* user, int* loginId);

  int IsEnabled() const { return m_running.load(); }
  TokenCache& GetTokenCache() { return m_tokenCache; }
  UserCache& GetUserCache() { return m_userCache; }
  unsigned GetUserTimeout() const { return m_userTimeout.load(); }

 private:
  void Check(const char* user, const char* deviceUdn, const char* token, bool afresh);
  /// The default rule's answer without holding the caches' locks across the query: 1 with the
  /// priority, 0 when none can be had, -1 when a host's rules are installed (asked under the locks).
  int AskUnlocked(const char* user, const char* deviceUdn, const char* token, int* priority);

  std::atomic<int> m_running;
  ServiceAgent* m_serviceAgent;
  std::atomic<unsigned> m_userTimeout;
  pthread_t m_cleanThread;
  pthread_cond_t m_cleanCond;
  pthread_mutex_t m_cleanMutex;
  UserCache m_userCache;
  TokenCache m_tokenCache;
  std::atomic<int> m_keepDisabled;
  ZentorrFactory* m_typesFactory;
  IPermissionQuery* m_permissionQuery;
  /// Serialises Enable, Disable and the clean thread's start and stop.
  pthread_mutex_t m_lifecycleMutex;
};

#endif
