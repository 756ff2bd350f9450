// SmArbiter.cpp: the event arbiter's subscriptions and the datagrams they make.
#include "System/SmArbiter.h"

#include "System/RkThrow.h"
#include "System/SmDecimal.h"
#include "System/SmStore.h"
#include "System/ZentorrUUID.h"

#include <chrono>
#include <set>

namespace sm {

namespace {

constexpr const char* kSrc = "Source/SmArbiter";

std::string AttributeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::int64_t DurationMs(int seconds) { return static_cast<std::int64_t>(seconds > 0 ? seconds : 1) * 1000; }

// "scheme://host:port" of a description URL.
std::string OriginOf(const std::string& url) {
  const std::string::size_type scheme = url.find("://");
  if (scheme == std::string::npos) return std::string();
  const std::string::size_type path = url.find('/', scheme + 3);
  return path == std::string::npos ? url : url.substr(0, path);
}

}  // namespace

std::string SmAbsoluteUrl(const std::string& descriptionUrl, const std::string& url) {
  if (url.find("://") != std::string::npos) return url;
  const std::string origin = OriginOf(descriptionUrl);
  if (origin.empty()) return std::string();
  return origin + (url.empty() || url[0] != '/' ? "/" : "") + url;
}

bool SmArbiter::Resolve(SmStore& store, const std::string& eventUri, Source& out) {
  return store.Read([&](SmConnection& db) {
    const std::string::size_type slash = eventUri.find('/');
    if (eventUri.compare(0, 5, "uuid:") == 0 && slash != std::string::npos) {
      const std::string::size_type hash = eventUri.find('#', slash);
      SmStatement s(db,
                    "SELECT s.udn, s.service_id, s.event_url, COALESCE(a.value, '') FROM services s LEFT JOIN"
                    " attributes a ON a.udn = s.udn AND a.name = 'SYS_UpnpDevDescUrl'"
                    " WHERE s.udn = ?1 AND s.service_id = ?2;");
      s.Bind(1, eventUri.substr(0, slash))
          .Bind(2,
                eventUri.substr(slash + 1, hash == std::string::npos ? std::string::npos : hash - slash - 1));
      if (!s.Step()) return false;
      out = {s.Text(0), s.Text(1), SmAbsoluteUrl(s.Text(3), s.Text(2))};
      return !out.eventUrl.empty();
    }
    SmStatement s(db,
                  "SELECT s.udn, s.service_id, s.event_url, COALESCE(a.value, '') FROM services s LEFT JOIN"
                  " attributes a ON a.udn = s.udn AND a.name = 'SYS_UpnpDevDescUrl';");
    while (s.Step()) {
      if (SmAbsoluteUrl(s.Text(3), s.Text(2)) == eventUri) {
        out = {s.Text(0), s.Text(1), eventUri};
        return true;
      }
    }
    return false;
  });
}

SmArbiter::SmArbiter(Clock clock) : m_clock(std::move(clock)) {}

std::int64_t SmArbiter::Now() const {
  if (m_clock) return m_clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool SmArbiter::Callback(const std::string& url, const std::string& requester, std::string& address,
                         unsigned short& port) {
  if (url == kGroupCallback) {
    address = kGroup;
    port = kGroupPort;
    return true;
  }
  const std::string scheme = "httpu://";
  if (url.compare(0, scheme.size(), scheme) != 0 || requester.empty()) return false;
  const std::string::size_type hostEnd = url.find(':', scheme.size());
  if (hostEnd == std::string::npos) return false;
  // Exactly the requester's address: events never go to a host a request names.
  if (url.compare(scheme.size(), hostEnd - scheme.size(), requester) != 0 ||
      hostEnd - scheme.size() != requester.size()) {
    return false;
  }
  const std::string::size_type slash = url.find('/', hostEnd);
  if (slash == std::string::npos) return false;
  std::uint64_t value = 0;
  if (!SmPort(url.substr(hostEnd + 1, slash - hostEnd - 1), value)) return false;
  port = static_cast<unsigned short>(value);
  address = requester;
  return true;
}

SmArbiter::Result SmArbiter::Subscribe(const std::string& requester, const std::string& callbackUrl,
                                       const std::string& eventUri, int durationSeconds, bool guaranteed,
                                       std::string& sid) {
  Subscription subscription;
  if (!Callback(callbackUrl, requester, subscription.address, subscription.port)) return Result::kBadCallback;
  subscription.requester = requester;
  subscription.eventUri = eventUri;
  subscription.guaranteed = guaranteed;
  std::string id;
  if (ZentorrUUID::CreateUUID(id) != 1) {
    RkThrow<0x13007543>(-6, "System/MsgSystemGen", __LINE__, kSrc, "CreateUUID");
  }
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_subscriptions.size() >= kMaxTotal) return Result::kFull;
  std::size_t& held = m_perRequester[requester];
  if (held >= kMaxPerRequester) return Result::kRequesterFull;
  subscription.expires = Now() + DurationMs(durationSeconds);
  m_subscriptions.emplace(id, std::move(subscription));
  ++held;
  sid = id;
  return Result::kOk;
}

bool SmArbiter::Renew(const std::string& requester, const std::string& sid, int durationSeconds) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_subscriptions.find(sid);
  if (it == m_subscriptions.end() || it->second.requester != requester) return false;
  it->second.expires = Now() + DurationMs(durationSeconds);
  return true;
}

bool SmArbiter::Unsubscribe(const std::string& requester, const std::string& sid) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_subscriptions.find(sid);
  if (it == m_subscriptions.end() || it->second.requester != requester) return false;
  if (--m_perRequester[requester] == 0) m_perRequester.erase(requester);
  m_subscriptions.erase(it);
  return true;
}

std::string SmArbiter::EventUriOf(const std::string& sid) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_subscriptions.find(sid);
  return it == m_subscriptions.end() ? std::string() : it->second.eventUri;
}

std::vector<std::string> SmArbiter::EventUris() {
  std::lock_guard<std::mutex> lock(m_lock);
  std::set<std::string> uris;
  for (const auto& entry : m_subscriptions) uris.insert(entry.second.eventUri);
  return std::vector<std::string>(uris.begin(), uris.end());
}

std::size_t SmArbiter::Count() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_subscriptions.size();
}

void SmArbiter::SetOrigin(const std::string& eventUri, const std::string& genaSid) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (genaSid.empty()) {
    m_origins.erase(eventUri);
  } else {
    m_origins[eventUri] = genaSid;
  }
}

std::string SmArbiter::EventUriOfOrigin(const std::string& genaSid) {
  std::lock_guard<std::mutex> lock(m_lock);
  return OriginLocked(genaSid);
}

std::string SmArbiter::OriginLocked(const std::string& genaSid) const {
  for (const auto& entry : m_origins) {
    if (entry.second == genaSid) return entry.first;
  }
  return std::string();
}

void SmArbiter::BeginOrigin() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_awaiting;
}

void SmArbiter::EndOrigin(const std::string& eventUri, const std::string& genaSid,
                          std::vector<SmDatagram>& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!genaSid.empty()) {
    m_origins[eventUri] = genaSid;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
      if (it->first != genaSid) {
        ++it;
        continue;
      }
      EventLocked(eventUri, it->second, out);
      m_keptBytes -= it->first.size() + it->second.size();
      it = m_kept.erase(it);
    }
  }
  if (m_awaiting > 0) --m_awaiting;
  if (m_awaiting == 0) {
    m_kept.clear();
    m_keptBytes = 0;
    m_keptFullTold = false;
  }
}

SmArbiter::Taken SmArbiter::OriginEvent(const std::string& genaSid, const std::string& properties,
                                        std::vector<SmDatagram>& out) {
  if (properties.size() > kMaxBody) return Taken::kTooLarge;
  std::lock_guard<std::mutex> lock(m_lock);
  const std::string eventUri = genaSid.empty() ? std::string() : OriginLocked(genaSid);
  if (!eventUri.empty()) {
    EventLocked(eventUri, properties, out);
    return Taken::kSent;
  }
  if (genaSid.empty() || m_awaiting == 0) return Taken::kDropped;
  const std::size_t size = genaSid.size() + properties.size();
  if (m_kept.size() >= kMaxKept || m_keptBytes + size > kMaxKeptBytes) {
    if (m_keptFullTold) return Taken::kDropped;
    m_keptFullTold = true;
    return Taken::kKeptFull;
  }
  m_kept.emplace_back(genaSid, properties);
  m_keptBytes += size;
  return Taken::kKept;
}

SmDatagram SmArbiter::Make(const std::string& sid, Subscription& subscription, const std::string& properties,
                           int status) {
  const auto origin = m_origins.find(subscription.eventUri);
  std::string body = "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"";
  // Without "requireAck" a datagram passes every listener unfiltered.
  if (subscription.guaranteed) body += " requireAck=\"1\"";
  body += " osid=\"" + AttributeText(origin == m_origins.end() ? std::string() : origin->second) +
          "\" status=\"" + std::to_string(status) + "\">" + properties + "</e:propertyset>";
  SmDatagram datagram;
  datagram.address = subscription.address;
  datagram.port = subscription.port;
  datagram.sid = sid;
  datagram.seq = subscription.nextSeq++;
  datagram.text = "NOTIFY / HTTP/1.1\r\nHOST: " + subscription.address + ":" +
                  std::to_string(subscription.port) +
                  "\r\nCONTENT-TYPE: text/xml\r\nCONTENT-LENGTH: " + std::to_string(body.size()) +
                  "\r\nNT: upnp:event\r\nNTS: upnp:propchange\r\nSID: " + sid +
                  "\r\nSEQ: " + std::to_string(datagram.seq) + "\r\n\r\n" + body;
  if (subscription.guaranteed) subscription.pending.push_back({datagram.seq, datagram.text, Now(), 0});
  return datagram;
}

bool SmArbiter::Event(const std::string& eventUri, const std::string& properties,
                      std::vector<SmDatagram>& out) {
  if (properties.size() > kMaxBody) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  EventLocked(eventUri, properties, out);
  return true;
}

void SmArbiter::EventLocked(const std::string& eventUri, const std::string& properties,
                            std::vector<SmDatagram>& out) {
  m_lastEvents[eventUri] = properties;
  for (auto& entry : m_subscriptions) {
    if (entry.second.eventUri == eventUri) out.push_back(Make(entry.first, entry.second, properties, 0));
  }
}

bool SmArbiter::Initial(const std::string& sid, std::vector<SmDatagram>& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_subscriptions.find(sid);
  if (it == m_subscriptions.end()) return false;
  const auto last = m_lastEvents.find(it->second.eventUri);
  if (last == m_lastEvents.end()) return false;
  out.push_back(Make(it->first, it->second, last->second, 0));
  return true;
}

void SmArbiter::End(const std::string& eventUri, std::vector<SmDatagram>& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();) {
    if (it->second.eventUri != eventUri) {
      ++it;
      continue;
    }
    // The last word: nobody is left to resend it to.
    out.push_back(Make(it->first, it->second, std::string(), kStatusEnded));
    if (--m_perRequester[it->second.requester] == 0) m_perRequester.erase(it->second.requester);
    it = m_subscriptions.erase(it);
  }
  m_origins.erase(eventUri);
  m_lastEvents.erase(eventUri);
}

bool SmArbiter::Acknowledge(const std::string& sid, std::uint32_t seq) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_subscriptions.find(sid);
  if (it == m_subscriptions.end()) return false;
  auto& pending = it->second.pending;
  for (auto p = pending.begin(); p != pending.end(); ++p) {
    if (p->seq == seq) {
      pending.erase(p);
      return true;
    }
  }
  return false;
}

void SmArbiter::Tick(std::vector<SmDatagram>& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  const std::int64_t now = Now();
  for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();) {
    Subscription& s = it->second;
    if (now >= s.expires) {
      if (--m_perRequester[s.requester] == 0) m_perRequester.erase(s.requester);
      it = m_subscriptions.erase(it);
      continue;
    }
    for (auto p = s.pending.begin(); p != s.pending.end();) {
      if (now - p->sentAt < kResendMs) {
        ++p;
        continue;
      }
      if (p->resends >= kResends) {
        p = s.pending.erase(p);
        continue;
      }
      ++p->resends;
      p->sentAt = now;
      out.push_back({s.address, s.port, it->first, p->seq, p->text});
      ++p;
    }
    ++it;
  }
}

}  // namespace sm
