// ControlPointUpnp.cpp: the control point's UPnP client registration and the dispatch of the SDK's callbacks.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "Source/LocatorSync.h"
#include "System/IResponse.h"
#include "System/SocketUtil.h"
#include "System/UpnpActionResponse.h"
#include "System/UpnpDiscovery.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionResponse.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include "UpnpSdk.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ZentorrControlPoint";

// Callbacks under way, so that a stop waits for them before its control point
// may go: the SDK keeps delivering to a client until it is unregistered and
// does not wait for callbacks already running.
std::mutex g_inFlightLock;
std::condition_variable g_inFlightDone;
int g_inFlight = 0;
thread_local int t_callbackDepth = 0;

class InFlight {
 public:
  InFlight() {
    std::lock_guard<std::mutex> guard(g_inFlightLock);
    ++g_inFlight;
    ++t_callbackDepth;
  }
  ~InFlight() {
    std::lock_guard<std::mutex> guard(g_inFlightLock);
    --g_inFlight;
    --t_callbackDepth;
    g_inFlightDone.notify_all();
  }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

// The asynchronous requests whose completions have not come, each holding one
// reference to its target. Never destroyed: a worker of the SDK may still
// complete a request while the process exits.
struct PendingRequest {
  const ZentorrControlPoint* owner;
  IZentorr* target;
};
std::mutex g_requestsLock;
std::unordered_set<PendingRequest*>& PendingRequests() {
  static auto* requests = new std::unordered_set<PendingRequest*>();
  return *requests;
}

// Waits until no callback runs but the caller's own (a handler may stop its
// control point); bounded, since a handler may wait on the caller.
void WaitForCallbacks() {
  std::unique_lock<std::mutex> guard(g_inFlightLock);
  const int own = t_callbackDepth;
  g_inFlightDone.wait_for(guard, std::chrono::seconds(30), [own] { return g_inFlight <= own; });
}

// The SDK's callback type; the control point's own form keeps the SDK's
// header out of its users.
int SdkCallback(Upnp_EventType type, void* event, void* cookie) {
  return ZentorrControlPoint::UpnpCallback(static_cast<int>(type), event, cookie);
}

// The subscription id at the head of a type 9, 13 or 18 record: both
// Upnp_Event and Upnp_Event_Subscribe begin with it.
std::string SidOf(void* event) {
  const char* sid = static_cast<Upnp_Event*>(event)->Sid;
  return std::string(sid, strnlen(sid, UPNP_SID_SIZE));
}

}  // namespace

bool ZtClientDetail::InSdkCallback() { return t_callbackDepth > 0; }

void ZentorrControlPoint::EnableUpnpCallback() { upnpCallbackEnabled.store(1); }
void ZentorrControlPoint::DisableUpnpCallback() { upnpCallbackEnabled.store(0); }

void ZentorrControlPoint::StartUpnp(const char* ip, unsigned short port) {
  int result = UpnpInit(ip, port);
  // An SDK started by another user of the process counts this start too.
  if (result != UPNP_E_SUCCESS && result != UPNP_E_INIT) ThrowUpnpFailure("UpnpInit", result, __LINE__, kSrc);
  m_holdsUpnpInit = true;
  try {
    EnableUpnpCallback();
    result = UpnpRegisterClient(&SdkCallback, this, &m_clientHandle);
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpRegisterClient", result, __LINE__, kSrc);
    UpnpSetExternalSubscriptionCallback(&SdkCallback, this);
    const char* address = UpnpGetServerIpAddress();
    m_urlBase = "http://";
    if (address != nullptr) m_urlBase += std::string(address) + ":" + std::to_string(UpnpGetServerPort());
    result = UpnpSetWebServerRootDir(m_publicDir.c_str());
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpSetWebServerRootDir", result, __LINE__, kSrc);
  } catch (const CRkException&) {
    ReleaseUpnpInit();
    throw;
  }
}

void ZentorrControlPoint::ReleaseUpnpInit() {
  // Each start holds one count of the SDK, given back once: a second finish
  // would take the count of another user (the device runtime) of the process.
  if (!m_holdsUpnpInit) return;
  m_holdsUpnpInit = false;
  UpnpFinish();
}

void ZentorrControlPoint::StopUpnp() {
  DisableUpnpCallback();
  WaitForCallbacks();
  UpnpUnRegisterClient(m_clientHandle);
  // The SDK delivers nothing more to the unregistered client.
  ReleaseRequestTargets();
  ReleaseUpnpInit();
}

void* ZentorrControlPoint::HoldRequestTarget(IZentorr* target) {
  target->AddRef(1);
  std::unique_ptr<PendingRequest> request;
  try {
    request.reset(new PendingRequest{this, target});
    std::lock_guard<std::mutex> guard(g_requestsLock);
    PendingRequests().insert(request.get());
  } catch (...) {
    target->Release(-1);
    throw;
  }
  return request.release();
}

void ZentorrControlPoint::DropRequestTarget(void* cookie) {
  if (IZentorr* target = TakeRequestTarget(cookie)) target->Release(-1);
}

IZentorr* ZentorrControlPoint::TakeRequestTarget(void* cookie) {
  std::unique_ptr<PendingRequest> request;
  {
    std::lock_guard<std::mutex> guard(g_requestsLock);
    auto found = PendingRequests().find(static_cast<PendingRequest*>(cookie));
    if (found == PendingRequests().end()) return nullptr;
    request.reset(*found);
    PendingRequests().erase(found);
  }
  return request->target;
}

void ZentorrControlPoint::ReleaseRequestTargets() {
  std::vector<IZentorr*> targets;
  {
    std::lock_guard<std::mutex> guard(g_requestsLock);
    auto& requests = PendingRequests();
    for (auto it = requests.begin(); it != requests.end();) {
      if ((*it)->owner != this) {
        ++it;
        continue;
      }
      targets.push_back((*it)->target);
      delete *it;
      it = requests.erase(it);
    }
  }
  // Outside the lock: a target's last release may send a request of its own.
  for (IZentorr* target : targets) target->Release(-1);
}

std::string ZentorrControlPoint::ResolveHostConfiguration(const char* envName, const char* address,
                                                          unsigned short& port) {
  if (address != nullptr) return address;
  const std::string value = ZtOS::GetEnvVariable(envName, nullptr);
  if (value.empty()) return std::string();
  std::string ip;
  SocketUtil::ParseIPAddr(value, ip, port);
  return ip;
}

int ZentorrControlPoint::UpnpCallback(int type, void* event, void* cookie) {
  InFlight running;
  if (cookie == nullptr || type < 0 || type > UPNP_EXTERNAL_SUBSCRIPTION_CHECK) return 0;
  if (upnpCallbackEnabled.load() == 0) {
    // A completion that comes after the stop still gives back the reference
    // its request held, or its target would never go.
    if (type == UPNP_CONTROL_ACTION_COMPLETE || type == UPNP_EVENT_SUBSCRIBE_COMPLETE ||
        type == UPNP_EVENT_UNSUBSCRIBE_COMPLETE) {
      DropRequestTarget(cookie);
    }
    return 0;
  }
  try {
    switch (type) {
      case UPNP_CONTROL_ACTION_COMPLETE: {
        // The request's reference is adopted and released whatever happens.
        IZentorr* held = TakeRequestTarget(cookie);
        if (held == nullptr) break;
        CZtAutoRef<IZentorr> target(held, 0);
        void* face = nullptr;
        if (event != nullptr && target->QueryInterface(IResponse::kInterfaceId, &face) == ZT_RESULT::kOk) {
          UpnpActionResponse response;
          response.SetUpnpMessage(static_cast<Upnp_Action_Complete*>(event));
          static_cast<IResponse*>(face)->OnActionResponse(response);
        }
        break;
      }
      case UPNP_EVENT_SUBSCRIBE_COMPLETE:
      case UPNP_EVENT_UNSUBSCRIBE_COMPLETE: {
        IZentorr* held = TakeRequestTarget(cookie);
        if (held == nullptr) break;
        CZtAutoRef<IZentorr> target(held, 0);
        void* face = nullptr;
        if (event != nullptr && target->QueryInterface(IResponse::kInterfaceId, &face) == ZT_RESULT::kOk) {
          UpnpSubscriptionResponse response;
          response.SetUpnpMessage(static_cast<Upnp_Event_Subscribe*>(event));
          if (type == UPNP_EVENT_SUBSCRIBE_COMPLETE) {
            static_cast<IResponse*>(face)->OnSubscriptionResponse(response);
          } else {
            static_cast<IResponse*>(face)->OnCancellationResponse(response);
          }
        }
        break;
      }
      case UPNP_DISCOVERY_ADVERTISEMENT_ALIVE:
      case UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE: {
        if (event == nullptr) break;
        ZentorrControlPoint* cp = static_cast<ZentorrControlPoint*>(cookie);
        UpnpDiscovery discovery;
        discovery.SetUpnpMessage(static_cast<Upnp_Discovery*>(event));
        const bool alive = type == UPNP_DISCOVERY_ADVERTISEMENT_ALIVE;
        // By index: a handler may add or remove agents (the locks are
        // recursive), which must not leave the walk on a stale position.
        CZtMutexAutoLock instanceLock(cp->m_discoveryAgents.GetLock());
        for (size_t i = 0; i < cp->m_discoveryAgents.Size(); ++i) {
          IDiscovery* agent = cp->m_discoveryAgents[static_cast<unsigned>(i)];
          if (alive) {
            agent->OnAlive(discovery);
          } else {
            agent->OnByeBye(discovery);
          }
        }
        CZtMutexAutoLock classLock(discoveryAgents.GetLock());
        for (size_t i = 0; i < discoveryAgents.Size(); ++i) {
          void* face = nullptr;
          if (discoveryAgents[static_cast<unsigned>(i)]->QueryInterface(IDiscovery::kInterfaceId, &face) !=
              ZT_RESULT::kOk) {
            continue;
          }
          if (alive) {
            static_cast<IDiscovery*>(face)->OnAlive(discovery);
          } else {
            static_cast<IDiscovery*>(face)->OnByeBye(discovery);
          }
        }
        break;
      }
      case UPNP_DISCOVERY_SEARCH_RESULT:
      case UPNP_DISCOVERY_SEARCH_TIMEOUT: {
        const unsigned int id = static_cast<unsigned int>(reinterpret_cast<uintptr_t>(cookie));
        // The locator-wait lock, held across the call, puts the results and
        // the end of every search in one order. The map is locked only to
        // look the client up: a device agent holds its search lock while it
        // sends a search, and its client handler takes that lock.
        // Held past the lock: the handler may let the current control point go.
        const std::shared_ptr<LocatorSync> current = CurrentLocator();
        CZtMutexAutoLock locatorLock(current != nullptr ? &current->lock : nullptr);
        CZtAutoRef<IZentorr> client;
        {
          CZtMutexAutoLock searchLock(searchAgents.GetLock());
          IZentorr* found = nullptr;
          if (!searchAgents.HasKey(id, found) || found == nullptr) break;
          if (type == UPNP_DISCOVERY_SEARCH_RESULT) {
            client.RawPtrAssign(found, 1);
          } else {
            // The map's reference is adopted with the entry.
            searchAgents.RemoveKey(id);
            client = found;
          }
        }
        void* face = nullptr;
        if (client->QueryInterface(IDiscovery::kInterfaceId, &face) != ZT_RESULT::kOk) break;
        if (type == UPNP_DISCOVERY_SEARCH_RESULT) {
          if (event == nullptr) break;
          UpnpDiscovery discovery;
          discovery.SetUpnpMessage(static_cast<Upnp_Discovery*>(event));
          static_cast<IDiscovery*>(face)->OnSearchResponse(discovery);
        } else {
          static_cast<IDiscovery*>(face)->OnSearchComplete();
        }
        break;
      }
      case UPNP_EVENT_RECEIVED: {
        if (event == nullptr) break;
        ZentorrControlPoint* cp = static_cast<ZentorrControlPoint*>(cookie);
        UpnpEventNotification notification;
        notification.SetUpnpMessage(static_cast<Upnp_Event*>(event));
        cp->DeliverSubscriptionEvent(notification);
        break;
      }
      case UPNP_EVENT_AUTORENEWAL_FAILED: {
        if (event == nullptr) break;
        ZentorrControlPoint* cp = static_cast<ZentorrControlPoint*>(cookie);
        const std::string sid = SidOf(event);
        CZtMutexAutoLock lock(cp->m_notificationAgents.GetLock());
        IEvent* agent = nullptr;
        if (!cp->m_notificationAgents.HasKey(sid, agent) || agent == nullptr) break;
        try {
          agent->OnRenewFailure(sid.c_str());
        } catch (...) {
          cp->m_notificationAgents.RemoveKey(sid);
          throw;
        }
        cp->m_notificationAgents.RemoveKey(sid);
        break;
      }
      case UPNP_ERROR_REPORT: {
        if (event == nullptr) break;
        const Upnp_Error_Report* report = static_cast<Upnp_Error_Report*>(event);
        ZtOS::ZtWriteLog(6, "An unreported upnp error, %d, occurred in %s, line %d", report->ErrCode,
                         report->File != nullptr ? report->File : "", report->Line);
        break;
      }
      case UPNP_EXTERNAL_SUBSCRIPTION_CHECK: {
        if (event == nullptr) return UPNP_E_INVALID_SID;
        ZentorrControlPoint* cp = static_cast<ZentorrControlPoint*>(cookie);
        CZtMutexAutoLock lock(cp->m_notificationAgents.GetLock());
        return cp->m_notificationAgents.HasKey(SidOf(event)) ? 0 : UPNP_E_INVALID_SID;
      }
      default:
        break;
    }
  } catch (...) {
  }
  return 0;
}
