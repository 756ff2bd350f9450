// Ssdp.cpp: SSDP over UDP multicast: advertising, searching and answering searches.
#include "Ssdp.h"

#include "HttpMessage.h"
#include "HttpServer.h"
#include "IxmlHelpers.h"
#include "Limits.h"
#include "Net.h"
#include "SdkLog.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>

namespace upnpsdk {

namespace {

constexpr const char* kGroup = "239.255.255.250";
using limits::kMaxDatagram;
using limits::kMaxPendingAnswers;
std::atomic<int> g_pendingAnswers{0};

/// One line of an advertisement or search answer.
struct Entry {
  std::string nt;
  std::string usn;
  std::string udn;
  bool isRoot = false;
};

bool IsDisabled(IXML_Node* element) {
  const char* v = ixmlElement_getAttribute(reinterpret_cast<IXML_Element*>(element), "disabled");
  return v && std::strcmp(v, "false") != 0;
}

IXML_Node* FirstChild(IXML_Node* parent, const char* localName) {
  for (IXML_Node* c = parent ? ixmlNode_getFirstChild(parent) : nullptr; c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eELEMENT_NODE && std::strcmp(LocalName(c), localName) == 0) {
      return c;
    }
  }
  return nullptr;
}

void ServiceEntries(IXML_Node* service, const std::string& udn, std::vector<Entry>& out) {
  if (IsDisabled(service)) return;
  std::string type = ChildText(service, "serviceType");
  if (!type.empty()) out.push_back({type, udn + "::" + type, udn, false});
}

// The entries of one device: its UDN, its type and its services; with
// `recurse` also those of its embedded devices.
void DeviceEntries(IXML_Node* device, bool isRoot, bool recurse, std::vector<Entry>& out) {
  if (IsDisabled(device)) return;
  std::string udn = ChildText(device, "UDN");
  std::string type = ChildText(device, "deviceType");
  if (udn.empty()) return;
  if (isRoot) out.push_back({"upnp:rootdevice", udn + "::upnp:rootdevice", udn, true});
  out.push_back({udn, udn, udn, false});
  if (!type.empty()) out.push_back({type, udn + "::" + type, udn, false});
  if (IXML_Node* list = FirstChild(device, "serviceList")) {
    for (IXML_Node* s = ixmlNode_getFirstChild(list); s; s = ixmlNode_getNextSibling(s)) {
      if (ixmlNode_getNodeType(s) == eELEMENT_NODE && std::strcmp(LocalName(s), "service") == 0) {
        ServiceEntries(s, udn, out);
      }
    }
  }
  if (!recurse) return;
  if (IXML_Node* list = FirstChild(device, "deviceList")) {
    for (IXML_Node* d = ixmlNode_getFirstChild(list); d; d = ixmlNode_getNextSibling(d)) {
      if (ixmlNode_getNodeType(d) == eELEMENT_NODE && std::strcmp(LocalName(d), "device") == 0) {
        DeviceEntries(d, false, true, out);
      }
    }
  }
}

std::vector<Entry> AllEntries(Handle& h) {
  std::vector<Entry> out;
  if (!h.description) return out;
  IXML_Node* root = FirstChild(reinterpret_cast<IXML_Node*>(h.description), "root");
  IXML_Node* device = FirstChild(root, "device");
  if (device) DeviceEntries(device, true, true, out);
  return out;
}

sockaddr_in GroupAddress(uint16_t port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, kGroup, &a.sin_addr);
  return a;
}

void SendDatagram(const std::string& text, const sockaddr_in& to) {
  Sdk& s = State();
  if (s.ssdpSendFd < 0) return;
  sendto(s.ssdpSendFd, text.data(), text.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
         sizeof to);
}

std::vector<uint16_t> PortsWith(int flag) {
  std::vector<uint16_t> ports;
  for (auto& p : State().ssdpPorts) {
    if (p.flags & flag) ports.push_back(p.port);
  }
  return ports;
}

std::string NotifyText(const Handle& h, const Entry& e, bool alive, uint16_t port) {
  std::ostringstream os;
  os << "NOTIFY * HTTP/1.1\r\nHOST: " << kGroup << ':' << port << "\r\n";
  if (alive) {
    os << "CACHE-CONTROL: max-age=" << h.maxAge << "\r\nLOCATION: " << h.advLocation << "\r\n";
  }
  os << "NT: " << e.nt << "\r\nNTS: " << (alive ? "ssdp:alive" : "ssdp:byebye") << "\r\n";
  if (alive) os << "SERVER: " << ServerHeader() << "\r\n";
  os << "USN: " << e.usn << "\r\n\r\n";
  return os.str();
}

void Announce(Handle& h, const std::vector<Entry>& entries, bool alive) {
  for (uint16_t port : PortsWith(UPNP_SSDP_PORT_OUT)) {
    sockaddr_in to = GroupAddress(port);
    for (const auto& e : entries) SendDatagram(NotifyText(h, e, alive, port), to);
  }
}

// The version at the end of a type URN, 0 when there is none.
int UrnVersion(const std::string& urn, std::string& stem) {
  size_t colon = urn.rfind(':');
  stem = urn;
  if (colon == std::string::npos) return 0;
  const std::string tail = urn.substr(colon + 1);
  if (tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos) return 0;
  stem = urn.substr(0, colon);
  // The digits come from the network: a version too long for an int ranks
  // above every real one instead of wrapping to a small or negative number.
  const long version = std::strtol(tail.c_str(), nullptr, 10);
  return version > INT_MAX ? INT_MAX : static_cast<int>(version);
}

// The answers of one device handle to a search target, as (ST, USN) pairs.
std::vector<std::pair<std::string, std::string>> Answers(Handle& h, const std::string& st) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : AllEntries(h)) {
    if (st == "ssdp:all") {
      out.emplace_back(e.nt, e.usn);
    } else if (st == "upnp:rootdevice") {
      if (e.isRoot) out.emplace_back(st, e.usn);
    } else if (st.compare(0, 5, "uuid:") == 0) {
      if (e.nt == st) out.emplace_back(st, e.usn);
    } else if (st.compare(0, 4, "urn:") == 0 && e.nt.compare(0, 4, "urn:") == 0) {
      std::string wantStem, haveStem;
      int want = UrnVersion(st, wantStem);
      int have = UrnVersion(e.nt, haveStem);
      // A device of a newer version also serves requests for an older one.
      if (wantStem == haveStem && have >= want) out.emplace_back(st, e.udn + "::" + st);
    }
  }
  return out;
}

void AnswerSearch(const std::string& st, sockaddr_in to) {
  Sdk& s = State();
  std::vector<std::string> replies;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.running) return;
    for (auto& hp : s.handles) {
      Handle& h = *hp.second;
      if (!h.isDevice || !h.answersSearches) continue;
      for (auto& a : Answers(h, st)) {
        std::ostringstream os;
        os << "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=" << h.maxAge << "\r\nDATE: " << HttpDate()
           << "\r\nEXT:\r\nLOCATION: " << h.advLocation << "\r\nSERVER: " << ServerHeader()
           << "\r\nST: " << a.first << "\r\nUSN: " << a.second << "\r\n\r\n";
        replies.push_back(os.str());
      }
    }
    for (const auto& r : replies) SendDatagram(r, to);
  }
}

bool ParseMaxAge(const std::string* cc, int& maxAge) {
  if (!cc) return false;
  std::string lower;
  for (char c : *cc) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t p = lower.find("max-age");
  if (p == std::string::npos) return false;
  p = lower.find('=', p);
  if (p == std::string::npos) return false;
  ++p;
  while (p < lower.size() && lower[p] == ' ') ++p;
  long v = 0;
  size_t digits = 0;
  while (p < lower.size() && std::isdigit(static_cast<unsigned char>(lower[p])) && digits < 10) {
    v = v * 10 + (lower[p++] - '0');
    ++digits;
  }
  // More digits than ten would otherwise be read as their first ten.
  const bool more = p < lower.size() && std::isdigit(static_cast<unsigned char>(lower[p]));
  if (digits == 0 || more || v > INT32_MAX) return false;
  maxAge = static_cast<int>(v);
  return true;
}

// Fills a discovery record; false when a field does not fit or is missing.
bool FillDiscovery(const HttpMessage& m, const std::string& type, bool needLocation, Upnp_Discovery& d) {
  std::memset(&d, 0, sizeof d);
  const std::string* usn = m.Header("USN");
  const std::string* loc = m.Header("LOCATION");
  if (!usn || usn->empty() || usn->size() >= LINE_SIZE || type.size() >= LINE_SIZE) return false;
  if (needLocation && (!loc || loc->empty())) return false;
  if (loc && loc->size() >= LINE_SIZE) return false;
  size_t sep = usn->find("::");
  CopyText(d.DeviceId, LINE_SIZE, sep == std::string::npos ? *usn : usn->substr(0, sep));
  if (type.find(":device:") != std::string::npos) CopyText(d.DeviceType, LINE_SIZE, type);
  if (type.find(":service:") != std::string::npos) {
    CopyText(d.ServiceType, LINE_SIZE, type);
    size_t colon = type.rfind(':');
    CopyText(d.ServiceVer, LINE_SIZE, type.substr(colon + 1));
  }
  if (loc) CopyText(d.Location, LINE_SIZE, *loc);
  if (const std::string* os = m.Header("SERVER")) CopyText(d.Os, LINE_SIZE, *os);
  if (const std::string* date = m.Header("DATE")) CopyText(d.Date, LINE_SIZE, *date);
  if (const std::string* ext = m.Header("EXT")) CopyText(d.Ext, LINE_SIZE, *ext);
  int maxAge = 0;
  if (ParseMaxAge(m.Header("CACHE-CONTROL"), maxAge)) d.Expires = maxAge;
  return true;
}

// Hands a discovery to client `hnd` on a worker, with the cookie of its
// search or, without one, of the handle.
void Deliver(int hnd, std::optional<void*> searchCookie, Upnp_EventType type, const Upnp_Discovery& d,
             const sockaddr_in& from) {
  State().pool.Submit([hnd, searchCookie, type, d, from] {
    HandleCallback in(hnd);
    if (!in) return;
    sockaddr_in sender = from;
    Upnp_Discovery rec = d;
    rec.DestAddr = &sender;
    in->callback(type, &rec, searchCookie.value_or(in->cookie));
  });
}

void OnNotify(const HttpMessage& m, const sockaddr_in& from) {
  const std::string* nt = m.Header("NT");
  const std::string* nts = m.Header("NTS");
  if (!nt || !nts) return;
  bool alive = *nts == "ssdp:alive";
  if (!alive && *nts != "ssdp:byebye") return;
  Upnp_Discovery d;
  if (!FillDiscovery(m, *nt, alive, d)) return;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (auto& h : s.handles) {
    if (h.second->isDevice) continue;
    Deliver(h.first, std::nullopt,
            alive ? UPNP_DISCOVERY_ADVERTISEMENT_ALIVE : UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE, d, from);
  }
}

void OnSearchReply(const HttpMessage& m, const sockaddr_in& from) {
  const std::string* st = m.Header("ST");
  if (m.status != 200 || !st) return;
  Upnp_Discovery d;
  if (!FillDiscovery(m, *st, true, d)) return;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (auto& entry : s.searches) {
    const Search& search = entry.second;
    bool match = search.target == "ssdp:all" || search.target == *st;
    if (!match && search.target.compare(0, 4, "urn:") == 0) {
      std::string wantStem, haveStem;
      int want = UrnVersion(search.target, wantStem);
      match = UrnVersion(*st, haveStem) >= want && wantStem == haveStem;
    }
    if (!match) continue;
    Deliver(search.handle, search.cookie, UPNP_DISCOVERY_SEARCH_RESULT, d, from);
  }
}

void OnSearch(const HttpMessage& m, const sockaddr_in& from) {
  {
    std::lock_guard<std::recursive_mutex> g(State().lock);
    if (!State().running) return;
  }
  const std::string* man = m.Header("MAN");
  const std::string* st = m.Header("ST");
  if (!man || *man != "\"ssdp:discover\"" || !st || st->empty()) return;
  int mx = 1;
  if (const std::string* mxText = m.Header("MX")) {
    if (mxText->empty() || mxText->size() > 4 ||
        mxText->find_first_not_of("0123456789") != std::string::npos) {
      return;
    }
    mx = static_cast<int>(std::strtol(mxText->c_str(), nullptr, 10));
  }
  // Answers are spread over the MX window so a crowd of devices does not
  // answer at once; the window is capped to keep the timer queue short.
  int window = std::max(0, std::min(mx, limits::kMaxAnswerWindowSeconds)) * 1000;
  static thread_local std::minstd_rand rng(std::random_device{}());
  int delay = window > 0 ? static_cast<int>(rng() % static_cast<unsigned>(window)) : 0;
  // A flood of searches must not grow the timer queue without bound.
  if (g_pendingAnswers.fetch_add(1) >= kMaxPendingAnswers) {
    --g_pendingAnswers;
    return;
  }
  std::string target = *st;
  State().timers.Schedule(delay, [target, from] {
    --g_pendingAnswers;
    AnswerSearch(target, from);
  });
}

int OpenReceiver(const std::string& ip, uint16_t port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  ip_mreq mreq;
  inet_pton(AF_INET, kGroup, &mreq.imr_multiaddr);
  inet_pton(AF_INET, ip.c_str(), &mreq.imr_interface);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int SsdpOpen() {
  Sdk& s = State();
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return UPNP_E_OUTOF_SOCKET;
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  inet_pton(AF_INET, s.ip.c_str(), &a.sin_addr);
  in_addr iface = a.sin_addr;
  unsigned char ttl = static_cast<unsigned char>(Config().ssdpTtl);
  unsigned char loop = 1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &iface, sizeof iface) != 0) {
    close(fd);
    return UPNP_E_SOCKET_BIND;
  }
  setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
  setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  s.ssdpSendFd = fd;
  std::vector<SsdpPort> ports;
  SsdpPort main;
  ports.push_back(main);
  for (const auto& p : Config().extraPorts) {
    if (p.port == 1900) {
      ports[0].flags = p.flags;
    } else {
      ports.push_back(p);
    }
  }
  for (auto& p : ports) {
    if (p.flags & UPNP_SSDP_PORT_IN) {
      p.fd = OpenReceiver(s.ip, p.port);
      if (p.fd < 0) {
        s.ssdpPorts = ports;
        return UPNP_E_SOCKET_BIND;
      }
    }
  }
  s.ssdpPorts = ports;
  return 0;
}

void SsdpClose() {
  Sdk& s = State();
  CloseFd(s.ssdpSendFd);
  s.ssdpSendFd = -1;
  for (auto& p : s.ssdpPorts) CloseFd(p.fd);
  s.ssdpPorts.clear();
}

void SsdpReceive(int fd) {
  char buf[kMaxDatagram];
  sockaddr_in from;
  socklen_t len = sizeof from;
  ssize_t n = recvfrom(fd, buf, sizeof buf, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &len);
  if (n <= 0) return;
  if (static_cast<size_t>(n) > sizeof buf) {
    Log(LOG_WARNING, "UPnP SDK: oversized SSDP datagram dropped");
    return;
  }
  SsdpHandleDatagram(buf, static_cast<size_t>(n), from);
}

int SsdpPendingAnswers() { return g_pendingAnswers.load(); }

void SsdpHandleDatagram(const char* data, size_t len, const sockaddr_in& from) {
  HttpLimits limits;
  limits.maxHeader = kMaxDatagram;
  limits.maxBody = kMaxDatagram;
  HttpMessage m;
  if (len > kMaxDatagram || ParseHttp(data, len, limits, m) != ReadStatus::kOk) {
    Log(LOG_WARNING, "UPnP SDK: malformed SSDP datagram dropped");
    return;
  }
  if (m.isRequest && m.method == "M-SEARCH") {
    OnSearch(m, from);
  } else if (m.isRequest && m.method == "NOTIFY") {
    OnNotify(m, from);
  } else if (!m.isRequest) {
    OnSearchReply(m, from);
  }
}

int SsdpAdvertise(Handle& h, bool alive) {
  Announce(h, AllEntries(h), alive);
  return UPNP_E_SUCCESS;
}

int SsdpAdvertiseElement(Handle& h, IXML_Element* element, bool isService, const char* udn, bool alive) {
  std::vector<Entry> entries;
  IXML_Node* node = reinterpret_cast<IXML_Node*>(element);
  if (isService) {
    std::string type = ChildText(node, "serviceType");
    if (type.empty()) return UPNP_E_INVALID_SERVICE;
    entries.push_back({type, std::string(udn) + "::" + type, udn, false});
  } else {
    std::string own = ChildText(node, "UDN");
    if (own.empty()) return UPNP_E_INVALID_DEVICE;
    std::string type = ChildText(node, "deviceType");
    entries.push_back({own, own, own, false});
    if (!type.empty()) entries.push_back({type, own + "::" + type, own, false});
    if (IXML_Node* list = FirstChild(node, "serviceList")) {
      for (IXML_Node* s = ixmlNode_getFirstChild(list); s; s = ixmlNode_getNextSibling(s)) {
        if (ixmlNode_getNodeType(s) != eELEMENT_NODE || std::strcmp(LocalName(s), "service")) {
          continue;
        }
        std::string st = ChildText(s, "serviceType");
        // Withdrawing a device withdraws all its services; announcing it
        // announces only those that run.
        if (!st.empty() && (!alive || !IsDisabled(s))) {
          entries.push_back({st, own + "::" + st, own, false});
        }
      }
    }
  }
  Announce(h, entries, alive);
  return UPNP_E_SUCCESS;
}

}  // namespace upnpsdk

using namespace upnpsdk;

extern "C" int UpnpSendAdvertisement(UpnpDevice_Handle Hnd, int Exp) {
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  if (Exp <= 0) Exp = 1800;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  h->maxAge = Exp;
  h->answersSearches = true;
  return SsdpAdvertise(*h, true);
}

namespace {

void Readvertise(int hnd) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto it = s.handles.find(hnd);
  if (!s.running || it == s.handles.end() || it->second->advInterval <= 0) return;
  Handle& h = *it->second;
  SsdpAdvertise(h, true);
  h.advTimer = s.timers.Schedule(int64_t(h.advInterval) * 1000, [hnd] { Readvertise(hnd); });
}

}  // namespace

extern "C" int UpnpBeginAdvertising(UpnpDevice_Handle Hnd, int interval) {
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (interval < 30) interval = 30;
  s.timers.Cancel(h->advTimer);
  h->advInterval = interval;
  h->answersSearches = true;
  h->maxAge = interval * 2;
  SsdpAdvertise(*h, true);
  h->advTimer = s.timers.Schedule(int64_t(interval) * 1000, [Hnd] { Readvertise(Hnd); });
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpAdvertiseSingleDevice(UpnpDevice_Handle Hnd, IXML_Element* device, int mode) {
  if (!device || (mode != 1 && mode != -1)) return UPNP_E_INVALID_PARAM;
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return SsdpAdvertiseElement(*h, device, false, nullptr, mode == 1);
}

extern "C" int UpnpAdvertiseSingleService(UpnpDevice_Handle Hnd, const char* udn, IXML_Element* service,
                                          int mode) {
  if (!udn || !*udn || !service || (mode != 1 && mode != -1)) return UPNP_E_INVALID_PARAM;
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  return SsdpAdvertiseElement(*h, service, true, udn, mode == 1);
}

extern "C" int UpnpSearchAsync(UpnpClient_Handle Hnd, int Mx, const char* Target, const void* Cookie,
                               int port) {
  if (!Target || !*Target || std::strlen(Target) >= LINE_SIZE || port < 0 || port > 65535 ||
      std::strpbrk(Target, "\r\n")) {
    return UPNP_E_INVALID_PARAM;
  }
  auto h = FindHandle(Hnd, false);
  if (!h) return UPNP_E_INVALID_HANDLE;
  if (Mx < 1) Mx = 1;
  if (Mx > 120) Mx = 120;
  if (port == 0) port = 1900;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  Search search;
  search.id = s.nextSearch++;
  search.handle = Hnd;
  search.target = Target;
  search.cookie = const_cast<void*>(Cookie);
  s.searches[search.id] = search;
  std::ostringstream os;
  os << "M-SEARCH * HTTP/1.1\r\nHOST: " << kGroup << ':' << port << "\r\nMAN: \"ssdp:discover\"\r\nMX: " << Mx
     << "\r\nST: " << Target << "\r\nUSER-AGENT: " << ServerHeader() << "\r\n\r\n";
  sockaddr_in to = GroupAddress(static_cast<uint16_t>(port));
  // Two copies: a lost datagram must not lose the whole search.
  SendDatagram(os.str(), to);
  SendDatagram(os.str(), to);
  uint64_t id = search.id;
  s.timers.Schedule(int64_t(Mx) * 1000 + 500, [id] {
    Sdk& st = State();
    int hnd = -1;
    void* cookie = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lk(st.lock);
      auto it = st.searches.find(id);
      if (it == st.searches.end()) return;
      hnd = it->second.handle;
      cookie = it->second.cookie;
      st.searches.erase(it);
    }
    HandleCallback in(hnd);
    if (in) in->callback(UPNP_DISCOVERY_SEARCH_TIMEOUT, nullptr, cookie);
  });
  return UPNP_E_SUCCESS;
}
