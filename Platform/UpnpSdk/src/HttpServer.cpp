// HttpServer.cpp: the event loop of the SDK layer and the HTTP server of descriptions, files, control
// and events.
#include "HttpServer.h"

#include "Control.h"
#include "Eventing.h"
#include "HttpMessage.h"
#include "Limits.h"
#include "RefusalLog.h"
#include "Net.h"
#include "SdkLog.h"
#include "SdkState.h"
#include "SecurityHook.h"
#include "Ssdp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace upnpsdk {

std::string ServerHeader() {
  // Never destroyed: a worker or a description download may still send as the process exits, after
  // the exit handlers have run the static destructors.
  static const std::string* const text = new std::string([] {
    utsname u;
    std::string os = "Linux/1.0";
    if (uname(&u) == 0) os = std::string(u.sysname) + "/" + u.release;
    return os + " UPnP/1.0 Zentorr/1.0";
  }());
  return *text;
}

std::string SimpleResponse(int status, const std::string& extraHeaders) {
  std::ostringstream os;
  os << "HTTP/1.1 " << status << ' ' << StatusReason(status) << "\r\n"
     << "SERVER: " << ServerHeader() << "\r\n"
     << "DATE: " << HttpDate() << "\r\n"
     << extraHeaders << "CONTENT-LENGTH: 0\r\nCONNECTION: close\r\n\r\n";
  return os.str();
}

std::string UrlPath(const std::string& uri) {
  // An absolute URI in the request line still names a path of ours.
  std::string path = uri;
  size_t scheme = path.find("://");
  if (scheme != std::string::npos) {
    size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  size_t q = path.find_first_of("?#");
  if (q != std::string::npos) path.resize(q);
  return path;
}

namespace {

std::string ContentTypeOf(const std::string& path) {
  auto ends = [&](const char* ext) {
    size_t n = std::strlen(ext);
    return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, ext) == 0;
  };
  if (ends(".xml")) return "text/xml; charset=\"utf-8\"";
  if (ends(".html") || ends(".htm")) return "text/html";
  if (ends(".txt")) return "text/plain";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  return "application/octet-stream";
}

std::string BodyResponse(int status, const std::string& type, const std::string& body, bool head) {
  std::ostringstream os;
  os << "HTTP/1.1 " << status << ' ' << StatusReason(status) << "\r\n"
     << "CONTENT-TYPE: " << type << "\r\n"
     << "CONTENT-LENGTH: " << body.size() << "\r\n"
     << "SERVER: " << ServerHeader() << "\r\n"
     << "DATE: " << HttpDate() << "\r\nCONNECTION: close\r\n\r\n";
  if (!head) os << body;
  return os.str();
}

// Serves a description document or a file of the web-server root.
std::string HandleGet(const HttpMessage& req) {
  bool head = req.method == "HEAD";
  std::string path = UrlPath(req.uri);
  Sdk& s = State();
  std::string webRoot;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& h : s.handles) {
      if (h.second->isDevice && h.second->description && h.second->descPath == path) {
        DOMString text = ixmlPrintDocument(h.second->description);
        std::string body = text ? text : "";
        ixmlFreeDOMString(text);
        return BodyResponse(200, "text/xml; charset=\"utf-8\"", body, head);
      }
    }
    webRoot = s.webRoot;
  }
  if (webRoot.empty()) return SimpleResponse(404);
  // Only plain paths below the root: no parent steps, no escapes by link.
  if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos ||
      path.find('\\') != std::string::npos || path.find('%') != std::string::npos) {
    return SimpleResponse(404);
  }
  char resolvedRoot[PATH_MAX];
  char resolved[PATH_MAX];
  std::string full = webRoot + path;
  if (!realpath(webRoot.c_str(), resolvedRoot) || !realpath(full.c_str(), resolved)) {
    return SimpleResponse(404);
  }
  size_t rootLen = std::strlen(resolvedRoot);
  if (std::strncmp(resolved, resolvedRoot, rootLen) != 0 ||
      (resolved[rootLen] != '/' && resolved[rootLen] != 0)) {
    return SimpleResponse(404);
  }
  struct stat st;
  if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return SimpleResponse(404);
  if (static_cast<unsigned long long>(st.st_size) > limits::kMaxFileBytes) return SimpleResponse(500);
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return SimpleResponse(404);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return BodyResponse(200, ContentTypeOf(path), body, head);
}

// Answers one request read from a peer; `status` tells how the reading
// ended (whole, malformed or too large). `response` is the answer as it
// goes out ("" when the security hook refused it), `after` what must run
// once it has been sent.
void ServeRequest(int fd, const sockaddr_in& peer, ReadStatus status, const std::string& raw,
                  HttpMessage& req, std::string& response, std::function<void()>& after) {
  HttpLimits limits;
  limits.maxBody = Config().maxContentLength;
  char peerText[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
  if (status == ReadStatus::kTooLarge) {
    Log(LOG_WARNING, "UPnP SDK: request from %s too large", peerText);
    response = SimpleResponse(413);
  } else if (status != ReadStatus::kOk) {
    Log(LOG_WARNING, "UPnP SDK: malformed request from %s", peerText);
    response = SimpleResponse(400);
  }
  if (response.empty()) {
    std::string checked = raw;
    if (!RunSecurityHook(UPNP_SECURITY_INCOMING_MESSAGE, checked)) {
      response = SimpleResponse(403);
    } else if (checked != raw && (ParseHttp(checked.data(), checked.size(), limits, req) != ReadStatus::kOk ||
                                  !req.isRequest)) {
      response = SimpleResponse(400);
    }
  }
  if (response.empty()) {
    if (req.method == "GET" || req.method == "HEAD") {
      response = HandleGet(req);
    } else if (req.method == "POST") {
      HandleSoapRequest(fd, req, peer, response);
    } else if (req.method == "SUBSCRIBE") {
      HandleSubscribe(req, response, after);
    } else if (req.method == "UNSUBSCRIBE") {
      HandleUnsubscribe(req, response);
    } else if (req.method == "NOTIFY") {
      HandleNotify(req, response, after);
    } else {
      response = SimpleResponse(501);
    }
  }
  if (!RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, response)) response.clear();
}

// Sends what the socket takes without waiting: the bytes sent, or -1 when
// the connection failed. With `more`, a short tail waits in the socket for
// what comes next (the end of the connection, or the rest from the loop).
ssize_t SendSome(int fd, const char* data, size_t len, bool more = false) {
  size_t sent = 0;
  while (sent < len) {
    ssize_t n = send(fd, data + sent, len - sent, MSG_NOSIGNAL | MSG_DONTWAIT | (more ? MSG_MORE : 0));
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      return -1;
    }
  }
  return static_cast<ssize_t>(sent);
}

void RunAfter(std::function<void()> after) {
  if (!after) return;
  // A job of its own: the loop thread must not run the device's callback.
  if (!State().pool.Submit(after, true)) after();
}

// ------------------------------------------------------------- event loop

// epoll keys of the loop's fixed sockets; items have keys from kFirstItem on.
constexpr uint64_t kWakeKey = 1;
constexpr uint64_t kListenKey = 2;
constexpr uint64_t kSsdpTag = uint64_t(1) << 62;
constexpr uint64_t kFirstItem = 16;

/// A request handed to a worker: the connection and what was read from it.
struct WholeRequest {
  int fd = -1;
  sockaddr_in peer{};
  ReadStatus status = ReadStatus::kOk;
  std::string raw;
  HttpMessage msg;

  /// The memory its bytes take while it waits: as read and its body.
  size_t Held() const { return raw.capacity() + msg.body.capacity(); }
};

/// A whole request waiting for a worker of its peer's share; its bytes
/// still count among those being read.
struct ParkedRequest {
  uint64_t id = 0;
  WholeRequest request;
};

/// What the loop knows of one peer address.
struct PeerState {
  int open = 0;                      // connections, whoever holds them
  int busy = 0;                      // requests on workers
  std::deque<ParkedRequest> parked;  // whole requests waiting for the peer's share, oldest first
};

class EventLoop {
 public:
  bool Prepare();
  void Run();
  bool Add(std::unique_ptr<LoopItem> item);
  void Wake(bool stateChanged);
  /// A connection of `addr` is closed, by whoever held it.
  void ConnectionClosed(uint32_t addr);
  /// A worker finished a request of `addr`, and `closed` its connection.
  void RequestDone(uint32_t addr, bool closed);
  /// One turn's take from the listening socket's queue.
  void Accept();
  /// What is charged to the read budget, all peers together.
  size_t Buffered();

 private:
  friend class ServerConnection;
  void ReadOnWorker(int fd, const sockaddr_in& peer, Deadline headerDeadline);
  void Dispatch(uint64_t key);
  void Submit(WholeRequest request);
  Deadline NextParkedDeadline();
  void DropExpiredParked(Deadline now);
  void Watch(uint64_t key, LoopItem& item, uint32_t before, Deadline beforeDeadline);
  void Remove(uint64_t key);
  void EndAll();
  void RegisterSsdp();
  /// Closes the oldest connection whose request is still being read, of
  /// any peer or, with `addr`, of that peer only; false when there is none.
  bool EvictOldestReader();
  bool EvictOldestReaderOf(uint32_t addr);
  /// Charges `bytes` held for a request of `addr` to the read budget; false,
  /// charging nothing (and logging it), when all requests together would
  /// pass the budget or `addr` its share of it.
  bool Charge(uint32_t addr, size_t bytes);
  /// Gives back what was charged for `addr`.
  void Release(uint32_t addr, size_t bytes);
  // Both with m_lock held; ChargeHeld charges whatever the budget.
  void ChargeHeld(uint32_t addr, size_t bytes);
  void ReleaseHeld(uint32_t addr, size_t bytes);

  // Loop thread only.
  int m_ep = -1;
  int m_spare = -1;  // given up for a moment when no descriptor is left
  std::unordered_map<uint64_t, std::unique_ptr<LoopItem>> m_items;
  std::set<std::pair<Deadline, uint64_t>> m_deadlines;
  uint64_t m_nextKey = kFirstItem;
  int m_maxOpen = limits::kMaxConnections;
  int m_share = 1;

  // Shared with the workers and other threads.
  std::mutex m_lock;
  bool m_running = false;
  std::vector<std::unique_ptr<LoopItem>> m_incoming;
  std::unordered_map<uint32_t, PeerState> m_peers;
  /// Every parked request, in the order parked, which is the order of
  /// their deadlines: when it is dropped unanswered, its peer and its id.
  std::deque<std::pair<Deadline, std::pair<uint32_t, uint64_t>>> m_parkOrder;
  uint64_t m_nextParked = 1;
  int m_open = 0;
  std::atomic<bool> m_stateChanged{false};
  /// Memory of requests being read, on the loop and on the workers that read
  /// a new connection first, and waiting for a worker: in all and by address.
  size_t m_buffered = 0;
  std::unordered_map<uint32_t, size_t> m_peerBuffered;
  /// The most m_buffered has been since the allocator last gave memory back.
  size_t m_trimMark = 0;
  RefusalLog m_refusals{std::chrono::seconds(limits::kRefusalLogSeconds), limits::kMaxRefusalLogPeers};
};

EventLoop& Loop() {
  static EventLoop* loop = new EventLoop();  // never destroyed, like the state
  return *loop;
}

uint32_t AddrOf(const sockaddr_in& a) { return a.sin_addr.s_addr; }

/// A connection of our server, read until its request is whole: first
/// where it was accepted or on a worker, then on the loop.
class ServerConnection : public LoopItem {
 public:
  ServerConnection(int socket, const sockaddr_in& from, Deadline headerDeadline)
      : peer(from), reader(MakeLimits(), HTTP_REQUEST) {
    fd = socket;
    events = EPOLLIN;
    deadline = headerDeadline;
  }
  ~ServerConnection() override {
    Loop().Release(AddrOf(peer), charged);
    if (fd >= 0) {
      CloseFd(fd);
      Loop().ConnectionClosed(AddrOf(peer));
    }
  }

  bool OnReady(uint32_t) override {
    char buf[8192];
    size_t taken = 0;
    while (taken < limits::kReadSlice) {
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0) return false;
      taken += static_cast<size_t>(n);
      status = reader.Feed(buf, static_cast<size_t>(n));
      // What the reader holds, not what came: the memory a half-sent body takes is what the
      // budget bounds.
      const size_t held = reader.HeldBytes();
      if (held > charged) {
        if (!Loop().Charge(AddrOf(peer), held - charged)) return false;
        charged = held;
      }
      if (status == ReadStatus::kMore) {
        if (reader.HeadersDone() && !bodyPhase) {
          bodyPhase = true;
          deadline = DeadlineIn(limits::kBodySeconds);
        }
        continue;
      }
      // Whole, refused or cut short: a peer that went away gets no answer.
      if (status != ReadStatus::kOk && status != ReadStatus::kBadMessage && status != ReadStatus::kTooLarge) {
        return false;
      }
      whole = true;
      events = 0;
      return true;
    }
    return true;
  }

  void OnEnd(bool) override {}

  /// The request and the connection for a worker; the item gives them up.
  /// A request that is refused is answered without its bytes, which go at
  /// once.
  WholeRequest Take() {
    WholeRequest r;
    r.fd = fd;
    r.peer = peer;
    r.status = status;
    if (status == ReadStatus::kOk) {
      r.msg = reader.Take(&r.raw);
    } else {
      reader.Discard();
    }
    Loop().Release(AddrOf(peer), charged);
    charged = 0;
    fd = -1;
    return r;
  }

  /// What this connection has charged to the read budget.
  size_t charged = 0;

  static HttpLimits MakeLimits() {
    HttpLimits l;
    l.maxBody = Config().maxContentLength;
    return l;
  }

  sockaddr_in peer;
  HttpReader reader;
  ReadStatus status = ReadStatus::kMore;
  bool bodyPhase = false;
  bool whole = false;  // read to the end, waiting for a worker
};

/// The rest of an answer that did not fit the socket buffer at once; with
/// `linger`, what the peer still sends after it is read and dropped for a
/// while, as closing on unread bytes resets the connection and the peer
/// may lose the answer (a refusal of a request it is still sending).
class ReplyWriter : public LoopItem {
 public:
  ReplyWriter(int socket, uint32_t from, std::string rest, std::function<void()> then, bool lingering)
      : addr(from), text(std::move(rest)), after(std::move(then)), linger(lingering) {
    fd = socket;
    events = EPOLLOUT;
    deadline = DeadlineIn(limits::kReplySeconds);
    if (text.empty()) StartLinger();
  }
  ~ReplyWriter() override {
    shutdown(fd, SHUT_WR);
    CloseFd(fd);
    Loop().ConnectionClosed(addr);
    RunAfter(std::move(after));
  }
  bool OnReady(uint32_t) override {
    if (events == EPOLLIN) {
      char buf[8192];
      for (int i = 0; i < 8; ++i) {
        ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        if (n <= 0) return false;
      }
      return true;
    }
    ssize_t n = SendSome(fd, text.data() + offset, text.size() - offset);
    if (n < 0) return false;
    offset += static_cast<size_t>(n);
    if (offset < text.size()) return true;
    if (!linger) return false;
    StartLinger();
    return true;
  }
  void OnEnd(bool) override {}

  uint32_t addr;
  std::string text;
  size_t offset = 0;
  std::function<void()> after;
  bool linger;

 private:
  void StartLinger() {
    shutdown(fd, SHUT_WR);
    events = EPOLLIN;
    deadline = DeadlineIn(limits::kLingerSeconds);
  }
};

// On a worker: answers one whole request and closes its connection, or
// hands the rest of the answer to the loop.
void RunRequest(WholeRequest& r) {
  std::string response;
  std::function<void()> after;
  ServeRequest(r.fd, r.peer, r.status, r.raw, r.msg, response, after);
  uint32_t addr = AddrOf(r.peer);
  // The answer leaves with the end of the connection, in one segment: the
  // peer wakes once for both, and this worker is not preempted in favour of
  // the peer before its share is given back. Every way on from here ends or
  // sends on the connection, which pushes what waits.
  ssize_t sent = SendSome(r.fd, response.data(), response.size(), true);
  bool linger = r.status != ReadStatus::kOk;
  if (sent >= 0 && (static_cast<size_t>(sent) < response.size() || linger)) {
    LoopAdd(std::make_unique<ReplyWriter>(r.fd, addr, response.substr(static_cast<size_t>(sent)),
                                          std::move(after), linger));
    Loop().RequestDone(addr, false);
    return;
  }
  // The connection leaves the peer's count before the peer can see its end:
  // a client that opens the next one as soon as it has read the answer must
  // not find the old one still counted against it. The request keeps its
  // worker until what runs after it is done.
  if (after) {
    Loop().ConnectionClosed(addr);
  } else {
    Loop().RequestDone(addr, true);
  }
  shutdown(r.fd, SHUT_WR);
  CloseFd(r.fd);
  if (after) {
    after();
    Loop().RequestDone(addr, false);
  }
}

bool EventLoop::Prepare() {
  Sdk& s = State();
  m_ep = epoll_create1(EPOLL_CLOEXEC);
  if (m_ep < 0) return false;
  m_spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeKey;
  epoll_ctl(m_ep, EPOLL_CTL_ADD, s.wakePipe[0], &ev);
  ev.data.u64 = kListenKey;
  epoll_ctl(m_ep, EPOLL_CTL_ADD, s.listenFd, &ev);
  RegisterSsdp();
  // Connections are capped below the file limit, whatever the constant says.
  rlimit files{};
  m_maxOpen = limits::kMaxConnections;
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    m_maxOpen = static_cast<int>(std::min<rlim_t>(m_maxOpen, std::max<rlim_t>(16, files.rlim_cur / 4)));
  }
  m_share = std::max(1, Config().maxThreads / limits::kPeerWorkerShareDivisor);
  // The workers of the last run are all joined: no count is in flight.
  std::lock_guard<std::mutex> g(m_lock);
  m_peers.clear();
  m_parkOrder.clear();
  m_buffered = 0;
  m_peerBuffered.clear();
  m_trimMark = 0;
  m_refusals.Clear();
  m_open = 0;
  m_running = true;
  return true;
}

void EventLoop::RegisterSsdp() {
  Sdk& s = State();
  std::vector<int> fds;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.ssdpSendFd >= 0) fds.push_back(s.ssdpSendFd);
    for (auto& p : s.ssdpPorts) {
      if (p.fd >= 0) fds.push_back(p.fd);
    }
  }
  for (int fd : fds) {
    // A socket closed by a restart left the set on its own; one kept by it
    // is still there (EEXIST).
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kSsdpTag | static_cast<uint32_t>(fd);
    epoll_ctl(m_ep, EPOLL_CTL_ADD, fd, &ev);
  }
}

bool EventLoop::Add(std::unique_ptr<LoopItem> item) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_running) {
      m_incoming.push_back(std::move(item));
      item.reset();
    }
  }
  if (item) {
    item->OnEnd(true);
    return false;
  }
  Wake(false);
  return true;
}

void EventLoop::Wake(bool stateChanged) {
  if (stateChanged) m_stateChanged = true;
  Sdk& s = State();
  if (s.wakePipe[1] >= 0) {
    char c = 1;
    ssize_t n = write(s.wakePipe[1], &c, 1);
    (void)n;
  }
}

bool EventLoop::Charge(uint32_t addr, size_t bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  const size_t own = m_peerBuffered.count(addr) != 0 ? m_peerBuffered[addr] : 0;
  const bool small = own + bytes <= limits::kSmallPeerBufferedBytes;
  const size_t cap =
      small ? limits::kMaxBufferedBytes : limits::kMaxBufferedBytes - limits::kReservedBufferedBytes;
  const bool overall = m_buffered + bytes > cap;
  if (!overall && own + bytes <= limits::kMaxBufferedBytesPerPeer) {
    ChargeHeld(addr, bytes);
    return true;
  }
  if (m_refusals.ShouldLog(addr, Clock::now())) {
    char text[INET_ADDRSTRLEN] = "?";
    in_addr in{};
    in.s_addr = addr;
    inet_ntop(AF_INET, &in, text, sizeof text);
    Log(LOG_WARNING, "UPnP SDK: a request from %s dropped: %s", text,
        overall ? "too many requests being read" : "the address's share of the read budget is taken");
  }
  return false;
}

void EventLoop::ChargeHeld(uint32_t addr, size_t bytes) {
  if (bytes == 0) return;
  m_buffered += bytes;
  m_peerBuffered[addr] += bytes;
  m_trimMark = std::max(m_trimMark, m_buffered);
}

void EventLoop::Release(uint32_t addr, size_t bytes) {
  if (bytes == 0) return;
  bool trim = false;
  {
    std::lock_guard<std::mutex> g(m_lock);
    ReleaseHeld(addr, bytes);
    if (m_trimMark >= limits::kTrimAfterBytes && m_buffered <= m_trimMark / 4) {
      m_trimMark = m_buffered;
      trim = true;
    }
  }
  // The blocks of the requests that left are free, but the allocator keeps
  // them resident in its arenas for the next ones, which may never come.
  if (trim) malloc_trim(0);
}

size_t EventLoop::Buffered() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_buffered;
}

void EventLoop::ReleaseHeld(uint32_t addr, size_t bytes) {
  m_buffered -= std::min(m_buffered, bytes);
  auto it = m_peerBuffered.find(addr);
  if (it == m_peerBuffered.end()) return;
  it->second -= std::min(it->second, bytes);
  if (it->second == 0) m_peerBuffered.erase(it);
}

void EventLoop::ConnectionClosed(uint32_t addr) {
  std::lock_guard<std::mutex> g(m_lock);
  --m_open;
  auto it = m_peers.find(addr);
  if (it == m_peers.end()) return;
  if (--it->second.open <= 0 && it->second.busy <= 0 && it->second.parked.empty()) m_peers.erase(it);
}

// The worker freed goes to the peer's oldest waiting request, from the
// thread that freed it: the loop is not woken for it.
void EventLoop::RequestDone(uint32_t addr, bool closed) {
  std::vector<WholeRequest> start;
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (closed) --m_open;
    auto it = m_peers.find(addr);
    if (it == m_peers.end()) return;
    PeerState& p = it->second;
    if (closed) --p.open;
    --p.busy;
    while (!p.parked.empty() && p.busy < m_share) {
      start.push_back(std::move(p.parked.front().request));
      p.parked.pop_front();
      ++p.busy;
    }
    if (start.empty() && p.parked.empty() && p.open <= 0 && p.busy <= 0) m_peers.erase(it);
  }
  for (WholeRequest& r : start) {
    Release(addr, r.Held());
    Submit(std::move(r));
  }
}

void EventLoop::Watch(uint64_t key, LoopItem& item, uint32_t before, Deadline beforeDeadline) {
  if (item.events != before) {
    epoll_event ev{};
    ev.events = item.events;
    ev.data.u64 = key;
    if (before == 0) {
      epoll_ctl(m_ep, EPOLL_CTL_ADD, item.fd, &ev);
    } else if (item.events == 0) {
      epoll_ctl(m_ep, EPOLL_CTL_DEL, item.fd, nullptr);
    } else {
      epoll_ctl(m_ep, EPOLL_CTL_MOD, item.fd, &ev);
    }
  }
  if (item.deadline != beforeDeadline) {
    m_deadlines.erase({beforeDeadline, key});
    m_deadlines.insert({item.deadline, key});
  }
}

void EventLoop::Remove(uint64_t key) {
  auto it = m_items.find(key);
  if (it == m_items.end()) return;
  // Out of the set before the socket closes, as the number may come back.
  if (it->second->fd >= 0) epoll_ctl(m_ep, EPOLL_CTL_DEL, it->second->fd, nullptr);
  m_deadlines.erase({it->second->deadline, key});
  std::unique_ptr<LoopItem> item = std::move(it->second);
  m_items.erase(it);
  item.reset();
}

namespace {

bool EvictFirstReader(std::set<std::pair<Deadline, uint64_t>>& deadlines,
                      std::unordered_map<uint64_t, std::unique_ptr<LoopItem>>& items,
                      const std::function<bool(const ServerConnection&)>& wanted,
                      const std::function<void(uint64_t)>& remove) {
  // The earliest deadline is the oldest connection still in its header.
  for (auto& d : deadlines) {
    auto it = items.find(d.second);
    auto* conn = it == items.end() ? nullptr : dynamic_cast<ServerConnection*>(it->second.get());
    if (conn && !conn->whole && wanted(*conn)) {
      remove(d.second);
      return true;
    }
  }
  return false;
}

}  // namespace

bool EventLoop::EvictOldestReader() {
  return EvictFirstReader(
      m_deadlines, m_items, [](const ServerConnection&) { return true; },
      [this](uint64_t key) { Remove(key); });
}

bool EventLoop::EvictOldestReaderOf(uint32_t addr) {
  return EvictFirstReader(
      m_deadlines, m_items, [addr](const ServerConnection& c) { return AddrOf(c.peer) == addr; },
      [this](uint64_t key) { Remove(key); });
}

void EventLoop::Accept() {
  Sdk& s = State();
  // A burst of connections is taken in slices so the others get their turn.
  // Refusing one costs next to nothing, and what is not refused stays in the
  // kernel's queue: a flood of an address at its bound would fill it, and
  // the kernel would drop the connections of everybody else (a second's
  // wait for their retry). So refusals have a slice as long as the queue.
  int admitted = 0;
  int refused = 0;
  while (admitted < limits::kAcceptSlice && refused < limits::kListenBacklog) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    int fd = accept4(s.listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) {
        ++refused;
        continue;
      }
      if (errno == EMFILE || errno == ENFILE) {
        // No descriptor left: make room by the oldest unfinished request,
        // else refuse the connection through the spare descriptor (left in
        // the backlog it would wake the loop at once, again and again).
        if (EvictOldestReader()) continue;
        if (m_spare < 0) return;
        CloseFd(m_spare);
        CloseFd(accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC));
        m_spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ++refused;
        continue;
      }
      return;
    }
    const Deadline headerDeadline = DeadlineIn(limits::kHeaderSeconds);
    uint32_t addr = AddrOf(peer);
    bool peerFull;
    bool counted = false;
    bool onWorker = false;
    // Under m_lock: the connection counts for its peer, and takes a worker of
    // the peer's share for its first read when one is free and none of the
    // peer's requests waits for one.
    auto count = [&] {
      PeerState& p = m_peers[addr];
      ++p.open;
      ++m_open;
      if (p.busy < m_share && p.parked.empty()) {
        ++p.busy;
        onWorker = true;
      }
    };
    {
      std::lock_guard<std::mutex> g(m_lock);
      auto it = m_peers.find(addr);
      peerFull = it != m_peers.end() && it->second.open >= limits::kMaxConnectionsPerPeer;
      if (!peerFull && m_open < m_maxOpen) {
        count();
        counted = true;
      }
    }
    if (!counted) {
      // Its address has all it may have, or all connections are taken. A
      // peer at its bound gives up its own oldest request still being read:
      // connections it leaves idle or half-sent must not shut out its next
      // request. Those it has sent whole keep their place.
      if (!(peerFull ? EvictOldestReaderOf(addr) : EvictOldestReader())) {
        CloseFd(fd);
        ++refused;
        continue;
      }
      std::lock_guard<std::mutex> g(m_lock);
      count();
    }
    // A full peer's connection that took the place of its own costs the turn what a refusal does:
    // a flood of one address stays within the turn's refusals and takes nothing of the slice the
    // other addresses are admitted in.
    if (peerFull)
      ++refused;
    else
      ++admitted;
    if (onWorker) {
      ReadOnWorker(fd, peer, headerDeadline);
      continue;
    }
    uint64_t key = m_nextKey++;
    auto conn = std::make_unique<ServerConnection>(fd, peer, headerDeadline);
    ServerConnection& item = *conn;
    m_items[key] = std::move(conn);
    // A peer on the LAN has usually sent its whole request by now: read it
    // before watching the socket, which then often needs no watching at all.
    if (!item.OnReady(EPOLLIN)) {
      Remove(key);
      continue;
    }
    Watch(key, item, 0, Deadline::max());
    if (item.whole) Dispatch(key);
  }
}

// A new connection whose peer's share had a worker free: the worker reads
// it, and when the request is whole, answers it there. The request's bytes
// are allocated, parsed and freed on one thread, and the loop only accepts.
// A request that is not all there yet comes back to the loop to be read to
// its end without holding the worker.
void EventLoop::ReadOnWorker(int fd, const sockaddr_in& peer, Deadline headerDeadline) {
  bool queued = State().pool.Submit([fd, addr = peer.sin_addr.s_addr, port = peer.sin_port, headerDeadline] {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = addr;
    from.sin_port = port;
    auto conn = std::make_unique<ServerConnection>(fd, from, headerDeadline);
    const bool keep = conn->OnReady(EPOLLIN);
    if (keep && conn->whole) {
      WholeRequest r = conn->Take();
      conn.reset();
      RunRequest(r);
      return;
    }
    if (keep) {
      LoopAdd(std::move(conn));
    } else {
      conn.reset();  // the peer went away or sent too much: closed
    }
    Loop().RequestDone(addr, false);
  });
  if (!queued) {
    // Every worker busy and the queue full: shed the connection.
    CloseFd(fd);
    RequestDone(AddrOf(peer), true);
  }
}

void EventLoop::Submit(WholeRequest request) {
  uint32_t addr = AddrOf(request.peer);
  auto job = std::make_shared<WholeRequest>(std::move(request));
  if (!State().pool.Submit([job] { RunRequest(*job); })) {
    // Every worker busy and the queue full: shed the connection.
    CloseFd(job->fd);
    RequestDone(addr, true);
  }
}

// A whole request goes to a worker when its peer has a free share and none
// of its requests waits already, else it waits, not watched, behind them
// until one of the peer's requests is done (RequestDone) or its time is up.
void EventLoop::Dispatch(uint64_t key) {
  auto* conn = static_cast<ServerConnection*>(m_items[key].get());
  uint32_t addr = AddrOf(conn->peer);
  WholeRequest r = conn->Take();
  Remove(key);
  {
    std::lock_guard<std::mutex> g(m_lock);
    PeerState& p = m_peers[addr];
    if (p.busy >= m_share || !p.parked.empty()) {
      const uint64_t id = m_nextParked++;
      ChargeHeld(addr, r.Held());
      p.parked.push_back(ParkedRequest{id, std::move(r)});
      m_parkOrder.emplace_back(DeadlineIn(limits::kWorkerWaitSeconds), std::make_pair(addr, id));
      return;
    }
    ++p.busy;
  }
  Submit(std::move(r));
}

Deadline EventLoop::NextParkedDeadline() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_parkOrder.empty() ? Deadline::max() : m_parkOrder.front().first;
}

// Waiting requests past their time are closed unanswered.
void EventLoop::DropExpiredParked(Deadline now) {
  std::vector<WholeRequest> dropped;
  {
    std::lock_guard<std::mutex> g(m_lock);
    while (!m_parkOrder.empty() && m_parkOrder.front().first <= now) {
      const uint32_t addr = m_parkOrder.front().second.first;
      const uint64_t id = m_parkOrder.front().second.second;
      m_parkOrder.pop_front();
      // A peer's requests wait in the order they were parked, so the one
      // due is at the front of its queue, unless it has started already.
      auto it = m_peers.find(addr);
      if (it == m_peers.end() || it->second.parked.empty() || it->second.parked.front().id != id) continue;
      dropped.push_back(std::move(it->second.parked.front().request));
      it->second.parked.pop_front();
    }
  }
  for (WholeRequest& r : dropped) {
    Release(AddrOf(r.peer), r.Held());
    CloseFd(r.fd);
    ConnectionClosed(AddrOf(r.peer));
  }
}

void EventLoop::EndAll() {
  DropExpiredParked(Deadline::max());
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_running = false;
    for (auto& item : m_incoming) {
      uint64_t key = m_nextKey++;
      m_items[key] = std::move(item);
    }
    m_incoming.clear();
  }
  std::vector<uint64_t> keys;
  for (auto& i : m_items) keys.push_back(i.first);
  for (uint64_t key : keys) {
    m_items[key]->OnEnd(true);
    Remove(key);
  }
  CloseFd(m_ep);
  m_ep = -1;
  CloseFd(m_spare);
  m_spare = -1;
}

void EventLoop::Run() {
  Sdk& s = State();
  std::vector<epoll_event> events(256);
  for (;;) {
    int timeout = 1000;
    Deadline next = NextParkedDeadline();
    if (!m_deadlines.empty()) next = std::min(next, m_deadlines.begin()->first);
    if (next != Deadline::max()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
      timeout = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(timeout, left.count() + 1)));
    }
    int n = epoll_wait(m_ep, events.data(), static_cast<int>(events.size()), timeout);
    if (n < 0 && errno != EINTR) {
      // Nothing is served from here on; the clients must hear of it.
      // epoll's errors are known codes, whose texts glibc returns from a constant table.
      // NOLINTNEXTLINE(concurrency-mt-unsafe)
      Log(LOG_ERR, "UPnP SDK: the server stopped: %s", std::strerror(errno));
      ReportError(UPNP_E_SOCKET_ERROR, __LINE__, __FILE__);
      break;
    }
    bool woken = false;
    for (int i = 0; i < n; ++i) {
      uint64_t key = events[i].data.u64;
      if (key == kWakeKey) {
        woken = true;
      } else if (key == kListenKey) {
        Accept();
      } else if (key & kSsdpTag) {
        SsdpReceive(static_cast<int>(key & 0xffffffffu));
      } else {
        auto it = m_items.find(key);
        if (it == m_items.end()) continue;
        LoopItem& item = *it->second;
        uint32_t before = item.events;
        Deadline beforeDeadline = item.deadline;
        if (!item.OnReady(events[i].events)) {
          Remove(key);
          continue;
        }
        Watch(key, item, before, beforeDeadline);
        auto* conn = dynamic_cast<ServerConnection*>(&item);
        if (conn && conn->whole) Dispatch(key);
      }
    }
    if (woken) {
      char c[64];
      while (read(s.wakePipe[0], c, sizeof c) > 0) {
      }
      if (m_stateChanged.exchange(false)) {
        {
          std::lock_guard<std::recursive_mutex> g(s.lock);
          if (!s.running) break;
        }
        RegisterSsdp();
      }
      std::vector<std::unique_ptr<LoopItem>> incoming;
      {
        std::lock_guard<std::mutex> g(m_lock);
        incoming.swap(m_incoming);
      }
      for (auto& item : incoming) {
        uint64_t key = m_nextKey++;
        LoopItem& ref = *item;
        m_items[key] = std::move(item);
        Watch(key, ref, 0, Deadline::max());
      }
    }
    // Items and waiting requests past their deadline end.
    auto now = Clock::now();
    DropExpiredParked(now);
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
      uint64_t key = m_deadlines.begin()->second;
      auto it = m_items.find(key);
      if (it == m_items.end()) {
        m_deadlines.erase(m_deadlines.begin());
        continue;
      }
      it->second->OnEnd(false);
      Remove(key);
    }
  }
  EndAll();
}

void ListenerThread() { Loop().Run(); }

}  // namespace

void ServeConnection(int fd, sockaddr_in peer) {
  HttpLimits limits;
  limits.maxBody = Config().maxContentLength;
  std::string raw;
  HttpMessage req;
  ReadStatus st =
      ReadHttp(fd, DeadlineIn(limits::kHeaderSeconds + limits::kBodySeconds), limits, false, false, raw, req);
  if (st != ReadStatus::kOk && st != ReadStatus::kBadMessage && st != ReadStatus::kTooLarge) {
    // A peer that went silent or away gets no answer.
    CloseFd(fd);
    return;
  }
  std::string response;
  std::function<void()> after;
  ServeRequest(fd, peer, st, raw, req, response, after);
  SendAll(fd, response.data(), response.size(), DeadlineIn(limits::kReplySeconds));
  shutdown(fd, SHUT_WR);
  CloseFd(fd);
  if (after) after();
}

int PrepareListener() { return Loop().Prepare() ? 0 : UPNP_E_OUTOF_SOCKET; }

void StartListener() { State().listener = std::thread(ListenerThread); }

void AcceptTurn() { Loop().Accept(); }

size_t BufferedBytes() { return Loop().Buffered(); }

bool LoopAdd(std::unique_ptr<LoopItem> item) { return Loop().Add(std::move(item)); }

int OpenListener(const std::string& ip, uint16_t wanted, uint16_t& bound) {
  for (uint32_t port = wanted ? wanted : 49152; port <= 65535; ++port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return UPNP_E_OUTOF_SOCKET;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      if (listen(fd, limits::kListenBacklog) == 0) {
        bound = static_cast<uint16_t>(port);
        return fd;
      }
      // Another process bound the same port at the same moment and listened
      // first (both sockets reuse addresses): take the next port.
      int err = errno;
      close(fd);
      if (wanted || err != EADDRINUSE) return UPNP_E_LISTEN;
      continue;
    }
    int err = errno;
    close(fd);
    if (wanted || err != EADDRINUSE) return UPNP_E_SOCKET_BIND;
  }
  return UPNP_E_SOCKET_BIND;
}

void WakeListener() { Loop().Wake(true); }

}  // namespace upnpsdk
