// HttpServer.cpp: the listener thread and the HTTP server of descriptions, files, control and events.
#include "HttpServer.h"

#include "Control.h"
#include "Eventing.h"
#include "HttpMessage.h"
#include "Net.h"
#include "SdkLog.h"
#include "SdkState.h"
#include "SecurityHook.h"
#include "Ssdp.h"

#include <arpa/inet.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

namespace upnpsdk {

std::string ServerHeader() {
  static const std::string text = [] {
    utsname u;
    std::string os = "Linux/1.0";
    if (uname(&u) == 0) os = std::string(u.sysname) + "/" + u.release;
    return os + " UPnP/1.0 Zentorr/1.0";
  }();
  return text;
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

constexpr int kServerReadSeconds = 10;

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
  if (static_cast<unsigned long long>(st.st_size) > 64ull * 1024 * 1024) return SimpleResponse(500);
  std::ifstream in(resolved, std::ios::binary);
  if (!in) return SimpleResponse(404);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return BodyResponse(200, ContentTypeOf(path), body, head);
}

}  // namespace

void ServeConnection(int fd, sockaddr_in peer) {
  HttpLimits limits;
  limits.maxBody = Config().maxContentLength;
  std::string raw;
  HttpMessage req;
  Deadline deadline = DeadlineIn(kServerReadSeconds);
  ReadStatus st = ReadHttp(fd, deadline, limits, false, false, raw, req);
  std::string response;
  std::function<void()> after;
  char peerText[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &peer.sin_addr, peerText, sizeof peerText);
  switch (st) {
    case ReadStatus::kOk:
      break;
    case ReadStatus::kTooLarge:
      Log(LOG_WARNING, "UPnP SDK: request from %s too large", peerText);
      response = SimpleResponse(413);
      break;
    case ReadStatus::kBadMessage:
      Log(LOG_WARNING, "UPnP SDK: malformed request from %s", peerText);
      response = SimpleResponse(400);
      break;
    default:
      // A peer that went silent or away gets no answer.
      CloseFd(fd);
      return;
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
  if (RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, response)) {
    SendAll(fd, response.data(), response.size(), DeadlineIn(kServerReadSeconds));
  }
  shutdown(fd, SHUT_WR);
  CloseFd(fd);
  if (after) after();
}

void ListenerLoop() {
  Sdk& s = State();
  for (;;) {
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      fds.push_back({s.wakePipe[0], POLLIN, 0});
      fds.push_back({s.listenFd, POLLIN, 0});
      if (s.ssdpSendFd >= 0) fds.push_back({s.ssdpSendFd, POLLIN, 0});
      for (auto& p : s.ssdpPorts) {
        if (p.fd >= 0) fds.push_back({p.fd, POLLIN, 0});
      }
    }
    int pr = poll(fds.data(), fds.size(), 1000);
    if (pr < 0 && errno != EINTR) {
      // Nothing is served from here on; the clients must hear of it.
      // poll's errors are known codes, whose texts glibc returns from a constant table.
      // NOLINTNEXTLINE(concurrency-mt-unsafe)
      Log(LOG_ERR, "UPnP SDK: the server stopped: %s", std::strerror(errno));
      ReportError(UPNP_E_SOCKET_ERROR, __LINE__, __FILE__);
      break;
    }
    if (pr <= 0) continue;
    if (fds[0].revents) {
      char c[16];
      ssize_t n = read(s.wakePipe[0], c, sizeof c);
      (void)n;
      std::lock_guard<std::recursive_mutex> g(s.lock);
      if (!s.running) break;
      continue;  // the socket set changed
    }
    if (fds[1].revents & POLLIN) {
      sockaddr_in peer;
      socklen_t len = sizeof peer;
      int cfd = accept4(s.listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (cfd >= 0) {
        if (!s.pool.Submit([cfd, peer] { ServeConnection(cfd, peer); })) {
          // Every worker busy and the queue full: shed the connection.
          CloseFd(cfd);
        }
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents & POLLIN) SsdpReceive(fds[i].fd);
    }
  }
}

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
      if (listen(fd, 128) == 0) {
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

void WakeListener() {
  Sdk& s = State();
  if (s.wakePipe[1] >= 0) {
    char c = 1;
    ssize_t n = write(s.wakePipe[1], &c, 1);
    (void)n;
  }
}

}  // namespace upnpsdk
