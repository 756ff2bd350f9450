// EventReporting.cpp: the event reporting service: router search and registration, polls and batches.
#include "EventReporting.h"

#include "EventContainer.h"
#include "System/DeviceAgent.h"
#include "System/EventReportingConfig.h"
#include "System/EventsRequest.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpDiscovery.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtMutex.h"
#include "System/ZtNameValueSet.h"
#include "System/ZtOS.h"

#include <cstring>
#include <exception>
#include <list>
#include <new>

namespace eventreporting {

namespace {

constexpr const char* kSrc = "Source/EventReporting";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kSection = "EventReporting";
constexpr const char* kConfigFile = "Private/Config.xml";
// Throw points of the foreign failures of the configuration's loading.
constexpr unsigned kLineConfigStd = 120;
constexpr unsigned kLineConfigOther = 121;

typedef Zentorr<DynamicRef<MultiLock>> Object;
typedef MutexVector<Object*> Registry;

/// The owning device for a scope.
class Owner {
 public:
  explicit Owner(ZentorrService& service) : m_device(service.GetOwner()) {}
  ~Owner() {
    if (m_device != nullptr) m_device->Release(-1);
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ZentorrDevice* Get() const { return m_device; }

 private:
  ZentorrDevice* m_device;
};

/// Whether the advertisement's type part is "EventRouter", whatever its
/// domain, kind and version.
bool IsEventRouter(UpnpDiscovery& discovery) { return discovery.GetType() == "EventRouter"; }

/// The library's own container of the device, or null (no container, or
/// one from another library).
EventContainer* ContainerOf(ZentorrDevice* device) {
  ::IEventContainer* held = device != nullptr ? device->GetEventContainer() : nullptr;
  if (held == nullptr) return nullptr;
  INTERFACE_ZT part = nullptr;
  if (held->QueryInterface(EventContainer::QueueGuid(), &part) != 1) return nullptr;
  return static_cast<EventContainer*>(part);
}

}  // namespace

EventReporting::EventReporting(ZentorrDevice* owner) : EventReporting(owner, nullptr) {}

EventReporting::EventReporting(ZentorrDevice* owner, std::unique_ptr<CZtEventTimer<long>> timer)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion), m_timer(std::move(timer)) {
  if (!m_timer) m_timer = std::make_unique<CZtEventTimer<long>>();
  ZtMutex::InitRecursive(m_requestLock);
}

EventReporting::~EventReporting() {
  // A search still waiting for a router would keep the timer thread, and
  // this destructor, waiting for ever.
  {
    std::lock_guard<std::mutex> held(m_routerLock);
    m_running = false;
  }
  m_routerFound.notify_all();
  m_timer->EtStop();
  try {
    ClearAllInterfaces();
  } catch (...) {
  }
  pthread_mutex_destroy(&m_requestLock);
}

E_RESULT EventReporting::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr) {
    if (iid.IsEqual(IDiscovery::Guid()) != 0) {
      *out = static_cast<IDiscovery*>(this);
      return 1;
    }
    if (iid.IsEqual(IEventReporting::Guid()) != 0) {
      *out = static_cast<IEventReporting*>(this);
      return 1;
    }
    if (iid.IsEqual(IRunStatus::Guid()) != 0) {
      *out = static_cast<IRunStatus*>(static_cast<RunStatusImpl*>(this));
      return 1;
    }
    if (iid.IsEqual(IInterfaceRegistration::Guid()) != 0) {
      *out = static_cast<IInterfaceRegistration*>(this);
      return 1;
    }
  }
  return ZentorrService::QueryInterface(iid, out);
}

void EventReporting::LoadConfiguration() {
  RkGuardForeign(kSrc, kLineConfigStd, kLineConfigOther, [&] {
    CZtAutoRef<Object> made;
    ZentorrLoader::LoadClass(EventReportingConfig::Guid(), &made.Raw(), 1);
    CZtAutoRef<Object> file;
    ZentorrLoader::LoadClass(ZentorrConfig::Guid(), &file.Raw(), 1);
    auto* config = static_cast<EventReportingConfig*>(made.Raw());
    auto* configFile = static_cast<ZentorrConfig*>(file.Raw());
    if (configFile->GetConfiguration(kSection, config, kConfigFile) == 0)
      configFile->SetConfiguration(kSection, config, kConfigFile);
    config->AddRef(1);
    m_config.RawPtrAssign(config, 0);
  });
}

int EventReporting::Start() {
  if (m_config.IsEmpty()) LoadConfiguration();
  if (m_batch.IsEmpty()) {
    LoggableEventList* batch = new (std::nothrow) LoggableEventList("loggableEvent");
    if (batch == nullptr)
      RkThrowAllocFailed(sizeof(LoggableEventList), "LOGGABLE_EVENTS_LIST", __LINE__, kSrc);
    m_batch.RawPtrAssign(batch, 0);
  }
  {
    // A service object stopped before may start again.
    std::lock_guard<std::mutex> held(m_routerLock);
    m_running = true;
  }
  const int started = ZentorrService::Start();
  {
    Owner owner(*this);
    if (owner.Get() != nullptr) owner.Get()->RegisterInterface(IRunStatus::kInterfaceId, this);
  }
  m_timer->EtStart(0);
  m_timer->EtDefine(kSearchItem, &EventReporting::OnThreadEntry, 0, kSearchItem, this);
  m_timer->EtDefine(kRequestItem, &EventReporting::OnThreadEntry, 0, kRequestItem, this);
  return started;
}

int EventReporting::Stop() {
  ClearAllInterfaces();
  {
    Owner owner(*this);
    if (owner.Get() != nullptr) {
      owner.Get()->UnregisterInterface(IDiscovery::kInterfaceId, this);
      owner.Get()->UnregisterInterface(IRunStatus::kInterfaceId, this);
    }
  }
  const int stopped = ZentorrService::Stop();
  {
    std::lock_guard<std::mutex> held(m_routerLock);
    m_running = false;
  }
  m_routerFound.notify_all();
  m_timer->EtStop();
  return stopped;
}

void EventReporting::Arm(unsigned item, long delay) {
  if (delay != 0) {
    // A search already due (a bye-bye or failed sends while the timer
    // thread was busy with a delivery or a registration) is not put off
    // by that step's own re-arm: the router may be gone.
    const long due = m_timer->EtGetFireTime(item);
    if (due != 0 && due <= m_timer->EtCurTime(1)) return;
  }
  m_timer->EtSetFireTime(item, delay == 0 ? 0 : m_timer->EtCurTime(1) + delay);
}

void EventReporting::OnThreadEntry(unsigned int id, void* context) {
  auto* self = static_cast<EventReporting*>(context);
  if (id == kRequestItem) {
    self->WaitForRequest();
  } else if (id == kSearchItem) {
    self->SearchForEventRouter();
  }
}

std::string EventReporting::GetPreferedEventRouter() {
  return m_config.IsEmpty() ? std::string() : m_config->GetPreferedEventRouter();
}

// ---- registries ---------------------------------------------------------------

int EventReporting::Register(Registry& registry, const CRkGuid& iid, Object* agent) {
  if (agent == nullptr) return -9;
  INTERFACE_ZT part = nullptr;
  if (agent->QueryInterface(iid, &part) != 1) return -2;
  CZtMutexAutoLock held(registry.GetLock());
  if (registry.HasValue(agent) != 0) return 1;
  registry.Push(agent);
  agent->AddRef(1);
  return 1;
}

int EventReporting::RegisterInterface(const CRkGuid& iid, Object* agent) {
  if (iid.IsEqual(IEventBatchObserver::Guid()) != 0) return Register(m_observers, iid, agent);
  if (iid.IsEqual(ILoggableEventNotification::Guid()) != 0) return Register(m_notifications, iid, agent);
  return -7;
}

int EventReporting::UnregisterInterface(const CRkGuid& iid, Object* agent) {
  Registry* registry = nullptr;
  if (iid.IsEqual(IEventBatchObserver::Guid()) != 0) registry = &m_observers;
  if (iid.IsEqual(ILoggableEventNotification::Guid()) != 0) registry = &m_notifications;
  if (registry == nullptr) return -7;
  bool found = false;
  {
    CZtMutexAutoLock held(registry->GetLock());
    found = agent != nullptr && registry->HasValue(agent) != 0;
    if (found) registry->Remove(agent);
  }
  if (found) agent->Release(-1);
  return 1;
}

void EventReporting::Clear(Registry& registry) {
  CZtMutexAutoLock held(registry.GetLock());
  while (registry.Size() > 0) registry.Pop()->Release(-1);
}

void EventReporting::ClearAllInterfaces() {
  Clear(m_observers);
  Clear(m_notifications);
}

// ---- run status and discovery ------------------------------------------------------

void EventReporting::OnServicePostStart(ZentorrService* service) {
  if (service != this) return;
  Owner owner(*this);
  if (owner.Get() != nullptr) owner.Get()->RegisterInterface(IDiscovery::kInterfaceId, this);
  Arm(kSearchItem, 0);
}

void EventReporting::OnEventQueued(LoggableEvent* /*event*/) {
  try {
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unexpected error while making the OnEventQueued call-back");
  }
}

bool EventReporting::ValidEventRouter(const std::string& udn) {
  const std::string preferred = m_config.IsEmpty() ? std::string() : m_config->GetPreferedEventRouter();
  if (!preferred.empty()) return udn == preferred;
  const std::string ignored = m_config.IsEmpty() ? std::string() : m_config->GetIgnoredEventRouter();
  if (!ignored.empty()) return udn != ignored;
  return true;
}

void EventReporting::OnEventRouterAlive(const char* udn, const char* location) {
  if (udn == nullptr || location == nullptr || !ValidEventRouter(udn)) return;
  {
    std::lock_guard<std::mutex> held(m_routerLock);
    if (!m_routerUdn.empty() || !m_routerLocation.empty()) return;
    m_routerUdn = udn;
    m_routerLocation = location;
  }
  m_routerFound.notify_all();
}

void EventReporting::OnEventRouterByeBye(const char* udn) {
  if (udn != nullptr && ValidEventRouter(udn)) Arm(kSearchItem, 0);
}

void EventReporting::OnAlive(UpnpDiscovery& discovery) {
  if (!IsEventRouter(discovery)) return;
  const std::string udn = discovery.GetDeviceUDN();
  const std::string location = discovery.GetLocation();
  OnEventRouterAlive(udn.c_str(), location.c_str());
}

void EventReporting::OnSearchResponse(UpnpDiscovery& discovery) { OnAlive(discovery); }

void EventReporting::OnByeBye(UpnpDiscovery& discovery) {
  if (!IsEventRouter(discovery)) return;
  const std::string udn = discovery.GetDeviceUDN();
  OnEventRouterByeBye(udn.c_str());
}

std::string EventReporting::RouterUdn() {
  std::lock_guard<std::mutex> held(m_routerLock);
  return m_routerUdn;
}

std::string EventReporting::RouterLocation() {
  std::lock_guard<std::mutex> held(m_routerLock);
  return m_routerLocation;
}

// ---- search and registration -------------------------------------------------------

ZentorrControlPoint* EventReporting::ControlPoint() {
  Owner owner(*this);
  ZentorrControlPoint* cp = owner.Get() != nullptr ? owner.Get()->GetControlPoint() : nullptr;
  if (cp == nullptr)
    RkThrow<0x23007531>(-9, kMsgGen, __LINE__, kSrc, "pCtrlPt", "EventReporting::GetControlPoint");
  return cp;
}

void EventReporting::SearchForEventRouter() {
  try {
    CZtAutoRef<ZentorrControlPoint> cp(ControlPoint(), 0);
    std::string udn;
    std::string location;
    {
      std::unique_lock<std::mutex> held(m_routerLock);
      m_routerLocation.clear();
      m_routerUdn.clear();
      cp->SendSearch(kRouterType, 15, this, 1900);
      // Until a router is chosen or the service stops: a wake-up without
      // either would otherwise end the search with nothing armed.
      m_routerFound.wait(
          held, [this] { return !m_running || (!m_routerUdn.empty() && !m_routerLocation.empty()); });
      if (!m_running) return;
      udn = m_routerUdn;
      location = m_routerLocation;
    }
    RegisterWithER(udn, location);
    Arm(kSearchItem, kAfterRegistration);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    Arm(kSearchItem, kAfterFailure);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "An error occured searching for the event router");
    Arm(kSearchItem, kAfterFailure);
  }
}

IEventLoggingAgent* EventReporting::LoggingAgent(DeviceAgent* router, CZtAutoRef<Object>& holder,
                                                 unsigned line) {
  holder.RawPtrAssign(router->GetServiceAgent(kLoggingType), 0);
  INTERFACE_ZT part = nullptr;
  if (holder.IsEmpty() || holder->QueryInterface(IEventLoggingAgent::Guid(), &part) < 0 || part == nullptr)
    RkThrow<0x23007537>(-2, kMsgGen, line, kSrc, "sAgent", "IEventLoggingAgent");
  return static_cast<IEventLoggingAgent*>(part);
}

void EventReporting::RegisterWithER(const std::string& udn, const std::string& location) {
  CZtAutoRef<ZentorrControlPoint> cp(ControlPoint(), 0);
  CZtAutoRef<DeviceAgent> router(cp->GetDeviceAgent(udn.c_str(), location.c_str()), 0);
  if (router.IsEmpty())
    RkThrow<0x23007531>(-9, kMsgGen, __LINE__, kSrc, "pDAgent", "EventReporting::RegisterWithER");
  CZtAutoRef<Object> service;
  IEventLoggingAgent* logging = LoggingAgent(router.Raw(), service, __LINE__);
  // Without message validation the choice is the peer's own claim: logged
  // louder then, so that an operator can see where the events go.
  ZentorrSecurity* security = cp->GetSecurity();
  const bool validated = security != nullptr && (security->GetMode() & 1u) != 0;
  ZtOS::ZtWriteLog(validated ? 6 : 4, "Event router %s at %s chosen", udn.c_str(), location.c_str());
  Owner owner(*this);
  const std::string deviceUdn = owner.Get() != nullptr ? owner.Get()->GetDeviceUDN() : std::string();
  const std::string deviceLocation =
      owner.Get() != nullptr ? owner.Get()->GetRuntimeLocation() : std::string();
  const unsigned pollInterval = m_config.IsEmpty() ? 10 : m_config->GetMaxPollInterval();
  logging->RegisterDeviceSync(deviceUdn.c_str(), deviceLocation.c_str(), m_lastSequence, pollInterval);
  // Held only once it took the registration: a router that refused it
  // gets no batch.
  m_routerAgent = router;
}

// ---- polls and batches -----------------------------------------------------------

bool EventReporting::HasPendingRequest() {
  CZtMutexAutoLock held(&m_requestLock);
  return !m_pending.IsEmpty();
}

void EventReporting::Ready(UpnpActionRequest& request) {
  // An action thread never waits for a delivery: a poll that comes while
  // one is served, or waits to be, is dropped.
  CZtMutexAutoLock held(&m_requestLock, 0);
  if (held.HaveLock() == 0) return;
  if (!m_pending.IsEmpty()) return;
  svcframe::ValueObject poll(EventsRequest::Guid());
  if (request.GetRequestArgument("eventsRequest", poll.Xml()) == 0)
    RkThrow<0x23007530>(-7, kMsgGen, __LINE__, kSrc, "eventsRequest", "EventReporting::OnActionRequest");
  EventsRequest* accepted = poll.As<EventsRequest>();
  accepted->AddRef(1);
  m_pending.RawPtrAssign(accepted, 0);
  Arm(kRequestItem, 0);
}

void EventReporting::WaitForRequest() {
  CZtMutexAutoLock held(&m_requestLock);
  bool running = false;
  {
    std::lock_guard<std::mutex> router(m_routerLock);
    running = m_running;
  }
  if (!m_pending.IsEmpty() && running) {
    int sent = SendEvents();
    for (int attempt = 1; sent == 0 && attempt < 3; ++attempt) {
      ZtOS::ZtMSleep(100);
      sent = SendEvents();
    }
    if (sent == 0) {
      ZtOS::ZtMSleep(100);
      ZtOS::ZtWriteLog(3, "Failed to send events to the event router");
      Arm(kSearchItem, 0);
    }
  }
  m_pending.Clear();
}

int EventReporting::SendEvents() {
  try {
    if (m_routerAgent.IsEmpty())
      RkThrow<0x23007531>(-9, kMsgGen, __LINE__, kSrc, "this->m_pDAgent.Raw()", "EventReporting::SendEvents");
    CZtAutoRef<Object> service;
    IEventLoggingAgent* logging = LoggingAgent(m_routerAgent.Raw(), service, __LINE__);
    if (m_pending.IsEmpty())
      RkThrow<0x23007531>(-9, kMsgGen, __LINE__, kSrc, "m_pERequest.Raw()", "EventReporting::SendEvents");
    int remaining = 0;
    if (m_pending->GetSequenceNumber() != m_lastSequence) {
      m_lastSequence = m_pending->GetSequenceNumber();
      remaining = CreateNewEventsList();
    }
    logging->LogEventsSync(m_pending.Raw(), m_batch.Raw(),
                           remaining < 0 ? 0u : static_cast<unsigned>(remaining));
    const long pollInterval = m_config.IsEmpty() ? 10 : static_cast<long>(m_config->GetMaxPollInterval());
    Arm(kSearchItem, 2 * pollInterval + kAfterBatchSlack);
    return 1;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

int EventReporting::CreateNewEventsList() {
  Owner owner(*this);
  if (m_batch.IsEmpty()) {
    const std::string udn = owner.Get() != nullptr ? owner.Get()->GetDeviceUDN() : std::string();
    ZtOS::ZtWriteLog(3, "A fatal error has occured creating an event list for this device %s", udn.c_str());
    return -1;
  }
  std::list<std::string> acknowledged;
  for (unsigned i = 0; i < m_batch->Size(); ++i) {
    const std::string id = (*m_batch.Raw())[i]->GetLogId();
    if (!id.empty()) acknowledged.push_back(id);
  }
  {
    CZtMutexAutoLock held(m_observers.GetLock());
    for (auto it = m_observers.First(); it != m_observers.Last(); ++it) {
      INTERFACE_ZT part = nullptr;
      if ((*it)->QueryInterface(IEventBatchObserver::Guid(), &part) == 1)
        static_cast<IEventBatchObserver*>(part)->OnEventsAcknowledged(acknowledged);
    }
  }
  m_batch->Clear();
  EventContainer* container = ContainerOf(owner.Get());
  // Without a container there is nothing to send: an empty batch.
  if (container == nullptr) return 0;
  CZtMutexAutoLock queue(container->GetLock());
  {
    CZtMutexAutoLock held(m_observers.GetLock());
    for (auto it = m_observers.First(); it != m_observers.Last(); ++it) {
      INTERFACE_ZT part = nullptr;
      if ((*it)->QueryInterface(IEventBatchObserver::Guid(), &part) == 1)
        static_cast<IEventBatchObserver*>(part)->OnBeforeBatch(container);
    }
  }
  const int limit = m_pending.IsEmpty() ? -1 : m_pending->GetNumberOfEvents();
  unsigned long total = 0;
  while (container->Empty() == 0 && (limit < 0 || static_cast<int>(m_batch->Size()) < limit)) {
    const unsigned length = container->Top()->GetLength();
    if (total + length > kMaxBatchLength) {
      if (m_batch->Size() != 0) break;
      // Alone longer than a batch may be: it goes alone, or it would hold
      // every event behind it for ever.
      ZtOS::ZtWriteLog(4, "Event %s of %u characters sent alone", container->Top()->GetLogId().c_str(),
                       length);
      m_batch->Push(container->Pop().Raw());
      break;
    }
    total += length;
    m_batch->Push(container->Pop().Raw());
  }
  return static_cast<int>(container->Size());
}

// ---- actions --------------------------------------------------------------------

void EventReporting::Notify(UpnpActionRequest& request) {
  CZtAutoRef<Object> made;
  ZentorrLoader::LoadClass(LoggableEvent::Guid(), &made.Raw(), 1);
  if (made.IsEmpty()) RkThrowAllocFailed(sizeof(LoggableEvent), "LoggableEvent", __LINE__, kSrc);
  auto* event = static_cast<LoggableEvent*>(made.Raw());
  CZtAutoRef<CZtNameValueSet> trigger(new (std::nothrow) CZtNameValueSet(), 0);
  if (trigger.IsEmpty()) RkThrowAllocFailed(sizeof(CZtNameValueSet), "CZtNameValueSet", __LINE__, kSrc);
  if (request.GetRequestArgument("loggableEvent", static_cast<IXMLSerializable*>(event)) == 0)
    RkThrow<0x23007530>(-7, kMsgGen, __LINE__, kSrc, "loggableEvent", "EventReporting::OnActionRequest");
  if (request.GetRequestArgument("triggerData", static_cast<IXMLSerializable*>(trigger.Raw())) == 0)
    RkThrow<0x23007530>(-7, kMsgGen, __LINE__, kSrc, "triggerData", "EventReporting::OnActionRequest");
  CZtMutexAutoLock held(m_notifications.GetLock());
  for (auto it = m_notifications.First(); it != m_notifications.Last(); ++it) {
    INTERFACE_ZT part = nullptr;
    if ((*it)->QueryInterface(ILoggableEventNotification::Guid(), &part) == 1)
      static_cast<ILoggableEventNotification*>(part)->OnLoggableEvent(event, trigger.Raw());
  }
}

int EventReporting::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  if (action == "Ready") {
    Ready(request);
  } else if (action == "LoggableEventNotification") {
    Notify(request);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int EventReporting::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  UpnpEventNotification notification;
  notification.Create();
  const std::string sid = request.GetSID();
  AcceptSubscription(sid.c_str(), notification);
  return 1;
}

}  // namespace eventreporting
