// SocketUtil.cpp: IPv4 socket helpers: UDP, multicast and TCP sockets, time-outs, addresses and URLs.
#include "System/SocketUtil.h"

#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<int> SocketUtil::ip_count(0);

namespace {

constexpr const char* kSrc = "Source/SocketUtil";
constexpr const char* kMsgGen = "System/MsgSystemGen";

// Throw points of the socket failures; peers and support tools know them.
constexpr unsigned kLineListenerSocket = 50;
constexpr unsigned kLineListenerReuse = 57;
constexpr unsigned kLineListenerBind = 69;
constexpr unsigned kLineListenerJoin = 91;
constexpr unsigned kLineListenerBroadcast = 102;
constexpr unsigned kLineWriterSocket = 136;
constexpr unsigned kLineWriterInterface = 145;
constexpr unsigned kLineWriterTtl = 154;
constexpr unsigned kLineUdpSocket = 186;
constexpr unsigned kLineUdpBind = 199;
constexpr unsigned kLineTcpSocket = 220;
constexpr unsigned kLineTcpBind = 232;
constexpr unsigned kLineTcpNonBlocking = 241;
constexpr unsigned kLineConnectStatus = 398;
constexpr unsigned kLineConnectRefused = 403;
constexpr unsigned kLineConnectTimeout = 413;
constexpr unsigned kLineConnectWait = 419;
constexpr unsigned kLineConnect = 428;
constexpr unsigned kLineConnectOther = 440;

template <RK_UINT32 Msg>
[[noreturn]] void ThrowErrno(int error, unsigned line) {
  const std::string text = ZENTORR::ToStdStr(error);
  RkThrow<Msg>(ZT_RESULT::kFailed, kMsgGen, line, kSrc, text.c_str());
}

// Whole seconds as a poll time-out; very long waits are capped, not wrapped.
int Millis(unsigned int seconds) {
  return seconds > static_cast<unsigned int>(INT_MAX / 1000) ? INT_MAX : static_cast<int>(seconds * 1000);
}

// poll instead of select: a descriptor above 1023 would overflow an fd_set.
int WaitFor(int fd, short events, unsigned int seconds) {
  struct pollfd p;
  p.fd = fd;
  p.events = events;
  p.revents = 0;
  const int r = poll(&p, 1, Millis(seconds));
  if (r > 0 && (p.revents & POLLNVAL)) {
    errno = EBADF;
    return -1;
  }
  return r;
}

sockaddr_in AnyAddress(unsigned short port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  return address;
}

void CloseFd(int* socket) {
  close(*socket);
  *socket = -1;
}

void ShutCloseFd(int* socket) {
  shutdown(*socket, SHUT_RDWR);
  CloseFd(socket);
}

}  // namespace

unsigned int SocketUtil::HostToNet(unsigned int value) { return htonl(value); }

unsigned int SocketUtil::NetToHost(unsigned int value) { return ntohl(value); }

unsigned int SocketUtil::IpAddressLong(const std::string& text) {
  return static_cast<unsigned int>(inet_addr(text.c_str()));
}

std::string SocketUtil::IpAddressStr(unsigned int address) {
  try {
    in_addr a;
    a.s_addr = address;
    char buffer[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &a, buffer, sizeof(buffer)) == nullptr) return std::string();
    return std::string(buffer);
  } catch (...) {
    return std::string();
  }
}

int SocketUtil::IsMulticast(unsigned int hostOrderAddress) {
  return (hostOrderAddress & 0xF0000000u) == 0xE0000000u ? 1 : 0;
}

int SocketUtil::IsMulticast(const char* text) {
  try {
    if (text == nullptr) return 0;
    return IsMulticast(NetToHost(IpAddressLong(text)));
  } catch (...) {
    return 0;
  }
}

void SocketUtil::ParseIPAddr(const std::string& text, std::string& address, IP_PORT& port) {
  if (text.empty()) return;
  const std::string::size_type colon = text.find(':');
  if (colon == std::string::npos) {
    address = text;
  } else {
    address = text.substr(0, colon);
    if (colon + 1 < text.size()) port = CRkStrToNum::Uint16(text.substr(colon + 1), nullptr);
  }
  if (IpAddressLong(address) == 0xFFFFFFFFu) address.clear();
}

void SocketUtil::ParseURL(const std::string& url, std::string& host, std::string& port, std::string& path) {
  const std::string::size_type slashes = url.find("//");
  if (slashes == std::string::npos) return;
  const std::string::size_type hostAt = slashes + 2;
  const std::string::size_type colon = url.find(':', hostAt);
  if (colon == std::string::npos) return;
  const std::string newHost = url.substr(hostAt, colon - hostAt);
  if (newHost.size() >= 20) return;
  std::string newPort;
  for (std::string::size_type i = colon + 1; i < url.size() && newPort.size() < 5; ++i) {
    if (url[i] < '0' || url[i] > '9') break;
    newPort += url[i];
  }
  const std::string::size_type slash = url.find('/', colon);
  const std::string newPath = slash == std::string::npos ? std::string() : url.substr(slash);
  host = newHost;
  port = newPort;
  path = newPath;
}

unsigned int SocketUtil::CreateUniqueMulticast(const char* address, std::string& group) {
  try {
    if (address == nullptr) return 0;
    std::string parts[4];
    int part = 0;
    for (const char* c = address; *c != '\0'; ++c) {
      if (*c == '.') {
        if (++part == 4) break;
        continue;
      }
      parts[part] += *c;
    }
    const long long n = ip_count.fetch_add(1) + 1;
    const long long a = std::strtol(parts[0].c_str(), nullptr, 10);
    long long b = std::strtol(parts[1].c_str(), nullptr, 10);
    const long long m = n % 60;
    if (m >= 15 && m <= 29) b ^= 0x80;
    if (m >= 30 && m <= 44) b ^= 0x40;
    if (m >= 45 && m <= 59) b ^= 0xC4;
    const std::string made =
        ZENTORR::ToStdStr((a + n) % 15 + 225) + "." + ZENTORR::ToStdStr(b) + "." + parts[2] + "." + parts[3];
    const unsigned int result = static_cast<unsigned int>(inet_addr(made.c_str()));
    group = made;
    return result;
  } catch (...) {
    return 0;
  }
}

SocketUtil::IP_PORT SocketUtil::GetFreePort(IP_PORT start, unsigned int range, int even) {
  int fd = -1;
  try {
    unsigned int offset = 0;
    if (range > 10) {
      srand(static_cast<unsigned int>(time(nullptr) * getpid()));
      const unsigned int r = static_cast<unsigned int>(10.0 * rand() / 2147483648.0);
      offset = range / (r + 1) - 1;
    }
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    const unsigned int first = start;
    const unsigned int last = first + range;
    unsigned int step = 1;
    unsigned int port = first + offset;
    if (even) {
      step = 2;
      if (port % 2 != 0) ++port;
    }
    bool wrapped = false;
    // Ports beyond 65535 do not exist: stop there rather than wrap to a
    // port outside the range.
    while (port <= 65535) {
      sockaddr_in address = AnyAddress(static_cast<unsigned short>(port));
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        close(fd);
        return static_cast<IP_PORT>(port);
      }
      if (offset == 0 || wrapped) {
        if (port >= (wrapped ? first + offset : last)) break;
        port += step;
      } else if (port >= last) {
        wrapped = true;
        port = (even && first % 2 != 0) ? first + 1 : first;
      } else {
        port += step;
      }
    }
    close(fd);
    return 0;
  } catch (...) {
    if (fd >= 0) close(fd);
    return 0;
  }
}

int SocketUtil::GetLastError() { return errno; }

void SocketUtil::OpenUDPSocket(int* socket, IP_PORT port) {
  CloseSocket(socket);
  *socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (*socket < 0) {
    const int error = errno;
    *socket = -1;
    ThrowErrno<0x13007556>(error, kLineUdpSocket);
  }
  sockaddr_in address = AnyAddress(port);
  if (bind(*socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    CloseFd(socket);
    ThrowErrno<0x13007555>(error, kLineUdpBind);
  }
}

void SocketUtil::OpenMulticastWriter(int* socket, const std::string& interfaceAddress) {
  CloseSocket(socket);
  *socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (*socket < 0) {
    const int error = errno;
    *socket = -1;
    ThrowErrno<0x13007556>(error, kLineWriterSocket);
  }
  in_addr interface;
  interface.s_addr = inet_addr(interfaceAddress.c_str());
  if (setsockopt(*socket, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof(interface)) != 0) {
    const int error = errno;
    CloseFd(socket);
    ThrowErrno<0x13007556>(error, kLineWriterInterface);
  }
  const unsigned char ttl = 4;
  if (setsockopt(*socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl)) != 0) {
    const int error = errno;
    CloseFd(socket);
    ThrowErrno<0x13007556>(error, kLineWriterTtl);
  }
}

void SocketUtil::OpenMulticastListener(int* socket, const std::string& group, IP_PORT port) {
  *socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (*socket < 0) {
    const int error = errno;
    *socket = -1;
    ThrowErrno<0x13007556>(error, kLineListenerSocket);
  }
  const int on = 1;
  if (setsockopt(*socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
    ThrowErrno<0x13007556>(errno, kLineListenerReuse);
  }
  sockaddr_in address = AnyAddress(port);
  if (bind(*socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    ShutCloseFd(socket);
    ThrowErrno<0x13007555>(error, kLineListenerBind);
  }
  ip_mreq membership = {};
  membership.imr_multiaddr.s_addr = inet_addr(group.c_str());
  membership.imr_interface.s_addr = 0;
  if (setsockopt(*socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0) {
    const int error = errno;
    ShutCloseFd(socket);
    ThrowErrno<0x13007556>(error, kLineListenerJoin);
  }
  const unsigned char ttl = 4;
  (void)setsockopt(*socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl));
  if (setsockopt(*socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0) {
    const int error = errno;
    ShutCloseFd(socket);
    ThrowErrno<0x13007556>(error, kLineListenerBroadcast);
  }
}

void SocketUtil::OpenTCPClient(int* socket) {
  *socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (*socket < 0) {
    const int error = errno;
    *socket = -1;
    ThrowErrno<0x13007556>(error, kLineTcpSocket);
  }
  sockaddr_in address = AnyAddress(0);
  if (bind(*socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    CloseFd(socket);
    ThrowErrno<0x13007555>(error, kLineTcpBind);
  }
  int nonBlocking = 1;
  if (ioctl(*socket, FIONBIO, &nonBlocking) != 0) {
    const int error = errno;
    CloseFd(socket);
    ThrowErrno<0x130075E4>(error, kLineTcpNonBlocking);
  }
}

int SocketUtil::Connect(int* socket, const std::string& address, IP_PORT port, unsigned int seconds) {
  try {
    sockaddr_in peer = {};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = inet_addr(address.c_str());
    peer.sin_port = htons(port);
    if (connect(*socket, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == 0) return 0;
    const int error = errno;
    if (error != EINPROGRESS) ThrowErrno<0x13007554>(error, kLineConnect);
    const int ready = WaitFor(*socket, POLLOUT, seconds);
    if (ready > 0) {
      int soError = 0;
      socklen_t length = sizeof(soError);
      if (getsockopt(*socket, SOL_SOCKET, SO_ERROR, &soError, &length) != 0)
        ThrowErrno<0x13007554>(errno, kLineConnectStatus);
      if (soError != 0) ThrowErrno<0x13007554>(soError, kLineConnectRefused);
      return 0;
    }
    if (ready == 0) ThrowErrno<0x13007554>(ETIMEDOUT, kLineConnectTimeout);
    ThrowErrno<0x13007554>(errno, kLineConnectWait);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(kLineConnectOther, kSrc);
  }
}

void SocketUtil::CloseSocket(int* socket) {
  if (socket == nullptr || *socket == -1) return;
  linger off = {};
  off.l_onoff = 0;
  off.l_linger = 0;
  setsockopt(*socket, SOL_SOCKET, SO_LINGER, &off, sizeof(off));
  CloseFd(socket);
}

int SocketUtil::WaitForRead(int* socket, unsigned int seconds) {
  if (socket == nullptr) {
    errno = EBADF;
    return -1;
  }
  return WaitFor(*socket, POLLIN, seconds);
}

int SocketUtil::Recv(int* socket, void* buffer, unsigned int size, unsigned int seconds) {
  const int ready = WaitForRead(socket, seconds);
  if (ready <= 0) return ready;
  return static_cast<int>(recv(*socket, buffer, size, 0));
}

int SocketUtil::Send(int* socket, void* data, unsigned int length) {
  if (socket == nullptr) {
    errno = EBADF;
    return -1;
  }
  // A peer that closed gives -1 (EPIPE) instead of killing the process.
  return static_cast<int>(send(*socket, data, length, MSG_NOSIGNAL));
}

int SocketUtil::SendTo(int* socket, const std::string& address, IP_PORT port, void* data,
                       unsigned int length) {
  if (socket == nullptr) {
    errno = EBADF;
    return -1;
  }
  sockaddr_in peer = {};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = inet_addr(address.c_str());
  peer.sin_port = htons(port);
  return static_cast<int>(sendto(*socket, data, length, 0, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)));
}

int SocketUtil::RecvFrom(int* socket, std::string& address, IP_PORT* port, void* buffer, unsigned int size,
                         unsigned int seconds) {
  const int ready = WaitForRead(socket, seconds);
  if (ready <= 0) return ready;
  sockaddr_in peer = {};
  socklen_t length = sizeof(peer);
  const int received =
      static_cast<int>(recvfrom(*socket, buffer, size, 0, reinterpret_cast<sockaddr*>(&peer), &length));
  if (received >= 0) {
    address = IpAddressStr(peer.sin_addr.s_addr);
    if (port != nullptr) *port = ntohs(peer.sin_port);
  }
  return received;
}
