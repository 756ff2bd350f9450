// ZentorrPermissions.cpp: whether a user may run an action on a device, from two caches and the system
// manager.
#include "System/ZentorrPermissions.h"

#include "HostSupport.h"
#include "System/DmUserAndRoleServiceAgent.h"
#include "System/DmdAttr.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/Types/DmdPermToken.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMutex.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <iterator>
#include <string>

using namespace zthost;

namespace {

constexpr const char* kPermSrc = "Source/ZentorrPermissions";
constexpr int kPermTokenId = 580;

/// Holds a pthread mutex for a scope.
class ScopedLock {
 public:
  explicit ScopedLock(pthread_mutex_t* m) : m_m(m) { pthread_mutex_lock(m_m); }
  ~ScopedLock() { pthread_mutex_unlock(m_m); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  pthread_mutex_t* m_m;
};

/// Drops the smallest key of a full map before a store.
template <class Map>
void MakeRoom(Map& map) {
  if (map.Size() >= map.GetSize() && map.Size() != 0) map.RemoveKey(map.First()->first);
}

unsigned Now() { return static_cast<unsigned>(time(nullptr)); }

/// The priority of `loginId` for `token` on `deviceUdn`, asked of the system manager through
/// `service` with a token made by `factory`: 1 with the answer, 0 when there is none.
int AskManager(ServiceAgent* service, ZentorrFactory* factory, int loginId, const char* deviceUdn,
               const char* token, int* priority) {
  try {
    DmUserAndRoleServiceAgent* agent = dynamic_cast<DmUserAndRoleServiceAgent*>(service);
    if (agent == nullptr || factory == nullptr) return 0;
    DmUserAndRoleServiceAgent::AttrList context("item");
    CDmdAttr* attr = context.Push(nullptr);
    attr->SetName(DM_USER_AND_ROLE_SERVICE::SYS_PERM_DEVICE_UDN);
    attr->SetValue(deviceUdn != nullptr ? deviceUdn : "");
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    factory->CreateObject(kPermTokenId, &object);
    if (object == nullptr) return 0;
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> held(object, 0);
    CDmdPermToken* permToken = static_cast<CDmdPermToken*>(object);
    permToken->SetName(token != nullptr ? token : "");
    int answer = -1;
    agent->UserHasAccessSync(loginId, &context, permToken, &answer,
                             &DM_USER_AND_ROLE_SERVICE::SYSTEM_LOGIN_ID);
    *priority = answer;
    return 1;
  } catch (...) {
    // A failed query is not an answer: the caller refuses and asks again next time.
    return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- TokenCache

int TokenCache::GetTokenPriority(std::string key, int* priority) {
  TokenState state;
  if (m_tokens.HasKey(key, state) == 0) return 0;
  if (priority != nullptr) *priority = state.GetPriority();
  return 1;
}

void TokenCache::SetTokenPriority(std::string key, int priority) {
  m_tokens.SetKeyValue(key, TokenState(priority, Now()));
}

void TokenCache::ClearToken(std::string& key) { m_tokens.RemoveKey(key); }

void TokenCache::Clean(unsigned timeout) {
  for (auto it = m_tokens.First(); it != m_tokens.Last(); ++it) {
    // Unsigned on purpose: a time ahead of the clock counts as expired.
    const uint32_t elapsed = static_cast<uint32_t>(Now()) - static_cast<uint32_t>(it->second.GetTimeout());
    if (elapsed >= timeout) it->second.SetPriority(-1);
  }
}

void TokenCache::Clear() {
  for (auto it = m_tokens.First(); it != m_tokens.Last(); ++it) it->second.Clear();
}

int TokenCache::GetTokenState(const std::string& key, TokenState* state) {
  TokenState found;
  if (m_tokens.HasKey(key, found) == 0) return 0;
  if (state != nullptr) *state = found;
  return 1;
}

void TokenCache::SetTokenState(const std::string& key, const TokenState& state) {
  m_tokens.SetKeyValue(key, state);
}

// ----------------------------------------------------------------- UserCache

UserCache::UserCache() { m_users.SetSize(kMaxEntries); }

int UserCache::HasUser(std::string& user) { return m_users.HasKey(user) != 0 ? 1 : 0; }

int UserCache::GetTokenPriority(std::string user, std::string key, int* priority) {
  if (m_users.HasKey(user) == 0) return 0;
  int value = 0;
  if (m_users.GetKeyValueByRef(user).HasKey(key, value) == 0) return 0;
  if (priority != nullptr) *priority = value;
  return 1;
}

void UserCache::SetTokenPriority(std::string user, std::string key, int priority) {
  if (m_users.HasKey(user) == 0) {
    MakeRoom(m_users);
    MutexFixedMap<std::string, int> keys;
    keys.SetSize(kMaxEntries);
    m_users.SetKeyValue(user, keys);
  }
  MutexFixedMap<std::string, int>& keys = m_users.GetKeyValueByRef(user);
  MakeRoom(keys);
  keys.SetKeyValue(key, priority);
}

void UserCache::ClearUser(std::string user) {
  if (m_users.HasKey(user) == 0) return;
  m_users.GetKeyValueByRef(user).Clear();
}

void UserCache::Clear() {
  for (auto it = m_users.First(); it != m_users.Last(); ++it) it->second.Clear();
}

unsigned UserCache::KeyCount(const std::string& user) {
  if (m_users.HasKey(user) == 0) return 0;
  return m_users.GetKeyValueByRef(user).Size();
}

// -------------------------------------------------------- ZentorrPermissions

ZentorrPermissions::ZentorrPermissions()
    : m_running(0),
      m_serviceAgent(nullptr),
      m_userTimeout(30),
      m_cleanThread(),
      m_cleanCond(),
      m_cleanMutex(),
      m_keepDisabled(0),
      m_typesFactory(nullptr),
      m_permissionQuery(nullptr) {
  pthread_mutex_init(&m_lifecycleMutex, nullptr);
}

ZentorrPermissions::~ZentorrPermissions() {
  try {
    StopCleanThread();
    {
      ScopedLock users(m_userCache.GetLock());
      ScopedLock tokens(m_tokenCache.GetLock());
      m_userCache.Clear();
      m_tokenCache.Clear();
    }
    if (m_serviceAgent != nullptr) m_serviceAgent->Release(-1);
    if (m_typesFactory != nullptr) m_typesFactory->Release(-1);
  } catch (...) {
    // Process exit: nothing is left to tell.
  }
  m_serviceAgent = nullptr;
  m_typesFactory = nullptr;
  pthread_mutex_destroy(&m_lifecycleMutex);
}

int ZentorrPermissions::ParseLoginId(const char* user, int* loginId) {
  if (user == nullptr || *user == '\0') return 0;
  long long value = 0;
  for (const char* c = user; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + (*c - '0');
    if (value > INT_MAX) return 0;
  }
  if (loginId != nullptr) *loginId = static_cast<int>(value);
  return 1;
}

void ZentorrPermissions::CheckPermissionAndPriority(const char* user, const char* deviceUdn,
                                                    const char* token) {
  Check(user, deviceUdn, token, false);
}

void ZentorrPermissions::CheckPermissionAndPriorityAfresh(const char* user, const char* deviceUdn,
                                                          const char* token) {
  Check(user, deviceUdn, token, true);
}

void ZentorrPermissions::Check(const char* user, const char* deviceUdn, const char* token, bool afresh) {
  if (m_running.load() == 0) return;
  const std::string userId = user != nullptr ? user : "";
  const std::string udn = deviceUdn != nullptr ? deviceUdn : "";
  const std::string filter = token != nullptr ? token : "";
  Guard(kPermSrc, __LINE__, [&]() {
    const std::string key = udn + filter;
    // No user: nothing to ask about, and nothing is cached for it.
    if (userId.empty()) {
      RkThrow<0x33007924>(-3, kMsgUpnp, __LINE__, kPermSrc, userId.c_str(), filter.c_str(), udn.c_str());
    }
    int priority = -1;
    // A fresh answer is asked before the caches are locked: a system manager slow to answer one
    // action must not hold up the checks of every other action meanwhile.
    const int asked = afresh ? AskUnlocked(userId.c_str(), udn.c_str(), filter.c_str(), &priority) : -1;
    if (asked == 0) {
      RkThrow<0x33007924>(-3, kMsgUpnp, __LINE__, kPermSrc, userId.c_str(), filter.c_str(), udn.c_str());
    }
    ScopedLock users(m_userCache.GetLock());
    ScopedLock tokens(m_tokenCache.GetLock());
    if (asked < 0 && (afresh || m_userCache.GetTokenPriority(userId, key, &priority) == 0)) {
      if (GetPermission(userId.c_str(), udn.c_str(), filter.c_str(), &priority) == 0) {
        RkThrow<0x33007924>(-3, kMsgUpnp, __LINE__, kPermSrc, userId.c_str(), filter.c_str(), udn.c_str());
      }
      // An answer asked afresh is not kept: nothing would read it, and in a full map it would push
      // out an answer that is read.
      if (!afresh) m_userCache.SetTokenPriority(userId, key, priority);
    }
    if (CheckPermission(priority) == 0) {
      RkThrow<0x33007924>(-3, kMsgUpnp, __LINE__, kPermSrc, userId.c_str(), filter.c_str(), udn.c_str());
    }
    int holder = -1;
    const bool held = m_tokenCache.GetTokenPriority(key, &holder) != 0 && holder >= 0;
    if (!held) {
      m_tokenCache.SetTokenPriority(key, priority);
      holder = priority;
    }
    if (CheckPriority(priority, holder) == 0) {
      RkThrow<0x33007926>(-4, kMsgUpnp, __LINE__, kPermSrc, userId.c_str(), filter.c_str(), udn.c_str());
    }
  });
}

int ZentorrPermissions::GetPermission(const char* user, const char* deviceUdn, const char* token,
                                      int* priority) {
  if (m_permissionQuery != nullptr) return m_permissionQuery->GetPermission(user, deviceUdn, token, priority);
  return DefaultGetPermission(user, deviceUdn, token, priority);
}

int ZentorrPermissions::DefaultGetPermission(const char* user, const char* deviceUdn, const char* token,
                                             int* priority) {
  if (priority == nullptr) return 0;
  int loginId = 0;
  // Strict: " 0", "-0" or "+0" must not pass for the system login.
  if (ParseLoginId(user, &loginId) == 0) return 0;
  if (loginId == DM_USER_AND_ROLE_SERVICE::SYSTEM_LOGIN_ID) {
    *priority = 0;
    return 1;
  }
  return AskManager(m_serviceAgent, m_typesFactory, loginId, deviceUdn, token, priority);
}

int ZentorrPermissions::AskUnlocked(const char* user, const char* deviceUdn, const char* token,
                                    int* priority) {
  int loginId = 0;
  ServiceAgent* agent = nullptr;
  ZentorrFactory* factory = nullptr;
  {
    ScopedLock users(m_userCache.GetLock());
    // A host's rules are asked under the caches' locks, as they always were.
    if (m_permissionQuery != nullptr) return -1;
    if (ParseLoginId(user, &loginId) == 0) return 0;
    if (loginId == DM_USER_AND_ROLE_SERVICE::SYSTEM_LOGIN_ID) {
      *priority = 0;
      return 1;
    }
    // Held for the query: a new agent or a Disable may release them meanwhile.
    agent = m_serviceAgent;
    factory = m_typesFactory;
    if (agent != nullptr) agent->AddRef(1);
    if (factory != nullptr) factory->AddRef(1);
  }
  const int answered = AskManager(agent, factory, loginId, deviceUdn, token, priority);
  if (factory != nullptr) factory->Release(-1);
  if (agent != nullptr) agent->Release(-1);
  return answered;
}

int ZentorrPermissions::CheckPermission(int priority) {
  if (m_permissionQuery != nullptr) return m_permissionQuery->CheckPermission(priority);
  return DefaultCheckPermission(priority);
}

int ZentorrPermissions::DefaultCheckPermission(int priority) { return priority >= 0 ? 1 : 0; }

int ZentorrPermissions::CheckPriority(int callerPriority, int holderPriority) {
  if (m_permissionQuery != nullptr) return m_permissionQuery->CheckPriority(callerPriority, holderPriority);
  return DefaultCheckPriority(callerPriority, holderPriority);
}

// Equal priorities pass, so a holder is never refused against itself.
int ZentorrPermissions::DefaultCheckPriority(int callerPriority, int holderPriority) {
  return callerPriority >= holderPriority ? 1 : 0;
}

void ZentorrPermissions::Enable() {
  Guard(kPermSrc, __LINE__, [&]() {
    ScopedLock lifecycle(&m_lifecycleMutex);
    if (m_keepDisabled.load() != 0) return;
    StartCleanThread();
    ZentorrFactory* factory = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
    ScopedLock users(m_userCache.GetLock());
    if (m_typesFactory != nullptr) m_typesFactory->Release(-1);
    m_typesFactory = factory;
  });
}

void ZentorrPermissions::Disable(int keepDisabled) {
  ScopedLock lifecycle(&m_lifecycleMutex);
  m_keepDisabled.store(keepDisabled);
  StopCleanThread();
  ZentorrFactory* factory = nullptr;
  {
    ScopedLock users(m_userCache.GetLock());
    factory = m_typesFactory;
    m_typesFactory = nullptr;
  }
  if (factory != nullptr) factory->Release(-1);
}

void ZentorrPermissions::ClearCache() {
  ScopedLock users(m_userCache.GetLock());
  ScopedLock tokens(m_tokenCache.GetLock());
  m_userCache.Clear();
  m_tokenCache.Clear();
}

void ZentorrPermissions::SetServiceAgent(ServiceAgent* agent) {
  if (agent == nullptr)
    RkThrowInvalidArg("agentPtr", "ZentorrPermissions::SetServiceAgent", __LINE__, kPermSrc);
  Guard(kPermSrc, __LINE__, [&]() {
    agent->AddRef(1);
    ServiceAgent* previous = nullptr;
    {
      ScopedLock users(m_userCache.GetLock());
      previous = m_serviceAgent;
      m_serviceAgent = agent;
    }
    if (previous != nullptr) previous->Release(-1);
  });
}

void ZentorrPermissions::SetUserTimeout(unsigned seconds) { m_userTimeout.store(seconds); }

void ZentorrPermissions::SetPermissionQuery(IPermissionQuery* query) {
  if (query == nullptr) {
    RkThrowInvalidArg("permissionQuery", "ZentorrPermissions::SetPermissionQuery", __LINE__, kPermSrc);
  }
  ScopedLock users(m_userCache.GetLock());
  m_permissionQuery = query;
}

void ZentorrPermissions::StartCleanThread() {
  if (m_running.load() != 0) return;
  m_running.store(1);
  pthread_cond_init(&m_cleanCond, nullptr);
  pthread_mutex_init(&m_cleanMutex, nullptr);
  const int error = pthread_create(&m_cleanThread, nullptr, &ZentorrPermissions::CleanThreadEntry, this);
  if (error != 0) {
    m_running.store(0);
    pthread_cond_destroy(&m_cleanCond);
    pthread_mutex_destroy(&m_cleanMutex);
    const std::string number = std::to_string(error);
    RkThrow<0x2300753C>(-6, kMsgGen, __LINE__, kPermSrc, "CleanThread", number.c_str());
  }
}

void ZentorrPermissions::StopCleanThread() {
  if (m_running.load() == 0) return;
  pthread_mutex_lock(&m_cleanMutex);
  m_running.store(0);
  pthread_cond_signal(&m_cleanCond);
  pthread_mutex_unlock(&m_cleanMutex);
  pthread_join(m_cleanThread, nullptr);
  pthread_cond_destroy(&m_cleanCond);
  pthread_mutex_destroy(&m_cleanMutex);
}

void ZentorrPermissions::CleanThread() {
  do {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += static_cast<time_t>(m_userTimeout.load());
    deadline.tv_nsec = 0;
    pthread_mutex_lock(&m_cleanMutex);
    // The flag is read under the mutex, so a stop signalled before the wait is not lost.
    while (m_running.load() != 0) {
      if (pthread_cond_timedwait(&m_cleanCond, &m_cleanMutex, &deadline) == ETIMEDOUT) break;
    }
    pthread_mutex_unlock(&m_cleanMutex);
    {
      ScopedLock tokens(m_tokenCache.GetLock());
      m_tokenCache.Clean(m_userTimeout.load());
    }
  } while (m_running.load() != 0);
}

void* ZentorrPermissions::CleanThreadEntry(void* object) {
  if (object != nullptr) static_cast<ZentorrPermissions*>(object)->CleanThread();
  return nullptr;
}
