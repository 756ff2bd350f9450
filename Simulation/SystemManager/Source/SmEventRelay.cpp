// SmEventRelay.cpp: the event arbiter's relay of GENA events as signed datagrams.
#include "System/SmEventRelay.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SmDecimal.h"
#include "System/SocketUtil.h"
#include "System/UpnpDiscovery.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtOS.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <set>
#include <vector>

namespace sm {

namespace {

constexpr const char* kSrc = "Source/SmEventRelay";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";
constexpr int kTickMs = 100;
constexpr unsigned kAckBuffer = 0x10000;

// The "e:property" elements of a GENA body.
std::string PropertiesOf(const std::string& body) {
  const std::string::size_type set = body.find("propertyset");
  const std::string::size_type open = set == std::string::npos ? set : body.find('>', set);
  const std::string::size_type close = body.rfind("</");
  if (open == std::string::npos || close == std::string::npos || close <= open) return std::string();
  return body.substr(open + 1, close - open - 1);
}

std::string HeaderValue(const std::string& text, const char* name) {
  const std::string key = std::string("\r\n") + name + ":";
  const std::string::size_type at = text.find(key);
  if (at == std::string::npos) return std::string();
  std::string::size_type begin = at + key.size();
  while (begin < text.size() && text[begin] == ' ') ++begin;
  const std::string::size_type end = text.find("\r\n", begin);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace

SmEventRelay::SmEventRelay(std::shared_ptr<SmStore> store, std::string interfaceAddress, SmEventLogWriter log)
    : m_store(std::move(store)), m_interface(std::move(interfaceAddress)), m_log(std::move(log)) {}

SmEventRelay::~SmEventRelay() { Stop(); }

void SmEventRelay::Begin(ZentorrControlPoint* cp) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_cp != nullptr || cp == nullptr || m_stop) return;
    SocketUtil::OpenMulticastWriter(&m_socket, m_interface);
    // Heard on this host too, as the SDK layer's own multicasts are.
    const unsigned char loop = 1;
    (void)::setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    m_cp = cp;
    m_thread = std::thread([this] { Run(); });
  }
  // Never into the control point under m_lock: it calls back holding its own locks.
  cp->AddDiscoveryAgent(this);
}

std::string SmEventRelay::Subscribe(ZentorrControlPoint* cp, const std::string& requester,
                                    const std::string& callbackUrl, const std::string& eventUri,
                                    int durationSeconds, bool guaranteed) {
  SmArbiter::Source source;
  if (!SmArbiter::Resolve(*m_store, eventUri, source))
    RkThrowInvalidArg("eventURI", "SubscribeToEvent", __LINE__, kSrc);
  Begin(cp);
  // One GENA subscription per event URI, made here, never through an arbiter.
  std::lock_guard<std::mutex> gena(m_genaLock);
  std::string sid;
  switch (m_arbiter.Subscribe(requester, callbackUrl, eventUri, durationSeconds, guaranteed, sid)) {
    case SmArbiter::Result::kOk:
      break;
    case SmArbiter::Result::kBadCallback:
      RkThrowInvalidArg("callbackURL", "SubscribeToEvent", __LINE__, kSrc);
    case SmArbiter::Result::kRequesterFull:
    case SmArbiter::Result::kFull:
      RkThrow<0x13007543>(-5, kMsgGen, __LINE__, kSrc, "SubscribeToEvent");
  }
  ZentorrControlPoint* control = nullptr;
  bool shared = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    shared = m_gena.count(eventUri) != 0;
    control = m_cp;
  }
  // The publisher told its state once, to the shared subscription's first event: a later subscriber,
  // a console started again, gets it from here, as the first event GENA gives every subscriber. A
  // guaranteed datagram that comes before the subscriber knows its id is sent again.
  if (shared) {
    std::vector<SmDatagram> first;
    m_arbiter.Initial(sid, first);
    Send(first);
    return sid;
  }
  if (control == nullptr) return sid;
  // The publisher's first event, the state it starts from, may come before the call below returns
  // with its id: the arbiter keeps it until then.
  m_arbiter.BeginOrigin();
  std::string genaSid;
  try {
    control->DisableSystemCache(kArbiterType);
    unsigned timeout = kGenaSeconds;
    control->SendSubscriptionSync(source.eventUrl.c_str(), nullptr, nullptr, &timeout, genaSid, this);
  } catch (...) {
    std::vector<SmDatagram> none;
    m_arbiter.EndOrigin(eventUri, std::string(), none);
    m_arbiter.Unsubscribe(requester, sid);
    throw;
  }
  std::lock_guard<std::mutex> relay(m_relayLock);
  std::vector<SmDatagram> early;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_gena[eventUri] = {genaSid, source.udn};
    m_arbiter.EndOrigin(eventUri, genaSid, early);
  }
  Send(early);
  return sid;
}

void SmEventRelay::Renew(const std::string& requester, const std::string& sid, int durationSeconds) {
  if (!m_arbiter.Renew(requester, sid, durationSeconds))
    RkThrowInvalidArg("arbiterSubscriptionID", "RenewSubscription", __LINE__, kSrc);
}

void SmEventRelay::Unsubscribe(const std::string& requester, const std::string& sid) {
  m_arbiter.Unsubscribe(requester, sid);
}

void SmEventRelay::Report(const std::string& userId, const std::string& peer,
                          const std::string& notification) {
  if (m_log) m_log(std::string(), userId, peer, notification);
}

void SmEventRelay::Send(const std::vector<SmDatagram>& datagrams) {
  for (const SmDatagram& d : datagrams) {
    std::string text = d.text;
    if (ZentorrControlPoint::security.InsertSecurityPragma(text) == 0) continue;
    SocketUtil::SendTo(&m_socket, d.address, d.port, &text[0], static_cast<unsigned>(text.size()));
  }
}

void SmEventRelay::OnEventNotification(UpnpEventNotification& notification) {
  try {
    const std::string genaSid = notification.GetSID();
    std::string header, body;
    notification.ToStr(0, header, body);
    std::vector<SmDatagram> out;
    std::lock_guard<std::mutex> relay(m_relayLock);
    const SmArbiter::Taken taken = m_arbiter.OriginEvent(genaSid, PropertiesOf(body), out);
    if (taken == SmArbiter::Taken::kTooLarge) {
      const std::string uri = m_arbiter.EventUriOfOrigin(genaSid);
      ZtOS::ZtWriteLog(3, "SystemManager: an event of %s is larger than a datagram takes; dropped",
                       uri.empty() ? genaSid.c_str() : uri.c_str());
      return;
    }
    if (taken == SmArbiter::Taken::kKeptFull) {
      ZtOS::ZtWriteLog(
          3,
          "SystemManager: the events kept until a shared subscription's id is known reached "
          "%zu events or %zu bytes; those past them are dropped while it is made, from one of %s on",
          SmArbiter::kMaxKept, SmArbiter::kMaxKeptBytes, genaSid.c_str());
      return;
    }
    Send(out);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
}

void SmEventRelay::Ended(const std::string& eventUri) {
  std::vector<SmDatagram> out;
  m_arbiter.End(eventUri, out);
  Send(out);
}

void SmEventRelay::OnRenewFailure(const char* sid) {
  if (sid == nullptr) return;
  std::string uri;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_gena.begin(); it != m_gena.end(); ++it) {
      if (it->second.sid == sid) {
        uri = it->first;
        m_gena.erase(it);
        break;
      }
    }
  }
  if (!uri.empty()) Ended(uri);
}

void SmEventRelay::OnByeBye(UpnpDiscovery& discovery) {
  const std::string udn = discovery.GetDeviceUDN();
  std::vector<std::string> ended;
  std::vector<std::string> sids;
  ZentorrControlPoint* control = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    control = m_cp;
    for (auto it = m_gena.begin(); it != m_gena.end();) {
      if (it->second.udn != udn) {
        ++it;
        continue;
      }
      ended.push_back(it->first);
      sids.push_back(it->second.sid);
      it = m_gena.erase(it);
    }
  }
  // The device is gone: its GENA subscription with it.
  for (const std::string& sid : sids) {
    if (control != nullptr) control->RemoveNotificationAgent(sid.c_str());
  }
  for (const std::string& uri : ended) Ended(uri);
}

void SmEventRelay::OnAlive(UpnpDiscovery& /*discovery*/) {}
void SmEventRelay::OnSearchResponse(UpnpDiscovery& /*discovery*/) {}
void SmEventRelay::OnSearchComplete() {}

void SmEventRelay::CancelUnused() {
  // Against a subscription to a URI whose GENA subscription is going.
  std::lock_guard<std::mutex> gena(m_genaLock);
  const std::vector<std::string> used = m_arbiter.EventUris();
  const std::set<std::string> held(used.begin(), used.end());
  std::vector<std::string> sids;
  ZentorrControlPoint* control = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    control = m_cp;
    for (auto it = m_gena.begin(); it != m_gena.end();) {
      if (held.count(it->first) != 0) {
        ++it;
        continue;
      }
      m_arbiter.SetOrigin(it->first, std::string());
      sids.push_back(it->second.sid);
      it = m_gena.erase(it);
    }
  }
  for (const std::string& sid : sids) {
    try {
      control->RemoveNotificationAgent(sid.c_str());
      control->SendCancellationSync(nullptr, nullptr, nullptr, sid.c_str());
    } catch (...) {
    }
  }
}

void SmEventRelay::Run() {
  std::vector<char> buffer(kAckBuffer);
  auto lastSweep = std::chrono::steady_clock::now();
  while (!m_stop) {
    pollfd ready{m_socket, POLLIN, 0};
    if (::poll(&ready, 1, kTickMs) == 1) {
      std::string from;
      SocketUtil::IP_PORT port = 0;
      const int n = SocketUtil::RecvFrom(&m_socket, from, &port, buffer.data(), kAckBuffer - 1, 0);
      if (n > 0) {
        const std::string text(buffer.data(), static_cast<std::size_t>(n));
        std::uint64_t seq = 0;
        // Only a signed acknowledgement counts.
        if (text.compare(0, 15, "HTTP/1.1 200 OK") == 0 &&
            ZentorrControlPoint::security.ValidateSecurityPragma(text.c_str()) != 0 &&
            SmDecimal(HeaderValue(text, "SEQ"), 10, 0xFFFFFFFFu, seq)) {
          m_arbiter.Acknowledge(HeaderValue(text, "SID"), static_cast<std::uint32_t>(seq));
        }
      }
    }
    std::vector<SmDatagram> due;
    m_arbiter.Tick(due);
    Send(due);
    if (std::chrono::steady_clock::now() - lastSweep >= std::chrono::seconds(1)) {
      lastSweep = std::chrono::steady_clock::now();
      CancelUnused();
    }
  }
}

void SmEventRelay::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  ZentorrControlPoint* control = nullptr;
  std::map<std::string, Gena> gena;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    control = m_cp;
    m_cp = nullptr;
    gena.swap(m_gena);
  }
  if (control != nullptr) {
    try {
      control->RemoveDiscoveryAgent(this);
      for (const auto& entry : gena) control->RemoveNotificationAgent(entry.second.sid.c_str());
      if (control->IsActive() != 0) {
        for (const auto& entry : gena) {
          control->SendCancellationSync(nullptr, nullptr, nullptr, entry.second.sid.c_str());
        }
      }
    } catch (...) {
    }
  }
  if (m_socket >= 0) SocketUtil::CloseSocket(&m_socket);
}

}  // namespace sm
