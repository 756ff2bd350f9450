// DMDeviceRegistry.cpp: the device-registry client: binding, device lists into the online list,
// change events and the state-change thread.
#include "DMDeviceRegistry.h"

#include "ControlPtPlugin.h"
#include "DMAbstract.h"
#include "DMDeviceRegistryDetail.h"
#include "DMLite.h"
#include "JoinedThread.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/UpnpEventNotification.h"
#include "System/Utility.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtCheckedLocker.h"

#include <utility>

using namespace DMDeviceRegistryDetail;

namespace {
constexpr int kObjectIdDvcQuery = 900;
constexpr int kObjectIdStateDelta = 350;
// Query flags: states, all attributes, all service records.
constexpr unsigned int kDeviceQueryFlags[] = {4, 16, 32};

// Out of sync becomes DS_DELETED, which takes the device off the list. A state without a
// counterpart in the console keeps the previous one; OnGetDevicesAsync filters with Listed first,
// so there the default is not reached.
DEVICE_STATES ConsoleState(DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state, DEVICE_STATES previous) {
  switch (state) {
    case DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE:
      return ONLINE;
    case DM_DEVICE_REGISTRY_SERVICE::DM_US_OFFLINE:
      return OFFLINE;
    case DM_DEVICE_REGISTRY_SERVICE::DM_US_OUT_OF_SYNC:
      return DS_DELETED;
    default:
      return previous;
  }
}

// Accepts the same states that ConsoleState translates, so the two have to change together. A
// state added only here would give a record the state of the record before it.
bool Listed(DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state) {
  return state == DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE ||
         state == DM_DEVICE_REGISTRY_SERVICE::DM_US_OFFLINE ||
         state == DM_DEVICE_REGISTRY_SERVICE::DM_US_OUT_OF_SYNC;
}

// A query for the device types asked for (a type mapped to a value other than 0 is one not to
// match) in the offline and online states asked for.
Held<CDmdUpnpDvcQuery> TypeQuery(const QMap<QString, int>& types, bool online, bool offline, bool regExp) {
  Held<CDmdUpnpDvcQuery> query = Load<CDmdUpnpDvcQuery>(kObjectIdDvcQuery);
  for (auto it = types.cbegin(); it != types.cend(); ++it) {
    // Each type gets its own entry in the query. A map of type A to 0 and type B to 1 asks for
    // devices that match A and do not match B.
    CDmdQueryStr* type = query->GetDvcTypeQueryStrs().Push(nullptr);
    type->SetValue(it.key().toStdString());
    if (regExp) type->SetIsRegExpr(1);
    if (it.value() != 0) type->SetNotMatch(1);
  }
  if (offline) query->AddUpnpState(DM_DEVICE_REGISTRY_SERVICE::DM_US_OFFLINE);
  if (online) query->AddUpnpState(DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE);
  return query;
}

// What every device query asks for: states, all attributes and all service records, of the
// devices the user may see.
void AskEverything(CDmdUpnpDvcQuery* query, int userId) {
  for (unsigned int flag : kDeviceQueryFlags) query->SetQueryFlags(flag, 0);
  // The user id limits the answer to what that user may see, so a query sent without this step
  // would lack that limit.
  query->SetPermUserDbId(userId);
}

// Reads the devices at once and takes them in as the asynchronous answer is taken in.
void ReadDevicesSync(CDMDeviceRegistry& client, Agent& agent, CDmdUpnpDvcQuery* query) {
  Held<CZtObjListPageReq> pageReq = NewPageRequest();
  Held<CDmdUpnpDvcInfoPage> page(new CDmdUpnpDvcInfoPage(), 0);
  unsigned int stateDeltaSeqNum = 0;
  agent->GetDevicesSync(query, pageReq.Raw(), &stateDeltaSeqNum, page.Raw());
  client.OnGetDevicesAsync(stateDeltaSeqNum, page.Raw());
}

void RemoveFromList(CDataStore* store, COnlineDeviceObj* device, const QString& udn) {
  // An online device is first set to OFFLINE while it is still in the list, so the store handles
  // the change of state before the device is gone.
  if (device->GetState() == ONLINE) store->SetDeviceState(device, OFFLINE);
  store->RemoveDeviceFromList(udn);
}
}  // namespace

// ---- binding ----------------------------------------------------------------------------------

CDMDeviceRegistry::CDMDeviceRegistry() : m_subscriptionId(QStringLiteral("")) {}

// The order matters. Unsubscribing comes first so that no new events are queued, and it may still
// bind an agent to send the cancellation. The thread is stopped before the queue is emptied
// because it works on the same list through a pointer.
CDMDeviceRegistry::~CDMDeviceRegistry() {
  Unsubscribe();
  ClearAgent();
  StopStateChangeThread();
  ClearQueuedEventNotifications();
}

// Only IEvent is answered here; other ids go to the base class. The cast gives the address of the
// IEvent part of this object, which need not be the address of the object itself.
E_RESULT CDMDeviceRegistry::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && !iid.IsEmpty() && iid.IsEqual(IEvent::Guid())) {
    *out = static_cast<IEvent*>(this);
    return ZT_RESULT::kOk;
  }
  return DmDeviceRegistryServiceAsync::QueryInterface(iid, out);
}

// Returns the bound agent, binding first if necessary, and an empty Agent when that fails. The
// steps are plugin, control point, device agent, service agent and registry view. A device agent
// that was obtained is kept when a later step fails, so the next call goes on from there.
Agent CDMDeviceRegistry::Bind() {
  // Read before the agent mutex: it is held alone.
  CDMAbstract* dm = CDMAbstract::Instance();
  const QString udn = dm != nullptr ? dm->GetDmUDN() : QString();
  const QByteArray userId = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  std::lock_guard<std::mutex> lock(m_agentMutex);
  try {
    // The service agent is only ever set with its view (and, bound here, with its device agent).
    if (m_pServiceAgent != nullptr && m_pRegistry != nullptr) {
      // An existing binding is reused, but the user id is set again on each call because the
      // preference may have changed since.
      m_pServiceAgent->SetUserID(userId.constData());
    } else {
      if (m_pDeviceAgent == nullptr) {
        // Without a device agent, whatever is left of an earlier binding is let go before a new
        // one is built.
        ClearAgentLocked();
        // Only the system manager discovery recorded is bound; without one there is nothing to ask.
        if (udn.isEmpty()) return Agent();
        GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
        IZtPlugin* plugin = nullptr;
        if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return Agent();
        // Releases the plugin on every way out of this block, including the early returns.
        CZtAutoRef<IZtPlugin> held(plugin, 0);
        const QByteArray target = udn.toUtf8();
        ZentorrControlPoint* cp = AsControlPoint(plugin);
        if (cp == nullptr) return Agent();
        m_pDeviceAgent = cp->GetDeviceAgent(target.constData(), 2U);
        if (m_pDeviceAgent == nullptr) return Agent();
      }
      ServiceAgent* service = m_pDeviceAgent->GetServiceAgent(SERVICE_TYPE);
      if (service == nullptr) return Agent();
      void* view = nullptr;
      if (service->QueryInterface(IDmDeviceRegistryServiceAgent::Guid(), &view) < 0 || view == nullptr) {
        // The service agent is not yet stored in a member, so it has to be released here or its
        // reference would be lost.
        service->Release(-1);
        return Agent();
      }
      // The members are set only once both the service agent and its view are in hand, which keeps
      // them a pair. The view is not released separately: ClearAgentLocked releases the service
      // agent and just sets the view to null.
      m_pServiceAgent = service;
      m_pRegistry = static_cast<IDmDeviceRegistryServiceAgent*>(view);
      m_pServiceAgent->SetUserID(userId.constData());
      // Directs the asynchronous results to this object. ReleaseServiceAgent undoes it with
      // ClearControlAsync before the agent goes.
      m_pRegistry->SetControlAsync(static_cast<ControlAsync*>(this));
    }
  } catch (const CRkException& e) {
    Log(e);
  }
  // Tested again because an exception may have come before the pair was set or after it. In the
  // second case the agent is still handed out.
  if (m_pServiceAgent == nullptr || m_pRegistry == nullptr) return Agent();
  return Agent(m_pServiceAgent, m_pRegistry);
}

// Unlike Bind it makes no connection, so IsBound can ask without side effects.
Agent CDMDeviceRegistry::Bound() {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  if (m_pServiceAgent == nullptr || m_pRegistry == nullptr) return Agent();
  return Agent(m_pServiceAgent, m_pRegistry);
}

void CDMDeviceRegistry::SetAgent() { Bind(); }

// The caller must hold m_agentMutex. Bind and UseAgent call this version while they hold it, since
// ClearAgent would lock the same mutex a second time. The service agent goes before the device
// agent it was obtained from.
void CDMDeviceRegistry::ClearAgentLocked() {
  DMCommon::ReleaseServiceAgent(m_pServiceAgent);
  m_pRegistry = nullptr;
  if (m_pDeviceAgent != nullptr) {
    m_pDeviceAgent->Release(-1);
    m_pDeviceAgent = nullptr;
  }
}

void CDMDeviceRegistry::ClearAgent() {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  ClearAgentLocked();
}

void CDMDeviceRegistry::ResetAgents() { ClearAgent(); }

// Asks the device agent for a service agent and does not hand out the one held in m_pServiceAgent.
// After UseAgent there is no device agent, so the answer is null although the client is bound.
ServiceAgent* CDMDeviceRegistry::GetServiceAgent() {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  if (m_pDeviceAgent == nullptr) return nullptr;
  try {
    return m_pDeviceAgent->GetServiceAgent(SERVICE_TYPE);
  } catch (const CRkException& e) {
    Log(e);
  }
  return nullptr;
}

bool CDMDeviceRegistry::IsBound() { return static_cast<bool>(Bound()); }

// Binds to agents supplied by the caller, and with a null argument just unbinds. The old binding
// is released before the new reference is taken, so the caller must hold its own reference
// throughout, in case both are the same agent.
void CDMDeviceRegistry::UseAgent(ServiceAgent* service, IDmDeviceRegistryServiceAgent* registry) {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  ClearAgentLocked();
  if (service == nullptr || registry == nullptr) return;
  // Balances the Release(-1) in ReleaseServiceAgent.
  service->AddRef(1);
  m_pServiceAgent = service;
  m_pRegistry = registry;
  try {
    m_pRegistry->SetControlAsync(static_cast<ControlAsync*>(this));
  } catch (const CRkException& e) {
    Log(e);
  }
}

// ---- device lists -----------------------------------------------------------------------------

bool CDMDeviceRegistry::GetDevicesSync(int userId, QMap<QString, int> mapDeviceTypes, bool bOnline,
                                       bool bOffline, bool bUseRegExp, RK_UINT32 seqNum) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    Held<CDmdUpnpDvcQuery> query = TypeQuery(mapDeviceTypes, bOnline, bOffline, bUseRegExp);
    // A sequence number other than 0 asks for what changed since then, and removed devices must be
    // part of that answer. They come back as out of sync, and OnGetDevicesAsync takes them off the
    // list. With 0 only the online and offline states asked for are in the query.
    if (seqNum != 0) query->AddUpnpState(DM_DEVICE_REGISTRY_SERVICE::DM_US_OUT_OF_SYNC);
    query->SetStateDeltaSeqNum(seqNum);
    AskEverything(query.Raw(), userId);
    ReadDevicesSync(*this, agent, query.Raw());
    return true;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::GetDevicesAsync(int userId, QMap<QString, int> mapDeviceTypes, bool bOnline,
                                        bool bOffline, bool bUseRegExp, RK_UINT32 seqNum) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    Held<CZtObjListPageReq> pageReq = NewPageRequest();
    Held<CDmdUpnpDvcQuery> query = TypeQuery(mapDeviceTypes, bOnline, bOffline, bUseRegExp);
    if (seqNum != 0) query->SetStateDeltaSeqNum(seqNum);
    AskEverything(query.Raw(), userId);
    // Only the request is sent here. True means that it went out, not that devices were read; the
    // answer arrives in OnGetDevicesAsync.
    agent->GetDevicesAsync(query.Raw(), pageReq.Raw());
    return true;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

bool CDMDeviceRegistry::GetDevicesSync(int userId, QStringList lstDeviceUdns) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    // No types and both states: the devices are picked by the UDNs added below.
    Held<CDmdUpnpDvcQuery> query = TypeQuery({}, true, true, false);
    for (const QString& udn : lstDeviceUdns)
      query->GetDeviceUdns().Push(nullptr)->SetValue(udn.toStdString());
    AskEverything(query.Raw(), userId);
    ReadDevicesSync(*this, agent, query.Raw());
    return true;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

// Takes in the first page and then reads the following ones synchronously until an empty page ends
// the list. The online list is updated record by record, so a listing that breaks off keeps what
// it has read. The sequence number and the state-change thread wait for the end.
void CDMDeviceRegistry::OnGetDevicesAsync(unsigned int stateDeltaSeqNum, CDmdUpnpDvcInfoPage* page) {
  if (!CUtility::IsRunning() || page == nullptr) return;
  try {
    CDMAbstract* dm = CDMAbstract::Instance();
    CDataStore* store = CDataStore::Instance();
    Held<CZtObjListPageReq> pageReq = NewPageRequest();
    DEVICE_STATES nState = OFFLINE;
    bool complete = false;
    unsigned long long entries = 0;
    for (unsigned int pages = 1; CUtility::IsRunning(); ++pages) {
      for (unsigned int i = 0; CUtility::IsRunning(); ++i) {
        CDmdUpnpDvcInfo* record = (*page)[i];
        // A null entry marks the end of the page.
        if (record == nullptr) break;
        // Counted before any record is skipped, because ListingGoesOn compares the count with the
        // total the peer gave, which knows nothing of the skips.
        ++entries;
        const QString udn = QString::fromStdString(record->GetUdn());
        if (udn.isEmpty()) continue;
        // A record in a state the query did not ask for says nothing about the device.
        if (!Listed(record->GetState())) continue;
        ZtStringMap attributes;
        for (unsigned int a = 0; CDmdAttr* attr = record->GetAttrs()[a]; ++a)
          attributes.insert(QString::fromStdString(attr->GetName()),
                            QString::fromStdString(attr->GetValue()));
        QString parentUdn;
        QString baseUdn;
        // The parent and base UDNs are taken from the record's attributes when it has some. Only a
        // record without attributes costs separate requests for the two values.
        if (!attributes.isEmpty()) {
          if (attributes.contains(QStringLiteral("SYS_UpnpParentDeviceUdn")))
            parentUdn = attributes.value(QStringLiteral("SYS_UpnpParentDeviceUdn"));
          if (attributes.contains(QStringLiteral("SYS_UpnpVarnoDeviceUdn")))
            baseUdn = attributes.value(QStringLiteral("SYS_UpnpVarnoDeviceUdn"));
        } else {
          std::string value;
          if (GetDeviceAttributeValue(udn, QStringLiteral("SYS_UpnpParentDeviceUdn"), &value))
            parentUdn = QString::fromStdString(value);
          value.clear();
          if (GetDeviceAttributeValue(udn, QStringLiteral("SYS_UpnpVarnoDeviceUdn"), &value))
            baseUdn = QString::fromStdString(value);
        }
        ZtStringMap services;
        for (unsigned int s = 0; CDmdUpnpSvcInfo* svc = record->GetSvcs()[s]; ++s) {
          // A service in another state is left out, so when one drops out the map differs from the
          // device's and the device is marked as modified.
          if (svc->GetState() == DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE ||
              svc->GetState() == DM_DEVICE_REGISTRY_SERVICE::DM_US_OFFLINE)
            services.insert(QString::fromStdString(svc->GetType()), QString::fromStdString(svc->GetId()));
        }
        nState = ConsoleState(record->GetState(), nState);
        COnlineDeviceObj* device = store->FindOnlineDevice(udn);
        // A known device is removed, updated or given just its new state. An unknown one is
        // created unless its record says deleted, in which case there is nothing to remove.
        if (device != nullptr) {
          if (nState == DS_DELETED) {
            RemoveFromList(store, device, udn);
          } else if (CheckOnlineDeviceAttr(device, attributes, services)) {
            // The new maps go in before the store is told, so whoever reacts to the modification
            // already reads the new values.
            device->ReplaceAttributesAndServices(attributes, services);
            store->SetDeviceModified(device, nState);
          } else {
            store->SetDeviceState(device, nState);
          }
        } else if (nState != DS_DELETED && dm != nullptr) {
          COnlineDeviceObj* made = dm->CreateOnlineDeviceObj(udn, parentUdn, baseUdn, attributes, services,
                                                             QTime(0, 0, 0, 0), nState);
          if (made != nullptr) store->AddOnlineDevice(1, made);
        }
      }
      CZtObjListPageResp* resp = page->GetPageResp();
      // Only an empty page, or one without a response, ends the list properly. After three pages
      // with entries a fourth request is still made, and its empty answer completes the list.
      if (page->Empty() != 0 || resp == nullptr) {
        complete = true;
        break;
      }
      // Read before the next line overwrites the request with the response. If the first page
      // moves next from 0 to 50, the listing goes on; if the second page leaves it at 50, it goes
      // on too, as the rule is looser after page one.
      const unsigned int before = pageReq->GetNext();
      *pageReq = *resp;
      if (!DMCommon::ListingGoesOn(before, pageReq->GetNext(), pageReq->GetTotal(), entries, pages)) {
        CMsgLogger::Instance()->LogText(
            QStringLiteral("DMDeviceRegistry: the device list stopped at entry %1 of "
                           "page %2: its next page would not move on")
                .arg(entries)
                .arg(pages),
            1);
        // Leaves complete false, so unless the program is ending neither the sequence number is
        // recorded nor the thread started for a list that was cut short.
        break;
      }
      Agent agent = Bind();
      if (!agent) {
        complete = true;
        break;
      }
      // The same page object is used again, so the old entries must go before the next read.
      page->Clear();
      agent->GetPageSync(pageReq.Raw(), page);
    }
    if (complete || !CUtility::IsRunning()) {
      // Recorded before the thread starts, because run() reads this number once as its starting
      // point. With 120 recorded here, a queued change 118 is skipped and 121 is applied.
      if (dm != nullptr) dm->SetSMSeqNum(stateDeltaSeqNum);
      if (complete) ProcessQueuedEventNotifications();
    }
  } catch (const CRkException& e) {
    Log(e);
  } catch (...) {
    // A reply thread is no place for anything else: the list stays as far as it got.
  }
}

// True means that something differs, not that the attributes are in order. Both callers replace
// the device's maps on true.
bool CDMDeviceRegistry::CheckOnlineDeviceAttr(COnlineDeviceObj* pDevice, ZtStringMap& newAttr,
                                              ZtStringMap& newServ) {
  // Keys as well as values: a renamed attribute with the same value is a change too.
  return pDevice->GetAttributes() != newAttr || pDevice->GetServices() != newServ;
}

void CDMDeviceRegistry::GetDeviceState(const QString& deviceUdn,
                                       DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state) {
  if (state == nullptr) return;
  Agent agent = Bind();
  if (!agent) return;
  try {
    // The state is read into a copy, so the caller's value stays as it was when the call throws.
    DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE read = *state;
    agent->GetDeviceStateSync(deviceUdn.toStdString(), &read);
    *state = read;
  } catch (const CRkException& e) {
    Log(e);
  }
}

bool CDMDeviceRegistry::DeleteDevice(const QString& deviceUdn) {
  Agent agent = Bind();
  if (!agent) return false;
  try {
    int deleted = 0;
    agent->DeleteDeviceSync(deviceUdn.toStdString(), &deleted);
    // True only if the system manager reported a deletion; a call that went through without
    // deleting anything gives false.
    return deleted != 0;
  } catch (const CRkException& e) {
    Log(e);
  }
  return false;
}

// ---- events -----------------------------------------------------------------------------------

void CDMDeviceRegistry::Subscribe() {
  {
    std::lock_guard<std::mutex> lock(m_subscriptionMutex);
    // Either a subscription exists or another thread is just making one. The flag is needed
    // because the mutex is not held during the request below.
    if (!m_subscriptionId.isEmpty() || m_subscribing) return;
    m_subscribing = true;
  }
  std::string sid;
  Agent agent = Bind();
  if (agent) {
    try {
      unsigned int timeout = kSubscriptionSeconds;
      // Sent without holding m_subscriptionMutex, since OnEventNotification takes the same mutex
      // and would have to wait for the whole request.
      agent.Service()->SubscribeToEventsSync(&timeout, sid, static_cast<IEvent*>(this));
    } catch (const CRkException& e) {
      Log(e);
    }
  }
  std::lock_guard<std::mutex> lock(m_subscriptionMutex);
  // After a failure sid is empty and the stored id stays empty, so a later Subscribe can try
  // again. The flag is cleared in both cases.
  if (!sid.empty()) m_subscriptionId = QString::fromStdString(sid);
  m_subscribing = false;
}

void CDMDeviceRegistry::Unsubscribe() {
  QString sid;
  {
    std::lock_guard<std::mutex> lock(m_subscriptionMutex);
    // Copied so that the mutex is free while the control point and the system manager are called.
    sid = m_subscriptionId;
  }
  if (!sid.isEmpty()) {
    // First, and whether or not the client can still bind: an event of the subscription must not
    // reach this client once it is gone, even when the cancellation cannot be sent.
    ForgetSubscription(sid.toUtf8());
    Agent agent = Bind();
    if (agent) {
      try {
        // Bind has just set the current user's id on the agent; the cancellation is sent with "0"
        // in its place. The next Bind sets the user's id again.
        agent.Service()->SetUserID("0");
        agent.Service()->CancelSubscriptionSync(sid.toUtf8().constData());
      } catch (const CRkException& e) {
        Log(e);
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(m_subscriptionMutex);
    m_subscriptionId = QStringLiteral("");
  }
  // Lets go of the agents too, even if there was no subscription. The next call that needs them
  // binds afresh.
  ResetAgents();
}

// Works on the local control point alone and needs no bound agent, which is why Unsubscribe can
// rely on it when the system manager is out of reach.
void CDMDeviceRegistry::ForgetSubscription(const QByteArray& sid) {
  try {
    GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return;
    CZtAutoRef<IZtPlugin> held(plugin, 0);
    if (ZentorrControlPoint* cp = AsControlPoint(plugin)) cp->RemoveNotificationAgent(sid.constData());
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMDeviceRegistry::OnRenewFailure(const char* sid) {
  try {
    const QString failed = QString::fromLocal8Bit(sid != nullptr ? sid : "");
    bool again = false;
    {
      std::lock_guard<std::mutex> lock(m_subscriptionMutex);
      // A failure of an earlier subscription is ignored, so it cannot clear the id of the current
      // one.
      if (failed.isEmpty() || failed != m_subscriptionId) return;
      // The id must be empty before Subscribe is called, or Subscribe would take the old
      // subscription for a live one and return.
      m_subscriptionId = QStringLiteral("");
      // The limit itself still passes: with a limit of 3, the counts 0, 1, 2 and 3 each allow a
      // new try and the count ends at 4. An arriving event sets it back to 0.
      if (m_SubscriptionRetryNum <= kSubscriptionRetryLimit) {
        ++m_SubscriptionRetryNum;
        again = true;
      }
    }
    // Called after the lock has ended, because Subscribe takes the same mutex.
    if (again) Subscribe();
  } catch (...) {
    // The control point's thread gets nothing back.
  }
}

void CDMDeviceRegistry::OnEventNotification(UpnpEventNotification& notification) {
  try {
    {
      std::lock_guard<std::mutex> lock(m_subscriptionMutex);
      // Any event proves that the subscription works, so the retries start over, even if the event
      // itself is skipped below.
      m_SubscriptionRetryNum = 0;
    }
    // In UPnP eventing key 0 is the initial event, which reports the current values after
    // subscribing and not a change.
    if (notification.GetEventKey() == 0 || !CUtility::IsRunning()) return;
    CDMAbstract* dm = CDMAbstract::Instance();
    // Until the local store's devices-loaded flag is set, changes are dropped here and not queued.
    if (dm == nullptr || dm->GetDMLite() == nullptr || !dm->GetDMLite()->GetDevicesLoadedFlag()) return;
    Held<CDmUpnpStateDelta> record = Load<CDmUpnpStateDelta>(kObjectIdStateDelta);
    if (notification.GetVariable(STATE_VAR_UPNP_STATE_DELTA, record.Raw()) == 0) return;
    // Read before the record is queued: from then on the thread may apply and release it at any
    // moment.
    const int seqNum = record->GetSeqNum();
    {
      ZtCheckedLocker<QMutex> lock(&m_MutexStateChange);
      m_ptrlstStateChanges.append(record.Raw());
      record.Raw() = nullptr;  // the queue holds the creation reference now
    }
    if (CDataStore::Instance()->GetSeqNumFlag()) dm->SetSMSeqNum(static_cast<RK_UINT32>(seqNum));
  } catch (const CRkException& e) {
    Log(e);
  } catch (...) {
    // The control point's thread gets nothing back.
  }
}

// Starts the thread the first time a device list is complete; later calls find it and return.
// Changes that arrive earlier wait in the queue.
void CDMDeviceRegistry::ProcessQueuedEventNotifications() {
  if (!CUtility::IsRunning()) return;
  std::lock_guard<std::mutex> lock(m_threadMutex);
  if (m_DeviceEventNotificationThread != nullptr) return;
  m_DeviceEventNotificationThread = new CDeviceEventNotificationThread();
  // The thread works on this object's own list and mutex. Both must be set before start, because
  // run() returns at once when either is null.
  m_DeviceEventNotificationThread->SetList(&m_ptrlstStateChanges);
  m_DeviceEventNotificationThread->SetMutex(&m_MutexStateChange);
  m_DeviceEventNotificationThread->start(QThread::LowPriority);
}

void CDMDeviceRegistry::StopStateChangeThread() {
  std::lock_guard<std::mutex> lock(m_threadMutex);
  CDeviceEventNotificationThread* thread = m_DeviceEventNotificationThread;
  if (thread == nullptr) return;
  // Only asks the thread to stop; the waits below give it time to notice.
  thread->stop();
  // One cycle, plus an action under way (bounded by its own time-out).
  if (!thread->wait(kThreadStopWaitMs) && !thread->wait(kThreadStopLastWaitMs)) {
    CMsgLogger::Instance()->LogText(QStringLiteral("DMDeviceRegistry: the state-change thread did not end"),
                                    1);
    // The pointer stays set as well, so ProcessQueuedEventNotifications does not start a second
    // thread beside this one.
    return;  // still running: left, never deleted under it
  }
  DMThreads::DeleteJoined(m_DeviceEventNotificationThread);
}

void CDMDeviceRegistry::ClearQueuedEventNotifications() {
  ZtCheckedLocker<QMutex> lock(&m_MutexStateChange);
  while (!m_ptrlstStateChanges.isEmpty()) {
    CDmUpnpStateDelta* record = m_ptrlstStateChanges.take(0);
    // The queue owns the creation reference of each record, so a record taken out has to be
    // released.
    if (record != nullptr) record->Release(-1);
  }
}

QString CDMDeviceRegistry::SubscriptionId() {
  // The id is copied under the lock, so the caller's string does not change when a renewal
  // replaces the id.
  std::lock_guard<std::mutex> lock(m_subscriptionMutex);
  return m_subscriptionId;
}

int CDMDeviceRegistry::SubscriptionRetryNum() {
  std::lock_guard<std::mutex> lock(m_subscriptionMutex);
  return m_SubscriptionRetryNum;
}

void CDMDeviceRegistry::SetSubscriptionRetryNum(int count) {
  std::lock_guard<std::mutex> lock(m_subscriptionMutex);
  m_SubscriptionRetryNum = count;
}

int CDMDeviceRegistry::QueuedEventCount() {
  ZtCheckedLocker<QMutex> lock(&m_MutexStateChange);
  return m_ptrlstStateChanges.count();
}

bool CDMDeviceRegistry::HasStateChangeThread() {
  std::lock_guard<std::mutex> lock(m_threadMutex);
  return m_DeviceEventNotificationThread != nullptr;
}

// ---- the state-change thread ------------------------------------------------------------------

CDmUpnpStateDelta* CDeviceEventNotificationThread::First() {
  // Only looks at the front record and leaves it in the queue; run() removes it after it has been
  // applied. Null means that the queue is empty.
  ZtCheckedLocker<QMutex> lock(m_pMutex);
  return m_ptrlstStateChanges->first();
}

void CDeviceEventNotificationThread::run() {
  // Every way out hands the run's steps to the joining thread.
  struct Ends {
    QThread* thread;
    ~Ends() { DMThreads::RunEnds(thread); }
  } ends{this};
  if (m_ptrlstStateChanges == nullptr || m_pMutex == nullptr) return;
  CDMAbstract* dm = CDMAbstract::Instance();
  if (dm == nullptr) return;
  // Read once, at the start. Changes up to this number were already part of the device list that
  // was read before the thread began.
  const RK_UINT32 start = dm->GetSMSeqNum();
  while (CUtility::IsRunning() && m_bContinue.load()) {
    // The pause is for an empty queue only: a large site's start queues hundreds of changes, and
    // one change a pause put a device that came online behind them a minute late.
    CDmUpnpStateDelta* record = First();
    if (record == nullptr) {
      QThread::msleep(100);
      continue;
    }
    try {
      // With a start of 120, a record numbered 120 is removed without being applied, and one
      // numbered 121 is applied.
      if (static_cast<RK_UINT32>(record->GetSeqNum()) > start) {
        CZtMemRef<CDmUpnpStateDelta::DEVICES::const_iterator, 0> h;
        for (const CDmUpnpDvcStateDelta* change = record->DvcGetFirst(h); change != nullptr;
             change = record->DvcGetNext(h)) {
          // A stop takes effect between two devices of a record, so the wait is for one change at
          // most and not for a long record.
          if (!CUtility::IsRunning() || !m_bContinue.load()) break;
          Apply(change->GetId(), change->GetDelta(), change->GetAttrChange());
        }
      }
    } catch (const CRkException& e) {
      // The record is still removed below. If it stayed at the front after an exception, the loop
      // would fetch the same one again and the changes behind it would not get their turn.
      Log(e);
    }
    {
      ZtCheckedLocker<QMutex> lock(m_pMutex);
      // Removed under the lock but released after it, so the mutex is held only for the change to
      // the list.
      m_ptrlstStateChanges->removeRef(record);
    }
    record->Release(-1);
  }
}

// Applies one device's change to the online list. run() has checked that the facade exists before
// it calls this.
void CDeviceEventNotificationThread::Apply(const std::string& udnText,
                                           DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state, int attrChange) {
  CDMAbstract* dm = CDMAbstract::Instance();
  CDataStore* store = CDataStore::Instance();
  const QString udn = QString::fromStdString(udnText);
  COnlineDeviceObj* device = store->FindOnlineDevice(udn);
  if (device == nullptr) {
    // A change names a device but does not describe it, so an unknown one is read in full and
    // enters the list through the normal listing path, whatever state the change reports.
    dm->GetDevicesSync(QStringList{udn});
    return;
  }
  // Both maps must be read for the result to count. If the services fail, the attributes are not
  // asked for, and a half-read pair is never compared with the device.
  const auto readMaps = [&](ZtStringMap* attributes, ZtStringMap* services) {
    return dm->GetDeviceServices(udn, services) && dm->GetDeviceAttributes(udn, attributes);
  };
  switch (state) {
    case DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE: {
      ZtStringMap attributes;
      ZtStringMap services;
      if (readMaps(&attributes, &services) &&
          CDMDeviceRegistry::CheckOnlineDeviceAttr(device, attributes, services)) {
        device->ReplaceAttributesAndServices(attributes, services);
        store->SetDeviceModified(device, ONLINE);
      } else {
        // Reached when the maps are equal and also when they could not be read: the device still
        // goes online, with the maps it had.
        store->SetDeviceState(device, ONLINE);
      }
      break;
    }
    case DM_DEVICE_REGISTRY_SERVICE::DM_US_OFFLINE:
      store->SetDeviceState(device, OFFLINE);
      break;
    case DM_DEVICE_REGISTRY_SERVICE::DM_US_OUT_OF_SYNC:
      RemoveFromList(store, device, udn);
      break;
    // No change of state, so only the maps are of interest and the device keeps its current state.
    // If they cannot be read, nothing happens.
    case DM_DEVICE_REGISTRY_SERVICE::DM_US_NONE: {
      ZtStringMap attributes;
      ZtStringMap services;
      if (!readMaps(&attributes, &services)) break;
      const bool differ = CDMDeviceRegistry::CheckOnlineDeviceAttr(device, attributes, services);
      // With attrChange 0 the device is marked as modified even when both maps are equal; with
      // another value only a real difference does so.
      if (differ || attrChange == 0) {
        device->ReplaceAttributesAndServices(attributes, services);
        store->SetDeviceModified(device, device->GetState());
      }
      break;
    }
    default:
      break;
  }
}
