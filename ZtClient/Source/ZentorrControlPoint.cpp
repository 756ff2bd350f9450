// ZentorrControlPoint.cpp: the control point's class-wide state, its lifecycle and its registered interface
// agents.
#include "System/ZentorrControlPoint.h"

#include "Source/AliveWorkers.h"
#include "Source/ClientSupport.h"
#include "Source/ClientThreads.h"
#include "Source/LocatorSync.h"
#include "System/ISystemDeviceStatus.h"
#include "System/RkThrow.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrUUID.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include "UpnpSdk.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>

using namespace ZtClientDetail;

namespace {
constexpr const char* kSrc = "Source/ZentorrControlPoint";
}  // namespace

// The class-wide state, in the order the library builds it when it loads.
// The security object opens the value types library while this one is itself
// being loaded.
MutexMap<unsigned int, IZentorr*> ZentorrControlPoint::searchAgents;
unsigned int ZentorrControlPoint::searchId = 0;
ZentorrSecurity ZentorrControlPoint::security;
ZentorrControlPoint::SYSDEVICE_INFO* const ZentorrControlPoint::sysDeviceInfo =
    ZentorrControlPoint::MakeSysDeviceRecords();
CZtEventTimer<long> ZentorrControlPoint::logQTimer;
MutexVector<ZentorrControlPoint::LogQItem*> ZentorrControlPoint::logQ;
MutexVector<Zentorr<DynamicRef<MultiLock>>*> ZentorrControlPoint::statusAgents;
MutexVector<Zentorr<DynamicRef<MultiLock>>*> ZentorrControlPoint::discoveryAgents;
std::atomic<int> ZentorrControlPoint::upnpCallbackEnabled{0};

ZentorrControlPoint::SYSDEVICE_INFO* ZentorrControlPoint::MakeSysDeviceRecords() {
  // Made once and never destroyed: detached look-up threads and the SDK's
  // threads may still hold a record while the process exits.
  struct Kind {
    const char* type;
    SYSDEVICE_INFO::HANDLER alive;
    SYSDEVICE_INFO::HANDLER byeBye;
  };
  static const Kind kinds[MAX_SYSTEM_DEVICES] = {
      {kSystemManagerType, &ZentorrControlPoint::OnDmAlive, &ZentorrControlPoint::OnDmByeBye},
      {kEventArbiterType, &ZentorrControlPoint::OnArbiterAlive, &ZentorrControlPoint::OnArbiterByeBye},
      {kSystemLogType, &ZentorrControlPoint::OnSystemLogAlive, &ZentorrControlPoint::OnSystemLogByeBye},
      {kScriptManagerType, &ZentorrControlPoint::OnScriptManagerAlive,
       &ZentorrControlPoint::OnScriptManagerByeBye}};
  SYSDEVICE_INFO* records = new SYSDEVICE_INFO[MAX_SYSTEM_DEVICES];
  for (int i = 0; i < MAX_SYSTEM_DEVICES; ++i) {
    SYSDEVICE_INFO& r = records[i];
    r.deviceType = kinds[i].type;
    r.alive = 0;
    r.onAlive = kinds[i].alive;
    r.onByeBye = kinds[i].byeBye;
    r.deviceAgent = nullptr;
    r.expiry = 0;
    r.lastLookup = 0;
    ZtMutex::InitRecursive(r.lock);
  }
  return records;
}

ZentorrControlPoint::SearchInfo::SearchInfo() : response(0), timeout(0) { discovery.Create(); }

ZentorrControlPoint::SearchInfo::~SearchInfo() {
  try {
    discovery.Free();
  } catch (...) {
  }
  controlPoint.Clear();
  client.Clear();
}

ZentorrControlPoint::ZentorrControlPoint()
    : m_clientHandle(-1),
      m_state(ZENTORR::DEVICE_STOPPED),
      m_logQOverflow(0),
      m_locator(std::make_shared<ZtClientDetail::LocatorSync>()),
      m_lastLocatorTime(0),
      m_holdsUpnpInit(false),
      m_alive(new ZtClientDetail::AliveWorkers()),
      m_threads(new ZtClientDetail::ClientThreads()) {
  pthread_mutex_init(&m_preassignedLock, nullptr);
  // The script manager is cached only on request (EnableSystemCache).
  for (int i = 0; i < MAX_SYSTEM_DEVICES - 1; ++i) {
    m_sysCache.SetKeyValue(sysDeviceInfo[i].deviceType, &sysDeviceInfo[i]);
  }
  // Last: the SDK's threads take the current one's locator lock at the end of
  // any search, an earlier control point's too.
  MakeCurrent(this);
}

ZentorrControlPoint::~ZentorrControlPoint() {
  try {
    Free();
  } catch (...) {
  }
  // Before any member goes (the stop above still takes the locator lock):
  // from here on no end of a search takes this one's lock, and one that has
  // taken it holds it itself, so that the lock goes with the last of them.
  // A control point made after this one stays the current one.
  LeaveCurrentLocator(m_locator.get());
  pthread_mutex_destroy(&m_preassignedLock);
}

void ZentorrControlPoint::MakeCurrent(ZentorrControlPoint* cp) {
  if (cp != nullptr) MakeCurrentLocator(cp->m_locator);
}

E_RESULT ZentorrControlPoint::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IDiscovery::Guid())) {
    *out = static_cast<IDiscovery*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IEvent::Guid())) {
    *out = static_cast<IEvent*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

void ZentorrControlPoint::SetActive(int active) {
  SetState(active != 0 ? ZENTORR::DEVICE_ACTIVE : ZENTORR::DEVICE_STOPPED);
}

int ZentorrControlPoint::IsActive() { return GetState() == ZENTORR::DEVICE_ACTIVE ? 1 : 0; }

// ---- creation --------------------------------------------------------------

void ZentorrControlPoint::Create(const char* udn, const char* publicDir, const char* privateDir) {
  try {
    CreateSafe(udn, publicDir, privateDir);
  } catch (const CRkException&) {
    Free();
    throw;
  }
}

void ZentorrControlPoint::CreateSafe(const char* udn, const char* publicDir, const char* privateDir) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (udn != nullptr) {
      m_udn = udn;
    } else {
      std::string made;
      if (ZentorrUUID::CreateUUID(made) != ZT_RESULT::kOk) RkThrowUnexpected(__LINE__, kSrc);
      m_udn = made;
    }
    m_publicDir = publicDir != nullptr ? publicDir : "Public";
    m_privateDir = privateDir != nullptr ? privateDir : "Private";
    // Existing directories are used as they are; the modes are set anyway.
    ZtOS::ZtCreateDirectory(m_publicDir.c_str());
    ZtOS::ZtCreateDirectory(m_privateDir.c_str());
    // The web server's root is made readable to all: never through a link
    // that points elsewhere (links inside it are left alone too).
    struct stat publicStat = {};
    if (lstat(m_publicDir.c_str(), &publicStat) == 0 && S_ISLNK(publicStat.st_mode)) {
      ZtOS::ZtWriteLog(4, "ZentorrControlPoint: %s is a symbolic link; its modes are left as they are",
                       m_publicDir.c_str());
    } else {
      ZtOS::ZtChmod(m_publicDir.c_str(), 0775, 1);
    }
    // The private directory holds the control point's private key; the
    // files that hold keys are the owner's alone.
    ZtOS::ZtChmod(m_privateDir.c_str(), 0700, 1);
    for (const char* name : {"/Config.xml", "/Config.xml.wip", "/Config.xml.bak", "/Security.xml"}) {
      const std::string file = m_privateDir + name;
      if (ZtOS::ZtFileExists(file.c_str()) != 0) ZtOS::ZtChmod(file.c_str(), 0600, 0);
    }
  });
}

void ZentorrControlPoint::Free() {
  if (IsActive()) Stop();
}

void ZentorrControlPoint::SetDeviceName(const char* name) {
  if (name == nullptr) RkThrowInvalidArg("deviceName", "ZentorrControlPoint::SetDeviceName", __LINE__, kSrc);
  m_deviceName = name;
}

std::string ZentorrControlPoint::GetDeviceName() { return m_deviceName; }
std::string ZentorrControlPoint::GetURLBase() { return m_urlBase; }
std::string ZentorrControlPoint::GetPublicDir() { return m_publicDir; }
std::string ZentorrControlPoint::GetPrivateDir() { return m_privateDir; }
ZentorrSecurity* ZentorrControlPoint::GetSecurity() { return &security; }
ZentorrFactory* ZentorrControlPoint::GetFactory() { return security.GetFactory(); }

// ---- start and stop ----------------------------------------------------------

namespace {

// The seconds of "VARNO_STARTUP_INTERVAL" when it is set, even "0"; else the
// configured delay. A text that is no number reads as 0.
unsigned int StartupInterval(const NS_ZENTORR_CONTROL_POINT::ControlPointConfig* config) {
  int exists = 0;
  const std::string text = ZtOS::GetEnvVariable(kEnvStartupInterval, &exists);
  if (exists != 0) {
    unsigned long value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') break;
      value = value * 10 + static_cast<unsigned long>(c - '0');
      if (value > 0xFFFFFFFFul) return 0xFFFFFFFFu;
    }
    return static_cast<unsigned int>(value);
  }
  return config != nullptr ? config->GetStartupDelay() : 0;
}

void CopyStartParameters(VarnoConfig& config, NS_ZENTORR_CONTROL_POINT::ControlPointConfig& local) {
  CZtMutexAutoLock lock(config.GetLock());
  local.SetSmIpAddr(config.GetSmIpAddr().c_str());
  local.SetStartupDelay(config.GetStartupInterval());
  const unsigned int count = config.GetNumberOfPorts();
  for (unsigned int i = 0; i < count; ++i) {
    unsigned short ssdpPort = 0;
    unsigned char flags = 0;
    if (config.GetSsdpPort(i, &ssdpPort, &flags) != 0) local.SetSsdpPortFlags(ssdpPort, flags);
  }
}

void StartTimer(CZtEventTimer<long>& timer, int armAll, const char* what, unsigned line) {
  if (!timer.EtStart(armAll)) ThrowNoThread(what, 0, line, kSrc);
}

// The alive workers wait this long at a stop for the steps under way, whose
// downloads are cancelled; a step that still waits (a registry or key
// server call) then ends by itself and changes nothing.
constexpr std::chrono::milliseconds kAliveStopWait(1500);
// The search answers and look-ups under way have their searches ended and
// their downloads cancelled at a stop, and their other calls have time-outs of
// their own: this bound is only for a handler that waits on the stopping
// thread itself, as the wait for the SDK's callbacks has one.
constexpr std::chrono::seconds kRequestStopWait(30);

}  // namespace

void ZentorrControlPoint::OpenAliveWorkers() {
  m_alive->Open(this, [this](const AliveJob& job) {
    try {
      RunAliveStep(static_cast<SYSDEVICE_INFO*>(job.kind), job.locator, job.udn, job.location);
    } catch (const CRkException& e) {
      LogCacheFailure("OnAlive", e);
    }
  });
}

void ZentorrControlPoint::Start(const char* ip, unsigned short port) {
  try {
    StartSafe(ip, port);
  } catch (const CRkException&) {
    Stop();
    throw;
  }
}

void ZentorrControlPoint::Start(const char* ip, unsigned short port,
                                const NS_ZENTORR_CONTROL_POINT::ControlPointConfig* config) {
  try {
    StartSafe(ip, port, config);
  } catch (const CRkException&) {
    Stop();
    throw;
  }
}

void ZentorrControlPoint::Start(const char* ip, unsigned short port, VarnoConfig* config) {
  try {
    RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
      NS_ZENTORR_CONTROL_POINT::ControlPointConfig local;
      if (config != nullptr) CopyStartParameters(*config, local);
      StartSafe(ip, port, &local);
    });
  } catch (const CRkException&) {
    Stop();
    throw;
  }
}

void ZentorrControlPoint::StartSafe(const char* ip, unsigned short port,
                                    const NS_ZENTORR_CONTROL_POINT::ControlPointConfig* config) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (IsActive()) return;
    SetState(ZENTORR::DEVICE_STARTING);
    ZtOS::SetRandomSeed();
    InitializeSecurity();
    OpenAliveWorkers();
    m_threads->Open();
    m_eventTimer.EtDefine(1, &ZentorrControlPoint::OnSysDeviceTimeoutEntry, 1800, 1, this);
    m_eventTimer.EtDefine(2, &ZentorrControlPoint::OnSysDeviceSearchEntry, 1800, 2, this);
    m_eventTimer.EtDefine(3, &ZentorrControlPoint::OnSmConnectEntry, 0, 1, this);
    logQTimer.EtDefine(1, &ZentorrControlPoint::OnLogQEntry, 1, 1, this);
    StartTimer(logQTimer, 1, "logQTimer", __LINE__);
    StartTimer(m_eventTimer, 0, "eventTimer", __LINE__);
    // Before the SDK starts: it opens its SSDP sockets in UpnpInit.
    if (config != nullptr) {
      for (auto it = config->GetFirst(); it != config->GetLast(); ++it)
        UpnpAddSsdpPort(it->first, it->second);
    }
    StartUpnp(ip, port);
    const long started = Now();
    std::string smAddress = config != nullptr ? config->GetSmIpAddr() : std::string();
    if (smAddress.empty()) smAddress = ZtOS::GetEnvVariable(kEnvSmNetConfig, nullptr);
    bool smKnown = false;
    if (!smAddress.empty()) {
      SetPreassignedSmIpAddr(smAddress.c_str());
      SetSmConfiguration();
      smKnown = true;
    } else {
      smKnown = IsAnSmRunning(10) != 0;
    }
    // Spreads the starts of many processes once a system manager is there
    // to be reached; the system-manager steps above count towards it.
    const unsigned int interval = StartupInterval(config);
    if (smKnown && interval != 0) {
      const long elapsed = Now() - started;
      if (elapsed < static_cast<long>(interval)) {
        const int wait = std::rand() % static_cast<int>(static_cast<long>(interval) - elapsed);
        if (wait != 0) ZtOS::ZtSleep(wait);
      }
    }
    RegisterInterface(IDiscovery::Guid(), this);
    m_eventTimer.EtSetFireTime(2, 0);
    SetState(ZENTORR::DEVICE_ACTIVE);
  });
}

void ZentorrControlPoint::StartSafe(const char* ip, unsigned short port) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (IsActive()) return;
    SetState(ZENTORR::DEVICE_STARTING);
    ZtOS::SetRandomSeed();
    InitializeSecurity();
    OpenAliveWorkers();
    m_threads->Open();
    m_eventTimer.EtDefine(1, &ZentorrControlPoint::OnSysDeviceTimeoutEntry, 1800, 1, this);
    m_eventTimer.EtDefine(2, &ZentorrControlPoint::OnSysDeviceSearchEntry, 1800, 2, this);
    logQTimer.EtDefine(1, &ZentorrControlPoint::OnLogQEntry, 1, 1, this);
    StartTimer(logQTimer, 1, "logQTimer", __LINE__);
    StartTimer(m_eventTimer, 0, "eventTimer", __LINE__);
    const int found = LookForPreconfiguredSM();
    StartUpnp(ip, port);
    RegisterInterface(IDiscovery::Guid(), this);
    // A locator is taken only for a system manager the cache follows; without one (a console in
    // its local-only mode) nothing can end the wait early, and it would only hold up the start.
    bool followed = false;
    {
      CZtMutexAutoLock lock(m_sysCache.GetLock());
      SYSDEVICE_INFO* record = nullptr;
      followed = m_sysCache.HasKey(kSystemManagerType, record) && record != nullptr;
    }
    if (found == 0 && followed) WaitForDmLocator(10);
    m_eventTimer.EtSetFireTime(2, 0);
    SetState(ZENTORR::DEVICE_ACTIVE);
  });
}

void ZentorrControlPoint::Stop() {
  const ZENTORR::DEVICE_STATE state = GetState();
  if (state != ZENTORR::DEVICE_ACTIVE && state != ZENTORR::DEVICE_STARTING) return;
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    // First: no alive step changes a record after this, so the system cache
    // freed below stays free.
    m_alive->Close(kAliveStopWait);
    // A search for system devices under way on the timer's thread ends its
    // wait and looks for nothing more.
    m_stopping.store(1);
    {
      CZtMutexAutoLock lock(&m_locator->lock);
      pthread_cond_broadcast(&m_locator->cond);
    }
    m_eventTimer.EtStop();
    // What this start armed and the timer had not run yet belongs to it: the
    // next start would run it at once, before it has reached the SDK. The
    // next start arms what it needs itself.
    for (unsigned int item = 1; item <= 3; ++item) m_eventTimer.EtDisable(item);
    // Before anything they call is taken down, and before the stop returns:
    // nothing of them may run once the process goes on to its static
    // destructors. A look-up still waits for a search only until it is
    // ended, a search answer's handler until its download is cancelled; a
    // search sent meanwhile is ended at the next turn.
    m_threads->Close(kRequestStopWait, [this] {
      ClearSearchAgents();
      CZtMutexAutoLock lock(&m_locator->lock);
      pthread_cond_broadcast(&m_locator->cond);
    });
    m_stopping.store(0);
    ClearLogQ();
    SetState(ZENTORR::DEVICE_STOPPED);
    FreeSystemCache();
    StopUpnp();
    // The last step that may touch this object: it releases the reference
    // the control point holds to itself, which may be the last one.
    ClearAllAgents();
    security.Reset();
  });
}

// ---- interface agents ----------------------------------------------------------

void ZentorrControlPoint::ClearAllAgents() {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    ClearDiscoveryAgents();
    ClearNotificationAgents();
    ClearStatusAgents();
    ClearSearchAgents();
    ClearAllInterfaceAgents();
  });
}

int ZentorrControlPoint::RegisterAux(int id, Zentorr<DynamicRef<MultiLock>>* object,
                                     bool throwWithoutInterface) {
  void* face = nullptr;
  if (object->QueryInterface(id, &face) != ZT_RESULT::kOk || face == nullptr) {
    if (!throwWithoutInterface) return 0;
    RkThrowInvalidArg("interfacePtr", "ZentorrControlPoint::RegisterInterface", __LINE__, kSrc);
  }
  MutexVector<Zentorr<DynamicRef<MultiLock>>*>& agents =
      id == IDiscovery::kInterfaceId ? discoveryAgents : statusAgents;
  CZtMutexAutoLock lock(agents.GetLock());
  if (agents.HasValue(object)) return 0;
  agents.Push(object);
  object->AddRef(1);
  if (id == ISystemDeviceStatus::kInterfaceId) ForwardOnlineStatus(static_cast<ISystemDeviceStatus*>(face));
  return 1;
}

int ZentorrControlPoint::RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object) {
  if (object == nullptr) return ZT_RESULT::kNullArgument;
  if (id != IDiscovery::kInterfaceId && id != ISystemDeviceStatus::kInterfaceId) {
    return ZT_RESULT::kInvalidArgument;
  }
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&] { return RegisterAux(id, object, true); });
}

int ZentorrControlPoint::RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object) {
  try {
    if (!CRkGuid::IsValid(iid.ToStr())) return ZT_RESULT::kInvalidArgument;
    if (object == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEqual(ISystemDeviceStatus::Guid()))
      return RegisterAux(ISystemDeviceStatus::kInterfaceId, object, false);
    if (iid.IsEqual(IDiscovery::Guid())) return RegisterAux(IDiscovery::kInterfaceId, object, false);
    return ZT_RESULT::kInvalidArgument;
  } catch (...) {
    return ZT_RESULT::kFailed;
  }
}

int ZentorrControlPoint::UnregisterAux(MutexVector<Zentorr<DynamicRef<MultiLock>>*>& vector,
                                       Zentorr<DynamicRef<MultiLock>>* object) {
  CZtMutexAutoLock lock(vector.GetLock());
  if (!vector.HasValue(object)) return 0;
  vector.Remove(object);
  object->Release(-1);
  return 1;
}

int ZentorrControlPoint::UnregisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object) {
  if (object == nullptr) return ZT_RESULT::kNullArgument;
  if (id == IDiscovery::kInterfaceId) return UnregisterAux(discoveryAgents, object);
  if (id == ISystemDeviceStatus::kInterfaceId) return UnregisterAux(statusAgents, object);
  return ZT_RESULT::kInvalidArgument;
}

int ZentorrControlPoint::UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object) {
  try {
    if (!CRkGuid::IsValid(iid.ToStr())) return ZT_RESULT::kInvalidArgument;
    if (object == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEqual(ISystemDeviceStatus::Guid())) return UnregisterAux(statusAgents, object);
    if (iid.IsEqual(IDiscovery::Guid())) return UnregisterAux(discoveryAgents, object);
    return ZT_RESULT::kInvalidArgument;
  } catch (...) {
    return ZT_RESULT::kFailed;
  }
}

void ZentorrControlPoint::ClearAllInterfaceAgents() {
  // Touches class-wide state only: one of the releases may be the last
  // reference of this control point itself. One list at a time: a discovery
  // callback reports system-device status while it holds the discovery list,
  // so holding the status list across both would invert that order.
  {
    CZtMutexAutoLock statusLock(statusAgents.GetLock());
    while (statusAgents.Size() != 0) UnregisterAux(statusAgents, statusAgents[0]);
  }
  CZtMutexAutoLock discoveryLock(discoveryAgents.GetLock());
  while (discoveryAgents.Size() != 0) UnregisterAux(discoveryAgents, discoveryAgents[0]);
}
