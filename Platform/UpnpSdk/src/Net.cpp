// Net.cpp: URLs and socket helpers of the SDK layer, every wait bounded by a deadline.
#include "Net.h"

#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace upnpsdk {

bool ParseUrl(const char* url, Url& out) {
  if (!url) return false;
  std::string text(url);
  size_t sep = text.find("://");
  if (sep == std::string::npos || sep == 0) return false;
  out = Url();
  for (size_t i = 0; i < sep; ++i)
    out.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  if (out.scheme != "http" && out.scheme != "httpu" && out.scheme != "httpmu") return false;
  size_t hostStart = sep + 3;
  size_t pathStart = text.find('/', hostStart);
  out.hostPort =
      text.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  out.path = pathStart == std::string::npos ? "/" : text.substr(pathStart);
  if (out.hostPort.empty()) return false;
  for (char c : text) {
    // Control characters and blanks would split the request line or a header.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  }
  size_t colon = out.hostPort.rfind(':');
  if (colon != std::string::npos && out.hostPort.find(']') == std::string::npos) {
    out.host = out.hostPort.substr(0, colon);
    std::string portText = out.hostPort.substr(colon + 1);
    if (portText.empty() || portText.size() > 5) return false;
    unsigned long p = 0;
    for (char c : portText) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      p = p * 10 + static_cast<unsigned long>(c - '0');
    }
    if (p == 0 || p > 65535) return false;
    out.port = static_cast<uint16_t>(p);
  } else {
    out.host = out.hostPort;
    out.port = 80;
  }
  return !out.host.empty();
}

bool ResolveIpv4(const std::string& host, uint16_t port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1) return true;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
  out.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
  freeaddrinfo(res);
  return true;
}

namespace {

// Network order; 0: the kernel chooses. Read on every connection, without the state's lock.
std::atomic<uint32_t> g_loopbackSource{0};

bool IsLoopback(in_addr_t networkOrder) { return (ntohl(networkOrder) >> 24) == 127; }

int MillisLeft(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

void SetSourceAddress(const std::string& ip) {
  in_addr address{};
  // Only loopback needs it: elsewhere the route picks the device's own address, and binding could
  // send a multi-homed host's connection out of the wrong interface.
  const bool own = inet_pton(AF_INET, ip.c_str(), &address) == 1 && IsLoopback(address.s_addr) &&
                   address.s_addr != htonl(INADDR_LOOPBACK);
  g_loopbackSource.store(own ? address.s_addr : 0);
}

int OpenTcpSocket(const sockaddr_in& to) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return UPNP_E_OUTOF_SOCKET;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const uint32_t source = g_loopbackSource.load();
  if (source != 0 && IsLoopback(to.sin_addr.s_addr)) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = source;
    // The port is chosen at the connection, per peer, not reserved for every peer here.
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
      close(fd);
      return UPNP_E_SOCKET_BIND;
    }
  }
  return fd;
}

int ConnectTcp(const sockaddr_in& to, Deadline deadline, const Cancel& cancel) {
  int fd = OpenTcpSocket(to);
  if (fd < 0) return fd;
  int r = connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (r == 0) return fd;
  if (errno != EINPROGRESS) {
    close(fd);
    return UPNP_E_SOCKET_CONNECT;
  }
  for (;;) {
    int ms = MillisLeft(deadline);
    if (ms == 0) {
      close(fd);
      return UPNP_E_TIMEDOUT;
    }
    if (cancel.Asked()) {
      close(fd);
      return UPNP_E_CANCELED;
    }
    if (cancel.fn != nullptr && ms > kCancelPollMs) ms = kCancelPollMs;
    pollfd pfd{fd, POLLOUT, 0};
    int pr = poll(&pfd, 1, ms);
    if (pr < 0 && errno == EINTR) continue;
    if (pr == 0 && cancel.fn != nullptr) continue;
    if (pr <= 0) {
      close(fd);
      return pr == 0 ? UPNP_E_TIMEDOUT : UPNP_E_SOCKET_CONNECT;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      close(fd);
      return UPNP_E_SOCKET_CONNECT;
    }
    return fd;
  }
}

int SendAll(int fd, const char* data, size_t len, Deadline deadline) {
  size_t sent = 0;
  while (sent < len) {
    ssize_t n = send(fd, data + sent, len - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return UPNP_E_SOCKET_WRITE;
    int ms = MillisLeft(deadline);
    if (ms == 0) return UPNP_E_TIMEDOUT;
    pollfd pfd{fd, POLLOUT, 0};
    int pr = poll(&pfd, 1, ms);
    if (pr < 0 && errno != EINTR) return UPNP_E_SOCKET_WRITE;
    if (pr == 0) return UPNP_E_TIMEDOUT;
  }
  return 0;
}

void CloseFd(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace upnpsdk
