// ControlPointSubscriptions.cpp: the registry of event receivers by subscription id, subscriptions and
// cancellations (direct or through the event arbiter), and the control point's own event receiver.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/DeviceAgent.h"
#include "System/IEventArbitrationAgent.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/UpnpEventNotification.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include "UpnpSdk.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ZentorrControlPoint";
constexpr const char* kArbitrationServiceType = "urn:schemas-varno-com:service:EventArbitration:1";
constexpr const char* kDeliveryGroup = "239.255.255.250";
constexpr unsigned short kDeliveryPort = 2902;
// The arbitration agent's answer to a cancellation it does not hold.
constexpr int kNotTheArbiters = 2;

int SdkCallback(Upnp_EventType type, void* event, void* cookie) {
  return ZentorrControlPoint::UpnpCallback(static_cast<int>(type), event, cookie);
}

// `sid` in the SDK's 44-byte buffer: at most 43 characters and the NUL.
void CopySid(const char* sid, Upnp_SID buffer) {
  std::memset(buffer, 0, sizeof(Upnp_SID));
  std::strncpy(buffer, sid, sizeof(Upnp_SID) - 1);
}

// The event arbiter's arbitration agent: the device agent and the service
// agent that hold it, released together.
struct ArbitrationAgent {
  CZtAutoRef<DeviceAgent> device;
  CZtAutoRef<ServiceAgent> service;
  IEventArbitrationAgent* agent = nullptr;
};

void ReachArbiter(ZentorrControlPoint& cp, ArbitrationAgent& out) {
  out.device = cp.GetDeviceAgent(kEventArbiterType, 2u);
  out.service = out.device->GetServiceAgent(kArbitrationServiceType);
  void* face = nullptr;
  if (out.service.IsEmpty() ||
      out.service->QueryInterface(IEventArbitrationAgent::kInterfaceId, &face) != ZT_RESULT::kOk ||
      face == nullptr)
    ThrowNoInterface("IEventArbitrationAgent", "servicePtr", __LINE__, kSrc);
  out.agent = static_cast<IEventArbitrationAgent*>(face);
}

}  // namespace

void ZentorrControlPoint::AddNotificationAgent(const char* sid, IEvent* agent) {
  if (sid == nullptr) RkThrowInvalidArg("sid", "ZentorrControlPoint::AddNotificationAgent", __LINE__, kSrc);
  {
    CZtMutexAutoLock lock(m_notificationAgents.GetLock());
    m_notificationAgents.SetKeyValue(sid, agent);
  }
  {
    std::lock_guard<std::mutex> guard(m_earlyEventLock);
    ++m_registrations;
  }
  m_earlyEventChanged.notify_all();
}

void ZentorrControlPoint::RemoveNotificationAgent(const char* sid) {
  if (sid == nullptr) return;
  CZtMutexAutoLock lock(m_notificationAgents.GetLock());
  m_notificationAgents.RemoveKey(sid);
}

void ZentorrControlPoint::DeliverSubscriptionEvent(UpnpEventNotification& notification) {
  const std::string sid = notification.GetSID();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kEarlyEventWaitSeconds);
  for (;;) {
    // Read before the look-up: a registration after it changes the count,
    // so the wait below cannot miss it.
    unsigned long registrations = 0;
    bool subscribing = false;
    {
      std::lock_guard<std::mutex> guard(m_earlyEventLock);
      registrations = m_registrations;
      subscribing = m_directSubscribing > 0;
    }
    {
      // Held while the receiver runs: one removed by another thread is not
      // called after its removal returned.
      CZtMutexAutoLock lock(m_notificationAgents.GetLock());
      IEvent* agent = nullptr;
      if (m_notificationAgents.HasKey(sid, agent)) {
        if (agent != nullptr) agent->OnEventNotification(notification);
        return;
      }
    }
    if (!subscribing) return;
    std::unique_lock<std::mutex> guard(m_earlyEventLock);
    if (!m_earlyEventChanged.wait_until(
            guard, deadline, [&] { return m_registrations != registrations || m_directSubscribing == 0; }))
      return;
  }
}

void ZentorrControlPoint::ClearNotificationAgents() {
  try {
    CZtMutexAutoLock lock(m_notificationAgents.GetLock());
    m_notificationAgents.Clear();
  } catch (...) {
  }
}

void ZentorrControlPoint::SendSubscriptionAsync(const char* eventURL, const char* serviceType,
                                                unsigned int timeout, IZentorr* target) {
  SendSubscriptionAsync(eventURL, serviceType, timeout, target, 0, 0);
}

void ZentorrControlPoint::SendSubscriptionSync(const char* key, unsigned int* timeout, std::string& sid,
                                               IEvent* receiver) {
  SendSubscriptionSync(nullptr, key, nullptr, timeout, sid, receiver);
}

void ZentorrControlPoint::SendSubscriptionSync(const char* key, unsigned int* timeout, std::string& sid,
                                               IEvent* receiver, int a, int b) {
  SendSubscriptionSync(nullptr, key, nullptr, timeout, sid, receiver, a, b);
}

void ZentorrControlPoint::SendSubscriptionSync(const char* eventURL, const char* key, const char* serviceType,
                                               unsigned int* timeout, std::string& sid, IEvent* receiver) {
  SendSubscriptionSync(eventURL, key, nullptr, timeout, sid, receiver, 0, 0);
}

// A host whose network carries no multicast cannot join the delivery group: every subscription
// through the arbiter would fail on it alike, and no event would come. The publishers are asked
// directly instead, as when no arbiter runs, and the cause is told once.
bool ZentorrControlPoint::ListensForDeliveries(IEventArbitrationAgent* agent) {
  try {
    agent->ListenNotificationMultiCast(kDeliveryGroup, kDeliveryPort);
    return true;
  } catch (const CRkException& e) {
    if (!m_deliveriesUnheard.exchange(true)) {
      ZtOS::ZtWriteLog(4,
                       "The event arbiter's deliveries to %s:%u cannot be received on this network: events "
                       "are subscribed from their publishers directly",
                       kDeliveryGroup, static_cast<unsigned int>(kDeliveryPort));
      ZtOS::ZtWriteLog(4, e);
    }
    return false;
  }
}

void ZentorrControlPoint::SendSubscriptionAsync(const char* eventURL, const char* serviceType,
                                                unsigned int timeout, IZentorr* target, int a, int b) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (target == nullptr)
      RkThrowInvalidArg("agentPtr", "ZentorrControlPoint::SendSubscriptionAsync", __LINE__, kSrc);
    // The reference of the subscription in flight; the callback gives it back.
    void* cookie = HoldRequestTarget(target);
    const int result = UpnpSubscribeExAsync(m_clientHandle, eventURL != nullptr ? eventURL : "",
                                            static_cast<int>(timeout), &SdkCallback, cookie, a, b);
    if (result != UPNP_E_SUCCESS) {
      DropRequestTarget(cookie);
      ThrowUpnpFailure("UpnpSubscribeAsync", result, __LINE__, kSrc);
    }
  });
}

void ZentorrControlPoint::SendSubscriptionSync(const char* eventURL, const char* key, const char* serviceType,
                                               unsigned int* timeout, std::string& sid, IEvent* receiver,
                                               int a, int b) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    // From the SUBSCRIBE until the receiver is registered (or the
    // subscription failed): the publisher's first event may come in between,
    // and the SDK hands it over as soon as it knows the subscription.
    struct DirectSubscribing {
      ZentorrControlPoint* cp = nullptr;
      void Begin(ZentorrControlPoint* point) {
        std::lock_guard<std::mutex> guard(point->m_earlyEventLock);
        ++point->m_directSubscribing;
        cp = point;
      }
      ~DirectSubscribing() {
        if (cp == nullptr) return;
        {
          std::lock_guard<std::mutex> guard(cp->m_earlyEventLock);
          --cp->m_directSubscribing;
        }
        cp->m_earlyEventChanged.notify_all();
      }
    } directSubscribing;
    unsigned int duration = timeout != nullptr ? *timeout : 0;
    SYSDEVICE_INFO* record = nullptr;
    ArbitrationAgent arbiter;
    if (!m_deliveriesUnheard.load() && IsSysDeviceAlive(kEventArbiterType, &record) != 0) {
      ReachArbiter(*this, arbiter);
      if (!ListensForDeliveries(arbiter.agent)) arbiter.agent = nullptr;
    }
    if (arbiter.agent != nullptr) {
      const std::string delivery =
          std::string("httpmu://") + kDeliveryGroup + ":" + std::to_string(kDeliveryPort) + "/";
      std::string uri = key != nullptr ? key : "";
      if (uri.empty()) uri = eventURL != nullptr ? eventURL : "";
      if (uri.empty())
        RkThrowInvalidArg("eventURL", "ZentorrControlPoint::SendSubscriptionSync", __LINE__, kSrc);
      arbiter.agent->SubscribeToEventSync(delivery, uri, static_cast<int>(duration), 1, sid);
    } else {
      std::string url = eventURL != nullptr ? eventURL : "";
      const std::string keyText = key != nullptr ? key : "";
      const size_t slash = keyText.find('/');
      if (url.empty() && slash != std::string::npos) {
        CZtAutoRef<DeviceAgent> device(GetDeviceAgent(keyText.substr(0, slash).c_str(), 2u), 0);
        const std::string base = device->GetURLBase();
        const size_t id = keyText.find("serviceId:");
        if (id != std::string::npos) url = base + "/event/" + keyText.substr(id + std::strlen("serviceId:"));
      }
      Upnp_SID buffer = {};
      int granted = static_cast<int>(duration);
      directSubscribing.Begin(this);
      const int result = UpnpSubscribeEx(m_clientHandle, url.c_str(), &granted, buffer, a, b);
      if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpSubscribe", result, __LINE__, kSrc);
      if (timeout != nullptr) *timeout = static_cast<unsigned int>(granted);
      sid.assign(buffer, strnlen(buffer, sizeof(buffer)));
    }
    if (!sid.empty()) AddNotificationAgent(sid.c_str(), receiver);
  });
}

void ZentorrControlPoint::SendCancellationAsync(const char* eventURL, const char* serviceType,
                                                const char* sid, IZentorr* target) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (target == nullptr)
      RkThrowInvalidArg("agentPtr", "ZentorrControlPoint::SendCancellationAsync", __LINE__, kSrc);
    if (sid == nullptr)
      RkThrowInvalidArg("sid", "ZentorrControlPoint::SendCancellationAsync", __LINE__, kSrc);
    Upnp_SID buffer;
    CopySid(sid, buffer);
    void* cookie = HoldRequestTarget(target);
    const int result = UpnpUnSubscribeAsync(m_clientHandle, buffer, &SdkCallback, cookie);
    if (result != UPNP_E_SUCCESS) {
      DropRequestTarget(cookie);
      ThrowUpnpFailure("UpnpUnSubscribeAsync", result, __LINE__, kSrc);
    }
  });
}

void ZentorrControlPoint::SendCancellationSync(const char* eventURL, const char* key, const char* serviceType,
                                               const char* sid) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    SYSDEVICE_INFO* record = nullptr;
    if (IsSysDeviceAlive(kEventArbiterType, &record) != 0) {
      ArbitrationAgent arbiter;
      ReachArbiter(*this, arbiter);
      // A subscription the agent does not hold was made directly.
      if (arbiter.agent->UnsubscribeFromEventSync(sid != nullptr ? sid : "") != kNotTheArbiters) return;
    }
    if (sid == nullptr) RkThrowInvalidArg("sid", "ZentorrControlPoint::SendCancellationSync", __LINE__, kSrc);
    Upnp_SID buffer;
    CopySid(sid, buffer);
    const int result = UpnpUnSubscribe(m_clientHandle, buffer);
    if (result == UPNP_E_INVALID_HANDLE) {
      // The control point has stopped: the SDK cancelled every subscription of its client as it
      // let the client go, so nothing of this one is left to cancel.
      ZtOS::ZtWriteLog(7, "Subscription %s ended with the control point's stop", buffer);
      return;
    }
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpUnSubscribe", result, __LINE__, kSrc);
  });
}

int ZentorrControlPoint::SendEventNotificationSync(const char* url, char* first, char* second) {
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&]() -> int {
    const int result = UpnpNotifyURL(url, first, second);
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpNotifyURL", result, __LINE__, kSrc);
    return 1;
  });
}

int ZentorrControlPoint::SendEventNotificationSync(const char* url, std::string first, std::string second) {
  try {
    std::string a = first;
    std::string b = second;
    return SendEventNotificationSync(url, &a[0], &b[0]);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(__LINE__, kSrc);
  }
}

void ZentorrControlPoint::OnEventNotification(UpnpEventNotification& notification) {
  try {
    const int status = notification.GetStatus();
    if (status == -2) {
      // The arbiter reports the subscription ended.
      OnRenewFailure(notification.GetSID().c_str());
      return;
    }
    if (status != 0 && status != 1 && status != -3) return;
    if (notification.IsCombinedEvent() != 0) {
      const std::string state = std::to_string(static_cast<unsigned int>(status));
      notification.AddVariable("alarmState", state.c_str());
    }
    // Held while the receiver runs: one removed by another thread is not
    // called after its removal returned.
    CZtMutexAutoLock lock(m_notificationAgents.GetLock());
    IEvent* receiver = nullptr;
    if (m_notificationAgents.HasKey(notification.GetSID(), receiver) && receiver != nullptr)
      receiver->OnEventNotification(notification);
  } catch (const CRkException& e) {
    std::string text;
    e.ToStr("exception", text);
    ZtOS::ZtWriteLog(3, "ZentorrControlPoint::OnEventNotification Exception Occurred (%s)", text.c_str());
  } catch (...) {
  }
}

void ZentorrControlPoint::OnRenewFailure(const char* sid) {
  try {
    if (sid == nullptr) return;
    CZtMutexAutoLock lock(m_notificationAgents.GetLock());
    IEvent* receiver = nullptr;
    if (!m_notificationAgents.HasKey(sid, receiver) || receiver == nullptr) return;
    const std::string key = sid;
    try {
      receiver->OnRenewFailure(key.c_str());
    } catch (...) {
    }
    m_notificationAgents.RemoveKey(key);
  } catch (...) {
  }
}
