// ZentorrService.cpp: the device-side service base: identity, start, stop, events, subscriptions.
#include "System/ZentorrService.h"

#include "HostSupport.h"
#include "System/LoggableEvent.h"
#include "System/RkException.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrURN.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

using namespace zthost;

namespace {

constexpr const char* kServiceSrc = "Source/ZentorrService";

/// One subscription to accept: the worker holds a reference to the service
/// and its own copies of the SID and the first event until it is done.
struct SubscriptionJob {
  /// Held as well, so that the service, which does not count its owner,
  /// never outlives it here.
  CZtAutoRef<ZentorrDevice> owner;
  CZtAutoRef<ZentorrService> service;
  std::string sid;
  std::unique_ptr<UpnpEventNotification> notification;
};

/// A few workers for all services of the process: each SUBSCRIBE costs a
/// queue entry, not a thread, and a burst of them cannot exhaust threads.
/// Workers end after a short idle time.
class SubscriptionPool {
 public:
  enum : unsigned { kMaxWorkers = 4, kMaxQueued = 64 };

  /// False when the queue is full or no worker can be started.
  bool Post(SubscriptionJob& job, int* error) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_jobs.size() >= kMaxQueued) {
      *error = EAGAIN;
      return false;
    }
    m_jobs.push_back(std::move(job));
    if (m_idle == 0 && m_workers < kMaxWorkers) {
      try {
        std::thread(&SubscriptionPool::Work, this).detach();
        ++m_workers;
      } catch (const std::system_error& e) {
        if (m_workers == 0) {
          job = std::move(m_jobs.back());
          m_jobs.pop_back();
          *error = e.code().value();
          return false;
        }
      }
    }
    m_wake.notify_one();
    return true;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      ++m_idle;
      const bool woken = m_wake.wait_for(lock, std::chrono::seconds(2), [this] { return !m_jobs.empty(); });
      --m_idle;
      if (!woken) {
        --m_workers;
        return;
      }
      SubscriptionJob job = std::move(m_jobs.front());
      m_jobs.pop_front();
      lock.unlock();
      Accept(job);
      job.service.Clear();
      job.owner.Clear();
      lock.lock();
    }
  }

  static void Accept(SubscriptionJob& job) {
    try {
      const std::string serviceId = job.service->GetServiceID();
      if (job.owner.IsEmpty()) return;
      job.owner->AcceptSubscription(serviceId.c_str(), job.sid.c_str(), *job.notification);
    } catch (...) {
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<SubscriptionJob> m_jobs;
  unsigned m_workers = 0;
  unsigned m_idle = 0;
};

SubscriptionPool& Pool() {
  // Never destroyed: detached workers may still be waiting when the
  // process ends.
  static SubscriptionPool* pool = new SubscriptionPool();
  return *pool;
}

}  // namespace

ZentorrService::ZentorrService(ZentorrDevice* owner, const char* serviceNamespace, const char* type,
                               const char* version)
    : m_owner(owner),
      m_namespace(serviceNamespace != nullptr ? serviceNamespace : ""),
      m_serviceTypeName(type != nullptr ? type : ""),
      m_version(version != nullptr ? version : ""),
      m_active(0),
      m_eventCounter(0) {}

ZentorrService::~ZentorrService() {
  if (m_active != 0) {
    try {
      StopAux();
    } catch (...) {
    }
  }
}

E_RESULT ZentorrService::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  if (iid.IsEqual(IRequest::Guid())) {
    *out = static_cast<IRequest*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (iid.IsEqual(IZentorr::Guid())) {
    *out = static_cast<IZentorr*>(this);
    return ZT_RESULT::kOk;
  }
  return ZT_RESULT::kNoInterface;
}

int ZentorrService::Start() {
  const int result =
      m_owner != nullptr ? m_owner->SendRunStatus(ZentorrDevice::RS_SERVICE_PRE_START, this) : 0;
  m_active = 1;
  return result;
}

int ZentorrService::Stop() { return StopAux(); }

int ZentorrService::StopAux() {
  const std::string udn = m_owner != nullptr ? m_owner->GetDeviceUDN() : std::string();
  const std::string deviceUrn = m_owner != nullptr ? m_owner->GetURN() : std::string();
  const std::string serviceUrn = ZentorrService::GetURN();
  LoggableEvent* event = NewStateEvent(0, udn, deviceUrn, serviceUrn.c_str());
  if (event != nullptr) {
    ZentorrService::QueueEvent(event);
    event->Release(-1);
  } else {
    ZtOS::ZtWriteLog(3, "Failure to create offline event for service %s", m_serviceId.c_str());
  }
  const int result =
      m_owner != nullptr ? m_owner->SendRunStatus(ZentorrDevice::RS_SERVICE_PRE_STOP, this) : 0;
  m_active = 0;
  return result;
}

int ZentorrService::IsActive() { return m_active; }
std::string ZentorrService::GetServiceID() { return m_serviceId; }

void ZentorrService::SetServiceID(const char* serviceId) {
  if (serviceId == nullptr) {
    RkThrow<0x23007530>(-7, kMsgGen, __LINE__, kServiceSrc, "serviceID", "ZentorrService::SetServiceID");
  }
  m_serviceId = serviceId;
}

std::string ZentorrService::GetURN() {
  return ZentorrURN::MakeURN(m_namespace.c_str(), "service", m_serviceTypeName.c_str(), m_version.c_str());
}

std::string ZentorrService::GetNamespace() { return m_namespace; }
std::string ZentorrService::GetType() { return m_serviceTypeName; }
std::string ZentorrService::GetVersion() { return m_version; }

ZentorrDevice* ZentorrService::GetOwner() {
  if (m_owner != nullptr) m_owner->AddRef(1);
  return m_owner;
}

int ZentorrService::QueueEvent(LoggableEvent* event) {
  if (event != nullptr && event->GetServiceURN().empty()) {
    const std::string urn = GetURN();
    event->SetServiceURN(urn.c_str());
  }
  return m_owner != nullptr ? m_owner->QueueEvent(event) : -2;
}

int ZentorrService::SendEventNotification(UpnpEventNotification& notification) {
  try {
    const std::string udn = m_owner->GetDeviceUDN();
    const std::string deviceUrn = m_owner->GetURN();
    const std::string serviceUrn = GetURN();
    notification.SetEventURI(udn.c_str(), m_serviceId.c_str());
    notification.SetServiceType(serviceUrn);
    notification.SetDeviceType(deviceUrn);
    notification.SetEventId(std::to_string(m_eventCounter.fetch_add(1)));
    m_owner->QueueEventNotification(notification);
    return 1;
  } catch (CRkException&) {
    return 0;
  }
}

int ZentorrService::AcceptSubscription(const char* sid, UpnpEventNotification& notification) {
  try {
    SubscriptionJob job;
    job.notification.reset(new (std::nothrow) UpnpEventNotification());
    if (job.notification) *job.notification = notification;
    if (!job.notification || job.notification->GetUpnpMessage() == nullptr) {
      const std::string size = std::to_string(sizeof(UpnpEventNotification));
      RkThrow<0x23007533>(-5, kMsgGen, __LINE__, kServiceSrc, size.c_str(), "infoPtr->notification");
    }
    job.sid = sid != nullptr ? sid : "";
    job.service.RawPtrAssign(this, 1);
    job.owner.RawPtrAssign(GetOwner(), 0);
    int error = 0;
    if (!Pool().Post(job, &error)) {
      const std::string code = std::to_string(error);
      RkThrow<0x2300753C>(-6, kMsgGen, __LINE__, kServiceSrc, "AcceptSubscriptionThread", code.c_str());
    }
    return 1;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

std::string ZentorrService::GetRequester(UpnpActionRequest& request) {
  std::string user = request.GetUserID();
  if (!user.empty()) return user;
  const unsigned int address = request.GetControlPointIP();
  if (address == 0) return std::string();
  in_addr in;
  in.s_addr = address;
  char text[INET_ADDRSTRLEN] = {0};
  if (inet_ntop(AF_INET, &in, text, sizeof text) == nullptr) return std::string();
  return text;
}
