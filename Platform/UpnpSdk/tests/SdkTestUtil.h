// SdkTestUtil.h: a test device, a recorder of callbacks and what the kernel shows of loopback
// connections, for the SDK layer's network tests.
#ifndef ZT_PLATFORM_UPNPSDK_TESTUTIL_H
#define ZT_PLATFORM_UPNPSDK_TESTUTIL_H

#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sdktest {

constexpr const char* kDeviceType = "urn:schemas-varno-com:device:TestDevice:1";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:Test:1";
constexpr const char* kServiceId = "urn:varno-com:serviceId:Test";

inline std::string NewUdn() {
  uuid_upnp id;
  char text[40];
  uuid_create(&id);
  uuid_unpack(&id, text);
  return std::string("uuid:") + text;
}

/// A description with one service and one disabled embedded device.
inline std::string Description(const std::string& udn, const std::string& embeddedUdn) {
  return std::string(
             "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
             "<specVersion><major>1</major><minor>0</minor></specVersion><device>"
             "<deviceType>") +
         kDeviceType +
         "</deviceType><friendlyName>Test</friendlyName>"
         "<UDN>" +
         udn + "</UDN><serviceList><service><serviceType>" + kServiceType + "</serviceType><serviceId>" +
         kServiceId +
         "</serviceId><SCPDURL>/scpd/Test.xml</SCPDURL>"
         "<controlURL>/control/Test-1</controlURL><eventSubURL>/event/Test-1</eventSubURL>"
         "</service></serviceList><deviceList><device disabled=\"true\"><deviceType>"
         "urn:schemas-varno-com:device:Hidden:1</deviceType><UDN>" +
         embeddedUdn + "</UDN></device></deviceList></device></root>\n";
}

/// A TCP connection to a port of loopback, from the loopback address `from`
/// (the whole 127/8 is loopback, so tests can speak as several peers). The
/// socket, or -1.
inline int ConnectLoopback(unsigned short port, const char* from = "127.0.0.1") {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, from, &a.sin_addr);
  // The source port is chosen at connect, for the whole four-tuple: bound first, every connection
  // from an address takes a port of its own across all listeners, and tests holding a queue's worth
  // from one address side by side run out of ports.
  const int deferred = 1;
  setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &deferred, sizeof deferred);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  a.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

/// Bytes that arrived at the device's connections on `port` from the peers at
/// `from` and that it has not read yet, as the kernel shows them. Only those
/// peers count: tests running beside this one may hold sockets on the same
/// port number at other loopback addresses.
inline long UnreadAtDevice(unsigned short port, const std::vector<std::string>& from) {
  std::vector<unsigned long> peers;
  for (const std::string& text : from) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) == 1) peers.push_back(a.s_addr);
  }
  std::ifstream tcp("/proc/net/tcp");
  std::string line;
  std::getline(tcp, line);
  long unread = 0;
  while (std::getline(tcp, line)) {
    // "sl: local remote state tx_queue:rx_queue ...", addresses and queues in hex.
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    if (!(fields >> slot >> local >> remote >> state >> queues)) continue;
    size_t colon = local.find(':');
    size_t split = queues.find(':');
    if (colon == std::string::npos || split == std::string::npos) continue;
    // The kernel prints an address as its 32-bit value in host order, so on
    // this little-endian machine the hex text equals s_addr.
    const unsigned long peer = std::strtoul(remote.substr(0, remote.find(':')).c_str(), nullptr, 16);
    if (std::find(peers.begin(), peers.end(), peer) == peers.end()) continue;
    if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) == port) {
      unread += static_cast<long>(std::strtoul(queues.c_str() + split + 1, nullptr, 16));
    }
  }
  return unread;
}

/// Bytes the peers' sockets still hold unacknowledged: a send() that returned
/// has only filled the sender's queue, and the device's side can read empty
/// while more is still on its way. A connection the device has reset takes
/// nothing more and does not count.
inline long UnsentBy(const std::vector<int>& fds) {
  long unsent = 0;
  for (int fd : fds) {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 && info.tcpi_state == TCP_CLOSE) continue;
    int n = 0;
    if (ioctl(fd, SIOCOUTQ, &n) == 0) unsent += n;
  }
  return unsent;
}

/// Sends raw bytes to a port of loopback and returns the whole answer, read
/// until the server closes ("" when nothing came within `seconds`).
inline std::string RawReply(unsigned short port, const std::string& text, int seconds = 5,
                            const char* from = "127.0.0.1") {
  int fd = ConnectLoopback(port, from);
  if (fd < 0) return "";
  send(fd, text.data(), text.size(), MSG_NOSIGNAL);
  std::string reply;
  char buf[4096];
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return reply;
}

/// The status line of the answer to raw bytes ("" when none came).
inline std::string RawExchange(unsigned short port, const std::string& text) {
  std::string reply = RawReply(port, text);
  return reply.substr(0, reply.find("\r\n"));
}

/// The value of a header in a raw answer, "" when it has none.
inline std::string HeaderOf(const std::string& reply, const std::string& name) {
  size_t at = reply.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  at += name.size() + 4;
  return reply.substr(at, reply.find("\r\n", at) - at);
}

/// A subscriber's callback server on loopback: takes every NOTIFY, notes
/// its SEQ and when it came, and answers it with `status`, or never when
/// `status` is 0 (the sender gives up on its own). With `held`, every answer
/// waits until Open().
///
/// A sender that had no answer in time sends the same event again, with the
/// same SEQ, right after its pause: an answer held, or one that a busy
/// machine delays past the sender's deadline, makes the subscriber hear that
/// event twice in a row. `Seqs` and `received` count every NOTIFY; `Events`
/// and `events` count such a repeat once, as a subscriber does by SEQ.
class EventSink {
 public:
  /// Answers each request with `answer` and the header lines `headers`
  /// ("NAME: value\r\n" each).
  explicit EventSink(int answer = 200, bool held = false, std::string headers = "")
      : m_status(answer), m_headers(std::move(headers)), m_gate(!held) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    socklen_t len = sizeof a;
    // Without a socket the URL stays empty, and the test's SUBSCRIBE fails.
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(m_listener, 1024) == 0 &&
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/sink";
    }
    m_thread = std::thread([this] { Run(); });
  }
  ~EventSink() {
    m_stop = true;
    m_thread.join();
    for (auto& c : m_conns) close(c.fd);
    close(m_listener);
  }
  void Open() { m_gate = true; }
  /// SEQ of each NOTIFY, in the order they came.
  std::vector<long long> Seqs() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_seqs;
  }
  /// SEQ of each event heard, in order, a repeat of the one just before
  /// counted once.
  std::vector<long long> Events() {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<long long> events;
    for (long long seq : m_seqs) {
      if (events.empty() || events.back() != seq) events.push_back(seq);
    }
    return events;
  }
  /// When each connection came, in ms from the sink's start.
  std::vector<double> Arrivals() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_arrivals;
  }
  /// Waits at most `ms` for `n` NOTIFYs.
  bool WaitFor(size_t n, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      if (received >= static_cast<int>(n)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return received >= static_cast<int>(n);
  }
  /// Waits at most `ms` for `n` events, as Events counts them.
  bool WaitForEvents(size_t n, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      if (events >= static_cast<int>(n)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return events >= static_cast<int>(n);
  }

  std::string url;
  std::atomic<int> received{0};
  std::atomic<int> events{0};
  std::atomic<int> connections{0};

 private:
  struct Conn {
    int fd;
    std::string text;
    bool noted;  // its SEQ is taken down
  };

  void Run() {
    auto start = std::chrono::steady_clock::now();
    while (!m_stop) {
      std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
      for (auto& c : m_conns) fds.push_back({c.fd, POLLIN, 0});
      poll(fds.data(), fds.size(), 20);
      std::vector<Conn> kept;
      for (size_t i = 0; i < m_conns.size(); ++i) {
        Conn& c = m_conns[i];
        if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
          char buf[4096];
          ssize_t n = recv(c.fd, buf, sizeof buf, 0);
          if (n <= 0) {
            // The sender gave up on us.
            close(c.fd);
            continue;
          }
          c.text.append(buf, static_cast<size_t>(n));
        }
        size_t end = c.text.find("\r\n\r\n");
        if (!c.noted && end != std::string::npos &&
            c.text.size() >=
                end + 4 + std::strtoul(HeaderOf(c.text, "CONTENT-LENGTH").c_str(), nullptr, 10)) {
          c.noted = true;
          std::lock_guard<std::mutex> g(m_lock);
          const long long seq = std::strtoll(HeaderOf(c.text, "SEQ").c_str(), nullptr, 10);
          if (m_seqs.empty() || m_seqs.back() != seq) ++events;
          m_seqs.push_back(seq);
          ++received;
        }
        if (c.noted && m_status != 0 && m_gate) {
          std::string reply =
              "HTTP/1.1 " + std::to_string(m_status) + " X\r\n" + m_headers + "CONTENT-LENGTH: 0\r\n\r\n";
          send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
          close(c.fd);
          continue;
        }
        kept.push_back(std::move(c));
      }
      m_conns.swap(kept);
      if (fds[0].revents & POLLIN) {
        int fd = accept(m_listener, nullptr, nullptr);
        if (fd >= 0) {
          m_conns.push_back({fd, std::string(), false});
          ++connections;
          std::lock_guard<std::mutex> g(m_lock);
          m_arrivals.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
      }
    }
  }

  int m_status;
  const std::string m_headers;
  std::atomic<bool> m_gate;
  std::atomic<bool> m_stop{false};
  int m_listener = -1;
  std::thread m_thread;
  std::vector<Conn> m_conns;
  std::mutex m_lock;
  std::vector<long long> m_seqs;
  std::vector<double> m_arrivals;
};

/// One callback as the test saw it, copied out of the SDK's record.
struct Seen {
  int type = -1;
  void* cookie = nullptr;
  std::string sid, udn, serviceId, location, deviceType, serviceType, text;
  int code = 0;
  int key = 0;
};

/// Records callbacks and lets a test wait for one, boundedly.
class Recorder {
 public:
  void Add(const Seen& s) {
    std::lock_guard<std::mutex> g(m_lock);
    m_seen.push_back(s);
    m_changed.notify_all();
  }
  /// Waits at most `seconds` for an entry that matches; copies it out.
  bool WaitFor(const std::function<bool(const Seen&)>& match, Seen* out = nullptr, int seconds = 10) {
    std::unique_lock<std::mutex> g(m_lock);
    bool found = m_changed.wait_for(g, std::chrono::seconds(seconds), [&] {
      for (const auto& s : m_seen) {
        if (match(s)) {
          if (out) *out = s;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  int Count(const std::function<bool(const Seen&)>& match) {
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    for (const auto& s : m_seen) n += match(s) ? 1 : 0;
    return n;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<Seen> m_seen;
};

inline std::string PrintDoc(IXML_Document* doc) {
  if (!doc) return std::string();
  DOMString s = ixmlPrintNode(reinterpret_cast<IXML_Node*>(doc));
  std::string out = s ? s : "";
  ixmlFreeDOMString(s);
  return out;
}

inline std::string FirstText(IXML_Document* doc, const char* tag) {
  if (!doc) return std::string();
  IXML_NodeList* list = ixmlDocument_getElementsByTagName(doc, tag);
  std::string out;
  if (list && ixmlNodeList_length(list) > 0) {
    IXML_Node* text = ixmlNode_getFirstChild(ixmlNodeList_item(list, 0));
    if (text && ixmlNode_getNodeValue(text)) out = ixmlNode_getNodeValue(text);
  }
  if (list) ixmlNodeList_free(list);
  return out;
}

/// The text of a property set holding the one evented variable "Value".
inline std::string PropertySetText(const std::string& value) {
  return "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>" + value +
         "</Value></e:property></e:propertyset>";
}

/// Sends "Value" = `value` to the subscribers of the test service of `udn`.
inline int NotifyValue(UpnpDevice_Handle handle, const std::string& udn, const std::string& value,
                       const char* serviceId = kServiceId) {
  IXML_Document* props = nullptr;
  ixmlParseBufferEx(PropertySetText(value).c_str(), &props);
  const int result = UpnpNotifyExt(handle, udn.c_str(), serviceId, props);
  ixmlDocument_free(props);
  return result;
}

/// Accepts a subscription request with "Value" = `value` as its initial
/// event and records the request (its SID) in `seen`.
inline void AcceptSubscription(UpnpDevice_Handle handle, const Upnp_Subscription_Request& req,
                               const std::string& value, Recorder& seen) {
  IXML_Document* props = nullptr;
  ixmlParseBufferEx(PropertySetText(value).c_str(), &props);
  UpnpAcceptSubscriptionExt(handle, req.UDN, req.ServiceId, props, req.Sid);
  ixmlDocument_free(props);
  Seen s;
  s.type = UPNP_EVENT_SUBSCRIPTION_REQUEST;
  s.sid = req.Sid;
  seen.Add(s);
}

/// Records every client-side callback into a Recorder (the cookie).
inline int ClientCallback(Upnp_EventType type, void* event, void* cookie) {
  Seen s;
  s.type = type;
  s.cookie = cookie;
  switch (type) {
    case UPNP_DISCOVERY_ADVERTISEMENT_ALIVE:
    case UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE:
    case UPNP_DISCOVERY_SEARCH_RESULT: {
      auto* d = static_cast<Upnp_Discovery*>(event);
      s.udn = d->DeviceId;
      s.location = d->Location;
      s.deviceType = d->DeviceType;
      s.serviceType = d->ServiceType;
      s.key = d->Expires;
      break;
    }
    case UPNP_EVENT_RECEIVED: {
      auto* e = static_cast<Upnp_Event*>(event);
      s.sid = e->Sid;
      s.key = e->EventKey;
      s.text = FirstText(e->ChangedVariables, "Value");
      break;
    }
    case UPNP_CONTROL_ACTION_COMPLETE: {
      auto* c = static_cast<Upnp_Action_Complete*>(event);
      s.code = c->ErrCode;
      s.text = FirstText(c->ActionResult, "Out");
      s.location = c->CtrlUrl;
      break;
    }
    case UPNP_EVENT_SUBSCRIBE_COMPLETE:
    case UPNP_EVENT_UNSUBSCRIBE_COMPLETE:
    case UPNP_EVENT_AUTORENEWAL_FAILED: {
      auto* e = static_cast<Upnp_Event_Subscribe*>(event);
      s.sid = e->Sid;
      s.code = e->ErrCode;
      s.key = e->TimeOut;
      break;
    }
    default:
      break;
  }
  // Search callbacks carry their own cookie; the recorder is found through it.
  if (cookie) static_cast<Recorder*>(cookie)->Add(s);
  return 0;
}

}  // namespace sdktest

#endif
