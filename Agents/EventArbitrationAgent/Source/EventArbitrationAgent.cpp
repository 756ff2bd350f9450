// EventArbitrationAgent.cpp: the event arbitration agent's actions, registry, reply dispatch and its two
// threads.
#include "System/EventArbitrationAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "System/IEvent.h"
#include "System/IEventArbitrationAsync.h"
#include "System/MrSwLock.h"
#include "System/RkThrow.h"
#include "System/SocketUtil.h"
#include "System/UpnpActionResponse.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace AgentCommon;
using namespace EVENT_ARBITER;

namespace {

constexpr const char* kSrc = "Source/EventArbitrationAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools.
constexpr unsigned kLineSetControlAsync = 225;
constexpr unsigned kLineSetIEventPtr = 233;
constexpr unsigned kLineSubscribeAsync = 284;
constexpr unsigned kLineSubscribeSync = 315;
constexpr unsigned kLineUnsubscribeAsync = 334;
constexpr unsigned kLineUnsubscribeSync = 356;
constexpr unsigned kLineRenewAsync = 374;
constexpr unsigned kLineRenewSync = 394;
constexpr unsigned kLineReportAsync = 409;
constexpr unsigned kLineReportSync = 424;
constexpr unsigned kLineUdpThread = 536;
constexpr unsigned kLineUdpOther = 547;
constexpr unsigned kLineGroupThread = 579;
constexpr unsigned kLineGroupOther = 590;

constexpr int kListenWaitMs = 2000;
constexpr std::size_t kRefusedSendersNamed = 256;

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t DueAfter(unsigned int duration) { return Now() + static_cast<std::int64_t>(duration / 2); }

/// Holds the registry lock for reading or for writing until the scope ends.
class ReadHold {
 public:
  explicit ReadHold(CMrSwLock& lock) : m_lock(lock) { m_lock.LockRead(); }
  ~ReadHold() { m_lock.UnlockRead(); }
  ReadHold(const ReadHold&) = delete;
  ReadHold& operator=(const ReadHold&) = delete;

 private:
  CMrSwLock& m_lock;
};

class WriteHold {
 public:
  explicit WriteHold(CMrSwLock& lock) : m_lock(lock) { m_lock.LockWrite(); }
  ~WriteHold() { m_lock.UnlockWrite(); }
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;

 private:
  CMrSwLock& m_lock;
};

unsigned int DurationOf(const std::string& text) {
  return static_cast<unsigned int>(std::strtol(text.c_str(), nullptr, 10));
}

void BuildSubscribe(UpnpActionRequest& request, const std::string& callbackURL, const std::string& eventURI,
                    int duration, int guaranteedDelivery) {
  request.AddRequestArgument(PAR_NAME_CALLBACK_URL, callbackURL.c_str());
  request.AddRequestArgument(PAR_NAME_EVENT_URI, eventURI.c_str());
  request.AddRequestArgument(PAR_NAME_DURATION, DecimalOfSigned(duration).c_str());
  request.AddRequestArgument(PAR_NAME_GUARANTEED_DELIVERY, DecimalOfSigned(guaranteedDelivery).c_str());
}

void BuildRenew(UpnpActionRequest& request, const std::string& sid, unsigned int duration) {
  request.AddRequestArgument(PAR_NAME_DURATION, DecimalOfUnsigned(duration).c_str());
  request.AddRequestArgument(PAR_NAME_ARBITER_SUB_ID, sid.c_str());
}

/// The text of a caught framework exception for the threads' log lines.
void LogCaught(const char* known, const char* unknown) {
  try {
    throw;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, known, e.ToStr("exception").c_str());
  } catch (...) {
    ZtOS::ZtWriteLog(3, "%s", unknown);
  }
}

/// The host part of a URL ("http://host:port/path" gives "host").
std::string HostOf(const std::string& url) {
  std::string::size_type start = url.find("//");
  start = start == std::string::npos ? 0 : start + 2;
  const std::string::size_type end = url.find_first_of(":/", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

// ---- construction and destruction -------------------------------------------------------------------

EventArbitrationAgent::EventArbitrationAgent(DeviceAgent* owner, const char* domain, const char* type,
                                             const char* version)
    : ServiceAgent(owner, domain, type, version),
      m_subscriptionLock(new CMrSwLock(CMrSwLock::PREFER_WRITERS, 10)),
      m_factory(new OwnFactory()) {
  StartRenewThread();
}

EventArbitrationAgent::EventArbitrationAgent(DeviceAgent* owner)
    : EventArbitrationAgent(owner, EA_NAMESPACE, EA_TYPE, EA_VERSION) {}

EventArbitrationAgent::EventArbitrationAgent() : EventArbitrationAgent(nullptr) {}

void EventArbitrationAgent::StartRenewThread() {
  // Set before the start so that a destructor racing the thread's first
  // steps still stops it; cleared again when the start fails.
  m_renewRunning.store(1);
  try {
    m_renewer = std::thread([this] { RenewThread(); });
  } catch (const std::system_error& e) {
    m_renewRunning.store(0);
    // An agent that never renews would lose its subscriptions silently.
    ZtOS::ZtWriteLog(3, "EventArbitrationAgent: the renewal thread cannot start (%d)", e.code().value());
    throw;
  }
}

EventArbitrationAgent::~EventArbitrationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
  m_stopListener.store(1);
  std::thread listener;
  {
    std::lock_guard<std::mutex> held(m_listenLock);
    listener = std::move(m_listener);
  }
  if (listener.joinable()) listener.join();
  {
    std::lock_guard<std::mutex> held(m_renewWake);
    m_stopRenew.store(1);
  }
  m_renewWakeCv.notify_all();
  if (m_renewer.joinable()) m_renewer.join();
  try {
    CZtAutoRef<ZentorrControlPoint> cp(GetControlPoint(), 0);
    if (cp.IsEmpty() || cp->IsActive() == 0) m_pIEvent.store(nullptr);
    DeleteAllSubscriptions();
  } catch (...) {
  }
}

// ---- the frame's operations ---------------------------------------------------------------------------

E_RESULT EventArbitrationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IEventArbitrationAgent::Guid())) {
    *out = static_cast<IEventArbitrationAgent*>(this);
    return 1;
  }
  return ServiceAgent::QueryInterface(iid, out);
}

void EventArbitrationAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void EventArbitrationAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* EventArbitrationAgent::GetFactory() { return m_factory->Hold(); }

void EventArbitrationAgent::SetControlAsync(IZentorr* sink) {
  void* view = nullptr;
  if (sink == nullptr || sink->QueryInterface(IEventArbitrationAsync::Guid(), &view) < 0 || view == nullptr)
    RkThrowInvalidArg("IEVENT_ARBITRATION_ASYNC", "QueryInterface", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void EventArbitrationAgent::SetIEventPtr(IEvent* pIEvent) {
  if (pIEvent == nullptr)
    RkThrowInvalidArg("pIEvent", "EventArbitrationAgent::SetIEventPtr", kLineSetIEventPtr, kSrc);
  m_pIEvent.store(pIEvent);
}

// ---- the four actions ---------------------------------------------------------------------------------

void EventArbitrationAgent::SubscribeToEventSync(std::string callbackURL, std::string eventURI, int duration,
                                                 int guaranteedDelivery, std::string& sid) {
  Rethrow(kSrc, kLineSubscribeSync, [&] {
    AgentRequest request(*this, ACT_NAME_SUBSCRIBE_TO_EVENT);
    BuildSubscribe(*request, callbackURL, eventURI, duration, guaranteedDelivery);
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_ARBITER_SUB_ID, sid);
    AddSubscriptionID(sid, "", static_cast<unsigned int>(duration));
  });
}

void EventArbitrationAgent::SubscribeToEventAsync(std::string callbackURL, std::string eventURI, int duration,
                                                  int guaranteedDelivery) {
  Rethrow(kSrc, kLineSubscribeAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SUBSCRIBE_TO_EVENT);
    BuildSubscribe(*request, callbackURL, eventURI, duration, guaranteedDelivery);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

int EventArbitrationAgent::UnsubscribeFromEventSync(std::string sid) {
  int result = 0;
  Rethrow(kSrc, kLineUnsubscribeSync, [&] {
    if (SIDExist(sid) == 0) {
      result = 2;
      return;
    }
    // Gone from the registry even when the arbiter cannot be told.
    DeleteSubscriptionID(sid);
    AgentRequest request(*this, ACT_NAME_UNSUBSCRIBE_FROM_EVENT);
    request->AddRequestArgument(PAR_NAME_ARBITER_SUB_ID, sid.c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
  return result;
}

int EventArbitrationAgent::UnsubscribeFromEventAsync(std::string sid) {
  int result = 0;
  Rethrow(kSrc, kLineUnsubscribeAsync, [&] {
    if (SIDExist(sid) == 0) {
      result = 2;
      return;
    }
    AgentRequest request(*this, ACT_NAME_UNSUBSCRIBE_FROM_EVENT);
    request->AddRequestArgument(PAR_NAME_ARBITER_SUB_ID, sid.c_str());
    SendBaseAsync(*this, *request, kTimeout);
  });
  return result;
}

void EventArbitrationAgent::RenewSubscriptionSync(std::string sid, unsigned int duration) {
  Rethrow(kSrc, kLineRenewSync, [&] {
    AgentRequest request(*this, ACT_NAME_RENEW_SUBSCRIPTION);
    BuildRenew(*request, sid, duration);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void EventArbitrationAgent::RenewSubscriptionAsync(std::string sid, unsigned int duration) {
  Rethrow(kSrc, kLineRenewAsync, [&] {
    AgentRequest request(*this, ACT_NAME_RENEW_SUBSCRIPTION);
    BuildRenew(*request, sid, duration);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void EventArbitrationAgent::ReportEventSync(std::string notification) {
  Rethrow(kSrc, kLineReportSync, [&] {
    AgentRequest request(*this, ACT_NAME_REPORT_EVENT);
    request->AddRequestArgument(PAR_NAME_NOTIFICATION, notification.c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void EventArbitrationAgent::ReportEventAsync(std::string notification) {
  Rethrow(kSrc, kLineReportAsync, [&] {
    AgentRequest request(*this, ACT_NAME_REPORT_EVENT);
    request->AddRequestArgument(PAR_NAME_NOTIFICATION, notification.c_str());
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void EventArbitrationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IEventArbitrationAsync>(
      *this, GetAgentLock(), response, static_cast<int>(IEventArbitrationAsync::kInterfaceId),
      [&](const std::string& action, IEventArbitrationAsync* sink) {
        if (action == ACT_NAME_SUBSCRIBE_TO_EVENT) {
          const std::string uri = RequestText(response, PAR_NAME_EVENT_URI);
          const unsigned int duration = DurationOf(RequestText(response, PAR_NAME_DURATION));
          const std::string sid = ReplyText(response, PAR_NAME_ARBITER_SUB_ID);
          if (duration != 0) AddSubscriptionID(sid, "", duration);
          sink->OnSubscribeToEventAsync(uri, sid);
        } else if (action == ACT_NAME_UNSUBSCRIBE_FROM_EVENT) {
          const std::string sid = RequestText(response, PAR_NAME_ARBITER_SUB_ID);
          DeleteSubscriptionID(sid);
          sink->OnUnsubscribeFromEventAsync(sid);
        } else if (action == ACT_NAME_RENEW_SUBSCRIPTION) {
          const std::string sid = RequestText(response, PAR_NAME_ARBITER_SUB_ID);
          UpdateSubscription(sid, "", DurationOf(RequestText(response, PAR_NAME_DURATION)), 1);
          sink->OnRenewSubscriptionAsync(sid);
        } else if (action == ACT_NAME_REPORT_EVENT) {
          sink->OnReportEventAsync(RequestText(response, PAR_NAME_NOTIFICATION));
        }
      });
}

// ---- the registry ---------------------------------------------------------------------------------------

int EventArbitrationAgent::SIDExist(std::string sid) {
  ReadHold held(*m_subscriptionLock);
  if (m_subscriptions.count(sid) != 0) return 1;
  for (const auto& entry : m_subscriptions) {
    if (entry.second->originSid == sid) return 1;
  }
  return 0;
}

std::string EventArbitrationAgent::GetSubscriptionID(std::string originSid) {
  ReadHold held(*m_subscriptionLock);
  for (const auto& entry : m_subscriptions) {
    if (entry.second->originSid == originSid) return entry.first;
  }
  return "";
}

std::string EventArbitrationAgent::GetFirstSubscriptionID() {
  ReadHold held(*m_subscriptionLock);
  return m_subscriptions.empty() ? std::string() : m_subscriptions.begin()->first;
}

std::string EventArbitrationAgent::GetNextSubscriptionID(std::string sid) {
  ReadHold held(*m_subscriptionLock);
  auto it = m_subscriptions.find(sid);
  if (it == m_subscriptions.end() || ++it == m_subscriptions.end()) return "";
  return it->first;
}

void EventArbitrationAgent::AddSubscriptionID(std::string sid, std::string originSid, unsigned int duration) {
  DeleteSubscriptionID(sid);
  std::unique_ptr<SubscriptionData> record(new SubscriptionData());
  record->originSid = std::move(originSid);
  record->duration = duration;
  record->nextRenew = DueAfter(duration);
  WriteHold held(*m_subscriptionLock);
  record->serial = ++m_nextSerial;
  m_subscriptions[sid] = std::move(record);
}

void EventArbitrationAgent::UpdateSubscription(std::string sid, std::string originSid, unsigned int duration,
                                               int reschedule) {
  WriteHold held(*m_subscriptionLock);
  const auto it = m_subscriptions.find(sid);
  if (it == m_subscriptions.end()) return;
  SubscriptionData& record = *it->second;
  if (!originSid.empty()) record.originSid = originSid;
  if (duration != 0) record.duration = duration;
  if (reschedule != 0) record.nextRenew = DueAfter(record.duration);
}

void EventArbitrationAgent::DeleteSubscriptionID(std::string sid) {
  WriteHold held(*m_subscriptionLock);
  m_subscriptions.erase(sid);
}

void EventArbitrationAgent::DeleteAllSubscriptions() {
  WriteHold held(*m_subscriptionLock);
  for (const auto& entry : m_subscriptions) {
    IEvent* sink = m_pIEvent.load();
    if (sink != nullptr) sink->OnRenewFailure(entry.first.c_str());
  }
  m_subscriptions.clear();
}

bool EventArbitrationAgent::GetSubscription(const std::string& sid, SubscriptionData& out) {
  ReadHold held(*m_subscriptionLock);
  const auto it = m_subscriptions.find(sid);
  if (it == m_subscriptions.end()) return false;
  out = *it->second;
  return true;
}

// ---- the renewal thread ---------------------------------------------------------------------------------

void EventArbitrationAgent::RenewThread() {
  for (;;) {
    {
      std::unique_lock<std::mutex> wake(m_renewWake);
      m_renewWakeCv.wait_for(wake, std::chrono::seconds(1), [this] { return m_stopRenew.load() != 0; });
      if (m_stopRenew.load() != 0) break;
    }
    try {
      RenewPass();
    } catch (...) {
      // One failing pass must not end renewals for good.
      LogCaught("EventArbiter::RenewThread Exception Occurred (%s)",
                "EventArbiter::RenewThread Unknown Exception Occurred");
    }
  }
  m_renewRunning.store(0);
}

void EventArbitrationAgent::RenewPass() {
  struct Due {
    std::string sid;
    unsigned int duration;
    std::uint64_t serial;
  };
  std::vector<Due> due;
  {
    WriteHold held(*m_subscriptionLock);
    const std::int64_t now = Now();
    for (const auto& entry : m_subscriptions) {
      if (now < entry.second->nextRenew) continue;
      due.push_back({entry.first, entry.second->duration, entry.second->serial});
    }
  }
  for (const Due& one : due) {
    if (m_stopRenew.load() != 0) return;
    bool renewed = true;
    try {
      RenewSubscriptionSync(one.sid, one.duration);
    } catch (...) {
      renewed = false;
    }
    bool dropped = false;
    {
      WriteHold held(*m_subscriptionLock);
      const auto it = m_subscriptions.find(one.sid);
      // A record replaced or removed meanwhile is no longer this renewal's.
      if (it == m_subscriptions.end() || it->second->serial != one.serial) continue;
      if (renewed) {
        it->second->nextRenew = DueAfter(it->second->duration);
      } else {
        m_subscriptions.erase(it);
        dropped = true;
      }
    }
    IEvent* sink = m_pIEvent.load();
    if (dropped && sink != nullptr && m_stopRenew.load() == 0) sink->OnRenewFailure(one.sid.c_str());
  }
}

// ---- the listener -----------------------------------------------------------------------------------------

int EventArbitrationAgent::ListenNotificationUDP(std::string /*address*/, unsigned short port) {
  return StartListener(false, "", port);
}

int EventArbitrationAgent::ListenNotificationMultiCast(std::string group, unsigned short port) {
  return StartListener(true, group, port);
}

int EventArbitrationAgent::StartListener(bool multicast, const std::string& group, unsigned short port) {
  const unsigned threadLine = multicast ? kLineGroupThread : kLineUdpThread;
  const unsigned otherLine = multicast ? kLineGroupOther : kLineUdpOther;
  std::lock_guard<std::mutex> held(m_listenLock);
  if (m_socket != -1) return ZT_RESULT::kInvalidArgument;
  // A listener that ended on its own has closed its socket; let it go.
  if (m_listener.joinable()) m_listener.join();
  int fd = -1;
  try {
    if (multicast) {
      SocketUtil::OpenMulticastListener(&fd, group, port);
    } else {
      SocketUtil::OpenUDPSocket(&fd, port);
    }
    m_socket = fd;
    m_stopListener.store(0);
    m_listenerRunning.store(1);
    m_listener = std::thread([this, fd] { ListenSocketThread(fd); });
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    // No listener runs: the socket goes, so that a later call can start one.
    m_listenerRunning.store(0);
    if (fd != -1) SocketUtil::CloseSocket(&fd);
    m_socket = -1;
    try {
      throw;
    } catch (const std::system_error& e) {
      RkThrow<0x2300753C>(ZT_RESULT::kUnexpected, "System/MsgSystemGen", threadLine, kSrc,
                          "ListenSocketThreadEntry", std::to_string(e.code().value()).c_str());
    } catch (...) {
      RkThrow<0x03007532>(ZT_RESULT::kUnexpected, "System/MsgSystemGen", otherLine, kSrc);
    }
  }
  return ZT_RESULT::kOk;
}

bool EventArbitrationAgent::FromArbiterHost(unsigned int senderAddress) {
  const unsigned int arbiter = SocketUtil::IpAddressLong(HostOf(GetControlURL()));
  if (arbiter != 0xFFFFFFFFu && arbiter == senderAddress) return true;
  std::lock_guard<std::mutex> held(m_listenLock);
  // Bounded: one line per sender, and only so many senders remembered.
  if (m_refusedSenders.size() < kRefusedSendersNamed && m_refusedSenders.insert(senderAddress).second) {
    ZtOS::ZtWriteLog(4, "EventArbiter::ListenSocketThread - unsigned datagram from %s: not the arbiter",
                     SocketUtil::IpAddressStr(senderAddress).c_str());
  }
  return false;
}

void EventArbitrationAgent::ListenSocketThread(int fd) {
  CZtAutoRef<ZentorrControlPoint> cp(GetControlPoint(), 0);
  ZentorrSecurity* security = cp.IsEmpty() ? nullptr : cp->GetSecurity();
  if (cp.IsEmpty()) {
    ZtOS::ZtWriteLog(3, "EventArbitrationAgent::ListenSocketThread - pControl is NULL");
  } else if (security == nullptr) {
    ZtOS::ZtWriteLog(3, "EventArbitrationAgent::ListenSocketThread - pSecurity is NULL");
  } else {
    try {
      // Zero-filled before every wait; only what the last datagram wrote
      // needs clearing again.
      std::vector<char> buffer(kDatagramBytes + 1);
      std::size_t used = 0;
      while (m_stopListener.load() == 0) {
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used), '\0');
        used = 0;
        pollfd wait = {fd, POLLIN, 0};
        if (::poll(&wait, 1, kListenWaitMs) <= 0) continue;
        if (m_stopListener.load() != 0) continue;
        sockaddr_in sender = {};
        socklen_t senderLength = sizeof(sender);
        const ssize_t got = ::recvfrom(fd, buffer.data(), kDatagramBytes, 0,
                                       reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (got <= 0) continue;
        used = static_cast<std::size_t>(got);
        std::string text(buffer.data());
        if (security->ValidateSecurityPragma(text.c_str()) == 0) continue;
        if (ZentorrSecurity::GetVerifiedSender().verified == 0 && !FromArbiterHost(sender.sin_addr.s_addr))
          continue;
        std::string ack = ReceiveNotification(text);
        if (ack.empty()) continue;
        security->InsertSecurityPragma(ack);
        (void)::sendto(fd, ack.data(), ack.size(), 0, reinterpret_cast<sockaddr*>(&sender), senderLength);
      }
    } catch (...) {
      LogCaught("EventArbiter::ListenSocketThread Exception Occurred (%s)",
                "EventArbiter::ListenSocketThread Unknown Exception Occurred");
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> held(m_listenLock);
    SocketUtil::CloseSocket(&fd);
    m_socket = -1;
  }
  m_listenerRunning.store(0);
}

std::string EventArbitrationAgent::ReceiveNotification(std::string datagram) {
  if (m_pIEvent.load() == nullptr) return "";
  try {
    UpnpEventNotification notification;
    notification.CreateFromString(datagram);
    const int requireAck = notification.GetRequireAcknowledge();
    std::string sid = notification.GetSID();
    const std::string originSid = notification.GetOriginSID();
    std::string ack;
    if (requireAck != 0) {
      UpdateSubscription(sid, originSid, 0, 0);
      if (SIDExist(sid) == 0) return "";
      const std::string key = GetSubscriptionID(sid);
      if (!key.empty()) sid = key;
      ack = "HTTP/1.1 200 OK\r\nSID: " + sid + "\r\nSEQ: " + DecimalOfSigned(notification.GetEventKey()) +
            "\r\nContent-Length: 0\r\n\r\n";
    } else if (SIDExist(sid) == 0) {
      // Events of subscriptions this agent never made are not its to hand on.
      return "";
    }
    notification.SetSID(sid.c_str());
    IEvent* sink = m_pIEvent.load();
    if (sink != nullptr) sink->OnEventNotification(notification);
    if (notification.GetStatus() == UpnpEventNotification::STATUS_UNSUBSCRIBED) DeleteSubscriptionID(sid);
    return ack;
  } catch (...) {
    LogCaught("EventArbiter::ReceiveNotification Exception Occurred (%s)",
              "EventArbiter::ReceiveNotification Unknown Exception Occurred");
  }
  return "";
}
