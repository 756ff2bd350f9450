// ZentorrDevice.cpp: the device object, its process-wide state and its lifecycle.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "RkHALManager.h"
#include "System/DynamicControl.h"
#include "System/IEventContainer.h"
#include "System/IRunStatus.h"
#include "System/LoggableEvent.h"
#include "System/RkDiagStates.h"
#include "System/RkException.h"
#include "System/ServiceManager.h"
#include "System/SignalHandling.h"
#include "System/SocketUtil.h"
#include "System/VarnoConfig.h"
#include "System/XMLElement.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "System/ZentorrURN.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <signal.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <new>
#include <string>

using namespace zthost;

namespace {

/// Identity of the "device startup" watchdog.
const CRkGuid WD_ZENTORR_DEVICE_START("457d18ac-261f-4093-9285-d90d4d3f6468");
/// Identity of the "device shutdown" watchdog.
const CRkGuid WD_ZENTORR_DEVICE_SHUTDOWN("4c3c97d9-a55f-4de7-9afe-614f64fc8173");

constexpr const char* kEventReportingId = "urn:varno-com:serviceId:EventReporting-1";

// Set by SignalHandler, which may do nothing but async-signal-safe work;
// the thread of Run sees it and shuts the device down.
std::atomic<int> g_pendingSignal(0);
// Set by Shutdown under exitMutex, so that a wake-up of the exit condition
// without a request is told apart.
int g_shutdownRequested = 0;

std::string TimeText(time_t t) {
  char buffer[64] = {0};
  if (ctime_r(&t, buffer) == nullptr) return std::string();
  std::string text(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void IgnoreSignalSafely(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

/// Holds the lock of the dynamic batches while `take`.
class BatchLock {
 public:
  explicit BatchLock(bool take)
      : m_held(take && pthread_mutex_lock(&ZentorrDevice::enableDisableMutex) == 0) {}
  ~BatchLock() {
    if (m_held) pthread_mutex_unlock(&ZentorrDevice::enableDisableMutex);
  }
  BatchLock(const BatchLock&) = delete;
  BatchLock& operator=(const BatchLock&) = delete;

 private:
  bool m_held;
};

void LogModelMessage(ZentorrDevice& device, unsigned int number) {
  const std::string model = device.GetModelName();
  CZtMsgDeprecated message(kMsgUpnp, number, model.c_str(), static_cast<const char*>(nullptr));
  device.LogMessage(message, nullptr, nullptr, nullptr, -1);
}

/// Creates the recursive exit mutex when the library loads, before any
/// static object that could use it. It is never destroyed: a thread that
/// asks for the shutdown (the framework configuration's restart) can still
/// be leaving the mutex while the process it woke ends.
class CZentorrDeviceStaticInitializer {
 public:
  CZentorrDeviceStaticInitializer() {
    ZtMutex::InitRecursive(ZentorrDevice::exitMutex);
    pthread_cond_init(&ZentorrDevice::exitCond, nullptr);
    ZtMutex::InitRecursive(ZentorrDevice::enableDisableMutex);
  }
};

}  // namespace

// ---- process-wide state, in the order it is built --------------------------
pthread_mutex_t ZentorrDevice::exitMutex;
pthread_cond_t ZentorrDevice::exitCond;
pthread_mutex_t ZentorrDevice::enableDisableMutex;
static CZentorrDeviceStaticInitializer g_zentorrDeviceStaticInitializer;

ZentorrPermissions ZentorrDevice::permissions;
std::string ZentorrDevice::description;
std::string ZentorrDevice::runtimeDescription;
std::string ZentorrDevice::urlBase;
std::string ZentorrDevice::location;
std::string ZentorrDevice::runtimeLocation;
std::string ZentorrDevice::updateDir;
std::string ZentorrDevice::modelName;
std::string ZentorrDevice::modelNumber;
CZtEventTimer<long> ZentorrDevice::eventTimer;
CZtEventTimer<long> ZentorrDevice::eventQTimer;
MutexVector<ZentorrDevice::EventQItem*> ZentorrDevice::eventQ;
MutexMap<std::string, ZENTORR::DYNAMIC_UPNP_STATE> ZentorrDevice::failedDevices;
ZentorrDevice* ZentorrDevice::rootPtr = nullptr;
ZentorrControlPoint* ZentorrDevice::controlPtr = nullptr;
VarnoConfig* ZentorrDevice::configPtr = nullptr;
ZentorrDevice* ZentorrDevice::diagDvcPtr = nullptr;
CDynamicControl* ZentorrDevice::m_dynamicControl = nullptr;
int ZentorrDevice::eventQEnabled = 1;
std::atomic<int> ZentorrDevice::exitCode(0);
time_t ZentorrDevice::startTime = 0;
int ZentorrDevice::handle = -1;
std::atomic<int> ZentorrDevice::upnpCallbackEnabled(0);
int ZentorrDevice::sock = -1;
int ZentorrDevice::bFirstAd = 1;
std::atomic<bool> ZentorrDevice::aliveTaken{false};
std::atomic<int> ZentorrDevice::aliveUntaken{0};
MutexVector<Zentorr<DynamicRef<MultiLock>>*> ZentorrDevice::diagnosticAgents;
MutexVector<Zentorr<DynamicRef<MultiLock>>*> ZentorrDevice::timeServerAgents;
MutexVector<Zentorr<DynamicRef<MultiLock>>*> ZentorrDevice::systemShutdownAgents;
MutexVector<Zentorr<DynamicRef<MultiLock>>*> ZentorrDevice::systemVariableAgents;
MutexMap<std::string, std::string> ZentorrDevice::systemVariables;
MutexVector<ISystemStatus*> ZentorrDevice::statusAgents;
std::string ZentorrDevice::ntpAddress;
std::atomic<int> ZentorrDevice::clearEventQWait(11);

// ---- construction -----------------------------------------------------------
ZentorrDevice::ZentorrDevice()
    : m_active(0), m_owner(nullptr), m_diagStates(nullptr), m_serviceManager(nullptr) {}

ZentorrDevice::~ZentorrDevice() {
  try {
    if (!m_hardwareManager.IsEmpty()) m_hardwareManager->SetClient(nullptr);
  } catch (...) {
  }
  try {
    Free();
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  m_eventContainer.Clear();
  m_hardwareManager.Clear();
  if (m_diagStates != nullptr) {
    m_diagStates->Release(-1);
    m_diagStates = nullptr;
  }
}

E_RESULT ZentorrDevice::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(ISystemDeviceStatus::Guid())) {
    *out = static_cast<ISystemDeviceStatus*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IInterfaceRegistration::Guid())) {
    *out = static_cast<IInterfaceRegistration*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

// ---- exit handshake and signals -----------------------------------------------
void ZentorrDevice::SetExitCode(int code) {
  int expected = 0;
  exitCode.compare_exchange_strong(expected, code);
}

int ZentorrDevice::GetExitCode() { return exitCode.load(); }

void ZentorrDevice::SignalHandler(int signal) {
  ZentorrDevice* root = rootPtr;
  if (root == nullptr || (signal != SIGINT && signal != SIGTERM)) return;
  if (root->m_active.load() == 0) return;
  IgnoreSignalSafely(SIGTERM);
  IgnoreSignalSafely(SIGINT);
  g_pendingSignal.store(signal);
}

void ZentorrDevice::Shutdown(int /*signal*/) {
  const bool locked = pthread_mutex_lock(&exitMutex) == 0;
  g_shutdownRequested = 1;
  pthread_cond_broadcast(&exitCond);
  if (locked) pthread_mutex_unlock(&exitMutex);
}

int ZentorrDevice::Run(const char* descriptionFile, const char* address, unsigned short port,
                       ZentorrControlPoint* controlPoint) {
  // Every thread made from here on (the signal thread unblocks itself)
  // inherits the blocked mask, so signals reach only the signal thread.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::unique_ptr<CSignalHandling> signalThread(new (std::nothrow) CSignalHandling());
  if (signalThread) signalThread->TbStart();
  g_pendingSignal.store(0);

  ZtOS::SignalHandler previousTerm = ZtOS::SetSignalHandler(SIGTERM, SIG_IGN);
  ZtOS::SignalHandler previousInt = ZtOS::SetSignalHandler(SIGINT, SIG_IGN);
  if (previousTerm == SIG_DFL || previousTerm == SIG_ERR) previousTerm = &ZentorrDevice::SignalHandler;
  if (previousInt == SIG_DFL || previousInt == SIG_ERR) previousInt = &ZentorrDevice::SignalHandler;

  pthread_mutex_lock(&exitMutex);
  bool locked = true;
  g_shutdownRequested = 0;
  CZtAutoRef<IZentorr> keep;
  IHM_Watchdog* watchdog = nullptr;
  bool shutdownArmed = false;
  try {
    Create(descriptionFile, controlPoint);
    if (!m_hardwareManager.IsEmpty()) {
      watchdog = m_hardwareManager->Get<IHM_Watchdog>(keep, "HcWatchdog", nullptr, 0);
    }
    if (watchdog != nullptr) watchdog->StrobeWatchdog(WD_ZENTORR_DEVICE_START);
    try {
      Start(address, port);
    } catch (...) {
      if (watchdog != nullptr && watchdog->UnregisterWatchdog(WD_ZENTORR_DEVICE_START) == 0) {
        ZtOS::ZtWriteLog(3, "Unable to unregister the \"device startup\" watchdog");
      }
      throw;
    }
    if (watchdog != nullptr && watchdog->UnregisterWatchdog(WD_ZENTORR_DEVICE_START) == 0) {
      ZtOS::ZtWriteLog(3, "Unable to unregister the \"device startup\" watchdog");
    }

    if (ZtOS::SetSignalHandler(SIGTERM, previousTerm) == SIG_ERR ||
        ZtOS::SetSignalHandler(SIGINT, previousInt) == SIG_ERR) {
      SetExitCode(1);
    }

    if (GetExitCode() == 0) {
      // A signal only leaves a note; this thread turns it into the shutdown.
      while (g_shutdownRequested == 0 && GetExitCode() == 0) {
        const int signal = g_pendingSignal.exchange(0);
        if (signal != 0) {
          Shutdown(signal);
          continue;
        }
        timespec until;
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_nsec += 200 * 1000 * 1000;
        if (until.tv_nsec >= 1000 * 1000 * 1000) {
          until.tv_sec += 1;
          until.tv_nsec -= 1000 * 1000 * 1000;
        }
        pthread_cond_timedwait(&exitCond, &exitMutex, &until);
      }
      pthread_mutex_unlock(&exitMutex);
      locked = false;
    }

    const unsigned int timeout = configPtr != nullptr ? configPtr->GetShutdownWatchdogTimeout() : 0;
    if (timeout != 0) {
      if (watchdog != nullptr && watchdog->RegisterWatchdog(WD_ZENTORR_DEVICE_SHUTDOWN, timeout, 1) != 0) {
        shutdownArmed = true;
      } else if (!m_noHalInMap) {
        ZtOS::ZtWriteLog(4, "Unable to initialization \"device shutdown\" watchdog");
      }
    }
    SendSystemShutdown();
    if (shutdownArmed) watchdog->StrobeWatchdog(WD_ZENTORR_DEVICE_SHUTDOWN);
    if (controlPtr != nullptr) controlPtr->ClearAllAgents();
    if (shutdownArmed) watchdog->StrobeWatchdog(WD_ZENTORR_DEVICE_SHUTDOWN);
    Stop();
    if (shutdownArmed && watchdog->UnregisterWatchdog(WD_ZENTORR_DEVICE_SHUTDOWN) == 0) {
      ZtOS::ZtWriteLog(3, "Unable to unregister the \"device shutdown\" watchdog");
    }
    const int code = GetExitCode();
    if (locked) pthread_mutex_unlock(&exitMutex);
    signalThread.reset();
    keep.Clear();
    return code;
  } catch (CRkException& e) {
    if (locked) pthread_mutex_unlock(&exitMutex);
    signalThread.reset();
    ZtOS::ZtWriteLog(3, e);
    if (shutdownArmed && watchdog->UnregisterWatchdog(WD_ZENTORR_DEVICE_SHUTDOWN) == 0) {
      ZtOS::ZtWriteLog(3, "Unable to unregister the \"device shutdown\" watchdog (CZtException)");
    }
  } catch (...) {
    if (locked) pthread_mutex_unlock(&exitMutex);
    signalThread.reset();
    if (shutdownArmed && watchdog->UnregisterWatchdog(WD_ZENTORR_DEVICE_SHUTDOWN) == 0) {
      ZtOS::ZtWriteLog(3, "Unable to unregister the \"device shutdown\" watchdog (catch all)");
    }
  }
  keep.Clear();
  const int code = GetExitCode();
  return code != 0 ? code : 1;
}

// ---- creation ------------------------------------------------------------------
void ZentorrDevice::Create(const char* descriptionFile, ZentorrControlPoint* controlPoint) {
  try {
    CreateSafe(descriptionFile, controlPoint);
  } catch (...) {
    try {
      Free();
    } catch (...) {
    }
    throw;
  }
}

void ZentorrDevice::Create(ZentorrDevice* owner, XMLElement& element) {
  try {
    CreateSafe(owner, element);
  } catch (...) {
    try {
      Free();
    } catch (...) {
    }
    throw;
  }
}

void ZentorrDevice::CreateSafe(const char* descriptionFile, ZentorrControlPoint* controlPoint) {
  CZtAutoRef<IZentorr> keep;
  IHM_Watchdog* watchdog = nullptr;
  auto unregister = [&](const char* kind) {
    if (watchdog != nullptr && watchdog->UnregisterWatchdog(WD_ZENTORR_DEVICE_START) == 0) {
      ZtOS::ZtWriteLog(3, "Unable to unregister the \"device startup\" watchdog (%s)", kind);
    }
  };
  try {
    rootPtr = this;
    if (m_dynamicControl == nullptr) m_dynamicControl = CDynamicControl::Instance(1);
    CreateDiagStates();

    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    // Asked of the map first: a class the map lacks is an error line from the loader, and a PC
    // without the hardware is a normal start.
    m_noHalInMap = ZentorrLoader::HasClass(CRkHALManager::Guid(), 0) == 0;
    if (m_noHalInMap) {
      ZtOS::ZtWriteLog(7, "No HAL manager in the library map: the device runs without watchdogs");
    } else if (ZentorrLoader::LoadClass(CRkHALManager::Guid(), &object, 0) == 1 && object != nullptr) {
      m_hardwareManager.RawPtrAssign(static_cast<CRkHALManager*>(object), 0);
    } else {
      if (object != nullptr) object->Release(-1);
      ZtOS::ZtWriteLog(4, "Unable to load HALManager");
    }

    description = descriptionFile != nullptr ? descriptionFile : "";
    std::string publicDirectory, privateDirectory;
    InitializePaths(publicDirectory, privateDirectory);
    GenerateRuntimeDescr(description.c_str(), 0);
    UpnpDeviceDescription document;
    document.CreateFromFile(runtimeDescription.c_str());
    {
      XMLElement reporting;
      m_reportingDescribed = document.GetServiceBySID(kEventReportingId, reporting) != 0;
    }

    object = nullptr;
    if (ZentorrLoader::LoadClass(IEventContainer::Guid(), &object, 0) == 1 && object != nullptr) {
      m_eventContainer.RawPtrAssign(static_cast<IEventContainer*>(object), 0);
    } else {
      if (object != nullptr) object->Release(-1);
      ZtOS::ZtWriteLog(4, "Unable to load the EventContainer");
    }

    XMLElement deviceElement;
    if (document.GetElementByNameIdx("device", 0, deviceElement) == 0) {
      RkThrow<0x13007D09>(-26, kMsgXml, __LINE__, kDeviceSrc, "device");
    }
    InitializeDevice(deviceElement);

    if (!m_hardwareManager.IsEmpty()) {
      m_hardwareManager->LoadComponent("HcWatchdog", nullptr, 0);
      watchdog = m_hardwareManager->Get<IHM_Watchdog>(keep, "HcWatchdog", nullptr, 0);
    }
    bool registered = false;
    if (watchdog != nullptr) {
      watchdog->SetClientIdentity(m_udn.c_str(), 60, 0, 0);
      registered = watchdog->RegisterWatchdog(WD_ZENTORR_DEVICE_START, 300, 1) != 0;
    }
    if (!registered && !m_noHalInMap)
      ZtOS::ZtWriteLog(4, "Unable to initialization \"device startup\" watchdog");

    if (controlPoint != nullptr) {
      controlPoint->SetDeviceName(m_friendlyName.c_str());
      controlPoint->AddRef(1);
      controlPtr = controlPoint;
    } else {
      InitializeControlPoint(publicDirectory.c_str(), privateDirectory.c_str());
    }

    if (watchdog != nullptr) watchdog->StrobeWatchdog(WD_ZENTORR_DEVICE_START);
    CreateServices(deviceElement);
    if (watchdog != nullptr) watchdog->StrobeWatchdog(WD_ZENTORR_DEVICE_START);
    CreateDevices(deviceElement);
    if (watchdog != nullptr) watchdog->StrobeWatchdog(WD_ZENTORR_DEVICE_START);
  } catch (CRkException&) {
    unregister("CZtException");
    throw;
  } catch (const std::exception&) {
    unregister("std");
    RkThrowStdException(__LINE__, kDeviceSrc);
  } catch (...) {
    unregister("catch all");
    RkThrowUnexpected(__LINE__, kDeviceSrc);
  }
}

void ZentorrDevice::CreateSafe(ZentorrDevice* owner, XMLElement& element) {
  Guard(kDeviceSrc, __LINE__, [&] {
    m_owner = owner;
    InitializeDevice(element);
    CreateServices(element);
    CreateDevices(element);
  });
}

// ---- start ------------------------------------------------------------------------
int ZentorrDevice::Start(const char* address, unsigned short port) {
  try {
    return StartSafe(address, port);
  } catch (...) {
    SetExitCode(1);
    try {
      Stop();
    } catch (...) {
    }
    throw;
  }
}

int ZentorrDevice::StartSafe(const char* address, unsigned short port) {
  return Guard(kDeviceSrc, __LINE__, [&]() -> int {
    const bool root = IsRoot() != 0;
    if (m_active.load() == 0) {
      std::string resolved =
          ZentorrControlPoint::ResolveHostConfiguration("VARNO_UPNP_NET_CONFIG", address, port);
      const char* ip = resolved.empty() ? address : resolved.c_str();

      SendRunStatus(RS_DEVICE_PRE_START, this);
      if (root) {
        for (const char* name : {"SYS_CFG_SecMode", "SYS_CFG_NtpAddr", "SYS_CFG_KeySeq", "SYS_CFG_PermSeq",
                                 "SYS_CFG_UPnPRenewal", "SYS_CFG_UPnPStartup", "SYS_CFG_TzInfo"}) {
          RegisterSystemVariable(name);
        }
        InitializeVarnoConfig();
        ZtOS::SetRandomSeed();
        startTime = time(nullptr);
        aliveTaken.store(false);
        aliveUntaken.store(0);
        SendControlPointRunStatus(RS_CP_PRE_START, this);
        if (controlPtr != nullptr) controlPtr->Start(ip, port, configPtr);
        SendControlPointRunStatus(RS_CP_POST_START, this);
      }
      StartServices();
      StartDevices();
      if (root) {
        InitMulticastSysCmdListenerSocket();
        eventTimer.EtDefine(1, &ZentorrDevice::OnDeviceAliveEntry, 0, 1, this);
        eventTimer.EtDefine(2, &ZentorrDevice::OnSystemActionEntry, 2, 2, this);
        eventQTimer.EtDefine(1, &ZentorrDevice::OnEventQEntry, 1, 1, this);
        eventTimer.EtDefine(3, &ZentorrDevice::OnTimeZoneUpdateEntry, 0, 3, this);
        if (configPtr != nullptr) {
          const long change = std::labs(static_cast<long>(configPtr->GetDstChangeTime()));
          if (change > static_cast<long>(time(nullptr))) eventTimer.EtSetFireTime(3, change);
        }
        eventTimer.EtStart(1);
        eventQTimer.EtStart(1);

        const unsigned int startup = configPtr != nullptr ? configPtr->GetStartupInterval() : 0;
        const unsigned int renew = configPtr != nullptr ? configPtr->GetRenewInterval() : 1800;
        StartUpnp(ip, port, startup, renew);
        ZtOS::ZtWriteLog(6, "Upnp Started Successfully (%s, %u, %u, %u)", ip != nullptr ? ip : "None",
                         static_cast<unsigned int>(port), startup, renew);
        RegisterInterface(ISystemDeviceStatus::Guid(), this);
        try {
          ZentorrService* reporting = GetService(kEventReportingId, 1, 1);
          if (reporting != nullptr) reporting->Release(-1);
        } catch (...) {
          // A device described without event reporting (the console's own) has no router to feed:
          // its container goes quietly. One whose reporting service was described but did not come
          // up loses the events a router waits for.
          if (m_reportingDescribed) {
            ZtOS::ZtWriteLog(
                3, "Dropping Event Container. The corresponding EventRouter will not get any events");
          } else {
            ZtOS::ZtWriteLog(
                7, "No event reporting in the device's description: its loggable events are not kept");
          }
          m_eventContainer.Clear();
        }
      }
      SetActive(1);
      ZtOS::ZtWriteLog(6, "Varno Device Started (%s, %s, %s)", modelName.c_str(), m_friendlyName.c_str(),
                       TimeText(startTime).c_str());
      LogModelMessage(*this, 0x11007934);
    }
    return root ? SendRunStatus(RS_FULLY_STARTED, this) : 0;
  });
}

// ---- stop and release ----------------------------------------------------------
void ZentorrDevice::Stop() {
  Guard(kDeviceSrc, __LINE__, [&] {
    if (m_active.load() == 0) return;
    const bool root = IsRoot() != 0;
    // A batch of dynamic changes in progress finishes before the tree stops.
    // The root's stop only: a batch stops embedded devices itself, under the
    // lock of their owner's map.
    BatchLock batches(root);
    LoggableEvent* event = NewStateEvent(0, m_udn, GetURN(), nullptr);
    if (event != nullptr) {
      QueueEvent(event);
      event->Release(-1);
    } else {
      ZtOS::ZtWriteLog(3, "Failure to create offline event");
    }
    SendRunStatus(RS_DEVICE_PRE_STOP, this);
    if (root) {
      if (eventTimer.EtGetFireTime(1) != 0) {
        eventTimer.EtDisable(1);
        DeviceByeBye();
      }
      {
        CZtMutexAutoLock lock(eventQ.GetLock(), 1);
        eventQEnabled = 0;
      }
      ClearEventQ();
      eventTimer.EtStop();
      eventQTimer.EtStop();
      SocketUtil::CloseSocket(&sock);
      StopUpnp();
    }
    StopServices();
    StopDevices();
    LogModelMessage(*this, 0x11007935);
    SetActive(0);
    if (root) {
      if (controlPtr != nullptr) {
        controlPtr->UnregisterInterface(ISystemDeviceStatus::Guid(), this);
        SendControlPointRunStatus(RS_CP_PRE_STOP, this);
        controlPtr->Stop();
        SendControlPointRunStatus(RS_CP_POST_STOP, this);
      }
      SignalDeviceStopped();
      if (configPtr != nullptr) {
        configPtr->Release(-1);
        configPtr = nullptr;
      }
    }
    ZtOS::ZtWriteLog(6, "Varno Device Stopped (%s, %s, %s)", modelName.c_str(), m_friendlyName.c_str(),
                     TimeText(time(nullptr)).c_str());
  });
}

void ZentorrDevice::Free() {
  Guard(kDeviceSrc, __LINE__, [&] {
    if (m_active.load() != 0) Stop();
    FreeServices();
    FreeDevices();
    if (m_serviceManager != nullptr) {
      ServiceManager* manager = m_serviceManager;
      m_serviceManager = nullptr;
      manager->Release(-1);
    }
    ClearAllInterfaceAgents();
    if (IsRoot() != 0 && m_dynamicControl != nullptr) {
      CDynamicControl* control = m_dynamicControl;
      m_dynamicControl = nullptr;
      control->Release(-1);
    }
    if (IsRoot() != 0 && controlPtr != nullptr) {
      ZentorrControlPoint* cp = controlPtr;
      controlPtr = nullptr;
      cp->Release(-1);
    }
  });
}

int ZentorrDevice::IsActive() { return m_active.load(); }
void ZentorrDevice::SetActive(int active) { m_active.store(active != 0 ? 1 : 0); }
int ZentorrDevice::IsRoot() { return rootPtr == this ? 1 : 0; }

// ---- walks over the tree ------------------------------------------------------------
void ZentorrDevice::StartServices() {
  CZtMutexAutoLock lock(m_services.GetLock(), 1);
  for (auto it = m_services.First(); it != m_services.Last(); ++it) it->second->Start();
}

void ZentorrDevice::StopServices() {
  CZtMutexAutoLock lock(m_services.GetLock(), 1);
  for (auto it = m_services.First(); it != m_services.Last(); ++it) it->second->Stop();
}

void ZentorrDevice::StartDevices() {
  CZtMutexAutoLock lock(m_devices.GetLock(), 1);
  for (auto it = m_devices.First(); it != m_devices.Last(); ++it) it->second->Start(nullptr, 0);
}

void ZentorrDevice::StopDevices() {
  CZtMutexAutoLock lock(m_devices.GetLock(), 1);
  for (auto it = m_devices.First(); it != m_devices.Last(); ++it) it->second->Stop();
}

void ZentorrDevice::FreeServices() {
  CZtMutexAutoLock lock(m_services.GetLock(), 1);
  for (auto it = m_services.First(); it != m_services.Last(); ++it) {
    if (it->second != nullptr) it->second->Release(-1);
  }
  m_services.Clear();
}

void ZentorrDevice::FreeDevices() {
  CZtMutexAutoLock lock(m_devices.GetLock(), 1);
  for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
    if (it->second != nullptr) it->second->Release(-1);
  }
  m_devices.Clear();
}

// ---- control point --------------------------------------------------------------
void ZentorrDevice::SetControlPoint(ZentorrControlPoint* controlPoint) {
  if (controlPoint == nullptr) {
    controlPtr = nullptr;
    return;
  }
  if (controlPtr != nullptr) controlPtr->Release(-1);
  controlPoint->SetDeviceName(m_friendlyName.c_str());
  controlPoint->AddRef(1);
  controlPtr = controlPoint;
}

ZentorrControlPoint* ZentorrDevice::GetControlPoint() {
  ZentorrControlPoint* cp = controlPtr;
  if (cp != nullptr) cp->AddRef(1);
  return cp;
}

void ZentorrDevice::InitializeControlPoint(const char* publicDirectory, const char* privateDirectory) {
  if (controlPtr == nullptr) {
    ZentorrControlPoint* cp = new (std::nothrow) ZentorrControlPoint();
    if (cp == nullptr) {
      const std::string size = std::to_string(sizeof(ZentorrControlPoint));
      RkThrow<0x23007533>(-5, kMsgGen, __LINE__, kDeviceSrc, "ZentorrControlPoint", size.c_str());
    }
    controlPtr = cp;
  }
  controlPtr->Create(m_udn.c_str(), publicDirectory, privateDirectory);
  controlPtr->SetDeviceName(m_friendlyName.c_str());
}

// ---- accessors ----------------------------------------------------------------------
std::string ZentorrDevice::GetFriendlyName() { return m_friendlyName; }
std::string ZentorrDevice::GetDeviceUDN() { return m_udn; }
std::string ZentorrDevice::GetURN() {
  return ZentorrURN::MakeURN(m_namespace.c_str(), "device", m_deviceTypeName.c_str(), m_version.c_str());
}
std::string ZentorrDevice::GetNamespace() { return m_namespace; }
std::string ZentorrDevice::GetType() { return m_deviceTypeName; }
std::string ZentorrDevice::GetVersion() { return m_version; }
std::string ZentorrDevice::GetModelName() { return modelName; }
std::string ZentorrDevice::GetModelNumber() { return modelNumber; }
std::string ZentorrDevice::GetDescription() { return description; }
std::string ZentorrDevice::GetRuntimeDescription() { return runtimeDescription; }
std::string ZentorrDevice::GetUpdateDir() { return updateDir; }
std::string ZentorrDevice::GetLocation() { return location; }
std::string ZentorrDevice::GetRuntimeLocation() { return runtimeLocation; }
std::string ZentorrDevice::GetURLBase() { return urlBase; }

std::string ZentorrDevice::GetPublicDir() {
  if (controlPtr == nullptr)
    RkThrowNullArg("controlPtr", "ZentorrDevice::GetPublicDir", __LINE__, kDeviceSrc);
  return controlPtr->GetPublicDir();
}

std::string ZentorrDevice::GetPrivateDir() {
  if (controlPtr == nullptr)
    RkThrowNullArg("controlPtr", "ZentorrDevice::GetPrivateDir", __LINE__, kDeviceSrc);
  return controlPtr->GetPrivateDir();
}

ZentorrSecurity* ZentorrDevice::GetSecurity() {
  return controlPtr != nullptr ? controlPtr->GetSecurity() : nullptr;
}

ZentorrFactory* ZentorrDevice::GetFactory() {
  if (controlPtr == nullptr) RkThrowNullArg("controlPtr", "ZentorrDevice::GetFactory", __LINE__, kDeviceSrc);
  return controlPtr->GetFactory();
}

ZentorrPermissions* ZentorrDevice::GetPermissions() { return &permissions; }
IZentorr* ZentorrDevice::GetHALClient() { return nullptr; }

ZentorrDevice* ZentorrDevice::GetRootDevice() {
  ZentorrDevice* root = rootPtr;
  if (root != nullptr) root->AddRef(1);
  return root;
}

ZentorrDevice* ZentorrDevice::GetOwner() {
  if (m_owner != nullptr) m_owner->AddRef(1);
  return m_owner;
}

ServiceManager* ZentorrDevice::GetServiceManager() {
  if (m_serviceManager != nullptr) m_serviceManager->AddRef(1);
  return m_serviceManager;
}

// ---- timer items ----------------------------------------------------------------------
void ZentorrDevice::OnEventQEntry(unsigned int /*id*/, void* context) {
  if (context != nullptr) static_cast<ZentorrDevice*>(context)->OnEventQ();
}
